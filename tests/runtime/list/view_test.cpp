// Views: typed conditions, key orders read from an anchor in both
// directions, optional keys, joins.
#include "list_fixture.h"

using namespace listtest;
using namespace rt::list;

namespace {

QStringList readAll(View &v, bool forward = true)
{
    QStringList out;
    EXPECT_EQ(v.readFirst(1000, forward, [&] {
        out << v.table().text("NOM");
        return true;
    }),
              0);
    return out;
}

} // namespace

TEST_F(ListFixture, CallerConditionWithAnOrStaysInItsParentheses)
{
    const auto &d = chiens();
    add({"ARTHUR", "M", "O", 0});
    add({"ALICE", "F", "E", 0});
    add({"BORIS", "M", "O", 0});
    add({"BELLE", "F", "E", 0});
    add({"AGATE", "F", "O", 0});
    View v(tables[d]);
    v.setOrderKey(d.keyIndex("KEY_NOM"));
    // The caller's condition holds an "or"; the tab asks for the letter A.
    const Cond caller = Cond::equal(field(d, "SEXE"), "M") || Cond::equal(field(d, "PRESENT"), "E");
    v.setCondition(caller && Cond::firstLetter(field(d, "NOM"), u'a'));
    ASSERT_EQ(v.open(), 0);
    EXPECT_EQ(readAll(v), (QStringList{"ALICE", "ARTHUR"}));
    EXPECT_EQ(v.count(), 2);
}

TEST_F(ListFixture, ConditionsCompareTextsWithoutCaseAndAgainstAnotherBuffer)
{
    const auto &d = chiens();
    add({"éclair", "F", "O", 0});
    add({"Eole", "f", "O", 0});
    add({"1er", "M", "O", 0});
    const int rex = add({"REX", "M", "O", 0});
    View v(tables[d]);
    v.setOrderKey(d.keyIndex("KEY_NOM"));
    v.setCondition(Cond::firstLetter(field(d, "NOM"), u'E'));
    ASSERT_EQ(v.open(), 0);
    EXPECT_EQ(readAll(v), (QStringList{"Eole"})); // é is not E; a digit is no letter

    v.setCondition(Cond::equal(field(d, "SEXE"), "F"));
    ASSERT_EQ(v.open(), 0);
    EXPECT_EQ(v.count(), 2);
    v.setCondition(Cond::equal(field(d, "SEXE"), "F", Case::Exact));
    ASSERT_EQ(v.open(), 0);
    EXPECT_EQ(v.count(), 1);

    // Every dog but the one in the other buffer, taken when the view opens.
    Table &other = tables[maitres()];
    other.record().clear();
    other.setInteger("ID", 1);
    v.setCondition(Cond::compare(field(d, "ID"), Op::Ne, other.record(), "ID"));
    other.setInteger("ID", rex);
    ASSERT_EQ(v.open(), 0);
    EXPECT_EQ(readAll(v), (QStringList{"1er", "Eole", "éclair"})); // É after every ASCII letter
    EXPECT_TRUE(!Cond::equal(field(d, "SEXE"), "M").isNone());
}

// A search over several fields joined by "|": without regard to case (the
// accented capitals too), numbers as their digits, and the searched text a
// bound value, so a quote or the separator in it is plain text.
TEST_F(ListFixture, ContainsSearchesTheJoinedFieldsWithItsTextAsPlainText)
{
    const auto &d = chiens();
    add({"l'été", "F", "O", 12});
    add({"ÉTÉ", "M", "O", 0});
    add({"Rex", "M", "O", 312});
    add({"Max|x", "M", "O", 0});
    View v(tables[d]);
    v.setOrderKey(d.keyIndex("KEY_NOM"));
    const std::vector<Cond::Part> parts{{field(d, "NOM")}, {field(d, "SEXE")}, {field(d, "PEREID")}};
    const struct {
        const char *text;
        QStringList names;
    } cases[] = {{"12", {"l'été", "Rex"}},
                 {"été", {"l'été", "ÉTÉ"}},
                 {"L'ÉTÉ", {"l'été"}},
                 {"l'été|f", {"l'été"}},
                 {"ax|x", {"Max|x"}},
                 {"'", {"l'été"}},
                 {"%", {}},
                 {"nobody", {}}};
    for (const auto &c : cases) {
        v.setCondition(Cond::contains(parts, QStringLiteral("|"), QString::fromUtf8(c.text)));
        ASSERT_EQ(v.open(), 0) << c.text;
        EXPECT_EQ(readAll(v), c.names) << c.text;
    }
}

