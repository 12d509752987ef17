// The list of third parties, offscreen: tabs and letters, the count, the
// side bar's events, the delete guard and the form called from the list.
#include "kennel/thirdparties/affiche_tiers.h"

#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "kennel/thirdparties/maj_tiers.h"
#include "runtime/form/form.h"
#include "runtime/form/vcr.h"
#include "runtime/storage/tableset.h"
#include "tests/support/kennel_data.h"
#include "tests/support/keys.h"
#include "tests/support/layout_check.h"
#include "tests/support/list_models.h"
#include "tests/support/message_answers.h"
#include "tests/support/program_folder.h"
#include "tests/support/wait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QAbstractItemModel>
#include <QTabWidget>
#include "runtime/list/embedded_list.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using kennel::ListeTiers;
using rt::db::Table;
using testsupport::waitUntil;

namespace {

// Converts a UTF-8 literal to QString, so the expected texts with accented letters or the « »
// order marks compare exactly.
QString u(const char *s) { return QString::fromUtf8(s); }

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

// Members are built in declaration order, so tables exists before data{tables} takes it; window is
// a QPointer and turns null if the list is destroyed before TearDown.
class ThirdPartyList : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test needs the breeding data created (0 means success); clearing the form history
        // keeps records saved by an earlier test out of this one.
        ASSERT_EQ(common::creerDonneesElevage(), 0);
        rt::form::clearHistoryRecords();
    }
    void TearDown() override
    {
        // The list may already be gone, and the QPointer is then null; processEvents lets the
        // close run before the next test.
        if (window)
            window->close();
        QCoreApplication::processEvents();
        // Reset so a later test never posts to a side panel context started here.
        common::THREAD_SIDEPANEL = 0;
    }
    void open()
    {
        // startProcedure returns the new context number, above 0 on success; the list counts as
        // loaded only once its context has a window and the count label holds text.
        number = common::startProcedure(contexts, "Affiche_Tiers");
        ASSERT_GT(number, 0);
        ASSERT_TRUE(waitUntil([&] { return contexts.find(number) && contexts.find(number)->window(); }));
        window = qobject_cast<ListeTiers *>(contexts.find(number)->window());
        ASSERT_TRUE(window);
        ASSERT_TRUE(waitUntil([&] { return !window->countLabel()->text().isEmpty(); }));
        QCoreApplication::processEvents();
    }
    QStringList names()
    {
        QStringList out;
        // Reads only the page shown after scrolling to the top, trimming the padding of NOM, so it
        // lists every row only while they all fit on one page.
        window->tiers().scroll(rt::list::Browser::Scroll::Top);
        for (const rt::list::Row &r : window->tiers().page())
            out << rt::db::trimRight(r.records[0].text("NOM"));
        return out;
    }
    QString highlighted() const
    {
        // Empty when no row is highlighted, so a comparison fails instead of crashing.
        const rt::list::Row *r = window->tiers().highlightedRow();
        return r ? rt::db::trimRight(r->records[0].text("NOM")) : QString();
    }
    void choose(QTabBar *bar, int index)
    {
        // processEvents lets the tab's change handler refilter the list before the test reads it.
        bar->setCurrentIndex(index);
        QCoreApplication::processEvents();
    }
    // Letter tab index: 'A' gives 1 and 'V' gives 1 + 21 = 22; index 0 is the tab with no letter,
    // and the tests choose it to drop the letter filter.
    int letter(char c) const { return 1 + (c - 'A'); }

    testsupport::TempProgramFolder folder;
    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
    rt::Contexts contexts;
    // The list's context number, 0 until open() succeeds.
    int number = 0;
    QPointer<ListeTiers> window;
};

