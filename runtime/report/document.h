#pragma once
// The composed report: pages made of placed items, built band by band by a
// Composer, and painted onto any device (preview image, printer, PDF) by
// paintPage. Pages are kept as items rather than as images, so the same
// pages give the printer, the PDF file and the text, HTML and XML files.
#include "runtime/report/layout.h"

#include <QHash>
#include <QImage>
#include <QVariant>
#include <cstdint>
#include <vector>

class QPainter;

namespace rt::report {

// Values of the fields of a band: texts (any QVariant printed through
// toString()) and pictures (a QImage or a picture file's path).
using Values = QHash<QString, QVariant>;

// dd/mm/yyyy, empty for an invalid date: the date picture of the reports.
QString formatDate(const QDate &date);
// The same for a stored day number, empty for 0 ("no date").
QString formatDay(std::int32_t dayNumber);
// A whole number as printed in the reports' columns: empty when 0.
QString formatNumber(long long value);
// The picture of a file name stored in a record, under a folder of the
// program ("Photos", "Images"); none (an empty value, printing nothing) when
// the name is not a plain file name or the file is missing or unreadable.
QVariant storedPicture(const QString &folder, const QString &name);

struct PlacedItem {
    Item item;       // as laid out (kind, font, alignment ...)
    QRectF mm;       // on the page, in millimetres from the paper's corner
    QString text;    // resolved text (templates of page numbers: resolved when painted)
    QImage picture;  // for pictures
};

struct Page {
    int number = 0;        // 1-based
    int runningCount = 0;  // detail bands counted up to the end of this page
    std::vector<PlacedItem> items;
};

struct Document {
    Layout layout;
    std::vector<Page> pages;

    int pageCount() const { return int(pages.size()); }
    bool empty() const { return pages.empty(); }
    // The printed text of an item once page numbers are known.
    QString textOf(const Page &page, const PlacedItem &item) const;
};

// Paints one page with its top-left paper corner at the painter's origin;
// dotsPerMm is the device's resolution (dots per millimetre).
void paintPage(QPainter &painter, const Document &doc, int pageIndex, double dotsPerMm);
// One page as an image at the given resolution (the preview, tests).
QImage renderPage(const Document &doc, int pageIndex, double dotsPerInch);

// Builds the pages: each detail band goes below the previous one in the body
// of the page; a band that does not fit in what is left of the body starts a
// new page. The page header is placed when a page starts, the page footer
// when it ends (with the running count at that moment).
class Composer {
public:
    // common: the values every band can show besides its own (the kennel's
    // identity of the header, the date of printing ...).
    Composer(Layout layout, Values common);

    // Prints the detail band of that name (or the band itself) with the
    // record's values. Returns false for an unknown band name.
    bool print(const QString &bandName, const Values &values = {});
    void print(const Band &band, const Values &values = {});
    // Ends the current page; the next band starts a new one.
    void pageBreak();

    int detailCount() const { return count_; }
    int pageCount() const { return int(doc_.pages.size()); }
    bool empty() const { return doc_.pages.empty(); }
    // Ends the last page and hands over the document.
    Document finish();

private:
    void startPage();
    void endPage();
    void place(const Band &band, QPointF at, const Values &values);
    QVariant value(const QString &name, const Values &values) const;

    Document doc_;
    Values common_;
    bool pageOpen_ = false;
    double cursor_ = 0; // next free y of the body, in mm from the paper's top
    int count_ = 0;
    int pageStartCount_ = 0; // count_ when the current page started
};

} // namespace rt::report
