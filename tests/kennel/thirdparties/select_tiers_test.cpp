// The pickers of third parties, offscreen, each called in a context of its
// own as a form calls it: the first tab, the role and letter tabs with the
// caller's condition, the owner made by a choice, and the member's form.
#include "kennel/thirdparties/select_tiers.h"

#include "common/tables/declarations.h"
#include "kennel/animal/module_state.h"
#include "runtime/list/picker.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"
#include "tests/kennel/breeding_folder.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/list_models.h"
#include "tests/support/message_answers.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QWindow>

using namespace rt::list;
using kennel::TiersPicker;

namespace {

// Turns a UTF-8 literal into a QString, for the labels that hold non-ASCII text such as "N°.".
QString u(const char *s) { return QString::fromUtf8(s); }

// Outcome of one picker call, shared by the coroutine that writes it and the test that polls it;
// response and id stay at -1 until the call has returned.
struct Call {
    bool done = false;
    int response = -1;
    qint64 id = -1; // the id in the picker's buffer after the call
};

// Awaits the picker, then reads "ID" from the view's buffer in the context's own TableSet, not the
// fixture's. done is set last, so once finished() sees it, response and id already hold their
// values.
rt::Task<> runCall(rt::Context &ctx, TiersPicker which, Cond filter, std::shared_ptr<Call> call,
                   const rt::db::TableDecl *view)
{
    call->response = co_await kennel::selectThirdParty(ctx, which, std::move(filter));
    call->id = ctx.local<rt::db::TableSet>()[*view].integer("ID");
    call->done = true;
}

class ThirdPartyPickers : public testsupport::BreedingFolder {
protected:
    // Every context started by the test must close. CHOIXONGLET is emptied so that a tab choice
    // such as "Clie" left by one test does not pick the first tab of the next.
    void TearDown() override
    {
        EXPECT_TRUE(testsupport::closeEveryContext(contexts));
        kennel::CHOIXONGLET.clear();
    }
    Picker *start(TiersPicker which, const rt::db::TableDecl &view, Cond filter = {})
    {
        // A fresh Call for each start; call_ then points at it, so finished() and the checks read
        // the latest call while the lambda's own copy of the shared_ptr keeps it alive.
        auto call = std::make_shared<Call>();
        call_ = call;
        // The lambda takes the declaration by pointer, because the reference parameter cannot be
        // captured as a reference that outlives start.
        const rt::db::TableDecl *decl = &view;
        const int n = contexts.start(
            [which, filter, call, decl](rt::Context &ctx) { return runCall(ctx, which, filter, call, decl); });
        // n is the number contexts.start returns; it is then used to wait for that context's
        // window, which must be a Picker.
        EXPECT_GT(n, 0);
        auto *p = qobject_cast<Picker *>(testsupport::waitForWindow(contexts, n));
        EXPECT_TRUE(p);
        QTest::qWait(50); // the first read, queued at showing
        return p;
    }
    // Waits for the latest call's done flag and gives waitUntil's result, so
    // ASSERT_TRUE(finished()) fails on a timeout.
    bool finished() { return testsupport::waitUntil([&] { return call_->done; }); }
    // The texts of the "NOM" column on the browser's current page, in the order shown.
    static QStringList names(Picker *p) { return testsupport::pageTexts(p->browser(), QStringLiteral("NOM")); }
    static void choose(QTabBar *bar, int index)
    {
        // Events are processed right after the change, so the tab's handler has refilled the list
        // before names() reads it.
        bar->setCurrentIndex(index);
        QCoreApplication::processEvents();
    }
    rt::db::Table &tiers() { return data.table(common::TIERS()); }
    // The member's form the picker opened, once it shows.
    static QWidget *formOver(Picker *p)
    {
        QWidget *form = nullptr;
        // Scans the top-level widgets for a visible one, other than the picker, that holds a
        // QLineEdit named "nom"; when several match, the last one wins, and form stays null if
        // waitUntil times out.
        testsupport::waitUntil([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w != p && w->isVisible() && w->findChild<QLineEdit *>("nom"))
                    form = w;
            return form != nullptr;
        });
        return form;
    }
    QString stored(int id, const char *f)
    {
        rt::db::Table &t = tiers();
        // The record is cleared before the ID is set, so no field left over from a previous read
        // takes part. A nonzero get("KEY_ID") gives "?", which matches none of the expected texts;
        // otherwise the field's text comes back without its trailing spaces.
        t.record().clear();
        t.setInteger("ID", id);
        return t.get("KEY_ID") == 0 ? rt::db::trimRight(t.text(QString::fromLatin1(f))) : QStringLiteral("?");
    }

