#pragma once
// The bookkeeping core: entries posted with their accounts' running totals
// and the year's piece counter in one transaction, the guard of closed
// fiscal years, and the rebuild of the totals from the lines.
//
//   compta::Ecriture e{2026, "VVT", date, {}, {{"4110000", 120, 0, …}, {"7010000", 0, 120, …}}};
//   compta::Resultat r = compta::passer(tables, e);
//   if (!r.ok()) compta::dire(r);        // nothing was written
//
// Every write goes through `LIGNESCOMPTABILITE`, so the trigger objects
// (the closed-year guard, the audit log) see each of them.
#include "runtime/decimal.h"
#include "runtime/storage/tableset.h"
#include "runtime/storage/triggers.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace invoicing::compta {

// The caption and texts of the closed-year refusal: a line of a closed
// year, and a line of an open year whose date lies in a closed one.
QString titreExerciceClos();
QString texteExerciceClos();
QString texteJourClos();
// True for either text.
bool estRefusExerciceClos(const QString &texte);

// Why a change of an entry line would touch a closed fiscal year, or
// nothing. A line touches a closed year when its year is closed or when
// its date lies in a closed year (common::jourClos; then texteJourClos, the
// date named as the cause): an add of such a line,
// a write whose stored or new line is such (unless it changes only the
// matching and reconciliation marks), a delete of a stored one. `file` is the instance about to make
// the change (its buffer holds the new values, its position the stored
// record); the years are read on its connection, inside its transaction.
std::optional<QString> refusExerciceClos(rt::db::Table &file, rt::db::Operation operation);


// What a service tells when it refuses or fails: empty title when done.
struct Resultat {
    QString titre;
    QString texte;
    std::vector<qint64> ids; // the lines written, in order
    QString piece;
    bool ok() const { return titre.isEmpty(); }
};
// Shows the refusal (a plain box with OK); nothing when done.
void dire(const Resultat &r);

// Moves an account's running totals by a debit and a credit amount (taken
// off when `oter`), inside the transaction the caller holds on `plan`
// (`PLANCOMPTABLE2_ALIAS`), so no other change is lost. Refused, the account
// unchanged, when the account is missing ("Enregistrement non trouvé MAJ
// soldes Plan Comptable" and the step's number) or a total would not fit.
Resultat deplacerCompte(rt::db::Table &plan, const QString &compte, const rt::Decimal &debit,
                        const rt::Decimal &credit, bool oter, int etape);

struct LigneEcriture {
    QString compte;
    rt::Decimal debit;  // LCP:MONTANTSORTIE
    rt::Decimal credit; // LCP:MONTANTENTREE
    QString libelle;
    QString analytique;
    QString modeReglement;
    QDate echeance;
    // LCP:FLAGLETTRAGE: "N" for a third party's line awaiting its matching.
    QString flagLettrage{};
    // LCP:FLAGRAPPROCHEMENT when given; blank: "N" on class 5, else blank.
    QString flagRapprochement{};
};

struct Ecriture {
    int exercice = 0;
    QString journal;
    QDate date;
    // The piece given, or blank: the year's counter raised gives it.
    QString piece;
    std::vector<LigneEcriture> lignes;
    // The lines' creation day; today when null.
    QDate creation{};
};

// Posts the lines of one entry of one year; in a treasury journal each line
// off the attached account gets its counterpart, numbered just after it. Refused with nothing written
// when the debits and credits differ ("Ecriture non équilibrée"), an
// account is missing, an amount is negative or beyond 9 999 999,99, the year
// is missing or closed, the date lies in a closed year. Otherwise one transaction: the lines numbered after
// the highest, the piece given or taken from the year's counter, each line
// added through `LIGNESCOMPTABILITE`, each account's totals moved; any
// failure undoes all of it and says why.
Resultat passer(rt::db::TableSet &tables, const Ecriture &ecriture);
// The same inside a transaction the caller holds over `tablesPassage`
// (opened): nothing is committed or undone here, the caller does either.
Resultat passerDans(rt::db::TableSet &tables, const Ecriture &ecriture);
std::vector<rt::db::Table *> tablesPassage(rt::db::TableSet &tables);

// Counterparts. A line of a treasury journal (code beginning with "T")
// whose account is not the journal's attached account has a counterpart:
// line + 1, same journal and piece, on the attached account, debit and
// credit swapped. The attached account of `journal` when a line on `compte`
// has one, or blank (`journaux` is an instance of `JOURNAUX`).
QString rattacheDe(rt::db::Table &journaux, const QString &journal, const QString &compte);
// The attached account of a journal, or blank (no such journal, none).
QString compteRattache(rt::db::Table &journaux, const QString &journal);
// The counterpart's fields from its line: dates, year, journal, piece,
// texts and matching marks copied, the attached account, no analytic post,
// the amounts swapped. Its id, reconciliation marks and scan are left as
// they are.
void remplirContrepartie(const rt::db::Table &ligne, rt::db::Table &contrepartie, const QString &rattache);

