/*
 * Turns a care's stored prescription name into what its thumbnail shows, loads that picture, and
 * opens the scan on a click. vignetteOrdonnance picks the PDF logo or the file under
 * "Ordonnances". imageVignette loads that picture at the asked size. ouvrirOrdonnance runs
 * vignetteOrdonnance again, refuses a name that is not a plain file name, then passes a PDF to the
 * URL handler or a picture to the enlargement window.
 */
#include "kennel/health/ordonnance.h"

#include "common/url_handler.h"
#include "common/zoom_window.h"
#include "runtime/fixedtext.h"
#include "runtime/icons.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"

#include <QFileInfo>

namespace kennel::soins {

Vignette vignetteOrdonnance(const QString &ordonnance)
{
    const QString name = rt::text::clip(ordonnance);
    if (name.trimmed().isEmpty())
        return {};
    // The extension test ignores case, so "scan.Pdf" shows the logo too.
    if (name.right(4).toUpper() == u".PDF")
        return {true, kImagePdf};
    return {true, QStringLiteral("Ordonnances\\") + name};
}

QPixmap imageVignette(const QString &image, int taille)
{
    QPixmap p;
    // An empty image name also falls back to the logo.
    if (image == kImagePdf || image.isEmpty())
        p = rt::icons::icon(kImagePdf).pixmap(taille, taille);
    else
        p.load(QFileInfo(image).isAbsolute() ? image : rt::paths::resolve(image));
    // A picture that fails to load comes back as a null pixmap, unscaled.
    if (p.isNull())
        return p;
    return p.scaled(taille, taille, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void ouvrirOrdonnance(QWidget *parent, const QString &ordonnance)
{
    const QString nom = rt::text::clip(ordonnance);
    const Vignette v = vignetteOrdonnance(nom);
    if (!v.visible)
        return;
    // The name comes from the data: a name with a folder in it could reach
    // outside "Ordonnances".
    if (!rt::paths::isPlainFileName(nom)) {
        rt::msg::show(rt::msg::Box{QStringLiteral("Ordonnance"),
                                   QStringLiteral("Le nom de l'ordonnance n'est pas un nom de fichier :|%1").arg(nom),
                                   rt::msg::Icon::Exclamation, rt::msg::Ok, 0, false},
                      parent);
        return;
    }
    // The URL handler gets the stored file under "Ordonnances", not the logo named in v.image.
    if (v.image == kImagePdf)
        common::URLHANDLER(parent, QStringLiteral("Ordonnances\\") + nom);
    else
        common::Agrandissement(v.image, parent);
}

} // namespace kennel::soins
