// The growth curve: its description as a pure function (ranges, ideal
// values, every weighing in date order) and its window offscreen.
#include "kennel/puppies/courbe_poids.h"
#include "kennel/puppies/maj_poids.h"

#include "tests/kennel/puppies/puppies_fixture.h"
#include "tests/support/layout_check.h"

#include <QLabel>

using namespace puppytest;
using kennel::courbe::CourbePoids;
using kennel::courbe::courbePoids;
using kennel::pesees::Pesee;

namespace {

// A birth date as a day number. The ages given to pesees are day offsets from it.
constexpr qint32 kNaissance = 80000;

// Weighings in the order given, with date = birth + age, the weight in grams, 0, and ranks 1, 2, 3
// in input order. Out-of-order input therefore keeps its input ranks.
std::vector<Pesee> pesees(std::initializer_list<std::pair<int, qint64>> l)
{
    std::vector<Pesee> out;
    qint64 rang = 0;
    for (auto [age, poids] : l)
        out.push_back({kNaissance + age, poids, 0, ++rang});
    return out;
}

} // namespace

// The ideal weight at age a is w × (1 + a/10), where w is the earliest weighing. For "before
// birth", w = 400 at age -3 gives 280, 480 and 600 at ages -3, 2 and 5. yMax is the larger of the
// highest weighing and the highest ideal, divided by 90, and 1 when all are zero. ageMin never
// exceeds 0, as the all-zero case starting at age 1 shows.
TEST(CourbePoids, RangesAndIdealValues)
{
    struct Cas {
        const char *nom;
        std::vector<Pesee> p;
        int ageMin, ageMax;
        std::vector<int> ages;
        std::vector<double> ideaux;
        double yMax;
    };
    const Cas cas[] = {
        // Added out of date order: the ideal curve starts from the earliest.
        {"out of order", pesees({{10, 900}, {0, 500}, {4, 700}}), 0, 10, {0, 4, 10}, {500, 700, 1000}, 1000 / 90.0},
        {"before birth", pesees({{-3, 400}, {2, 450}, {5, 520}}), -3, 5, {-3, 2, 5}, {280, 480, 600}, 600 / 90.0},
        {"widely spaced", pesees({{0, 500}, {100, 9000}, {300, 20000}}), 0, 300, {0, 100, 300}, {500, 5500, 15500},
         20000 / 90.0},
        {"all zero", pesees({{1, 0}, {2, 0}, {3, 0}}), 0, 3, {1, 2, 3}, {0, 0, 0}, 1},
        {"over 16 bits", pesees({{0, 70000}, {1, 71000}, {2, 72000}}), 0, 2, {0, 1, 2}, {70000, 77000, 84000}, 84000 / 90.0},
    };
    for (const Cas &c : cas) {
        const CourbePoids k = courbePoids(QStringLiteral("Rose"), kNaissance, c.p);
        EXPECT_TRUE(k.assez) << c.nom;
        EXPECT_EQ(k.ageMin, c.ageMin) << c.nom;
        EXPECT_EQ(k.ageMax, c.ageMax) << c.nom;
        EXPECT_EQ(k.ages, c.ages) << c.nom;
        EXPECT_EQ(k.ideaux, c.ideaux) << c.nom;
        EXPECT_NEAR(k.yMax, c.yMax, 1e-9) << c.nom;
        const rt::chart::Description &d = k.description;
        // Every marker stands inside what the plot spans.
        EXPECT_LT(d.x.min, c.ageMin) << c.nom;
        EXPECT_GT(d.x.max, c.ageMax) << c.nom;
        // Each weighing gets two markers: the measured one and the ideal one.
        ASSERT_EQ(d.markers.size(), 2 * c.p.size()) << c.nom;
        for (const rt::chart::Marker &m : d.markers) {
            EXPECT_GT(m.at.x(), d.x.min) << c.nom;
            EXPECT_LT(m.at.x(), d.x.max) << c.nom;
            EXPECT_GE(m.at.y(), 0) << c.nom;
            EXPECT_LT(m.at.y(), d.y.max) << c.nom;
        }
        // A finite graduation from 0 up to the top.
        ASSERT_FALSE(d.yTicks.empty()) << c.nom;
        // At most 21 ticks, starting at 0 and never above the top value.
        EXPECT_LE(d.yTicks.size(), 21u) << c.nom;
        EXPECT_EQ(d.yTicks.front().at, 0) << c.nom;
        EXPECT_LE(d.yTicks.back().at, k.yMax) << c.nom;
    }
}