TEST_F(ThirdPartyList, RoleTabsListTheFlagOneOnlyAndALetterNarrowsTheRole)
{
    // VALLEE, AUBERT and VOISIN carry PROPRIETAIRE "1"; VERNE's flags are seeded "0" and VIDAL has
    // none, so both belong to no role tab.
    data.thirdParty({.id = 1, .nom = "VALLEE", .more = {{"PROPRIETAIRE", "1"}}})
        .thirdParty({.id = 2, .nom = "VERNE", .more = {{"PROPRIETAIRE", "0"}, {"PRODUCTEUR", "0"}, {"CLIENT", "0"}}})
        .thirdParty({.id = 3, .nom = "AUBERT", .more = {{"PROPRIETAIRE", "1"}, {"PRODUCTEUR", "1"}}})
        .thirdParty({.id = 4, .nom = "VIDAL"})
        .thirdParty({.id = 5, .nom = "VOISIN", .more = {{"PROPRIETAIRE", "1"}, {"CLIENT", "1"}}});
    open();
    EXPECT_EQ(window->windowTitle(), "Liste des tiers");
    testsupport::expectNothingClipped(window);
    // Before any tab is chosen, all five rows are counted.
    EXPECT_EQ(window->countLabel()->text(), "5 enregistrement(s)");
    // 27 letter tabs: the no-letter tab at index 0, then A to Z.
    ASSERT_EQ(window->tabs()->count(), 11);
    ASSERT_EQ(window->letters()->count(), 27);

    choose(window->tabs(), ListeTiers::Proprietaires);
    // In the flag's key order: equal flags in the order they were added.
    EXPECT_EQ(names(), (QStringList{"VALLEE", "AUBERT", "VOISIN"}));
    // The letter and the role both apply: AUBERT fails the letter, and VERNE and VIDAL fail the
    // role.
    choose(window->letters(), letter('V'));
    EXPECT_EQ(names(), (QStringList{"VALLEE", "VOISIN"})); // the role and the letter
    EXPECT_EQ(window->countLabel()->text(), "2 enregistrement(s)");
    // The letter goes back to none first, so the role tabs below filter on their flag alone.
    choose(window->letters(), 0);
    choose(window->tabs(), ListeTiers::Producteurs);
    EXPECT_EQ(names(), (QStringList{"AUBERT"})); // a seeded "0" is no role
    choose(window->tabs(), ListeTiers::Clients);
    EXPECT_EQ(names(), (QStringList{"VOISIN"}));
    choose(window->tabs(), ListeTiers::Nom);
    choose(window->letters(), letter('V'));
    // The Nom tab ignores every flag, so all four V names show, in name order.
    EXPECT_EQ(names(), (QStringList{"VALLEE", "VERNE", "VIDAL", "VOISIN"}));
}

TEST_F(ThirdPartyList, TypeAheadSearchesAndScrollingStartsAnewSearch)
{
    data.thirdParty({.id = 1, .nom = "DUBOIS"})
        .thirdParty({.id = 2, .nom = "DURAND"})
        .thirdParty({.id = 3, .nom = "MARTIN"})
        .thirdParty({.id = 4, .nom = "ROUX"})
        .thirdParty({.id = 5, .nom = "RICHARD"});
    open();
    QTableView *view = window->list()->view();
    // Home puts the highlight on the first row before the search starts.
    QTest::keyClick(view, Qt::Key_Home);
    QTest::keyClicks(view, "DU");
    EXPECT_EQ(highlighted(), "DUBOIS");
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(highlighted(), "DURAND");
    // After Down the search starts over, so "R" alone lands on RICHARD, which comes before ROUX; a
    // continued "DUR" would have stayed on DURAND.
    QTest::keyClicks(view, "R");
    EXPECT_EQ(highlighted(), "RICHARD");
}

TEST_F(ThirdPartyList, ChangeAndDeleteFromTheSideBarOnAnEmptyListSaySoAndCloseTellsTheSideBar)
{
    sidePanelEvents.clear();
    common::registerProcedure("SidePanelStandIn_Tiers", SidePanelStandIn);
    common::THREAD_SIDEPANEL = common::startProcedure(contexts, "SidePanelStandIn_Tiers");
    open();
    EXPECT_EQ(window->countLabel()->text(), "0 enregistrement(s)");
    // With no rows there is nothing to change, so the button is disabled.
    EXPECT_FALSE(window->changeButton()->isEnabled());
    rt::Context *ctx = contexts.find(number);
    {
        // Each answer is matched to its message text; the block ends the answers before the window
        // closes.
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, u("Pas d'enregistrements à modifier"));
        answers.answer(rt::msg::Ok, u("Pas d'enregistrements à supprimer"));
        // Posting Change and Delete to the list's context does what the side bar's buttons do;
        // each answers with a message, so two must show.
        ctx->post(rt::event::Change);
        ctx->post(rt::event::Delete);
        ASSERT_TRUE(waitUntil([&] { return answers.shown().size() == 2; }));
    }
    window->close();
    ASSERT_TRUE(waitUntil([&] { return !sidePanelEvents.empty(); }));
    // Closing the list sends the side panel exactly one event, 1222.
    EXPECT_EQ(sidePanelEvents, std::vector<int>{1222});
}

