// The in-place list engine on a small code table (the colours): the keys of
// an open row, the save decision, the duplicate key named, the delete
// without a question, focus loss, the count and the popup.
#include "tests/kennel/reftables/reftables_fixture.h"

#include "common/form/code_list.h"

#include <QApplication>
#include <QWheelEvent>

using testsupport::InPlaceLists;
using rt::list::InPlaceList;
using rt::msg::Button;

namespace {

// The colours list with its writes counted.
struct Counted {
    rt::list::InPlaceDesc desc = kennel::reftables::couleurs();
    int inserts = 0, updates = 0;
    Counted()
    {
        desc.hooks.insert = [this](InPlaceList &l) {
            ++inserts;
            return l.addRecord();
        };
        desc.hooks.update = [this](InPlaceList &l) {
            ++updates;
            return common::form::inPlaceUpdate(l);
        };
    }
};

class Engine : public InPlaceLists {
protected:
    void SetUp() override
    {
        InPlaceLists::SetUp();
        data.codes(common::COULEURS(), {"", "Blanc", "Noir"});
    }
};

struct KeyCase {
    const char *name;
    bool insert;          // a new row below "Blanc", else "Blanc" changed
    const char *typed;    // nullptr: nothing typed
    Qt::Key key;
    std::vector<int> answers; // to the save question, when it comes
    QStringList after;    // the table afterwards
    bool open;            // the row still open afterwards
    int writes;
};

} // namespace

TEST_F(Engine, KeySequencesEndTheOpenRowAsTheirSettingsSay)
{
    const KeyCase cases[] = {
        {"Enter saves a new row", true, "Fauve", Qt::Key_Return, {}, {"", "Blanc", "Fauve", "Noir"}, false, 1},
        {"Esc drops a new row", true, "Fauve", Qt::Key_Escape, {}, {"", "Blanc", "Noir"}, false, 0},
        {"Tab asks: Yes saves", true, "Fauve", Qt::Key_Tab, {Button::Yes}, {"", "Blanc", "Fauve", "Noir"}, false, 1},
        {"Tab asks: No drops", true, "Fauve", Qt::Key_Tab, {Button::No}, {"", "Blanc", "Noir"}, false, 0},
        {"Tab asks: Cancel keeps the row", true, "Fauve", Qt::Key_Tab, {Button::Cancel}, {"", "Blanc", "Noir"}, true, 0},
        {"Tab on an unchanged row asks nothing", false, nullptr, Qt::Key_Tab, {}, {"", "Blanc", "Noir"}, false, 0},
        {"Enter on a changed row saves", false, "Crème", Qt::Key_Return, {}, {"", "Crème", "Noir"}, false, 1},
        {"Enter on an unchanged row writes nothing", false, nullptr, Qt::Key_Return, {}, {"", "Blanc", "Noir"}, false, 0},
        {"a new row left blank writes nothing", true, nullptr, Qt::Key_Return, {}, {"", "Blanc", "Noir"}, false, 0},
        {"Esc drops a change", false, "Crème", Qt::Key_Escape, {}, {"", "Blanc", "Noir"}, false, 0},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        Counted counted;
        InPlaceList *w = open(counted.desc);
        ASSERT_TRUE(w);
        highlight(w, "Blanc");
        if (c.insert)
            w->button(rt::list::InPlaceButton::Insert)->click();
        else
            w->button(rt::list::InPlaceButton::Change)->click();
        ASSERT_TRUE(w->editing());
        if (c.insert) {
            EXPECT_EQ(w->browser().highlighted(), 2); // right below "Blanc"
        }
        if (c.typed)
            type(w, QString::fromUtf8(c.typed));
        {
            testsupport::MessageAnswers boxes;
            for (int a : c.answers)
                boxes.answer(a, "Do you want to save the changes to this record?");
            key(w, c.key);
            for (const rt::msg::Box &b : boxes.shown()) {
                EXPECT_EQ(b.caption, "Update Cancelled");
                EXPECT_EQ(b.defaultButton, Button::No); // Enter keeps the record
            }
        }
        EXPECT_EQ(w->editing(), c.open);
        EXPECT_EQ(counted.inserts + counted.updates, c.writes);
        if (w->editing())
            key(w, Qt::Key_Escape);
        EXPECT_FALSE(w->editing());
        EXPECT_EQ(labels(common::COULEURS()), c.after);
        if (c.writes) {
            EXPECT_EQ(highlighted(w), QString::fromUtf8(c.typed)); // on the row written
        }
        w->close();
        ASSERT_TRUE(finished());
        // Back to the three colours for the next case.
        rt::db::Table &t = data.table(common::COULEURS());
        ASSERT_EQ(t.empty(), 0);
        data.codes(common::COULEURS(), {"", "Blanc", "Noir"});
    }
}

