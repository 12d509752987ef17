// The carers and care types edited in place, offscreen: what the list
// writes, what it refuses, its step locator and its chooser.
#include "kennel/health/listes_reference.h"
#include "tests/kennel/reftables/reftables_fixture.h"

#include <QHeaderView>

using testsupport::InPlaceLists;
using rt::list::InPlaceButton;
using rt::list::InPlaceList;
using rt::msg::Button;

namespace {

// Describes one reference list so that the same test body runs once for each list. It holds
// accessors for the list's description and table, the window title and first column header the
// window must show, and the key name the duplicate message is matched on. careField is the SOINS
// field that holds that list's label as plain text.
struct Liste {
    const rt::list::InPlaceDesc &(*desc)();
    const rt::db::TableDecl &(*table)();
    const char *title, *header, *key, *careField;
};
// Both lists go through every loop below. Their care fields differ, so each pass reads SOINS
// through its own careField and sees the other pass's cares as blank.
const Liste kListes[] = {
    {kennel::soignants, common::SOIGNANTS, "Liste du fichier des soignants", "Libelle", "SGT:Key_Libelle",
     "SOIGNANT"},
    {kennel::typesSoins, common::TYPESOINS, "Liste des types de soins", "Libellé", "TYS:Key_Libelle", "TYPESOIN"},
};

} // namespace

TEST_F(InPlaceLists, CarersAndCareTypesAreAddedRenamedAndDeletedWhileTheCaresKeepTheirText)
{
    // The id keeps counting across both passes, so the second list's cares get ids 3 and 4 and do
    // not collide with the 1 and 2 of the first pass.
    qint32 id = 0;
    for (const Liste &l : kListes) {
        SCOPED_TRACE(l.title);
        const rt::db::TableDecl &t = l.table();
        const QString careField = QString::fromLatin1(l.careField);
        // The blank label is laid down first, because the delete step below expects it to be
        // refused.
        data.codes(t, {"", "Dr Martin", "Marie"});
        data.care({.id = ++id, .chien = 1, .date = 1000, .more = {{careField, "Dr Martin"}}});
        data.care({.id = ++id, .chien = 1, .date = 1001, .more = {{careField, "Marie"}}});
        InPlaceList *w = open(l.desc());
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(l.title));
        testsupport::expectNothingClipped(w);
        EXPECT_EQ(w->list()->view()->model()->headerData(0, Qt::Horizontal).toString(), QString::fromUtf8(l.header));
        EXPECT_FALSE(w->button(InPlaceButton::Select)->isVisible());

        // Insert then Return adds "Noël", and Change then Return renames "Dr Martin". Those two
        // edits are all that separate the table from its seed when the labels are compared.
        w->button(InPlaceButton::Insert)->click();
        type(w, "Noël");
        key(w, Qt::Key_Return);
        highlight(w, "Dr Martin");
        w->button(InPlaceButton::Change)->click();
        type(w, "Dr Martinez");
        key(w, Qt::Key_Return);
        EXPECT_EQ(labels(t), QStringList({"", "Dr Martinez", "Marie", "Noël"}));

        // A label already there (as the key compares): 24, the row stays open.
        w->button(InPlaceButton::Insert)->click();
        // "marie" differs from "Marie" only in case, so it clashes because the key ignores case.
        // The expected box is recognised by the key name held in the Liste entry.
        type(w, "marie");
        {
            testsupport::MessageAnswers boxes;
            boxes.answer(Button::Ok, QString::fromLatin1(l.key));
            key(w, Qt::Key_Return);
        }
        // The refused insert leaves the row in edit. Escape abandons it, so the delete step starts
        // from plain browsing.
        EXPECT_TRUE(w->editing());
        key(w, Qt::Key_Escape);

        // The blank label stays; another goes without a question.
        highlight(w, "");
        {
            testsupport::MessageAnswers boxes;
            boxes.answer(Button::Ok, "Vous ne pouvez supprimer cet enregistrement!");
            w->button(InPlaceButton::Delete)->click();
            EXPECT_EQ(boxes.shown().at(0).caption, "Suppression interdire");
        }
        highlight(w, "Marie");
        w->button(InPlaceButton::Delete)->click();
        EXPECT_EQ(labels(t), QStringList({"", "Dr Martinez", "Noël"}));
        // On the second pass the first pass's cares hold a blank in this field. Dropping empty
        // strings leaves only this pass's two cares, which still read "Dr Martin" and "Marie"
        // after the rename and the delete.
        QStringList cares = labels(common::SOINS(), careField);
        cares.removeAll(QString());
        EXPECT_EQ(cares, QStringList({"Dr Martin", "Marie"}));

        // "Fermer" outside a chooser answers cancelled too.
        w->button(InPlaceButton::Close)->click();
        ASSERT_TRUE(finished());
        // Closing with "Fermer" gives the same response, 2, that the chooser test records when it
        // is closed without a choice.
        EXPECT_EQ(run_->response, 2);
    }
}

