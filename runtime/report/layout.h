#pragma once
// The declarative description of a printed report: an A4 page in
// millimetres, a page header band, detail bands that flow down the body of
// the page, a page footer, and in each band the items at their places (texts,
// fields filled per record, boxes, rules, pictures, page numbers, running
// counts). A report procedure states its layout with these and a per-record
// step that fills the values of the band it prints.
#include <QColor>
#include <QFont>
#include <QPageLayout>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

namespace rt::report {

struct Font {
    QString family = QStringLiteral("Arial");
    double points = 8;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    Font sized(double pt) const { Font f = *this; f.points = pt; return f; }
    Font boldened(bool on = true) const { Font f = *this; f.bold = on; return f; }
};

// The family actually used for a family the layouts name: the Windows faces
// are replaced by metric-compatible free ones (Arial by Liberation Sans,
// Calibri by Carlito, ...), so texts take the widths the layouts were made
// for.
QString installedFamily(const QString &family);
// The QFont for a report font (point size as given; the painter's device
// turns points into dots).
QFont qfont(const Font &font);

enum class Align { Left, Center, Right };

enum class ItemKind {
    Text,         // a fixed text
    Field,        // a value named by `text`, supplied per record (or per report)
    Box,          // a rectangle, framed and/or filled
    Line,         // a rule from the top-left to the bottom-right corner of `mm`
    Picture,      // a picture: the value named by `text` (a QImage or a file path)
    PageNumber,   // `text` is a template: %1 the page number, %2 the page count
    RunningCount, // `text` is a template: %1 the detail bands counted so far
    PageCount,    // `text` is a template: %1 the detail bands counted on this page so far
};

struct Item {
    ItemKind kind = ItemKind::Text;
    // Place inside the band, in millimetres. A width of 0 lets a text take
    // its natural width (alignment then has no effect); a height of 0 gives
    // it one line of its font.
    QRectF mm;
    QString text;
    std::optional<Font> font; // none: the layout's default font
    Align align = Align::Left;
    bool wrap = false;        // word-wrapped and cut to the item's box
    int maxChars = 0;         // only the first n characters are printed (0: all)
    QColor color = Qt::black; // text and rule colour
    QColor fill;              // box fill; invalid: none
    bool frame = true;        // box outline
    double penMm = 0.2;       // width of rules and box outlines
    QString xmlTag;           // element name in the XML output; empty: not written

    // Fluent modifiers, so layouts read as one line per item.
    Item &withFont(const Font &f) { font = f; return *this; }
    Item &sized(double w, double h) { mm.setWidth(w); mm.setHeight(h); return *this; }
    Item &aligned(Align a) { align = a; return *this; }
    Item &centred() { align = Align::Center; return *this; }
    Item &right() { align = Align::Right; return *this; }
    Item &wrapped() { wrap = true; return *this; }
    Item &first(int n) { maxChars = n; return *this; }
    Item &filled(const QColor &c) { fill = c; return *this; }
    Item &unframed() { frame = false; return *this; }
    Item &pen(double widthMm) { penMm = widthMm; return *this; }
    Item &coloured(const QColor &c) { color = c; return *this; }
    Item &tagged(const QString &tag) { xmlTag = tag; return *this; }
};

// Item makers; positions and sizes in millimetres from the band's top left.
Item text(double x, double y, const QString &text, double w = 0, double h = 0);
Item field(double x, double y, const QString &name, double w = 0, double h = 0);
Item box(double x, double y, double w, double h);
Item hline(double x1, double x2, double y);
Item vline(double x, double y1, double y2);
Item picture(double x, double y, double w, double h, const QString &name);
Item pageNumber(double x, double y, const QString &templ = QStringLiteral("%1"),
                double w = 0);
Item runningCount(double x, double y, const QString &templ = QStringLiteral("%1"),
                  double w = 0);
// The detail bands counted on the current page (in a footer: those of the page).
Item pageCount(double x, double y, const QString &templ = QStringLiteral("%1"), double w = 0);

struct Band {
    QString name;   // how the report procedure names the band it prints
    double height = 0;
    std::vector<Item> items;
    bool counted = true; // printing it adds one to the running count

    Band &add(const Item &item) { items.push_back(item); return *this; }
    Band &add(std::initializer_list<Item> list)
    {
        items.insert(items.end(), list);
        return *this;
    }
    // Vertical rules from y1 to y2 at each x, the usual way columns are divided.
    Band &rules(std::initializer_list<double> xs, double y1, double y2);
};

struct Layout {
    QPageLayout::Orientation orientation = QPageLayout::Landscape; // always A4
    Font defaultFont;
    QPointF pageHeaderAt; // top-left corner of the page header band on the page
    Band pageHeader;
    QRectF body;          // where the detail bands flow, from the page's corner
    std::vector<Band> details;
    QPointF pageFooterAt;
    Band pageFooter;

    QSizeF paperMm() const;
    const Band *detail(const QString &name) const;
};

// Value name of the date of printing (dd/mm/yyyy), which every report can
// show; the frame sets it when the run starts.
inline const QString kPrintDate = QStringLiteral("DATEIMPRESSION");

// The publication line of the footers: "Edité par ZEMB-Elevage le " at
// textX and the date of printing at dateX, y down the footer band.
std::vector<Item> editedBy(double textX, double dateX, double y);

} // namespace rt::report
