#include "kennel/website/televersement.h"

#include "common/opening/checkopen.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "kennel/animal/photo.h"
#include "kennel/website/menu_gestion_sites.h"
#include "kennel/website/reprise.h"
#include "kennel/website/script_donnees.h"
#include "kennel/website/vignettes.h"
#include "runtime/background.h"
#include "runtime/date.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QMap>
#include <QSaveFile>
#include <QSet>
#include <QSysInfo>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <set>
#include <tuple>

namespace kennel::site {

namespace {

const QString kTermine = QStringLiteral("Transfert Terminé");
const QString kTitreFtp = QStringLiteral("Transfert FTP");

QString champ(const rt::db::Record &r, const char *nom) { return rt::db::trimRight(r.text(QLatin1String(nom))); }

// Failures that concern the server, not one file (out of reach, login or
// TLS refused): the rest would fail alike.
bool echecDuServeur(int code) { return rt::ftp::isServerFailure(code); }

// A path of the site as a box can show it (rt::ftp::visibleName for each
// part), and what keeps it from being sent, each fault once.
QString cheminVisible(const QString &chemin)
{
    QStringList visible;
    for (const QString &partie : chemin.split(u'/'))
        visible << rt::ftp::visibleName(partie);
    return visible.join(u'/');
}
QStringList fautesDuChemin(const QString &chemin)
{
    QStringList fautes;
    for (const QString &partie : chemin.split(u'/'))
        for (const QString &f : rt::ftp::nameFaults(partie))
            if (!fautes.contains(f))
                fautes << f;
    return fautes;
}
QStringList visibles(const QStringList &chemins)
{
    QStringList out;
    for (const QString &c : chemins)
        out << cheminVisible(c);
    return out;
}

// Copies one file into a folder (made when missing), replacing a file of
// that name. Empty, or why it failed.
QString copierFichier(const QString &source, const QString &dossier, const QString &nom)
{
    namespace fs = std::filesystem;
    std::error_code e;
    const fs::path cible = fs::path(QFile::encodeName(dossier).toStdString());
    fs::create_directories(cible, e);
    if (!e)
        fs::copy_file(QFile::encodeName(source).toStdString(), cible / QFile::encodeName(nom).toStdString(),
                      fs::copy_options::overwrite_existing, e);
    if (!e)
        return {};
    return QStringLiteral("La copie de %1 vers %2 a échoué : %3")
        .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(dossier + QLatin1Char('/') + nom),
             QString::fromLocal8Bit(e.message()));
}

} // namespace

bool dossierDistant(const QString &reglage, QStringList *noms, QString *refus)
{
    noms->clear();
    for (const QString &partie : rt::db::trimRight(reglage).split(u'/', Qt::SkipEmptyParts)) {
        if (!rt::ftp::isPlainRemoteName(partie)) {
            *refus = QStringLiteral("Le répertoire distant « %1 » ne peut être utilisé : « %2 » n'est pas un nom de "
                                    "dossier (ni « .. », ni « . », ni « \\ », ni caractère de contrôle, ni espace "
                                    "au début ou à la fin).||Rien n'a été envoyé.")
                         .arg(rt::db::trimRight(reglage), partie);
            noms->clear();
            return false;
        }
        noms->append(partie);
    }
    return true;
}

rt::ftp::Server serveurSite(const rt::db::Record &zmx)
{
    rt::ftp::Server s;
    s.host = champ(zmx, "FTP_HOTE").trimmed();
    // "host:port" chooses a port other than 21.
    if (const qsizetype i = s.host.lastIndexOf(u':'); i > 0 && s.host.count(u':') == 1) {
        bool ok = false;
        const int port = s.host.mid(i + 1).toInt(&ok);
        if (ok && port > 0 && port <= 65535) {
            s.port = port;
            s.host.truncate(i);
        }
    }
    s.user = champ(zmx, "FTP_COMPTE_UTILISATEUR");
    s.password = champ(zmx, "FTP_MDP");
    return s;
}

QString cheminDistant(const Envoi &e) { return (e.dossiers + QStringList{e.nom}).join(u'/'); }

std::vector<Envoi> arbre(const QString &local, const QStringList &distant)
{
    namespace fs = std::filesystem;
    std::vector<Envoi> out;
    std::error_code e;
    const fs::path racine(QFile::encodeName(local).toStdString());
    if (local.isEmpty() || !fs::is_directory(racine, e))
        return out;
    for (fs::recursive_directory_iterator it(racine, e), end; !e && it != end; it.increment(e)) {
        std::error_code ec;
        if (resteDuSysteme(QFile::decodeName(it->path().filename().string().c_str()))) {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(ec))
            continue;
        Envoi envoi;
        envoi.dossiers = distant;
        const fs::path relatif = fs::relative(it->path(), racine, ec);
        for (const fs::path &p : relatif.parent_path())
            envoi.dossiers << QFile::decodeName(p.string().c_str());
        envoi.nom = QFile::decodeName(relatif.filename().string().c_str());
        envoi.local = QFile::decodeName(it->path().string().c_str());
        out.push_back(std::move(envoi));
    }
    std::sort(out.begin(), out.end(), [](const Envoi &a, const Envoi &b) { return a.local < b.local; });
    return out;
}

BilanEnvoi envoyer(const rt::ftp::Server &serveur, const QStringList &racine, const std::vector<Envoi> &envois,
                   std::shared_ptr<rt::StopRequest> stop)
{
    return envoyer(serveur, racine, envois, {}, {}, std::move(stop));
}

namespace {

// How deep below the remote site folder the sweep looks.
constexpr qsizetype kProfondeurBalayage = 8;

bool pagePhp(const Envoi &e) { return e.nom.endsWith(QLatin1String(".php"), Qt::CaseInsensitive); }

QStringList partiesDossier(const QString &dossier) { return dossier.split(u'/', Qt::SkipEmptyParts); }

// Removes the temporaries `temporaires` (folder below the remote site
// folder, temporary name) through `session`, one operation a folder; stops
// at the first folder the server cannot be asked about.
void retirerTemporaires(rt::ftp::Session &session, const QStringList &racine,
                        const std::map<QString, QStringList> &temporaires)
{
    for (const auto &[dossier, noms] : temporaires)
        if (!session.removeEach(racine + partiesDossier(dossier), noms).ok())
            return;
}

// What a run ended early sent goes as far as the connection allows
// (`temporaires`: folder below the remote site folder, names there). A
// stopped session refuses every command: a session of its own then, which
// gives up quickly on a server out of reach.
void nettoyer(const rt::ftp::Server &serveur, rt::ftp::Session &session, bool arrete, const QStringList &racine,
              const std::map<QString, QStringList> &temporaires)
{
    if (!arrete) {
        retirerTemporaires(session, racine, temporaires);
        return;
    }
    rt::ftp::Server s = serveur;
    s.connectTimeout = std::min(s.connectTimeout, 5);
    rt::ftp::Session menage(s);
    retirerTemporaires(menage, racine, temporaires);
}

} // namespace

