#include "runtime/top_row.h"

#include <QKeyEvent>
#include <QString>

namespace rt::keys {

namespace {

const QString &row()
{
    static const QString r = QString::fromUtf8("&é\"'(-è_çà");
    return r;
}

constexpr quint32 kKey1 = 10;

QChar digitAt(qsizetype at) { return QChar(char16_t(u'0' + (at + 1) % 10)); }

// The place on the row (0 … 9) of the row's own character `c` typed by
// `key`, or -1. Such a capital is the row's only where its place is known:
// without a scan code it is the letter the user typed.
qsizetype placeOfRowCharacter(const QKeyEvent &key, QChar c)
{
    const quint32 code = key.nativeScanCode();
    const qsizetype at = row().indexOf(code != 0 ? c.toLower() : c);
    if (at < 0 || (code != 0 && code != kKey1 + quint32(at)))
        return -1;
    return at;
}

} // namespace

QChar topRowDigit(const QKeyEvent &key, QChar c)
{
    if (key.modifiers() & Qt::KeypadModifier)
        return {};
    const qsizetype at = placeOfRowCharacter(key, c);
    return at < 0 ? QChar() : digitAt(at);
}

QChar topRowSwapped(const QKeyEvent &key, QChar c)
{
    if (key.modifiers() & Qt::KeypadModifier)
        return {};
    // Shift on the French row types the digit: the place is the digit's.
    if (key.modifiers() & Qt::ShiftModifier && c >= u'0' && c <= u'9') {
        const qsizetype at = (c.unicode() - u'0' + 9) % 10;
        const quint32 code = key.nativeScanCode();
        if (code != 0 && code != kKey1 + quint32(at))
            return {};
        return row().at(at);
    }
    const qsizetype at = placeOfRowCharacter(key, c);
    return at < 0 ? QChar() : digitAt(at);
}

bool isShiftedRowCharacter(QChar c)
{
    return c != u'-' && row().contains(c);
}

} // namespace rt::keys
