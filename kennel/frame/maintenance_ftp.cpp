/*
 * Sends the breeding data to the support FTP server and puts a set returned from it in place of
 * the working files. A Transfert owns a temporary staging folder. For an export, preparerExport
 * copies the data folder there and clears its passwords, then envoyer uploads the copy. For an
 * import, recevoir downloads the return folder there, then remplacer checks it, keeps the local
 * passwords, takes safety copies and swaps the files in. So preparerExport or recevoir must run
 * before envoyer or remplacer. The two procedures run the network step on a worker thread through
 * enArrierePlan and every file step on the calling thread.
 */
#include "common/program_globals.h"
#include "kennel/frame/maintenance_ftp.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "kennel/frame/pending_links.h"
#include "runtime/background.h"
#include "runtime/ini.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <filesystem>
#include <map>

namespace kennel::maintenance {

namespace {

// Sauvegardes is the first remote folder of every transfer. Fichiers names both the data folder
// under the program folder and its copy inside the staging folder.
const QString kSauvegardes = QStringLiteral("Sauvegardes");
const QString kFichiers = QStringLiteral("Fichiers");
// The container holding the settings record: its presence among the files is what brings in the
// password handling on export and import.
const QString kReprod = QStringLiteral("Reprod.tps");
// Temporary names beside the working files while they are replaced.
const QString kSuffixeNouveau = QStringLiteral(".zkimport");
// fichierInterne matches both suffixes, so leftovers from an interrupted swap are never sent nor
// accepted back.
const QString kSuffixeAncien = QStringLiteral(".zkancien");

// Files of the data folder that belong to the file layer itself, not to the
// data: never sent, never replaced.
bool fichierInterne(const QString &name)
{
    // Compared in lower case, so "ZKTransactions.db-wal" matches the prefix and
    // "Reprod.TPS-journal" the suffix.
    const QString n = name.toLower();
    return n.startsWith(QLatin1String("zktransactions.db")) || n.endsWith(QLatin1String("-journal")) ||
           n.endsWith(kSuffixeNouveau) || n.endsWith(kSuffixeAncien);
}

// The files of a folder, by lower-case name → name as spelled on disk.
std::map<QString, QString> fichiersDe(const QString &folder)
{
    // Hidden files are listed too. Two names differing only in case share one key, and the one
    // listed last wins.
    std::map<QString, QString> files;
    for (const QString &n : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        files[n.toLower()] = n;
    return files;
}

// Makes a folder the program folder for the life of the object, so that the
// tables of a staged copy are opened through the file layer as the programs
// open them. Only for synchronous work on this thread.
class DossierProgramme {
public:
    // The previous folder is saved before switching and restored by the destructor, so an early
    // return from inside the scope still puts it back.
    explicit DossierProgramme(const QString &folder) : avant_(rt::paths::programFolder())
    {
        rt::paths::setProgramFolder(folder);
    }
    ~DossierProgramme() { rt::paths::setProgramFolder(avant_); }
    DossierProgramme(const DossierProgramme &) = delete;
    DossierProgramme &operator=(const DossierProgramme &) = delete;

private:
    QString avant_;
};

// SQLite's own check of a container: "" when sound, else what is wrong.
QString verifierConteneur(const QString &path, bool compacter)
{
    // Opened read-write only when compacting, so merely checking a received file leaves it
    // unchanged.
    sqlite3 *db = nullptr;
    const int flags = compacter ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    QString probleme;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK) {
        probleme = QStringLiteral("illisible");
    } else {
        // Registered so that the check can read indexes built with the program's collation.
        rt::db::registerCollation(db);
        sqlite3_stmt *st = nullptr;
        // integrity_check yields a single row "ok" when sound. Otherwise only its first row, the
        // first problem found, is kept.
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK ||
            sqlite3_step(st) != SQLITE_ROW)
            probleme = QString::fromUtf8(sqlite3_errmsg(db));
        else if (const auto *r = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
                 !r || qstrcmp(r, "ok") != 0)
            probleme = QString::fromUtf8(r ? r : "?");
        sqlite3_finalize(st);
        // A sound SQLite file without the zk_tables table is refused as foreign to the software.
        if (probleme.isEmpty() &&
            sqlite3_exec(db, "SELECT count(*) FROM zk_tables", nullptr, nullptr, nullptr) != SQLITE_OK)
            probleme = QStringLiteral("ce n'est pas un fichier de données du logiciel");
        // Rebuilt from its live content only: nothing cleared stays in a free page.
        if (probleme.isEmpty() && compacter && sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr) != SQLITE_OK)
            probleme = QString::fromUtf8(sqlite3_errmsg(db));
    }
    // Also reached when opening failed, since sqlite3_open_v2 can hand back a handle then, and
    // closing null does nothing.
    sqlite3_close(db);
    return probleme;
}

