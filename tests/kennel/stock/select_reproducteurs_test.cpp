// The pickers of breeding animals, offscreen, each called from a procedure in
// its own context as a form calls them: choosing, cancelling, the caller's
// condition with the letter tabs, the quick add, the routing of the animal
// picker's choice, and the parent chooser of the pedigree simulation.
#include "kennel/stock/select_reproducteurs.h"
#include "kennel/pedigree/fenetre_pedigree.h"

#include "common/program_globals.h"
#include "common/tables/declarations.h"
#include "kennel/stock/ajout_rapide.h"
#include "runtime/list/picker.h"
#include "runtime/storage/tableset.h"
#include "tests/kennel/breeding_folder.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/list_models.h"
#include "tests/support/message_answers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>

using namespace rt::list;
using rt::db::Table;

namespace {

// Shared by a test and the coroutine it starts: every field keeps its -1 until the picker returns,
// and `done` turns true only after the others are written.
struct Call {
    bool done = false;
    int response = -1;
    qint64 id = -1;       // the id in the picker's buffer after the call
    int globalResponse = -1;
};

// The caller: its parameters live in its frame for the whole call.
rt::Task<> runCall(rt::Context &ctx, std::function<rt::Task<int>(rt::Context &)> picker, std::shared_ptr<Call> call,
                   const rt::db::TableDecl *alias)
{
    // The picker is awaited first, so every line below reads the state the picker left behind when
    // it returned.
    call->response = co_await picker(ctx);
    // GLOBALRESPONSE is copied straight after the return, so the tests can compare it with the
    // value the picker returned.
    call->globalResponse = ctx.GLOBALRESPONSE;
    // The id comes from this context's own buffer for the alias given by the test, so it shows
    // what the picker left there, including the 0 of an empty list.
    call->id = ctx.local<rt::db::TableSet>()[*alias].integer("ID");
    // Set last: finished() waits on this flag, so once it is true the other fields already hold
    // their final values.
    call->done = true;
}

// Each test writes its animals into `tables` through `data`, then runs pickers in `contexts`, one
// call at a time, tracked through `call_`.
class Pickers : public testsupport::BreedingFolder {
protected:
    void SetUp() override
    {
        // The base class runs first, before the REPRODUCTEURS table is opened below.
        BreedingFolder::SetUp();
        Table &rep = tables[common::REPRODUCTEURS()];
        // open() answers 0 when it succeeds; any other value stops the test here.
        ASSERT_EQ(rep.open(), 0);
        // CHOIXID is a program-wide value that the animal picker test checks for 0 and then 1, so
        // it is reset for every test.
        common::CHOIXID = 0;
    }
    void TearDown() override
    {
        // Closing every window of every running context ends any picker a failed test left open,
        // so its coroutine can finish before the wait below.
        for (int n : contexts.numbers())
            if (rt::Context *c = contexts.find(n))
                for (QWidget *w : c->windows())
                    w->close();
        // Up to 3000 ms for all contexts to end; a context that is still running fails the test
        // here.
        EXPECT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 3000));
    }

    // Runs `picker` in a context of its own; the picker's window once open.
    Picker *start(std::function<rt::Task<int>(rt::Context &)> picker, const rt::db::TableDecl &alias)
    {
        // A fresh Call for each start, so a second start in the same test never sees the first
        // call's values.
        auto call = std::make_shared<Call>();
        call_ = call;
        // The lambda copies this pointer, not the declaration, so the declaration passed as
        // `alias` must outlive the call.
        const rt::db::TableDecl *decl = &alias;
        // The lambda holds its own copy of the shared_ptr, so the Call stays alive while the
        // coroutine runs, even after call_ moves to a later call.
        const int n = contexts.start([picker, call, decl](rt::Context &ctx) { return runCall(ctx, picker, call, decl); });
        EXPECT_GT(n, 0);
        Picker *p = nullptr;
        // find() may give null, and qobject_cast gives null while the context's window is not a
        // Picker, so the wait passes only once a picker is open and visible.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            rt::Context *c = contexts.find(n);
            p = c ? qobject_cast<Picker *>(c->window()) : nullptr;
            return p && p->isVisible();
        }));
        QTest::qWait(50); // the first read, queued at showing
        // Null if the wait timed out; each test checks with ASSERT_TRUE(p) before going on.
        return p;
    }
    // Waits up to 3000 ms for the latest call's `done` flag.
    bool finished() { return QTest::qWaitFor([&] { return call_->done; }, 3000); }

    // The NOM of the first record of each row on the browser's current page, in the order shown.
    static QStringList names(Picker *p)
    {
        QStringList out;
        for (const Row &r : p->browser().page())
            out << r.records[0].text("NOM");
        return out;
    }
    static void chooseTab(Picker *p, QChar letter)
    {
        // Tab 0 is "Tous" and the letters A to Z follow at 1 to 26, which makes 27 tabs; 'B' gives
        // 'B' - 'A' + 1 = 2.
        p->tabs()->setCurrentIndex(letter == u'*' ? 0 : letter.unicode() - u'A' + 1);
        // Lets the tab change be handled before the test reads the list.
        QCoreApplication::processEvents();
    }

    rt::db::TableSet tables;
    // Built from `tables`, which is declared just above it, so `tables` already exists when `data`
    // is constructed.
    testsupport::KennelData data{tables};
    rt::Contexts contexts;
    std::shared_ptr<Call> call_;
};

