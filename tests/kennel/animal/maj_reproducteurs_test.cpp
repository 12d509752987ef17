// The breeding-animal form driven headless as the stock list calls it.
#include "kennel/animal/maj_reproducteurs.h"

#include "kennel/animal/extensions.h"

#include "common/procedures.h"
#include "common/program_globals.h"
#include "runtime/list/picker.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "common/window_placement.h"
#include "kennel/animal/module_state.h"
#include "runtime/date.h"
#include "runtime/ini.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/form_driver.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/procedure_substitute.h"
#include "tests/support/program_folder.h"
#include "tests/support/small_screen.h"
#include "tests/support/second_process.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using formtest::control;
using kennel::FicheReproducteur;

namespace {

// The message-box answers a test scripts: each is passed to `answers.answer` as the button the
// next matching message returns.
const int OK = rt::msg::Ok, YES = rt::msg::Yes, CANCEL = rt::msg::Cancel, NO = rt::msg::No;

// Converts a UTF-8 literal so that accented captions and messages compare equal to the form's
// texts.
QString u(const char *s) { return QString::fromUtf8(s); }

// Each test gets a fresh kennel data set, code tables with known rows and a fresh `rt::Contexts`
// in which the form's procedure runs. TearDown drops the contexts before it closes the tables.
class AnimalForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The kennel data must be created without error, or the test stops here before any table
        // is touched.
        ASSERT_EQ(common::creerDonneesElevage(), 0);
        // Without this, the Ctrl+H history of an earlier test would leak in; the Ctrl+H tests rely
        // on an empty history at their start.
        rt::form::clearHistoryRecords();
        kennel::clearAnimalFormState();
        // `animals` points into the table set that `data` fills, so `readAnimal` and the checks
        // read the same rows the form writes.
        animals = &data.table(common::REPRODUCTEURS());
        // Breeds get two rows, and the affix, colour and coat tables each get a blank row and one
        // named row. The tests type "Beagle" or "Berger allemand" against these.
        data.codes(common::RACES(), {"Beagle", "Berger allemand"})
            .codes(common::AFFIXES(), {"", "du Val"})
            .codes(common::COULEURS(), {"", "Noir"})
            .codes(common::POILS(), {"", "Court"})
            .freeLists();
        // Created last, after the data, so every `open` starts its procedure over tables that are
        // already filled.
        contexts = std::make_unique<rt::Contexts>();
    }
    void TearDown() override
    {
        // The contexts go first, so any form still running ends before the tables it uses are
        // closed.
        contexts.reset();
        for (rt::db::Table *t : tables.openTables())
            t->close();
    }

    // Returns the trimmed LIBELLE of each row of a code table in reading order, for example to
    // check that "Braque" was added by the form.
    QStringList labels(const rt::db::TableDecl &decl)
    {
        rt::db::Table &t = tables[decl];
        QStringList out;
        // Sets the position so that the loop's first `next()` reads the first row; the loop ends
        // on the first non-zero return.
        t.set(-1);
        while (t.next() == 0)
            out << t.text("LIBELLE").trimmed();
        return out;
    }
    // Reads the animal with this ID through KEY_ID and leaves it in the `animals` buffer for the
    // `text` and `integer` checks that follow; it returns true only when the read returns 0.
    bool readAnimal(int id)
    {
        // The buffer is cleared first, so no field of an earlier read stays in it and only the ID
        // is used as the key.
        animals->record().clear();
        animals->setInteger("ID", id);
        return animals->get("KEY_ID") == 0;
    }

    // As the stock list calls it: a cleared buffer for an insert, the
    // animal read for the others.
    std::shared_ptr<formtest::Call> open(int request, int id = 0)
    {
        // Starts the MAJ_Reproducteurs procedure in a new context with the request and a caller
        // buffer of REPRODUCTEURS holding `id` (0 for an insert). The returned call is polled for
        // `done` and `response`.
        return formtest::start(
            *contexts, [](rt::Context &ctx) { return common::callProcedure(ctx, QStringLiteral("MAJ_Reproducteurs")); },
            request, formtest::callerBuffer(common::REPRODUCTEURS, id));
    }
    FicheReproducteur *form(const formtest::Call &call)
    {
        // The window of the call's context, cast to the animal form; it is null when another
        // window (a picker or help) is in front.
        return formtest::window<FicheReproducteur>(*contexts, call);
    }
    void finish(const formtest::Call &call) { ASSERT_TRUE(testsupport::waitUntil([&] { return call.done; })); }
    // Finds the control by object name and types into it. An editable combo takes its text through
    // its line edit, and focus is given first so that the keys go to that widget.
    void type(FicheReproducteur *f, const char *name, const QString &text)
    {
        QWidget *w = f->findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        if (auto *combo = qobject_cast<QComboBox *>(w))
            w = combo->lineEdit();
        w->setFocus();
        formtest::typeText(w, text);
    }
    // Any button, push or radio, is found by name. After the click, settle lets the form's
    // reaction and its scripted messages run before the next check.
    void click(FicheReproducteur *f, const char *name)
    {
        auto *b = f->findChild<QAbstractButton *>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
        formtest::settle();
    }

    // A temporary program folder; the photo test writes into it, and the height test reads the
    // kennel ini the form saves.
    testsupport::TempProgramFolder folder;
    // Scripted answers: `answer(code, text)` queues a reply for a message containing `text`, and
    // `shown()` lists, in order, the messages the form put up.
    testsupport::MessageAnswers answers;
    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
    rt::db::Table *animals = nullptr;
    std::unique_ptr<rt::Contexts> contexts;
};

// Chooses the highlighted row of the picker open over the form.
void chooseInPicker(rt::Contexts &contexts, const formtest::Call &call)
{
    // Waits for a picker to become the call's window and for it to have rows. It expects exactly
    // one row and selects it.
    rt::Context *ctx = contexts.find(call.context);
    ASSERT_TRUE(testsupport::waitUntil([ctx] { return dynamic_cast<rt::list::Picker *>(ctx->window()) != nullptr; }));
    auto *p = dynamic_cast<rt::list::Picker *>(ctx->window());
    ASSERT_TRUE(testsupport::waitUntil([p] { return p->browser().hasRows(); }));
    EXPECT_EQ(p->browser().page().size(), 1u); // the only other animal of that sex: never the form's own
    // Selecting closes the picker; settle lets the form take the chosen animal before the test
    // reads the fields.
    p->selectButton()->click();
    formtest::settle();
}

