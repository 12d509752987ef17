#pragma once
// The reproduction tab of the breeding-animal form (females): the heat list
// with the female's figures, the progesterone tests with their chart, and
// the places the matings and the whelpings fill. A piece of the animal form
// (kennel/animal/extensions.h) registered from onglet_reproduction.cpp.
//
// Places, found by name under the form's Reproduction zone (each an empty
// widget with a vertical layout): "ZONE_SAILLIES" (matings),
// "ZONE_MISESBAS" (whelpings and temperature readings).
//
// The expected next heat follows a completed update form called from the
// tab: the pieces of the matings and whelpings call formulaireTermine after
// their own lists' actions; the heat and progesterone lists do it here.
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#endif

#include <QString>

class QWidget;

namespace kennel {
class FicheReproducteur;
}

namespace kennel::reproduction {

// The place named `name` ("ZONE_SAILLIES", "ZONE_MISESBAS") of the tab.
QWidget *placeReproduction(const FicheReproducteur &form, const QString &name);

// An update form called from the tab ended with `response`: when it is
// completed, the next refresh sets the expected next heat from the heat
// selected in the list.
void formulaireTermine(rt::Context &ctx, int response);

} // namespace kennel::reproduction
