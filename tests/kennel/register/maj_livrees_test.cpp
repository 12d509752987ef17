// The register form offscreen, called as the register list calls it (its
// context's LIVREES buffer, the request in GLOBALREQUEST), the third-party
// pickers substituted: a new entry saved with its animal and links, Cancel,
// a closed record, a clash, an effect that fails, a picked animal, an exit,
// the delete request, and the picker that opens on entering a number.
#include "kennel/register/maj_livrees.h"

#include "kennel/register/impressions.h"

#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "runtime/date.h"
#include "runtime/form/form.h"
#include "runtime/list/picker.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/form_driver.h"
#include "tests/kennel/breeding_folder.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/procedure_substitute.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

namespace {

// Drives the register entry form through a formtest call that runs the MAJ_LivreES procedure,
// priming the call context's LIVREES buffer and the request before the form opens. The fixture
// seeds the code tables and four third parties. It replaces Select_Fournisseur and Select_Client
// with choisirTiers, so each button returns the third party set in a TiersPicker. Before any
// action that raises a message, a test registers the answer with MessageAnswers. Tests type into
// named controls, click, call ok or cancel, wait for the call to finish, and read the tables back
// through KennelData; printedRegister prints the register and reads the text of its PDF.
const int OK = rt::msg::Ok;

// The supplier and client pickers: "choose" the third party of `choix`
// (0: cancel), counting their calls.
struct TiersPicker {
    // The third party id the substitute picker loads; 0 makes the pick end as cancelled.
    qint32 choix = 0;
    // Counts every call, cancelled ones included; the focus test compares it against its expected
    // counts to see when the form opened a picker.
    int calls = 0;
};

// Sets the response to Cancelled first, so it stays Cancelled when choix is 0 or when get finds no
// row for that id. Otherwise the alias table's record holds the third party and the response
// becomes Completed, which is what the form reads after a pick.
rt::Task<> choisirTiers(rt::Context &ctx, const rt::db::TableDecl &alias, TiersPicker &p)
{
    ++p.calls;
    rt::db::Table &t = ctx.local<rt::db::TableSet>()[alias];
    ctx.GLOBALRESPONSE = rt::response::Cancelled;
    if (p.choix != 0) {
        const bool opened = !t.isOpen();
        if (opened)
            t.open();
        // Clears the record so that only ID is set when get looks the row up by KEY_ID.
        t.record().clear();
        t.setInteger("ID", p.choix);
        if (t.get(QStringLiteral("KEY_ID")) == 0)
            ctx.GLOBALRESPONSE = rt::response::Completed;
    }
    co_return;
}

// Runs the register print to the given output, then sets the flag that printedRegister polls.
rt::Task<> imprimer(rt::Context &ctx, kennel::impression::Sortie sortie, bool *done)
{
    co_await kennel::Impression_Registre_ES(ctx, sortie);
    *done = true;
}

// One REPROD_PROP row as liens reads it: the animal, the third party, and whether ACTUEL is
// non-empty; the defaulted == lets whole vectors of links be compared in order.
struct Lien {
    qint64 chien, tiers;
    bool actuel;
    bool operator==(const Lien &) const = default;
};

class RegisterForm : public testsupport::BreedingFolder {
protected:
    // History records are cleared so that a Ctrl+H in one test sees only the history that test
    // sets.
    void SetUp() override
    {
        BreedingFolder::SetUp();
        rt::form::clearHistoryRecords();
        common::TITULAIRE_AFFIXE = QStringLiteral("du Val");
        // The third parties' statuses drive the status tests: 7 offers Eleveur and a first name, 8
        // offers Particulier, 9 offers nothing, and 1 is ELEVAGE.
        data.codes(common::RACES(), {"Beagle"})
            .codes(common::AFFIXES(), {"du Val"})
            .codes(common::COULEURS(), {"Fauve"})
            .codes(common::POILS(), {"Court"})
            .thirdParty({.id = 1, .nom = "ELEVAGE"})
            .thirdParty({.id = 7, .nom = "DUPONT", .more = {{"PRENOM", "Jean"}, {"STATUT", "Eleveur"}}})
            .thirdParty({.id = 8, .nom = "MARTIN", .more = {{"STATUT", "Particulier"}}})
            .thirdParty({.id = 9, .nom = "LEROY"}); // no status of its own
    }
    // The contexts go first, so nothing still running in them sees the holder affix cleared.
    void TearDown() override
    {
        contexts.reset();
        common::TITULAIRE_AFFIXE.clear();
    }