// Rex (7, male) and Bella (9, female) are the only other animals, so each picker offers just one
// row. The new female is numbered 9 + 1 = 10.
TEST_F(AnimalForm, ANewFemaleNumberedLastPlusOneWithSireAndDamPickedIsSavedWithTheCycleDefaults)
{
    data.animal({.id = 7, .nom = "Rex", .sexe = "M", .race = "Beagle"})
        .animal({.id = 9, .nom = "Bella", .sexe = "F", .race = "Beagle"});

    auto call = open(rt::request::Insert);
    FicheReproducteur *f = form(*call);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), u("Ajout d'un enregistrement"));
    EXPECT_EQ(control<QLabel>(f, "ID")->text().trimmed(), "10");
    // The record exists before OK: the insert adds it when the form opens, with the defaults
    // checked below.
    ASSERT_TRUE(readAnimal(10)); // added at opening
    EXPECT_EQ(animals->text("SEXE"), "F");
    EXPECT_EQ(animals->text("PRESENTELEVAGE"), "O");
    EXPECT_EQ(animals->text("AFFIXEPLACE"), "A");
    // The tab constants count from 1 and the tab widget counts from 0, hence the minus one. The
    // reproduction tab shows for a female.
    EXPECT_TRUE(f->sheet()->isTabVisible(FicheReproducteur::Reproduction - 1));

    type(f, "NOM", "Perle");
    type(f, "RACE", "Beagle");
    // Presence E is chosen so that the checks a present animal needs (identification, birth date)
    // do not stop the save.
    control<QRadioButton>(f, "PRESENTELEVAGE_E")->click();
    control<QPushButton>(f, "BUTTONPERE")->click();
    chooseInPicker(*contexts, *call);
    control<QPushButton>(f, "BUTTONMERE")->click();
    chooseInPicker(*contexts, *call);
    EXPECT_EQ(control<QLineEdit>(f, "PEREID")->text(), "7");
    EXPECT_EQ(control<QLabel>(f, "NOMCOMPLETPERE")->text(), "Rex");
    EXPECT_EQ(control<QLabel>(f, "NOMCOMPLETMERE")->text(), "Bella");
    f->selectTab(FicheReproducteur::Controles);
    // Typed with a decimal comma. The value is stored in hundredths: 12,5 becomes 1250.
    type(f, "POIDS", "12,5");
    type(f, "HANCHESRESULT", "a");

    click(f, "OK");
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Completed);
    ASSERT_TRUE(readAnimal(10));
    EXPECT_EQ(animals->text("NOM").trimmed(), "Perle");
    EXPECT_EQ(animals->integer("PEREID"), 7);
    EXPECT_EQ(animals->integer("MEREID"), 9);
    EXPECT_EQ(animals->integer("POIDS"), 1250);
    EXPECT_EQ(animals->text("HANCHESRESULT").trimmed(), "A"); // typed in capitals
    // Neither cycle figure was typed: 182 and 62 are the values a new female is saved with.
    EXPECT_EQ(animals->integer("MOYENNEECARTCHALEURS"), 182);
    EXPECT_EQ(animals->integer("MOYENNEDUREEGESTATION"), 62);
    EXPECT_EQ(animals->integer("DATEMODIFICATION"), rt::date::today());
    // The global filled with the sire's name while the form runs is empty once the procedure has
    // returned.
    EXPECT_TRUE(common::NOMCOMPLETPERE.isEmpty()); // cleared on return
}

TEST_F(AnimalForm, ClashesOnTheUniqueKeysAreNamedAndTheFormStaysOpen)
{
    // Rex holds LOF123 in the unique key the new animal clashes with.
    data.animal({.id = 1, .nom = "Rex", .more = {{"LOF_NUM", "LOF123"}}});

    auto call = open(rt::request::Insert);
    FicheReproducteur *f = form(*call);
    ASSERT_NE(f, nullptr);
    type(f, "NOM", "Autre");
    type(f, "RACE", "Beagle");
    control<QRadioButton>(f, "PRESENTELEVAGE_E")->click();
    // Typed in lower case, "lof123" still clashes with the stored LOF123.
    type(f, "LOF_NUM", "lof123");
    // The message is matched by the key's name "REP:Key_LOF", so the test shows the form names the
    // clashing key.
    answers.answer(OK, "REP:Key_LOF");
    click(f, "OK");
    EXPECT_FALSE(call->done);
    EXPECT_EQ(answers.shown().back().caption, u("Erreur clé dupliquée"));

    // Another number: saved over the record added at opening.
    control<QLineEdit>(f, "LOF_NUM")->clear();
    type(f, "LOF_NUM", "LOF124");
    click(f, "OK");
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Completed);
    // Two rows, Rex and the new animal: the second OK saves over the record added at opening
    // instead of adding a third.
    EXPECT_EQ(animals->records(), 2);
}

TEST_F(AnimalForm, TheChecksByPresenceCodeComeInOrderWithTheirFocus)
{
    auto call = open(rt::request::Insert);
    FicheReproducteur *f = form(*call);
    ASSERT_NE(f, nullptr);
    // Each answer is queued before the click whose message it answers; an unexpected message would
    // find no scripted reply.
    answers.answer(OK, "Nom obligatoire");
    click(f, "OK");
    type(f, "NOM", "Perle");
    answers.answer(OK, "Race obligatoire");
    click(f, "OK");
    type(f, "RACE", "Beagle");
    // Present (the default): identification, then birth date, then producer.
    answers.answer(OK, u("N° d'identification obligatoire!"));
    click(f, "OK");
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>(f, "IDENTIFICATION_NUM"));
    type(f, "IDENTIFICATION_NUM", "250");
    answers.answer(OK, "Date de naissance obligatoire");
    click(f, "OK");
    // A death date with presence O: the two-line message with its title.
    type(f, "DATENAISSANCE", "01/02/2020");
    type(f, "DATEDECES", "01/02/2024");
    answers.answer(OK, u("Un chien ne peut être décédé et présent à l'élevage."));
    click(f, "OK");
    EXPECT_EQ(answers.shown().back().caption, u("Veuillez utiliser le livre E/S pour enregistrer le décès."));
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>(f, "DATEDECES"));
    // N without a death date.
    control<QLineEdit>(f, "DATEDECES")->clear();
    control<QRadioButton>(f, "PRESENTELEVAGE_N")->click();
    answers.answer(OK, u("Veuillez renseigner la date de décès."));
    click(f, "OK");
    // The caption is compared as it stands, with two spaces.
    EXPECT_EQ(answers.shown().back().caption, u("Chien  décédé."));
    EXPECT_FALSE(call->done);
    answers.answer(YES, "Voulez-vous vraiment annuler ?");
    f->close();
    finish(*call);
    // No row is left: cancelling deletes the record the insert added at opening.
    EXPECT_EQ(animals->records(), 0);
}

