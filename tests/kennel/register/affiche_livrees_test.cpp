// The register list offscreen on a small register: the last page of "Date
// Entrée" at opening, the tabs' rows and orders, a puppy's row, the side
// bar's events, the form called once for an entry and refused for a delete,
// the panels, the entry-date control as locator, the header order, and the
// event that tells the side bar.
#include "kennel/register/affiche_livrees.h"

#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "runtime/date.h"
#include "runtime/form/form.h"
#include "runtime/window.h"
#include "runtime/storage/tableset.h"
#include "tests/support/kennel_data.h"
#include "tests/support/keys.h"
#include "tests/support/layout_check.h"
#include "tests/support/list_models.h"
#include "tests/support/message_answers.h"
#include "tests/support/procedure_substitute.h"
#include "tests/support/program_folder.h"
#include "tests/support/side_panel.h"
#include "tests/support/wait.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using kennel::ListeLivreES;
using testsupport::waitUntil;

namespace {

// Builds a QString from UTF-8 bytes, so captions and message texts with accented letters such as
// "Présents" compare as written.
QString u(const char *s) { return QString::fromUtf8(s); }

// Stands in for the register form: an entry adds a record numbered after
// the last, named "Nouveau", entered on 31/12/2030.
rt::Task<> formeEssai(rt::Context &ctx)
{
    // Works on the LIVREES table of the calling context's own table set, which is where the list
    // looks for the new record.
    rt::db::Table &t = ctx.local<rt::db::TableSet>()[common::LIVREES()];
    // Reads the request before resetting it, so any request other than Insert, such as Change or
    // Delete, ends with Cancelled and leaves the table untouched.
    const int request = ctx.GLOBALREQUEST;
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = rt::response::Cancelled;
    if (request == rt::request::Insert) {
        // ID 99 is above the twelve ids that registre() writes, so the record comes after the last
        // one.
        t.setInteger("ID", 99);
        t.setText("NOM", QStringLiteral("Nouveau"));
        // 31/12/2030 is later than every entry date in the fixture, so in entry-date order the new
        // record sorts last.
        t.setInteger("DATEENTREE", rt::date::fromYmd(2030, 12, 31));
        // add() returns 0 on success; only then is the response Completed, otherwise it stays
        // Cancelled from above.
        if (t.add() == 0)
            ctx.GLOBALRESPONSE = rt::response::Completed;
    }
    // co_return makes this a coroutine that yields an rt::Task, the shape that ProcedureSubstitute
    // is given.
    co_return;
}

// Each test gets its own program folder, table set, data and contexts. Members are built in
// declaration order, so tables already exists when data{tables} is built.
class RegisterList : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stops the test at once if the kennel data cannot be created, since every step after it
        // reads those tables.
        ASSERT_EQ(common::creerDonneesElevage(), 0);
        // Clears the form history records so that a test starts without records left by an earlier
        // one.
        rt::form::clearHistoryRecords();
    }
    void TearDown() override
    {
        // Uses EXPECT, not ASSERT, so a context left open marks the test as failed but teardown
        // still runs to the end.
        EXPECT_TRUE(testsupport::closeEveryContext(contexts));
    }
    // Twelve entries, one a day from 1 March 2024; every third has left
    // (exit dates in reverse order); the fourth is a puppy; the first has
    // a client and a supplier.
    void registre()
    {
        // Third party 5 (DUPONT, status Eleveur) is used as supplier and 8 (MARTIN) as client,
        // both on entry 1 below.
        data.thirdParty({.id = 5, .nom = "DUPONT", .more = {{"STATUT", "Eleveur"}}})
            .thirdParty({.id = 8, .nom = "MARTIN"});
        // Entry dates run from 1 to 12 March 2024 in step with the ids, so entry-date order and id
        // order are the same.
        for (int id = 1; id <= 12; ++id) {
            // Pads the number to two digits, for example 7 gives "Chien07", so name order also
            // follows id order; odd ids are "F".
            testsupport::Fields f = {{"ID", id},
                                     {"NOM", QStringLiteral("Chien%1").arg(id, 2, 10, QChar(u'0'))},
                                     {"DATEENTREE", rt::date::fromYmd(2024, 3, id)},
                                     {"FICHIERORIGINE", id == 4 ? "C" : "R"},
                                     {"IDCHIEN", id == 4 ? 500004 : id},
                                     {"SEXE", id % 2 ? "F" : "M"}};
            // Ids 3, 6, 9 and 12 leave on 17, 14, 11 and 8 January 2025 (20 minus the id).
            // Together with id 1 on 1 February, exit order is 12, 9, 6, 3, 1.
            if (id % 3 == 0)
                f.push_back({"DATESORTIE", rt::date::fromYmd(2025, 1, 20 - id)});
            // Id 1 also has an exit date, which leaves seven present: 2, 4, 5, 7, 8, 10 and 11.
            if (id == 1)
                f.insert(f.end(), {{"CLIENTID", 8}, {"QUALITECLIENT", "Particulier"}, {"FOURNISSEURID", 5},
                                   {"DATESORTIE", rt::date::fromYmd(2025, 2, 1)}});
            data.row(common::LIVREES(), f);
        }
    }
    void open()
    {
        // startProcedure returns the new context's number, and a value above 0 means it started.
        number = common::startProcedure(contexts, "Affiche_LivreES");
        ASSERT_GT(number, 0);
        // The window can appear after the call returns, so the test waits until the context exists
        // and has a window.
        ASSERT_TRUE(waitUntil([&] { return contexts.find(number) && contexts.find(number)->window(); }));
        window = qobject_cast<ListeLivreES *>(contexts.find(number)->window());
        ASSERT_TRUE(window);
        // The count label is filled in only once the list has loaded, so a non-empty text shows
        // that the first page is ready.
        ASSERT_TRUE(waitUntil([&] { return !window->countLabel()->text().isEmpty(); }));
        QCoreApplication::processEvents();
    }
    // Returns the NOM texts of the rows on the browser's current page, in display order.
    QStringList names() { return testsupport::pageTexts(window->browser(), QStringLiteral("NOM")); }
    QString highlighted()
    {
        // highlightedRow() is null on an empty tab, and the helper then returns an empty string;
        // records[0] is the row's first record.
        const rt::list::Row *r = window->browser().highlightedRow();
        return r ? r->records[0].text("NOM") : QString();
    }
    void choose(int tab)
    {
        // Changing the tab only takes effect once events are processed, hence the processEvents
        // that follows.
        window->tabs()->setCurrentIndex(tab);
        QCoreApplication::processEvents();
    }
    QString cell(int row, int column)
    {
        // Reads the view model's text at a display column, for example column 11 for the dog id.
        const QAbstractItemModel *m = window->list()->view()->model();
        return m->data(m->index(row, column)).toString();
    }

    testsupport::TempProgramFolder folder;
    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
    rt::Contexts contexts;
    int number = 0;
    QPointer<ListeLivreES> window;
};

} // namespace

