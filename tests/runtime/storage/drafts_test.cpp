// Draft records: what a form numbers when it opens. They hold their id,
// stay out of every read in key order, every count and every list, clash
// on no unique key but the id key until they are saved, and go away when
// the program that made them is gone.
#include "tests/runtime/storage/test_tables.h"

#include "runtime/list/view.h"
#include "runtime/storage/drafts.h"
#include "tests/support/program_folder.h"

#include <QDir>
#include <fcntl.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace rt::db;
using namespace storagetest;

namespace {

// Primes a dog the way a form does: blank name, affix and date, numbered.
Numbering primeDog(Table &d)
{
    d.record().clear();
    return addNumbered(d, "DOG:KEY_ID", 3, Adding::Draft);
}

qint64 viewCount(Table &t, int key)
{
    rt::list::View v(t);
    v.setOrderKey(key);
    EXPECT_EQ(v.open(), kOk);
    return v.count();
}

// Runs SQL on a container outside the layer.
void sql(const QString &container, const QByteArray &statement)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(container).constData(), &db), SQLITE_OK);
    registerCollation(db);
    char *msg = nullptr;
    EXPECT_EQ(sqlite3_exec(db, statement.constData(), nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "");
    sqlite3_free(msg);
    sqlite3_close(db);
}

} // namespace

TEST(Drafts, TwoPrimedRecordsWithBlankUniqueKeysCoexistAndTheSaveChecksTheKey)
{
    testsupport::TempProgramFolder folder;
    TableSet one, two(std::make_shared<Connection>());
    Table &a = ready(one, dogs());
    Table &b = ready(two, dogs());
    ASSERT_EQ(addDog(a, 7, "Rex"), kOk);

    ASSERT_EQ(primeDog(a), Numbering::Added) << a.error().text.toStdString();
    ASSERT_EQ(primeDog(b), Numbering::Added) << b.error().text.toStdString();
    EXPECT_EQ(a.integer("ID"), 8);
    EXPECT_EQ(b.integer("ID"), 9);

    // Nobody but the id key sees them.
    EXPECT_EQ(a.records(), 1);
    EXPECT_EQ(a.records(a.keyIndex("KEY_NOM_AFFIXE")), 1);
    EXPECT_EQ(readAll(a, -1, "ID"), QStringList{"7"});
    EXPECT_EQ(readAll(a, a.keyIndex("DOG:KEY_ID"), "ID", true), QStringList{"7"});
    EXPECT_EQ(readAll(a, a.keyIndex("KEY_NOM"), "ID"), QStringList{"7"});
    EXPECT_EQ(viewCount(a, -1), 1);
    EXPECT_EQ(viewCount(a, a.keyIndex("KEY_NOM_AFFIXE")), 1);
    a.record().clear();
    EXPECT_EQ(a.get("KEY_NOM_AFFIXE"), kRecordNotFound);
    // Found by its id (the rows linking to it while its form is open).
    a.record().clear();
    a.setInteger("ID", 9);
    EXPECT_EQ(a.get("DOG:KEY_ID"), kOk);
    // A record added meanwhile takes the next id after the drafts.
    ASSERT_EQ(addNumbered(a, "DOG:KEY_ID"), Numbering::Added);
    EXPECT_EQ(a.integer("ID"), 10);
    ASSERT_EQ(a.reget(a.position()), kOk);
    a.setText("NOM", "Ajax");
    ASSERT_EQ(a.put(), kOk);

    // Saving makes them records; the second blank one clashes at its save.
    b.record().clear();
    b.setInteger("ID", 9);
    ASSERT_EQ(b.get("DOG:KEY_ID"), kOk);
    ASSERT_EQ(b.put(), kOk);
    a.record().clear();
    a.setInteger("ID", 8);
    ASSERT_EQ(a.get("DOG:KEY_ID"), kOk);
    EXPECT_EQ(a.put(), kDuplicateKey);
    EXPECT_EQ(a.duplicateKey(), a.keyIndex("KEY_NOM_AFFIXE"));
    a.setText("NOM", "Belle");
    EXPECT_EQ(a.put(), kOk);
    EXPECT_EQ(readAll(a, -1, "ID"), (QStringList{"7", "8", "9", "10"}));
    EXPECT_EQ(viewCount(a, -1), 4);
}