TEST_F(AnimalForm, ANewBreedAndANewColourAreAddedOnTheSpotOrKeepTheFocus)
{
    auto call = open(rt::request::Insert);
    FicheReproducteur *f = form(*call);
    ASSERT_NE(f, nullptr);
    type(f, "NOM", "Perle");
    type(f, "RACE", "Braque");
    control<QRadioButton>(f, "PRESENTELEVAGE_E")->click();
    type(f, "COULEUR", "Bleu");
    // Queued in order: Yes goes to the breed's question and No to the colour's, so the breed is
    // added and the colour is not.
    answers.answer(YES, "Voulez-vous l'ajouter ?").answer(NO, "Voulez-vous l'ajouter ?");
    click(f, "OK");
    // The breed's message comes second to last, just before the colour's.
    EXPECT_EQ(answers.shown()[answers.shown().size() - 2].caption, u("Race non trouvée !"));
    EXPECT_TRUE(labels(common::RACES()).contains("Braque"));
    // The colour not added: the pass stops there, what was typed stays.
    EXPECT_EQ(answers.shown().back().caption, u("Couleur non trouvée !"));
    EXPECT_FALSE(call->done);
    auto *couleur = control<QComboBox>(f, "COULEUR");
    EXPECT_TRUE(QApplication::focusWidget() == couleur || QApplication::focusWidget() == couleur->lineEdit());
    EXPECT_EQ(couleur->currentText(), "Bleu");
    answers.answer(YES, "Voulez-vous l'ajouter ?");
    click(f, "OK");
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Completed);
    // The table held no animal, so the new one is numbered 1.
    ASSERT_TRUE(readAnimal(1));
    EXPECT_EQ(animals->text("RACE").trimmed(), "Braque");
    EXPECT_EQ(animals->text("COULEUR").trimmed(), "Bleu");
    EXPECT_TRUE(labels(common::COULEURS()).contains("Bleu"));
}

// A new kennel's code tables are empty: the fields left blank ask nothing,
// the one typed asks to be added.
TEST_F(AnimalForm, BlankCodeFieldsAskNothingEvenWhenTheirTablesAreEmpty)
{
    // Each code table is emptied first; `empty()` returns 0 on success, and the label names the
    // table that failed.
    for (auto *d : {&common::RACES, &common::AFFIXES, &common::COULEURS, &common::POILS, &common::FICHIER_LIBRE_6,
                    &common::FICHIER_LIBRE_7, &common::FICHIER_LIBRE_8, &common::FICHIER_LIBRE_9,
                    &common::FICHIER_LIBRE_10})
        ASSERT_EQ(tables[(*d)()].empty(), 0) << (*d)().label().toStdString();
    auto call = open(rt::request::Insert);
    FicheReproducteur *f = form(*call);
    ASSERT_NE(f, nullptr);
    type(f, "NOM", "Perle");
    type(f, "RACE", "Braque");
    control<QRadioButton>(f, "PRESENTELEVAGE_E")->click();
    answers.answer(YES, "Voulez-vous l'ajouter ?");
    click(f, "OK");
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Completed);
    // Only the breed that was typed asks. The blank colour, coat, affix and free fields put up no
    // message even with empty tables.
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(answers.shown()[0].caption, u("Race non trouvée !"));
    ASSERT_TRUE(readAnimal(1));
    EXPECT_EQ(animals->text("COULEUR").trimmed(), "");
    EXPECT_EQ(labels(common::COULEURS()), QStringList{});
}

// Rex is number 3, so each new animal here opens as number 4.
TEST_F(AnimalForm, CancelAsksOnlyAfterTypingAndDeletesTheAddedRecord)
{
    data.animal({.id = 3, .nom = "Rex", .sexe = "M", .race = "Beagle"});
    // Untouched: no question.
    auto call = open(rt::request::Insert);
    ASSERT_NE(form(*call), nullptr);
    EXPECT_TRUE(readAnimal(4));           // added with its number,
    EXPECT_EQ(animals->records(), 1);     // as a draft no count shows
    // The form was not touched, so no answer is queued: a question here would find no scripted
    // reply.
    click(form(*call), "CANCEL");
    finish(*call);
    // A cancelled call reports Cancelled, and the record 4 added at opening is gone.
    EXPECT_EQ(call->response, rt::response::Cancelled);
    EXPECT_FALSE(readAnimal(4));
    EXPECT_EQ(animals->records(), 1);

    call = open(rt::request::Insert);
    FicheReproducteur *f = form(*call);
    ASSERT_NE(f, nullptr);
    type(f, "NOM", "Perle");
    // No keeps the form open with what was typed.
    answers.answer(rt::msg::No, "Voulez-vous vraiment annuler ?");
    click(f, "CANCEL");
    EXPECT_FALSE(call->done);
    answers.answer(YES, "Voulez-vous vraiment annuler ?");
    click(f, "CANCEL");
    finish(*call);
    // Only Rex is left: the second draft was deleted too.
    EXPECT_EQ(animals->records(), 1);
    EXPECT_TRUE(readAnimal(3));
}

TEST_F(AnimalForm, AChangeMadeMeanwhileByAnotherConnectionGivesMessage38AndCtrlHRecallsTheTypedValue)
{
    // The form opens on Rex for a change, and a second connection then rewrites the same row under
    // it.
    data.animal({.id = 4, .nom = "Rex", .sexe = "M", .race = "Beagle"});
    auto call = open(rt::request::Change, 4);
    FicheReproducteur *f = form(*call);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), u("Modification d'un enregistrement "));
    EXPECT_FALSE(f->sheet()->isTabVisible(FicheReproducteur::Reproduction - 1)); // a male
    // N is greyed: this animal's presence at opening allows only O or R.
    EXPECT_FALSE(control<QRadioButton>(f, "PRESENTELEVAGE_N")->isEnabled());
    {
        // A table set on its own connection, so its write is met by the form as one made by
        // another station.
        rt::db::TableSet other(std::make_shared<rt::db::Connection>());
        rt::db::Table &t = other[common::REPRODUCTEURS()];
        ASSERT_EQ(t.open(), 0);
        t.record().clear();
        t.setInteger("ID", 4);
        ASSERT_EQ(t.get("KEY_ID"), 0);
        t.setText("VARIETE", "Standard");
        ASSERT_EQ(t.put(), 0);
        t.close();
    }
    // Typing goes after the text already there: "Rex" becomes "Rexou".
    type(f, "NOM", "ou");
    answers.answer(OK, u("modifié par un autre poste"));
    click(f, "OK");
    EXPECT_FALSE(call->done);
    // After message 38 the form shows the stored row again: the old name and the other station's
    // variety.
    EXPECT_EQ(control<QLineEdit>(f, "NOM")->text(), "Rex");
    EXPECT_EQ(control<QLineEdit>(f, "VARIETE")->text(), "Standard");
    control<QLineEdit>(f, "NOM")->setFocus();
    // Ctrl+H brings back the value the refused save held, "Rexou", over the reread row.
    QTest::keyClick(control<QLineEdit>(f, "NOM"), Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(control<QLineEdit>(f, "NOM")->text(), "Rexou");
    click(f, "OK");
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Completed);
    ASSERT_TRUE(readAnimal(4));
    EXPECT_EQ(animals->text("NOM").trimmed(), "Rexou");
    // The save keeps the other station's variety along with the recalled name.
    EXPECT_EQ(animals->text("VARIETE").trimmed(), "Standard");
}

