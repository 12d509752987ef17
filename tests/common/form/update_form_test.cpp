// The update-form framework on small forms of the tests' own: a third
// party (numbered by id, written through the integrity update) and an affix
// (no id: added on OK).
#include "common/form/form_services.h"
#include "common/opening/checkopen.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "runtime/date.h"
#include "runtime/form/form.h"
#include "runtime/form/vcr.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/form_driver.h"
#include "tests/support/damaged_container.h"
#include "tests/support/kennel_data.h"
#include "tests/support/keys.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/program_folder.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>

using formtest::control;

namespace {

// Short names for the answer codes; each is passed to MessageAnswers::answer as the button that
// answers the next box whose text matches.
const int OK = rt::msg::Ok, YES = rt::msg::Yes, NO = rt::msg::No, CANCEL = rt::msg::Cancel;

// The shared services, with the integrity update scripted when a test
// queues results.
class ScriptedServices : public common::form::FormServices {
public:
    // Results for the integrity update, taken front first and one per call. While any remain, the
    // real update is skipped. With {1, 0}, the first OK gets 1, which the form treats as a failure
    // and asks about, and a retry then gets 0.
    std::deque<int> updates;
    // Counts every call, scripted or real, so a test can prove that OK attempted no update at all.
    int updateCalls = 0;
    // With an empty queue this falls through to the shared services, so tests that queue nothing
    // write for real.
    int updateRecord(rt::Context &ctx, const QString &label) override
    {
        ++updateCalls;
        if (updates.empty())
            return FormServices::updateRecord(ctx, label);
        const int rc = updates.front();
        updates.pop_front();
        return rc;
    }
};

// The third-party form: name, first name and creation date bound to TIERS fields, with OK and
// Cancel handed to the framework.
class FicheTiers : public rt::form::UpdateForm {
public:
    FicheTiers(rt::Context &ctx, rt::form::Services &services, rt::form::Options options)
        : UpdateForm(ctx, services, std::move(options))
    {
        auto *nom = new QLineEdit(this);
        nom->setObjectName("nom");
        auto *prenom = new QLineEdit(this);
        prenom->setObjectName("prenom");
        auto *creation = new QLineEdit(this);
        creation->setObjectName("creation");
        auto *ok = new QPushButton("OK", this);
        ok->setObjectName("ok");
        auto *annuler = new QPushButton("Annuler", this);
        annuler->setObjectName("annuler");
        // Capitals typing turns typed letters upper case, so "dupont é" shows as "DUPONT É". The
        // first name stays as typed.
        bindText(nom, "NOM", rt::form::Typing::Capitals);
        bindText(prenom, "PRENOM");
        // The date binding reads the French top row unshifted as digits and keeps a minus as a
        // separator, as the date tests below check.
        bindDate(creation, "DATECREATION");
        // The framework owns what these buttons do: the save path with its integrity update and
        // the cancel path with its questions.
        setOkButton(ok);
        setCancelButton(annuler);
        // Laid out as a real form is, so the window test sees it whole.
        auto *layout = new QFormLayout(this);
        layout->addRow("Nom :", nom);
        layout->addRow(QString::fromUtf8("Prénom :"), prenom);
        layout->addRow(QString::fromUtf8("Créé le :"), creation);
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(ok);
        buttons->addWidget(annuler);
        layout->addRow(buttons);
    }

protected:
    // Runs before the window shows: the insert test reads PAYS as FRANCE straight after opening,
    // with nothing typed.
    void prime(rt::db::Record &record) override { record.setText("PAYS", "FRANCE"); }
};

// An affix form with only the label. Its test turns integrity off, so the record is added at OK,
// and a duplicate label is refused by naming the clashing key.
class FicheAffixe : public rt::form::UpdateForm {
public:
    FicheAffixe(rt::Context &ctx, rt::form::Services &services, rt::form::Options options)
        : UpdateForm(ctx, services, std::move(options))
    {
        auto *libelle = new QLineEdit(this);
        libelle->setObjectName("libelle");
        auto *ok = new QPushButton("OK", this);
        ok->setObjectName("ok");
        bindText(libelle, "LIBELLE");
        setOkButton(ok);
    }
};

// Options shared by the third-party tests. Only insert and change have captions, and the window
// title comes from the request, so a change shows "Modifier un tiers".
rt::form::Options tiersOptions()
{
    rt::form::Options o;
    o.procedure = "MAJ_Tiers_Essai";
    o.iniFile = "./Fichiers/essai.ini";
    o.table = &common::TIERS();
    o.captions[rt::request::Insert] = "Ajouter un tiers";
    o.captions[rt::request::Change] = "Modifier un tiers";
    return o;
}

// Each test gets freshly created breeding data, an empty history and a new Contexts.
class UpdateFormTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_EQ(common::creerDonneesElevage(), 0);
        // Without this, the history key (Ctrl+apostrophe) could bring back a value typed in an
        // earlier test.
        rt::form::clearHistoryRecords();
        tiers = &data.table(common::TIERS());
        contexts = std::make_unique<rt::Contexts>();
    }
    void TearDown() override
    {
        // The contexts are destroyed before the fixture's TIERS table is closed.
        contexts.reset();
        tiers->close();
    }
    // Clears the record, sets ID and reads by KEY_ID. Returns true only when get returns 0, and
    // the record is then left in the table's buffer.
    bool readTiers(rt::db::Table &t, int id)
    {
        t.record().clear();
        t.setInteger("ID", id);
        return t.get("KEY_ID") == 0;
    }
    // The caller's part: the record to change read into the context's buffer.
    formtest::Prepare reading(int id)
    {
        // Runs in the form's own context before the form opens. It opens that context's TIERS
        // table and reads the record into it. The bool is ignored, so a missing id leaves a
        // cleared buffer with only ID set.
        return [this, id](rt::Context &ctx) {
            rt::db::Table &t = ctx.local<rt::db::TableSet>()[common::TIERS()];
            t.open();
            readTiers(t, id);
        };
    }
    // The options are captured by value, so each call's form keeps its own copy even when a test
    // passes a modified set.
    std::shared_ptr<formtest::Call> openTiers(int request, formtest::Prepare prepare = {},
                                              rt::form::Options options = tiersOptions())
    {
        return formtest::start(
            *contexts,
            [this, options](rt::Context &ctx) -> rt::Task<> {
                return run<FicheTiers>(ctx, services, options);
            },
            request, std::move(prepare));
    }
    // The form lives on the coroutine frame until exec finishes, so the returned task covers the
    // form's whole life.
    template <class F>
    static rt::Task<> run(rt::Context &ctx, rt::form::Services &services, rt::form::Options options)
    {
        F form(ctx, services, options);
        co_await form.exec();
    }
    FicheTiers *form(const formtest::Call &call) { return formtest::window<FicheTiers>(*contexts, call); }
    // Fails the test if the call does not finish within waitUntil's limit.
    void finish(const formtest::Call &call) { ASSERT_TRUE(testsupport::waitUntil([&] { return call.done; })); }

    testsupport::TempProgramFolder folder;
    testsupport::MessageAnswers answers;
    ScriptedServices services;
    // data below takes this set by reference, so the set is declared, and therefore built, before
    // it.
    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
    rt::db::Table *tiers = nullptr;
    std::unique_ptr<rt::Contexts> contexts;
};

