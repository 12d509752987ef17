// The forms of an owner link, offscreen as their callers run them: the dog
// and the owner chosen through their pickers, the refusals of OK, the
// cancel that leaves no link.
#include "kennel/thirdparties/maj_reprod_tiers.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "runtime/date.h"
#include "runtime/list/picker.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/form_driver.h"
#include "tests/kennel/breeding_folder.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/wait.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using formtest::control;
using kennel::FicheLiaison;

namespace {

// Converts a UTF-8 literal to QString for the accented message texts.
QString u(const char *s) { return QString::fromUtf8(s); }

// BLANC is a client and not an owner, so the first test can check that choosing him as owner sets
// his flag; dogs 7 and 8 give the picker two rows.
class OwnerLinkForm : public testsupport::BreedingFolder {
protected:
    void SetUp() override
    {
        BreedingFolder::SetUp();
        // Clearing the history leaves the history key nothing to recall from an earlier test.
        rt::form::clearHistoryRecords();
        data.thirdParty({.id = 1, .nom = "AUBERT"})
            .thirdParty({.id = 2, .nom = "BLANC", .more = {{"CLIENT", "1"}}})
            .animal({.id = 7, .nom = "Rex", .sexe = "M"})
            .animal({.id = 8, .nom = "Uma", .sexe = "F"});
    }
    void TearDown() override { EXPECT_TRUE(testsupport::closeEveryContext(contexts)); }
    // Starts the named procedure in a new context with the given request; prepare, when given,
    // positions that context's tables first, as a caller would.
    std::shared_ptr<formtest::Call> open(const char *procedure, int request, formtest::Prepare prepare = {})
    {
        return formtest::start(
            contexts,
            [procedure](rt::Context &ctx) { return common::callProcedure(ctx, QString::fromLatin1(procedure)); },
            request, std::move(prepare));
    }
    FicheLiaison *form(const formtest::Call &call) { return formtest::window<FicheLiaison>(contexts, call); }
    // The picker the form opened in its context, once it shows.
    rt::list::Picker *picker(const formtest::Call &call)
    {
        rt::list::Picker *p = nullptr;
        // Waits for the context's window to be a visible picker; if none comes, p may hold null or
        // a hidden picker, and the caller's assertion catches it.
        testsupport::waitUntil([&] {
            rt::Context *c = contexts.find(call.context);
            p = c ? qobject_cast<rt::list::Picker *>(c->window()) : nullptr;
            return p && p->isVisible();
        });
        QTest::qWait(50);
        return p;
    }
    // Walks REPROD_PROP in KEY_ID order from the start, counting each row while set and next
    // return 0.
    int links()
    {
        rt::db::Table &t = data.table(common::REPROD_PROP());
        int n = 0;
        for (int rc = t.set(QStringLiteral("KEY_ID")); rc == 0 && t.next() == 0;)
            ++n;
        return n;
    }
    QString ownerFlag(int id)
    {
        rt::db::Table &t = data.table(common::TIERS());
        t.record().clear();
        t.setInteger("ID", id);
        // Gives "?" when the id names no third party, so a missing row differs from an empty flag.
        return t.get("KEY_ID") == 0 ? rt::db::trimRight(t.text("PROPRIETAIRE")) : QStringLiteral("?");
    }

    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
    rt::Contexts contexts;
    testsupport::MessageAnswers answers;
};

} // namespace

// From the dog's button, Tab into the dog id opens the animal picker, the
// owner id the third-party picker; the client chosen becomes an owner.
TEST_F(OwnerLinkForm, TheDogThenTheOwnerThroughTheirPickersThenOk)
{
    auto call = open("MAJ_Reprod_Tiers", rt::request::Insert);
    FicheLiaison *f = form(*call);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Ajouter une liaison");
    testsupport::expectNothingClipped(f);
    // With no link yet stored, the new one is numbered 1.
    EXPECT_EQ(control<QLabel>(f, "id")->text().trimmed(), "000001");

    control<QPushButton>(f, "choisirChien")->setFocus();
    QTest::keyClick(control<QPushButton>(f, "choisirChien"), Qt::Key_Tab);
    rt::list::Picker *animals = picker(*call);
    ASSERT_TRUE(animals);
    ASSERT_EQ(animals->browser().page().size(), 2u);
    // Row 1 of the picker is Uma, id 8.
    animals->browser().select(1);
    animals->selectButton()->click();
    // Waits until the form is active again after the picker closes.
    ASSERT_TRUE(testsupport::waitUntil([&] { return form(*call) && form(*call)->isActiveWindow(); }));
    formtest::settle();
    EXPECT_EQ(control<QLineEdit>(f, "idChien")->text().toInt(), 8);
    EXPECT_EQ(f->dogName(), "Uma");

    control<QPushButton>(f, "choisirProprietaire")->setFocus();
    QTest::keyClick(control<QPushButton>(f, "choisirProprietaire"), Qt::Key_Tab);
    rt::list::Picker *owners = picker(*call);
    ASSERT_TRUE(owners);
    owners->browser().select(1); // BLANC, a client
    owners->selectButton()->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return form(*call) && form(*call)->isActiveWindow(); }));
    formtest::settle();
    EXPECT_EQ(control<QLineEdit>(f, "idTiers")->text().toInt(), 2);
    EXPECT_EQ(f->ownerName(), "BLANC");
    control<QCheckBox>(f, "actuel")->setChecked(true);

    control<QPushButton>(f, "ok")->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
    EXPECT_EQ(call->response, rt::response::Completed);
    rt::db::Table &t = data.table(common::REPROD_PROP());
    t.record().clear();
    t.setInteger("ID", 1);
    ASSERT_EQ(t.get("KEY_ID"), 0);
    EXPECT_EQ(t.integer("IDCHIEN"), 8);
    EXPECT_EQ(t.integer("TIERSID"), 2);
    // The checked "actuel" box is stored as "1".
    EXPECT_EQ(rt::db::trimRight(t.text("ACTUEL")), "1");
    // The link's creation date is stored as today.
    EXPECT_EQ(t.integer("DATECREATION"), rt::date::today());
    EXPECT_EQ(ownerFlag(2), "1"); // the client is an owner too
}

