/*
 * Checks the table layer over SQLite containers, each test in its own temporary program folder.
 * Most tests build a TableSet, make tables ready through the helpers of test_tables.h, then write,
 * position and read through Table while checking the returned codes and the error's driver code
 * and text. The declaration side covers layouts, offsets and signature comparisons, and the open
 * path covers widening, key extension, passwords and damaged files. A few tests reach under the
 * layer with raw sqlite3 calls, to drop an index or read a query plan. Separate connections,
 * aliases and a worker thread show how instances of one table see each other's writes.
 */
#include "tests/runtime/storage/test_tables.h"

#include "runtime/cp1252.h"
#include "runtime/storage/triggers.h"
#include "tests/support/program_folder.h"

#include <QFile>
#include <QThread>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace rt::db;
using namespace storagetest;

// The record length and offsets come only from the declaration; no container is opened here.
TEST(StorageDeclaration, OffsetsLengthsAndNamesFollowTheDeclaration)
{
    const TableDecl &d = dogs();
    // 4+20+20+4+15+4+1+3*2 + filler 2 + 5+1+2+4+4
    EXPECT_EQ(d.recordLength(), 92);
    // The fields before CODE take 4+20+20+4+15+4+1+6 = 74 bytes and the filler 2 more, so CODE
    // starts at 76. CODE's 5 bytes and the last 1+2+4+4 bring the total to 92.
    EXPECT_EQ(d.fields()[size_t(d.fieldIndex("CODE"))].offset, 76);
    // Field names are matched ignoring case, with or without the table prefix.
    EXPECT_EQ(d.fieldIndex("dog:nom"), d.fieldIndex("NOM"));
    // Keys are found by name the same way: prefixed or bare, upper or lower case, giving the key's
    // position in the declaration.
    EXPECT_EQ(d.keyIndex("DOG:KEY_ID"), 0);
    EXPECT_EQ(d.keyIndex("key_ident"), 3);
    EXPECT_EQ(d.keyDisplayName(3), "DOG:KEY_IDENT");
    // An alias keeps the base layout, so the two signatures match, but it reports its own label
    // and prefix in every display name.
    const TableDecl &a = dogsAlias();
    EXPECT_EQ(a.label(), "DOGS_ALIAS");
    EXPECT_EQ(a.baseLabel(), "DOGS");
    EXPECT_EQ(a.keyDisplayName(3), "DGA:KEY_IDENT");
    EXPECT_EQ(a.fieldDisplayName(1), "DGA:NOM");
    EXPECT_EQ(a.layoutSignature(), d.layoutSignature());
    // The disk name joins the container path and the table name inside it with backslashes.
    EXPECT_EQ(d.fullDiskName(), "Fichiers\\Kennel.tps\\!Dogs.tps");
}

// Every numeric field is written at the edges of its range, and each text at its length and
// code-page limits. Refused values must come back as a driver error naming the field.
TEST(StorageValues, EveryWriteIsCheckedAgainstItsFieldAndNothingWraps)
{
    testsupport::TempProgramFolder folder;
    TableSet set;
    Table &t = ready(set, dogs());
    // Each case writes one value into a fresh record and says whether the add must succeed.
    struct Case {
        const char *field;
        qint64 value;
        bool fits;
    } numbers[] = {
        {"COMPTE", 255, true},   {"COMPTE", 256, false},  {"COMPTE", -1, false},
        {"NOTES", -32768, true}, {"NOTES", 32768, false}, {"NUMERO", 65535, true},
        {"NUMERO", 65536, false}, {"ID", 2147483647, true}, {"ID", 2147483648LL, false},
        {"TOTAL", 4294967295LL, true}, {"TOTAL", -1, false},
        {"POIDS", 9999999, true}, {"POIDS", -9999999, true}, {"POIDS", 10000000, false},
        {"NAISSANCE", -1, false}, {"HEURE", 8640000, true}, {"HEURE", 8640001, false},
    };
    // The id grows by one per record, and the name "n<id>" changes with it, so no unique key
    // refuses a case for a reason other than its value.
    int id = 1;
    for (const Case &c : numbers) {
        t.record().clear();
        t.setInteger("ID", id++);
        t.setText("NOM", QString("n%1").arg(id));
        if (QString(c.field) == "ID")
            t.setInteger("ID", c.value);
        else
            t.setInteger(c.field, c.value);
        // For example COMPTE holds 0 to 255: 256 and -1 are refused instead of being stored modulo
        // 256. A 16-bit id stops at 65535 the same way.
        const int rc = t.add();
        if (c.fits) {
            EXPECT_EQ(rc, kOk) << c.field << " " << c.value;
        } else {
            // An out-of-range value is not kOk but kDriver, with kValueOutOfRange as the driver
            // code.
            EXPECT_EQ(rc, kDriver) << c.field << " " << c.value;
            EXPECT_EQ(t.error().driverCode, kValueOutOfRange);
            // The driver text names the field with its table prefix, for example "DOG:COMPTE".
            EXPECT_TRUE(t.error().driverText.contains(QString("DOG:") + c.field))
                << t.error().driverText.toStdString();
        }
    }
    // The same check for texts, where the expected driver code tells which rule refuses the value.
    struct TextCase {
        const char *field;
        QString value;
        int driverCode; // 0: accepted
    } texts[] = {
        {"NOM", QString(20, u'x'), 0},
        {"NOM", QString(19, u'x') + "    ", 0}, // trailing blanks are not kept
        {"NOM", QString(21, u'x'), kTextTooLong},
        {"CODE", "abcd", 0},
        {"CODE", "abcde", kTextTooLong}, // a CSTRING keeps a byte for its end
        {"NOM", QString::fromUtf8("Œuvre €"), 0},
        {"NOM", QString::fromUtf8("chien ✓"), kTextNotEncodable},
    };
    for (const TextCase &c : texts) {
        t.record().clear();
        t.setInteger("ID", id++);
        t.setText("NOM", QString("t%1").arg(id));
        t.setText(c.field, c.value);
        // Nineteen x's plus four blanks fit in NOM's 20 because the blanks are dropped before the
        // length check.
        const int rc = t.add();
        EXPECT_EQ(rc, c.driverCode ? kDriver : kOk) << c.field << " " << c.value.toStdString();
        if (c.driverCode)
            EXPECT_EQ(t.error().driverCode, c.driverCode);
        else
            EXPECT_EQ(t.text(c.field), rt::db::trimRight(c.value));
    }
    t.record().clear();
    t.setInteger("ID", id++);
    // A memo over its limit is refused like a text, under the same code, and named as
    // DOG:COMMENTAIRE.
    t.setMemo("COMMENTAIRE", QString(51, u'm'));
    EXPECT_EQ(t.add(), kDriver);
    EXPECT_EQ(t.error().driverCode, kTextTooLong);
    EXPECT_TRUE(t.error().driverText.contains("DOG:COMMENTAIRE"));
}

