#include "kennel/website/maquette.h"

#include "runtime/msgbox.h"
#include "runtime/paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace kennel::site {
namespace {

// The record of the copy: for each shipped file, the fingerprint of the
// version copied ("copie"), of the shipped version the user was told about
// while keeping a changed file ("signale"), of the shipped version when
// the user was told the file had been deleted from the copy ("supprime"),
// and of the version a copy made again after a loss was filled in with
// ("refait": the user's own version may live on at the sites).
struct Releve {
    QHash<QString, QByteArray> copie;
    QHash<QString, QByteArray> signale;
    QHash<QString, QByteArray> supprime;
    QHash<QString, QByteArray> refait;
    bool vide() const { return copie.isEmpty() && signale.isEmpty() && supprime.isEmpty() && refait.isEmpty(); }
};

// Each kind of line of the record, by its first word.
const std::pair<const char *, QHash<QString, QByteArray> Releve::*> kLignesReleve[] = {
    {"copie", &Releve::copie}, {"signale", &Releve::signale}, {"supprime", &Releve::supprime},
    {"refait", &Releve::refait}};

// The fingerprints of every version a release shipped, by path.
using Versions = QHash<QString, QSet<QByteArray>>;

const QString kModele = QStringLiteral("Ressources/Maquette_SiteWeb");
const QString kVersions = QStringLiteral("Ressources/Maquette_SiteWeb_versions.txt");
const QString kReleve = QStringLiteral("Fichiers/maquette_site.txt");

// What the program writes into the copy itself: never taken for the
// template's, even if a template shipped a file of that name.
bool ecritParLeProgramme(const QString &chemin)
{
    return chemin == QStringLiteral("admin/config.inc.php") || chemin == QStringLiteral("sql/lignes.php");
}

// The folders the program writes into (settings, install page and news,
// data script, photos, pictures). What the template ships there is the
// program's machinery (the connection include, the install page, the pages
// that keep a folder's list private), not a page of the site: deleting it
// takes nothing off the site but breaks the uploads or opens the folder's
// list, so it is always put back.
bool dossierDuProgramme(const QString &chemin)
{
    static const QStringList dossiers = {QStringLiteral("admin/"), QStringLiteral("install/"),
                                         QStringLiteral("sql/"), QStringLiteral("photos/"),
                                         QStringLiteral("images/")};
    return std::any_of(dossiers.begin(), dossiers.end(), [&](const QString &d) { return chemin.startsWith(d); });
}

// SHA-256 of a file, in hex; empty when it cannot be read.
QByteArray empreinte(const QString &fichier)
{
    QFile f(fichier);
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!f.open(QIODevice::ReadOnly) || !h.addData(&f))
        return {};
    return h.result().toHex();
}

