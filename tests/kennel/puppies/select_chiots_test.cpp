// The puppy picker, offscreen, called from a procedure in its own context as
// the care forms call it: the caller's condition and the argument together,
// the routing of the choice by the mode word, the parent tabs and the
// header order.
#include "kennel/puppies/select_chiots.h"

#include "common/program_globals.h"
#include "common/tables/declarations.h"
#include "runtime/list/picker.h"
#include "runtime/storage/tableset.h"
#include "tests/kennel/breeding_folder.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>

using namespace rt::list;
using rt::db::Table;

namespace {

// Drives the puppy picker kennel::Select_Chiots offscreen. Each test starts a context whose
// procedure, runCall, awaits the picker and then copies the CHIOTS, SOINS and LIVREES buffers into
// a shared Call. The test finds the picker as the context's visible top window, acts on its tabs,
// buttons, header and list view, and waits for done. addLitter writes two sires, a dam and four
// puppies of hers, so the cases can tell apart puppies in the kennel, gone out or sold to a
// client, and tell the two sires apart. TearDown closes every window still open and waits for each
// context to end.
struct Call {
    bool done = false;
    int response = -1;
    qint64 chiot = -1;                // the CHIOTS buffer after the call
    // Dog number and origin left in the SOINS and LIVREES buffers, to see where the mode word
    // routed the choice.
    qint64 soinChien = -1, livreChien = -1;
    QString soinOrigine, livreOrigine;
};

rt::Task<> runCall(rt::Context &ctx, kennel::ChoixChiot choix, std::shared_ptr<Call> call)
{
    // The buffers are read only after the picker returns, and done is set last, so a test that
    // sees done finds every field filled.
    call->response = co_await kennel::Select_Chiots(ctx, choix);
    rt::db::TableSet &t = ctx.local<rt::db::TableSet>();
    call->chiot = t[common::CHIOTS()].integer("ID");
    call->soinChien = t[common::SOINS()].integer("IDCHIEN");
    call->soinOrigine = t[common::SOINS()].text("FICHIERORIGINE");
    call->livreChien = t[common::LIVREES()].integer("IDCHIEN");
    call->livreOrigine = t[common::LIVREES()].text("FICHIERORIGINE");
    call->done = true;
}

// Tab indices of the picker in display order; the first test expects eight tabs, with "Père" at
// Pere.
enum Onglet { Nom, DateNaissance, Sexe, Race, Identification, Lof, Pere, Mere };

class PuppyPicker : public testsupport::BreedingFolder {
protected:
    void SetUp() override
    {
        BreedingFolder::SetUp();
        // A sire chosen on the Pere tab writes NOMCOMPLETPERE, so both names are cleared to keep
        // one test's choice out of the next.
        common::NOMCOMPLETPERE.clear();
        common::NOMCOMPLETMERE.clear();
    }
    void TearDown() override
    {
        for (int n : contexts.numbers())
            if (rt::Context *c = contexts.find(n))
                for (QWidget *w : c->windows())
                    w->close();
        // Closing the windows lets each context's procedure end; the fixture waits up to 3 s for
        // all of them.
        EXPECT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 3000));
    }

    Picker *start(kennel::ChoixChiot choix)
    {
        auto call = std::make_shared<Call>();
        // call_ is replaced at each start, so finished waits on the latest call only.
        call_ = call;
        const int n = contexts.start([choix, call](rt::Context &ctx) { return runCall(ctx, choix, call); });
        EXPECT_GT(n, 0);
        number_ = n;
        return waitPicker(nullptr);
    }
    // The picker on top of the context, other than `autre`.
    Picker *waitPicker(Picker *autre)
    {
        Picker *p = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            rt::Context *c = contexts.find(number_);
            p = c ? qobject_cast<Picker *>(c->window()) : nullptr;
            return p && p != autre && p->isVisible();
        }));
        QTest::qWait(50); // the first read, queued at showing
        return p;
    }
    bool finished() { return QTest::qWaitFor([&] { return call_->done; }, 3000); }

    static QStringList names(Picker *p)
    {
        // Names on the browser's current page, in list order, from the first record of each row.
        QStringList out;
        for (const Row &r : p->browser().page())
            out << r.records[0].text("NOM");
        return out;
    }
    static void chooseTab(Picker *p, int tab)
    {
        p->tabs()->setCurrentIndex(tab);
        // Processing events lets the tab change re-read the list before names is called.
        QCoreApplication::processEvents();
    }
    void addLitter()
    {
        // Atlas and Brutus are present males and serve as the sires; Bella, female, is the dam of
        // every puppy.
        data.animal({.id = 1, .nom = "Atlas", .sexe = "M", .presence = "O", .affixe = "du Val"});
        data.animal({.id = 2, .nom = "Brutus", .sexe = "M", .presence = "O", .affixe = "des Bois",
                     .more = {{"AFFIXEPLACE", "B"}}});
        data.animal({.id = 3, .nom = "Bella", .sexe = "F", .presence = "O", .affixe = "du Val"});
        // Puppies 17 to 20 sort the same by name and by birth day. Alto alone is by Atlas, the
        // rest by Brutus. Bijou has a DATESORTIE and Cara is sold to client 5, while Alto and Dora
        // are neither.
        data.puppy({.id = 17, .nom = "Alto", .sexe = "M", .mere = 3, .pere = 1, .more = {{"DATENAISSANCE", 80010}}});
        data.puppy({.id = 18, .nom = "Bijou", .sexe = "F", .mere = 3, .pere = 2,
                    .more = {{"DATESORTIE", 80200}, {"DATENAISSANCE", 80020}}});
        data.puppy({.id = 19, .nom = "Cara", .sexe = "F", .client = 5, .mere = 3, .pere = 2,
                    .more = {{"DATENAISSANCE", 80030}}});
        data.puppy({.id = 20, .nom = "Dora", .sexe = "F", .mere = 3, .pere = 2, .more = {{"DATENAISSANCE", 80040}}});
    }

    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
    rt::Contexts contexts;
    std::shared_ptr<Call> call_;
    int number_ = 0;
};

} // namespace

