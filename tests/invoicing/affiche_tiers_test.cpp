// The invoicing program's list of third parties, offscreen: the shared
// window with this program's options (its MAJ_Tiers, "Sélectionner", no
// print button) and the group "Facture(s)" of the highlighted client's
// pieces, 32-bit client ids included.
#include "common/thirdparties/affiche_tiers.h"

#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/declarations.h"
#include "common/thirdparties/fiche_tiers.h"
#include "runtime/list/embedded_list.h"
#include "runtime/list/letter_tabs.h"
#include "runtime/list/list_widget.h"
#include "tests/common/form/form_driver.h"
#include "tests/invoicing/dossier_facturation.h"
#include "tests/support/damaged_container.h"
#include "tests/support/layout_check.h"
#include "tests/support/list_models.h"
#include "tests/support/message_answers.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>

using common::ListeTiers;
using testsupport::waitUntil;

namespace {

// UTF-8 conversion so that the accented message texts compare correctly.
QString u(const char *s) { return QString::fromUtf8(s); }

// Event numbers received by the fake side bar. The test clears it before use because it persists
// between tests.
std::vector<int> evenementsBarre;

// Fake side-bar procedure: a bare widget records each posted event number and returns true, then
// runs in its context.
rt::Task<> BarreFactice(rt::Context &ctx)
{
    QWidget w;
    rt::onPosted(&w, [](int n) {
        evenementsBarre.push_back(n);
        return true;
    });
    co_await ctx.run(w);
}

// Set by AppelantTiers only after the list returns; -1 means it has not returned yet.
int reponseChoix = -1;
qint64 tiersChoisi = -1;

// Opens the list with the Select request. After the list returns, it reads the response and the
// TIERS ID from the caller's own table set, so the chosen third party must be left in that buffer.
rt::Task<> AppelantTiers(rt::Context &c)
{
    c.GLOBALREQUEST = rt::request::Select;
    co_await common::callProcedure(c, QStringLiteral("Affiche_Tiers"));
    reponseChoix = c.GLOBALRESPONSE;
    tiersChoisi = c.local<rt::db::TableSet>()[common::TIERS()].integer("ID");
}

// Sets the request before the call, because the list reads GLOBALREQUEST from the context.
rt::Task<> ouvrirListe(rt::Context &c, int request)
{
    c.GLOBALREQUEST = request;
    co_await common::callProcedure(c, QStringLiteral("Affiche_Tiers"));
}

class ListeTiersFacturation : public testsupport::DossierFacturation {
protected:
    // Closes the window and processes events before the folder is torn down. THREAD_SIDEPANEL is
    // reset because one test points it at its fake side bar.
    void TearDown() override
    {
        if (window)
            window->close();
        QCoreApplication::processEvents();
        common::THREAD_SIDEPANEL = 0;
        DossierFacturation::TearDown();
    }
    void open(int request = rt::request::None)
    {
        rt::Context *ctx = nullptr;
        // The request is captured by value because the procedure starts after open() has set it
        // up.
        number = contexts.start([request](rt::Context &c) { return ouvrirListe(c, request); });
        ASSERT_GT(number, 0);
        ASSERT_TRUE(waitUntil([&] { return (ctx = contexts.find(number)) && ctx->window(); }));
        window = qobject_cast<ListeTiers *>(ctx->window());
        ASSERT_TRUE(window);
        // A non-empty count label marks the end of the first load.
        ASSERT_TRUE(waitUntil([&] { return !window->countLabel()->text().isEmpty(); }));
        QCoreApplication::processEvents();
    }
    // Dereferences without a check, so it is only valid while the context exists.
    rt::Context &ctx() { return *contexts.find(number); }
    // Returns NOM of the highlighted row, trimmed on the right, or an empty string when no row is
    // highlighted.
    QString highlighted() const
    {
        const rt::list::Row *r = window->tiers().highlightedRow();
        return r ? rt::db::trimRight(r->records[0].text("NOM")) : QString();
    }
    // Reads the display text of one column for every row of the pieces list's model.
    QStringList invoiceCells(int column)
    {
        QStringList out;
        QAbstractItemModel *m = window->invoices()->list()->view()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, column).data().toString();
        return out;
    }
    // Writes one FACTURES row with a fixed origin "M" and a fixed dog name. The total is in cents.
    void piece(qint32 num, qint32 client, const char *lib, qint64 totalCentimes)
    {
        data.row(common::FACTURES(), {{"NUM_FACT", num},
                                      {"LIB_FACT", lib},
                                      {"NUM_CLI_FACT", client},
                                      {"FICHIERORIGINE", "M"},
                                      {"NOMCHIEN", "Croquettes"},
                                      {"TOTAL_FACT", totalCentimes}});
    }

