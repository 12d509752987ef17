#include "kennel/website/reprise.h"

#include "kennel/website/maquette.h"
#include "runtime/background.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

namespace kennel::site {

namespace {

// A file of the server as fetched: where it was received, or why not.
struct Lu {
    QString chemin;
    QString fichier;
    QString echec;
    bool absent = false; // not on the server: nothing there to keep
};

// Fetches each of `chemins` (below the remote folder `racine`) into
// `dossier` through one session; false when stopped. A server out of
// reach or refusing the login fails every file alike: its words in
// *horsDAtteinte.
bool lire(const rt::ftp::Server &serveur, const QStringList &racine, const QStringList &chemins,
          const QString &dossier, std::shared_ptr<rt::StopRequest> stop, std::vector<Lu> *lus, QString *horsDAtteinte)
{
    rt::ftp::Session session(serveur, std::move(stop));
    for (const QString &chemin : chemins) {
        Lu lu;
        lu.chemin = chemin;
        lu.fichier = dossier + u'/' + QString::number(lus->size());
        QStringList dossiers = racine + chemin.split(u'/');
        const QString nom = dossiers.takeLast();
        // The server out of reach: the others would fail alike.
        const rt::ftp::Result r = horsDAtteinte->isEmpty() ? session.download(dossiers, nom, lu.fichier)
                                                           : rt::ftp::Result{-1, *horsDAtteinte};
        if (r.stopped())
            return false;
        if (!r.ok() && rt::ftp::isServerFailure(r.code))
            *horsDAtteinte = r.message;
        if (!r.ok()) {
            // A refused fetch (libcurl 78) says neither whether the file is
            // there nor why: its folder's listing tells.
            std::vector<rt::ftp::Entry> noms;
            const rt::ftp::Result l = horsDAtteinte->isEmpty() ? session.list(dossiers, &noms) : r;
            if (l.stopped())
                return false;
            lu.absent = (l.ok() || l.code == 9) && std::none_of(noms.begin(), noms.end(), [&](const rt::ftp::Entry &e) {
                            return e.name.toCaseFolded() == nom.toCaseFolded();
                        });
            lu.echec = r.code == 78 ? QStringLiteral("Le serveur a refusé de le transmettre.") : r.message;
        }
        lus->push_back(std::move(lu));
    }
    return true;
}

// What a fetch brought, received in `dossier` (removed with the last copy
// of it).
struct Lecture {
    std::shared_ptr<QTemporaryDir> dossier = std::make_shared<QTemporaryDir>();
    std::vector<Lu> lus;
    QString horsDAtteinte;

