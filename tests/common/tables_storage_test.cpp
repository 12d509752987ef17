// The breeding tables, and the invoicing and bookkeeping ones, on a real
// folder: every container made on a first start, every table and alias
// round-tripping boundary values, and every key behaving as declared
// (uniqueness, blanks left out, order).
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "common/tables/triggers.h"

#include "runtime/paths.h"
#include "runtime/storage/tableset.h"
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <set>

using namespace common;
using rt::db::Record;
using rt::db::Table;
using rt::db::TableDecl;

namespace {

std::string name(const TableDecl &d) { return d.label().toStdString(); }

// Every field at the highest value it holds (the ids at the table's id
// limit), every memo full.
void fillHighest(Table &t)
{
    Record &r = t.record();
    r.clear(1);
    const TableDecl &d = t.decl();
    if (d.fieldIndex("ID") >= 0)
        r.setInteger("ID", idMaximal(d));
    for (int m = 0; m < int(d.memos().size()); ++m)
        r.setMemo(m, QString(d.memos()[size_t(m)].maxChars, QChar(0x00E9)));
}

// Gives every slot of r a value from one of two series: the key's
// components take `keyValue` (1 → "a" / 1, 2 → "B" / 2), the other slots
// `otherValue` (a text of that digit, the number itself), so that two
// records differ everywhere but where the test wants them equal.
void fillForKey(Record &r, const std::set<int> &keySlots, int keyValue, int otherValue)
{
    const TableDecl &d = r.decl();
    for (int s = 0; s < d.slotCount(); ++s) {
        const rt::db::FieldType &type = d.fields()[size_t(d.fieldOfSlot(s))].type;
        const bool inKey = keySlots.count(s) > 0;
        const int v = inKey ? keyValue : otherValue;
        if (type.isText())
            r.slot(s).s = inKey ? (v == 0 ? QString() : v == 1 ? QStringLiteral("a") : QStringLiteral("B"))
                                : QString::number(v);
        else
            r.slot(s).i = v;
    }
}

int openOrCreate(Table &t)
{
    int rc = t.open();
    if (rc == rt::db::kNotFound) {
        rc = t.create();
        if (rc == rt::db::kOk)
            rc = t.open();
    }
    return rc;
}

// The breeding declarations, then the invoicing and bookkeeping ones.
std::vector<const TableDecl *> toutesDeclarations()
{
    std::vector<const TableDecl *> all = declarationsElevage();
    all.insert(all.end(), declarationsGestion().begin(), declarationsGestion().end());
    return all;
}

std::set<int> slotsOf(const rt::db::KeyDecl &k)
{
    std::set<int> s;
    for (const auto &c : k.components)
        s.insert(c.slot);
    return s;
}

} // namespace

TEST(BreedingTables, FirstStartCreatesEveryContainerAndOneSettingsRecord)
{
    testsupport::TempProgramFolder folder;
    ASSERT_TRUE(rt::paths::ensureDataFolders());
    QString failed;
    ASSERT_EQ(creerDonneesElevage(&failed), 0) << failed.toStdString();

    const char *containers[] = {"Reprod.tps", "Chiots.tps", "Sante.tps", "Tiers.tps",
                                "Reprod_Prop.tps", "LivreES.tps", "Expos.tps",
                                "Travail.tps", "FichiersLibres.tps", "communes.tps",
                                "News.tps", "BaseWinSISCAT.tps", "ID_SZ.tps"};
    for (const char *c : containers)
        EXPECT_TRUE(QFileInfo::exists(folder.file(QStringLiteral("Fichiers/") + c))) << c;
    // Nothing opens the agenda, so nothing creates it.
    EXPECT_FALSE(QFileInfo::exists(folder.file("Fichiers/agenda.tps")));

    rt::db::TableSet set;
    for (const TableDecl *d : tablesElevage()) {
        if (d == &AGENDA())
            continue;
        EXPECT_EQ(set[*d].open(), 0) << name(*d);
    }
    EXPECT_EQ(set[PROPRIETAIRES()].records(), 1);

    // A second start finds everything and adds nothing.
    ASSERT_EQ(creerDonneesElevage(), 0);
    EXPECT_EQ(set[PROPRIETAIRES()].records(), 1);
}