// The tables declared in the container `fileName` (no alias).
std::vector<const rt::db::TableDecl *> tablesDu(const QString &fileName)
{
    // Several declared tables can share one container. All of them are returned, matched on the
    // container's file name regardless of case.
    std::vector<const rt::db::TableDecl *> out;
    for (const rt::db::TableDecl *d : common::tablesElevage()) {
        const QString container = QFileInfo(rt::paths::splitDiskName(d->diskName()).container).fileName();
        if (container.compare(fileName, Qt::CaseInsensitive) == 0)
            out.push_back(d);
    }
    return out;
}

// Reads the passwords of the settings record in the data folder of the
// current program folder (connection given), or sets them there.
using MotsDePasse = std::map<QString, QString>;
// Returns the first code that is not kOk. The map is filled only when the table opens and the
// record reads.
int lireMotsDePasse(const std::shared_ptr<rt::db::Connection> &conn, MotsDePasse *out)
{
    rt::db::TableSet set(conn);
    rt::db::Table &p = set[common::PROPRIETAIRES()];
    int rc = p.open();
    common::EnregistrementParametres parametres(p);
    if (rc == rt::db::kOk)
        rc = parametres.lire();
    if (rc == rt::db::kOk)
        for (const QString &champ : champsMotsDePasse())
            (*out)[champ] = p.text(champ);
    p.close();
    return rc;
}

// A field missing from valeurs is written empty, so an empty map blanks every password field.
// kNotAvailable is reported as the missing settings record.
int ecrireMotsDePasse(const std::shared_ptr<rt::db::Connection> &conn, const MotsDePasse &valeurs,
                      QString *probleme)
{
    rt::db::TableSet set(conn);
    rt::db::Table &p = set[common::PROPRIETAIRES()];
    int rc = p.open();
    common::EnregistrementParametres parametres(p);
    if (rc == rt::db::kOk)
        rc = parametres.lire();
    if (rc == rt::db::kOk) {
        for (const QString &champ : champsMotsDePasse())
            p.setText(champ, valeurs.count(champ) ? valeurs.at(champ) : QString());
        rc = parametres.ecrire();
    }
    if (rc != rt::db::kOk)
        *probleme = rc == rt::db::kNotAvailable ? QStringLiteral("l'enregistrement des paramètres manque")
                                                : liens::texteErreur(p.error());
    p.close();
    return rc;
}

// The old file is removed first because QFile::copy refuses to overwrite an existing one.
bool copierRemplacant(const QString &from, const QString &to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

} // namespace

// --- Settings and names ------------------------------------------------------

rt::ftp::Server serveurSupport()
{
    // Each key falls back to its built-in default when the ini file lacks it.
    const rt::IniFile ini(kFichierServeur);
    const QString section = QStringLiteral("Serveur");
    rt::ftp::Server s;
    s.host = ini.value(section, QStringLiteral("Hote"), QStringLiteral("ftp.zemb-elevage.fr"));
    // A missing or non-numeric port gives 0 through toInt, which, like any value above 65535,
    // falls back to 21.
    s.port = ini.value(section, QStringLiteral("Port"), QStringLiteral("21")).toInt();
    if (s.port <= 0 || s.port > 65535)
        s.port = 21;
    s.user = ini.value(section, QStringLiteral("Compte"), QStringLiteral("dozudoze71"));
    s.password = ini.value(section, QStringLiteral("MotDePasse"), QStringLiteral("Wq58LmRz0Kx7"));
    return s;
}

