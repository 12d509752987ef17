// The breeding-stock list window, offscreen: opening, tabs, search, header
// order, empty tabs and the side bar's events.
#include "kennel/stock/affiche_reproducteurs.h"

#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/declarations.h"
#include "runtime/cp1252.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"
#include "common/tables/settings.h"
#include "kennel/animal/maj_reproducteurs.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/list_models.h"
#include "tests/support/message_answers.h"
#include "tests/support/procedure_substitute.h"
#include "tests/support/program_folder.h"
#include "tests/support/wait.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using kennel::ListeReproducteurs;
using rt::db::Table;

namespace {

std::vector<int> sidePanelEvents;

using testsupport::waitUntil;

rt::Task<> SidePanelStandIn(rt::Context &ctx)
{
    QWidget w;
    rt::onPosted(&w, [](int n) {
        sidePanelEvents.push_back(n);
        return true;
    });
    co_await ctx.run(w);
}

class StockList : public ::testing::Test {
protected:
    // An installed kennel's data, empty: every file a first start makes.
    void SetUp() override
    {
        ASSERT_EQ(common::creerDonneesElevage(), 0);
        ASSERT_EQ(tables[common::REPRODUCTEURS()].open(), 0);
    }
    void TearDown() override
    {
        if (window)
            window->close();
        QCoreApplication::processEvents();
        common::THREAD_SIDEPANEL = 0;
    }

    // 60 animals present or retired, some absent or outside, all "du Val",
    // born a day apart.
    void addHerd()
    {
        for (int id = 1; id <= 60; ++id) {
            const int i = id - 1;
            data.animal({.id = id,
                         .nom = QStringLiteral("%1%2").arg(QChar(u'A' + i % 26)).arg(i, 2, 10, QChar(u'0')),
                         .sexe = i % 2 ? "M" : "F",
                         .presence = i % 10 == 0 ? "R" : "O",
                         .affixe = "du Val",
                         .naissance = 80000 + id});
        }
        data.animal({.id = 61, .nom = "DUCHESSE", .presence = "O", .affixe = "du Val", .naissance = 80061})
            .animal({.id = 62, .nom = "DUNE", .presence = "O", .affixe = "du Val", .naissance = 80062})
            .animal({.id = 63, .nom = "ZOE", .presence = "N", .affixe = "du Val", .naissance = 80063})
            .animal({.id = 64, .nom = "XENA", .presence = "E", .affixe = "du Val", .naissance = 80064});
    }

    void open()
    {
        const int n = common::startProcedure(contexts, "Affiche_Reproducteurs");
        ASSERT_GT(n, 0);
        ASSERT_TRUE(waitUntil([&] { return contexts.find(n) && contexts.find(n)->window(); }));
        window = qobject_cast<ListeReproducteurs *>(contexts.find(n)->window());
        ASSERT_TRUE(window);
        ASSERT_TRUE(waitUntil([&] { return window->animals().hasRows() || window->countLabel()->text().startsWith("000000"); }));
        QCoreApplication::processEvents();
    }

    QString highlighted() const
    {
        const rt::list::Row *r = window->animals().highlightedRow();
        return r ? r->records[0].text("NOM") : QString();
    }
    QTableView *view() const { return window->animalList()->view(); }
    void chooseTab(int tab)
    {
        window->tabs()->setCurrentIndex(tab);
        QCoreApplication::processEvents();
    }

    testsupport::TempProgramFolder folder;
    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
    rt::Contexts contexts;
    QPointer<ListeReproducteurs> window;
};

} // namespace