    // The priming lambda runs in the call's context before MAJ_LivreES starts. It clears the
    // LIVREES record and memos and, for a non-zero id, loads that row by KEY_ID, so the form gets
    // the buffer the way the register list leaves it.
    std::shared_ptr<formtest::Call> open(int request, qint32 id = 0)
    {
        return formtest::start(
            *contexts, [](rt::Context &ctx) { return common::callProcedure(ctx, QStringLiteral("MAJ_LivreES")); },
            request, [id](rt::Context &ctx) {
                rt::db::Table &les = ctx.local<rt::db::TableSet>()[common::LIVREES()];
                les.record().clear();
                les.record().clearMemos();
                // An id of 0, as for Insert, leaves the buffer blank.
                if (id != 0) {
                    EXPECT_EQ(les.open(), 0);
                    les.setInteger("ID", id);
                    EXPECT_EQ(les.get(QStringLiteral("KEY_ID")), 0);
                }
            });
    }
    // The window the call's context shows, as a FicheLivreES; it is null when no form opens, as
    // with a closed record.
    kennel::FicheLivreES *form(const formtest::Call &call)
    {
        return formtest::window<kennel::FicheLivreES>(*contexts, call);
    }
    // Fails the test if the call does not reach done within waitUntil.
    void finish(const formtest::Call &call) { ASSERT_TRUE(testsupport::waitUntil([&] { return call.done; })); }
    void type(QWidget *f, const char *name, const QString &text)
    {
        ASSERT_TRUE(formtest::typeInto(f, name, text)) << name;
    }
    // Reports a missing control by name with EXPECT, because a gtest ASSERT cannot be used in a
    // function that returns a value.
    template <class W>
    W *child(QWidget *f, const char *name)
    {
        W *w = formtest::control<W>(f, name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The identity of a typed entry and its supplier, chosen with the button.
    void fillEntry(QWidget *f, const char *nom, const char *identification)
    {
        type(f, "IDENTIFICATION_NUM", QString::fromUtf8(identification));
        type(f, "NOM", QString::fromUtf8(nom));
        type(f, "DATENAISSANCE", QStringLiteral("02/05/2024"));
        type(f, "RACE", QStringLiteral("Beagle"));
        // The supplier picker answers with 7 (DUPONT, status Eleveur), so every entry filled this
        // way carries a supplier and its status.
        fournisseur.choix = 7;
        child<QPushButton>(f, "BUTTONFOURNISSEUR")->click();
        formtest::settle();
    }

    // Picks a third party with the supplier's or the client's button.
    void pick(QWidget *f, TiersPicker &picker, const char *button, qint32 id)
    {
        picker.choix = id;
        child<QPushButton>(f, button)->click();
        formtest::settle();
    }
    // Picks a status from a drop list as the user does.
    void pickStatus(QWidget *f, const char *name, const char *status)
    {
        // Looks the item up by its shown text and stops if the list lacks it; settle then lets the
        // form act on the change.
        auto *combo = child<QComboBox>(f, name);
        const int i = combo->findText(QString::fromUtf8(status));
        ASSERT_GE(i, 0) << status;
        combo->setCurrentIndex(i);
        formtest::settle();
    }
    // The text of the printed register, as its PDF reads.
    QString printedRegister()
    {
        // Prints in its own rt::Contexts with an unattended UI that writes registre.pdf into the
        // test folder. It waits both for done and for the context to be gone before reading the
        // file.
        rt::report::Unattended ui;
        rt::report::SilentProgress progress;
        ui.fileName = folder.file(QStringLiteral("registre.pdf"));
        bool done = false;
        rt::Contexts run;
        run.start([&](rt::Context &ctx) { return imprimer(ctx, kennel::impression::Sortie{&ui, &progress}, &done); });
        EXPECT_TRUE(testsupport::waitUntil([&] { return done && run.count() == 0; }));
        return testsupport::pdfText(ui.fileName);
    }
    // A register line's third party as printed: "<name> <initial>. / <status>".
    static bool printed(const QString &text, const char *name, const char *status)
    {
        // Matches, for example, name DUPONT with status Magasin in "DUPONT J. / Magasin". The
        // initial is optional, so "LEROY  . / Eleveur" also matches, and \b stops the status from
        // matching the start of a longer word.
        const QRegularExpression line(QStringLiteral("%1 +\\S?\\. / %2\\b")
                                          .arg(QString::fromUtf8(name), QString::fromUtf8(status)));
        return text.contains(line);
    }

    // Walks the table in KEY_ID order and collects each ID until next returns non-zero.
    QList<qint64> ids(const rt::db::TableDecl &decl)
    {
        rt::db::Table &t = data.table(decl);
        QList<qint64> out;
        t.set(QStringLiteral("KEY_ID"));
        while (t.next() == 0)
            out << t.integer("ID");
        return out;
    }
    // Loads one row by ID through KEY_ID. A failed get is reported with the table's label and the
    // id, and the record is still returned.
    rt::db::Record read(const rt::db::TableDecl &decl, qint64 id)
    {
        rt::db::Table &t = data.table(decl);
        t.record().clear();
        t.setInteger("ID", id);
        EXPECT_EQ(t.get(QStringLiteral("KEY_ID")), 0) << decl.label().toStdString() << " " << id;
        return t.record();
    }
    // The animal-to-third-party links in KEY_ID order, so expected vectors list them in that
    // order.
    std::vector<Lien> liens()
    {
        rt::db::Table &t = data.table(common::REPROD_PROP());
        std::vector<Lien> out;
        t.set(QStringLiteral("KEY_ID"));
        while (t.next() == 0)
            out.push_back({t.integer("IDCHIEN"), t.integer("TIERSID"), !t.text("ACTUEL").isEmpty()});
        return out;
    }

    testsupport::MessageAnswers answers;
    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
    // Held through a unique_ptr so that TearDown can destroy it before the fixture's other
    // members.
    std::unique_ptr<rt::Contexts> contexts = std::make_unique<rt::Contexts>();
    TiersPicker fournisseur, client;
    // The form's calls to Select_Fournisseur pick into the producer alias from fournisseur, and
    // its calls to Select_Client pick into TIERS_ALIAS from client.
    testsupport::ProcedureSubstitute selectFournisseur{
        QStringLiteral("Select_Fournisseur"),
        [this](rt::Context &ctx) { return choisirTiers(ctx, common::TIERS_ALIAS_PRODUCTEUR(), fournisseur); }};
    testsupport::ProcedureSubstitute selectClient{
        QStringLiteral("Select_Client"),
        [this](rt::Context &ctx) { return choisirTiers(ctx, common::TIERS_ALIAS(), client); }};
};

} // namespace

// Entry 4 and animal 2 already exist, so the new entry is expected to be numbered 5 and its new
// animal 3.
TEST_F(RegisterForm, ANewEntryIsPrimedNumberedAndSavedWithItsAnimalAndLinks)
{
    data.row(common::LIVREES(), {{"ID", 4}, {"NOM", "Ancien"}, {"DATEENTREE", 80000}});
    data.animal({.id = 2, .nom = "Atlas"});
    auto call = open(rt::request::Insert);
    auto *f = form(*call);
    ASSERT_NE(f, nullptr);
    testsupport::expectNothingClipped(f);
    EXPECT_EQ(f->windowTitle(), "Ajout d'une entrée.");
    const std::int32_t today = rt::date::today();
    const rt::db::Record &r = f->record();
    EXPECT_EQ(r.integer("ID"), 5);
    EXPECT_EQ(r.text("SEXE"), "F");
    EXPECT_EQ(r.text("FICHIERORIGINE"), "R");
    EXPECT_EQ(r.integer("DATEENTREE"), today);
    EXPECT_EQ(r.integer("DATECREATION"), today);
    EXPECT_EQ(r.integer("DATESORTIE"), 0);
    EXPECT_EQ(r.text("TYPESORTIE"), "");
    auto *onglets = child<QTabWidget>(f, "ONGLETS");
    EXPECT_EQ(onglets->currentIndex(), 0);
    // The second tab stays disabled while an entry is being added.
    EXPECT_FALSE(onglets->isTabEnabled(1));
    // No supplier yet: no status.
    EXPECT_FALSE(child<QComboBox>(f, "QUALITEFOURNISSEUR")->isVisible());

    fillEntry(f, "Ouzo", "250269");
    EXPECT_EQ(r.integer("FOURNISSEURID"), 7);
    EXPECT_EQ(child<QLabel>(f, "FOURNISSEURID_NOM")->text(), "DUPONT");
    EXPECT_EQ(child<QLabel>(f, "FOURNISSEURID_PRENOM")->text(), "Jean");
    EXPECT_TRUE(child<QComboBox>(f, "QUALITEFOURNISSEUR")->isVisible());
    EXPECT_EQ(r.text("QUALITEFOURNISSEUR"), "Eleveur"); // the third party's own
    // Saving writes the entry, creates the breeding animal it names, and links that animal to its
    // supplier and to the holder.
    f->ok();
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Completed);