QString nomDossierExport(const QDateTime &moment)
{
    // Two-digit year, month, day, an underscore, then hours, minutes and seconds, so the export
    // folders sort in time order.
    return moment.toString(QStringLiteral("yyMMdd_HHmmss"));
}

const QStringList &fichiersAcceptes()
{
    // Built once on first use. Each container of the breeding tables appears once, followed by the
    // extra names.
    static const QStringList names = [] {
        QStringList n;
        for (const rt::db::TableDecl *d : common::tablesElevage()) {
            const QString f = QFileInfo(rt::paths::splitDiskName(d->diskName()).container).fileName();
            if (!n.contains(f, Qt::CaseInsensitive))
                n << f;
        }
        // The invoicing program's containers and the news text.
        n << QStringLiteral("Facturation.tps") << QStringLiteral("Compta.tps") << QStringLiteral("News.txt");
        return n;
    }();
    return names;
}

// Returns the list's own spelling, so a received "reprod.TPS" is saved as "Reprod.tps". Returns
// empty for an unknown name.
QString fichierAccepte(const QString &name)
{
    for (const QString &n : fichiersAcceptes())
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    return {};
}

// Pairs a working file with its safety copy name. With counter 12, Agenda.tps becomes "12 -
// Agenda.tps" and Sante.tps becomes "12 -Sante.tps". The last three keep their own name, so each
// import overwrites their previous copy.
std::vector<std::pair<QString, QString>> copiesDeSecurite(qint64 counter)
{
    const QString numero = QString::number(counter) + QStringLiteral(" - ");
    std::vector<std::pair<QString, QString>> copies;
    for (const char *n : {"Agenda.tps", "Chiots.tps", "Compta.tps", "Expos.tps", "Facturation.tps",
                          "LivreES.tps", "News.txt", "Reprod.tps", "Reprod_Prop.tps"})
        copies.emplace_back(QString::fromLatin1(n), numero + QString::fromLatin1(n));
    copies.emplace_back(QStringLiteral("Sante.tps"), QString::number(counter) + QStringLiteral(" -Sante.tps"));
    for (const char *n : {"Tiers.tps", "Travail.tps", "FichiersLibres.tps"})
        copies.emplace_back(QString::fromLatin1(n), numero + QString::fromLatin1(n));
    for (const char *n : {"Communes.tps", "BaseWinSISCAT.tps", "ID_SZ.tps"})
        copies.emplace_back(QString::fromLatin1(n), QString::fromLatin1(n));
    return copies;
}

// The password fields of the settings record, cleared from an export and carried over on an
// import.
const QStringList &champsMotsDePasse()
{
    static const QStringList champs = {QStringLiteral("ZMX:BASE_MDP_LOCAL"), QStringLiteral("ZMX:BASE_MDP_DISTANT"),
                                       QStringLiteral("ZMX:FTP_MDP")};
    return champs;
}

// The trimmed name is returned. An empty name or one that cannot be a plain remote name yields
// empty plus the message to show.
QString nomResponsable(const QString &stored, QString *message)
{
    const QString nom = stored.trimmed();
    if (nom.isEmpty()) {
        *message = QStringLiteral("Le nom du responsable de l'élevage n'est pas renseigné : "
                                  "il nomme votre dossier sur le serveur de maintenance.");
        return {};
    }
    if (!rt::ftp::isPlainRemoteName(nom)) {
        *message = QStringLiteral("Le nom du responsable de l'élevage « %1 » ne peut servir de nom de dossier "
                                  "(il ne doit contenir ni / ni \\).")
                       .arg(nom);
        return {};
    }
    return nom;
}

// --- The transfers -------------------------------------------------------------

Transfert::Transfert(rt::ftp::Server server, QString nomResponsable)
    : server_(std::move(server)), nom_(std::move(nomResponsable))
{
}

// Destroying staging_ removes the temporary folder and what was staged in it.
Transfert::~Transfert() = default;

// Needs staging_ to be set.
QString Transfert::dossierPrepare() const { return staging_->path() + QLatin1Char('/') + kFichiers; }

QStringList Transfert::fichiersPrepares() const
{
    // Before any preparation there is nothing staged, so the list is empty.
    if (!staging_)
        return {};
    QStringList names;
    for (const auto &[lower, name] : fichiersDe(dossierPrepare()))
        if (!fichierInterne(name))
            names << name;
    return names;
}

