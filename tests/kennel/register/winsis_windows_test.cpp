// The stud-book windows offscreen: the sire and dam columns (found, 0,
// missing), the letter tabs and the two orders, the title sort on a
// parent's name, the choice answered 4 with the record, the menu's list
// without "Sélectionner"; the correspondence list's tabs.
#include "common/tables/settings.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "kennel/register/affiche_basewinsis.h"
#include "runtime/context.h"
#include "runtime/list/browser.h"
#include "runtime/list/list_widget.h"
#include "runtime/list/picker.h"
#include "runtime/storage/tableset.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/program_folder.h"
#include "tests/support/wait.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QTest>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <gtest/gtest.h>

using kennel::winsis::ListeBaseWinsis;
using testsupport::waitUntil;

namespace {

struct Appel {
    // The presets show whether the procedure wrote a response and an id at all.
    int reponse = -1;
    qint64 choisi = -1;
    bool fini = false;
};

rt::Task<> appeler(rt::Context &ctx, int request, Appel *a)
{
    // The request decides the mode of the list: None opens it from the menu, Select opens it for a
    // choice.
    ctx.GLOBALREQUEST = request;
    co_await common::callProcedure(ctx, QStringLiteral("Affiche_BaseWinSIS_CAT"));
    a->reponse = ctx.GLOBALRESPONSE;
    // The chosen dog is the current record of the BASEWINSISCAT table in the context's own table
    // set once the procedure returns.
    a->choisi = ctx.local<rt::db::TableSet>()[common::BASEWINSISCAT()].integer("ID");
    a->fini = true;
}

class StudBookWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The breeding data must be created before rows are added to its tables.
        ASSERT_EQ(common::creerDonneesElevage(), 0);
        // Each dog is male and in the SZ book. Judging by the expected names, place "A" puts the
        // kennel name after the dog name and "B" puts it before.
        auto chien = [&](qint64 id, const char *nom, const char *affixe, const char *place, const char *sz,
                         qint64 pere, qint64 mere) {
            data.row(common::BASEWINSISCAT(), {{"ID", id},
                                               {"NOM", QString::fromUtf8(nom)},
                                               {"AFFIXE", QString::fromUtf8(affixe)},
                                               {"AFFIXEPLACE", place},
                                               {"IDENT_PO", sz},
                                               {"LIVRE", "SZ"},
                                               {"SEXE", "M"},
                                               {"PEREID", pere},
                                               {"MEREID", mere}});
        };
        chien(1, "Arko", "vom Haus", "A", "100", 0, 0);
        // Dam 99 exists nowhere, which tests the "missing" case of the parent columns.
        chien(2, "bella", "am Berg", "B", "200", 1, 99); // a dam that is not there
        // A name that starts with a digit. The number "050" sorts before "100", and "030" of Basko
        // sorts before both.
        chien(3, "7 Sept", "", "A", "050", 2, 1);
        chien(4, "Basko", "", "A", "030", 1, 0);
    }
    void TearDown() override
    {
        // The window is closed and events are processed so that no list survives into the next
        // test.
        if (window && window->isVisible())
            window->close();
        QCoreApplication::processEvents();
    }
    void open(int request)
    {
        contexts.start([this, request](rt::Context &ctx) { return appeler(ctx, request, &appel); }, "Test");
        ASSERT_TRUE(waitUntil([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *l = dynamic_cast<ListeBaseWinsis *>(w); l && l->isVisible())
                    window = l;
            // The wait lasts until the rows are loaded, not just until the window appears, so the
            // tests can read cells right away.
            return window && window->browser().hasRows();
        }));
        QCoreApplication::processEvents();
    }
    QString cell(int row, int column) const
    {
        // Cells are read through the view's model, as displayed, not from the records.
        const QAbstractItemModel *m = window->list()->view()->model();
        return m->index(row, column).data().toString();
    }
    QList<qint64> ids()
    {
        QList<qint64> out;
        // Ids are read from the browser's current page in display order.
        for (const rt::list::Row &r : window->browser().page())
            out << r.records[0].integer("ID");
        return out;
    }
    void choose(QTabBar *bar, int index)
    {
        bar->setCurrentIndex(index);
        // Processing events lets the list reload for the new tab before the test reads it.
        QCoreApplication::processEvents();
    }

    testsupport::TempProgramFolder folder;
    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
    rt::Contexts contexts;
    // A pointer to the window found among the top-level widgets; the test does not own it.
    ListeBaseWinsis *window = nullptr;
    Appel appel;
};

} // namespace

