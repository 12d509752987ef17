#pragma once
// A line of text drawn in a box of fixed width (a printed field, a box of a
// drawn tree): never across the box's border and what lies beyond.
#include <QFont>
#include <QString>

class QPaintDevice;

namespace rt {

// The text a line of `width` device units shows in `font` on `device`: the
// text itself when it fits; otherwise `font` is made smaller, to 60 % of its
// size at the least (still read without a magnifier), and the text cut with
// an ellipsis if it does not fit even then.
QString fitText(QFont &font, const QString &text, double width, QPaintDevice *device);

} // namespace rt
