// The bookkeeping batches the frame's Utilitaires menu names: the resets of
// marks and analytic codes, the three steps of "Recalcul des Soldes" and the
// treasury transfer.
// Each is one transaction through the services of ecritures.h, run behind
// the progress window whose "Cancel" undoes it; a refusal or a failure is
// told once the transaction is undone.
#include "invoicing/bookkeeping/ecritures.h"
#include "invoicing/bookkeeping/progression.h"
#include "invoicing/frame/invoicing_globals.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"

#include "runtime/context.h"
#include "runtime/date.h"
#include "runtime/msgbox.h"

namespace invoicing {

namespace {

QDate jourDe(qint32 jour) { return jour ? rt::date::toQDate(jour) : QDate(); }

const rt::db::TableDecl *lignes() { return &common::LIGNESCOMPTABILITE(); }
const rt::db::TableDecl *plan() { return &common::PLANCOMPTABLE(); }

// The service is kept by value: the task outlives the call that made it.
rt::Task<> lancer(rt::Context &ctx, compta::Progression progression, compta::Service service)
{
    ctx.GLOBALREQUEST = rt::request::None;
    const compta::Resultat r = co_await compta::avecProgression(ctx, std::move(progression), std::move(service));
    ctx.GLOBALRESPONSE = r.ok() ? rt::response::Completed : rt::response::Cancelled;
    if (!r.ok())
        compta::dire(r);
    else if (!r.texte.isEmpty())
        rt::msg::show(QString(), r.texte, rt::msg::Icon::Information);
}

} // namespace

rt::Task<> RAZ_Lettrages(rt::Context &ctx)
{
    return lancer(ctx, {QStringLiteral("RAZ_Lettrages"), QStringLiteral("RAZ des lettrages"),
                        compta::compter(ctx, {lignes()})},
                  [](rt::db::TableSet &t, const compta::Continuer &c) { return compta::razLettrages(t, c); });
}

rt::Task<> RAZ_Rapprochements(rt::Context &ctx)
{
    return lancer(ctx, {QStringLiteral("RAZ_Rapprochements"), QString(),
                        compta::compter(ctx, {lignes()})},
                  [](rt::db::TableSet &t, const compta::Continuer &c) { return compta::razRapprochements(t, c); });
}

rt::Task<> RAZ_Analytique(rt::Context &ctx)
{
    return lancer(ctx, {QStringLiteral("RAZ_Analytique"), QString(),
                        compta::compter(ctx, {lignes()})},
                  [](rt::db::TableSet &t, const compta::Continuer &c) { return compta::razAnalytique(t, c); });
}

rt::Task<> RAZ_Soldes_PC(rt::Context &ctx)
{
    return lancer(ctx, {QStringLiteral("RAZ_Soldes_PC"), QStringLiteral("RAZ du solde des comptes"),
                        compta::compter(ctx, {plan()})},
                  [](rt::db::TableSet &t, const compta::Continuer &c) { return compta::razSoldes(t, c); });
}

// The balance sheet: every line up to the end of the current year.
rt::Task<> RecalculSoldesComptesBilan(rt::Context &ctx)
{
    const QDate fin = jourDe(DATE_FIN);
    return lancer(ctx, {QStringLiteral("RecalculSoldesComptesBilan"), QString::fromUtf8("Recalcul du solde du PC de 1 à 5"),
                        compta::compter(ctx, {lignes(), plan()})},
                  [fin](rt::db::TableSet &t, const compta::Continuer &c) {
                      return compta::recalculer(t, compta::Comptes::Bilan, {}, fin, c);
                  });
}

// The income statement: the lines of the current year.
rt::Task<> RecalculSoldesComptesResultats(rt::Context &ctx)
{
    const QDate debut = jourDe(DATE_DEBUT), fin = jourDe(DATE_FIN);
    return lancer(ctx, {QStringLiteral("RecalculSoldesComptesResultats"), QString::fromUtf8("Recalcul du solde du PC de 6 à 9"),
                        compta::compter(ctx, {lignes(), plan()})},
                  [debut, fin](rt::db::TableSet &t, const compta::Continuer &c) {
                      return compta::recalculer(t, compta::Comptes::Resultat, debut, fin, c);
                  });
}

// Called by the frame once the user has confirmed and a checked copy of the
// bookkeeping is safe.
rt::Task<> TransfertTresorerie(rt::Context &ctx)
{
    return lancer(ctx, {QStringLiteral("TransfertTresorerie"), QString(),
                        compta::compter(ctx, {&common::LIGNESCOMPTA()})},
                  [](rt::db::TableSet &t, const compta::Continuer &c) { return compta::transferer(t, c); });
}

ZK_PROCEDURE(TransfertTresorerie);
ZK_PROCEDURE(RAZ_Lettrages);
ZK_PROCEDURE(RAZ_Rapprochements);
ZK_PROCEDURE(RAZ_Analytique);
ZK_PROCEDURE(RAZ_Soldes_PC);
ZK_PROCEDURE(RecalculSoldesComptesBilan);
ZK_PROCEDURE(RecalculSoldesComptesResultats);

} // namespace invoicing