TEST_F(AnimalForm, ATypedSireIdMustNameAnExistingMaleNotTheAnimalNorADescendant)
{
    // Fils (3) has Rex (2) as sire, so he descends from the animal being edited.
    data.animal({.id = 1, .nom = "Bella", .sexe = "F", .race = "Beagle"})
        .animal({.id = 2, .nom = "Rex", .sexe = "M", .race = "Beagle"})
        .animal({.id = 3, .nom = "Fils", .sexe = "M", .pere = 2, .race = "Beagle"}); // a son of Rex
    // The form edits Rex (2), so "2" is his own number and "3" is his son.
    auto call = open(rt::request::Change, 2);
    FicheReproducteur *f = form(*call);
    ASSERT_NE(f, nullptr);
    struct Case {
        const char *id;
        const char *message; // null: accepted
    } cases[] = {
        {"1", "n'est pas un mâle"},
        {"2", "son propre père"},
        {"99", "Aucun reproducteur"},
        {"3", "descend de cet animal"},
    };
    QLineEdit *pere = control<QLineEdit>(f, "PEREID");
    for (const Case &c : cases) {
        pere->clear();
        type(f, "PEREID", QString::fromLatin1(c.id));
        // The answer is matched by a part of the message that each refusal should put up.
        answers.answer(OK, u(c.message));
        click(f, "OK");
        EXPECT_FALSE(call->done) << c.id;
        // Each refusal keeps the form open and puts the focus back on the sire field.
        EXPECT_EQ(QApplication::focusWidget(), pere) << c.id;
    }
    ASSERT_TRUE(readAnimal(2));
    // None of the refused numbers reached the stored row.
    EXPECT_EQ(animals->integer("PEREID"), 0);
    // An empty sire field is accepted.
    pere->clear();
    click(f, "OK");
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Completed);
}

TEST_F(AnimalForm, ATypedProducerIdMustNameAThirdPartyAndNoOwnerLinkGoesToNone)
{
    // Martin (5) is the only third party; 99 names none.
    data.thirdParty({.id = 5, .nom = QStringLiteral("Martin")});

    auto call = open(rt::request::Insert);
    FicheReproducteur *f = form(*call);
    ASSERT_NE(f, nullptr);
    type(f, "NOM", QStringLiteral("Tango"));
    type(f, "RACE", "Beagle");
    control<QRadioButton>(f, "PRESENTELEVAGE_E")->click();
    QLineEdit *producteur = control<QLineEdit>(f, "PRODUCTEURID");
    type(f, "PRODUCTEURID", QStringLiteral("99"));
    answers.answer(OK, u("Aucun tiers ne porte le numéro 99."));
    click(f, "OK");
    EXPECT_FALSE(call->done);
    // The refusal puts the focus back on the producer field for a new number.
    EXPECT_EQ(QApplication::focusWidget(), producteur);

    producteur->clear();
    type(f, "PRODUCTEURID", QStringLiteral("5"));
    click(f, "OK");
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Completed);

    // The only owner link written names the existing third party.
    rt::db::Table &liens = data.table(common::REPROD_PROP());
    // Every owner link row is read, to show that the link written points at third party 5.
    std::vector<qint64> tiersLies;
    liens.set(-1);
    while (liens.next() == 0)
        tiersLies.push_back(liens.integer("TIERSID"));
    EXPECT_EQ(tiersLies, std::vector<qint64>{5});
}

TEST_F(AnimalForm, CtrlHBringsBackTheLastAcceptedValuesAndNothingBeforeAnySave)
{
    auto call = open(rt::request::Insert);
    FicheReproducteur *f = form(*call);
    ASSERT_NE(f, nullptr);
    type(f, "NOM", "Perle");
    control<QLineEdit>(f, "NOM")->setFocus();
    QTest::keyClick(control<QLineEdit>(f, "NOM"), Qt::Key_H, Qt::ControlModifier);
    // Ctrl+H before any save leaves the field empty.
    EXPECT_EQ(control<QLineEdit>(f, "NOM")->text(), ""); // no history yet
    type(f, "NOM", "Perle");
    type(f, "RACE", "Beagle");
    type(f, "VARIETE", "Harrier");
    control<QRadioButton>(f, "PRESENTELEVAGE_E")->click();
    // Saving this insert is what records NOM and VARIETE as the last accepted values.
    click(f, "OK");
    finish(*call);

    call = open(rt::request::Insert);
    f = form(*call);
    ASSERT_NE(f, nullptr);
    // Ctrl+H is pressed in each field in turn, each time with that field focused.
    for (const char *name : {"NOM", "VARIETE"}) {
        auto *e = control<QLineEdit>(f, name);
        e->setFocus();
        QTest::keyClick(e, Qt::Key_H, Qt::ControlModifier);
    }
    EXPECT_EQ(control<QLineEdit>(f, "NOM")->text(), "Perle");
    EXPECT_EQ(control<QLineEdit>(f, "VARIETE")->text(), "Harrier");
    answers.answer(YES, "Voulez-vous vraiment annuler ?");
    click(f, "CANCEL");
    finish(*call);
}

TEST_F(AnimalForm, ADeleteAsksWithoutAWindowAndCancelKeepsTheAnimal)
{
    data.animal({.id = 5, .nom = "Rex", .sexe = "M", .race = "Beagle"});
    // The first confirmation gets Cancel and the second gets OK. The descendants' warning below is
    // answered only on the second delete, which gets past the confirmation.
    answers.answer(CANCEL, "confirmer votre intention").answer(OK, "confirmer votre intention");
    answers.answer(OK, u("La suppression de la fiche de Rex")); // its descendants' warning
    // A delete shows only messages: the call ends with no form window.
    auto call = open(rt::request::Delete, 5);
    finish(*call);
    // Cancelling the confirmation keeps the row and reports Cancelled.
    EXPECT_EQ(call->response, rt::response::Cancelled);
    EXPECT_TRUE(readAnimal(5));
    call = open(rt::request::Delete, 5);
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Completed);
    EXPECT_FALSE(readAnimal(5));
}