TEST_F(PuppyPicker, TheArgumentAndTheCallersConditionBothApply)
{
    addLitter();
    kennel::ChoixChiot choix;
    choix.appelant = kennel::chiotsSansClient();
    // The argument keeps puppies present in the kennel, which drops Bijou, and the caller's
    // condition drops Cara, sold to a client. Both apply at once, leaving Alto and Dora.
    choix.argument = kennel::chiotsPresents();
    Picker *p = start(choix);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->windowTitle(), "Liste des chiots");
    testsupport::expectNothingClipped(p);
    ASSERT_EQ(p->tabs()->count(), 8);
    EXPECT_EQ(p->tabs()->tabText(Pere), "Père");
    EXPECT_EQ(names(p), QStringList({"Alto", "Dora"})); // in the kennel, sold to no client
    p->cancelButton()->click();
    ASSERT_TRUE(finished());
    EXPECT_EQ(call_->response, rt::response::Cancelled);

    // Without the caller's condition Cara comes back; Bijou stays out by the argument.
    choix.appelant = {};
    p = start(choix);
    ASSERT_TRUE(p);
    EXPECT_EQ(names(p), QStringList({"Alto", "Cara", "Dora"}));
    p->cancelButton()->click();
    ASSERT_TRUE(finished());

    // The gone-out argument alone keeps only Bijou.
    choix.argument = kennel::chiotsSortis();
    p = start(choix);
    ASSERT_TRUE(p);
    EXPECT_EQ(names(p), QStringList({"Bijou"}));
    p->cancelButton()->click();
    ASSERT_TRUE(finished());
}

