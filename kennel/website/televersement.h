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
#include "runtime/context.h"
#include "runtime/ftp.h"
#include "runtime/msgbox.h"
#include "runtime/storage/record.h"

#include <QString>
#include <QStringList>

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

// The server of the settings: `ZMX:FTP_HOTE` ("host" or "host:port"), the
// account and its password.
rt::ftp::Server serveurSite(const rt::db::Record &zmx);

// Every file under the local folder `local`, sub-folders included, sorted
// by path, as sends below `distant` (a missing folder gives none).
std::vector<Envoi> arbre(const QString &local, const QStringList &distant);

// What a run did: the files that failed, each "name : why", in order.
struct BilanEnvoi {
    QStringList echecs;
    bool interrompu = false;
    bool ok() const { return echecs.isEmpty() && !interrompu; }
};

// Sends the files one by one through one session (safe on a worker
// thread). A failure that concerns the server rather than a file (login
// refused, server out of reach) ends the run: the files not tried are
// listed as not sent.
BilanEnvoi envoyer(const rt::ftp::Server &serveur, const QStringList &racine, const std::vector<Envoi> &envois,
                   std::shared_ptr<rt::StopRequest> stop = {});

// The message after a run: "Transfert Terminé", or the failed files.
void annoncerBilan(const BilanEnvoi &bilan);

// A question with Yes and No, No the default; true on Yes.
bool ouiNon(const QString &titre, const QString &texte, rt::msg::Icon icone);

// The settings record read afresh; a failure is told (caption `titre`)
// and gives nothing.
std::optional<rt::db::Record> relireParametres(rt::Context &ctx, const QString &titre);

// Sends the files under the settings' remote folder on a worker thread
// while ctx awaits it (busy cursor meanwhile), then tells the outcome.
// A blank host sends nothing and says nothing (false); a refused remote
// folder is told and sends nothing (false). True when every file went.
rt::Task<bool> televerser(rt::Context &ctx, const rt::db::Record &zmx, std::vector<Envoi> envois);

} // namespace kennel::site

// Registered procedures, run in the caller's context.
rt::Task<> FTP_LIGNES(rt::Context &ctx);
rt::Task<> FTP_SITE(rt::Context &ctx);
rt::Task<> FTP_NEWS(rt::Context &ctx);