TEST_F(ThirdPartyList, TheGuardNamesTheOwnerFirstThenTheProducer)
{
    // AUBERT owns dog 7 through REPROD_PROP and produced dog 8; BLANC produced only dog 9; so
    // AUBERT meets both checks, and the owner message must come first.
    data.thirdParty({.id = 1, .nom = "AUBERT"})
        .thirdParty({.id = 2, .nom = "BLANC"})
        .row(common::REPROD_PROP(), {{"ID", 1}, {"IDCHIEN", 7}, {"TIERSID", 1}})
        .animal({.id = 7, .nom = "Ulka"})
        .animal({.id = 8, .nom = "Vasco", .more = {{"PRODUCTEURID", 1}}})
        .animal({.id = 9, .nom = "Wax", .more = {{"PRODUCTEURID", 2}}});
    open();
    QTableView *view = window->list()->view();
    testsupport::MessageAnswers answers;
    // Home highlights AUBERT; End below highlights BLANC, the producer alone.
    QTest::keyClick(view, Qt::Key_Home);
    answers.answer(rt::msg::Ok, u("Ce Tiers est propriétaire|d'un ou plusieurs chiens.||Suppression interdite"));
    window->deleteButton()->click();
    ASSERT_TRUE(waitUntil([&] { return answers.shown().size() == 1; }));
    EXPECT_EQ(answers.shown()[0].caption, "Suppression interdite");
    QTest::keyClick(view, Qt::Key_End);
    answers.answer(rt::msg::Ok, u("Ce Tiers est producteur|d'un ou plusieurs chiens.||Suppression interdite"));
    window->deleteButton()->click();
    ASSERT_TRUE(waitUntil([&] { return answers.shown().size() == 2; }));
    // processEvents lets the list settle after the second refusal before its rows are counted.
    QCoreApplication::processEvents();
    // Both refusals leave the two rows in place.
    EXPECT_EQ(window->tiers().count(), 2);
}

