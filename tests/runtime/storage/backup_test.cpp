// Whole-file copies of containers in use, restores into live files, the
// container check, and a table created anew.
#include "tests/runtime/storage/test_tables.h"

#include "runtime/storage/backup.h"
#include "tests/support/program_folder.h"

#include <QFile>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace rt::db;
using namespace storagetest;

namespace {

// A file that cannot be opened reads as an empty array, so a missing copy never equals non-empty
// expected content.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper returns only from this helper on failure; the calling test goes on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The ids of the dogs of a container file, read through a connection of
// the test's own.
QList<qint64> idsIn(const QString &path)
{
    QList<qint64> ids;
    sqlite3 *db = nullptr;
    // Read-only, so inspecting a copy never changes it; if the table cannot be prepared the list
    // simply stays empty.
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *s = nullptr;
    // Sorted by id so the caller can check that position k holds id k + 1.
    if (sqlite3_prepare_v2(db, "SELECT c0 FROM \"Dogs.tps\" ORDER BY c0", -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW)
            ids << sqlite3_column_int64(s, 0);
    // sqlite3_finalize accepts the null statement left by a failed prepare.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return ids;
}

} // namespace

TEST(StorageBackup, CopiesOfAContainerBeingWrittenAreEachOneWholeState)
{
    testsupport::TempProgramFolder folder;
    {
        // The scope closes this set, leaving a container with an empty dogs table before the
        // writer starts.
        TableSet set;
        ready(set, dogs());
    }
    const QString live = folder.file("Fichiers/Kennel.tps");
    // A writer adds dogs two at a time, each pair in one transaction: a
    // consistent copy never holds an odd number of them.
    std::atomic<bool> stop = false;
    std::atomic<int> pairs = 0;
    QThread *writer = QThread::create([&] {
        // The writer has a connection of its own, so its transactions run apart from the copies
        // taken on this thread.
        TableSet set(std::make_shared<Connection>());
        Table &t = set[dogs()];
        if (t.open() != kOk)
            return;
        // Ids go in consecutive pairs, 1 and 2, then 3 and 4, so a whole state after n commits
        // holds exactly ids 1 to 2n.
        for (int id = 1; !stop; id += 2) {
            if (set.begin({&t}) != kOk)
                continue;
            addDog(t, id, QStringLiteral("A%1").arg(id));
            addDog(t, id + 1, QStringLiteral("B%1").arg(id));
            if (set.commit() == kOk)
                ++pairs;
            QThread::usleep(1000); // a busy program, not one that never lets go
        }
    });
    writer->start();
    // Five committed pairs first, so every copy is of a non-empty file still being written.
    while (pairs < 5)
        QThread::msleep(1);
    for (int i = 0; i < 20; ++i) {
        const QString copy = folder.file(QStringLiteral("Sauvegardes/%1 - Kennel.tps").arg(i));
        QDir().mkpath(folder.file("Sauvegardes"));
        // Both copy functions write the same target in turn; each result is checked before the
        // next overwrites it.
        for (auto *copyOf : {&copyConsistent, &copyWithBackupApi}) {
            QString why;
            ASSERT_TRUE(copyOf(live, copy, &why)) << why.toStdString();
            // An empty text from checkContainer means the copy is sound.
            EXPECT_EQ(checkContainer(copy), QString());
            const QList<qint64> ids = idsIn(copy);
            EXPECT_EQ(ids.size() % 2, 0);
            // A copy after three pairs must read 1 to 6; ids 1, 2, 5, 6 would fail at k = 2 with
            // id 5.
            for (int k = 0; k < ids.size(); ++k)
                ASSERT_EQ(ids[k], k + 1) << "a copy with a gap";
        }
    }
    // Without stop the writer's loop never ends and wait would not return.
    stop = true;
    writer->wait();
    delete writer;
    // A copy must leave no working file named after its target.
    EXPECT_FALSE(QFile::exists(folder.file("Sauvegardes/0 - Kennel.tps.zkcopie")));
}

TEST(StorageBackup, PlainFilesAreCopiedAsBytesAndAFailedCopyLeavesTheTargetAlone)
{
    testsupport::TempProgramFolder folder;
    QDir().mkpath(folder.file("Fichiers"));
    QDir().mkpath(folder.file("Sauvegardes"));
    // A CRLF, non-ASCII bytes and 200000 filler bytes make any text conversion or truncation show
    // in the byte comparison.
    const QByteArray news = QByteArray("Nouvelles\r\n\xe9t\xe9 ") + QByteArray(200000, 'n');
    writeBytes(folder.file("Fichiers/News.txt"), news);
    QString why;
    // A file that is not a container is still copied byte for byte.
    ASSERT_TRUE(copyConsistent(folder.file("Fichiers/News.txt"), folder.file("Sauvegardes/1 - News.txt"), &why));
    EXPECT_EQ(bytesOf(folder.file("Sauvegardes/1 - News.txt")), news);

    // The first case aims at the copy just made, so the check after the loop shows a failed copy
    // did not touch it.
    struct Case {
        const char *what;
        QString from, to;
    } cases[] = {
        {"missing source", folder.file("Fichiers/Absent.tps"), folder.file("Sauvegardes/1 - News.txt")},
        {"missing folder", folder.file("Fichiers/News.txt"), folder.file("Nulle/part/News.txt")},
    };
    for (const Case &c : cases) {
        why.clear();
        EXPECT_FALSE(copyConsistent(c.from, c.to, &why)) << c.what;
        EXPECT_FALSE(why.isEmpty()) << c.what;
    }
    EXPECT_EQ(bytesOf(folder.file("Sauvegardes/1 - News.txt")), news);
}

TEST(StorageBackup, RestoringIntoAnAttachedContainerIsSeenByItsConnection)
{
    testsupport::TempProgramFolder folder;
    TableSet set;
    Table &t = ready(set, dogs());
    addDog(t, 1, "Rex");
    const QString live = folder.file("Fichiers/Kennel.tps"), saved = folder.file("saved.tps");
    ASSERT_TRUE(copyConsistent(live, saved));
    addDog(t, 2, "Ulysse");
    t.close(); // closed, but the connection keeps the file attached

    QString why;
    // The set's connection still has the live file attached while it is written over.
    ASSERT_TRUE(restoreOver(saved, live, &why)) << why.toStdString();
    ASSERT_EQ(t.open(), kOk);
    // Only Rex: the dog added after the saved copy is gone, so the connection reads the restored
    // content.
    EXPECT_EQ(readAll(t, 0, "NOM"), QStringList{"Rex"});
    EXPECT_EQ(t.records(), 1);
    // And it goes on writing into the restored file.
    EXPECT_EQ(addDog(t, 2, "Vagabond"), kOk);
    EXPECT_EQ(idsIn(live), (QList<qint64>{1, 2}));
}

TEST(StorageBackup, ContainerCheckTellsSoundFromDamaged)
{
    testsupport::TempProgramFolder folder;
    {
        TableSet set;
        Table &t = ready(set, dogs());
        ASSERT_EQ(set.begin({&t}), kOk);
        // 400 dogs with filler text, in one transaction, make the file exceed eight 4096-byte
        // pages, which the size assertion below confirms.
        for (int i = 1; i <= 400; ++i)
            addDog(t, i, QStringLiteral("Chien %1").arg(i), {}, 0, QString(15, 'x'));
        ASSERT_EQ(set.commit(), kOk);
    }
    const QString sound = folder.file("Fichiers/Kennel.tps");
    EXPECT_EQ(checkContainer(sound), QString());
    const QByteArray bytes = bytesOf(sound);
    ASSERT_GT(bytes.size(), 8 * 4096);

    QByteArray scribbled = bytes;
    // Bytes 12288 to 20479, two pages well inside the file, get a pattern derived from their
    // index.
    for (qsizetype i = 4096 * 3; i < 4096 * 5; ++i)
        scribbled[i] = char(i * 7);
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_close(db);
    QByteArray notOurs;
    {
        // A database of another program: sound, but without our table list.
        const QString p = folder.file("autre.db");
        // Opening creates the file; the table gives it a schema that is valid but unrelated.
        sqlite3_open(QFile::encodeName(p).constData(), &db);
        sqlite3_exec(db, "CREATE TABLE t(x)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        notOurs = bytesOf(p);
    }
    struct Case {
        const char *what;
        QByteArray content;
    } cases[] = {
        {"truncated", bytes.left(bytes.size() / 2)},
        {"pages overwritten", scribbled},
        {"not a database", QByteArray(8192, 'z')},
        {"another program's database", notOurs},
    };
    // Each case reuses one path, overwriting the previous content.
    for (const Case &c : cases) {
        const QString p = folder.file("cas.tps");
        writeBytes(p, c.content);
        EXPECT_FALSE(checkContainer(p).isEmpty()) << c.what;
    }
    // A missing file also yields a reason, not an empty text.
    EXPECT_FALSE(checkContainer(folder.file("absent.tps")).isEmpty());
}

TEST(StorageBackup, TableCreatedAnewIsEmptyWithItsKeysAndLeavesItsNeighbours)
{
    testsupport::TempProgramFolder folder;
    TableSet set;
    Table &d = ready(set, dogs());
    addDog(d, 7, "Rex");
    addDog(d, 8, "Ulysse");
    Table &c = ready(set, care());
    // A care record, checked after the recreate, shows the dogs table is rebuilt without touching
    // its neighbour.
    c.record().clear();
    c.setInteger("ID", 1);
    ASSERT_EQ(c.add(), kOk);

    ASSERT_EQ(d.recreate(), kOk);
    EXPECT_EQ(d.records(), 0);
    // Numbering restarts at 1 because the recreated table is empty.
    EXPECT_EQ(addNumbered(d, "KEY_ID"), Numbering::Added);
    EXPECT_EQ(d.integer("ID"), 1);
    d.close();
    EXPECT_EQ(d.open(), kOk); // keys and layout as declared
    EXPECT_EQ(c.records(), 1);
    // A missing table is simply created.
    Table &towns = set[storagetest::towns()];
    // Towns was never made ready, yet recreate creates it.
    EXPECT_EQ(towns.recreate(), kOk);
    EXPECT_EQ(towns.open(), kOk);
}