// Fits Select_Pere, with its default arguments, to the signature start() takes.
rt::Task<int> pere(rt::Context &ctx) { co_return co_await kennel::Select_Pere(ctx); }

} // namespace

TEST_F(Pickers, SelectingReturnsTheHighlightedSireInItsAliasAndClosingCancels)
{
    data.animal({.id = 1, .nom = "Atlas", .sexe = "M", .presence = "O", .affixe = "du Val", .naissance = 80001});
    data.animal({.id = 2, .nom = "Bella", .sexe = "F", .presence = "O", .affixe = "du Val", .naissance = 80002});
    const int brutus = 3;
    data.animal({.id = brutus, .nom = "Brutus", .sexe = "M", .presence = "O", .affixe = "du Val", .naissance = 80003});
    data.animal({.id = 4, .nom = "Cesar", .sexe = "M", .presence = "O", .affixe = "du Val", .naissance = 80004});
    Picker *p = start(pere, common::REPROD_ALIAS_PERE());
    // At its default size every column shows whole.
    testsupport::expectColumnsReadable(*p->list());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->windowTitle(), "Liste des reproducteurs mâles");
    testsupport::expectNothingClipped(p);
    // "Tous" plus one tab for each letter from A to Z.
    EXPECT_EQ(p->tabs()->count(), 27);
    EXPECT_EQ(names(p), QStringList({"Atlas", "Brutus", "Cesar"})); // males only
    EXPECT_TRUE(p->selectButton()->isVisible());
    // Items are separated by '|', and '-' stands between Supprimer and Sélectionner; no item has
    // the '~' that the empty list shows.
    EXPECT_EQ(p->menuText(), "Ajouter|&Modifier|S&upprimer|-|Sélectionner");
    QTest::keyClick(p->list()->view(), Qt::Key_Down);
    // Atlas is highlighted first, so one Down moves to Brutus, id 3.
    EXPECT_EQ(p->browser().highlightedRow()->records[0].integer("ID"), brutus);
    p->selectButton()->click();
    ASSERT_TRUE(finished());
    EXPECT_EQ(call_->response, rt::response::Completed);
    EXPECT_EQ(call_->globalResponse, rt::response::Completed);
    // Read from the REPROD_ALIAS_PERE buffer, not from the value returned.
    EXPECT_EQ(call_->id, brutus);

    // Closed by the window's close box: cancelled, whatever was highlighted.
    p = start(pere, common::REPROD_ALIAS_PERE());
    ASSERT_TRUE(p);
    // Cesar is now highlighted, yet closing still cancels.
    QTest::keyClick(p->list()->view(), Qt::Key_End);
    p->close();
    ASSERT_TRUE(finished());
    EXPECT_EQ(call_->response, rt::response::Cancelled);
    EXPECT_EQ(call_->globalResponse, rt::response::Cancelled);
}

