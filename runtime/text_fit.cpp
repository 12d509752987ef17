#include "runtime/text_fit.h"

#include <QFontMetricsF>
#include <algorithm>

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

} // namespace rt
