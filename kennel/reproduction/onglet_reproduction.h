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
// The pieces are built in the order of their names: those that fill the
// places are named after this one (OngletReproductionSaillies …) so that
// the places exist when they are built.
//
// The expected next heat follows a completed update form called from the
// tab: the pieces of the matings and whelpings call formulaireTermine after
// their own lists' actions; the heat and progesterone lists do it here.
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#endif

#include <QString>

class QLabel;
class QWidget;

namespace rt::db {
class TableDecl;
}
namespace rt::list {
class EmbeddedList;
struct EmbeddedDesc;
}

namespace kennel {
class FicheReproducteur;
}

namespace kennel::reproduction {

// The place named `name` ("ZONE_SAILLIES", "ZONE_MISESBAS") of the tab.
QWidget *placeReproduction(const FicheReproducteur &form, const QString &name);

// A list of one of the places (matings, whelpings) over `table`: its
// caption and row count above it (the count label named `nombre`), the
// range tabs "Par ID / Chaleurs" (the heat selected in the heat list, on
// the key `cleChaleur`) and "Toutes" (the female, on `cleChienne`), the
// refusals "Ajout interdit" / "Suppression interdite", its buttons named
// INSERT / CHANGE / DELETE followed by `suffixe`; after its actions the
// expected heat follows (formulaireTermine) and the form refreshes, as it
// does after a new selection or tab; a read error closes the form. The
// description's key and locator are set here.
struct ListeOnglet {
    rt::list::EmbeddedList *liste = nullptr;
    QLabel *nombre = nullptr;
};
ListeOnglet listeOnglet(FicheReproducteur &form, QWidget *place, const rt::db::TableDecl &table,
                        const QString &titre, const QString &suffixe, rt::list::EmbeddedDesc desc,
                        const char *cleChaleur, const char *cleChienne);

// An update form called from the tab ended with `response`: when it is
// completed, the next refresh sets the expected next heat from the heat
// selected in the list.
void formulaireTermine(rt::Context &ctx, int response);

} // namespace kennel::reproduction