TEST_F(ThirdPartyList, TheSideBarsAddOpensTheFormNumberedAfterTheLastAndTheNewRowIsHighlighted)
{
    // Names are zero-padded, NOM01 to NOM40, so name order matches id order and the last row is
    // NOM40.
    for (int id = 1; id <= 40; ++id)
        data.thirdParty({.id = id, .nom = QStringLiteral("NOM%1").arg(id, 2, 10, QChar(u'0'))});
    // Two towns share postcode 24200; the list's town detail later shows Sarlat.
    data.row(common::COMMUNES(), {{"CODE_INSEE", "1"}, {"CP", "24200"}, {"VILLE", "Sarlat"}})
        .row(common::COMMUNES(), {{"CODE_INSEE", "2"}, {"CP", "24200"}, {"VILLE", "Carsac"}});
    open();
    // The last page, its last row highlighted.
    EXPECT_EQ(highlighted(), "NOM40");
    rt::Context *ctx = contexts.find(number);
    ctx->post(rt::event::Add);
    kennel::FicheTiers *form = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (form = dynamic_cast<kennel::FicheTiers *>(ctx->window())) != nullptr; }));
    testsupport::expectNothingClipped(form);
    // The new id is the last id plus one, 40 + 1, shown with six digits.
    EXPECT_EQ(form->findChild<QLabel *>("id")->text(), "000041");
    auto *nom = form->findChild<QLineEdit *>("nom");
    nom->setFocus();
    // Typed in lower case; the list later finds it as BARBIER.
    QTest::keyClicks(nom, "barbier");
    auto *cp = form->findChild<QLineEdit *>("codePostal");
    cp->setFocus();
    QTest::keyClicks(cp, "24200");
    // Tab leaves the postcode so the form handles it before the affix is typed.
    QTest::keyClick(cp, Qt::Key_Tab);
    testsupport::MessageAnswers answers;
    // The Yes is registered before the affix is typed; it answers the question the new affix
    // raises.
    answers.answer(rt::msg::Yes, "Voulez-vous l'ajouter?");
    auto *affixe = form->findChild<QComboBox *>("affixe");
    affixe->setFocus();
    QTest::keyClicks(affixe->lineEdit(), "du Moulin");
    form->findChild<QPushButton *>("ok")->click();
    // The form is done when the context's window is the list again.
    ASSERT_TRUE(waitUntil([&] { return ctx->window() == window; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(highlighted(), "BARBIER");
    EXPECT_EQ(window->detail("VILLE")->text(), "Sarlat");
    // The new row brings the count from 40 to 41.
    EXPECT_EQ(window->tiers().count(), 41);
}

TEST_F(ThirdPartyList, TheOwnedDogsLookUpAnimalsAndPuppiesAGoneDogShowsBlankAndTheCurrentOwnerIsMarked)
{
    // Three links for AUBERT: dog 7 from the animals, marked current; 500003, which the list reads
    // as puppy 3; and dog 8, which exists nowhere.
    data.thirdParty({.id = 1, .nom = "AUBERT"})
        .animal({.id = 7, .nom = "Ulka", .sexe = "F", .race = "Beagle"})
        .puppy({.id = 3, .nom = "Pixel", .sexe = "M"})
        .row(common::REPROD_PROP(), {{"ID", 1}, {"IDCHIEN", 7}, {"TIERSID", 1}, {"ACTUEL", "1"}})
        .row(common::REPROD_PROP(), {{"ID", 2}, {"IDCHIEN", 500003}, {"TIERSID", 1}})
        .row(common::REPROD_PROP(), {{"ID", 3}, {"IDCHIEN", 8}, {"TIERSID", 1}}); // dog 8 is gone
    open();
    // The larger window gives the embedded list room to show its rows.
    window->resize(1200, 900);
    QCoreApplication::processEvents();
    rt::list::EmbeddedList *owned = window->ownedDogs();
    // The wait is not asserted here; the assertion below prints usable() and the count if the rows
    // never come.
    waitUntil([&] { return owned->browser().page().size() == 3; });
    ASSERT_EQ(owned->browser().page().size(), 3u) << owned->usable() << " " << owned->browser().count();
    QAbstractItemModel *model = owned->list()->view()->model();
    // Column 0 holds the current owner's mark as a decoration, 1 the name, 3 the race and 4 the
    // sex.
    auto cell = [&](int row, int column, int role = Qt::DisplayRole) { return model->index(row, column).data(role); };
    EXPECT_EQ(cell(0, 1).toString(), "Ulka");
    EXPECT_EQ(cell(0, 3).toString(), "Beagle");
    EXPECT_EQ(cell(0, 4).toString(), "F");
    EXPECT_FALSE(cell(0, 0, Qt::DecorationRole).isNull()); // the current owner's mark
    EXPECT_EQ(cell(1, 1).toString(), "Pixel");             // 500000 + 3: puppy 3
    EXPECT_EQ(cell(1, 4).toString(), "M");
    EXPECT_TRUE(cell(1, 0, Qt::DecorationRole).isNull());
    // The lookup for dog 8 must not fall through to another dog's record.
    EXPECT_EQ(cell(2, 1).toString(), "");                  // not the next dog
    EXPECT_EQ(cell(2, 4).toString(), "");
}

TEST_F(ThirdPartyList, TheProducedDogsListOnAHiddenTabIsReadOnlyWhenItShows)
{
    data.thirdParty({.id = 1, .nom = "AUBERT"})
        .thirdParty({.id = 2, .nom = "BLANC"})
        .animal({.id = 7, .nom = "Ulka", .more = {{"PRODUCTEURID", 1}}})
        .animal({.id = 8, .nom = "Vasco", .more = {{"PRODUCTEURID", 2}}});
    open();
    rt::list::EmbeddedList *produced = window->producedDogs();
    // The produced dogs stand on the second dog tab, hidden at first.
    EXPECT_FALSE(produced->isVisible());
    EXPECT_TRUE(produced->browser().page().empty()); // nothing read while hidden
    QTest::keyClick(window->list()->view(), Qt::Key_Home);
    // Moving the highlight to AUBERT still reads nothing while the tab is hidden.
    EXPECT_TRUE(produced->browser().page().empty());
    window->dogTabs()->setCurrentIndex(1);
    ASSERT_TRUE(waitUntil([&] { return produced->browser().page().size() == 1; }));
    // Only Ulka has AUBERT, the highlighted row, as producer.
    EXPECT_EQ(rt::db::trimRight(produced->browser().page()[0].records[0].text("NOM")), "Ulka");
}

TEST_F(ThirdPartyList, ThreeDoubleClicksOnTheStatusHeaderGoAscendingDescendingAndBack)
{
    data.thirdParty({.id = 1, .nom = "AUBERT", .more = {{"STATUT", "Particulier"}}})
        .thirdParty({.id = 2, .nom = "BLANC", .more = {{"STATUT", "Eleveur"}}})
        .thirdParty({.id = 3, .nom = "CARON", .more = {{"STATUT", "Magasin"}}});
    open();
    QTableView *view = window->list()->view();
    QHeaderView *header = view->horizontalHeader();
    // Visual section 3 holds two lines, Statut over Affixe.
    const int statut = 3;
    // "Statut" is the first line of its cell, the affix under it.
    auto click = [&] {
        // A quarter of the header's height hits the first line of the section, so the double click
        // orders on Statut, not on the affix.
        const int x = header->sectionViewportPosition(statut) + header->sectionSize(statut) / 2;
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 4));
        QCoreApplication::processEvents();
    };
    // Only the caption's first line carries the order mark.
    auto caption = [&] { return view->model()->headerData(statut, Qt::Horizontal).toString().section(u'\n', 0, 0); };
    click();
    EXPECT_EQ(caption(), u("Statut »"));
    EXPECT_EQ(window->tiers().orderText(), "+TIE:Statut");
    // Ascending by status: Eleveur, Magasin, Particulier gives BLANC, CARON, AUBERT.
    EXPECT_EQ(names(), (QStringList{"BLANC", "CARON", "AUBERT"}));
    // The order stays in force on another tab.
    choose(window->tabs(), ListeTiers::Affixe);
    choose(window->tabs(), ListeTiers::Nom);
    EXPECT_EQ(window->tiers().orderText(), "+TIE:Statut");
    click();
    EXPECT_EQ(caption(), u("Statut «"));
    // Descending reverses it: Particulier, Magasin, Eleveur.
    EXPECT_EQ(names(), (QStringList{"AUBERT", "CARON", "BLANC"}));
    click();
    EXPECT_EQ(caption(), "Statut");
    EXPECT_EQ(window->tiers().orderText(), "");
    // The third double click clears the order, and the list falls back to name order.
    EXPECT_EQ(names(), (QStringList{"AUBERT", "BLANC", "CARON"}));
}

