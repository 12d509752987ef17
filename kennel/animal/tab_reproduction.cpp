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
    // The tallest tab: little room above and below its three bands, so that
    // the form with three whole rows in each list fits a 1280 by 800 screen.
    auto *layout = new QVBoxLayout(page);
    const QMargins m = layout->contentsMargins();
    layout->setContentsMargins(m.left(), 2, m.right(), 2);
    layout->addWidget(form.creerZone(FicheReproducteur::Zone::Reproduction, page, QStringLiteral("ZONE_REPRODUCTION")), 1);
}

} // namespace kennel
