#pragma once
// Where the 31 boxes of a pedigree stand in a given area, and the segments
// that join each box to its parents' boxes: five columns from left to right
// (the subject, the parents, …, the fourth generation), each box centred in
// its share of the column's height. Only horizontal and vertical segments,
// so the window paints them and the print places them as rules.
#include "kennel/pedigree/slots.h"

#include <QLineF>
#include <QRectF>
#include <array>
#include <vector>

namespace kennel::pedigree {

struct GeometrieArbre {
    std::array<QRectF, kCases + 1> cases; // 1-based
    std::vector<QLineF> traits;
};

GeometrieArbre geometrieArbre(const QRectF &zone);

// The column of a slot, 0 (the subject) to 4.
inline int colonne(int slot) { return generation(slot); }
// The information lines a printed box shows under its name: 3 for the
// subject, the parents and the grandparents, 2 for the next generation,
// none for the last one.
inline int lignesImprimees(int slot)
{
    const int c = colonne(slot);
    return c <= 2 ? 3 : c == 3 ? 2 : 0;
}

} // namespace kennel::pedigree