bool empreinteValide(const QByteArray &hex)
{
    if (hex.size() != 64)
        return false;
    for (const char c : hex)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// The lines "<hex> <path>" of a file (after a first word when `mot` is
// given), each given to `ligne`; a line that does not read so is skipped.
template <class F>
void lireLignes(const QString &fichier, const QString &mot, F ligne)
{
    QFile f(fichier);
    if (!f.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray &brute : f.readAll().split('\n')) {
        QString l = QString::fromUtf8(brute).trimmed();
        if (!mot.isEmpty()) {
            if (!l.startsWith(mot + u' '))
                continue;
            l = l.mid(mot.size() + 1);
        }
        const qsizetype blanc = l.indexOf(u' ');
        const QByteArray hex = l.left(blanc).toLatin1();
        const QString chemin = l.mid(blanc + 1).trimmed();
        if (blanc > 0 && empreinteValide(hex) && !chemin.isEmpty())
            ligne(hex, chemin);
    }
}

Releve lireReleve(const QString &fichier)
{
    Releve r;
    for (const auto &[mot, lignes] : kLignesReleve)
        lireLignes(fichier, QLatin1String(mot), [&](const QByteArray &h, const QString &c) { (r.*lignes)[c] = h; });
    return r;
}

Versions lireVersions(const QString &fichier)
{
    Versions v;
    lireLignes(fichier, {}, [&](const QByteArray &h, const QString &c) { v[c].insert(h); });
    return v;
}

bool ecrireReleve(const QString &fichier, const Releve &r)
{
    QStringList lignes;
    for (const auto &[mot, hachages] : kLignesReleve)
        for (auto it = (r.*hachages).begin(); it != (r.*hachages).end(); ++it)
            lignes << QStringLiteral("%1 %2 %3").arg(QLatin1String(mot), QString::fromLatin1(it.value()), it.key());
    lignes.sort();
    lignes.prepend(QStringLiteral("# Empreintes SHA-256 des fichiers du modèle de site tels que copiés dans "
                                  "Maquette_SiteWeb (écrit par le programme)."));
    const QByteArray texte = (lignes.join(u'\n') + u'\n').toUtf8();
    if (QFile lu(fichier); lu.open(QIODevice::ReadOnly) && lu.readAll() == texte)
        return true;
    QDir().mkpath(QFileInfo(fichier).absolutePath());
    QSaveFile f(fichier);
    return f.open(QIODevice::WriteOnly) && f.write(texte) == texte.size() && f.commit();
}

// Writes `source`'s bytes at `cible` in one step (the previous file, if
// any, stays whole until the new one is complete). Empty, or why it could
// not (the system's words).
QString copierFichier(const QString &source, const QString &cible)
{
    QFile de(source);
    if (!de.open(QIODevice::ReadOnly))
        return de.errorString();
    const QByteArray octets = de.readAll();
    if (octets.size() != de.size())
        return de.errorString();
    QDir().mkpath(QFileInfo(cible).absolutePath());
    QSaveFile vers(cible);
    if (!vers.open(QIODevice::WriteOnly) || vers.write(octets) != octets.size() || !vers.commit())
        return vers.errorString();
    return {};
}

// The shipped files, relative paths with '/'. The copy's folders are made
// with the files they receive: a folder the user deleted with its files
// comes back only with a file put back.
QStringList fichiersDuModele(const QString &source)
{
    QStringList out;
    QDirIterator it(source, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    const QDir racine(source);
    while (it.hasNext())
        out << racine.relativeFilePath(it.next());
    out.sort();
    return out;
}

// "- <path>" for each file, one a line.
QString listeDeFichiers(const QStringList &chemins)
{
    QStringList liste;
    for (const QString &c : chemins)
        liste << QStringLiteral("- ") + QDir::toNativeSeparators(c);
    return liste.join(u'|');
}

// The words of a file that could not be copied, ending with the system's.
QString echecCopie(const QString &source, const QString &cible, const QString &raison)
{
    return QStringLiteral("La copie de %1 vers %2 a échoué : %3")
        .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(cible), raison);
}

// The first folder on the way to `chemin` in the copy `cible` (the copy
// itself included) that is a file; empty when there is none.
QString fichierAuLieuDeDossier(const QString &cible, const QString &chemin)
{
    const QStringList parties = chemin.split(u'/');
    QString dossier = cible;
    for (qsizetype i = 0;; ++i) {
        if (const QFileInfo info(dossier); info.exists() && !info.isDir())
            return dossier;
        if (i + 1 >= parties.size())
            return {};
        dossier += u'/' + parties[i];
    }
}

// One box for what the user is told of the copy: `avant` (what was done
// to it before, each a paragraph), the changed files kept while a release
// brought another version of them, the shipped files the user deleted
// from the copy and that stay deleted.
void annoncer(const QStringList &avant, const QStringList &conserves, const QStringList &otes, const QString &copie,
              const QString &modele)
{
    const QString dossierCopie = QDir::toNativeSeparators(copie);
    const QString dossierModele = QDir::toNativeSeparators(modele);
    QStringList parties = avant;
    if (!conserves.isEmpty())
        parties << QStringLiteral("Cette version du programme apporte une nouvelle version de fichiers du modèle du "
                                  "site que vous avez modifiés dans le dossier « %1 » :|")
                           .arg(dossierCopie) +
                       listeDeFichiers(conserves) +
                       QStringLiteral("||Vos fichiers sont conservés tels quels et votre site continuera de les "
                                      "utiliser. La nouvelle version de chacun se trouve dans le dossier « %1 » : "
                                      "pour en profiter, reportez-y vos modifications puis copiez-la à la place de "
                                      "la vôtre.||Ce message ne sera plus affiché pour ces versions.")
                           .arg(dossierModele);
    if (!otes.isEmpty())
        parties << QStringLiteral("Ces fichiers du modèle du site ne sont plus dans le dossier « %1 » :|")
                           .arg(dossierCopie) +
                       listeDeFichiers(otes) +
                       QStringLiteral("||Le programme ne les y remet pas et ne les envoie plus à votre site ; s'ils "
                                      "sont encore sur le serveur, ils n'en sont pas effacés. Pour remettre l'un "
                                      "d'eux sur votre site, copiez-le depuis le dossier « %1 » à la même place "
                                      "dans « %2 ».||Ce message ne sera plus affiché pour ces fichiers.")
                           .arg(dossierModele, dossierCopie);
    if (!parties.isEmpty())
        rt::msg::show(kTitreMaquette, parties.join(QStringLiteral("||")), rt::msg::Icon::Information);
}

QString dossierCopie() { return rt::paths::resolve(QStringLiteral("Maquette_SiteWeb")); }

// Makes the copy ready (assurerMaquette), telling `avant` first in its box.
QString preparer(const QStringList &avant)
{
    const QString cible = dossierCopie();
    const QString source = rt::paths::resolve(kModele);
    if (cible.isEmpty() || source.isEmpty() || !QFileInfo(source).isDir())
        return {};
    if (!QFileInfo::exists(cible) && !QDir().mkpath(cible))
        return QStringLiteral("Le dossier %1 du modèle de site ne peut être créé.")
            .arg(QDir::toNativeSeparators(cible));
    const QString fichierReleve = rt::paths::resolve(kReleve);
    const Releve ancien = lireReleve(fichierReleve);
    const Versions versions = lireVersions(rt::paths::resolve(kVersions));
    const QStringList chemins = fichiersDuModele(source);
    // A copy holding none of the shipped files is being made: the first
    // time, or again when the folder was lost or emptied (a new computer).
    const bool neuve = std::none_of(chemins.begin(), chemins.end(), [&](const QString &c) {
        return !ecritParLeProgramme(c) && QFileInfo::exists(cible + u'/' + c);
    });
    // Made again while the record tells of the former copy: what the user
    // did to that one is known from the record and the sites alone.
    const bool refaite = neuve && !ancien.vide();
    Releve releve;
    // The lines of the versions a file was copied from and told of.
    auto garderVersions = [&](const QString &chemin) {
        if (const QByteArray h = ancien.copie.value(chemin); !h.isEmpty())
            releve.copie[chemin] = h;
        if (const QByteArray h = ancien.signale.value(chemin); !h.isEmpty())
            releve.signale[chemin] = h;
    };
    // Every line of a file that could not be looked at or copied.
    auto garderTout = [&](const QString &chemin) {
        for (const auto &[mot, lignes] : kLignesReleve)
            if (const QByteArray h = (ancien.*lignes).value(chemin); !h.isEmpty())
                (releve.*lignes)[chemin] = h;
    };
    QStringList echecs;
    QStringList conserves;
    QStringList otes;
    QSet<QString> fichiersEnTravers;
    for (const QString &chemin : chemins) {
        if (ecritParLeProgramme(chemin))
            continue;
        const QString livre = source + u'/' + chemin;
        const QString copie = cible + u'/' + chemin;
        // A file where the copy needs a folder: nothing can be copied below
        // it, and what the template has there was not deleted by the user.
        // Told once for all the files it holds back.
        if (const QString fichier = fichierAuLieuDeDossier(cible, chemin); !fichier.isEmpty()) {
            if (!fichiersEnTravers.contains(fichier))
                echecs << QStringLiteral("Le dossier %1 du modèle de site est un fichier : le programme a besoin d'un "
                                         "dossier à cette place. Déplacez ou renommez ce fichier.")
                              .arg(QDir::toNativeSeparators(fichier));
            fichiersEnTravers.insert(fichier);
            garderTout(chemin);
            continue;
        }
        const QByteArray neuf = empreinte(livre);
        if (neuf.isEmpty()) {
            echecs << QStringLiteral("Le fichier %1 du modèle de site ne peut être lu.")
                          .arg(QDir::toNativeSeparators(livre));
            garderTout(chemin);
            continue;
        }
        const QFileInfo info(copie);
        const QByteArray actuel = info.isFile() ? empreinte(copie) : QByteArray();
        // A folder or an unreadable file: whose it is cannot be known.
        if (info.exists() && actuel.isEmpty()) {
            echecs << QStringLiteral("Le fichier %1 du modèle de site ne peut être lu : la version livrée ne peut "
                                     "y être copiée.")
                          .arg(QDir::toNativeSeparators(copie));
            garderTout(chemin);
            continue;
        }
        if (!info.exists() && !dossierDuProgramme(chemin)) {
            // Missing from a copy that holds the others: the user deleted it
            // when the program had copied it (the record says so) or, without
            // a record, when an earlier release had made the copy (those
            // copied the whole template at once). It stays deleted, told
            // once. Only a file never copied (a later release's) is filled in.
            if (!neuve && (ancien.vide() || ancien.copie.contains(chemin) || ancien.signale.contains(chemin) ||
                           ancien.supprime.contains(chemin))) {
                if (!ancien.supprime.contains(chemin))
                    otes << chemin;
                releve.supprime[chemin] = ancien.supprime.value(chemin, neuf);
                continue;
            }
            // Deleted from the former copy: left out of the copy made again
            // too (the user was told when it was deleted).
            if (refaite && ancien.supprime.contains(chemin)) {
                releve.supprime[chemin] = ancien.supprime.value(chemin);
                continue;
            }
        }
        // Still as the copy made again was filled in: the user's version of
        // it may live on at the sites, which the local site's action and the
        // upload take back (reprendre). A later release's version takes its
        // place, the one filled in being shipped.
        if (const QByteArray rempli = ancien.refait.value(chemin); !rempli.isEmpty() && actuel == rempli) {
            if (const QString raison = rempli != neuf ? copierFichier(livre, copie) : QString(); !raison.isEmpty()) {
                echecs << echecCopie(livre, copie, raison);
                garderTout(chemin);
            } else {
                garderVersions(chemin);
                releve.refait[chemin] = neuf;
            }
            continue;
        }
        // Missing, or as a release shipped it: the shipped version takes its place.
        const bool remplacer = !info.exists() ||
                               (actuel != neuf && (actuel == ancien.copie.value(chemin) ||
                                                   versions.value(chemin).contains(actuel)));
        if (const QString raison = remplacer ? copierFichier(livre, copie) : QString(); !raison.isEmpty()) {
            echecs << echecCopie(livre, copie, raison);
            garderTout(chemin);
        } else if (refaite && !info.exists()) {
            // Filled in for the copy made again: the version the former copy
            // was made from stays recorded, for the user's version that may
            // come back from the sites.
            garderVersions(chemin);
            if (!releve.copie.contains(chemin))
                releve.copie[chemin] = neuf;
            releve.refait[chemin] = neuf;
        } else if (remplacer || actuel == neuf) {
            releve.copie[chemin] = neuf;
        } else {
            // The user's: kept. Told once per shipped version, and only when
            // this version may differ from the one the copy was made from.
            // That one is recorded; without a record it is known only when
            // every release shipped this very version (recorded now, so a
            // later release's is told).
            garderVersions(chemin);
            QByteArray fait = ancien.copie.value(chemin);
            if (fait.isEmpty() && versions.value(chemin) == QSet<QByteArray>{neuf})
                releve.copie[chemin] = fait = neuf;
            if (fait != neuf && ancien.signale.value(chemin) != neuf) {
                conserves << chemin;
                releve.signale[chemin] = neuf;
            }
        }
    }
    // What is told once is told only when the record keeps it so.
    const bool ecrit = ecrireReleve(fichierReleve, releve);
    if (!ecrit)
        echecs << QStringLiteral("Le relevé du modèle de site %1 ne peut être écrit.")
                      .arg(QDir::toNativeSeparators(fichierReleve));
    annoncer(avant, ecrit ? conserves : QStringList(), ecrit ? otes : QStringList(), cible, source);
    return echecs.join(u'|');
}

} // namespace

