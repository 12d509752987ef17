// Two processes on the same files: a write loop killed in the middle, and a
// lock held past the two-second wait. The second process is this test
// program run again on the helper test below.
#include "tests/runtime/storage/test_tables.h"

#include "runtime/paths.h"
#include "tests/support/program_folder.h"
#include "tests/support/second_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <cstdio>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace rt::db;
using namespace storagetest;

namespace {

const char *kRoleVar = "ZK_STORAGE_CHILD";
const char *kFolderVar = "ZK_STORAGE_FOLDER";

void say(const QByteArray &line)
{
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

// Starts the helper with a role on the test's program folder.
void startHelper(QProcess &p, const QString &role, const QString &folder)
{
    QProcessEnvironment env = testsupport::secondProcessEnvironment();
    env.insert(kRoleVar, role);
    env.insert(kFolderVar, folder);
    // The programs' own setting: without its syncs SQLite does not keep a
    // commit across two containers whole when the process is killed in it.
    env.insert(QStringLiteral("ZK_STORAGE_SYNC"), QStringLiteral("FULL"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QCoreApplication::applicationFilePath(),
            {"--gtest_filter=StorageHelperProcess.Run", "--gtest_brief=1"});
    ASSERT_TRUE(p.waitForStarted());
}

// Reads the helper's lines until one satisfies done (or 30 s pass).
QByteArray waitForLine(QProcess &p, const std::function<bool(const QByteArray &)> &done)
{
    QElapsedTimer clock;
    clock.start();
    QByteArray last;
    while (clock.elapsed() < 30000) {
        while (p.canReadLine()) {
            last = p.readLine().trimmed();
            if (done(last))
                return last;
        }
        p.waitForReadyRead(100);
        if (p.state() == QProcess::NotRunning && !p.canReadLine())
            break;
    }
    return last;
}

QString integrity(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    rt::db::registerCollation(db);
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
    QString out;
    while (sqlite3_step(s) == SQLITE_ROW)
        out += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

QSet<qint64> ids(Table &t)
{
    QSet<qint64> out;
    t.set(-1);
    while (t.next() == kOk)
        out.insert(t.integer("ID"));
    return out;
}

} // namespace

// The second process of the tests below.
TEST_IN_SECOND_PROCESS(StorageHelperProcess, Run)
{
    const QString role = qEnvironmentVariable(kRoleVar);
    ASSERT_FALSE(role.isEmpty()) << "second process of the storage process tests";
    rt::paths::setProgramFolder(qEnvironmentVariable(kFolderVar));
    TableSet set;
    Table &d = set[dogs()];
    Table &c = set[care()];
    ASSERT_EQ(d.open(), kOk);
    ASSERT_EQ(c.open(), kOk);
    if (role == "writer") {
        // Each step writes a dog and its care record in two containers in
        // one transaction, then says it is committed.
        for (int i = 1; i < 1000000; ++i) {
            ASSERT_EQ(set.begin({&d, &c}), kOk);
            addDog(d, i, QString("Chien %1").arg(i));
            c.record().clear();
            c.setInteger("ID", i);
            c.setInteger("DOGID", i);
            c.setText("LIBELLE", QString(30, u'x'));
            ASSERT_EQ(c.add(), kOk);
            ASSERT_EQ(set.commit(), kOk);
            say(QByteArray::number(i));
        }
    } else if (role == "primer") {
        // A new dog and a care record primed as a form primes them, then
        // saved under the name read on the standard input ("-": killed
        // before).
        d.record().clear();
        ASSERT_EQ(addNumbered(d, "DOG:KEY_ID", 3, Adding::Draft), Numbering::Added) << d.error().text.toStdString();
        c.record().clear();
        ASSERT_EQ(addNumbered(c, "KEY_ID", 3, Adding::Draft), Numbering::Added) << c.error().text.toStdString();
        say("primed " + QByteArray::number(d.integer("ID")));
        char line[100] = {};
        ASSERT_TRUE(std::fgets(line, sizeof line, stdin));
        d.setText("NOM", QString::fromUtf8(line).trimmed());
        c.setInteger("DOGID", d.integer("ID"));
        ASSERT_EQ(set.begin({&d, &c}), kOk);
        ASSERT_EQ(d.put(), kOk);
        ASSERT_EQ(c.put(), kOk);
        ASSERT_EQ(set.commit(), kOk);
        say("saved");
    } else if (role == "locker") {
        ASSERT_EQ(set.begin({&d}), kOk);
        addDog(d, 999, "Verrou");
        say("locked");
        // Held until the test has met the lock (a line on the standard
        // input), however long a loaded machine makes its two waits.
        char line[100] = {};
        std::fgets(line, sizeof line, stdin);
        set.rollback();
        say("released");
    }
}

TEST(StorageProcesses, KillingAWriterLeavesSoundContainersWithEveryCommittedRecord)
{
    testsupport::TempProgramFolder folder;
    {
        TableSet set;
        ready(set, dogs());
        ready(set, care());
    }
    QProcess writer;
    startHelper(writer, "writer", folder.path());
    const QByteArray last = waitForLine(writer, [](const QByteArray &l) { return l.toInt() >= 60; });
    writer.kill(); // SIGKILL, in the middle of whatever it was writing
    writer.waitForFinished();
    // Lines already written but not yet read are committed records too.
    qint64 committed = last.toInt();
    for (const QByteArray &l : writer.readAllStandardOutput().split('\n'))
        if (l.trimmed().toInt() > committed)
            committed = l.trimmed().toInt();
    ASSERT_GE(committed, 60);

    TableSet set(std::make_shared<Connection>());
    Table &d = ready(set, dogs());
    Table &c = ready(set, care());
    const QSet<qint64> dogIds = ids(d), careIds = ids(c);
    for (qint64 i = 1; i <= committed; ++i)
        ASSERT_TRUE(dogIds.contains(i)) << i;
    // The transaction in progress is either in both containers or in none.
    EXPECT_EQ(dogIds, careIds);
    EXPECT_LE(dogIds.size(), committed + 1);
    EXPECT_EQ(integrity(folder.file("Fichiers/Kennel.tps")), "ok");
    EXPECT_EQ(integrity(folder.file("Fichiers/Sante.tps")), "ok");
    // And the files take new writes.
    EXPECT_EQ(addDog(d, 1000000, "Après"), kOk);
}

TEST(StorageProcesses, ALockHeldElsewhereFailsWith32InsteadOfHanging)
{
    testsupport::TempProgramFolder folder;
    TableSet set;
    Table &d = ready(set, dogs());
    Table &c = ready(set, care());
    ready(set, towns());
    ASSERT_EQ(addDog(d, 1, "Rex"), kOk);
    QProcess locker;
    startHelper(locker, "locker", folder.path());
    ASSERT_EQ(waitForLine(locker, [](const QByteArray &l) { return l == "locked"; }), "locked");

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(set.begin({&c, &d}), kLocked);
    EXPECT_LT(clock.elapsed(), 4000); // the helper holds its lock until told
    EXPECT_FALSE(set.inTransaction());
    EXPECT_EQ(lastError().code, kLocked);
    // Nothing of the refused transaction is held: the other container is free.
    EXPECT_EQ(set.begin({&set[towns()]}), kOk);
    EXPECT_EQ(set.commit(), kOk);
    // A single write waits the same way; reading goes on meanwhile.
    clock.restart();
    EXPECT_EQ(addDog(d, 2, "Ajax"), kLocked);
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_EQ(d.records(), 1);
    // Once the lock is gone, the writes go through, the helper's did not.
    locker.write("\n");
    locker.closeWriteChannel();
    ASSERT_EQ(waitForLine(locker, [](const QByteArray &l) { return l == "released"; }), "released");
    locker.waitForFinished();
    EXPECT_EQ(addDog(d, 2, "Ajax"), kOk);
    EXPECT_EQ(d.records(), 2);
}

TEST(StorageProcesses, TwoProgramsPrimingANewRecordAtOnceBothSave)
{
    testsupport::TempProgramFolder folder;
    {
        TableSet set;
        ready(set, dogs());
        ready(set, care());
    }
    QProcess first, second;
    startHelper(first, "primer", folder.path());
    startHelper(second, "primer", folder.path());
    const auto primed = [](const QByteArray &l) { return l.startsWith("primed"); };
    const QByteArray one = waitForLine(first, primed), two = waitForLine(second, primed);
    ASSERT_TRUE(one.startsWith("primed")) << one.constData();
    ASSERT_TRUE(two.startsWith("primed")) << two.constData();
    EXPECT_NE(one, two); // each its own number
    {
        // While both forms are open no list shows them.
        TableSet set(std::make_shared<Connection>());
        EXPECT_EQ(ready(set, dogs()).records(), 0);
        EXPECT_EQ(ready(set, care()).records(), 0);
    }
    first.write("Rex\n");
    second.write("Ajax\n");
    const auto saved = [](const QByteArray &l) { return l == "saved"; };
    EXPECT_EQ(waitForLine(first, saved), "saved") << first.readAllStandardError().constData();
    EXPECT_EQ(waitForLine(second, saved), "saved") << second.readAllStandardError().constData();
    first.waitForFinished();
    second.waitForFinished();

    TableSet set(std::make_shared<Connection>());
    Table &d = ready(set, dogs());
    QStringList names = readAll(d, -1, "NOM");
    names.sort();
    EXPECT_EQ(names, (QStringList{"Ajax", "Rex"}));
    EXPECT_EQ(ready(set, care()).records(), 2);
}

TEST(StorageProcesses, APrimedRecordOfAProgramKilledNeitherShowsNorBlocksTheNextOne)
{
    testsupport::TempProgramFolder folder;
    {
        TableSet set;
        ready(set, dogs());
        ready(set, care());
    }
    QProcess primer;
    startHelper(primer, "primer", folder.path());
    ASSERT_TRUE(waitForLine(primer, [](const QByteArray &l) { return l.startsWith("primed"); }).startsWith("primed"));
    primer.kill();
    primer.waitForFinished();

    // The next start: nothing left in the lists, and new records take
    // their numbers and blank keys again, in both numbered tables.
    TableSet set(std::make_shared<Connection>());
    Table &d = ready(set, dogs());
    Table &c = ready(set, care());
    EXPECT_EQ(d.records(), 0);
    EXPECT_EQ(c.records(), 0);
    d.record().clear();
    ASSERT_EQ(addNumbered(d, "DOG:KEY_ID", 3, Adding::Draft), Numbering::Added);
    EXPECT_EQ(d.integer("ID"), 1);
    ASSERT_EQ(d.put(), kOk); // blank name, affix and date: no clash with the dead draft
    c.record().clear();
    ASSERT_EQ(addNumbered(c, "KEY_ID", 3, Adding::Draft), Numbering::Added);
    EXPECT_EQ(c.integer("ID"), 1);
    ASSERT_EQ(c.put(), kOk);
    EXPECT_EQ(d.records(), 1);
    EXPECT_EQ(c.records(), 1);
}