TEST(BreedingTables, EveryTableAndAliasKeepsBoundaryValues)
{
    testsupport::TempProgramFolder folder;
    ASSERT_TRUE(rt::paths::ensureDataFolders());
    Declencheurs triggers(labelsDeclencheursElevage());
    rt::db::TableSet writer;
    rt::db::TableSet reader(std::make_shared<rt::db::Connection>());

    for (const TableDecl *d : toutesDeclarations()) {
        Table &t = writer[*d];
        ASSERT_EQ(openOrCreate(t), 0) << name(*d);
        ASSERT_EQ(t.empty(), 0) << name(*d);

        fillHighest(t);
        const Record highest = t.record();
        ASSERT_EQ(t.add(), 0) << name(*d) << " " << t.error().driverText.toStdString();

        // Read back by another connection, as another program would.
        Table &r = reader[*d];
        ASSERT_EQ(r.open(), 0);
        ASSERT_EQ(r.reget(t.position()), 0) << name(*d);
        EXPECT_TRUE(r.record().sameAs(highest)) << name(*d);

        // The lowest values too, written over it.
        t.record().clear(-1);
        t.record().clearMemos();
        const Record lowest = t.record();
        ASSERT_EQ(t.put(), 0) << name(*d);
        ASSERT_EQ(r.reget(t.position()), 0);
        EXPECT_TRUE(r.record().sameAs(lowest)) << name(*d);
        ASSERT_EQ(t.deleteRecord(), 0) << name(*d);
        EXPECT_EQ(t.records(), 0);
        r.close();
        t.close();
    }
}

// Each key of each table, through the table and through one alias of it:
// a repeated value is refused with 40 exactly where a unique key covers
// it, a blank record has no entry in an optional key, and the order follows
// the key's first component, without regard to case.
TEST(BreedingTables, EveryKeyBehavesAsDeclared)
{
    testsupport::TempProgramFolder folder;
    ASSERT_TRUE(rt::paths::ensureDataFolders());
    rt::db::TableSet set;
    ASSERT_EQ(creerDonneesElevage(), 0);
    ASSERT_EQ(creerDonneesGestion(), 0);

    for (const TableDecl *d : toutesDeclarations()) {
        Table &t = set[*d];
        ASSERT_EQ(openOrCreate(t), 0) << name(*d);
        const auto &keys = d->keys();
        for (int k = 0; k < int(keys.size()); ++k) {
            const std::string where = name(*d) + " " + libelleCle(*d, k).toStdString();
            const std::set<int> kSlots = slotsOf(keys[size_t(k)]);
            ASSERT_EQ(t.empty(), 0);

            // Order: the "B" / 2 record is added first, the "a" / 1 second.
            fillForKey(t.record(), kSlots, 2, 3);
            ASSERT_EQ(t.add(), 0) << where;
            fillForKey(t.record(), kSlots, 1, 4);
            ASSERT_EQ(t.add(), 0) << where;
            ASSERT_EQ(t.set(k), 0);
            ASSERT_EQ(t.next(), 0);
            const bool descending = keys[size_t(k)].components.front().descending;
            const int firstSlot = keys[size_t(k)].components.front().slot;
            const Record::Value &v = t.record().slot(firstSlot);
            const bool lowFirst = v.i == 1 || v.s == u"a";
            EXPECT_EQ(lowFirst, !descending) << where;

            // A third record repeating the key's values: refused where a
            // unique key's components are all among this key's.
            bool covered = false;
            for (const auto &u : keys)
                if (u.unique()) {
                    const std::set<int> us = slotsOf(u);
                    covered = covered
                        || std::includes(kSlots.begin(), kSlots.end(), us.begin(), us.end());
                }
            fillForKey(t.record(), kSlots, 1, 5);
            EXPECT_EQ(t.add(), covered ? rt::db::kDuplicateKey : rt::db::kOk) << where;

            // A record blank in every component: in the key unless optional.
            ASSERT_EQ(t.empty(), 0);
            fillForKey(t.record(), kSlots, 0, 6);
            ASSERT_EQ(t.add(), 0) << where;
            EXPECT_EQ(t.records(k), keys[size_t(k)].optional() ? 0 : 1) << where;
        }
        t.close();
    }
}
