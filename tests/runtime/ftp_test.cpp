// The FTP session against a loopback server that takes the connection and
// never sends its greeting: the connect time-out gives it up, and a stop
// request from another thread ends the wait at once.
#include "runtime/background.h"
#include "runtime/ftp.h"
#include "tests/support/ftp_server.h"
#include "tests/support/silent_server.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

// The account "u" on a server of this machine; the other fields as a
// session takes them by default.
rt::ftp::Server loopback(int port, const QString &password)
{
    rt::ftp::Server s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    s.user = QStringLiteral("u");
    s.password = password;
    return s;
}

// Names as a failure prints them, each fault seen (rt::ftp::visibleName).
std::string visibles(const QStringList &names)
{
    QStringList out;
    for (const QString &n : names)
        out << QStringLiteral("« %1 »").arg(rt::ftp::visibleName(n));
    return out.join(u' ').toStdString();
}

struct SilentServer : ::testing::Test {
    void SetUp() override { ASSERT_GT(silent.port(), 0); }
    rt::ftp::Server server(int connectTimeout) const
    {
        rt::ftp::Server s = loopback(silent.port(), QStringLiteral("p"));
        s.connectTimeout = connectTimeout;
        return s;
    }
    testsupport::SilentServer silent;
};

} // namespace

TEST_F(SilentServer, AServerThatNeverGreetsIsGivenUpAfterTheConnectTimeOut)
{
    rt::ftp::Session session(server(1));
    QStringList names;
    const rt::ftp::Result r = session.list({QStringLiteral("Sauvegardes")}, &names);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.stopped());
    EXPECT_EQ(r.message, QStringLiteral("Le serveur ne répond plus.")) << r.message.toStdString();
}

TEST_F(SilentServer, AStopRequestEndsTheWaitFromAnotherThread)
{
    auto stop = std::make_shared<rt::StopRequest>();
    std::atomic<bool> done{false};
    rt::ftp::Result result;
    std::thread worker([&] {
        rt::ftp::Session session(server(60), stop);
        QStringList names;
        result = session.list({QStringLiteral("Sauvegardes")}, &names);
        done = true;
    });
    // The session is connected and waits for the greeting.
    const bool connected = QTest::qWaitFor([&] { return silent.hasWaitingClient(); }, 10000);
    stop->request();
    const bool ended = QTest::qWaitFor([&] { return done.load(); }, 1000);
    if (!ended)
        stop->request();
    worker.join();
    EXPECT_TRUE(connected);
    EXPECT_TRUE(ended) << "the stop request did not end the wait within a second";
    EXPECT_TRUE(result.stopped());
    EXPECT_EQ(result.message, QStringLiteral("Transfert interrompu."));
}

TEST_F(SilentServer, AfterAStopRequestNothingMoreIsSent)
{
    auto stop = std::make_shared<rt::StopRequest>();
    stop->request();
    QTemporaryFile local;
    ASSERT_TRUE(local.open());
    local.write("données");
    local.close();
    rt::ftp::Session session(server(60), stop);
    const rt::ftp::Result r =
        session.upload({QStringLiteral("Sauvegardes")}, QStringLiteral("a.tps"), local.fileName(), true);
    EXPECT_TRUE(r.stopped());
    QTest::qWait(50);
    EXPECT_FALSE(silent.hasWaitingClient());
}

