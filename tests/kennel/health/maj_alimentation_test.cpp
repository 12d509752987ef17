// The feeding plan form as the animal's and the puppy's feeding lists call
// it, offscreen: numbering, abandon, what counts as a change, the brand,
// the rations.
#include "kennel/health/maj_alimentation.h"

#include "common/frame/frame_services.h"
#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/declarations.h"
#include "runtime/date.h"
#include "runtime/form/form.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/form_driver.h"
#include "tests/kennel/health/health_fixture.h"
#include "tests/support/data_folder.h"
#include "tests/support/help_pages.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/opened_urls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using rt::msg::Button;

namespace {

// Holds one ALIMENTATION row as plans() reads it back. Text fields are trimmed so that field
// padding plays no part, and the defaulted == lets whole vectors of plans be compared in one
// check.
struct Plan {
    qint64 id, chien;
    QString origine, marque;
    qint64 miseEnService, modification, repas;
    QString observations;
    bool operator==(const Plan &) const = default;
};

// Runs MAJ_Alimentation through the shared health fixture. TearDown first lets the base close the
// contexts, then resets the two globals that insert() sets, so a test that stops before the form
// clears them cannot leak them into the next test.
class Feeding : public testsupport::HealthWindows {
protected:
    void TearDown() override
    {
        HealthWindows::TearDown();
        common::IDCHIEN2 = 0;
        common::FICHIERORIGINE.clear();
    }

    // An insert for animal 5 as the animal's form asks it.
    rt::form::UpdateForm *insert()
    {
        // The prepare step runs inside the call's own context. It sets animal 5 with origin "R" as
        // the animal's form would, and empties that context's ALIMENTATION buffer so that the
        // insert starts from a blank record.
        return start<rt::form::UpdateForm>(kForm, rt::request::Insert, [](rt::Context &ctx) {
            common::IDCHIEN2 = 5;
            common::FICHIERORIGINE = QStringLiteral("R");
            ctx.local<rt::db::TableSet>()[common::ALIMENTATION()].record().clear();
        });
    }
    // A change of plan `id`, as the list leaves it in the buffer.
    rt::form::UpdateForm *change(qint32 id)
    {
        // Opens the table in the call's context and positions it on `id` through KEY_ID. The form
        // then works on the record found there, as it would after the list.
        return start<rt::form::UpdateForm>(kForm, rt::request::Change, [id](rt::Context &ctx) {
            rt::db::Table &t = ctx.local<rt::db::TableSet>()[common::ALIMENTATION()];
            ASSERT_EQ(t.open(), 0);
            t.setInteger("ID", id);
            ASSERT_EQ(t.get("KEY_ID"), 0);
        });
    }
    const QString kForm = QStringLiteral("MAJ_Alimentation");
    std::vector<Plan> plans()
    {
        // Reads the test's own table set rather than the call's context. set(-1) followed by
        // next() walks every row until next() returns nonzero.
        rt::db::Table &t = data.table(common::ALIMENTATION());
        std::vector<Plan> out;
        t.set(-1);
        while (t.next() == 0)
            out.push_back({t.integer("ID"), t.integer("IDCHIEN"), t.text("FICHIERORIGINE").trimmed(),
                           t.text("MARQUEALIMENT").trimmed(), t.integer("DATEMISEENSERVICE"),
                           t.integer("DATEMODIFICATION"), t.integer("NB_REPAS"), t.memo("OBSERVATIONS").trimmed()});
        return out;
    }
};

const qint32 kAncien = 70000; // a day long past

} // namespace

TEST_F(Feeding, TheFirstPlanIsNumberOneAndBelongsToTheAnimalHandedIn)
{
    rt::form::UpdateForm *f = insert();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Ajout aliment");
    testsupport::expectNothingClipped(f);
    // The label shows the new number zero-padded to six digits, and the first plan gets number 1.
    EXPECT_EQ(formtest::control<QLabel>(f, "ID")->text(), "000001");
    auto *type = formtest::control<QComboBox>(f, "TYPEALIMENTATION");
    EXPECT_EQ(type->currentText(), "");
    // The kind list opens on a blank entry, so index 1 is the first real kind. The stored-text
    // check below shows that this kind is "Croquettes sèches".
    EXPECT_EQ(type->count(), 9);
    type->setCurrentIndex(1);
    testsupport::MessageAnswers boxes;
    boxes.answer(Button::Yes, "Voulez-vous l'ajouter?"); // the blank brand
    f->okButton()->click();
    ASSERT_TRUE(finished());
    EXPECT_EQ(call_->response, rt::response::Completed);
    const qint32 today = rt::date::today();
    // Both dates are today, and NB_REPAS holds 1 although it was never typed: the insert supplies
    // that value.
    EXPECT_EQ(plans(), std::vector<Plan>({{1, 5, "R", "", today, today, 1, ""}}));
    EXPECT_EQ(data.table(common::ALIMENTATION()).text("TYPEALIMENTATION").trimmed(), "Croquettes sèches");
    // The form clears both globals before it returns.
    EXPECT_EQ(common::IDCHIEN2, 0);
    EXPECT_EQ(common::FICHIERORIGINE, "");
}