QString assurerMaquette() { return preparer({}); }

QStringList fichiersRefaits()
{
    const Releve releve = lireReleve(rt::paths::resolve(kReleve));
    QStringList out;
    for (auto it = releve.refait.begin(); it != releve.refait.end(); ++it)
        if (empreinte(dossierCopie() + u'/' + it.key()) == it.value())
            out << it.key();
    out.sort();
    return out;
}

bool versionLivree(const QString &chemin, const QString &fichier)
{
    const QByteArray h = empreinte(fichier);
    return !h.isEmpty() && (h == empreinte(rt::paths::resolve(kModele) + u'/' + chemin) ||
                            lireVersions(rt::paths::resolve(kVersions)).value(chemin).contains(h));
}

QString misesDeCote() { return rt::paths::resolve(QStringLiteral("Maquette_SiteWeb_versions_mises_de_cote")); }

namespace {

// When a version was last changed, in a box or in a file's name (which
// holds neither '/' nor ':').
QString quand(const QDateTime &date, bool pourUnNom)
{
    if (!date.isValid())
        return QStringLiteral("date de modification inconnue");
    return date.toString(pourUnNom ? QStringLiteral("'modifiée le 'dd-MM-yyyy' à 'HH'h'mm")
                                   : QStringLiteral("'modifiée le 'dd/MM/yyyy' à 'HH:mm"));
}

// Why a version was taken back over the other, in a box's line.
QString pourquoi(Motif motif)
{
    switch (motif) {
    case Motif::PlusRecente: return QStringLiteral("car c'est la plus récente");
    case Motif::DateDuFichierPlusRecente: return QStringLiteral("car la date de son fichier est la plus récente");
    case Motif::MemeDate:
        return QStringLiteral("car les deux portent la même date de modification, et le programme reprend alors celle "
                              "du serveur");
    case Motif::DateInconnue:
        return QStringLiteral("car on ne sait pas quand l'autre a été modifiée, et le programme la compte alors comme "
                              "la plus ancienne");
    case Motif::DatesInconnues:
        return QStringLiteral("car on ne sait quand aucune des deux a été modifiée, et le programme reprend alors "
                              "celle du serveur");
    }
    return {};
}

// Where `version` of the template's file `chemin` is set aside: the file's
// folder below misesDeCote(), its name followed by where the version came
// from and when it was changed, before the extension, so it still opens as
// the page it is. A place that exists holds these very bytes (set aside by
// an earlier run that stopped short); one holding anything else (another
// version set aside the same minute) gives the next number.
QString placeMiseDeCote(const QString &chemin, const Version &version)
{
    const qsizetype barre = chemin.lastIndexOf(u'/');
    const QString dossier = misesDeCote() + u'/' + chemin.left(barre + 1);
    const QString nom = chemin.mid(barre + 1);
    const qsizetype point = nom.lastIndexOf(u'.');
    const QString base = point > 0 ? nom.left(point) : nom;
    const QString extension = point > 0 ? nom.mid(point) : QString();
    const QString marque = version.lieu + QStringLiteral(", ") + quand(version.date, true);
    const QByteArray octets = empreinte(version.fichier);
    for (int n = 1;; ++n) {
        const QString place = dossier + base + QStringLiteral(" (") + marque +
                              (n == 1 ? QString() : QStringLiteral(", %1").arg(n)) + u')' + extension;
        if (const QFileInfo info(place);
            !info.exists() || (info.isFile() && !octets.isEmpty() && empreinte(place) == octets))
            return place;
    }
}

} // namespace

