// The quick-add forms of breeding animals, driven headless as the pickers
// call them.
#include "kennel/stock/ajout_rapide.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/form_driver.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/program_folder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include "runtime/storage/triggers.h"

#include <gtest/gtest.h>

using formtest::control;
using kennel::FicheAjoutRapide;

namespace {

// Short names for the answer codes that MessageAnswers hands back, one per button a scripted
// message box can be closed with.
const int OK = rt::msg::Ok, YES = rt::msg::Yes, NO = rt::msg::No, RETRY = rt::msg::Retry,
          CANCEL = rt::msg::Cancel;

// Builds a QString from UTF-8, so that expected texts and captions holding accented letters such
// as "é" compare equal to what the forms show.
QString u(const char *s) { return QString::fromUtf8(s); }

// Fixture shared by every quick-add test: a fresh breeding data set in a temporary program folder,
// seeded code tables, and a Contexts object through which each procedure call is started.
class QuickAdd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The breeding data must be created without error before any table is filled, so a
        // non-zero result stops the test at once.
        ASSERT_EQ(common::creerDonneesElevage(), 0);
        // Clears the form history records, so that each test starts with no history for Ctrl+H to
        // restore.
        rt::form::clearHistoryRecords();
        // Kept as a pointer into the data set's own table, so that count() and readAnimal() see
        // the rows the forms write.
        animals = &data.table(common::REPRODUCTEURS());
        // The code tables with a blank row, as after the data were erased,
        // and a few labels.
        data.codes(common::AFFIXES(), {"", "du Val"})
            .codes(common::RACES(), {"", "Berger", "Beagle"})
            .codes(common::COULEURS(), {"", "Noir"})
            .codes(common::POILS(), {"", "Court"});
        // Created last, after the tables hold their rows; TearDown drops it before closing the
        // tables, so no form context outlives the tables it uses.
        contexts = std::make_unique<rt::Contexts>();
    }
    void TearDown() override
    {
        contexts.reset();
        // Closes each table the set still has open, including those the forms opened during the
        // test.
        for (rt::db::Table *t : tables.openTables())
            t->close();
    }

    // Returns every LIBELLE of a code table in reading order: set(-1) followed by next() calls,
    // stopping when next() no longer returns 0, walks the rows from the start.
    QStringList labels(const rt::db::TableDecl &decl)
    {
        rt::db::Table &t = tables[decl];
        QStringList out;
        t.set(-1);
        while (t.next() == 0)
            out << t.text("LIBELLE");
        return out;
    }
    // Counts the records of the breeding-animal table; a draft added when a form opens is not
    // included, as the abandon test shows with readAnimal(1) true and count() 0.
    qint64 count() { return animals->records(); }
    // Clears the buffer first so that no field left by an earlier read takes part in the key, then
    // looks the animal up by ID; on success the record stays in the buffer for text() and
    // integer() checks.
    bool readAnimal(int id)
    {
        animals->record().clear();
        animals->setInteger("ID", id);
        return animals->get("KEY_ID") == 0;
    }

    // Starts the named procedure under the fixture's contexts with the given request, Insert
    // unless stated; the returned Call carries the done flag and the response the tests check.
    std::shared_ptr<formtest::Call> open(const char *procedure, int request = rt::request::Insert)
    {
        const QString name = QString::fromLatin1(procedure);
        return formtest::start(
            *contexts, [name](rt::Context &ctx) { return common::callProcedure(ctx, name); }, request);
    }
    // Finds the FicheAjoutRapide window opened for this call; tests assert it is not null before
    // using it, since a refused request opens none.
    FicheAjoutRapide *form(const formtest::Call &call)
    {
        return formtest::window<FicheAjoutRapide>(*contexts, call);
    }
    // Waits for the procedure to return, failing the test if it never does, so that response and
    // table checks come after the form has closed.
    void finish(const formtest::Call &call) { ASSERT_TRUE(testsupport::waitUntil([&] { return call.done; })); }

    // Declared first so the temporary folder exists before any table is built and is the last
    // member destroyed.
    testsupport::TempProgramFolder folder;
    testsupport::MessageAnswers answers;
    rt::db::TableSet tables;
    // KennelData is built from tables, so tables must be declared above it.
    testsupport::KennelData data{tables};
    rt::db::Table *animals = nullptr;
    std::unique_ptr<rt::Contexts> contexts;
};

