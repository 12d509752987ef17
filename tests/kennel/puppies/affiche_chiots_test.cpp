// The puppy list, offscreen: the last page at opening, the tabs and their
// values, the header order, an empty tab, the delete refused while the
// puppy is in the register, the close told to the side bar, and the road
// from the list through the puppy form and back.
#include "kennel/puppies/affiche_chiots.h"

#include "common/program_globals.h"
#include "kennel/puppies/maj_chiots.h"
#include "runtime/list/picker.h"
#include "common/tables/conventions.h"
#include "tests/kennel/puppies/puppies_fixture.h"
#include "tests/support/layout_check.h"
#include "tests/support/wait.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>

using kennel::ListeChiots;
using namespace puppytest;
using testsupport::waitUntil;

namespace {

std::vector<int> sidePanelEvents;

rt::Task<> SidePanelStandIn(rt::Context &ctx)
{
    QWidget w;
    rt::onPosted(&w, [](int n) {
        sidePanelEvents.push_back(n);
        return true;
    });
    co_await ctx.run(w);
}

class PuppyList : public PuppyFixture {
protected:
    void TearDown() override
    {
        common::THREAD_SIDEPANEL = 0;
        PuppyFixture::TearDown();
        // A list the user closed (the fixture's own close too) marks the
        // side bar's next click; no later test's side bar has seen it.
        common::TEST = 0;
    }
    // Puppies 1..n, born a day apart; the even ones of sire 100, the odd
    // ones of sire 101.
    void litter(int n)
    {
        data.codes(common::RACES(), {"Beagle", "Chien d'eau"});
        data.animal({.id = 100, .nom = "ATLAS", .sexe = "M", .presence = "O"});
        data.animal({.id = 101, .nom = "BRUTUS", .sexe = "M", .presence = "O"});
        for (int id = 1; id <= n; ++id)
            data.puppy({.id = id, .nom = QStringLiteral("P%1").arg(id, 2, 10, QChar(u'0')), .sexe = id % 2 ? "M" : "F",
                        .pere = id % 2 ? 101 : 100,
                        .more = {{"DATENAISSANCE", jour(2024, 1, 1) + id}, {"RACE", id == 3 ? "Chien d'eau" : "Beagle"}}});
    }
    void open()
    {
        const int n = common::startProcedure(*contexts, "Affiche_Chiots");
        ASSERT_GT(n, 0);
        ctx = contexts->find(n);
        ASSERT_TRUE(waitUntil([&] {
            window = qobject_cast<ListeChiots *>(ctx->window());
            return window && window->isVisible() && !window->countLabel()->text().isEmpty();
        }));
        QCoreApplication::processEvents();
    }
    QString highlighted() const
    {
        const rt::list::Row *r = window->puppies().highlightedRow();
        return r ? r->records[0].text("NOM").trimmed() : QString();
    }
    QTableView *view() const { return window->puppyList()->view(); }
    void chooseTab(int tab)
    {
        window->tabs()->setCurrentIndex(tab);
        QCoreApplication::processEvents();
    }
    std::vector<QString> names() const
    {
        std::vector<QString> out;
        for (const rt::list::Row &r : window->puppies().page())
            out.push_back(r.records[0].text("NOM").trimmed());
        return out;
    }

    rt::Context *ctx = nullptr;
    QPointer<ListeChiots> window;
};

} // namespace

TEST_F(PuppyList, OpensOnTheLastPageWithTheCount)
{
    litter(40);
    open();
    EXPECT_EQ(window->windowTitle(), "Liste des chiots");
    testsupport::expectNothingClipped(window);
    EXPECT_EQ(window->tabs()->count(), 12);
    EXPECT_EQ(window->countLabel()->text(), "40");
    EXPECT_EQ(highlighted(), "P40");
    EXPECT_EQ(view()->model()->headerData(5, Qt::Horizontal).toString(), "Date Naissance");
    EXPECT_EQ(window->detail("RACE")->text(), "Beagle");
    EXPECT_FALSE(window->photoArea()->isVisible()); // no photo
}

