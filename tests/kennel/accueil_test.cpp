// The welcome window: the launch counter, the window's lifetime, and the
// care reminder's decision.
#include "kennel/frame/accueil.h"
#include "kennel/health/calendrier_soins.h"

#include "runtime/date.h"
#include "tests/kennel/breeding_folder.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"

#include <QDate>
#include <QTimer>

using namespace kennel;
using rt::db::Table;

namespace {

// The fixture adds nothing of its own: the folder set-up and the
// `setSetting`/`settingNumber`/`settingText` helpers used below come from `BreedingFolder`.
struct Accueil_ : testsupport::BreedingFolder {};

// A fixed day keeps the reminder cases independent of the clock. Each care's renewal is stored as
// `kToday + inDays`, so -1 is yesterday and 7 is a week ahead.
const qint64 kToday = rt::date::fromQDate(QDate(2024, 6, 5));

// One care row to insert. In the cases below, origin "R" goes with animal ids and "C" with puppy
// ids, and `dog` is the id looked up in the matching table.
struct Care {
    const char *origin;
    qint32 dog;
    int inDays; // renewal date relative to today
};

} // namespace

TEST_F(Accueil_, TheReminderNamesTheFirstCountingCareFromTodayOn)
{
    rt::db::TableSet set;
    testsupport::KennelData data(set);
    Table &soins = data.table(common::SOINS());
    Table &rp3 = data.table(common::REPROD_ALIAS3());
    Table &chiots = data.table(common::CHIOTS());
    // Presence codes used here: "O" present, "N" gone, "R" retired. Cares of animals 2 and 4 and
    // of puppies 11 and 12 must not count.
    data.animal({.id = 1, .nom = "Chien1", .presence = "O"}) // present
        .animal({.id = 2, .nom = "Chien2", .presence = "N"}) // left the kennel
        .animal({.id = 3, .nom = "Chien3", .presence = "R"}) // retired, still at home
        .puppy({.id = 10, .client = 0})                      // not sold
        .puppy({.id = 11, .client = 42});                    // sold
    // Puppy 12 and animal 4 were deleted: their care records stayed.

    const struct {
        const char *name;
        std::vector<Care> cares;
        SoinsAFaire expected;
    } cases[] = {
        {"present animal today", {{"R", 1, 0}}, SoinsAFaire::Aujourdhui},
        {"present animal in 7 days", {{"R", 1, 7}}, SoinsAFaire::SeptJours},
        {"present animal in 8 days", {{"R", 1, 8}}, SoinsAFaire::Aucun},
        {"overdue since yesterday", {{"R", 1, -1}}, SoinsAFaire::Aucun},
        {"today and in 3 days", {{"R", 1, 3}, {"R", 1, 0}}, SoinsAFaire::Aujourdhui},
        {"left today, present in 5 days", {{"R", 2, 0}, {"R", 1, 5}}, SoinsAFaire::SeptJours},
        {"retired today", {{"R", 3, 0}}, SoinsAFaire::Aujourdhui},
        {"sold puppy today alone", {{"C", 11, 0}}, SoinsAFaire::Aucun},
        {"unsold puppy in 2 days", {{"C", 10, 2}}, SoinsAFaire::SeptJours},
        {"deleted puppy today alone", {{"C", 12, 0}}, SoinsAFaire::Aucun},
        {"deleted animal today, unsold puppy in 1 day", {{"R", 4, 0}, {"C", 10, 1}}, SoinsAFaire::SeptJours},
        {"unknown origin today", {{"X", 1, 0}}, SoinsAFaire::Aucun},
        {"nothing at all", {}, SoinsAFaire::Aucun},
    };
    // The cases share one care table, so each one starts by emptying it. A nonzero code stops the
    // test rather than letting old rows leak into the next case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(soins.empty(), 0);
        // Ids start again at 1 because the table was just emptied.
        qint32 id = 1;
        for (const Care &care : c.cares)
            data.care({.id = id++, .chien = care.dog, .origine = care.origin, .renouvellement = qint32(kToday + care.inDays)});
        // A worked case: "today and in 3 days" inserts the 3-day care first, yet the result is
        // `Aujourdhui`. A care due today wins whatever the row order. "In 8 days" and "since
        // yesterday" both fall outside the 0..7 window and give `Aucun`.
        const RechercheSoins r = rechercherSoinsAFaire(soins, rp3, chiots, kToday);
        EXPECT_EQ(r.erreur, 0) << r.message.toStdString();
        // The enum is cast to int so a failure prints readable values.
        EXPECT_EQ(int(r.resultat), int(c.expected));
    }
}

