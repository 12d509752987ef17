#pragma once
// The site's configuration script "Maquette_SiteWeb/admin/config.inc.php",
// written from the settings record in a local or a remote variant. It sets
// the variables the pages read ($base_mdp, $theme, ...), but no setting is
// written in its PHP code: each follows its __halt_compiler(), one line
// "name=hexadecimal" a setting, then "fin", and the code reads them back
// from its own file. A quote, a backslash, "$base", "?>" or a line break in
// a setting stays text, and a copy cut anywhere by a dropped line shows
// nothing of a setting, even in a parse error on a host that shows PHP's
// errors. The file holds the database password: it is never logged or shown.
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

// The secret that lets the program, and only it, run a site's install page:
// drawn at random on first use, one per variant, kept in the program's INI
// file (the settings record has no room for it) and in the configuration
// script. Never shown nor logged.
QString cleInstallation(Variante variante);

// The address the program opens to install a site's data: the site's
// address, "/install/install.php", a time and a keyed hash of it made with
// the secret, so that the secret itself never travels. The site takes each
// address once, and only within minutes of its time: a link copied from a
// history or a server log is refused. `maintenant`: seconds since 1970;
// without it, the clock's, each address the program makes getting a later
// second than the one before, so that no two are alike.
QString adresseInstallation(const QString &site, Variante variante, qint64 maintenant);
QString adresseInstallation(const QString &site, Variante variante);

// The lines of the script, in order: its code down to "__halt_compiler();",
// then the settings, the install secret `cle` last, and "fin". `themes`: the
// names the remote site accepts from its query key "themeNPDS".
// *inexprimable: the PHP name of the first setting holding a character
// outside Windows-1252 (which the line cannot carry), empty when none does.
QStringList lignesConfiguration(const rt::db::Record &zmx, Variante variante, const QString &cle,
                                const QStringList &themes = themesMaquette(), QString *inexprimable = nullptr);

// Writes the script through a temporary file; false after telling the user
// why, a setting outside Windows-1252 included (the previous script then
// stays as it was).
bool ecrireConfiguration(const rt::db::Record &zmx, Variante variante);

} // namespace kennel::site