Bilan Transfert::preparerExport()
{
    // Each call starts a fresh staging folder; the previous one is deleted with its object.
    staging_ = std::make_unique<QTemporaryDir>();
    if (!staging_->isValid() || !QDir().mkpath(dossierPrepare()))
        return {false, QStringLiteral("Le dossier temporaire ne peut être créé.")};
    // Every file is copied whole and at rest: the program lets go of them first.
    if (rt::db::Error e = rt::db::Connection::forThisThread()->releaseFiles(); !e.ok())
        return {false, liens::texteErreur(e)};
    const QString data = rt::paths::resolve(kFichiers);
    QString reprod;
    for (const auto &[lower, name] : fichiersDe(data)) {
        if (fichierInterne(name))
            continue;
        if (!QFile::copy(data + QLatin1Char('/') + name, dossierPrepare() + QLatin1Char('/') + name))
            return {false, QStringLiteral("Le fichier %1 ne peut être copié.").arg(name)};
        // Keeps the on-disk spelling of Reprod.tps for the password step below.
        if (lower == kReprod.toLower())
            reprod = name;
    }
    if (!reprod.isEmpty()) {
        QString probleme;
        {
            // Scoped so that the program folder is back before the check below, which uses an
            // absolute path. The new connection, not the thread's, opens the staged copy.
            DossierProgramme staged(staging_->path());
            auto conn = std::make_shared<rt::db::Connection>();
            // The empty map blanks every password field of the copy.
            ecrireMotsDePasse(conn, {}, &probleme);
        }
        // Compacted only after the passwords were cleared without a problem.
        if (probleme.isEmpty())
            probleme = verifierConteneur(dossierPrepare() + QLatin1Char('/') + reprod, true);
        if (!probleme.isEmpty())
            return {false, QStringLiteral("Les mots de passe ne peuvent être retirés de la copie de %1 : %2")
                               .arg(reprod, probleme)};
    }
    return {true, {}};
}

Bilan Transfert::envoyer(const QString &nomDossier, std::shared_ptr<rt::StopRequest> stop)
{
    // The remote path is Sauvegardes, the person's name in upper case, then the timestamp folder.
    const QStringList folders = {kSauvegardes, nom_.toUpper(), nomDossier};
    rt::ftp::Session session(server_, std::move(stop));
    const QStringList files = fichiersPrepares();
    // i counts the files fully sent: a stop during the third of five files reports 2 of 5.
    for (qsizetype i = 0; i < files.size(); ++i) {
        const rt::ftp::Result r =
            session.upload(folders, files[i], dossierPrepare() + QLatin1Char('/') + files[i], true);
        // The file under way when it stopped is not counted: only whole files were sent.
        if (r.stopped())
            return {false, QStringLiteral("%1 fichier(s) sur %2 envoyé(s) en entier.").arg(i).arg(files.size()), true};
        // A refusal of the server (login, TLS) is no fault of the file under way.
        if (!r.ok())
            return {false, QStringLiteral("%1 fichier(s) sur %2 envoyé(s).||%3")
                               .arg(i)
                               .arg(files.size())
                               .arg(rt::ftp::isServerFailure(r.code) ? r.message
                                                                     : files[i] + QStringLiteral(" : ") + r.message)};
    }
    return {true, {}};
}

Bilan Transfert::recevoir(std::shared_ptr<rt::StopRequest> stop)
{
    staging_ = std::make_unique<QTemporaryDir>();
    if (!staging_->isValid() || !QDir().mkpath(dossierPrepare()))
        return {false, QStringLiteral("Le dossier temporaire ne peut être créé.")};
    // The return folder is read under the person's name as stored, not upper-cased as on export.
    const QStringList folders = {kSauvegardes, nom_, QStringLiteral("Retour_") + nom_};
    rt::ftp::Session session(server_, std::move(stop));
    QStringList names;
    if (rt::ftp::Result r = session.list(folders, &names); !r.ok())
        return {false, r.message, r.stopped()};
    if (names.isEmpty())
        return {false, QStringLiteral("Le dossier de retour %1 est vide.").arg(folders.last())};
    QStringList refuses;
    // One unknown or internal name refuses the whole set before anything is downloaded.
    for (const QString &n : names)
        if (fichierAccepte(n).isEmpty() || fichierInterne(n))
            refuses << n;
    if (!refuses.isEmpty())
        return {false, QStringLiteral("Le dossier de retour contient des fichiers inconnus : %1.")
                           .arg(refuses.join(QStringLiteral(", ")))};
    // Each file is saved under its accepted spelling, which is the name remplacer matches later.
    for (const QString &n : names)
        if (rt::ftp::Result r = session.download(folders, n, dossierPrepare() + QLatin1Char('/') + fichierAccepte(n));
            !r.ok())
            return {false, r.stopped() ? r.message : n + QStringLiteral(" : ") + r.message, r.stopped()};
    return {true, {}};
}

