// The general ledger and the trial balance at 5 000 and 100 000 entry lines
// (two years, one account per hundred lines, so an account has as many
// lines at both sizes): a ledger page (200 lines in account order, with
// the carried balance of each account it starts) must cost the same at both
// sizes; the trial balance (two aggregate reads and the rewrite of
// `BALANCE`) must grow no worse than the lines, ratio beside 20.
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "invoicing/ledgers/balance.h"
#include "invoicing/ledgers/selection.h"
#include "runtime/date.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"

#include "bench/bench_tables.h"

#include "bench/bench_common.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

using invoicing::ledgers::Ordre;
using invoicing::ledgers::Periode;
using invoicing::ledgers::Selection;
using rt::db::Table;

namespace {

using bench::fail;
Table &ouverte(rt::db::TableSet &tables, const rt::db::TableDecl &decl) { return bench::opened(tables, decl); }

const Periode kAnnee{rt::date::fromYmd(2025, 1, 1), rt::date::fromYmd(2025, 12, 31)};

void remplir(rt::db::TableSet &tables, int lignes)
{
    Table &lcp = ouverte(tables, common::LIGNESCOMPTABILITE());
    Table &plc = ouverte(tables, common::PLANCOMPTABLE());
    lcp.empty();
    plc.empty();
    if (tables.begin({&lcp, &plc}) != 0)
        fail("transaction");
    const int comptes = lignes / 100;
    const auto compte = [](int i) {
        static const char classes[] = {'4', '5', '6', '7'};
        return QStringLiteral("%1%2").arg(QChar::fromLatin1(classes[i % 4])).arg(100000 + i, 6, 10, QLatin1Char('0'));
    };
    for (int i = 0; i < comptes; ++i) {
        plc.record().clear();
        plc.setText(QStringLiteral("COMPTE"), compte(i));
        plc.setText(QStringLiteral("INTITULE"), QStringLiteral("Compte %1").arg(i));
        if (plc.add() != 0)
            fail("add account");
    }
    const std::int32_t debut = rt::date::fromYmd(2024, 1, 1);
    for (int n = 1; n <= lignes; ++n) {
        lcp.record().clear();
        lcp.setInteger(QStringLiteral("ID"), n);
        const int annee = n % 2 ? 2024 : 2025;
        lcp.setInteger(QStringLiteral("EXERCICECOMPTABLE"), annee);
        lcp.setText(QStringLiteral("JOURNAL"), n % 3 ? QStringLiteral("ACH") : QStringLiteral("VTE"));
        lcp.setText(QStringLiteral("PIECE"), QStringLiteral("%1-%2").arg(annee).arg(n / 2, 4, 10, QLatin1Char('0')));
        lcp.setText(QStringLiteral("AFFECTATIONCOMPTE"), compte((n / 2) % comptes));
        lcp.setInteger(QStringLiteral("DATEMOUVEMENT"), debut + (annee - 2024) * 366 + (n * 37) % 360);
        lcp.setText(QStringLiteral("LIBELLE"), QStringLiteral("Ligne %1").arg(n));
        lcp.setInteger(n % 2 ? QStringLiteral("MONTANTSORTIE") : QStringLiteral("MONTANTENTREE"), 1000 + n % 5000);
        if (lcp.add() != 0)
            fail("add line");
    }
    if (tables.commit() != 0)
        fail("commit");
}

// A page of the ledger from the middle of the accounts: 200 lines and the
// carried balance of each account the page starts.
double pageGrandLivre(rt::db::TableSet &tables)
{
    Table &lignes = ouverte(tables, common::LIGNECOMPTABILITE_ALIAS_2());
    return bench::medianMicros(15, [&] {
        Selection s(lignes, kAnnee, {QStringLiteral("5"), {}, {}});
        QString dernier;
        int n = 0;
        if (s.page(Ordre::Compte, 200, [&] {
                const QString c = lignes.text(QStringLiteral("AFFECTATIONCOMPTE"));
                if (c != dernier) {
                    dernier = c;
                    if (!s.report(c))
                        fail("carried");
                }
                ++n;
                return true;
            }) ||
            n != 200)
            fail("page");
    });
}

double balance(rt::db::TableSet &tables)
{
    return bench::medianMicros(3, [&] {
        if (!invoicing::ledgers::calculerBalance(tables, kAnnee).ok())
            fail("balance");
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    rt::paths::setProgramFolder(folder.path());
    if (!rt::paths::ensureDataFolders() || common::creerDonneesGestion() != 0)
        fail("data folder");
    rt::db::TableSet tables;
    remplir(tables, 5000);
    const double page5k = pageGrandLivre(tables), balance5k = balance(tables);
    remplir(tables, 100000);
    const double page100k = pageGrandLivre(tables), balance100k = balance(tables);
    std::printf("general ledger page      5k %10.1f us   100k %10.1f us\n", page5k, page100k);
    std::printf("general_ledger_page_ratio_100k_vs_5k %.2f (goal <= 1.3)\n", page100k / page5k);
    std::printf("trial balance            5k %10.1f us   100k %10.1f us\n", balance5k, balance100k);
    std::printf("trial_balance_ratio_100k_vs_5k %.2f   lines ratio 20 (goal <= 22)\n", balance100k / balance5k);
    for (Table *t : tables.openTables())
        t->close();
    return 0;
}
