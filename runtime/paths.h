#pragma once
// Paths of the program folder. Every path the programs use is relative to the
// program folder (the current folder at start) and may be written with '\' as
// on the original platform. One folder has one spelling on disk: "Fichiers"
// and "fichiers" are the same folder, found whatever the case of what exists.
#include <QString>
#include <QList>
#include <QStringList>

namespace rt::paths {

// The program folder (absolute). Defaults to the current folder at first use.
QString programFolder();
void setProgramFolder(const QString &absolutePath);

// The data folders the programs create on first start, in their canonical
// spelling: Fichiers, Sauvegardes, Securit, Photos, Documents, Ordonnances,
// Factures.
const QStringList &dataFolders();
// A data folder that could not be made: its canonical name, its path, and
// why, in the system's words ("un fichier de ce nom occupe sa place" for a
// file where the folder belongs).
struct FolderFailure {
    QString folder, path, reason;
};
// Creates the missing data folders, each one that can be; the ones that
// could not be made.
QList<FolderFailure> makeDataFolders();
// The same for one of them: true when it exists or was made, else why not.
bool makeDataFolder(const QString &folder, FolderFailure *failure);
// The same; true when every one exists.
bool ensureDataFolders();

// Maps a relative path ("Fichiers\\Reprod.tps", "./fichiers/zembinvoice.ini",
// "photos/x.jpg") to an absolute path under the program folder. Each folder
// component that already exists under another case is used as it exists;
// otherwise a known folder takes its canonical spelling. Returns an empty
// string when the path is absolute or climbs out of the program folder.
QString resolve(const QString &relative);

// A table's disk name split into its container file and the table's name in
// it. "Fichiers\\Reprod.tps\\!Reproducteurs.tps" gives container
// "Fichiers/Reprod.tps", table "Reproducteurs.tps"; "Fichiers\\Reprod\\!Proprios.tps"
// gives "Fichiers/Reprod.tps" (the default extension is added to a container
// named without one) and "Proprios.tps"; "Fichiers\\Tiers.tps" gives
// "Fichiers/Tiers.tps" and an empty table name (a one-table container).
struct DiskName {
    QString container; // relative, '/' separators, canonical folder spelling
    QString table;     // empty for a one-table container
};
DiskName splitDiskName(const QString &diskName);

// True when name is a plain file name: not empty, no separator, not "." or
// "..", no drive letter. Names stored in records (photos, scans) must be.
bool isPlainFileName(const QString &name);

} // namespace rt::paths
