#pragma once
// A small bookkeeping over two calendar fiscal years, the first one closed
// by the year-end closing service itself, the second open (the current
// one). Every entry balances. Written through the test's KennelData once the
// data files exist; only the invoicing tests include it.
//
// 2024: sale 1000,00 (VTE, 10/03), paid by bank 1000,00 (T01, 20/04),
//       expense 300,00 by bank (ACH, 05/05); then the closing (OCL, 31/12):
//       7010000 D 1000,00, 6010000 C 300,00, result 1200000 C 700,00.
// 2025: sale 500,00 (VTE, 02/02), paid 200,00 (T01, 03/03), expense 50,00
//       by bank (ACH, 03/03).
#include "common/tables/declarations.h"
#include "invoicing/bookkeeping/cloture.h"
#include "invoicing/bookkeeping/ecritures.h"
#include "runtime/date.h"
#include "tests/support/kennel_data.h"

#include <gtest/gtest.h>
#include <tuple>
#include <utility>

namespace testsupport {

inline int jourDe(int y, int m, int d) { return rt::date::fromYmd(y, m, d); }

struct ExercicesCompta {
    KennelData &data;
    qint64 id = 0;

    // tables: where the closing works (the test's own set).
    ExercicesCompta(KennelData &d, rt::db::TableSet &tables) : data(d)
    {
        using namespace common;
        data.row(EXERCICESCOMPTABLES(), {{"ANNEE", 2024},
                                         {"DATEDEBUT", jourDe(2024, 1, 1)},
                                         {"DATEFIN", jourDe(2024, 12, 31)},
                                         {"FLAGCLOTURE", "N"},
                                         {"DERNIERNUMEROPIECE", 3},
                                         {"JOURNALVENTE", "VTE"}})
            .row(EXERCICESCOMPTABLES(), {{"ANNEE", 2025},
                                         {"DATEDEBUT", jourDe(2025, 1, 1)},
                                         {"DATEFIN", jourDe(2025, 12, 31)},
                                         {"FLAGCLOTURE", "N"},
                                         {"DERNIERNUMEROPIECE", 3},
                                         {"JOURNALVENTE", "VTE"}});
        const std::pair<const char *, const char *> comptes[] = {{"1200000", "Résultat de l'exercice (bénéfice)"},
                                                                 {"4110000", "Clients"},
                                                                 {"5120000", "Banque"},
                                                                 {"6010000", "Achats de marchandises"},
                                                                 {"7010000", "Ventes de chiots"}};
        for (const auto &[c, t] : comptes)
            data.row(PLANCOMPTABLE(), {{"COMPTE", c}, {"INTITULE", QString::fromUtf8(t)}});
        const std::tuple<const char *, const char *, const char *> journaux[] = {
            {"V", "VTE", "Ventes"}, {"A", "ACH", "Achats"}, {"T", "T01", "Banque"}};
        for (const auto &[t, c, l] : journaux)
            data.row(JOURNAUX(), {{"TYPEJOURNAL", t}, {"CODEJOURNAL", c}, {"DESCRIPTION", QString::fromUtf8(l)}});

        ligne(2024, "VTE", "2024-0001", "4110000", 100000, 0, jourDe(2024, 3, 10), "Vente Rex");
        ligne(2024, "VTE", "2024-0001", "7010000", 0, 100000, jourDe(2024, 3, 10), "Vente Rex");
        ligne(2024, "T01", "2024-0002", "5120000", 100000, 0, jourDe(2024, 4, 20), "Règlement Rex");
        ligne(2024, "T01", "2024-0002", "4110000", 0, 100000, jourDe(2024, 4, 20), "Règlement Rex");
        ligne(2024, "ACH", "2024-0003", "6010000", 30000, 0, jourDe(2024, 5, 5), "Croquettes");
        ligne(2024, "ACH", "2024-0003", "5120000", 0, 30000, jourDe(2024, 5, 5), "Croquettes");
        ligne(2025, "VTE", "2025-0001", "4110000", 50000, 0, jourDe(2025, 2, 2), "Vente Bella");
        ligne(2025, "VTE", "2025-0001", "7010000", 0, 50000, jourDe(2025, 2, 2), "Vente Bella");
        ligne(2025, "T01", "2025-0002", "5120000", 20000, 0, jourDe(2025, 3, 3), "Acompte Bella");
        ligne(2025, "T01", "2025-0002", "4110000", 0, 20000, jourDe(2025, 3, 3), "Acompte Bella");
        ligne(2025, "ACH", "2025-0003", "6010000", 5000, 0, jourDe(2025, 3, 3), "Vermifuge");
        ligne(2025, "ACH", "2025-0003", "5120000", 0, 5000, jourDe(2025, 3, 3), "Vermifuge");

        // 2025's lines are not in 2024's closing: it reads the year's dates.
        const invoicing::compta::Resultat r = invoicing::compta::cloturer(tables, 2024);
        EXPECT_TRUE(r.ok()) << r.titre.toStdString() << " " << r.texte.toStdString();
    }

    // An account's debit and credit from `du` to `au` as the bookkeeping's
    // rebuild of the chart's totals counts them (every journal), in cents.
    static std::pair<qint64, qint64> totauxRecalcules(rt::db::TableSet &tables, const QString &compte, int du, int au)
    {
        const invoicing::compta::Resultat r = invoicing::compta::recalculer(
            tables, invoicing::compta::Comptes::Tous, rt::date::toQDate(du), rt::date::toQDate(au));
        EXPECT_TRUE(r.ok()) << r.texte.toStdString();
        rt::db::Table &plan = tables[common::PLANCOMPTABLE()];
        if (!plan.isOpen()) {
            EXPECT_EQ(plan.open(), 0);
        }
        plan.record().clear();
        plan.setText(QStringLiteral("COMPTE"), compte);
        if (plan.get(QStringLiteral("KEY_COMPTE")) != 0)
            return {0, 0};
        return {plan.integer(QStringLiteral("DEBIT")), plan.integer(QStringLiteral("CREDIT"))};
    }

    void ligne(int annee, const char *journal, const char *piece, const char *compte, qint64 debit, qint64 credit,
               int date, const char *libelle)
    {
        data.row(common::LIGNESCOMPTABILITE(), {{"ID", ++id},
                                                {"EXERCICECOMPTABLE", annee},
                                                {"JOURNAL", journal},
                                                {"PIECE", piece},
                                                {"AFFECTATIONCOMPTE", compte},
                                                {"DATEMOUVEMENT", date},
                                                {"DATEECHEANCE", date},
                                                {"LIBELLE", QString::fromUtf8(libelle)},
                                                {"MONTANTSORTIE", debit},
                                                {"MONTANTENTREE", credit}});
    }
};

} // namespace testsupport
