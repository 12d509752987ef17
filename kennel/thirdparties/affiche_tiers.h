#pragma once
// The breeding program's list of third parties (common/thirdparties/
// affiche_tiers.h) with its options: its INI file, its MAJ_Tiers, the
// buttons "Imprimer" and "Fermer", no invoices.
#include "common/thirdparties/affiche_tiers.h"

namespace kennel {

using common::ListeTiers;

rt::Task<> Affiche_Tiers(rt::Context &ctx);

} // namespace kennel
