#pragma once
// Value conventions of the bookkeeping: account numbers of seven characters
// whose first digit is the class, journal codes whose first letter is the
// journal's type, the closing journal, the piece numbers of a fiscal year.
#include <QString>

namespace common {

// Account numbers are seven characters.
inline constexpr int LONGUEUR_COMPTE = 7;
// A shorter account number completed with zeros on the right ("401" is
// "4010000"); blanks around it are dropped; a number of seven characters or
// more is returned as it is.
QString compteComplete(const QString &compte);
// The class of an account, its first digit (1 to 9); 0 when the number does
// not start with a digit from 1 to 9.
int classeCompte(const QString &compte);

// Journal types, the first letter of a journal code.
inline const QString JOURNAL_TRESORERIE = QStringLiteral("T");
inline const QString JOURNAL_ACHATS = QStringLiteral("A");
inline const QString JOURNAL_VENTES = QStringLiteral("V");
inline const QString JOURNAL_OPERATIONS_DIVERSES = QStringLiteral("O");
// The type of a journal code: its first letter in upper case, one of the
// four above; empty for a blank code or another first letter.
QString typeJournal(const QString &codeJournal);

// The journal of the closing entries of a year, left out of the period
// totals of the trial balance and of the results.
inline const QString JOURNAL_CLOTURE = QStringLiteral("OCL");
bool estJournalCloture(const QString &codeJournal);

// The piece number of an entry: the fiscal year, a hyphen and the year's
// piece counter with at least four digits ("2010-0042"). The counter is 16
// bits: "2010-65535" still fits the ten characters of the field.
QString numeroPiece(int exercice, int compteur);

} // namespace common