// counter only numbers the safety copies.
Bilan Transfert::remplacer(qint64 counter)
{
    const QStringList incoming = fichiersPrepares();
    if (incoming.isEmpty())
        return {false, QStringLiteral("Aucun fichier n'a été reçu.")};

    // 1. Every received container must be sound and open as the programs open it.
    for (const QString &name : incoming) {
        // Only .tps containers are checked; a text file such as News.txt passes through as it
        // came.
        if (!name.endsWith(QLatin1String(".tps"), Qt::CaseInsensitive))
            continue;
        if (QString p = verifierConteneur(dossierPrepare() + QLatin1Char('/') + name, false); !p.isEmpty())
            return {false, QStringLiteral("Le fichier %1 est endommagé : %2").arg(name, p)};
        // Each container is opened through a fresh connection with the staging folder as program
        // folder, exactly as the programs would open it.
        DossierProgramme staged(staging_->path());
        rt::db::TableSet set(std::make_shared<rt::db::Connection>());
        // Every table declared in that container must open, or the import stops before any working
        // file is touched.
        for (const rt::db::TableDecl *d : tablesDu(name)) {
            rt::db::Table &t = set[*d];
            if (t.open() != rt::db::kOk)
                return {false, QStringLiteral("Le fichier %1 ne peut être ouvert (%2) : %3")
                                   .arg(name, d->label(), liens::texteErreur(t.error()))};
            t.close();
        }
    }

    // 2. The local passwords stay: they were never sent.
    if (incoming.contains(kReprod, Qt::CaseInsensitive)) {
        // The local passwords are read through the thread's connection before the program folder
        // is switched. If that read fails, the map stays empty and the received copy gets blank
        // passwords.
        MotsDePasse locaux;
        lireMotsDePasse(rt::db::Connection::forThisThread(), &locaux);
        QString probleme;
        DossierProgramme staged(staging_->path());
        if (ecrireMotsDePasse(std::make_shared<rt::db::Connection>(), locaux, &probleme) != rt::db::kOk)
            return {false, QStringLiteral("Le fichier %1 ne peut être mis à jour : %2").arg(kReprod, probleme)};
    }

    // 3. The program lets go of every data file.
    if (rt::db::Error e = rt::db::Connection::forThisThread()->releaseFiles(); !e.ok())
        return {false, liens::texteErreur(e)};
    const QString data = rt::paths::resolve(kFichiers);
    const QString securit = rt::paths::resolve(QStringLiteral("Securit"));
    // The result is not checked: a folder that cannot be made shows up as a failed copy in step 4.
    QDir().mkpath(securit);

    // 4. Safety copies of the working files; one that fails stops the import.
    const std::map<QString, QString> working = fichiersDe(data);
    // Only working files that exist get a copy; names are matched regardless of case.
    for (const auto &[source, copie] : copiesDeSecurite(counter)) {
        auto it = working.find(source.toLower());
        if (it == working.end())
            continue;
        if (!copierRemplacant(data + QLatin1Char('/') + it->second, securit + QLatin1Char('/') + copie))
            return {false, QStringLiteral("La copie de sécurité de %1 dans Securit a échoué.").arg(it->second)};
    }

    // 5. The received files beside the working ones, then each put in place;
    //    any failure puts the working files back as they were.
    std::vector<QString> targets;
    for (const QString &name : incoming) {
        auto it = working.find(name.toLower());
        // An existing file keeps its on-disk spelling, so the replacement does not land beside it
        // under another case.
        const QString target = data + QLatin1Char('/') + (it != working.end() ? it->second : name);
        targets.push_back(target);
        // On failure, every .zkimport file made so far is removed, this one included.
        if (!copierRemplacant(dossierPrepare() + QLatin1Char('/') + name, target + kSuffixeNouveau)) {
            for (const QString &t : targets)
                QFile::remove(t + kSuffixeNouveau);
            return {false, QStringLiteral("Le fichier %1 ne peut être copié dans Fichiers.").arg(name)};
        }
    }
    // Records what was swapped so that a later failure can undo it in reverse order.
    std::vector<std::pair<QString, bool>> done; // target, had a working file
    std::error_code ec;
    for (const QString &target : targets) {
        const std::filesystem::path t = QFile::encodeName(target).toStdString();
        const std::filesystem::path old = QFile::encodeName(target + kSuffixeAncien).toStdString();
        const std::filesystem::path fresh = QFile::encodeName(target + kSuffixeNouveau).toStdString();
        // The old file is moved aside before the new one takes its name. Each call with ec resets
        // it on success, so ec only reflects the last step.
        const bool existed = std::filesystem::exists(t, ec);
        if (existed)
            std::filesystem::rename(t, old, ec);
        if (!ec)
            std::filesystem::rename(fresh, t, ec);
        // This target's old file is moved back. Earlier targets lose their new file and get their
        // old one back, and a target that had none is simply removed. Errors during this undo are
        // not checked.
        if (ec) {
            if (existed && std::filesystem::exists(old))
                std::filesystem::rename(old, t, ec);
            for (auto it = done.rbegin(); it != done.rend(); ++it) {
                const std::filesystem::path dt = QFile::encodeName(it->first).toStdString();
                std::filesystem::remove(dt, ec);
                if (it->second)
                    std::filesystem::rename(QFile::encodeName(it->first + kSuffixeAncien).toStdString(), dt, ec);
            }
            for (const QString &x : targets)
                QFile::remove(x + kSuffixeNouveau);
            return {false, QStringLiteral("Le fichier %1 ne peut être remplacé.").arg(QFileInfo(target).fileName())};
        }
        done.emplace_back(target, existed);
    }
    // Old copies are deleted only once every target has been swapped.
    for (const auto &[target, existed] : done)
        if (existed)
            QFile::remove(target + kSuffixeAncien);
    return {true, {}};
}

} // namespace kennel::maintenance

