#pragma once
// How the breeding data's values are written into the site's PHP scripts.
// No value ever goes raw into PHP or SQL: each one is a single-quoted PHP
// literal, where only the backslash and the quote mean anything, and a row
// is a call that the site runs as a prepared statement:
//
//   elev_ligne($db, 'elev_menu', array('18', 'Berger', ...));
#include "runtime/decimal.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace kennel::site {

// 'text' with \ as \\ and ' as \'; everything else (", $, {$x}, ?>, line
// breaks) is inert inside such a literal.
QString litteralPhp(const QString &valeur);

// The statement that inserts one row of a site table.
QString appelLigne(const QString &table, const QStringList &valeurs);

// Values as the site receives them.
QString texte(const QString &champ);         // trailing blanks removed
QString nombre(std::int64_t n);               // decimal digits, "0" for zero
QString decimal(const rt::Decimal &d);        // "12.5", "0", "0.75": no trailing zeros
QString date(std::int32_t jour);              // "dd/mm/yyyy", blank when empty
QString dateMois(std::int32_t jour);          // "mm/yyyy", "0" when empty
QString memo(const QString &texte);           // at most 1000 characters, trailing blanks removed

} // namespace kennel::site
