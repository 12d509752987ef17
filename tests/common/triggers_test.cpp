// The trigger objects: one per label, called once per operation through the
// label that makes it (an alias through its own), allowing everything but a
// breeding animal's id that would read as a puppy's.
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "common/tables/triggers.h"

#include "runtime/paths.h"
#include "runtime/storage/tableset.h"
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

using namespace common;
using rt::db::Table;

namespace {

// Tallies of each hook's calls on one trigger object. total() adds all six, so a zero total shows
// that the object saw no operation at all.
struct Counts {
    int preInsert = 0, postInsert = 0, preUpdate = 0, postUpdate = 0, preDelete = 0,
        postDelete = 0;
    int total() const
    {
        return preInsert + postInsert + preUpdate + postUpdate + preDelete + postDelete;
    }
};

// A trigger object that only counts. Each pre-hook returns its incremented tally converted to
// bool, which is true from the first call on, so every insert, update and delete it sees goes
// through.
class Counting : public CLIENTSIDETRIGGERS {
public:
    using CLIENTSIDETRIGGERS::CLIENTSIDETRIGGERS;
    Counts counts;

protected:
    bool PREINSERT(Table &, QString &) override { return ++counts.preInsert; }
    void POSTINSERT(Table &) override { ++counts.postInsert; }
    bool PREUPDATE(Table &, QString &) override { return ++counts.preUpdate; }
    void POSTUPDATE(Table &) override { ++counts.postUpdate; }
    bool PREDELETE(Table &, QString &) override { return ++counts.preDelete; }
    void POSTDELETE(Table &) override { ++counts.postDelete; }
};

// Looks up the object made for the label and casts it to Counting. This is only valid when the
// Declencheurs was built with a factory that makes Counting objects, as in the alias test.
const Counts &countsOf(const Declencheurs &d, const char *label)
{
    return static_cast<Counting *>(d.objet(QString::fromLatin1(label)))->counts;
}

// The fixture's folder member is constructed before SetUp runs, so the data folders and the
// breeding containers are created inside the temporary program folder, fresh for each test.
struct TriggerFolder : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(rt::paths::ensureDataFolders());
        ASSERT_EQ(creerDonneesElevage(), 0);
    }
    testsupport::TempProgramFolder folder;
};

} // namespace

// 75 breeding labels and 18 invoicing ones. Every breeding declaration has an object that carries
// its own label. Several labels with no declaration of their own also get one, while
// REPRODUCTEURS_ALIAS gets none.
TEST(Triggers, EveryLabelHasItsObject)
{
    Declencheurs d(labelsDeclencheursElevage());
    EXPECT_EQ(d.size(), 75);
    for (const rt::db::TableDecl *decl : declarationsElevage()) {
        ASSERT_NE(d.objet(decl->label()), nullptr) << decl->label().toStdString();
        EXPECT_EQ(d.objet(decl->label())->label(), decl->label());
    }
    for (const char *file : {"CHIOTS_POIDS_CSV", "CONFIG_INC", "FTP_BATCH", "IND_HTML",
                             "LIGNESSQL", "NEWSWEB", "TABLEKAVRO"})
        EXPECT_NE(d.objet(QString::fromLatin1(file)), nullptr) << file;
    EXPECT_EQ(d.objet(QStringLiteral("REPRODUCTEURS_ALIAS")), nullptr);

    Declencheurs invoicing(labelsDeclencheursFacturation());
    EXPECT_EQ(invoicing.size(), 18);
    EXPECT_NE(invoicing.objet(QStringLiteral("PROPRIETAIRES")), nullptr);
}

// The factory makes counting objects, and one add, put and delete go through REPROD_ALIAS_PERE.
// Each of its six hooks must run exactly once, and neither the base table's object nor the sister
// alias's object may be called.
TEST_F(TriggerFolder, AnAliasOperationCallsTheAliasHooksOnce)
{
    Declencheurs d(labelsDeclencheursElevage(), [](const QString &label) {
        return std::make_shared<Counting>(label);
    });
    rt::db::TableSet set;
    Table &arp = set[REPROD_ALIAS_PERE()];
    ASSERT_EQ(arp.open(), 0);
    arp.record().clear();
    // The alias's fields are reached through its own prefix.
    arp.setInteger("ARP:ID", 1);
    arp.setText("ARP:NOM", QStringLiteral("Rex"));
    ASSERT_EQ(arp.add(), 0);
    arp.setText("ARP:AFFIXE", QStringLiteral("du Val"));
    ASSERT_EQ(arp.put(), 0);
    ASSERT_EQ(arp.deleteRecord(), 0);

    const Counts &c = countsOf(d, "REPROD_ALIAS_PERE");
    EXPECT_EQ(c.preInsert, 1);
    EXPECT_EQ(c.postInsert, 1);
    EXPECT_EQ(c.preUpdate, 1);
    EXPECT_EQ(c.postUpdate, 1);
    EXPECT_EQ(c.preDelete, 1);
    EXPECT_EQ(c.postDelete, 1);
    EXPECT_EQ(countsOf(d, "REPRODUCTEURS").total(), 0);
    EXPECT_EQ(countsOf(d, "REPROD_ALIAS_MERE").total(), 0);
}

// Checked both on the base table and through one alias. An id equal to DECALAGE_ID_CHIOT is
// refused with kDriver and kRefusedByTrigger, the trigger's message is passed on, and no record is
// written.
TEST_F(TriggerFolder, ABreedingAnimalIdThatWouldReadAsAPuppyIsRefused)
{
    Declencheurs d(labelsDeclencheursElevage());
    rt::db::TableSet set;
    for (const rt::db::TableDecl *decl : {&REPRODUCTEURS(), &REPROD_ALIAS_MERE()}) {
        Table &t = set[*decl];
        ASSERT_EQ(t.open(), 0);
        ASSERT_EQ(t.empty(), 0);
        t.record().clear();
        t.setInteger("ID", DECALAGE_ID_CHIOT);
        EXPECT_EQ(t.add(), rt::db::kDriver);
        EXPECT_EQ(t.error().driverCode, rt::db::kRefusedByTrigger);
        EXPECT_EQ(t.error().driverText, messageLimiteIdReproducteur());
        EXPECT_EQ(t.records(), 0);

        // ID_REPRODUCTEUR_MAX is accepted. This gives the put below an existing record whose id it
        // then changes.
        t.setInteger("ID", ID_REPRODUCTEUR_MAX);
        ASSERT_EQ(t.add(), 0);
        t.setInteger("ID", DECALAGE_ID_CHIOT); // nor by a change of id
        EXPECT_EQ(t.put(), rt::db::kDriver);
        EXPECT_EQ(t.error().driverCode, rt::db::kRefusedByTrigger);
    }
}
