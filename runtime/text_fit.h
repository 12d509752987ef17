#pragma once
// A line of text drawn in a box of fixed width (a printed field, a box of a
// drawn tree): never across the box's border and what lies beyond.
#include <QFont>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPaintDevice;

namespace rt {

// The text a line of `width` device units shows in `font` on `device`: the
// text itself when it fits; otherwise `font` is made smaller, to 60 % of its
// size at the least (still read without a magnifier), and the text cut with
// an ellipsis if it does not fit even then.
QString fitText(QFont &font, const QString &text, double width, QPaintDevice *device);

// The smallest sizes a text of ours is written at where it must be read
// whole (an identification line with its numbers): 7 points on paper, 8
// pixels on a screen.
constexpr double kReadablePaperPoints = 7;
constexpr int kReadableScreenPixels = 8;
// kReadableScreenPixels in points of `device` (a screen's widget).
double readableScreenPoints(const QPaintDevice *device);

// The lines a text shows in a box of `box` device units (as wide as its
// lines, as high as the lines it may take) in `font` on `device`, never
// below `smallestPoints` (nor below the font's own size when that is
// smaller): the text on one line when it fits; else `font` made smaller
// down to that size for one line; else the text broken after spaces and
// hyphens onto as many lines as the box holds, at the largest size that
// shows it whole; else, at the smallest size, its last line cut with an
// ellipsis. `font` receives the size written at.
QStringList fitLines(QFont &font, const QString &text, const QSizeF &box, double smallestPoints,
                     QPaintDevice *device);

} // namespace rt
