#pragma once
// GIF files for the tests: Qt reads GIF but writes none.
#include <QByteArray>

class QImage;

namespace testsupport {

// `image` as a GIF of one frame: each pixel the nearest of the 216 colours
// of a 6 x 6 x 6 cube, those more transparent than opaque transparent.
QByteArray gif(const QImage &image);

} // namespace testsupport
