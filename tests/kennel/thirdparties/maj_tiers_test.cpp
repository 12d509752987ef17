// The form of a third party, driven headless as the list calls it.
#include "kennel/thirdparties/maj_tiers.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "kennel/reftables/communes.h"
#include "runtime/date.h"
#include "runtime/picture.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"
#include "tests/common/form/form_driver.h"
#include "tests/common/form/tiers_towns.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/program_folder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using formtest::control;
using kennel::FicheTiers;

namespace {

const int OK = rt::msg::Ok, YES = rt::msg::Yes;

QString u(const char *s) { return QString::fromUtf8(s); }

class MajTiers : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(common::creerDonneesElevage(), 0);
        // Drops any typing history kept from an earlier test, so the Ctrl+' recall in the conflict
        // test can only bring back what that test typed.
        rt::form::clearHistoryRecords();
        // A non-owning pointer into the fixture's own table set; read() uses it to look at what a
        // form wrote through its own context.
        tiers = &data.table(common::TIERS());
        // The affix table starts with only these two codes, so any other affix typed in a form is
        // unknown and makes OK ask whether to add it.
        data.codes(common::AFFIXES(), {"", "du Val"});
        // Created after the data exists, so every form started by open() runs against the seeded
        // tables.
        contexts = std::make_unique<rt::Contexts>();
    }
    void TearDown() override
    {
        // The contexts go before the tables are closed, so a form still running gives up its
        // context before the shared tables shut.
        contexts.reset();
        for (rt::db::Table *t : tables.openTables())
            t->close();
    }
    // Reads a third party by ID into the fixture's TIERS buffer. Clearing first stops a field left
    // from an earlier read from riding along. It is true only when get() returns 0, so read(2)
    // after an Annuler is false once record 2 has been removed.
    bool read(int id)
    {
        tiers->record().clear();
        tiers->setInteger("ID", id);
        return tiers->get("KEY_ID") == 0;
    }
    // Starts a procedure as a list would. The second lambda runs in the new context, opens the
    // given view there and, for a non-zero id, positions its buffer on that record before the form
    // reads it. An insert passes id 0 and leaves the buffer empty. The defaults open the plain
    // third-party form on TIERS.
    std::shared_ptr<formtest::Call> open(int request, int id = 0, const char *procedure = "MAJ_Tiers",
                                         const rt::db::TableDecl &view = common::TIERS())
    {
        return formtest::start(
            *contexts,
            [procedure](rt::Context &ctx) { return common::callProcedure(ctx, QString::fromLatin1(procedure)); },
            request, [id, &view](rt::Context &ctx) {
                // The table comes from the new context's own table set, not the fixture's, so the
                // form sees the record as another session would.
                rt::db::Table &t = ctx.local<rt::db::TableSet>()[view];
                t.open();
                t.record().clear();
                if (id) {
                    t.setInteger("ID", id);
                    // The result is ignored: if the id is absent, the buffer holds only the ID
                    // that was set.
                    t.get("KEY_ID");
                }
            });
    }
    // Finds the FicheTiers window that the call opened; every test checks it against nullptr
    // before touching a control.
    FicheTiers *form(const formtest::Call &call) { return formtest::window<FicheTiers>(*contexts, call); }
    // Fails the test if the call has not finished by the time waitUntil gives up.
    void finish(const formtest::Call &call) { ASSERT_TRUE(testsupport::waitUntil([&] { return call.done; })); }
    // Typing then leaving the control, as Tab does.
    void typeAndLeave(QWidget *w, const QString &text)
    {
        // Focus comes first so that the Tab really leaves this control and fires its leave
        // handling, such as capitals, title case, the town lookup or the phone check.
        w->setFocus();
        formtest::typeText(w, text);
        QTest::keyClick(w, Qt::Key_Tab);
        // Lets the events queued by the Tab run before the caller checks the result.
        formtest::settle();
    }

    // Members are built in declaration order, so tables exists before data is built on it, and
    // contexts is destroyed first.
    testsupport::TempProgramFolder folder;
    testsupport::MessageAnswers answers;
    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
    rt::db::Table *tiers = nullptr;
    std::unique_ptr<rt::Contexts> contexts;
};