TEST_F(Pickers, SelectingOnAnEmptyListIsNoChoice)
{
    data.animal({.id = 1, .nom = "Bella", .sexe = "F", .presence = "O", .affixe = "du Val", .naissance = 80001});
    Picker *p = start(pere, common::REPROD_ALIAS_PERE());
    // The only animal is female, so the sire picker has no rows.
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->browser().hasRows());
    // Here '~' marks Modifier, Supprimer and Sélectionner, which had no '~' when rows were listed.
    EXPECT_EQ(p->menuText(), "Ajouter|~&Modifier|~S&upprimer|-|~Sélectionner");
    EXPECT_FALSE(p->changeButton()->isEnabled());
    p->selectButton()->click();
    ASSERT_TRUE(finished());
    EXPECT_EQ(call_->response, rt::response::Cancelled); // not completed with an id 0
    // The buffer is left holding id 0.
    EXPECT_EQ(call_->id, 0);
}

TEST_F(Pickers, NotSelectingHidesTheChoiceAndAlwaysCancels)
{
    data.animal({.id = 1, .nom = "Atlas", .sexe = "M", .presence = "O", .affixe = "du Val", .naissance = 80001});
    Picker *p = start([](rt::Context &ctx) { return kennel::Select_Pere(ctx, {}, {rt::request::View, false}); },
                      common::REPROD_ALIAS_PERE());
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->selectButton()->isVisible());
    EXPECT_FALSE(p->selectButton()->isEnabled());
    EXPECT_FALSE(p->insertButton()->isVisible()); // the parameter "1"
    // Only Sélectionner carries '~' here, matching the hidden, disabled select button.
    EXPECT_EQ(p->menuText(), "Ajouter|&Modifier|S&upprimer|-|~Sélectionner");
    // A double click asks the quick-add form for a change, which it refuses.
    testsupport::MessageAnswers answers;
    // The Ok answer is queued before the double click, so the refusal message is answered when it
    // appears.
    answers.answer(rt::msg::Ok);
    QTableView *v = p->list()->view();
    // Double-clicks the centre of column 2 in the first row.
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(0, 2)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.shown().size() == 1; }));
    QTest::qWait(20);
    p->cancelButton()->click();
    ASSERT_TRUE(finished());
    EXPECT_EQ(call_->response, rt::response::Cancelled);
}

// The caller's "A or B" stays (A or B) and (tab): no row of another letter, no
// female, whatever A or B admits.
TEST_F(Pickers, ACallersOrConditionIsCombinedWithTheLetterTab)
{
    // Bruno and Baron match the races and are male; Bambi is a Boxer and Bella is female, so
    // neither is ever listed.
    data.animal({.id = 1, .nom = "Bruno", .sexe = "M", .presence = "O", .affixe = "du Val", .race = "Beagle", .naissance = 80001});
    data.animal({.id = 2, .nom = "Baron", .sexe = "M", .presence = "O", .affixe = "du Val", .race = "Briard", .naissance = 80002});
    data.animal({.id = 3, .nom = "Bambi", .sexe = "M", .presence = "O", .affixe = "du Val", .race = "Boxer", .naissance = 80003});
    data.animal({.id = 4, .nom = "Bella", .sexe = "F", .presence = "O", .affixe = "du Val", .race = "Beagle", .naissance = 80004});
    data.animal({.id = 5, .nom = "Arko", .sexe = "M", .presence = "O", .affixe = "du Val", .race = "Beagle", .naissance = 80005});
    // Éclair starts with É and 9 Lives with a digit, so they fall outside the letters A to Z.
    data.animal({.id = 6, .nom = "Éclair", .sexe = "M", .presence = "O", .affixe = "du Val", .race = "Beagle", .naissance = 80006});
    data.animal({.id = 7, .nom = "9 Lives", .sexe = "M", .presence = "O", .affixe = "du Val", .race = "Beagle", .naissance = 80007});
    const auto &d = common::REPROD_ALIAS_PERE();
    Picker *p = start(
        [&d](rt::Context &ctx) {
            return kennel::Select_Pere(ctx, Cond::equal(field(d, "RACE"), "Beagle") ||
                                                Cond::equal(field(d, "RACE"), "Briard"));
        },
        d);
    ASSERT_TRUE(p);
    // Initials outside A to Z under "Tous" only; "Tous" is in name order.
    EXPECT_EQ(names(p), QStringList({"9 Lives", "Arko", "Baron", "Bruno", "Éclair"}));
    chooseTab(p, u'B');
    // Under B, Bambi and Bella stay out even though their names match the tab.
    EXPECT_EQ(names(p), QStringList({"Baron", "Bruno"}));
    chooseTab(p, u'E');
    // Éclair is not under E, because É is a different character.
    EXPECT_EQ(names(p), QStringList());
    chooseTab(p, u'A');
    EXPECT_EQ(names(p), QStringList({"Arko"}));
    p->close();
    ASSERT_TRUE(finished());
}