    int number = 0;
    QPointer<ListeTiers> window;
};

TEST_F(ListeTiersFacturation, OpensOnTheLastNameWithTheClientsPiecesAndThisProgramsButtons)
{
    // Sorted by name, VIDAL (id 40000) comes last, and the list opens on it.
    data.thirdParty({.id = 1, .nom = "AUBERT"})
        .thirdParty({.id = 2, .nom = "BLANC"})
        .thirdParty({.id = 40000, .nom = "VIDAL"});
    // Client 40000 gets three pieces, one of them a credit note with a negative total. Client 1
    // gets one, and client 2 gets none.
    piece(42, 40000, "FACTURE", 12000);
    piece(43, 1, "FACTURE", 500);
    piece(44, 40000, "AVOIR", -3000);
    piece(45, 40000, "FACTURE", 990);
    open();
    testsupport::expectNothingClipped(window);
    testsupport::expectWholeBesideSideBar(window);
    EXPECT_EQ(highlighted(), "VIDAL"); // the last page, its last row
    EXPECT_EQ(window->printButton(), nullptr);
    ASSERT_TRUE(window->selectButton());
    EXPECT_FALSE(window->selectButton()->isVisible()); // not opened to select
    ASSERT_TRUE(window->invoices());
    EXPECT_TRUE(window->invoices()->isVisible());
    // The third party above 32767 has its three pieces, credit note included.
    EXPECT_EQ(invoiceCells(0), (QStringList{"000042", "000044", "000045"}));
    // Column 5 shows totals in cents over 100: 12000 gives "120,00", -3000 gives "-30,00" and 990
    // gives "9,90".
    EXPECT_EQ(invoiceCells(5), (QStringList{"120,00", "-30,00", "9,90"}));
    testsupport::expectColumnsReadable(*window->invoices()->list());
    // The header of the owned dogs' column 4 is the short sign "S".
    EXPECT_EQ(window->ownedDogs()->list()->view()->model()->headerData(4, Qt::Horizontal).toString(), "S");

    QTableView *view = window->list()->view();
    // Up moves from VIDAL to BLANC, who has no pieces.
    QTest::keyClick(view, Qt::Key_Up);
    QCoreApplication::processEvents();
    EXPECT_EQ(highlighted(), "BLANC");
    EXPECT_TRUE(invoiceCells(0).isEmpty()); // none: nothing left in the buffer
    // The FACTURES buffer must not keep VIDAL's last piece; NUM_FACT is 0.
    EXPECT_EQ(ctx().local<rt::db::TableSet>()[common::FACTURES()].integer("NUM_FACT"), 0);
    // Up again reaches AUBERT, the owner of piece 43.
    QTest::keyClick(view, Qt::Key_Up);
    QCoreApplication::processEvents();
    EXPECT_EQ(invoiceCells(0), QStringList{"000043"});
}

