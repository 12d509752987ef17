#pragma once
// Keys as a real keyboard sends them: with the key's position (its native
// scan code: the X keycode under xcb and Wayland, 0 where the platform gives
// none, as offscreen) and the keypad flag, which QTest's clicks leave out.
#include <QApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

#include <vector>

namespace testsupport {

struct Key {
    int key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    quint32 scanCode = 0;
    QString text;
    quint32 nativeModifiers = 0; // the X state: 0x1 Shift, 0x2 Lock (the keyboard's own Caps Lock)
};

// X keycodes of a few keys of a PC keyboard.
inline constexpr quint32 kScanCodeKey1 = 10;     // the top row's 1 … 0 are 10 … 19
inline constexpr quint32 kScanCodeRightOf0 = 20; // "-" on a US keyboard, ")" on a French one
inline constexpr quint32 kScanCodeKeypadMinus = 82;

// The keypad's minus, as xcb sends it.
inline Key keypadMinus() { return {Qt::Key_Minus, Qt::KeypadModifier, kScanCodeKeypadMinus, QStringLiteral("-")}; }

// The French top row's key k (0 … 9), unshifted: &é"'(-è_çà at the X
// keycodes 10 … 19, the digits 1 … 9 and 0 under Shift or Caps Lock.
inline Key frenchTopRowKey(int k)
{
    return {Qt::Key_unknown, Qt::NoModifier, kScanCodeKey1 + quint32(k),
            QString::fromUtf8("&é\"'(-è_çà").mid(k, 1)};
}

// The same key with Shift, which types its digit on a French keyboard.
inline Key frenchTopRowKeyShifted(int k)
{
    const int digit = (k + 1) % 10;
    return {Qt::Key_0 + digit, Qt::ShiftModifier, kScanCodeKey1 + quint32(k), QString::number(digit)};
}

// The French top row's key k with the keyboard's own Caps Lock on, as X
// sends it: the letters é è ç à in capitals (É È Ç À), the other
// characters unchanged, and with Shift the digits.
inline Key frenchTopRowKeyUnderKeyboardCapsLock(int k, bool shifted = false)
{
    constexpr quint32 kShift = 0x1, kLock = 0x2;
    Key key = shifted ? frenchTopRowKeyShifted(k) : frenchTopRowKey(k);
    if (!shifted)
        key.text = key.text.toUpper();
    key.nativeModifiers = kLock | (shifted ? kShift : 0);
    return key;
}

// The ways a French user types the top row's key k: unshifted (its own
// character), with Shift (its digit) and under the keyboard's own Caps Lock.
struct TopRowWay {
    const char *name;
    Key (*key)(int k);
};
inline const std::vector<TopRowWay> &frenchTopRowWays()
{
    static const std::vector<TopRowWay> ways = {
        {"unshifted", [](int k) { return frenchTopRowKey(k); }},
        {"with Shift", [](int k) { return frenchTopRowKeyShifted(k); }},
        {"under the keyboard's own Caps Lock", [](int k) { return frenchTopRowKeyUnderKeyboardCapsLock(k); }},
    };
    return ways;
}

// The key that types c on a French PC keyboard, as X sends it: the top
// row's &é"'(-è_çà unshifted, a letter (a capital with Shift) and the space
// with their X keycodes; any other character with no scan code.
inline Key frenchKeyboardKey(QChar c)
{
    if (const qsizetype k = QString::fromUtf8("&é\"'(-è_çà").indexOf(c); k >= 0)
        return frenchTopRowKey(int(k));
    static const QString letterRows[] = {QStringLiteral("azertyuiop"), QStringLiteral("qsdfghjklm"),
                                         QStringLiteral("wxcvbn")};
    constexpr quint32 firstOfRow[] = {24, 38, 52};
    for (int r = 0; r < 3; ++r)
        if (const qsizetype at = letterRows[r].indexOf(c.toLower()); at >= 0)
            return {Qt::Key_A + (c.toLower().unicode() - u'a'), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier,
                    firstOfRow[r] + quint32(at), QString(c)};
    if (c == u' ')
        return {Qt::Key_Space, Qt::NoModifier, 65, QStringLiteral(" ")};
    return {Qt::Key_unknown, Qt::NoModifier, 0, QString(c)};
}

// Presses and releases the key on the widget.
inline void typeKey(QWidget *widget, const Key &k)
{
    QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers, k.scanCode, 0, k.nativeModifiers, k.text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, k.key, k.modifiers, k.scanCode, 0, k.nativeModifiers, k.text);
    QApplication::sendEvent(widget, &release);
}

// The widget a key typed into `widget` reaches: an open popup (a drop
// list) holds the keyboard while it shows, as the window system gives it
// the keys.
inline QWidget *keyboardHolder(QWidget *widget)
{
    QWidget *popup = QApplication::activePopupWidget();
    if (!popup)
        return widget;
    return popup->focusWidget() ? popup->focusWidget() : popup;
}

// Types text into `widget` character by character (any character, where
// QTest's clicks take ASCII only), each to the widget holding the keyboard.
inline void typeAtKeyboard(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        typeKey(keyboardHolder(widget), Key{Qt::Key_unknown, Qt::NoModifier, 0, QString(c)});
}

// Types text key by key as a French keyboard sends it (frenchKeyboardKey),
// each key to the widget holding the keyboard.
inline void typeOnFrenchKeyboard(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        typeKey(keyboardHolder(widget), frenchKeyboardKey(c));
}

// Types the French top row from left to right, key by key.
inline void typeFrenchTopRow(QWidget *widget)
{
    for (int k = 0; k < 10; ++k)
        typeKey(widget, frenchTopRowKey(k));
}

// What an input method sends while the user composes a letter (a dead key
// then its letter on a French keyboard, a compose key, IBus or Fcitx), to the
// object the system sends it to, QGuiApplication::focusObject(): the text
// committed, or a text still being composed (shown underlined while the
// dead key waits for its letter).
inline void commitComposed(const QString &text)
{
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(QGuiApplication::focusObject(), &e);
}
inline void composeWithoutCommit(const QString &preedit)
{
    QInputMethodEvent e(preedit, {});
    QApplication::sendEvent(QGuiApplication::focusObject(), &e);
}

// Whether the focus object asks the system's input method to compose for it
// (its answer to the query ImEnabled).
inline bool inputMethodEnabledAtFocus()
{
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QApplication::sendEvent(QGuiApplication::focusObject(), &query);
    return query.value(Qt::ImEnabled).toBool();
}

} // namespace testsupport