// Each block opens a new TableSet on the same folder, so state left on disk by one block is what
// the next one opens.
TEST(StorageOpen, OpeningReportsWhatTheCallersTest)
{
    testsupport::TempProgramFolder folder;
    {
        TableSet set;
        Table &t = set[dogs()];
        // A missing container gives kNotFound, and the failed open does not create the file.
        EXPECT_EQ(t.open(), kNotFound); // no container
        EXPECT_FALSE(QFile::exists(folder.file("Fichiers/Kennel.tps")));
        EXPECT_EQ(t.create(), kOk);
        // Creating a table that already exists is a driver error, kTableExists, not kOk.
        EXPECT_EQ(t.create(), kDriver);
        EXPECT_EQ(t.error().driverCode, kTableExists);
        EXPECT_EQ(t.open(), kOk);
        // A table already open in this set is not opened twice.
        EXPECT_EQ(t.open(), kAlreadyOpen);
        // A second table of the same container is another table.
        Table &a = set[care()];
        EXPECT_EQ(a.open(), kNotFound);
        // Table names in a container ignore case.
        static const TableDecl upper = TableDecl("DOGS2", "DG2", "Dogs", "fichiers\\KENNEL\\!DOGS.TPS")
                                           .owner()
                                           .field("ID", ft::Long);
        Table &u = set[upper];
        // The table is found although its name and path differ in case from the stored ones, but
        // its single LONG field does not match the stored layout.
        EXPECT_EQ(u.open(), kLayoutMismatch); // found, but declared otherwise
    }
    {
        // A key added at the end of the declaration is built at open.
        static const TableDecl rekeyed = [] {
            // The alias is the dogs declaration with one more key, KEY_SEXE, appended after the
            // existing keys.
            TableDecl d = dogs().alias("DOGS_REKEYED", "DGR");
            d.key("KEY_SEXE", {"SEXE", "NOM"}, key::Dup);
            return d;
        }();
        TableSet set;
        Table &t = set[rekeyed];
        // Opening under the extended declaration builds the missing index and succeeds.
        EXPECT_EQ(t.open(), kOk);
        // Keys declared otherwise: the original declaration now finds keys
        // it does not declare, 46 until the keys are rebuilt.
        Table &o = set[dogs()];
        // The container now holds a key the original declaration does not have, so open reports
        // kKeysInvalid. buildKeys rebuilds the keys to this declaration, and the next open
        // succeeds.
        EXPECT_EQ(o.open(), kKeysInvalid);
        EXPECT_EQ(o.buildKeys(), kOk);
        EXPECT_EQ(o.open(), kOk);
    }
    {
        // A missing index (damaged file) is 46 too.
        sqlite3 *db = nullptr;
        // Raw SQLite drops one of the table's indexes behind the layer's back, so the stored keys
        // no longer match the declaration.
        ASSERT_EQ(sqlite3_open(QFile::encodeName(folder.file("Fichiers/Kennel.tps")).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "DROP INDEX \"Dogs.tps#k2\"", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        TableSet set;
        Table &t = set[dogs()];
        EXPECT_EQ(t.open(), kKeysInvalid);
        EXPECT_EQ(t.buildKeys(), kOk);
        EXPECT_EQ(t.open(), kOk);
    }
    {
        // A file that is not a container of ours is invalid.
        QFile f(folder.file("Fichiers/Towns.tps"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Four kilobytes of 'x' are not an SQLite database; open reports this as a layout mismatch
        // rather than a driver error.
        f.write(QByteArray(4096, 'x'));
        f.close();
        TableSet set;
        EXPECT_EQ(set[towns()].open(), kLayoutMismatch);
    }
}

// Widening decides whether a stored layout can be opened under a new declaration without losing
// any value.
TEST(StorageOpen, AWidenedLayoutIsTakenAtOpenAndAnyOtherChangeRefused)
{
    struct Case {
        const char *stored, *declared;
        bool widens;
    } cases[] = {
        {"LONG;STRING(20)|", "LONG;STRING(20)|", true},
        {"USHORT;CSTRING(3)|", "LONG;CSTRING(4)|", true},
        {"BYTE;SHORT|MEMO(100)", "USHORT;LONG|MEMO(200)", true},
        {"DECIMAL(5,2)|", "DECIMAL(7,2)|", true},
        {"STRING(2);FILLER(2)|", "STRING(4)|", true}, // fillers are not stored
        {"LONG[3]|", "LONG[3]|", true},
        {"STRING(20)|", "STRING(19)|", false},
        {"STRING(20)|", "CSTRING(20)|", false},
        {"SHORT|", "ULONG|", false}, // a negative value would not fit
        {"ULONG|", "LONG|", false},
        {"DECIMAL(5,2)|", "DECIMAL(7,3)|", false},
        {"LONG|", "LONG;LONG|", false},
        {"LONG[3]|", "LONG[4]|", false},
        {"LONG|MEMO(100)", "LONG|", false},
        {"LONG|", "DATE|", false},
    };
    // A layout widens when every stored value fits the declared type. Examples: USHORT to LONG;
    // CSTRING(3) to CSTRING(4); DECIMAL(5,2) to DECIMAL(7,2), where the scale stays. Identical
    // layouts count as widening. Fewer or more fields, a changed array size, a dropped memo,
    // another kind, or a changed scale are refused.
    for (const Case &c : cases)
        EXPECT_EQ(TableDecl::layoutWidens(QString::fromLatin1(c.stored), QString::fromLatin1(c.declared)), c.widens)
            << c.stored << " -> " << c.declared;

    // A container of the narrow layout, opened by a program that widened a
    // text and a 16-bit number: its records stay, wider values go in.
    testsupport::TempProgramFolder folder;
    // Three declarations of one container: the stored narrow one, a wider one, and one whose PLACE
    // is shorter than stored.
    static const TableDecl narrow = TableDecl("RESULTS", "RES", "Results", "Fichiers\\Results.tps")
                                        .field("ID", ft::UShort)
                                        .field("PLACE", ft::CString(3))
                                        .key("KEY_ID", {"ID"}, key::Unique);
    static const TableDecl wide = TableDecl("RESULTS", "RES", "Results", "Fichiers\\Results.tps")
                                      .field("ID", ft::Long)
                                      .field("PLACE", ft::CString(4))
                                      .key("KEY_ID", {"ID"}, key::Unique);
    static const TableDecl other = TableDecl("RESULTS", "RES", "Results", "Fichiers\\Results.tps")
                                       .field("ID", ft::Long)
                                       .field("PLACE", ft::CString(2))
                                       .key("KEY_ID", {"ID"}, key::Unique);
    {
        TableSet set;
        Table &t = set[narrow];
        ASSERT_EQ(t.create(), kOk);
        ASSERT_EQ(t.open(), kOk);
        // 65535 is the largest USHORT, so this record only fits the narrow layout at its very
        // edge.
        t.setInteger("ID", 65535);
        t.setText("PLACE", "12");
        ASSERT_EQ(t.add(), kOk);
    }
    {
        TableSet set;
        Table &t = set[wide];
        // The first open under the wide declaration takes the wider layout, and the old record is
        // found by its id.
        ASSERT_EQ(t.open(), kOk);
        t.setInteger("ID", 65535);
        ASSERT_EQ(t.get("KEY_ID"), kOk);
        EXPECT_EQ(t.record().text("PLACE"), "12");
        t.record().clear();
        // 70000 exceeds a USHORT, and "123" needs CSTRING(4) (three characters plus the end byte);
        // both are accepted only after the widening.
        t.setInteger("ID", 70000);
        t.setText("PLACE", "123");
        EXPECT_EQ(t.add(), kOk);
    }
    {
        // Narrower again, or another kind: refused, nothing changed.
        TableSet n, o, set;
        // After the widening the stored layout is the wide one, so the narrow declaration now
        // narrows ID and PLACE and is refused. The other declaration narrows PLACE to 2 and is
        // refused too.
        EXPECT_EQ(n[narrow].open(), kLayoutMismatch);
        EXPECT_EQ(o[other].open(), kLayoutMismatch);
        Table &t = set[wide];
        ASSERT_EQ(t.open(), kOk);
        // The refused opens changed nothing: both records are still there.
        EXPECT_EQ(t.records(), 2);
    }
}

TEST(StorageOpen, KeysAddedAtTheEndOfADeclarationAreBuiltAtOpen)
{
    struct Case {
        const char *stored, *declared;
        bool extends;
    } cases[] = {
        {"U(0)+B", "U(0);DO(1)+B", true},
        {"U(0);D(1)+B", "U(0);D(1);DO(2)+B", true},
        {"+B", "U(0)+B", true},
        {"U(0)+B", "U(0)+B", false},
        {"U(0);D(1)+B", "U(0)+B", false},       // a key taken away
        {"U(0)+B", "U(0,1);D(1)+B", false},     // a key changed
        {"D(1)+B", "U(0);D(1)+B", false},       // a key put before
        {"U(0)", "U(0);D(1)+B", false},         // before drafts: its own path
    };
    // Keys extend only when the declared list is the stored list with new keys appended. A removed
    // key, a changed key, a key put before the others, or identical lists do not extend. A stored
    // signature without the trailing "+B" part is also not extended here.
    for (const Case &c : cases)
        EXPECT_EQ(TableDecl::keysExtend(QString::fromLatin1(c.stored), QString::fromLatin1(c.declared)), c.extends)
            << c.stored << " -> " << c.declared;

    // A container of the older declaration opens with the new key in place
    // and its records read in that key's order.
    testsupport::TempProgramFolder folder;
    static const TableDecl before = TableDecl("YEARS", "YRS", "Years", "Fichiers\\Years.tps")
                                        .field("YEAR", ft::UShort)
                                        .field("JOURNAL", ft::String(3))
                                        .key("KEY_YEAR", {"YEAR"}, key::Unique);
    // The same table as before, with one more key appended; it allows duplicates and is optional.
    static const TableDecl after = TableDecl("YEARS", "YRS", "Years", "Fichiers\\Years.tps")
                                       .field("YEAR", ft::UShort)
                                       .field("JOURNAL", ft::String(3))
                                       .key("KEY_YEAR", {"YEAR"}, key::Unique)
                                       .key("KEY_JOURNAL", {"JOURNAL"}, key::Dup | key::Optional);
    {
        TableSet set;
        Table &t = set[before];
        ASSERT_EQ(t.create(), kOk);
        ASSERT_EQ(t.open(), kOk);
        // The 2025 record has a blank journal, which the optional key will leave out.
        for (auto [year, journal] : {std::pair{2023, "VTE"}, {2024, "VAB"}, {2025, ""}}) {
            t.record().clear();
            t.setInteger("YEAR", year);
            t.setText("JOURNAL", QString::fromLatin1(journal));
            ASSERT_EQ(t.add(), kOk);
        }
    }
    {
        TableSet set;
        Table &t = set[after];
        // Opening under the later declaration builds KEY_JOURNAL over the existing records.
        ASSERT_EQ(t.open(), kOk);
        QStringList order;
        t.set(QStringLiteral("KEY_JOURNAL"));
        while (t.next() == kOk)
            order << t.text("JOURNAL");
        EXPECT_EQ(order, QStringList({"VAB", "VTE"})); // a blank journal is not in the optional key
    }
    {
        // Opened again: nothing left to build.
        TableSet set;
        // The built key is now stored, so this open has nothing left to build and returns kOk.
        EXPECT_EQ(set[after].open(), kOk);
    }
}

TEST(StorageOpen, ProtectedTableRefusesAnotherOwnerPassword)
{
    testsupport::TempProgramFolder folder;
    {
        TableSet set;
        ready(set, dogs());
        QFile::remove(folder.file("Fichiers/Towns.tps"));
        ready(set, towns());
    }
    // Under another owner password, the owner-protected dogs table refuses both opening and
    // rebuilding its keys. Towns is opened as usual.
    setOwnerPassword("AUTREMOTDEPASSE");
    {
        TableSet set;
        EXPECT_EQ(set[dogs()].open(), kAccessDenied);
        EXPECT_EQ(set[dogs()].buildKeys(), kAccessDenied);
        EXPECT_EQ(set[towns()].open(), kOk); // no owner password
    }
    // Setting an empty password undoes the test's own password before the ini file is tried.
    setOwnerPassword({});
    {
        // The shared setting beside the programs names the password too.
        QFile ini(folder.file("zemb.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The same other password, named this time in zemb.ini in the program folder, refuses the
        // open too.
        ini.write("[Fichiers]\nMotDePasseProprietaire=AUTREMOTDEPASSE\n");
        ini.close();
        TableSet set;
        EXPECT_EQ(set[dogs()].open(), kAccessDenied);
        // The ini file is removed so that the last open runs without it.
        QFile::remove(folder.file("zemb.ini"));
    }
    TableSet set;
    EXPECT_EQ(set[dogs()].open(), kOk);
    // The password itself is nowhere in the file.
    QFile f(folder.file("Fichiers/Kennel.tps"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("ZEBRALOTUSKNIT"));
}

// Numbering gives a new record the last id plus one, starting at 1. It reports a failed add
// instead of wrapping or looping.
TEST(StorageNumbering, FirstIdIsOneThenLastPlusOneAndFailuresAreReported)
{
    testsupport::TempProgramFolder folder;
    TableSet set;
    Table &t = ready(set, dogs());
    t.record().clear();
    t.setText("NOM", "Premier");
    t.setMemo("COMMENTAIRE", "primé");
    // On an empty table the first id is 1, and the fields already primed in the buffer stay as
    // they were.
    ASSERT_EQ(addNumbered(t, "KEY_ID"), Numbering::Added);
    EXPECT_EQ(t.integer("ID"), 1);
    EXPECT_EQ(t.text("NOM"), "Premier");
    addDog(t, 41, "Autre");
    t.record().clear();
    t.setText("NOM", "Suivant");
    // Only two records exist, but the last id is 41, so the next number is 42, not 3.
    ASSERT_EQ(addNumbered(t, "KEY_ID"), Numbering::Added);
    EXPECT_EQ(t.integer("ID"), 42);
    t.record().clear();
    // Rereading at the remembered position shows that the numbered add stored the primed name.
    ASSERT_EQ(t.reget(t.position()), kOk);
    EXPECT_EQ(t.text("NOM"), "Suivant");

    // Every add refused (the name clashes in a unique key): three attempts,
    // then the caller's message 25.
    t.record().clear();
    t.setText("NOM", "Suivant");
    // The same name with a blank affix and date clashes in the unique KEY_NOM_AFFIXE key on every
    // attempt. Numbering gives up with AddFailed, and the count stays at 3.
    EXPECT_EQ(addNumbered(t, "KEY_ID"), Numbering::AddFailed);
    EXPECT_EQ(t.errorCode(), kDuplicateKey);
    EXPECT_EQ(t.duplicateKey(), t.keyIndex("KEY_NOM_AFFIXE"));
    EXPECT_EQ(t.text("NOM"), "Suivant"); // the primed buffer is kept
    EXPECT_EQ(t.records(), 3);

    // A 16-bit id stops at 65535 instead of wrapping.
    static const TableDecl small = TableDecl("SMALL", "SML", "Small", "Fichiers\\Kennel.tps\\!Small.tps")
                                       .owner()
                                       .field("ID", ft::UShort)
                                       .key("KEY_ID", {"ID"}, key::Unique);
    Table &s = ready(set, small);
    s.setInteger("ID", 65535);
    ASSERT_EQ(s.add(), kOk);
    // The last id is already 65535; the next, 65536, is out of the USHORT range, so numbering
    // fails with kValueOutOfRange.
    EXPECT_EQ(addNumbered(s, "KEY_ID"), Numbering::AddFailed);
    EXPECT_EQ(s.error().driverCode, kValueOutOfRange);
}

// IDENT's key is unique but optional: blanks are never a clash and are left out of the key's
// order, its count and lookups.
TEST(StorageKeys, OptionalUniqueKeyAcceptsBlanksAndSkipsThemInItsOrder)
{
    testsupport::TempProgramFolder folder;
    TableSet set;
    Table &t = ready(set, dogs());
    EXPECT_EQ(addDog(t, 1, "Alpha"), kOk);
    // Alpha and Beta both have a blank number, and the unique key accepts the second one.
    EXPECT_EQ(addDog(t, 2, "Beta"), kOk);          // second blank number
    EXPECT_EQ(addDog(t, 3, "Gamma", "250ABC"), kOk);
    // The key ignores case, so "250abc" is the same value as "250ABC".
    EXPECT_EQ(addDog(t, 4, "Delta", "250abc"), kDuplicateKey); // case ignored
    EXPECT_EQ(t.duplicateKey(), t.keyIndex("KEY_IDENT"));
    EXPECT_EQ(addDog(t, 4, "Delta", "100"), kOk);
    EXPECT_EQ(readAll(t, t.keyIndex("KEY_IDENT"), "IDENT"), QStringList({"100", "250ABC"}));
    // The last argument reads the key backwards; both directions skip the two blank records.
    EXPECT_EQ(readAll(t, t.keyIndex("KEY_IDENT"), "IDENT", true), QStringList({"250ABC", "100"}));
    EXPECT_EQ(readAll(t, t.keyIndex("KEY_NOM"), "NOM"), QStringList({"Alpha", "Beta", "Delta", "Gamma"}));
    EXPECT_EQ(t.records(), 4);
    // Counting over the key counts only its entries: 2 of the 4 records.
    EXPECT_EQ(t.records(t.keyIndex("KEY_IDENT")), 2);
    // Positioning on a blank value in the optional key still skips blanks.
    t.record().clear();
    // Positioning on a blank buffer value starts before the first entry, so next gives "100".
    t.setFromBuffer("KEY_IDENT");
    ASSERT_EQ(t.next(), kOk);
    EXPECT_EQ(t.text("IDENT"), "100");
    // A blank value is not found by key either.
    t.record().clear();
    EXPECT_EQ(t.get("KEY_IDENT"), kRecordNotFound);
    // Changing a record to a number another has is refused; blank is fine.
    t.setText("IDENT", "100");
    // The lookup by "100" makes Delta current.
    ASSERT_EQ(t.get("KEY_IDENT"), kOk);
    t.setText("IDENT", "250abc");
    // duplicates() checks the buffer against a key before any write, and firstDuplicateKey() names
    // the key that would refuse it.
    EXPECT_TRUE(t.duplicates(t.keyIndex("KEY_IDENT")));
    EXPECT_EQ(t.firstDuplicateKey(), t.keyIndex("KEY_IDENT"));
    EXPECT_EQ(t.put(), kDuplicateKey);
    t.setText("IDENT", "");
    EXPECT_FALSE(t.duplicates(t.keyIndex("KEY_IDENT")));
    // Setting a blank number is accepted, so Delta leaves the optional key.
    EXPECT_EQ(t.put(), kOk);
    t.setText("IDENT", "100 ");
    EXPECT_FALSE(t.duplicates(t.keyIndex("KEY_IDENT"))); // its own value is no clash
}

// Names that differ only in case or accent letter case must sort together, following the code
// page's case-insensitive comparison.
TEST(StorageKeys, TextOrderIgnoresCaseAcrossTheCodePage)
{
    testsupport::TempProgramFolder folder;
    TableSet set;
    Table &t = ready(set, dogs());
    const QStringList names = {QString::fromUtf8("élevage"), "Zoe", "abeille", QString::fromUtf8("Œdipe"),
                               QString::fromUtf8("ÉLEVAGE"), "Abel", QString::fromUtf8("œil"), "zoe"};
    int id = 0;
    for (const QString &n : names) {
        ++id;
        // Each name gets its own affix "A<id>", so names equal ignoring case do not clash in the
        // unique name, affix and birth key.
        ASSERT_EQ(addDog(t, id, n, {}, 0, QString("A%1").arg(id)), kOk);
    }
    // "élevage" and "ÉLEVAGE" are one value of the unique name-affix-birth key.
    EXPECT_EQ(addDog(t, ++id, QString::fromUtf8("ÉlEvAgE"), {}, 0, "A1"), kDuplicateKey);
    EXPECT_EQ(t.duplicateKey(), t.keyIndex("KEY_NOM_AFFIXE"));
    // The same name with a new affix is a new key value and is accepted.
    EXPECT_EQ(addDog(t, id, QString::fromUtf8("ÉlEvAgE"), {}, 0, QString::fromUtf8("de la Forêt")), kOk);
    QStringList expected = names;
    expected << QString::fromUtf8("ÉlEvAgE");
    // The same order as the code page's comparison, equal names in the
    // order they were added.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const QString &a, const QString &b) { return rt::cp1252::compareNoCase(a, b) < 0; });
    const QStringList forward = readAll(t, t.keyIndex("KEY_NOM"), "NOM");
    EXPECT_EQ(forward, expected);
    QStringList backward = readAll(t, t.keyIndex("KEY_NOM"), "NOM", true);
    // Read backwards and reversed, the list equals the forward one, so equal names also come back
    // in exact reverse order.
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(backward, expected);
    // Looking up ignores case too.
    t.record().clear();
    t.setText("NOM", "ZOE");
    ASSERT_EQ(t.get("KEY_NOM"), kOk);
    EXPECT_EQ(t.text("NOM"), "Zoe"); // the first added of the equal ones
}

// KEY_POIDS orders by weight descending, then by name. With weights 3000, 2500, 1200 and 0, it
// reads Ajax; then Abby, Bella, Rex; then Dora; then Cachou. The nameless dog of weight 0 has no
// entry.
TEST(StorageKeys, DescendingComponentsAndPositioning)
{
    testsupport::TempProgramFolder folder;
    TableSet set;
    Table &t = ready(set, dogs());
    struct Dog {
        int id;
        const char *nom;
        qint64 poids;
    } dogsIn[] = {{1, "Rex", 2500}, {2, "Ajax", 3000}, {3, "Bella", 2500}, {4, "Cachou", 0},
                  {5, "Dora", 1200}, {6, "Abby", 2500}, {7, "", 0}};
    for (const Dog &d : dogsIn)
        ASSERT_EQ(addDog(t, d.id, d.nom, {}, d.poids), kOk);
    const int kp = t.keyIndex("KEY_POIDS");
    // Weight descending, then name ascending; neither weight nor name: no
    // entry.
    EXPECT_EQ(readAll(t, kp, "NOM"), QStringList({"Ajax", "Abby", "Bella", "Rex", "Dora", "Cachou"}));
    EXPECT_EQ(readAll(t, kp, "NOM", true), QStringList({"Cachou", "Dora", "Rex", "Bella", "Abby", "Ajax"}));

    // At the first record whose key is at least (25,00, "B"): Bella; back
    // from there: the last at most that value, Abby.
    t.record().clear();
    // The setInteger value 2500 reads as 25,00.
    t.setInteger("POIDS", 2500);
    t.setText("NOM", "B");
    ASSERT_EQ(t.setFromBuffer(kp), kOk);
    ASSERT_EQ(t.next(), kOk);
    EXPECT_EQ(t.text("NOM"), "Bella");
    // The remembered position is used later to return to Bella by reset and reget.
    const Position bella = t.position();
    ASSERT_EQ(t.next(), kOk);
    EXPECT_EQ(t.text("NOM"), "Rex");
    t.setFromBuffer(kp);
    t.record().clear();
    t.setInteger("POIDS", 2500);
    t.setText("NOM", "B");
    ASSERT_EQ(t.setFromBuffer(kp), kOk);
    // From the same starting value, previous gives the last entry at most (25,00, "B"), which is
    // Abby.
    ASSERT_EQ(t.previous(), kOk);
    EXPECT_EQ(t.text("NOM"), "Abby");

    // Back at a remembered position, either way.
    ASSERT_EQ(t.reset(kp, bella), kOk);
    ASSERT_EQ(t.next(), kOk);
    EXPECT_EQ(t.text("NOM"), "Bella");
    ASSERT_EQ(t.reset(kp, bella), kOk);
    ASSERT_EQ(t.previous(), kOk);
    EXPECT_EQ(t.text("NOM"), "Bella");
    ASSERT_EQ(t.previous(), kOk);
    EXPECT_EQ(t.text("NOM"), "Abby");

    // Deleting the current record does not lose the place in the order.
    ASSERT_EQ(t.reset(kp, bella), kOk);
    ASSERT_EQ(t.next(), kOk);
    // Deleting Bella keeps the place in the order: the next record is Rex.
    ASSERT_EQ(t.deleteRecord(), kOk);
    ASSERT_EQ(t.next(), kOk);
    EXPECT_EQ(t.text("NOM"), "Rex");
    // The remembered position is gone with the record, for both reget and reset.
    EXPECT_EQ(t.reget(bella), kRecordNotFound);
    EXPECT_EQ(t.reset(kp, bella), kRecordNotFound);

    // The end and start of the order, and nothing current after a delete.
    t.set(kp);
    ASSERT_EQ(t.previous(), kOk);
    EXPECT_EQ(t.text("NOM"), "Cachou");
    EXPECT_EQ(t.next(), kNotAvailable);
    ASSERT_EQ(t.deleteRecord(), kOk);
    // After a delete no record is current, so a second delete and a put both report kNotAvailable.
    EXPECT_EQ(t.deleteRecord(), kNotAvailable);
    EXPECT_EQ(t.put(), kNotAvailable);
    // Row order.
    EXPECT_EQ(readAll(t, -1, "ID"), QStringList({"1", "2", "5", "6", "7"}));
}

// Two connections each hold the same dog. A write through one makes the other's put, based on its
// older read, fail with kChanged.
TEST(StorageWrites, RecordChangedElsewhereIsRefusedWith89AndCanBeReadAgain)
{
    testsupport::TempProgramFolder folder;
    TableSet first(std::make_shared<Connection>());
    TableSet second(std::make_shared<Connection>());
    Table &a = ready(first, dogs());
    Table &b = ready(second, dogs());
    ASSERT_EQ(addDog(a, 7, "Rex"), kOk);
    a.setInteger("ID", 7);
    ASSERT_EQ(a.get("KEY_ID"), kOk);
    b.setInteger("ID", 7);
    ASSERT_EQ(b.get("KEY_ID"), kOk);
    b.setText("AFFIXE", "du Val");
    ASSERT_EQ(b.put(), kOk);
    a.setText("SEXE", "M");
    // a read the record before b changed it, so its put is refused. lastError holds the same code.
    EXPECT_EQ(a.put(), kChanged);
    EXPECT_EQ(lastError().code, kChanged);
    // Rereading takes b's change into a's buffer, and the same edit then goes through.
    ASSERT_EQ(a.reget(a.position()), kOk);
    EXPECT_EQ(a.text("AFFIXE"), "du Val");
    a.setText("SEXE", "M");
    EXPECT_EQ(a.put(), kOk);
    EXPECT_EQ(a.put(), kOk); // its own write does not count as another's
    // An alias of the same context is another instance too.
    Table &alias = ready(first, dogsAlias());
    alias.setInteger("ID", 7);
    ASSERT_EQ(alias.get("KEY_ID"), kOk);
    EXPECT_EQ(alias.text("SEXE"), "M");
    alias.setText("SEXE", "F");
    ASSERT_EQ(alias.put(), kOk);
    EXPECT_EQ(a.put(), kChanged);
    EXPECT_EQ(a.text("SEXE"), "M"); // the buffer is left as it was
}

namespace {
// The trigger records every call, as label, operation number and name. Setting refuse makes
// before() fail with a refusal text.
struct Recorder : Trigger {
    QStringList calls;
    bool refuse = false;
    bool before(Table &t, Operation op, QString &refusal) override
    {
        calls << QString("before %1 %2 %3").arg(t.label()).arg(int(op)).arg(t.text("NOM"));
        if (refuse)
            refusal = "Refusé par le test";
        return !refuse;
    }
    void after(Table &t, Operation op) override { calls << QString("after %1 %2").arg(t.label()).arg(int(op)); }
};
} // namespace

TEST(StorageTriggers, HooksOfTheLabelRunAroundEachWriteAndMayRefuse)
{
    testsupport::TempProgramFolder folder;
    auto main = std::make_shared<Recorder>(), alias = std::make_shared<Recorder>();
    const int h1 = addTrigger("DOGS", main), h2 = addTrigger("DOGS_ALIAS", alias);
    TableSet set;
    Table &t = ready(set, dogs());
    Table &a = ready(set, dogsAlias());
    ASSERT_EQ(addDog(t, 1, "Rex"), kOk);
    ASSERT_EQ(t.put(), kOk);
    a.setInteger("ID", 1);
    ASSERT_EQ(a.get("KEY_ID"), kOk);
    ASSERT_EQ(a.deleteRecord(), kOk);
    // The trigger of a label sees only that label's writes: the add logs 0 and the put logs 1 on
    // DOGS. The delete through the alias logs 2 on DOGS_ALIAS only.
    EXPECT_EQ(main->calls, QStringList({"before DOGS 0 Rex", "after DOGS 0", "before DOGS 1 Rex", "after DOGS 1"}));
    EXPECT_EQ(alias->calls, QStringList({"before DOGS_ALIAS 2 Rex", "after DOGS_ALIAS 2"}));
    main->refuse = true;
    // A refusal turns into a driver error carrying kRefusedByTrigger and the trigger's text, and
    // the record is not written.
    EXPECT_EQ(addDog(t, 2, "Ajax"), kDriver);
    EXPECT_EQ(t.error().driverCode, kRefusedByTrigger);
    EXPECT_EQ(t.error().driverText, "Refusé par le test");
    EXPECT_EQ(t.records(), 0);
    // Triggers are removed by the handles addTrigger returned; without them the same add succeeds.
    removeTrigger(h1);
    removeTrigger(h2);
    EXPECT_EQ(addDog(t, 2, "Ajax"), kOk);
}

// TablesInUse counts uses of each table instance. Only the first use calls the open function, and
// the table is closed when the last use goes.
TEST(StorageUse, ProcedureAndItsFormOpenATableOnceAndCloseItAtTheOuterReturn)
{
    testsupport::TempProgramFolder folder;
    TableSet set;
    Table &t = set[dogs()];
    int opens = 0;
    auto open = [&](Table &x) {
        ++opens;
        // The open function creates the container when it is missing, then opens it.
        if (x.open() == kNotFound) {
            x.create();
            x.open();
        }
    };
    {
        TablesInUse list({&t}, open);
        EXPECT_TRUE(t.isOpen());
        {
            TablesInUse form({&t}, open);
            EXPECT_EQ(t.used(), 2);
        }
        EXPECT_TRUE(t.isOpen());
        EXPECT_EQ(t.used(), 1);
    }
    // The nested form did not open the table again, so the open function ran once for both scopes.
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(t.used(), 0);
    EXPECT_FALSE(t.isOpen());
    // Once closed, reading reports kNotOpen.
    EXPECT_EQ(t.next(), kNotOpen);
    // Another context has its own counter and instance.
    TableSet other;
    TablesInUse list({&t}, open);
    TablesInUse there({&other[dogs()]}, open);
    // Reopening t in this set and opening the other set's instance each call the open function: 1
    // + 2 = 3.
    EXPECT_EQ(opens, 3);
    EXPECT_EQ(other[dogs()].used(), 1);
}

// One transaction spans the dogs, care and towns containers, so a rollback must undo writes in all
// three.
TEST(StorageTransactions, TransactionOverThreeContainersIsUndoneWhole)
{
    testsupport::TempProgramFolder folder;
    TableSet set;
    Table &d = ready(set, dogs());
    Table &c = ready(set, care());
    Table &v = ready(set, towns());
    ASSERT_EQ(addDog(d, 1, "Rex"), kOk);
    v.setText("INSEE", "75056");
    ASSERT_EQ(v.add(), kOk);

    ASSERT_EQ(set.begin({&d, &c, &v}), kOk);
    d.setText("NOM", "Rex II");
    ASSERT_EQ(d.put(), kOk);
    c.setInteger("ID", 1);
    c.setInteger("DOGID", 1);
    ASSERT_EQ(c.add(), kOk);
    // "75056" is already stored, so this last write fails with a duplicate key while the two
    // earlier writes are pending.
    v.setText("INSEE", "75056"); // clashes: the last write fails
    EXPECT_EQ(v.add(), kDuplicateKey);
    set.rollback();
    EXPECT_FALSE(set.inTransaction());
    // The instances are back as before the transaction: the dog can be
    // written again without being taken for another station's change, and
    // the care record added by the undone transaction is not current.
    EXPECT_EQ(c.put(), kNotAvailable);
    d.setText("NOM", "Rex");
    // The dog's instance is back to its state before the transaction, so its put is not taken for
    // another's change.
    EXPECT_EQ(d.put(), kOk);
    d.setInteger("ID", 1);
    ASSERT_EQ(d.get("KEY_ID"), kOk);
    EXPECT_EQ(d.text("NOM"), "Rex");
    EXPECT_EQ(c.records(), 0);
    EXPECT_EQ(v.records(), 1);

    // Committed, all three are there, also for another connection.
    ASSERT_EQ(set.begin({&d, &c, &v}), kOk);
    // A transaction is already open in this set, so a second begin is a driver error.
    EXPECT_EQ(set.begin({&d}), kDriver); // one at a time
    d.setText("NOM", "Rex II");
    ASSERT_EQ(d.put(), kOk);
    // c's buffer still holds ID 1 and DOGID 1 from before the rollback, so the same record is
    // added again.
    ASSERT_EQ(c.add(), kOk);
    v.setText("INSEE", "13055");
    ASSERT_EQ(v.add(), kOk);
    ASSERT_EQ(set.commit(), kOk);
    // A separate connection sees all three writes only because they were committed.
    TableSet other(std::make_shared<Connection>());
    EXPECT_EQ(ready(other, care()).records(), 1);
    EXPECT_EQ(ready(other, towns()).records(), 2);
    // With no transaction open, commit is a driver error.
    EXPECT_EQ(set.commit(), kDriver); // nothing open
}

// What is put off until the commit happens after it, in order, or never when
// the transaction is undone or its commit fails; with none open, at once.
TEST(StorageTransactions, AfterCommitActionsRunOnlyOnceTheWritesAreForGood)
{
    testsupport::TempProgramFolder folder;
    TableSet set;
    Table &d = ready(set, dogs());
    std::vector<QString> done;
    auto note = [&](const char *what) { return [&done, what] { done.push_back(QString::fromLatin1(what)); }; };

    // With no transaction open, the action runs at once.
    set.connection().afterCommit(note("alone"));
    EXPECT_EQ(done, std::vector<QString>{"alone"});

    ASSERT_EQ(set.begin({&d}), kOk);
    ASSERT_EQ(addDog(d, 1, "Rex"), kOk);
    set.connection().afterCommit(note("first"));
    set.connection().afterCommit(note("second"));
    // Inside the transaction the two actions are held, so only "alone" has run.
    EXPECT_EQ(done.size(), 1u);
    // Seen by another connection only after the commit: the actions come
    // after it.
    set.connection().afterCommit([&] {
        TableSet other(std::make_shared<Connection>());
        done.push_back(QString::number(ready(other, dogs()).records()));
    });
    ASSERT_EQ(set.commit(), kOk);
    EXPECT_EQ(done, (std::vector<QString>{"alone", "first", "second", "1"}));

    ASSERT_EQ(set.begin({&d}), kOk);
    ASSERT_EQ(addDog(d, 2, "Max"), kOk);
    set.connection().afterCommit(note("undone"));
    // Rolling back drops the queued action, and the later empty commit does not run it; the count
    // stays at 4.
    set.rollback();
    ASSERT_EQ(set.begin({&d}), kOk);
    ASSERT_EQ(set.commit(), kOk);
    EXPECT_EQ(done.size(), 4u);
}

// Sixteen containers are used through one set, more than SQLite lets one connection attach at once
// by default.
TEST(StorageConnection, MoreContainersThanSQLiteAttachesAtOnce)
{
    testsupport::TempProgramFolder folder;
    std::vector<std::unique_ptr<TableDecl>> decls;
    for (int i = 0; i < 16; ++i)
        decls.push_back(std::make_unique<TableDecl>(
            TableDecl(QString("T%1").arg(i), QString("T%1").arg(i), "T", QString("Fichiers\\C%1.tps").arg(i))
                .field("ID", ft::Long)
                .key("KEY_ID", {"ID"}, key::Unique)));
    TableSet set;
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 16; ++i) {
            // Only the first round makes each table ready; later rounds reuse the instance already
            // in the set.
            Table &t = round == 0 ? ready(set, *decls[size_t(i)]) : set[*decls[size_t(i)]];
            t.setInteger("ID", round + 1);
            ASSERT_EQ(t.add(), kOk) << i << " " << t.error().driverText.toStdString();
            // Each round adds one record to every table, so after round r each holds r + 1.
            ASSERT_EQ(t.records(), round + 1);
        }
    // A transaction over eight of them, all attached first.
    std::vector<Table *> eight;
    // Tables 3 to 10 take part in one transaction that must hold all eight containers together.
    for (int i = 3; i < 11; ++i)
        eight.push_back(&set[*decls[size_t(i)]]);
    ASSERT_EQ(set.begin(eight), kOk);
    for (Table *t : eight) {
        t->setInteger("ID", 9);
        ASSERT_EQ(t->add(), kOk);
    }
    ASSERT_EQ(set.commit(), kOk);
    // Table 10 has ids 1 to 3 from the rounds plus 9 from the transaction: 4 records.
    EXPECT_EQ(set[*decls[10]].records(), 4);
}

TEST(StorageKeys, EveryKeyOrderReadIsAnIndexSeek)
{
    // A page read costs the same on a large table only when no read in a
    // key's order scans the table or sorts it.
    testsupport::TempProgramFolder folder;
    TableSet set;
    Table &t = ready(set, dogs());
    // Key -1 is row order; every query each order uses is checked through EXPLAIN QUERY PLAN.
    for (int key = -1; key < int(dogs().keys().size()); ++key) {
        for (const QByteArray &sql : t.orderQueries(key)) {
            sqlite3_stmt *s = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(t.connection().handle(), "EXPLAIN QUERY PLAN " + sql, -1, &s, nullptr),
                      SQLITE_OK);
            QString plan;
            // Column 3 of an EXPLAIN QUERY PLAN row is its readable detail, joined here into one
            // plan text.
            while (sqlite3_step(s) == SQLITE_ROW)
                plan += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 3))) + "; ";
            sqlite3_finalize(s);
            // Row order: the table itself is in that order.
            const bool seek = plan.contains("USING INDEX") || plan.contains("USING INTEGER PRIMARY KEY") ||
                              plan.contains("USING COVERING INDEX") || (key < 0 && plan.startsWith("SCAN"));
            // A temporary B-tree means SQLite sorts the rows itself, which the check refuses.
            EXPECT_TRUE(seek && !plan.contains("TEMP B-TREE")) << key << ": " << sql.constData() << "\n  " << plan.toStdString();
        }
    }
}

TEST(StorageConnection, AWorkerThreadWorksThroughItsOwnConnection)
{
    testsupport::TempProgramFolder folder;
    TableSet gui;
    Table &t = ready(gui, dogs());
    ASSERT_EQ(addDog(t, 1, "Rex"), kOk);
    int workerAdd = -1;
    qint64 workerCount = -1;
    Connection *workerConnection = nullptr;
    // The worker makes its own TableSet, so it works through a connection other than the GUI
    // thread's.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        TableSet set;
        workerConnection = &set.connection();
        Table &w = set[dogs()];
        if (w.open() != kOk)
            return;
        workerAdd = addDog(w, 2, "Ajax");
        workerCount = w.records();
    }));
    worker->start();
    worker->wait();
    EXPECT_NE(workerConnection, &gui.connection());
    EXPECT_EQ(workerAdd, kOk);
    EXPECT_EQ(workerCount, 2);
    // The worker's add is visible to the GUI thread's table, which now counts 2.
    EXPECT_EQ(t.records(), 2);
}

