// The matings of one animal, Liste_Saillies, and the outside matings of a
// stud, Creation_Saillies, driven headless.
#include "kennel/reproduction/liste_saillies.h"

#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "kennel/reproduction/maj_saillies.h"
#include "runtime/date.h"
#include "runtime/form/form.h"
#include "runtime/list/browser.h"
#include "runtime/list/list_widget.h"
#include "runtime/picture.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/form_driver.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/program_folder.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

using kennel::reproduction::FicheSaillieExterieure;
using kennel::reproduction::ListeSaillies;

namespace {

const int OK = rt::msg::Ok;
QString u(const char *s) { return QString::fromUtf8(s); }
// One fixed mating date, so expected orders and sums do not depend on the day the test runs.
const qint32 D = rt::date::fromYmd(2024, 5, 2);
// Dates are typed and compared in the form's own display picture.
QString jourTexte(qint32 d) { return rt::picture::formatDate(d, u"@d6"); }

class ListeSailliesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Creates the breeding tables; a non-zero result stops the test before any data is
        // written.
        ASSERT_EQ(common::creerDonneesElevage(), 0);
        // Clears the form history so no earlier entry leaks into a field.
        rt::form::clearHistoryRecords();
        contexts = std::make_unique<rt::Contexts>();
        data.animal({.id = 4, .nom = "Rex", .sexe = "M", .presence = "O", .affixe = "du Val", .race = "Beagle"});
        data.animal({.id = 3, .nom = "Perle", .sexe = "F", .presence = "O", .race = "Beagle"});
        // Lady has her affix placed before her name, which later shows as "des Bois Lady".
        data.animal({.id = 7, .nom = "Lady", .sexe = "F", .presence = "E", .affixe = "des Bois", .race = "Beagle",
                     .more = {{"AFFIXEPLACE", "B"}}});
    }
    void TearDown() override
    {
        // The contexts, and with them their windows, go before the open tables are closed.
        contexts.reset();
        for (rt::db::Table *t : tables.openTables())
            t->close();
    }
    void saillie(qint32 id, qint32 chienne, qint32 date, const char *race = "Beagle", qint32 etalon = 4)
    {
        // Every mating stores the stud name "Rex du Val" whatever etalon is given, and a whelping
        // forecast of date + 62.
        data.row(common::SAILLIES(), {{"ID", id},
                                      {"IDCHIENNE", chienne},
                                      {"DATESAILLIE", date},
                                      {"RACE", u(race)},
                                      {"IDMALEREPRODUCTEUR", etalon},
                                      {"NOMCOMPLETREPRODUCTEUR", "Rex du Val"},
                                      {"DATEPREVISIONMISEBAS", date + 62}});
    }
    std::shared_ptr<formtest::Call> open(qint32 id, const char *sexe)
    {
        const QString s = QString::fromLatin1(sexe);
        // Runs Liste_Saillies for one animal and sex in a new context, with no request attached.
        return formtest::start(
            *contexts, [id, s](rt::Context &ctx) { return kennel::reproduction::Liste_Saillies(ctx, id, s); },
            rt::request::None);
    }
    rt::Context &ctx(const formtest::Call &call) { return *contexts->find(call.context); }
    ListeSaillies *window(const formtest::Call &call)
    {
        ListeSaillies *w = formtest::window<ListeSaillies>(*contexts, call);
        formtest::settle();
        return w;
    }
    template <class W>
    W *child(const formtest::Call &call)
    {
        W *w = nullptr;
        // Waits until the call's context shows a visible W, then activates it so that typed keys
        // and focus changes reach it.
        testsupport::waitUntil([&] { return (w = dynamic_cast<W *>(ctx(call).window())) != nullptr && w->isVisible(); });
        if (w) {
            QApplication::setActiveWindow(w);
            formtest::settle();
        }
        return w;
    }
    QString cellule(ListeSaillies *w, int row, int column)
    {
        // Reads the displayed text, as the user sees it, from the view's model.
        const QAbstractItemModel *m = w->list()->view()->model();
        return m->data(m->index(row, column)).toString();
    }
    QString enTete(ListeSaillies *w, int column)
    {
        // The header text includes any sort marker appended to it.
        return w->list()->view()->model()->headerData(column, Qt::Horizontal).toString();
    }
    void key(ListeSaillies *w, int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, k, m);
        // Keys go to the table view itself, where the list would handle its shortcuts.
        QApplication::sendEvent(w->list()->view(), &press);
        formtest::settle();
    }
    void finish(const formtest::Call &call) { ASSERT_TRUE(testsupport::waitUntil([&] { return call.done; })); }

    testsupport::TempProgramFolder folder;
    testsupport::MessageAnswers answers;
    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
    std::unique_ptr<rt::Contexts> contexts;
};

} // namespace