TEST_F(MajTiers, ANewThirdPartyIsNumberedPrimedAndWrittenWithItsTownAffixAndPhone)
{
    // Ids 1 and 3 exist, so the new number is 4, one past the highest, not the free 2; it shows
    // zero-padded to six digits as "000004".
    data.thirdParty({.id = 1, .nom = "ELEVAGE"}).thirdParty({.id = 3, .nom = "DUPONT"});
    // Two towns of one postcode, in key order (not alphabetical), and another.
    data.row(common::COMMUNES(), {{"CODE_INSEE", "1"}, {"CP", "24200"}, {"VILLE", "Sarlat-la-Canéda"}})
        .row(common::COMMUNES(), {{"CODE_INSEE", "2"}, {"CP", "24200"}, {"VILLE", "Carsac-Aillac"}})
        .row(common::COMMUNES(), {{"CODE_INSEE", "3"}, {"CP", "24000"}, {"VILLE", "Périgueux"}});

    auto call = open(rt::request::Insert);
    FicheTiers *f = form(*call);
    ASSERT_NE(f, nullptr);
    // The insert caption ends with "(New)".
    EXPECT_EQ(f->windowTitle(), u("Ajouter un tiers  (New)"));
    testsupport::expectNothingClipped(f);
    EXPECT_EQ(control<QLabel>(f, "id")->text().trimmed(), "000004");
    EXPECT_EQ(control<QLineEdit>(f, "pays")->text(), "FRANCE");
    // The creation date is primed with today and shown through the @d06 picture.
    EXPECT_EQ(control<QLabel>(f, "creee")->text(), rt::picture::formatDate(rt::date::today(), u"@d06"));
    // The email link stays disabled while the email field is empty.
    EXPECT_FALSE(control<QPushButton>(f, "lienEmail")->isEnabled());

    // Leaving the name turns "martin" into capitals. Leaving the first name capitalises each word
    // and each part after a hyphen, accented letters included.
    typeAndLeave(control<QLineEdit>(f, "nom"), "martin");
    EXPECT_EQ(control<QLineEdit>(f, "nom")->text(), "MARTIN");
    typeAndLeave(control<QLineEdit>(f, "prenom"), u("jean-pierre éric"));
    EXPECT_EQ(control<QLineEdit>(f, "prenom")->text(), u("Jean-Pierre Éric"));
    // Leaving the postcode fills the town list with its two towns in key order, so Sarlat (code 1)
    // comes before Carsac (code 2) and is preselected; this form does not let a listed town be
    // typed.
    typeAndLeave(control<QLineEdit>(f, "codePostal"), "24200");
    QComboBox *ville = control<QComboBox>(f, "ville");
    EXPECT_FALSE(ville->isEditable());
    ASSERT_EQ(ville->count(), 2);
    EXPECT_EQ(ville->itemText(0), u("Sarlat-la-Canéda"));
    EXPECT_EQ(ville->currentText(), u("Sarlat-la-Canéda"));
    ville->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated(), so the signal is sent by hand, as a user's
    // pick would send it; the form then takes Carsac-Aillac.
    emit ville->activated(1);
    control<QCheckBox>(f, "proprietaire")->setChecked(true);
    // Twelve digits go in without separators; they are stored exactly as they are here.
    control<QLineEdit>(f, "telephone")->setText("055312345678");
    control<QLineEdit>(f, "email")->setText("jean@martin.fr");
    // A new affix: asked on OK, Yes adds it.
    control<QComboBox>(f, "affixe")->setFocus();
    // Typed into the combo's own line edit, so the affix is a text that is not yet in the affix
    // table.
    formtest::typeText(control<QComboBox>(f, "affixe")->lineEdit(), "des Trois Chênes");

    // Queues Yes for the question about the unknown affix; OK asks it before writing.
    answers.answer(YES, "Voulez-vous l'ajouter?");
    control<QPushButton>(f, "ok")->click();
    finish(*call);
    // The last message shown is that question, captioned as a record not found.
    EXPECT_EQ(answers.shown().back().caption, u("Enregistrement non trouvé!"));
    EXPECT_EQ(call->response, rt::response::Completed);
    ASSERT_TRUE(read(4));
    EXPECT_EQ(tiers->text("NOM"), "MARTIN");
    EXPECT_EQ(tiers->text("VILLE"), "Carsac-Aillac");
    EXPECT_EQ(tiers->text("CODEPOSTAL"), "24200");
    EXPECT_EQ(tiers->text("PAYS"), "FRANCE");
    EXPECT_EQ(tiers->text("PROPRIETAIRE"), "1");
    // The unchecked producer box is stored as an empty text, not as "0".
    EXPECT_EQ(tiers->text("PRODUCTEUR"), "");
    EXPECT_EQ(tiers->text("TELEPHONE"), "055312345678");
    EXPECT_EQ(tiers->text("AFFIXE"), u("des Trois Chênes"));
    EXPECT_EQ(tiers->integer("DATECREATION"), rt::date::today());
    // Answering Yes also wrote the new affix into the affix table, where its label key finds it.
    rt::db::Table &affixes = data.table(common::AFFIXES());
    affixes.record().clear();
    affixes.setText("LIBELLE", u("des Trois Chênes"));
    EXPECT_EQ(affixes.get("KEY_LIBELLE"), 0);
}

