// The breeding-animal form driven headless as the stock list calls it.
#include "kennel/animal/maj_reproducteurs.h"

#include "kennel/animal/extensions.h"

#include "common/procedures.h"
#include "common/program_globals.h"
#include "runtime/list/picker.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "kennel/animal/module_state.h"
#include "runtime/date.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/form_driver.h"
#include "tests/support/message_answers.h"
#include "tests/support/procedure_substitute.h"
#include "tests/support/program_folder.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using formtest::control;
using kennel::FicheReproducteur;

namespace {

const int OK = rt::msg::Ok, YES = rt::msg::Yes, CANCEL = rt::msg::Cancel;

QString u(const char *s) { return QString::fromUtf8(s); }

class AnimalForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(common::creerDonneesElevage(), 0);
        rt::form::clearHistoryRecords();
        kennel::clearAnimalFormState();
        animals = &tables[common::REPRODUCTEURS()];
        ASSERT_EQ(animals->open(), 0);
        seed(common::RACES(), {"Beagle", "Berger allemand"});
        seed(common::AFFIXES(), {"", "du Val"});
        seed(common::COULEURS(), {"", "Noir"});
        seed(common::POILS(), {"", "Court"});
        for (auto *d : {&common::FICHIER_LIBRE_6, &common::FICHIER_LIBRE_7, &common::FICHIER_LIBRE_8,
                        &common::FICHIER_LIBRE_9, &common::FICHIER_LIBRE_10})
            seed((*d)(), {""});
        contexts = std::make_unique<rt::Contexts>();
    }
    void TearDown() override
    {
        contexts.reset();
        for (auto &[label, t] : open_)
            t->close();
        animals->close();
    }

    void seed(const rt::db::TableDecl &decl, std::initializer_list<const char *> labels)
    {
        rt::db::Table &t = tables[decl];
        ASSERT_EQ(t.open(), 0);
        open_[decl.label()] = &t;
        for (const char *l : labels) {
            t.record().clear();
            t.setText("LIBELLE", u(l));
            ASSERT_EQ(t.add(), 0) << l;
        }
    }
    QStringList labels(const rt::db::TableDecl &decl)
    {
        rt::db::Table &t = tables[decl];
        QStringList out;
        t.set(-1);
        while (t.next() == 0)
            out << t.text("LIBELLE").trimmed();
        return out;
    }
    void addAnimal(int id, const QString &nom, const QString &sexe, const QString &presence = QStringLiteral("E"),
                   int pere = 0)
    {
        animals->record().clear();
        animals->setInteger("ID", id);
        animals->setText("NOM", nom);
        animals->setText("SEXE", sexe);
        animals->setText("RACE", QStringLiteral("Beagle"));
        animals->setText("PRESENTELEVAGE", presence);
        animals->setInteger("PEREID", pere);
        ASSERT_EQ(animals->add(), 0);
    }
    bool readAnimal(int id)
    {
        animals->record().clear();
        animals->setInteger("ID", id);
        return animals->get("KEY_ID") == 0;
    }

    // As the stock list calls it: a cleared buffer for an insert, the
    // animal read for the others.
    std::shared_ptr<formtest::Call> open(int request, int id = 0)
    {
        return formtest::start(
            *contexts, [](rt::Context &ctx) { return common::callProcedure(ctx, QStringLiteral("MAJ_Reproducteurs")); },
            request, [id](rt::Context &ctx) {
                rt::db::Table &t = ctx.local<rt::db::TableSet>()[common::REPRODUCTEURS()];
                ASSERT_EQ(t.open(), 0);
                t.record().clear();
                t.record().clearMemos();
                if (id) {
                    t.setInteger("ID", id);
                    ASSERT_EQ(t.get("KEY_ID"), 0);
                }
            });
    }
    FicheReproducteur *form(const formtest::Call &call)
    {
        return formtest::window<FicheReproducteur>(*contexts, call);
    }
    void finish(const formtest::Call &call) { ASSERT_TRUE(formtest::waitUntil([&] { return call.done; })); }
    void type(FicheReproducteur *f, const char *name, const QString &text)
    {
        QWidget *w = f->findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        if (auto *combo = qobject_cast<QComboBox *>(w))
            w = combo->lineEdit();
        w->setFocus();
        formtest::typeText(w, text);
    }
    void click(FicheReproducteur *f, const char *name)
    {
        auto *b = f->findChild<QAbstractButton *>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
        formtest::settle();
    }

    testsupport::TempProgramFolder folder;
    testsupport::MessageAnswers answers;
    rt::db::TableSet tables;
    rt::db::Table *animals = nullptr;
    std::map<QString, rt::db::Table *> open_;
    std::unique_ptr<rt::Contexts> contexts;
};

