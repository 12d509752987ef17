/*
 * Shows the shared third-party list with the breeding program's INI file and MAJ_Tiers as its
 * update form.
 */
#include "kennel/thirdparties/affiche_tiers.h"

#include "common/procedures.h"
#include "common/window_placement.h"
#include "kennel/thirdparties/maj_tiers.h"

namespace kennel {

rt::Task<> Affiche_Tiers(rt::Context &ctx)
{
    static const common::ProgrammeTiers programme{common::kKennelIni,
                                                  [](rt::Context &c) { return MAJ_Tiers(c); }};
    return common::afficherTiers(ctx, programme);
}
ZK_PROCEDURE(Affiche_Tiers);

} // namespace kennel
