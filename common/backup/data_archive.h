#pragma once
// The ZIP backup of the suite's data and its restore: the breeding program
// writes it ("Sauvegarde"), the restore program `zembrestore` puts it back.
//
// The archive holds six folders of the program folder, each as a folder
// entry even when empty, with their files below it: "Fichiers/",
// "Photos/", "Documents/", "Securit/", "Ordonnances/", "Factures/". The
// containers of "Fichiers" are taken as one consistent state each, whatever
// another program is doing.
#include <QString>
#include <QStringList>

namespace common {

// The six folders, in the order they are archived.
const QStringList &dossiersArchive();

// What a backup that was written could not take, a line each: "« <path> »
// ne peut être sauvegardé : <why>".
struct NonSauvegardes {
    QStringList dossiers; // cannot be made (a file in their place): in the archive, empty
    QStringList fichiers; // cannot be read (gone, a pipe, refused): not in the archive
    bool vide() const { return dossiers.isEmpty() && fichiers.isEmpty(); }
};

// Writes the archive (replacing the file), then reads it back whole. false
// and *erreur (French) when anything failed: a disk full, an archive that
// does not read back, the data files' folder that cannot be made (a file in
// its place) or a file of it that cannot be read; a file left at the path
// is then not a usable backup and is removed. Another folder that cannot be
// made is in the archive as an empty folder, another file that cannot be
// read is left out, and *nonSauvegardes names each.
bool ecrireArchiveDonnees(const QString &archive, QString *erreur = nullptr, NonSauvegardes *nonSauvegardes = nullptr);

// What a restore found in an archive before it changed anything.
struct ArchiveDonnees {
    QString erreur;          // empty when the archive can be restored
    QStringList fichiers;    // the files it holds, '/' separators
    QStringList conteneurs;  // those that are data containers (all checked)
    bool valide() const { return erreur.isEmpty(); }
};

// Checks an archive without changing anything: it reads back whole, holds
// the six folders and the settings container "Fichiers/Reprod.tps", no name
// that would climb out of the program folder, and every container in it
// (every ".tps" file) opens and passes the integrity check.
ArchiveDonnees verifierArchiveDonnees(const QString &archive);

// Restores the archive into the program folder: checked first as above
// (nothing is changed when it fails), then every file put in place of the
// working one, the containers through the storage layer so that programs
// holding them open see the restored content, then every restored container
// checked again. false and *erreur when any step failed (the files already
// restored stay restored and are named in the message).
bool restaurerArchiveDonnees(const QString &archive, QString *erreur = nullptr);

} // namespace common