TEST_F(Feeding, AnnulerAndTheCloseBoxLeaveNoPlan)
{
    // Each pass opens a fresh insert, once left by Annuler and once by the window's close box.
    // Both paths must answer Cancelled and write nothing.
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox);
        rt::form::UpdateForm *f = insert();
        ASSERT_TRUE(f);
        if (closeBox)
            f->close();
        else
            f->cancelButton()->click();
        ASSERT_TRUE(finished());
        EXPECT_EQ(call_->response, rt::response::Cancelled);
        EXPECT_TRUE(plans().empty());
        EXPECT_EQ(common::IDCHIEN2, 0);
    }
}

TEST_F(Feeding, OpeningDatesThePlanWithoutAChangeAndTheObservationsAloneAreWritten)
{
    // The row is seeded with an old modification date and no start date, so any rewrite would show
    // up as today's date.
    data.row(common::ALIMENTATION(), {{"ID", 1}, {"IDCHIEN", 5}, {"FICHIERORIGINE", "R"},
                                      {"DATEMODIFICATION", kAncien}, {"NB_REPAS", 2},
                                      {"TYPEALIMENTATION", "Pâtée maison"}});
    const qint32 today = rt::date::today();

    // Untouched: an empty start date shows today, nothing is written.
    rt::form::UpdateForm *f = change(1);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Modification aliment");
    testsupport::expectNothingClipped(f);
    EXPECT_EQ(formtest::control<QLineEdit>(f, "DATEMISEENSERVICE")->text(),
              QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    // A kind of food the list lacks shows as one more entry.
    auto *type = formtest::control<QComboBox>(f, "TYPEALIMENTATION");
    EXPECT_EQ(type->currentText(), "Pâtée maison");
    // Ten entries: the nine kinds of a new plan plus the stored "Pâtée maison".
    EXPECT_EQ(type->count(), 10);
    testsupport::MessageAnswers boxes;
    boxes.answer(Button::Yes, "Voulez-vous l'ajouter?"); // the blank brand
    f->okButton()->click();
    ASSERT_TRUE(finished());
    EXPECT_EQ(call_->response, rt::response::Completed);
    // OK on an untouched plan leaves the start date at 0 and the modification date at kAncien.
    // Showing today's date in the start field does not count as a change.
    EXPECT_EQ(plans(), std::vector<Plan>({{1, 5, "R", "", 0, kAncien, 2, ""}}));

    // The observations alone: written, dated today.
    f = change(1);
    ASSERT_TRUE(f);
    auto *obs = formtest::control<QPlainTextEdit>(f, "OBSERVATIONS");
    obs->setFocus();
    formtest::typeText(obs, "Mange bien");
    f->okButton()->click();
    ASSERT_TRUE(finished());
    // A typed observation is enough to write the plan, and that write fills both the start date
    // and the modification date with today.
    EXPECT_EQ(plans(), std::vector<Plan>({{1, 5, "R", "", today, today, 2, "Mange bien"}}));
}

TEST_F(Feeding, TheBrandIsFoundAsTheKeyComparesAndANewOneIsKeptUnderTwentyCharacters)
{
    // "royal" is found as "ROYAL" without a question, because the brand key ignores case.
    data.codes(common::ALIM_MARQUE(), {"ROYAL", "Hills"});
    struct Case {
        const char *typed;
        bool asked; // "Marque non trouvée!", answered Yes
        const char *stored;
    };
    const Case cases[] = {
        {"royal", false, "ROYAL"},
        {"Une marque bien longue ici", true, "Une marque bien long"},
    };
    // Counts the plans written so far, so that each pass can check that exactly one more plan was
    // added.
    qint64 id = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        rt::form::UpdateForm *f = insert();
        ASSERT_TRUE(f);
        ++id;
        ASSERT_TRUE(formtest::typeInto(f, "MARQUEALIMENT", QString::fromUtf8(c.typed)));
        testsupport::MessageAnswers boxes;
        if (c.asked)
            boxes.answer(Button::Yes, "Voulez-vous l'ajouter?");
        f->okButton()->click();
        ASSERT_TRUE(finished());
        if (c.asked) {
            EXPECT_EQ(boxes.shown().at(0).caption, "Marque non trouvée!");
        }
        ASSERT_EQ(plans().size(), size_t(id));
        // The long brand is cut to 20 characters: "Une marque bien long" is 3+1+6+1+4+1+4 = 20.
        EXPECT_EQ(plans().back().marque, QString::fromUtf8(c.stored));
    }
}