TEST_F(ThirdPartyList, RowsOfTwoLinesStandUnderTheGroupsIdentiteAndAdresse)
{
    data.thirdParty({.id = 1,
                     .nom = "AUBERT",
                     .more = {{"PRENOM", "Lucie"},
                              {"STATUT", "Eleveur"},
                              {"AFFIXE", "du Moulin"},
                              {"ADRESSE", "12 rue Haute"},
                              {"CODEPOSTAL", "24200"},
                              {"VILLE", "Sarlat"}}});
    open();
    const QAbstractItemModel *model = window->list()->view()->model();
    // Five visual columns: the last two each stack two captions, one per line.
    const QStringList captions{"ID", "Nom", u("Prénom"), "Statut\nAffixe", "Adresse\nCode Postal  Ville"};
    ASSERT_EQ(model->columnCount(), captions.size());
    for (int i = 0; i < captions.size(); ++i)
        EXPECT_EQ(model->headerData(i, Qt::Horizontal).toString(), captions[i]);
    // A two-line cell joins its parts with a newline, and postcode and town with two spaces.
    const QStringList cells{"1", "AUBERT", "Lucie", "Eleveur\ndu Moulin", "12 rue Haute\n24200  Sarlat"};
    for (int i = 0; i < cells.size(); ++i)
        EXPECT_EQ(model->index(0, i).data().toString(), cells[i]);
    // columns() has eight entries, one per field, against five visual sections: ID, Nom, Prénom,
    // Statut, Affixe, Adresse, Code Postal and Ville.
    const auto &columns = window->list()->columns();
    QStringList groups;
    for (const rt::list::ListColumn &c : columns)
        groups << c.group;
    EXPECT_EQ(groups, (QStringList{"", u("Identité"), u("Identité"), "", "", "Adresse", "Adresse", "Adresse"}));
    testsupport::expectColumnsReadable(*window->list());
    // The town, on the second line of the address, orders by its header.
    QHeaderView *header = window->list()->view()->horizontalHeader();
    // Ville is entry 7 of columns() and sits on the second line of visual section 4.
    const int ville = 7;
    // offsetInSection moves x to where Ville starts inside the section, plus 4 pixels; y near the
    // bottom falls on the second line.
    const QPoint at(header->sectionViewportPosition(4) + window->list()->offsetInSection(ville) + 4,
                    header->height() - 4);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->tiers().orderText(), "+TIE:Ville");
}