TEST_F(Pickers, ATabChangePlacesTheListOnThePreviouslyHighlightedName)
{
    qint32 id = 0;
    // Ids 1 to 6 and birth dates 80001 to 80006, two names for each of the letters B, M and S.
    for (const char *n : {"Bacchus", "Balou", "Max", "Milo", "Sam", "Sultan"}) {
        ++id;
        data.animal({.id = id, .nom = n, .sexe = "M", .presence = "O", .affixe = "du Val", .naissance = 80000 + id});
    }
    Picker *p = start(pere, common::REPROD_ALIAS_PERE());
    ASSERT_TRUE(p);
    chooseTab(p, u'M');
    QTest::keyClick(p->list()->view(), Qt::Key_Home);
    // Home goes to the first M name.
    EXPECT_EQ(p->browser().highlightedRow()->records[0].text("NOM"), "Max");
    chooseTab(p, u'B'); // an earlier letter: its end
    EXPECT_EQ(p->browser().highlightedRow()->records[0].text("NOM"), "Balou");
    chooseTab(p, u'S'); // a later letter: its start
    EXPECT_EQ(p->browser().highlightedRow()->records[0].text("NOM"), "Sam");
    chooseTab(p, u'*'); // back to "Tous": the same animal
    EXPECT_EQ(p->browser().highlightedRow()->records[0].text("NOM"), "Sam");
    p->close();
    ASSERT_TRUE(finished());
}

TEST_F(Pickers, TheQuickAddFromTheDamPickerAddsAFemaleAndHighlightsIt)
{
    qint32 id = 0;
    for (const char *n : {"Azur", "Bella", "Cannelle", "Dune"}) {
        ++id;
        data.animal({.id = id, .nom = n, .sexe = "F", .presence = "O", .affixe = "du Val", .naissance = 80000 + id});
    }
    // The code tables hold their blank row, as after the data were created.
    for (const rt::db::TableDecl *d : {&common::AFFIXES(), &common::RACES(), &common::COULEURS(), &common::POILS()})
        data.codes(*d, {""});
    Picker *p = start([](rt::Context &ctx) { return kennel::Select_Mere(ctx); }, common::REPROD_ALIAS_MERE());
    ASSERT_TRUE(p);
    // The tooltip text is checked exactly as the picker shows it.
    EXPECT_EQ(p->insertButton()->toolTip(), "Ajouter uen femelle");
    testsupport::MessageAnswers answers;
    // The Insert key in the list opens the quick-add form.
    QTest::keyClick(p->list()->view(), Qt::Key_Insert);
    kennel::FicheAjoutRapide *f = nullptr;
    // Searches every top-level widget for a visible quick-add form.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *x = qobject_cast<kennel::FicheAjoutRapide *>(w); x && x->isVisible())
                f = x;
        return f != nullptr;
    }));
    // Opened from the dam picker, the form adds a female.
    EXPECT_EQ(f->kind(), kennel::AjoutRapide::Femelle);
    testsupport::expectNothingClipped(f);
    f->findChild<QLineEdit *>("nom")->setText("Bijou");
    f->findChild<QPushButton *>("ok")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f->isVisible(); }));
    QTest::qWait(30);
    ASSERT_TRUE(p->isVisible()); // the picker stays open
    ASSERT_NE(p->browser().highlightedRow(), nullptr);
    EXPECT_EQ(p->browser().highlightedRow()->records[0].text("NOM"), "Bijou");
    // The four females plus Bijou.
    EXPECT_EQ(p->browser().count(), 5);
    // A double click on it ends the call with it.
    QTableView *v = p->list()->view();
    // Double-clicks the highlighted row, which is Bijou's.
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {},
                       v->visualRect(v->model()->index(p->browser().highlighted(), 2)).center());
    ASSERT_TRUE(finished());
    EXPECT_EQ(call_->response, rt::response::Completed);
    // The new animal got id 5, after the four already stored.
    EXPECT_EQ(call_->id, 5);
}

