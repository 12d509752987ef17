#pragma once
// The site's news items (`NEWS`) and the file the site reads them from,
// "Fichiers/news.txt": one line per item in the table's record order,
// `date~place~text`, Windows-1252, CR LF, at most 1000 characters.
//
// In each field '\' is written "\\", '~' "\~" and a line break "\n", so a
// typed tilde or line break can never shift the fields; the site's
// `actual.php` reads them back the same way.
#include "runtime/context.h"

#include <QString>

namespace kennel::site {

inline constexpr int kLongueurLigneNews = 1000;

// One field as written (trailing blanks dropped, then escaped).
QString champNews(const QString &valeur);
// One line of the file; cut to 1000 characters, never inside an escape.
QString ligneNews(const QString &date, const QString &lieu, const QString &texte);

// Rewrites "Fichiers/news.txt" from the whole table (opened in ctx's
// tables); the previous file stays when anything fails. Empty, or why it
// failed, in French.
QString ecrireFichierNews(rt::Context &ctx);

} // namespace kennel::site