    const rt::db::Record entree = read(common::LIVREES(), 5);
    EXPECT_EQ(entree.text("NOM"), "Ouzo");
    EXPECT_EQ(entree.integer("IDCHIEN"), 3);
    const rt::db::Record animal = read(common::REPRODUCTEURS(), 3);
    EXPECT_EQ(animal.text("NOM"), "Ouzo");
    EXPECT_EQ(animal.text("PRESENTELEVAGE"), "O");
    EXPECT_EQ(animal.integer("PRODUCTEURID"), 7);
    EXPECT_EQ(animal.integer("DATENAISSANCE"), rt::date::fromYmd(2024, 5, 2));
    // Animal 3 is linked to its supplier 7, not current, and to ELEVAGE (1) as its current owner.
    EXPECT_EQ(liens(), (std::vector<Lien>{{3, 7, false}, {3, 1, true}}));
}

// Empty items are skipped, so a blank entry may sit in each drop list beside the five statuses.
TEST_F(RegisterForm, TheSexOptionReadsInBracketsAndBothStatusesAreDropListsOfTheFive)
{
    auto call = open(rt::request::Insert);
    auto *f = form(*call);
    ASSERT_NE(f, nullptr);
    QStringList boxes;
    for (QGroupBox *g : f->findChildren<QGroupBox *>())
        boxes << g->title();
    EXPECT_TRUE(boxes.contains("[ Sexe ]")) << boxes.join(u'|').toStdString();
    for (const char *name : {"QUALITEFOURNISSEUR", "QUALITECLIENT"}) {
        SCOPED_TRACE(name);
        auto *statut = child<QComboBox>(f, name);
        EXPECT_FALSE(statut->isEditable());
        QStringList items;
        for (int i = 0; i < statut->count(); ++i)
            if (!statut->itemText(i).isEmpty())
                items << statut->itemText(i);
        EXPECT_EQ(items, (QStringList{"Particulier", "Eleveur", "Magasin", QString::fromUtf8("Vétérinaire"), "Autre"}));
    }
    f->cancel();
    finish(*call);
}

TEST_F(RegisterForm, CancelLeavesNoRecordAndTheNextEntryReusesTheNumber)
{
    data.row(common::LIVREES(), {{"ID", 4}, {"NOM", "Ancien"}});
    // The loop runs twice to show that a cancelled draft leaves no row behind, so the second
    // insert is offered 5 again.
    for (int i = 0; i < 2; ++i) {
        auto call = open(rt::request::Insert);
        auto *f = form(*call);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->record().integer("ID"), 5);
        type(f, "NOM", QStringLiteral("Provisoire"));
        f->cancel();
        finish(*call);
        EXPECT_EQ(call->response, rt::response::Cancelled);
        EXPECT_EQ(ids(common::LIVREES()), QList<qint64>{4});
    }
}