TEST_F(AnimalForm, TheHelpWindowsShowTheirTextsAndLeaveTheTypedValues)
{
    auto call = open(rt::request::Insert);
    FicheReproducteur *f = form(*call);
    ASSERT_NE(f, nullptr);
    type(f, "NOM", "Perle");
    click(f, "BUTTONEXPLICATIONCRITERESES");
    // The help opens in the same context as the form and becomes its window until it is closed.
    rt::Context *ctx = contexts->find(call->context);
    QWidget *help = ctx->window();
    ASSERT_NE(help, f);
    EXPECT_EQ(help->windowTitle(), u("Options pour le critère de présence."));
    testsupport::expectNothingClipped(help);
    help->findChild<QPushButton *>(QStringLiteral("OKBUTTON"))->click();
    formtest::settle();
    // Closing the help gives the context its form back with the typed name intact.
    EXPECT_EQ(ctx->window(), f);
    EXPECT_EQ(control<QLineEdit>(f, "NOM")->text(), "Perle");
    answers.answer(YES, "Voulez-vous vraiment annuler ?");
    click(f, "CANCEL");
    finish(*call);
}

TEST_F(AnimalForm, RefreshShowsTheStudBookButtonForTheGermanShepherdAndTheFreeFieldCaptions)
{
    {
        // The free-field caption "Titres" is written into the settings record before the form
        // opens, so the form reads it at opening.
        rt::db::Table &t = tables[common::PROPRIETAIRES()];
        ASSERT_EQ(t.open(), 0);
        common::EnregistrementParametres p(t);
        ASSERT_EQ(p.lire(), 0);
        t.setText("LIBEL7", "Titres");
        ASSERT_EQ(p.ecrire(), 0);
        t.close();
    }
    auto call = open(rt::request::Insert);
    FicheReproducteur *f = form(*call);
    ASSERT_NE(f, nullptr);
    auto *winsis = control<QPushButton>(f, "BUTTONIMPORTWINSIS_CAT");
    EXPECT_FALSE(winsis->isVisibleTo(f));
    type(f, "RACE", "berger allemand");
    // Applies the typed breed at once. Typed in lower case, it still shows the German Shepherd
    // button.
    f->refreshNow();
    EXPECT_TRUE(winsis->isVisibleTo(f));
    EXPECT_FALSE(control<QPushButton>(f, "BUTTONDATABASELINK")->isEnabled());
    f->selectTab(FicheReproducteur::Controles);
    // The prompt of free field 7 takes its text from the settings record written above.
    EXPECT_EQ(control<QLabel>(f, "CHAMPLIBRE7:PROMPT")->text(), "Titres");
    answers.answer(YES, "Voulez-vous vraiment annuler ?");
    click(f, "CANCEL");
    finish(*call);
}

TEST_F(AnimalForm, NothingIsCutAtTheDefaultSizeOnAnyTab)
{
    auto call = open(rt::request::Insert);
    FicheReproducteur *f = form(*call);
    ASSERT_NE(f, nullptr);
    testsupport::expectNothingClipped(f);
    // OK and Cancel stacked on the pedigree tab: the window keeps its size.
    const QSize size = f->size();
    f->selectTab(FicheReproducteur::Pedigree);
    formtest::settle();
    EXPECT_EQ(f->size(), size);
    click(f, "CANCEL");
    finish(*call);
}

// On the smallest screen the programs are made for (1280 by 800) the form
// lies on the screen whole, title bar included, on every tab and after
// every tab: the pedigree tab's buttons one above the other do not grow it.
class AnimalFormOnSmallScreen : public AnimalForm {};

// Runs the AnimalFormOnSmallScreen tests in a second process whose screen is the small one.
TEST(AnimalFormScreen, StaysWholeOnTheSmallScreenAfterEveryTab)
{
    testsupport::runOnSmallScreen(QStringLiteral("AnimalFormOnSmallScreen.*"));
}

TEST_F_IN_SECOND_PROCESS(AnimalFormOnSmallScreen, EveryTab)
{
    // Run directly, this test stops here with a message naming the test that starts it.
    ASSERT_TRUE(testsupport::onSmallScreen()) << "run by AnimalFormScreen.StaysWholeOnTheSmallScreenAfterEveryTab";
    auto call = open(rt::request::Insert);
    FicheReproducteur *f = form(*call);
    ASSERT_NE(f, nullptr);
    testsupport::expectNothingClipped(f);
    const QSize size = f->size();
    // Every tab switch is checked against the size the form opened at, and OK, Cancel and Help
    // must each lie inside the form.
    for (auto tab : {FicheReproducteur::Pedigree, FicheReproducteur::General}) {
        f->selectTab(tab);
        formtest::settle();
        EXPECT_EQ(f->size(), size) << tab;
        for (const char *name : {"OK", "CANCEL", "HELP"}) {
            auto *b = control<QPushButton>(f, name);
            // The button's top-left corner is mapped into the form's coordinates, so its whole
            // rectangle is tested against the form's.
            EXPECT_TRUE(f->rect().contains(QRect(b->mapTo(f, QPoint(0, 0)), b->size()))) << name << " on tab " << tab;
        }
    }
    testsupport::expectNothingClipped(f);
    click(f, "CANCEL");
    finish(*call);
}

// With a photo, and rows in the trial, show and owner lists whose places
// and names take two lines, every list of the first tab still shows its
// three whole rows and its bars, on the screen the programs are made for
// and below it, where the form's contents scroll.
TEST(AnimalFormScreen, WithAPhotoTheListsKeepTheirRowsOnSmallerScreens)
{
    // One second process per screen size; SCOPED_TRACE adds the size to any failure from that run.
    for (const QSize screen : {testsupport::kLaptopScreen, testsupport::kSvgaScreen}) {
        SCOPED_TRACE(QStringLiteral("%1 by %2").arg(screen.width()).arg(screen.height()).toStdString());
        testsupport::runOnScreen(screen, QStringLiteral("AnimalFormOnSmallScreen.WithAPhoto"));
    }
}

