// The invoicing program's third parties, offscreen: its MAJ_Tiers (the
// account through the chart's picker, the links, the delete refused by an
// invoice, the empty affix) and its Select_Tiers (first tab, role and
// letter, the owner mark, the form called and closed, an empty table).
#include "invoicing/customers/tiers.h"
#include "tests/invoicing/dossier_facturation.h"

#include "common/integrity/relations.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "common/typed_procedure.h"
#include "invoicing/accounts/liste_plan_comptable.h"
#include "invoicing/frame/invoicing_globals.h"
#include "runtime/desktop.h"
#include "runtime/form/form.h"
#include "runtime/list/picker.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/form_driver.h"
#include "tests/common/form/tiers_towns.h"
#include "tests/support/close_contexts.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/list_models.h"
#include "tests/support/message_answers.h"
#include "tests/support/program_folder.h"
#include "tests/support/procedure_substitute.h"
#include "tests/support/qt_print.h"
#include "tests/support/wait.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

using common::FicheTiers;
using formtest::control;
using rt::list::Picker;

namespace {

// Builds a QString from UTF-8 bytes, so the accented captions and texts below, such as
// "Sélectionner", compare as they are written.
QString u(const char *s) { return QString::fromUtf8(s); }

// Adds to the invoicing folder fixture a desktop hook that records opened links, scripted answers
// to messages, and the result of the last third-party picker.
class TiersFacturation : public testsupport::DossierFacturation {
protected:
    // Order matters: the base folder is set up first, then the form history is emptied, then the
    // desktop hook is replaced so that links go into `opened` instead of a browser; the hook
    // reports success.
    void SetUp() override
    {
        DossierFacturation::SetUp();
        rt::form::clearHistoryRecords();
        rt::desktop::setOpenHook([this](const QUrl &url) {
            opened << url.toString();
            return true;
        });
    }
    // The base is torn down first, then the hook is reset. CHOIXONGLET is cleared because the
    // picker's first tab follows it: "Clie" opens on "Clients", so a leftover value would change
    // the next test.
    void TearDown() override
    {
        DossierFacturation::TearDown();
        rt::desktop::setOpenHook({});
        invoicing::CHOIXONGLET.clear();
        // The chart's own picker back for the next test, whatever this one
        // put in its place.
        common::registerTypedProcedure<common::ChoixCompte &>(QStringLiteral("Liste_PlanComptable_Alias1"),
                                                              &invoicing::comptes::choisirCompte);
    }

    // Starts MAJ_Tiers in a new context with `request`. The setup lambda runs in that context
    // before the call: it opens TIERS in the context's own table set and empties the record. For a
    // nonzero id it loads that row by KEY_ID, so Change and Delete act on it; id 0 leaves an empty
    // record, as Insert wants.
    std::shared_ptr<formtest::Call> openForm(int request, int id = 0)
    {
        return formtest::start(
            contexts, [](rt::Context &ctx) { return common::callProcedure(ctx, QStringLiteral("MAJ_Tiers")); },
            request, [id](rt::Context &ctx) {
                rt::db::Table &t = ctx.local<rt::db::TableSet>()[common::TIERS()];
                t.open();
                t.record().clear();
                if (id) {
                    t.setInteger("ID", id);
                    t.get("KEY_ID");
                }
            });
    }
    // The FicheTiers window shown for that call.
    FicheTiers *form(const formtest::Call &call) { return formtest::window<FicheTiers>(contexts, call); }
    // Reads one field from the test's own TIERS instance, looked up by ID through KEY_ID, where a
    // result of 0 means found. Right padding is trimmed. A missing row gives "?", so it cannot be
    // confused with an empty field ("").
    QString stored(int id, const char *f)
    {
        rt::db::Table &t = data.table(common::TIERS());
        t.record().clear();
        t.setInteger("ID", id);
        return t.get("KEY_ID") == 0 ? rt::db::trimRight(t.text(QString::fromLatin1(f))) : QStringLiteral("?");
    }

