// The FTP session against a loopback server that takes the connection and
// never sends its greeting: the connect time-out gives it up, and a stop
// request from another thread ends the wait at once.
#include "runtime/background.h"
#include "runtime/ftp.h"
#include "tests/support/silent_server.h"

#include <QTemporaryFile>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

struct SilentServer : ::testing::Test {
    void SetUp() override { ASSERT_GT(silent.port(), 0); }
    rt::ftp::Server server(int connectTimeout) const
    {
        return {QStringLiteral("127.0.0.1"), silent.port(), QStringLiteral("u"), QStringLiteral("p"),
                connectTimeout};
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
