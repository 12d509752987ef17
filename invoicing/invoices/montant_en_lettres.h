#pragma once
// An amount of money written in French words, as printed after
// " arrêtée à la somme de " on an invoice and on the reservation order form.
//
// Traditional spelling: hyphens between the words of a number under a
// hundred except around "et" (vingt et un, quatre-vingt-un); "vingts" and
// "cents" take their s only when they end the number or come before
// "million(s)"/"milliard(s)" (quatre-vingts, deux cents, deux cent un,
// deux cent mille); "mille" never varies and is never "un mille".
// "million" and "milliard" are nouns: plural, and followed by "d'" (or
// "de ") before the unit when nothing follows them (un million d'euros).
// The unit is singular for 0 and 1; "et" joins the cents; below 1 only the
// cents are written; 0 gives no words at all; a negative amount begins with
// "moins".
//
//   montantEnLettres(rt::Decimal::fromUnits(123456, 2))
//     == "mille deux cent trente-quatre euros et cinquante-six centimes"
#include "runtime/decimal.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace invoicing {

// The largest amount written: 999 999 999 999,99.
inline constexpr rt::Decimal kMontantEnLettresMax = rt::Decimal::fromUnits(99'999'999'999'999, 2);

// The words of `montant`, rounded half away from zero to the cent first.
// Empty unit names stand for "unité" and "sous-unité". No value beyond
// kMontantEnLettresMax either way: nullopt.
std::optional<QString> montantEnLettres(const rt::Decimal &montant, const QString &unite = QStringLiteral("euro"),
                                        const QString &sousUnite = QStringLiteral("centime"));

// The same from an amount as text: blanks around, a sign in front, digits
// grouped by blanks, "." or ","; the last "." or "," is the decimal point
// ("1 234,56", "1,234.56", "1.234,56"). Text that is no amount: nullopt.
std::optional<QString> montantEnLettres(QStringView texte, const QString &unite = QStringLiteral("euro"),
                                        const QString &sousUnite = QStringLiteral("centime"));

} // namespace invoicing