TEST_F(UpdateFormTest, AChangeAnotherConnectionMadeMeanwhileShowsMessage38AndTheRecordReadAgain)
{
    data.thirdParty({.id = 1, .nom = "DUPONT"});
    auto call = openTiers(rt::request::Change, reading(1));
    FicheTiers *f = form(*call);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Modifier un tiers");
    testsupport::expectNothingClipped(f);
    // The first name is dropped because the form read the record again after the box.
    EXPECT_EQ(rt::request::None, contexts->find(call->context)->GLOBALREQUEST); // cleared on entry

    {
        // A second set on its own connection changes NOM behind the form's back, so the stored
        // record no longer matches the one the form read.
        rt::db::TableSet other(std::make_shared<rt::db::Connection>());
        rt::db::Table &t = other[common::TIERS()];
        ASSERT_EQ(t.open(), 0);
        ASSERT_TRUE(readTiers(t, 1));
        t.setText("NOM", "MARTIN");
        ASSERT_EQ(t.put(), 0);
        t.close();
    }
    // Something typed gives OK a change to write, which brings out the conflict.
    QTest::keyClicks(control<QLineEdit>(f, "prenom"), "Jean");
    answers.answer(OK, QString::fromUtf8("modifié par un autre poste"));
    control<QPushButton>(f, "ok")->click();
    formtest::settle();
    // The box is answered and the form stays open showing the stored record, MARTIN, with the
    // typed first name gone.
    EXPECT_FALSE(call->done);
    EXPECT_EQ(control<QLineEdit>(f, "nom")->text(), "MARTIN");
    EXPECT_EQ(control<QLineEdit>(f, "prenom")->text(), "");

    // The typed value comes back with the history key, and OK writes it.
    QTest::keyClick(control<QLineEdit>(f, "prenom"), Qt::Key_Apostrophe, Qt::ControlModifier);
    EXPECT_EQ(control<QLineEdit>(f, "prenom")->text(), "Jean");
    control<QPushButton>(f, "ok")->click();
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Completed);
    ASSERT_TRUE(readTiers(*tiers, 1));
    // Both edits survive: the other connection's name and the first name brought back by the
    // history key.
    EXPECT_EQ(tiers->text("NOM"), "MARTIN");
    EXPECT_EQ(tiers->text("PRENOM"), "Jean");
}