TEST_F(ListeSailliesTest, AFemaleWithoutMatingsIsToldSoAndTheWindowCloses)
{
    // Registered before opening, since the message appears while the list loads.
    answers.answer(OK, u("Aucune saillie enregistrée pour ce reproducteur !"));
    auto call = open(3, "F");
    finish(*call);
    ASSERT_FALSE(answers.shown().empty());
    EXPECT_EQ(answers.shown().back().caption, u("Pas de resultats !"));
}

TEST_F(ListeSailliesTest, AMalesEmptyListOffersOnlyAjouter)
{
    auto call = open(4, "M");
    ListeSaillies *w = window(*call);
    ASSERT_NE(w, nullptr);
    testsupport::expectNothingClipped(w);
    EXPECT_EQ(w->windowTitle(), "Liste des saillies");
    EXPECT_TRUE(w->insertButton()->isVisible());
    EXPECT_TRUE(w->insertButton()->isEnabled());
    // With no rows, only adding is possible.
    EXPECT_FALSE(w->changeButton()->isEnabled());
    EXPECT_FALSE(w->deleteButton()->isEnabled());
    w->findChild<QPushButton *>("CLOSE")->click();
    finish(*call);
    // Closing through the button ends the call as Completed.
    EXPECT_EQ(call->response, rt::response::Completed);
}

TEST_F(ListeSailliesTest, AFemalesListShowsHerMatingsAndIgnoresKeysAndDoubleClicks)
{
    saillie(1, 3, D);
    // Female 7's mating must not appear in female 3's list.
    saillie(2, 7, D + 1); // another female's
    auto call = open(3, "F");
    ListeSaillies *w = window(*call);
    ASSERT_NE(w, nullptr);
    testsupport::expectNothingClipped(w);
    // A female's list offers no adding.
    EXPECT_FALSE(w->insertButton()->isVisible());
    ASSERT_EQ(w->browser().count(), 1);
    EXPECT_EQ(cellule(w, 0, 2), "Rex du Val"); // the stud, as stored
    // Insert, Delete, Ctrl+Return and the double-click are sent; the window stays the list and the
    // table keeps both records, so none of them opened a form or deleted a row.
    key(w, Qt::Key_Insert);
    key(w, Qt::Key_Delete);
    key(w, Qt::Key_Return, Qt::ControlModifier);
    QTableView *view = w->list()->view();
    QMetaObject::invokeMethod(view, "doubleClicked", Q_ARG(QModelIndex, view->model()->index(0, 0)));
    formtest::settle();
    EXPECT_EQ(ctx(*call).window(), w);
    EXPECT_EQ(data.table(common::SAILLIES()).records(), 2);
    w->close();
    finish(*call);
}