TEST_F(InPlaceLists, TheStepLocatorGoesRoundTheLabelsOfALetter)
{
    for (const Liste &l : kListes) {
        SCOPED_TRACE(l.title);
        // The three labels start with M, M and N, so the M key has exactly two labels to step
        // through.
        data.codes(l.table(), {"Marie", "Martin", "Noël"});
        InPlaceList *w = open(l.desc());
        ASSERT_TRUE(w);
        highlight(w, "Noël");
        QStringList steps;
        // From "Noël" the first M lands on "Marie", the next moves to "Martin", and the third
        // wraps back to "Marie".
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(w->list()->view(), Qt::Key_M);
            steps << highlighted(w);
        }
        EXPECT_EQ(steps, QStringList({"Marie", "Martin", "Marie"}));
        w->close();
        ASSERT_TRUE(finished());
    }
}

TEST_F(InPlaceLists, TheCareTypeChooserOpensOnItsBufferAndOnlyAChoiceCompletes)
{
    // The numbers are zero-padded to two digits, so "Type 00" to "Type 59" sort in text order the
    // same way as in number order.
    QStringList many;
    for (int i = 0; i < 60; ++i)
        many << QStringLiteral("Type %1").arg(i, 2, 10, QChar(u'0'));
    data.codes(common::TYPESOINS(), many);
    struct Case {
        const char *buffer, *highlighted;
        bool choose;
        int response;
        const char *after;
    };
    const Case cases[] = {
        {"Type 47", "Type 47", true, 1, "Type 47"},
        {"type 47", "Type 47", false, 2, "Type 47"}, // "Fermer": cancelled, the row left in the buffer
        {"", "Type 00", true, 1, "Type 00"},
        {"Zzz", "Type 59", true, 1, "Type 59"}, // after every label: the last
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.buffer);
        // Opened with request 4 and a buffer, the list runs as a chooser; only then is Select
        // shown, unlike the editing runs above. The buffer decides the starting row: an empty
        // buffer gives the first label, and "Zzz", which sorts after every label, gives the last.
        InPlaceList *w = open(kennel::typesSoins(), 4, QString::fromUtf8(c.buffer));
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->button(InPlaceButton::Select)->isVisible());
        EXPECT_EQ(highlighted(w), QString::fromUtf8(c.highlighted));
        w->button(c.choose ? InPlaceButton::Select : InPlaceButton::Close)->click();
        ASSERT_TRUE(finished());
        EXPECT_EQ(run_->response, c.response);
        EXPECT_EQ(run_->buffer, QString::fromUtf8(c.after));
    }
}

TEST_F(InPlaceLists, VaccinesAreKeptByCodeAndLabelAndACodeChangeLeavesTheCares)
{
    // Vaccines carry two keys, CODE and LIBELLE, and the care refers to its vaccine by the code
    // "R".
    data.row(common::TYPEVACCINS(), {{"CODE", "CHPL"}, {"LIBELLE", "Maladie de Carré"}})
        .row(common::TYPEVACCINS(), {{"CODE", "R"}, {"LIBELLE", "Rage"}})
        .row(common::TYPEVACCINS(), {{"CODE", "X"}, {"LIBELLE", ""}})
        .care({.id = 1, .chien = 1, .date = 1000, .more = {{"TYPEVACCINS", "R"}}});
    InPlaceList *w = open(kennel::vaccins());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Liste des Vaccins");
    testsupport::expectNothingClipped(w);
    EXPECT_EQ(shown(w, "CODE"), QStringList({"CHPL", "R", "X"}));

    // A row clashing on both keys: the two messages in key order, the row open.
    w->button(InPlaceButton::Insert)->click();
    // "r" goes into the code and, after Tab, "rage" into the label. Each clashes, ignoring case,
    // with the existing row "R" / "Rage".
    type(w, "r");
    key(w, Qt::Key_Tab);
    type(w, "rage");
    {
        testsupport::MessageAnswers boxes;
        // The answers are queued in order, the code key's message first, so the test only passes
        // if the two boxes come up in that order.
        boxes.answer(Button::Ok, "TYV:Key_Code").answer(Button::Ok, "TYV:Key_Libelle");
        key(w, Qt::Key_Return);
    }
    EXPECT_TRUE(w->editing());
    key(w, Qt::Key_Escape);
    // The codes are unchanged, so the refused row was never written.
    EXPECT_EQ(labels(common::TYPEVACCINS(), "CODE"), QStringList({"CHPL", "R", "X"}));

    // The blank label stays; a changed code leaves the cares' old code.
    highlight(w, "X", "CODE");
    {
        testsupport::MessageAnswers boxes;
        boxes.answer(Button::Ok, "Vous ne pouvez supprimer cet enregistrement!");
        w->button(InPlaceButton::Delete)->click();
    }
    highlight(w, "R", "CODE");
    w->button(InPlaceButton::Change)->click();
    type(w, "RAB");
    key(w, Qt::Key_Return);
    EXPECT_EQ(labels(common::TYPEVACCINS(), "CODE"), QStringList({"CHPL", "RAB", "X"}));
    // The care still holds "R" after the code became "RAB": a code change is not carried into
    // SOINS.
    EXPECT_EQ(labels(common::SOINS(), "TYPEVACCINS"), QStringList({"R"}));

    // Another delete goes without a question.
    highlight(w, "CHPL", "CODE");
    w->button(InPlaceButton::Delete)->click();
    EXPECT_EQ(labels(common::TYPEVACCINS(), "CODE"), QStringList({"RAB", "X"}));
}
