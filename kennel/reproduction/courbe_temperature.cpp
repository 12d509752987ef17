/*
 * Turns a heat's temperature readings into a chart description. The readings are sorted by date
 * and cut to the first kRelevesMax, and each becomes a day and a marker corner; a late reading
 * stretches finAxe. The fixed slots come next: ten markers, nine joining segments, the two axes,
 * the ticks and the labels. Slots past the readings are still pushed, hidden, so every index stays
 * the same whatever the count. quotaReleves maps a count of readings to what the window offers.
 */
#include "kennel/reproduction/courbe_temperature.h"

#include <algorithm>

namespace kennel::reproduction {

namespace {

constexpr int kOrigineX = 75, kOrigineY = 316; // day 0, 34 °C
constexpr int kParJour = 15, kParDegre = 10;
constexpr int kFinAxe = 485;
constexpr int kTaille = 5;
constexpr int kJoursGradues = 20; // ticks of days 1 to 20, "+5" to "+20"

// The description carries y negated, so a smaller design y is drawn higher.
QPointF point(double x, double y) { return {x, -y}; }

} // namespace

CourbeTemperatures courbeTemperatures(std::vector<Releve> releves)
{
    std::stable_sort(releves.begin(), releves.end(), [](const Releve &a, const Releve &b) { return a.date < b.date; });
    if (releves.size() > size_t(kRelevesMax))
        releves.resize(size_t(kRelevesMax));
    CourbeTemperatures c;
    for (const Releve &r : releves) {
        // Days count from the first sorted reading; e.g. 38.5 °C (385 tenths) on that date gives
        // day 1, x = 74 + 15 = 89, y = 315 − 45 = 270.
        const int jour = 1 + int(r.date - releves.front().date);
        const int x = kOrigineX - 1 + kParJour * jour;
        const int y = kOrigineY - 1 - int(r.dixiemes - 340) * kParDegre / 10;
        c.points.push_back({jour, x, y});
        // The axis ends 20 units past the right edge of the furthest marker; e.g. day 28 gives x
        // 494 and finAxe 514.
        c.finAxe = std::max(c.finAxe, x + kTaille + kParJour);
    }
    rt::chart::Description &d = c.description;
    // Room on the right for the axis's title.
    d.x = {19, double(std::max(540, c.finAxe + 55))};
    // Room above the axis's top for its unit.
    d.y = {-342, -156};
    for (int i = 0; i < kRelevesMax; ++i) {
        const bool shown = i < int(c.points.size());
        // A hidden slot gets a default point.
        const PointCourbe p = shown ? c.points[size_t(i)] : PointCourbe{};
        d.markers.push_back({point(p.x + kTaille / 2.0, p.y + kTaille / 2.0), kTaille, Qt::red, Qt::black, shown});
    }
    for (int i = 0; i + 1 < kRelevesMax; ++i) {
        const bool shown = i + 1 < int(c.points.size());
        const PointCourbe a = shown ? c.points[size_t(i)] : PointCourbe{};
        const PointCourbe b = shown ? c.points[size_t(i + 1)] : PointCourbe{};
        const int dx = i == 0 ? 1 : 3;
        // The segment starts 1 unit (first segment) or 3 units (later ones) right of a's corner
        // and 2 units down, and it is moved by the gap between a and b.
        d.segments.push_back({point(a.x + dx, a.y + 2), point(a.x + dx + (b.x - a.x), a.y + 2 + (b.y - a.y)), Qt::red,
                              shown});
    }
    d.segments.push_back({point(kOrigineX, 176), point(kOrigineX, kOrigineY), Qt::black, true});
    d.segments.push_back({point(kOrigineX, kOrigineY), point(c.finAxe, kOrigineY), Qt::black, true});
    // Degrees 35 to 45, days 1 to 20 (+5, +10 … labelled): a wider axis
    // keeps its title clear of the ticks.
    const int ticksY[] = {306, 296, 285, 276, 266, 256, 245, 236, 226, 216, 205};
    // Eleven ticks, labelled 35 to 45.
    for (int k = 0; k < 11; ++k)
        d.yTicks.push_back({double(-ticksY[k]), double(kOrigineX), 5, QString::number(35 + k), true});
    // Only multiples of 5 get a label and a 10-unit tick; the others are 5 long and unlabelled.
    for (int k = 1; k <= kJoursGradues; ++k)
        d.xTicks.push_back({double(kOrigineX + kParJour * k), double(-(kOrigineY + 1)), k % 5 == 0 ? 10.0 : 5.0,
                            k % 5 == 0 ? QStringLiteral("+%1").arg(k) : QString(), true});
    d.texts.push_back({point(77, 330), QStringLiteral("0"), true});
    // The unit above the axis's top end, clear of its line.
    d.texts.push_back({point(60, 165), QStringLiteral("° C"), true});
    d.texts.push_back({point(430, 325), QStringLiteral("Prise température"), true});
    return c;
}

QuotaReleves quotaReleves(int n)
{
    // No reading: adding only, no chart.
    if (n == 0)
        return {true, false, false};
    // Exactly ten: no adding, the chart and the notice. Any other count, above ten included, gives
    // adding and the chart.
    if (n == kRelevesMax)
        return {false, true, true};
    return {true, true, false};
}

} // namespace kennel::reproduction