TEST_F(RegisterList, OpensOnTheLastPageOfEntryDatesAndTheTabsShowTheirRows)
{
    registre();
    open();
    testsupport::expectNothingClipped(window);
    testsupport::expectColumnsReadable(*window->list());
    EXPECT_EQ(window->countLabel()->text(), "12 enregistrement(s)");
    // The list opens on the last page of the entry-date order, so the latest entry, Chien12, is
    // highlighted.
    EXPECT_EQ(highlighted(), "Chien12");
    EXPECT_EQ(window->tabs()->count(), 6);
    EXPECT_EQ(window->tabs()->tabText(ListeLivreES::Presents), u("Présents"));

    choose(ListeLivreES::Presents);
    window->browser().scroll(rt::list::Browser::Scroll::Top);
    // The seven present entries, in name order, match the exit dates set in registre().
    EXPECT_EQ(names(), (QStringList{"Chien02", "Chien04", "Chien05", "Chien07", "Chien08", "Chien10", "Chien11"}));
    EXPECT_EQ(window->countLabel()->text(), "7 enregistrement(s)");
    // Only the five entries with an exit date appear on this tab.
    choose(ListeLivreES::DateSortie);
    window->browser().scroll(rt::list::Browser::Scroll::Top);
    // Exit-date order: the later entries left first.
    EXPECT_EQ(names(), (QStringList{"Chien12", "Chien09", "Chien06", "Chien03", "Chien01"}));

    // A puppy's row: its origin letter and a dog id of the puppies.
    choose(ListeLivreES::Chiots);
    EXPECT_EQ(names(), QStringList{"Chien04"});
    // Column 1 shows the origin letter and column 11 the dog id, as set for id 4.
    EXPECT_EQ(cell(0, 1), "C");
    EXPECT_EQ(cell(0, 11), "500004");
}

