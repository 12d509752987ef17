#include "runtime/text_fit.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <algorithm>
#include <cmath>

namespace rt {

QString fitText(QFont &font, const QString &text, double width, QPaintDevice *device)
{
    constexpr double kSmallest = 0.6;
    const double wide = QFontMetricsF(font, device).horizontalAdvance(text);
    if (wide <= width)
        return text;
    const double points = font.pointSizeF();
    if (points > 0)
        font.setPointSizeF(std::max(points * kSmallest, points * width / wide * 0.98));
    else
        font.setPixelSize(std::max(1, int(font.pixelSize() * std::max(kSmallest, width / wide * 0.98))));
    const QFontMetricsF fm(font, device);
    return fm.horizontalAdvance(text) <= width ? text : fm.elidedText(text, Qt::ElideRight, width);
}

double readableScreenPoints(const QPaintDevice *device)
{
    const int dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 96;
    return kReadableScreenPixels * 72.0 / dpi;
}

namespace {

// Where a line may end: after a separator " - ", after a hyphen between a
// word or number and a word ("2004-L.O.F."), between a number and a word
// glued to it ("1Imm."); never inside a number ("D-2026-0042", a chip) nor
// between a label and its value ("ID: 42").
bool breaksAfter(const QString &t, qsizetype i)
{
    if (i + 1 >= t.size())
        return false;
    if (t[i] == u' ' && i >= 2 && t[i - 1] == u'-' && t[i - 2] == u' ')
        return true;
    if (t[i] == u'-' && i > 0 && t[i - 1].isLetterOrNumber() && t[i + 1].isLetter())
        return true;
    return t[i].isDigit() && t[i + 1].isUpper();
}

// The text broken greedily where breaksAfter allows into lines no wider
// than width; a piece wider than width alone stays one line.
QStringList wrapped(const QString &text, double width, const QFontMetricsF &fm)
{
    QStringList pieces;
    QString piece;
    for (qsizetype i = 0; i < text.size(); ++i) {
        piece += text[i];
        if (breaksAfter(text, i)) {
            pieces << piece;
            piece.clear();
        }
    }
    if (!piece.isEmpty())
        pieces << piece;
    QStringList lines;
    QString line;
    for (const QString &p : pieces) {
        if (!line.isEmpty() && fm.horizontalAdvance((line + p).trimmed()) > width) {
            lines << line.trimmed();
            line.clear();
        }
        line += p;
    }
    if (!line.trimmed().isEmpty())
        lines << line.trimmed();
    return lines;
}

bool fits(const QStringList &lines, double width, const QFontMetricsF &fm)
{
    return std::all_of(lines.begin(), lines.end(), [&](const QString &l) { return fm.horizontalAdvance(l) <= width; });
}

} // namespace

QStringList fitLines(QFont &font, const QString &text, const QSizeF &box, double smallestPoints, QPaintDevice *device)
{
    if (font.pointSizeF() <= 0) {
        // A pixel-sized font: its size in points on the device.
        const int dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 96;
        font.setPointSizeF(font.pixelSize() * 72.0 / dpi);
    }
    const double start = font.pointSizeF();
    const double smallest = std::min(start, smallestPoints);
    const double width = box.width();
    if (QFontMetricsF(font, device).horizontalAdvance(text) <= width)
        return {text};
    // One line, smaller.
    QFont f = font;
    f.setPointSizeF(smallest);
    const double wideAtSmallest = QFontMetricsF(f, device).horizontalAdvance(text);
    if (wideAtSmallest <= width) {
        font.setPointSizeF(std::clamp(start * width / QFontMetricsF(font, device).horizontalAdvance(text) * 0.98,
                                      smallest, start));
        if (QFontMetricsF(font, device).horizontalAdvance(text) > width)
            font.setPointSizeF(smallest);
        return {text};
    }
    // More lines, as large as they show whole in the box.
    for (double points = start; points >= smallest - 1e-9; points -= 0.25) {
        f.setPointSizeF(std::max(points, smallest));
        const QFontMetricsF fm(f, device);
        const int room = std::max(1, int(std::floor(box.height() / fm.height() + 1e-6)));
        const QStringList lines = wrapped(text, width, fm);
        if (lines.size() <= room && fits(lines, width, fm)) {
            font = f;
            return lines;
        }
    }
    // Not whole even so: as much as the box holds, the last line cut.
    font.setPointSizeF(smallest);
    const QFontMetricsF fm(font, device);
    const int room = std::max(1, int(std::floor(box.height() / fm.height() + 1e-6)));
    QStringList lines = wrapped(text, width, fm);
    if (lines.size() > room) {
        const QStringList rest = lines.mid(room - 1);
        lines = lines.mid(0, room - 1);
        QString last;
        for (const QString &r : rest)
            last += (last.endsWith(QLatin1String(" -")) ? QStringLiteral(" ") : QString()) + r;
        lines << last;
    }
    for (QString &l : lines)
        if (fm.horizontalAdvance(l) > width)
            l = fm.elidedText(l, Qt::ElideRight, width);
    return lines;
}

} // namespace rt
