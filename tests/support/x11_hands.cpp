/*
 * Turns text into keycodes of a French layout and plays them, with mouse clicks, on the X server
 * through the XTEST extension. frenchKeys looks each character up by its position in a table of
 * keyboard rows, putting the dead key before accented vowels. The X11Hands constructor finds the X
 * connection, checks for XTEST and sets the layout with setxkbmap, recording the first failure in
 * error_. It keeps the connection and root window, which fake() sends every event on; press and
 * click flush the queued requests so they reach the server.
 */
#include "tests/support/x11_hands.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <memory>

namespace testsupport {

namespace {

// 34 is the key right after the last one of the row starting at 24.
constexpr std::uint8_t kShiftKey = 50, kDeadCircumflexKey = 34, kSpaceKey = 65;

// The French layout's keys, row by row, from the top row's first (keycode
// 10) or a letter row's first (24, 38, 52): unshifted, then under Shift.
struct Row {
    std::uint8_t first;
    const char *plain;
    const char *shifted;
};
// A character's keycode is its row's first keycode plus its index: 'z' is index 1 of the row at
// 24, so 25; Shift with index 10 of the row at 38 gives '%' on 48.
const Row kRows[] = {
    {10, "&é\"'(-è_çà)=", "1234567890°+"},
    {24, "azertyuiop", "AZERTYUIOP"},
    {38, "qsdfghjklmù", "QSDFGHJKLM%"},
    {52, "wxcvbn,;:!", "WXCVBN?./§"},
};

} // namespace

std::vector<KeyStroke> frenchKeys(const QString &text)
{
    // Each accented letter and its base share an index, so 'ÿ' at 5 gives 'y' at 5.
    static const QString circumflexed = QString::fromUtf8("âêîôûÂÊÎÔÛ"), bases = QStringLiteral("aeiouAEIOU");
    static const QString diaeresised = QString::fromUtf8("äëïöüÿÄËÏÖÜ"), diaeresisBases = QStringLiteral("aeiouyAEIOU");
    std::vector<KeyStroke> keys;
    // No row holds a space, hence its own key; a character found nowhere adds no stroke.
    const auto letter = [&keys](QChar c) {
        if (c == QLatin1Char(' ')) {
            keys.push_back({kSpaceKey, false});
            return;
        }
        for (const Row &row : kRows) {
            // The unshifted row is searched first, so a character in both rows is typed without
            // Shift.
            for (const bool shift : {false, true}) {
                const QString chars = QString::fromUtf8(shift ? row.shifted : row.plain);
                if (const qsizetype at = chars.indexOf(c); at >= 0) {
                    keys.push_back({std::uint8_t(row.first + at), shift});
                    return;
                }
            }
        }
    };
    for (const QChar c : text) {
        if (const qsizetype at = circumflexed.indexOf(c); at >= 0) {
            keys.push_back({kDeadCircumflexKey, false});
            letter(bases.at(at));
        } else if (const qsizetype on = diaeresised.indexOf(c); on >= 0) {
            // The diaeresis is the same dead key under Shift.
            keys.push_back({kDeadCircumflexKey, true});
            letter(diaeresisBases.at(on));
        } else {
            letter(c);
        }
    }
    return keys;
}

X11Hands::X11Hands(const QString &layout)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) {
        error_ = QStringLiteral("not on an X display");
        return;
    }
    connection_ = x11->connection();
    // A null reply means the server lacks XTEST; the requested version is 2.2.
    const std::unique_ptr<xcb_test_get_version_reply_t, decltype(&std::free)> version(
        xcb_test_get_version_reply(connection_, xcb_test_get_version(connection_, 2, 2), nullptr), &std::free);
    if (!version) {
        error_ = QStringLiteral("the X server has no XTEST extension");
        return;
    }
    // Fake events go to the first screen's root window, so click coordinates are on that screen.
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    QProcess setxkbmap;
    setxkbmap.start(QStringLiteral("setxkbmap"), {layout});
    // If the process cannot start, waitForFinished fails at once and errorString says why.
    if (!setxkbmap.waitForFinished(10000) || setxkbmap.exitStatus() != QProcess::NormalExit ||
        setxkbmap.exitCode() != 0) {
        error_ = QStringLiteral("setxkbmap %1: %2 %3")
                     .arg(layout, setxkbmap.errorString(), QString::fromLocal8Bit(setxkbmap.readAllStandardError()));
        return;
    }
    // The server tells the program of its new keymap before any key sent
    // after it; the event loop reads it.
    QTest::qWait(200);
}

void X11Hands::fake(std::uint8_t type, std::uint8_t detail, int x, int y) const
{
    // Coordinates matter only for motion events and are cut to 16 bits.
    xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME, root_, std::int16_t(x), std::int16_t(y), 0);
}

void X11Hands::press(const std::vector<KeyStroke> &keys) const
{
    if (!connection_)
        return;
    for (const KeyStroke &k : keys) {
        // Shift surrounds each stroke on its own, so 'A' is press 50, press 24, release 24,
        // release 50.
        if (k.shift)
            fake(XCB_KEY_PRESS, kShiftKey);
        fake(XCB_KEY_PRESS, k.keycode);
        fake(XCB_KEY_RELEASE, k.keycode);
        if (k.shift)
            fake(XCB_KEY_RELEASE, kShiftKey);
    }
    // xcb buffers requests; without the flush the keys could sit unsent.
    xcb_flush(connection_);
}

std::uint32_t X11Hands::keyboardWindow() const
{
    if (!connection_)
        return 0;
    const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr), &std::free);
    // A failed request gives 0, as does having no connection.
    return focus ? focus->focus : 0;
}

bool X11Hands::keyboardTo(QWidget *window, int ms) const
{
    if (!connection_ || !window)
        return false;
    QElapsedTimer time;
    time.start();
    // Polled every 100 ms, asking for activation again, until ms milliseconds have passed.
    while (keyboardWindow() != std::uint32_t(window->winId())) {
        if (time.elapsed() > ms)
            return false;
        window->activateWindow();
        QTest::qWait(100);
    }
    return true;
}

void X11Hands::click(QPoint global) const
{
    if (!connection_)
        return;
    // Motion with detail 0 moves the pointer to absolute root coordinates before button 1 goes
    // down and up there.
    fake(XCB_MOTION_NOTIFY, 0, global.x(), global.y());
    fake(XCB_BUTTON_PRESS, 1);
    fake(XCB_BUTTON_RELEASE, 1);
    xcb_flush(connection_);
}

} // namespace testsupport