TEST_F(Pickers, TheAnimalPickerWritesItsChoiceIntoTheCallersCareRecordOnly)
{
    data.animal({.id = 1, .nom = "Atlas", .sexe = "M", .presence = "O", .affixe = "du Val", .naissance = 80001});
    data.animal({.id = 2, .nom = "Bella", .sexe = "F", .presence = "N", .affixe = "du Val", .naissance = 80002}); // gone: not listed under the care condition
    const int cesar = 3;
    data.animal({.id = cesar, .nom = "Cesar", .sexe = "M", .presence = "R", .affixe = "du Val", .naissance = 80003});
    const auto &d = common::REPRODUCTEURS();
    // The care condition lists animals whose PRESENTELEVAGE is O or R, which leaves out Bella with
    // N.
    const Cond presents = Cond::equal(field(d, "PRESENTELEVAGE"), "O") || Cond::equal(field(d, "PRESENTELEVAGE"), "R");

    // A care form: its own SOINS buffer gets the id; CHOIXID is left alone.
    auto soinsIdChien = std::make_shared<qint64>(-1);
    // Shared so the test body can read what the coroutine wrote into the care buffer.
    auto soinsOrigine = std::make_shared<QString>();
    Picker *p = start(
        [presents, soinsIdChien, soinsOrigine](rt::Context &ctx) -> rt::Task<int> {
            // The SOINS buffer of this context is cleared, then handed to the picker as the record
            // that receives the choice.
            Table &soi = ctx.local<rt::db::TableSet>()[common::SOINS()];
            soi.record().clear();
            const int r = co_await kennel::Select_Reproducteur(ctx, presents, &soi);
            *soinsIdChien = soi.integer("IDCHIEN");
            *soinsOrigine = soi.text("FICHIERORIGINE");
            co_return r;
        },
        d);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->windowTitle(), "Liste des reproducteurs");
    EXPECT_EQ(names(p), QStringList({"Atlas", "Cesar"}));
    // This call's menu has the one entry only.
    EXPECT_EQ(p->menuText(), "Sélectionner");
    // End moves from Atlas to Cesar, the last of the two.
    QTest::keyClick(p->list()->view(), Qt::Key_End);
    p->selectButton()->click();
    ASSERT_TRUE(finished());
    EXPECT_EQ(call_->response, rt::response::Completed);
    EXPECT_EQ(*soinsIdChien, cesar);
    // The origin written is Cesar's presence value, R.
    EXPECT_EQ(*soinsOrigine, "R");
    EXPECT_EQ(common::CHOIXID, 0);

    // Another caller without a care record: CHOIXID.
    p = start([](rt::Context &ctx) { return kennel::Select_Reproducteur(ctx); }, d);
    ASSERT_TRUE(p);
    // With nothing moved, Atlas is selected, so CHOIXID becomes 1.
    p->selectButton()->click();
    ASSERT_TRUE(finished());
    EXPECT_EQ(common::CHOIXID, 1);

    // Not selecting: "Annuler" answers completed and writes nothing.
    common::CHOIXID = 0;
    p = start([](rt::Context &ctx) { return kennel::Select_Reproducteur(ctx, {}, nullptr, rt::request::View); }, d);
    ASSERT_TRUE(p);
    p->cancelButton()->click();
    ASSERT_TRUE(finished());
    // Unlike the sire picker, cancelling here answers Completed.
    EXPECT_EQ(call_->response, rt::response::Completed);
    EXPECT_EQ(common::CHOIXID, 0);
}