// The owners list of an animal: its dog set by the caller; an owner id
// naming nobody is refused like none, and Annuler leaves no link.
TEST_F(OwnerLinkForm, AnUnknownTypedOwnerIsRefusedAndAnnulerLeavesNoLinkWithoutAQuestion)
{
    // Prepare positions REPRODUCTEURS on dog 7 and sets IDCHIEN 7 in the link alias, so the form
    // opens with its dog already given.
    auto call = open("MAJ_Reprod_Tiers_2", rt::request::Insert, [](rt::Context &ctx) {
        auto &set = ctx.local<rt::db::TableSet>();
        rt::db::Table &rep = set[common::REPRODUCTEURS()];
        rep.open();
        rep.record().clear();
        rep.setInteger("ID", 7);
        rep.get("KEY_ID");
        rt::db::Table &link = set[common::REPROD_PROP_ALIAS()];
        link.open();
        link.record().clear();
        link.setInteger("IDCHIEN", 7);
    });
    FicheLiaison *f = form(*call);
    ASSERT_TRUE(f);
    // With the dog set by the caller, the dog id is read-only and its picker button is hidden.
    EXPECT_TRUE(control<QLineEdit>(f, "idChien")->isReadOnly());
    EXPECT_FALSE(control<QPushButton>(f, "choisirChien")->isVisible());
    EXPECT_EQ(f->dogName(), "Rex");
    // The history key (blank before any save) leaves the caller's dog.
    QLineEdit *dog = control<QLineEdit>(f, "idChien");
    dog->setFocus();
    // Ctrl+' is the history key; with nothing saved, the field keeps 7.
    QTest::keyClick(dog, Qt::Key_Apostrophe, Qt::ControlModifier);
    formtest::settle();
    EXPECT_EQ(dog->text().toInt(), 7);
    QLineEdit *owner = control<QLineEdit>(f, "idTiers");
    owner->setFocus();
    owner->selectAll();
    // 99 names no third party, so OK must refuse it just as an empty owner.
    formtest::typeText(owner, "99");
    answers.answer(rt::msg::Ok, u("Vous devez sélectionner un propriétaire!"));
    control<QPushButton>(f, "ok")->click();
    formtest::settle();
    ASSERT_EQ(answers.shown().size(), 1u);
    // The refusal shows with no caption.
    EXPECT_EQ(answers.shown()[0].caption, "");
    EXPECT_FALSE(call->done);
    // The form stays open, and the id is still 000001.
    EXPECT_EQ(control<QLabel>(f, "id")->text().trimmed(), "000001");

    // Annuler closes without a question, typing or not.
    control<QPushButton>(f, "annuler")->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
    EXPECT_EQ(call->response, rt::response::Cancelled);
    // Cancelling stores nothing.
    EXPECT_EQ(links(), 0);
}

TEST_F(OwnerLinkForm, AViewShowsTheLinkAndChangesNothing)
{
    // One stored link: dog 7 with AUBERT, current.
    data.row(common::REPROD_PROP(), {{"ID", 1}, {"IDCHIEN", 7}, {"TIERSID", 1}, {"ACTUEL", "1"}});
    // Prepare positions the link table on ID 1 for the View request.
    auto call = open("MAJ_Reprod_Tiers", rt::request::View, [](rt::Context &ctx) {
        rt::db::Table &t = ctx.local<rt::db::TableSet>()[common::REPROD_PROP()];
        t.open();
        t.record().clear();
        t.setInteger("ID", 1);
        t.get("KEY_ID");
    });
    FicheLiaison *f = form(*call);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "View Record");
    EXPECT_EQ(f->dogName(), "Rex");
    EXPECT_EQ(f->ownerName(), "AUBERT");
    // In View, the owner id, the current box and OK all take no input.
    EXPECT_TRUE(control<QLineEdit>(f, "idTiers")->isReadOnly());
    EXPECT_FALSE(control<QCheckBox>(f, "actuel")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(f, "ok")->isEnabled());
    control<QPushButton>(f, "annuler")->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
    // Closing the view leaves the one link in place.
    EXPECT_EQ(links(), 1);
}
