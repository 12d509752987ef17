#pragma once
// The thumbnails of the site's photos. The pages that show many pictures
// ("En images", "Nos chiots") show a thumbnail that links to the photo, so
// a page of 24 pictures weighs a few hundred kilobytes however large the
// photos are.
//
// Each thumbnail is made from its photo (in "Photos", or shipped with the
// template) into the template's "photos/vignettes", under the photo's own
// name (the pages find it so): at most kCoteVignette pixels on its longest
// side (a smaller picture is kept at its size), a JPEG at quality
// kQualiteVignette whatever the photo's format, or a PNG of 256 colours
// for a picture with transparent parts, which a JPEG would fill in. A
// browser reads a picture's format from its bytes, not from its name: the
// thumbnail of chien.gif, a JPEG under that name, shows as one. (Qt writes no GIF,
// and a BMP thumbnail weighs 200 KB where a JPEG weighs 10.)
// It carries its photo's modification time, so a thumbnail is made again
// only when its photo changed, or when an earlier version wrote it in
// another form, and the bytes of an unchanged one stay the same: the
// upload sends only new or changed thumbnails. A file that is no picture
// gets none (the pages then show the photo itself).
#include <QSet>
#include <QString>
#include <QStringList>

namespace kennel::site {

constexpr int kCoteVignette = 300;
constexpr int kQualiteVignette = 80;

// The folder of the thumbnails below a site's photos folder.
inline const QString kDossierVignettes = QStringLiteral("vignettes");

// Makes the thumbnail of `photo` as `vignette`. False when the photo is no
// picture that can be read, or the thumbnail cannot be written.
bool faireVignette(const QString &photo, const QString &vignette);

// What the program has of the site's photos, taken once before a run, on
// the caller's side (a plain value: a worker thread may read it). A photo
// of the site goes (from the copies, from the server) only when none of
// these keeps it: the files of "Photos" the site takes (aPublier) and
// those shipped with the template (`fichiers`, as spelt on disk; a file of
// "Photos" left out goes as any other), and the names the records give
// (`nommees`, case folded, with the forms a server stores them under, see
// photoSupprimee). `lues` false: the records could not be read, and no
// photo is taken as deleted. `manquantes`: named by a record but in
// neither folder (as the records spell them, sorted), kept wherever a copy
// is left and told after the upload.
// `etat`: what "Photos" was found to be. Missing, unreadable (or no
// folder), empty, or holding no photo (only what a system or a file
// manager leaves in a folder, or files that are no picture and that no
// record names), it cannot tell which photos the gallery shows: then no
// photo is taken as deleted either (the site's copies may be the last
// ones), and the photos that would have gone are told as kept.
// `aPublier`: the files of "Photos" the site takes (names, sorted): the
// pictures the pages show (estImage) and the files a record names, whatever
// their type. `laisses`: its other files (names, sorted), a note, an
// archive, a picture of a type no page shows: never published (the site
// is public, they may be private), told. The hidden files and those a
// system leaves (resteDuSysteme) are neither, and untold. `sousDossiers`:
// the folders inside "Photos" (names, sorted), which no page of the site
// shows: never published, told.
struct PhotosDuProgramme {
    enum class Etat { Present, Absent, Illisible, Vide, SansPhoto };
    bool lues = false;
    Etat etat = Etat::Present;
    QSet<QString> fichiers;
    QSet<QString> nommees;
    QStringList manquantes;
    QStringList aPublier;
    QStringList laisses;
    QStringList sousDossiers;
};

// The pictures the pages show, as "En images" picks them (by the name's
// extension).
bool estImage(const QString &nom);

// True for a file or folder that a system or a file manager leaves in a
// folder, none of the user's: ".directory", ".DS_Store", the "._" twins
// macOS writes beside each file, "Thumbs.db", "desktop.ini", a macOS
// "Icon\r", ".thumbnails", a NAS's "@eaDir", an archive's "__MACOSX", a
// recycle bin. Never published, from "Photos" or elsewhere (the template's
// copy, "Images"), and never what makes "Photos" hold photos, nor is any
// other hidden file of "Photos" (a user's own ".htaccess" in the template's
// copy still goes).
bool resteDuSysteme(const QString &nom);

// Copies the files of "Photos" the site takes (photos.aPublier) into the
// folder `cible`, made when missing, replacing files of those names.
// Empty, or why it failed (in French, with the system's reason).
QString copierPhotos(const PhotosDuProgramme &photos, const QString &cible);

// Brings "Maquette_SiteWeb/photos/vignettes" up to date with the program's
// photos: made when missing or older than their photo, removed when their
// photo was deleted, as the template's photos are (`photos`:
// retirerPhotosSupprimees). Only the pictures of Photos itself have one:
// no page shows a folder inside it. Empty, or why it failed (in French).
QString mettreAJourVignettes(const PhotosDuProgramme &photos);

} // namespace kennel::site
