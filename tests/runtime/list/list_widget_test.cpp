// The list widget's cells of two lines and its header groups: what the
// model shows, the height of the rows and of the header, and the header
// double click ordering by the column under the pointer.
#include "list_fixture.h"

#include "runtime/list/list_widget.h"
#include "tests/support/keys.h"
#include "tests/support/list_models.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

using namespace listtest;
using namespace rt::list;

namespace {

QVariant text(const Row &r, const char *f, int role)
{
    return role == Qt::DisplayRole ? QVariant(rt::db::trimRight(r.records[0].text(QString::fromLatin1(f))))
                                   : QVariant();
}

ListColumn column(const char *caption, const char *f, bool below = false, const char *group = "")
{
    ListColumn c{QString::fromLatin1(caption), [f](const Row &r, int role) { return text(r, f, role); },
                 QStringLiteral("nnnnnnnnnn"), QStringLiteral("CHN:") + QString::fromLatin1(caption),
                 field(chiens(), QString::fromLatin1(f))};
    c.below = below;
    c.group = QString::fromLatin1(group);
    return c;
}

} // namespace

class ListWidgetTest : public ListFixture {
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        Table &t = tables[chiens()];
        for (const auto &[nom, affixe] : {std::pair{"ALPHA", "du Val"}, std::pair{"BRAVO", "des Monts"},
                                          std::pair{"CESAR", "de l'Aube"}}) {
            add({nom, "F", "O", 0});
            ASSERT_EQ(t.reget(t.position()), 0);
            t.setText("AFFIXE", affixe);
            ASSERT_EQ(t.put(), 0);
        }
        Browser::Setup s;
        s.key = chiens().keyIndex("KEY_NOM");
        browser.setSetup(s);
    }
    // Sex; name with its affix under it, both under the group "Chien".
    void show(bool grouped)
    {
        list = std::make_unique<ListWidget>(browser);
        list->setColumns({column("Sexe", "SEXE"), column("Nom", "NOM", false, grouped ? "Chien" : ""),
                          column("Affixe", "AFFIXE", true, grouped ? "Chien" : "")});
        list->resize(list->sizeHint().width(), 300);
        list->show();
        browser.reset(Browser::Start::Top);
        list->sync();
        QCoreApplication::processEvents();
    }
    void doubleClickHeader(int section, double atHeight)
    {
        QHeaderView *h = list->view()->horizontalHeader();
        const QPoint p(h->sectionViewportPosition(section) + 4, int(h->height() * atHeight));
        QTest::mouseDClick(h->viewport(), Qt::LeftButton, {}, p);
        QCoreApplication::processEvents();
    }
    Browser browser{tables[chiens()]};
    std::unique_ptr<ListWidget> list;
};

TEST_F(ListWidgetTest, AColumnBelowAnotherSharesItsCellOnASecondLine)
{
    show(false);
    const QAbstractItemModel *m = list->view()->model();
    ASSERT_EQ(m->columnCount(), 2);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Nom\nAffixe");
    EXPECT_EQ(m->index(0, 1).data().toString(), "ALPHA\ndu Val");
    EXPECT_EQ(m->index(0, 0).data().toString(), "F");
    // Rows two lines high; the cell as wide as its wider line.
    const QFontMetrics fm = list->view()->fontMetrics();
    EXPECT_GE(list->view()->verticalHeader()->defaultSectionSize(), 2 * fm.lineSpacing());
    EXPECT_EQ(list->sections().size(), 2u);
    EXPECT_EQ(list->sections()[1].below, std::vector<int>{2});
    testsupport::expectColumnsReadable(*list);
}

TEST_F(ListWidgetTest, AGroupAddsABandOverItsColumnsAndHoldsItsCaption)
{
    show(false);
    const int plain = list->view()->horizontalHeader()->sizeHint().height();
    show(true);
    QHeaderView *h = list->view()->horizontalHeader();
    EXPECT_GT(h->sizeHint().height(), plain);
    EXPECT_GE(h->height(), h->sizeHint().height());
    EXPECT_GE(list->columnWidth(1), h->fontMetrics().horizontalAdvance(QStringLiteral("Chien")));
    testsupport::expectColumnsReadable(*list);
}

// Where the double click lands on a cell of two lines decides the column.
TEST_F(ListWidgetTest, AHeaderDoubleClickOrdersByTheLineUnderThePointer)
{
    const struct {
        bool grouped;
        double atHeight;
        int column;
        const char *order, *caption;
    } cases[] = {
        {false, 0.25, 1, "+CHN:Nom", "Nom »\nAffixe"},
        {false, 0.80, 2, "+CHN:Affixe", "Nom\nAffixe »"},
        {true, 0.55, 1, "+CHN:Nom", "Nom »\nAffixe"}, // under the band: the first line
        {true, 0.90, 2, "+CHN:Affixe", "Nom\nAffixe »"},
    };
    for (const auto &c : cases) {
        show(c.grouped);
        doubleClickHeader(1, c.atHeight);
        EXPECT_EQ(browser.sortState(c.column), 1) << c.order;
        EXPECT_EQ(browser.orderText(), c.order);
        EXPECT_EQ(list->view()->model()->headerData(1, Qt::Horizontal).toString(), c.caption);
        browser.clearSort();
    }
    // Ordered by the affix, descending.
    show(false);
    doubleClickHeader(1, 0.8);
    doubleClickHeader(1, 0.8);
    browser.reset(Browser::Start::Top);
    QStringList affixes;
    for (const Row &r : browser.page())
        affixes << rt::db::trimRight(r.records[0].text("AFFIXE"));
    EXPECT_EQ(affixes, (QStringList{"du Val", "des Monts", "de l'Aube"}));
}