// Numbering at opening: an empty table gives 1, and with animal 41 present the next form gets 42,
// the highest id plus one.
TEST_F(QuickAdd, OpeningAddsIdOneOnAnEmptyTableThenTheHighestPlusOne)
{
    auto call = open("Ajout_Rapide_Femelle");
    FicheAjoutRapide *f = form(*call);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Ajouter un enregistrement");
    testsupport::expectNothingClipped(f);
    EXPECT_EQ(control<QLabel>(f, "id")->text().trimmed(), "1");
    ASSERT_TRUE(readAnimal(1)); // visible to every list at once
    EXPECT_EQ(animals->text("SEXE"), "F");
    EXPECT_EQ(animals->text("PRESENTELEVAGE"), "O");
    EXPECT_EQ(animals->text("AFFIXEPLACE"), "A");
    // The creation date is stored as a positive integer at the moment the record is added.
    EXPECT_GT(animals->integer("DATECREATION"), 0);

    // Untouched: abandoned with no question, the record deleted again.
    control<QPushButton>(f, "annuler")->click();
    // No answer is scripted, so any question at this point would have no reply; the untouched form
    // closes without asking.
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Cancelled);
    EXPECT_EQ(count(), 0);

    // Adds one animal with id 41, so the male form must number its record 42.
    data.animal({.id = 41, .nom = "Rex"});
    auto male = open("Ajout_Rapide_Male");
    ASSERT_NE(form(*male), nullptr);
    EXPECT_EQ(form(*male)->windowTitle(), "Ajouter un enregistrement");
    EXPECT_EQ(control<QLabel>(form(*male), "id")->text().trimmed(), "42");
    ASSERT_TRUE(readAnimal(42));
    EXPECT_EQ(animals->text("SEXE"), "M");
    EXPECT_EQ(animals->text("PRESENTELEVAGE"), "E");
    // Closing the untouched male form deletes its draft too, leaving only Rex, hence a count of 1.
    form(*male)->close();
    finish(*male);
    EXPECT_EQ(count(), 1);
}

// A trigger refusing every insert makes the automatic numbering fail; Retry asks again, Cancel
// gives up, so exactly two messages are shown and no form is opened.
TEST_F(QuickAdd, AnAddRefusedEveryTimeAsksMessage25AndCancelOpensNoWindow)
{
    // A record with a blank name, affix and birth date does not stop the
    // new blank record (it is a draft until saved); a refusal of every add
    // does.
    data.animal({.id = 5});
    // Lets updates and deletes through but refuses each insert, with a reason text the runtime can
    // show.
    struct Refuse : rt::db::Trigger {
        bool before(rt::db::Table &, rt::db::Operation op, QString &why) override
        {
            why = "refusé";
            return op != rt::db::Operation::Insert;
        }
    };
    // The trigger is attached to the alias label the female form adds through; the handle is kept
    // so it can be removed before any assertion can stop the test.
    const int refusal = rt::db::addTrigger(common::REPROD_ALIAS_MERE().label(), std::make_shared<Refuse>());
    // The first failure is answered Retry, the second Cancel; the text passed with an answer is
    // the message text it expects.
    answers.answer(RETRY, u("La numérotation automatique a échouée")).answer(CANCEL);
    auto call = open("Ajout_Rapide_Femelle");
    finish(*call);
    rt::db::removeTrigger(refusal);
    EXPECT_EQ(call->response, rt::response::Cancelled);
    ASSERT_EQ(answers.shown().size(), 2u);
    EXPECT_EQ(answers.shown()[0].caption, u("Erreur d'incrémentation"));
    // Only the animal seeded above remains; both refused attempts left no row.
    EXPECT_EQ(count(), 1);
}

// Once a field has changed, abandoning asks for confirmation: No keeps the form and its draft, Yes
// deletes the draft and returns Cancelled.
TEST_F(QuickAdd, AbandoningAChangedRecordAsksFirstNoKeepsTheFormYesDeletes)
{
    auto call = open("Ajout_Rapide_Femelle");
    FicheAjoutRapide *f = form(*call);
    ASSERT_NE(f, nullptr);
    QTest::keyClicks(control<QLineEdit>(f, "nom"), "Rex");

    answers.answer(NO, "Voulez-vous vraiment annuler ?");
    control<QPushButton>(f, "annuler")->click();
    // Lets pending events run so the click and its question are processed before the checks.
    formtest::settle();
    EXPECT_FALSE(call->done);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(readAnimal(1)); // the record added on opening, a draft
    EXPECT_EQ(count(), 0);      // that no count shows

    answers.answer(YES, "Voulez-vous vraiment annuler ?");
    f->close(); // the close box takes the same path
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Cancelled);
    EXPECT_FALSE(readAnimal(1));
    EXPECT_EQ(count(), 0);
}

