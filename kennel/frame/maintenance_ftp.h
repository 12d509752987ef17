#pragma once
// The maintenance transfer: the data folder sent to the support team's FTP
// server, and the folder they return fetched back in place of the working
// files.
//
// Remote layout, from the account's root: "Sauvegardes" / the person in
// charge (`ZMX:NOM_RESPONSABLE`) / a folder per export named yymmdd_hhmmss;
// the return folder is "Retour_" + that name, beside the exports.
//
// The sent copy of the settings record carries none of the passwords stored
// in it; an import keeps the local ones. An import accepts only the data
// files of the suite, each of which must open and pass the database's own
// check, before any working file is touched; a failed import changes nothing.
#include "runtime/context.h"
#include "runtime/ftp.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class QTemporaryDir;

namespace kennel::maintenance {

// The support server: read from "maintenance.ini" beside the programs
// (section "Serveur": Hote, Port, Compte, MotDePasse); what it does not say
// keeps the built-in value. Nothing ever writes that file.
inline const QString kFichierServeur = QStringLiteral("maintenance.ini");
rt::ftp::Server serveurSupport();

// "240605_143005" for 5 June 2024 at 14:30:05.
QString nomDossierExport(const QDateTime &moment);

// The names in the data folder that an import accepts (the containers of
// both programs and the news text), in their usual spelling.
const QStringList &fichiersAcceptes();
// The accepted name matching name without regard to case; empty when none.
QString fichierAccepte(const QString &name);

// The safety copies made in `Securit` before an import, in order: the
// file's name in `Fichiers` and the copy's name. counter is NB_UTILISATIONS.
std::vector<std::pair<QString, QString>> copiesDeSecurite(qint64 counter);

// The settings fields that never leave the computer: the database and FTP
// passwords.
const QStringList &champsMotsDePasse();

struct Bilan {
    bool ok = false;
    QString message;         // what failed, in French
    bool interrompu = false; // the user stopped the transfer
};

// The two transfers, each in three steps: what is prepared on the program's
// side, the network part (safe to run on a worker thread: it touches only
// the staging folder and the server), and what is done once it has ended.
// A stop request ends the network part at once: a file cut off halfway is
// not counted as sent, and an import stopped fetching replaces nothing.
class Transfert {
public:
    Transfert(rt::ftp::Server server, QString nomResponsable);
    ~Transfert();
    Transfert(const Transfert &) = delete;
    Transfert &operator=(const Transfert &) = delete;

    // Export: copies the data files into a staging folder and clears the
    // passwords of the copied settings record; then sends them into
    // Sauvegardes / NAME IN UPPER CASE / nomDossier.
    Bilan preparerExport();
    Bilan envoyer(const QString &nomDossier, std::shared_ptr<rt::StopRequest> stop = {});

    // Import: fetches the return folder into a staging folder, refusing
    // any name that is not an accepted data file; then checks every file,
    // keeps the local passwords, makes the safety copies and replaces the
    // working files.
    Bilan recevoir(std::shared_ptr<rt::StopRequest> stop = {});
    Bilan remplacer(qint64 counter);

    // The staged files (names in the staging folder's "Fichiers").
    QStringList fichiersPrepares() const;

private:
    QString dossierPrepare() const; // absolute path of the staging "Fichiers"

    rt::ftp::Server server_;
    QString nom_;
    std::unique_ptr<QTemporaryDir> staging_;
};

// The responsible person's name, checked to be usable as a remote folder
// name; empty and *message set when it is not.
QString nomResponsable(const QString &stored, QString *message);

} // namespace kennel::maintenance

// Registered procedures of "Utilitaires" > "Maintenance", each started in a
// context of its own.
rt::Task<> Export_Donnees_Maintenance(rt::Context &ctx);
rt::Task<> Import_Donnees_Maintenance(rt::Context &ctx);
