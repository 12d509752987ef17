// A container damaged inside: a save into it is refused with the reason and
// undoes the whole transaction, whatever else it wrote.
#include "tests/runtime/storage/test_tables.h"

#include "tests/support/program_folder.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace rt::db;
using namespace storagetest;

namespace {

// Garbage in the header of the b-tree page of a table, and the file's change
// counter moved so that every connection reads the page again.
void damage(const QString &container, const char *table)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(container).constData(), &db), SQLITE_OK);
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = ?1", -1, &s,
                       nullptr);
    sqlite3_bind_text(s, 1, table, -1, SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    const int page = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    QFile f(container);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(qint64(page - 1) * 4096);
    f.write(QByteArray(12, '\x77'));
    f.seek(24);
    f.write(QByteArray::fromHex("7f000001"));
}

} // namespace

TEST(DamagedContainer, ASaveIntoItIsRefusedAsDamagedAndWritesNothingElsewhere)
{
    testsupport::TempProgramFolder folder;
    TableSet set;
    Table &d = ready(set, dogs());
    Table &c = ready(set, care());
    ASSERT_EQ(addDog(d, 1, "Rex"), kOk);
    ASSERT_EQ(set.connection().releaseFiles().code, kOk);
    damage(folder.file("Fichiers/Kennel.tps"), "Dogs.tps");

    ASSERT_EQ(set.begin({&c, &d}), kOk);
    c.record().clear();
    c.setInteger("ID", 1);
    c.setInteger("DOGID", 2);
    ASSERT_EQ(c.add(), kOk);
    EXPECT_EQ(addDog(d, 2, "Ajax"), kDriver);
    EXPECT_EQ(d.error().driverCode & 0xFF, SQLITE_CORRUPT);
    EXPECT_TRUE(d.error().driverText.startsWith("Le fichier de données est endommagé"))
        << d.error().driverText.toStdString();
    set.rollback();
    EXPECT_EQ(c.records(), 0);
}
