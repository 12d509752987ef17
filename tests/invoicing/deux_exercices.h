#pragma once
// Two fiscal years of a small bookkeeping, the first closed: calendar 2024
// (closed, with its closing entry in "OCL") and calendar 2025 (open, the
// current year). Every entry balances.
//
// 2024: sale 1000,00 (VTE, 10/03), paid by bank 1000,00 (T01, 20/04),
//       expense 300,00 by bank (ACH, 05/05), closing entry (OCL, 31/12):
//       7010000 D 1000,00, 6010000 C 300,00, 1200000 C 700,00.
// 2025: sale 500,00 (VTE, 02/02), paid 200,00 (T01, 03/03), expense 50,00
//       by bank (ACH, 03/03).
// Over 2025 the carried balances are 1200000 C 700,00, 4110000 D/C 1000,00,
// 5120000 D 1000,00 C 300,00; classes 6 and 7 carry nothing.
#include "common/tables/declarations.h"
#include "runtime/date.h"
#include "tests/support/kennel_data.h"

namespace testsupport {

inline int jourDe(int y, int m, int d) { return rt::date::fromYmd(y, m, d); }

struct DeuxExercices {
    KennelData &data;
    qint64 id = 0;

    explicit DeuxExercices(KennelData &d) : data(d)
    {
        using namespace common;
        data.row(EXERCICESCOMPTABLES(), {{"ANNEE", 2024},
                                         {"DATEDEBUT", jourDe(2024, 1, 1)},
                                         {"DATEFIN", jourDe(2024, 12, 31)},
                                         {"FLAGCLOTURE", "O"},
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
            {"V", "VTE", "Ventes"}, {"A", "ACH", "Achats"}, {"T", "T01", "Banque"}, {"O", "OCL", "Journal de clôture"}};
        for (const auto &[t, c, l] : journaux)
            data.row(JOURNAUX(), {{"TYPEJOURNAL", t}, {"CODEJOURNAL", c}, {"DESCRIPTION", QString::fromUtf8(l)}});

        ligne(2024, "VTE", "2024-0001", "4110000", 100000, 0, jourDe(2024, 3, 10), "Vente Rex");
        ligne(2024, "VTE", "2024-0001", "7010000", 0, 100000, jourDe(2024, 3, 10), "Vente Rex");
        ligne(2024, "T01", "2024-0002", "5120000", 100000, 0, jourDe(2024, 4, 20), "Règlement Rex");
        ligne(2024, "T01", "2024-0002", "4110000", 0, 100000, jourDe(2024, 4, 20), "Règlement Rex");
        ligne(2024, "ACH", "2024-0003", "6010000", 30000, 0, jourDe(2024, 5, 5), "Croquettes");
        ligne(2024, "ACH", "2024-0003", "5120000", 0, 30000, jourDe(2024, 5, 5), "Croquettes");
        ligne(2024, "OCL", "2024 - Clo", "7010000", 100000, 0, jourDe(2024, 12, 31), "Ecriture de clôture");
        ligne(2024, "OCL", "2024 - Clo", "6010000", 0, 30000, jourDe(2024, 12, 31), "Ecriture de clôture");
        ligne(2024, "OCL", "2024 - Clo", "1200000", 0, 70000, jourDe(2024, 12, 31), "Ecriture de clôture");
        ligne(2025, "VTE", "2025-0001", "4110000", 50000, 0, jourDe(2025, 2, 2), "Vente \"Bella\"");
        ligne(2025, "VTE", "2025-0001", "7010000", 0, 50000, jourDe(2025, 2, 2), "Vente \"Bella\"");
        ligne(2025, "T01", "2025-0002", "5120000", 20000, 0, jourDe(2025, 3, 3), "Acompte Bella");
        ligne(2025, "T01", "2025-0002", "4110000", 0, 20000, jourDe(2025, 3, 3), "Acompte Bella");
        ligne(2025, "ACH", "2025-0003", "6010000", 5000, 0, jourDe(2025, 3, 3), "Vermifuge");
        ligne(2025, "ACH", "2025-0003", "5120000", 0, 5000, jourDe(2025, 3, 3), "Vermifuge");
    }

    void ligne(int annee, const char *journal, const char *piece, const char *compte, qint64 debit, qint64 credit,
               int date, const char *libelle)
    {
        const QString c = QString::fromLatin1(compte);
        const bool tiers = c.startsWith(QLatin1String("40")) || c.startsWith(QLatin1String("41"));
        data.row(common::LIGNESCOMPTABILITE(), {{"ID", ++id},
                                                {"EXERCICECOMPTABLE", annee},
                                                {"JOURNAL", journal},
                                                {"PIECE", piece},
                                                {"AFFECTATIONCOMPTE", compte},
                                                {"DATEMOUVEMENT", date},
                                                {"DATEECHEANCE", date},
                                                {"LIBELLE", QString::fromUtf8(libelle)},
                                                {"MONTANTSORTIE", debit},
                                                {"MONTANTENTREE", credit},
                                                {"FLAGLETTRAGE", tiers ? "N" : ""}});
    }
};

} // namespace testsupport