// Entry 1 has an exit date and type, so a Change request shows the refusal and opens no window.
TEST_F(RegisterForm, AClosedRecordOpensNoWindowAndADeleteRequestChangesNothing)
{
    data.row(common::LIVREES(), {{"ID", 1}, {"NOM", "Fini"}, {"DATEENTREE", 80000}, {"DATESORTIE", 80100},
                                 {"TYPESORTIE", "D"}, {"CAUSEDECES", "Age"}});
    answers.answer(OK, QStringLiteral("Vous ne pouvez modifier cette écriture"));
    auto call = open(rt::request::Change, 1);
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Cancelled);

    // A Delete request is answered the same way, and the row keeps its exit date and name.
    answers.answer(OK, QStringLiteral("suppression"));
    call = open(rt::request::Delete, 1);
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Cancelled);
    const rt::db::Record r = read(common::LIVREES(), 1);
    EXPECT_EQ(r.integer("DATESORTIE"), 80100);
    EXPECT_EQ(r.text("NOM"), "Fini");
}

// Entry 1 already holds identification 250269, so the same number typed again is refused on OK.
TEST_F(RegisterForm, ADuplicateAnimalIsRefusedNamingTheControlKeyAndTheFormStays)
{
    data.row(common::LIVREES(), {{"ID", 1},          {"NOM", "Ouzo"},   {"SEXE", "F"},          {"RACE", "Beagle"},
                                 {"FICHIERORIGINE", "R"}, {"IDENTIFICATION_NUM", "250269"}, {"DATEENTREE", 80000}});
    auto call = open(rt::request::Insert);
    auto *f = form(*call);
    ASSERT_NE(f, nullptr);
    fillEntry(f, "Ouzo", "250269");
    answers.answer(OK, QStringLiteral("LES:Key_Control"));
    f->ok();
    formtest::settle();
    // The call is still running and the form is still shown, and no animal or link was written.
    EXPECT_FALSE(call->done);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(ids(common::REPRODUCTEURS()), QList<qint64>{});
    EXPECT_TRUE(liens().empty());
    f->cancel();
    finish(*call);
    EXPECT_EQ(ids(common::LIVREES()), QList<qint64>{1});
}

