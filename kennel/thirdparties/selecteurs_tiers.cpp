/*
 * Adapts the shared third-party pickers to this program and registers four of them by name, each
 * run with the request found in GLOBALREQUEST.
 */
#include "kennel/thirdparties/select_tiers.h"

#include "common/procedures.h"
#include "common/window_placement.h"
#include "kennel/animal/module_state.h"

namespace kennel {

namespace {

const common::TiersPrograms &programme()
{
    // Built once on first use; CHOIXONGLET is read through the lambda each time it is called, so
    // its current value is the one used.
    static const common::TiersPrograms p{common::kKennelIni, [] { return CHOIXONGLET; }, false};
    return p;
}

} // namespace

rt::Task<int> selectThirdParty(rt::Context &ctx, TiersPicker which, rt::list::Cond filter, int request)
{
    // Forwards unchanged, adding only this program's settings.
    co_return co_await common::selectThirdParty(ctx, programme(), which, std::move(filter), request);
}

namespace {

// Started by name: the request is GLOBALREQUEST, without restriction.
const common::ProcedureRegistrar byName[] = {
    {"Select_Tiers",
     [](rt::Context &ctx) -> rt::Task<> { co_await selectThirdParty(ctx, TiersPicker::Tiers, {}, ctx.GLOBALREQUEST); }},
    {"Select_Producteur",
     [](rt::Context &ctx) -> rt::Task<> {
         co_await selectThirdParty(ctx, TiersPicker::Producteur, {}, ctx.GLOBALREQUEST);
     }},
    {"Select_Client",
     [](rt::Context &ctx) -> rt::Task<> { co_await selectThirdParty(ctx, TiersPicker::Client, {}, ctx.GLOBALREQUEST); }},
    {"Select_Fournisseur",
     [](rt::Context &ctx) -> rt::Task<> {
         co_await selectThirdParty(ctx, TiersPicker::Fournisseur, {}, ctx.GLOBALREQUEST);
     }},
};

} // namespace

} // namespace kennel
