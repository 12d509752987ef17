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
#include <memory>

namespace kennel::site {

QString reprendreDuSiteLocal(const QString &site)
{
    std::vector<Reprise> reprises;
    for (const QString &chemin : fichiersRefaits())
        if (const QString fichier = site + u'/' + chemin;
            QFileInfo(fichier).isFile() && !versionLivree(chemin, fichier))
            reprises.push_back({chemin, fichier});
    if (reprises.empty())
        return {};
    return reprendre(reprises, QStringLiteral("du site local « %1 »").arg(QDir::toNativeSeparators(site)));
}

namespace {

// A file of the server as fetched: where it was received, or why not.
struct Lu {
    QString chemin;
    QString fichier;
    QString echec;
    bool absent = false; // not on the server: nothing there to keep
};

// Fetches each of `chemins` (below the remote folder `racine`) into
// `dossier` through one session; false when stopped.
bool lire(const rt::ftp::Server &serveur, const QStringList &racine, const QStringList &chemins,
          const QString &dossier, std::shared_ptr<rt::StopRequest> stop, std::vector<Lu> *lus)
{
    rt::ftp::Session session(serveur, std::move(stop));
    QString horsDAtteinte;
    for (const QString &chemin : chemins) {
        Lu lu;
        lu.chemin = chemin;
        lu.fichier = dossier + u'/' + QString::number(lus->size());
        QStringList dossiers = racine + chemin.split(u'/');
        const QString nom = dossiers.takeLast();
        // The server out of reach: the others would fail alike.
        const rt::ftp::Result r = horsDAtteinte.isEmpty() ? session.download(dossiers, nom, lu.fichier)
                                                          : rt::ftp::Result{-1, horsDAtteinte};
        if (r.stopped())
            return false;
        if (!r.ok() && rt::ftp::isServerFailure(r.code))
            horsDAtteinte = r.message;
        if (!r.ok()) {
            // A refused fetch (libcurl 78) says neither whether the file is
            // there nor why: its folder's listing tells.
            std::vector<rt::ftp::Entry> noms;
            const rt::ftp::Result l = horsDAtteinte.isEmpty() ? session.list(dossiers, &noms) : r;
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

} // namespace

rt::Task<bool> reprendreDuServeur(rt::Context &ctx, const rt::db::Record &zmx, std::vector<Envoi> *envois)
{
    const QStringList refaits = fichiersRefaits();
    const rt::ftp::Server serveur = serveurSite(zmx);
    QStringList racine;
    QString refus;
    // (a refused remote folder is the upload's to tell)
    if (refaits.isEmpty() || serveur.host.isEmpty() ||
        !dossierDistant(zmx.text(QStringLiteral("ZMX:FTP_REPERTOIRE_DISTANT")), &racine, &refus))
        co_return true;
    // The server holds another version than the copy's, as the program
    // sent it: maybe the user's.
    const Manifeste manifeste = lireManifeste(cleManifeste(serveur, racine));
    const QString maquette = rt::paths::resolve(QStringLiteral("Maquette_SiteWeb"));
    QStringList aLire;
    for (const QString &chemin : refaits)
        if (const auto m = manifeste.find(chemin);
            m != manifeste.end() && !(m->second == empreinte(maquette + u'/' + chemin)))
            aLire << chemin;
    if (aLire.isEmpty())
        co_return true;
    auto recus = std::make_shared<QTemporaryDir>();
    auto lus = std::make_shared<std::vector<Lu>>();
    auto fini = std::make_shared<bool>(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    {
        rt::WorkerWindow fenetre(ctx, QStringLiteral("Veuillez patienter!"), QStringLiteral("Transfert FTP en cours…"),
                                 [=](std::shared_ptr<rt::StopRequest> stop) {
                                     *fini = lire(serveur, racine, aLire, recus->path(), std::move(stop), lus.get());
                                 });
        co_await ctx.run(fenetre);
    }
    QApplication::restoreOverrideCursor();
    if (!*fini) {
        rt::msg::show(QStringLiteral("Transfert FTP"),
                      QStringLiteral("Transfert interrompu.||Aucun fichier n'a été envoyé."),
                      rt::msg::Icon::Exclamation);
        co_return false;
    }
    std::vector<Reprise> reprises;
    QStringList retenus;
    for (const Lu &lu : *lus) {
        if (!lu.echec.isEmpty() && !lu.absent) {
            retenus << QStringLiteral("- %1 : %2").arg(QDir::toNativeSeparators(lu.chemin), lu.echec);
            std::erase_if(*envois, [&](const Envoi &e) { return cheminDistant(e) == lu.chemin; });
        } else if (lu.echec.isEmpty() && !versionLivree(lu.chemin, lu.fichier)) {
            reprises.push_back({lu.chemin, lu.fichier});
        }
    }
    if (reprises.empty() && retenus.isEmpty())
        co_return true;
    QStringList avis;
    if (!retenus.isEmpty())
        avis << QStringLiteral("Ces fichiers du modèle du site n'ont pas été envoyés : la version du serveur « %1 » "
                               "est peut-être la vôtre, et elle n'a pu être lue :|")
                        .arg(serveur.host) +
                    retenus.join(u'|') +
                    QStringLiteral("||Ils restent sur le serveur tels qu'ils y sont ; le prochain envoi les lira de "
                                   "nouveau.");
    if (const QString echec = reprendre(reprises, QStringLiteral("du serveur « %1 »").arg(serveur.host), avis);
        !echec.isEmpty()) {
        rt::msg::show(kTitreMaquette, echec, rt::msg::Icon::Exclamation);
        co_return false;
    }
    co_return true;
}

} // namespace kennel::site
