#include "runtime/cp1252.h"

namespace rt::cp1252 {
namespace {
// Bytes 0x80..0x9F; 0 where the code page leaves the byte undefined.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

std::optional<unsigned char> toByte(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<unsigned char>(u);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] != 0 && kHigh[i] == u)
            return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

QChar fromByte(unsigned char b)
{
    if (b >= 0x80 && b < 0xA0) {
        const char16_t u = kHigh[b - 0x80];
        // Undefined bytes map to the C1 control of the same value, as most
        // converters do, so that a decode-encode round trip loses nothing.
        return QChar(u ? u : char16_t(b));
    }
    return QChar(char16_t(b));
}

qsizetype firstUnfit(const QString &s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (!toByte(c)) {
            const char16_t u = c.unicode();
            // The undefined bytes decode to C1 controls; accept them back.
            if (u == 0x81 || u == 0x8D || u == 0x8F || u == 0x90 || u == 0x9D)
                continue;
            return i;
        }
    }
    return -1;
}

bool fits(const QString &s) { return firstUnfit(s) < 0; }

QByteArray encode(const QString &s, bool *ok)
{
    QByteArray out;
    out.reserve(s.size());
    bool allOk = true;
    for (QChar c : s) {
        if (auto b = toByte(c)) {
            out.append(char(*b));
        } else {
            const char16_t u = c.unicode();
            if (u == 0x81 || u == 0x8D || u == 0x8F || u == 0x90 || u == 0x9D) {
                out.append(char(u));
            } else {
                out.append('?');
                allOk = false;
            }
        }
    }
    if (ok)
        *ok = allOk;
    return out;
}

QString decode(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char b : bytes)
        out.append(fromByte(static_cast<unsigned char>(b)));
    return out;
}

QChar foldCase(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80) {
        if (u >= 'a' && u <= 'z')
            return QChar(char16_t(u - 32));
        return c;
    }
    switch (u) {
    case 0x0161: return QChar(char16_t(0x0160)); // š
    case 0x0153: return QChar(char16_t(0x0152)); // œ
    case 0x017E: return QChar(char16_t(0x017D)); // ž
    case 0x00FF: return QChar(char16_t(0x0178)); // ÿ
    default: break;
    }
    // Latin-1 lower-case letters à..þ (but ÷) fold to À..Þ; ß stays.
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7)
        return QChar(char16_t(u - 0x20));
    return c;
}

QString foldCase(const QString &s)
{
    QString out(s);
    for (auto &c : out)
        c = foldCase(c);
    return out;
}

int compareNoCase(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QChar fa = foldCase(a.at(i)), fb = foldCase(b.at(i));
        if (fa == fb)
            continue;
        // Order by the code page's byte values, as the stored keys did.
        const int ba = toByte(fa).value_or(fa.unicode() & 0xFF);
        const int bb = toByte(fb).value_or(fb.unicode() & 0xFF);
        if (ba != bb)
            return ba < bb ? -1 : 1;
        return fa.unicode() < fb.unicode() ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

} // namespace rt::cp1252