// In the tabs of a postcode, a town, a country or a phone, that detail is
// the tab's search field: empty on the tab's change, it shows what is typed
// in the list, and a value accepted in it places the list; nothing of it
// is written.
TEST_F(ThirdPartyList, TheTabsDetailFieldSearchesAndShowsTheSearchText)
{
    const struct {
        ListeTiers::Tab tab;
        // keys is what is pressed on the French layout, typed what must reach the field, and lands
        // the name highlighted afterwards.
        const char *field, *keys, *typed, *lands; // the numbers' keys on the French top row
    } cases[] = {
        {ListeTiers::CodePostal, "CODEPOSTAL", "\"à", "30", "CARON"},
        {ListeTiers::Ville, "VILLE", "lyon", "lyon", "BLANC"},
        {ListeTiers::Pays, "PAYS", "F", "F", "AUBERT"},
        {ListeTiers::Telephone, "TELEPHONE", "à'èè", "0477", "BLANC"},
        {ListeTiers::Mobile, "MOBILE", "à-(", "065", "DUPUIS"},
    };
    // The values are chosen so each search lands between rows: "30" passes 24200 and stops at
    // 33000 (CARON), "0477" stops at 0478000002 (BLANC) and "065" at 0655000004 (DUPUIS).
    data.thirdParty({.id = 1, .nom = "AUBERT", .more = {{"CODEPOSTAL", "24200"}, {"VILLE", "Sarlat"}, {"PAYS", "FRANCE"},
                                                         {"TELEPHONE", "0553000001"}, {"MOBILE", "0611000001"}}})
        .thirdParty({.id = 2, .nom = "BLANC", .more = {{"CODEPOSTAL", "69001"}, {"VILLE", "Lyon"}, {"PAYS", "FRANCE"},
                                                        {"TELEPHONE", "0478000002"}, {"MOBILE", "0622000002"}}})
        .thirdParty({.id = 3, .nom = "CARON", .more = {{"CODEPOSTAL", "33000"}, {"VILLE", "Bordeaux"}, {"PAYS", "FRANCE"},
                                                        {"TELEPHONE", "0556000003"}, {"MOBILE", "0633000003"}}})
        .thirdParty({.id = 4, .nom = "DUPUIS", .more = {{"CODEPOSTAL", "1000"}, {"VILLE", "Bruxelles"},
                                                         {"PAYS", "BELGIQUE"}, {"TELEPHONE", "022000004"},
                                                         {"MOBILE", "0655000004"}}});
    open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        choose(window->tabs(), c.tab);
        QLineEdit *edit = window->searchEdit(c.field);
        ASSERT_TRUE(edit);
        EXPECT_TRUE(edit->isVisible());
        EXPECT_TRUE(edit->isEnabled());
        // On its own tab the search field stands in place of the detail label.
        EXPECT_FALSE(window->detail(c.field)->isVisible());
        // The field is empty after each tab change, even after an earlier case typed in another
        // field.
        EXPECT_EQ(edit->text(), "");
        // The other fields' search fields are not shown.
        for (const char *other : {"CODEPOSTAL", "VILLE", "PAYS", "TELEPHONE", "MOBILE"}) {
            if (qstrcmp(other, c.field) != 0) {
                EXPECT_FALSE(window->searchEdit(other)->isVisible()) << other;
            }
        }
        edit->setFocus();
        testsupport::typeOnFrenchKeyboard(edit, QString::fromUtf8(c.keys));
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(highlighted(), c.lands);
        // The field's text becomes the list's search text unchanged.
        EXPECT_EQ(window->tiers().searchText(), c.typed);
        EXPECT_EQ(edit->text(), c.typed);
        // Return hands focus back to the list.
        EXPECT_TRUE(window->list()->view()->hasFocus());
    }
    // Typing in the list shows in the field, and the map takes it.
    choose(window->tabs(), ListeTiers::Ville);
    QTest::keyClick(window->list()->view(), Qt::Key_Home);
    // Typing in the list on the Ville tab fills the Ville field.
    QTest::keyClicks(window->list()->view(), "Bor");
    EXPECT_EQ(window->searchEdit("VILLE")->text(), "Bor");
    EXPECT_EQ(highlighted(), "CARON");
    // The map address takes the search text where the town goes, between the highlighted row's
    // postcode and country.
    EXPECT_TRUE(window->mapAddress().endsWith("+33000+Bor+FRANCE")) << window->mapAddress().toStdString();
    EXPECT_EQ(window->detail("CODEPOSTAL")->text(), "33000");
    // Nothing was written.
    rt::db::Table &t = data.table(common::TIERS());
    // Clearing the record and fetching ID 3 by KEY_ID reads the stored row, not the one shown.
    t.record().clear();
    t.setInteger("ID", 3);
    ASSERT_EQ(t.get("KEY_ID"), 0);
    EXPECT_EQ(rt::db::trimRight(t.text("VILLE")), "Bordeaux");
    EXPECT_EQ(window->tiers().count(), 4);
}

