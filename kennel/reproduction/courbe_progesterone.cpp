/*
 * Builds the chart description of a progesterone curve. The x axis counts days since the start of
 * heat, at a scale in units per day chosen so the latest test fits 380 units; the y axis shows
 * twice the rate in ng/ml. Tests become red markers joined by segments. When a mean mating date is
 * given, a vertical line marks that day, with the rate extrapolated from the last two tests. Every
 * marker, segment, line and text slot is pushed even when hidden, and the x and y ranges grow to
 * hold what is shown.
 */
#include "kennel/reproduction/courbe_progesterone.h"

#include <algorithm>

namespace kennel::reproduction {

namespace {

constexpr int kLargeur = 380;  // the plot's width in units: 38 days
constexpr int kParNgMl = 2;    // units per ng/ml
// A rate has five digits, two of them decimals; an estimate that does not fit is dropped.
constexpr rt::DecimalField kTaux = rt::DecimalField::ofDigits(5, 2);

// A position to the nearest unit, halves away from zero.
int unite(const rt::Decimal &v) { return int(v.toInteger(rt::Rounding::HalfAwayFromZero)); }

// Twice a rate in hundredths, as a position.
int hauteur(qint64 taux)
{
    // Example: 1234, which is 12.34 ng/ml, becomes 24.68 units and is drawn at 25.
    return unite(rt::Decimal::fromUnits(taux * kParNgMl, 2));
}

// Long ticks fall on every fifth day and on days 20–25 and 30–35.
bool longTick(int jour) { return jour % 5 == 0 || (jour >= 20 && jour <= 25) || (jour >= 30 && jour <= 35); }

// The rate on day m on the line through the last two tests; none when the
// line is not defined or the value does not fit a rate.
std::optional<rt::Decimal> estimer(const TestProgesterone &a, const TestProgesterone &b, int m)
{
    // Two tests on the same day give no slope.
    if (a.jour == b.jour)
        return std::nullopt;
    const rt::Decimal ra = rt::Decimal::fromUnits(a.taux, 2), rb = rt::Decimal::fromUnits(b.taux, 2);
    const rt::DecimalResult difference = rb.minus(ra);
    if (!difference || !difference->fit(kTaux))
        return std::nullopt;
    // The slope per day is kept at two decimals and extended from the last test b: added after b's
    // day, subtracted up to it, so m equal to b's day gives b's rate. Example: 5.00 on day 10 and
    // 9.00 on day 12 give slope 2.00, so day 13 gives 11.00 and day 11 gives 7.00.
    const rt::DecimalResult pente = difference->dividedBy(std::int64_t(b.jour - a.jour), 2);
    if (!pente || !pente->fit(kTaux))
        return std::nullopt;
    rt::DecimalResult estimation = m > b.jour ? pente->times(std::int64_t(m - b.jour)) : pente->times(std::int64_t(b.jour - m));
    if (!estimation)
        return std::nullopt;
    estimation = m > b.jour ? rb.plus(*estimation) : rb.minus(*estimation);
    if (!estimation)
        return std::nullopt;
    const rt::DecimalResult range = estimation->fit(kTaux);
    if (!range)
        return std::nullopt;
    return *range;
}

} // namespace

int echelleCourbe(int plusGrandEcart)
{
    // Up to 38 days the scale is 10 units per day. Beyond that, 50 days gives (760 + 50) / 100 =
    // 8, which is 380 / 50 = 7.6 rounded.
    if (plusGrandEcart <= 38)
        return 10;
    // 380 / offset to the nearest whole unit, halves up.
    return (2 * kLargeur + plusGrandEcart) / (2 * plusGrandEcart);
}

CourbeProgesterone courbeProgesterone(const std::vector<TestProgesterone> &tests, qint32 debutChaleur,
                                      qint32 dateMoyenneSaillies)
{
    CourbeProgesterone c;
    // With no tests the largest day stays 0, so the scale is 10.
    int plusGrand = 0;
    for (const TestProgesterone &t : tests)
        plusGrand = std::max(plusGrand, t.jour);
    c.echelle = echelleCourbe(plusGrand);
    const int s = c.echelle;
    rt::chart::Description &d = c.description;
    // Starting bounds in units, widened by whatever is drawn beyond them.
    double haut = 95, droite = kLargeur + 20, bas = -22;

    for (int jour = 1; jour <= 38; ++jour) {
        const QString label = jour % 5 == 0 ? QStringLiteral("J+%1").arg(jour) : QString();
        d.xTicks.push_back({double(jour * s), -2, longTick(jour) ? 8.0 : 5.0, label, true});
    }
    // Each step of ten units is 5 ng/ml, since rates are drawn at twice their value. Every second
    // tick is labelled, for example "10" at 20.
    for (int k = 1; k <= 8; ++k)
        d.yTicks.push_back({double(10 * k), 1, 5, k % 2 == 0 ? QString::number(5 * k) : QString(), true});

    // The tests: the first ten drawn, joined in reading order.
    const int n = int(tests.size());
    const int dessines = std::min(n, kMarqueursCourbe);
    // Exactly kMarqueursCourbe markers are pushed, with those past the tests hidden, so the
    // description keeps a fixed shape. Only the first kMarqueursCourbe tests are drawn.
    for (int k = 0; k < kMarqueursCourbe; ++k) {
        rt::chart::Marker m;
        m.size = 5;
        m.fill = QColor(255, 0, 0);
        m.border = Qt::black;
        m.shown = k < dessines;
        if (m.shown) {
            m.at = QPointF(tests[size_t(k)].jour * s - 1, hauteur(tests[size_t(k)].taux));
            haut = std::max(haut, m.at.y() + 5);
            droite = std::max(droite, m.at.x() + 10);
        }
        d.markers.push_back(m);
    }
    // A segment is shown only when both of its tests are drawn.
    for (int k = 0; k + 1 < kMarqueursCourbe; ++k) {
        rt::chart::Segment seg;
        seg.colour = QColor(255, 0, 0);
        seg.shown = k + 1 < dessines;
        if (seg.shown) {
            const TestProgesterone &a = tests[size_t(k)], &b = tests[size_t(k + 1)];
            seg.from = QPointF(a.jour * s, hauteur(a.taux) - 1);
            seg.to = QPointF(b.jour * s, hauteur(b.taux) - 1);
        }
        d.segments.push_back(seg);
    }
    // The axes.
    d.segments.push_back({QPointF(0, 0), QPointF(kLargeur + 10, 0), Qt::black, true});
    d.segments.push_back({QPointF(0, 0), QPointF(0, 85), Qt::black, true});

    // The mating day and the rate expected that day.
    rt::chart::Marker estime;
    estime.size = 5;
    estime.fill = QColor(0, 0, 255);
    estime.shown = false;
    rt::chart::VerticalLine ligne;
    ligne.shown = false;
    rt::chart::Text texte;
    texte.shown = false;
    if (dateMoyenneSaillies > 0) {
        const int m = int(dateMoyenneSaillies - debutChaleur);
        c.jourSaillie = m;
        ligne = {double(m * s), 80, -10, QColor(0, 0, 255), true};
        // The right edge leaves 60 units past the mating line for the estimate's text.
        droite = std::max(droite, double(m * s + 60));
        // The estimate uses the last two tests of the whole list, even when they lie past the
        // drawn markers.
        if (n >= 2)
            c.estimation = estimer(tests[size_t(n - 2)], tests[size_t(n - 1)], m);
        if (c.estimation) {
            // Placed like the tests, at twice the rate, with its value as text beside it; top and
            // bottom widen by 10 around it.
            const int y = unite(c.estimation->times(kParNgMl).value);
            estime.at = QPointF(m * s - 2, y);
            estime.shown = true;
            texte = {QPointF(m * s + 5, y), c.estimation->toString(), true};
            haut = std::max(haut, double(y + 10));
            bas = std::min(bas, double(y - 10));
        }
    }
    // Pushed even when hidden, after the test markers, so the estimate is always the last marker.
    d.markers.push_back(estime);
    d.lines.push_back(ligne);
    d.texts.push_back(texte);
    d.x = {-20, droite};
    d.y = {bas, haut};
    return c;
}

} // namespace kennel::reproduction
