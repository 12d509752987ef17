#pragma once
// Reading back what a report wrote: the text of a PDF (poppler's pdftotext,
// layout kept), its document information (pdfinfo) and one page as an image
// (pdftoppm), for tests that check what was printed and where.
#include <QImage>
#include <QMap>
#include <QString>

namespace testsupport {

// The text of page `page` (1-based), or of the whole file when page is 0;
// pages are separated by form feeds.
QString pdfText(const QString &pdfFile, int page = 0);
// pdfinfo's fields ("Title", "Subject", "Creator", "Producer", "Pages",
// "Page size" ...).
QMap<QString, QString> pdfInfo(const QString &pdfFile);
// Page `page` (1-based) rendered at dpi dots per inch.
QImage pdfPage(const QString &pdfFile, int page, int dpi);

} // namespace testsupport
