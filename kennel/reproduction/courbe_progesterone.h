#pragma once
// The progesterone chart of one heat as a pure function: the heat's tests
// (day from the heat's start, rate in hundredths of ng/ml) and the average
// date of its matings give a chart description in the units the tab lays
// out: x to the right of the origin, y up from it, 10 units per day up to
// 38 days (380 units), 2 units per ng/ml.
//
// - ticks for days 1 to 38 (8 long on 5, 10, 15, 20 to 25 and 30 to 35,
//   else 5), labelled "J+5" … "J+35"; eight rate ticks every 5 ng/ml,
//   labelled "10" … "40";
// - a marker for each of the first 10 tests (day × scale − 1, 2 × rate),
//   segments joining them;
// - with an average mating date: the line of the mating day m at m × scale,
//   and the rate expected that day on the straight line through the last
//   two tests (a marker at m × scale − 2 and its text at m × scale + 5);
//   none with fewer than two tests or both on one day.
// Rates, slope and estimate are DECIMAL(5,2) rounded half away from zero;
// positions are brought to the nearest unit the same way.
#include "runtime/chart/chart.h"
#include "runtime/decimal.h"

#include <QtGlobal>
#include <optional>
#include <vector>

namespace kennel::reproduction {

struct TestProgesterone {
    int jour = 0;     // PGT:ECART
    qint64 taux = 0;  // PGT:TAUX in hundredths
};

inline constexpr int kMarqueursCourbe = 10;

struct CourbeProgesterone {
    int echelle = 10;                     // units per day
    std::optional<int> jourSaillie;       // m
    std::optional<rt::Decimal> estimation; // the rate expected on day m
    // Indices into description: markers 0..9 the tests, 10 the estimate;
    // segments 0..8 between tests, 9 and 10 the axes; lines 0 the mating
    // day; texts 0 the estimate.
    rt::chart::Description description;
};

// The scale for the largest day offset: 10 up to 38 days, else 380 / it
// rounded to the nearest unit.
int echelleCourbe(int plusGrandEcart);

// dateMoyenneSaillies 0: no mating known.
CourbeProgesterone courbeProgesterone(const std::vector<TestProgesterone> &tests, qint32 debutChaleur,
                                      qint32 dateMoyenneSaillies);

} // namespace kennel::reproduction