// --- The procedures ------------------------------------------------------------

namespace {

using namespace kennel::maintenance;

// Runs the network part on a worker thread while the calling context waits
// for its window; "Annuler" or the close box stop it.
rt::Task<Bilan> enArrierePlan(rt::Context &ctx, std::function<Bilan(std::shared_ptr<rt::StopRequest>)> travail)
{
    // Shared, so the work running on the worker can fill it and the coroutine can read it after
    // the window ends.
    auto resultat = std::make_shared<Bilan>();
    rt::WorkerWindow fenetre(ctx, QStringLiteral("Veuillez patienter!"), QStringLiteral("Transfert FTP en cours…"),
                             [resultat, travail = std::move(travail)](std::shared_ptr<rt::StopRequest> stop) {
                                 *resultat = travail(std::move(stop));
                             });
    // Resumes only when the window has ended, whether the work finished or was stopped.
    co_await ctx.run(fenetre);
    co_return *resultat;
}

// The person in charge, from the context's settings record; empty when it
// cannot be used (said to the user).
QString lireResponsable(rt::Context &ctx)
{
    // The settings table comes from the context's own table set and stays open for the scope of
    // enUsage.
    rt::db::Table &p = ctx.local<rt::db::TableSet>()[common::PROPRIETAIRES()];
    kennel::liens::OuvertureTables ouverture;
    rt::db::TablesInUse enUsage({&p}, ouverture.opener());
    QString message;
    QString nom;
    // A failed opening is reported with its place in the procedure, and the name stays empty.
    if (ouverture.erreur != 0) {
        message = ouverture.message(QStringLiteral(" Open / Maintenance "));
    } else {
        common::EnregistrementParametres parametres(p);
        if (const int rc = parametres.lire(); rc != rt::db::kOk)
            message = kennel::liens::texteErreur(p.error()) + QStringLiteral(" Next / Maintenance ");
        else
            nom = nomResponsable(p.text("ZMX:NOM_RESPONSABLE"), &message);
    }
    // Every problem is shown here, so callers only test for an empty name.
    if (!message.isEmpty())
        rt::msg::show(QStringLiteral("Maintenance"), message);
    return nom;
}

void annoncer(const QString &texte, bool ok)
{
    // Information icon on success, Hand otherwise.
    rt::msg::show(QStringLiteral("Maintenance"), texte, ok ? rt::msg::Icon::Information : rt::msg::Icon::Hand);
}

} // namespace

