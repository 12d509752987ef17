// The maintenance transfer against a real FTP server on loopback (pyftpdlib,
// started by the test on a free port and stopped at its end).
#include "common/program_globals.h"
#include "kennel/frame/maintenance_ftp.h"

#include "kennel/frame/pending_links.h"
#include "tests/kennel/breeding_folder.h"
#include "runtime/background.h"
#include "tests/support/kennel_data.h"
#include "tests/support/ftp_server.h"
#include "tests/support/message_answers.h"
#include "tests/support/silent_server.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace kennel::maintenance;
using rt::db::Table;

namespace {

const QString kUser = QStringLiteral("support");
const QString kPassword = QStringLiteral("essai-local");

class LoopbackFtpServer : public testsupport::FtpServer {
public:
    explicit LoopbackFtpServer(const QString &home, testsupport::FtpOptions options = {})
        : FtpServer(home, kUser, kPassword, options)
    {
    }
};

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Maintenance : testsupport::BreedingFolder {
    void SetUp() override
    {
        BreedingFolder::SetUp();
        // The home directory is both the server's root and the place the export and return folders
        // are checked, so it must exist before the server is built on it.
        ASSERT_TRUE(home.isValid());
        server = std::make_unique<LoopbackFtpServer>(home.path());
        // A port of zero or less means the FTP helper did not start, so every test using this
        // fixture stops here with the helper's error output.
        ASSERT_GT(server->port(), 0) << "pyftpdlib (python3-pyftpdlib) did not start: "
                                     << server->errors().toStdString();
        // The server file needs the port, which is known only once the server has started, so it
        // is written after the server is made.
        writeServerFile(kPassword);
        // The responsible's name picks the server folders used below, and the three passwords are
        // what the export must strip and the import must keep.
        setSetting("ZMX:NOM_RESPONSABLE", QStringLiteral("Dupont"));
        setSetting("ZMX:BASE_MDP_LOCAL", QStringLiteral("MdpBaseLocale1"));
        setSetting("ZMX:BASE_MDP_DISTANT", QStringLiteral("MdpBaseDistante2"));
        setSetting("ZMX:FTP_MDP", QStringLiteral("MdpFtpSite3"));
        // The use count prefixes the safety copies, so the import test expects names such as "57 -
        // Reprod.tps" in Securit.
        common::NB_UTILISATIONS = 57;
    }
    // A port of 0 means the running loopback server's port; the silent-server test passes its own
    // port instead.
    void writeServerFile(const QString &password, int port = 0)
    {
        QFile f(folder.file(kFichierServeur));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The password is a parameter so tests can write a wrong one and check that the login is
        // refused.
        f.write(QStringLiteral("[Serveur]\nHote=127.0.0.1\nPort=%1\nCompte=%2\nMotDePasse=%3\n")
                    .arg(port ? port : server->port())
                    .arg(kUser, password)
                    .toUtf8());
    }
    QString data(const QString &name) const { return folder.file(QStringLiteral("Fichiers/") + name); }
    QString returnFolder() const { return home.path() + QStringLiteral("/Sauvegardes/Dupont/Retour_Dupont"); }

    // The working files, name → content (the file layer's own files aside).
    std::map<QString, QByteArray> workingFiles()
    {
        // The file layer of this thread must release its files before the folder is read; a failed
        // release fails the test. The listing then skips the zktransactions files.
        EXPECT_TRUE(rt::db::Connection::forThisThread()->releaseFiles().ok());
        std::map<QString, QByteArray> out;
        for (const QString &n : QDir(folder.file("Fichiers")).entryList(QDir::Files))
            if (!n.startsWith(QLatin1String("zktransactions")))
                out[n] = contentOf(data(n));
        return out;
    }

    // A return folder made from the working data with a breeding animal
    // "Retour" added and the passwords blank, as the support team sends it.
    void prepareGoodReturn()
    {
        // The original Reprod.tps is kept so it can be written back at the end, leaving the
        // working data without the "Retour" animal.
        const QByteArray original = contentOf(data("Reprod.tps"));
        // Animal 7, "Retour", is what animalNamed looks for after an import to tell whether the
        // return data was taken.
        testsupport::KennelData().animal({.id = 7, .nom = "Retour"});
        // The passwords are blanked in the return copy so the import test can show the local ones
        // survive.
        changeSettings([](Table &t) {
            t.setText("ZMX:FTP_MDP", QString());
            t.setText("ZMX:BASE_MDP_LOCAL", QString());
            t.setText("ZMX:BASE_MDP_DISTANT", QString());
        });
        // Files must be released before they are copied, or the copies may not match what was
        // written.
        ASSERT_TRUE(rt::db::Connection::forThisThread()->releaseFiles().ok());
        ASSERT_TRUE(QDir().mkpath(returnFolder()));
        // Only Reprod.tps and Chiots.tps go into the return folder, so Tiers.tps and the rest must
        // stay untouched by a good import.
        ASSERT_TRUE(QFile::copy(data("Reprod.tps"), returnFolder() + "/Reprod.tps"));
        ASSERT_TRUE(QFile::copy(data("Chiots.tps"), returnFolder() + "/Chiots.tps"));
        // Writing the saved bytes back undoes both the new animal and the blanked passwords in the
        // working file, so only the return folder holds them.
        QFile back(data("Reprod.tps"));
        ASSERT_TRUE(back.open(QIODevice::WriteOnly | QIODevice::Truncate));
        back.write(original);
    }

    // A fresh table set opens the breeding table and looks up ID 7 by KEY_ID; a result of 0 counts
    // as found, and the name is compared with its padding trimmed.
    bool animalNamed(const QString &name)
    {
        rt::db::TableSet set;
        Table &rep = set[common::REPRODUCTEURS()];
        EXPECT_EQ(rep.open(), 0);
        // The record is cleared first so no field left from an earlier read takes part in the
        // lookup.
        rep.record().clear();
        rep.setInteger("ID", 7);
        return rep.get("KEY_ID") == 0 && rep.text("NOM").trimmed() == name;
    }

    QTemporaryDir home;
    std::unique_ptr<LoopbackFtpServer> server;
};

} // namespace