    // Members are built in declaration order, so tables exists before data is constructed on it.
    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
    // Every picker runs in a context started here; TearDown closes them all.
    rt::Contexts contexts;
    std::shared_ptr<Call> call_;
};

} // namespace

TEST(FirstTiersTab, OnlyTheExactShortNamesChooseARoleTab)
{
    // Only the three exact short names choose a tab ("Prop" 1, "Prod" 2, "Clie" 3), and trailing
    // spaces are allowed ("Prod   " gives 2). Lowercase, the long word, a leading space, the empty
    // text and "Tous" all give tab 0.
    const struct {
        const char *choice;
        int tab;
    } cases[] = {{"Prod", 2}, {"Prop", 1}, {"Clie", 3}, {"Prod   ", 2}, {"prod", 0},
                 {"Producteur", 0}, {" Prop", 0}, {"", 0}, {"Tous", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(kennel::firstTiersTab(QString::fromLatin1(c.choice)), c.tab) << c.choice;
}

// Each tab lists the caller's rows, of its role (flag "1" only), of the
// letter chosen: all three at once.
TEST_F(ThirdPartyPickers, TheCallerTheRoleAndTheLetterAlwaysHoldTogether)
{
    // A role flag "1" puts a row on that role's tab; "0" and no value both leave it off. VERNE,
    // with "0" for both roles, shows only on the all-rows tabs.
    data.thirdParty({.id = 1, .nom = "VALLEE", .more = {{"PROPRIETAIRE", "1"}}})
        .thirdParty({.id = 2, .nom = "VERNE", .more = {{"PROPRIETAIRE", "0"}, {"CLIENT", "0"}}})
        .thirdParty({.id = 3, .nom = "VIDAL"})
        .thirdParty({.id = 4, .nom = "AUBERT", .more = {{"PROPRIETAIRE", "1"}, {"CLIENT", "1"}}})
        .thirdParty({.id = 5, .nom = "VOISIN", .more = {{"CLIENT", "1"}, {"PRODUCTEUR", "1"}}})
        .thirdParty({.id = 6, .nom = "DURAND", .more = {{"CLIENT", "1"}}})
        .thirdParty({.id = 7, .nom = "DUBOIS"});
    const auto &d = common::TIERS();
    // The caller's condition drops id 1, so VALLEE vanishes from every tab: tab 1 with 'V' goes
    // from {"VALLEE"} to empty.
    const Cond notVallee = Cond::compare(field(d, "ID"), Op::Ne, std::int64_t(1));
    const struct {
        int tab;
        char letter; // '*': "Tous"
        bool caller;
        QStringList shown;
    } cases[] = {
        {1, '*', false, {"VALLEE", "AUBERT"}},
        {1, 'V', false, {"VALLEE"}},
        {1, 'V', true, {}},
        {3, '*', false, {"AUBERT", "VOISIN", "DURAND"}},
        {3, 'D', false, {"DURAND"}},
        {3, 'V', true, {"VOISIN"}},
        {2, '*', false, {"VOISIN"}},
        {0, 'V', false, {"VALLEE", "VERNE", "VIDAL", "VOISIN"}},
        {0, 'V', true, {"VERNE", "VIDAL", "VOISIN"}},
        {4, 'D', false, {"DUBOIS", "DURAND"}},
    };
    // Two runs, one without a caller condition and one with notVallee; each run checks only the
    // cases of its own mode.
    for (bool caller : {false, true}) {
        Picker *p = start(TiersPicker::Tiers, d, caller ? notVallee : Cond());
        ASSERT_TRUE(p);
        EXPECT_EQ(p->windowTitle(), "Liste des tiers");
        ASSERT_TRUE(p->letters());
        // Five tabs, opening on tab 0 because CHOIXONGLET is empty, which firstTiersTab maps to 0.
        EXPECT_EQ(p->tabs()->count(), 5);
        EXPECT_EQ(p->tabs()->currentIndex(), 0);
        // The layout is checked once, on the first run.
        if (!caller)
            testsupport::expectNothingClipped(p);
        for (const auto &c : cases) {
            if (c.caller != caller)
                continue;
            choose(p->tabs(), c.tab);
            // Letter tab 0 is "Tous" and 'A' is tab 1, so 'V' gives 1 + 21 = 22.
            choose(p->letters(), c.letter == '*' ? 0 : 1 + (c.letter - 'A'));
            EXPECT_EQ(names(p), c.shown) << "tab " << c.tab << " letter " << c.letter;
        }
        // Each run must finish before the next start replaces call_.
        p->cancelButton()->click();
        ASSERT_TRUE(finished());
        EXPECT_EQ(call_->response, rt::response::Cancelled);
    }
}

// A client chosen from the clients tab (CHOIXONGLET "Clie") becomes an
// owner; a cancel writes nothing.
TEST_F(ThirdPartyPickers, AThirdPartyChosenBecomesAnOwnerAndACancelChangesNothing)
{
    // Two clients, neither of them an owner yet.
    data.thirdParty({.id = 1, .nom = "AUBERT", .more = {{"CLIENT", "1"}}})
        .thirdParty({.id = 2, .nom = "BLANC", .more = {{"CLIENT", "1"}}});
    // "Clie" maps to tab 3, the clients tab.
    kennel::CHOIXONGLET = QStringLiteral("Clie");
    Picker *p = start(TiersPicker::Tiers, common::TIERS());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->tabs()->currentIndex(), 3);
    EXPECT_EQ(names(p), (QStringList{"AUBERT", "BLANC"}));
    p->cancelButton()->click();
    ASSERT_TRUE(finished());
    EXPECT_EQ(call_->response, rt::response::Cancelled);
    // The cancelled call leaves id 1 without the owner flag.
    EXPECT_EQ(stored(1, "PROPRIETAIRE"), "");

    // CHOIXONGLET is still "Clie", so the second picker opens on the clients tab again. Row 1 is
    // BLANC, which comes back as id 2, becomes an owner and keeps its client flag, while id 1
    // stays untouched.
    p = start(TiersPicker::Tiers, common::TIERS());
    ASSERT_TRUE(p);
    p->browser().select(1);
    p->selectButton()->click();
    ASSERT_TRUE(finished());
    EXPECT_EQ(call_->response, rt::response::Completed);
    EXPECT_EQ(call_->id, 2);
    EXPECT_EQ(stored(2, "PROPRIETAIRE"), "1");
    EXPECT_EQ(stored(2, "CLIENT"), "1");
    EXPECT_EQ(stored(1, "PROPRIETAIRE"), "");
}

// The supplier picker's change goes to the supplier form, which only adds.
TEST_F(ThirdPartyPickers, TheSupplierPickersChangeGives20AndChangesNothing)
{
    // The ids are not consecutive; the list shows them by id.
    data.thirdParty({.id = 1, .nom = "AUBERT"}).thirdParty({.id = 12, .nom = "BLANC"});
    Picker *p = start(TiersPicker::Fournisseur, common::TIERS_ALIAS_PRODUCTEUR());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->tabs()->tabText(0), u("Tous / N°."));
    EXPECT_EQ(names(p), (QStringList{"AUBERT", "BLANC"})); // by id
    testsupport::MessageAnswers answers;
    // One Ok answer is queued for the message containing "appelée en modification". The test waits
    // up to 3000 ms for that single message, then lets events run before checking that row 1 is
    // unchanged.
    answers.answer(rt::msg::Ok, u("appelée en modification"));
    p->changeButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.shown().size() == 1; }, 3000));
    QTest::qWait(50);
    EXPECT_EQ(stored(1, "NOM"), "AUBERT");
    p->cancelButton()->click();
    ASSERT_TRUE(finished());
    EXPECT_EQ(call_->response, rt::response::Cancelled);
}

