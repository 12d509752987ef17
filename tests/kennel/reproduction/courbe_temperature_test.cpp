// The temperature curve and the quota table as tables.
#include "kennel/reproduction/courbe_temperature.h"

#include "runtime/date.h"

#include <QStringList>

#include <algorithm>

#include <gtest/gtest.h>

using namespace kennel::reproduction;

namespace {
// The base date that each reading's day is counted from.
const qint32 D = rt::date::fromYmd(2024, 6, 1);
// Counts the markers marked shown. The marker vector can hold more entries than there are
// readings.
int visibles(const std::vector<rt::chart::Marker> &m)
{
    return int(std::count_if(m.begin(), m.end(), [](const auto &x) { return x.shown; }));
}
} // namespace

TEST(CourbeTemperatures, MarkerTopFollowsTheDegree)
{
    // A marker's top is 655 minus the tenths of a degree: 350 gives 305 and 450 gives 205. Day
    // tick n sits at x = 74 + 15 n.
    for (const auto &[dixiemes, haut] : {std::pair{350, 305}, {375, 280}, {450, 205}}) {
        const CourbeTemperatures c = courbeTemperatures({{D, dixiemes}});
        ASSERT_EQ(c.points.size(), 1u);
        EXPECT_EQ(c.points[0].y, haut) << dixiemes;
        EXPECT_EQ(c.points[0].x, 74 + 15); // over day tick 1
    }
    const CourbeTemperatures un = courbeTemperatures({{D, 375}});
    EXPECT_EQ(visibles(un.description.markers), 1);
    EXPECT_FALSE(un.description.segments[0].shown); // one reading, no segment
    EXPECT_TRUE(courbeTemperatures({}).points.empty());
}

TEST(CourbeTemperatures, DaysAfterTheFirstReadingAndTheSegments)
{
    // 0, 2 and 3 days after the first: ticks 1, 3 and 4.
    CourbeTemperatures c = courbeTemperatures({{D + 3, 370}, {D, 380}, {D + 2, 375}});
    ASSERT_EQ(c.points.size(), 3u);
    EXPECT_EQ((std::vector<int>{c.points[0].jour, c.points[1].jour, c.points[2].jour}), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(c.points[1].x, 74 + 45);
    // Segment 1 from 2 below the first marker's top and 1 right of its left
    // edge to the same place inside the second.
    const rt::chart::Segment &s = c.description.segments[0];
    EXPECT_EQ(s.from, QPointF(c.points[0].x + 1, -(c.points[0].y + 2)));
    EXPECT_EQ(s.to, QPointF(c.points[1].x + 1, -(c.points[1].y + 2)));
    // The second segment starts 3 right of the second marker's left edge, not 1.
    EXPECT_EQ(c.description.segments[1].from.x(), c.points[1].x + 3);

    // Two on one day: one above the other, a vertical segment.
    c = courbeTemperatures({{D, 380}, {D, 370}});
    EXPECT_EQ(c.points[0].x, c.points[1].x);
    EXPECT_EQ(c.description.segments[0].from.x(), c.description.segments[0].to.x());
    EXPECT_NE(c.description.segments[0].from.y(), c.description.segments[0].to.y());

    // An earlier reading is day 1: the others move one tick right per day.
    c = courbeTemperatures({{D, 380}, {D + 2, 375}, {D - 1, 379}});
    EXPECT_EQ((std::vector<int>{c.points[0].jour, c.points[1].jour, c.points[2].jour}), (std::vector<int>{1, 2, 4}));
}

TEST(CourbeTemperatures, AReadingPastTheAxisWidensIt)
{
    // Readings within the first twenty days leave the axis end at 485.
    const CourbeTemperatures dedans = courbeTemperatures({{D, 380}, {D + 20, 370}});
    EXPECT_EQ(dedans.finAxe, 485);
    // A reading 30 days on is day 31, past the axis. The axis end moves beyond that marker, the
    // chart's x range covers it, and the last segment reaches the axis end.
    const CourbeTemperatures loin = courbeTemperatures({{D, 380}, {D + 30, 370}});
    const PointCourbe dernier = loin.points.back();
    EXPECT_EQ(dernier.jour, 31);
    EXPECT_GT(loin.finAxe, dernier.x + 5);
    EXPECT_GE(loin.description.x.max, loin.finAxe);
    EXPECT_EQ(loin.description.segments.back().to.x(), loin.finAxe);
    // Only ten readings are drawn.
    std::vector<Releve> onze;
    for (int i = 0; i < 11; ++i)
        onze.push_back({D + i, 370});
    // Only the first ten readings are placed; the eleventh is dropped.
    EXPECT_EQ(courbeTemperatures(onze).points.size(), 10u);
}

TEST(CourbeTemperatures, QuotaTable)
{
    // Expected quota flags for a number of readings: 10 is the only case shown that differs from
    // the others, and 11 returns to the pattern of 1 to 9.
    const struct {
        int n;
        QuotaReleves attendu;
    } cas[] = {{0, {true, false, false}}, {1, {true, true, false}}, {9, {true, true, false}},
               {10, {false, true, true}}, {11, {true, true, false}}};
    for (const auto &c : cas)
        EXPECT_EQ(quotaReleves(c.n), c.attendu) << c.n;
}

TEST(CourbeTemperatures, TwentyDayTicksLabelledToPlusTwentyLeaveTheAxisTitleClear)
{
    // Whether the readings span 5 or 30 days, there are twenty day ticks, labelled every fifth day
    // up to "+20".
    for (qint32 dernier : {D + 5, D + 30}) {
        SCOPED_TRACE(dernier - D);
        const rt::chart::Description d = courbeTemperatures({{D, 380}, {dernier, 370}}).description;
        ASSERT_EQ(d.xTicks.size(), 20u);
        QStringList labels;
        for (const rt::chart::Tick &t : d.xTicks)
            if (!t.label.isEmpty())
                labels << t.label;
        EXPECT_EQ(labels, (QStringList{"+5", "+10", "+15", "+20"}));
        // The last tick is at 75 + 15 × 20 = 375, and the axis title must stand to its right.
        EXPECT_EQ(d.xTicks.back().at, 75 + 15 * 20);
        const auto titre = std::find_if(d.texts.begin(), d.texts.end(),
                                        [](const rt::chart::Text &t) { return t.text == "Prise température"; });
        ASSERT_NE(titre, d.texts.end());
        EXPECT_GT(titre->at.x(), d.xTicks.back().at);
    }
}