TEST(MaintenanceNames, FolderNamesCopiesAndServerSettings)
{
    // The folder name is the two-digit year, month and day, an underscore, then hours, minutes and
    // seconds, each zero-padded: 3:04:05 on 2 January 2031 gives "310102_030405".
    EXPECT_EQ(nomDossierExport(QDateTime(QDate(2024, 6, 5), QTime(14, 30, 5))), QStringLiteral("240605_143005"));
    EXPECT_EQ(nomDossierExport(QDateTime(QDate(2031, 1, 2), QTime(3, 4, 5))), QStringLiteral("310102_030405"));

    // Most copies take the use count, a space, a dash and a space as prefix, Sante.tps has no
    // space after the dash, and Communes.tps and ID_SZ.tps keep their own names.
    const auto copies = copiesDeSecurite(57);
    auto copyOf = [&](const QString &source) {
        for (const auto &[s, c] : copies)
            if (s == source)
                return c;
        return QString();
    };
    EXPECT_EQ(copyOf("Reprod.tps"), QStringLiteral("57 - Reprod.tps"));
    EXPECT_EQ(copyOf("Sante.tps"), QStringLiteral("57 -Sante.tps"));
    EXPECT_EQ(copyOf("News.txt"), QStringLiteral("57 - News.txt"));
    EXPECT_EQ(copyOf("Communes.tps"), QStringLiteral("Communes.tps"));
    EXPECT_EQ(copyOf("ID_SZ.tps"), QStringLiteral("ID_SZ.tps"));

    // Accepted names are matched regardless of case and come back in their canonical spelling; a
    // file outside the accepted set gives an empty string.
    EXPECT_EQ(fichierAccepte("REPROD.TPS"), QStringLiteral("Reprod.tps"));
    EXPECT_EQ(fichierAccepte("Compta.tps"), QStringLiteral("Compta.tps"));
    EXPECT_TRUE(fichierAccepte("zembkennel.ini").isEmpty());

    QString message;
    // Trailing spaces are dropped. A blank name, a path separator of either kind, or a parent
    // reference gives an empty result and fills the message.
    EXPECT_EQ(nomResponsable(QStringLiteral("Dupont  "), &message), QStringLiteral("Dupont"));
    for (const char *bad : {"", "   ", "../Martin", "a/b", "a\\b", ".."}) {
        message.clear();
        EXPECT_TRUE(nomResponsable(QString::fromLatin1(bad), &message).isEmpty()) << bad;
        EXPECT_FALSE(message.isEmpty()) << bad;
    }

    // With an empty program folder there is no server file, so the built-in support server is used
    // and no server file gets written.
    testsupport::TempProgramFolder empty;
    const rt::ftp::Server s = serveurSupport();
    EXPECT_EQ(s.user, QStringLiteral("dozudoze71"));
    EXPECT_EQ(s.password, QStringLiteral("Wq58LmRz0Kx7"));
    EXPECT_EQ(s.port, 21);
    EXPECT_FALSE(QFile::exists(empty.file(kFichierServeur)));
}