TEST_F(RegisterList, ThePanelsShowTheEntryAndTheExitAndTheClientsStatusOnlyWithAClient)
{
    registre();
    open();
    // In name order the top row is Chien01, the only entry with both a supplier and a client.
    choose(ListeLivreES::Nom);
    window->browser().scroll(rt::list::Browser::Scroll::Top);
    // sync() brings the view in line with the browser after the scroll, before the panels are
    // read.
    window->list()->sync();
    QCoreApplication::processEvents();
    EXPECT_EQ(highlighted(), "Chien01");
    EXPECT_EQ(window->shown(QStringLiteral("TIP:NOM"))->text(), "DUPONT");
    EXPECT_EQ(window->shown(QStringLiteral("TAL:NOM"))->text(), "MARTIN");
    EXPECT_TRUE(window->shown(QStringLiteral("LES:QUALITECLIENT"))->isVisible());
    EXPECT_EQ(window->shown(QStringLiteral("LES:DATESORTIE"))->text(), "01/02/2025");
    // Chien02 has no supplier or client, so the client's status is hidden and the supplier's name
    // is empty.
    QTest::keyClick(window->list()->view(), Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(highlighted(), "Chien02");
    EXPECT_FALSE(window->shown(QStringLiteral("LES:QUALITECLIENT"))->isVisible());
    EXPECT_EQ(window->shown(QStringLiteral("TIP:NOM"))->text(), "");
}

// The entry date shows the highlighted entry's also while its control has
// the focus (as at opening), until the user types in it.
TEST_F(RegisterList, TheEntryDateFollowsTheHighlightedEntryWhileItsControlHasTheFocus)
{
    registre();
    open();
    QLineEdit *date = window->dateEntree();
    window->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == window; }));
    date->setFocus();
    ASSERT_TRUE(waitUntil([&] { return date->hasFocus(); }));
    EXPECT_EQ(highlighted(), "Chien12");
    // While the control has the focus, it still shows the highlighted entry's date, 12/03/2024, as
    // at opening.
    EXPECT_EQ(date->text(), "12/03/2024");
    choose(ListeLivreES::Nom);
    date->setFocus();
    window->browser().scroll(rt::list::Browser::Scroll::Top);
    window->list()->sync();
    QCoreApplication::processEvents();
    ASSERT_TRUE(date->hasFocus());
    EXPECT_EQ(highlighted(), "Chien01");
    EXPECT_EQ(date->text(), "01/03/2024");
    // Typed but not yet taken: the typing stays; the French top row types
    // the digits.
    testsupport::typeOnFrenchKeyboard(date, QString::fromUtf8("à("));
    QTest::keyClicks(date, QStringLiteral("/03"));
    // Moving to the bottom changes the highlighted entry, which would otherwise replace the date
    // text.
    window->browser().scroll(rt::list::Browser::Scroll::Bottom);
    window->list()->sync();
    QCoreApplication::processEvents();
    EXPECT_TRUE(date->text().contains("05/03")) << date->text().toStdString();
}