TEST_F(ThirdPartyPickers, TheProducerPickerOpensOnTheProducersWithoutAnIdColumn)
{
    data.thirdParty({.id = 1, .nom = "AUBERT", .more = {{"PRODUCTEUR", "1"}}})
        .thirdParty({.id = 2, .nom = "BLANC", .more = {{"PRODUCTEUR", "0"}}});
    Picker *p = start(TiersPicker::Producteur, common::TIERS_ALIAS_PRODUCTEUR());
    ASSERT_TRUE(p);
    // The producer picker opens on tab 2. BLANC, whose flag is "0", is left out, and the first
    // column header is "Nom", not an id.
    EXPECT_EQ(p->tabs()->currentIndex(), 2);
    EXPECT_EQ(names(p), (QStringList{"AUBERT"}));
    EXPECT_EQ(p->list()->view()->model()->headerData(0, Qt::Horizontal).toString(), "Nom");
    testsupport::expectColumnsReadable(*p->list());
    p->cancelButton()->click();
    ASSERT_TRUE(finished());
}

// The details follow the highlighted row; the links are enabled while the
// row has an address. The client picker opens on the caller's client.
TEST_F(ThirdPartyPickers, TheDetailsFollowTheRowAndTheClientPickerOpensOnTheCallersClient)
{
    // Each row fills a different phone field, so every case reads a field of its own.
    data.thirdParty({.id = 1, .nom = "AUBERT", .more = {{"VILLE", "Sarlat"}, {"EMAIL", "a@b.fr"}, {"TELEPHONE", "0553123456"}}})
        .thirdParty({.id = 2, .nom = "BLANC", .more = {{"VILLE", "Lyon"}, {"SITEWEB", "blanc.fr"}, {"MOBILE", "033612345678"}}})
        .thirdParty({.id = 3, .nom = "CARON", .more = {{"VILLE", "Agen"}, {"FAX", "05 53"}}});
    Picker *p = start(TiersPicker::Tiers, common::TIERS());
    ASSERT_TRUE(p);
    const struct {
        int row;
        const char *ville;
        bool email, web;
        // Worked values: the 10 digits of "0553123456" give "05.53.12.34.56", the 12 digits of
        // "033612345678" give "033.6.12.34.56.78", and "05 53", which holds a space, stays as it
        // was typed.
        const char *phoneField, *phone; // in the groups of its count of digits
    } cases[] = {{0, "Sarlat", true, false, "TELEPHONE", "05.53.12.34.56"},
                 {1, "Lyon", false, true, "MOBILE", "033.6.12.34.56.78"},
                 {2, "Agen", false, false, "FAX", "05 53"}};
    for (const auto &c : cases) {
        p->browser().select(c.row);
        // The details are read only after refresh(false) following the selection.
        p->refresh(false);
        EXPECT_EQ(p->detail("VILLE")->text(), c.ville);
        EXPECT_EQ(p->detail(c.phoneField)->text(), c.phone);
        // Link 0 is enabled only for the row with an EMAIL, and link 1 only for the row with a
        // SITEWEB.
        EXPECT_EQ(p->link(0)->isEnabled(), c.email) << c.ville;
        EXPECT_EQ(p->link(1)->isEnabled(), c.web) << c.ville;
    }
    p->cancelButton()->click();
    ASSERT_TRUE(finished());

    // The caller leaves its client's id in the view's buffer.
    auto call = std::make_shared<Call>();
    call_ = call;
    // This context is started by hand so it can put ID 2 into its own TIERS_ALIAS buffer before
    // the client picker runs; the picker opens with that row highlighted, and the chosen id is
    // read back from the same view.
    const int n = contexts.start([call](rt::Context &ctx) {
        rt::db::Table &t = ctx.local<rt::db::TableSet>()[common::TIERS_ALIAS()];
        t.record().clear();
        t.setInteger("ID", 2);
        return runCall(ctx, TiersPicker::Client, {}, call, &common::TIERS_ALIAS());
    });
    auto *client = qobject_cast<Picker *>(testsupport::waitForWindow(contexts, n));
    ASSERT_TRUE(client);
    QTest::qWait(50);
    ASSERT_TRUE(client->browser().highlightedRow());
    EXPECT_EQ(client->browser().highlightedRow()->records[0].integer("ID"), 2);
    client->selectButton()->click();
    ASSERT_TRUE(finished());
    EXPECT_EQ(call_->response, rt::response::Completed);
    EXPECT_EQ(call_->id, 2);
}

