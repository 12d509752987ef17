// The servers the site tests start own their ports. A port another process
// holds when the server comes to bind it is left to that process and the
// server starts on another; what answers on a server's port is always the
// server started, never another test's; a server that cannot start says
// why; a port kept closed stays closed.
#include "tests/support/silent_server.h"
#include "tests/support/site_servers.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// Connects to a loopback port: 0, else the error.
int connectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = testsupport::loopbackAddress(port);
    const int rc = ::connect(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) == 0 ? 0 : errno;
    ::close(fd);
    return rc;
}

// Binds and listens on a loopback port as a server does (SO_REUSEADDR
// set): 0, else the error.
int listenOn(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const sockaddr_in a = testsupport::loopbackAddress(port);
    int rc = ::bind(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) == 0 ? 0 : errno;
    if (rc == 0)
        rc = ::listen(fd, 4) == 0 ? 0 : errno;
    ::close(fd);
    return rc;
}

} // namespace

// The port MariaDB is given is taken by another process before the server
// binds it (as any process asking the system for a port may be handed it):
// the server starts again on another port, and a database made in it is
// read over TCP on the port it reports.
TEST(ServeursDeTest, MariaDbGivenAPortAnotherProcessHoldsStartsOnAnotherAndAnswersThere)
{
    testsupport::SilentServer autre;
    ASSERT_GT(autre.port(), 0);
    testsupport::offerPortsFirst({autre.port(), autre.port()});
    testsupport::MariaDb db;
    ASSERT_TRUE(db.ok()) << db.error().toStdString();
    EXPECT_NE(db.port(), autre.port());
    EXPECT_FALSE(autre.hasWaitingClient());

    ASSERT_TRUE(db.freshDatabase(QStringLiteral("sonde"), QStringLiteral("sonde"), QStringLiteral("s0nde")));
    QString failed;
    db.sql(QStringLiteral("CREATE TABLE sonde.t (v VARCHAR(20)); INSERT INTO sonde.t VALUES ('ce serveur-ci');"), &failed);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MYSQL_PWD"), QStringLiteral("s0nde")); // kept off the command line
    client.setProcessEnvironment(env);
    client.start(QStringLiteral("mariadb"),
                 {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"), QStringLiteral("--host=127.0.0.1"),
                  QStringLiteral("--port=%1").arg(db.port()), QStringLiteral("--user=sonde"), QStringLiteral("--batch"),
                  QStringLiteral("--skip-column-names"), QStringLiteral("--execute=SELECT v FROM sonde.t")});
    ASSERT_TRUE(client.waitForFinished(60000));
    EXPECT_EQ(client.readAllStandardOutput().trimmed(), "ce serveur-ci") << client.readAllStandardError().constData();
}

// Two PHP servers at once, one with workers, each over its own folder:
// each answers on its port with its own folder's page. A folder that is
// not there: no server, and PHP's own words say why.
TEST(ServeursDeTest, EachPhpServerAnswersWithItsOwnFolderOrSaysWhyItDidNotStart)
{
    QTemporaryDir a, b;
    for (const auto &[dir, texte] : {std::pair{&a, "dossier A"}, std::pair{&b, "dossier B"}}) {
        QFile f(dir->filePath(QStringLiteral("qui.php")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("<?php echo '") + texte + "';\n");
    }
    testsupport::PhpServer phpA(a.path());
    testsupport::PhpServer phpB(b.path(), 4);
    ASSERT_TRUE(phpA.ok()) << phpA.error().toStdString();
    ASSERT_TRUE(phpB.ok()) << phpB.error().toStdString();
    EXPECT_NE(phpA.port(), phpB.port());
    for (int i = 0; i < 8; ++i) { // the workers each answer
        EXPECT_EQ(phpA.get(QStringLiteral("qui.php")), "dossier A");
        EXPECT_EQ(phpB.get(QStringLiteral("qui.php")), "dossier B");
    }

    testsupport::PhpServer absent(a.filePath(QStringLiteral("nulle-part")));
    EXPECT_FALSE(absent.ok());
    EXPECT_TRUE(absent.error().contains(QStringLiteral("php -S"))) << absent.error().toStdString();
    EXPECT_TRUE(absent.error().contains(QStringLiteral("nulle-part does not exist"))) << absent.error().toStdString();
}

// A port a test uses as "nobody listens here" refuses every connection,
// and no server can start listening on it while the test holds it.
TEST(ServeursDeTest, AClosedPortRefusesConnectionsAndNoServerCanTakeIt)
{
    const testsupport::ClosedPort ferme;
    ASSERT_GT(ferme.port(), 0);
    EXPECT_EQ(connectTo(ferme.port()), ECONNREFUSED);
    EXPECT_EQ(listenOn(ferme.port()), EADDRINUSE);
    EXPECT_EQ(connectTo(ferme.port()), ECONNREFUSED);
}
