/*
 * Seeds bookkeeping fixtures for tests through a KennelData builder: fiscal years, chart accounts,
 * journals and entry lines. Ecritures is the shared writer, and its counter gives entry lines the
 * IDs 1, 2, 3… in the order ligne() is called. DeuxExercices and ExercicesScolaires each write
 * their rows in the same order inside their constructors: years, then chart, then journals, then
 * lines. oterCloture() lets a test remove the closing-journal lines after construction and keep
 * copies of them, for example to see how code behaves on a closed year that has no closing entry.
 */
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

#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace testsupport {

// Turns a calendar date into the integer day number that the date fields (DATEDEBUT,
// DATEMOUVEMENT…) store.
inline int jourDe(int y, int m, int d) { return rt::date::fromYmd(y, m, d); }

// Entry lines written as they are stored, numbered from 1.
struct Ecritures {
    // Every row goes through this builder, and only a reference is held, so the KennelData must
    // outlive the fixture.
    KennelData &data;
    // Last ID given out. ligne() pre-increments it, so the first line gets ID 1. DeuxExercices'
    // fifteen lines end at 15, and ExercicesScolaires ends at 14 when the first year is closed and
    // at 11 when it is open.
    qint64 id = 0;

    // Amounts are in cents, with the debit stored in MONTANTSORTIE and the credit in
    // MONTANTENTREE. For example, 100000 is 1000,00. The one date fills both the movement date and
    // the due date.
    void ligne(int annee, const char *journal, const char *piece, const char *compte, qint64 debit, qint64 credit,
               int date, const char *libelle)
    {
        const QString c = QString::fromLatin1(compte);
        // Accounts starting with 40 or 41 (suppliers, customers) get matching flag "N", and every
        // other account gets a blank flag. So 4110000 gives "N" and 5120000 gives "".
        const bool tiers = c.startsWith(QLatin1String("40")) || c.startsWith(QLatin1String("41"));
        // The label is read as UTF-8 because the fixtures pass accented text such as "Règlement
        // Rex". Account and journal codes are Latin-1 or plain strings.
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
    // Writes one PLANCOMPTABLE row per (account, title) pair. DEBIT and CREDIT are left unset, so
    // the chart's totals are whatever the table defaults to, not the lines' sums.
    void comptes(std::initializer_list<std::pair<const char *, const char *>> l)
    {
        for (const auto &[c, t] : l)
            data.row(common::PLANCOMPTABLE(), {{"COMPTE", c}, {"INTITULE", QString::fromUtf8(t)}});
    }
    // The tuple order is type, code, description. For example, {"V", "VTE", "Ventes"} stores
    // TYPEJOURNAL "V" and CODEJOURNAL "VTE".
    void journaux(std::initializer_list<std::tuple<const char *, const char *, const char *>> l)
    {
        for (const auto &[t, c, d] : l)
            data.row(common::JOURNAUX(), {{"TYPEJOURNAL", t}, {"CODEJOURNAL", c}, {"DESCRIPTION", QString::fromUtf8(d)}});
    }
    // The closing lines ("OCL") taken out of the stored lines, as they were.
    std::vector<rt::db::Record> oterCloture()
    {
        // Works on the builder's own open table, so the deletes land in the same storage the
        // fixture wrote to.
        rt::db::Table &t = data.table(common::LIGNESCOMPTABILITE());
        std::vector<rt::db::Record> cloture;
        // Scans every record: set(-1) comes before the loop, which reads records while next()
        // returns 0.
        t.set(-1);
        while (t.next() == 0)
            if (t.text(QStringLiteral("JOURNAL")).trimmed() == QLatin1String("OCL"))
                cloture.push_back(t.record());
        // Deletes in a second pass over the copies, so nothing is removed while the scan above is
        // still moving. Each copy is reloaded by KEY_ID before its delete, and a failed fetch or
        // delete fails the test through EXPECT_EQ.
        for (const rt::db::Record &r : cloture) {
            t.record() = r;
            EXPECT_EQ(t.get(QStringLiteral("KEY_ID")), 0);
            EXPECT_EQ(t.deleteRecord(), 0);
        }
        // The records are returned as read, so a test can write the closing entry back later.
        return cloture;
    }
};

struct DeuxExercices : Ecritures {
    // 2024 is flagged closed ("O") and 2025 open ("N"). 2025's last piece number is 3, which
    // matches its three pieces 2025-0001 to 2025-0003, so the next posting would take 2025-0004.
    // Both years name VTE as their sales journal.
    explicit DeuxExercices(KennelData &d) : Ecritures{d}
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
        // Holds only the five accounts the lines below use.
        comptes({{"1200000", "Résultat de l'exercice (bénéfice)"},
                 {"4110000", "Clients"},
                 {"5120000", "Banque"},
                 {"6010000", "Achats de marchandises"},
                 {"7010000", "Ventes de chiots"}});
        // Journal types V, A, T and O: sales, purchases, treasury and closing.
        journaux({{"V", "VTE", "Ventes"}, {"A", "ACH", "Achats"}, {"T", "T01", "Banque"}, {"O", "OCL", "Journal de clôture"}});