    // Select_Tiers called as the invoice form calls it; the picker.
    struct Choice {
        // Set last in callPicker, after response and id, so chosen() sees both once it is true;
        // the -1 defaults show a value never written.
        bool done = false;
        int response = -1;
        qint64 id = -1;
    };
    // A coroutine of its own: its parameters live in its frame.
    static rt::Task<> callPicker(rt::Context &ctx, std::shared_ptr<Choice> choice, qint32 id)
    {
        // The caller's third party, which the picker opens on.
        rt::db::Table &t = ctx.local<rt::db::TableSet>()[common::TIERS()];
        // The picker opens on this ID: startPicker(3) highlights row 3. With id 0 no row is
        // highlighted.
        t.record().clear();
        t.setInteger("ID", id);
        // The same request the invoice form sends, so Select_Tiers acts as a chooser and not as a
        // plain list.
        ctx.GLOBALREQUEST = rt::request::Select;
        co_await common::callProcedure(ctx, QStringLiteral("Select_Tiers"));
        // The chosen third party is read back from the context's TIERS record. With an empty table
        // it stays at the id that was set, 0.
        choice->response = ctx.GLOBALRESPONSE;
        choice->id = ctx.local<rt::db::TableSet>()[common::TIERS()].integer("ID");
        choice->done = true;
    }
    // The Choice is kept in choice_ so chosen() reads the latest picker. The lambda captures the
    // shared_ptr by value, which keeps it alive for the coroutine. The cast yields nullptr if the
    // context's window is not a Picker, and the callers' ASSERT_TRUE catches that.
    Picker *startPicker(qint32 id = 0)
    {
        auto choice = std::make_shared<Choice>();
        choice_ = choice;
        const int n = contexts.start([choice, id](rt::Context &ctx) { return callPicker(ctx, choice, id); });
        auto *p = qobject_cast<Picker *>(testsupport::waitForWindow(contexts, n));
        QTest::qWait(50); // the first read, queued at showing
        return p;
    }
    // Waits for callPicker to finish and returns what waitUntil reports, so a picker that never
    // returns fails the ASSERT.
    bool chosen() { return testsupport::waitUntil([&] { return choice_->done; }); }

    // Messages are answered from this script; shown() keeps what was displayed, with its caption.
    testsupport::MessageAnswers answers;
    QStringList opened;
    std::shared_ptr<Choice> choice_;
};

// The chart picker is replaced by one that records each ChoixCompte it is asked for and returns
// `answer`; only Completed writes 4110001.
TEST_F(TiersFacturation, TheAccountComesFromTheChartsPickerAndACancelKeepsIt)
{
    data.thirdParty({.id = 1, .nom = "MARTIN", .more = {{"COMPTE", "4110000"}}});
    data.row(common::PLANCOMPTABLE(), {{"COMPTE", "4110000"}, {"INTITULE", "Clients"}});
    std::vector<common::ChoixCompte> asked;
    // Captured by reference: setting it to Cancelled further down changes what the next click
    // gets.
    int answer = rt::response::Completed;
    common::registerTypedProcedure<common::ChoixCompte &>(
        QStringLiteral("Liste_PlanComptable_Alias1"),
        [&](rt::Context &ctx, common::ChoixCompte &c) -> rt::Task<int> {
            EXPECT_EQ(ctx.GLOBALREQUEST, rt::request::Select);
            asked.push_back(c);
            if (answer == rt::response::Completed)
                c.compte = QStringLiteral("4110001");
            co_return answer;
        });
    auto call = openForm(rt::request::Change, 1);
    FicheTiers *f = form(*call);
    ASSERT_TRUE(f);
    testsupport::expectNothingClipped(f);
    auto *compte = control<QLineEdit>(f, "compteChoisi");
    EXPECT_EQ(compte->text(), "4110000");
    // Read-only, so the account changes only through the chart's picker.
    EXPECT_TRUE(compte->isReadOnly());

    control<QPushButton>(f, "planComptable")->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return compte->text() == "4110001"; }));
    ASSERT_EQ(asked.size(), 1u);
    // The picker is asked for class "4", the class of the third parties' accounts in this chart.
    EXPECT_EQ(asked[0].classe, "4");

    // Cancelled leaves the ChoixCompte untouched, and the field keeps the 4110001 of the first
    // choice.
    answer = rt::response::Cancelled;
    control<QPushButton>(f, "planComptable")->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return asked.size() == 2; }));
    // Lets the pending events run, so a late write to the field would show before the check.
    formtest::settle();
    EXPECT_EQ(compte->text(), "4110001");

    // Not registered: message 6, the account as it was.
    common::unregisterTypedProcedure<common::ChoixCompte &>(QStringLiteral("Liste_PlanComptable_Alias1"));
    // With no procedure registered, a message naming it is shown. It is answered Ok, and exactly
    // one must appear.
    answers.answer(rt::msg::Ok, "Liste_PlanComptable_Alias1");
    control<QPushButton>(f, "planComptable")->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return answers.shown().size() == 1; }));
    formtest::settle();
    EXPECT_EQ(compte->text(), "4110001");

    // OK saves, and the stored COMPTE proves that the picker's value reached the table and not
    // only the field.
    control<QPushButton>(f, "ok")->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
    EXPECT_EQ(call->response, rt::response::Completed);
    EXPECT_EQ(stored(1, "COMPTE"), "4110001");
}