// TLS against pyftpdlib with and without it: encrypted whenever the server
// offers it, in clear only when it does not, and never in clear to a
// server whose certificate cannot be trusted: the removal of a file, with
// commands only.
TEST(FtpTls, TheSessionEncryptsWhenTheServerOffersTlsAndGoesInClearOnlyWhenItDoesNot)
{
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls);
        QTemporaryDir home;
        ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("d"))));
        QFile x(home.filePath(QStringLiteral("d/x.txt")));
        ASSERT_TRUE(x.open(QIODevice::WriteOnly));
        x.close();
        testsupport::FtpServer ftp(home.path(), QStringLiteral("u"), QStringLiteral("p@ss"), {.tls = tls});
        ASSERT_GT(ftp.port(), 0) << ftp.errors().toStdString();
        rt::ftp::Server server = loopback(ftp.port(), QStringLiteral("p@ss"));
        server.trustedCertificates = tls ? ftp.certificate() : QString();
        rt::ftp::Session session(server);
        const rt::ftp::Result r = session.remove({QStringLiteral("d")}, QStringLiteral("x.txt"));
        EXPECT_TRUE(r.ok()) << r.message.toStdString();
        EXPECT_FALSE(x.exists());
        const QStringList events = ftp.events();
        EXPECT_EQ(events.filter(QRegularExpression(QStringLiteral("^(tls|clair)$"))),
                  QStringList{tls ? QStringLiteral("tls") : QStringLiteral("clair")});
    }
    // The same TLS server with its certificate not trusted: refused before the login.
    QTemporaryDir home;
    testsupport::FtpServer ftp(home.path(), QStringLiteral("u"), QStringLiteral("p@ss"), {.tls = true});
    ASSERT_GT(ftp.port(), 0) << ftp.errors().toStdString();
    rt::ftp::Session session(loopback(ftp.port(), QStringLiteral("p@ss")));
    const rt::ftp::Result r = session.remove({QStringLiteral("d")}, QStringLiteral("x.txt"));
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.message.contains(QStringLiteral("certificat du serveur n'est pas reconnu"))) << r.message.toStdString();
    EXPECT_TRUE(ftp.events().filter(QRegularExpression(QStringLiteral("^(tls|clair)$"))).isEmpty());
}

// The server's certificate is checked as strictly with the session's own
// store of authorities: one that does not sign it, a file that cannot be
// read, or a server reached by a name its certificate does not bear is
// refused before the login, nothing sent in clear.
TEST(FtpTls, AServerIsRefusedWhenItsCertificateOrItsNameDoesNotMatchTheTrustedOnes)
{
    QTemporaryDir home;
    testsupport::FtpServer ftp(home.path(), QStringLiteral("u"), QStringLiteral("p"), {.tls = true});
    ASSERT_GT(ftp.port(), 0) << ftp.errors().toStdString();
    QTemporaryDir other;
    testsupport::FtpServer autre(other.path(), QStringLiteral("u"), QStringLiteral("p"), {.tls = true});
    ASSERT_GT(autre.port(), 0) << autre.errors().toStdString();
    const struct {
        const char *cas;
        QString host, trusted;
    } cas[] = {
        {"another server's certificate", QStringLiteral("127.0.0.1"), autre.certificate()},
        {"a trust file that is not there", QStringLiteral("127.0.0.1"), home.filePath(QStringLiteral("absent.pem"))},
        {"a name the certificate does not bear", QStringLiteral("localhost"), ftp.certificate()},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        rt::ftp::Server server = loopback(ftp.port(), QStringLiteral("p"));
        server.host = c.host;
        server.trustedCertificates = c.trusted;
        rt::ftp::Session session(server);
        QStringList names;
        const rt::ftp::Result r = session.list({}, &names);
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(rt::ftp::isServerFailure(r.code)) << r.code;
        EXPECT_TRUE(r.message.contains(QStringLiteral("certificat du serveur n'est pas reconnu")))
            << r.message.toStdString();
    }
    EXPECT_EQ(ftp.commands().filter(QRegularExpression(QStringLiteral("^(USER|PASS)$"))), QStringList{});
}

// One session, one connection, whatever the number of operations; a file
// goes up under its temporary name and replaces the previous one whole.
TEST(FtpSession, OneConnectionServesEveryOperation)
{
    QTemporaryDir home;
    testsupport::FtpServer ftp(home.path(), QStringLiteral("u"), QStringLiteral("p"));
    ASSERT_GT(ftp.port(), 0) << ftp.errors().toStdString();
    QTemporaryFile local;
    ASSERT_TRUE(local.open());
    local.write("données");
    local.close();
    rt::ftp::Session session(loopback(ftp.port(), QStringLiteral("p")));
    for (const char *n : {"a.txt", "b.txt"})
        EXPECT_TRUE(session.upload({QStringLiteral("d")}, QLatin1String(n), local.fileName(), true).ok());
    QStringList names;
    EXPECT_TRUE(session.list({QStringLiteral("d")}, &names).ok());
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    const QStringList events = ftp.events();
    EXPECT_EQ(events.count(QStringLiteral("connexion")), 1) << events.join(u' ').toStdString();
    EXPECT_TRUE(events.contains(QStringLiteral("recu d/") + session.temporaryName(QStringLiteral("a.txt"))))
        << events.join(u' ').toStdString();
}

