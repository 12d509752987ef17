#pragma once
// What an X11 window manager shows of a window, read from the X server
// rather than from Qt's picture of it, which may lag behind or, while the
// window manager takes the window into its frame, be told a place the
// window never had.
#include <QMargins>
#include <QRect>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>

class QWidget;
struct xcb_connection_t;

namespace testsupport {

// The frame the window manager drew around window (the window's ancestor
// just below the root), in screen coordinates, once the window manager has
// taken the window into it and shows it; none before, or off X11.
std::optional<QRect> drawnFrame(const QWidget *window);
// Waits until the window manager shows window in its frame: that frame, or
// none when it does not within ms milliseconds.
std::optional<QRect> waitForDrawnFrame(const QWidget *window, int ms = 3000);
// Qt's picture of window's frame (QWidget::frameGeometry) comes to be the
// frame the window manager draws, within ms milliseconds; else a failure
// that says both. The wait is long: on a machine busy with the whole suite
// the window manager may take seconds to draw a restored window's frame
// again, and a frame that agrees ends the wait at once.
::testing::AssertionResult qtSeesTheDrawnFrame(const QWidget *window, int ms = 10000);
// Waits until the window manager shows window in its frame, sets *first to
// that frame, and checks that 300 ms later the frame has not moved and Qt's
// picture of it is the same; else a failure that says which did not hold.
::testing::AssertionResult keptWhereFirstShown(const QWidget *window, QRect *first);

// What a user does through the window manager (a drag of the title bar, the
// maximise and restore buttons, a double click on the title bar), asked of
// it as a pager asks it: the source given in the messages is the user's,
// not the program's. Does nothing off X11.
class WindowManagerHand {
public:
    WindowManagerHand();
    // The frame's corner to `to`.
    void move(const QWidget &w, QPoint to) const;
    void maximise(const QWidget &w) const;
    void restore(const QWidget &w) const;
    // The window manager's word on the window's frame (_NET_FRAME_EXTENTS)
    // changed, nothing moved: as openbox gives a window restored from
    // maximised its border back once it has resized it.
    void tellFrame(const QWidget &w, const QMargins &frame) const;

private:
    void send(const QWidget &w, const char *type, const std::array<uint32_t, 5> &data) const;
    void maximised(const QWidget &w, bool on) const;
    uint32_t atom(const char *name) const;
    xcb_connection_t *connection_ = nullptr;
    uint32_t root_ = 0;
};

} // namespace testsupport