TEST_F(PuppyPicker, TheModeWordRoutesTheChoiceWithCase)
{
    addLitter();
    struct Cas {
        const char *mode;
        qint64 soin, livre;
        const char *soinOrigine, *livreOrigine;
    };
    // "livreES" routes into LIVREES, with dog number 500017 rather than 17 and origin "C". "Soins"
    // routes into SOINS with 17 and "C", with trailing spaces ignored. Lowercase "soins" and an
    // empty word route nowhere, yet the call still completes with 17 in the CHIOTS buffer.
    const Cas cas[] = {
        {"livreES", 0, 500017, "", "C"},
        {"Soins", 17, 0, "C", ""},
        {"Soins   ", 17, 0, "C", ""},
        {"soins", 0, 0, "", ""},
        {"", 0, 0, "", ""},
    };
    for (const Cas &c : cas) {
        kennel::ChoixChiot choix;
        choix.mode = QString::fromUtf8(c.mode);
        Picker *p = start(choix);
        ASSERT_TRUE(p);
        // Alto must be the first row, the one highlighted, so that Select picks puppy 17.
        ASSERT_EQ(names(p).value(0), "Alto");
        p->selectButton()->click();
        ASSERT_TRUE(finished());
        EXPECT_EQ(call_->response, rt::response::Completed) << c.mode;
        EXPECT_EQ(call_->chiot, 17);
        EXPECT_EQ(call_->soinChien, c.soin) << c.mode;
        EXPECT_EQ(call_->soinOrigine, QString::fromUtf8(c.soinOrigine)) << c.mode;
        EXPECT_EQ(call_->livreChien, c.livre) << c.mode;
        EXPECT_EQ(call_->livreOrigine, QString::fromUtf8(c.livreOrigine)) << c.mode;
    }
}

TEST_F(PuppyPicker, AnotherMaleOnTheSireTabListsOnlyHisPuppies)
{
    addLitter();
    // Eole has no sire recorded, so it can be in no sire's list.
    data.puppy({.id = 21, .nom = "Eole", .sexe = "M"}); // no sire recorded
    Picker *p = start({});
    ASSERT_TRUE(p);
    chooseTab(p, Pere);
    ASSERT_TRUE(p->tabButton(Pere));
    EXPECT_TRUE(p->tabButton(Pere)->isVisible());
    EXPECT_FALSE(p->tabButton(Mere)->isVisible());
    EXPECT_EQ(p->tabButton(Pere)->text(), "Choisir un autre mâle ..");
    // No sire chosen yet: the puppies without a sire are not in the sire's
    // key (an optional key has no entry for a blank value).
    EXPECT_EQ(names(p), QStringList());
    // The tab button opens a second picker, of sires, on the same context.
    p->tabButton(Pere)->click();
    Picker *peres = waitPicker(p);
    ASSERT_TRUE(peres);
    EXPECT_EQ(peres->windowTitle(), "Liste des reproducteurs mâles");
    EXPECT_EQ(names(peres), QStringList({"Atlas", "Brutus"}));
    // Down moves from Atlas to Brutus before Select.
    QTest::keyClick(peres->list()->view(), Qt::Key_Down);
    peres->selectButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return contexts.find(number_)->window() == p; }));
    QTest::qWait(50);
    // Brutus's three puppies, Bijou included: start({}) passes no argument, so a puppy gone out is
    // still listed.
    EXPECT_EQ(names(p), QStringList({"Bijou", "Cara", "Dora"}));
    EXPECT_EQ(p->browser().highlighted(), 0); // from the first row
    EXPECT_EQ(p->tabText(Pere)->text(), "des Bois Brutus");
    EXPECT_EQ(common::NOMCOMPLETPERE.trimmed(), "des Bois Brutus");
    // Cancelling the sire picker clears the name; the highlighted sire stays the tab's.
    p->tabButton(Pere)->click();
    peres = waitPicker(p);
    ASSERT_TRUE(peres);
    // Home moves the highlight back to Atlas, so after Cancel the list filters on him (Alto)
    // though the tab text is cleared.
    QTest::keyClick(peres->list()->view(), Qt::Key_Home);
    peres->cancelButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return contexts.find(number_)->window() == p; }));
    QTest::qWait(50);
    EXPECT_EQ(names(p), QStringList({"Alto"}));
    EXPECT_EQ(p->tabText(Pere)->text(), "");
    p->cancelButton()->click();
    ASSERT_TRUE(finished());
}