// A temporary keeps its file's extension, so a web server serving the
// folder runs a PHP temporary as it runs the page (never showing its text);
// the sweep knows every temporary, those of earlier versions included, and
// nothing else.
TEST(FtpNames, ATemporaryKeepsTheExtensionAndIsKnownAgain)
{
    const QString tag = QStringLiteral("0a1b2c3d");
    const struct {
        const char *nom, *temporaire;
    } cas[] = {{"config.inc.php", "config.inc.envoi-0a1b2c3d.php"},
               {"photo é.JPG", "photo é.envoi-0a1b2c3d.JPG"},
               {"LISEZMOI", "LISEZMOI.envoi-0a1b2c3d"},
               {".htaccess", ".htaccess.envoi-0a1b2c3d"},
               {"a.b.tar.gz", "a.b.tar.envoi-0a1b2c3d.gz"}};
    for (const auto &c : cas) {
        const QString t = rt::ftp::temporaryName(QString::fromUtf8(c.nom), tag);
        EXPECT_EQ(t, QString::fromUtf8(c.temporaire));
        EXPECT_TRUE(rt::ftp::isTemporaryName(t)) << c.temporaire;
        EXPECT_FALSE(rt::ftp::isTemporaryName(QString::fromUtf8(c.nom))) << c.nom;
    }
    EXPECT_TRUE(rt::ftp::isTemporaryName(QStringLiteral("config.inc.php.envoi")));
    for (const char *autre : {"envoi", ".envoi", "x.envoi-0A1B2C3D.php", "x.envoi-123.php", "envoi.php", "x.envoie"})
        EXPECT_FALSE(rt::ftp::isTemporaryName(QLatin1String(autre))) << autre;
    // Two sessions draw two words.
    rt::ftp::Session a(loopback(1, QStringLiteral("p")));
    rt::ftp::Session b(loopback(1, QStringLiteral("p")));
    EXPECT_NE(a.temporaryName(QStringLiteral("x.php")), b.temporaryName(QStringLiteral("x.php")));
    EXPECT_TRUE(a.temporaryName(QStringLiteral("x.php")).endsWith(QLatin1String(".php")));
}

// A leading or trailing space: Pure-FTPd stores " a.jpg" as "_a.jpg" and
// then finds nothing under the name sent. Such a name is refused before
// anything is sent, on every server; spaces inside a name are kept.
TEST(FtpNames, ANameWithALeadingOrTrailingSpaceIsRefusedBeforeAnythingIsSent)
{
    QTemporaryDir home;
    testsupport::FtpServer ftp(home.path(), QStringLiteral("u"), QStringLiteral("p"), {.pureFtpdNames = true});
    ASSERT_GT(ftp.port(), 0) << ftp.errors().toStdString();
    QTemporaryFile local;
    ASSERT_TRUE(local.open());
    local.write("photo");
    local.close();
    rt::ftp::Session session(loopback(ftp.port(), QStringLiteral("p")));
    const struct {
        const char *nom;
        bool pris;
    } cas[] = {{" espace initial.jpg", false}, {"fin.jpg ", false}, {"  ", false}, {"a  b.jpg", true},
               {"_espace.jpg", true}, {"\u00a0insecable.jpg", true}};
    for (const auto &c : cas) {
        const QString nom = QString::fromUtf8(c.nom);
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(rt::ftp::isPlainRemoteName(nom), c.pris);
        const qsizetype stor = ftp.commands().count(QStringLiteral("STOR"));
        const rt::ftp::Result r = session.upload({QStringLiteral("photos")}, nom, local.fileName(), true);
        EXPECT_EQ(r.code, c.pris ? 0 : rt::ftp::kNameRefused) << r.message.toStdString();
        EXPECT_EQ(ftp.commands().count(QStringLiteral("STOR")), stor + (c.pris ? 1 : 0));
        EXPECT_EQ(QFile::exists(home.filePath(QStringLiteral("photos/") + nom)), c.pris);
    }
    EXPECT_EQ(QDir(home.filePath(QStringLiteral("photos"))).entryList(QDir::Files).size(), 3);
}