TEST_F(RegisterForm, AnEffectThatFailsLeavesTheRegisterRowAsItWasAndNoAnimalOrLink)
{
    struct Case {
        testsupport::Animal existing;
        const char *message;
    };
    // Each case seeds an animal that makes saving the new one fail: one holds the last allowed id,
    // and the other has the typed name and birth date.
    const Case cases[] = {
        // The breeding animals' last id is taken.
        {{.id = common::ID_REPRODUCTEUR_MAX, .nom = "Dernier"}, "nombre maximal de reproducteurs"},
        // The stock already has an animal of that name, affix and birth date.
        {{.id = 2, .nom = "Ouzo", .naissance = rt::date::fromYmd(2024, 5, 2)}, "REP:Key_Nom_Affixe"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        data.animal(c.existing);
        auto call = open(rt::request::Insert);
        auto *f = form(*call);
        ASSERT_NE(f, nullptr);
        fillEntry(f, "Ouzo", "250269");
        answers.answer(OK, QString::fromUtf8(c.message));
        f->ok();
        formtest::settle();
        EXPECT_FALSE(call->done);
        EXPECT_EQ(ids(common::REPRODUCTEURS()), QList<qint64>{c.existing.id});
        EXPECT_TRUE(liens().empty());
        // The entry row is not written while the form stays open.
        EXPECT_EQ(data.table(common::LIVREES()).records(), 0); // still the form's draft
        // The failed save leaves the draft's animal number at 0.
        EXPECT_EQ(f->record().integer("IDCHIEN"), 0);
        f->cancel();
        finish(*call);
        EXPECT_EQ(call->response, rt::response::Cancelled);
        EXPECT_EQ(ids(common::LIVREES()), QList<qint64>{});
        ASSERT_EQ(data.table(common::REPRODUCTEURS()).empty(), 0);
    }
}

// Animal 6 is present as "E" and already has an identification, so picking it should only mark it
// present.
TEST_F(RegisterForm, APickedAnimalLocksIdentityAndOriginAndIsOnlyMarkedPresent)
{
    const int y = rt::date::year(rt::date::today());
    data.animal({.id = 6, .nom = "Gaia", .sexe = "F", .presence = "E", .race = "Beagle",
                 .naissance = rt::date::fromYmd(y - 2, 3, 4), .more = {{"IDENTIFICATION_NUM", "250111"}}});
    auto call = open(rt::request::Insert);
    auto *f = form(*call);
    ASSERT_NE(f, nullptr);
    child<QPushButton>(f, "BUTTONREPRODUCTEUR")->click();
    rt::Context *ctx = contexts->find(call->context);
    rt::list::Picker *picker = nullptr;
    // The breeding-stock picker opens in the form's own context; the test waits until it is that
    // context's window and visible before selecting.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        picker = qobject_cast<rt::list::Picker *>(ctx->window());
        return picker && picker->isVisible();
    }));
    QTest::qWait(50);
    picker->selectButton()->click();
    // Selecting returns the context to the form, which then shows the copied animal.
    ASSERT_TRUE(testsupport::waitUntil([&] { return ctx->window() == f; }));
    formtest::settle();
    EXPECT_EQ(f->record().text("NOM"), "Gaia");
    EXPECT_EQ(f->record().integer("IDCHIEN"), 6);
    EXPECT_TRUE(f->animalChoisi());
    // Once an animal is picked, its name and the origin group are locked.
    EXPECT_FALSE(child<QLineEdit>(f, "NOM")->isEnabled());
    EXPECT_FALSE(child<QGroupBox>(f, "ORIGINE")->isEnabled());
    fournisseur.choix = 7;
    child<QPushButton>(f, "BUTTONFOURNISSEUR")->click();
    formtest::settle();
    f->ok();
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Completed);
    // Picking reuses animal 6: it only changes from E to O, and no new animal or link is made.
    EXPECT_EQ(read(common::REPRODUCTEURS(), 6).text("PRESENTELEVAGE"), "O");
    EXPECT_EQ(ids(common::REPRODUCTEURS()), QList<qint64>{6});
    EXPECT_TRUE(liens().empty());
    EXPECT_EQ(read(common::LIVREES(), 1).integer("IDCHIEN"), 6);
}

// Entry 1 has no exit yet, so a Change request opens the exit side of the form.
TEST_F(RegisterForm, AnExitIsPrimedAsASaleOfTodayAndMovesTheOwner)
{
    data.animal({.id = 3, .nom = "Ulka", .presence = "O", .affixe = "du Val"})
        .row(common::REPROD_PROP(), {{"ID", 1}, {"IDCHIEN", 3}, {"TIERSID", 1}, {"ACTUEL", "1"}})
        .row(common::LIVREES(), {{"ID", 1},        {"NOM", "Ulka"},     {"SEXE", "F"},
                                 {"RACE", "Beagle"}, {"IDCHIEN", 3},      {"FICHIERORIGINE", "R"},
                                 {"DATEENTREE", 80000}, {"FOURNISSEURID", 7}, {"QUALITEFOURNISSEUR", "Autre"}});
    auto call = open(rt::request::Change, 1);
    auto *f = form(*call);
    ASSERT_NE(f, nullptr);
    testsupport::expectNothingClipped(f);
    EXPECT_EQ(f->windowTitle(), "Ajout d'une sortie.");
    EXPECT_EQ(f->record().integer("DATESORTIE"), rt::date::today());
    // An exit is primed as a sale (C) dated today; the name and the entry tab are locked, and the
    // cause field is hidden.
    EXPECT_EQ(f->record().text("TYPESORTIE"), "C");
    EXPECT_FALSE(child<QLineEdit>(f, "NOM")->isEnabled());
    EXPECT_FALSE(child<QTabWidget>(f, "ONGLETS")->isTabEnabled(0));
    EXPECT_FALSE(child<QLineEdit>(f, "CAUSEDECES")->isVisible());
    // A sale needs its client.
    answers.answer(OK, QStringLiteral("Référence client obligatoire"));
    f->ok();
    formtest::settle();
    // A refused save puts the focus on the field it names.
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(f, "CLIENTID"));
    client.choix = 8;
    child<QPushButton>(f, "BUTTONCLIENT")->click();
    formtest::settle();
    // Client 8's own status, Particulier, is offered as soon as the client is picked.
    EXPECT_EQ(f->record().text("QUALITECLIENT"), "Particulier");
    f->ok();
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Completed);
    const rt::db::Record r = read(common::LIVREES(), 1);
    EXPECT_EQ(r.integer("CLIENTID"), 8);
    EXPECT_EQ(r.text("QUALITEFOURNISSEUR"), "Autre"); // an exit leaves the entry as it was
    // The sale marks the animal I, makes the old owner link not current, and adds a current link
    // to client 8.
    EXPECT_EQ(read(common::REPRODUCTEURS(), 3).text("PRESENTELEVAGE"), "I");
    EXPECT_EQ(liens(), (std::vector<Lien>{{3, 1, false}, {3, 8, true}}));
}