        ligne(2024, "VTE", "2024-0001", "4110000", 100000, 0, jourDe(2024, 3, 10), "Vente Rex");
        ligne(2024, "VTE", "2024-0001", "7010000", 0, 100000, jourDe(2024, 3, 10), "Vente Rex");
        ligne(2024, "T01", "2024-0002", "5120000", 100000, 0, jourDe(2024, 4, 20), "Règlement Rex");
        ligne(2024, "T01", "2024-0002", "4110000", 0, 100000, jourDe(2024, 4, 20), "Règlement Rex");
        ligne(2024, "ACH", "2024-0003", "6010000", 30000, 0, jourDe(2024, 5, 5), "Croquettes");
        ligne(2024, "ACH", "2024-0003", "5120000", 0, 30000, jourDe(2024, 5, 5), "Croquettes");
        // Empties the 2024 income accounts into the result. Sales 7010000 are debited 1000,00 and
        // purchases 6010000 credited 300,00, and the difference of 1000,00 - 300,00 = 700,00 is
        // credited to 1200000. The entry balances: 1000,00 = 300,00 + 700,00.
        ligne(2024, "OCL", "2024 - Clo", "7010000", 100000, 0, jourDe(2024, 12, 31), "Ecriture de clôture");
        ligne(2024, "OCL", "2024 - Clo", "6010000", 0, 30000, jourDe(2024, 12, 31), "Ecriture de clôture");
        ligne(2024, "OCL", "2024 - Clo", "1200000", 0, 70000, jourDe(2024, 12, 31), "Ecriture de clôture");
        ligne(2025, "VTE", "2025-0001", "4110000", 50000, 0, jourDe(2025, 2, 2), "Vente \"Bella\"");
        ligne(2025, "VTE", "2025-0001", "7010000", 0, 50000, jourDe(2025, 2, 2), "Vente \"Bella\"");
        // A part payment. The customer 4110000 is debited 500,00 and credited 200,00 in 2025,
        // which leaves 300,00 open.
        ligne(2025, "T01", "2025-0002", "5120000", 20000, 0, jourDe(2025, 3, 3), "Acompte Bella");
        ligne(2025, "T01", "2025-0002", "4110000", 0, 20000, jourDe(2025, 3, 3), "Acompte Bella");
        ligne(2025, "ACH", "2025-0003", "6010000", 5000, 0, jourDe(2025, 3, 3), "Vermifuge");
        ligne(2025, "ACH", "2025-0003", "5120000", 0, 5000, jourDe(2025, 3, 3), "Vermifuge");
    }
};