TEST_F(StudBookWindows, ParentsShowTheirIdStudBookNumberAndFullName)
{
    open(rt::request::None);
    testsupport::expectNothingClipped(window);
    ASSERT_EQ(ids(), (QList<qint64>{1, 2, 3, 4}));
    struct Case {
        int row;
        const char *sireSz, *sireNom, *damSz, *damNom;
    } cases[] = {
        {0, "0 / NC", "", "0 / NC", ""},
        {1, "1 / 100", "Arko vom Haus", "99 / NC", ""},
        {2, "2 / 200", "am Berg bella", "1 / 100", "Arko vom Haus"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        // Column 0 shows the id padded with zeros to six digits.
        EXPECT_EQ(cell(c.row, 0), QStringLiteral("%1").arg(c.row + 1, 6, 10, QLatin1Char('0')));
        // A parent column shows "id / stud-book number", with NC when the id is 0 or no such dog
        // exists.
        EXPECT_EQ(cell(c.row, 8), c.sireSz);
        EXPECT_EQ(cell(c.row, 9), c.sireNom);
        EXPECT_EQ(cell(c.row, 10), c.damSz);
        EXPECT_EQ(cell(c.row, 11), c.damNom);
    }
    const auto &columns = window->list()->columns();
    ASSERT_EQ(columns.size(), 12u);
    EXPECT_EQ(columns[8].group, QStringLiteral("Père"));
    EXPECT_EQ(columns[11].group, QStringLiteral("Mère"));
    // From the menu: no choice offered, and closing answers 2.
    EXPECT_FALSE(window->selectButton()->isVisible());
    EXPECT_EQ(window->count()->text(), "4 enregistrement(s)");
    window->cancelButton()->click();
    ASSERT_TRUE(waitUntil([&] { return appel.fini; }));
    EXPECT_EQ(appel.reponse, rt::response::Cancelled);
}

TEST_F(StudBookWindows, LetterTabsAndTheirTwoOrders)
{
    open(rt::request::None);
    // "Tous" orders by id whatever order is chosen above.
    choose(window->orders(), 1);
    EXPECT_EQ(ids(), (QList<qint64>{1, 2, 3, 4}));
    EXPECT_TRUE(window->count()->isVisible());
    // "B": the lower-case "bella" with "Basko", by number then by name.
    choose(window->letters(), 2);
    // The record count is shown only on "Tous".
    EXPECT_FALSE(window->count()->isVisible());
    EXPECT_EQ(ids(), (QList<qint64>{4, 2})); // Basko, bella
    choose(window->orders(), 0);
    EXPECT_EQ(ids(), (QList<qint64>{4, 2})); // 030, 200
    // A name starting with a digit is under no letter.
    for (int letter = 1; letter <= 26; ++letter) {
        choose(window->letters(), letter);
        // Dog 3, "7 Sept", must be absent from every one of the 26 letter tabs.
        EXPECT_FALSE(ids().contains(3)) << letter;
    }
    // An empty letter: nothing to choose.
    choose(window->letters(), 26);
    EXPECT_TRUE(ids().isEmpty());
    // With no row on the page, the select button is disabled.
    EXPECT_FALSE(window->selectButton()->isEnabled());
}

TEST_F(StudBookWindows, TitleSortOnTheSiresName)
{
    open(rt::request::None);
    QHeaderView *header = window->list()->view()->horizontalHeader();
    // Column 9 holds the sire's full name; the dogs with no sire sort first as "".
    emit header->sectionDoubleClicked(9);
    QCoreApplication::processEvents();
    // "" < "am Berg bella" < "Arko vom Haus" (twice, in their order).
    EXPECT_EQ(ids(), (QList<qint64>{1, 3, 2, 4}));
    // The header of the sorted column carries a " »" marker.
    EXPECT_TRUE(window->list()->view()->model()->headerData(9, Qt::Horizontal).toString().endsWith(" »"));
    emit header->sectionDoubleClicked(9);
    QCoreApplication::processEvents();
    // A second double-click reverses the order, yet dogs 2 and 4, whose sire is the same, keep
    // their relative order.
    EXPECT_EQ(ids(), (QList<qint64>{2, 4, 3, 1})); // equal names keep their own order
    emit header->sectionDoubleClicked(9);
    QCoreApplication::processEvents();
    // A third double-click drops the title sort and returns to id order.
    EXPECT_EQ(ids(), (QList<qint64>{1, 2, 3, 4}));
}

TEST_F(StudBookWindows, AChoiceAnswers4WithTheRecordAndADoubleClickDoesNotChoose)
{
    open(rt::request::Select);
    ASSERT_TRUE(window->selectButton()->isVisible());
    // The third row, dog 3, is selected, and the view is synced before its cell position is read.
    window->browser().select(2);
    window->list()->sync();
    QTableView *view = window->list()->view();
    const QRect cellRect = view->visualRect(view->model()->index(2, 3));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cellRect.center());
    QCoreApplication::processEvents();
    // A double-click on a row leaves the window open; only the button makes the choice.
    EXPECT_TRUE(window->isVisible());
    window->selectButton()->click();
    ASSERT_TRUE(waitUntil([&] { return appel.fini; }));
    // The choice answers with the Select request itself, 4, and leaves dog 3 as the current
    // record.
    EXPECT_EQ(appel.reponse, rt::request::Select);
    EXPECT_EQ(appel.choisi, 3);
}