TEST_F(ListeTiersFacturation, AddFromTheSideBarOpensThisProgramsFormAndTheNewOneIsHighlighted)
{
    data.thirdParty({.id = 1, .nom = "AUBERT"});
    open();
    // Add from the side bar replaces the context's window with the third-party form.
    ctx().post(rt::event::Add);
    common::FicheTiers *form = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (form = dynamic_cast<common::FicheTiers *>(ctx().window())) != nullptr; }));
    EXPECT_EQ(QString::fromLatin1(form->variant().procedure), "MAJ_Tiers");
    EXPECT_TRUE(form->variant().chartAccount); // the invoicing program's member
    auto *nom = formtest::control<QLineEdit>(form, "nom");
    nom->setFocus();
    // Typed in lower case; the list is expected to show the name in upper case.
    formtest::typeText(nom, "zola");
    formtest::control<QPushButton>(form, "ok")->click();
    // OK returns the context's window to the list.
    ASSERT_TRUE(waitUntil([&] { return ctx().window() == window; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(highlighted(), "ZOLA");
    EXPECT_EQ(window->tiers().count(), 2);
}

// The links follow the addresses; a delete is refused for an owner first,
// then for a producer.
TEST_F(ListeTiersFacturation, LinksAndTheDeleteGuardsInOrder)
{
    // AUBERT has an email and a website, owns dog 7 and produces Ulka. BLANC has no links and only
    // produces Vasco.
    data.thirdParty({.id = 1, .nom = "AUBERT", .more = {{"EMAIL", "a@b.fr"}, {"SITEWEB", "www.aubert.fr"}}})
        .thirdParty({.id = 2, .nom = "BLANC"})
        .row(common::REPROD_PROP(), {{"ID", 1}, {"IDCHIEN", 7}, {"TIERSID", 1}})
        .animal({.id = 7, .nom = "Ulka", .more = {{"PRODUCTEURID", 1}}})
        .animal({.id = 8, .nom = "Vasco", .more = {{"PRODUCTEURID", 2}}});
    open();
    QTableView *view = window->list()->view();
    // Each case gives the key that moves the highlight, the expected state of both links and the
    // exact refusal text for a delete.
    const struct {
        Qt::Key key;
        bool links;
        const char *refusal;
    } cases[] = {{Qt::Key_Home, true, "Ce Tiers est propriétaire|d'un ou plusieurs chiens.||Suppression interdite"},
                 {Qt::Key_End, false, "Ce Tiers est producteur|d'un ou plusieurs chiens.||Suppression interdite"}};
    // Home reaches AUBERT, who is both owner and producer, and gets the owner message, so the
    // owner check comes first. End reaches BLANC, who gets the producer message.
    for (const auto &c : cases) {
        QTest::keyClick(view, c.key);
        QCoreApplication::processEvents();
        EXPECT_EQ(window->emailLink()->isEnabled(), c.links);
        EXPECT_EQ(window->webLink()->isEnabled(), c.links);
        // The answers are scoped to one iteration, so each case must show exactly one message.
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, u(c.refusal));
        ctx().post(rt::event::Delete);
        ASSERT_TRUE(waitUntil([&] { return answers.shown().size() == 1; }));
    }
    QCoreApplication::processEvents();
    // Both refusals left the two third parties in place.
    EXPECT_EQ(window->tiers().count(), 2);
}

TEST_F(ListeTiersFacturation, OwnersUnderALetterAndAnEmptyListsTasks)
{
    data.thirdParty({.id = 1, .nom = "VALLEE", .more = {{"PROPRIETAIRE", "1"}}})
        .thirdParty({.id = 2, .nom = "VERNE"})
        .thirdParty({.id = 3, .nom = "AUBERT", .more = {{"PROPRIETAIRE", "1"}}});
    // The fake side bar becomes THREAD_SIDEPANEL, which lets the test see what the list forwards
    // to it.
    evenementsBarre.clear();
    common::registerProcedure("BarreFactice_Tiers", BarreFactice);
    common::THREAD_SIDEPANEL = common::startProcedure(contexts, "BarreFactice_Tiers");
    open();
    window->tabs()->setCurrentIndex(ListeTiers::Proprietaires);
    // 1 + ('V' - 'A') = 22 is the letter tab used for V.
    window->letters()->setCurrentIndex(1 + ('V' - 'A'));
    QCoreApplication::processEvents();
    // Only VALLEE is both an owner and under V. VERNE is not an owner, and AUBERT is under A.
    EXPECT_EQ(testsupport::pageTexts(window->tiers(), "NOM"), QStringList{"VALLEE"});
    // 1 + 25 = 26 selects Z, where no owner is listed.
    window->letters()->setCurrentIndex(1 + ('Z' - 'A'));
    QCoreApplication::processEvents();
    EXPECT_EQ(window->tiers().count(), 0);
    {
        // Change and Delete on the empty list each show their own message.
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, u("Pas d'enregistrements à modifier"));
        answers.answer(rt::msg::Ok, u("Pas d'enregistrements à supprimer"));
        ctx().post(rt::event::Change);
        ctx().post(rt::event::Delete);
        ASSERT_TRUE(waitUntil([&] { return answers.shown().size() == 2; }));
    }
    // Close goes to the side bar: exactly one event is expected there, with number 1222.
    ctx().post(rt::event::Close); // the side bar's "Fermer"
    ASSERT_TRUE(waitUntil([&] { return !evenementsBarre.empty(); }));
    EXPECT_EQ(evenementsBarre, std::vector<int>{1222});
}

