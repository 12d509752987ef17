// The settings record: found as the first record of its number key, and
// written back field by field so that two programs keep each other's changes.
#include "common/tables/declarations.h"
#include "common/tables/settings.h"

#include "runtime/paths.h"
#include "runtime/storage/tableset.h"
#include "tests/support/kennel_data.h"
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

using namespace common;
using rt::db::Table;

namespace {
struct SettingsFolder : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(rt::paths::ensureDataFolders());
        ASSERT_EQ(creerDonneesElevage(), 0);
    }
    testsupport::TempProgramFolder folder;
};
} // namespace

TEST_F(SettingsFolder, TwoConnectionsChangeTwoFieldsAndBothSurvive)
{
    // Two programs: two connections, each with its own instance.
    rt::db::TableSet kennel(std::make_shared<rt::db::Connection>());
    rt::db::TableSet invoicing(std::make_shared<rt::db::Connection>());
    Table &a = kennel[PROPRIETAIRES()];
    Table &b = invoicing[PROPRIETAIRES()];
    ASSERT_EQ(a.open(), 0);
    ASSERT_EQ(b.open(), 0);
    EnregistrementParametres pa(a), pb(b);
    ASSERT_EQ(pa.lire(), 0);
    ASSERT_EQ(pb.lire(), 0);

    a.setText("ZMX:LIBEL1", QStringLiteral("Puce"));
    a.setMemo("ZMX:TEXTEACCUEIL", QStringLiteral("Bienvenue à l'élevage"));
    b.setText("ZMX:FLAG_ACCEPTATION", QStringLiteral("1"));
    b.setInteger("ZMX:NB_UTILISATIONS", 4294967295LL);
    EXPECT_EQ(pa.ecrire(), 0);
    EXPECT_EQ(pb.ecrire(), 0);
    // The second writer's buffer now holds the first one's change too.
    EXPECT_EQ(b.text("ZMX:LIBEL1"), QStringLiteral("Puce"));

    // A third window of the first program, reading afresh, sees all.
    rt::db::TableSet third;
    Table &c = third[PROPRIETAIRES()];
    ASSERT_EQ(c.open(), 0);
    EnregistrementParametres pc(c);
    ASSERT_EQ(pc.lire(), 0);
    EXPECT_EQ(c.text("ZMX:LIBEL1"), QStringLiteral("Puce"));
    EXPECT_EQ(c.memo("ZMX:TEXTEACCUEIL"), QStringLiteral("Bienvenue à l'élevage"));
    EXPECT_EQ(c.text("ZMX:FLAG_ACCEPTATION"), QStringLiteral("1"));
    EXPECT_EQ(c.integer("ZMX:NB_UTILISATIONS"), 4294967295LL);

    // The first program changes the counter again from its old copy of the
    // record: only the counter goes back, the acceptance stays.
    a.setInteger("ZMX:NB_UTILISATIONS", 7);
    EXPECT_EQ(pa.ecrire(), 0);
    ASSERT_EQ(pc.lire(), 0);
    EXPECT_EQ(c.integer("ZMX:NB_UTILISATIONS"), 7);
    EXPECT_EQ(c.text("ZMX:FLAG_ACCEPTATION"), QStringLiteral("1"));
    EXPECT_EQ(pc.ecrire(), 0); // nothing changed: nothing to write
}

TEST_F(SettingsFolder, TheFirstRecordInNumberOrderIsTheSettingsRecord)
{
    rt::db::TableSet set;
    Table &t = set[PROPRIETAIRES()];
    ASSERT_EQ(t.open(), 0);
    ASSERT_EQ(t.empty(), 0);
    EnregistrementParametres p(t);
    EXPECT_EQ(p.lire(), rt::db::kNotAvailable);
    EXPECT_EQ(p.ecrire(), rt::db::kNotAvailable);

    testsupport::KennelData(set)
        .row(PROPRIETAIRES(), {{"NFICHE", 9}, {"TITRE", "Fiche 9"}})
        .row(PROPRIETAIRES(), {{"NFICHE", 3}, {"TITRE", "Fiche 3"}});
    ASSERT_EQ(p.lire(), 0);
    EXPECT_EQ(t.text("TITRE"), QStringLiteral("Fiche 3"));
}

TEST_F(SettingsFolder, AValueThatDoesNotFitIsRefusedAndNothingIsWritten)
{
    rt::db::TableSet set;
    Table &t = set[PROPRIETAIRES()];
    ASSERT_EQ(t.open(), 0);
    EnregistrementParametres p(t);
    ASSERT_EQ(p.lire(), 0);
    t.setText("LIBEL2", QStringLiteral("Couleur"));
    t.setText("CP", QStringLiteral("1234567")); // STRING(6)
    EXPECT_EQ(p.ecrire(), rt::db::kDriver);
    EXPECT_EQ(t.error().driverCode, rt::db::kTextTooLong);
    // The caller's values stay in the buffer for a correction.
    EXPECT_EQ(t.text("CP"), QStringLiteral("1234567"));

    rt::db::TableSet other;
    Table &o = other[PROPRIETAIRES()];
    ASSERT_EQ(o.open(), 0);
    EnregistrementParametres po(o);
    ASSERT_EQ(po.lire(), 0);
    EXPECT_EQ(o.text("LIBEL2"), QString());
    EXPECT_EQ(o.text("CP"), QString());
}
