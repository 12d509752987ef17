/*
 * Computes the places of the 31 pedigree boxes and their joining segments inside a given area, in
 * one pass per part. The area's width is split into units: five column widths plus four gaps,
 * giving each column's left and right edges. Each slot's box then takes its column's edges and is
 * centred vertically in its equal share of the area's height. Finally, each of slots 1 to 15 gets
 * four segments forming a bracket from its right edge to the left edges of its sire's and dam's
 * boxes.
 */
#include "kennel/pedigree/geometrie.h"

namespace kennel::pedigree {

GeometrieArbre geometrieArbre(const QRectF &zone)
{
    // Relative widths of the columns and of the gaps where the lines run.
    constexpr double kLargeurs[5] = {1.15, 1.2, 1.2, 1.2, 1.0};
    constexpr double kEcart = 0.18;
    // The share of its row's height a box takes, by column.
    constexpr double kHauteurs[5] = {0.55, 0.8, 0.86, 0.9, 0.9};
    // The widths add up to 6.47 units (5.75 for the columns plus 4 × 0.18 for the gaps), so a
    // 647-pixel-wide area gives 100 pixels per unit.
    double total = 4 * kEcart;
    for (double l : kLargeurs)
        total += l;
    const double unite = zone.width() / total;

    GeometrieArbre g;
    double x = zone.left();
    std::array<double, 5> gauche{}, droite{};
    for (int c = 0; c < 5; ++c) {
        gauche[size_t(c)] = x;
        droite[size_t(c)] = x + kLargeurs[c] * unite;
        x = droite[size_t(c)] + kEcart * unite;
    }
    for (int s = 1; s <= kCases; ++s) {
        const int c = colonne(s);
        // A column c splits the height into 2^c rows, and rang is the slot's row inside it. With a
        // height of 800, column 2 has rows of 200 and boxes of 172, so its row-1 box starts at top
        // + 200 + 14.
        const int rang = s - (1 << c);
        const double rangee = zone.height() / double(1 << c);
        const double h = rangee * kHauteurs[c];
        const double y = zone.top() + rang * rangee + (rangee - h) / 2;
        g.cases[size_t(s)] = QRectF(gauche[size_t(c)], y, droite[size_t(c)] - gauche[size_t(c)], h);
    }
    for (int s = 1; s <= 15; ++s) {
        const QRectF &e = g.cases[size_t(s)];
        const QRectF &p = g.cases[size_t(slotPere(s))];
        const QRectF &m = g.cases[size_t(slotMere(s))];
        // The vertical bar of each bracket runs halfway across the gap between the child's column
        // and the parents' column.
        const double milieu = (e.right() + p.left()) / 2;
        g.traits.emplace_back(e.right(), e.center().y(), milieu, e.center().y());
        g.traits.emplace_back(milieu, p.center().y(), milieu, m.center().y());
        g.traits.emplace_back(milieu, p.center().y(), p.left(), p.center().y());
        g.traits.emplace_back(milieu, m.center().y(), m.left(), m.center().y());
    }
    return g;
}

} // namespace kennel::pedigree