TEST_F(Maintenance, ExportSendsEveryFileIntoADatedFolderWithoutThePasswords)
{
    // The working files are taken before the export so the sent copies and the unchanged local
    // files can both be compared with them.
    const auto before = workingFiles();
    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Ok, QStringLiteral("Le processus FTP peut durer un long moment."));
    answers.answer(rt::msg::Ok, QStringLiteral("Transfert terminé!"));
    rt::Contexts contexts;
    // runProcedure returns once the procedure ends, with both messages answered by the queued
    // answers.
    ASSERT_TRUE(runProcedure(contexts, "Export_Donnees_Maintenance"));

    // The export lands under the responsible's name in upper case, in one folder named by date and
    // time.
    const QDir kennel(home.path() + QStringLiteral("/Sauvegardes/DUPONT"));
    const QStringList exports = kennel.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(exports.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{6}_\\d{6}$")).match(exports[0]).hasMatch()) << exports[0].toStdString();
    const QDir sent(kennel.filePath(exports[0]));
    QStringList expected;
    for (const auto &[name, content] : before)
        expected << name;
    // Both lists are sorted regardless of case, since names on the server may not keep the local
    // case.
    expected.sort(Qt::CaseInsensitive);
    QStringList got = sent.entryList(QDir::Files);
    got.sort(Qt::CaseInsensitive);
    EXPECT_EQ(got, expected);
    // Communes is written in lower case here and still matches the sent list, because the
    // comparison ignores case.
    for (const char *container : {"Reprod.tps", "Chiots.tps", "Sante.tps", "Tiers.tps", "communes.tps"})
        EXPECT_TRUE(got.contains(QString::fromLatin1(container), Qt::CaseInsensitive)) << container;

    const QByteArray reprod = contentOf(sent.filePath("Reprod.tps"));
    ASSERT_FALSE(reprod.isEmpty());
    ASSERT_TRUE(before.at("Reprod.tps").contains("MdpFtpSite3")); // so the search below can find it
    // Only Reprod.tps holds the settings, so it is the one file searched for each of the three
    // passwords.
    for (const char *secret : {"MdpBaseLocale1", "MdpBaseDistante2", "MdpFtpSite3"})
        EXPECT_FALSE(reprod.contains(secret)) << secret;
    // Every other file must arrive byte for byte as it was.
    for (const auto &[name, content] : before) {
        if (name.compare("Reprod.tps", Qt::CaseInsensitive) != 0) {
            EXPECT_EQ(contentOf(sent.filePath(name)), content) << name.toStdString();
        }
    }
    // The export changes no local file.
    EXPECT_EQ(settingText("ZMX:FTP_MDP"), QStringLiteral("MdpFtpSite3"));
    // The passwords are stripped only from the sent copy; the local setting and every working file
    // stay as before.
    EXPECT_EQ(workingFiles(), before);
}

