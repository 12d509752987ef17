/*
 * Holds the program folder and maps relative paths under it. The folder is taken from the current
 * folder at first use unless it was set. resolve walks a path one component at a time: each folder
 * keeps the spelling of what already exists under any case, else the canonical spelling of a known
 * name. It refuses absolute paths and any climb above the folder. The data folders are made
 * through resolve, so they share that spelling; splitDiskName gives table names the canonical
 * spelling without touching the disk.
 */
#include "runtime/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace rt::paths {
namespace {
QString &folderRef()
{
    static QString folder;
    return folder;
}

// The known spelling of a name matched without regard to case ("fichiers" gives "Fichiers"); any
// other name comes back as given.
QString canonicalFolderName(const QString &component)
{
    static const QStringList known = {"Fichiers",  "Sauvegardes", "Securit",
                                      "Photos",    "Documents",   "Ordonnances",
                                      "Factures",  "Ressources",  "Maquette_SiteWeb"};
    for (const QString &k : known)
        if (k.compare(component, Qt::CaseInsensitive) == 0)
            return k;
    return component;
}

// The entry of dir whose name equals name without regard to case, if any.
QString existingEntry(const QString &dir, const QString &name)
{
    // The exact name is tried first, sparing a listing; otherwise the first listed entry equal
    // under case folding, hidden ones included.
    if (QFileInfo::exists(dir + '/' + name))
        return name;
    const QStringList entries =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    return {};
}
} // namespace

QString programFolder()
{
    if (folderRef().isEmpty())
        folderRef() = QDir::currentPath();
    return folderRef();
}

void setProgramFolder(const QString &absolutePath)
{
    folderRef() = QDir(absolutePath).absolutePath();
}

const QStringList &dataFolders()
{
    static const QStringList folders = {"Fichiers",    "Sauvegardes", "Securit", "Photos",
                                        "Documents",   "Ordonnances", "Factures"};
    return folders;
}

// failure is written only when false is returned, so it must then point somewhere.
bool makeDataFolder(const QString &folder, FolderFailure *failure)
{
    const QString path = resolve(folder);
    if (QDir().mkpath(path))
        return true;
    // Qt does not say why: asked again of the system.
    const QFileInfo entry(path);
    QString reason;
    // An entry already there, or a link to nothing, is a file in the folder's way; otherwise one
    // plain mkdir is tried for errno to tell why, and it may succeed.
    if (entry.exists() || entry.isSymLink())
        reason = QStringLiteral("un fichier de ce nom occupe sa place");
    else if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0)
        reason = QString::fromLocal8Bit(std::strerror(errno));
    else
        return true; // made at the second try
    *failure = {folder, path, reason};
    return false;
}

QList<FolderFailure> makeDataFolders()
{
    QList<FolderFailure> failures;
    for (const QString &f : dataFolders())
        if (FolderFailure failure; !makeDataFolder(f, &failure))
            failures.append(failure);
    return failures;
}

bool ensureDataFolders() { return makeDataFolders().isEmpty(); }

QString resolve(const QString &relative)
{
    QString rel = relative;
    rel.replace('\\', '/');
    // Absolute forms are refused: a leading separator, or a drive letter such as "C:".
    if (rel.startsWith('/') || (rel.size() > 1 && rel.at(1) == ':'))
        return {};
    const QStringList parts = rel.split('/', Qt::SkipEmptyParts);
    QString current = programFolder();
    int depth = 0;
    for (int i = 0; i < parts.size(); ++i) {
        const QString &p = parts.at(i);
        if (p == ".")
            continue;
        // depth counts the components below the program folder: "a/../.." reaches -1 and gives an
        // empty string, while "a/.." gives the program folder itself.
        if (p == "..") {
            if (--depth < 0)
                return {};
            current = QFileInfo(current).path();
            continue;
        }
        QString found = existingEntry(current, p);
        if (found.isEmpty())
            found = i + 1 < parts.size() ? canonicalFolderName(p) : p;
        current += '/' + found;
        ++depth;
    }
    return current;
}

DiskName splitDiskName(const QString &diskName)
{
    QString n = diskName;
    n.replace('\\', '/');
    if (n.startsWith("./"))
        n = n.mid(2);
    DiskName out;
    // Trace: "Fichiers\\Reprod\\!Proprios.tps" becomes "Fichiers/Reprod/!Proprios.tps"; split at
    // "/!", the container "Fichiers/Reprod" has no suffix and gains ".tps", and the table is
    // "Proprios.tps".
    const qsizetype bang = n.indexOf("/!");
    QString container = bang >= 0 ? n.left(bang) : n;
    if (bang >= 0)
        out.table = n.mid(bang + 2);
    if (QFileInfo(container).suffix().isEmpty())
        container += ".tps";
    QStringList parts = container.split('/', Qt::SkipEmptyParts);
    for (int i = 0; i + 1 < parts.size(); ++i)
        parts[i] = canonicalFolderName(parts[i]);
    out.container = parts.join('/');
    return out;
}

bool isPlainFileName(const QString &name)
{
    // A name of blanks only counts as empty; a second character ':' is taken as a drive letter.
    if (name.trimmed().isEmpty() || name == "." || name == "..")
        return false;
    if (name.contains('/') || name.contains('\\') || name.contains(QChar(0)))
        return false;
    if (name.size() > 1 && name.at(1) == ':')
        return false;
    return true;
}

} // namespace rt::paths
