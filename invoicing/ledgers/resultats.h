#pragma once
// The statements of results of the current fiscal year: the work tables
// `TAMPON1` (expenses, class 6), `TAMPON2` (income, class 7), `TAMPON3`
// (treasury, class 5) and `TAMPON4` (balance sheet, classes 1 to 5), filled
// together from the ledger selection's sums (selection.h), and the three
// printed statements read from them (expenses, income, balance sheet).
//
//   PeriodeExercice p = periodeCourante();          // the current year and period
//   completerPeriode(tables, p);                    // the year's dates where those are 0
//   QString pourquoi = remplirResultats(tables, p); // one transaction; empty when done
//   ResultatExercice r = resultatExercice(tables);  // income − expenses
//
// Each table holds one record per account with an amount, in account order: the
// period's debit and credit totals and their balance credit − debit, and the
// same for the same dates one year earlier ("N-1"). The closing journal
// "OCL" is left out of the period; the balance sheet's accounts carry every
// line before the period (the closing of an earlier year among them), the
// expenses and income those of their fiscal year before it (selection.h),
// and an account whose debit and credit totals of the period are equal has
// no balance-sheet record. The statements group the accounts by sub-class
// (their first three characters), each group titled by the model chart's
// entry of exactly that number (blank when there is none).
#include "common/report/report_frame.h"
#include "runtime/decimal.h"
#include "runtime/storage/tableset.h"

#include <QString>
#include <cstdint>
#include <map>
#include <vector>

namespace invoicing::ledgers {

// The statements, in the order of the window's tabs.
enum class Etat { Charges, Produits, Tresorerie, Bilan };
const rt::db::TableDecl &tableEtat(Etat etat);
// Whether an account (seven characters) belongs to a statement.
bool dansEtat(Etat etat, const QString &compte);

// A period of days, both included (day numbers).
struct PeriodeExercice {
    int annee = 0;
    std::int32_t du = 0;
    std::int32_t au = 0;
    // The same dates one year earlier (29 February becomes the 28th).
    PeriodeExercice precedente() const;
};
// The current fiscal year (`DERNIEREXERCICEUTILISE`) and the period
// `DATE_DEBUT` to `DATE_FIN`, or the year's own dates where those are zero.
PeriodeExercice periodeCourante();

// The sub-class of an account: its first three characters.
QString sousClasse(const QString &compte);
// The title of a sub-class: the model chart's entry (an instance of
// `PLANCOMPTABLEMODELE`, open) whose number is exactly `sousClasse`, the
// first one when it is there twice; blank when there is none.
QString titreSousClasse(rt::db::Table &modele, const QString &sousClasse);

// One account's movements over a period, in cents.
struct Montants {
    std::int64_t debit = 0;
    std::int64_t credit = 0;
    std::int64_t soldeCredit() const { return credit - debit; }
};
struct CompteEtat {
    QString compte;
    Montants n;  // the period
    Montants n1; // the same dates one year earlier
};

// Whether a line counts in a statement's period totals (the closing journal
// never does) and in a balance-sheet account's carried balance (every
// journal, the closing one too).
bool compteDansPeriode(const QString &journal);

// The accounts of one statement, in account order, from the per-account
// movements of the period and of the year before (the balance sheet's
// including what the accounts carry from earlier lines): the accounts of
// the statement's classes with an amount in either, the balance sheet
// without those whose period debit equals their credit.
std::vector<CompteEtat> comptesEtat(Etat etat, const std::map<QString, Montants> &n,
                                    const std::map<QString, Montants> &n1);

// Empties and refills the four tables for the period in one transaction
// (through the set's instances): nothing changes when a read or a write
// fails or a total does not fit its field. Empty when done, else why.
QString remplirResultats(rt::db::TableSet &tables, const PeriodeExercice &periode);

// The year's result: the income's balance plus the expenses' balance (each
// credit − debit), as the tables hold them.
struct ResultatExercice {
    rt::Decimal n;
    rt::Decimal n1;
};
ResultatExercice resultatExercice(rt::db::TableSet &tables);

// Amounts in cents as the statements show them ("-1 234,50"), days as
// dd/mm/yyyy (blank for 0).
QString texteMontant(std::int64_t cents);
QString texteJour(std::int32_t jour);

// The printed statements.
enum class Impression { Charges, Produits, Bilan };
QString titreImpression(Impression quoi);
rt::report::Layout layoutResultats(Impression quoi);
// The PDF file dialog's folder: `CHEMINCOMPTA` below the program folder
// (the program folder itself when it is blank).
QString dossierCompta();

// What the statements' prints share: the footer of a landscape page
// ("Edité par ZEMB-Elevage le ", the date, "Page" and its number at
// `xPage`), and the run with its PDF information (`nom` the procedure's
// name, `titre` the document's title) and its file dialog in the
// accounting folder.
void piedDePage(rt::report::Layout &layout, double xPage);
rt::Task<rt::report::Result> executerEtat(rt::Context &ctx, common::impression::Preparation &prep,
                                          rt::report::Procedure procedure, const QString &nom, const QString &titre,
                                          long long attendus, common::impression::Sortie sortie);

rt::Task<rt::report::Result> imprimerResultats(rt::Context &ctx, Impression quoi, const PeriodeExercice &periode,
                                               common::impression::Sortie sortie);

} // namespace invoicing::ledgers
