#pragma once
// The closing of a fiscal year, all or nothing.
//
//   compta::Resultat r = compta::cloturer(tables, 2024, continuer);
//   if (!r.ok()) compta::dire(r);   // lines, totals and the year unchanged
//
// The income-statement accounts (classes 6 to 9) are brought back to zero
// by closing lines in the journal "OCL" and the year's result is posted on
// "1200000" (profit) or "1290000" (loss), all as one balanced entry of the
// year; the year is then closed. Balance-sheet accounts are not carried
// forward and no following year is made.
#include "common/backup/safety_copies.h"
#include "invoicing/bookkeeping/ecritures.h"

#include <optional>
#include <vector>

namespace invoicing::compta {

// The copies made into "Securit" before a closing, in their order
// ("Clot_" and the data file's name; the free files' copy has no
// extension).
std::vector<common::CopieSecurite> copiesCloture();

// Closes the year `annee`. Refused with nothing written when the year is
// missing or closed, or its sales journal does not begin with "V" ("Ce
// journal n'est pas un journal de vente"); then the safety copies, a
// failed one refusing the closing and naming its file. Then one
// transaction: the totals rebuilt for the year (the balance sheet up to its
// last day, the income statement over its dates), refused unless the year's
// lines balance ("Clôture impossible"); the journal "OCL" made when missing;
// one closing line per account of classes 6 to 9 with totals (debiting its
// credit total, crediting its debit total) and the result line, posted as
// one entry dated the year's last day, piece "<année> - Clo"; the closed
// accounts' totals set to zero while the result account's grow by the
// result; the year's piece counter 0 and its closed flag "O". Every closing
// line carries "N" in its matching and reconciliation flags. The totals are
// then rebuilt as the lines give them (the balance sheet over every line,
// the income statement after the year's last day), so lines of the next
// year entered before the closing keep counting. `continuer`, asked before
// each account, undoes everything when it answers false. Done, `texte`
// tells what was done: the lines written, the result and the balances the
// next year carries.
Resultat cloturer(rt::db::TableSet &tables, int annee, const Continuer &continuer = {});

// What the closing of a year is about to do, told before it is confirmed:
// the year, its dates and which of its invoices and credit notes (the kind
// the invoice form gives, `FAC:LIB_FACT` "FACTURE" or "AVOIR", dated within
// its dates) are not posted yet, by number. None when the year is missing.
// `questionCloture` is the question: the year and its dates, a warning
// when its last day is not past on `aujourdhui`, one for the unposted
// documents with their count and numbers (the first ten), and the
// closing's finality.
struct ApercuCloture {
    int annee = 0;
    QDate debut, fin;
    std::vector<qint32> nonComptabilisees; // their numbers, ascending
};
std::optional<ApercuCloture> apercuCloture(rt::db::TableSet &tables, int annee);
QString questionCloture(const ApercuCloture &apercu, const QDate &aujourdhui);

// The accounts of the result and their titles when made by the closing.
inline const QString COMPTE_BENEFICE = QStringLiteral("1200000");
inline const QString COMPTE_PERTE = QStringLiteral("1290000");

} // namespace invoicing::compta