// The chart's picker opens on "Classe 4" and lists that class only, whether
// its button calls it or a click into the account's field without a known
// account.
TEST_F(TiersFacturation, TheChartsPickerOpensOnTheClassItLists)
{
    data.thirdParty({.id = 1, .nom = "MARTIN"});
    // Two of the four accounts start with 4; only those two, in account order, are expected in the
    // list.
    for (const auto &[compte, intitule] : {std::pair{"1010000", "Capital"}, {"4010000", "Fournisseurs"},
                                           {"4110000", "Clients"}, {"7070000", "Ventes de marchandises"}})
        data.row(common::PLANCOMPTABLE(), {{"COMPTE", compte}, {"INTITULE", intitule}});
    // Each path runs a full cycle on a fresh form call: open, check the picker, close it, cancel.
    const struct {
        const char *chemin;
        std::function<void(FicheTiers *)> ouvrir;
    } chemins[] = {
        {"bouton", [](FicheTiers *f) { control<QPushButton>(f, "planComptable")->click(); }},
        {"champ", [](FicheTiers *f) { QTest::mouseClick(control<QLineEdit>(f, "compteChoisi"), Qt::LeftButton); }},
    };
    for (const auto &c : chemins) {
        SCOPED_TRACE(c.chemin);
        auto call = openForm(rt::request::Change, 1);
        FicheTiers *f = form(*call);
        ASSERT_TRUE(f);
        // The form is made the active window first, so the click and the mouse press reach a
        // window that has the focus.
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        c.ouvrir(f);
        // The picker becomes this context's window in place of the form, so the wait polls
        // ctx->window() until a visible ListePlanComptable has rows.
        rt::Context *ctx = contexts.find(call->context);
        invoicing::comptes::ListePlanComptable *liste = nullptr;
        ASSERT_TRUE(testsupport::waitUntil([&] {
            liste = dynamic_cast<invoicing::comptes::ListePlanComptable *>(ctx->window());
            return liste && liste->isVisible() && liste->browser().hasRows();
        }));
        EXPECT_EQ(liste->classes()->tabText(liste->classes()->currentIndex()), "Classe 4");
        QStringList comptes;
        for (const rt::list::Row &r : liste->browser().page())
            comptes << rt::db::trimRight(r.records[0].text("COMPTE"));
        EXPECT_EQ(comptes, (QStringList{"4010000", "4110000"}));
        // Closing the picker gives the context its form back. "Annuler" then ends the call, so the
        // next path starts clean.
        liste->closeButton()->click();
        ASSERT_TRUE(testsupport::waitUntil([&] { return ctx->window() == f; }));
        control<QPushButton>(f, "annuler")->click();
        ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
    }
}