rt::Task<> Export_Donnees_Maintenance(rt::Context &ctx)
{
    const QString nom = lireResponsable(ctx);
    if (nom.isEmpty())
        co_return;
    // The folder name is taken before the wait message, so it records when the export began.
    const QString dossier = nomDossierExport(QDateTime::currentDateTime());
    rt::msg::show(QStringLiteral("Veuillez patienter!"),
                  QStringLiteral("Le processus FTP peut durer un long moment.||Ne pas l'interrompre!"),
                  rt::msg::Icon::Information, rt::msg::Ok);
    // Shared so that the work on the worker thread keeps the transfer alive while the coroutine
    // waits.
    auto transfert = std::make_shared<Transfert>(serveurSupport(), nom);
    Bilan b = transfert->preparerExport();
    // Named before the co_await: g++ 12 destroys some temporaries of a
    // co_await expression twice.
    std::function<Bilan(std::shared_ptr<rt::StopRequest>)> envoi = [transfert, dossier](auto stop) {
        return transfert->envoyer(dossier, std::move(stop));
    };
    // A failed preparation skips the send, and its own message is reported below.
    if (b.ok)
        b = co_await enArrierePlan(ctx, std::move(envoi));
    if (b.ok)
        annoncer(QStringLiteral("Transfert terminé!"), true);
    else if (b.interrompu)
        annoncer(QStringLiteral("Le transfert a été interrompu : l'envoi est incomplet.||") + b.message, false);
    else
        annoncer(QStringLiteral("Le transfert n'a pas abouti.||") + b.message, false);
}
ZK_PROCEDURE(Export_Donnees_Maintenance);

rt::Task<> Import_Donnees_Maintenance(rt::Context &ctx)
{
    const QString nom = lireResponsable(ctx);
    if (nom.isEmpty())
        co_return;
    rt::msg::Box question;
    question.caption = QStringLiteral("Attention!");
    question.text = QStringLiteral("Cette procédure va écraser vos fichiers de travail.||Il est conseillé de faire "
                                   "une sauvegarde au préalable!||Voulez-vous continuer?");
    question.icon = rt::msg::Icon::Question;
    question.buttons = rt::msg::Yes | rt::msg::No;
    question.defaultButton = rt::msg::No;
    // Any answer but Yes cancels before any connection is made, and Cancelled is reported to the
    // caller.
    if (rt::msg::show(question) != rt::msg::Yes) {
        ctx.GLOBALRESPONSE = rt::response::Cancelled;
        co_return;
    }
    auto transfert = std::make_shared<Transfert>(serveurSupport(), nom);
    std::function<Bilan(std::shared_ptr<rt::StopRequest>)> reception = [transfert](auto stop) {
        return transfert->recevoir(std::move(stop));
    };
    Bilan b = co_await enArrierePlan(ctx, std::move(reception));
    // The swap runs on the calling thread only after the download has fully finished, so no file
    // is replaced while data is still arriving.
    if (b.ok)
        b = transfert->remplacer(common::NB_UTILISATIONS);
    if (b.ok)
        annoncer(QStringLiteral("Import terminé!"), true);
    else
        annoncer(QStringLiteral("L'import n'a pas été fait : vos fichiers de travail sont inchangés.||") + b.message,
                 false);
    // The caller sees Completed only when the working files were replaced.
    ctx.GLOBALRESPONSE = b.ok ? rt::response::Completed : rt::response::Cancelled;
}
ZK_PROCEDURE(Import_Donnees_Maintenance);
