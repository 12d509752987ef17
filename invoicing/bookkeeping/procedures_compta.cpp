// The bookkeeping batches the frame's Utilitaires menu names: the resets of
// marks and analytic codes, the three steps of "Recalcul des Soldes" and the
// treasury transfer.
// Each is one transaction through the services of ecritures.h; a refusal or
// a failure is told once the transaction is undone.
#include "invoicing/bookkeeping/ecritures.h"
#include "invoicing/frame/invoicing_globals.h"

#include "common/procedures.h"

#include "runtime/context.h"
#include "runtime/date.h"
#include "runtime/msgbox.h"
#include "runtime/window.h"

namespace invoicing {

namespace {

QDate jourDe(qint32 jour) { return jour ? rt::date::toQDate(jour) : QDate(); }

// The service is kept by value: the task outlives the call that made it.
rt::Task<> lancer(rt::Context &ctx, std::function<compta::Resultat(rt::db::TableSet &)> service)
{
    ctx.GLOBALREQUEST = rt::request::None;
    compta::Resultat r;
    {
        rt::win::BusyCursor attente;
        r = service(ctx.local<rt::db::TableSet>());
    }
    ctx.GLOBALRESPONSE = r.ok() ? rt::response::Completed : rt::response::Cancelled;
    if (!r.ok())
        compta::dire(r);
    else if (!r.texte.isEmpty())
        rt::msg::show(QString(), r.texte, rt::msg::Icon::Information);
    co_return;
}

} // namespace

rt::Task<> RAZ_Lettrages(rt::Context &ctx)
{
    return lancer(ctx, [](rt::db::TableSet &t) { return compta::razLettrages(t); });
}

rt::Task<> RAZ_Rapprochements(rt::Context &ctx)
{
    return lancer(ctx, [](rt::db::TableSet &t) { return compta::razRapprochements(t); });
}

rt::Task<> RAZ_Analytique(rt::Context &ctx)
{
    return lancer(ctx, [](rt::db::TableSet &t) { return compta::razAnalytique(t); });
}

rt::Task<> RAZ_Soldes_PC(rt::Context &ctx)
{
    return lancer(ctx, [](rt::db::TableSet &t) { return compta::razSoldes(t); });
}

// The balance sheet: every line up to the end of the current year.
rt::Task<> RecalculSoldesComptesBilan(rt::Context &ctx)
{
    return lancer(ctx, [](rt::db::TableSet &t) {
        return compta::recalculer(t, compta::Comptes::Bilan, {}, jourDe(DATE_FIN));
    });
}

// The income statement: the lines of the current year.
rt::Task<> RecalculSoldesComptesResultats(rt::Context &ctx)
{
    return lancer(ctx, [](rt::db::TableSet &t) {
        return compta::recalculer(t, compta::Comptes::Resultat, jourDe(DATE_DEBUT), jourDe(DATE_FIN));
    });
}

// Called by the frame once the user has confirmed and a checked copy of the
// bookkeeping is safe.
rt::Task<> TransfertTresorerie(rt::Context &ctx)
{
    return lancer(ctx, [](rt::db::TableSet &t) { return compta::transferer(t); });
}

ZK_PROCEDURE(TransfertTresorerie);
ZK_PROCEDURE(RAZ_Lettrages);
ZK_PROCEDURE(RAZ_Rapprochements);
ZK_PROCEDURE(RAZ_Analytique);
ZK_PROCEDURE(RAZ_Soldes_PC);
ZK_PROCEDURE(RecalculSoldesComptesBilan);
ZK_PROCEDURE(RecalculSoldesComptesResultats);

} // namespace invoicing
