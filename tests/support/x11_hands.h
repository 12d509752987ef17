#pragma once
// A user's keyboard and mouse on a real X display: keys pressed by their
// keycodes and clicks made through the XTEST extension, as the devices send
// them. The server's keymap, then the program's input method (the French
// keyboard's dead keys, the compose key) make of them what they make of a
// real keyboard's: nothing is handed to Qt as a ready event.
#include <QPoint>
#include <QString>

class QWidget;

#include <cstdint>
#include <vector>

struct xcb_connection_t;

namespace testsupport {

// One key of a PC keyboard (its X keycode under evdev), with Shift or not.
struct KeyStroke {
    std::uint8_t keycode = 0;
    bool shift = false;
};

// X keycodes of the keys that are no characters.
inline constexpr std::uint8_t kX11Escape = 9, kX11BackSpace = 22, kX11Tab = 23, kX11Return = 36, kX11CapsLock = 66,
                               kX11Up = 111, kX11Down = 116;

// The keys a user types `text` with on a French (AZERTY) keyboard: the
// letters â ê î ô û by the dead circumflex then the letter, ä ë ï ö ü by
// the dead diaeresis (Shift and the same key), the digits with Shift.
// Characters it cannot type are left out (a failing test shows them).
std::vector<KeyStroke> frenchKeys(const QString &text);

class X11Hands {
public:
    // Sets the display's keyboard to `layout` (setxkbmap) and waits until
    // the program has read the new keymap; on another platform, or when
    // the layout cannot be set, ok() is false and error() says why.
    explicit X11Hands(const QString &layout = QStringLiteral("fr"));

    bool ok() const { return error_.isEmpty(); }
    QString error() const { return error_; }

    void press(const std::vector<KeyStroke> &keys) const;
    void press(std::uint8_t keycode, bool shift = false) const { press({{keycode, shift}}); }
    void type(const QString &text) const { press(frenchKeys(text)); }
    // A left click at a point of the screen.
    void click(QPoint global) const;
    // The X server gives the keys to `window` (its input focus), asking the
    // window manager for it again while it does not, within ms
    // milliseconds. Qt may take a window for the active one a moment before
    // or after the window manager moves the focus (a window closed just
    // before, on a busy machine): keys sent meanwhile go elsewhere.
    bool keyboardTo(QWidget *window, int ms) const;
    // The window the X server gives the keys to (its id), for a failure's message.
    std::uint32_t keyboardWindow() const;

private:
    void fake(std::uint8_t type, std::uint8_t detail, int x = 0, int y = 0) const;

    xcb_connection_t *connection_ = nullptr;
    std::uint32_t root_ = 0;
    QString error_;
};

} // namespace testsupport