// Chooses the highlighted row of the picker open over the form.
void chooseInPicker(rt::Contexts &contexts, const formtest::Call &call)
{
    rt::Context *ctx = contexts.find(call.context);
    ASSERT_TRUE(formtest::waitUntil([ctx] { return dynamic_cast<rt::list::Picker *>(ctx->window()) != nullptr; }));
    auto *p = dynamic_cast<rt::list::Picker *>(ctx->window());
    ASSERT_TRUE(formtest::waitUntil([p] { return p->browser().hasRows(); }));
    EXPECT_EQ(p->browser().page().size(), 1u); // the only other animal of that sex: never the form's own
    p->selectButton()->click();
    formtest::settle();
}

TEST_F(AnimalForm, ANewFemaleNumberedLastPlusOneWithSireAndDamPickedIsSavedWithTheCycleDefaults)
{
    addAnimal(7, "Rex", "M");
    addAnimal(9, "Bella", "F");

    auto call = open(rt::request::Insert);
    FicheReproducteur *f = form(*call);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), u("Ajout d'un enregistrement"));
    EXPECT_EQ(control<QLabel>(f, "ID")->text().trimmed(), "10");
    ASSERT_TRUE(readAnimal(10)); // added at opening
    EXPECT_EQ(animals->text("SEXE"), "F");
    EXPECT_EQ(animals->text("PRESENTELEVAGE"), "O");
    EXPECT_EQ(animals->text("AFFIXEPLACE"), "A");
    EXPECT_TRUE(f->sheet()->isTabVisible(FicheReproducteur::Reproduction - 1));

    type(f, "NOM", "Perle");
    type(f, "RACE", "Beagle");
    control<QRadioButton>(f, "PRESENTELEVAGE_E")->click();
    control<QPushButton>(f, "BUTTONPERE")->click();
    chooseInPicker(*contexts, *call);
    control<QPushButton>(f, "BUTTONMERE")->click();
    chooseInPicker(*contexts, *call);
    EXPECT_EQ(control<QLineEdit>(f, "PEREID")->text(), "7");
    EXPECT_EQ(control<QLabel>(f, "NOMCOMPLETPERE")->text(), "Rex");
    EXPECT_EQ(control<QLabel>(f, "NOMCOMPLETMERE")->text(), "Bella");
    f->selectTab(FicheReproducteur::Controles);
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
    EXPECT_EQ(animals->integer("MOYENNEECARTCHALEURS"), 182);
    EXPECT_EQ(animals->integer("MOYENNEDUREEGESTATION"), 62);
    EXPECT_EQ(animals->integer("DATEMODIFICATION"), rt::date::today());
    EXPECT_TRUE(common::NOMCOMPLETPERE.isEmpty()); // cleared on return
}

TEST_F(AnimalForm, ClashesOnTheUniqueKeysAreNamedAndTheFormStaysOpen)
{
    animals->record().clear();
    animals->setInteger("ID", 1);
    animals->setText("NOM", "Rex");
    animals->setText("LOF_NUM", "LOF123");
    ASSERT_EQ(animals->add(), 0);

    auto call = open(rt::request::Insert);
    FicheReproducteur *f = form(*call);
    ASSERT_NE(f, nullptr);
    type(f, "NOM", "Autre");
    type(f, "RACE", "Beagle");
    control<QRadioButton>(f, "PRESENTELEVAGE_E")->click();
    type(f, "LOF_NUM", "lof123");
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
    EXPECT_EQ(animals->records(), 2);
}

TEST_F(AnimalForm, TheChecksByPresenceCodeComeInOrderWithTheirFocus)
{
    auto call = open(rt::request::Insert);
    FicheReproducteur *f = form(*call);
    ASSERT_NE(f, nullptr);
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
    EXPECT_EQ(answers.shown().back().caption, u("Chien  décédé."));
    EXPECT_FALSE(call->done);
    answers.answer(YES, "Voulez-vous vraiment annuler ?");
    f->close();
    finish(*call);
    EXPECT_EQ(animals->records(), 0);
}