// Opened to select: "Sélectionner" shows and answers completed with the
// highlighted third party in the buffer.
TEST_F(ListeTiersFacturation, OpenedToSelectTheChosenThirdPartyIsAnswered)
{
    data.thirdParty({.id = 1, .nom = "AUBERT"}).thirdParty({.id = 2, .nom = "BLANC"});
    // Resets the globals so that a value left by another test cannot satisfy the wait.
    reponseChoix = tiersChoisi = -1;
    common::registerProcedure("Appelant_Tiers", AppelantTiers);
    number = common::startProcedure(contexts, "Appelant_Tiers");
    // The caller's context shows the list, which this test does not open through open().
    ASSERT_TRUE(waitUntil([&] { return contexts.find(number) && qobject_cast<ListeTiers *>(ctx().window()); }));
    window = qobject_cast<ListeTiers *>(ctx().window());
    ASSERT_TRUE(waitUntil([&] { return !window->countLabel()->text().isEmpty(); }));
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->selectButton()->isVisible());
    // Home highlights AUBERT, whose id is 1.
    QTest::keyClick(window->list()->view(), Qt::Key_Home);
    window->selectButton()->click();
    ASSERT_TRUE(waitUntil([&] { return reponseChoix != -1; }));
    EXPECT_EQ(reponseChoix, rt::response::Completed);
    EXPECT_EQ(tiersChoisi, 1);
}

// A read error of the client's pieces is told once, naming that list's
// table, and the window closes.
TEST_F(ListeTiersFacturation, AReadErrorOfALowerListIsToldOnceAndClosesTheWindow)
{
    data.thirdParty({.id = 1, .nom = "AUBERT"}).thirdParty({.id = 2, .nom = "BLANC"});
    piece(42, 1, "FACTURE", 12000);
    piece(43, 2, "FACTURE", 500);
    open();
    // The pieces table is damaged only after the first load has succeeded, so the next read of
    // pieces fails.
    testsupport::damageTable(folder.file("Fichiers/Facturation.tps"), "Factures.tps");
    testsupport::MessageAnswers answers;
    // The message must name the table "Factures".
    answers.answer(rt::msg::Ok, u("Factures"));
    // Moving the highlight triggers a new read of the pieces.
    QTest::keyClick(window->list()->view(), Qt::Key_Up);
    // The failed read ends the list's context.
    ASSERT_TRUE(waitUntil([&] { return !contexts.find(number); }));
    // The extra wait gives time for any second message to appear before the count is checked.
    QTest::qWait(50);
    EXPECT_EQ(answers.shown().size(), 1u);
}

// The tab "Email" has no type-ahead in this program: a typed letter leaves
// the highlighted third party where it is.
TEST_F(ListeTiersFacturation, TheEmailTabHasNoTypeAhead)
{
    data.thirdParty({.id = 1, .nom = "AUBERT", .more = {{"EMAIL", "a@x.fr"}}})
        .thirdParty({.id = 2, .nom = "BLANC", .more = {{"EMAIL", "b@x.fr"}}})
        .thirdParty({.id = 3, .nom = "CARON", .more = {{"EMAIL", "c@x.fr"}}});
    open();
    window->tabs()->setCurrentIndex(ListeTiers::Email);
    QCoreApplication::processEvents();
    QTableView *view = window->list()->view();
    QTest::keyClick(view, Qt::Key_Home);
    QCoreApplication::processEvents();
    ASSERT_EQ(highlighted(), "AUBERT");
    // Elsewhere, a typed 'C' would move the highlight to CARON; on this tab it must not.
    QTest::keyClick(view, Qt::Key_C);
    QCoreApplication::processEvents();
    EXPECT_EQ(highlighted(), "AUBERT");
}

} // namespace

// Beside the client's pieces the dogs' sex column is narrow: the sex sign
// shows whole in it.
TEST_F(ListeTiersFacturation, TheOwnedDogsSexColumnShowsItsSignWhole)
{
    // Two current ownership rows, one for a female dog and one for a male dog, both owned by
    // AUBERT.
    data.thirdParty({.id = 1, .nom = "AUBERT"})
        .row(common::REPROD_PROP(), {{"ID", 1}, {"IDCHIEN", 7}, {"TIERSID", 1}, {"ACTUEL", "1"}})
        .row(common::REPROD_PROP(), {{"ID", 2}, {"IDCHIEN", 8}, {"TIERSID", 1}, {"ACTUEL", "1"}})
        .animal({.id = 7, .nom = "Ulka", .sexe = "F"})
        .animal({.id = 8, .nom = "Vasco", .sexe = "M"});
    open();
    QTableView *dogs = window->ownedDogs()->list()->view();
    // Waits until both dogs are listed before checking the cell widths.
    ASSERT_TRUE(waitUntil([&] { return dogs->model()->rowCount() == 2; }));
    // Column 4 is the sex column.
    testsupport::expectCellsWhole(*dogs, 4);
}