BilanEnvoi envoyer(const rt::ftp::Server &serveur, const QStringList &racine, const std::vector<Envoi> &envois,
                   const QStringList &suppressions, const Balayage &balayage, std::shared_ptr<rt::StopRequest> stop)
{
    BilanEnvoi bilan;
    rt::ftp::Session session(serveur, stop);
    // The PHP files travel last and are published first: a cut or a stop
    // during the long run of pictures leaves no temporary of them.
    std::vector<const Envoi *> ordre;
    const auto ordonner = [&](const std::vector<const Envoi *> &fichiers) {
        ordre.clear();
        for (const bool php : {false, true})
            for (const Envoi *e : fichiers)
                if (pagePhp(*e) == php)
                    ordre.push_back(e);
    };
    std::vector<const Envoi *> aEnvoyer;
    for (const Envoi &e : envois)
        aEnvoyer.push_back(&e);
    ordonner(aEnvoyer);
    const auto nonEnvoyes = [&](std::size_t depuis) {
        for (std::size_t j = depuis; j < ordre.size(); ++j)
            bilan.echecs << cheminDistant(*ordre[j]) + (bilan.interrompu ? QStringLiteral(" : non envoyé (transfert interrompu)")
                                                                         : QStringLiteral(" : non envoyé"));
    };

    // 1. The temporaries earlier runs left, before anything is sent.
    std::set<QString> dossiers{QString()}, connus(balayage.connus.begin(), balayage.connus.end());
    const auto ajouterDossier = [&](QStringList parties) {
        for (; !parties.isEmpty(); parties.removeLast())
            dossiers.insert(parties.join(u'/'));
    };
    for (const QString &d : balayage.dossiers)
        ajouterDossier(partiesDossier(d));
    for (const Envoi &e : envois) {
        ajouterDossier(e.dossiers);
        connus.insert(cheminDistant(e));
    }
    for (const EnvoiPresume &p : balayage.presumes) {
        ajouterDossier(p.envoi.dossiers);
        connus.insert(cheminDistant(p.envoi));
    }
    // The same folded: a server that does not tell case holds a file of
    // the run under a name of another case, which is no photo to remove.
    QSet<QString> connusPlies;
    for (const QString &c : connus)
        connusPlies.insert(c.toCaseFolded());
    QStringList aRetirer = suppressions;
    for (const QString &c : suppressions)
        ajouterDossier(partiesDossier(c).mid(0, partiesDossier(c).size() - 1));
    // The names each folder holds (folded: a server may not tell case),
    // for the folders the server could list; a missing folder holds none.
    // Beside them, each name as the server writes it with the size it told
    // (-1 when it did not). A name the server holds that may be a folder
    // (not a file, no dot: the site's folders have none) is listed in its
    // turn: temporaries are found in folders no manifest knows.
    std::map<QString, QSet<QString>> presents;
    std::map<QString, QHash<QString, qint64>> tailles;
    // The paths asked about, where the listing tells them (in a folder it
    // could not list, as the manifest has them).
    const auto situer = [&] {
        for (const QString &c : balayage.cherches) {
            const auto p = presents.find(c.section(u'/', 0, -2));
            if (p != presents.end() ? p->second.contains(c.section(u'/', -1).toCaseFolded())
                                    : connusPlies.contains(c.toCaseFolded()))
                bilan.trouves << c;
        }
    };
    std::deque<QString> aLister(dossiers.begin(), dossiers.end());
    while (!aLister.empty()) {
        const QString dossier = aLister.front();
        aLister.pop_front();
        std::vector<rt::ftp::Entry> noms;
        const rt::ftp::Result r = session.list(racine + partiesDossier(dossier), &noms);
        if (r.ok() || r.code == 9) { // 9: the folder is not there
            QSet<QString> &p = presents[dossier];
            QHash<QString, qint64> &t = tailles[dossier];
            for (const rt::ftp::Entry &n : noms) {
                p.insert(n.name.toCaseFolded());
                t.insert(n.name, n.size);
            }
        }
        const auto chemin = [&](const QString &n) { return dossier.isEmpty() ? n : dossier + u'/' + n; };
        for (const rt::ftp::Entry &n : noms)
            if (n.kind != rt::ftp::Entry::Kind::File && !n.name.contains(u'.') && !connus.contains(chemin(n.name)) &&
                dossiers.insert(chemin(n.name)).second && partiesDossier(chemin(n.name)).size() <= kProfondeurBalayage)
                aLister.push_back(chemin(n.name));
        if (r.stopped() || (!r.ok() && echecDuServeur(r.code))) {
            bilan.interrompu = r.stopped();
            if (!bilan.interrompu)
                bilan.motifs << r.message;
            nonEnvoyes(0);
            situer();
            return bilan;
        }
        QStringList restes;
        for (const rt::ftp::Entry &n : noms) {
            if (rt::ftp::isTemporaryName(n.name)) {
                // (a name no command can give is left: it would hold back the others)
                if (!connus.contains(chemin(n.name)) && rt::ftp::isPlainRemoteName(n.name))
                    restes << n.name;
            } else if (n.kind == rt::ftp::Entry::Kind::File && !connusPlies.contains(chemin(n.name).toCaseFolded()) &&
                       !aRetirer.contains(chemin(n.name))) {
                // Only a name the listing tells is a file (never a folder),
                // and one the run neither sends nor knows from the manifest
                // (whose deleted files are among those asked already), in
                // any case. A name the program no longer sends (a space at
                // an end, a control character, a '\\') that an earlier
                // version stored goes too once the photo is no longer the
                // program's: the server took it, and takes it back. One no
                // command can carry (a line break in it, made on the host)
                // stays, named.
                const bool effacable = rt::ftp::isListedRemoteName(n.name);
                if (balayage.retirer && balayage.retirer(chemin(n.name)))
                    (effacable ? aRetirer : bilan.laisses) << chemin(n.name);
                else if (effacable && balayage.retenir && balayage.retenir(chemin(n.name)))
                    bilan.photos.retenues << chemin(n.name);
            }
        }
        if (!restes.isEmpty())
            session.removeEach(racine + partiesDossier(dossier), restes);
    }
    situer();
    // The files the manifest has on the server go all the same where the
    // listing lacks them, or gives them another size (a file removed or
    // changed on the server by hand, a hosting space reset).
    for (const EnvoiPresume &p : balayage.presumes) {
        const auto t = tailles.find(p.envoi.dossiers.join(u'/'));
        if (t == tailles.end())
            continue; // a folder the server could not list: as the manifest has it
        const auto n = t->second.constFind(p.envoi.nom);
        if (n == t->second.cend() || (n.value() >= 0 && n.value() != p.taille))
            aEnvoyer.push_back(&p.envoi);
    }
    ordonner(aEnvoyer);

    // 2. Every file under its temporary name: the site on line stays whole
    // until all of them have arrived. A name the server does not hold yet
    // replaces nothing: such a file goes straight under its name (a PHP
    // file never does, so that no page is ever half there).
    std::vector<const Envoi *> partis, nouveaux;
    std::map<QString, QStringList> arrives; // what this run put on the server
    for (std::size_t i = 0; i < ordre.size(); ++i) {
        const Envoi &e = *ordre[i];
        const QString dossier = e.dossiers.join(u'/');
        const auto p = presents.find(dossier);
        const bool nouveau = !pagePhp(e) && p != presents.end() && !p->second.contains(e.nom.toCaseFolded());
        const QString nomDistant = nouveau ? e.nom : session.temporaryName(e.nom);
        const rt::ftp::Result r = nouveau ? session.uploadNew(racine + e.dossiers, e.nom, e.local, true)
                                          : session.uploadTemporary(racine + e.dossiers, e.nom, e.local, true);
        if (r.ok()) {
            (nouveau ? nouveaux : partis).push_back(&e);
            arrives[dossier] << nomDistant;
            continue;
        }
        if (r.code == rt::ftp::kNameRefused) {
            bilan.ecartes << cheminDistant(e);
            continue;
        }
        bilan.interrompu = r.stopped();
        if (!bilan.interrompu)
            bilan.echecs << cheminDistant(e) + QStringLiteral(" : ") + r.message;
        nonEnvoyes(bilan.interrompu ? i : i + 1);
        // Nothing of this run is published: what arrived goes again, the
        // file under way too (part of it may have arrived).
        arrives[dossier] << nomDistant;
        nettoyer(serveur, session, bilan.interrompu, racine, arrives);
        return bilan;
    }
    for (const Envoi *e : nouveaux)
        bilan.publies << cheminDistant(*e);
    // 3. Each file replaces the previous one, the PHP files first.
    std::stable_partition(partis.begin(), partis.end(), [](const Envoi *e) { return pagePhp(*e); });
    for (std::size_t i = 0; i < partis.size(); ++i) {
        const Envoi &e = *partis[i];
        const rt::ftp::Result r = session.publish(racine + e.dossiers, e.nom);
        if (r.ok()) {
            bilan.publies << cheminDistant(e);
            continue;
        }
        if (r.stopped()) {
            bilan.interrompu = true;
            for (std::size_t j = i; j < partis.size(); ++j)
                bilan.echecs << cheminDistant(*partis[j]) + QStringLiteral(" : non publié (transfert interrompu)");
            std::map<QString, QStringList> restes;
            for (std::size_t j = i; j < partis.size(); ++j)
                restes[partis[j]->dossiers.join(u'/')] << session.temporaryName(partis[j]->nom);
            nettoyer(serveur, session, true, racine, restes);
            return bilan;
        }
        bilan.echecs << cheminDistant(e) + QStringLiteral(" : ") + r.message;
        // The previous file stays; its would-be replacement goes.
        session.removeEach(racine + e.dossiers, {session.temporaryName(e.nom)});
    }
    // 4. The files deleted in the program go from the server. A refused
    // DELE (libcurl 21) is a file already gone, removed by hand, only when
    // its folder does not hold it (the sweep's listing, or one made now for
    // a folder the sweep could not list); otherwise it is still on line.
    // Refused for its name, it stays there whatever the run: the host's file
    // manager alone can remove it, which the box says, failing nothing.
    const auto absent = [&](const QStringList &dossiers, const QString &nom) {
        const QString dossier = dossiers.join(u'/');
        auto p = presents.find(dossier);
        if (p == presents.end()) {
            QStringList noms;
            if (const rt::ftp::Result r = session.list(racine + dossiers, &noms); !r.ok() && r.code != 9)
                return false; // cannot tell: taken as still there
            p = presents.emplace(dossier, QSet<QString>()).first;
            for (const QString &n : noms)
                p->second.insert(n.toCaseFolded());
        }
        return !p->second.contains(nom.toCaseFolded());
    };
    for (const QString &c : aRetirer) {
        QStringList dossiers = c.split(u'/');
        const QString nom = dossiers.takeLast();
        const rt::ftp::Result r = session.removeListed(racine + dossiers, nom);
        if (r.ok())
            bilan.effaces << c;
        const bool refus = r.code == 21 || r.code == rt::ftp::kNameNotAllowed;
        if (r.ok() || (refus && absent(dossiers, nom)))
            bilan.supprimes << c;
        else if (r.code == rt::ftp::kNameNotAllowed)
            bilan.nomsRefuses << c;
        else if (r.code == 21)
            bilan.restes << cheminVisible(c) + QStringLiteral(" : Le serveur a refusé d'effacer le fichier, qui reste en ligne : "
                                               "l'effacement sera demandé de nouveau au prochain envoi.");
        else
            bilan.restes << cheminVisible(c) + QStringLiteral(" : non effacé : ") + r.message;
    }
    return bilan;
}