// A refused name is told with what is wrong in it, in words, and shown so
// that the fault can be seen: a control character, drawn by a font as an
// empty box or a gap, and a space at either end, easy to miss, are written
// out.
TEST(FtpNames, ARefusedNameSaysWhatIsWrongAndShowsItsFault)
{
    QTemporaryDir home;
    testsupport::FtpServer ftp(home.path(), QStringLiteral("u"), QStringLiteral("p"));
    ASSERT_GT(ftp.port(), 0) << ftp.errors().toStdString();
    QTemporaryFile local;
    ASSERT_TRUE(local.open());
    local.close();
    rt::ftp::Session session(loopback(ftp.port(), QStringLiteral("p")));
    const struct {
        QString nom, montre, fautes;
    } cas[] = {
        {QStringLiteral(" espace initial.jpg"), QStringLiteral("[espace]espace initial.jpg"),
         QStringLiteral("espace au début")},
        {QStringLiteral("espace final.jpg  "), QStringLiteral("espace final.jpg[espace][espace]"),
         QStringLiteral("espace à la fin")},
        {QStringLiteral("\u0001controle.jpg"), QStringLiteral("[U+0001]controle.jpg"),
         QStringLiteral("caractère de contrôle")},
        {QStringLiteral("\tTab.jpg"), QStringLiteral("[tabulation]Tab.jpg"), QStringLiteral("caractère de contrôle")},
        {QStringLiteral("a\u001bb\u007f.jpg "), QStringLiteral("a[U+001B]b[U+007F].jpg[espace]"),
         QStringLiteral("espace à la fin, caractère de contrôle")},
        {QStringLiteral("Portée 2024\\Lune.jpg"), QStringLiteral("Portée 2024\\Lune.jpg"),
         QStringLiteral("barre oblique inverse « \\ »")},
        {QStringLiteral(".."), QStringLiteral(".."), QStringLiteral("« . » ou « .. »")},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.montre.toStdString());
        const rt::ftp::Result r = session.upload({QStringLiteral("photos")}, c.nom, local.fileName(), true);
        EXPECT_EQ(r.code, rt::ftp::kNameRefused);
        EXPECT_EQ(r.message.toStdString(),
                  QStringLiteral("Le nom « %1 » ne peut servir de nom de fichier sur le serveur : %2.")
                      .arg(c.montre, c.fautes)
                      .toStdString());
    }
    EXPECT_EQ(ftp.commands().count(QStringLiteral("STOR")), 0);
}

// A whole transfer over TLS: the file goes up over the encrypted data
// connection (under its temporary name, then renamed), the folder is
// listed and the file comes back byte for byte, all in one session. A
// server that reads slowly gets the whole file too: the data connection
// must not end while what was sent still waits to be read.
TEST(FtpTls, AFileGoesUpWholeAndComesBackOverEncryptedDataConnections)
{
    QByteArray octets(300000, Qt::Uninitialized);
    for (qsizetype i = 0; i < octets.size(); ++i)
        octets[i] = char((i * 7919) % 251);
    QTemporaryFile local;
    ASSERT_TRUE(local.open());
    local.write(octets);
    local.close();
    for (const bool lateSessionTickets : {false, true}) {
        SCOPED_TRACE(lateSessionTickets ? "session tickets late" : "session tickets at once");
        QTemporaryDir home;
        testsupport::FtpServer ftp(home.path(), QStringLiteral("u"), QStringLiteral("p@ss"),
                                   {.tls = true, .lateSessionTickets = lateSessionTickets});
        ASSERT_GT(ftp.port(), 0) << ftp.errors().toStdString();
        rt::ftp::Server server = loopback(ftp.port(), QStringLiteral("p@ss"));
        server.trustedCertificates = ftp.certificate();
        rt::ftp::Session session(server);
        const rt::ftp::Result envoi = session.upload({QStringLiteral("www"), QStringLiteral("site")},
                                                     QStringLiteral("photo é.jpg"), local.fileName(), true);
        ASSERT_TRUE(envoi.ok()) << envoi.message.toStdString();
        QFile arrive(home.filePath(QStringLiteral("www/site/photo é.jpg")));
        ASSERT_TRUE(arrive.open(QIODevice::ReadOnly));
        const QByteArray recu = arrive.readAll();
        EXPECT_EQ(recu.size(), octets.size());
        EXPECT_TRUE(recu == octets);
        QStringList names;
        const rt::ftp::Result liste = session.list({QStringLiteral("www"), QStringLiteral("site")}, &names);
        EXPECT_TRUE(liste.ok()) << liste.message.toStdString();
        EXPECT_EQ(names, QStringList{QStringLiteral("photo é.jpg")});
        QTemporaryDir retour;
        const QString copie = retour.filePath(QStringLiteral("copie"));
        const rt::ftp::Result telechargement =
            session.download({QStringLiteral("www"), QStringLiteral("site")}, QStringLiteral("photo é.jpg"), copie);
        EXPECT_TRUE(telechargement.ok()) << telechargement.message.toStdString();
        QFile c(copie);
        ASSERT_TRUE(c.open(QIODevice::ReadOnly));
        EXPECT_TRUE(c.readAll() == recu);
        const QStringList events = ftp.events();
        EXPECT_EQ(events.filter(QRegularExpression(QStringLiteral("^(tls|clair)$"))), QStringList{QStringLiteral("tls")});
        EXPECT_EQ(events.count(QStringLiteral("connexion")), 1) << events.join(u' ').toStdString();
    }
}