// The details panel keeps its width whatever puppy is highlighted (one
// with long identification, colour and comment and a photo left of the
// panel's buttons, as a whelping names one for every puppy; one with none),
// so the list beside it stays put and the buttons stay whole.
TEST_F(PuppyList, TheListKeepsItsPlaceWhateverPuppyIsHighlighted)
{
    data.codes(common::RACES(), {"Beagle"});
    data.puppy({.id = 1, .nom = "Court", .sexe = "M", .more = {{"DATENAISSANCE", jour(2024, 1, 1)}}});
    data.puppy({.id = 2, .nom = "Long", .sexe = "F",
                .more = {{"DATENAISSANCE", jour(2024, 1, 2)},
                         {"PHOTO", "puppy.jpg"},
                         {"IDENTIFICATION_NUM", "Femelle 5 - Vénus du Clos des"},
                         {"LOF_DOSSIER_NUM", "D-2026-0042-0005"},
                         {"ID_PERE", 2},
                         {"NOMCOMPLETPERE", "Ulysse des Monts d'Or de la Grande Vallée"},
                         {"COULEUR", "Bleu merle tricolore à marques feu"}}});
    open();
    ASSERT_EQ(highlighted(), "Long");
    ASSERT_TRUE(window->photoArea()->isVisible());
    testsupport::expectNothingClipped(window);
    const QRect avecValeurs = window->puppyList()->geometry();
    // Where the button lies across (the values above it may take more lines).
    auto bilan = [&] {
        for (const QPushButton *b : window->findChildren<QPushButton *>())
            if (b->text() == u("Bilan HD / ED"))
                return std::pair{b->x(), b->width()};
        return std::pair{-1, -1};
    };
    const auto bilanAvecPhoto = bilan();
    QTest::keyClick(view(), Qt::Key_Up);
    for (int i = 0; i < 3; ++i) { // the layouts it asks for done
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(highlighted(), "Court");
    EXPECT_EQ(window->puppyList()->geometry(), avecValeurs);
    EXPECT_EQ(bilan(), bilanAvecPhoto); // the photo's room kept without one
    testsupport::expectNothingClipped(window);
}

TEST_F(PuppyList, TheSireTabListsTheSiblingsThenTheBreedTabTheBreedInItsBuffer)
{
    litter(6);
    open();
    ASSERT_EQ(highlighted(), "P06"); // sire 100
    chooseTab(ListeChiots::Pere);
    EXPECT_EQ(window->tabSire(), 100);
    EXPECT_EQ(names(), (std::vector<QString>{"P02", "P04", "P06"}));
    // "Choisir un mâle ...": the males' picker; BRUTUS chosen, the tab lists his.
    window->buttonNamed(QString::fromUtf8("Choisir un mâle ..."))->click();
    rt::list::Picker *picker = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (picker = qobject_cast<rt::list::Picker *>(ctx->window())) != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return picker->browser().hasRows(); }));
    QStringList males;
    for (const rt::list::Row &r : picker->browser().page())
        males << r.records[0].text("NOM").trimmed();
    EXPECT_EQ(males, (QStringList{"ATLAS", "BRUTUS"}));
    const int brutus = males.indexOf("BRUTUS");
    picker->browser().select(brutus);
    picker->list()->sync();
    picker->selectButton()->click();
    ASSERT_TRUE(waitUntil([&] { return ctx->window() == window; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(window->tabSire(), 101);
    EXPECT_EQ(names(), (std::vector<QString>{"P01", "P03", "P05"}));
    // A breed with an apostrophe, compared as the keys compare.
    rt::db::Table &races = ctx->local<rt::db::TableSet>()[common::RACES()];
    races.setText("LIBELLE", "CHIEN D'EAU");
    chooseTab(ListeChiots::Race);
    EXPECT_EQ(names(), (std::vector<QString>{"P03"}));
}

TEST_F(PuppyList, ThreeHeaderDoubleClicksGoAscendingDescendingAndBack)
{
    litter(5);
    open();
    QHeaderView *header = view()->horizontalHeader();
    auto click = [&] {
        const int x = header->sectionViewportPosition(3) + header->sectionSize(3) / 2;
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        QCoreApplication::processEvents();
    };
    auto caption = [&] { return view()->model()->headerData(3, Qt::Horizontal).toString(); };
    click();
    EXPECT_EQ(caption(), QString::fromUtf8("Nom »"));
    click();
    EXPECT_EQ(caption(), QString::fromUtf8("Nom «"));
    click();
    EXPECT_EQ(caption(), "Nom");
}

TEST_F(PuppyList, AnEmptyTabDisablesAndAnswersTheSideBar)
{
    litter(2);
    open();
    chooseTab(ListeChiots::Sortis);
    EXPECT_EQ(window->countLabel()->text(), "0");
    // What concerns a puppy at home is hidden there.
    EXPECT_FALSE(window->buttonNamed(QString::fromUtf8("Pédigree"))->isVisible());
    EXPECT_FALSE(window->commentsGroup()->isVisible());
    for (const char *b : {"&View", "Modifier", "Supprimer"})
        EXPECT_FALSE(window->buttonNamed(QString::fromUtf8(b))->isEnabled()) << b;
    EXPECT_EQ(window->menuText(), "Ajouter|~Modifier|~Supprimer|-|~Selectionner");
    answers.answer(rt::msg::Ok, QString::fromUtf8("Pas d'enregistrements à modifier"));
    ctx->post(rt::event::Change);
    answers.answer(rt::msg::Ok, QString::fromUtf8("Pas d'enregistrements à supprimer"));
    ctx->post(rt::event::Delete);
    // The side bar's add reaches the form, which refuses it.
    answers.answer(rt::msg::Ok, QString::fromUtf8("appelée en création"));
    ctx->post(rt::event::Add);
    ASSERT_TRUE(waitUntil([&] { return answers.shown().size() == 3; }));
    EXPECT_EQ(tables[common::CHIOTS()].records(), 2);
}

TEST_F(PuppyList, APuppyInTheRegisterIsNotDeleted)
{
    litter(1);
    data.row(common::LIVREES(), {{"ID", 1}, {"IDCHIEN", 1 + common::DECALAGE_ID_CHIOT}, {"NOM", "P01"}});
    open();
    answers.answer(rt::msg::Ok, QString::fromUtf8("Veuilez passer par le livre E/S"));
    window->buttonNamed("Supprimer")->click();
    ASSERT_TRUE(waitUntil([&] { return answers.shown().size() == 1; }));
    EXPECT_EQ(tables[common::CHIOTS()].records(), 1);
}

TEST_F(PuppyList, ClosedByTheUserItTellsTheSideBar)
{
    sidePanelEvents.clear();
    common::THREAD_SIDEPANEL = contexts->start([](rt::Context &c) { return SidePanelStandIn(c); });
    common::TEST = 0;
    litter(1);
    open();
    window->close();
    ASSERT_TRUE(waitUntil([&] { return !sidePanelEvents.empty(); }));
    EXPECT_EQ(sidePanelEvents.back(), 1217);
    EXPECT_EQ(common::TEST, 1);
}

// From the list: "Modifier", a new name, OK; the puppy, its entry and the
// list follow.
TEST_F(PuppyList, ChangingAPuppyFromTheList)
{
    litter(3);
    // The litter's blank affix and coat are listed: the form asks nothing.
    data.codes(common::AFFIXES(), {""}).codes(common::POILS(), {""});
    data.row(common::LIVREES(), {{"ID", 1}, {"IDCHIEN", 2 + common::DECALAGE_ID_CHIOT}, {"NOM", "P02"}});
    open();
    QTest::keyClick(view(), Qt::Key_Up);
    ASSERT_EQ(highlighted(), "P02");
    window->buttonNamed("Modifier")->click();
    kennel::FicheChiot *f = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (f = dynamic_cast<kennel::FicheChiot *>(ctx->window())) != nullptr; }));
    remplacer(f, "NOM", "Zephyr");
    f->ok();
    ASSERT_TRUE(waitUntil([&] { return ctx->window() == window; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(highlighted(), "Zephyr");
    rt::db::Table &les = data.table(common::LIVREES());
    les.setInteger("IDCHIEN", 2 + common::DECALAGE_ID_CHIOT);
    ASSERT_EQ(les.get("KEY_IDCHIEN"), 0);
    EXPECT_EQ(les.text("NOM").trimmed(), "Zephyr");
    EXPECT_EQ(les.integer("DATEMODIFICATION"), rt::date::today());
}

// Each tab's condition, on puppies at home, gone, reserved and sold: the
// count and the first row of each tab.
TEST_F(PuppyList, EachTabListsItsPuppies)
{
    data.codes(common::RACES(), {"Beagle"});
    data.thirdParty({.id = 7, .nom = "Martin"});
    const qint32 sortie = jour(2024, 6, 1);
    data.puppy({.id = 1, .nom = "Alma", .sexe = "F", .more = {{"IDCHALEURS", 30}}});
    data.puppy({.id = 2, .nom = "Bijou", .sexe = "M", .more = {{"ID_RESERVATION", 5}}});
    data.puppy({.id = 3, .nom = "Cachou", .sexe = "M", .client = 7,
                .more = {{"DATESORTIE", sortie}, {"CAUSESORTIE", "V"}}});
    data.puppy({.id = 4, .nom = "Dora", .sexe = "F", .more = {{"DATESORTIE", sortie}, {"CAUSESORTIE", "D"}}});
    open();
    // Puppy 3 highlighted: its client goes into the TIERS buffer.
    QTest::keyClick(view(), Qt::Key_Home);
    QTest::keyClick(view(), Qt::Key_Down);
    QTest::keyClick(view(), Qt::Key_Down);
    ASSERT_EQ(highlighted(), "Cachou");
    struct Cas {
        int tab;
        qint64 count;
        const char *first;
    };
    // "Client" first: it lists the client of the puppy highlighted before.
    const Cas cas[] = {
        {ListeChiots::Client, 1, "Cachou"},      {ListeChiots::DateNaissance, 4, "Alma"},
        {ListeChiots::Disponibles, 1, "Alma"},   {ListeChiots::Sortis, 2, "Cachou"},
        {ListeChiots::Reserves, 1, "Bijou"},     {ListeChiots::Noms, 4, "Alma"},
    };
    for (const Cas &c : cas) {
        chooseTab(c.tab);
        EXPECT_EQ(window->puppies().count(), c.count) << c.tab;
        ASSERT_FALSE(names().empty()) << c.tab;
        EXPECT_EQ(names().front(), QString::fromUtf8(c.first)) << c.tab;
    }
    // "Sortis" shows the exit; "Client" hides the picture and the comments.
    chooseTab(ListeChiots::Sortis);
    EXPECT_EQ(window->detail("CAUSESORTIE")->text(), "V");
    EXPECT_TRUE(window->buttonNamed(QString::fromUtf8("Passer en tant que reproducteur hors élevage"))->isVisible());
    chooseTab(ListeChiots::Client); // the client of the puppy highlighted on "Sortis"
    EXPECT_EQ(names(), (std::vector<QString>{"Cachou"}));
    EXPECT_FALSE(window->commentsGroup()->isVisible());
    EXPECT_FALSE(window->buttonNamed("Livret")->isVisible());
    // Typed letters on "Noms" find the name.
    chooseTab(ListeChiots::Noms);
    QTest::keyClicks(view(), "do");
    EXPECT_EQ(highlighted(), "Dora");
}
