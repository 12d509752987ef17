// The invoicing program's list of third parties: the shared window with its
// INI file, its MAJ_Tiers, "Sélectionner" instead of "Imprimer" and
// "Fermer", and the group "Facture(s)" of each client's pieces.
#include "common/procedures.h"
#include "common/thirdparties/affiche_tiers.h"
#include "common/window_placement.h"
#include "invoicing/customers/tiers.h"

namespace invoicing {

namespace {

rt::Task<> Affiche_Tiers(rt::Context &ctx)
{
    static const common::ProgrammeTiers programme{common::kInvoiceIni, [](rt::Context &c) { return MAJ_Tiers(c); },
                                                  false, true};
    return common::afficherTiers(ctx, programme);
}

} // namespace

ZK_PROCEDURE(Affiche_Tiers);

} // namespace invoicing
