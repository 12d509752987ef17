// A list is never squeezed to a slit: in a window at its smallest, a list
// shows three whole rows and the main list of its window ten, rows of two
// lines and a band over the header included; the no-clipping check says so
// when a list shows fewer.
#include "list_fixture.h"

#include "runtime/list/list_rows.h"
#include "runtime/list/list_widget.h"
#include "runtime/list/memory_list.h"
#include "tests/support/layout_check.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTableView>
#include <QVBoxLayout>

using namespace listtest;
using namespace rt::list;

namespace {

ListColumn column(const char *caption, const char *f, bool below = false, const char *group = "")
{
    ListColumn c{QString::fromLatin1(caption),
                 [f](const Row &r, int role) {
                     return role == Qt::DisplayRole ? QVariant(r.records[0].text(QString::fromLatin1(f)))
                                                    : QVariant();
                 },
                 QStringLiteral("nnnnnnnnnn"),
                 {},
                 {}};
    c.below = below;
    c.group = QString::fromLatin1(group);
    return c;
}

struct RowsCase {
    bool main;
    bool twoLines; // a column under another, in a group with a band
    bool memory;   // a list held in memory rather than read from a table
};

} // namespace

class ListRowsTest : public ListFixture, public ::testing::WithParamInterface<RowsCase> {
protected:
    // A window of the list and a text that takes any room left, at its
    // smallest.
    QWidget *list(const RowsCase &c)
    {
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        QWidget *l = nullptr;
        if (c.memory) {
            auto *m = new MemoryList(window.get());
            m->setColumns({{QStringLiteral("Nom"), QStringLiteral("nnnnnnnnnn")}});
            m->setRows({{QStringLiteral("ALPHA")}, {QStringLiteral("BRAVO")}});
            l = m;
        } else {
            auto *w = new ListWidget(browser, window.get());
            if (c.twoLines)
                w->setColumns({column("Nom", "NOM", false, "Chien"), column("Affixe", "AFFIXE", true, "Chien")});
            else
                w->setColumns({column("Nom", "NOM")});
            l = w;
        }
        if (c.main)
            markMainList(l);
        layout->addWidget(l);
        layout->addWidget(new QPlainTextEdit(window.get()), 1);
        window->resize(window->minimumSizeHint());
        window->show();
        QCoreApplication::processEvents();
        return l;
    }
    Browser browser{tables[chiens()]};
    std::unique_ptr<QWidget> window;
};

TEST_P(ListRowsTest, AWindowAtItsSmallestShowsTheRowsItsListIsFor)
{
    const RowsCase c = GetParam();
    QWidget *l = list(c);
    auto *view = l->findChild<QTableView *>();
    const int rows = view->viewport()->height() / view->verticalHeader()->defaultSectionSize();
    EXPECT_GE(rows, c.main ? kMainListRows : kListRows);
    if (!c.memory) {
        EXPECT_GE(static_cast<ListWidget *>(l)->visibleRows(), c.main ? kMainListRows : kListRows);
    }
    testsupport::expectNothingClipped(window.get());
}

INSTANTIATE_TEST_SUITE_P(Lists, ListRowsTest,
                         ::testing::Values(RowsCase{false, false, false}, RowsCase{true, false, false},
                                           RowsCase{false, true, false}, RowsCase{true, true, false},
                                           RowsCase{false, false, true}, RowsCase{true, false, true}));

TEST(ListRowsCheck, FindsAListShowingFewerRowsThanItIsFor)
{
    // A plain table squeezed by its window: the lists of the programs keep
    // their rows, a table of Qt's own does not.
    const auto faults = [](int rows, bool main) {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        // The view lies a level below the widget marked, as in a list of
        // the programs, but nothing keeps its rows.
        auto *box = new QWidget(&window);
        auto *boxLayout = new QVBoxLayout(box);
        auto *inner = new QWidget(box);
        auto *innerLayout = new QVBoxLayout(inner);
        auto *view = new QTableView(inner);
        innerLayout->addWidget(view);
        boxLayout->addWidget(inner);
        layout->addWidget(box);
        if (main)
            markMainList(box);
        view->setFixedHeight(view->horizontalHeader()->sizeHint().height() + 2 * view->frameWidth() +
                             rows * view->verticalHeader()->defaultSectionSize());
        window.show();
        QCoreApplication::processEvents();
        return testsupport::clippedWidgets(&window);
    };
    QStringList found = faults(2, false);
    ASSERT_EQ(found.size(), 1) << found.join(u'\n').toStdString();
    EXPECT_TRUE(found[0].contains(QLatin1String("< 3 whole rows"))) << found[0].toStdString();
    EXPECT_TRUE(faults(3, false).isEmpty());
    // The main list of its window wants ten.
    found = faults(6, true);
    ASSERT_EQ(found.size(), 1) << found.join(u'\n').toStdString();
    EXPECT_TRUE(found[0].contains(QLatin1String("< 10 whole rows"))) << found[0].toStdString();
}