// A server whose space runs out half-way: the message counts the files that
// went and names the one that failed once, with the reason.
TEST_F(Maintenance, AnExportThatFailsHalfWayNamesTheFileOnceWithTheReason)
{
    // The first server is stopped before another is started on the same home.
    server.reset();
    // A small quota makes the upload run out of space after a few files, so some files go and one
    // fails.
    server = std::make_unique<LoopbackFtpServer>(home.path(), testsupport::FtpOptions{.quota = 4000});
    ASSERT_GT(server->port(), 0) << server->errors().toStdString();
    writeServerFile(kPassword);
    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Ok, QStringLiteral("Le processus FTP peut durer un long moment."));
    answers.answer(rt::msg::Ok, QStringLiteral("Le transfert n'a pas abouti."));
    rt::Contexts contexts;
    ASSERT_TRUE(runProcedure(contexts, "Export_Donnees_Maintenance"));
    // The last message shown is the failure report, and the pattern takes the failed file name and
    // the reason after the count.
    const QString message = answers.shown().back().text;
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("fichier\\(s\\) sur \\d+ envoyé\\(s\\)\\.\\|\\|([^|:]+) : ([^|]+)$")).match(message);
    ASSERT_TRUE(m.hasMatch()) << message.toStdString();
    // The named file must be a real working file, and the reason must not repeat its name, so the
    // file is named only once.
    EXPECT_TRUE(workingFiles().contains(m.captured(1))) << message.toStdString();
    EXPECT_FALSE(m.captured(2).contains(m.captured(1))) << message.toStdString();
    EXPECT_TRUE(m.captured(2).contains(QStringLiteral("espace d'hébergement plein"))) << message.toStdString();
}

// A refusal of the server itself (the login, a certificate not trusted) is
// told as the server's, naming no file: no file is to blame.
TEST_F(Maintenance, AnExportTheServerRefusesNamesNoFile)
{
    // Each case starts its own server: one checks a wrong password, the other a TLS server whose
    // certificate is not trusted.
    const struct {
        const char *cas;
        bool tls;
        const char *motDePasse;
        QString raison;
    } cas[] = {
        {"login", false, "pas-le-bon", QStringLiteral("Le serveur a refusé l'identification (compte ou mot de passe).")},
        {"certificate", true, "essai-local",
         QStringLiteral("Le certificat du serveur n'est pas reconnu : la connexion chiffrée (TLS) est refusée et rien "
                        "n'a été envoyé en clair.")},
    };
    // The file count is taken once before the loop, since the report reads "0 of n files sent" for
    // both cases.
    const qsizetype n = qsizetype(workingFiles().size());
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        server.reset();
        server = std::make_unique<LoopbackFtpServer>(home.path(), testsupport::FtpOptions{.tls = c.tls});
        ASSERT_GT(server->port(), 0) << server->errors().toStdString();
        writeServerFile(QString::fromLatin1(c.motDePasse));
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, QStringLiteral("Le processus FTP peut durer un long moment."));
        // The second message's wording is not queued here; the exact text of the last message
        // shown is checked just below.
        answers.answer(rt::msg::Ok);
        rt::Contexts contexts;
        ASSERT_TRUE(runProcedure(contexts, "Export_Donnees_Maintenance"));
        // Neither refusal names a file: the report is the failure line, the zero count, and the
        // server's own reason.
        EXPECT_EQ(answers.shown().back().text.toStdString(),
                  QStringLiteral("Le transfert n'a pas abouti.||0 fichier(s) sur %1 envoyé(s).||%2").arg(n).arg(c.raison)
                      .toStdString());
    }
}