// Both panels keep their width whatever entry is highlighted (one with a
// supplier and a client of long addresses, one with none), so the list
// between them stays put; the window fits beside the side bar of a
// 1280-pixel screen, its list scrolling sideways inside it.
TEST_F(RegisterList, TheListKeepsItsPlaceWhateverEntryIsHighlightedAndFitsASmallScreen)
{
    // The same long address is given to both third parties so that a filled panel asks for as much
    // width as it can.
    const testsupport::Fields address = {{"PRENOM", "Marie-Christine"},
                                         {"AFFIXE", "du Domaine des Grands Chênes de la Vallée"},
                                         {"ADRESSE", "12 chemin des Grandes Vignes Hautes de Bourgogne"},
                                         {"COMPLEMENT", "Bâtiment B, escalier C, troisième étage"},
                                         {"CODEPOSTAL", "21200"},
                                         {"VILLE", "Saint-Romain-sous-Gourdon"},
                                         {"PAYS", "FRANCE"}};
    data.thirdParty({.id = 5, .nom = "DELACROIX-MONTAGNE", .more = address})
        .thirdParty({.id = 8, .nom = "BOULANGER-DURAND", .more = address});
    // Entry 1 has neither supplier nor client, so its panels are empty.
    data.row(common::LIVREES(), {{"ID", 1}, {"NOM", "Aucun"}, {"DATEENTREE", rt::date::fromYmd(2024, 3, 1)}});
    data.row(common::LIVREES(),
             {{"ID", 2},
              {"NOM", "Grande-Duchesse Anastasia Victoria"},
              {"DATEENTREE", rt::date::fromYmd(2024, 3, 2)},
              {"FOURNISSEURID", 5},
              {"QUALITEFOURNISSEUR", "Eleveur professionnel agréé"},
              {"REFDEROGATIONSANITAIRE", "Dérogation sanitaire 2024-0042 du ministère"},
              {"CLIENTID", 8},
              {"QUALITECLIENT", "Particulier"},
              {"DATESORTIE", rt::date::fromYmd(2025, 2, 1)},
              {"CAUSEDECES", "Aucune, l'animal a été cédé à un particulier de la région dijonnaise"}});
    open();
    choose(ListeLivreES::Nom);
    window->browser().scroll(rt::list::Browser::Scroll::Top);
    window->list()->sync();
    QCoreApplication::processEvents();
    ASSERT_EQ(highlighted(), "Aucun");
    // The list's geometry with empty panels, compared after moving to the filled entry.
    const QRect bare = window->list()->geometry();
    QTest::keyClick(window->list()->view(), Qt::Key_Down);
    QCoreApplication::processEvents();
    ASSERT_EQ(window->shown(QStringLiteral("TAL:NOM"))->text(), "BOULANGER-DURAND");
    testsupport::expectNothingClipped(window);
    EXPECT_EQ(window->list()->geometry(), bare);

    const QMargins frame = rt::win::frameMargins(window);
    // The window's minimum size plus its frame must fit in the width beside the side bar.
    EXPECT_LE(window->minimumSizeHint().width() + frame.left() + frame.right(), testsupport::kWidthBesideSideBar);
    // The same check for height, with the frame, against 800 - 40 pixels.
    EXPECT_LE(window->minimumSizeHint().height() + frame.top() + frame.bottom(), 800 - 40);
}

