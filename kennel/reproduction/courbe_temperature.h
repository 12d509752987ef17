#pragma once
// The pre-whelping temperature curve of one heat as a pure function, in the
// units of the window's design (x to the right, y downwards; the
// description carries y negated, so that up is up): the axes meet at
// (75, 316), which stands for day 0 and 34 °C; one day is 15 units to the
// right, one degree 10 units up. The first reading is on day 1, the others
// on 1 + their days after it (readings of one day share it). A marker is 5
// units across: its top-left corner at x = 74 + 15 × day, y = 315 − 10 ×
// (T − 34); a segment joins each marker to the next. The first ten
// readings by date are drawn. A reading past the day axis's end (x 485)
// widens the axis to reach it instead of being drawn outside the chart.
//
// What the window shows for a count of readings is a table too
// (`quotaReleves`).
#include "runtime/chart/chart.h"

#include <QtGlobal>
#include <vector>

namespace kennel::reproduction {

inline constexpr int kRelevesMax = 10;

struct Releve {
    qint32 date = 0;      // TEP:DATERELEVE
    qint64 dixiemes = 0;  // TEP:TEMPERATURE in tenths of a degree
};

struct PointCourbe {
    int jour = 0;
    int x = 0, y = 0; // the marker's top-left corner
    bool operator==(const PointCourbe &) const = default;
};

struct CourbeTemperatures {
    std::vector<PointCourbe> points;    // the readings drawn, by date
    int finAxe = 485;                   // the day axis's right end
    // markers 0..9, segments 0..8 between them, then the two axes; the
    // ticks of days and degrees, the labels as texts.
    rt::chart::Description description;
};

// The readings of the heat in any order (sorted here by date, stable).
CourbeTemperatures courbeTemperatures(std::vector<Releve> releves);

// What the window shows for n readings of the heat.
struct QuotaReleves {
    bool ajouter = true; // "Ajouter"
    bool courbe = false; // the chart sheet
    bool invite = false; // "Vous avez atteint le nombre maximum de points relevés."
    bool operator==(const QuotaReleves &) const = default;
};
QuotaReleves quotaReleves(int n);

} // namespace kennel::reproduction
