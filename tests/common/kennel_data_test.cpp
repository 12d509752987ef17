// The test-data builder itself: rows land through the test's own table
// instances with their named and extra fields (a memo included), and a row
// the storage refuses fails the test with the storage's words.
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "runtime/paths.h"
#include "tests/support/kennel_data.h"
#include "tests/support/program_folder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace common;

TEST(KennelData, WritesThroughTheTestsInstancesAndARefusedRowFailsTheTest)
{
    testsupport::TempProgramFolder folder;
    ASSERT_TRUE(rt::paths::ensureDataFolders());
    ASSERT_EQ(creerDonneesElevage(), 0);
    rt::db::TableSet tables;
    testsupport::KennelData data(tables);

    data.codes(RACES(), {"", "Beagle"})
        .animal({.id = 7, .nom = "Rex", .sexe = "M", .race = "Beagle", .more = {{"LOF_NUM", "LOF 1"}}})
        .care({.id = 1, .chien = 7, .date = 80000, .pathologie = "Otite", .commentaires = "Gouttes"})
        .row(REPROD_PROP(), {{"ID", 1}, {"IDCHIEN", 7}, {"TIERSID", 3}});

    // The instances are the test's, open, the buffer on the last row.
    rt::db::Table &rep = tables[REPRODUCTEURS()];
    ASSERT_TRUE(rep.isOpen());
    EXPECT_EQ(rep.integer("ID"), 7);
    EXPECT_EQ(rep.text("LOF_NUM"), "LOF 1");
    EXPECT_EQ(rep.text("PRESENTELEVAGE"), "E"); // an animal of the kennel unless told
    EXPECT_EQ(tables[RACES()].records(), 2);
    rt::db::Table &soins = tables[SOINS()];
    ASSERT_EQ(soins.reget(soins.position()), 0);
    EXPECT_EQ(soins.text("FICHIERORIGINE"), "R");
    EXPECT_EQ(soins.record().memo("COMMENTAIRES"), "Gouttes");
    EXPECT_EQ(tables[REPROD_PROP()].records(), 1);

    // A stud-book number already held (keys ignore case), a label too long:
    // each fails the test, names the table and says why; nothing is stored.
    EXPECT_NONFATAL_FAILURE(data.animal({.id = 8, .nom = "Max", .more = {{"LOF_NUM", "lof 1"}}}),
                            "adding to REPRODUCTEURS");
    EXPECT_NONFATAL_FAILURE(data.codes(RACES(), {QString(31, QLatin1Char('x'))}), "adding to RACES");
    EXPECT_EQ(rep.records(), 1);
    EXPECT_EQ(tables[RACES()].records(), 2);
}
