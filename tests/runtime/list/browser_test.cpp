// The list engine driven as a list window drives it: pages, highlight,
// count, thumb and stops, type-ahead and step search, header order.
#include "list_fixture.h"

#include "runtime/cp1252.h"

using namespace listtest;
using namespace rt::list;

namespace {

Browser::Setup tous()
{
    const auto &d = chiens();
    Browser::Setup s;
    s.key = d.keyIndex("KEY_NOM");
    s.stops = {StopsKind::Text, field(d, "NOM"), 40};
    s.search = {SearchKind::Text, field(d, "NOM")};
    return s;
}

Browser::Setup sansStops()
{
    Browser::Setup s = tous();
    s.stops = {};
    return s;
}

Browser::Setup sexe(const char *choix)
{
    const auto &d = chiens();
    Browser::Setup s;
    s.key = d.keyIndex("KEY_SEXE");
    s.condition = Cond::equal(field(d, "SEXE"), choix);
    rt::db::Record::Value v;
    v.s = QString::fromUtf8(choix);
    s.range = v;
    s.search = {SearchKind::Step, field(d, "NOM")};
    return s;
}

} // namespace

class BrowserTest : public ListFixture {
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        for (const char *n : {"ALPHA", "BRAVO", "CESAR", "DAKOTA", "DIANE", "DORA", "DUBOIS", "DUCHESSE", "DUNE",
                              "ECHO", "ELFE", "FIDJI", "GAIA", "HERA", "IRIS", "JADE", "KIWI", "LUNA"})
            add({n, "F", "O", 0});
        browser.setColumns({{"CHN:Id", field(chiens(), "ID")}, {"CHN:Nom", field(chiens(), "NOM")},
                            {"CHN:Sexe", field(chiens(), "SEXE")}});
        browser.setPageSize(5);
    }
    Browser browser{tables[chiens()]};
};

TEST_F(BrowserTest, TypingSearchesAndBackspaceGoesBackAndAScrollEmptiesTheText)
{
    browser.setSetup(tous());
    browser.reset(Browser::Start::Top);
    EXPECT_EQ(browser.count(), 18);
    ASSERT_TRUE(browser.type(u'D'));
    EXPECT_EQ(highlightedName(browser), "DAKOTA");
    ASSERT_TRUE(browser.type(u'u'));
    EXPECT_EQ(browser.searchText(), "Du");
    EXPECT_EQ(highlightedName(browser), "DUBOIS");
    EXPECT_EQ(names(browser).front(), "DUBOIS"); // the page starts on it
    // The buffer holds the highlighted row.
    EXPECT_EQ(tables[chiens()].text("NOM"), "DUBOIS");
    ASSERT_TRUE(browser.type(u'\b'));
    EXPECT_EQ(highlightedName(browser), "DAKOTA");
    browser.scroll(Browser::Scroll::LineDown);
    EXPECT_EQ(browser.searchText(), "");
    EXPECT_EQ(highlightedName(browser), "DIANE");
    // A search beyond the last name shows the last page, its last row.
    for (QChar c : QStringLiteral("ZZ"))
        browser.type(c);
    EXPECT_EQ(highlightedName(browser), "LUNA");
    EXPECT_EQ(names(browser), (QStringList{"HERA", "IRIS", "JADE", "KIWI", "LUNA"}));
}

TEST_F(BrowserTest, SearchTextStopsAtThirtyCharacters)
{
    browser.setSetup(tous());
    browser.reset(Browser::Start::Top);
    for (int i = 0; i < 31; ++i)
        browser.type(u'A');
    EXPECT_EQ(browser.searchText().size(), 30);
    browser.type(u'\b');
    EXPECT_EQ(browser.searchText().size(), 29);
}

TEST_F(BrowserTest, AnAcceptedSearchFieldPlacesTheListAndAnEmptyOneLeavesIt)
{
    browser.setSetup(tous());
    browser.reset(Browser::Start::Bottom);
    browser.acceptSearch("   ");
    EXPECT_EQ(highlightedName(browser), "LUNA");
    browser.acceptSearch("ec  ");
    EXPECT_EQ(highlightedName(browser), "ECHO");
    EXPECT_EQ(browser.searchText(), "ec");
}