TEST_F(StockList, OpensOnTheLastPageOfThePresentAnimalsWithTheirCount)
{
    addHerd();
    open();
    EXPECT_EQ(window->windowTitle(), "Liste des reproducteurs");
    testsupport::expectNothingClipped(window);
    EXPECT_EQ(window->tabs()->count(), 12);
    EXPECT_EQ(window->tabs()->currentIndex(), ListeReproducteurs::Presents);
    EXPECT_EQ(window->animals().count(), 62); // present and retired, not N or E
    EXPECT_EQ(window->countLabel()->text(), "000062 enregistrement(s)");
    const auto &page = window->animals().page();
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(window->animals().highlighted(), int(page.size()) - 1);
    EXPECT_EQ(highlighted(), "Z51");
    // Rows banded by their place in the page.
    EXPECT_EQ(view()->model()->index(0, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 232));
    EXPECT_EQ(view()->model()->index(1, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(196, 212, 212));
    EXPECT_EQ(window->detail("NOMCOMPLETINDIVIDU")->text(), "Z51 du Val");
    EXPECT_TRUE(window->changeButton()->isEnabled());
    EXPECT_FALSE(window->photo()->parentWidget()->isVisible()); // no photo
    EXPECT_FALSE(window->pedigreeDatabaseButton()->isEnabled());
}

// The model is rebuilt for a new page only: a move of the highlight inside
// the page moves the current index, a step past the page's end or a page
// down reads a new page.
TEST_F(StockList, TheModelIsResetForANewPageOnly)
{
    addHerd();
    open();
    QSignalSpy resets(view()->model(), &QAbstractItemModel::modelReset);
    QTest::keyClick(view(), Qt::Key_Home);
    ASSERT_EQ(window->animals().highlighted(), 0);
    resets.clear();
    struct Cas {
        Qt::Key key;
        int resets, row;
    };
    for (const Cas &c : {Cas{Qt::Key_Down, 0, 1}, Cas{Qt::Key_Down, 0, 2}, Cas{Qt::Key_Up, 0, 1},
                         Cas{Qt::Key_PageDown, 1, 1}}) {
        QTest::keyClick(view(), c.key);
        EXPECT_EQ(resets.size(), c.resets) << c.key;
        EXPECT_EQ(view()->currentIndex().row(), c.row) << c.key;
        EXPECT_EQ(view()->currentIndex().row(), window->animals().highlighted());
        resets.clear();
    }
}

// At its default size the list shows every column whole: the captions
// (with an order mark), six-digit ids, dates and a full chip number; the
// owners list too.
TEST_F(StockList, AtItsDefaultSizeEveryColumnIsReadable)
{
    data.animal({.id = 123456, .nom = "DUCHESSE", .sexe = "F", .presence = "O", .affixe = "du Val",
                 .race = "Berger Blanc Suisse", .naissance = 80001,
                 .more = {{"IDENTIFICATION_NUM", "250269606123456"}, {"LOF_NUM", "LOF 1 12345/6789"}}});
    open();
    ASSERT_EQ(view()->model()->rowCount(), 1);
    EXPECT_EQ(view()->model()->data(view()->model()->index(0, 0)).toString(), QStringLiteral("123456"));
    testsupport::expectColumnsReadable(*window->animalList());
    testsupport::expectColumnsReadable(*window->ownersList());
    // Ordered by the identification, its caption with its mark still fits.
    QTest::mouseDClick(view()->horizontalHeader()->viewport(), Qt::LeftButton, {},
                       QPoint(view()->horizontalHeader()->sectionViewportPosition(8) + 5, 5));
    EXPECT_EQ(view()->model()->headerData(8, Qt::Horizontal).toString(), QStringLiteral("N° Identification »"));
    testsupport::expectColumnsReadable(*window->animalList());
}

// The details of the highlighted animal never take room from the list: an
// animal with long names, colour and numbers, its parents' too, and one
// with no details at all leave the list where it was, nothing cut.
TEST_F(StockList, TheListKeepsItsPlaceWhateverAnimalIsHighlighted)
{
    const QString longName = QStringLiteral("Grande-Duchesse Anastasia Victoria");
    const QString longAffix = QStringLiteral("du Domaine des Grands Chênes du Val");
    data.animal({.id = 1, .nom = "BOB", .presence = "O"})
        .animal({.id = 2, .nom = longName, .sexe = "M", .presence = "O", .affixe = longAffix, .naissance = 70001})
        .animal({.id = 3, .nom = longName, .presence = "O", .affixe = longAffix, .naissance = 70002})
        .animal({.id = 4, .nom = longName + " II", .presence = "O", .pere = 2, .mere = 3, .affixe = longAffix,
                 .race = "Berger Blanc Suisse poil long", .naissance = 80001,
                 .more = {{"COULEUR", "Noir et feu bringé avec panachures blanches"},
                          {"POIL", "Mi-long ondulé"},
                          {"IDENTIFICATION_NUM", "250269606123456 tatouage 2ABC"},
                          {"LOF_NUM", "LOF 2 BA 123456/2019 dos. 42"},
                          {"COTATION", "5"}}});
    open();
    QTest::keyClick(view(), Qt::Key_Home);
    ASSERT_EQ(highlighted(), "BOB");
    const QRect bare = window->animalList()->geometry();
    const QSize size = window->size();
    for (int row = 1; row < 4; ++row)
        QTest::keyClick(view(), Qt::Key_Down);
    ASSERT_TRUE(window->detail("NOMCOMPLETPERE")->text().startsWith(longName + " du Domaine"));
    testsupport::expectNothingClipped(window);
    EXPECT_EQ(window->animalList()->geometry(), bare);
    EXPECT_EQ(window->size(), size);
    // Small enough for a 1280 × 800 screen beside the side bar, less a task bar.
    const QMargins frame = rt::win::frameMargins(window);
    EXPECT_LE(window->minimumSizeHint().width() + frame.left() + frame.right(), testsupport::kWidthBesideSideBar);
    EXPECT_LE(window->minimumSizeHint().height() + frame.top() + frame.bottom(), 800 - 40);
}

TEST_F(StockList, TypingOnTousSearchesAndAScrollEmptiesTheText)
{
    addHerd();
    open();
    chooseTab(ListeReproducteurs::Tous);
    EXPECT_EQ(window->animals().count(), 64);
    QTest::keyClicks(view(), "DU");
    EXPECT_EQ(highlighted(), "DUCHESSE");
    EXPECT_EQ(window->nameSearch()->text(), "DU");
    QTest::keyClick(view(), Qt::Key_Backspace);
    EXPECT_EQ(highlighted(), "D03");
    QTest::keyClick(view(), Qt::Key_Down);
    EXPECT_EQ(window->animals().searchText(), "");
    EXPECT_EQ(window->nameSearch()->text(), "");
    // The search field, accepted: the list goes there and takes the focus.
    window->nameSearch()->setFocus();
    window->nameSearch()->setText("xe");
    window->nameSearch()->setModified(true);
    emit window->nameSearch()->editingFinished();
    EXPECT_EQ(highlighted(), "XENA");
    // Dragging the thumb half-way on "Tous" goes to the name at stop 50.
    window->animals().drag(50);
    EXPECT_GE(rt::cp1252::compareNoCase(highlighted(), window->animals().textStops()[49].trimmed()), 0);
}

TEST_F(StockList, ThreeHeaderDoubleClicksOnNomGoAscendingDescendingAndBack)
{
    addHerd();
    open();
    QHeaderView *header = view()->horizontalHeader();
    auto click = [&] {
        const int x = header->sectionViewportPosition(2) + header->sectionSize(2) / 2;
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        QCoreApplication::processEvents();
    };
    auto caption = [&] { return view()->model()->headerData(2, Qt::Horizontal).toString(); };
    click();
    EXPECT_EQ(caption(), "Nom »");
    EXPECT_EQ(window->animals().orderText(), "+REP:Nom");
    // The order is kept on another tab.
    chooseTab(ListeReproducteurs::Absents);
    chooseTab(ListeReproducteurs::Presents);
    EXPECT_EQ(window->animals().orderText(), "+REP:Nom");
    click();
    EXPECT_EQ(caption(), "Nom «");
    window->animals().reset(rt::list::Browser::Start::Top);
    EXPECT_EQ(window->animals().page().front().records[0].text("NOM"), "Z51");
    click();
    EXPECT_EQ(caption(), "Nom");
    EXPECT_EQ(window->animals().orderText(), "");
}

TEST_F(StockList, PageUpAtTheTopWithoutStopsPutsTheThumbAtTheTop)
{
    addHerd();
    open();
    QTest::keyClick(view(), Qt::Key_Home);
    QTest::keyClick(view(), Qt::Key_PageUp);
    EXPECT_EQ(window->animalList()->scrollBar()->value(), 0);
    EXPECT_TRUE(window->animalList()->scrollBar()->isVisible());
    // No stops on this tab: a drag half-way changes nothing.
    const QString before = highlighted();
    window->animals().drag(50);
    EXPECT_EQ(highlighted(), before);
}

TEST_F(StockList, SexTabStepsOnTheInitialAndItsButtonsSwitchTheList)
{
    addHerd();
    open();
    chooseTab(ListeReproducteurs::Sexe);
    EXPECT_FALSE(window->femalesButton()->isEnabled());
    EXPECT_EQ(window->animals().count(), 34);
    QTest::keyClick(view(), Qt::Key_D);
    EXPECT_EQ(highlighted(), "DUCHESSE");
    QTest::keyClick(view(), Qt::Key_D);
    EXPECT_EQ(highlighted(), "DUNE");
    QTest::keyClick(view(), Qt::Key_D); // E00 follows: back to the first D
    EXPECT_EQ(highlighted(), "DUCHESSE");
    window->malesButton()->click();
    EXPECT_FALSE(window->malesButton()->isEnabled());
    EXPECT_TRUE(window->femalesButton()->isEnabled());
    EXPECT_EQ(window->animals().count(), 30);
    EXPECT_EQ(window->animals().page().front().records[0].text("SEXE"), "M");
    window->femalesButton()->click();
    EXPECT_EQ(window->animals().count(), 34);
    EXPECT_EQ(highlighted(), window->animals().page().front().records[0].text("NOM"));
}

TEST_F(StockList, SireTabWithoutASireShowsNothingRatherThanAnotherAnimalsOffspring)
{
    const int sire = 1;
    data.animal({.id = sire, .nom = "ATLAS", .sexe = "M", .presence = "O", .affixe = "du Val", .naissance = 80001})
        .animal({.id = 2, .nom = "BIJOU", .sexe = "F", .presence = "O", .pere = sire, .affixe = "du Val", .naissance = 80002})
        .animal({.id = 3, .nom = "CAPRICE", .sexe = "F", .presence = "O", .pere = sire, .affixe = "du Val", .naissance = 80003})
        .animal({.id = 4, .nom = "ORPHELIN", .sexe = "M", .presence = "O", .affixe = "du Val", .naissance = 80004});
    open();
    // Highlighted: ORPHELIN, without sire.
    ASSERT_EQ(highlighted(), "ORPHELIN");
    chooseTab(ListeReproducteurs::Pere);
    EXPECT_EQ(window->tabSire(), 0);
    EXPECT_FALSE(window->animals().hasRows());
    // Back to a dog with a sire: its siblings.
    chooseTab(ListeReproducteurs::Presents);
    QTest::keyClick(view(), Qt::Key_Home);
    QTest::keyClick(view(), Qt::Key_Down);
    ASSERT_EQ(highlighted(), "BIJOU");
    chooseTab(ListeReproducteurs::Pere);
    EXPECT_EQ(window->tabSire(), sire);
    EXPECT_EQ(window->animals().count(), 2);
    // A refresh keeps the tab's sire.
    window->refresh(true);
    EXPECT_EQ(window->tabSire(), sire);
    EXPECT_EQ(window->animals().count(), 2);
}

TEST_F(StockList, AnEmptyTabDisablesItsSearchFieldAndTheSideBarEventsSaySo)
{
    ASSERT_EQ(common::creerDonneesElevage(), 0); // the animal form opens its tables
    data.animal({.id = 1, .nom = "REX", .sexe = "M", .presence = "O", .affixe = "du Val", .naissance = 80001});
    open();
    chooseTab(ListeReproducteurs::Identification); // nobody has a number
    EXPECT_FALSE(window->animals().hasRows());
    EXPECT_EQ(window->countLabel()->text(), "000000 enregistrement(s)");
    EXPECT_FALSE(window->animalList()->scrollBar()->isVisible());
    EXPECT_FALSE(window->numberSearch()->isEnabled());
    EXPECT_FALSE(window->changeButton()->isEnabled());
    EXPECT_FALSE(window->deleteButton()->isEnabled());
    EXPECT_EQ(window->detail("NOMCOMPLETINDIVIDU")->text(), "");
    EXPECT_EQ(window->menuText(), "Ajouter|~Modifier|~Supprimer");
    rt::Context &ctx = *contexts.find(contexts.numbers().back());
    // The animal form the insert and change buttons open, left untouched.
    auto formClosed = [&] {
        kennel::FicheReproducteur *form = nullptr;
        if (!waitUntil([&] { return (form = dynamic_cast<kennel::FicheReproducteur *>(ctx.window())) != nullptr; }))
            return false;
        form->cancelButton()->click();
        return waitUntil([&] { return ctx.window() == window; });
    };
    {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, QString::fromUtf8("Pas d'enregistrements à modifier"));
        answers.answer(rt::msg::Ok, QString::fromUtf8("Pas d'enregistrements à supprimer"));
        ctx.post(rt::event::Change);
        ctx.post(rt::event::Delete);
        ctx.post(rt::event::Add); // 1024: the insert button
        ASSERT_TRUE(waitUntil([&] { return int(answers.shown().size()) == 2; }));
        ASSERT_TRUE(formClosed());
    }
    // With animals, 1025 and 1026 press the buttons.
    chooseTab(ListeReproducteurs::Tous);
    {
        testsupport::MessageAnswers answers;
        ctx.post(rt::event::Change);
        ASSERT_TRUE(formClosed());
        answers.answer(rt::msg::Cancel, "Cliquez OK pour confirmer"); // the delete asks first
        ctx.post(rt::event::Delete);
        ASSERT_TRUE(waitUntil([&] { return int(answers.shown().size()) == 1; }));
    }
}