TEST_F(MajTiers, AnnulerDeletesTheNumberedRecordAndTheNumberIsUsedAgain)
{
    // With only id 1, the insert is numbered 2.
    data.thirdParty({.id = 1, .nom = "ELEVAGE"});
    auto call = open(rt::request::Insert);
    ASSERT_NE(form(*call), nullptr);
    EXPECT_EQ(control<QLabel>(form(*call), "id")->text().trimmed(), "000002");
    control<QPushButton>(form(*call), "annuler")->click();
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Cancelled);
    // Annuler on an insert removes record 2, which the form had already numbered, so the same
    // number comes back below.
    EXPECT_FALSE(read(2));

    auto again = open(rt::request::Insert);
    ASSERT_NE(form(*again), nullptr);
    EXPECT_EQ(control<QLabel>(form(*again), "id")->text().trimmed(), "000002");
    // Closing the window, with nothing typed, ends the call like Annuler.
    form(*again)->close();
    finish(*again);
}

TEST_F(MajTiers, AnEmptyNameStopsOkOnTheName)
{
    auto call = open(rt::request::Insert);
    FicheTiers *f = form(*call);
    ASSERT_NE(f, nullptr);
    // With an empty table the form is numbered 1; OK shows the required-name message, leaves the
    // call open and puts focus back on the name.
    answers.answer(OK, "Nom : obligatoire.");
    control<QPushButton>(f, "ok")->click();
    formtest::settle();
    EXPECT_FALSE(call->done);
    EXPECT_EQ(QApplication::focusWidget(), control<QLineEdit>(f, "nom"));
    f->close(); // closes without a question
    finish(*call);
    // Closing the unsaved insert leaves no record 1 behind.
    EXPECT_FALSE(read(1));
}

TEST_F(MajTiers, AChangeAfterAnotherConnectionsSaveShows38AndCtrlApostropheRecalls)
{
    // A modification date far in the past, so the write below must replace it with today.
    data.thirdParty({.id = 5, .nom = "DUPONT", .more = {{"DATEMODIFICATION", 1000}}});
    auto call = open(rt::request::Change, 5);
    FicheTiers *f = form(*call);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), u("Modifier un tiers  (DUPONT)"));
    {
        // A second table set on its own Connection stands for another workstation. It rewrites
        // record 5 after the form has read it, so the form's copy is now out of date.
        rt::db::TableSet other(std::make_shared<rt::db::Connection>());
        rt::db::Table &t = other[common::TIERS()];
        ASSERT_EQ(t.open(), 0);
        t.record().clear();
        t.setInteger("ID", 5);
        ASSERT_EQ(t.get("KEY_ID"), 0);
        t.setText("ADRESSE", "1 rue Haute");
        ASSERT_EQ(t.put(), 0);
        t.close();
    }
    QTest::keyClicks(control<QLineEdit>(f, "prenom"), "paul");
    // OK finds the record changed since it was read. Once the message is acknowledged, the form
    // reloads the record: the other station's address shows and the first name typed here is gone.
    answers.answer(OK, u("modifié par un autre poste"));
    control<QPushButton>(f, "ok")->click();
    formtest::settle();
    EXPECT_FALSE(call->done);
    EXPECT_EQ(control<QLineEdit>(f, "adresse")->text(), "1 rue Haute");
    EXPECT_EQ(control<QLineEdit>(f, "prenom")->text(), "");

    // Ctrl+' brings the lost first name back from the typing history, title-cased as "Paul".
    QTest::keyClick(control<QLineEdit>(f, "prenom"), Qt::Key_Apostrophe, Qt::ControlModifier);
    EXPECT_EQ(control<QLineEdit>(f, "prenom")->text(), "Paul");
    // This second OK writes over the reloaded record, so both the other station's address and the
    // recalled first name are kept.
    control<QPushButton>(f, "ok")->click();
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Completed);
    ASSERT_TRUE(read(5));
    EXPECT_EQ(tiers->text("PRENOM"), "Paul");
    EXPECT_EQ(tiers->text("ADRESSE"), "1 rue Haute");
    EXPECT_EQ(tiers->integer("DATEMODIFICATION"), rt::date::today()); // a written change is dated
}