TEST_F(Pickers, TheParentChooserNeedsBothParentsAndACancelledChoiceClearsOne)
{
    data.animal({.id = 1, .nom = "Atlas", .sexe = "M", .presence = "O", .affixe = "du Val", .naissance = 80001});
    const int bella = 2;
    // AFFIXEPLACE B puts the affix before the name in Bella's full name.
    data.animal({.id = bella, .nom = "Bella", .sexe = "F", .presence = "O", .affixe = "du Val", .naissance = 80002,
                 .more = {{"AFFIXEPLACE", "B"}}}); // the affix first
    // The chooser is started by its procedure name, and the pickers it opens run in the same
    // context, n.
    const int n = common::startProcedure(contexts, "Pedigree_Simulation_Choix_Parents");
    ASSERT_GT(n, 0);
    QWidget *w = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (w = contexts.find(n)->window()) && w->isVisible(); }));
    auto *simuler = w->findChild<QPushButton *>("OK");
    // Its caption whole, its id boxes room for six digits before any choice.
    testsupport::expectNothingClipped(w);
    // Each id label must be at least as wide as six zeros in the window's font.
    for (const char *box : {"PEREID", "MEREID"})
        EXPECT_GE(w->findChild<QLabel *>(box)->width(), w->fontMetrics().horizontalAdvance(QStringLiteral("000000")))
            << box;
    // Waits until the chooser's context shows a picker that has rows, then returns it.
    auto pickerOpen = [&] {
        Picker *p = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            p = qobject_cast<Picker *>(contexts.find(n)->window());
            return p && p->browser().hasRows();
        }));
        return p;
    };
    // Stays disabled until both a sire and a dam are chosen.
    EXPECT_FALSE(simuler->isEnabled());
    w->findChild<QPushButton *>("BUTTONCHOIXMALE")->click();
    Picker *p = pickerOpen();
    ASSERT_TRUE(p);
    EXPECT_EQ(names(p), QStringList({"Atlas"}));
    p->selectButton()->click();
    w->findChild<QPushButton *>("BUTTONCHOIXFEMELLE")->click();
    p = pickerOpen();
    ASSERT_TRUE(p);
    // Bella is the only female, so selecting at once picks her.
    p->selectButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return simuler->isEnabled(); }));
    // The id is shown zero-padded to six digits: 1 becomes 000001.
    EXPECT_EQ(w->findChild<QLabel *>("PEREID")->text(), "000001");
    EXPECT_EQ(w->findChild<QLabel *>("NOMCOMPLETPERE")->text(), "Atlas du Val");
    // Bella's affix comes first because her AFFIXEPLACE is B; Atlas's comes after his name.
    EXPECT_EQ(w->findChild<QLabel *>("NOMCOMPLETMERE")->text(), "du Val Bella");
    // The simulated pedigree of the two, in the chooser's context; the
    // chooser keeps its choices behind it.
    simuler->click();
    kennel::pedigree::FenetrePedigree *sim = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        sim = qobject_cast<kennel::pedigree::FenetrePedigree *>(contexts.find(n)->window());
        return sim && sim->isVisible();
    }));
    // Slot 2 holds the sire and slot 3 the dam of the simulated pedigree.
    EXPECT_EQ(sim->pedigree().ids[2], 1);
    EXPECT_EQ(sim->pedigree().ids[3], bella);
    EXPECT_EQ(sim->pedigree().noms[3], "du Val Bella");
    sim->fermer()->click();
    // Closing the pedigree hands the context back to the chooser's window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return contexts.find(n)->window() == w; }));
    // A second male choice cancelled: no male any more.
    w->findChild<QPushButton *>("BUTTONCHOIXMALE")->click();
    p = pickerOpen();
    ASSERT_TRUE(p);
    // Cancelling this second choice of sire clears the sire chosen earlier.
    p->cancelButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !simuler->isEnabled(); }));
    EXPECT_EQ(w->findChild<QLabel *>("PEREID")->text(), "");
    EXPECT_EQ(w->findChild<QLabel *>("NOMCOMPLETPERE")->text(), "");
    // The dam chosen earlier stays.
    EXPECT_EQ(w->findChild<QLabel *>("MEREID")->text(), "000002");
}
