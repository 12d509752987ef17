// The relation set of the breeding data: every relation names fields and
// keys that exist, and the tables each procedure locks are the ones its
// rules can reach.
#include "common/integrity/integrity.h"
#include "common/integrity/relations.h"
#include "common/opening/checkopen.h"
#include "common/tables/declarations.h"

#include "runtime/paths.h"
#include "runtime/storage/triggers.h"
#include "tests/support/kennel_data.h"
#include "tests/support/message_answers.h"
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

#include <set>

using namespace common;
using rt::db::TableDecl;

namespace {

// Gives the labels of the declarations, sorted, so transactions can be compared without depending
// on the order they are returned in.
QStringList labels(const std::vector<const TableDecl *> &decls)
{
    QStringList out;
    for (const TableDecl *d : decls)
        out << d->label();
    out.sort();
    return out;
}

// Takes a copy of the list and sorts it, so the expected lists can be written in any order.
QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

TEST(Relations, EveryRelationNamesFieldsAndAKeyThatExist)
{
    const RelationSet &set = relationsElevage();
    // 20 own rows, 3 clears, a heat's readings, a puppy's deposits, 10
    // children of each of the 3 third-party views.
    ASSERT_EQ(set.relations.size(), 20u + 3u + 1u + 1u + 30u);
    // insert().second is false for a number already seen, so every relation number must be unique.
    std::set<int> numbers;
    for (const Relation &r : set.relations) {
        SCOPED_TRACE(r.number);
        EXPECT_TRUE(numbers.insert(r.number).second);
        const TableDecl *p = set.declaration(r.parent);
        const TableDecl *c = set.declaration(r.child);
        ASSERT_TRUE(p && c);
        const int pf = p->fieldIndex(r.parentField), cf = c->fieldIndex(r.childField);
        ASSERT_GE(pf, 0);
        ASSERT_GE(cf, 0);
        EXPECT_EQ(p->fields()[size_t(pf)].type.isText(), c->fields()[size_t(cf)].type.isText());
        const int key = c->keyIndex(r.childKey);
        ASSERT_GE(key, 0);
        EXPECT_EQ(c->keys()[size_t(key)].components.front().field, cf);
        // The condition field is optional, but when it is given it must exist in the child.
        if (!r.conditionField.isEmpty()) {
            EXPECT_GE(c->fieldIndex(r.conditionField), 0);
        }
        // A nested relation must start from this relation's child, so following nested relations
        // always moves down from child to grandchild.
        for (int nested : r.nested)
            EXPECT_EQ(set.find(nested)->parent, r.child);
    }
}

TEST(Relations, EveryProcedureLabelIsDeclaredWithItsMessageName)
{
    const RelationSet &set = relationsElevage();
    // Fixed counts of labels for the breeding set. Every update label must be declared with a
    // non-empty message name, and the map pins the exact mixed-case spelling of some, e.g. LIVREES
    // to LivreES.
    EXPECT_EQ(set.deleteLabels.size(), 40u);
    EXPECT_EQ(set.updateLabels.size(), 42u);
    const std::map<QString, QString> names = {
        {"FICHIER_LIBRE_10", "Fichier_Libre_10"}, {"MEDOCPRECRIPTION", "MedocPrecription"},
        {"REPROD_PROP_ALIAS", "Reprod_Prop_Alias"}, {"TIERS_ALIAS_PRODUCTEUR", "Tiers_Alias_Producteur"},
        {"LIVREES", "LivreES"}, {"PROPRIETAIRES", "Proprietaires"}, {"TRAVAILQUALIFICATIFS", "TravailQualificatifs"},
        {"TYPEVACCINS", "TypeVaccins"}, {"EXPOS_CLASSES", "Expos_Classes"}, {"CHIOTS_POIDS", "Chiots_Poids"}};
    for (const QString &l : set.updateLabels) {
        const TableDecl *d = set.declaration(l);
        ASSERT_TRUE(d) << l.toStdString();
        EXPECT_FALSE(d->messageName().isEmpty());
        if (names.count(l)) {
            EXPECT_EQ(d->messageName(), names.at(l));
        }
    }
    for (const QString &l : set.snapLabels)
        EXPECT_TRUE(set.declaration(l)) << l.toStdString();
}

// The transaction of each procedure with rules, as the rules reach them.
TEST(Relations, TransactionsCoverWhatTheRulesReach)
{
    const RelationSet &set = relationsElevage();
    struct Row {
        const char *label;
        QStringList onDelete, onUpdate;
    };
    // The three views of a third party share one rule set.
    const QStringList tiersDelete = {"TIERS", "CHIOTS", "LIVREES", "REPROD_PROP", "REPRODUCTEURS"};
    const QStringList tiersUpdate = {"TIERS", "CHALEURS", "CHIOTS", "CHIOTS_POIDS", "EXPOSITIONS", "LIVREES",
                                          "MEDOCPRECRIPTION", "MISESBAS", "PROGESTERONE", "REPROD_PROP",
                                          "REPRODUCTEURS", "SAILLIES", "SOINS", "TRAVAILCONCOURS"};
    // Delete and update can reach different tables. For example, a heat's delete reaches
    // TEMPERATURE but its update does not, while its update reaches CHIOTS_POIDS and MISESBAS.
    const std::vector<Row> rows = {
        {"REPRODUCTEURS",
         {"REPRODUCTEURS", "CHALEURS", "CHIOTS", "EXPOSITIONS", "MEDOCPRECRIPTION", "PROGESTERONE", "REPROD_PROP",
          "SAILLIES", "SOINS", "TRAVAILCONCOURS"},
         {"REPRODUCTEURS", "CHALEURS", "CHIOTS", "CHIOTS_POIDS", "EXPOSITIONS", "MEDOCPRECRIPTION", "MISESBAS",
          "PROGESTERONE", "REPROD_PROP", "SAILLIES", "SOINS", "TRAVAILCONCOURS"}},
        {"CHALEURS", {"CHALEURS", "CHIOTS", "MISESBAS", "PROGESTERONE", "SAILLIES", "TEMPERATURE"},
         {"CHALEURS", "CHIOTS", "CHIOTS_POIDS", "MISESBAS", "PROGESTERONE", "SAILLIES"}},
        {"SAILLIES", {"SAILLIES", "TEMPERATURE"}, {"SAILLIES"}},
        {"CHIOTS", {"CHIOTS", "CHIOTS_POIDS"}, {"CHIOTS", "CHIOTS_POIDS"}},
        {"SOINS", {"SOINS", "MEDOCPRECRIPTION"}, {"SOINS", "MEDOCPRECRIPTION"}},
        {"MEDICAMENTS", {"MEDICAMENTS", "MEDOCPRECRIPTION", "SOINS"}, {"MEDICAMENTS", "MEDOCPRECRIPTION", "SOINS"}},
        {"RACES", {"RACES", "CHIOTS", "REPRODUCTEURS"}, {"RACES", "CHIOTS", "CHIOTS_POIDS", "REPRODUCTEURS"}},
        {"EXPOS_CLASSES", {"EXPOS_CLASSES", "EXPOSITIONS"}, {"EXPOS_CLASSES", "EXPOSITIONS"}},
        {"TIERS", tiersDelete, tiersUpdate},
        {"TIERS_ALIAS", tiersDelete, tiersUpdate},
        {"TIERS_ALIAS_PRODUCTEUR", tiersDelete, tiersUpdate},
        {"REPROD_PROP_ALIAS", {"REPROD_PROP"}, {"REPROD_PROP"}},
        {"COULEURS", {"COULEURS"}, {"COULEURS"}},
    };
    // Both sides are sorted, so only membership is checked, not order.
    for (const Row &r : rows) {
        SCOPED_TRACE(r.label);
        EXPECT_EQ(labels(set.deleteTransaction(r.label)), sorted(r.onDelete));
        EXPECT_EQ(labels(set.updateTransaction(r.label)), sorted(r.onUpdate));
    }
    // deleteViews lists the views that deleting a medicine affects, including the alias
    // SOINS_ALIAS_2.
    EXPECT_EQ(labels(set.deleteViews("MEDICAMENTS")), sorted({"MEDOCPRECRIPTION", "SOINS", "SOINS_ALIAS_2"}));
}

// Another program plugs its own relations into the same engine. Here a set
// of one "clear" relation whose write is refused: the delete is refused and
// nothing changes.
TEST(Relations, AnotherSetRunsOnTheSameEngineAndAClearRuleChecksItsWrite)
{
    testsupport::TempProgramFolder folder;
    ASSERT_TRUE(rt::paths::ensureDataFolders());
    RelationSet set;
    // One relation numbered 1: deleting a MEDICAMENTS record clears SOINS.MEDICAMENT where it
    // equals NOM, found through KEY_MEDICAMENT. A change cascades, and "Soins" is the name shown
    // in messages.
    set.relations.push_back(Relation{1, "MEDICAMENTS", "SOINS", "NOM", "MEDICAMENT", "KEY_MEDICAMENT", {}, {},
                                     OnDelete::Clear, OnChange::Cascade, "Soins", {}});
    set.declaration = [](const QString &l) { return declarationElevage(l); };
    // Only MEDICAMENTS has procedures in this set, which is why COULEURS is unknown at the end of
    // the test.
    set.deleteLabels = set.updateLabels = set.snapLabels = {"MEDICAMENTS"};

    rt::db::TableSet tables(std::make_shared<rt::db::Connection>());
    auto &med = tables[MEDICAMENTS()];
    auto &soins = tables[SOINS()];
    const OpenTables open(tables, {&MEDICAMENTS(), &SOINS()}, 1);
    testsupport::KennelData(tables)
        .row(SOINS(), {{"ID", 1}, {"MEDICAMENT", "Clamoxyl"}})
        .row(SOINS(), {{"ID", 2}, {"MEDICAMENT", "Clamoxyl"}})
        .row(MEDICAMENTS(), {{"NOM", "Clamoxyl"}});

    // The trigger always sets a refusal text, but refuses only the update of care record 2. The
    // first clear is allowed and the second is refused.
    struct RefuseSecond : rt::db::Trigger {
        bool before(rt::db::Table &t, rt::db::Operation op, QString &refusal) override
        {
            refusal = QStringLiteral("non");
            return !(op == rt::db::Operation::Update && t.integer("ID") == 2);
        }
    };
    // The returned id is kept so the trigger can be removed before the second delete.
    const int trigger = rt::db::addTrigger("SOINS", std::make_shared<RefuseSecond>());
    {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, "Soins");
        // The delete returns 1 and shows a message naming Soins.
        EXPECT_EQ(RIDELETE(tables, set, "MEDICAMENTS"), 1);
    }
    rt::db::removeTrigger(trigger);
    EXPECT_EQ(med.records(), 1);
    soins.set(-1);
    int named = 0;
    while (soins.next() == 0)
        named += soins.text("MEDICAMENT") == "Clamoxyl";
    EXPECT_EQ(named, 2); // the first clear is undone too