TEST_F(BrowserTest, StepLocatorMovesDownWhileTheInitialHoldsThenJumps)
{
    add({"DINGO", "M", "O", 0});
    browser.setSetup(sexe("F"));
    browser.reset(Browser::Start::Top);
    EXPECT_EQ(browser.count(), 18);
    browser.type(u'd');
    EXPECT_EQ(highlightedName(browser), "DAKOTA");
    browser.type(u'D');
    EXPECT_EQ(highlightedName(browser), "DIANE");
    for (int i = 0; i < 4; ++i)
        browser.type(u'D');
    EXPECT_EQ(highlightedName(browser), "DUNE");
    browser.type(u'D'); // the next row is ECHO: back to the first D
    EXPECT_EQ(highlightedName(browser), "DAKOTA");
    // The males' list: the range keeps the search among them.
    browser.setSetup(sexe("M"));
    browser.reset(Browser::Start::Search);
    EXPECT_EQ(names(browser), (QStringList{"DINGO"}));
}

TEST_F(BrowserTest, HeaderDoubleClicksGoAscendingDescendingAndBack)
{
    browser.setSetup(tous());
    browser.reset(Browser::Start::Top);
    const int id = 0;
    browser.cycleSort(id);
    EXPECT_EQ(browser.orderText(), "+CHN:Id");
    EXPECT_EQ(browser.headerText(id, "Id"), "Id »");
    browser.reset(Browser::Start::Top);
    EXPECT_EQ(names(browser).front(), "ALPHA");
    browser.cycleSort(id);
    EXPECT_EQ(browser.orderText(), "-CHN:Id");
    EXPECT_EQ(browser.headerText(id, "Id »"), "Id «");
    browser.reset(Browser::Start::Top);
    EXPECT_EQ(names(browser).front(), "LUNA"); // the last added first
    // The order is kept when the setup (the tab) changes.
    browser.setSetup(sansStops());
    browser.reset(Browser::Start::Top);
    EXPECT_EQ(names(browser).front(), "LUNA");
    // Another column starts ascending and resets the first.
    browser.cycleSort(1);
    EXPECT_EQ(browser.sortState(id), 0);
    EXPECT_EQ(browser.headerText(id, "Id «"), "Id");
    browser.cycleSort(1);
    browser.cycleSort(1);
    EXPECT_EQ(browser.orderText(), "");
    EXPECT_EQ(browser.headerText(1, "Nom «"), "Nom");
    // Typing clears an order and searches in the setup's order.
    browser.cycleSort(id);
    browser.type(u'E');
    EXPECT_FALSE(browser.sortActive());
    EXPECT_EQ(highlightedName(browser), "ECHO");
}

TEST_F(BrowserTest, PagesScrollByRowsAndPagesAndTheThumbFollowsWithoutStops)
{
    browser.setSetup(sansStops());
    browser.reset(Browser::Start::Top);
    EXPECT_EQ(names(browser), (QStringList{"ALPHA", "BRAVO", "CESAR", "DAKOTA", "DIANE"}));
    // Page up at the top of a long list: the thumb at the top.
    browser.scroll(Browser::Scroll::PageUp);
    EXPECT_EQ(browser.thumb(), 0);
    EXPECT_EQ(browser.highlighted(), 0);
    browser.scroll(Browser::Scroll::PageDown);
    EXPECT_EQ(browser.thumb(), 50);
    EXPECT_EQ(names(browser), (QStringList{"DORA", "DUBOIS", "DUCHESSE", "DUNE", "ECHO"}));
    // One row past the page's edge drops the first row.
    for (int i = 0; i < 5; ++i)
        browser.scroll(Browser::Scroll::LineDown);
    EXPECT_EQ(names(browser).front(), "DUBOIS");
    EXPECT_EQ(highlightedName(browser), "ELFE");
    browser.scroll(Browser::Scroll::Bottom);
    EXPECT_EQ(browser.thumb(), 100);
    EXPECT_EQ(highlightedName(browser), "LUNA");
    browser.scroll(Browser::Scroll::PageDown); // nothing more below
    EXPECT_EQ(browser.thumb(), 100);
    // Paging up from the end moves the highlighted place by a page.
    browser.scroll(Browser::Scroll::PageUp);
    EXPECT_EQ(highlightedName(browser), "GAIA");
    EXPECT_EQ(browser.thumb(), 50);
}