// A producer added from the producer picker is highlighted there, but the
// call stays cancelled until it is selected.
TEST_F(ThirdPartyPickers, AProducerAddedIsHighlightedButNotChosenUntilSelected)
{
    // One producer with id 1, so the one added next gets id 2.
    data.thirdParty({.id = 1, .nom = "AUBERT", .more = {{"PRODUCTEUR", "1"}}});
    Picker *p = start(TiersPicker::Producteur, common::TIERS_ALIAS_PRODUCTEUR());
    ASSERT_TRUE(p);
    p->insertButton()->click();
    QWidget *form = nullptr;
    // The same scan as formOver, kept inline so that a missing form fails the assertion.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != p && w->isVisible() && w->findChild<QLineEdit *>("nom"))
                form = w;
        return form != nullptr;
    }));
    EXPECT_EQ(form->windowTitle(), "Ajouter un tiers  (New)");
    auto *nom = form->findChild<QLineEdit *>("nom");
    nom->setFocus();
    // "zola" is typed and read back as "ZOLA" on the highlighted row.
    QTest::keyClicks(nom, "zola");
    // The producer box is checked so that the new row belongs on the producers tab.
    form->findChild<QCheckBox *>("producteur")->setChecked(true);
    form->findChild<QPushButton *>("ok")->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !form->isVisible(); }));
    QTest::qWait(50);
    ASSERT_TRUE(p->browser().highlightedRow());
    EXPECT_EQ(rt::db::trimRight(p->browser().highlightedRow()->records[0].text("NOM")), "ZOLA");
    // After the form closes, the picker is still open, its response is Cancelled and the call has
    // not returned; only the select click completes it, with id 2.
    EXPECT_EQ(p->response(), rt::response::Cancelled);
    EXPECT_FALSE(call_->done);
    p->selectButton()->click();
    ASSERT_TRUE(finished());
    EXPECT_EQ(call_->response, rt::response::Completed);
    EXPECT_EQ(call_->id, 2);
}