TEST_F(MajTiers, APhoneOfTenOrTwelveDigitsShowsInItsGroupsAndAStoredTextThatDoesNotFitAsItStands)
{
    data.thirdParty({.id = 5,
                     .nom = "DUPONT",
                     .more = {{"TELEPHONE", "055312345678"},
                              {"FAX", "05 53 12"},
                              {"MOBILE", "0612345678"},
                              {"LONGITUDE", -4486076},
                              {"LATITUDE", 48390394}}});
    auto call = open(rt::request::Change, 5);
    FicheTiers *f = form(*call);
    ASSERT_NE(f, nullptr);
    // Twelve digits show as ###.#.##.##.##.## and ten as ##.##.##.##.##; the fax, which fits
    // neither, shows as stored.
    EXPECT_EQ(control<QLineEdit>(f, "telephone")->text(), "055.3.12.34.56.78");
    EXPECT_EQ(control<QLineEdit>(f, "fax")->text(), "05 53 12");
    EXPECT_EQ(control<QLineEdit>(f, "mobile")->text(), "06.12.34.56.78");
    // Coordinates with the decimal comma, west of Greenwich too.
    EXPECT_EQ(control<QLabel>(f, "longitude")->text().trimmed(), "-4,486076");
    // The coordinates are stored as millionths of a degree: -4486076 shows as -4,486076 and
    // 48390394 as 48,390394.
    EXPECT_EQ(control<QLabel>(f, "latitude")->text().trimmed(), "48,390394");
    // A typed number that does not fit is refused, the typing kept.
    QLineEdit *mobile = control<QLineEdit>(f, "mobile");
    answers.answer(OK, u("10 ou 12 chiffres attendus (##.##.##.##.## ou ###.#.##.##.##.##)."));
    mobile->selectAll();
    // "0612" has four digits, so leaving the field shows the message, keeps the typing and holds
    // the focus there.
    typeAndLeave(mobile, "0612");
    EXPECT_EQ(QApplication::focusWidget(), mobile);
    EXPECT_EQ(mobile->text(), "0612");
    // Separators are dropped on save: "066.1.12.34.56.78" is stored as 066112345678 and "01 34 56
    // 78 90" as 0134567890, while the untouched fax keeps its text.
    mobile->setText("066.1.12.34.56.78");
    QLineEdit *telephone = control<QLineEdit>(f, "telephone");
    telephone->setText("01 34 56 78 90");
    control<QPushButton>(f, "ok")->click();
    finish(*call);
    ASSERT_TRUE(read(5));
    EXPECT_EQ(tiers->text("MOBILE"), "066112345678");
    EXPECT_EQ(tiers->text("TELEPHONE"), "0134567890");
    EXPECT_EQ(tiers->text("FAX"), "05 53 12");
}

TEST_F(MajTiers, AddingATownStartsTheTownListByNameBesideTheForm)
{
    auto call = open(rt::request::Insert);
    FicheTiers *f = form(*call);
    ASSERT_NE(f, nullptr);
    // The town list opens by its name in a context of its own; the form stays.
    control<QPushButton>(f, "ajoutCommune")->click();
    // The list is found among the top-level windows by its visible title, as it is not a child of
    // the form.
    QWidget *list = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == "Liste des communes")
                list = w;
        return list != nullptr;
    }));
    // The form's call stays open while the list is up.
    EXPECT_FALSE(call->done);
    EXPECT_TRUE(f->isVisible());
    list->close();
    f->close();
    finish(*call);
}