TEST_F(ThirdPartyList, InARoleTabItsBoxIsTheSearchFieldAndDisabledOnAnEmptyList)
{
    data.thirdParty({.id = 1, .nom = "AUBERT", .more = {{"CLIENT", "1"}}})
        .thirdParty({.id = 2, .nom = "BLANC", .more = {{"CLIENT", "1"}, {"PRODUCTEUR", "1"}}});
    open();
    // Before the Clients tab is chosen, the CLIENT box is disabled but checked.
    EXPECT_FALSE(window->roleBox("CLIENT")->isEnabled()); // shown only in "Nom "
    EXPECT_TRUE(window->roleBox("CLIENT")->isChecked());
    choose(window->tabs(), ListeTiers::Clients);
    QCheckBox *client = window->roleBox("CLIENT");
    EXPECT_TRUE(client->isEnabled());
    // On its tab the box shows the search text, which is empty after the tab change.
    EXPECT_FALSE(client->isChecked()); // the search text, empty
    EXPECT_FALSE(window->roleBox("PRODUCTEUR")->isEnabled());
    // End highlights BLANC, so the jump to AUBERT below comes from the search.
    QTest::keyClick(window->list()->view(), Qt::Key_End);
    client->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(client->isChecked());
    EXPECT_EQ(window->tiers().searchText(), "1");
    // The search text "1" lands on the first client, AUBERT.
    EXPECT_EQ(highlighted(), "AUBERT");
    // A tab with no row: its field takes nothing.
    choose(window->tabs(), ListeTiers::Proprietaires);
    EXPECT_FALSE(window->roleBox("PROPRIETAIRE")->isEnabled());
    // The Pays tab's search field is disabled the same way, as the test's check below shows.
    choose(window->tabs(), ListeTiers::Pays);
    EXPECT_FALSE(window->searchEdit("PAYS")->isEnabled());
}

