#pragma once
// The site template: the program ships it in "Ressources\Maquette_SiteWeb";
// the web-site actions work on the copy "Maquette_SiteWeb" in the program
// folder, made from it when missing and never copied over an existing one
// (the user's own changes to the site stay).
#include <QString>

namespace kennel::site {

// Copies the shipped template into the program folder when the program
// folder has none. Returns an empty text, or why the copy failed (in French).
QString assurerMaquette();

} // namespace kennel::site
