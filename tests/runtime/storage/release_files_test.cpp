// Letting go of the container files: a file replaced on disk while its table
// stays open is read as it is now, and nothing is released in a transaction.
#include "tests/runtime/storage/test_tables.h"

#include "runtime/paths.h"
#include "tests/support/program_folder.h"

#include <QFile>
#include <filesystem>
#include <gtest/gtest.h>

using namespace rt::db;
using namespace storagetest;

// Two generations of the Kennel container are saved beside it: ".old" holds the dog named "Vieux",
// ".new" the same record renamed "Neuf". Each block's TableSet is gone before its copy is taken.
TEST(StorageRelease, AReplacedContainerIsReadAfreshByItsOpenTable)
{
    testsupport::TempProgramFolder folder;
    const QString file = rt::paths::resolve("Fichiers/Kennel.tps");
    {
        TableSet other;
        Table &t = ready(other, dogs());
        ASSERT_EQ(addDog(t, 1, "Vieux"), kOk);
    }
    ASSERT_TRUE(QFile::copy(file, file + ".old"));
    {
        TableSet other;
        Table &t = ready(other, dogs());
        t.record().clear();
        ASSERT_EQ(t.set("KEY_ID"), kOk);
        ASSERT_EQ(t.next(), kOk);
        t.setText("NOM", "Neuf");
        ASSERT_EQ(t.put(), kOk);
    }
    ASSERT_TRUE(QFile::copy(file, file + ".new"));

    TableSet set;
    Table &t = ready(set, dogs());
    auto firstName = [&t] {
        t.record().clear();
        EXPECT_EQ(t.set("KEY_ID"), kOk);
        EXPECT_EQ(t.next(), kOk);
        return t.text("NOM");
    };
    EXPECT_EQ(firstName(), "Neuf");

    // Once the connection has let go of its files, the ".old" copy is moved over the container.
    // The same open table then reads "Vieux" from it and can still write to it.
    ASSERT_TRUE(set.connection().releaseFiles().ok());
    std::filesystem::rename((file + ".old").toStdString(), file.toStdString());
    EXPECT_EQ(firstName(), "Vieux");
    ASSERT_EQ(t.put(), kOk) << t.error().text.toStdString();

    ASSERT_EQ(set.begin({&t}), kOk);
    // Within a transaction the files are not released: the call reports kTransactionState, and the
    // rollback then ends the transaction.
    EXPECT_EQ(set.connection().releaseFiles().driverCode, kTransactionState);
    set.rollback();
}