TEST_F(Maintenance, ImportReplacesTheDataAfterTheSafetyCopiesAndKeepsTheLocalPasswords)
{
    prepareGoodReturn();
    const auto before = workingFiles();
    // A window of the program holds the settings table open across the import.
    rt::db::TableSet frame;
    Table &held = frame[common::REPRODUCTEURS()];
    ASSERT_EQ(held.open(), 0);

    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Yes, QStringLiteral("Cette procédure va écraser vos fichiers de travail."));
    answers.answer(rt::msg::Ok, QStringLiteral("Import terminé!"));
    rt::Contexts contexts;
    ASSERT_TRUE(runProcedure(contexts, "Import_Donnees_Maintenance"));
    // The confirmation is captioned as a warning and defaults to No, so a stray Enter does not
    // overwrite the data.
    EXPECT_EQ(answers.shown().at(0).caption, QStringLiteral("Attention!"));
    EXPECT_EQ(answers.shown().at(0).defaultButton, rt::msg::No);

    // The safety copies hold the data as it was before replacement, named with the use count;
    // Communes may keep either case.
    const QString securit = folder.file("Securit/");
    EXPECT_EQ(contentOf(securit + "57 - Reprod.tps"), before.at("Reprod.tps"));
    EXPECT_EQ(contentOf(securit + "57 -Sante.tps"), before.at("Sante.tps"));
    EXPECT_EQ(contentOf(securit + "57 - Chiots.tps"), before.at("Chiots.tps"));
    EXPECT_TRUE(QFile::exists(securit + "communes.tps") || QFile::exists(securit + "Communes.tps"));

    // The new animal is found only if Reprod.tps was taken from the return folder.
    EXPECT_TRUE(animalNamed("Retour"));
    // The table held open since before the import finds animal 7 too.
    held.record().clear();
    held.setInteger("ID", 7);
    EXPECT_EQ(held.get("KEY_ID"), 0) << "the open table reads the new file";
    // The returned Reprod.tps had blank passwords, yet the local ones and the responsible's name
    // are still there.
    EXPECT_EQ(settingText("ZMX:FTP_MDP"), QStringLiteral("MdpFtpSite3"));
    EXPECT_EQ(settingText("ZMX:BASE_MDP_LOCAL"), QStringLiteral("MdpBaseLocale1"));
    EXPECT_EQ(settingText("ZMX:NOM_RESPONSABLE"), QStringLiteral("Dupont"));
    // Files the return folder did not hold are left as they were.
    EXPECT_EQ(workingFiles().at("Tiers.tps"), before.at("Tiers.tps"));
}

TEST_F(Maintenance, AReturnFolderThatIsNotSoundChangesNothingAndSaysSo)
{
    // Each case puts one bad file beside a sound Reprod.tps, and the whole import must then be
    // refused.
    const struct {
        const char *name;
        const char *file;       // put in the return folder beside a sound Reprod.tps
        QByteArray (*content)(const QByteArray &sound);
        const char *said;
    } cases[] = {
        {"damaged container", "Chiots.tps",
         [](const QByteArray &sound) {
             QByteArray b = sound;
             const int page = (uchar(b[16]) << 8) | uchar(b[17]);
             for (int i = page; i < 2 * page && i < b.size(); ++i)
                 b[i] = char(0xFF); // the whole second page
             return b;
         },
         "Chiots.tps est endommagé"},
        {"not a database", "Tiers.tps", [](const QByteArray &) { return QByteArray(4096, 'x'); },
         "Tiers.tps est endommagé"},
        {"another container under a known name", "Expos.tps", [](const QByteArray &sound) { return sound; },
         "Expos.tps ne peut être ouvert"},
        {"unknown file", "setup.exe", [](const QByteArray &) { return QByteArray("MZ"); },
         "fichiers inconnus : setup.exe"},
    };
    // One set of contexts serves every case, so each case has to leave nothing running.
    rt::Contexts contexts;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prepareGoodReturn();
        const auto before = workingFiles();
        QFile f(returnFolder() + '/' + c.file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The content is built from the working Chiots.tps taken before this case's import.
        f.write(c.content(before.at("Chiots.tps")));
        f.close();

        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Yes, QStringLiteral("Voulez-vous continuer?"));
        answers.answer(rt::msg::Ok, QString::fromUtf8(c.said));
        ASSERT_TRUE(runProcedure(contexts, "Import_Donnees_Maintenance"));
        // A refused return leaves the working files, the animal list and the Securit folder as
        // they were: no safety copy is made.
        EXPECT_TRUE(answers.shown().back().text.contains("vos fichiers de travail sont inchangés"));
        EXPECT_EQ(workingFiles(), before);
        EXPECT_FALSE(animalNamed("Retour"));
        EXPECT_TRUE(QDir(folder.file("Securit")).entryList(QDir::Files).isEmpty());
        // The return folder is removed so the next case's prepareGoodReturn starts from a clean
        // folder.
        QDir(returnFolder()).removeRecursively();
    }
}