TEST_F(UpdateFormTest, AChangeThatAltersNothingWritesNothingAndCompletes)
{
    data.thirdParty({.id = 1, .nom = "DUPONT"});
    auto call = openTiers(rt::request::Change, reading(1));
    ASSERT_NE(form(*call), nullptr);
    control<QPushButton>(form(*call), "ok")->click();
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Completed);
    // Zero calls proves that OK on an unchanged record skipped the integrity update entirely.
    EXPECT_EQ(services.updateCalls, 0);
}

TEST_F(UpdateFormTest, AFailedUpdateAsksMessage16)
{
    struct Case {
        int answer;
        bool closes;
        int response;
    };
    // YES retries: the queued {1, 0} gives the retry 0, so the record is written. NO closes
    // without writing. CANCEL keeps the form open, and it is then closed by hand.
    const Case cases[] = {
        {YES, true, rt::response::Completed}, // retried, then written
        {NO, true, rt::response::Cancelled},
        {CANCEL, false, rt::response::Cancelled},
    };
    data.thirdParty({.id = 1, .nom = "DUPONT"});
    for (const Case &c : cases) {
        // Refilled each round because a round may consume one value or both.
        services.updates = {1, 0};
        auto call = openTiers(rt::request::Change, reading(1));
        FicheTiers *f = form(*call);
        ASSERT_NE(f, nullptr);
        // The answer's number is written into the first name, so each round's value differs from
        // what the previous round may have stored, and OK always has a change to write.
        control<QLineEdit>(f, "prenom")->setText(QString::number(c.answer));
        answers.answer(c.answer, QString::fromUtf8("Voulez-vous ré-essayer?"));
        control<QPushButton>(f, "ok")->click();
        formtest::settle();
        EXPECT_EQ(call->done, c.closes) << c.answer;
        if (!c.closes) {
            answers.answer(YES, "Voulez-vous vraiment annuler ?"); // a changed record asks, as an insert does
            f->close();
        }
        finish(*call);
        EXPECT_EQ(call->response, c.response) << c.answer;
        services.updates.clear();
    }
}

TEST_F(UpdateFormTest, ADeleteShowsNoWindowAndIsConfirmedFirst)
{
    data.thirdParty({.id = 1, .nom = "DUPONT"});
    // No window opens for a delete, so the confirmation box is queued before the call starts. A
    // cancelled box must leave the record in place.
    answers.answer(CANCEL, "Cliquez OK pour confirmer");
    auto call = openTiers(rt::request::Delete, reading(1));
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Cancelled);
    EXPECT_TRUE(readTiers(*tiers, 1));

    answers.answer(OK, "Cliquez OK pour confirmer");
    call = openTiers(rt::request::Delete, reading(1));
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Completed);
    // The second run, confirmed with OK, removes the record.
    EXPECT_FALSE(readTiers(*tiers, 1));
}