TEST_F(ListeSailliesTest, ThreeDoubleClicksOnAHeaderBringBackTheDateOrder)
{
    saillie(1, 3, D, "Caniche");
    saillie(2, 7, D + 5, "Beagle");
    // With no animal 99 the female's name cell stays empty.
    saillie(3, 99, D + 9, "Akita"); // no animal 99: an empty partner name
    auto call = open(4, "M");
    ListeSaillies *w = window(*call);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(cellule(w, 0, 2), "Perle");         // the female's name, her affix after
    EXPECT_EQ(cellule(w, 1, 2), "des Bois Lady"); // affix before
    EXPECT_EQ(cellule(w, 2, 2), "");
    QHeaderView *hv = w->list()->view()->horizontalHeader();
    // The first double-click sorts ascending, the second descending, and the third returns to date
    // order, which here happens to match the descending race order.
    const QStringList attendu[] = {{"Akita", "Beagle", "Caniche"}, {"Caniche", "Beagle", "Akita"},
                                   {"Caniche", "Beagle", "Akita"}};
    // Header markers for ascending, descending and no sort.
    const char *suffixe[] = {" »", " «", ""};
    for (int n = 0; n < 3; ++n) {
        QMetaObject::invokeMethod(hv, "sectionDoubleClicked", Q_ARG(int, 1));
        formtest::settle();
        EXPECT_EQ(enTete(w, 1), u("Race") + u(suffixe[n])) << n;
        EXPECT_EQ((QStringList{cellule(w, 0, 1), cellule(w, 1, 1), cellule(w, 2, 1)}), attendu[n]) << n;
    }
    EXPECT_EQ(cellule(w, 0, 0), jourTexte(D)); // the date order again
    // "Nom Complet" orders a male's list by the female's name.
    QMetaObject::invokeMethod(hv, "sectionDoubleClicked", Q_ARG(int, 2));
    formtest::settle();
    // Ascending by female name puts the empty name first, so rows 1 and 2 are the two named
    // females.
    EXPECT_EQ((QStringList{cellule(w, 1, 2), cellule(w, 2, 2)}), (QStringList{"des Bois Lady", "Perle"}));
    w->close();
    finish(*call);
}

TEST_F(ListeSailliesTest, AnOutsideMatingWithoutFemaleIsSavedWithItsDatePlus62)
{
    auto call = open(4, "M");
    ListeSaillies *w = window(*call);
    ASSERT_NE(w, nullptr);
    w->insertButton()->click();
    auto *fiche = child<FicheSaillieExterieure>(*call);
    ASSERT_NE(fiche, nullptr);
    testsupport::expectNothingClipped(fiche);
    EXPECT_EQ(fiche->windowTitle(), u("Ajout d'une saillie extérieure."));
    // Pedigree and certificate need a female, so both stay disabled on a new entry.
    EXPECT_FALSE(fiche->findChild<QPushButton *>("BUTTONPEDIGREE")->isEnabled());
    EXPECT_FALSE(fiche->findChild<QPushButton *>("CERTIFICAT")->isEnabled()); // no female
    auto *date = fiche->findChild<QLineEdit *>("DATESAILLIE");
    date->setFocus();
    date->selectAll();
    formtest::typeText(date, jourTexte(D));
    // Moving focus out of the date field commits it and computes the whelping forecast, D + 62.
    fiche->findChild<QWidget *>("NUM_DECLARATION_SCC")->setFocus(Qt::TabFocusReason);
    formtest::settle();
    EXPECT_EQ(fiche->findChild<QLineEdit *>("DATEPREVISIONMISEBAS")->text(), jourTexte(D + 62));
    fiche->ok(); // no check
    // Saving returns the context to the list window.
    testsupport::waitUntil([&] { return ctx(*call).window() == w; });
    formtest::settle();
    rt::db::Table &t = data.table(common::SAILLIES());
    // The saved row is looked up by key ID 1; get returns 0 when it is found.
    t.record().clear();
    t.setInteger("ID", 1);
    ASSERT_EQ(t.get("KEY_ID"), 0);
    // Saved without a female or a heat, for stud 4, with the race taken from Rex.
    EXPECT_EQ(t.integer("IDCHIENNE"), 0);
    EXPECT_EQ(t.integer("IDCHALEURS"), 0);
    EXPECT_EQ(t.integer("IDMALEREPRODUCTEUR"), 4);
    EXPECT_EQ(t.text("NOMCOMPLETREPRODUCTEUR").trimmed(), "Rex du Val");
    EXPECT_EQ(t.integer("DATEPREVISIONMISEBAS"), D + 62);
    EXPECT_EQ(t.text("RACE").trimmed(), "Beagle");
    // The list now has its one row, so changing becomes possible.
    EXPECT_EQ(w->browser().count(), 1);
    EXPECT_TRUE(w->changeButton()->isEnabled());
    w->close();
    finish(*call);
}