Balayage balayageDuSite(const Manifeste &manifeste, const std::vector<Envoi> &modele)
{
    std::set<QString> dossiers;
    Balayage b;
    for (const auto &[chemin, e] : manifeste) {
        b.connus << chemin;
        dossiers.insert(chemin.section(u'/', 0, -2));
    }
    for (const Envoi &e : modele)
        dossiers.insert(e.dossiers.join(u'/'));
    b.dossiers = QStringList(dossiers.begin(), dossiers.end());
    return b;
}

namespace {

// The size and modification time of a file, from one look at it (-1 and
// none when it cannot be looked at).
std::pair<qint64, std::optional<qint64>> tailleEtDate(const QString &local)
{
    namespace fs = std::filesystem;
    std::error_code e;
    const fs::path p(QFile::encodeName(local).toStdString());
    const auto taille = fs::file_size(p, e);
    if (e)
        return {-1, std::nullopt};
    const auto date = fs::last_write_time(p, e);
    if (e)
        return {-1, std::nullopt};
    return {qint64(taille), qint64(std::chrono::duration_cast<std::chrono::nanoseconds>(date.time_since_epoch()).count())};
}

} // namespace

Empreinte empreinte(const QString &local)
{
    const auto [taille, date] = tailleEtDate(local);
    QFile f(local);
    QCryptographicHash h(QCryptographicHash::Sha1);
    if (!f.open(QIODevice::ReadOnly) || !h.addData(&f))
        return {};
    return {f.size(), h.result().toHex(), f.size() == taille ? date : std::nullopt};
}

QString cleManifeste(const rt::ftp::Server &serveur, const QStringList &racine)
{
    return QStringLiteral("%1@%2:%3/%4").arg(serveur.user, serveur.host).arg(serveur.port).arg(racine.join(u'/'));
}

namespace {

QString fichierManifeste() { return rt::paths::resolve(QStringLiteral("Fichiers/site_distant.txt")); }
// The lists of the other sites the data folder uploaded to.
QString fichierAutresSites() { return rt::paths::resolve(QStringLiteral("Fichiers/site_distant_autres.txt")); }
const QString kEnteteManifeste = QStringLiteral("ZembKennel site distant\t");

// A manifest's text cut into its sites' blocks, in order: the key of each
// and its text (its heading line included). Lines before the first
// heading belong to none; false when the file exists and cannot be read.
using Blocs = std::vector<std::pair<QString, QString>>;
bool lireBlocs(const QString &fichier, Blocs *blocs)
{
    blocs->clear();
    QFile f(fichier);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    for (const QString &ligne : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        if (ligne.startsWith(kEnteteManifeste))
            blocs->push_back({ligne.mid(kEnteteManifeste.size()), QString()});
        if (!blocs->empty())
            blocs->back().second += ligne + u'\n';
    }
    return true;
}

Manifeste lireBloc(const QString &texte)
{
    Manifeste m;
    const QStringList lignes = texte.split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lignes.size(); ++i) {
        const QStringList champs = lignes[i].split(u'\t');
        // path, size, SHA-1, and the file's time when it is known (a
        // manifest written before the time was kept has none; releases that
        // kept it wrote 0 for a time they could not read).
        bool ok = false;
        if (champs.size() == 3 || champs.size() == 4)
            if (const qint64 taille = champs[1].toLongLong(&ok); ok) {
                std::optional<qint64> date;
                if (bool lue = false; champs.size() == 4)
                    if (const qint64 t = champs[3].toLongLong(&lue); lue && t != 0)
                        date = t;
                m[champs[0]] = {taille, champs[2].toLatin1(), date};
            }
    }
    return m;
}

bool ecrireTexte(const QString &fichier, const QString &texte)
{
    QSaveFile f(fichier);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(texte.toUtf8());
    return f.commit();
}

} // namespace

// The site uploaded last has its list in the manifest's file, in the form
// every version reads; the other sites', in the second file, are read only
// when that list is another site's (a manifest missing or unreadable is
// never made up from an older copy).
Manifeste lireManifeste(const QString &cle)
{
    Blocs dernier;
    if (!lireBlocs(fichierManifeste(), &dernier) || dernier.empty())
        return {};
    if (dernier.front().first == cle)
        return lireBloc(dernier.front().second);
    Blocs autres;
    lireBlocs(fichierAutresSites(), &autres);
    for (const auto &[c, texte] : autres)
        if (c == cle)
            return lireBloc(texte);
    return {};
}