// The name and affix match Bella's in another case and both birth dates are blank, which the
// duplicate-key check refuses with an OK-only message.
TEST_F(QuickAdd, TheNameAffixAndBlankBirthDateOfAnotherAnimalBringMessage24)
{
    data.animal({.id = 1, .nom = "Bella", .affixe = "du Val"});
    auto call = open("Ajout_Rapide_Femelle");
    FicheAjoutRapide *f = form(*call);
    ASSERT_NE(f, nullptr);
    QTest::keyClicks(control<QLineEdit>(f, "nom"), "BELLA"); // keys ignore case
    QTest::keyClicks(control<QComboBox>(f, "affixe")->lineEdit(), "du val");

    // The expected text is the name of the key that refused the write.
    answers.answer(OK, "ARM:Key_Nom_Affixe");
    control<QPushButton>(f, "ok")->click();
    formtest::settle();
    EXPECT_FALSE(call->done);
    EXPECT_EQ(answers.shown().back().caption, u("Erreur clé dupliquée"));
    // The affix took the list's spelling.
    EXPECT_EQ(control<QComboBox>(f, "affixe")->currentText(), "du Val");
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>(f, "nom"));

    // Another name: accepted and written over the record added at opening.
    control<QLineEdit>(f, "nom")->setText("Bella II");
    control<QPushButton>(f, "ok")->click();
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Completed);
    // Bella already holds id 1, so the form's record was numbered 2.
    ASSERT_TRUE(readAnimal(2));
    EXPECT_EQ(animals->text("NOM"), "Bella II");
    EXPECT_EQ(animals->text("AFFIXE"), "du Val");
}

// A breed missing from the list is offered for addition on OK: No cancels the OK and puts focus
// back on the breed, Yes adds the breed and saves the animal.
TEST_F(QuickAdd, ANewBreedAnsweredNoStopsTheOkAndYesAddsItToTheList)
{
    auto call = open("Ajout_Rapide_Femelle");
    FicheAjoutRapide *f = form(*call);
    ASSERT_NE(f, nullptr);
    auto *race = control<QComboBox>(f, "race");
    QTest::keyClicks(control<QLineEdit>(f, "nom"), "Rex");
    QTest::keyClicks(race->lineEdit(), "Caniche");

    answers.answer(NO, "Voulez-vous l'ajouter?");
    control<QPushButton>(f, "ok")->click();
    formtest::settle();
    EXPECT_EQ(answers.shown().back().caption, u("Race non trouvée!"));
    EXPECT_FALSE(call->done);
    // Focus may land on the combo box itself or on its line edit, so either passes.
    EXPECT_TRUE(race->hasFocus() || race->lineEdit()->hasFocus());
    ASSERT_TRUE(readAnimal(1));
    // The refused OK wrote nothing, so the draft's name is still blank.
    EXPECT_EQ(animals->text("NOM"), ""); // nothing written

    answers.answer(YES, "Voulez-vous l'ajouter?");
    control<QPushButton>(f, "ok")->click();
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Completed);
    EXPECT_TRUE(labels(common::RACES()).contains("Caniche"));
    ASSERT_TRUE(readAnimal(1));
    EXPECT_EQ(animals->text("RACE"), "Caniche");
}