TEST_F(RegisterList, SideBarEventsCallTheFormOnceAndADeleteIsRefused)
{
    // Records the events that reach the side bar, checked after the window closes.
    testsupport::SidePanelStandIn side(contexts);
    registre();
    open();
    rt::Context *ctx = contexts.find(number);
    {
        // The real form refuses a delete: the row stays.
        testsupport::MessageAnswers answers;
        // Answers Ok to the message that contains this text, the refusal from the real form.
        answers.answer(rt::msg::Ok, u("appelée en suppression"));
        // Delete on the list calls the real form in delete mode, which refuses, so exactly one
        // message is expected.
        QTest::keyClick(window->list()->view(), Qt::Key_Delete);
        ASSERT_TRUE(waitUntil([&] { return answers.shown().size() == 1; }));
    }
    QCoreApplication::processEvents();
    // After the refusal all twelve rows remain.
    EXPECT_EQ(window->browser().count(), 12);
    {
        // "Entrées": the form called once; its entry is the highlighted row.
        testsupport::ProcedureSubstitute form(QStringLiteral("MAJ_LivreES"), &formeEssai);
        ctx->post(rt::event::Add);
        // The list reloads asynchronously after the form completes, so the test waits for the
        // thirteenth row.
        ASSERT_TRUE(waitUntil([&] { return window->browser().count() == 13; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(highlighted(), "Nouveau");
        EXPECT_EQ(window->countLabel()->text(), "13 enregistrement(s)");
    }
    window->close();
    ASSERT_TRUE(waitUntil([&] { return !side.events().empty(); }));
    // Closing the window sends exactly one event to the side bar.
    EXPECT_EQ(side.events(), std::vector<int>{1219});
}

TEST_F(RegisterList, AnEmptyTabSaysSoOnChangeAndACloseDownTellsTheSideBarNothing)
{
    testsupport::SidePanelStandIn side(contexts);
    // Origin "R" keeps this only row off the puppies tab, so that tab is empty.
    data.row(common::LIVREES(), {{"ID", 1}, {"NOM", "Seul"}, {"DATEENTREE", 80000}, {"FICHIERORIGINE", "R"}});
    open();
    choose(ListeLivreES::Chiots);
    EXPECT_EQ(window->countLabel()->text(), "0 enregistrement(s)");
    // With no rows, the change button is disabled.
    EXPECT_FALSE(window->changeButton()->isEnabled());
    {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, u("Pas d'enregistrements à modifier"));
        // Posting Change directly still reaches the handler, which answers with a message instead
        // of calling the form.
        contexts.find(number)->post(rt::event::Change);
        ASSERT_TRUE(waitUntil([&] { return answers.shown().size() == 1; }));
    }
    // A close-down ends the context without a window close; the test checks that it sends the side
    // bar no event.
    contexts.closeDown(64, number);
    ASSERT_TRUE(waitUntil([&] { return contexts.find(number) == nullptr; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(side.events().empty());
}

TEST_F(RegisterList, OnReproducteursTheEntryDateControlShowsTheLocatorAndADateTypedPlacesTheList)
{
    registre();
    open();
    choose(ListeLivreES::Reproducteurs);
    // On this tab the control starts empty rather than showing the highlighted entry's date.
    EXPECT_EQ(window->dateEntree()->text(), "");
    QLineEdit *date = window->dateEntree();
    date->setFocus();
    // Return takes the typed date and places the list on the entry of 7 March, Chien07.
    QTest::keyClicks(date, QStringLiteral("07/03/2024"));
    QTest::keyClick(date, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(highlighted(), "Chien07");
    // The date stands in the locator as its day number, and typing on the
    // list goes on from it: Backspace takes it away again.
    const QString jour7 = QString::number(rt::date::fromYmd(2024, 3, 7));
    EXPECT_EQ(window->dateEntree()->text(), jour7);
    // One Backspace per character of the day number empties the locator.
    for (qsizetype i = 0; i < jour7.size(); ++i)
        QTest::keyClick(window->list()->view(), Qt::Key_Backspace);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->dateEntree()->text(), "");
    // Typing on the list goes to the locator, which the control shows.
    QTest::keyClicks(window->list()->view(), QString::number(rt::date::fromYmd(2024, 3, 9)));
    QCoreApplication::processEvents();
    EXPECT_EQ(highlighted(), "Chien09");
    EXPECT_EQ(window->dateEntree()->text(), QString::number(rt::date::fromYmd(2024, 3, 9)));
}

TEST_F(RegisterList, ADateTypedPlacesTheListByTheTabsOwnOrderOnEveryTab)
{
    registre();
    // A second "Chien05", entered last, that left the day Chien03 did.
    data.row(common::LIVREES(), {{"ID", 13},
                                 {"NOM", "Chien05"},
                                 {"DATEENTREE", rt::date::fromYmd(2024, 4, 1)},
                                 {"DATESORTIE", rt::date::fromYmd(2025, 1, 17)},
                                 {"FICHIERORIGINE", "R"},
                                 {"IDCHIEN", 13}});
    open();
    // Returns -1 when nothing is highlighted, so a failing case shows as an id no record has.
    const auto id = [&] {
        const rt::list::Row *r = window->browser().highlightedRow();
        return r ? r->records[0].integer("ID") : -1;
    };
    // selectAll makes the typed date replace the control's text instead of adding to it.
    const auto taper = [&](const char *date) {
        QLineEdit *d = window->dateEntree();
        d->setFocus();
        d->selectAll();
        QTest::keyClicks(d, QLatin1String(date));
        QTest::keyClick(d, Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    // Each case sets the highlighted row with Home and then a number of Downs, types a date, and
    // expects the highlighted ID.
    const struct {
        int tab;
        int depuis; // keys from the tab's first row to the row highlighted before
        const char *date;
        qint64 attendu;
    } cas[] = {
        {ListeLivreES::DateEntree, 0, "05/03/2024", 5},  // the first entry on or after the date
        {ListeLivreES::Presents, 0, "06/03/2024", 7},    // Chien06 has left
        {ListeLivreES::Chiots, 0, "01/01/2020", 4},
        {ListeLivreES::Nom, 5, "01/01/2020", 5},         // from the second Chien05 to the first
        {ListeLivreES::DateSortie, 4, "01/01/2020", 3},  // from Chien05 to Chien03, out the same day
    };
    for (const auto &c : cas) {
        choose(c.tab);
        window->list()->view()->setFocus();
        QTest::keyClick(window->list()->view(), Qt::Key_Home);
        // For the name tab, five Downs from Chien01 reach the sixth row, the second Chien05; for
        // the exit tab, four Downs reach the fifth row.
        for (int i = 0; i < c.depuis; ++i)
            QTest::keyClick(window->list()->view(), Qt::Key_Down);
        QCoreApplication::processEvents();
        taper(c.date);
        // Adds the tab index to a failure message, naming the case that failed.
        EXPECT_EQ(id(), c.attendu) << c.tab;
    }
    // Only "Reproducteurs" shows the date in its locator.
    choose(ListeLivreES::Reproducteurs);
    // Here the date places the list on id 5 and stays in the locator as its day number.
    taper("05/03/2024");
    EXPECT_EQ(id(), 5);
    EXPECT_EQ(window->dateEntree()->text(), QString::number(rt::date::fromYmd(2024, 3, 5)));
}

TEST_F(RegisterList, ThreeHeaderDoubleClicksGoAscendingDescendingAndBack)
{
    registre();
    open();
    QTableView *view = window->list()->view();
    QHeaderView *header = view->horizontalHeader();
    // Display column 4 holds NOM.
    const int nom = 4;
    auto click = [&] {
        // Clicks the middle of the NOM section, wherever the header has scrolled it to.
        const int x = header->sectionViewportPosition(nom) + header->sectionSize(nom) / 2;
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        QCoreApplication::processEvents();
    };
    auto caption = [&] { return view->model()->headerData(nom, Qt::Horizontal).toString(); };
    click();
    // The first double-click sorts ascending, the second descending, which puts Chien12 first.
    EXPECT_EQ(caption(), u("Nom »"));
    click();
    EXPECT_EQ(caption(), u("Nom «"));
    window->browser().scroll(rt::list::Browser::Scroll::Top);
    EXPECT_EQ(names().first(), "Chien12");
    click();
    EXPECT_EQ(caption(), "Nom");
    // The third double-click restores the plain caption and clears the browser's order text.
    EXPECT_EQ(window->browser().orderText(), "");
}

TEST_F(RegisterList, AnEntryThroughTheRealFormBecomesTheHighlightedRow)
{
    registre();
    // The race code lets the form's race field accept "Beagle".
    data.codes(common::RACES(), {"Beagle"});
    // The supplier picker chooses third party 5.
    testsupport::ProcedureSubstitute fournisseur(QStringLiteral("Select_Fournisseur"), [](rt::Context &ctx) -> rt::Task<> {
        rt::db::Table &t = ctx.local<rt::db::TableSet>()[common::TIERS_ALIAS_PRODUCTEUR()];
        t.record().clear();
        t.setInteger("ID", 5);
        ctx.GLOBALRESPONSE = t.get(QStringLiteral("KEY_ID")) == 0 ? rt::response::Completed : rt::response::Cancelled;
        co_return;
    });
    testsupport::MessageAnswers answers; // none expected
    open();
    rt::Context *ctx = contexts.find(number);
    ctx->post(rt::event::Add);
    QWidget *f = nullptr;
    // Waits for the form window: visible, and other than the list. The lambda keeps it in f.
    ASSERT_TRUE(waitUntil([&] { return (f = ctx->window()) != window && f && f->isVisible(); }));
    // Finds a child by object name and types into it; for a combo box the text goes into its line
    // edit. The ASSERT there leaves only the lambda.
    auto put = [f](const char *name, const char *text) {
        QWidget *w = f->findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        if (auto *combo = qobject_cast<QComboBox *>(w))
            w = combo->lineEdit();
        w->setFocus();
        QTest::keyClicks(w, QString::fromUtf8(text));
    };
    put("IDENTIFICATION_NUM", "250999");
    put("NOM", "Nouvelle");
    put("DATENAISSANCE", "01/02/2024");
    put("RACE", "Beagle");
    // The supplier button runs the substitute picker above.
    f->findChild<QPushButton *>(QStringLiteral("BUTTONFOURNISSEUR"))->click();
    QCoreApplication::processEvents();
    f->findChild<QPushButton *>(QStringLiteral("OK"))->click();
    // The form is done once the context's window is the list again and the list holds thirteen
    // rows.
    ASSERT_TRUE(waitUntil([&] { return ctx->window() == window && window->browser().count() == 13; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(highlighted(), "Nouvelle");
    EXPECT_EQ(window->countLabel()->text(), "13 enregistrement(s)");
    // The supplier panel shows third party 5, chosen by the picker.
    EXPECT_EQ(window->shown(QStringLiteral("TIP:NOM"))->text(), "DUPONT");
}