TEST_F(BrowserTest, DraggingTheThumbDoesNothingWithoutStopsAndJumpsToAStopWithThem)
{
    browser.setSetup(sansStops());
    browser.reset(Browser::Start::Top);
    browser.drag(50);
    EXPECT_EQ(highlightedName(browser), "ALPHA");
    browser.drag(100);
    EXPECT_EQ(highlightedName(browser), "LUNA");

    browser.setSetup(tous());
    browser.reset(Browser::Start::Top);
    ASSERT_EQ(browser.textStops().size(), 100u);
    EXPECT_EQ(browser.textStops().front().trimmed(), "ALPH");
    browser.drag(50);
    const QString stop = browser.textStops()[49];
    const QString name = highlightedName(browser);
    EXPECT_GE(rt::cp1252::compareNoCase(name, stop.trimmed()), 0) << qPrintable(stop);
    EXPECT_NE(name, "ALPHA");
    // The thumb shows the first stop at or above the highlighted name.
    EXPECT_GE(browser.thumb(), 49);
    browser.drag(1);
    EXPECT_EQ(highlightedName(browser), "ALPHA");
    EXPECT_LE(browser.thumb(), 2); // stop 1 holds four letters: "ALPH" < "ALPHA"
}

TEST_F(BrowserTest, AnEmptyViewClearsTheBuffersAndHidesTheScrollBar)
{
    browser.setSetup(tous());
    browser.reset(Browser::Start::Top);
    const std::vector<QString> stops = browser.textStops();
    Browser::Setup none = tous();
    none.condition = Cond::equal(field(chiens(), "SEXE"), "X");
    browser.setSetup(none);
    browser.reset(Browser::Start::Top);
    EXPECT_FALSE(browser.hasRows());
    EXPECT_EQ(browser.count(), 0);
    EXPECT_FALSE(browser.scrollBarVisible());
    EXPECT_EQ(tables[chiens()].text("NOM"), "");
    EXPECT_EQ(tables[chiens()].integer("ID"), 0);
    EXPECT_FALSE(browser.type(u'A'));
    EXPECT_EQ(browser.textStops(), stops); // left as they were
}

TEST_F(BrowserTest, AReadAskedWhileHiddenIsDoneWhenTheListShows)
{
    browser.setSetup(tous());
    browser.setVisible(false);
    browser.reset(Browser::Start::Bottom);
    EXPECT_TRUE(browser.readPutOff());
    EXPECT_FALSE(browser.hasRows());
    browser.setVisible(true);
    EXPECT_EQ(highlightedName(browser), "LUNA");
    EXPECT_EQ(browser.count(), 18);
}

TEST_F(BrowserTest, ThePageIsReadAgainAroundTheHighlightedRowAndTheRecordByItsPosition)
{
    browser.setSetup(tous());
    browser.reset(Browser::Start::Top);
    browser.select(2);
    Table &t = tables[chiens()];
    // Another window renames CESAR and deletes BRAVO.
    t.record().clear();
    t.setText("NOM", "BRAVO");
    ASSERT_EQ(t.get("KEY_NOM"), 0);
    ASSERT_EQ(t.deleteRecord(), 0);
    browser.readPage(Browser::Start::Around);
    EXPECT_EQ(names(browser), (QStringList{"ALPHA", "CESAR", "DAKOTA", "DIANE", "DORA"}));
    EXPECT_EQ(highlightedName(browser), "CESAR");
    t.setText("NOM", "CESAR");
    ASSERT_EQ(t.get("KEY_NOM"), 0);
    t.setText("NOM", "CESARINE");
    ASSERT_EQ(t.put(), 0);
    ASSERT_EQ(browser.rereadHighlighted(), 0);
    EXPECT_EQ(t.text("NOM"), "CESARINE");
    browser.recount();
    EXPECT_EQ(browser.count(), 17);
}