// "Ajout d'une commune non référencée": the towns list opens over the
// form, the town form over the list; the town added there is the form's
// town as soon as the form is active again, without retyping the postcode.
TEST_F(MajTiers, ATownAddedFromTheFormOpensOverItAndBecomesItsTown)
{
    // Compares window centres, so the placement checks below do not depend on window sizes.
    const auto centre = [](const QWidget *w) { return w->frameGeometry().center(); };
    // Finds a visible top-level window by object name or by title; the town form is found by name
    // and the list by title.
    const auto shown = [](const QString &name) -> QWidget * {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && (w->objectName() == name || w->windowTitle() == name))
                return w;
        return nullptr;
    };
    auto call = open(rt::request::Insert);
    FicheTiers *f = form(*call);
    ASSERT_NE(f, nullptr);
    // Moving the form away from where windows open by default makes the centring checks below
    // meaningful.
    f->move(500, 250);
    typeAndLeave(control<QLineEdit>(f, "codePostal"), "69001");
    // The towns table is empty here, so the postcode offers no town.
    ASSERT_EQ(control<QComboBox>(f, "ville")->count(), 0);

    control<QPushButton>(f, "ajoutCommune")->click();
    kennel::reftables::ListeCommunes *list = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        list = qobject_cast<kennel::reftables::ListeCommunes *>(shown("Liste des communes"));
        return list != nullptr;
    }));
    // The list opens centred over the form, within 4 pixels counted along x and y together.
    EXPECT_LE((centre(list) - centre(f)).manhattanLength(), 4);
    list->insertButton()->click();
    QWidget *town = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] { return (town = shown("MAJ_Communes")) != nullptr; }));
    // The town form opens centred over the list in the same way.
    EXPECT_LE((centre(town) - centre(list)).manhattanLength(), 4);
    for (const auto &[field, text] : {std::pair{"CP", "69001"}, {"VILLE", "Lyon"}, {"CODE_INSEE", "69381"},
                                      {"LIEU", "Lyon (69)"}})
        control<QLineEdit>(town, field)->setText(u(text));
    control<QPushButton>(town, "OK")->click();
    // The town form hides once its OK has written the new town.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !town->isVisible(); }));
    list->close();

    // When the form becomes active again it looks the postcode up once more and picks the new
    // town, with no retyping.
    f->activateWindow();
    ASSERT_TRUE(testsupport::waitUntil([&] { return f->isActiveWindow(); }));
    EXPECT_EQ(control<QComboBox>(f, "ville")->currentText(), "Lyon");
    typeAndLeave(control<QLineEdit>(f, "nom"), "martin");
    control<QPushButton>(f, "ok")->click();
    finish(*call);
    ASSERT_TRUE(read(1));
    // The stored text can come back padded, so trailing blanks are trimmed before the compare.
    EXPECT_EQ(rt::db::trimRight(tiers->text("VILLE")), "Lyon");
}

TEST_F(MajTiers, ATownLongerThanItsFieldFindsItsEntryAndAnUnlistedTownStays)
{
    // The stored town keeps only its first 30 characters, yet the form still matches it to the
    // full listed name at index 0.
    const QString longTown = u("Saint-Rémy-de-la-Grande-Forêt-sur-Loire"); // 39 characters
    data.row(common::COMMUNES(), {{"CODE_INSEE", "1"}, {"CP", "45000"}, {"VILLE", longTown}})
        .row(common::COMMUNES(), {{"CODE_INSEE", "2"}, {"CP", "45000"}, {"VILLE", "Orléans"}})
        .thirdParty({.id = 5, .nom = "DUPONT", .more = {{"CODEPOSTAL", "45000"}, {"VILLE", longTown.left(30)}}})
        .thirdParty({.id = 6, .nom = "DURAND", .more = {{"CODEPOSTAL", "45000"}, {"VILLE", "Ailleurs"}}});
    auto call = open(rt::request::Change, 5);
    FicheTiers *f = form(*call);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(control<QComboBox>(f, "ville")->currentIndex(), 0);
    f->close();
    finish(*call);

    auto other = open(rt::request::Change, 6);
    ASSERT_NE(form(*other), nullptr);
    // "Ailleurs" is not among the towns of 45000: it still shows, with no entry selected, and OK
    // writes it unchanged.
    EXPECT_EQ(control<QComboBox>(form(*other), "ville")->currentIndex(), -1); // nothing highlighted
    control<QPushButton>(form(*other), "ok")->click();
    finish(*other);
    ASSERT_TRUE(read(6));
    EXPECT_EQ(tiers->text("VILLE"), "Ailleurs");
}

// --- The role forms: members of the same family on views of their own ------