// How many times a file is opened from the moment the watch is set
// (inotify); each opening is followed by its closing, so that two openings
// in a row are never merged into one event.
class Openings {
public:
    explicit Openings(const QString &path) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd_ >= 0)
            inotify_add_watch(fd_, QFile::encodeName(path).constData(), IN_OPEN | IN_CLOSE);
    }
    ~Openings()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Openings(const Openings &) = delete;
    Openings &operator=(const Openings &) = delete;
    bool watching() const { return fd_ >= 0; }
    int count()
    {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
            for (char *p = buffer; p < buffer + n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(p);
                if (event->mask & IN_OPEN)
                    ++count_;
                p += sizeof(inotify_event) + event->len;
            }
        return count_;
    }

private:
    int fd_;
    int count_ = 0;
};

// Over TLS the trusted certificates are read once for a whole session,
// not again for each file's data connection (a store the size of the
// system's took some 0.1 s a file to read again); a new session reads them
// afresh. The server stays checked against them: every login over TLS.
TEST(FtpTls, TheTrustedCertificatesAreReadOnceASessionWhateverItsFiles)
{
    QTemporaryDir home;
    testsupport::FtpServer ftp(home.path(), QStringLiteral("u"), QStringLiteral("p"), {.tls = true});
    ASSERT_GT(ftp.port(), 0) << ftp.errors().toStdString();
    QTemporaryDir trust;
    const QString authorities = trust.filePath(QStringLiteral("autorites.pem"));
    ASSERT_TRUE(QFile::copy(ftp.certificate(), authorities));
    QTemporaryFile local;
    ASSERT_TRUE(local.open());
    local.write("données");
    local.close();
    Openings openings(authorities);
    ASSERT_TRUE(openings.watching());
    rt::ftp::Server server = loopback(ftp.port(), QStringLiteral("p"));
    server.trustedCertificates = authorities;
    constexpr int kFiles = 6;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        rt::ftp::Session session(server);
        for (int i = 1; i <= kFiles; ++i) {
            const rt::ftp::Result r = session.upload({QStringLiteral("d")}, QStringLiteral("f%1-%2.txt").arg(round).arg(i),
                                                     local.fileName(), true);
            ASSERT_TRUE(r.ok()) << r.message.toStdString();
        }
        QStringList names;
        const rt::ftp::Result r = session.list({QStringLiteral("d")}, &names);
        EXPECT_TRUE(r.ok()) << r.message.toStdString();
        EXPECT_EQ(names.size(), round * kFiles);
        EXPECT_EQ(openings.count(), round) << "the trusted certificates read again within a session";
    }
    EXPECT_EQ(ftp.events().filter(QRegularExpression(QStringLiteral("^(tls|clair)$"))),
              (QStringList{QStringLiteral("tls"), QStringLiteral("tls")}));
}

