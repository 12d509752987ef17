#pragma once
// The selection of the entry lines that every ledger and statement reads:
// for a period (`du` to `au`, days included) and an optional range of
// accounts and journal,
//   - the balance carried into the period, every journal (a closed year's
//     result line included): the accounts of classes 1 to 5 take every line
//     dated before `du`; the others (the income and expenses, classes 6 to
//     8) the lines of their fiscal year dated before `du`, from the first
//     day of the fiscal year holding `du` (EXERCICESCOMPTABLES; a period
//     outside every year counts from `du`): a period that starts inside a
//     year shows the year's earlier income and expenses on their accounts;
//   - the period's lines: dated from `du` to `au`, the closing journal "OCL"
//     left out;
//   - the earlier years' result not yet closed: the lines dated before the
//     first day of that fiscal year on the accounts off classes 1 to 5,
//     netted. A closed year's closing entry brings its own to zero and
//     carries it on its result account; while a year before the period's
//     year is still open its result appears as one line of its own, on the
//     pseudo-account "12" titled "Résultat de l'exercice précédent non
//     affecté" (a credit for a profit, a debit for a loss), so the carried
//     balances balance.
// The general ledger, the journals, the trial balance and the results all
// take their figures from here, so their totals agree by construction.
//
// Use: take a label over the entry lines of a TableSet (a reading alias,
// LIGNECOMPTABILITE_ALIAS_2; opened on first read when closed), build a
// Selection on it and
//   Selection s(tables[common::LIGNECOMPTABILITE_ALIAS_2()], {du, au});
//   auto report = s.report("5120000");           // one keyed sum
//   auto mouv = s.mouvements("5120000");         // one keyed sum
//   auto comptes = s.parCompte();                // carried + period per account,
//                                                // one aggregate statement
//   s.page(Ordre::Compte, 200, [&] { ...lignes.record()...; return true; });
//   // again and again until s.fini(Ordre::Compte): each call reads the next
//   // page in key order (account, date, journal) into the label's buffer.
// Amounts are cents (the DECIMAL(5,2) units of the lines), summed exactly;
// `Totaux::debitD()` and friends give them as rt::Decimal with 2 places.
// Every read returns nothing (or a code) on error; `error()` says which.
#include "runtime/decimal.h"
#include "runtime/list/condition.h"
#include "runtime/list/view.h"
#include "runtime/storage/table.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace invoicing::ledgers {

// Days of the period, both included (the file layer's day numbers).
struct Periode {
    std::int32_t du = 0, au = 0;
    static Periode de(const QDate &du, const QDate &au);
};
// The same dates one year earlier (29 February becomes 28 February).
Periode anneePrecedente(const Periode &p);

// Does the account carry its balance from earlier lines (classes 1 to 5)?
bool reporteSolde(const QString &compte);

struct Totaux {
    qint64 debit = 0, credit = 0; // cents
    qint64 solde() const { return debit - credit; }
    rt::Decimal debitD() const { return rt::Decimal::fromUnits(debit, 2); }
    rt::Decimal creditD() const { return rt::Decimal::fromUnits(credit, 2); }
    rt::Decimal soldeD() const { return rt::Decimal::fromUnits(solde(), 2); }
    Totaux &operator+=(const Totaux &o)
    {
        debit += o.debit;
        credit += o.credit;
        return *this;
    }
    bool operator==(const Totaux &) const = default;
};

// The line of the earlier years' result not yet closed: account numbers
// are completed to seven digits, so "12" is never a chart account; it sorts
// just before the result accounts "1200000" and "1290000".
inline const QString COMPTE_NON_AFFECTE = QStringLiteral("12");
QString intituleNonAffecte();
// The account's title for the ledgers and statements: from the chart
// `plan` (an open instance of the chart, read by its account key), or that
// of the line of the result not yet closed.
QString intitule(rt::db::Table &plan, const QString &compte);

struct TotauxCompte {
    QString compte;
    Totaux totaux;
};

// What to keep besides the period: an account range (blank ends are open)
// and one journal (blank: every journal but "OCL").
struct Filtre {
    QString compteDu, compteAu;
    QString journal;
};

enum class Ordre {
    Compte,  // account, date, journal (LCP:KEY_COMPTE)
    Journal, // journal, date, piece
};

class Selection {
public:
    Selection(rt::db::Table &lignes, Periode periode, Filtre filtre = {});

    const Periode &periode() const { return periode_; }
    const Filtre &filtre() const { return filtre_; }

    // The condition of the period's lines over a view of the label
    // (table 0): for a list showing the same lines.
    rt::list::Cond conditionPeriode() const;

    // Whether an account carries a balance into the period: classes 1 to 5
    // and COMPTE_NON_AFFECTE always, the others when the period starts after
    // the first day of its fiscal year.
    std::optional<bool> reporte(const QString &compte);
    // The balance carried into the period of one account (zero without any
    // read when it carries none); for COMPTE_NON_AFFECTE the earlier years'
    // result not yet closed.
    std::optional<Totaux> report(const QString &compte);
    // The earlier years' result not yet closed, netted on one side (zero
    // when none, or when the account range leaves out COMPTE_NON_AFFECTE).
    std::optional<Totaux> nonAffecte();
    // The period's movements of one account.
    std::optional<Totaux> mouvements(const QString &compte);
    // The period's movements of one journal (the journal filter aside).
    std::optional<Totaux> mouvementsJournal(const QString &journal);
    // Per account of the range that has lines, in account order: the
    // carried balance plus the period's movements (the trial balance's
    // totals), in one statement; then, in its place, the line of the
    // earlier years' result not yet closed when it is not zero.
    std::optional<std::vector<TotauxCompte>> parCompte();

    // The next page of up to n period lines in the order, each loaded in
    // the label's buffer before `ligne` is called (false stops the read
    // there: the next page starts after that line). 0 or the error.
    int page(Ordre ordre, int n, const std::function<bool()> &ligne);
    bool fini(Ordre ordre) const { return etat(ordre).fini; }
    // Starts the order again from its first line.
    void recommencer(Ordre ordre) { etat(ordre) = {}; }

    const rt::db::Error &error() const { return error_; }

private:
    struct Etat {
        bool ouvert = false, fini = false, premier = true;
        rt::list::View::Anchor ancre;
    };
    Etat &etat(Ordre o) { return o == Ordre::Compte ? parCompte_ : parJournal_; }
    const Etat &etat(Ordre o) const { return o == Ordre::Compte ? parCompte_ : parJournal_; }
    rt::list::FieldRef champ(const char *nom) const;
    rt::list::Cond comptes() const;
    // The accounts of classes 1 to 5 ("1" <= account < "6").
    rt::list::Cond classesReportees() const;
    // The first day of the fiscal year holding `du` (`du` itself outside
    // every year), read once.
    std::optional<std::int32_t> debutExercice();
    // The carried lines of every account.
    std::optional<rt::list::Cond> conditionReport();
    bool dansFiltre(const QString &compte) const;
    std::optional<Totaux> somme(const rt::list::Cond &c);
    int echec(const rt::db::Error &e);
    // The label open (opened here when the caller has not).
    bool pret();

    rt::db::Table &lignes_;
    Periode periode_;
    Filtre filtre_;
    rt::list::View vueCompte_, vueJournal_;
    Etat parCompte_, parJournal_;
    std::optional<std::int32_t> debutExercice_;
    rt::db::Error error_;
};

} // namespace invoicing::ledgers