// The supplier form is a window of the frame; the client form stays above
// the picker that called it. Both pickers wait for their form.
TEST_F(ThirdPartyPickers, TheSupplierFormBelongsToTheFrameTheClientFormToItsPicker)
{
    // A shown frame registered as the program frame; it is reset to null at the end.
    QWidget frame;
    frame.resize(900, 700);
    frame.show();
    rt::win::setProgramFrame(&frame);
    const struct {
        TiersPicker which;
        const rt::db::TableDecl &view;
        bool inFrame;
    } cases[] = {{TiersPicker::Fournisseur, common::TIERS_ALIAS_PRODUCTEUR(), true},
                 {TiersPicker::Client, common::TIERS_ALIAS(), false}};
    for (const auto &c : cases) {
        Picker *p = start(c.which, c.view);
        ASSERT_TRUE(p);
        p->insertButton()->click();
        QWidget *form = formOver(p);
        ASSERT_TRUE(form);
        ASSERT_TRUE(form->windowHandle());
        // The supplier's form must sit over the frame's window and the client's form over the
        // picker's window.
        EXPECT_EQ(form->windowHandle()->transientParent(), c.inFrame ? frame.windowHandle() : p->windowHandle());
        // Cancelling the form leaves the picker waiting, with its call not done, until the picker
        // is cancelled too.
        form->findChild<QPushButton *>("annuler")->click();
        ASSERT_TRUE(testsupport::waitUntil([&] { return !form->isVisible(); }));
        QTest::qWait(50);
        EXPECT_FALSE(call_->done);
        p->cancelButton()->click();
        ASSERT_TRUE(finished());
    }
    rt::win::setProgramFrame(nullptr);
}
