#pragma once
// The site's configuration script "Maquette_SiteWeb/admin/config.inc.php",
// written from the settings record in a local or a remote variant. Every
// setting is a single-quoted PHP literal: a quote, a backslash, "$base",
// "{$x}" or a line break in a password, the map text or the home text stay
// text. The file holds the database password: it is never logged or shown.
#include <QString>
#include <QStringList>

namespace rt::db {
class Record;
}

namespace kennel::site {

enum class Variante { Locale, Distante };

// The themes of the template (the folders of Maquette_SiteWeb/themes),
// "Doridiro" and "Nature" when none is found.
QStringList themesMaquette();

// The records of the script, in order (36 for the local variant, 37 for the
// remote one); a record holding a line break spans several lines. `themes`:
// the names the remote site accepts from its query key "themeNPDS".
QStringList lignesConfiguration(const rt::db::Record &zmx, Variante variante,
                                const QStringList &themes = themesMaquette());

// Writes the script through a temporary file; false after telling the user
// why (the previous script then stays as it was).
bool ecrireConfiguration(const rt::db::Record &zmx, Variante variante);

} // namespace kennel::site