TEST(CourbePoids, ContentOfTheCurve)
{
    // The name's trailing spaces are dropped in the title. Weighings given out of date order come
    // out sorted in the lines, with the weight padded to a fixed width.
    const CourbePoids k = courbePoids(QStringLiteral("Rose  "), jour(2024, 3, 1),
                                      {{jour(2024, 3, 11), 900, 0, 1}, {jour(2024, 3, 1), 500, 0, 2}, {jour(2024, 3, 5), 700, 0, 3}});
    EXPECT_EQ(k.titre, (QStringList{"Courbe de croissance de ", "Rose", "3 enregistrements"}));
    EXPECT_EQ(k.lignes, (QStringList{"01/03/2024 -    500 grammes", "05/03/2024 -    700 grammes",
                                     "11/03/2024 -    900 grammes"}));
    const rt::chart::Description &d = k.description;
    ASSERT_EQ(d.xTicks.size(), 3u);
    EXPECT_EQ(d.xTicks[1].label, "05/03");
    // Ticks stand at ages in days, so 05/03 is 4 days after the 1 March birth.
    EXPECT_EQ(d.xTicks[1].at, 4);
    // Measured in orange, ideal in green; red and dark green joins; hundreds of grams.
    EXPECT_EQ(d.markers[2].at, QPointF(4, 7));
    EXPECT_EQ(d.markers[2].fill, kennel::courbe::kOrange);
    EXPECT_EQ(d.markers[5].at, QPointF(10, 10));
    EXPECT_EQ(d.markers[5].fill, kennel::courbe::kVertIdeal);
    EXPECT_EQ(d.segments[0].colour, kennel::courbe::kRouge);
    EXPECT_EQ(d.segments[2].colour, kennel::courbe::kVertFonce);
    ASSERT_EQ(d.texts.size(), 2u);
    EXPECT_EQ(d.texts[0].text, " X 100 grammes");
    EXPECT_EQ(d.texts[1].text, u("En vert, courbe idéale (doublement du poids de naissance à J + 10)"));
    EXPECT_EQ(d.texts[1].colour, kennel::courbe::kVertFonce);
    // Fewer than three weighings: no curve.
    EXPECT_FALSE(courbePoids("Rose", kNaissance, pesees({{0, 500}, {1, 550}})).assez);
}

class CourbeFenetre : public PuppyFixture {};

// With two weighings, the too-few message is answered and the call ends Cancelled. The window
// opens only once more weighings are added.
TEST_F(CourbeFenetre, OpensOnThePuppysWeighingsOrSaysThereAreTooFew)
{
    data.puppy({.id = 5, .nom = "Rose", .sexe = "F", .more = {{"DATENAISSANCE", jour(2024, 3, 1)}}});
    pesee(5, jour(2024, 3, 1), 500);
    pesee(5, jour(2024, 3, 6), 700);
    auto prepare = [](rt::Context &ctx) { lireChiot(ctx, 5); };

    answers.answer(rt::msg::Ok, u("Pas assez de données"));
    auto call = formtest::start(*contexts, kennel::COURBEPOIDS, 0, prepare);
    ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
    EXPECT_EQ(call->response, rt::response::Cancelled);

    for (int i = 0; i < 70; ++i) // more than the 64 the first program held
        pesee(5, jour(2024, 3, 10) + i, 800 + 10 * i);
    // Two plus seventy weighings give 72 in all.
    call = formtest::start(*contexts, kennel::COURBEPOIDS, 0, prepare);
    rt::Context *ctx = contexts->find(call->context);
    ASSERT_TRUE(ctx && ctx->window());
    QWidget *w = ctx->window();
    EXPECT_EQ(w->windowTitle(), "Courbe de poids");
    testsupport::expectNothingClipped(w);
    auto *vue = w->findChild<rt::chart::ChartView *>("courbe");
    ASSERT_TRUE(vue);
    // Two markers for each of the 72 weighings.
    EXPECT_EQ(vue->description().markers.size(), 2u * 72);
    // The lines label starts with the two earliest weighings in date order.
    EXPECT_TRUE(w->findChild<QLabel *>("lignes")->text().startsWith("01/03/2024 -    500 grammes\n06/03/2024"));
    w->close();
    ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
    // Closing the window completes the call.
    EXPECT_EQ(call->response, rt::response::Completed);
}