TEST_F(StudBookWindows, TheCorrespondenceListHasItsFourTabs)
{
    // Ids 2 and 1 are added in that order, so the tabs show their ordering rather than the order
    // of insertion.
    data.row(common::TABLEAU_ID_SZ(), {{"ID", 2}, {"LIVRE", "SZ"}, {"SZ", 5}, {"NOM", "Zora"}})
        .row(common::TABLEAU_ID_SZ(), {{"ID", 1}, {"LIVRE", "LOSH"}, {"SZ", 9}, {"NOM", "Alma"}});
    const int n = common::startProcedure(contexts, "Affiche_Tableau_ID_SZ");
    ASSERT_GT(n, 0);
    rt::list::Picker *picker = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        picker = contexts.find(n) ? dynamic_cast<rt::list::Picker *>(contexts.find(n)->window()) : nullptr;
        return picker && picker->browser().hasRows();
    }));
    testsupport::expectNothingClipped(picker);
    EXPECT_EQ(picker->windowTitle(), "Tableau de correspondances ID-SZ");
    EXPECT_EQ(picker->cancelButton()->text(), "Fermer");
    EXPECT_FALSE(picker->selectButton()->isVisible());
    ASSERT_NE(picker->countLabel(), nullptr);
    // The count label shows only the number.
    EXPECT_EQ(picker->countLabel()->text(), "2");
    auto noms = [&] {
        QStringList out;
        for (const rt::list::Row &r : picker->browser().page())
            out << r.records[0].text("NOM");
        return out;
    };
    const struct {
        int tab;
        QStringList noms;
    } cases[] = {{0, {"Alma", "Zora"}}, {1, {"Alma", "Zora"}}, {2, {"Zora", "Alma"}}, {3, {"Alma", "Zora"}}};
    for (const auto &c : cases) {
        picker->tabs()->setCurrentIndex(c.tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(noms(), c.noms) << c.tab;
    }
    picker->cancelButton()->click();
    // Closing ends the procedure's context, and the wait checks that it is gone.
    ASSERT_TRUE(waitUntil([&] { return !contexts.find(n); }));
}