TEST_F(Maintenance, ARefusedLoginReportsFailure)
{
    // The wrong password breaks both directions: the export is not reported done, and the import
    // then changes nothing.
    writeServerFile(QStringLiteral("pas-le-bon"));
    rt::Contexts contexts;
    {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, QStringLiteral("Le processus FTP"));
        answers.answer(rt::msg::Ok, QStringLiteral("refusé l'identification"));
        ASSERT_TRUE(runProcedure(contexts, "Export_Donnees_Maintenance"));
        EXPECT_FALSE(answers.shown().back().text.contains("Transfert terminé!"));
    }
    {
        prepareGoodReturn();
        const auto withReturn = workingFiles();
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Yes, QStringLiteral("Voulez-vous continuer?"));
        answers.answer(rt::msg::Ok, QStringLiteral("refusé l'identification"));
        ASSERT_TRUE(runProcedure(contexts, "Import_Donnees_Maintenance"));
        EXPECT_EQ(workingFiles(), withReturn);
    }
    // A refused login creates no export folder on the server.
    EXPECT_FALSE(QDir(home.path() + "/Sauvegardes/DUPONT").exists());
}

TEST_F(Maintenance, AnsweringNonToTheImportChangesNothingAndTheProgramGoesOn)
{
    prepareGoodReturn();
    const auto before = workingFiles();
    testsupport::MessageAnswers answers;
    // Answering No to the confirmation must end the procedure normally, with no safety copies and
    // no file replaced.
    answers.answer(rt::msg::No, QStringLiteral("Voulez-vous continuer?"));
    rt::Contexts contexts;
    ASSERT_TRUE(runProcedure(contexts, "Import_Donnees_Maintenance"));
    EXPECT_EQ(workingFiles(), before);
    EXPECT_TRUE(QDir(folder.file("Securit")).entryList(QDir::Files).isEmpty());
}

namespace {

// Another context's window: a text field the user types into.
rt::Task<> autreFenetre(rt::Context &ctx)
{
    // The line edit lives in this coroutine's frame and stays open until its context runs it to
    // the end; its object name lets the test find it.
    QLineEdit edit;
    edit.setObjectName(QStringLiteral("autre"));
    co_await ctx.run(edit);
}

QLineEdit *autreFenetreOuverte()
{
    // The window is found by its object name among visible top-level widgets; the cast relies on
    // only this line edit carrying that name.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("autre") && w->isVisible())
            return static_cast<QLineEdit *>(w);
    return nullptr;
}

// The transfer window once the transfer is connected to the silent server
// and waits for its greeting; null when that does not come to pass.
rt::WorkerWindow *transfertEnAttente(const testsupport::SilentServer &silent)
{
    // For up to ten seconds the visible worker window is looked for, and the transfer counts as
    // waiting once the silent server also holds a connected client.
    rt::WorkerWindow *fenetre = nullptr;
    const bool attend = QTest::qWaitFor(
        [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *x = dynamic_cast<rt::WorkerWindow *>(w); x && x->isVisible())
                    fenetre = x;
            return fenetre && silent.hasWaitingClient();
        },
        10000);
    // After a timeout the result is null, so the caller's assertion fails instead of using a
    // window that is still gone.
    return attend ? fenetre : nullptr;
}

} // namespace