TEST_F(UpdateFormTest, ATableWithoutIdAddsOnOkAndNamesTheClashingKey)
{
    data.codes(common::AFFIXES(), {"du Val"});
    rt::db::Table &affixes = data.table(common::AFFIXES());
    rt::form::Options o;
    o.procedure = "MAJ_Affixes_Essai";
    o.table = &common::AFFIXES();
    // With integrity off, nothing is added when the form opens (records stays 1); the record is
    // added only at OK.
    o.integrity = false;
    auto call = formtest::start(
        *contexts, [this, o](rt::Context &ctx) { return run<FicheAffixe>(ctx, services, o); },
        rt::request::Insert);
    auto *f = formtest::window<FicheAffixe>(*contexts, *call);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(affixes.records(), 1); // nothing added on opening
    // "DU VAL" is refused as a duplicate of the seeded "du Val", so key 0 treats the two as equal
    // despite the case.
    QTest::keyClicks(control<QLineEdit>(f, "libelle"), "DU VAL");
    answers.answer(OK, common::libelleCle(common::AFFIXES(), 0));
    control<QPushButton>(f, "ok")->click();
    formtest::settle();
    EXPECT_FALSE(call->done);
    control<QLineEdit>(f, "libelle")->setText("des Monts");
    control<QPushButton>(f, "ok")->click();
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Completed);
    // The seeded affix plus "des Monts"; the refused "DU VAL" was never added.
    EXPECT_EQ(affixes.records(), 2);
    affixes.close();
}

TEST_F(UpdateFormTest, TheSaveChangesQuestionSavesOrKeepsTheForm)
{
    data.thirdParty({.id = 1, .nom = "DUPONT"});
    rt::form::Options o = tiersOptions();
    o.cancelQuestion = rt::form::CancelQuestion::SaveChanges;
    auto call = openTiers(rt::request::Change, reading(1), o);
    FicheTiers *f = form(*call);
    ASSERT_NE(f, nullptr);
    control<QLineEdit>(f, "prenom")->setText("Paul");
    // Answering CANCEL to the save question leaves the form open with its edits.
    answers.answer(CANCEL, "Voulez-vous sauvegarder");
    control<QPushButton>(f, "annuler")->click();
    formtest::settle();
    EXPECT_FALSE(call->done);
    // YES on closing saves the change and completes, just as OK would.
    answers.answer(YES, "Voulez-vous sauvegarder");
    f->close();
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Completed);
    ASSERT_TRUE(readTiers(*tiers, 1));
    EXPECT_EQ(tiers->text("PRENOM"), "Paul");
}

TEST_F(UpdateFormTest, CodesAreTypedInCapitalsAndDatesTakeTheFrenchTopRow)
{
    auto call = openTiers(rt::request::Insert);
    FicheTiers *f = form(*call);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->record().text("PAYS"), "FRANCE"); // the form's own priming
    formtest::typeText(control<QLineEdit>(f, "nom"), QString::fromUtf8("dupont é"));
    formtest::typeText(control<QLineEdit>(f, "prenom"), QString::fromUtf8("jean é"));
    // Top-row keys typed unshifted come out as digits, so this string becomes 12/01/2020.
    formtest::typeText(control<QLineEdit>(f, "creation"), QString::fromUtf8("&é/à&/éàéà"));
    EXPECT_EQ(control<QLineEdit>(f, "nom")->text(), QString::fromUtf8("DUPONT É"));
    EXPECT_EQ(control<QLineEdit>(f, "prenom")->text(), QString::fromUtf8("jean é"));
    EXPECT_EQ(control<QLineEdit>(f, "creation")->text(), "12/01/2020");
    control<QPushButton>(f, "ok")->click();
    finish(*call);
    ASSERT_TRUE(readTiers(*tiers, 1));
    // Stored as the runtime's date integer, so the test compares it through fromQDate.
    EXPECT_EQ(tiers->integer("DATECREATION"), rt::date::fromQDate(QDate(2020, 1, 12)));
}