// The letter's range that lets the key serve a letter tab keeps every name
// the letter test keeps, at both ends of the alphabet and in either case.
TEST_F(ListFixture, ALetterFindsItsNamesInEitherCaseAtBothEndsOfTheAlphabet)
{
    const auto &d = chiens();
    for (const char *nom : {"abel", "Azur", "Bob", "yann", "Zoe", "zorro", "[crochet", "Ébène", "Alphée"})
        add({nom, "F", "O", 0});
    View v(tables[d]);
    v.setOrderKey(d.keyIndex("KEY_NOM"));
    const struct {
        char16_t letter;
        QStringList names;
    } cases[] = {{u'A', {"abel", "Alphée", "Azur"}}, {u'Y', {"yann"}}, {u'Z', {"Zoe", "zorro"}}, {u'E', {}}};
    for (const auto &c : cases) {
        v.setCondition(Cond::firstLetter(field(d, "NOM"), QChar(c.letter)));
        ASSERT_EQ(v.open(), 0);
        EXPECT_EQ(readAll(v), c.names) << char(c.letter);
    }
}

TEST_F(ListFixture, ReadsFromAnAnchorInBothDirectionsOnADescendingKey)
{
    const auto &d = chiens();
    add({"C", "F", "O", 0}, 30);
    add({"A", "F", "O", 0}, 30);
    add({"B", "F", "O", 0}, 20);
    add({"D", "F", "O", 0}, 10);
    add({"A", "M", "O", 0}, 10); // same name and date as none: position decides
    add({"A", "M", "O", 0}, 10);
    View v(tables[d]);
    v.setOrderKey(d.keyIndex("KEY_NAISSANCE")); // newest first, then by name
    ASSERT_EQ(v.open(), 0);
    EXPECT_EQ(readAll(v), (QStringList{"A", "C", "B", "A", "A", "D"}));
    EXPECT_EQ(readAll(v, false), (QStringList{"D", "A", "A", "B", "C", "A"}));

    // From the fourth row: forward and backward, the anchor itself skipped.
    View::Anchor fourth;
    int n = 0;
    v.readFirst(4, true, [&] {
        if (++n == 4)
            fourth = v.anchorOfBuffers();
        return true;
    });
    QStringList after, before;
    ASSERT_EQ(v.readFrom(fourth, 10, true, [&] { return after << v.table().text("NOM"), true; }), 0);
    ASSERT_EQ(v.readFrom(fourth, 10, false, [&] { return before << v.table().text("NOM"), true; }), 0);
    EXPECT_EQ(after, (QStringList{"A", "D"}));
    EXPECT_EQ(before, (QStringList{"B", "C", "A"}));
}

TEST_F(ListFixture, AnOptionalKeyLeavesItsBlankRecordsOutAndAFieldOrderKeepsThem)
{
    const auto &d = chiens();
    add({"AVEC", "F", "O", 5});
    add({"SANS", "", "O", 0});
    View v(tables[d]);
    v.setOrderKey(d.keyIndex("KEY_PEREID"));
    ASSERT_EQ(v.open(), 0);
    EXPECT_EQ(v.count(), 1);
    v.setOrderField(field(d, "SEXE"), true);
    ASSERT_EQ(v.open(), 0);
    EXPECT_EQ(readAll(v), (QStringList{"AVEC", "SANS"}));
}

TEST_F(ListFixture, AJoinedTableFillsItsBufferOrIsCleared)
{
    Table &m = tables[maitres()];
    m.record().clear();
    m.setInteger("ID", 7);
    m.setText("NOM", "Martin");
    ASSERT_EQ(m.add(), 0);
    Table &l = tables[liens()];
    for (int i = 1; i <= 2; ++i) {
        l.record().clear();
        l.setInteger("ID", i);
        l.setInteger("CHIEN", 3);
        l.setInteger("MAITRE", i == 1 ? 7 : 99); // 99: nobody
        ASSERT_EQ(l.add(), 0);
    }
    View v(l);
    const int t = v.join(m, "MAITRE", "ID");
    v.setOrderKey(liens().keyIndex("KEY_CHIEN"));
    v.setCondition(Cond::equal(field(liens(), "CHIEN"), 3));
    ASSERT_EQ(v.open(), 0);
    QStringList owners;
    ASSERT_EQ(v.readFirst(10, true, [&] { return owners << v.table(t).text("NOM"), true; }), 0);
    EXPECT_EQ(owners, (QStringList{"Martin", ""}));
    EXPECT_FALSE(m.position().valid());
}

