#include "tests/support/gif_writer.h"

#include <QImage>

namespace testsupport {

QByteArray gif(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    constexpr int kTransparent = 216;
    QByteArray g("GIF89a");
    const auto mot = [&g](int v) { g.append(char(v & 0xff)).append(char(v >> 8)); };
    mot(argb.width());
    mot(argb.height());
    g.append(char(0xf7)).append('\0').append('\0'); // a palette of 256, no background, no aspect
    for (int i = 0; i < 256; ++i) {
        const int c[] = {i / 36 % 6, i / 6 % 6, i % 6};
        for (const int v : c)
            g.append(char(i < kTransparent ? v * 51 : 0));
    }
    // The transparent index, for every GIF: a picture without any stays as it is.
    g.append(QByteArray::fromHex("21f904010000")).append(char(kTransparent)).append('\0');
    g.append(char(0x2c));
    mot(0), mot(0), mot(argb.width()), mot(argb.height());
    g.append('\0').append(char(8)); // no local palette; LZW of 8 bits
    // Codes of nine bits, a clear code every 250 pixels so they never widen.
    QByteArray donnees;
    quint32 tampon = 0;
    int bits = 0;
    const auto code = [&](int c) {
        tampon |= quint32(c) << bits;
        for (bits += 9; bits >= 8; bits -= 8, tampon >>= 8)
            donnees.append(char(tampon & 0xff));
    };
    int n = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x, ++n) {
            if (n % 250 == 0)
                code(256);
            const QRgb p = argb.pixel(x, y);
            const auto cube = [](int v) { return (v + 25) / 51; };
            code(qAlpha(p) < 128 ? kTransparent : cube(qRed(p)) * 36 + cube(qGreen(p)) * 6 + cube(qBlue(p)));
        }
    code(257);
    if (bits > 0)
        donnees.append(char(tampon & 0xff));
    for (int i = 0; i < donnees.size(); i += 255) {
        const QByteArray bloc = donnees.mid(i, 255);
        g.append(char(bloc.size())).append(bloc);
    }
    g.append('\0').append(char(0x3b));
    return g;
}

} // namespace testsupport