TEST_F_IN_SECOND_PROCESS(AnimalFormOnSmallScreen, WithAPhoto)
{
    // Run directly, this test stops here: it needs a screen size asked for by one of the tests
    // named.
    ASSERT_TRUE(testsupport::askedScreenSize()) << "run by AnimalFormScreen.StaysWholeOnTheSmallScreenAfterEveryTab and AnimalFormScreen.WithAPhotoTheListsKeepTheirRowsOnSmallerScreens";
    // The photo file goes in the Photos folder of the program folder, under the name the animal's
    // PHOTO field holds.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Photos")));
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);
    ASSERT_TRUE(picture.save(folder.file(QStringLiteral("Photos/Heloise.jpg"))));
    data.animal({.id = 1,
                 .nom = u("Xylophene-Heloise de la Grande Foret"),
                 .sexe = "F",
                 .race = "Beagle",
                 .more = {{"PHOTO", "Heloise.jpg"}}});
    // A show class row for the shows below to name in their CLASSE field.
    data.row(common::EXPOS_CLASSES(), {{"LIBELLE", "Ouverte"}, {"ABV", "O"}});
    // Four trial, show and owner rows are written, one more than the three rows each list must
    // show whole.
    for (int i = 1; i <= 4; ++i) {
        data.row(common::TRAVAILCONCOURS(), {{"ID", i},
                                             {"IDCHIEN", 1},
                                             {"DATE", rt::date::fromQDate(QDate(2025, 12 - i, 1))},
                                             {"LIEU", u("Saint-Remy-de-Provence")},
                                             {"TYPE", u("Pistage FCI")}});
        data.row(common::EXPOSITIONS(), {{"ID", i},
                                         {"IDCHIEN", 1},
                                         {"DATE", rt::date::fromQDate(QDate(2026, 3 - i, 1))},
                                         {"LIEU", u("Exposition Internationale de Lyon")},
                                         {"CLASSE", "Ouverte"}});
        // Long owner names, so that names and places wrap onto two lines in the lists.
        const char *const owners[] = {"MARTIN", "DE LA ROCHEFOUCAULD", "VANDERBROUCKE", "LEFEBVRE-DESCHAMPS"};
        data.thirdParty({.id = i, .nom = u(owners[i - 1]), .civilite = "M."});
        // Each owner link is current (ACTUEL "1") and joins animal 1 to third party i.
        data.row(common::REPROD_PROP(), {{"ID", i}, {"IDCHIEN", 1}, {"TIERSID", i}, {"ACTUEL", "1"}});
    }
    // Every table the test opened is closed before the form runs.
    for (rt::db::Table *t : tables.openTables())
        t->close();
    auto call = open(rt::request::Change, 1);
    FicheReproducteur *f = form(*call);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(control<QLabel>(f, "IMAGE1")->isVisibleTo(f)) << "the photo shows";
    testsupport::expectNothingClipped(f);
    // Checks that the form can still be reached on this screen, with its contents scrolling on the
    // smaller one.
    testsupport::expectWithinReach(f);
    click(f, "CANCEL");
    finish(*call);
}

// A height the user gives the form by hand, as low as its minimum lets it,
// is saved and is the one it opens at again: on the screen the programs are
// made for, where its contents scroll and it opens a little higher than
// that minimum, and on a laptop's, where it fills the screen's height.
TEST(AnimalFormScreen, AHeightGivenByHandDownToItsMinimumIsTheOneItReopensAt)
{
    // One second process for the small screen and one for a laptop's.
    for (const QSize screen : {testsupport::kSmallScreen, testsupport::kLaptopScreen}) {
        SCOPED_TRACE(QStringLiteral("%1 by %2").arg(screen.width()).arg(screen.height()).toStdString());
        testsupport::runOnScreen(screen, QStringLiteral("AnimalFormOnSmallScreen.AHeightGivenByHandReopens"));
    }
}

TEST_F_IN_SECOND_PROCESS(AnimalFormOnSmallScreen, AHeightGivenByHandReopens)
{
    ASSERT_TRUE(testsupport::askedScreenSize()) << "run by AnimalFormScreen.StaysWholeOnTheSmallScreenAfterEveryTab and AnimalFormScreen.AHeightGivenByHandDownToItsMinimumIsTheOneItReopensAt";
    data.animal({.id = 1, .nom = u("Heloise"), .sexe = "F", .race = "Beagle"});
    for (rt::db::Table *t : tables.openTables())
        t->close();
    // Formats a size as "width x height" for the failure messages.
    const auto size = [](const QSize &s) { return std::to_string(s.width()) + 'x' + std::to_string(s.height()); };
    QSize opened, given;
    {
        auto call = open(rt::request::Change, 1);
        FicheReproducteur *f = form(*call);
        ASSERT_NE(f, nullptr);
        opened = f->size();
        // Lowered by hand to the least height the form allows, as a user dragging its edge would.
        f->resize(f->width(), f->minimumHeight());
        formtest::settle();
        given = f->size();
        click(f, "CANCEL");
        finish(*call);
    }
    // Where the screen leaves it nothing to give up, the size it asked
    // (larger than the screen) stays the one saved.
    if (testsupport::onSmallScreen()) {
        // On the small screen the minimum is lower than the height the form first opened at.
        ASSERT_LT(given.height(), opened.height()) << "opened at " << size(opened) << ", its minimum as high";
        // The height given by hand is the one saved in the kennel ini, under the MAJ_Reproducteurs
        // section.
        const rt::IniFile ini(common::kKennelIni);
        EXPECT_EQ(ini.value(QStringLiteral("MAJ_Reproducteurs"), QStringLiteral("Height")).toInt(), given.height());
    }
    auto call = open(rt::request::Change, 1);
    FicheReproducteur *f = form(*call);
    ASSERT_NE(f, nullptr);
    // Reopened, the form takes the saved size and not the one it first opened at.
    EXPECT_EQ(f->size(), given) << "reopened at " << size(f->size()) << ", given " << size(given) << ", opened first at "
                                << size(opened);
    testsupport::expectWhollyOnScreen(f);
    click(f, "CANCEL");
    finish(*call);
}

// A piece writing an owner link with the animal, failing on demand.
struct OwnerLinkPiece : kennel::AnimalFormExtension {
    // Static, so the test can switch failure on and off for the piece the registered factory
    // creates.
    static inline bool fail = false;
    // Naming REPROD_PROP makes the link table part of the form's save.
    std::vector<const rt::db::TableDecl *> saveTables(FicheReproducteur &) override
    {
        return {&common::REPROD_PROP()};
    }
    // Adds owner link 1 for the form's animal. When `fail` is set, it reports REPROD_PROP as
    // failed after the add has succeeded, so the test can see whether that add is undone.
    int writeWithin(FicheReproducteur &form, QString *failed) override
    {
        rt::db::Table &link = form.tableOf(common::REPROD_PROP());
        link.record().clear();
        link.setInteger("ID", 1);
        link.setInteger("IDCHIEN", form.record().integer("ID"));
        link.setInteger("TIERSID", 1);
        // A non-zero add is passed up as the piece's failure.
        if (const int rc = link.add(); rc != 0)
            return rc;
        if (fail) {
            *failed = QStringLiteral("Reprod_Prop");
            return 1;
        }
        return 0;
    }
};