TEST_F(AnimalForm, ANewBreedIsAddedOnTheSpotAndAnUnknownColourKeepsTheFocus)
{
    auto call = open(rt::request::Insert);
    FicheReproducteur *f = form(*call);
    ASSERT_NE(f, nullptr);
    type(f, "NOM", "Perle");
    type(f, "RACE", "Braque");
    control<QRadioButton>(f, "PRESENTELEVAGE_E")->click();
    type(f, "COULEUR", "Bleu");
    answers.answer(YES, "Voulez-vous l'ajouter ?");
    click(f, "OK");
    EXPECT_EQ(answers.shown().back().caption, u("Race non trouvée !"));
    EXPECT_TRUE(labels(common::RACES()).contains("Braque"));
    // The colour has no question: the pass stops there.
    EXPECT_FALSE(call->done);
    auto *couleur = control<QComboBox>(f, "COULEUR");
    EXPECT_TRUE(QApplication::focusWidget() == couleur || QApplication::focusWidget() == couleur->lineEdit());
    control<QComboBox>(f, "COULEUR")->lineEdit()->clear();
    type(f, "COULEUR", "noir");
    click(f, "OK");
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Completed);
    ASSERT_TRUE(readAnimal(1));
    EXPECT_EQ(animals->text("RACE").trimmed(), "Braque");
    EXPECT_EQ(animals->text("COULEUR").trimmed(), "Noir");
}

TEST_F(AnimalForm, CancelAsksOnlyAfterTypingAndDeletesTheAddedRecord)
{
    addAnimal(3, "Rex", "M");
    // Untouched: no question.
    auto call = open(rt::request::Insert);
    ASSERT_NE(form(*call), nullptr);
    EXPECT_TRUE(readAnimal(4));           // added with its number,
    EXPECT_EQ(animals->records(), 1);     // as a draft no count shows
    click(form(*call), "CANCEL");
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Cancelled);
    EXPECT_FALSE(readAnimal(4));
    EXPECT_EQ(animals->records(), 1);

    call = open(rt::request::Insert);
    FicheReproducteur *f = form(*call);
    ASSERT_NE(f, nullptr);
    type(f, "NOM", "Perle");
    answers.answer(rt::msg::No, "Voulez-vous vraiment annuler ?");
    click(f, "CANCEL");
    EXPECT_FALSE(call->done);
    answers.answer(YES, "Voulez-vous vraiment annuler ?");
    click(f, "CANCEL");
    finish(*call);
    EXPECT_EQ(animals->records(), 1);
    EXPECT_TRUE(readAnimal(3));
}

TEST_F(AnimalForm, AChangeMadeMeanwhileByAnotherConnectionGivesMessage38AndCtrlHRecallsTheTypedValue)
{
    addAnimal(4, "Rex", "M");
    auto call = open(rt::request::Change, 4);
    FicheReproducteur *f = form(*call);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), u("Modification d'un enregistrement "));
    EXPECT_FALSE(f->sheet()->isTabVisible(FicheReproducteur::Reproduction - 1)); // a male
    EXPECT_FALSE(control<QRadioButton>(f, "PRESENTELEVAGE_N")->isEnabled());
    {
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
    type(f, "NOM", "ou");
    answers.answer(OK, u("modifié par un autre poste"));
    click(f, "OK");
    EXPECT_FALSE(call->done);
    EXPECT_EQ(control<QLineEdit>(f, "NOM")->text(), "Rex");
    EXPECT_EQ(control<QLineEdit>(f, "VARIETE")->text(), "Standard");
    control<QLineEdit>(f, "NOM")->setFocus();
    QTest::keyClick(control<QLineEdit>(f, "NOM"), Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(control<QLineEdit>(f, "NOM")->text(), "Rexou");
    click(f, "OK");
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Completed);
    ASSERT_TRUE(readAnimal(4));
    EXPECT_EQ(animals->text("NOM").trimmed(), "Rexou");
    EXPECT_EQ(animals->text("VARIETE").trimmed(), "Standard");
}

TEST_F(AnimalForm, ATypedSireIdMustNameAnExistingMaleNotTheAnimalNorADescendant)
{
    addAnimal(1, "Bella", "F");
    addAnimal(2, "Rex", "M");
    addAnimal(3, "Fils", "M", QStringLiteral("E"), 2); // a son of Rex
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
        answers.answer(OK, u(c.message));
        click(f, "OK");
        EXPECT_FALSE(call->done) << c.id;
        EXPECT_EQ(QApplication::focusWidget(), pere) << c.id;
    }
    ASSERT_TRUE(readAnimal(2));
    EXPECT_EQ(animals->integer("PEREID"), 0);
    pere->clear();
    click(f, "OK");
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Completed);
}

