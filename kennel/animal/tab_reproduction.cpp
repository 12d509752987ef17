// Tab 5 "Reproduction" (females only): heats with their statistics,
// matings, whelpings with the temperature readings, progesterone tests with
// their chart. The reproduction piece fills the Reproduction place and
// hands its buttons and its situation to FicheReproducteur::reproduction(),
// whose enable table the form's refresh applies.
#include "kennel/animal/maj_reproducteurs.h"
#include "kennel/animal/tabs.h"

#include <QVBoxLayout>

namespace kennel {

void construireOngletReproduction(FicheReproducteur &form, QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(form.creerZone(FicheReproducteur::Zone::Reproduction, page, QStringLiteral("ZONE_REPRODUCTION")), 1);
}

} // namespace kennel