// A minus off the top row stays a minus in a date: it parts the day, the
// month and the year; the top row's 6 key still types a 6.
TEST_F(UpdateFormTest, ADateTypedWithAMinusOffTheTopRowKeepsItAsASeparator)
{
    data.thirdParty({.id = 1, .nom = "DUPONT"});
    using testsupport::Key;
    // The top row's 6 key (the 1 key's scan code plus 5) sends Key_Minus with text "-". Typed as
    // the year's last digit, it must still give a 6.
    const Key row6{Qt::Key_Minus, Qt::NoModifier, testsupport::kScanCodeKey1 + 5, "-"};
    const struct {
        const char *name;
        Key minus;
        QDate stored;
    } cases[] = {
        {"the keypad's minus", testsupport::keypadMinus(), QDate(2016, 1, 12)},
        {"the keypad's minus, no scan code", {Qt::Key_Minus, Qt::KeypadModifier, 0, "-"}, QDate(2026, 2, 13)},
        {"a US keyboard's minus", {Qt::Key_Minus, Qt::NoModifier, testsupport::kScanCodeRightOf0, "-"},
         QDate(2036, 3, 14)},
    };
    // Each case uses a different date, so every OK changes DATECREATION and each stored value can
    // be told apart from the last.
    for (const auto &c : cases) {
        auto call = openTiers(rt::request::Change, reading(1));
        FicheTiers *f = form(*call);
        ASSERT_NE(f, nullptr) << c.name;
        auto *creation = control<QLineEdit>(f, "creation");
        creation->setFocus();
        creation->selectAll();
        formtest::typeText(creation, c.stored.toString("dd"));
        testsupport::typeKey(creation, c.minus);
        formtest::typeText(creation, c.stored.toString("MM"));
        testsupport::typeKey(creation, c.minus);
        // All three years end in 6, so only the last digit goes through the top-row key.
        formtest::typeText(creation, c.stored.toString("yyyy").left(3)); // its 6 by the top row's key
        testsupport::typeKey(creation, row6);
        EXPECT_EQ(creation->text(), c.stored.toString("dd-MM-yyyy")) << c.name;
        control<QPushButton>(f, "ok")->click();
        finish(*call);
        ASSERT_TRUE(readTiers(*tiers, 1));
        EXPECT_EQ(tiers->integer("DATECREATION"), rt::date::fromQDate(c.stored)) << c.name;
    }
}

TEST_F(UpdateFormTest, TheListCallsTheFormAgainForTheRecordItAskedFor)
{
    data.thirdParty({.id = 1, .nom = "DUPONT"});
    data.thirdParty({.id = 2, .nom = "MARTIN"});
    std::vector<QString> shown;
    // The value -1 means the list's coroutine has not finished; shared ownership keeps the value
    // alive for both the coroutine and the wait.
    auto result = std::make_shared<int>(-1);
    auto list = [this, &shown, result](rt::Context &ctx) -> rt::Task<> {
        // Its state is passed as parameters to an immediately invoked coroutine, so it is copied
        // into the coroutine frame instead of depending on the outer lambda's captures staying
        // alive.
        return [](rt::Context &ctx, UpdateFormTest *test, std::vector<QString> *shown,
                  std::shared_ptr<int> result) -> rt::Task<> {
            rt::db::Table &t = ctx.local<rt::db::TableSet>()[common::TIERS()];
            const rt::db::TablesInUse use({&t});
            test->readTiers(t, 1);
            rt::form::VcrNavigator nav;
            int at = 1;
            // Moves only forward, and only from record 1 to 2. Any other button, or Next at record
            // 2, returns false, meaning there is no record to move to.
            nav.move = [&](int vcr) {
                if (vcr != rt::vcr::Next || at == 2)
                    return false;
                return test->readTiers(t, ++at);
            };
            auto form = [test, shown](rt::Context &c) -> rt::Task<> {
                return [](rt::Context &c, UpdateFormTest *test, std::vector<QString> *shown) -> rt::Task<> {
                    FicheTiers f(c, test->services, tiersOptions());
                    // A zero-delay timer fires once exec is running, so NOM is read from the
                    // record the form actually shows.
                    QTimer::singleShot(0, &f, [&f, shown] {
                        shown->push_back(f.record().text("NOM"));
                        // The first showing asks for the next record and the second cancels, so
                        // the result is the second call's response.
                        if (shown->size() == 1)
                            f.navigate(rt::vcr::Next);
                        else
                            f.cancel();
                    });
                    co_await f.exec();
                }(c, test, shown);
            };
            *result = co_await rt::form::callWithNavigation(ctx, rt::request::Change, form, nav);
        }(ctx, this, &shown, result);
    };
    contexts->start(list, "liste");
    ASSERT_TRUE(testsupport::waitUntil([&] { return *result != -1; }));
    // The form was called twice, once per record: DUPONT, then MARTIN after the navigation.
    EXPECT_EQ(shown, (std::vector<QString>{"DUPONT", "MARTIN"}));
    EXPECT_EQ(*result, rt::response::Cancelled);
}

} // namespace