bool ecrireManifeste(const QString &cle, const Manifeste &manifeste, QString *nonEcrit)
{
    const auto echec = [&](const QString &fichier) {
        if (nonEcrit)
            *nonEcrit = fichier;
        return false;
    };
    // The list of another site the file holds moves to the other sites'
    // file first (in place of an older one of that site): should the
    // manifest then not be written, nothing is lost.
    Blocs dernier;
    if (lireBlocs(fichierManifeste(), &dernier) && !dernier.empty() && dernier.front().first != cle) {
        Blocs autres;
        if (!lireBlocs(fichierAutresSites(), &autres))
            return echec(fichierAutresSites());
        QString texte;
        for (const auto &[c, bloc] : autres)
            if (c != cle && c != dernier.front().first)
                texte += bloc;
        if (!ecrireTexte(fichierAutresSites(), texte + dernier.front().second))
            return echec(fichierAutresSites());
    }
    QString texte = kEnteteManifeste + cle + u'\n';
    for (const auto &[chemin, e] : manifeste)
        texte += chemin + u'\t' + QString::number(e.taille) + u'\t' + QString::fromLatin1(e.sha1) +
                 (e.date ? u'\t' + QString::number(*e.date) : QString()) + u'\n';
    return ecrireTexte(fichierManifeste(), texte) || echec(fichierManifeste());
}

Changements changements(std::vector<Envoi> envois, const Manifeste &manifeste, bool tout)
{
    Changements out;
    for (Envoi &e : envois) {
        const QString chemin = cheminDistant(e);
        const auto connu = tout ? manifeste.end() : manifeste.find(chemin);
        if (connu != manifeste.end() && connu->second.date &&
            tailleEtDate(e.local) == std::pair{connu->second.taille, connu->second.date}) {
            out.presumes.push_back({std::move(e), connu->second.taille});
            continue;
        }
        Empreinte x = empreinte(e.local);
        if (connu != manifeste.end() && x.taille >= 0 && connu->second == x) {
            out.rafraichies[chemin] = x;
            out.presumes.push_back({std::move(e), x.taille});
            continue;
        }
        out.envois.push_back(std::move(e));
        out.empreintes.push_back(std::move(x));
    }
    return out;
}

void noterEnvoi(const Changements &changes, const BilanEnvoi &bilan, Manifeste *manifeste)
{
    for (std::size_t i = 0; i < changes.envois.size(); ++i)
        if (const QString chemin = cheminDistant(changes.envois[i]); bilan.publies.contains(chemin))
            (*manifeste)[chemin] = changes.empreintes[i];
    for (const QString &c : bilan.supprimes)
        manifeste->erase(c);
    for (const auto &[chemin, e] : changes.rafraichies)
        if (manifeste->contains(chemin))
            (*manifeste)[chemin] = e;
}

namespace {

// The name Pure-FTPd stores a file sent as `nom` under: each control
// character, wherever it is, and each leading and trailing space written
// '_' (« a.jpg» lands as «_a.jpg», «a<tab>b.jpg» as «a_b.jpg»). Such names
// are no longer sent (rt::ftp::isPlainRemoteName), but an earlier
// version's copy may be there.
QString formeReecrite(QString nom)
{
    for (QChar &c : nom)
        if (c.category() == QChar::Other_Control)
            c = u'_';
    for (qsizetype i = 0; i < nom.size() && nom[i] == u' '; ++i)
        nom[i] = u'_';
    for (qsizetype i = nom.size() - 1; i >= 0 && nom[i] == u' '; --i)
        nom[i] = u'_';
    return nom;
}

// The start of a path in the site's photos folder, on the server and in
// the copies.
const QString kPhotosDuSite = QStringLiteral("photos/");

} // namespace

std::optional<QStringList> photosNommees(rt::Context &ctx)
{
    rt::db::TableSet &tables = ctx.local<rt::db::TableSet>();
    QStringList noms;
    QSet<QString> vus;
    for (const rt::db::TableDecl *decl :
         {&common::REPRODUCTEURS(), &common::CHIOTS(), &common::EXPOSITIONS(), &common::TRAVAILCONCOURS()}) {
        common::OpenTables ouvertes(tables, {decl}, 1);
        rt::db::Table &t = tables[*decl];
        if (t.set(-1) != rt::db::kOk)
            return std::nullopt;
        for (;;) {
            const int rc = t.next();
            if (rc == rt::db::kNotAvailable)
                break;
            if (rc != rt::db::kOk)
                return std::nullopt;
            const QString nom = kennel::photo::nomDeFichier(rt::db::trimRight(t.text(QStringLiteral("PHOTO"))));
            if (!nom.trimmed().isEmpty() && !vus.contains(nom)) {
                vus.insert(nom);
                noms << nom;
            }
        }
    }
    return noms;
}

PhotosDuProgramme photosDuProgramme(const std::optional<QStringList> &nommees)
{
    namespace fs = std::filesystem;
    PhotosDuProgramme p;
    p.lues = nommees.has_value();
    // Photos as it is: its files, its folders, or why it tells nothing.
    const fs::path photos(QFile::encodeName(rt::paths::resolve(QStringLiteral("Photos"))).toStdString());
    std::error_code e;
    if (!fs::exists(photos, e) && !e)
        p.etat = PhotosDuProgramme::Etat::Absent;
    else if (!fs::is_directory(photos, e))
        p.etat = PhotosDuProgramme::Etat::Illisible;
    else {
        // What a system or a file manager leaves there is none of the
        // user's: a folder emptied but for a ".directory" or a "Thumbs.db"
        // is empty, as is one holding only folders.
        bool vide = true;
        // Only a picture the pages show, or a file a record names, is
        // published and tells what the site shows: the others (a note, an
        // archive) may be private, and tell nothing. (A picture whose name
        // ends in a space is one: the upload leaves it out for its name,
        // and says to rename it.)
        QSet<QString> nommeesPliees;
        for (const QString &n : nommees.value_or(QStringList()))
            nommeesPliees.insert(n.toCaseFolded());
        for (fs::directory_iterator it(photos, e), fin; !e && it != fin; it.increment(e)) {
            std::error_code ec;
            const QString nom = QFile::decodeName(it->path().filename().string().c_str());
            if (nom.startsWith(u'.') || resteDuSysteme(nom))
                continue;
            if (it->is_directory(ec)) {
                p.sousDossiers << nom;
                continue;
            }
            vide = false;
            if (it->is_regular_file(ec))
                (estImage(nom.trimmed()) || nommeesPliees.contains(nom.toCaseFolded()) ? p.aPublier : p.laisses)
                    << nom;
        }
        p.aPublier.sort();
        p.laisses.sort();
        p.sousDossiers.sort();
        for (const QString &f : std::as_const(p.aPublier))
            p.fichiers.insert(f);
        p.etat = e                     ? PhotosDuProgramme::Etat::Illisible
                 : vide                ? PhotosDuProgramme::Etat::Vide
                 : p.aPublier.isEmpty() ? PhotosDuProgramme::Etat::SansPhoto
                                        : PhotosDuProgramme::Etat::Present;
    }
    for (const QString &f :
         QDir(rt::paths::resolve(QStringLiteral("Ressources/Maquette_SiteWeb/photos"))).entryList(QDir::Files | QDir::Hidden))
        p.fichiers.insert(f);
    QSet<QString> fichiersPlies;
    for (const QString &f : std::as_const(p.fichiers)) {
        fichiersPlies.insert(f.toCaseFolded());
        p.nommees.insert(formeReecrite(f).toCaseFolded());
    }
    for (const QString &n : nommees.value_or(QStringList())) {
        p.nommees.insert(n.toCaseFolded());
        p.nommees.insert(formeReecrite(n).toCaseFolded());
        if (!fichiersPlies.contains(n.toCaseFolded()))
            p.manquantes << n;
    }
    p.manquantes.sort();
    return p;
}

