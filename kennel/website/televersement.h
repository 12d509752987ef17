#pragma once
// The site's uploads to the remote server and copies to the local site:
// the data script (`FTP_LIGNES`), the whole template (`FTP_SITE`), the
// photos (from `MessageLignesOK`) and the news file (`FTP_NEWS`).
//
// Every transfer goes through rt::ftp on a worker thread, one session for
// the run, while the calling procedure awaits it; no script file and no
// command interpreter are involved, and the password goes to the library
// only. Each file is sent in binary mode into its folder below the remote
// site folder, the missing folders being made on the way. The outcome is
// read per file: "Transfert Terminé" only when every file went through,
// otherwise one message naming each file that failed and why.
#include "kennel/website/vignettes.h"
#include "runtime/context.h"
#include "runtime/file_lock.h"
#include "runtime/ftp.h"
#include "runtime/msgbox.h"
#include "runtime/storage/record.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace rt {
class StopRequest;
}

namespace kennel::site {

// One file to send: its folder below the remote site folder, its name
// there, and the local file.
struct Envoi {
    QStringList dossiers;
    QString nom;
    QString local;
};

// The remote site folder (`ZMX:FTP_REPERTOIRE_DISTANT`) as plain names:
// split on '/' (empty parts dropped, so "/www/elevage/" gives "www",
// "elevage"). False with *refus set when a part is "..", ".", holds a '\'
// or a control character.
bool dossierDistant(const QString &reglage, QStringList *noms, QString *refus);

// Its path below the remote site folder, such as photos/a.jpg.
QString cheminDistant(const Envoi &e);

// The server of the settings: `ZMX:FTP_HOTE` ("host" or "host:port"), the
// account and its password.
rt::ftp::Server serveurSite(const rt::db::Record &zmx);

// Every file under the local folder `local`, sub-folders included, sorted
// by path, as sends below `distant` (a missing folder gives none), but what
// a system or a file manager left there (resteDuSysteme).
std::vector<Envoi> arbre(const QString &local, const QStringList &distant);

// What a run that carries the site's photos has to tell of them, besides
// the files it removed from the server:
// - `etat`: what "Photos" was found to be (PhotosDuProgramme::etat); when
//   it cannot be looked at, no photo left the site, and `retenues` are the
//   files of the site's photos folders that would have (paths such as
//   photos/a.jpg);
// - the photos the records name that are missing from Photos (names):
//   `manquantes` those the site holds, which stay there as they are,
//   `nonEnvoyees` those it does not, which were not sent;
// - `laisses`: the files of Photos left out (names), not published;
// - `sousDossiers`: the folders inside Photos (names), not published;
// - `retiresLocaux`: the files an earlier copy put in the local site from
//   such a folder, removed from it (paths such as photos/Portée/a.jpg);
// - `effacesLocaux`: the photos and thumbnails removed from the local site
//   because the program no longer has them (paths such as photos/a.jpg).
struct NotesPhotos {
    PhotosDuProgramme::Etat etat = PhotosDuProgramme::Etat::Present;
    QStringList retenues;
    QStringList manquantes;
    QStringList nonEnvoyees;
    QStringList laisses;
    QStringList sousDossiers;
    QStringList retiresLocaux;
    QStringList effacesLocaux;
    // The site holds photos other than those the template ships (what
    // Photos being unusable is told for).
    bool siteAvecPhotos = false;
};

// What a run did: why it could not go on when no one file is to blame (the
// server out of reach), told above the files; the files that failed, each
// "path : why", in order; the files that were to go from the server and are
// still there (the server refused to remove them), each "path : why"; the
// files left out because no remote path can hold their name (their paths:
// a '\', a control character; the rest went all the same); the files now
// on the server and those gone from it (paths below the remote site
// folder), and among the latter those this run removed (`effaces`: the
// others someone removed by hand), each told; among the paths the sweep
// was asked to look for (Balayage::cherches), those the server holds
// (`trouves`); what it has to tell of the site's photos (`photos`); the
// manifest's file, as shown to the user, when it could not be written
// after the run. `laisses`: the files of the site's photos folders that
// would have gone but whose name no command can carry (a line break in
// it, made on the host): they stay on the server, told, and fail nothing;
// `nomsRefuses` the same for those whose removal the server refused for
// the name itself (rt::ftp::kNameNotAllowed): asked again by each run,
// told while they are there.
struct BilanEnvoi {
    QStringList motifs;
    QStringList echecs;
    QStringList restes;
    QStringList ecartes;
    QStringList laisses;
    QStringList nomsRefuses;
    QStringList publies;
    QStringList supprimes;
    QStringList effaces;
    QStringList trouves;
    NotesPhotos photos;
    QString manifesteNonEcrit;
    bool interrompu = false;
    // Every file went (a removal refused, or the manifest not written,
    // holds back nothing that follows).
    bool envoye() const { return motifs.isEmpty() && echecs.isEmpty() && !interrompu; }
    // Nothing failed: "Transfert Terminé".
    bool ok() const { return envoye() && restes.isEmpty() && manifesteNonEcrit.isEmpty(); }
};

// A file of a run that the manifest has on the server as it is here,
// `taille` bytes there.
struct EnvoiPresume {
    Envoi envoi;
    qint64 taille = -1;
};

// What a run reads in the listing of the site's folders on the server.
// Where it looks for the temporaries earlier runs left (cut, cancelled or
// killed): folders below the remote site folder ("" the folder itself),
// besides those of the run's files; and the site's own files there, which
// are never taken for temporaries whatever their name. The files the
// manifest has on the server (`presumes`): each goes all the same when the
// listing of its folder lacks it or gives it another size; a folder the
// server could not list is taken as the manifest has it. `retirer`, when
// set: a file the listing shows for which it is true goes from the server
// with the removals asked (the photos deleted in the program, found even
// where no manifest names them); `retenir`, when set: a file the listing
// shows for which it is true would have gone but stays, named in
// bilan.photos.retenues. `cherches`: paths whose presence on the server
// the caller wants to know (BilanEnvoi::trouves; in a folder the server
// could not list, those the manifest has, `connus`).
struct Balayage {
    QStringList dossiers;
    QStringList connus;
    std::vector<EnvoiPresume> presumes;
    std::function<bool(const QString &chemin)> retirer;
    std::function<bool(const QString &chemin)> retenir;
    QStringList cherches;
};

// Sends the files through one session (safe on a worker thread):
//  1. the site's folders are listed, and every temporary an earlier run
//     left there goes;
//  2. each file goes under its temporary name (rt::ftp::temporaryName,
//     which keeps the extension: a PHP file is run by the web server, never
//     shown as text, even while it travels), the PHP files last; a file
//     other than a PHP page whose name its folder does not hold goes
//     straight under its name, as it replaces nothing;
//  3. only when all of them arrived whole does each replace the previous
//     file, the PHP files first, so that a settings file's temporary lives
//     for moments only.
// A file whose name no remote path can hold is left out (bilan.ecartes) and
// the rest goes. Any other failure (a file the server refuses among them),
// or the stop request, ends the run: the files not tried are listed as not
// sent, what already arrived is removed as far as the connection allows,
// and the site on the server is left as it was.
BilanEnvoi envoyer(const rt::ftp::Server &serveur, const QStringList &racine, const std::vector<Envoi> &envois,
                   std::shared_ptr<rt::StopRequest> stop = {});

// Sends (with the files of balayage.presumes the server lacks or holds at
// another size), then removes on the server `suppressions` (paths below
// the remote site folder) and the files the listing shows that
// balayage.retirer picks, once every file was published. A removal the server
// refuses is a file still there (bilan.restes, or bilan.nomsRefuses when
// refused for its name; kept in the manifest and asked again by the next
// run), unless the run's listing of its folder
// (or one made after the refusal) shows it gone: removed by hand, it is
// removed all the same.
BilanEnvoi envoyer(const rt::ftp::Server &serveur, const QStringList &racine, const std::vector<Envoi> &envois,
                   const QStringList &suppressions, const Balayage &balayage, std::shared_ptr<rt::StopRequest> stop);

// What the server holds of the site, as this program sent it: for each
// path below the remote site folder, the size and SHA-1 of the file sent.
// Kept in "Fichiers/site_distant.txt" with the server it describes (host,
// port, account, remote folder): the list of the site uploaded last. When
// the data folder uploads to another site, the list that file held moves
// to "Fichiers/site_distant_autres.txt" (one such block per site), so each
// site keeps its own; a site with no list is empty.
// `date`, the file's modification time when it was fingerprinted
// (nanoseconds of the file system's clock, whose epoch is the library's:
// libstdc++ counts from 2174, so real times are negative), spares the
// reading of a file whose size and time are those of the manifest; it
// takes no part in the comparison. None when not known: no number stands
// for it, since any would be some real time on some clock.
struct Empreinte {
    qint64 taille = -1;
    QByteArray sha1;
    std::optional<qint64> date;
    bool operator==(const Empreinte &o) const { return taille == o.taille && sha1 == o.sha1; }
};
Empreinte empreinte(const QString &local);
using Manifeste = std::map<QString, Empreinte>;
QString cleManifeste(const rt::ftp::Server &serveur, const QStringList &racine);
Manifeste lireManifeste(const QString &cle);
// False when it could not be written, *nonEcrit then the file that failed.
bool ecrireManifeste(const QString &cle, const Manifeste &manifeste, QString *nonEcrit = nullptr);

// The files of a run that go (new or changed since the manifest, every one
// when `tout`), each with its fingerprint, which the manifest takes once
// the file is published (noterEnvoi, with the removed files); the others
// are presumed on the server as the manifest has them (checked against
// the server's listing: Balayage::presumes). A file of unchanged size and
// time is not read again; one read again and found unchanged only
// refreshes its time in the manifest (rafraichies).
struct Changements {
    std::vector<Envoi> envois;
    std::vector<Empreinte> empreintes;
    std::vector<EnvoiPresume> presumes;
    Manifeste rafraichies;
};
Changements changements(std::vector<Envoi> envois, const Manifeste &manifeste, bool tout);
void noterEnvoi(const Changements &changes, const BilanEnvoi &bilan, Manifeste *manifeste);

// The sweep of a run to the server of `manifeste`: the folders of the
// files it holds and of the template's tree `modele`, its files known.
Balayage balayageDuSite(const Manifeste &manifeste, const std::vector<Envoi> &modele);

// The web-site window's choice, for the uploads of its context: send every
// file, even those the manifest has unchanged.
struct OptionsEnvoi {
    bool toutRenvoyer = false;
};

// The names of photos the records give: breeding animals, puppies, show
// and working-trial results (PHOTO of REPRODUCTEURS, CHIOTS, EXPOSITIONS,
// TRAVAILCONCOURS; a path gives its last part), each once, in the order
// read. Read in the caller's context; nothing when a table cannot be read.
std::optional<QStringList> photosNommees(rt::Context &ctx);
// What the program has of the site's photos: the names `nommees` (nothing:
// the records unread), with "Photos" and the template's shipped photos as
// they are now on disk.
PhotosDuProgramme photosDuProgramme(const std::optional<QStringList> &nommees);
PhotosDuProgramme photosDuProgramme(rt::Context &ctx);

// What becomes of a file of a site's photos folders (a path "photos/…"):
// it stays (Gardee); it goes (Supprimee); it would go but stays because
// Photos cannot be looked at (Retenue: the folder missing, unreadable or
// empty, PhotosDuProgramme::etat). A photo ("photos/<name>") or its
// thumbnail ("photos/vignettes/<name>") goes when the program no longer
// has it: no record names it (its record deleted or its photo cleared),
// and it is neither in Photos nor shipped with the template. A photo named
// but missing from Photos is kept. A name a server stores in place of one
// of the program's (Pure-FTPd writes a leading or trailing space, and any
// control character, as '_') is the program's too; one the program no
// longer sends (a space at an end, a control character, a '\\') goes by
// the same rule. With `sousDossiers`, a
// file below another folder of the site's photos ("photos/<folder>/…",
// which only a copy of a folder inside Photos put there: no page shows
// it) goes as well; without, it stays (a folder of the server's photos
// the program never sent is not its own). Nothing goes while the records
// cannot be read.
enum class SortPhoto { Gardee, Supprimee, Retenue };
SortPhoto sortPhoto(const QString &chemin, const PhotosDuProgramme &photos, bool sousDossiers);
// True when a photo or thumbnail goes (sortPhoto without sub-folders):
// such a file is removed from the server and from the copies.
bool photoSupprimee(const QString &chemin, const PhotosDuProgramme &photos);
// Removes from a photos folder (the template's, the local site's) the
// photos deleted in the program, and their thumbnails, and every folder in
// it but the thumbnails' (sortPhoto with sub-folders). `notes`, when
// given, gets the files removed (effacesLocaux; retiresLocaux for those
// of such folders) and the files kept only because Photos cannot be
// looked at (retenues). Empty, or why a removal failed.
QString retirerPhotosSupprimees(const QString &dossier, const PhotosDuProgramme &photos, NotesPhotos *notes = nullptr);
// What a run that carries the photos tells of "Photos" itself, whatever
// the sites hold: what it was found to be, its files and folders left out.
NotesPhotos notesPhotos(const PhotosDuProgramme &photos);
// The words a box carries about the site's photos (`effaces`: the files
// the run removed from the server, empty for the local site), each part
// after "||"; empty when there is nothing to tell.
QString textePhotos(const NotesPhotos &notes, const QStringList &effaces);
// The box after the local site's copies, when there is something to tell
// of its photos.
void annoncerPhotosLocales(const NotesPhotos &notes);

// The message after a run: "Transfert Terminé", or what failed. A manifest
// not written after files that all went is a warning that says they went.
void annoncerBilan(const BilanEnvoi &bilan);

// A question with Yes and No, No the default; true on Yes.
bool ouiNon(const QString &titre, const QString &texte, rt::msg::Icon icone);

// The settings record read afresh; a failure is told (caption `titre`)
// and gives nothing.
std::optional<rt::db::Record> relireParametres(rt::Context &ctx, const QString &titre);

// The lock of a site's uploads: one upload of a site at a time, whichever
// station, program or window starts it. Held through the file
// "Fichiers/envoi_site-<16 hex>.verrou" of the data folder (the hex from
// the manifest's key `cle`: account, host, port and remote folder), so
// every station sharing the data files finds it; the system lets it go
// when its holder ends, however it ends. Held, or not held with *refus
// naming who holds it and since when (or why the lock cannot be taken).
rt::filelock::Held verrouillerEnvoi(const QString &cle, QString *refus);

// Sends the files under the settings' remote folder on a worker thread
// while ctx awaits it (busy cursor meanwhile), then tells the outcome.
// Only the files new or changed since the manifest go (all of them when
// the context's OptionsEnvoi says so, or for the small files the install
// page reads: `photos` none). The runs that carry the site or its photos
// (`photos` given: what the program has of them, photosDuProgramme, read
// by the caller before it prepared the copies) remove from the server the
// photos deleted in the program (those of the manifest, and those the
// listing of the site's photos folders shows) and the files the manifest
// has below another folder of the site's photos, so that a removal the
// server refuses is named once, by the run that asked for it, and tell
// each file removed, the named photos missing from Photos (apart, those
// the server holds and those it does not), the folders inside Photos and,
// when Photos cannot be looked at, the photos kept for that; the
// manifest is brought up to date. A file the manifest has on the server
// but the server lacks, or holds at another size, goes all the same. The
// run holds the site's lock (verrouillerEnvoi) from before it reads the
// manifest until it wrote it (or failed to), and lets it go before it
// tells the outcome, whose box may wait long for its OK: a site another
// upload holds is told and nothing is sent (false).
// A blank host sends nothing and says nothing (true: nothing failed); a
// refused remote folder is told and sends nothing (false). True when every
// file went (a removal refused, or the manifest not written, is told, but
// holds back nothing).
// `locales`: what the copies to the local site made before the run have to
// tell (retiresLocaux, retenues), told in the same box.
rt::Task<bool> televerser(rt::Context &ctx, const rt::db::Record &zmx, std::vector<Envoi> envois,
                          std::optional<PhotosDuProgramme> photos, NotesPhotos locales = {});

} // namespace kennel::site

// Registered procedures, run in the caller's context. FTP_LIGNES leaves
// GLOBALRESPONSE Completed when the data script is on the server (or no
// server is set), Cancelled otherwise; FTP_SITE leaves it Cancelled when
// the template or the data did not go up.
rt::Task<> FTP_LIGNES(rt::Context &ctx);
rt::Task<> FTP_SITE(rt::Context &ctx);
rt::Task<> FTP_NEWS(rt::Context &ctx);