// A STOR the server refuses before any data (a folder the account may not
// write), answered as vsftpd, Pure-FTPd and ProFTPD answer it: a failure of
// the transfer with the server's own words, the same in clear and over TLS
// (where the server closes the unused data connection and libcurl reads the
// refusal as a PASV's reply), never a name to change; the previous file
// stays and no temporary is left.
TEST(FtpRefusal, AStoreTheServerRefusesReadsTheSameInClearAndOverTlsWithTheServersWords)
{
    const struct {
        const char *serveur, *reponse, *raison;
    } cas[] = {
        {"vsftpd", "553 Could not create file.", "553 Could not create file."},
        {"Pure-FTPd", "553 Can't open that file: Permission denied", "553 Can't open that file: Permission denied"},
        {"ProFTPD", "550 {nom}: Permission denied", "550 lignes.php: Permission denied"},
    };
    QTemporaryFile local;
    ASSERT_TRUE(local.open());
    local.write("<?php // nouveau ?>");
    local.close();
    for (const auto &c : cas)
        for (const bool tls : {false, true}) {
            SCOPED_TRACE(std::string(c.serveur) + (tls ? " TLS" : " clair"));
            QTemporaryDir home;
            ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("sql"))));
            QFile ancien(home.filePath(QStringLiteral("sql/lignes.php")));
            ASSERT_TRUE(ancien.open(QIODevice::WriteOnly));
            ancien.write("<?php // ancien ?>");
            ancien.close();
            testsupport::FtpServer ftp(home.path(), QStringLiteral("u"), QStringLiteral("p"), {.tls = tls});
            ASSERT_GT(ftp.port(), 0) << ftp.errors().toStdString();
            ftp.refuseStore(QStringLiteral("lignes"), QString::fromUtf8(c.reponse));
            rt::ftp::Server server = loopback(ftp.port(), QStringLiteral("p"));
            server.trustedCertificates = tls ? ftp.certificate() : QString();
            rt::ftp::Session session(server);
            const rt::ftp::Result r =
                session.upload({QStringLiteral("sql")}, QStringLiteral("lignes.php"), local.fileName(), false);
            EXPECT_FALSE(r.ok());
            EXPECT_NE(r.code, rt::ftp::kNameRefused);
            EXPECT_EQ(r.message.toStdString(),
                      QStringLiteral("Le serveur a refusé l'envoi du fichier (réponse du serveur : « %1 »).")
                          .arg(QString::fromUtf8(c.raison))
                          .toStdString());
            ASSERT_TRUE(ancien.open(QIODevice::ReadOnly));
            EXPECT_EQ(ancien.readAll(), "<?php // ancien ?>");
            ancien.close();
            EXPECT_EQ(QDir(home.filePath(QStringLiteral("sql"))).entryList(QDir::Files),
                      QStringList{QStringLiteral("lignes.php")});
            // The session goes on: the same file goes once the server takes it.
            ftp.refuseStore({});
            const rt::ftp::Result encore =
                session.upload({QStringLiteral("sql")}, QStringLiteral("lignes.php"), local.fileName(), false);
            EXPECT_TRUE(encore.ok()) << encore.message.toStdString();
        }
}

// A listing's lines as each server writes them (`ls -l`'s form: rights,
// links, owner, group, size, date, name): the name whole, spaces and all,
// the size of a file, the kind; a line of another form is not read.
TEST(FtpListing, EachServersLinesGiveTheNameTheSizeAndTheKind)
{
    using Kind = rt::ftp::Entry::Kind;
    const struct {
        const char *ligne;
        bool lue;
        const char *nom;
        qint64 taille;
        Kind genre;
    } cas[] = {
        {"-rw-r--r--    1 1000     1000         1234 Mar 05 14:22 accueil.php", true, "accueil.php", 1234, Kind::File},
        {"drwxr-xr-x    2 1000     1000         4096 Mar 05 14:22 photos", true, "photos", -1, Kind::Folder},
        {"-rw-r--r--   1 eleveur  eleveur   7045120 Sep 02  3:47 chiot é 1.jpg", true, "chiot é 1.jpg", 7045120,
         Kind::File},
        {"-rw-r--r--    1 ftp7u      ftp7u            5 Dec 31  2023 vieux  fichier.jpg\r", true, "vieux  fichier.jpg", 5,
         Kind::File},
        {"-rw-r--r--+ 1 1000 5 Jan  1 00:00 sans groupe", true, "sans groupe", 5, Kind::File},
        {"-rw-r--r-- 1 u g 0 janv. 12 10:00 vide.txt", true, "vide.txt", 0, Kind::File},
        {"lrwxrwxrwx 1 u g 7 Mar 05 14:22 lien.jpg -> cible.jpg", true, "lien.jpg", -1, Kind::Unknown},
        {"03-05-24  02:22PM                 1234 accueil.php", false, "", -1, Kind::Unknown},
        {"03-05-24  02:22PM       <DIR>          photos", false, "", -1, Kind::Unknown},
        {"total 12", false, "", -1, Kind::Unknown},
        {"-rw-r--r-- 1 u g 12 Mar 05 14:22", false, "", -1, Kind::Unknown},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.ligne);
        rt::ftp::Entry e;
        ASSERT_EQ(rt::ftp::readListLine(QByteArray(c.ligne), &e), c.lue);
        if (!c.lue)
            continue;
        EXPECT_EQ(e.name, QString::fromUtf8(c.nom));
        EXPECT_EQ(e.size, c.taille);
        EXPECT_EQ(e.kind, c.genre);
    }
}

