/*
 * Defines the invoicing program's third-party form as a fixed `common::TiersVariant` handed to the
 * shared form runner. It also defines the picker through a fixed `common::TiersPrograms`, whose
 * callback reads `CHOIXONGLET` each time it is called. Both are registered by name.
 */
#include "invoicing/customers/tiers.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "invoicing/frame/invoicing_globals.h"

namespace invoicing {

const common::TiersVariant &varianteTiers()
{
    using rt::form::HistoryKey;
    // Built once, on first use. The unnamed booleans are positional members of
    // `common::TiersVariant`, so their order must follow that struct's declaration.
    static const common::TiersVariant v{"MAJ_Tiers",
                                        common::kInvoiceIni,
                                        common::TIERS,
                                        "Ajouter un tiers  (New)",
                                        "Modifier un tiers  (%1)",
                                        common::tiersStatuses(),
                                        common::tiersCivilities(),
                                        true, // longitude and latitude; the account has its own row
                                        true,
                                        false,
                                        true,
                                        true,
                                        "Localisation sur Google Map.",
                                        true,
                                        false,
                                        "Web",
                                        HistoryKey::CtrlApostrophe,
                                        false,
                                        // a town typed (none listed for the postcode) as the listed ones
                                        common::CapitalName | common::CapitalCountry | common::CapitalTown,
                                        false,
                                        false,
                                        false,
                                        true};
    return v;
}

rt::Task<> MAJ_Tiers(rt::Context &ctx) { return common::runTiersForm(ctx, varianteTiers()); }

namespace {

const common::TiersPrograms &programme()
{
    // The lambda reads `CHOIXONGLET` each time the picker asks for it, so later changes to that
    // global are seen.
    static const common::TiersPrograms p{common::kInvoiceIni, [] { return CHOIXONGLET; }, true};
    return p;
}

} // namespace

rt::Task<int> selectTiers(rt::Context &ctx, int request)
{
    // Hands back whatever the shared picker returns.
    co_return co_await common::selectThirdParty(ctx, programme(), common::TiersPicker::Tiers, {}, request);
}

namespace {

// Uses the context's current request and throws away the picker's result.
rt::Task<> Select_Tiers(rt::Context &ctx) { co_await selectTiers(ctx, ctx.GLOBALREQUEST); }

} // namespace

// Registered by name for callers that run procedures by name.
ZK_PROCEDURE(MAJ_Tiers);
ZK_PROCEDURE(Select_Tiers);

} // namespace invoicing