TEST_F(Accueil_, TheCounterGoesUpByOneAndWritesNothingElse)
{
    setSetting("ZMX:NB_UTILISATIONS", 41);
    rt::db::TableSet set;
    Table &t = set[common::PROPRIETAIRES()];
    ASSERT_EQ(t.open(), 0);
    // `p` reads the settings record now. The caption change below happens after this read, so it
    // is absent from `p`'s copy.
    common::EnregistrementParametres p(t);
    ASSERT_EQ(p.lire(), 0);
    // Another program changes a caption after this one read the record.
    setSetting("ZMX:LIBEL1", QStringLiteral("Puce"));
    // The check on LIBEL1 after this call shows the count is written alone. The stale copy of the
    // record in `p` does not overwrite the caption changed meanwhile.
    ASSERT_EQ(compterLancement(p), 0);
    EXPECT_EQ(settingNumber("ZMX:NB_UTILISATIONS"), 42);
    EXPECT_EQ(settingText("ZMX:LIBEL1"), QStringLiteral("Puce"));

    // At the field's highest value the counter stays rather than wrapping.
    t.setInteger("ZMX:NB_UTILISATIONS", 4294967295LL);
    ASSERT_EQ(p.ecrire(), 0);
    ASSERT_EQ(compterLancement(p), 0);
    EXPECT_EQ(settingNumber("ZMX:NB_UTILISATIONS"), 4294967295LL);
}

TEST_F(Accueil_, TheWindowCountsTheStartShowsTheKennelAndClosesAtAKey)
{
    setSetting("ZMX:NB_UTILISATIONS", 41);
    setSetting("ZMX:TITRE", QStringLiteral("Élevage du Val d'Ouche"));
    setSetting("ZMX:NUM_ELEVEUR", QStringLiteral("SCC 12345"));
    // No answers are registered: the empty `shown()` list at the end proves no question was asked.
    testsupport::MessageAnswers answers; // no care due: no question

    rt::Contexts contexts;
    // A positive number is the started procedure's context. `contexts.count()` falling to 0 later
    // means the window's procedure has ended.
    ASSERT_GT(common::startProcedure(contexts, "Accueil"), 0);
    FenetreAccueil *w = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (w = topLevel<FenetreAccueil>()) != nullptr; }, 5000));
    // The window already shows 42, not 41, so the count happens before the fields are filled.
    EXPECT_EQ(w->texte("NB_UTILISATIONS"), QStringLiteral("42"));
    EXPECT_EQ(w->texte("TITRE"), QStringLiteral("Élevage du Val d'Ouche"));
    EXPECT_EQ(w->texte("NUM_ELEVEUR"), QStringLiteral("SCC 12345"));
    testsupport::expectNothingClipped(w);
    // The 3000 ms timer is what closes the window on its own; this test closes it early with
    // Escape instead.
    EXPECT_EQ(w->minuterie()->interval(), 3000);
    EXPECT_TRUE(w->minuterie()->isActive());
    EXPECT_EQ(settingNumber("ZMX:NB_UTILISATIONS"), 42);

    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 5000));
    EXPECT_TRUE(answers.shown().empty());
}

TEST_F(Accueil_, ClosedByItsTimerItOffersTheCalendarForCareDueToday)
{
    {
        // The block ends the data helper's life before the procedure starts. The care of puppy 99
        // has no puppy row, so only the animal's care counts.
        testsupport::KennelData data;
        data.animal({.id = 1, .nom = "Chien1", .presence = "O"})
            .care({.id = 1, .chien = 1, .origine = "R", .renouvellement = qint32(rt::date::today())})
            // A care of a deleted puppy, due today too, is passed over.
            .care({.id = 2, .chien = 99, .origine = "C", .renouvellement = qint32(rt::date::today())});
    }
    testsupport::MessageAnswers answers;
    // Answering Yes to the question opens the calendar.
    answers.answer(rt::msg::Yes, QStringLiteral("Il y a des soins à faire aujourd'hui!"));
    rt::Contexts contexts;
    ASSERT_GT(common::startProcedure(contexts, "Accueil"), 0);
    FenetreAccueil *w = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (w = topLevel<FenetreAccueil>()) != nullptr; }, 5000));
    // Restarting the timer at 1 ms fires it almost at once, taking the timer path rather than the
    // key path.
    w->minuterie()->start(1); // as if the three seconds had gone
    // The calendar is called by name on the welcome window's context, on
    // the current month, with today marked.
    calendrier::CalendrierSoins *c = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (c = topLevel<calendrier::CalendrierSoins>()) != nullptr; }, 5000));
    EXPECT_EQ(c->reference(), rt::date::today());
    const int jour = rt::date::day(rt::date::today());
    // Today's day number is mapped to its cell in the month grid, and that cell must carry the
    // care marker.
    EXPECT_EQ(c->cellule(c->mois().caseDuJour(jour))->marqueur(), calendrier::Marqueur::Soins);
    // Closing the calendar ends both it and the welcome procedure, which brings the context count
    // back to 0.
    QTest::mouseClick(c->fermer(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 5000));
    ASSERT_GE(answers.shown().size(), 1u);
    EXPECT_EQ(answers.shown()[0].caption, QStringLiteral("Voulez-vous les visualiser?"));
    // The question's default button is No, so an inattentive Enter does not open the calendar.
    EXPECT_EQ(answers.shown()[0].defaultButton, rt::msg::No);
}