namespace {

// A breeding animal with only its name: its affix and birth date stay blank,
// and the key on name, affix and birth date is unique and not optional.
class FicheAnimal : public rt::form::UpdateForm {
public:
    FicheAnimal(rt::Context &ctx, rt::form::Services &services, rt::form::Options options)
        : UpdateForm(ctx, services, std::move(options))
    {
        auto *nom = new QLineEdit(this);
        nom->setObjectName("nom");
        auto *ok = new QPushButton("OK", this);
        ok->setObjectName("ok");
        auto *annuler = new QPushButton("Annuler", this);
        annuler->setObjectName("annuler");
        // Only NOM is bound; the affix and birth date are never typed, so they stay blank.
        bindText(nom, "NOM");
        setOkButton(ok);
        setCancelButton(annuler);
    }
};

rt::form::Options animalOptions()
{
    rt::form::Options o;
    o.procedure = "MAJ_Animal_Essai";
    o.iniFile = "./Fichiers/essai.ini";
    o.table = &common::REPRODUCTEURS();
    o.captions[rt::request::Insert] = "Ajouter un animal";
    return o;
}

} // namespace

TEST_F(UpdateFormTest, TwoNewAnimalFormsOpenAtOnceNeitherBlocksTheOtherAndTheKeyIsCheckedOnOk)
{
    auto open = [this] {
        return formtest::start(
            *contexts,
            [this](rt::Context &ctx) -> rt::Task<> { return run<FicheAnimal>(ctx, services, animalOptions()); },
            rt::request::Insert, {});
    };
    // Each numbered and added as it opened, with its name, affix and birth
    // date blank: no numbering failure for the second.
    auto first = open(), second = open(), third = open();
    auto *a = formtest::window<FicheAnimal>(*contexts, *first);
    auto *b = formtest::window<FicheAnimal>(*contexts, *second);
    auto *c = formtest::window<FicheAnimal>(*contexts, *third);
    ASSERT_TRUE(a && b && c);
    // The fixture's own set, apart from the forms' contexts. It is opened only to count and list
    // rows.
    rt::db::Table &rep = tables[common::REPRODUCTEURS()];
    ASSERT_EQ(rep.open(), 0);
    // No row exists although all three forms are open.
    EXPECT_EQ(rep.records(), 0); // no list shows a record being typed

    // The first saved blank; the second blank is refused at its OK, named.
    control<QPushButton>(a, "ok")->click();
    finish(*first);
    // The second blank record clashes with the first on the unique key. The box is answered and
    // the form stays open until a name is typed.
    answers.answer(OK, "doublon dans la clé");
    control<QPushButton>(b, "ok")->click();
    formtest::settle();
    EXPECT_FALSE(second->done);
    QTest::keyClicks(control<QLineEdit>(b, "nom"), "Rex");
    control<QPushButton>(b, "ok")->click();
    finish(*second);
    // The third is abandoned: its record goes.
    answers.answer(YES);
    // A typed name makes Cancel ask the question, which the queued YES answers.
    QTest::keyClicks(control<QLineEdit>(c, "nom"), "Ajax");
    control<QPushButton>(c, "annuler")->click();
    finish(*third);

    QStringList noms;
    rep.set(-1);
    while (rep.next() == 0)
        noms << rep.text("NOM");
    // Only the blank first animal and Rex remain; the abandoned Ajax left nothing.
    EXPECT_EQ(noms, (QStringList{"", "Rex"}));
    EXPECT_EQ(rep.records(), 2);
}