// A session's listing gives each file's size and each name's kind, and
// every name whole, a space at an end or a control character in it. A name
// holding a line break (a host's file manager can make one, FTP cannot)
// goes on over the next lines of the answer, which read as no entry: it is
// one name, and every other name of its folder is read from the same
// answer. The line breaks read are those that reach the program: libcurl
// hands a listing over with each CR LF, and each CR alone, made LF, and
// ProFTPD sends a CR at a name's end just before its line's own LF. From a
// server whose lines cannot be read, every name all the same (asked again,
// NLST), whole, without size.
TEST(FtpListing, ASessionListsEveryNameWholeWithItsSizeAndKindWhateverTheServersForm)
{
    using Form = testsupport::FtpOptions::Listing;
    using Kind = rt::ftp::Entry::Kind;
    const QStringList simples = {QStringLiteral("chiot é 1.jpg"), QStringLiteral(" k.jpg"), QStringLiteral("k2.jpg "),
                                 QStringLiteral("k3\u0001.jpg")};
    const QStringList coupes = {QStringLiteral("x\r\nDELE index.php"), QStringLiteral("y\nDELE index.php"),
                                QStringLiteral("z.jpg\n"), QStringLiteral("cr.jpg\r")};
    const QStringList lues = {QStringLiteral("x\nDELE index.php"), QStringLiteral("y\nDELE index.php"),
                              QStringLiteral("z.jpg\n")};
    const struct {
        const char *nom;
        Form forme;
        QStringList coupesLues; // the names with a line break, as read; none: not told apart
    } cas[] = {
        {"pyftpdlib", Form::Pyftpdlib, lues + QStringList{QStringLiteral("cr.jpg\n")}},
        {"vsftpd", Form::Vsftpd, lues + QStringList{QStringLiteral("cr.jpg\n")}},
        {"ProFTPD", Form::ProFtpd, lues + QStringList{QStringLiteral("cr.jpg")}},
        {"IIS", Form::Iis, {}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        QTemporaryDir home;
        QDir(home.path()).mkpath(QStringLiteral("site/photos"));
        for (const QString &n : simples + coupes) {
            QFile f(home.filePath(QStringLiteral("site/") + n));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << n.toStdString();
            f.write("12345");
        }
        testsupport::FtpServer ftp(home.path(), QStringLiteral("u"), QStringLiteral("p"), {.listing = c.forme});
        ASSERT_GT(ftp.port(), 0) << ftp.errors().toStdString();
        rt::ftp::Session session(loopback(ftp.port(), QStringLiteral("p")));
        std::vector<rt::ftp::Entry> entries;
        const rt::ftp::Result r = session.list({QStringLiteral("site")}, &entries);
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        const bool lignesLues = c.forme != Form::Iis;
        QStringList attendus = simples + c.coupesLues + QStringList{QStringLiteral("photos")}, noms;
        for (const rt::ftp::Entry &e : entries) {
            noms << e.name;
            if (!attendus.contains(e.name))
                continue;
            SCOPED_TRACE(rt::ftp::visibleName(e.name).toStdString());
            const bool dossier = e.name == QLatin1String("photos");
            EXPECT_EQ(e.kind, !lignesLues ? Kind::Unknown : dossier ? Kind::Folder : Kind::File);
            if (!dossier) {
                EXPECT_EQ(e.size, lignesLues ? 5 : -1);
            }
        }
        // (what the names' list makes of a name with a line break: its parts)
        if (!lignesLues)
            noms.removeIf([&](const QString &n) { return !attendus.contains(n); });
        attendus.sort();
        noms.sort();
        EXPECT_EQ(visibles(noms), visibles(attendus));
        EXPECT_EQ(ftp.commands().count(QStringLiteral("LIST")), 1);
        EXPECT_EQ(ftp.commands().count(QStringLiteral("NLST")), lignesLues ? 0 : 1);
    }
}
