#pragma once
// The site template: the program ships it in "Ressources\Maquette_SiteWeb";
// the web-site actions work on the copy "Maquette_SiteWeb" in the program
// folder, which follows the shipped template as a package manager treats
// configuration files:
// - a copy holding none of the shipped files (made for the first time, or
//   again when the folder was lost or emptied) receives them all, but those
//   the record says the user deleted from the former copy;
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
//   are never touched: only the shipped files are looked at;
// - a file where the copy needs a folder (the copy itself, one of its
//   folders) stops the copy: said once, naming it.
// The fingerprints of the shipped files as copied, the versions already
// told and the files deleted are recorded in "Fichiers\maquette_site.txt",
// outside the published folder. A copy without a record was made by an
// earlier release, which copied the whole template at once: a shipped file
// missing from it was deleted by the user. A damaged record only makes a
// changed file look changed (it is then kept) and a deleted file whose line
// it lost look never copied (it is then put back).
//
// A copy made again while the record tells of a former one (a new computer:
// the program's backup keeps "Fichiers" but not the copy) holds the shipped
// version of a file the user may have changed in the lost copy; that
// changed version may live on at the sites the copy went to. The record
// marks each file so filled in, and while the copy's file is still that
// version the local site's action and the full upload look for the user's
// version there (reprise.h) and take it back into the copy (reprendre);
// when the two sites hold two different versions of the user's, the later
// is taken back and the other set aside beside the copy, never lost.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kennel::site {

// The title of the boxes that tell of the copy.
inline const QString kTitreMaquette = QStringLiteral("Modèle du site web");

// Makes the copy ready as above before a web-site action uses it. Returns
// an empty text, or why a file could not be copied (with the system's
// reason) or the record written (in French); the files that could be
// brought up to date are. Does nothing when the program ships no template.
QString assurerMaquette();

// The files (paths in the template, with '/') of a copy made again after a
// loss that are still exactly as they were filled in from the shipped
// template.
QStringList fichiersRefaits();

// True when `fichier` holds a version of the template's file `chemin` that
// a release shipped: today's, or one the versions list names.
bool versionLivree(const QString &chemin, const QString &fichier);

// A version of the user's of a file of the copy, as one of the sites held
// it: where its bytes are now, where it came from (`origine`, such as "du
// serveur « … »"), the short name of that place (`lieu`: "serveur", "site
// local") and when it was last changed there (invalid: not known).
struct Version {
    QString fichier;
    QString origine;
    QString lieu;
    QDateTime date;
};

// Why a version was taken back over the other site's, set aside.
enum class Motif {
    PlusRecente,              // the server's: the local site's file's time is the earlier
    DateDuFichierPlusRecente, // the local site's: its file's time is the later (a restore sets it too)
    MemeDate,                 // equal times: the server's
    DateInconnue,             // the other's time is not known: it counts as older than any
    DatesInconnues,           // neither time known: the server's
};

// The user's version of a file of the copy (a path in the template) to take
// back; `ecartee`, when the other site held another version of the user's,
// which is set aside (misesDeCote), and why this one was taken.
struct Reprise {
    QString chemin;
    Version version;
    std::optional<Version> ecartee;
    Motif motif = Motif::PlusRecente;
};

// The folder beside the copy where a version set aside lies, below the
// file's folders in the template, its name saying where it came from and
// when it was last changed ("contacts (site local, modifiée le 14-12-2026
// à 10h05).php"). No action publishes it.
QString misesDeCote();

// Puts each version of `reprises` in the copy in place of the file filled
// in, the version set aside first copied into misesDeCote(), then makes the
// copy ready as assurerMaquette does. One box tells the files taken back
// and where they came from, those of which two versions were found (both
// named, with where each came from, when each was changed, why the one was
// taken, and where the other lies now), the paragraphs `avis`, and what
// assurerMaquette tells. Empty, or why a version could not be set aside or
// taken back (the copy's file then stays as it was, and is looked for
// again next time) or the copy made ready. A file where the folder of the
// versions set aside belongs takes nothing back at all: said, naming it.
QString reprendre(const std::vector<Reprise> &reprises, const QStringList &avis = {});

} // namespace kennel::site