// Entry 1 has client 8 set in advance, so the test can show that an R exit drops it.
TEST_F(RegisterForm, AReproductionExitShowsAndRequiresTheCauseAndKeepsNoClient)
{
    data.animal({.id = 3, .nom = "Ulka", .presence = "O", .affixe = "des Autres"})
        .row(common::LIVREES(), {{"ID", 1}, {"NOM", "Ulka"}, {"IDCHIEN", 3}, {"FICHIERORIGINE", "R"},
                                 {"DATEENTREE", 80000}, {"FOURNISSEURID", 7}, {"CLIENTID", 8}});
    auto call = open(rt::request::Change, 1);
    auto *f = form(*call);
    ASSERT_NE(f, nullptr);
    // Choosing the R exit type shows the cause field, and the cause is then required.
    child<QRadioButton>(f, "TYPESORTIE_R")->click();
    formtest::settle();
    EXPECT_TRUE(child<QLineEdit>(f, "CAUSEDECES")->isVisible());
    answers.answer(OK, QStringLiteral("Cause du décès obligatoire"));
    f->ok();
    formtest::settle();
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(f, "CAUSEDECES"));
    type(f, "CAUSEDECES", QStringLiteral("Prêt"));
    f->ok();
    finish(*call);
    EXPECT_EQ(call->response, rt::response::Completed);
    const rt::db::Record r = read(common::LIVREES(), 1);
    EXPECT_EQ(r.integer("CLIENTID"), 0);
    EXPECT_EQ(r.text("QUALITECLIENT"), "");
    EXPECT_EQ(r.text("TYPESORTIE"), "R");
    // After an R exit the animal is marked E, and the client id and status are saved empty.
    EXPECT_EQ(read(common::REPRODUCTEURS(), 3).text("PRESENTELEVAGE"), "E");
}

TEST_F(RegisterForm, ANumberOpensItsPickerOnlyWhenTheUserMovesIntoItAndNoThirdPartyHasIt)
{
    auto call = open(rt::request::Insert);
    auto *f = form(*call);
    ASSERT_NE(f, nullptr);
    auto *numero = child<QLineEdit>(f, "FOURNISSEURID");
    auto *nom = child<QLineEdit>(f, "NOM");
    // Each step moves the focus to NOM and then into the number with the step's reason, and
    // compares the total count of picker calls.
    struct Step {
        Qt::FocusReason reason;
        int calls;
    };
    // The picker cancels each time: a return of the focus never reopens it.
    const Step steps[] = {{Qt::TabFocusReason, 1},          {Qt::ActiveWindowFocusReason, 1},
                          {Qt::OtherFocusReason, 1},        {Qt::PopupFocusReason, 1},
                          {Qt::MouseFocusReason, 2},        {Qt::BacktabFocusReason, 3}};
    for (const Step &s : steps) {
        nom->setFocus(Qt::OtherFocusReason);
        formtest::settle();
        numero->setFocus(s.reason);
        formtest::settle();
        EXPECT_EQ(fournisseur.calls, s.calls) << s.reason;
    }
    // A number that names a third party opens nothing.
    f->record().setInteger("FOURNISSEURID", 7);
    f->redisplay();
    nom->setFocus(Qt::OtherFocusReason);
    numero->setFocus(Qt::TabFocusReason);
    formtest::settle();
    EXPECT_EQ(fournisseur.calls, 3);
    f->cancel();
    finish(*call);
}

