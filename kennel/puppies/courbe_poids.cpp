/*
 * Builds the growth chart of one puppy from its birth date and its weighings, with no I/O: the
 * weighings are sorted, turned into title and list texts, then into ages and ideal weights, and
 * those fill a rt::chart::Description. The axes are scaled from fixed pixel proportions, so every
 * margin, tick and marker is expressed in chart units per pixel. Markers are stored interleaved
 * (measured, ideal) and the segments index into that order, so the marker loop must run before the
 * segment loops.
 */
#include "kennel/puppies/courbe_poids.h"

#include "runtime/date.h"

#include <algorithm>
#include <cmath>

namespace kennel::courbe {

namespace {

// The axes' proportions of the window the curve was first drawn in: ticks
// 10 pixels long on an axis 800 wide and 345 high, markers 5 across.
constexpr double kLargeurAxe = 800, kHauteurAxe = 345;

// 1, 2, 5, 10, 20, 50 … : the smallest step that keeps at most 20 graduations.
int pasPour(double hauteur)
{
    for (int pas = 1;; pas *= 10)
        for (int m : {1, 2, 5})
            if (hauteur / (pas * m) <= 20)
                return pas * m;
}

QString jourMois(qint32 date)
{
    const rt::date::Ymd d = rt::date::toYmd(date);
    return QStringLiteral("%1/%2").arg(d.day, 2, 10, QLatin1Char('0')).arg(d.month, 2, 10, QLatin1Char('0'));
}

QString dateComplete(qint32 date)
{
    const rt::date::Ymd d = rt::date::toYmd(date);
    return jourMois(date) + QStringLiteral("/%1").arg(d.year, 4, 10, QLatin1Char('0'));
}

} // namespace

QString legende() { return QStringLiteral("En vert, courbe idéale (doublement du poids de naissance à J + 10)"); }

CourbePoids courbePoids(const QString &nom, qint32 naissance, std::vector<pesees::Pesee> liste)
{
    CourbePoids c;
    pesees::trier(liste);
    const int n = int(liste.size());
    c.titre = {QStringLiteral("Courbe de croissance de "), nom.trimmed(), QStringLiteral("%1 enregistrements").arg(n)};
    for (const pesees::Pesee &p : liste)
        c.lignes << dateComplete(p.date) + QStringLiteral(" - ") + QStringLiteral("%1").arg(p.poids, 6) + QStringLiteral(" grammes");
    // The chart is still built for 1 or 2 weighings; only the caller decides from assez whether to
    // draw it.
    c.assez = n >= kPeseesMinimum;
    if (n == 0)
        return c;

    // The earliest weighing stands for the birth weight: 400 g gives an ideal of 800 g at age 10.
    const double w1 = double(liste.front().poids);
    double plusLourd = 0;
    for (const pesees::Pesee &p : liste) {
        const int age = int(p.date - naissance);
        c.ages.push_back(age);
        c.ideaux.push_back(w1 + w1 * age / 10.0);
        plusLourd = std::max({plusLourd, double(p.poids), c.ideaux.back()});
    }
    // A single weighing on the birth day gives ages {0}, so ageMax becomes 1 and the width never
    // falls to 0.
    c.ageMin = std::min(0, c.ages.front());
    c.ageMax = std::max(c.ages.back(), c.ageMin + 1);
    // A heaviest value of 1800 g gives 18 / 0.9 = 20, and pasPour(20) returns 1.
    c.yMax = plusLourd > 0 ? plusLourd / 100.0 / 0.9 : 1;
    c.pasGraduation = pasPour(c.yMax);

    rt::chart::Description &d = c.description;
    const double largeur = c.ageMax - c.ageMin;
    const double parPixelX = largeur / kLargeurAxe, parPixelY = c.yMax / kHauteurAxe;
    // 60 pixels are kept left of the first age for the y labels and the unit text, and 20 on the
    // right. Below zero, 30 pixels are kept for the date labels.
    d.x = {c.ageMin - 60 * parPixelX, c.ageMax + 20 * parPixelX};
    d.y = {-30 * parPixelY, c.yMax * 1.08};

    for (int k = 0; k * c.pasGraduation <= c.yMax; ++k)
        d.yTicks.push_back({double(k * c.pasGraduation), 0, 10 * parPixelX, QString::number(k * c.pasGraduation), true});
    for (int i = 0; i < n; ++i)
        d.xTicks.push_back({double(c.ages[size_t(i)]), 0, 10 * parPixelY, jourMois(liste[size_t(i)].date), true});

    const double taille = 5 * parPixelX;
    for (int i = 0; i < n; ++i) {
        const double x = c.ages[size_t(i)];
        d.markers.push_back({QPointF(x, liste[size_t(i)].poids / 100.0), taille, kOrange, Qt::black, true});
        d.markers.push_back({QPointF(x, c.ideaux[size_t(i)] / 100.0), taille, kVertIdeal, Qt::black, true});
    }
    for (int i = 1; i < n; ++i)
        d.segments.push_back({d.markers[size_t(2 * (i - 1))].at, d.markers[size_t(2 * i)].at, kRouge, true});
    for (int i = 1; i < n; ++i)
        d.segments.push_back({d.markers[size_t(2 * (i - 1) + 1)].at, d.markers[size_t(2 * i + 1)].at, kVertFonce, true});
    d.segments.push_back({QPointF(c.ageMin, 0), QPointF(c.ageMax + 10 * parPixelX, 0), Qt::black, true});
    d.segments.push_back({QPointF(0, 0), QPointF(0, c.yMax), Qt::black, true});

    d.texts.push_back({QPointF(c.ageMin - 55 * parPixelX, c.yMax * 1.04), QStringLiteral(" X 100 grammes"), true, Qt::black});
    d.texts.push_back({QPointF(c.ageMin + largeur * 0.2, c.yMax * 1.04), legende(), true, kVertFonce});
    return c;
}

} // namespace kennel::courbe