// The account's field opened the picker and "Fermer" closed it: the form
// taking the focus back (its window active again, as a window manager
// makes it, or clicked) does not ask again, and "Annuler" closes it with
// nothing saved.
TEST_F(TiersFacturation, AnnulerAfterThePickerOfTheAccountFieldClosesWithoutAskingAgain)
{
    data.row(common::PLANCOMPTABLE(), {{"COMPTE", "4110000"}, {"INTITULE", "Clients"}});
    rt::db::Table &tiers = data.table(common::TIERS());
    // Snapshot of every stored third party, compared at the end to show that nothing was added.
    const auto before = tiers.records();
    int opened = 0;
    // Counts the openings while still running the real chart picker, so a second opening on
    // refocus would show in `opened`.
    common::registerTypedProcedure<common::ChoixCompte &>(
        QStringLiteral("Liste_PlanComptable_Alias1"), [&](rt::Context &ctx, common::ChoixCompte &c) -> rt::Task<int> {
            ++opened;
            co_return co_await invoicing::comptes::choisirCompte(ctx, c);
        });
    // Insert gives an empty form whose account field holds no known account, so a click into it
    // opens the picker.
    auto call = openForm(rt::request::Insert);
    FicheTiers *f = form(*call);
    ASSERT_TRUE(f);
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    rt::Context *ctx = contexts.find(call->context);
    // Returns the visible chart picker, or nullptr if the wait runs out.
    const auto picker = [&] {
        invoicing::comptes::ListePlanComptable *liste = nullptr;
        testsupport::waitUntil([&] {
            liste = dynamic_cast<invoicing::comptes::ListePlanComptable *>(ctx->window());
            return liste && liste->isVisible();
        });
        return liste;
    };
    QTest::mouseClick(control<QLineEdit>(f, "compteChoisi"), Qt::LeftButton);
    auto *liste = picker();
    ASSERT_TRUE(liste);
    // As a window manager does: the picker active while it shows, the form
    // active again only once it is gone (when the user clicks it, say).
    liste->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(liste));
    // Close, wait for the form to be back, settle, then activate the form again: this refocus must
    // not open the picker a second time.
    liste->closeButton()->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return ctx->window() == f; }));
    formtest::settle();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    formtest::settle();
    EXPECT_EQ(opened, 1);
    EXPECT_NE(f->focusWidget(), control<QLineEdit>(f, "compteChoisi"));
    if (ctx->window() != f) { // asked again: out of the way, for "Annuler"
        if ((liste = picker()))
            liste->closeButton()->click();
        ASSERT_TRUE(testsupport::waitUntil([&] { return ctx->window() == f; }));
    }
    // A real mouse click rather than click(), as a user would press "Annuler" after taking the
    // focus back.
    QTest::mouseClick(control<QPushButton>(f, "annuler"), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
    formtest::settle();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(call->response, rt::response::Cancelled);
    EXPECT_EQ(tiers.records(), before);
}

TEST_F(TiersFacturation, ASiteWithoutSchemeOpensInHttpsAndNeitherAFileNorAMailWithHeadersOpens)
{
    // A site with no scheme, and an e-mail that carries a "?cc=" header.
    data.thirdParty({.id = 1, .nom = "MARTIN", .more = {{"SITEWEB", "x.fr"}, {"EMAIL", "a?cc=b@c.fr"}}});
    auto call = openForm(rt::request::Change, 1);
    FicheTiers *f = form(*call);
    ASSERT_TRUE(f);
    control<QPushButton>(f, "lienWeb")->click();
    // The scheme was added, and only this one link was opened.
    EXPECT_EQ(opened, QStringList{"https://x.fr"});
    // A missing town: this program's towns list opens beside the form.
    control<QPushButton>(f, "ajoutCommune")->click();
    // The towns list runs in a context of its own, so every context is searched for a visible
    // window with that title.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        for (int n : contexts.numbers())
            if (rt::Context *c = contexts.find(n); c && c->window() && c->window()->isVisible() &&
                                                   c->window()->windowTitle() == u("Liste des communes"))
                return true;
        return false;
    }));

    answers.answer(rt::msg::Ok, u("L'adresse e-mail n'est pas valide."));
    control<QPushButton>(f, "lienEmail")->click();
    // The invalid e-mail only shows its message; `opened` still holds the site alone.
    EXPECT_EQ(opened.size(), 1);

    auto *site = control<QLineEdit>(f, "siteWeb");
    site->setFocus();
    site->setText(QStringLiteral("file:///etc/passwd"));
    // Tab leaves the field, so the typed file address is taken before the link button reads it.
    QTest::keyClick(site, Qt::Key_Tab);
    formtest::settle();
    answers.answer(rt::msg::Ok, u("Seules les adresses web"));
    control<QPushButton>(f, "lienWeb")->click();
    EXPECT_EQ(opened.size(), 1);
    f->cancel(); // no question, as in the breeding program's form
    ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
}

