#pragma once
// A care's prescription scan as the care lists and the care forms show it:
// a thumbnail (the scan itself, or "pdf-logo.jpg" for a PDF) and, on a
// click, the picture enlarged or the PDF opened through the URL handler.
// The stored name is a plain file name in "Ordonnances"; a name from the
// data that is not one opens nothing.
#include <QPixmap>
#include <QString>

class QWidget;

namespace kennel::soins {

inline const QString kImagePdf = QStringLiteral("pdf-logo.jpg");

struct Vignette {
    bool visible = false;
    QString image; // "pdf-logo.jpg", or "Ordonnances\\" and the file name
};
// What the thumbnail of the stored name shows; nothing for a blank name.
Vignette vignetteOrdonnance(const QString &ordonnance);

// The thumbnail's picture at most `taille` pixels square: the file at
// `image` (relative to the program folder, or absolute), or the PDF logo.
QPixmap imageVignette(const QString &image, int taille);

// The stored scan enlarged, or the PDF opened; a name that is not a plain
// file name is told and opens nothing.
void ouvrirOrdonnance(QWidget *parent, const QString &ordonnance);

} // namespace kennel::soins
