// The weighing form offscreen, called as the puppy form's weighing list
// calls it (the puppy in the CHIOTS buffer): the first weighing, a second
// one on the same date refused, a back-dated one and a delete rewriting the
// next weighing's difference, the history key inert in the puppy's number.
#include "kennel/puppies/maj_poids.h"

#include "tests/kennel/puppies/puppies_fixture.h"
#include "common/frame/frame_services.h"
#include "tests/support/help_pages.h"
#include "tests/support/layout_check.h"
#include "tests/support/opened_urls.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace puppytest;
using formtest::control;

namespace {

// Fixture with puppy 5, which has an affix and a birth date, and puppy 6, which has neither.
class MajPoids : public PuppyFixture {
protected:
    void SetUp() override
    {
        PuppyFixture::SetUp();
        data.puppy({.id = 5, .nom = "Rose", .sexe = "F", .more = {{"AFFIXE", "du Val"}, {"DATENAISSANCE", jour(2024, 3, 1)}}});
        data.puppy({.id = 6, .nom = "Roc", .sexe = "M"});
    }
    // The form for puppy `chiot`; for a change or a delete, its weighing of `date`.
    std::shared_ptr<formtest::Call> ouvrir(int requete, qint32 chiot, qint32 date = 0)
    {
        // Reads the puppy into the called context, then opens the weighings table in that same set
        // if it is not open yet.
        return formtest::start(*contexts, kennel::MAJ_Poids, requete, [chiot, date](rt::Context &ctx) {
            lireChiot(ctx, chiot);
            rt::db::Table &chp = ctx.local<rt::db::TableSet>()[common::CHIOTS_POIDS()];
            if (!chp.isOpen())
                chp.open();
            // Cleared so that an insert starts from an empty weighing.
            chp.record().clear();
            // A date of 0 means no weighing is read.
            if (date != 0)
                lire(ctx, common::CHIOTS_POIDS(), "KEY_UNIQUE", {{"IDCHIOT", chiot}, {"DATEPESEE", date}});
        });
    }
    kennel::FichePoids *fiche(const formtest::Call &c) { return formtest::window<kennel::FichePoids>(*contexts, c); }
    static QString texte(QWidget *f, const char *name)
    {
        if (auto *l = control<QLabel>(f, name))
            return l->text();
        auto *e = control<QLineEdit>(f, name);
        return e ? e->text() : QStringLiteral("<none>");
    }
    bool fini(const formtest::Call &c) { return testsupport::waitUntil([&] { return c.done; }); }
};

} // namespace

TEST_F(MajPoids, TheFirstWeighingHasNoPreviousWeightAndNoDifference)
{
    auto call = ouvrir(rt::request::Insert, 5);
    kennel::FichePoids *f = fiche(*call);
    ASSERT_TRUE(f);
    testsupport::expectNothingClipped(f);
    EXPECT_EQ(f->windowTitle(), "Ajout d'un enregistrement");
    EXPECT_EQ(texte(f, "IDCHIOT"), "5");
    EXPECT_EQ(texte(f, "NOMCOMPLETCHIOT"), "Rose du Val");
    EXPECT_EQ(texte(f, "POIDSDERNIER"), "");
    // With no earlier weighing, the previous weight is empty and the difference is 0.
    EXPECT_EQ(texte(f, "DIFFERENCE"), "0");
    remplacer(f, "POIDS", "450");
    f->ok();
    ASSERT_TRUE(fini(*call));
    EXPECT_EQ(call->response, rt::response::Completed);
    const auto p = pesees(5);
    ASSERT_EQ(p.size(), 1u);
    // Saved as today, 450 and a difference of 0.
    EXPECT_EQ(p[0], std::make_tuple(rt::date::today(), qint64(450), qint64(0)));
}

TEST_F(MajPoids, ASecondWeighingOnTheSameDateIsRefused)
{
    // An existing weighing dated today.
    pesee(5, rt::date::today(), 500);
    auto call = ouvrir(rt::request::Insert, 5);
    kennel::FichePoids *f = fiche(*call);
    ASSERT_TRUE(f);
    // The previous weight is the one before today: none.
    EXPECT_EQ(texte(f, "POIDSDERNIER"), "");
    remplacer(f, "POIDS", "650");
    // The duplicate key error is acknowledged, and the form stays open.
    answers.answer(rt::msg::Ok, "CHP:Key_Unique");
    f->ok();
    formtest::settle();
    EXPECT_FALSE(call->done);
    EXPECT_TRUE(f->isVisible());
    f->cancel();
    ASSERT_TRUE(fini(*call));
    EXPECT_EQ(call->response, rt::response::Cancelled);
    // Still only the weighing made before the form opened.
    EXPECT_EQ(pesees(5).size(), 1u);
}