TEST_F(Engine, DownOnANewRowSavesItAndOpensAnotherAndOnAChangeGoesToTheNextRow)
{
    Counted counted;
    InPlaceList *w = open(counted.desc);
    ASSERT_TRUE(w);
    testsupport::expectNothingClipped(w);
    highlight(w, "Blanc");
    w->button(rt::list::InPlaceButton::Insert)->click();
    type(w, "Fauve");
    key(w, Qt::Key_Down);
    ASSERT_TRUE(w->editing());
    EXPECT_EQ(w->editRequest(), 1);
    EXPECT_EQ(w->editor(0)->text(), "");
    EXPECT_EQ(labels(common::COULEURS()), QStringList({"", "Blanc", "Fauve", "Noir"}));
    type(w, "Gris");
    key(w, Qt::Key_Return);
    EXPECT_EQ(labels(common::COULEURS()), QStringList({"", "Blanc", "Fauve", "Gris", "Noir"}));

    // A change: Down saves and opens the next row with its label.
    highlight(w, "Fauve");
    w->button(rt::list::InPlaceButton::Change)->click();
    type(w, "Fauve clair");
    key(w, Qt::Key_Down);
    ASSERT_TRUE(w->editing());
    EXPECT_EQ(w->editRequest(), 2);
    EXPECT_EQ(w->editor(0)->text(), "Gris");
    key(w, Qt::Key_Up); // unchanged: no write, back on the row above
    ASSERT_TRUE(w->editing());
    EXPECT_EQ(w->editor(0)->text(), "Fauve clair");
    key(w, Qt::Key_Escape);
    EXPECT_EQ(labels(common::COULEURS()), QStringList({"", "Blanc", "Fauve clair", "Gris", "Noir"}));
    EXPECT_EQ(counted.updates, 1);
    w->close(); // before its description goes
    ASSERT_TRUE(finished());
}

