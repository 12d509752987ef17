/*
 * Walks slot numbers up by halving: slot 11 goes 11, 5, 2, 1, which gives generation 3, and it
 * passes 2, so it is on the sire's side.
 */
#include "kennel/pedigree/slots.h"

namespace kennel::pedigree {

int generation(int slot)
{
    int g = 0;
    while (slot > 1) {
        slot /= 2;
        ++g;
    }
    return g;
}

bool cotePere(int slot)
{
    if (slot < 2)
        return false;
    while (slot > 3)
        slot /= 2;
    return slot == 2;
}

QString texteIntrouvable(qint32 id) { return QStringLiteral("(fiche n° %1 introuvable)").arg(id); }

} // namespace kennel::pedigree