TEST_F(TiersFacturation, AThirdPartyWithAnInvoiceIsKeptAndAnEmptyAffixSavesWithoutAQuestion)
{
    data.thirdParty({.id = 5, .nom = "DURAND"});
    // One invoice whose NUM_CLI_FACT points at third party 5 blocks its deletion.
    data.row(common::FACTURES(), {{"NUM_FACT", 1}, {"NUM_CLI_FACT", 5}});
    answers.answer(rt::msg::Ok, u("Cliquez OK"))
        .answer(rt::msg::Ok, "Factures")
        .answer(rt::msg::No, u("suppression"));
    auto call = openForm(rt::request::Delete, 5);
    // Delete runs on messages alone, with no form to drive. Three messages are answered by their
    // text, and the second one carries the integrity caption.
    ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
    EXPECT_EQ(call->response, rt::response::Cancelled);
    EXPECT_EQ(stored(5, "NOM"), "DURAND");
    ASSERT_EQ(answers.shown().size(), 3u);
    EXPECT_EQ(answers.shown()[1].caption, u("Erreur intégrité référentielle"));

    // No affix at all in the table, none typed: nothing asked, nothing added.
    call = openForm(rt::request::Insert);
    FicheTiers *f = form(*call);
    ASSERT_TRUE(f);
    // A new third party starts with the country FRANCE.
    EXPECT_EQ(control<QLineEdit>(f, "pays")->text(), "FRANCE");
    auto *nom = control<QLineEdit>(f, "nom");
    nom->setFocus();
    formtest::typeText(nom, "petit");
    control<QPushButton>(f, "ok")->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
    EXPECT_EQ(call->response, rt::response::Completed);
    // Typed in lower case and stored in upper case, at ID 6, one past the only stored ID, 5.
    EXPECT_EQ(stored(6, "NOM"), "PETIT");
    EXPECT_EQ(stored(6, "AFFIXE"), "");
    // Still the three messages of the delete: saving without an affix asks nothing.
    EXPECT_EQ(answers.shown().size(), 3u);
    rt::db::Table &affixes = data.table(common::AFFIXES());
    // set(-1) puts the table before its first row, and a nonzero next() means that no row exists.
    affixes.set(-1);
    EXPECT_NE(affixes.next(), 0); // still empty
}

// The invoicing program's member of the family: a stored town the towns
// table lacks is kept when another field changes, so is a town typed at a
// postcode the table does not know (a foreign client's invoice carries it),
// and a known postcode offers its towns.
TEST_F(TiersFacturation, AStoredOrForeignTownIsKeptAndAKnownPostcodeOffersItsTowns)
{
    formtest::seedTowns(data);
    // Fills the towns table, then runs the town checks shared by the programs' forms against
    // MAJ_Tiers on TIERS.
    formtest::expectTownsKeptAndOffered(contexts, data, {"MAJ_Tiers", common::TIERS, true, true, false, true});
}

TEST_F(TiersFacturation, ClientsOpenFromTheCallersChoiceTheLetterNarrowsThemAndTheChosenOneBecomesAnOwner)
{
    // Three clients and one non-client. "dupont" is in lower case, to show that the letter filter
    // ignores case.
    data.thirdParty({.id = 1, .nom = "MARTIN", .more = {{"CLIENT", "1"}, {"SITEWEB", "x.fr"}}})
        .thirdParty({.id = 2, .nom = "DURAND", .more = {{"CLIENT", "1"}}})
        .thirdParty({.id = 3, .nom = "dupont", .more = {{"CLIENT", "1"}}})
        .thirdParty({.id = 4, .nom = "DUBOIS"});
    // The choice is a prefix of the tab's name: "Clie" opens on "Clients".
    invoicing::CHOIXONGLET = QStringLiteral("Clie");
    Picker *p = startPicker();
    ASSERT_TRUE(p);
    testsupport::expectNothingClipped(p);
    EXPECT_EQ(p->tabs()->tabText(p->tabs()->currentIndex()), "Clients");
    // Index 0 precedes the letters, so 'D' is 1 + ('D' - 'A') = 1 + 3 = 4.
    p->letters()->setCurrentIndex(1 + ('D' - 'A'));
    QCoreApplication::processEvents();
    QStringList names = testsupport::pageTexts(p->browser(), QStringLiteral("NOM"));
    // The page order is not checked here, only its content: the two D clients, without the
    // non-client DUBOIS.
    names.sort(Qt::CaseInsensitive);
    EXPECT_EQ(names, (QStringList{"dupont", "DURAND"}));
    const auto &page = p->browser().page();
    // The row with ID 2 is found by scanning the page, since its position is not fixed.
    for (size_t i = 0; i < page.size(); ++i)
        if (page[i].records[0].integer("ID") == 2)
            p->browser().select(int(i));
    p->selectButton()->click();
    ASSERT_TRUE(chosen());
    EXPECT_EQ(choice_->response, rt::response::Completed);
    EXPECT_EQ(choice_->id, 2);
    // The chosen client is marked owner ("1"); the other client stays unmarked.
    EXPECT_EQ(stored(2, "PROPRIETAIRE"), "1");
    EXPECT_EQ(stored(3, "PROPRIETAIRE"), "");

    // Any other choice opens "N°.", by id, on the caller's third party;
    // its site opens as a web address.
    invoicing::CHOIXONGLET.clear();
    p = startPicker(3);
    ASSERT_TRUE(p);
    // With no choice set, the picker opens on tab 0 and lists all four rows in id order.
    EXPECT_EQ(p->tabs()->currentIndex(), 0);
    EXPECT_EQ(testsupport::pageTexts(p->browser(), QStringLiteral("NOM")),
              (QStringList{"MARTIN", "DURAND", "dupont", "DUBOIS"}));
    ASSERT_TRUE(p->browser().highlightedRow());
    EXPECT_EQ(p->browser().highlightedRow()->records[0].integer("ID"), 3);
    // Row 0 is MARTIN, whose site is x.fr. refresh(false) updates the links to that row, and link
    // 1 opens the site with https added.
    p->browser().select(0);
    p->refresh(false);
    p->link(1)->click();
    EXPECT_EQ(opened, QStringList{"https://x.fr"});
    // Closing ends callPicker, so its context finishes before the test ends.
    p->cancelButton()->click();
    ASSERT_TRUE(chosen());
}

