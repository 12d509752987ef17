/*
 * Writes, checks and restores a zip archive of the program's data folders. ecrireArchiveDonnees
 * makes each listed folder, walks it, skips the storage layer's work files and the archive itself,
 * takes a consistent copy of each container into a scratch folder, and gives up if any file under
 * "Fichiers" cannot be read; it then rereads the finished zip. verifierArchiveDonnees rejects
 * entries with refused or foreign names, a missing top folder or a missing parameter container,
 * then extracts everything to scratch and opens each container. restaurerArchiveDonnees runs that
 * check first, then extracts again, recreates the folders and restores each file over its target.
 */
#include "common/backup/data_archive.h"

#include "runtime/paths.h"
#include "runtime/storage/backup.h"
#include "runtime/zip.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

namespace common {

namespace {

// The parameter container that every data archive must hold; entry names are compared with it
// case-insensitively.
const QString kConteneurParametres = QStringLiteral("Fichiers/Reprod.tps");

// Callers may pass a null erreur when they do not want the text; it is then dropped.
void poser(QString *erreur, const QString &texte)
{
    if (erreur)
        *erreur = texte;
}

// Files that are the storage layer's own work files, not data: the empty
// database that names multi-file commits and its super-journals, journals of
// writes in progress, copies being made, the running programs' locks.
bool fichierDeTravail(const QString &nom)
{
    // Lowercased first, so the checks ignore case: "Chiens.TPS-Journal" still matches the
    // "-journal" suffix.
    const QString n = nom.toLower();
    return n == QLatin1String("zktransactions.db") || n.endsWith(QLatin1String("-journal")) ||
           n.endsWith(QLatin1String("-wal")) || n.endsWith(QLatin1String("-shm")) ||
           n.endsWith(QLatin1String(".zkcopie")) || n.endsWith(QLatin1String(".zkbrouillon")) ||
           n.startsWith(QLatin1String("zktransactions.db-mj"));
}

// A line of what a backup could not take.
QString nonSauvegarde(const QString &chemin, const QString &pourquoi)
{
    return QStringLiteral("« %1 » ne peut être sauvegardé : %2").arg(QDir::toNativeSeparators(chemin), pourquoi);
}

// Case-insensitive, so "Fichiers/REPROD.TPS" counts. Only check and restore use this test; writing
// asks rt::db::isContainerFile instead.
bool estConteneur(const QString &entree) { return entree.endsWith(QLatin1String(".tps"), Qt::CaseInsensitive); }

// A scratch folder inside the program folder (same disk, so renames hold),
// outside the archived folders.
QString modeleTemporaire(const QString &prefixe)
{
    // With prefix "zksauvegarde" this gives "<program folder>/.zksauvegarde-XXXXXX"; QTemporaryDir
    // replaces the XXXXXX with random characters.
    return rt::paths::programFolder() + QStringLiteral("/.") + prefixe + QStringLiteral("-XXXXXX");
}

} // namespace

const QStringList &dossiersArchive()
{
    // The archive is written in this order, and the check requires every one of these folders.
    static const QStringList dossiers = {"Fichiers", "Photos", "Documents", "Securit", "Ordonnances", "Factures"};
    return dossiers;
}

bool ecrireArchiveDonnees(const QString &archive, QString *erreur, NonSauvegardes *nonSauvegardes)
{
    // A folder that is not there is made (empty, nothing to save); one that
    // cannot be (a file in its place) is named with why, in the words of
    // the start's box. Without the data files' folder the archive would be
    // no backup of the data: none is written.
    QSet<QString> absents;
    for (const QString &dossier : dossiersArchive()) {
        rt::paths::FolderFailure echec;
        // Only the "Fichiers" folder is fatal. Any other folder that cannot be made is noted as
        // absent and reported, and the archive still gets its empty entry.
        if (rt::paths::makeDataFolder(dossier, &echec))
            continue;
        const QString ligne = nonSauvegarde(echec.path, echec.reason);
        if (dossier == QLatin1String("Fichiers")) {
            poser(erreur, QStringLiteral("Le dossier %1.|Il contient les fichiers de données : sans lui, l'archive ne "
                                         "serait pas une sauvegarde des données.")
                              .arg(ligne));
            return false;
        }
        absents.insert(dossier);
        if (nonSauvegardes)
            nonSauvegardes->dossiers << ligne;
    }
    // Declared before the zip writer's block so that the snapshots outlive zip.close(), which
    // reads them.
    QTemporaryDir instantanes(modeleTemporaire(QStringLiteral("zksauvegarde")));
    if (!instantanes.isValid()) {
        poser(erreur, QStringLiteral("Impossible de créer un dossier de travail : %1").arg(instantanes.errorString()));
        return false;
    }
    // Absolute path, so the archive is skipped if it lies inside one of the archived folders.
    const QString cheminArchive = QFileInfo(archive).absoluteFilePath();
    int instantane = 0;
    QStringList donneesIllisibles;
    {
        rt::zip::Writer zip(archive);
        for (const QString &dossier : dossiersArchive()) {
            const QString racine = rt::paths::resolve(dossier);
            // The folder entry is written even for an absent or non-folder root, because the check
            // rejects an archive that lacks any listed folder.
            zip.addFolder(dossier + '/');
            if (absents.contains(dossier) || !QFileInfo(racine).isDir())
                continue;
            QDirIterator it(racine, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                            QDirIterator::Subdirectories);
            // The walk stops once the writer reports an error; that error comes back from close().
            while (it.hasNext() && zip.ok()) {
                const QString chemin = it.next();
                const QFileInfo info = it.fileInfo();
                // Example: root ".../Photos" and path ".../Photos/chiens/a.jpg" give the entry
                // "Photos/chiens/a.jpg".
                const QString entree = dossier + '/' + QDir(racine).relativeFilePath(chemin);
                if (info.isDir()) {
                    zip.addFolder(entree + '/');
                    continue;
                }
                if (fichierDeTravail(info.fileName()) || info.absoluteFilePath() == cheminArchive)
                    continue;
                // A file that cannot be read is left out and named; a pipe
                // or a device is never opened: reading one may wait for ever.
                QString pourquoi;
                if (info.exists() && !info.isFile())
                    pourquoi = QStringLiteral("ce n'est ni un fichier ni un dossier");
                else if (QFile f(chemin); !f.open(QIODevice::ReadOnly))
                    pourquoi = f.errorString();
                if (!pourquoi.isEmpty()) {
                    const QString ligne = nonSauvegarde(chemin, pourquoi);
                    // Unreadable data files are collected instead of failing at once, so the
                    // message can name all of them.
                    if (dossier == QLatin1String("Fichiers"))
                        donneesIllisibles << ligne;
                    else if (nonSauvegardes)
                        nonSauvegardes->fichiers << ligne;
                    continue;
                }
                QString source = chemin;
                if (rt::db::isContainerFile(chemin)) {
                    // One consistent state of each container, taken now and
                    // read by the archive when it is written.
                    source = instantanes.filePath(QString::number(++instantane) + QStringLiteral(".tps"));
                    QString why;
                    // One failed snapshot abandons the whole archive.
                    if (!rt::db::copyConsistent(chemin, source, &why)) {
                        poser(erreur, why);
                        return false;
                    }
                }
                zip.addFile(entree, source);
            }
        }
        if (!donneesIllisibles.isEmpty()) {
            QString texte = QStringLiteral("Dans le dossier des fichiers de données :|");
            for (const QString &ligne : std::as_const(donneesIllisibles))
                texte += QStringLiteral("|- ") + ligne + u'.';
            // Chooses the singular or plural pronoun by how many data files were unreadable.
            texte += donneesIllisibles.size() == 1 ? QStringLiteral("||Sans lui, ") : QStringLiteral("||Sans eux, ");
            poser(erreur, texte + QStringLiteral("l'archive ne serait pas une sauvegarde des données."));
            return false;
        }
        if (!zip.close()) {
            poser(erreur, zip.error());
            return false;
        }
    }
    QString why;
    // The closed archive is read back; if it fails, it is deleted so no broken backup is left
    // behind.
    if (!rt::zip::verify(archive, &why)) {
        QFile::remove(archive);
        poser(erreur, why);
        return false;
    }
    return true;
}

ArchiveDonnees verifierArchiveDonnees(const QString &archive)
{
    ArchiveDonnees r;
    // A null result means verify has already filled r.erreur.
    const auto entrees = rt::zip::verify(archive, &r.erreur);
    if (!entrees)
        return r;
    QSet<QString> dossiers;
    bool parametres = false;
    for (const rt::zip::Entry &e : *entrees) {
        // Every name is checked before anything is extracted further down.
        if (!rt::zip::isSafeEntryName(e.name)) {
            r.erreur = QStringLiteral("L'archive contient un nom refusé : %1").arg(e.name);
            return r;
        }
        // First path segment, e.g. "Photos" for "Photos/chiens/a.jpg", matched case-insensitively
        // against the folder list.
        const QString premier = e.name.section('/', 0, 0);
        if (!dossiersArchive().contains(premier, Qt::CaseInsensitive)) {
            r.erreur = QStringLiteral("L'archive contient un fichier étranger aux données : %1").arg(e.name);
            return r;
        }
        if (e.isFolder()) {
            // Only top-level folder entries such as "Photos/" (one slash) count as the folder
            // being present.
            if (e.name.count('/') == 1)
                dossiers.insert(premier.toLower());
            continue;
        }
        r.fichiers << e.name;
        if (e.name.compare(kConteneurParametres, Qt::CaseInsensitive) == 0)
            parametres = true;
        if (estConteneur(e.name))
            r.conteneurs << e.name;
    }
    for (const QString &d : dossiersArchive())
        if (!dossiers.contains(d.toLower())) {
            r.erreur = QStringLiteral("Cette archive n'est pas une sauvegarde des données : le dossier %1 "
                                      "n'y figure pas.")
                           .arg(d);
            return r;
        }
    if (!parametres) {
        r.erreur = QStringLiteral("Cette archive n'est pas une sauvegarde des données : le fichier %1 "
                                  "n'y figure pas.")
                       .arg(QDir::toNativeSeparators(kConteneurParametres));
        return r;
    }
    // Every container must open before anything is restored.
    QTemporaryDir extrait(modeleTemporaire(QStringLiteral("zkverification")));
    // Containers are checked as files on disk, so the whole archive is extracted. extractAll's own
    // error text is kept; otherwise the scratch folder's error is used.
    if (!extrait.isValid() || !rt::zip::extractAll(archive, extrait.path(), &r.erreur)) {
        if (r.erreur.isEmpty())
            r.erreur = QStringLiteral("Impossible de créer un dossier de travail : %1").arg(extrait.errorString());
        return r;
    }
    for (const QString &c : std::as_const(r.conteneurs)) {
        const QString probleme = rt::db::checkContainer(extrait.filePath(c));
        if (!probleme.isEmpty()) {
            r.erreur = QStringLiteral("%1 (%2)").arg(probleme, c);
            return r;
        }
    }
    // Reached only when every check passed, with erreur still empty.
    return r;
}

bool restaurerArchiveDonnees(const QString &archive, QString *erreur)
{
    // The full check runs first, so a rejected archive changes nothing on disk.
    const ArchiveDonnees contenu = verifierArchiveDonnees(archive);
    if (!contenu.valide()) {
        poser(erreur, contenu.erreur);
        return false;
    }
    // A second extraction, because the scratch folder used by the check is removed when that
    // function returns.
    QTemporaryDir extrait(modeleTemporaire(QStringLiteral("zkrestauration")));
    QString why;
    if (!extrait.isValid() || !rt::zip::extractAll(archive, extrait.path(), &why)) {
        poser(erreur, why.isEmpty() ? extrait.errorString() : why);
        return false;
    }
    // Folders first, so that empty ones come back too.
    for (const QString &d : dossiersArchive())
        QDir().mkpath(rt::paths::resolve(d));
    // Recreates each extracted subfolder at its resolved place, including empty ones.
    QDirIterator dirs(extrait.path(), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (dirs.hasNext())
        QDir().mkpath(rt::paths::resolve(QDir(extrait.path()).relativeFilePath(dirs.next())));

    QStringList restaures, echecs;
    // A failed file does not stop the others, so a restore can be partial; the message then lists
    // what was restored.
    for (const QString &f : contenu.fichiers) {
        const QString cible = rt::paths::resolve(f);
        QString pourquoi;
        // An entry that resolves to no path counts as failed, named by its entry name when no
        // reason was given.
        if (cible.isEmpty() || !rt::db::restoreOver(extrait.filePath(f), cible, &pourquoi)) {
            echecs << (pourquoi.isEmpty() ? f : pourquoi);
            continue;
        }
        restaures << f;
        // Each restored container is opened again where it now lies; a problem there counts as a
        // failure.
        if (estConteneur(f)) {
            const QString probleme = rt::db::checkContainer(cible);
            if (!probleme.isEmpty())
                echecs << probleme;
        }
    }
    if (!echecs.isEmpty()) {
        // Uses '|' as the separator, as in the other messages here, and "aucun" when nothing was
        // restored.
        poser(erreur, QStringLiteral("La restauration a échoué :|%1||Fichiers restaurés : %2")
                          .arg(echecs.join('|'), restaures.isEmpty() ? QStringLiteral("aucun") : restaures.join(", ")));
        return false;
    }
    return true;
}

} // namespace common
