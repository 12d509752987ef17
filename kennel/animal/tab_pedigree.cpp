// Tab 6 "Pédigree": the pedigree boxes and their help sheet, filled by the
// pedigree piece in the Pedigree place.
#include "kennel/animal/maj_reproducteurs.h"
#include "kennel/animal/tabs.h"

#include <QVBoxLayout>

namespace kennel {

void construireOngletPedigree(FicheReproducteur &form, QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(form.creerZone(FicheReproducteur::Zone::Pedigree, page, QStringLiteral("ZONE_PEDIGREE")), 1);
}

} // namespace kennel
