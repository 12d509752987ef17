// A container damaged inside: a save into it is refused with the reason and
// undoes the whole transaction, whatever else it wrote.
#include "tests/runtime/storage/test_tables.h"

#include "tests/support/damaged_container.h"
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace rt::db;
using namespace storagetest;

TEST(DamagedContainer, ASaveIntoItIsRefusedAsDamagedAndWritesNothingElsewhere)
{
    testsupport::TempProgramFolder folder;
    TableSet set;
    Table &d = ready(set, dogs());
    Table &c = ready(set, care());
    ASSERT_EQ(addDog(d, 1, "Rex"), kOk);
    ASSERT_EQ(set.connection().releaseFiles().code, kOk);
    testsupport::damageTable(folder.file("Fichiers/Kennel.tps"), "Dogs.tps");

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
