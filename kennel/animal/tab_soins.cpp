// Tab 4 "Soins": the care list and the detail of its selected row (filled
// by the embedded lists' piece in the Soins place), and the thumbnail of
// the selected care's prescription, which the form keeps up to date.
#include "common/tables/declarations.h"
#include "common/zoom_window.h"
#include "kennel/animal/maj_reproducteurs.h"
#include "kennel/animal/refresh_rules.h"
#include "kennel/animal/tabs.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"

#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace kennel {

namespace {

// A click on the thumbnail shows the prescription enlarged.
class ClicOrdonnance : public QObject {
public:
    ClicOrdonnance(FicheReproducteur &form, QObject *parent) : QObject(parent), form_(form) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        const animal::Vignette v =
            animal::vignetteOrdonnance(form_.tableOf(common::SOINS()).text("ORDONNANCE"));
        if (v.visible && v.image != QStringLiteral("pdf-logo.jpg"))
            common::Agrandissement(v.image, &form_);
        return true;
    }

private:
    FicheReproducteur &form_;
};

} // namespace

void construireOngletSoins(FicheReproducteur &form, QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(form.creerZone(FicheReproducteur::Zone::Soins, page, QStringLiteral("ZONE_SOINS")), 1);
    auto *caption = new QLabel(QStringLiteral("Ordonnance :"), page);
    caption->setObjectName(QStringLiteral("STRINGORDONNANCE"));
    auto *image = new QLabel(page);
    image->setObjectName(QStringLiteral("IMAGEORDONNANCE"));
    image->setFixedSize(120, 160);
    image->setScaledContents(true);
    image->setCursor(Qt::PointingHandCursor);
    image->installEventFilter(new ClicOrdonnance(form, image));
    layout->addWidget(caption);
    layout->addWidget(image);
    caption->hide();
    image->hide();
}

void rafraichirOngletSoins(FicheReproducteur &form)
{
    // The care row selected in the care list is in the SOINS buffer.
    const animal::Vignette v = animal::vignetteOrdonnance(form.tableOf(common::SOINS()).text("ORDONNANCE"));
    auto *image = form.findChild<QLabel *>(QStringLiteral("IMAGEORDONNANCE"));
    auto *caption = form.findChild<QLabel *>(QStringLiteral("STRINGORDONNANCE"));
    if (!image || !caption)
        return;
    image->setVisible(v.visible);
    caption->setVisible(v.visible);
    if (v.visible) {
        image->setPixmap(QPixmap(rt::paths::resolve(v.image)));
        image->setToolTip(v.image);
    }
}

} // namespace kennel