// The wheel moves a list longer than its page as clicks on the scroll bar's
// arrows would: the desktop's lines a notch, whole rows out of a finer
// wheel, a page a notch with Ctrl, over the rows or over the bar.
TEST_F(ListWidgetTest, TheWheelMovesTheListAsTheScrollBarWould)
{
    addNumbered(40);
    struct Turn {
        int delta;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    };
    const struct {
        const char *name;
        int lines;
        std::vector<Turn> turns;
        bool overBar;
        std::vector<QAbstractSlider::SliderAction> bar; // the same moves by the bar
        const char *highlight = nullptr;
    } cases[] = {
        {"a notch down: three rows", 3, {{-120}}, false, std::vector(3, QAbstractSlider::SliderSingleStepAdd)},
        {"five notches down scroll the page", 3, std::vector<Turn>(5, {-120}), false,
         std::vector(15, QAbstractSlider::SliderSingleStepAdd), "N013"},
        {"the desktop's five lines", 5, std::vector<Turn>(3, {-120}), false,
         std::vector(15, QAbstractSlider::SliderSingleStepAdd)},
        {"a finer wheel adds up to rows", 3, std::vector<Turn>(6, {-40}), false,
         std::vector(6, QAbstractSlider::SliderSingleStepAdd)},
        {"down then back up", 3, {{-120}, {-120}, {-120}, {-120}, {120}}, false,
         [] {
             std::vector v(12, QAbstractSlider::SliderSingleStepAdd);
             v.insert(v.end(), 3, QAbstractSlider::SliderSingleStepSub);
             return v;
         }()},
        {"over the bar", 3, std::vector<Turn>(5, {-120}), true, std::vector(15, QAbstractSlider::SliderSingleStepAdd)},
        {"Ctrl: a page a notch", 3, {{-120, Qt::ControlModifier}, {-120, Qt::ControlModifier}}, false,
         std::vector(2, QAbstractSlider::SliderPageStepAdd)},
    };
    const int linesBefore = QApplication::wheelScrollLines();
    Browser byBar{tables[chiens()]};
    byBar.setSetup(browser.setup());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QApplication::setWheelScrollLines(c.lines);
        show(false);
        ASSERT_GE(browser.pageSize(), 5);
        ASSERT_LT(browser.pageSize(), 20);
        ASSERT_TRUE(browser.pageFull());
        ListWidget twin(byBar);
        twin.setColumns({column("Sexe", "SEXE"), column("Nom", "NOM"), column("Affixe", "AFFIXE", true)});
        twin.resize(list->size());
        twin.show();
        byBar.reset(Browser::Start::Top);
        twin.sync();
        ASSERT_EQ(byBar.pageSize(), browser.pageSize());

        QWidget *target = c.overBar ? static_cast<QWidget *>(list->scrollBar()) : list->view()->viewport();
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        for (const Turn &t : c.turns) {
            QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, t.delta), Qt::NoButton, t.modifiers,
                          Qt::NoScrollPhase, false);
            QApplication::sendEvent(target, &e);
        }
        for (QAbstractSlider::SliderAction a : c.bar) {
            twin.scrollBar()->triggerAction(a);
            QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        if (c.highlight) {
            EXPECT_EQ(highlightedName(browser), c.highlight);
            EXPECT_NE(names(browser).front(), "ALPHA"); // the page has moved
        }
        EXPECT_EQ(names(browser), names(byBar));
        EXPECT_EQ(highlightedName(browser), highlightedName(byBar));
        EXPECT_EQ(list->view()->currentIndex().row(), browser.highlighted());
        EXPECT_EQ(list->scrollBar()->sliderPosition(), twin.scrollBar()->sliderPosition());
    }
    QApplication::setWheelScrollLines(linesBefore);
}

// A locator of digits (a number's, a Step on a number, a text that holds
// digits or a code) takes the French top row's digits as a number field
// does, unshifted, with Shift and under the keyboard's own Caps Lock; a
// text's locator keeps the row's own characters.
TEST_F(ListWidgetTest, ALocatorOfDigitsTakesTheTopRowsDigits)
{
    show(false);
    const struct {
        const char *name, *key;
        SearchDesc search;
        QString typed; // what the 2 key gives
    } locators[] = {
        {"a number's", "KEY_ID", {SearchKind::Number, field(chiens(), "ID")}, "2"},
        {"a text of digits", "KEY_SEXE", {SearchKind::Text, field(chiens(), "SEXE"), true}, "2"},
        {"a name's", "KEY_NOM", {SearchKind::Text, field(chiens(), "NOM")}, {}},
    };
    for (const auto &l : locators)
        for (const testsupport::TopRowWay &way : testsupport::frenchTopRowWays()) {
            SCOPED_TRACE(std::string(l.name) + ", " + way.name);
            Browser::Setup s;
            s.key = chiens().keyIndex(l.key);
            s.search = l.search;
            browser.setSetup(s);
            browser.reset(Browser::Start::Top);
            browser.clearSearch();
            list->sync();
            const testsupport::Key key = way.key(1);
            testsupport::typeKey(list->view(), key);
            // A name's locator takes what the key types.
            EXPECT_EQ(browser.searchText().toStdString(), (l.search.takesDigits() ? l.typed : key.text).toStdString());
        }
    // A Step on a number: the 2 key finds the row whose id begins with 2.
    Browser::Setup s;
    s.key = chiens().keyIndex("KEY_ID");
    s.search = {SearchKind::Step, field(chiens(), "ID")};
    browser.setSetup(s);
    browser.reset(Browser::Start::Top);
    list->sync();
    testsupport::typeKey(list->view(), testsupport::frenchTopRowKey(1));
    ASSERT_NE(browser.highlightedRow(), nullptr);
    EXPECT_EQ(browser.highlightedRow()->records[0].integer("ID"), 2);
}