    // Without the refusal both are cleared and the medicine goes.
    med.record().clear();
    med.setText("NOM", "Clamoxyl");
    ASSERT_EQ(med.get("KEY_NOM"), 0);
    EXPECT_EQ(RIDELETE(tables, set, "MEDICAMENTS"), 0);
    EXPECT_EQ(med.records(), 0);
    soins.set(-1);
    while (soins.next() == 0)
        EXPECT_EQ(soins.text("MEDICAMENT"), "");

    // A label the set does not know is a procedure not defined.
    testsupport::MessageAnswers answers;
    // An unknown label is refused with code 1, and the message names the procedure and the label.
    answers.answer(rt::msg::Ok, "RIDELETE:COULEURS");
    EXPECT_EQ(RIDELETE(tables, set, "COULEURS"), 1);
}

// Each window context keeps its own snapshot.
TEST(Relations, SnapshotsBelongToTheirContext)
{
    testsupport::TempProgramFolder folder;
    ASSERT_TRUE(rt::paths::ensureDataFolders());
    rt::db::TableSet tables(std::make_shared<rt::db::Connection>());
    Snapshot first, second;
    auto &races = tables[RACES()];
    races.record().clear();
    races.setText("LIBELLE", "Beauceron");
    // `first` keeps Beauceron, and the later snapshot into `second` leaves it unchanged.
    RISNAP(tables, first, "RACES");
    races.setText("LIBELLE", "Malinois");
    RISNAP(tables, second, "RACES");
    RISNAP(tables, second, "COMMUNES"); // a parent of no rule: nothing kept
    EXPECT_EQ(first.value("RACES").s, "Beauceron");
    EXPECT_EQ(second.value("RACES").s, "Malinois");
    // Only RACES is held in `second`, because the COMMUNES snapshot kept nothing.
    EXPECT_EQ(second.values.size(), 1u);
    // A label never snapshotted in this context reads as integer 0.
    EXPECT_EQ(first.value("TIERS").i, 0);
}

} // namespace
