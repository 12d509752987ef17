// The invoicing program's contacts list: the shared report, created by
// "zembinvoice" with its INI file, run in its caller's context (the side
// bar's "Imprimer" of the group "Tiers").
#include "common/procedures.h"
#include "common/thirdparties/impression_tiers.h"

namespace invoicing {

namespace {

rt::Task<> Impression_Tiers(rt::Context &ctx)
{
    co_await common::imprimerTiers(ctx, common::impression::Programme::facturation(), {});
}

} // namespace

ZK_PROCEDURE(Impression_Tiers);

} // namespace invoicing
