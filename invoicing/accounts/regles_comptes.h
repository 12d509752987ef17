#pragma once
// The rules of an account of the chart: its number typed as digits and
// completed to seven, its class (the first digit, "1" to "8"), its balance,
// and the class tabs that the chart's lists and pickers share.
#include "common/list_call.h"
#include "runtime/decimal.h"
#include "runtime/list/condition.h"
#include "runtime/storage/record.h"
#include "runtime/storage/table.h"

#include <QString>
#include <QStringList>

namespace invoicing::comptes {

// The number as stored: a number shorter than seven characters (trailing
// blanks aside) completed with zeros on the right ("12" is "1200000"); a
// blank number stays blank, so that it is refused rather than made "0000000".
QString numeroComplete(const QString &numero);
// The first character of the number lies between "1" and "8" (a blank
// number does not).
bool classeValide(const QString &numero);
inline const QString kCompteInvalide = QStringLiteral("N° de compte invalide");

// Debit minus credit of an account record, exact, with the totals' places
// and without their digit limit.
rt::Decimal solde(const rt::db::Record &compte);

// The widest title of the starting chart: the sample a column of account
// titles is as wide as, so that every title of the chart shows whole.
inline const QString kIntituleLePlusLarge = QStringLiteral("Emprunts auprès des établissements de crédit");

// The class tabs "Classe 1" … "Classe 8", then "En liste".
inline constexpr int kOngletsClasses = 8;
QStringList ongletsClasses();
// The condition of class tab `onglet` (0: class 1 … 7: class 8) on the
// number field of the chart or of one of its aliases; none for "En liste".
rt::list::Cond conditionOnglet(const rt::db::TableDecl &plan, int onglet);
// The tab a caller's choice of the older kind names: "3" is "Classe 1" …
// "10" "Classe 8" (the class plus 2); any other text the first tab.
int ongletChoisi(const QString &choix);
// A picker's call over the accounts of one class (`classe`, "1" to "8")
// of `plan`: the class as the caller's restriction, its tab in front.
common::ListCall appelClasse(const rt::db::TableDecl &plan, QChar classe);

// Whether the chart (`plan`: the chart or one of its aliases, open) holds an
// account whose number begins with `prefixe`. When it holds none, the user
// is told which account to create first and where (`exemple`, for instance
// "4456600 TVA déductible"), rather than being shown an empty picker that
// cannot add one. The record buffer is left cleared.
bool offreUnCompte(rt::db::Table &plan, const QString &prefixe, const QString &exemple);

} // namespace invoicing::comptes