TEST_F(UpdateFormTest, ASaveIntoADamagedContainerIsRefusedWithTheMessageAndTheFormStays)
{
    common::installDataServices(); // the messages name the file layer's error, as in the programs
    data.thirdParty({.id = 1, .nom = "DUPONT"});
    auto call = openTiers(rt::request::Insert);
    FicheTiers *f = form(*call);
    ASSERT_NE(f, nullptr);
    QTest::keyClicks(control<QLineEdit>(f, "nom"), "MARTIN");
    // The file is damaged after the form opened and the name was typed, so OK is the first write
    // to hit the damage.
    testsupport::damageTable(folder.file("Fichiers/Tiers.tps"), "Tiers.tps");

    answers.answer(OK, QString::fromUtf8("Le fichier de données est endommagé"));
    control<QPushButton>(f, "ok")->click();
    formtest::settle();
    EXPECT_FALSE(call->done);
    EXPECT_TRUE(answers.shown().back().text.contains("(11)")) << answers.shown().back().text.toStdString();
    // The form is still open after the refusal, so cancelling it asks and is confirmed.
    answers.answer(YES, "Voulez-vous vraiment annuler ?");
    control<QPushButton>(f, "annuler")->click();
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Cancelled);
}

// Moving into a field whose value names nothing opens its picker: by Tab
// or Shift+Tab, not when the form places the focus, nor when the value is
// known, nor in a view.
TEST_F(UpdateFormTest, MovingIntoAFieldThatNamesNothingOpensItsPicker)
{
    const struct {
        int request;
        bool known;
        // The focus is placed directly, without a key, in case 2.
        int how; // 0 Tab from the name, 1 Shift+Tab from the date, 2 the focus placed
        int picks;
    } cases[] = {
        {rt::request::Insert, false, 0, 1}, {rt::request::Insert, false, 1, 1}, {rt::request::Insert, false, 2, 0},
        {rt::request::Insert, true, 0, 0},  {rt::request::View, false, 0, 0},
    };
    data.thirdParty({.id = 1, .nom = "ELEVAGE"});
    for (const auto &c : cases) {
        // A view needs a record read into the buffer; an insert starts empty.
        auto call = openTiers(c.request, c.request == rt::request::View ? reading(1) : formtest::Prepare());
        FicheTiers *f = form(*call);
        ASSERT_TRUE(f);
        int picks = 0;
        const bool known = c.known;
        // The first function says whether the value is known; the picker only counts its calls and
        // returns at once.
        f->bindingOf(control<QLineEdit>(f, "prenom"))->pickerOnFocus(
            [known] { return known; },
            [&picks]() -> rt::Task<> {
                ++picks;
                co_return;
            });
        if (c.how == 0) {
            control<QLineEdit>(f, "nom")->setFocus();
            QTest::keyClick(control<QLineEdit>(f, "nom"), Qt::Key_Tab);
        } else if (c.how == 1) {
            control<QLineEdit>(f, "creation")->setFocus();
            QTest::keyClick(control<QLineEdit>(f, "creation"), Qt::Key_Backtab);
        } else {
            control<QLineEdit>(f, "prenom")->setFocus();
        }
        formtest::settle();
        EXPECT_EQ(picks, c.picks) << "request " << c.request << " known " << c.known << " how " << c.how;
        // In every case the focus ends on the first name, whether or not the picker ran.
        EXPECT_TRUE(control<QLineEdit>(f, "prenom")->hasFocus());
        answers.answer(YES);
        control<QPushButton>(f, "annuler")->click();
        ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
        // Clears the YES left unused when Cancel asked nothing, so it cannot answer a box in the
        // next case.
        answers.clear();
    }
}