TEST_F(TiersFacturation, FermerAfterAnAddAnswersCancelledAndAnEmptyTableSelectsNothing)
{
    Picker *p = startPicker();
    ASSERT_TRUE(p);
    p->selectButton()->click();
    ASSERT_TRUE(chosen());
    EXPECT_EQ(choice_->response, rt::response::Cancelled);
    // An empty table selects nothing: Cancelled, with the ID left at the 0 that was set.
    EXPECT_EQ(choice_->id, 0);

    // The program's form by name: here a stand-in that adds one.
    testsupport::ProcedureSubstitute form(QStringLiteral("MAJ_Tiers"), [](rt::Context &ctx) -> rt::Task<> {
        EXPECT_EQ(ctx.GLOBALREQUEST, rt::request::Insert);
        rt::db::Table &t = ctx.local<rt::db::TableSet>()[common::TIERS()];
        t.record().clear();
        t.setInteger("ID", 7);
        t.setText("NOM", "NOUVEAU");
        EXPECT_EQ(t.add(), 0);
        ctx.GLOBALRESPONSE = rt::response::Completed;
        co_return;
    });
    p = startPicker();
    ASSERT_TRUE(p);
    // "Ajouter" calls MAJ_Tiers with Insert, and the page is read again until the new row shows.
    p->insertButton()->click();
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return testsupport::pageTexts(p->browser(), QStringLiteral("NOM")) == QStringList{"NOUVEAU"}; }));
    p->cancelButton()->click();
    ASSERT_TRUE(chosen());
    // Closing after an add is still Cancelled: adding a third party does not choose it.
    EXPECT_EQ(choice_->response, rt::response::Cancelled);
}

// Its five buttons, as the window names them: "Modifier" and "Supprimer"
// greyed while the table is empty, "Fermer" to leave.
TEST_F(TiersFacturation, ItsButtonsAreAjouterModifierSupprimerSelectionnerAndFermer)
{
    // Two passes. The row is added only for the second one, so the first sees an empty table.
    for (const bool vide : {true, false}) {
        SCOPED_TRACE(vide);
        if (!vide)
            data.thirdParty({.id = 1, .nom = "MARTIN"});
        Picker *p = startPicker();
        ASSERT_TRUE(p);
        testsupport::expectNothingClipped(p);
        const std::pair<QPushButton *, const char *> boutons[] = {{p->insertButton(), "Ajouter"},
                                                                  {p->changeButton(), "Modifier"},
                                                                  {p->deleteButton(), "Supprimer"},
                                                                  {p->selectButton(), "Sélectionner"},
                                                                  {p->cancelButton(), "Fermer"}};
        for (const auto &[b, texte] : boutons) {
            ASSERT_TRUE(b) << texte;
            EXPECT_TRUE(b->isVisible()) << texte;
            // The '&' of keyboard mnemonics is removed before the caption is compared.
            EXPECT_EQ(b->text().remove(u'&'), u(texte));
        }
        // "Modifier" and "Supprimer" are enabled only when the table has a row.
        EXPECT_EQ(p->changeButton()->isEnabled(), !vide);
        EXPECT_EQ(p->deleteButton()->isEnabled(), !vide);
        p->cancelButton()->click();
        ASSERT_TRUE(chosen());
        EXPECT_EQ(choice_->response, rt::response::Cancelled);
    }
}

} // namespace