PhotosDuProgramme photosDuProgramme(rt::Context &ctx) { return photosDuProgramme(photosNommees(ctx)); }

namespace {

// True for a path below a folder of the site's photos other than the
// thumbnails' ("photos/<folder>/…").
bool dansSousDossier(const QString &chemin)
{
    if (!chemin.startsWith(kPhotosDuSite))
        return false;
    const QString reste = chemin.mid(kPhotosDuSite.size());
    return reste.contains(u'/') && reste.section(u'/', 0, 0) != kDossierVignettes;
}

// True for a file of the site's photos folders other than those the
// template ships.
bool photoDuSite(const QString &chemin, const PhotosDuProgramme &photos)
{
    return chemin.startsWith(kPhotosDuSite) && !photos.fichiers.contains(chemin.section(u'/', -1));
}

} // namespace

SortPhoto sortPhoto(const QString &chemin, const PhotosDuProgramme &photos, bool sousDossiers)
{
    if (!photos.lues || !chemin.startsWith(kPhotosDuSite))
        return SortPhoto::Gardee;
    const auto hors = photos.etat == PhotosDuProgramme::Etat::Present ? SortPhoto::Supprimee : SortPhoto::Retenue;
    if (dansSousDossier(chemin))
        return sousDossiers ? hors : SortPhoto::Gardee;
    QString nom = chemin.mid(kPhotosDuSite.size());
    // A thumbnail goes with its photo.
    if (nom.startsWith(kDossierVignettes + u'/'))
        nom = nom.mid(kDossierVignettes.size() + 1);
    if (nom.isEmpty() || nom.contains(u'/'))
        return SortPhoto::Gardee;
    return photos.fichiers.contains(nom) || photos.nommees.contains(nom.toCaseFolded()) ? SortPhoto::Gardee : hors;
}

bool photoSupprimee(const QString &chemin, const PhotosDuProgramme &photos)
{
    return sortPhoto(chemin, photos, false) == SortPhoto::Supprimee;
}

