#pragma once
// The growth curve of one puppy as a pure function of its birth date and
// its weighings: a chart description in days of age (x) and hundreds of
// grams (y), the texts of its title box and of its list of weighings.
//
// - the weighings in date order (kennel/puppies/pesees.h), every one of them,
//   weights as stored (no 16-bit or 64-weighing limit);
// - x spans min(0, first age) to the last age, with a margin each side so
//   the markers stand whole; the vertical axis stands at age 0, so a
//   weighing before the birth date lies left of it;
// - y from 0 to the largest weight (or ideal weight) at 90 % of the plot;
//   all weights 0 give a flat line on a plot 1 high;
// - the ideal curve from the earliest weighing, taken as the birth weight
//   and doubled at day 10: ideal(age) = w1 + w1 × age / 10;
// - a tick per weighing labelled "dd/mm", a graduation in hundreds of grams
//   (a step of 1, 2, 5, 10 … so that it stays readable), the unit label
//   " X 100 grammes" and the legend in dark green.
// Fewer than 3 weighings: no curve ("Pas assez de données").
#include "kennel/puppies/pesees.h"
#include "runtime/chart/chart.h"

#include <QStringList>

namespace kennel::courbe {

inline constexpr int kPeseesMinimum = 3;

struct CourbePoids {
    bool assez = false;  // at least kPeseesMinimum weighings
    int ageMin = 0;      // min(0, first age)
    int ageMax = 0;      // the last age
    double yMax = 1;     // the largest weight at 90 %, hundreds of grams
    int pasGraduation = 1;
    std::vector<int> ages;         // per weighing, date order
    std::vector<double> ideaux;    // ideal weights in grams, per weighing
    QStringList titre;             // "Courbe de croissance de ", the name, "N enregistrements"
    QStringList lignes;            // "dd/mm/yyyy -    500 grammes"
    // Markers: 2 per weighing (measured, ideal); segments: the red then the
    // dark green joins (n − 1 each), then the two axes; texts: the unit
    // label, then the legend.
    rt::chart::Description description;
};

inline const QColor kOrange{255, 128, 0};
inline const QColor kVertIdeal{0, 240, 0};
inline const QColor kVertFonce{0, 128, 0};
inline const QColor kRouge{255, 0, 0};

QString legende();
CourbePoids courbePoids(const QString &nom, qint32 naissance, std::vector<pesees::Pesee> pesees);

} // namespace kennel::courbe