TEST_F(BrowserTest, AStepLocatorOnANumberComparesItsFirstDigit)
{
    // The sires' list: every row has the range value 7 in PEREID.
    for (const char *n : {"FILS1", "FILS2", "FILS3"})
        add({n, "M", "O", 7});
    const auto &d = chiens();
    Browser::Setup s;
    s.key = d.keyIndex("KEY_PEREID");
    s.condition = Cond::equal(field(d, "PEREID"), 7);
    rt::db::Record::Value v;
    v.i = 7;
    s.range = v;
    s.search = {SearchKind::Step, field(d, "PEREID")};
    browser.setSetup(s);
    browser.reset(Browser::Start::Top);
    ASSERT_EQ(names(browser), (QStringList{"FILS1", "FILS2", "FILS3"}));
    browser.type(u'7');
    EXPECT_EQ(highlightedName(browser), "FILS2");
    browser.type(u'7');
    EXPECT_EQ(highlightedName(browser), "FILS3");
    browser.type(u'x'); // any other character: back to the first row of the range
    EXPECT_EQ(highlightedName(browser), "FILS1");
}

TEST_F(BrowserTest, ADroppedRowHandsTheHighlightOnAndAPageReadAgainInAnotherOrderHoldsTogether)
{
    browser.setSetup(tous());
    browser.reset(Browser::Start::Top);
    browser.select(1);
    browser.dropHighlighted();
    EXPECT_EQ(highlightedName(browser), "CESAR") << "the row after the dropped one";
    browser.select(int(browser.page().size()) - 1);
    browser.dropHighlighted();
    EXPECT_EQ(highlightedName(browser), "DAKOTA") << "the last went: the row before it";
    // The page was read in the name order; read again around it in the id
    // order chosen meanwhile.
    browser.cycleSort(0);
    browser.readPage(Browser::Start::Around);
    EXPECT_EQ(highlightedName(browser), "DAKOTA");
    EXPECT_EQ(int(browser.page().size()), 5);
    browser.clear();
    EXPECT_FALSE(browser.hasRows());
    EXPECT_EQ(browser.count(), 0);
}

TEST_F(BrowserTest, ARowNotInTheViewOpensBelowTheHighlightAndAFullPageLosesARowAtTheOtherEnd)
{
    browser.setSetup(tous());
    browser.reset(Browser::Start::Top); // ALPHA .. ECHO
    auto blank = [&] {
        Row r;
        rt::db::Record rec(chiens());
        rec.setText("NOM", "NOUVEAU");
        r.records = {rec};
        return r;
    };
    browser.select(1);
    browser.insertRow(2, blank());
    EXPECT_EQ(names(browser), (QStringList{"ALPHA", "BRAVO", "NOUVEAU", "CESAR", "DAKOTA"})) << "the last row left";
    EXPECT_EQ(highlightedName(browser), "NOUVEAU");
    browser.dropHighlighted();
    browser.readPage(Browser::Start::Around);
    EXPECT_EQ(names(browser), (QStringList{"ALPHA", "BRAVO", "CESAR", "DAKOTA", "DIANE"}));

    browser.select(4);
    browser.insertRow(5, blank()); // below the last row: the first leaves
    EXPECT_EQ(names(browser), (QStringList{"BRAVO", "CESAR", "DAKOTA", "DIANE", "NOUVEAU"}));
    EXPECT_EQ(browser.highlighted(), 4);

    browser.clear();
    browser.insertRow(0, blank()); // an empty page: the first row
    EXPECT_EQ(names(browser), (QStringList{"NOUVEAU"}));
}