QString retirerPhotosSupprimees(const QString &dossier, const PhotosDuProgramme &photos, NotesPhotos *notes)
{
    NotesPhotos vues;
    const QDir racine(dossier);
    // The photos and thumbnails, then every file of the other folders.
    QStringList fichiers;
    for (const QString &d : {dossier, dossier + u'/' + kDossierVignettes})
        for (const QFileInfo &f : QDir(d).entryInfoList(QDir::Files | QDir::Hidden))
            fichiers << f.filePath();
    // (a link to a folder elsewhere is no copy of the program's: left alone)
    QStringList autres;
    for (const QFileInfo &d : racine.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        if (d.fileName() != kDossierVignettes && !d.isSymLink()) {
            autres << d.filePath();
            QDirIterator it(d.filePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext())
                fichiers << it.next();
        }
    for (const QString &f : std::as_const(fichiers)) {
        const QString chemin = kPhotosDuSite + racine.relativeFilePath(f);
        vues.siteAvecPhotos = vues.siteAvecPhotos || photoDuSite(chemin, photos);
        switch (sortPhoto(chemin, photos, true)) {
        case SortPhoto::Gardee:
            break;
        case SortPhoto::Retenue:
            vues.retenues << chemin;
            break;
        case SortPhoto::Supprimee:
            if (!QFile::remove(f))
                return QStringLiteral("La photo %1 ne peut être effacée.").arg(QDir::toNativeSeparators(f));
            (dansSousDossier(chemin) ? vues.retiresLocaux : vues.effacesLocaux) << chemin;
            break;
        }
    }
    // Their files gone, the folders go too.
    if (photos.lues && photos.etat == PhotosDuProgramme::Etat::Present)
        for (const QString &d : std::as_const(autres))
            if (!QDir(d).removeRecursively())
                return QStringLiteral("Le dossier %1 ne peut être effacé.").arg(QDir::toNativeSeparators(d));
    if (notes) {
        vues.retenues.sort();
        vues.retiresLocaux.sort();
        vues.effacesLocaux.sort();
        notes->retenues += vues.retenues;
        notes->retiresLocaux += vues.retiresLocaux;
        notes->effacesLocaux += vues.effacesLocaux;
        notes->siteAvecPhotos = notes->siteAvecPhotos || vues.siteAvecPhotos;
    }
    return {};
}

namespace {

// A long list is cut: the first lines tell enough.
QString liste(const QStringList &lignes)
{
    constexpr qsizetype kMax = 12;
    QStringList l = lignes.mid(0, kMax);
    if (lignes.size() > kMax)
        l << QStringLiteral("… et %1 autres fichiers.").arg(lignes.size() - kMax);
    return l.join(u'|');
}

// A part of a box: its heading, then its lines; nothing without lines.
QString paragraphe(const QString &entete, const QStringList &lignes)
{
    return lignes.isEmpty() ? QString() : QStringLiteral("||") + entete + QStringLiteral(" :||") + liste(lignes);
}

// The files left out for their names, each once (a photo's thumbnail has
// its name), each as the user can see it, with what is wrong in it.
QStringList lignesEcartes(const QStringList &ecartes)
{
    const QString vignettes = kPhotosDuSite + kDossierVignettes + u'/';
    QStringList lignes;
    for (const QString &c : ecartes) {
        if (c.startsWith(vignettes) && ecartes.contains(kPhotosDuSite + c.mid(vignettes.size())))
            continue;
        lignes << QStringLiteral("« %1 » : %2").arg(cheminVisible(c), fautesDuChemin(c).join(QStringLiteral(", ")));
    }
    return lignes;
}

// The photos the records name that Photos lacks, one line each: a name
// the server cannot take would be left aside even put back, so it is
// shown with its fault and the advice to rename it.
QStringList lignesManquantes(const QStringList &noms)
{
    QStringList lignes;
    for (const QString &n : noms)
        lignes << (rt::ftp::isPlainRemoteName(n)
                       ? n
                       : QStringLiteral("« %1 » : %2 ; renommez-la, dans ce dossier et dans sa fiche, pour la publier")
                             .arg(cheminVisible(n), fautesDuChemin(n).join(QStringLiteral(", "))));
    return lignes;
}

// Something the user has to look at: a box with the warning's icon.
bool aRegarder(const NotesPhotos &notes)
{
    return (notes.etat != PhotosDuProgramme::Etat::Present && notes.siteAvecPhotos) || !notes.manquantes.isEmpty() ||
           !notes.nonEnvoyees.isEmpty() || !notes.laisses.isEmpty() || !notes.sousDossiers.isEmpty();
}

} // namespace

NotesPhotos notesPhotos(const PhotosDuProgramme &photos)
{
    NotesPhotos notes;
    notes.etat = photos.etat;
    notes.laisses = photos.laisses;
    notes.sousDossiers = photos.sousDossiers;
    return notes;
}

QString textePhotos(const NotesPhotos &notes, const QStringList &effaces)
{
    const QString dossier = QDir::toNativeSeparators(rt::paths::resolve(QStringLiteral("Photos")));
    QString texte;
    // Photos could not tell what the site shows: nothing left it.
    if (notes.etat != PhotosDuProgramme::Etat::Present && notes.siteAvecPhotos) {
        const QString etat = notes.etat == PhotosDuProgramme::Etat::Absent      ? QStringLiteral("est absent")
                             : notes.etat == PhotosDuProgramme::Etat::Vide      ? QStringLiteral("est vide")
                             : notes.etat == PhotosDuProgramme::Etat::SansPhoto ? QStringLiteral("ne contient aucune photo")
                                                                                 : QStringLiteral("ne peut être lu");
        texte += QStringLiteral("||Le dossier des photos « %1 » %2 : aucune photo n'a été effacée du site. Les photos "
                                "supprimées dans le programme le quitteront au prochain envoi fait avec ce dossier "
                                "en place.")
                     .arg(dossier, etat) +
                 paragraphe(QStringLiteral("Restent ainsi sur le site %1 fichier(s) qui en aurai(en)t été effacé(s)")
                                .arg(notes.retenues.size()),
                            visibles(notes.retenues));
    }
    texte += paragraphe(QStringLiteral("%1 photo(s) nommée(s) dans vos fiches absente(s) du dossier %2 : elles restent "
                                       "sur le site telles qu'elles y sont. Remettez-les dans ce dossier")
                            .arg(notes.manquantes.size())
                            .arg(dossier),
                        lignesManquantes(notes.manquantes));
    texte += paragraphe(QStringLiteral("%1 photo(s) nommée(s) dans vos fiches absente(s) du dossier %2 et du site : "
                                       "elles n'ont pas été envoyées. Remettez-les dans ce dossier pour les publier")
                            .arg(notes.nonEnvoyees.size())
                            .arg(dossier),
                        lignesManquantes(notes.nonEnvoyees));
    // What of Photos stays home: its files that are neither a picture the
    // pages show nor named, its folders.
    for (const auto &[entete, laisses] :
         {std::pair{QStringLiteral("%1 fichier(s) du dossier %2 laissé(s) de côté : le site ne publie de ce dossier "
                                   "que les photos JPG, JPEG, PNG, GIF et BMP, et les fichiers nommés dans vos fiches"),
                    notes.laisses},
          std::pair{QStringLiteral("%1 dossier(s) rangé(s) dans le dossier %2 non publié(s) : aucune page du site ne "
                                   "montre les sous-dossiers des photos. Placez les photos à publier dans le dossier "
                                   "%2 lui-même"),
                    notes.sousDossiers}}) {
        QStringList noms;
        for (const QString &n : laisses)
            noms << QStringLiteral("« %1 »").arg(rt::ftp::visibleName(n));
        texte += paragraphe(entete.arg(laisses.size()).arg(dossier), noms);
    }
    // Nothing leaves the server or the local site untold: a file gone from
    // both is named once.
    const auto effacesDe = [&](const QStringList &serveur, const QStringList &local, const QString &pourquoi) {
        QStringList lesDeux, serveurSeul, localSeul;
        for (const QString &c : serveur)
            (local.contains(c) ? lesDeux : serveurSeul) << c;
        for (const QString &c : local)
            if (!serveur.contains(c))
                localSeul << c;
        QString t;
        for (const auto &[chemins, ou] : {std::pair{lesDeux, QStringLiteral("du serveur et du site local")},
                                         std::pair{serveurSeul, QStringLiteral("du serveur")},
                                         std::pair{localSeul, QStringLiteral("du site local")}})
            t += paragraphe(QStringLiteral("%1 fichier(s) effacé(s) %2 : ").arg(chemins.size()).arg(ou) + pourquoi,
                            visibles(chemins));
        return t;
    };
    QStringList photos, sousDossiers;
    for (const QString &c : effaces)
        (dansSousDossier(c) ? sousDossiers : photos) << c;
    texte += effacesDe(photos, notes.effacesLocaux,
                      QStringLiteral("aucune fiche ni le dossier Photos ne les nomment plus (le dossier photos du site "
                                     "est réservé au programme)"));
    texte += effacesDe(sousDossiers, notes.retiresLocaux,
                      QStringLiteral("un envoi précédent les avait publiés depuis un dossier rangé dans le dossier "
                                     "Photos, dont les sous-dossiers ne sont pas publiés"));
    return texte;
}

void annoncerPhotosLocales(const NotesPhotos &notes)
{
    if (const QString texte = textePhotos(notes, {}); !texte.isEmpty())
        rt::msg::show(QStringLiteral("Photos du site local"), texte.mid(2),
                      aRegarder(notes) ? rt::msg::Icon::Exclamation : rt::msg::Icon::Information);
}

void annoncerBilan(const BilanEnvoi &bilan)
{
    const QStringList ecartes = lignesEcartes(bilan.ecartes);
    // Nothing leaves the server untold, nor is a missing photo passed over,
    // nor a file the program would remove and cannot.
    const QString suite = paragraphe(QStringLiteral("%1 fichier(s) laissé(s) de côté : le serveur ne peut prendre leur "
                                                    "nom. Renommez-les pour les envoyer")
                                         .arg(ecartes.size()),
                                     ecartes) +
                          paragraphe(QStringLiteral("%1 fichier(s) laissé(s) sur le serveur : leur nom contient un saut "
                                                    "de ligne, qui empêche le programme de les effacer. Effacez-les "
                                                    "avec le gestionnaire de fichiers de votre hébergeur")
                                         .arg(bilan.laisses.size()),
                                     visibles(bilan.laisses)) +
                          paragraphe(QStringLiteral("%1 fichier(s) laissé(s) sur le serveur : le serveur n'accepte pas "
                                                    "leur nom et refuse de les effacer. Effacez-les avec le "
                                                    "gestionnaire de fichiers de votre hébergeur")
                                         .arg(bilan.nomsRefuses.size()),
                                     visibles(bilan.nomsRefuses)) +
                          textePhotos(bilan.photos, bilan.effaces);
    if (bilan.ok()) {
        if (suite.isEmpty())
            rt::msg::show(QString(), kTermine, rt::msg::Icon::None);
        else
            rt::msg::show(kTitreFtp, kTermine + suite,
                          ecartes.isEmpty() && bilan.laisses.isEmpty() && bilan.nomsRefuses.isEmpty() &&
                                  !aRegarder(bilan.photos)
                              ? rt::msg::Icon::Information
                              : rt::msg::Icon::Exclamation);
        return;
    }
    // What failed beside the files first, then the files alone, counted.
    QStringList avant = bilan.motifs;
    // Files that all went are on line whatever the manifest: the next upload
    // only sends them again (the whole site when no earlier manifest is left
    // to read).
    if (!bilan.manifesteNonEcrit.isEmpty())
        avant << (bilan.envoye() && !bilan.publies.isEmpty()
                      ? QStringLiteral("Les fichiers ont été envoyés, mais la liste des fichiers du serveur (%1) ne "
                                       "peut être écrite : le prochain envoi les renverra.")
                      : QStringLiteral("La liste des fichiers du serveur (%1) ne peut être écrite."))
                     .arg(bilan.manifesteNonEcrit);
    QString texte = avant.join(u'|');
    if (const QStringList fichiers = bilan.echecs + bilan.restes; !fichiers.isEmpty()) {
        if (!texte.isEmpty())
            texte += QStringLiteral("||");
        texte += QStringLiteral("Le transfert n'a pas abouti pour %1 fichier(s) :||").arg(fichiers.size()) +
                 liste(fichiers);
    }
    if (texte.isEmpty())
        texte = QStringLiteral("Transfert interrompu.");
    if (bilan.publies.isEmpty() && bilan.supprimes.isEmpty())
        texte += QStringLiteral("||Aucun fichier n'a été remplacé sur le serveur : le site en ligne reste tel qu'il "
                                "était.");
    // A file refused while the others replaced theirs: the site on line is
    // no longer as it was, and says which of its files are new.
    else if (!bilan.envoye() && !bilan.publies.isEmpty())
        texte += paragraphe(QStringLiteral("%1 autre(s) fichier(s) ont été remplacé(s) sur le serveur : le site en "
                                           "ligne montre déjà leur nouvelle version. Relancez l'envoi une fois la "
                                           "cause de l'échec réparée")
                                .arg(bilan.publies.size()),
                            visibles(bilan.publies));
    // The manifest alone failed: a warning.
    const bool avertissement = bilan.envoye() && bilan.restes.isEmpty();
    rt::msg::show(kTitreFtp, texte + suite, avertissement ? rt::msg::Icon::Exclamation : rt::msg::Icon::Hand);
}

bool ouiNon(const QString &titre, const QString &texte, rt::msg::Icon icone)
{
    rt::msg::Box question;
    question.caption = titre;
    question.text = texte;
    question.icon = icone;
    question.buttons = rt::msg::Yes | rt::msg::No;
    question.defaultButton = rt::msg::No;
    return rt::msg::show(question) == rt::msg::Yes;
}

std::optional<rt::db::Record> relireParametres(rt::Context &ctx, const QString &titre)
{
    rt::db::TableSet &tables = ctx.local<rt::db::TableSet>();
    common::OpenTables ouvertes(tables, {&common::PROPRIETAIRES()}, std::nullopt);
    rt::db::Table &t = tables[common::PROPRIETAIRES()];
    common::EnregistrementParametres p(t);
    if (p.lire() != rt::db::kOk) {
        rt::msg::show(titre, QStringLiteral("Les paramètres du site ne peuvent être lus."));
        return std::nullopt;
    }
    return t.record();
}

namespace {

// Who holds a site's lock, in the lock file: one "key=value" line each.
QByteArray noteDuDetenteur()
{
    QString utilisateur = qEnvironmentVariable("USER");
    if (utilisateur.isEmpty())
        utilisateur = qEnvironmentVariable("LOGNAME");
    return QStringLiteral("utilisateur=%1\nposte=%2\ndebut=%3\n")
        .arg(utilisateur, QSysInfo::machineHostName(), QDateTime::currentDateTime().toString(Qt::ISODate))
        .toUtf8();
}

// The words of an upload refused for the holder of `note`.
QString refusOccupe(const QByteArray &note)
{
    QMap<QString, QString> champs;
    for (const QString &ligne : QString::fromUtf8(note).split(u'\n', Qt::SkipEmptyParts))
        if (const qsizetype egal = ligne.indexOf(u'='); egal > 0)
            champs.insert(ligne.left(egal), ligne.mid(egal + 1));
    QString qui;
    if (const QDateTime debut = QDateTime::fromString(champs.value(QStringLiteral("debut")), Qt::ISODate);
        debut.isValid())
        qui += QStringLiteral(" depuis le %1 à %2")
                   .arg(debut.toString(QStringLiteral("dd/MM/yyyy")), debut.toString(QStringLiteral("HH:mm")));
    if (const QString u = champs.value(QStringLiteral("utilisateur")); !u.isEmpty())
        qui += QStringLiteral(", par « %1 »").arg(u);
    if (const QString poste = champs.value(QStringLiteral("poste")); !poste.isEmpty())
        qui += QStringLiteral(" sur le poste « %1 »").arg(poste);
    if (qui.isEmpty())
        qui = QStringLiteral(", sur ce poste ou un autre qui partage les données");
    return QStringLiteral("Un envoi de ce site est déjà en cours%1.||Attendez qu'il se termine, puis recommencez. "
                          "Rien n'a été envoyé.")
        .arg(qui);
}

} // namespace

rt::filelock::Held verrouillerEnvoi(const QString &cle, QString *refus)
{
    const QByteArray empreinteCle =
        QCryptographicHash::hash(cle.toCaseFolded().toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    rt::filelock::Held verrou = rt::filelock::Held::take(
        rt::paths::resolve(QStringLiteral("Fichiers/envoi_site-%1.verrou").arg(QString::fromLatin1(empreinteCle))),
        noteDuDetenteur());
    if (verrou.busy())
        *refus = refusOccupe(verrou.holderNote());
    else if (!verrou.held())
        *refus = verrou.error() + QStringLiteral("||Rien n'a été envoyé.");
    return verrou;
}

rt::Task<bool> televerser(rt::Context &ctx, const rt::db::Record &zmx, std::vector<Envoi> envois,
                          std::optional<PhotosDuProgramme> photos, NotesPhotos locales)
{
    const bool toujours = !photos;
    const rt::ftp::Server serveur = serveurSite(zmx);
    if (serveur.host.isEmpty())
        co_return true;
    QStringList racine;
    QString refus;
    if (!dossierDistant(zmx.text(QStringLiteral("ZMX:FTP_REPERTOIRE_DISTANT")), &racine, &refus)) {
        rt::msg::show(kTitreFtp, refus, rt::msg::Icon::Hand);
        co_return false;
    }
    // The manifest read and written, and the server's folders, are this
    // run's alone until the manifest is written.
    const QString cle = cleManifeste(serveur, racine);
    QString occupe;
    rt::filelock::Held verrou = verrouillerEnvoi(cle, &occupe);
    if (!verrou.held()) {
        rt::msg::show(kTitreFtp, occupe, rt::msg::Icon::Exclamation);
        co_return false;
    }
    auto bilan = std::make_shared<BilanEnvoi>();
    auto liste = std::make_shared<std::vector<Envoi>>(std::move(envois));
    auto rafraichi = std::make_shared<bool>(false);
    const bool toutRenvoyer = toujours || ctx.local<OptionsEnvoi>().toutRenvoyer;
    auto manifeste = std::make_shared<Manifeste>(lireManifeste(cle));
    // The photos the program no longer has, among those the server holds,
    // and the files of other folders of its photos; or, while Photos
    // cannot tell, those that stay for that (told when the server holds
    // them). Where the named photos missing from Photos are: on the
    // server, or not.
    QStringList suppressions, cherches;
    std::set<QString> retenues;
    NotesPhotos notes;
    if (photos) {
        notes = notesPhotos(*photos);
        for (const auto &[chemin, e] : *manifeste) {
            notes.siteAvecPhotos = notes.siteAvecPhotos || photoDuSite(chemin, *photos);
            const SortPhoto sort = sortPhoto(chemin, *photos, true);
            if (sort == SortPhoto::Supprimee && rt::ftp::isListedRemoteName(chemin.section(u'/', -1)))
                suppressions << chemin;
            else if (sort == SortPhoto::Retenue)
                retenues.insert(chemin);
        }
        for (const Envoi &e : *liste) {
            notes.siteAvecPhotos = notes.siteAvecPhotos || photoDuSite(cheminDistant(e), *photos);
            if (sortPhoto(cheminDistant(e), *photos, true) == SortPhoto::Retenue)
                retenues.insert(cheminDistant(e));
        }
        cherches = QStringList(retenues.begin(), retenues.end());
        // (under its name, or the one a server stores it under)
        for (const QString &n : photos->manquantes) {
            cherches << kPhotosDuSite + n;
            if (formeReecrite(n) != n)
                cherches << kPhotosDuSite + formeReecrite(n);
        }
    }
    QApplication::setOverrideCursor(Qt::BusyCursor);
    {
        rt::WorkerWindow fenetre(
            ctx, QStringLiteral("Veuillez patienter!"), QStringLiteral("Transfert FTP en cours…"),
            [bilan, liste, serveur, racine, manifeste, suppressions, toutRenvoyer, rafraichi, photos,
             cherches](std::shared_ptr<rt::StopRequest> stop) {
                const Changements changes = changements(std::move(*liste), *manifeste, toutRenvoyer);
                // Every folder of the site is swept, whatever part of it goes.
                Balayage balayage =
                    balayageDuSite(*manifeste, arbre(rt::paths::resolve(QStringLiteral("Maquette_SiteWeb")), {}));
                balayage.presumes = changes.presumes;
                // The site's photos folders are the program's: a photo it no
                // longer has goes even where no manifest names it (one that
                // could not be read, or lost).
                if (photos) {
                    balayage.retirer = [photos](const QString &chemin) { return photoSupprimee(chemin, *photos); };
                    balayage.retenir = [photos](const QString &chemin) {
                        return sortPhoto(chemin, *photos, false) == SortPhoto::Retenue;
                    };
                }
                balayage.cherches = cherches;
                *bilan = envoyer(serveur, racine, changes.envois, suppressions, balayage, std::move(stop));
                noterEnvoi(changes, *bilan, manifeste.get());
                *rafraichi = !changes.rafraichies.empty();
            });
        co_await ctx.run(fenetre);
    }
    if (QString nonEcrit; (!bilan->publies.isEmpty() || !bilan->supprimes.isEmpty() || *rafraichi) &&
                          !ecrireManifeste(cle, *manifeste, &nonEcrit))
        bilan->manifesteNonEcrit = QDir::toNativeSeparators(nonEcrit);
    // The site is free before the outcome is told: its box may wait long for
    // the OK, and the next upload reads the manifest just written.
    verrou.release();
    QApplication::restoreOverrideCursor();
    if (photos) {
        // On the server now: found there by the sweep, or sent.
        QSet<QString> enLigne(bilan->trouves.begin(), bilan->trouves.end());
        enLigne.unite(QSet<QString>(bilan->publies.begin(), bilan->publies.end()));
        for (const QString &n : photos->manquantes)
            (enLigne.contains(kPhotosDuSite + n) || enLigne.contains(kPhotosDuSite + formeReecrite(n))
                 ? notes.manquantes
                 : notes.nonEnvoyees)
                << n;
        std::erase_if(retenues, [&](const QString &c) { return !enLigne.contains(c); });
        // The files the sweep found beside those of the manifest and of the run,
        // and those of the local site.
        for (const QString &c : bilan->photos.retenues + locales.retenues)
            retenues.insert(c);
        notes.retenues = QStringList(retenues.begin(), retenues.end());
        notes.retiresLocaux = locales.retiresLocaux;
        notes.effacesLocaux = locales.effacesLocaux;
        notes.siteAvecPhotos = notes.siteAvecPhotos || locales.siteAvecPhotos || !notes.retenues.isEmpty() ||
                               !notes.manquantes.isEmpty();
        bilan->photos = notes;
    }
    annoncerBilan(*bilan);
    co_return bilan->envoye();
}

} // namespace kennel::site

using namespace kennel::site;

rt::Task<> FTP_LIGNES(rt::Context &ctx)
{
    ctx.GLOBALRESPONSE = rt::response::Cancelled;
    const std::optional<rt::db::Record> zmx = relireParametres(ctx, QStringLiteral("Mise à jour"));
    if (!zmx)
        co_return;
    std::vector<Envoi> envois{{{QStringLiteral("sql")},
                               QStringLiteral("lignes.php"),
                               rt::paths::resolve(QStringLiteral("Maquette_SiteWeb/sql/lignes.php"))}};
    // The caller goes on to the install page only when the data is there.
    const bool fait = co_await televerser(ctx, *zmx, std::move(envois), std::nullopt);
    if (fait)
        ctx.GLOBALRESPONSE = rt::response::Completed;
}
ZK_PROCEDURE(FTP_LIGNES);

rt::Task<> FTP_SITE(rt::Context &ctx)
{
    const bool toutLeSite = ouiNon(QStringLiteral("Voulez-vous continuer?"),
                                   QStringLiteral("Attention, cette opération effacera votre site actuel"),
                                   rt::msg::Icon::Information);
    const std::optional<rt::db::Record> zmx = relireParametres(ctx, QStringLiteral("Voulez-vous continuer?"));
    if (!zmx) {
        ctx.GLOBALRESPONSE = rt::response::Cancelled;
        co_return;
    }
    const bool distant = !champ(*zmx, "FTP_HOTE").trimmed().isEmpty();
    // Read once, before the copies: the names the records give.
    const PhotosDuProgramme photos = toutLeSite && distant ? photosDuProgramme(ctx) : PhotosDuProgramme();
    if (toutLeSite && distant) {
        // The photos without the folders inside Photos (no page shows them),
        // the pictures with their folders.
        const QString maquette = rt::paths::resolve(QStringLiteral("Maquette_SiteWeb/photos"));
        if (QString echec = copierPhotos(photos, maquette);
            !echec.isEmpty() ||
            !(echec = copierDossier(rt::paths::resolve(QStringLiteral("Images")),
                                    rt::paths::resolve(QStringLiteral("Maquette_SiteWeb/images"))))
                 .isEmpty() ||
            !(echec = retirerPhotosSupprimees(maquette, photos)).isEmpty() ||
            !(echec = mettreAJourVignettes(photos)).isEmpty()) {
            rt::msg::show(kTitreFtp, echec, rt::msg::Icon::Exclamation);
            ctx.GLOBALRESPONSE = rt::response::Cancelled;
            co_return;
        }
    }
    // The data first: a chain cancelled or failed leaves nothing sent.
    const IssueChaine issue = co_await MakeSqlReproducteurs(ctx, rt::date::today());
    if (issue != IssueChaine::Terminee) {
        ctx.GLOBALRESPONSE = rt::response::Cancelled;
        co_return;
    }
    if (toutLeSite && distant) {
        rt::msg::show(QStringLiteral("Veuillez patienter!"),
                      QStringLiteral("Le processus FTP peut durer un long moment.||Ne pas l'interrompre!"),
                      rt::msg::Icon::Information, rt::msg::Ok);
        // The whole template as it stands; the data script goes last, on its own.
        const QString lignes = QDir::cleanPath(rt::paths::resolve(QStringLiteral("Maquette_SiteWeb/sql/lignes.php")));
        std::vector<Envoi> envois = arbre(rt::paths::resolve(QStringLiteral("Maquette_SiteWeb")), {});
        std::erase_if(envois, [&](const Envoi &e) { return QDir::cleanPath(e.local) == lignes; });
        // The user's versions of the pages of a copy made again, where the server holds them, first.
        const bool repris = co_await reprendreDuServeur(ctx, *zmx, &envois);
        if (!repris) {
            ctx.GLOBALRESPONSE = rt::response::Cancelled;
            co_return;
        }
        // A template that did not go up whole is not followed by its data.
        const bool fait = co_await televerser(ctx, *zmx, std::move(envois), photos);
        if (!fait) {
            ctx.GLOBALRESPONSE = rt::response::Cancelled;
            co_return;
        }
    }
    co_await FTP_LIGNES(ctx);
}
ZK_PROCEDURE(FTP_SITE);

rt::Task<> FTP_NEWS(rt::Context &ctx)
{
    const QString titre = QStringLiteral("Mise à jour");
    if (!ouiNon(titre, QStringLiteral("Voulez-vous mettre à jour votre site local et votre site distant?"),
                rt::msg::Icon::Exclamation))
        co_return;
    const std::optional<rt::db::Record> zmx = relireParametres(ctx, titre);
    if (!zmx)
        co_return;
    const QString news = rt::paths::resolve(QStringLiteral("Fichiers/news.txt"));
    // One spelling on both sites: the pages read install/news.txt.
    if (const QString dossier = champ(*zmx, "DOSSIERSITEWEB"); !dossier.trimmed().isEmpty())
        if (const QString echec = copierFichier(news, QDir::fromNativeSeparators(dossier) + QStringLiteral("/install"),
                                                QStringLiteral("news.txt"));
            !echec.isEmpty()) {
            rt::msg::show(titre, echec, rt::msg::Icon::Exclamation);
            co_return;
        }
    std::vector<Envoi> envois{{{QStringLiteral("install")}, QStringLiteral("news.txt"), news}};
    const bool fait = co_await televerser(ctx, *zmx, std::move(envois), std::nullopt);
    (void)fait;
}
ZK_PROCEDURE(FTP_NEWS);
