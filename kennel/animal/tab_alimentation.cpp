// Tab 3 "Alimentation": the feeding list and the detail of its selected
// row, filled by the embedded lists' piece in the Alimentation place.
#include "kennel/animal/maj_reproducteurs.h"
#include "kennel/animal/tabs.h"

#include <QVBoxLayout>

namespace kennel {

void construireOngletAlimentation(FicheReproducteur &form, QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(form.creerZone(FicheReproducteur::Zone::Alimentation, page, QStringLiteral("ZONE_ALIMENTATION")), 1);
}

} // namespace kennel