QString reprendre(const std::vector<Reprise> &reprises, const QStringList &avis)
{
    // A file where the folder of the versions set aside (or one of its
    // folders) belongs: none of them could be kept, so nothing is taken
    // back; the copy's files stay as filled in, looked for again next time.
    QStringList bloques;
    QStringList enTravers;
    for (const Reprise &r : reprises)
        if (const QString f = r.ecartee ? fichierAuLieuDeDossier(misesDeCote(), r.chemin) : QString(); !f.isEmpty()) {
            bloques << r.chemin;
            if (!enTravers.contains(QDir::toNativeSeparators(f)))
                enTravers << QDir::toNativeSeparators(f);
        }
    if (!enTravers.isEmpty())
        return QStringLiteral("Le serveur et le site local tiennent chacun une version différente de ces fichiers du "
                              "modèle du site, que vous aviez modifiés :|") +
               listeDeFichiers(bloques) +
               (enTravers.size() == 1
                    ? QStringLiteral("||Aucune n'a été reprise : le programme garde à part, dans le dossier « %1 », "
                                     "celle qu'il ne reprend pas, et le fichier « %2 » est à la place d'un dossier "
                                     "dont il a besoin pour cela. Supprimez ce fichier ou renommez-le, puis "
                                     "recommencez.")
                          .arg(QDir::toNativeSeparators(misesDeCote()), enTravers.first())
                    : QStringLiteral("||Aucune n'a été reprise : le programme garde à part, dans le dossier « %1 », "
                                     "celle qu'il ne reprend pas, et les fichiers « %2 » sont à la place de dossiers "
                                     "dont il a besoin pour cela. Supprimez ces fichiers ou renommez-les, puis "
                                     "recommencez.")
                          .arg(QDir::toNativeSeparators(misesDeCote()), enTravers.join(QStringLiteral(" », « "))));
    // The files taken back as the only version found, by where they came
    // from, in order; those of which the other site held an older one.
    std::vector<std::pair<QString, QStringList>> repris;
    QStringList departages;
    bool dateDUnFichierLocal = false;
    QStringList echecs;
    for (const Reprise &r : reprises) {
        QString place;
        // The older version is safe before the later one takes its place anywhere.
        if (r.ecartee) {
            place = placeMiseDeCote(r.chemin, *r.ecartee);
            if (const QString raison = QFileInfo::exists(place) ? QString() : copierFichier(r.ecartee->fichier, place);
                !raison.isEmpty()) {
                echecs << echecCopie(r.ecartee->fichier, place, raison);
                continue;
            }
        }
        const QString copie = dossierCopie() + u'/' + r.chemin;
        if (const QString raison = copierFichier(r.version.fichier, copie); !raison.isEmpty()) {
            echecs << echecCopie(r.version.fichier, copie, raison);
            continue;
        }
        if (r.ecartee) {
            departages << QStringLiteral("- %1 : la version %2, %3, a été reprise, %4 ; celle %5, %6, est gardée sous "
                                         "le nom « %7 »")
                              .arg(QDir::toNativeSeparators(r.chemin), r.version.origine, quand(r.version.date, false),
                                   pourquoi(r.motif), r.ecartee->origine, quand(r.ecartee->date, false),
                                   QDir::toNativeSeparators(QDir(misesDeCote()).relativeFilePath(place)));
            dateDUnFichierLocal = dateDUnFichierLocal || r.motif == Motif::DateDuFichierPlusRecente;
            continue;
        }
        auto groupe =
            std::find_if(repris.begin(), repris.end(), [&](const auto &g) { return g.first == r.version.origine; });
        if (groupe == repris.end())
            groupe = repris.insert(repris.end(), {r.version.origine, {}});
        groupe->second << r.chemin;
    }
    QStringList avant;
    for (const auto &[origine, chemins] : repris)
        avant << QStringLiteral("Ces fichiers du modèle du site, que vous aviez modifiés, y ont été repris %1 :|")
                         .arg(origine) +
                     listeDeFichiers(chemins) +
                     QStringLiteral("||Votre site continue de les utiliser tels que vous les aviez modifiés.");
    const QString copie = QDir::toNativeSeparators(dossierCopie());
    if (!departages.isEmpty())
        avant << QStringLiteral("Le serveur et le site local tenaient chacun une version différente de ces fichiers du "
                                "modèle du site, que vous aviez modifiés : de chacun, une version y a été reprise, "
                                "l'autre est gardée dans le dossier « %1 », qui n'est publié ni sur le "
                                "serveur ni sur le site local :|")
                         .arg(QDir::toNativeSeparators(misesDeCote())) +
                     departages.join(u'|') +
                     (dateDUnFichierLocal
                          ? QStringLiteral("||La date d'un fichier du site local est celle où il y a été écrit pour "
                                           "la dernière fois : un site local restauré ou copié sans les dates de ses "
                                           "fichiers paraît modifié à ce moment-là, et la version gardée à part peut "
                                           "alors être la plus récente.")
                          : QString()) +
                     QStringLiteral("||C'est la version reprise que le programme publie désormais, sur le serveur "
                                    "comme sur le site local. Pour publier plutôt l'autre, copiez-la dans le dossier "
                                    "« %1 » à la place du fichier de même nom.")
                         .arg(copie);
    if (!avant.isEmpty())
        avant.first() = QStringLiteral("Le dossier « %1 » a été refait depuis « %2 », le précédent ayant disparu. ")
                            .arg(copie, QDir::toNativeSeparators(rt::paths::resolve(kModele))) +
                        avant.first();
    if (const QString echec = preparer(avant + avis); !echec.isEmpty())
        echecs << echec;
    return echecs.join(u'|');
}

} // namespace kennel::site