TEST_F(MajPoids, ABackDatedWeighingAndADeleteRewriteTheNextDifference)
{
    const qint32 d = jour(2024, 3, 1);
    // Two weighings ten days apart; the second's difference is 900 - 500 = 400.
    pesee(5, d, 500, 0);
    pesee(5, d + 10, 900, 400);
    pesee(6, d + 5, 3000, 0); // another puppy: untouched

    auto call = ouvrir(rt::request::Insert, 5);
    kennel::FichePoids *f = fiche(*call);
    ASSERT_TRUE(f);
    // Today is after both: the previous weight is the last one, the weight starts from it.
    EXPECT_EQ(texte(f, "POIDSDERNIER"), "00900");
    remplacer(f, "DATEPESEE", "06/03/2024");
    remplacer(f, "POIDS", "700");
    control<QLineEdit>(f, "DATEPESEE")->setFocus(); // the weight accepted
    formtest::settle();
    // Before 6 March the last weighing is d's 500, so the difference becomes 700 - 500 = 200.
    EXPECT_EQ(texte(f, "POIDSDERNIER"), "00500");
    EXPECT_EQ(texte(f, "DIFFERENCE"), "200");
    f->ok();
    ASSERT_TRUE(fini(*call));
    EXPECT_EQ(call->response, rt::response::Completed);
    using T = std::tuple<qint32, qint64, qint64>;
    // The later weighing's difference is rewritten from 400 to 900 - 700 = 200.
    EXPECT_EQ(pesees(5), (std::vector<T>{{d, 500, 0}, {d + 5, 700, 200}, {d + 10, 900, 200}}));

    // Changing the earliest: no previous weight, the difference stays 0.
    call = ouvrir(rt::request::Change, 5, d);
    f = fiche(*call);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Modification d'un enregistrement");
    EXPECT_EQ(texte(f, "POIDSDERNIER"), "");
    remplacer(f, "POIDS", "600");
    f->ok();
    ASSERT_TRUE(fini(*call));
    // The middle difference becomes 700 - 600 = 100; the last stays 900 - 700 = 200.
    EXPECT_EQ(pesees(5), (std::vector<T>{{d, 600, 0}, {d + 5, 700, 100}, {d + 10, 900, 200}}));

    // Deleting the middle one: the last follows the first.
    answers.answer(rt::msg::Ok); // message 32
    // A delete opens no window; the queued answer acknowledges its message.
    call = ouvrir(rt::request::Delete, 5, d + 5);
    ASSERT_TRUE(fini(*call));
    EXPECT_EQ(call->response, rt::response::Completed);
    // With the middle weighing gone, the last one's difference becomes 900 - 600 = 300.
    EXPECT_EQ(pesees(5), (std::vector<T>{{d, 600, 0}, {d + 10, 900, 300}}));
    EXPECT_EQ(pesees(6), (std::vector<T>{{d + 5, 3000, 0}}));
}

TEST_F(MajPoids, TheHistoryKeyServesTheWeightButNeverThePuppysNumber)
{
    // Saves 1234 for puppy 5 first, so the history holds a weight.
    auto call = ouvrir(rt::request::Insert, 5);
    kennel::FichePoids *f = fiche(*call);
    ASSERT_TRUE(f);
    remplacer(f, "POIDS", "1234");
    f->ok();
    ASSERT_TRUE(fini(*call));

    call = ouvrir(rt::request::Insert, 6);
    f = fiche(*call);
    ASSERT_TRUE(f);
    auto *id = control<QLineEdit>(f, "IDCHIOT");
    id->setFocus();
    // Ctrl+' is the history key; in the puppy number it leaves 6.
    QTest::keyClick(id, Qt::Key_Apostrophe, Qt::ControlModifier);
    formtest::settle();
    EXPECT_EQ(id->text(), "6");
    EXPECT_EQ(f->record().integer("IDCHIOT"), 6);
    auto *poids = control<QLineEdit>(f, "POIDS");
    poids->setFocus();
    QTest::keyClick(poids, Qt::Key_Apostrophe, Qt::ControlModifier);
    formtest::settle();
    // In the weight field it brings back 1234 from puppy 5's save.
    EXPECT_EQ(f->record().integer("POIDS"), 1234);
    f->ok();
    ASSERT_TRUE(fini(*call));
    EXPECT_EQ(pesees(6).size(), 1u);
    // The recalled weight was saved for puppy 6 only.
    EXPECT_EQ(pesees(5).size(), 1u);
}

TEST_F(MajPoids, AideOpensItsSectionOfTheHelp)
{
    // Lays out the help pages the button opens.
    testsupport::layHelpPages();
    testsupport::OpenedUrls opened;
    auto call = ouvrir(rt::request::Insert, 5);
    kennel::FichePoids *f = fiche(*call);
    ASSERT_TRUE(f);
    auto *aide = control<QPushButton>(f, "HELP");
    ASSERT_NE(aide, nullptr);
    EXPECT_EQ(aide->text(), "Aide");
    aide->click();
    // The click opens the weighing section of the breeding page.
    EXPECT_TRUE(testsupport::opensHelpSections(opened.urls, {"elevage.html#pesee-chiot"}));
    f->cancel();
    ASSERT_TRUE(fini(*call));
}