    const Lu *trouver(const QString &chemin) const
    {
        const auto lu = std::find_if(lus.begin(), lus.end(), [&](const Lu &l) { return l.chemin == chemin; });
        return lu == lus.end() ? nullptr : &*lu;
    }
};

// The fetch of `chemins` on a worker thread while ctx awaits it, in the
// window the uploads show; nothing when the user stopped it.
rt::Task<std::optional<Lecture>> lireSurLeServeur(rt::Context &ctx, const rt::ftp::Server &serveur,
                                                  const QStringList &racine, const QStringList &chemins)
{
    auto lecture = std::make_shared<Lecture>();
    auto fini = std::make_shared<bool>(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    {
        rt::WorkerWindow fenetre(ctx, QStringLiteral("Veuillez patienter!"), QStringLiteral("Transfert FTP en cours…"),
                                 [=](std::shared_ptr<rt::StopRequest> stop) {
                                     *fini = lire(serveur, racine, chemins, lecture->dossier->path(), std::move(stop),
                                                  &lecture->lus, &lecture->horsDAtteinte);
                                 });
        co_await ctx.run(fenetre);
    }
    QApplication::restoreOverrideCursor();
    if (!*fini)
        co_return std::nullopt;
    co_return *lecture;
}

// The server of the settings and what its manifest says it holds (no
// host, or a remote folder the upload refuses and tells: no server).
struct Serveur {
    rt::ftp::Server serveur;
    QStringList racine;
    Manifeste manifeste;
    bool present = false;

    explicit Serveur(const rt::db::Record &zmx) : serveur(serveurSite(zmx))
    {
        QString refus;
        present = !serveur.host.isEmpty() &&
                  dossierDistant(zmx.text(QStringLiteral("ZMX:FTP_REPERTOIRE_DISTANT")), &racine, &refus);
        if (present)
            manifeste = lireManifeste(cleManifeste(serveur, racine));
    }
    QString origine() const { return QStringLiteral("du serveur « %1 »").arg(serveur.host); }
};

// A time the manifest keeps (a file's modification time, nanoseconds of
// the file system's clock) as a date; none when it is not known.
QDateTime dateDuFichier(std::optional<qint64> temps)
{
    if (!temps)
        return {};
    using namespace std::chrono;
    const file_clock::time_point t{duration_cast<file_clock::duration>(nanoseconds(*temps))};
    const milliseconds depuis1970 = duration_cast<milliseconds>(file_clock::to_sys(t).time_since_epoch());
    return QDateTime::fromMSecsSinceEpoch(depuis1970.count());
}

// A version of the user's one site holds, with its fingerprint, whose
// time says when it was last changed (when known).
struct Tenue {
    Version version;
    Empreinte empreinte;
};

// The local site's file of `chemin` in `site`, when it holds a version of
// the user's (one no release shipped).
std::optional<Tenue> tenueDuSiteLocal(const QString &site, const QString &chemin)
{
    const QString fichier = site + u'/' + chemin;
    if (site.isEmpty() || !QFileInfo(fichier).isFile() || versionLivree(chemin, fichier))
        return std::nullopt;
    const Empreinte e = empreinte(fichier);
    return Tenue{{fichier, QStringLiteral("du site local « %1 »").arg(QDir::toNativeSeparators(site)),
                  QStringLiteral("site local"), dateDuFichier(e.date)},
                 e};
}

// The server's version of `lu` as fetched; its time is the manifest's when
// the manifest describes these very bytes (changed there by other hands,
// it is not known).
Tenue tenueDuServeur(const Serveur &s, const Lu &lu)
{
    Empreinte e = empreinte(lu.fichier);
    const auto m = s.manifeste.find(lu.chemin);
    e.date = m != s.manifeste.end() && m->second == e ? m->second.date : std::nullopt;
    return {{lu.fichier, s.origine(), QStringLiteral("serveur"), dateDuFichier(e.date)}, e};
}

// The version of `chemin` to take back when the server holds `distante`
// and the local site `locale`: the one changed last, the other set aside
// when it is another. A time not known is older than any (whatever the
// clock's epoch: it is never a number set against the times known);
// equal times, or none known, keep the server's.
Reprise departager(const QString &chemin, const Tenue &distante, const std::optional<Tenue> &locale)
{
    if (!locale || locale->empreinte == distante.empreinte)
        return {chemin, distante.version, std::nullopt};
    const std::optional<qint64> &ici = locale->empreinte.date, &la = distante.empreinte.date;
    if (ici && !la)
        return {chemin, locale->version, distante.version, Motif::DateInconnue};
    if (!ici)
        return {chemin, distante.version, locale->version, la ? Motif::DateInconnue : Motif::DatesInconnues};
    if (*ici > *la)
        return {chemin, locale->version, distante.version, Motif::DateDuFichierPlusRecente};
    return {chemin, distante.version, locale->version, *ici == *la ? Motif::MemeDate : Motif::PlusRecente};
}

// "- <path>" for each file, one a line, with why it could not be read
// when the files failed each for its own reason.
QString nonLus(const std::vector<const Lu *> &lus, bool raisons)
{
    QStringList lignes;
    for (const Lu *lu : lus)
        lignes << QStringLiteral("- ") + QDir::toNativeSeparators(lu->chemin) +
                      (raisons ? QStringLiteral(" : ") + lu->echec : QString());
    return lignes.join(u'|');
}

// Takes `reprises` back into the copy (reprendre), `avis` in its box;
// false when something could not be, told with what the action then
// leaves undone (`nonFait`).
bool reprendreEtDire(const std::vector<Reprise> &reprises, const QStringList &avis, const QString &nonFait)
{
    if (const QString echec = reprendre(reprises, avis); !echec.isEmpty()) {
        rt::msg::show(kTitreMaquette, echec + QStringLiteral("||") + nonFait, rt::msg::Icon::Exclamation);
        return false;
    }
    return true;
}

QString dossierCopie() { return rt::paths::resolve(QStringLiteral("Maquette_SiteWeb")); }

// The local site folder of the settings, '/' separated; empty when none.
QString siteLocalDe(const rt::db::Record &zmx)
{
    return QDir::fromNativeSeparators(rt::db::trimRight(zmx.text(QStringLiteral("ZMX:DOSSIERSITEWEB"))).trimmed());
}

} // namespace

rt::Task<bool> reprendreDuSiteLocal(rt::Context &ctx, const rt::db::Record &zmx, const QString &site,
                                    QStringList *retenus)
{
    std::vector<std::pair<QString, Tenue>> locales;
    for (const QString &chemin : fichiersRefaits())
        if (std::optional<Tenue> t = tenueDuSiteLocal(site, chemin))
            locales.emplace_back(chemin, std::move(*t));
    if (locales.empty())
        co_return true;
    // The server holds, as the program sent it, a version other than the
    // local site's and the copy's (the shipped one): maybe the user's too.
    const Serveur s(zmx);
    QStringList aLire;
    for (const auto &[chemin, locale] : locales)
        if (const auto m = s.manifeste.find(chemin); m != s.manifeste.end() && !(m->second == locale.empreinte) &&
                                                    !(m->second == empreinte(dossierCopie() + u'/' + chemin)))
            aLire << chemin;
    Lecture lecture;
    if (!aLire.isEmpty()) {
        std::optional<Lecture> lue = co_await lireSurLeServeur(ctx, s.serveur, s.racine, aLire);
        if (!lue) {
            rt::msg::show(QStringLiteral("Transfert FTP"),
                          QStringLiteral("Transfert interrompu.||Rien n'a été copié dans le site local."),
                          rt::msg::Icon::Exclamation);
            co_return false;
        }
        lecture = std::move(*lue);
    }
    std::vector<Reprise> reprises;
    std::vector<const Lu *> echecs;
    for (const auto &[chemin, locale] : locales) {
        const Lu *lu = lecture.trouver(chemin);
        if (lu && !lu->echec.isEmpty() && !lu->absent) {
            echecs.push_back(lu);
            *retenus << chemin;
        } else if (lu && lu->echec.isEmpty() && !versionLivree(chemin, lu->fichier)) {
            reprises.push_back(departager(chemin, tenueDuServeur(s, *lu), locale));
        } else {
            reprises.push_back({chemin, locale.version, std::nullopt});
        }
    }
    QStringList avis;
    if (!echecs.empty())
        avis << QStringLiteral("Ces fichiers du modèle du site n'ont pas été copiés dans le site local « %1 » : le "
                               "serveur « %2 » en tient une autre version, qui est peut-être la vôtre aussi, et elle "
                               "n'a pu être lue :%3|")
                        .arg(QDir::toNativeSeparators(site), s.serveur.host,
                             lecture.horsDAtteinte.isEmpty() ? QString() : u' ' + lecture.horsDAtteinte) +
                    nonLus(echecs, lecture.horsDAtteinte.isEmpty()) +
                    QStringLiteral("||Le site local les garde tels qu'ils y sont ; la prochaine mise à jour du site "
                                   "local lira de nouveau ceux du serveur.");
    co_return reprendreEtDire(reprises, avis,
                              QStringLiteral("Rien n'a été copié dans le site local « %1 ».")
                                  .arg(QDir::toNativeSeparators(site)));
}

rt::Task<bool> reprendreDuServeur(rt::Context &ctx, const rt::db::Record &zmx, std::vector<Envoi> *envois)
{
    const QStringList refaits = fichiersRefaits();
    if (refaits.isEmpty())
        co_return true;
    // (a refused remote folder is the upload's to tell)
    const Serveur s(zmx);
    if (!s.present)
        co_return true;
    // The server holds another version than the copy's, as the program
    // sent it: maybe the user's.
    QStringList aLire;
    for (const QString &chemin : refaits)
        if (const auto m = s.manifeste.find(chemin);
            m != s.manifeste.end() && !(m->second == empreinte(dossierCopie() + u'/' + chemin)))
            aLire << chemin;
    if (aLire.isEmpty())
        co_return true;
    const std::optional<Lecture> lecture = co_await lireSurLeServeur(ctx, s.serveur, s.racine, aLire);
    if (!lecture) {
        rt::msg::show(QStringLiteral("Transfert FTP"),
                      QStringLiteral("Transfert interrompu.||Aucun fichier n'a été envoyé."),
                      rt::msg::Icon::Exclamation);
        co_return false;
    }
    std::vector<const Lu *> echecs;
    for (const Lu &lu : lecture->lus)
        if (!lu.echec.isEmpty() && !lu.absent)
            echecs.push_back(&lu);
    // The upload would meet the same refusal: said once, with all it holds back.
    if (!lecture->horsDAtteinte.isEmpty()) {
        rt::msg::show(QStringLiteral("Transfert FTP"),
                      lecture->horsDAtteinte +
                          QStringLiteral("||Aucun fichier n'a été remplacé sur le serveur : le site en ligne reste tel "
                                         "qu'il était. Le serveur « %1 » tient une autre version de ces fichiers du "
                                         "modèle du site, peut-être la vôtre, que le programme doit lire avant de les "
                                         "remplacer :|")
                              .arg(s.serveur.host) +
                          nonLus(echecs, false) +
                          QStringLiteral("||Le prochain envoi les lira de nouveau."),
                      rt::msg::Icon::Hand);
        co_return false;
    }
    const QString site = siteLocalDe(zmx);
    std::vector<Reprise> reprises;
    for (const Lu &lu : lecture->lus) {
        if (!lu.echec.isEmpty() && !lu.absent)
            std::erase_if(*envois, [&](const Envoi &e) { return cheminDistant(e) == lu.chemin; });
        else if (lu.echec.isEmpty() && !versionLivree(lu.chemin, lu.fichier))
            reprises.push_back(departager(lu.chemin, tenueDuServeur(s, lu), tenueDuSiteLocal(site, lu.chemin)));
    }
    if (reprises.empty() && echecs.empty())
        co_return true;
    QStringList avis;
    if (!echecs.empty())
        avis << QStringLiteral("Ces fichiers du modèle du site n'ont pas été envoyés : la version du serveur « %1 » "
                               "est peut-être la vôtre, et elle n'a pu être lue :|")
                        .arg(s.serveur.host) +
                    nonLus(echecs, true) +
                    QStringLiteral("||Ils restent sur le serveur tels qu'ils y sont ; le prochain envoi les lira de "
                                   "nouveau.");
    co_return reprendreEtDire(reprises, avis,
                              QStringLiteral("Aucun fichier n'a été envoyé au serveur : le site en ligne reste tel "
                                             "qu'il était."));
}

} // namespace kennel::site