// Up and Down save the open row and go on: at either end of the table on the
// same row again; Up on a new row opens another below the row above it,
// holding that row's label (so saving it as it stands meets the duplicate).
TEST_F(Engine, ArrowsGoOnAtTheEndsOfTheTableAndUpOnANewRowHoldsTheRowAbove)
{
    const struct {
        const char *name;
        const char *on; // the row highlighted first
        bool insert;    // a new row below it, else it changed
        const char *typed;
        Qt::Key key;
        QStringList after; // the table after the key
        int request;       // of the row open afterwards
        const char *entry; // its entry's text
        const char *at;    // the row changed, or the row above the new one
    } cases[] = {
        {"Down on the last row while changing", "Noir", false, "Noir 2", Qt::Key_Down,
         {"Blanc", "Fauve", "Noir 2"}, 2, "Noir 2", "Noir 2"},
        {"Up on the first row while changing", "Blanc", false, "Argent", Qt::Key_Up,
         {"Argent", "Fauve", "Noir"}, 2, "Argent", "Argent"},
        {"Down on the last row unchanged", "Noir", false, nullptr, Qt::Key_Down, {"Blanc", "Fauve", "Noir"}, 2,
         "Noir", "Noir"},
        {"Down in the middle while changing", "Blanc", false, "Blanc 2", Qt::Key_Down,
         {"Blanc 2", "Fauve", "Noir"}, 2, "Fauve", "Fauve"},
        {"Up on a new row", "Fauve", true, "Gris", Qt::Key_Up, {"Blanc", "Fauve", "Gris", "Noir"}, 1, "Fauve",
         "Fauve"},
        {"Up on a new row that sorts first", "Blanc", true, "Argent", Qt::Key_Up,
         {"Argent", "Blanc", "Fauve", "Noir"}, 1, "Argent", "Argent"},
        {"Up on a new row left blank", "Fauve", true, nullptr, Qt::Key_Up, {"Blanc", "Fauve", "Noir"}, 1, "Fauve",
         "Fauve"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        rt::db::Table &t = data.table(common::COULEURS());
        ASSERT_EQ(t.empty(), 0);
        data.codes(common::COULEURS(), {"Blanc", "Fauve", "Noir"});
        InPlaceList *w = open(kennel::reftables::couleurs());
        ASSERT_TRUE(w);
        highlight(w, c.on);
        w->button(c.insert ? rt::list::InPlaceButton::Insert : rt::list::InPlaceButton::Change)->click();
        ASSERT_TRUE(w->editing());
        if (c.typed)
            type(w, QString::fromUtf8(c.typed));
        key(w, c.key);
        EXPECT_EQ(labels(common::COULEURS()), c.after);
        ASSERT_TRUE(w->editing());
        EXPECT_EQ(w->editRequest(), c.request);
        EXPECT_EQ(w->editor(0)->text(), c.entry);
        // The entry lies over the highlighted row.
        const int h = w->browser().highlighted();
        const QModelIndex cell = w->list()->view()->model()->index(h, 0);
        ASSERT_TRUE(cell.isValid());
        EXPECT_EQ(w->editor(0)->geometry(), w->list()->view()->visualRect(cell));
        EXPECT_EQ(shown(w).value(c.request == 1 ? h - 1 : h), c.at);
        // The wheel leaves the page still under the open row.
        QWidget *rows = w->list()->view()->viewport();
        QWheelEvent notch(QPointF(5, 5), rows->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(rows, &notch);
        EXPECT_EQ(w->browser().highlighted(), h);
        if (c.request == 1) {
            // Written as it stands: the label is taken.
            testsupport::MessageAnswers boxes;
            boxes.answer(Button::Ok, "COL:KeyLibelle");
            key(w, Qt::Key_Return);
            EXPECT_EQ(boxes.shown().size(), 1u);
            EXPECT_TRUE(w->editing());
        }
        key(w, Qt::Key_Escape);
        EXPECT_FALSE(w->editing());
        EXPECT_EQ(labels(common::COULEURS()), c.after);
        w->close();
        ASSERT_TRUE(finished());
    }
}

TEST_F(Engine, ADuplicateNamesItsKeyAndStaysOpen)
{
    InPlaceList *w = open(kennel::reftables::couleurs());
    ASSERT_TRUE(w);
    w->button(rt::list::InPlaceButton::Insert)->click();
    type(w, "noir");
    {
        testsupport::MessageAnswers boxes;
        boxes.answer(Button::Ok, "COL:KeyLibelle");
        key(w, Qt::Key_Return);
    }
    EXPECT_TRUE(w->editing());
    EXPECT_EQ(w->editor(0)->text(), "noir");
    key(w, Qt::Key_Escape);
    EXPECT_FALSE(w->editing());
    EXPECT_EQ(labels(common::COULEURS()), QStringList({"", "Blanc", "Noir"}));
    EXPECT_EQ(shown(w), QStringList({"", "Blanc", "Noir"}));
}

TEST_F(Engine, DeleteAsksNothingAndFocusLossSaves)
{
    InPlaceList *w = open(kennel::reftables::couleurs());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->countLabel()->text(), "3");
    highlight(w, "Noir");
    {
        testsupport::MessageAnswers none;
        QTest::keyClick(w->list()->view(), Qt::Key_Delete);
    }
    EXPECT_EQ(labels(common::COULEURS()), QStringList({"", "Blanc"}));
    EXPECT_EQ(w->countLabel()->text(), "2");

    highlight(w, "Blanc");
    QTest::keyClick(w->list()->view(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(w->editing());
    type(w, "Blanc cassé");
    w->list()->view()->setFocus(Qt::MouseFocusReason); // a click elsewhere
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->editing(); }, 1000));
    EXPECT_EQ(labels(common::COULEURS()), QStringList({"", "Blanc cassé"}));
}

TEST_F(Engine, ClosingTheWindowSavesTheOpenRow)
{
    InPlaceList *w = open(kennel::reftables::couleurs());
    ASSERT_TRUE(w);
    w->button(rt::list::InPlaceButton::Insert)->click();
    type(w, "Sable");
    w->close();
    ASSERT_TRUE(finished());
    EXPECT_EQ(labels(common::COULEURS()), QStringList({"", "Blanc", "Noir", "Sable"}));
}
