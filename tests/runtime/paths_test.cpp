/*
 * Checks the path helpers against a temporary program folder: splitting a disk name into its
 * container file and inner table, resolving relative names to one folder whatever their case or
 * separator, refusing names that would leave that folder, making the data folders more than once,
 * and recognising bare file names.
 */
#include "runtime/paths.h"
#include "tests/support/program_folder.h"

#include <QDir>
#include <gtest/gtest.h>

using rt::paths::splitDiskName;

TEST(Paths, DiskNamesSplitIntoContainerAndTable)
{
    struct Case {
        const char *disk, *container, *table;
    } cases[] = {
        {"Fichiers\\Reprod.tps\\!Reproducteurs.tps", "Fichiers/Reprod.tps", "Reproducteurs.tps"},
        {"Fichiers\\Reprod\\!Proprios.tps", "Fichiers/Reprod.tps", "Proprios.tps"},
        {"Fichiers\\Tiers.tps", "Fichiers/Tiers.tps", ""},
        {"fichiers\\Sante.tps\\!SOINS.TPS", "Fichiers/Sante.tps", "SOINS.TPS"},
        {"./Fichiers/communes.tps", "Fichiers/communes.tps", ""},
    };
    // A "!" marks the table inside a container, and the container gets ".tps" when it lacks one
    // ("Reprod" becomes "Reprod.tps"); a lower-case "fichiers" takes the canonical spelling, and a
    // leading "./" is dropped.
    for (const Case &c : cases) {
        const auto d = splitDiskName(QString::fromUtf8(c.disk));
        EXPECT_EQ(d.container, QString::fromUtf8(c.container)) << c.disk;
        EXPECT_EQ(d.table, QString::fromUtf8(c.table)) << c.disk;
    }
}

TEST(Paths, OneFolderWhateverTheCaseOnDisk)
{
    testsupport::TempProgramFolder folder;
    // Nothing exists yet: known folders take their canonical spelling.
    EXPECT_EQ(rt::paths::resolve("./fichiers/zembinvoice.ini"),
              folder.path() + "/Fichiers/zembinvoice.ini");
    EXPECT_EQ(rt::paths::resolve("photos\\chien.jpg"), folder.path() + "/Photos/chien.jpg");
    // A folder that exists under another case is used as it is.
    QDir(folder.path()).mkdir("PHOTOS");
    // Once PHOTOS exists, its spelling on disk wins over the canonical "Photos".
    EXPECT_EQ(rt::paths::resolve("Photos/chien.jpg"), folder.path() + "/PHOTOS/chien.jpg");
    // Nothing leaves the program folder.
    EXPECT_TRUE(rt::paths::resolve("../etc/passwd").isEmpty());
    EXPECT_TRUE(rt::paths::resolve("/etc/passwd").isEmpty());
    // A name that first goes down into Photos and then climbs two levels still ends above the
    // folder, so it is refused too.
    EXPECT_TRUE(rt::paths::resolve("Photos/../../x").isEmpty());
}

TEST(Paths, DataFoldersAreCreatedOnce)
{
    testsupport::TempProgramFolder folder;
    ASSERT_TRUE(rt::paths::ensureDataFolders());
    for (const QString &f : rt::paths::dataFolders())
        EXPECT_TRUE(QDir(folder.file(f)).exists()) << f.toStdString();
    // A second call, with every folder already present, must still succeed.
    ASSERT_TRUE(rt::paths::ensureDataFolders());
}

TEST(Paths, PlainFileNames)
{
    EXPECT_TRUE(rt::paths::isPlainFileName("Rex du Val.jpg"));
    // Empty and dot names, either separator, and a drive prefix are all refused.
    for (const char *bad : {"", "..", ".", "a/b.jpg", "a\\b.jpg", "C:x.jpg", "../x"})
        EXPECT_FALSE(rt::paths::isPlainFileName(bad)) << bad;
}
