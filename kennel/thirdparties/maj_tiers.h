#pragma once
// The breeding program's members of the third-party form family
// (common/thirdparties/fiche_tiers.h): MAJ_Tiers and the role forms the
// pickers call on a view of their own (clients, suppliers, producers).
#include "common/thirdparties/fiche_tiers.h"

namespace kennel {

using common::FicheTiers;
using common::TiersVariant;
using common::TiersCapitals;

enum class TiersForm { Tiers, Clients, Fournisseurs, Producteurs };
const TiersVariant &tiersVariant(TiersForm form);

rt::Task<> MAJ_Tiers(rt::Context &ctx);
rt::Task<> MAJ_Clients(rt::Context &ctx);
rt::Task<> MAJ_Fournisseurs(rt::Context &ctx);
rt::Task<> MAJ_Producteurs(rt::Context &ctx);

} // namespace kennel