TEST_F(PuppyPicker, ThreeHeaderDoubleClicksCycleTheOrder)
{
    addLitter();
    Picker *p = start({});
    ASSERT_TRUE(p);
    chooseTab(p, DateNaissance);
    QHeaderView *header = p->list()->view()->horizontalHeader();
    // Double-clicks the header section at its middle, then processes events so the order is
    // applied before names or captions are read.
    auto click = [&](int section) {
        const int x = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        QCoreApplication::processEvents();
    };
    auto caption = [&](int section) { return p->list()->view()->model()->headerData(section, Qt::Horizontal).toString(); };
    // On the DateNaissance tab the rows come in birth order, which here is also name order.
    EXPECT_EQ(names(p), QStringList({"Alto", "Bijou", "Cara", "Dora"}));
    click(1);
    EXPECT_EQ(caption(1), "Nom »");
    EXPECT_EQ(names(p), QStringList({"Alto", "Bijou", "Cara", "Dora"}));
    click(1);
    EXPECT_EQ(caption(1), "Nom «");
    EXPECT_EQ(names(p), QStringList({"Dora", "Cara", "Bijou", "Alto"}));
    click(4); // another column starts ascending, "Nom" loses its mark
    EXPECT_EQ(caption(1), "Nom");
    EXPECT_EQ(caption(4), "Sexe »");
    // Three double-clicks on one column run ascending, descending, then no order at all, leaving
    // the order text empty.
    click(4);
    click(4);
    EXPECT_EQ(caption(4), "Sexe");
    EXPECT_EQ(p->browser().orderText(), "");
    p->cancelButton()->click();
    ASSERT_TRUE(finished());
}

TEST_F(PuppyPicker, OpensOnThePuppyInTheBufferAndTheStepLocatorWalksTheLetter)
{
    addLitter();
    data.puppy({.id = 22, .nom = "Duc", .sexe = "M"});
    auto call = std::make_shared<Call>();
    call_ = call;
    // The procedure reads puppy 19 into the CHIOTS buffer before calling the picker, so the picker
    // opens with Cara highlighted.
    number_ = contexts.start([call](rt::Context &ctx) -> rt::Task<> {
        rt::db::TableSet &t = ctx.local<rt::db::TableSet>();
        Table &chiots = t[common::CHIOTS()];
        chiots.open();
        chiots.setInteger("ID", 19);
        chiots.get(QStringLiteral("KEY_ID"));
        co_await runCall(ctx, {}, call);
    });
    Picker *p = waitPicker(nullptr);
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->browser().highlightedRow());
    EXPECT_EQ(p->browser().highlightedRow()->records[0].text("NOM"), "Cara");
    // Typing D steps to the next name starting with D after the highlighted one: Dora from Cara,
    // then Duc from Dora.
    QTest::keyClick(p->list()->view(), Qt::Key_D);
    EXPECT_EQ(p->browser().highlightedRow()->records[0].text("NOM"), "Dora");
    QTest::keyClick(p->list()->view(), Qt::Key_D);
    EXPECT_EQ(p->browser().highlightedRow()->records[0].text("NOM"), "Duc");
    p->cancelButton()->click();
    ASSERT_TRUE(finished());
    EXPECT_EQ(call_->response, rt::response::Cancelled);
    EXPECT_EQ(call_->chiot, 22); // the last highlighted puppy
}