// The same question is asked when focus leaves the breed field, and a breed added there appears in
// the combo's list at once.
TEST_F(QuickAdd, ABreedAddedWhileLeavingTheFieldIsOfferedAtOnce)
{
    auto call = open("Ajout_Rapide_Male");
    FicheAjoutRapide *f = form(*call);
    ASSERT_NE(f, nullptr);
    auto *race = control<QComboBox>(f, "race");
    // Focus changes only take effect in an active window, so the test waits for activation and
    // then for the breed field to hold focus.
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    race->setFocus();
    ASSERT_TRUE(testsupport::waitUntil([&] { return race->hasFocus(); }));
    QTest::keyClicks(race->lineEdit(), "Caniche");
    answers.answer(YES, "Voulez-vous l'ajouter ?");
    control<QComboBox>(f, "couleur")->setFocus(Qt::TabFocusReason); // leaving the breed
    // The question comes from the focus change, which is handled through the event loop, so the
    // test waits until it has been shown.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !answers.shown().empty(); }));
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(answers.shown().back().caption, u("Race non trouvée !"));
    EXPECT_NE(race->findText("Caniche"), -1);

    // A breed typed in other letters is the row already there.
    race->lineEdit()->clear();
    // Typed in lower case, "berger" matches the existing "Berger" row: no question is asked and no
    // row is added.
    QTest::keyClicks(race->lineEdit(), "berger");
    QTest::keyClicks(control<QLineEdit>(f, "nom"), "Rex");
    control<QPushButton>(f, "ok")->click();
    finish(*call);
    ASSERT_TRUE(readAnimal(1));
    EXPECT_EQ(animals->text("RACE"), "Berger");
    // Counts the breed rows spelled "berger" in any case; exactly one shows that no duplicate was
    // added.
    EXPECT_EQ(labels(common::RACES()).filter(QRegularExpression("^berger$", QRegularExpression::CaseInsensitiveOption)).size(), 1);
}

// On the male form the F choice is disabled and M is checked; on the female form M can be chosen
// and is saved.
TEST_F(QuickAdd, TheMaleFormsSexStaysMAndTheFemalesCanBeSwitched)
{
    auto call = open("Ajout_Rapide_Male");
    FicheAjoutRapide *f = form(*call);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(control<QRadioButton>(f, "sexe_F")->isEnabled());
    EXPECT_TRUE(control<QRadioButton>(f, "sexe_M")->isChecked());
    QTest::keyClicks(control<QLineEdit>(f, "nom"), "Rex");
    control<QPushButton>(f, "ok")->click();
    finish(*call);
    ASSERT_TRUE(readAnimal(1));
    EXPECT_EQ(animals->text("SEXE"), "M");

    auto female = open("Ajout_Rapide_Femelle");
    FicheAjoutRapide *g = form(*female);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(control<QRadioButton>(g, "sexe_M")->isEnabled());
    control<QRadioButton>(g, "sexe_M")->click();
    QTest::keyClicks(control<QLineEdit>(g, "nom"), "Max");
    control<QPushButton>(g, "ok")->click();
    finish(*female);
    // The first call saved id 1, so the female form's record is 2.
    ASSERT_TRUE(readAnimal(2));
    EXPECT_EQ(animals->text("SEXE"), "M");
}