// Each member opened for an insert: its caption, what it primes, what it
// shows and how its town is chosen.
TEST_F(MajTiers, EachRoleFormOpensAsItsVariantSays)
{
    using kennel::TiersForm;
    // One row per form of the family: the procedure and view it runs on, its insert caption,
    // primed country and owner box, web button text, number of statuses, which of account,
    // add-town and map show, and whether a listed town can be typed.
    const struct {
        const char *procedure;
        const rt::db::TableDecl &view;
        const char *caption, *pays, *proprietaire, *web;
        int statuses;
        bool coordinates, addTown, map, townTyped;
    } cases[] = {
        {"MAJ_Tiers", common::TIERS(), "Ajouter un tiers  (New)", "FRANCE", "", "Web", 5, true, true, true, false},
        {"MAJ_Clients", common::TIERS_ALIAS(), "Ajout d'un client", "FRANCE", "", "Web", 4, false, false, false, true},
        {"MAJ_Fournisseurs", common::TIERS_ALIAS_PRODUCTEUR(), "Ajout d'un Tiers", "", "1", "Site web", 5, true,
         true, true, true},
        {"MAJ_Producteurs", common::TIERS_ALIAS_PRODUCTEUR(), "Ajouter un tiers  (New)", "FRANCE", "", "Web", 5, true,
         false, true, true},
    };
    // Id 1 exists, so each insert is numbered 2, and the postcode 24200 has one listed town.
    data.thirdParty({.id = 1, .nom = "ELEVAGE"})
        .row(common::COMMUNES(), {{"CODE_INSEE", "1"}, {"CP", "24200"}, {"VILLE", "SARLAT"}});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.procedure);
        auto call = open(rt::request::Insert, 0, c.procedure, c.view);
        FicheTiers *f = form(*call);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), u(c.caption));
        testsupport::expectNothingClipped(f);
        EXPECT_EQ(control<QLabel>(f, "id")->text().trimmed(), "000002");
        EXPECT_EQ(control<QLineEdit>(f, "pays")->text(), c.pays);
        // Only the row primed with "1" expects the owner box checked.
        EXPECT_EQ(control<QCheckBox>(f, "proprietaire")->isChecked(), *c.proprietaire == '1');
        EXPECT_FALSE(control<QCheckBox>(f, "client")->isChecked());
        EXPECT_FALSE(control<QCheckBox>(f, "producteur")->isChecked());
        EXPECT_EQ(control<QPushButton>(f, "lienWeb")->text(), u(c.web));
        EXPECT_EQ(control<QComboBox>(f, "statut")->count(), c.statuses);
        EXPECT_EQ(control<QLabel>(f, "compte")->isVisible(), c.coordinates);
        EXPECT_EQ(control<QPushButton>(f, "ajoutCommune")->isVisible(), c.addTown);
        EXPECT_EQ(control<QPushButton>(f, "carte")->isVisible(), c.map);
        // At a postcode with towns (at one without, every town is typed).
        typeAndLeave(control<QLineEdit>(f, "codePostal"), "24200");
        EXPECT_EQ(control<QComboBox>(f, "ville")->isEditable(), c.townTyped);
        // Each insert is cancelled, so number 2 is free again for the next row; read(2) checks
        // that.
        control<QPushButton>(f, "annuler")->click();
        finish(*call);
        EXPECT_EQ(call->response, rt::response::Cancelled);
        EXPECT_FALSE(read(2));
    }
}

TEST_F(MajTiers, AnnulerAfterTypingClosesEveryRoleFormWithoutAQuestion)
{
    data.thirdParty({.id = 1, .nom = "ELEVAGE"});
    const struct {
        const char *procedure;
        const rt::db::TableDecl &view;
    } cases[] = {{"MAJ_Tiers", common::TIERS()},
                 {"MAJ_Clients", common::TIERS_ALIAS()},
                 {"MAJ_Fournisseurs", common::TIERS_ALIAS_PRODUCTEUR()},
                 {"MAJ_Producteurs", common::TIERS_ALIAS_PRODUCTEUR()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.procedure);
        auto call = open(rt::request::Insert, 0, c.procedure, c.view);
        FicheTiers *f = form(*call);
        ASSERT_NE(f, nullptr);
        // Typing a name gives each form a change it could ask about before closing.
        typeAndLeave(control<QLineEdit>(f, "nom"), "MARTIN");
        control<QPushButton>(f, "annuler")->click(); // no answer queued: a question fails
        finish(*call);
        EXPECT_EQ(call->response, rt::response::Cancelled);
        EXPECT_FALSE(read(2));
    }
}