TEST_F(ListeSailliesTest, AFemaleNumberNamingAMaleIsRefusedAndAFemaleIsNamed)
{
    // A stored outside mating with no female.
    saillie(1, 0, D);
    auto call = open(4, "M");
    ListeSaillies *w = window(*call);
    ASSERT_NE(w, nullptr);
    w->changeButton()->click();
    auto *fiche = child<FicheSaillieExterieure>(*call);
    ASSERT_NE(fiche, nullptr);
    EXPECT_EQ(fiche->windowTitle(), u("Modification d'une saillie extérieure."));
    auto *femelle = fiche->findChild<QLineEdit *>("IDCHIENNE");
    femelle->setFocus();
    femelle->selectAll();
    formtest::typeText(femelle, "4");
    // Animal 4 is Rex, a male; the refusal message is expected, and focus goes back to the female
    // field.
    answers.answer(OK, u("Le reproducteur n° 4 n'est pas une femelle."));
    fiche->findChild<QWidget *>("NUM_DECLARATION_SCC")->setFocus(Qt::TabFocusReason);
    formtest::settle();
    EXPECT_EQ(QApplication::focusWidget(), femelle);
    femelle->setFocus();
    femelle->selectAll();
    // Female 7 is accepted and her full name is shown with the affix before it.
    formtest::typeText(femelle, "7");
    fiche->findChild<QWidget *>("NUM_DECLARATION_SCC")->setFocus(Qt::TabFocusReason);
    formtest::settle();
    EXPECT_EQ(fiche->findChild<QLabel *>("NOMCOMPLETLICE")->text(), "des Bois Lady");
    fiche->ok();
    testsupport::waitUntil([&] { return ctx(*call).window() == w; });
    formtest::settle();
    // The saved female's name appears in the list.
    EXPECT_EQ(cellule(w, 0, 2), "des Bois Lady");
    w->close();
    finish(*call);
}

TEST_F(ListeSailliesTest, DraggingTheThumbToAStopLandsOnTheFirstMatingOnOrAfterItsDate)
{
    // Matings every 10 days: far more than a page.
    for (int i = 0; i < 60; ++i)
        saillie(i + 1, 3, D + 10 * i);
    auto call = open(4, "M");
    ListeSaillies *w = window(*call);
    ASSERT_NE(w, nullptr);
    rt::list::Browser &b = w->browser();
    // The scroll thumb has 100 stops, each holding a mating date.
    ASSERT_EQ(b.numberStops().size(), 100u);
    for (int p : {2, 37, 50, 99}) {
        b.drag(p);
        // Stops are numbered from 1, the vector from 0.
        const std::int64_t stop = b.numberStops()[size_t(p - 1)];
        const rt::list::Row *r = b.highlightedRow();
        ASSERT_NE(r, nullptr) << p;
        const qint64 date = r->records[0].integer("DATESAILLIE");
        // The highlighted mating is the first on or after the stop: its date is at least the stop,
        // and the one 10 days earlier lies before it.
        EXPECT_GE(date, stop) << p;
        EXPECT_LT(date - 10, stop) << p; // the one before lies before the stop
    }
    w->close();
    finish(*call);
}