TEST_F(AnimalForm, ThePiecesWritesGoInTheSaveTransactionAndAFailureUndoesAllAndKeepsTheFormOpen)
{
    // The factory is registered before the form opens, so the form creates the piece for this
    // call.
    kennel::registerAnimalFormExtension(QStringLiteral("OwnerLinkPiece"),
                                        [] { return std::make_unique<OwnerLinkPiece>(); });
    rt::db::Table &links = data.table(common::REPROD_PROP());
    data.animal({.id = 1, .nom = "Rex", .sexe = "M", .race = "Beagle"});
    OwnerLinkPiece::fail = true;
    auto call = open(rt::request::Change, 1);
    FicheReproducteur *f = form(*call);
    ASSERT_NE(f, nullptr);
    type(f, "VARIETE", "Harrier");
    // The update error, then the question of the update: Cancel stays.
    answers.answer(OK).answer(CANCEL, u("ré-essayer"));
    click(f, "OK");
    EXPECT_FALSE(call->done);
    EXPECT_EQ(answers.shown().front().caption, u("Erreur en mise à jour"));
    // No link is left, although its add returned 0: the failure undid it.
    EXPECT_EQ(links.records(), 0);
    ASSERT_TRUE(readAnimal(1));
    // The animal's variety is empty again, so its write was undone in the same transaction.
    EXPECT_EQ(animals->text("VARIETE").trimmed(), ""); // the animal's write undone too

    OwnerLinkPiece::fail = false;
    // With failure off, the same OK saves both the animal and its link.
    click(f, "OK");
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Completed);
    EXPECT_EQ(links.records(), 1);
    ASSERT_TRUE(readAnimal(1));
    EXPECT_EQ(animals->text("VARIETE").trimmed(), "Harrier");
    kennel::unregisterAnimalFormExtension(QStringLiteral("OwnerLinkPiece"));
}

// What is typed over an existing animal is kept on the way to another tab
// or refused with a word, and leaving the changed animal asks first.
TEST_F(AnimalForm, TypedMeasuresAreKeptAcrossTabsOrRefusedAndAChangedAnimalAsksBeforeCancelling)
{
    // The weight is stored as 3000 hundredths, which the field shows as 30,00.
    data.animal({.id = 1, .nom = "Rex", .sexe = "M", .race = "Beagle", .more = {{"POIDS", 3000}}});
    auto call = open(rt::request::Change, 1);
    FicheReproducteur *f = form(*call);
    ASSERT_NE(f, nullptr);
    // The form is made the active window before the clicks on its tab bar.
    f->activateWindow();
    formtest::settle();
    QTabBar *bar = f->sheet()->tabBar();
    // Clicks the centre of a tab; the constants count from 1 and the tab bar counts from 0.
    auto clickTab = [&](int onglet) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(onglet - 1).center());
        formtest::settle();
    };
    clickTab(FicheReproducteur::Controles);
    auto *poids = control<QLineEdit>(f, "POIDS");
    EXPECT_EQ(poids->text(), "30,00");
    poids->clear();
    // Typed with a point; after a round trip through another tab the field shows 40,50.
    type(f, "POIDS", "40.5");
    clickTab(FicheReproducteur::General);
    clickTab(FicheReproducteur::Controles);
    EXPECT_EQ(poids->text(), "40,50");

    // Messages name a field by what stands before it on the form.
    EXPECT_EQ(f->bindingOf(poids)->caption(), u("Poids"));
    // The sire field has no label before it, so its caption comes from its button.
    EXPECT_EQ(f->bindingOf(control<QLineEdit>(f, "PEREID"))->caption(), u("Père")); // its button
    EXPECT_EQ(f->bindingOf(control<QLineEdit>(f, "DATENAISSANCE"))->caption(), u("Né(e) le"));

    // A height too large for its field: refused on leaving, its tab shown again.
    type(f, "TAILLE", "123456");
    answers.answer(OK, u("Taille : valeur trop grande : 99999,99 au maximum."));
    clickTab(FicheReproducteur::General);
    // The tab switch was refused: the measures tab stays current with the typed text.
    EXPECT_EQ(f->currentTab(), FicheReproducteur::Controles);
    EXPECT_EQ(control<QLineEdit>(f, "TAILLE")->text(), "123456");
    // And on OK, never dropped at the save.
    answers.answer(OK, u("Taille : valeur trop grande"));
    click(f, "OK");
    EXPECT_FALSE(call->done);
    ASSERT_TRUE(readAnimal(1));
    // The refused save wrote nothing: the weight is still 3000.
    EXPECT_EQ(animals->integer("POIDS"), 3000);

    // Cancelling the changed animal asks message 23; No keeps the form.
    answers.answer(rt::msg::No, "Voulez-vous vraiment annuler ?");
    // The animal was changed, so cancelling asks; No keeps the form open.
    f->cancelButton()->click();
    formtest::settle();
    EXPECT_FALSE(call->done);
    // 55,5 fits, so OK now saves: the weight as 4050 and the height as 5550.
    control<QLineEdit>(f, "TAILLE")->setText("55,5");
    click(f, "OK");
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Completed);
    ASSERT_TRUE(readAnimal(1));
    EXPECT_EQ(animals->integer("POIDS"), 4050);
    EXPECT_EQ(animals->integer("TAILLE"), 5550);
}