// A server that takes the connection and never greets: the transfer waits
// on the worker thread, the rest of the program answers, and the window's
// "Annuler" or close box ends the transfer at once with what really happened.
TEST_F(Maintenance, AServerThatNeverAnswersCanBeLeftWhileTheProgramGoesOn)
{
    // The silent server accepts connections but never greets, so the transfer stays in its wait
    // until it is stopped.
    testsupport::SilentServer silent;
    ASSERT_GT(silent.port(), 0);
    writeServerFile(kPassword, silent.port());
    prepareGoodReturn();
    const auto before = workingFiles();

    const struct {
        const char *procedure;
        bool closeBox; // else "Annuler"
        std::vector<std::pair<int, const char *>> answers;
        const char *said;
    } cases[] = {
        {"Export_Donnees_Maintenance", false, {{rt::msg::Ok, "Le processus FTP"}},
         "Le transfert a été interrompu : l'envoi est incomplet.||0 fichier(s) sur"},
        {"Export_Donnees_Maintenance", true, {{rt::msg::Ok, "Le processus FTP"}}, "envoyé(s) en entier."},
        {"Import_Donnees_Maintenance", false, {{rt::msg::Yes, "Voulez-vous continuer?"}},
         "L'import n'a pas été fait : vos fichiers de travail sont inchangés.||Transfert interrompu."},
        {"Import_Donnees_Maintenance", true, {{rt::msg::Yes, "Voulez-vous continuer?"}},
         "vos fichiers de travail sont inchangés"},
    };
    rt::Contexts contexts;
    // A second context opens the text field that must keep answering while a transfer waits.
    ASSERT_NE(contexts.start(autreFenetre, QStringLiteral("autre")), 0);
    ASSERT_TRUE(QTest::qWaitFor([] { return autreFenetreOuverte() != nullptr; }, 5000));
    QLineEdit *autre = autreFenetreOuverte();

    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.procedure) + (c.closeBox ? " / close box" : " / Annuler"));
        testsupport::MessageAnswers answers;
        for (const auto &[button, text] : c.answers)
            answers.answer(button, QString::fromUtf8(text));
        answers.answer(rt::msg::Ok, QString::fromUtf8(c.said));
        // Clients left from the previous case are dropped, so a waiting client can only be this
        // case's transfer.
        silent.dropWaitingClients();
        // startProcedure returns at once with the context's number, and find(n) gives null once
        // that context has ended.
        const int n = common::startProcedure(contexts, QString::fromLatin1(c.procedure));
        ASSERT_NE(n, 0);

        // A QPointer becomes null if the window is deleted, so the later uses can see whether it
        // still exists.
        QPointer<rt::WorkerWindow> fenetre = transfertEnAttente(silent);
        ASSERT_TRUE(fenetre);
        EXPECT_EQ(fenetre->windowTitle(), QStringLiteral("Veuillez patienter!"));
        EXPECT_EQ(fenetre->cancelButton()->text(), QStringLiteral("Annuler"));

        // The other window answers while the transfer waits.
        autre->clear();
        autre->activateWindow();
        QTest::keyClicks(autre, QStringLiteral("Rex"));
        EXPECT_EQ(autre->text(), QStringLiteral("Rex"));
        EXPECT_FALSE(fenetre->workEnded());

        // Both the close box and the Annuler button must stop the transfer.
        if (c.closeBox)
            fenetre->close();
        else
            QTest::mouseClick(fenetre->cancelButton(), Qt::LeftButton);
        // The one-second check reports a slow stop, and the longer wait still makes sure the
        // transfer has ended before the next case starts.
        EXPECT_TRUE(QTest::qWaitFor([&] { return contexts.find(n) == nullptr; }, 1000))
            << "the transfer did not end within a second of the stop";
        ASSERT_TRUE(QTest::qWaitFor([&] { return contexts.find(n) == nullptr; }, 60000));
        EXPECT_TRUE(answers.shown().back().text.contains(QString::fromUtf8(c.said)))
            << answers.shown().back().text.toStdString();
    }
    // The program goes on: the other window still answers, nothing was replaced.
    QTest::keyClicks(autre, QStringLiteral("!"));
    EXPECT_EQ(autre->text(), QStringLiteral("Rex!"));
    EXPECT_EQ(workingFiles(), before);
    EXPECT_TRUE(QDir(folder.file("Securit")).entryList(QDir::Files).isEmpty());

    // Windows closed all at once (the side bar opening another list, the
    // frame closing) leave the transfer be: only the user stops it.
    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Ok, QStringLiteral("Le processus FTP"));
    answers.answer(rt::msg::Ok, QStringLiteral("Le transfert a été interrompu"));
    silent.dropWaitingClients();
    const int n = common::startProcedure(contexts, QStringLiteral("Export_Donnees_Maintenance"));
    QPointer<rt::WorkerWindow> fenetre = transfertEnAttente(silent);
    ASSERT_TRUE(fenetre);
    // Closing the contexts' windows all at once must close the other window and leave the transfer
    // window alone.
    contexts.closeDown(rt::Contexts::Limit, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return autreFenetreOuverte() == nullptr; }, 5000));
    // The short wait gives a late stop request time to arrive before checking that none came.
    QTest::qWait(100);
    ASSERT_TRUE(fenetre);
    EXPECT_TRUE(fenetre->isVisible());
    EXPECT_FALSE(fenetre->stopRequested());
    // Only the user's Annuler ends this transfer, after which its context and every other context
    // are gone.
    QTest::mouseClick(fenetre->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return contexts.find(n) == nullptr; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 5000));
}