// What each member types in capitals (Caps Lock on, the producer's country
// included, which comes after its town), how its two halves are drawn and
// where its map link stands when tabbing.
TEST_F(MajTiers, EachRoleFormTypesCapitalsInItsOwnFieldsAndPlacesItsMapLink)
{
    // Each row gives the texts expected after "ab" is typed at the end of each field, whether the
    // two halves are group boxes, the control Tab reaches from the town, and whether the form
    // stays in the frame.
    const struct {
        const char *procedure;
        const rt::db::TableDecl &view;
        const char *nom, *codePostal, *pays; // "ab" typed into each
        bool framed;
        const char *afterTown; // the control Tab reaches from the town
        bool inFrame;
    } cases[] = {
        {"MAJ_Tiers", common::TIERS(), "AB", "AB", "FRANCEAB", false, "pays", false},
        // The client form leaves Caps Lock alone; a postcode is a code in every member.
        {"MAJ_Clients", common::TIERS_ALIAS(), "ab", "AB", "FRANCEab", true, "pays", false},
        {"MAJ_Fournisseurs", common::TIERS_ALIAS_PRODUCTEUR(), "AB", "AB", "AB", false, "carte", true},
        {"MAJ_Producteurs", common::TIERS_ALIAS_PRODUCTEUR(), "AB", "AB", "FRANCEAB", false, "carte", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.procedure);
        auto call = open(rt::request::Insert, 0, c.procedure, c.view);
        FicheTiers *f = form(*call);
        ASSERT_NE(f, nullptr);
        for (const char *name : {"nom", "codePostal", "pays"}) {
            auto *edit = control<QLineEdit>(f, name);
            edit->setFocus();
            // Moves the cursor to the end without selecting, so "ab" is added after a primed
            // "FRANCE" rather than replacing it.
            edit->end(false);
            QTest::keyClicks(edit, "ab");
        }
        EXPECT_EQ(control<QLineEdit>(f, "nom")->text(), c.nom);
        EXPECT_EQ(control<QLineEdit>(f, "codePostal")->text(), c.codePostal);
        EXPECT_EQ(control<QLineEdit>(f, "pays")->text(), c.pays);
        // The client form's halves are framed groups, the others plain panels.
        for (const char *half : {"identite", "contact"}) {
            auto *w = f->findChild<QWidget *>(half);
            ASSERT_TRUE(w) << half;
            EXPECT_EQ(qobject_cast<QGroupBox *>(w) != nullptr, c.framed) << half;
        }
        auto *ville = control<QComboBox>(f, "ville");
        // An editable town combo takes focus and Tab through its line edit; a fixed one takes them
        // itself.
        QWidget *fromTown = ville->isEditable() ? static_cast<QWidget *>(ville->lineEdit()) : ville;
        // The postcode is emptied so that the town combo offers no listed towns when Tab leaves
        // it.
        control<QLineEdit>(f, "codePostal")->clear();
        ville->setFocus();
        formtest::settle();
        QTest::keyClick(fromTown, Qt::Key_Tab);
        formtest::settle();
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_EQ(QApplication::focusWidget()->objectName(), c.afterTown);
        // Only the supplier form belongs to the frame rather than to its caller.
        EXPECT_EQ(rt::win::keptInFrame(f), c.inFrame);
        control<QPushButton>(f, "annuler")->click();
        finish(*call);
    }
}

// The supplier form only adds: a change or a delete says so and leaves the
// record as it was.
TEST_F(MajTiers, TheSupplierFormRefusesAChangeWith20AndADeleteWith21)
{
    data.thirdParty({.id = 1, .nom = "ELEVAGE"});
    const struct {
        int request;
        const char *text;
    } cases[] = {{rt::request::Change, "appelée en modification"}, {rt::request::Delete, "appelée en suppression"}};
    // A supplier form opened to change or to delete shows its refusal and ends the call with no
    // form, so the answer is queued before it starts.
    for (const auto &c : cases) {
        answers.answer(OK, u(c.text));
        auto call = open(c.request, 1, "MAJ_Fournisseurs", common::TIERS_ALIAS_PRODUCTEUR());
        finish(*call);
        EXPECT_EQ(call->response, rt::response::Cancelled) << c.text;
        ASSERT_TRUE(read(1));
        EXPECT_EQ(tiers->text("NOM"), "ELEVAGE");
    }
    // Exactly one refusal for each of the two requests.
    EXPECT_EQ(answers.shown().size(), 2u);
}