// Two school years, the first open or closed: 2025 from 01/09/2025 to
// 31/08/2026, 2026 from 01/09/2026 to 31/08/2027 (the current year).
// 2025: sale 1008,34 + VAT 201,67 (VVT, 10/03/2026), purchase 100,00 + VAT
//       20,00 (AAC, 02/05/2026); closed, its closing entry (OCL, 31/08/2026):
//       7010000 D 1008,34, 6010000 C 100,00, 1200000 C 908,34.
// 2026: sale 500,00 + VAT 100,00 (VVT, 15/10/2026), paid 600,00 by bank
//       (TBQ, 12/02/2027).
struct ExercicesScolaires : Ecritures {
    // premiereClose sets 2025's FLAGCLOTURE and decides whether its closing lines are written.
    // 2026's last piece is 2, for its two pieces 2026-0001 and 2026-0002.
    ExercicesScolaires(KennelData &d, bool premiereClose) : Ecritures{d}
    {
        using namespace common;
        data.row(EXERCICESCOMPTABLES(), {{"ANNEE", 2025},
                                         {"DATEDEBUT", jourDe(2025, 9, 1)},
                                         {"DATEFIN", jourDe(2026, 8, 31)},
                                         {"FLAGCLOTURE", premiereClose ? "O" : "N"},
                                         {"JOURNALVENTE", "VVT"}})
            .row(EXERCICESCOMPTABLES(), {{"ANNEE", 2026},
                                         {"DATEDEBUT", jourDe(2026, 9, 1)},
                                         {"DATEFIN", jourDe(2027, 8, 31)},
                                         {"FLAGCLOTURE", "N"},
                                         {"DERNIERNUMEROPIECE", 2},
                                         {"JOURNALVENTE", "VVT"}});
        comptes({{"1200000", "Résultat de l'exercice (bénéfice)"},
                 {"4010000", "Fournisseurs"},
                 {"4110000", "Clients"},
                 {"4456600", "TVA déductible"},
                 {"4457100", "TVA collectée"},
                 {"5120000", "Banque"},
                 {"6010000", "Achats de marchandises"},
                 {"7010000", "Ventes de chiots"}});
        journaux({{"V", "VVT", "Ventes"}, {"A", "AAC", "Achats"}, {"T", "TBQ", "Banque"}, {"O", "OCL", "Journal de clôture"}});
        // The invoice's customer debit of 1210,01 equals 1008,34 of sales plus 201,67 of collected
        // VAT. Both years run September to August, so these March 2026 dates belong to year 2025.
        ligne(2025, "VVT", "2025-0001", "4110000", 121001, 0, jourDe(2026, 3, 10), "Facture 1");
        ligne(2025, "VVT", "2025-0001", "7010000", 0, 100834, jourDe(2026, 3, 10), "Facture 1");
        ligne(2025, "VVT", "2025-0001", "4457100", 0, 20167, jourDe(2026, 3, 10), "Facture 1");
        // A purchase of 100,00 plus 20,00 of deductible VAT, credited to the supplier 4010000 as
        // 120,00.
        ligne(2025, "AAC", "2025-0002", "6010000", 10000, 0, jourDe(2026, 5, 2), "Croquettes");
        ligne(2025, "AAC", "2025-0002", "4456600", 2000, 0, jourDe(2026, 5, 2), "Croquettes");
        ligne(2025, "AAC", "2025-0002", "4010000", 0, 12000, jourDe(2026, 5, 2), "Croquettes");
        // Without these three lines, the 2026 lines take IDs 7 to 11 instead of 10 to 14.
        if (premiereClose) {
            ligne(2025, "OCL", "2025 - Clo", "6010000", 0, 10000, jourDe(2026, 8, 31), "Ecriture de clôture");
            ligne(2025, "OCL", "2025 - Clo", "7010000", 100834, 0, jourDe(2026, 8, 31), "Ecriture de clôture");
            // 908,34 = 1008,34 of sales - 100,00 of purchases. The VAT accounts are left out of
            // the closing.
            ligne(2025, "OCL", "2025 - Clo", "1200000", 0, 90834, jourDe(2026, 8, 31), "Ecriture de clôture");
        }
        // 600,00 = 500,00 of sales + 100,00 of VAT.
        ligne(2026, "VVT", "2026-0001", "4110000", 60000, 0, jourDe(2026, 10, 15), "Facture 2");
        ligne(2026, "VVT", "2026-0001", "7010000", 0, 50000, jourDe(2026, 10, 15), "Facture 2");
        ligne(2026, "VVT", "2026-0001", "4457100", 0, 10000, jourDe(2026, 10, 15), "Facture 2");
        // Dated February 2027, which is still inside year 2026 (it ends on 31/08/2027). The
        // payment clears the 600,00 invoice in full.
        ligne(2026, "TBQ", "2026-0002", "5120000", 60000, 0, jourDe(2027, 2, 12), "Règlement facture 2");
        ligne(2026, "TBQ", "2026-0002", "4110000", 0, 60000, jourDe(2027, 2, 12), "Règlement facture 2");
    }
};

} // namespace testsupport