TEST_F(Feeding, ARationBeyondItsFieldIsRefusedAndNothingIsWritten)
{
    // With the blank brand already listed, OK raises no brand question, and the ration box is the
    // only one left.
    data.codes(common::ALIM_MARQUE(), {""}); // the plan's blank brand is listed
    rt::form::UpdateForm *f = insert();
    ASSERT_TRUE(f);
    // 40000 is above 32767, the largest signed 16-bit value, which is the largest value accepted
    // below.
    ASSERT_TRUE(formtest::typeInto(f, "RATIONPRECONISEE", "40000"));
    {
        testsupport::MessageAnswers boxes;
        boxes.answer(Button::Ok, "Ration préconisée");
        f->okButton()->click();
        formtest::settle();
    }
    // The refused ration keeps the form open, with the focus put back in the ration field for
    // correction.
    EXPECT_FALSE(call_->done);
    EXPECT_TRUE(formtest::control<QLineEdit>(f, "RATIONPRECONISEE")->hasFocus());
    auto *e = formtest::control<QLineEdit>(f, "RATIONPRECONISEE");
    e->selectAll();
    formtest::typeText(e, "32767");
    f->okButton()->click();
    ASSERT_TRUE(finished());
    rt::db::Table &t = data.table(common::ALIMENTATION());
    t.set(-1);
    ASSERT_EQ(t.next(), 0);
    EXPECT_EQ(t.integer("RATIONPRECONISEE"), 32767);
}

TEST_F(Feeding, AViewShowsThePlanWithoutLettingItChange)
{
    data.row(common::ALIMENTATION(), {{"ID", 1}, {"IDCHIEN", 5}, {"FICHIERORIGINE", "R"}, {"GAMMEALIMENT", "Adulte"}});
    // A View request on the seeded plan: every field is read-only and the brand combo is disabled.
    rt::form::UpdateForm *f = start<rt::form::UpdateForm>(kForm, rt::request::View, [](rt::Context &ctx) {
        rt::db::Table &t = ctx.local<rt::db::TableSet>()[common::ALIMENTATION()];
        ASSERT_EQ(t.open(), 0);
        t.setInteger("ID", 1);
        ASSERT_EQ(t.get("KEY_ID"), 0);
    });
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "View Record");
    EXPECT_TRUE(formtest::control<QLineEdit>(f, "GAMMEALIMENT")->isReadOnly());
    EXPECT_TRUE(formtest::control<QPlainTextEdit>(f, "OBSERVATIONS")->isReadOnly());
    EXPECT_FALSE(formtest::control<QComboBox>(f, "MARQUEALIMENT")->isEnabled());
    f->cancelButton()->click();
    ASSERT_TRUE(finished());
    // The row was seeded without DATEMODIFICATION, so a 0 there shows that closing the view wrote
    // nothing.
    EXPECT_EQ(plans().front().modification, 0); // nothing written
}

TEST_F(Feeding, AideOpensItsSectionOfTheHelpAndAnnulerAfterTypingClosesWithoutAQuestion)
{
    testsupport::layHelpPages();
    testsupport::OpenedUrls opened;
    rt::form::UpdateForm *f = insert();
    ASSERT_TRUE(f);
    ASSERT_TRUE(formtest::typeInto(f, "GAMMEALIMENT", "Adulte"));
    auto *aide = f->findChild<QPushButton *>(QStringLiteral("HELP"));
    ASSERT_NE(aide, nullptr);
    EXPECT_EQ(aide->text(), "Aide");
    aide->click();
    EXPECT_TRUE(testsupport::opensHelpSections(opened.urls, {"elevage.html#alimentation"}));
    testsupport::MessageAnswers noBox; // a question would fail the test
    f->cancelButton()->click();
    ASSERT_TRUE(finished());
    EXPECT_EQ(call_->response, rt::response::Cancelled);
    EXPECT_TRUE(plans().empty());
}

TEST_F(Feeding, AnEmptyBrandIsAskedForUntilTheBrandsHoldABlankOne)
{
    rt::form::UpdateForm *f = insert();
    ASSERT_TRUE(f);
    testsupport::MessageAnswers boxes;
    // Answering No to adding the blank brand stops OK before any plan is written. The focus goes
    // back to the brand's edit field.
    boxes.answer(Button::No, "Voulez-vous l'ajouter?");
    f->okButton()->click();
    formtest::settle();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "Marque non trouvée!");
    EXPECT_FALSE(call_->done);
    EXPECT_TRUE(formtest::control<QComboBox>(f, "MARQUEALIMENT")->lineEdit()->hasFocus());
    EXPECT_TRUE(plans().empty());
    // Answering Yes writes the plan and also adds the blank brand to ALIM_MARQUE, which is why the
    // next insert asks nothing.
    boxes.answer(Button::Yes, "Voulez-vous l'ajouter?");
    f->okButton()->click();
    ASSERT_TRUE(finished());
    EXPECT_EQ(call_->response, rt::response::Completed);
    ASSERT_EQ(plans().size(), 1u);
    EXPECT_EQ(testsupport::texts(common::ALIM_MARQUE(), "LIBELLE"), QStringList{""});
    // The blank brand now listed: the next plan asks nothing.
    f = insert();
    ASSERT_TRUE(f);
    f->okButton()->click();
    ASSERT_TRUE(finished());
    EXPECT_EQ(plans().size(), 2u);
}