// A town is found as the keys compare and takes the listed spelling; a
// postcode with no town in the towns table saves with an empty town.
TEST_F(MajTiers, AClientTakesTheListedTownAndAForeignPostcodeSavesWithoutTown)
{
    // 75001 has two towns. At 24200, Sarlat has the lower CODE_INSEE, yet Carsac is the one kept
    // below when nothing is typed.
    data.thirdParty({.id = 1, .nom = "ELEVAGE"})
        .row(common::COMMUNES(), {{"CODE_INSEE", "1"}, {"CP", "75001"}, {"VILLE", "PARIS"}})
        .row(common::COMMUNES(), {{"CODE_INSEE", "4"}, {"CP", "75001"}, {"VILLE", "ARRONDISSEMENT 1"}})
        .row(common::COMMUNES(), {{"CODE_INSEE", "2"}, {"CP", "24200"}, {"VILLE", "Sarlat"}})
        .row(common::COMMUNES(), {{"CODE_INSEE", "3"}, {"CP", "24200"}, {"VILLE", "Carsac"}});
    const struct {
        const char *cp, *typed, *stored;
    } cases[] = {
        {"75001", "paris", "PARIS"},
        {"24200", "", "Carsac"}, // empty: the first town in order
        {"B-1000", "", ""},      // no town for this postcode
    };
    // Id 1 is taken, so the three saves below write records 2, 3 and 4.
    int id = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cp);
        auto call = open(rt::request::Insert, 0, "MAJ_Clients", common::TIERS_ALIAS());
        FicheTiers *f = form(*call);
        ASSERT_NE(f, nullptr);
        typeAndLeave(control<QLineEdit>(f, "nom"), "Dupont");
        typeAndLeave(control<QLineEdit>(f, "codePostal"), c.cp);
        // Rows with no typed town leave the town as the postcode left it.
        if (*c.typed) {
            QComboBox *ville = control<QComboBox>(f, "ville");
            // Clearing first makes the typed text replace the preselected town rather than extend
            // it.
            ville->lineEdit()->clear();
            typeAndLeave(ville->lineEdit(), c.typed);
        }
        control<QPushButton>(f, "ok")->click();
        finish(*call);
        EXPECT_EQ(call->response, rt::response::Completed);
        // "paris" is saved as the listed "PARIS". "B-1000" has no town in the table, so the town
        // is saved empty.
        ASSERT_TRUE(read(++id));
        EXPECT_EQ(tiers->text("NOM"), "Dupont"); // no capitals in the client form
        EXPECT_EQ(tiers->text("VILLE"), c.stored);
    }
    // A town the postcode does not have is refused, and nothing is saved.
    auto call = open(rt::request::Insert, 0, "MAJ_Clients", common::TIERS_ALIAS());
    FicheTiers *f = form(*call);
    ASSERT_NE(f, nullptr);
    typeAndLeave(control<QLineEdit>(f, "nom"), "Martin");
    typeAndLeave(control<QLineEdit>(f, "codePostal"), "24200");
    QComboBox *ville = control<QComboBox>(f, "ville");
    ville->lineEdit()->clear();
    // "Lyon" is not a town of 24200: leaving the field shows one message, and the insert is then
    // cancelled without a question.
    answers.answer(OK, u("n'est pas dans la liste"));
    typeAndLeave(ville->lineEdit(), "Lyon");
    EXPECT_EQ(answers.shown().size(), 1u);
    control<QPushButton>(f, "annuler")->click(); // no question
    finish(*call);
    // Nothing was written after the last saved record.
    EXPECT_FALSE(read(id + 1));
}

// Every member of the family: a stored town the towns table lacks is shown
// and kept when another field changes, a town typed at a postcode the
// table does not know is kept, a known postcode offers its towns.
TEST_F(MajTiers, EveryFormKeepsAStoredOrForeignTownAndOffersTheTownsOfAKnownPostcode)
{
    formtest::seedTowns(data);
    // Each row names a form and its view, passed as a function, together with the four flags that
    // expectTownsKeptAndOffered checks that form against.
    const formtest::TownForm forms[] = {
        {"MAJ_Tiers", common::TIERS, true, true, false, true},
        {"MAJ_Clients", common::TIERS_ALIAS, true, false, true, false},
        {"MAJ_Fournisseurs", common::TIERS_ALIAS_PRODUCTEUR, false, false, true, true},
        {"MAJ_Producteurs", common::TIERS_ALIAS_PRODUCTEUR, true, false, true, true},
    };
    for (const auto &f : forms)
        formtest::expectTownsKeptAndOffered(*contexts, data, f);
}

// Deleting through the client form tests the rule set of its view: the
// producer of a breeding animal stays.
TEST_F(MajTiers, TheClientFormRefusesToDeleteTheProducerOfAnAnimal)
{
    // Animal 7 names third party 1 as its producer, which is what blocks the delete.
    data.thirdParty({.id = 1, .nom = "ELEVAGE"}).animal({.id = 7, .nom = "Ulka", .more = {{"PRODUCTEURID", 1}}});
    // One answer for each of the three messages the delete shows: the confirmation, the refusal
    // naming the animal table, and the closing question on the delete, answered Cancel.
    answers.answer(OK, u("supprimer l'enregistrement"));
    answers.answer(OK, u("référencé par le fichier Reproducteurs"));
    answers.answer(rt::msg::Cancel, u("suppression"));
    auto call = open(rt::request::Delete, 1, "MAJ_Clients", common::TIERS_ALIAS());
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Cancelled);
    // Third party 1 is still there after the refused delete.
    EXPECT_TRUE(read(1));
    EXPECT_EQ(answers.shown().size(), 3u);
}

} // namespace