// A chip number already given to another animal names its key, whether the
// clash is met by the write of a new animal or by the integrity update of a
// changed one.
TEST_F(AnimalForm, AChipNumberClashNamesTheKeyOnInsertAndOnChange)
{
    // The key's label is what the clash message names and what the answer is matched on.
    const QString key = common::libelleCle(common::REPRODUCTEURS(), QStringLiteral("KEY_IDENTIFICATIONNUM"));
    ASSERT_EQ(key, "REP:Key_IdentificationNum");
    data.animal({.id = 1, .nom = "Rex", .sexe = "M", .race = "Beagle",
                 .more = {{"IDENTIFICATION_NUM", "250269600000001"}}})
        .animal({.id = 2, .nom = "Max", .sexe = "M", .race = "Beagle"});

    // Max (2) is given Rex's chip number; the clash is met when the changed animal is saved.
    auto call = open(rt::request::Change, 2);
    FicheReproducteur *f = form(*call);
    ASSERT_NE(f, nullptr);
    type(f, "IDENTIFICATION_NUM", "250269600000001");
    // The clash message, then Cancel to the retry question, so the form stays open.
    answers.answer(OK, key).answer(CANCEL, u("ré-essayer"));
    click(f, "OK");
    EXPECT_EQ(answers.shown().front().caption, u("Erreur clé dupliquée"));
    EXPECT_FALSE(call->done);
    answers.answer(YES, "Voulez-vous vraiment annuler ?");
    f->cancelButton()->click();
    formtest::settle();
    finish(*call);

    // The same number typed for a new animal clashes on its write.
    call = open(rt::request::Insert);
    f = form(*call);
    ASSERT_NE(f, nullptr);
    type(f, "NOM", "Perle");
    type(f, "RACE", "Beagle");
    control<QRadioButton>(f, "PRESENTELEVAGE_E")->click();
    type(f, "IDENTIFICATION_NUM", "250269600000001");
    answers.answer(OK, key);
    click(f, "OK");
    EXPECT_EQ(answers.shown().back().caption, u("Erreur clé dupliquée"));
    EXPECT_FALSE(call->done);
    answers.answer(YES, "Voulez-vous vraiment annuler ?");
    f->cancelButton()->click();
    formtest::settle();
    finish(*call);
    // Two rows, Rex and Max: the cancelled insert's record is deleted.
    EXPECT_EQ(animals->records(), 2);
}

} // namespace


// --- Faults mended: presence choices, the reproduction tab, code fields -------------

TEST_F(AnimalForm, EditingAnAnimalGreysOnlyNUnlessItWasPresentOrRetiredAtOpening)
{
    // Builds the letters of the enabled presence buttons in the order O N E X I R, for example
    // "OR".
    const auto enabled = [](FicheReproducteur *f) {
        QString out;
        for (const char *c : {"O", "N", "E", "X", "I", "R"})
            if (control<QRadioButton>(f, (std::string("PRESENTELEVAGE_") + c).c_str())->isEnabled())
                out += QLatin1String(c);
        return out;
    };
    // The presence stored at opening, the one clicked (or none), and the letters expected to stay
    // enabled.
    struct Case {
        const char *atOpening, *chosen, *offered;
    } cases[] = {
        {"E", nullptr, "OEXIR"}, // only N greyed
        {"E", "O", "OEXIR"},     // choosing O locks nothing
        {"X", "I", "OEXIR"},
        {"O", nullptr, "OR"},    // present: present or retired only
        {"R", "O", "OR"},
    };
    // Each case uses its own animal, Rex1 to Rex5; `id++` moves to the next number after each
    // open.
    int id = 1;
    for (const Case &c : cases) {
        data.animal({.id = id, .nom = QStringLiteral("Rex%1").arg(id), .sexe = "M", .presence = u(c.atOpening),
                     .race = "Beagle"});
        auto call = open(rt::request::Change, id++);
        FicheReproducteur *f = form(*call);
        ASSERT_NE(f, nullptr);
        if (c.chosen) {
            control<QRadioButton>(f, (std::string("PRESENTELEVAGE_") + c.chosen).c_str())->click();
            formtest::settle();
            // The click is taken into the form's record before the enabled buttons are read.
            EXPECT_EQ(f->record().text("PRESENTELEVAGE").trimmed(), u(c.chosen));
        }
        EXPECT_EQ(enabled(f), u(c.offered)) << c.atOpening << " " << (c.chosen ? c.chosen : "");
        if (c.chosen) // a changed animal asks before it is left
            answers.answer(YES, "Voulez-vous vraiment annuler ?");
        click(f, "CANCEL");
        finish(*call);
    }
}

TEST_F(AnimalForm, TheReproductionTabFollowsTheSexChosenForANewAnimal)
{
    auto call = open(rt::request::Insert);
    FicheReproducteur *f = form(*call);
    ASSERT_NE(f, nullptr);
    // The tab constant counts from 1 and the tab widget counts from 0.
    const int tab = FicheReproducteur::Reproduction - 1;
    EXPECT_TRUE(f->sheet()->isTabVisible(tab)); // a female by default
    control<QRadioButton>(f, "SEXE_M")->click();
    formtest::settle();
    EXPECT_FALSE(f->sheet()->isTabVisible(tab));
    control<QRadioButton>(f, "SEXE_F")->click();
    formtest::settle();
    EXPECT_TRUE(f->sheet()->isTabVisible(tab));
    control<QRadioButton>(f, "SEXE_M")->click();
    formtest::settle();
    // With the male's tabs only, nothing on the form may be cut.
    testsupport::expectNothingClipped(f); // the tabs a male has
    answers.answer(YES, "Voulez-vous vraiment annuler ?");
    click(f, "CANCEL");
    finish(*call);
}

TEST_F(AnimalForm, ACodeFieldWhoseTableIsEmptyKeepsItsValueAndASaveWritesIt)
{
    // The coat list holds nothing: the animal's coat is neither blanked at
    // opening nor counted as a change.
    {
        // Every coat row is deleted so that the coat list is empty.
        rt::db::Table &coats = tables[common::POILS()];
        coats.set(-1);
        while (coats.next() == 0)
            ASSERT_EQ(coats.deleteRecord(), 0);
        ASSERT_EQ(coats.records(), 0);
    }
    data.animal({.id = 4, .nom = "Rex", .sexe = "M", .race = "Beagle", .more = {{"POIL", "Court"}}});

    auto call = open(rt::request::Change, 4);
    FicheReproducteur *f = form(*call);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->record().text("POIL").trimmed(), "Court");
    EXPECT_EQ(control<QComboBox>(f, "POIL")->currentText(), "Court");
    // Opening leaves the coat as stored and counts no change, so the cancel below asks nothing.
    EXPECT_FALSE(f->recordChanged());
    click(f, "CANCEL"); // nothing changed: no question
    finish(*call);
    ASSERT_TRUE(readAnimal(4));
    EXPECT_EQ(animals->text("POIL").trimmed(), "Court");

    // Saved with another change, the coat is offered for the list as any
    // value not in it, and stays.
    call = open(rt::request::Change, 4);
    f = form(*call);
    ASSERT_NE(f, nullptr);
    type(f, "VARIETE", "Standard");
    // Saving offers "Court" for the coat list as a value not in it, and Yes adds it.
    answers.answer(YES, "Voulez-vous l'ajouter ?");
    click(f, "OK");
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Completed);
    ASSERT_TRUE(readAnimal(4));
    EXPECT_EQ(animals->text("POIL").trimmed(), "Court");
    EXPECT_EQ(animals->text("VARIETE").trimmed(), "Standard");
    // The coat list now holds the single value added by the save.
    EXPECT_EQ(labels(common::POILS()), QStringList{"Court"});
}