// Links to a dog (below 100) or to an owner (100 + its id), ordered by the
// name looked up in whichever table the link names; a link naming nobody
// has a blank name. Read two rows at a time from each row's anchor, both
// ways, so that every page starts from a looked-up value.
TEST_F(ListFixture, AnOrderOnALookedUpFieldPagesThroughBothTablesAndBlankFirst)
{
    Table &m = tables[maitres()];
    for (const auto &[id, nom] : {std::pair{1, "alpha"}, std::pair{2, "Bravo"}}) {
        m.record().clear();
        m.setInteger("ID", id);
        m.setText("NOM", nom);
        ASSERT_EQ(m.add(), 0);
    }
    add({"DELTA", "F", "O", 0});   // 1
    add({"CHARLIE", "M", "O", 0}); // 2
    add({"ECHO", "F", "O", 0});    // 3
    Table &l = tables[liens()];
    int id = 0;
    for (int target : {1, 101, 2, 102, 150, 3}) {
        l.record().clear();
        l.setInteger("ID", ++id);
        l.setInteger("CHIEN", target);
        l.setInteger("MAITRE", 7);
        ASSERT_EQ(l.add(), 0);
    }
    View v(l);
    const int dogs = v.join(tables[chiens()], "CHIEN", "ID", View::Rows{1, 99, 0});
    const int owners = v.join(m, "CHIEN", "ID", View::Rows{100, 199, 100});
    const FieldRef name = v.firstFound({field(chiens(), "NOM", dogs), field(maitres(), "NOM", owners)});
    EXPECT_TRUE(name.valid());
    const auto shown = [&] {
        return rt::db::trimRight(
            valueOf(name, [&](int t) -> const rt::db::Record & { return v.table(t).record(); }).s);
    };
    const QStringList ascending{"", "alpha", "Bravo", "CHARLIE", "DELTA", "ECHO"};
    for (bool descending : {false, true}) {
        v.setOrderField(name, descending);
        ASSERT_EQ(v.open(), 0);
        QStringList all;
        View::Anchor at;
        ASSERT_EQ(v.readFirst(2, true, [&] { return all << shown(), at = v.anchorOfBuffers(), true; }), 0);
        while (true) {
            const int before = int(all.size());
            ASSERT_EQ(v.readFrom(at, 2, true, [&] { return all << shown(), at = v.anchorOfBuffers(), true; }), 0);
            if (int(all.size()) == before)
                break;
        }
        QStringList expected = ascending;
        if (descending)
            std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(all, expected) << "descending " << descending;
        // And back from the last row.
        QStringList back;
        ASSERT_EQ(v.readFrom(at, 10, false, [&] { return back << shown(), true; }), 0);
        std::reverse(back.begin(), back.end());
        EXPECT_EQ(back, expected.mid(0, 5));
    }
}

// An order term the condition holds at one value (the females of the sex
// key): a page read row by row from each row's anchor gives every row once
// in order, both ways; an anchor outside the condition (a male) still finds
// the rows beyond it.
TEST_F(ListFixture, ATermTheConditionHoldsPagesInOrderFromAnyAnchor)
{
    const auto &d = chiens();
    for (const char *nom : {"C", "A", "E", "B", "A", "D"})
        add({nom, "F", "O", 0});
    add({"B", "M", "O", 0});
    View v(tables[d]);
    v.setOrderKey(d.keyIndex("KEY_SEXE"));
    v.setCondition(Cond::equal(field(d, "SEXE"), "F"));
    ASSERT_EQ(v.open(), 0);
    for (const bool forward : {true, false}) {
        QStringList rows;
        View::Anchor a;
        int rc = v.readFirst(1, forward, [&] { return rows << v.table().text("NOM"), a = v.anchorOfBuffers(), true; });
        for (int got = 1; rc == 0 && got == 1;) {
            got = 0;
            rc = v.readFrom(a, 1, forward,
                            [&] { return rows << v.table().text("NOM"), a = v.anchorOfBuffers(), ++got; });
        }
        ASSERT_EQ(rc, 0);
        const QStringList order{"A", "A", "B", "C", "D", "E"};
        EXPECT_EQ(rows, forward ? order : QStringList(order.rbegin(), order.rend()));
    }
    rt::db::Record::Value m, b;
    m.s = QStringLiteral("M");
    b.s = QStringLiteral("B");
    QStringList before;
    ASSERT_EQ(v.readFrom(View::Anchor{{m, b}, 1}, 10, false, [&] { return before << v.table().text("NOM"), true; }), 0);
    EXPECT_EQ(before, (QStringList{"E", "D", "C", "B", "A", "A"}));
}