TEST_F(ThirdPartyList, TheOwnedDogsOrderByTheLookedUpColumnsAGoneDogFirst)
{
    // Four links: dog 7 (current), puppy 500003, dog 8 found nowhere, and dog 9.
    data.thirdParty({.id = 1, .nom = "AUBERT"})
        .animal({.id = 7, .nom = "Ulka", .sexe = "F", .race = "Beagle"})
        .animal({.id = 9, .nom = "Milo", .sexe = "M", .race = "Akita"})
        .puppy({.id = 3, .nom = "Axel", .sexe = "M", .more = {{"RACE", "Colley"}}})
        .row(common::REPROD_PROP(), {{"ID", 1}, {"IDCHIEN", 7}, {"TIERSID", 1}, {"ACTUEL", "1"}})
        .row(common::REPROD_PROP(), {{"ID", 2}, {"IDCHIEN", 500003}, {"TIERSID", 1}})
        .row(common::REPROD_PROP(), {{"ID", 3}, {"IDCHIEN", 8}, {"TIERSID", 1}}) // dog 8 is gone
        .row(common::REPROD_PROP(), {{"ID", 4}, {"IDCHIEN", 9}, {"TIERSID", 1}});
    open();
    window->resize(1200, 900);
    QCoreApplication::processEvents();
    rt::list::EmbeddedList *owned = window->ownedDogs();
    ASSERT_TRUE(waitUntil([&] { return owned->browser().page().size() == 4; }));
    QTableView *view = owned->list()->view();
    QHeaderView *header = view->horizontalHeader();
    // Reads a column's display text in the order the view shows.
    auto column = [&](int c) {
        QStringList out;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            out << view->model()->index(r, c).data().toString();
        return out;
    };
    auto doubleClick = [&](int section) {
        // Four pixels into the section at mid height; the tests look only at the resulting order,
        // so the line clicked does not matter here.
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {},
                           QPoint(header->sectionViewportPosition(section) + 4, header->height() / 2));
        QCoreApplication::processEvents();
    };
    const struct {
        int section, clicks;
        const char *order;
        QStringList shown;
    } cases[] = {
        {1, 1, "+Nom", {"", "Axel", "Milo", "Ulka"}},
        {1, 1, "-Nom", {"Ulka", "Milo", "Axel", ""}},
        {3, 1, "+Race", {"", "Akita", "Beagle", "Colley"}},
        {4, 2, "-SexeT", {"M", "M", "F", ""}},
    };
    for (const auto &c : cases) {
        for (int i = 0; i < c.clicks; ++i)
            doubleClick(c.section);
        // Each case waits for the view, since the owned list reorders through its browser.
        ASSERT_TRUE(waitUntil([&] { return column(c.section) == c.shown; })) << c.order;
        EXPECT_EQ(owned->browser().orderText(), c.order);
    }
}

} // namespace

TEST_F(ThirdPartyList, TheFormsRecordNavigationMovesTheListAndOpensTheNextRecord)
{
    // NOM1 to NOM3, unpadded, which sort the same as their ids.
    for (int id = 1; id <= 3; ++id)
        data.thirdParty({.id = id, .nom = QStringLiteral("NOM%1").arg(id)});
    open();
    window->tiers().scroll(rt::list::Browser::Scroll::Top);
    QCoreApplication::processEvents();
    ASSERT_EQ(highlighted(), "NOM1");
    rt::Context *ctx = contexts.find(number);
    // Change opens the form on the highlighted row, NOM1.
    ctx->post(rt::event::Change);
    // Waits until the context's window is a visible FicheTiers showing that name.
    auto formShowing = [&](const char *nom) {
        return waitUntil([&] {
            auto *f = dynamic_cast<kennel::FicheTiers *>(ctx->window());
            return f && f->isVisible() && rt::db::trimRight(f->record().text("NOM")) == QLatin1String(nom);
        });
    };
    ASSERT_TRUE(formShowing("NOM1"));
    // "Next" saves as OK does, then the list's next row comes up in the form.
    dynamic_cast<kennel::FicheTiers *>(ctx->window())->navigate(rt::vcr::Next);
    ASSERT_TRUE(formShowing("NOM2"));
    // The list's highlight follows the record the form moves to.
    EXPECT_EQ(highlighted(), "NOM2");
    dynamic_cast<kennel::FicheTiers *>(ctx->window())->navigate(rt::vcr::Last);
    ASSERT_TRUE(formShowing("NOM3"));
    // Cancel on NOM3 returns to the list, and the highlight stays on NOM3.
    dynamic_cast<kennel::FicheTiers *>(ctx->window())->cancel();
    ASSERT_TRUE(waitUntil([&] { return ctx->window() == window; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(highlighted(), "NOM3");
}