TEST(Drafts, TheDraftsOfAProgramGoneAreDeletedAtTheNextOpenAndOnlyThose)
{
    testsupport::TempProgramFolder folder;
    {
        TableSet set;
        Table &d = ready(set, dogs());
        Table &c = ready(set, care());
        ASSERT_EQ(primeDog(d), Numbering::Added);
        c.record().clear();
        ASSERT_EQ(addNumbered(c, "KEY_ID", 3, Adding::Draft), Numbering::Added);
    }
    // The program ends without saving them; another one starts.
    drafts::endThisOwner();
    TableSet set(std::make_shared<Connection>());
    Table &d = ready(set, dogs());
    Table &c = ready(set, care());
    ASSERT_EQ(primeDog(d), Numbering::Added);
    EXPECT_EQ(d.integer("ID"), 1); // the draft left over is gone
    c.record().clear();
    ASSERT_EQ(addNumbered(c, "KEY_ID", 3, Adding::Draft), Numbering::Added);
    EXPECT_EQ(c.integer("ID"), 1);
    // This program's own drafts stay when a table opens again.
    d.close();
    ASSERT_EQ(d.open(), kOk);
    d.record().clear();
    d.setInteger("ID", 1);
    EXPECT_EQ(d.get("DOG:KEY_ID"), kOk);
    // The lock files of the programs gone went with their drafts.
    EXPECT_EQ(QDir(folder.file("Fichiers")).entryList({"*.zkbrouillon"}, QDir::Files),
              QStringList{drafts::lockFileName(drafts::ownerToken())});
}

TEST(Drafts, AContainerMadeBeforeDraftsOpensSilentlyAndTakesThem)
{
    testsupport::TempProgramFolder folder;
    {
        TableSet set;
        Table &d = ready(set, dogs());
        ASSERT_EQ(addDog(d, 1, "Rex"), kOk);
    }
    // The table as it was made before: no marker, every unique key whole.
    const QString kennel = folder.file("Fichiers/Kennel.tps");
    sql(kennel, "DROP INDEX \"Dogs.tps#draft\"; DROP INDEX \"Dogs.tps#id\";"
                "DROP INDEX \"Dogs.tps#k0\"; DROP INDEX \"Dogs.tps#k1\"; DROP INDEX \"Dogs.tps#k2\";"
                "DROP INDEX \"Dogs.tps#k3\"; DROP INDEX \"Dogs.tps#k4\";"
                "ALTER TABLE \"Dogs.tps\" DROP COLUMN zk_draft;"
                "CREATE UNIQUE INDEX \"Dogs.tps#k0\" ON \"Dogs.tps\" (c0);"
                "CREATE INDEX \"Dogs.tps#k1\" ON \"Dogs.tps\" (c1);"
                "CREATE UNIQUE INDEX \"Dogs.tps#k2\" ON \"Dogs.tps\" (c1, c2, c3);"
                "CREATE UNIQUE INDEX \"Dogs.tps#k3\" ON \"Dogs.tps\" (c4) WHERE (c4 <> '');"
                "CREATE INDEX \"Dogs.tps#k4\" ON \"Dogs.tps\" (c5 DESC, c1) WHERE (c5 <> 0 OR c1 <> '');");
    const QString before = dogs().keysSignatureBeforeDrafts();
    sql(kennel, "UPDATE zk_tables SET keys = '" + before.toUtf8() + "' WHERE name = 'Dogs.tps'");

    TableSet set(std::make_shared<Connection>());
    Table &d = set[dogs()];
    ASSERT_EQ(d.open(), kOk) << d.error().text.toStdString();
    ASSERT_EQ(primeDog(d), Numbering::Added);
    ASSERT_EQ(primeDog(d), Numbering::Added) << d.error().text.toStdString();
    EXPECT_EQ(d.integer("ID"), 3);
    EXPECT_EQ(readAll(d, -1, "NOM"), QStringList{"Rex"});
}

TEST(LeftoverCommitFiles, SuperJournalsNoJournalNamesGoOnlyWhenNoOtherProgramHoldsTheData)
{
    testsupport::TempProgramFolder folder;
    TableSet set;
    ready(set, dogs()); // this program holds the data
    const QString fichiers = folder.file("Fichiers");
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(fichiers + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const QByteArray journal = QFile::encodeName(fichiers + "/Kennel.tps-journal");
    write("zktransactions.db-mj0A1B2C3D", QFile::encodeName(fichiers + "/Sante.tps-journal") + '\0');
    write("zktransactions.db-mj44556677", journal + '\0');
    write("Kennel.tps-journal", "rollback still to do");

    // Another program running: nothing goes.
    const QString other = "00000000000000ab";
    write(drafts::lockFileName(other), "");
    const int fd = ::open(QFile::encodeName(fichiers + "/" + drafts::lockFileName(other)).constData(), O_RDWR);
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &fl), 0);
    EXPECT_TRUE(drafts::othersRunning(fichiers));
    EXPECT_EQ(removeLeftoverCommitFiles(), 0);
    ::close(fd);

    // Alone: the one no journal names goes; the other is still needed.
    EXPECT_FALSE(drafts::othersRunning(fichiers));
    EXPECT_EQ(removeLeftoverCommitFiles(), 1);
    EXPECT_FALSE(QFile::exists(fichiers + "/zktransactions.db-mj0A1B2C3D"));
    EXPECT_TRUE(QFile::exists(fichiers + "/zktransactions.db-mj44556677"));
    QFile::remove(fichiers + "/Kennel.tps-journal");
}
