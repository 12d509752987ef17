#pragma once
// The site template: the program ships it in "Ressources\Maquette_SiteWeb";
// the web-site actions work on the copy "Maquette_SiteWeb" in the program
// folder, which follows the shipped template as a package manager treats
// configuration files:
// - a copy holding none of the shipped files (made for the first time, or
//   again when the folder was lost or emptied) receives them all;
// - a shipped file never copied (one a later release adds) is copied;
// - a shipped file the user deleted from the copy stays deleted, and the
//   user is told once; the program's own folders (admin, install, sql,
//   photos, images) get their shipped files back all the same;
// - a file of the copy still as some release shipped it (its SHA-256 is the
//   one recorded when it was copied, or one of the versions listed in
//   "Ressources\Maquette_SiteWeb_versions.txt") is replaced by the shipped
//   one, so the next upload sends it;
// - a file the user changed is kept as it stands (the site is the user's);
//   when the shipped version may differ from the one the copy was made
//   from, the user is told once, in a message box, where the new version
//   lies;
// - what the program itself writes there (admin/config.inc.php,
//   sql/lignes.php, photos, thumbnails, pictures) and the user's own files
//   are never touched: only the shipped files are looked at.
// The fingerprints of the shipped files as copied, the versions already
// told and the files deleted are recorded in "Fichiers\maquette_site.txt",
// outside the published folder. A copy without a record was made by an
// earlier release, which copied the whole template at once: a shipped file
// missing from it was deleted by the user. A damaged record only makes a
// changed file look changed (it is then kept) and a deleted file whose line
// it lost look never copied (it is then put back).
#include <QString>

namespace kennel::site {

// The title of the boxes that tell of the copy.
inline const QString kTitreMaquette = QStringLiteral("Modèle du site web");

// Makes the copy ready as above before a web-site action uses it. Returns
// an empty text, or why a file could not be copied (with the system's
// reason) or the record written (in French); the files that could be
// brought up to date are. Does nothing when the program ships no template.
QString assurerMaquette();

} // namespace kennel::site