TEST_F(RegisterForm, ThePuppyNoteTheCodeQuestionsAndTheHistoryKey)
{
    auto call = open(rt::request::Insert);
    auto *f = form(*call);
    ASSERT_NE(f, nullptr);
    // "Chiot extérieur": the note, then no pick from the breeding stock.
    answers.answer(OK, QStringLiteral("que pour entrer un chiot"));
    child<QRadioButton>(f, "ORIGINE_C")->click();
    formtest::settle();
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(answers.shown()[0].caption, "Note importante!");
    EXPECT_EQ(f->record().text("FICHIERORIGINE"), "C");
    EXPECT_FALSE(child<QPushButton>(f, "BUTTONREPRODUCTEUR")->isEnabled());

    // A code not in its table: each field's own caption and question.
    struct Case {
        const char *field, *value, *caption, *question;
    };
    const Case cases[] = {
        {"AFFIXE", "des Bois", "Affixe non trouvé!", "Voulez-vous l'ajouter?"},
        {"RACE", "Carlin", "Race non trouvée", "Voulez-vous l'ajouter?"},
        {"COULEUR", "Bringé", "Cette couleur n'existe pas!", "Voulez-vous l'ajouter?"},
        {"POIL", "Dur", "Cette texture n'existe pas!", "Vouler-vous l'ajouter?"},
    };
    // Each unknown code raises its own question; the question is answered Yes, moving the focus to
    // NOM triggers the check, and the typed value stays in the record.
    for (const Case &c : cases) {
        answers.answer(rt::msg::Yes, QString::fromUtf8(c.question));
        type(f, c.field, QString::fromUtf8(c.value));
        child<QLineEdit>(f, "NOM")->setFocus(Qt::TabFocusReason);
        formtest::settle();
        EXPECT_EQ(answers.shown().back().caption, QString::fromUtf8(c.caption)) << c.field;
        EXPECT_EQ(f->record().text(QString::fromLatin1(c.field)), QString::fromUtf8(c.value));
    }
    // POILS held Court and now also holds Dur, which the Yes answer added.
    EXPECT_EQ(data.table(common::POILS()).records(), 2);

    // Ctrl+H: the focused field from the last entry completed.
    rt::form::historyRecord(QStringLiteral("MAJ_LivreES"), common::LIVREES()).setText("NOM", "Souvenir");
    auto *nom = child<QLineEdit>(f, "NOM");
    nom->setFocus();
    QTest::keyClick(nom, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(f->record().text("NOM"), "Souvenir");
    f->cancel();
    finish(*call);
}

TEST_F(RegisterForm, AViewAddsNothingToTheCodeTablesAndOkWritesNothing)
{
    data.row(common::LIVREES(), {{"ID", 1}, {"NOM", "Vue"}, {"RACE", "Beagle"}, {"DATEENTREE", 80000}});
    // In a View, an unknown race only raises a message, and RACES keeps its single code.
    auto call = open(rt::request::View, 1);
    auto *f = form(*call);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Visualisation");
    answers.answer(OK, QStringLiteral("n'est pas dans la liste"));
    type(f, "RACE", QStringLiteral("Nouvelle"));
    child<QLineEdit>(f, "NOM")->setFocus(Qt::TabFocusReason);
    formtest::settle();
    EXPECT_EQ(data.table(common::RACES()).records(), 1);
    // OK in a View leaves the form open, and the row keeps its race.
    f->ok();
    formtest::settle();
    EXPECT_TRUE(f->isVisible());
    f->cancel();
    finish(*call);
    EXPECT_EQ(read(common::LIVREES(), 1).text("RACE"), "Beagle");
}

// The status on screen is the one saved and printed: choosing a third party
// offers its own status, the user's choice stays whatever is chosen after it,
// and a blank status is refused.
TEST_F(RegisterForm, TheSupplierStatusSavedAndPrintedIsTheOneShown)
{
    struct Case {
        qint32 tiers;
        const char *offered; // shown once the third party is chosen
        const char *chosen;  // then picked by the user ("": nothing)
        qint32 then;         // another supplier chosen afterwards (0: none)
        const char *saved;   // "": refused, then "Autre" picked and saved
        const char *name;    // as the register prints it
    };
    // The fifth case picks 7 (Eleveur) and then 8 without a choice, so 8's Particulier is saved;
    // the sixth case chose Magasin before switching to 8, so Magasin stays.
    const Case cases[] = {
        {9, "", "", 0, "", "LEROY"},
        {9, "", "Eleveur", 0, "Eleveur", "LEROY"},
        {7, "Eleveur", "", 0, "Eleveur", "DUPONT"},
        {7, "Eleveur", "Magasin", 0, "Magasin", "DUPONT"},
        {7, "Eleveur", "", 8, "Particulier", "MARTIN"},
        {7, "Eleveur", "Magasin", 8, "Magasin", "MARTIN"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(n);
        auto call = open(rt::request::Insert);
        auto *f = form(*call);
        ASSERT_NE(f, nullptr);
        // n is incremented here, so the cases are saved as entries 1 to 6 in an empty register,
        // which read uses as ids; the identification numbers 250001 to 250006 never clash.
        const QByteArray nom = "Chien" + QByteArray::number(++n);
        type(f, "IDENTIFICATION_NUM", QString::number(250000 + n));
        type(f, "NOM", QString::fromLatin1(nom));
        type(f, "DATENAISSANCE", QStringLiteral("02/05/2024"));
        type(f, "RACE", QStringLiteral("Beagle"));
        pick(f, fournisseur, "BUTTONFOURNISSEUR", c.tiers);
        auto *statut = child<QComboBox>(f, "QUALITEFOURNISSEUR");
        EXPECT_EQ(statut->currentText(), c.offered);
        EXPECT_EQ(f->record().text("QUALITEFOURNISSEUR"), c.offered);
        if (*c.chosen)
            pickStatus(f, "QUALITEFOURNISSEUR", c.chosen);
        if (c.then)
            pick(f, fournisseur, "BUTTONFOURNISSEUR", c.then);
        QString saved = QString::fromUtf8(c.saved);
        // An empty expected status means OK must be refused with the focus on the status, after
        // which Autre is picked and saved.
        if (saved.isEmpty()) {
            answers.answer(OK, QStringLiteral("Qualité fournisseur obligatoire"));
            f->ok();
            formtest::settle();
            ASSERT_FALSE(call->done);
            // The status drop list, or its line edit, takes the typing.
            EXPECT_TRUE(QApplication::focusWidget() == statut || QApplication::focusWidget() == statut->lineEdit());
            saved = QStringLiteral("Autre");
            pickStatus(f, "QUALITEFOURNISSEUR", "Autre");
        }
        EXPECT_EQ(statut->currentText(), saved);
        f->ok();
        finish(*call);
        EXPECT_EQ(call->response, rt::response::Completed);
        EXPECT_EQ(read(common::LIVREES(), n).text("QUALITEFOURNISSEUR"), saved);
    }
    const QString registre = printedRegister();
    n = 0;
    for (const Case &c : cases) {
        // Refused cases are expected to print Autre, the status that was picked afterwards.
        const QByteArray saved = *c.saved ? QByteArray(c.saved) : QByteArray("Autre");
        EXPECT_TRUE(printed(registre, c.name, saved.constData())) << ++n << " " << c.name << " / " << saved.constData();
    }
}

// An exit saves the client's status as shown and leaves the entry's fields
// as they were: a puppy's entry keeps the "Elevage" its litter wrote.
TEST_F(RegisterForm, AnExitSavesTheClientStatusShownAndLeavesTheEntryAsItWas)
{
    struct Case {
        qint32 client;
        const char *offered;
        const char *chosen;
        const char *saved; // "": refused, then "Autre" picked and saved
        const char *name;
    };
    const Case cases[] = {
        {9, "", "", "", "LEROY"},
        {9, "", "Magasin", "Magasin", "LEROY"},
        {8, "Particulier", "", "Particulier", "MARTIN"},
        {8, "Particulier", "Eleveur", "Eleveur", "MARTIN"},
    };
    qint32 id = 0;
    for (const Case &c : cases) {
        ++id;
        SCOPED_TRACE(id);
        // Each case seeds a puppy and an entry whose animal number is DECALAGE_ID_CHIOT plus the
        // id, with supplier 1 and the status Elevage.
        data.puppy({.id = id, .nom = QStringLiteral("Chiot%1").arg(id)})
            .row(common::LIVREES(), {{"ID", id},
                                     {"NOM", QStringLiteral("Chiot%1").arg(id)},
                                     {"IDCHIEN", common::DECALAGE_ID_CHIOT + id},
                                     {"FICHIERORIGINE", "C"},
                                     {"DATEENTREE", 80000},
                                     {"FOURNISSEURID", 1},
                                     {"QUALITEFOURNISSEUR", "Elevage"}});
        auto call = open(rt::request::Change, id);
        auto *f = form(*call);
        ASSERT_NE(f, nullptr);
        // Picking client 9 offers no status, while picking 8 offers Particulier.
        pick(f, client, "BUTTONCLIENT", c.client);
        auto *statut = child<QComboBox>(f, "QUALITECLIENT");
        EXPECT_EQ(statut->currentText(), c.offered);
        if (*c.chosen)
            pickStatus(f, "QUALITECLIENT", c.chosen);
        QString saved = QString::fromUtf8(c.saved);
        if (saved.isEmpty()) {
            answers.answer(OK, QStringLiteral("Qualité du client obligatoire"));
            f->ok();
            formtest::settle();
            ASSERT_FALSE(call->done);
            // The status drop list, or its line edit, takes the typing.
            EXPECT_TRUE(QApplication::focusWidget() == statut || QApplication::focusWidget() == statut->lineEdit());
            saved = QStringLiteral("Autre");
            pickStatus(f, "QUALITECLIENT", "Autre");
        }
        f->ok();
        finish(*call);
        EXPECT_EQ(call->response, rt::response::Completed);
        const rt::db::Record r = read(common::LIVREES(), id);
        EXPECT_EQ(r.integer("CLIENTID"), c.client);
        EXPECT_EQ(r.text("QUALITECLIENT"), saved);
        // The exit leaves the supplier and its Elevage status as the litter wrote them.
        EXPECT_EQ(r.integer("FOURNISSEURID"), 1);
        EXPECT_EQ(r.text("QUALITEFOURNISSEUR"), "Elevage");
    }
    const QString registre = printedRegister();
    // ELEVAGE has no first name, so all four entries print without an initial as "ELEVAGE . /
    // Elevage".
    EXPECT_EQ(registre.count(QRegularExpression(QStringLiteral("ELEVAGE +\\. / Elevage\\b"))), 4);
    id = 0;
    for (const Case &c : cases) {
        const QByteArray saved = *c.saved ? QByteArray(c.saved) : QByteArray("Autre");
        EXPECT_TRUE(printed(registre, c.name, saved.constData())) << ++id << " " << c.name << " / " << saved.constData();
    }
}