TEST_F(StockList, ClosedByTheUserItTellsTheSideBarButNotOnACloseDown)
{
    data.animal({.id = 1, .nom = "REX", .sexe = "M", .presence = "O", .affixe = "du Val", .naissance = 80001});
    sidePanelEvents.clear();
    common::THREAD_SIDEPANEL = contexts.start([](rt::Context &c) { return SidePanelStandIn(c); });
    QCoreApplication::processEvents();
    open();
    window->close();
    ASSERT_TRUE(waitUntil([&] { return !window; }));
    ASSERT_TRUE(waitUntil([&] { return sidePanelEvents == std::vector<int>{1220}; }));
    open();
    contexts.closeDown(64, 2); // the stand-in side bar has number 1 here
    ASSERT_TRUE(waitUntil([&] { return !window; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(sidePanelEvents, std::vector<int>{1220});
}

namespace {

// What the stand-in breed list leaves: its response and the breed in the buffer.
int breedListResponse = 0;
const char *breedListLeft = "";

rt::Task<> BreedListStandIn(rt::Context &ctx)
{
    Table &t = ctx.local<rt::db::TableSet>()[common::RACES()];
    t.record().clear();
    t.setText("LIBELLE", QString::fromLatin1(breedListLeft));
    ctx.GLOBALRESPONSE = breedListResponse;
    co_return;
}

} // namespace

// The breed list leaves a breed in its buffer however it was left: the tab
// shows that breed's animals, chosen or not.
TEST_F(StockList, TheBreedTabFollowsWhatTheBreedListLeftWhateverItsOutcome)
{
    data.animal({.id = 101, .nom = "ARGOS", .presence = "O", .race = "Beagle"})
        .animal({.id = 102, .nom = "BIJOU", .presence = "O", .race = "Beagle"})
        .animal({.id = 103, .nom = "CANNELLE", .presence = "O", .race = "Basset"});
    struct Case {
        int response;
        const char *left; // the breed in the buffer on return
        int count;
    } cases[] = {
        {rt::response::Completed, "Beagle", 2},
        {rt::response::Cancelled, "Basset", 1}, // closed on Basset: Basset
        {rt::response::Completed, "Beagle", 2},
    };
    testsupport::ProcedureSubstitute races(QStringLiteral("Liste_Races"), BreedListStandIn);
    open();
    chooseTab(ListeReproducteurs::Races);
    QPushButton *bouton = nullptr;
    for (QPushButton *b : window->findChildren<QPushButton *>())
        if (b->text() == QStringLiteral("Choisir une race ..."))
            bouton = b;
    ASSERT_NE(bouton, nullptr);
    for (const Case &c : cases) {
        breedListResponse = c.response;
        breedListLeft = c.left;
        bouton->click();
        EXPECT_TRUE(waitUntil([&] { return window->animals().count() == c.count; })) << c.left << " " << c.response;
        ASSERT_TRUE(window->animals().hasRows());
        EXPECT_EQ(window->animals().page().front().records[0].text("RACE").trimmed(), QString::fromLatin1(c.left));
    }
}
