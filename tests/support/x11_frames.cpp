/*
 * Reads a window's placement from the X server over Qt's XCB connection, and asks the window
 * manager for moves and state changes through client messages. drawnFrame climbs from a viewable
 * window to its ancestor just below the root and returns that ancestor's geometry. The waiting and
 * checking helpers poll it through waitUntil and compare it with QWidget::frameGeometry.
 * WindowManagerHand takes the connection and the root window once, when it is built; each request
 * interns its atom by name, then sends a message to the root or sets a property, flushing so the
 * request goes out at once.
 */
#include "tests/support/x11_frames.h"

#include "tests/support/wait.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace testsupport {

namespace {
// XCB replies are allocated by the library and freed with free; tying each to std::free releases
// it on every early return.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;
}

std::optional<QRect> drawnFrame(const QWidget *window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Without a native window, winId would create one; a window not yet created gives none
    // instead.
    if (!x11 || !window || !window->testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    xcb_connection_t *c = x11->connection();
    auto w = xcb_window_t(window->winId());
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr), &std::free);
    // With no error pointer a failed request yields a null reply, so a destroyed window also gives
    // none.
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return std::nullopt;
    // Up to the ancestor whose parent is the root: the frame.
    for (bool framed = false;;) {
        const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr), &std::free);
        if (!tree)
            return std::nullopt;
        // Example: window W reparented into frame F, a child of the root: the first pass finds W's
        // parent F and moves to F; the second finds F's parent is the root and stops at F.
        if (tree->parent == tree->root) {
            if (!framed)
                return std::nullopt; // still the root's own child: not framed yet
            break;
        }
        w = tree->parent;
        framed = true;
    }
    const Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr), &std::free);
    if (!g)
        return std::nullopt;
    // X and y are relative to the parent, here the root, so they are screen coordinates; the
    // border lies outside width and height on each side: 800x600 with border 1 gives 802x602.
    return QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
}

std::optional<QRect> waitForDrawnFrame(const QWidget *window, int ms)
{
    std::optional<QRect> frame;
    // The assignment keeps the last reading, so on a timeout frame holds the final poll's none.
    waitUntil([&] { return (frame = drawnFrame(window)).has_value(); }, ms);
    return frame;
}

::testing::AssertionResult qtSeesTheDrawnFrame(const QWidget *window, int ms)
{
    std::optional<QRect> drawn;
    // Both frames are read again on each poll; drawn keeps the last reading for the failure
    // message.
    if (waitUntil([&] { return (drawn = drawnFrame(window)) && window->frameGeometry() == *drawn; }, ms))
        return ::testing::AssertionSuccess();
    const QRect qt = window->frameGeometry();
    auto failure = ::testing::AssertionFailure();
    failure << "Qt has the frame at " << qt.x() << "," << qt.y() << " " << qt.width() << "x" << qt.height();
    if (drawn)
        failure << ", the window manager draws it at " << drawn->x() << "," << drawn->y() << " " << drawn->width()
                << "x" << drawn->height();
    else
        failure << ", the window manager does not show it";
    return failure;
}

::testing::AssertionResult keptWhereFirstShown(const QWidget *window, QRect *first)
{
    const std::optional<QRect> shown = waitForDrawnFrame(window);
    if (!shown)
        return ::testing::AssertionFailure() << "never shown in a frame";
    *first = *shown;
    // Events keep flowing during the 300 ms, so the window manager can move the frame if it is
    // going to.
    QTest::qWait(300);
    const std::optional<QRect> later = drawnFrame(window);
    if (!later)
        return ::testing::AssertionFailure() << "no longer shown 300 ms after it was";
    // Only the corner is compared here; the size is checked by qtSeesTheDrawnFrame, which compares
    // whole rectangles.
    if (later->topLeft() != shown->topLeft())
        return ::testing::AssertionFailure() << "first shown at " << shown->x() << "," << shown->y()
                                             << ", moved to " << later->x() << "," << later->y();
    return qtSeesTheDrawnFrame(window);
}

WindowManagerHand::WindowManagerHand()
{
    if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        connection_ = x11->connection();
        // The root window of the connection's first screen.
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
}

uint32_t WindowManagerHand::atom(const char *name) const
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr),
        &std::free);
    // 0 when the server gives no reply.
    return reply ? reply->atom : 0;
}

void WindowManagerHand::send(const QWidget &w, const char *type, const std::array<uint32_t, 5> &data) const
{
    if (!connection_)
        return;
    // Zero-initialised so every field not set below is zero.
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = xcb_window_t(w.winId());
    ev.type = atom(type);
    std::copy(data.begin(), data.end(), ev.data.data32);
    // Addressed to the root with these masks, where the window manager takes requests; ev.window
    // names the window they concern.
    xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&ev));
    xcb_flush(connection_);
}

void WindowManagerHand::move(const QWidget &w, QPoint to) const
{
    // By the constants' names: x and y are given, width and height are not, and the source is the
    // user; the last two data fields stay 0.
    constexpr uint32_t kXAndY = (1u << 8) | (1u << 9), kByUser = 2u << 12;
    send(w, "_NET_MOVERESIZE_WINDOW", {XCB_GRAVITY_NORTH_WEST | kXAndY | kByUser, uint32_t(to.x()), uint32_t(to.y()), 0, 0});
}

void WindowManagerHand::maximised(const QWidget &w, bool on) const
{
    constexpr uint32_t kRemove = 0, kAdd = 1, kByUser = 2;
    // One message changes both maximised states together; the fourth field gives the user as the
    // source.
    send(w, "_NET_WM_STATE",
         {on ? kAdd : kRemove, atom("_NET_WM_STATE_MAXIMIZED_VERT"), atom("_NET_WM_STATE_MAXIMIZED_HORZ"), kByUser, 0});
}

void WindowManagerHand::maximise(const QWidget &w) const { maximised(w, true); }

void WindowManagerHand::restore(const QWidget &w) const { maximised(w, false); }

void WindowManagerHand::tellFrame(const QWidget &w, const QMargins &frame) const
{
    if (!connection_)
        return;
    // The margins are written in the property's order, left, right, top, bottom, not QMargins' own
    // left, top, right, bottom.
    const uint32_t extents[] = {uint32_t(frame.left()), uint32_t(frame.right()), uint32_t(frame.top()),
                                uint32_t(frame.bottom())};
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, xcb_window_t(w.winId()), atom("_NET_FRAME_EXTENTS"),
                        XCB_ATOM_CARDINAL, 32, 4, extents);
    xcb_flush(connection_);
}

} // namespace testsupport
