// The progesterone chart's geometry as a table, and its drawing.
#include "kennel/reproduction/courbe_progesterone.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

using namespace kennel::reproduction;

namespace {

std::vector<TestProgesterone> tests(std::initializer_list<std::pair<int, qint64>> l)
{
    std::vector<TestProgesterone> out;
    for (auto [jour, taux] : l)
        out.push_back({jour, taux});
    return out;
}

int shownMarkers(const CourbeProgesterone &c)
{
    int n = 0;
    for (int k = 0; k < kMarqueursCourbe; ++k)
        n += c.description.markers[size_t(k)].shown;
    return n;
}

} // namespace

TEST(CourbeProgesterone, ScaleForTheLargestOffset)
{
    const std::pair<int, int> cases[] = {{0, 10}, {38, 10}, {39, 10}, {41, 9}, {43, 9}, {50, 8}};
    for (auto [ecart, echelle] : cases) {
        EXPECT_EQ(echelleCourbe(ecart), echelle) << ecart;
        EXPECT_EQ(courbeProgesterone(tests({{1, 100}, {ecart, 500}}), 1000, 0).echelle, echelle) << ecart;
    }
    // The day ticks follow the scale.
    const CourbeProgesterone c = courbeProgesterone(tests({{50, 100}}), 1000, 0);
    EXPECT_EQ(c.description.xTicks[4].at, 5 * 8);
    EXPECT_EQ(c.description.xTicks[4].label, "J+5");
    EXPECT_EQ(c.description.xTicks[4].length, 8);
    EXPECT_EQ(c.description.xTicks[5].length, 5);
    EXPECT_EQ(c.description.xTicks[21].length, 8); // day 22
}

TEST(CourbeProgesterone, TheExampleEstimateAndItsPlaces)
{
    const qint32 debut = 5000;
    // Day 8 at 2.50, day 10 at 6.50, matings on average on day 12.
    const CourbeProgesterone c = courbeProgesterone(tests({{8, 250}, {10, 650}}), debut, debut + 12);
    EXPECT_EQ(c.echelle, 10);
    ASSERT_TRUE(c.estimation);
    EXPECT_EQ(c.estimation->units(), 1050);
    EXPECT_EQ(c.estimation->places(), 2);
    const auto &d = c.description;
    ASSERT_TRUE(d.lines[0].shown);
    EXPECT_EQ(d.lines[0].x, 120);
    const rt::chart::Marker &estime = d.markers[kMarqueursCourbe];
    ASSERT_TRUE(estime.shown);
    EXPECT_EQ(estime.at, QPointF(118, 21));
    ASSERT_TRUE(d.texts[0].shown);
    EXPECT_EQ(d.texts[0].text, "10,50");
    EXPECT_EQ(d.texts[0].at, QPointF(125, 21));
    // The tests' markers and the segment between them.
    EXPECT_EQ(d.markers[0].at, QPointF(79, 5));
    EXPECT_EQ(d.markers[1].at, QPointF(99, 13));
    ASSERT_TRUE(d.segments[0].shown);
    EXPECT_EQ(d.segments[0].from, QPointF(80, 4));
    EXPECT_EQ(d.segments[0].to, QPointF(100, 12));
    EXPECT_FALSE(d.segments[1].shown);
}

TEST(CourbeProgesterone, EdgeCases)
{
    // A test on the start day stands on the vertical axis.
    CourbeProgesterone c = courbeProgesterone(tests({{0, 120}}), 5000, 0);
    EXPECT_EQ(c.description.markers[0].at, QPointF(-1, 2)); // 2.40 units rounded
    EXPECT_EQ(shownMarkers(c), 1);
    EXPECT_FALSE(c.description.lines[0].shown); // no mating known
    EXPECT_FALSE(c.description.markers[kMarqueursCourbe].shown);

    // One test: the mating line, no estimate.
    c = courbeProgesterone(tests({{5, 300}}), 5000, 5007);
    EXPECT_TRUE(c.description.lines[0].shown);
    EXPECT_FALSE(c.estimation);
    EXPECT_FALSE(c.description.markers[kMarqueursCourbe].shown);
    EXPECT_FALSE(c.description.texts[0].shown);

    // The last two on one day: no estimate.
    c = courbeProgesterone(tests({{5, 300}, {5, 400}}), 5000, 5007);
    EXPECT_FALSE(c.estimation);

    // Eleven tests: ten markers, nine segments; the estimate from the last two.
    std::vector<TestProgesterone> onze;
    for (int k = 0; k < 11; ++k)
        onze.push_back({2 + 2 * k, 100 + 100 * k});
    c = courbeProgesterone(onze, 5000, 5000 + 23);
    EXPECT_EQ(shownMarkers(c), 10);
    int segments = 0;
    for (int k = 0; k < 9; ++k)
        segments += c.description.segments[size_t(k)].shown;
    EXPECT_EQ(segments, 9);
    ASSERT_TRUE(c.estimation); // 11.00 on day 22, 0.50 a day: 11.50 on day 23
    EXPECT_EQ(c.estimation->units(), 1150);

    // A rate over the estimate's capacity gives no estimate.
    c = courbeProgesterone(tests({{1, 0}, {2, 99999}}), 5000, 5000 + 40);
    EXPECT_FALSE(c.estimation);
}

TEST(CourbeProgesterone, RenderedMarkersStandWhereTheChartMapsThem)
{
    const CourbeProgesterone c = courbeProgesterone(tests({{4, 200}, {8, 900}, {12, 2500}}), 5000, 5000 + 13);
    std::vector<QPointF> pixels;
    const QImage image = rt::chart::render(c.description, QSize(640, 320), &pixels);
    ASSERT_EQ(image.size(), QSize(640, 320));
    ASSERT_EQ(pixels.size(), size_t(kMarqueursCourbe + 1));
    auto near = [&](const QPointF &p, auto test) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (test(image.pixelColor(int(p.x()) + dx, int(p.y()) + dy)))
                    return true;
        return false;
    };
    auto red = [](const QColor &q) { return q.red() > 200 && q.green() < 80 && q.blue() < 80; };
    auto blue = [](const QColor &q) { return q.blue() > 200 && q.red() < 80 && q.green() < 80; };
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(near(pixels[size_t(k)], red)) << k;
    EXPECT_TRUE(near(pixels[kMarqueursCourbe], blue));
}