TEST_F(AnimalForm, CtrlHBringsBackTheLastAcceptedValuesAndNothingBeforeAnySave)
{
    auto call = open(rt::request::Insert);
    FicheReproducteur *f = form(*call);
    ASSERT_NE(f, nullptr);
    type(f, "NOM", "Perle");
    control<QLineEdit>(f, "NOM")->setFocus();
    QTest::keyClick(control<QLineEdit>(f, "NOM"), Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(control<QLineEdit>(f, "NOM")->text(), ""); // no history yet
    type(f, "NOM", "Perle");
    type(f, "RACE", "Beagle");
    type(f, "VARIETE", "Harrier");
    control<QRadioButton>(f, "PRESENTELEVAGE_E")->click();
    click(f, "OK");
    finish(*call);

    call = open(rt::request::Insert);
    f = form(*call);
    ASSERT_NE(f, nullptr);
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
    addAnimal(5, "Rex", "M");
    answers.answer(CANCEL, "confirmer votre intention").answer(OK, "confirmer votre intention");
    answers.answer(OK, u("La suppression de la fiche de Rex")); // its descendants' warning
    auto call = open(rt::request::Delete, 5);
    finish(*call);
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
    rt::Context *ctx = contexts->find(call->context);
    QWidget *help = ctx->window();
    ASSERT_NE(help, f);
    EXPECT_EQ(help->windowTitle(), u("Options pour le critère de présence."));
    help->findChild<QPushButton *>(QStringLiteral("OKBUTTON"))->click();
    formtest::settle();
    EXPECT_EQ(ctx->window(), f);
    EXPECT_EQ(control<QLineEdit>(f, "NOM")->text(), "Perle");
    answers.answer(YES, "Voulez-vous vraiment annuler ?");
    click(f, "CANCEL");
    finish(*call);
}

TEST_F(AnimalForm, RefreshShowsTheStudBookButtonForTheGermanShepherdAndTheFreeFieldCaptions)
{
    {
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
    f->refreshNow();
    EXPECT_TRUE(winsis->isVisibleTo(f));
    EXPECT_FALSE(control<QPushButton>(f, "BUTTONDATABASELINK")->isEnabled());
    f->selectTab(FicheReproducteur::Controles);
    EXPECT_EQ(control<QLabel>(f, "CHAMPLIBRE7:PROMPT")->text(), "Titres");
    answers.answer(YES, "Voulez-vous vraiment annuler ?");
    click(f, "CANCEL");
    finish(*call);
}

// A piece writing an owner link with the animal, failing on demand.
struct OwnerLinkPiece : kennel::AnimalFormExtension {
    static inline bool fail = false;
    std::vector<const rt::db::TableDecl *> saveTables(FicheReproducteur &) override
    {
        return {&common::REPROD_PROP()};
    }
    int writeWithin(FicheReproducteur &form, QString *failed) override
    {
        rt::db::Table &link = form.tableOf(common::REPROD_PROP());
        link.record().clear();
        link.setInteger("ID", 1);
        link.setInteger("IDCHIEN", form.record().integer("ID"));
        link.setInteger("TIERSID", 1);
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
    kennel::registerAnimalFormExtension(QStringLiteral("OwnerLinkPiece"),
                                        [] { return std::make_unique<OwnerLinkPiece>(); });
    rt::db::Table &links = tables[common::REPROD_PROP()];
    ASSERT_EQ(links.open(), 0);
    open_[links.decl().label()] = &links;

    addAnimal(1, "Rex", "M");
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
    EXPECT_EQ(links.records(), 0);
    ASSERT_TRUE(readAnimal(1));
    EXPECT_EQ(animals->text("VARIETE").trimmed(), ""); // the animal's write undone too

    OwnerLinkPiece::fail = false;
    click(f, "OK");
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Completed);
    EXPECT_EQ(links.records(), 1);
    ASSERT_TRUE(readAnimal(1));
    EXPECT_EQ(animals->text("VARIETE").trimmed(), "Harrier");
    kennel::unregisterAnimalFormExtension(QStringLiteral("OwnerLinkPiece"));
}

} // namespace
