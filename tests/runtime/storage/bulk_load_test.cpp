/*
 * Tests two loaders of the dogs table: BulkLoad, which replaces the table's rows through begin,
 * one add per record and finish, and AddMissing, which adds only records whose unique keys are
 * still free. Records are built apart from any table with dog() and checked by reading names in
 * key order through namesInKey. The tests show that a finished load keeps the table's keys and
 * lets another instance open it, that a failed or abandoned load leaves the old rows, and that a
 * transaction the caller opened beforehand still undoes what either loader wrote.
 */
#include "runtime/storage/bulk_load.h"

#include "tests/runtime/storage/test_tables.h"
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

using namespace rt::db;
using namespace storagetest;

namespace {

// Clearing first keeps fields of the previous record from carrying into this one.
void putDog(Table &t, int id, const QString &nom, const QString &affixe = QString())
{
    t.record().clear();
    t.setInteger("ID", id);
    t.setText("NOM", nom);
    t.setText("AFFIXE", affixe);
    ASSERT_EQ(t.add(), kOk) << t.error().driverText.toStdString();
}

// Reads from the start of the key until next fails, so an empty table gives an empty list.
QStringList namesInKey(Table &t, const QString &key)
{
    QStringList out;
    t.set(key);
    while (t.next() == kOk)
        out << t.text("NOM");
    return out;
}

// A record of the dogs layout outside any table; the memo "note <id>" lets a test check memos
// survive the load.
Record dog(int id, const QString &nom, const QString &affixe = QString())
{
    Record r(dogs());
    r.setInteger("ID", id);
    r.setText("NOM", nom);
    r.setText("AFFIXE", affixe);
    r.setMemo("COMMENTAIRE", QStringLiteral("note %1").arg(id));
    return r;
}

} // namespace

TEST(BulkLoad, ReplacesTheTableWithItsKeysAndBookkeeping)
{
    testsupport::TempProgramFolder folder;
    TableSet set;
    Table &t = ready(set, dogs());
    putDog(t, 1, "Ancien");
    BulkLoad load(t);
    ASSERT_EQ(load.begin(), kOk);
    for (const Record &r : {dog(3, "Zorro"), dog(1, "Bella", "du Val"), dog(2, "max")})
        ASSERT_EQ(load.add(r), kOk) << load.error().driverText.toStdString();
    ASSERT_EQ(load.finish(), kOk) << load.error().driverText.toStdString();
    EXPECT_EQ(load.added(), 3);
    EXPECT_EQ(t.records(), 3);
    // The old "Ancien" is gone, and lowercase "max" falls between "Bella" and "Zorro", so this key
    // does not order by byte value.
    EXPECT_EQ(namesInKey(t, "KEY_NOM"), (QStringList{"Bella", "max", "Zorro"}));
    t.record().clear();
    t.setInteger("ID", 2);
    ASSERT_EQ(t.get("KEY_ID"), kOk);
    EXPECT_EQ(t.text("NOM"), "max");
    EXPECT_EQ(t.memo("COMMENTAIRE"), "note 2");
    // The table keeps its owner check and keys: another instance opens it,
    // and a write that repeats a unique key is refused by the built key.
    TableSet other;
    Table &o = other[dogs()];
    ASSERT_EQ(o.open(), kOk);
    EXPECT_EQ(o.records(), 3);
    o.record().clear();
    o.setInteger("ID", 2);
    o.setText("NOM", "autre");
    // The unique id key was rebuilt by the load, so repeating id 2 is refused.
    EXPECT_EQ(o.add(), kDuplicateKey);
}

TEST(BulkLoad, AFailedOrAbandonedLoadLeavesTheTableAsItWas)
{
    testsupport::TempProgramFolder folder;
    TableSet set;
    Table &t = ready(set, dogs());
    putDog(t, 1, "Ancien");
    struct Case {
        const char *name;
        std::vector<Record> rows;
        bool finish;
        int result;
    };
    // Both adds of id 1 return kOk; the repeat is only reported by finish.
    const Case cases[] = {
        {"a unique key repeated", {dog(1, "A"), dog(1, "B")}, true, kDuplicateKey},
        {"abandoned", {dog(5, "A")}, false, kOk},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            BulkLoad load(t);
            ASSERT_EQ(load.begin(), kOk);
            for (const Record &r : c.rows)
                ASSERT_EQ(load.add(r), kOk);
            // Without finish the load is destroyed at the end of the scope, which must leave the
            // old rows.
            if (c.finish) {
                EXPECT_EQ(load.finish(), c.result);
            }
        }
        EXPECT_EQ(namesInKey(t, "KEY_NOM"), QStringList{"Ancien"});
    }
    // A value the field cannot take is refused at once.
    BulkLoad load(t);
    ASSERT_EQ(load.begin(), kOk);
    // Unlike a repeated key, 21 characters in NOM are refused at add, before finish.
    EXPECT_EQ(load.add(dog(9, QString(21, u'x'))), kDriver);
}

TEST(BulkLoad, TheCallersRollbackUndoesAFinishedLoad)
{
    testsupport::TempProgramFolder folder;
    TableSet set;
    Table &t = ready(set, dogs());
    Table &c = ready(set, care());
    putDog(t, 1, "Ancien");
    // The caller's transaction covers both tables and is open before the load, so finish runs
    // inside it.
    ASSERT_EQ(set.begin({&t, &c}), kOk);
    {
        BulkLoad load(t);
        ASSERT_EQ(load.begin(), kOk);
        ASSERT_EQ(load.add(dog(7, "Neuf")), kOk);
        ASSERT_EQ(load.finish(), kOk);
        EXPECT_EQ(namesInKey(t, "KEY_NOM"), QStringList{"Neuf"});
    }
    // Rolling back undoes the whole replacement, bringing back "Ancien".
    set.rollback();
    EXPECT_EQ(namesInKey(t, "KEY_NOM"), QStringList{"Ancien"});
}

TEST(AddMissing, AddsOnlyTheRecordsWhoseUniqueKeysAreFreeAndTheRollbackUndoesThem)
{
    testsupport::TempProgramFolder folder;
    TableSet set;
    Table &t = ready(set, dogs());
    putDog(t, 1, "Ancien");
    Table &c = ready(set, care());
    ASSERT_EQ(set.begin({&t, &c}), kOk);
    {
        AddMissing add(t);
        // Id 1 is taken: that one is passed over, the record there stays.
        for (const Record &r : {dog(2, "Bella"), dog(1, "Autre"), dog(3, "max")})
            ASSERT_EQ(add.add(r), kOk) << add.error().driverText.toStdString();
        // Two records went in; id 1 was passed over rather than failing the loop.
        EXPECT_EQ(add.added(), 2);
        EXPECT_EQ(add.passedOver(), 1);
        // A value the field cannot take is refused.
        EXPECT_EQ(add.add(dog(9, QString(21, u'x'))), kDriver);
        EXPECT_EQ(namesInKey(t, "KEY_NOM"), (QStringList{"Ancien", "Bella", "max"}));
    }
    set.rollback();
    EXPECT_EQ(namesInKey(t, "KEY_NOM"), QStringList{"Ancien"});
}