TEST(StorageKeys, ACaseRespectingKeyKeepsTwoCasesSideBySideAndAnOlderContainerIsReindexedAtOpen)
{
    testsupport::TempProgramFolder folder;
    // The same table declared twice: first with its unique key ignoring case, then respecting it.
    static const TableDecl before = TableDecl("MODES", "MOD", "Modes", "Fichiers\\Modes.tps")
                                        .field("LIBELLE", ft::String(20))
                                        .key("KEY_LIBELLE", {"LIBELLE"}, key::Unique);
    static const TableDecl exact = TableDecl("MODES", "MOD", "Modes", "Fichiers\\Modes.tps")
                                       .field("LIBELLE", ft::String(20))
                                       .key("KEY_LIBELLE", {"LIBELLE"}, key::Unique | key::CaseSensitive);
    auto add = [](Table &t, const QString &label) {
        t.record().clear();
        t.setText("LIBELLE", label);
        return t.add();
    };
    {
        // Made while every key ignored case: "chèque" repeats "Chèque".
        TableSet set;
        Table &t = set[before];
        ASSERT_EQ(t.create(), kOk);
        ASSERT_EQ(t.open(), kOk);
        ASSERT_EQ(add(t, QString::fromUtf8("Chèque")), kOk);
        ASSERT_EQ(add(t, "Virement"), kOk);
        // Under the key that ignores case, "chèque" repeats "Chèque" and is refused.
        EXPECT_EQ(add(t, QString::fromUtf8("chèque")), kDuplicateKey);
    }
    TableSet set;
    Table &t = set[exact];
    // Opening under the case-respecting declaration reindexes the stored records to the new key.
    ASSERT_EQ(t.open(), kOk) << t.error().text.toStdString();
    struct Case {
        const char *label;
        int rc;
    } cases[] = {
        {"chèque", kOk}, {"CHÈQUE", kOk}, {"Chèque", kDuplicateKey}, {"Espèces", kOk}, {"virement", kOk},
    };
    // Only the exact "Chèque" is now a duplicate; other cases of the same word are new values.
    for (const Case &c : cases)
        EXPECT_EQ(add(t, QString::fromUtf8(c.label)), c.rc) << c.label;
    // Equal letters side by side, whatever their case.
    const QStringList order = readAll(t, 0, "LIBELLE");
    ASSERT_EQ(order.size(), 6);
    EXPECT_EQ(order.mid(0, 3).join(u',').toLower(), QString::fromUtf8("chèque,chèque,chèque"));
    EXPECT_EQ(order.at(3), QString::fromUtf8("Espèces"));
    EXPECT_EQ(order.mid(4).join(u',').toLower(), "virement,virement");
    // A lookup finds the exact case only.
    t.record().clear();
    t.setText("LIBELLE", QString::fromUtf8("CHÈQUE"));
    ASSERT_EQ(t.get("KEY_LIBELLE"), kOk);
    EXPECT_EQ(t.text("LIBELLE"), QString::fromUtf8("CHÈQUE"));
    t.setText("LIBELLE", "VIREMENT");
    // "VIREMENT" differs in case from both stored values, so the exact lookup finds nothing.
    EXPECT_EQ(t.get("KEY_LIBELLE"), kRecordNotFound);
}