// Rewrites the stored line `id` with the account, amounts and texts of
// `ligne` (its year, journal, piece and marks stay): in one transaction the
// stored amounts come off the stored account and the new ones go on; its
// counterpart, when it has one, is rewritten with it (its reconciliation
// flag and date kept) and the attached account moves likewise. A cancelled
// form calls nothing, so nothing moves.
Resultat recrire(rt::db::TableSet &tables, qint64 id, const LigneEcriture &ligne);
// Deletes the stored line `id` and its counterpart, their amounts taken off
// their accounts, in one transaction. A counterpart already gone is no
// error.
Resultat supprimer(rt::db::TableSet &tables, qint64 id);

// The resets of marks and analytic codes, each one transaction through
// `LIGNESCOMPTABILITE` (the guard and the log see every write; a line
// already as the reset leaves it is not written). The matching reset leaves
// a line whose flag and code are both blank as it is: it bears no mark to
// reset. Lines of closed years
// keep their marks; a matching code is cleared only when no line of its
// group lies in a closed year. When lines were left for that reason the
// result is done with `texte` "Les écritures des exercices clôturés n'ont
// pas été modifiées.". `continuer`, asked before each line, stops and
// undoes the whole reset when it answers false (the progress window's
// Cancel).
//   razLettrages: accounts beginning with 40 or 41 get the matching flag
//     "N", the others blank; the code is blanked.
//   razRapprochements: accounts beginning with 50 to 59 get the
//     reconciliation flag "N" (as the entry form gives it), the others
//     blank; the date is cleared.
//   razAnalytique: lines whose account does not begin with 6 or 7 lose
//     their analytic post.
using Continuer = std::function<bool()>;
Resultat razLettrages(rt::db::TableSet &tables, const Continuer &continuer = {});
Resultat razRapprochements(rt::db::TableSet &tables, const Continuer &continuer = {});
Resultat razAnalytique(rt::db::TableSet &tables, const Continuer &continuer = {});
QString texteClosNonModifies();

// The accounts a rebuild writes, by their first character compared as a
// character: the balance sheet below "6" (classes 1 to 5), the income
// statement above "5" (6 to 9).
enum class Comptes { Tous, Bilan, Resultat };
bool dansSelection(const QString &compte, Comptes comptes);

// Every account's totals set to zero, in one transaction.
Resultat razSoldes(rt::db::TableSet &tables, const Continuer &continuer = {});
// The totals of the accounts of the selection rebuilt from the entry lines
// dated between two days included (no bound when null), in one read of the
// lines: every account of the selection is written, zero when no line
// counts; lines of every journal count, the closing one too; lines on an
// account missing from the chart count for nothing. One transaction: a
// failure or a cancel changes nothing.
Resultat recalculer(rt::db::TableSet &tables, Comptes comptes = Comptes::Tous, const QDate &du = {},
                    const QDate &au = {}, const Continuer &continuer = {});
// The same inside a transaction the caller holds over `tablesRecalcul`.
Resultat recalculerDans(rt::db::TableSet &tables, Comptes comptes, const QDate &du, const QDate &au,
                        const Continuer &continuer = {});
std::vector<rt::db::Table *> tablesRecalcul(rt::db::TableSet &tables);

// The older treasury lines (`LIGNESCOMPTA`) turned into entry lines, the
// former entry lines erased, in one transaction; the totals rebuilt in it.
// Each treasury line gives, numbered from 1: its payment in its treasury
// journal (the third party, reconciled "O" on its change date and "N" for
// matching, against the journal's attached account, blank when the journal
// is unknown), then its purchase ("AAT", an amount paid out), sale ("VVT",
// an amount received) or miscellaneous entry ("OOD"): the account without
// tax with its analytic post, the VAT when there is some, the third party.
// Refused while a closed year has entry lines (they would be erased); a
// cancel keeps the former lines. A treasury line whose movement does not
// balance (its amounts without tax and VAT do not make its amount with
// tax) cannot become an entry: it is left out and the result's `texte`
// names each one left with its debits and credits, for the user to key
// its entry by hand.
Resultat transferer(rt::db::TableSet &tables, const Continuer &continuer = {});

} // namespace invoicing::compta