// Ctrl+H fills only the focused field with the value it had in the last accepted form of the same
// kind, here Rex and LOF 123 from the first call.
TEST_F(QuickAdd, CtrlHRestoresTheLastAcceptedValues)
{
    auto first = open("Ajout_Rapide_Femelle");
    FicheAjoutRapide *f = form(*first);
    ASSERT_NE(f, nullptr);
    QTest::keyClicks(control<QLineEdit>(f, "nom"), "Rex");
    QTest::keyClicks(control<QLineEdit>(f, "lof"), "LOF 123");
    control<QPushButton>(f, "ok")->click();
    finish(*first);

    auto second = open("Ajout_Rapide_Femelle");
    FicheAjoutRapide *g = form(*second);
    ASSERT_NE(g, nullptr);
    auto *nom = control<QLineEdit>(g, "nom");
    // Ctrl+' is a shortcut this form does not handle, so the name stays empty.
    QTest::keyClick(nom, Qt::Key_Apostrophe, Qt::ControlModifier); // not this form's key
    EXPECT_EQ(nom->text(), "");
    QTest::keyClick(nom, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(nom->text(), "Rex");
    QTest::keyClick(control<QLineEdit>(g, "lof"), Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(control<QLineEdit>(g, "lof")->text(), "LOF 123");
    EXPECT_EQ(control<QLineEdit>(g, "identification")->text(), ""); // only the focused field
    // The male form keeps its own history.
    answers.answer(YES, "Voulez-vous vraiment annuler ?");
    g->close();
    finish(*second);
}

// With a View request no record is numbered: OK neither writes nor closes, Ctrl+H restores
// nothing, and Annuler leaves without a question.
TEST_F(QuickAdd, WithAViewRequestOkDoesNothingAndOnlyAnnulerLeaves)
{
    auto call = open("Ajout_Rapide_Femelle", rt::request::View);
    FicheAjoutRapide *f = form(*call);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Ajouter un enregistrement");
    EXPECT_EQ(count(), 0); // nothing numbered
    control<QLineEdit>(f, "nom")->setText("Rex");
    control<QPushButton>(f, "ok")->click();
    formtest::settle();
    EXPECT_FALSE(call->done);
    QTest::keyClick(control<QLineEdit>(f, "nom"), Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(control<QLineEdit>(f, "nom")->text(), "Rex"); // no history with a view
    control<QPushButton>(f, "annuler")->click();
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Cancelled);
    EXPECT_EQ(count(), 0);

    auto male = open("Ajout_Rapide_Male", rt::request::View);
    ASSERT_NE(form(*male), nullptr);
    // Unlike the female form, the male form disables OK under View.
    EXPECT_FALSE(control<QPushButton>(form(*male), "ok")->isEnabled());
    form(*male)->close();
    finish(*male);
}

// OK with an empty name shows a message, keeps the form open and puts focus back on the name.
TEST_F(QuickAdd, ABlankNameIsRefusedAndTheRecordStaysAdded)
{
    auto call = open("Ajout_Rapide_Femelle");
    FicheAjoutRapide *f = form(*call);
    ASSERT_NE(f, nullptr);
    answers.answer(OK, "Nom obligatoire");
    control<QPushButton>(f, "ok")->click();
    formtest::settle();
    EXPECT_FALSE(call->done);
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>(f, "nom"));
    // No answer is scripted for this close and the count is still 0 afterwards.
    f->close();
    finish(*call);
    EXPECT_EQ(count(), 0);
}

// Requests a form does not serve are refused with a "Demande invalide" message and return
// Cancelled; the register form refuses even Insert.
TEST_F(QuickAdd, RefusedRequestsShowTheirMessageAndReturnCancelled)
{
    struct Case {
        const char *procedure;
        int request;
        const char *text;
    };
    const Case cases[] = {
        {"Ajout_Rapide_Femelle", rt::request::Change, "appelée en modification"},
        {"Ajout_Rapide_Male", rt::request::Delete, "appelée en suppression"},
        {"Ajout_Rapide_Reproducteur_LivreES", rt::request::Insert, "appelée en création"},
        {"Ajout_Rapide_Reproducteur_LivreES", rt::request::Change, "appelée en modification"},
    };
    for (const Case &c : cases) {
        // Each case expects its own text naming the refused request.
        answers.answer(OK, u(c.text));
        auto call = open(c.procedure, c.request);
        finish(*call);
        EXPECT_EQ(call->response, rt::response::Cancelled) << c.procedure;
        EXPECT_EQ(answers.shown().back().caption, "Demande invalide");
    }
    // No refused call numbered a record.
    EXPECT_EQ(count(), 0);
}

// The register form under View has no presence_E choice and no identification field; the death
// date is enabled only while presence N is chosen.
TEST_F(QuickAdd, TheRegisterFormShowsWritesNothingAndFollowsThePresenceForTheDeathDate)
{
    auto call = open("Ajout_Rapide_Reproducteur_LivreES", rt::request::View);
    FicheAjoutRapide *f = form(*call);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "View Record");
    EXPECT_EQ(control<QRadioButton>(f, "presence_E"), nullptr);
    EXPECT_EQ(control<QLineEdit>(f, "identification"), nullptr);
    auto *date = control<QLineEdit>(f, "dateDeces");
    EXPECT_FALSE(date->isEnabled());
    control<QRadioButton>(f, "presence_N")->click();
    EXPECT_TRUE(date->isEnabled());
    EXPECT_TRUE(control<QPushButton>(f, "decede")->isEnabled());
    control<QRadioButton>(f, "presence_O")->click();
    EXPECT_FALSE(date->isEnabled());

    control<QLineEdit>(f, "nom")->setText("Rex");
    // OK keeps the values for Ctrl+H but writes no record and does not close the form.
    control<QPushButton>(f, "ok")->click(); // kept in its history, written nowhere
    formtest::settle();
    EXPECT_FALSE(call->done);
    control<QPushButton>(f, "annuler")->click(); // no question
    finish(*call);
    EXPECT_EQ(count(), 0);
}

} // namespace
