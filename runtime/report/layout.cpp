#include "runtime/report/layout.h"

#include <QFontDatabase>
#include <QPageSize>

namespace rt::report {

QString installedFamily(const QString &family)
{
    // Metric-compatible replacements first; a face that is not installed
    // falls back to Liberation Sans, the face of most layouts.
    static const std::pair<const char *, const char *> kMap[] = {
        {"arial", "Liberation Sans"},
        {"helvetica", "Liberation Sans"},
        {"ms sans serif", "Liberation Sans"},
        {"arial narrow", "Liberation Sans Narrow"},
        {"impact", "Liberation Sans Narrow"},
        {"times new roman", "Liberation Serif"},
        {"courier new", "Liberation Mono"},
        {"calibri", "Carlito"},
        {"calibri light", "Carlito"},
    };
    const QString key = family.trimmed().toLower();
    QString wanted = family;
    for (const auto &[from, to] : kMap)
        if (key == QLatin1String(from))
            wanted = QString::fromLatin1(to);
    static const QStringList installed = QFontDatabase::families();
    if (installed.contains(wanted, Qt::CaseInsensitive))
        return wanted;
    return QStringLiteral("Liberation Sans");
}

QFont qfont(const Font &font)
{
    QFont f(installedFamily(font.family));
    f.setPointSizeF(font.points);
    f.setBold(font.bold || font.family.compare(QLatin1String("Impact"), Qt::CaseInsensitive) == 0);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    // Exact outlines: the layouts were measured on unhinted metrics.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    // No ligatures: a ligature glyph ("ti", "fi") has no text of its own in
    // the PDF, so the words it joins could not be found or copied. Qt shapes
    // without them when the letter spacing is absolute and not zero; 1/64 pt
    // (its smallest step) changes no width that shows.
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0 / 64);
    return f;
}

static Item make(ItemKind kind, double x, double y, double w, double h, const QString &text)
{
    Item i;
    i.kind = kind;
    i.mm = QRectF(x, y, w, h);
    i.text = text;
    return i;
}

Item text(double x, double y, const QString &t, double w, double h)
{
    return make(ItemKind::Text, x, y, w, h, t);
}

Item field(double x, double y, const QString &name, double w, double h)
{
    return make(ItemKind::Field, x, y, w, h, name);
}

Item box(double x, double y, double w, double h)
{
    return make(ItemKind::Box, x, y, w, h, {});
}

Item hline(double x1, double x2, double y)
{
    return make(ItemKind::Line, x1, y, x2 - x1, 0, {});
}

Item vline(double x, double y1, double y2)
{
    return make(ItemKind::Line, x, y1, 0, y2 - y1, {});
}

Item picture(double x, double y, double w, double h, const QString &name)
{
    return make(ItemKind::Picture, x, y, w, h, name);
}

Item pageNumber(double x, double y, const QString &templ, double w)
{
    return make(ItemKind::PageNumber, x, y, w, 0, templ);
}

Item runningCount(double x, double y, const QString &templ, double w)
{
    return make(ItemKind::RunningCount, x, y, w, 0, templ);
}

Item pageCount(double x, double y, const QString &templ, double w)
{
    return make(ItemKind::PageCount, x, y, w, 0, templ);
}

Band &Band::rules(std::initializer_list<double> xs, double y1, double y2)
{
    for (double x : xs)
        items.push_back(vline(x, y1, y2));
    return *this;
}

QSizeF Layout::paperMm() const
{
    const QSizeF a4 = QPageSize::size(QPageSize::A4, QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? a4.transposed() : a4;
}

const Band *Layout::detail(const QString &name) const
{
    for (const Band &b : details)
        if (b.name == name)
            return &b;
    return nullptr;
}

std::vector<Item> editedBy(double textX, double dateX, double y)
{
    return {text(textX, y, QStringLiteral("Edité par ZEMB-Elevage le ")),
            field(dateX, y, kPrintDate)};
}

} // namespace rt::report
