// Tab 4 "Soins": the care list with the detail of its selected row, its
// prescription and the care register's button, all filled by the embedded
// lists' piece in the Soins place.
#include "kennel/animal/maj_reproducteurs.h"
#include "kennel/animal/tabs.h"

#include <QVBoxLayout>

namespace kennel {

void construireOngletSoins(FicheReproducteur &form, QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(form.creerZone(FicheReproducteur::Zone::Soins, page, QStringLiteral("ZONE_SOINS")), 1);
}

} // namespace kennel
