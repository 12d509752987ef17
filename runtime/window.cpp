#include "runtime/window.h"
#include "runtime/list/list_rows.h"

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QElapsedTimer>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMoveEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>
#include <QTableView>
#include <QTimer>
#include <QTextEdit>
#include <QThread>
#include <QTreeView>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include <xcb/xcb.h>

namespace rt::win {

QColor fromPlatformColour(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

QSize dialogUnits(const QWidget *widget, int x, int y)
{
    const QFontMetrics fm = widget->fontMetrics();
    return {(x * fm.averageCharWidth() + 2) / 4, (y * fm.height() + 4) / 8};
}

bool isResizable(const QWidget *window)
{
    return window->minimumSize() != window->maximumSize();
}

void rejectInput(QWidget *field)
{
    QApplication::beep();
    if (!field)
        return;
    field->setFocus(Qt::OtherFocusReason);
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->selectAll();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(field))
        spin->selectAll();
    else if (auto *combo = qobject_cast<QComboBox *>(field); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

namespace {
struct Frame {
    QPointer<QWidget> window;
    std::function<QRect()> keepClear;
};
Frame &frameRef()
{
    static Frame f;
    return f;
}

void setTransientParent(QWidget *window, QWidget *parent)
{
    if (!parent || parent == window || !window->isWindow() || window->parentWidget())
        return; // a window with a parent widget already stays above it
    window->winId(); // the native window the relation is set on
    parent->window()->winId();
    if (QWindow *handle = window->windowHandle())
        handle->setTransientParent(parent->window()->windowHandle());
}
} // namespace

// The program's window the user was last in other than the frame.
QPointer<QWidget> &lastInRef()
{
    static QPointer<QWidget> w;
    return w;
}

namespace {
// The window the user was last in hands its turn, as it closes, to the
// window it stood above: a box asked as a form closes (a refusal told once
// the line's form is gone) belongs to the window under the form, before the
// window system has said which window is active now, and the keys go back
// to it when the box is answered, not to the frame.
class HandBackOnClose : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && watched == lastInRef().data()) {
            QWindow *handle = lastInRef()->windowHandle();
            QWindow *below = handle ? handle->transientParent() : nullptr;
            lastInRef() = nullptr;
            for (; below; below = below->transientParent())
                if (QWidget *w = widgetOf(below); w && w->isVisible()) {
                    if (w != programFrame())
                        lastInRef() = w;
                    break;
                }
        }
        return false;
    }

private:
    static QWidget *widgetOf(const QWindow *handle)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->windowHandle() == handle)
                return w;
        return nullptr;
    }
};
} // namespace

void setProgramFrame(QWidget *frame, std::function<QRect()> keepClear)
{
    frameRef() = Frame{frame, std::move(keepClear)};
    static const bool watching = [] {
        // A message box is no window the user works in: the one it stands
        // above is still the one a box after it belongs to.
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow *focus) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (focus && w->windowHandle() == focus && w != programFrame() && !qobject_cast<QMessageBox *>(w))
                    lastInRef() = w;
        });
        qApp->installEventFilter(new HandBackOnClose(qApp));
        return true;
    }();
    (void)watching;
}

QWidget *callerWindow()
{
    // A box just closed may still be the active window until the window
    // system says which comes back: the window it stood above asks next.
    QWidget *active = QApplication::activeWindow();
    if (active && !active->isVisible())
        active = nullptr;
    if (active && active != programFrame())
        return active;
    QWidget *last = lastInRef().data();
    return last && last->isVisible() ? last : active;
}

void bringForward(QWidget *window)
{
    static const bool canRaise = QGuiApplication::platformName() != QLatin1String("offscreen");
    if (canRaise)
        window->raise();
    window->activateWindow();
}

QWidget *programFrame() { return frameRef().window.data(); }

void keepInFrame(QWidget *window) { window->setProperty("zkKeptInFrame", true); }

bool keptInFrame(const QWidget *window) { return window && window->property("zkKeptInFrame").toBool(); }

namespace {
QMargins knownMargins(const QWidget *w)
{
    const QRect outer = w->frameGeometry(), inner = w->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

bool hasFrame(const QWidget *w)
{
    return !(w->windowFlags() & Qt::FramelessWindowHint) && w->windowType() != Qt::Popup &&
           w->windowType() != Qt::ToolTip && w->windowType() != Qt::SplashScreen;
}

// Window managers draw the caption bold, often a little larger than the
// program's text.
QFont captionFont()
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.1);
    return font;
}

// A title bar of about two lines of text and a thin border.
QMargins typicalMargins(const QWidget *window)
{
    const int title = window->fontMetrics().height() * 2;
    return {4, title, 4, 4};
}

bool settled(const QWidget *w)
{
    return !(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

// An xcb reply, freed as libxcb asks.
template <typename T>
std::unique_ptr<T, decltype(&std::free)> owned(T *reply)
{
    return {reply, &std::free};
}

// What the X server and the window manager say of a window, asked directly
// rather than through Qt's picture of it.
class X11Word {
public:
    // The frame an X11 window manager will draw around a window not yet
    // shown, in its own words: asked with _NET_REQUEST_FRAME_EXTENTS,
    // answered in the window's _NET_FRAME_EXTENTS (openbox, KWin, Mutter and
    // xfwm4 answer). A window placed from the answer lands where it is put
    // at its first frame, to the pixel: no guess of a title bar's height or
    // a border's width. None off X11, where the window manager does not say
    // it answers, or where it did not answer in time.
    static std::optional<QMargins> frame(QWidget *window)
    {
        X11Word &x = get();
        return x.connection_ ? x.askFrame(xcb_window_t(window->winId())) : std::nullopt;
    }

    static bool available() { return get().connection_ != nullptr; }

    // Where the window is on the screen now, as the X server has it, and
    // whether the window manager has shown it yet; none off X11.
    struct Seen {
        QPoint at;
        bool viewable = false;
    };
    static std::optional<Seen> seen(const QWidget *window)
    {
        X11Word &x = get();
        if (!x.connection_ || !window->testAttribute(Qt::WA_WState_Created))
            return std::nullopt;
        const auto id = xcb_window_t(window->winId());
        const auto attributes = owned(
            xcb_get_window_attributes_reply(x.connection_, xcb_get_window_attributes(x.connection_, id), nullptr));
        const auto place = owned(xcb_translate_coordinates_reply(
            x.connection_, xcb_translate_coordinates(x.connection_, id, x.root_, 0, 0), nullptr));
        if (!attributes || !place)
            return std::nullopt;
        return Seen{QPoint(place->dst_x, place->dst_y), attributes->map_state == XCB_MAP_STATE_VIEWABLE};
    }

    // Asks the window manager to put the window (its own corner, inside
    // the frame) at `at`, its size left as it is; false off X11. The window
    // manager answers with the window's place, which Qt takes as it comes.
    static bool askPlace(const QWidget *window, const QPoint &at)
    {
        X11Word &x = get();
        if (!x.connection_ || !window->testAttribute(Qt::WA_WState_Created))
            return false;
        const uint32_t values[] = {uint32_t(at.x()), uint32_t(at.y())};
        xcb_configure_window(x.connection_, xcb_window_t(window->winId()),
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
        xcb_flush(x.connection_);
        return true;
    }

private:
    static X11Word &get()
    {
        static X11Word x;
        return x;
    }

    X11Word()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return;
        if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
            connection_ = x11->connection();
            if (connection_)
                root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        }
    }

    xcb_atom_t atom(const char *name) const
    {
        const auto reply = owned(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // Read each time: the window manager may have been replaced.
    bool answered(xcb_atom_t request) const
    {
        const auto reply = owned(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, root_, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096),
            nullptr));
        if (!reply || reply->format != 32)
            return false;
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
        return std::find(atoms, atoms + count, request) != atoms + count;
    }

    std::optional<QMargins> extents(xcb_window_t window, xcb_atom_t property) const
    {
        const auto reply = owned(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, property, XCB_ATOM_CARDINAL, 0, 4), nullptr));
        if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
            return std::nullopt;
        const auto *v = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
        return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3])); // left, right, top, bottom
    }

    std::optional<QMargins> askFrame(xcb_window_t window)
    {
        const xcb_atom_t request = atom("_NET_REQUEST_FRAME_EXTENTS");
        if (unanswered_ >= kGiveUp || !answered(request))
            return std::nullopt;
        // An answer left from an earlier showing would be taken for this one.
        const xcb_atom_t property = atom("_NET_FRAME_EXTENTS");
        xcb_delete_property(connection_, window, property);
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = window;
        ev.type = request;
        xcb_send_event(connection_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&ev));
        xcb_flush(connection_);
        // The window manager answers within a few milliseconds; a busy one
        // later, and then the window is placed from the frame guessed.
        QElapsedTimer waited;
        waited.start();
        do {
            if (const std::optional<QMargins> frame = extents(window, property)) {
                unanswered_ = 0;
                return frame;
            }
            QThread::usleep(500);
        } while (waited.elapsed() < kWaitMs);
        ++unanswered_;
        return std::nullopt;
    }

    static constexpr int kWaitMs = 500;
    // A window manager that says it answers and does not, for so many
    // windows in a row, is not asked again.
    static constexpr int kGiveUp = 3;
    xcb_connection_t *connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    int unanswered_ = 0;
};

// While the window manager takes a window into its frame, Qt is not told
// where the window is. On every ConfigureNotify the X server sends, Qt asks
// the X server, whose answer is where the frame stands before the window
// manager puts it in its place (the screen's corner, for openbox); and the
// window manager itself may tell the place of the frame it has not placed
// yet. The next resize of the program would send that place with it, and
// the window would go there. So from its placement until the window manager
// shows it, Qt is given each such event with the place the window was
// given; from then on every event reaches Qt as it is, and where the window
// manager has put the window elsewhere Qt is told so (Placement::settle).
class FramingWatch : public QAbstractNativeEventFilter {
public:
    static void add(QWidget *window)
    {
        FramingWatch &watch = instance();
        if (!watch.installed_) {
            qApp->installNativeEventFilter(&watch);
            watch.installed_ = true;
        }
        watch.windows_.insert(xcb_window_t(window->internalWinId()), window);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (windows_.isEmpty() || eventType != "xcb_generic_event_t")
            return false;
        auto *ev = static_cast<xcb_generic_event_t *>(message);
        switch (ev->response_type & ~0x80) {
        case XCB_CONFIGURE_NOTIFY: {
            auto *configure = reinterpret_cast<xcb_configure_notify_event_t *>(ev);
            if (configure->event != configure->window)
                break;
            const QWidget *window = windows_.value(configure->window);
            const QWindow *handle = window ? window->windowHandle() : nullptr;
            if (!handle)
                break;
            const QPoint at = handle->position() * handle->devicePixelRatio();
            configure->x = int16_t(at.x());
            configure->y = int16_t(at.y());
            ev->response_type |= 0x80; // taken as the window manager's word: not asked of the X server
            break;
        }
        case XCB_MAP_NOTIFY:
            windows_.remove(reinterpret_cast<xcb_map_notify_event_t *>(ev)->window);
            break;
        case XCB_DESTROY_NOTIFY:
            windows_.remove(reinterpret_cast<xcb_destroy_notify_event_t *>(ev)->window);
            break;
        default:
            break;
        }
        return false;
    }

private:
    static FramingWatch &instance()
    {
        static FramingWatch watch;
        return watch;
    }

    bool installed_ = false;
    QHash<xcb_window_t, QPointer<QWidget>> windows_;
};

// Qt reads a window's frame again when the window manager changes its
// _NET_FRAME_EXTENTS, but a widget takes its frame only with a move or a
// resize of its window. A frame changed after the window's last move (the
// border openbox gives back to a window restored from maximised, which a
// busy window manager sets after it has resized the window) stayed unknown
// to the widget: its frame geometry, and so the place saved for it, was off
// by the border until the window moved. Each such change is passed on to
// the widget as a move to where it is, which makes it take its frame again.
class FrameExtentsWatch : public QAbstractNativeEventFilter {
public:
    static void install() { static FrameExtentsWatch watch; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *ev = static_cast<const xcb_generic_event_t *>(message);
        if ((ev->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *property = reinterpret_cast<const xcb_property_notify_event_t *>(ev);
        if (property->atom != extents_)
            return false;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->internalWinId() == property->window) {
                // Once Qt has taken the event: it reads the frame anew then.
                QMetaObject::invokeMethod(
                    window, [window = QPointer<QWidget>(window)] { takeFrame(window); }, Qt::QueuedConnection);
                break;
            }
        return false;
    }

private:
    FrameExtentsWatch()
    {
        auto *x11 = QGuiApplication::platformName() == QLatin1String("xcb")
                        ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                        : nullptr;
        xcb_connection_t *c = x11 ? x11->connection() : nullptr;
        if (!c)
            return;
        static const char name[] = "_NET_FRAME_EXTENTS";
        const auto reply = owned(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr));
        if (!reply)
            return;
        extents_ = reply->atom;
        qApp->installNativeEventFilter(this);
    }

    static void takeFrame(QWidget *window)
    {
        QWindow *handle = window && window->isVisible() ? window->windowHandle() : nullptr;
        if (!handle || knownMargins(window) == handle->frameMargins())
            return;
        QMoveEvent move(handle->position(), handle->position());
        QCoreApplication::sendEvent(handle, &move);
    }

    xcb_atom_t extents_ = XCB_ATOM_NONE;
};

// The contents of a window larger than the screen it shows on, in a scroll
// area: the window's layout keeps its own minimum, so no control is laid
// out smaller than it needs or over its neighbour, and what does not fit
// scrolls. Keys go on to the window as before (the area takes none, nor the
// focus), and the control the focus reaches is brought into sight. Its
// size hint is its contents', not a scroll area's share of the screen.
class ScrolledContents : public QScrollArea {
public:
    explicit ScrolledContents(QWidget *window) : QScrollArea(window)
    {
        setObjectName(QStringLiteral("zkScrolledContents"));
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus);
        setWidgetResizable(true);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            if (now && widget() && widget()->isAncestorOf(now))
                bringIntoSight(QRect(now->mapTo(widget(), QPoint()), now->size()));
        });
    }

    // Scrolls by as little as it takes for `r` (in the contents' place) to
    // be in sight whole (Qt's own brings only a field's text cursor); what
    // is larger than the view shows its start, a list its header and first
    // rows.
    void bringIntoSight(const QRect &r)
    {
        const auto along = [](QScrollBar *bar, int start, int length, int room) {
            if (length > room || start < bar->value())
                bar->setValue(start);
            else if (start + length > bar->value() + room)
                bar->setValue(start + length - room);
        };
        along(horizontalScrollBar(), r.x(), r.width(), viewport()->width());
        along(verticalScrollBar(), r.y(), r.height(), viewport()->height());
    }

    static ScrolledContents *of(const QWidget *window)
    {
        return window->findChild<ScrolledContents *>(QStringLiteral("zkScrolledContents"),
                                                     Qt::FindDirectChildrenOnly);
    }

    QSize sizeHint() const override
    {
        if (!widget())
            return QScrollArea::sizeHint();
        const int frame = 2 * frameWidth();
        return widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) + QSize(frame, frame);
    }

    // The window sized for its contents to need no scrolling where `room`
    // allows: at least their minimum, with a scroll bar's room beside what
    // still scrolls, within the room.
    void fitWindow(const QSize &room)
    {
        QWidget *window = parentWidget();
        QSize need = widget()->minimumSizeHint();
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        if (need.height() > room.height())
            need.rwidth() += bar;
        if (need.width() > room.width())
            need.rheight() += bar;
        window->setMinimumSize(need.boundedTo(room));
        window->resize(window->size().expandedTo(need).boundedTo(room));
    }

    // Contents that need more room once the window shows (a record's
    // details filled in, wider than the empty form) widen the window as far
    // as the screen allows, as the window's own layout would: what the
    // screen has room for is never left to scroll.
    void growToContents()
    {
        QWidget *window = parentWidget();
        const QWindow *handle = window ? window->windowHandle() : nullptr;
        if (!window || !widget() || !window->isVisible() || !isResizable(window) || !handle ||
            handle->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
            return;
        if (const QRect area = availableArea(rt::win::frameRect(window), programFrame()); !area.isEmpty())
            fitWindow(roomOn(window, area));
    }

protected:
    void keyPressEvent(QKeyEvent *event) override { event->ignore(); }
    // As the window shows, and each time its contents are laid out again,
    // they are laid out first (as they were about to be), then looked at.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool contentsChange = watched == widget() && event->type() == QEvent::LayoutRequest;
        const bool shows = watched == parentWidget() && event->type() == QEvent::Show;
        if ((contentsChange || shows) && !growing_) {
            growing_ = true;
            if (QLayout *layout = widget()->layout())
                layout->activate();
            growToContents();
            growing_ = false;
        }
        return QScrollArea::eventFilter(watched, event);
    }

private:
    bool growing_ = false;
};

// Puts the window's contents (its layout and the controls it places) in a
// scroll area filling the window; false where there is nothing to put, or
// it is done already. The controls keep their order of focus: they move
// within the window.
bool scrollContents(QWidget *window)
{
    QLayout *own = window->layout();
    if (!own || qobject_cast<QMainWindow *>(window) || ScrolledContents::of(window))
        return false;
    auto *area = new ScrolledContents(window);
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("zkContents"));
    area->setWidget(contents);
    contents->setLayout(own); // taken from the window with its controls
    contents->installEventFilter(area);
    window->installEventFilter(area);
    auto *column = new QVBoxLayout(window);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(area);
    column->activate();
    return true;
}

} // namespace

QSize roomOn(const QWidget *window, const QRect &area)
{
    QMargins m = frameMargins(window);
    if (!X11Word::available()) {
        const int title = QFontMetrics(captionFont()).height() + 8;
        m = QMargins(std::max(m.left(), 2), std::max(m.top(), title), std::max(m.right(), 2), std::max(m.bottom(), 2));
    }
    return area.size().shrunkBy(m);
}

namespace {

bool fitsIn(const QSize &size, const QSize &room)
{
    return size.width() <= room.width() && size.height() <= room.height();
}

// A window whose contents need more room than `room`: in a scroll area,
// its minimum no larger than the room, its size within it (as large as its
// contents need where the room allows, with a scroll bar's room beside
// what scrolls). False when it fits or has nothing to scroll.
bool scrollWhatDoesNotFit(QWidget *window, const QSize &room)
{
    if (fitsIn(window->minimumSize(), room) || !scrollContents(window))
        return false;
    // As large as its contents need, but for what the screen lacks.
    ScrolledContents::of(window)->fitWindow(room);
    return true;
}

// A list that asks for its every column in sight (a minimum width of its
// own, a scrolling view in it) gives up the width the window lacks for
// `room` across, as much as it has, when that alone makes the window fit:
// it scrolls sideways instead, rather than being laid over its neighbours.
// Where it would not be enough, the list keeps its width (the window's
// contents scroll then).
void narrowWidestList(QWidget *window, int room)
{
    QLayout *layout = window->layout();
    if (!layout || window->minimumWidth() <= room)
        return;
    QWidget *widest = nullptr;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        const bool scrolls = qobject_cast<QAbstractScrollArea *>(w) || w->findChild<QAbstractScrollArea *>();
        if (!w->isWindow() && scrolls && w->minimumWidth() > 0 && w->minimumWidth() < w->maximumWidth() &&
            (!widest || w->minimumWidth() > widest->minimumWidth()))
            widest = w;
    }
    if (!widest)
        return;
    // The layouts from the list's up to the window's lay out again now.
    const auto give = [&](int width) {
        widest->setMinimumWidth(width);
        layOutAgainFrom(widest);
    };
    const int own = widest->minimumWidth();
    give(std::max(0, own - (window->minimumWidth() - room)));
    if (window->minimumWidth() > room)
        give(own);
}

// A window too high for `room`: its main list shows fewer rows, where that
// is enough (rt::list::giveUpRows).
void lowerMainList(QWidget *window, int room)
{
    if (window->minimumHeight() <= room)
        return;
    const std::function<void()> putBack = rt::list::giveUpRows(window, window->minimumHeight() - room);
    if (putBack && window->minimumHeight() > room)
        putBack();
}

// A minimum given a window below its layout's own (a caption's width)
// would let it be made smaller than its controls need, laid over each
// other: there the layout's minimum holds, and follows the contents.
void keepLayoutMinimum(QWidget *window)
{
    QLayout *layout = window->layout();
    if (!layout)
        return;
    const QSize own = layout->totalMinimumSize();
    QSize given = window->minimumSize();
    if (given.width() < own.width())
        given.setWidth(0);
    if (given.height() < own.height())
        given.setHeight(0);
    if (given == window->minimumSize())
        return;
    window->setMinimumSize(given);
    layout->invalidate();
    layout->activate();
}

const char *const kRestoredSize = "zkRestoredSize";

// The saved size, a side not saved (empty) taken from `size`.
QSize savedWithin(const QSize &saved, const QSize &size)
{
    return {saved.width() > 0 ? saved.width() : size.width(), saved.height() > 0 ? saved.height() : size.height()};
}

// Fits the window's contents to `room`: never below its layout's minimum,
// a list giving up what lacks where that is enough, else the contents
// scrolling; the window's minimum then no larger than the room.
void fitContents(QWidget *window, const QSize &room)
{
    keepLayoutMinimum(window);
    lowerMainList(window, room.height());
    // Contents that will scroll down leave room for their scroll bar.
    const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window);
    narrowWidestList(window, room.width() - (window->minimumHeight() > room.height() ? bar : 0));
    scrollWhatDoesNotFit(window, room);
    if (const QSize minimum = window->minimumSize(); minimum.boundedTo(room) != minimum)
        window->setMinimumSize(minimum.boundedTo(room));
}

// How a window not yet shown was placed: the frame taken for it (the window
// manager's answer, else a guess), where its frame's corner is meant to be,
// and the position the window itself was given for that. Watched from the
// moment the window shows until the window manager first frames it. And
// the size it asked where a screen too small for it gave it a smaller one.
class Placement : public QObject {
public:
    static Placement *of(const QWidget *window)
    {
        return static_cast<Placement *>(
            window->findChild<QObject *>(QStringLiteral("zkPlacement"), Qt::FindDirectChildrenOnly));
    }

    static Placement &on(QWidget *window)
    {
        Placement *p = of(window);
        return p ? *p : *new Placement(window);
    }

    // The frame the window manager will draw around the window, asked once
    // a showing; a guess where it does not say.
    QMargins frame()
    {
        if (!asked_) {
            asked_ = true;
            told_ = X11Word::frame(window_);
        }
        return told_ ? *told_ : frameMargins(window_);
    }
    std::optional<QMargins> told() const { return told_; }

    // The size the window asked, where the screen gave it its size instead
    // (none: its size is its own), and the size it was given.
    void askSize(const QSize &asked)
    {
        const bool forced = asked.isValid() && asked != window_->size();
        askedSize_ = forced ? asked : QSize();
        givenSize_ = forced ? window_->size() : QSize();
    }
    QSize sizeToKeep() const
    {
        return askedSize_.isValid() && givenSize_ == window_->size() ? askedSize_ : window_->size();
    }

    void put(const QPoint &corner, const QPoint &at, const QMargins &used)
    {
        corner_ = corner;
        at_ = at;
        used_ = used;
        placed_ = true;
    }
    // Where the window's frame corner was put, while the window still
    // stands where it was put for that.
    std::optional<QPoint> corner() const
    {
        return placed_ && window_->geometry().topLeft() == at_ ? std::optional<QPoint>(corner_) : std::nullopt;
    }

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override
    {
        if (obj != window_)
            return false;
        switch (ev->type()) {
        case QEvent::Show:
            watch();
            break;
        case QEvent::Move:
            if (poll_ && !ev->spontaneous()) {
                // A move the program makes is the window's new place.
                at_ = window_->geometry().topLeft();
                corner_ = at_ - QPoint(used_.left(), used_.top());
            }
            settle();
            break;
        case QEvent::LayoutRequest:
            layOutThenKeepWithinScreen();
            break;
        case QEvent::Resize:
            keepAskedSize(static_cast<const QResizeEvent *>(ev));
            settle();
            if (!ev->spontaneous()) {
                // Made larger by the program outside a layout's work: looked
                // at once the resize is done (it may come from inside a
                // layout's activation, whose layout the fit may take).
                if (mayGrow() && !fitting_)
                    QMetaObject::invokeMethod(this, [this] { keepWithinScreen(); }, Qt::QueuedConnection);
                keepOnScreen();
            }
            break;
        case QEvent::WindowStateChange:
            // Maximised, restored or minimised once shown: nothing to put
            // right any more.
            if (window_->isVisible())
                unwatch();
            break;
        case QEvent::Hide:
            unwatch();
            // The next showing is placed afresh, its frame asked again.
            asked_ = false;
            told_.reset();
            placed_ = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    explicit Placement(QWidget *window) : QObject(window), window_(window)
    {
        setObjectName(QStringLiteral("zkPlacement"));
        window->installEventFilter(this);
        FrameExtentsWatch::install();
    }

    void watch()
    {
        // A window shown maximised has nothing to put right: a place given
        // now would end the state.
        const QWindow *handle = window_->windowHandle();
        if (!placed_ || !hasFrame(window_) || !settled(window_) ||
            (handle && handle->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            return;
        // Qt learns of the frame with the window manager's next word on
        // the window, which need not be a move: looked at until then.
        asks_ = 0;
        poll_ = new QTimer(this);
        connect(poll_, &QTimer::timeout, this, &Placement::settle);
        poll_->start(50);
        QTimer::singleShot(kNoWindowManagerMs, poll_, [this] { unwatch(); });
        settle();
    }

    void unwatch()
    {
        delete poll_;
        poll_ = nullptr;
    }

    // Shown and framed: the user sees the window and may take it from
    // then on.
    bool framed() const
    {
        const QWindow *handle = window_->windowHandle();
        return handle && handle->isExposed() && !knownMargins(window_).isNull();
    }

    // At its first frame, where the frame is the one taken for it, the
    // window lies where it was put and nothing is done. A frame guessed
    // otherwise than the window manager draws it is put right once: the
    // frame's corner where it was meant to be, the frame wholly on the
    // screen. Anything that moved the window by then (the user, the
    // program) is left as it is, and so is everything after its first frame.
    void settle()
    {
        if (!poll_ || !window_->isVisible())
            return;
        if (!settled(window_)) {
            unwatch(); // shown maximised: where it was put is where it restores to
            return;
        }
        if (!framed())
            return;
        // Where the window manager put the window by its own rules (Qt was
        // told the place it was given while the window was being framed):
        // it is asked to put the window where it is, and its answer tells Qt.
        if (const std::optional<X11Word::Seen> seen = X11Word::seen(window_)) {
            if (!seen->viewable)
                return;
            if (seen->at != window_->windowHandle()->position() * window_->windowHandle()->devicePixelRatio()) {
                if (asks_ < kMostAsks && X11Word::askPlace(window_, seen->at))
                    ++asks_;
                return;
            }
        }
        unwatch();
        if (window_->geometry().topLeft() != at_)
            return;
        const QRect outer = window_->frameGeometry();
        const QRect wanted = fitIn(QRect(corner_, outer.size()), availableArea(outer, programFrame()));
        if (wanted.topLeft() != outer.topLeft())
            moveFrameTo(window_, wanted.topLeft());
    }

    // A window the program itself makes larger once it shows (a list's
    // layout growing with the text its rows bring) is kept wholly on the
    // screen, moved by as little as it takes: its place is otherwise left
    // as the window manager, the user or the program put it. Before its
    // first frame settle() does this on X11.
    void keepOnScreen()
    {
        const QWindow *handle = window_->windowHandle();
        if (!placed_ || !window_->isVisible() || !handle ||
            handle->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized) ||
            (X11Word::available() && (poll_ || !framed())))
            return;
        const QRect outer = frameRect(window_);
        const QRect wanted = fitIn(outer, availableArea(outer, programFrame()));
        if (wanted.topLeft() != outer.topLeft())
            moveFrameTo(window_, wanted.topLeft());
    }

    // A shown window of a size of its own (neither maximised nor minimised)
    // that the program may make larger.
    bool mayGrow() const
    {
        const QWindow *handle = window_->windowHandle();
        return window_->isVisible() && isResizable(window_) && handle &&
               !(handle->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
    }
    // A window the program itself makes larger than the screen once it
    // shows (a form whose contents grow as it is filled) is fitted as its
    // placement fits it (its contents scrolling where they do not fit) and
    // brought back within the screen, keeping the size it grew to as the
    // size it asks. Never from inside a layout's own work (see the events).
    void keepWithinScreen()
    {
        if (!mayGrow() || fitting_)
            return;
        fitting_ = true;
        const QRect area = availableArea(frameRect(window_), programFrame());
        const QSize room = roomOn(window_, area);
        if (!area.isEmpty() && !fitsIn(window_->size(), room)) {
            const QSize asked = sizeToKeep().expandedTo(window_->size());
            fitContents(window_, room);
            window_->resize(window_->size().boundedTo(room).expandedTo(window_->minimumSize()));
            askSize(asked);
        }
        fitting_ = false;
    }
    // A layout about to lay the window out again does so first (the window
    // may grow), then the window is kept within the screen.
    void layOutThenKeepWithinScreen()
    {
        if (!mayGrow() || fitting_)
            return;
        if (QLayout *layout = window_->layout()) {
            fitting_ = true; // the resizes of the layout's own work are its
            layout->activate();
            fitting_ = false;
        }
        keepWithinScreen();
    }

    // The window's own layout growing it to a minimum it gains once shown
    // (a list's rows read, a record's details written) is still what the
    // screen left it: the size it grows to is the size it was given, the
    // size it asked stands. Any other new size (a resize by the user) is
    // the window's own from then on.
    void keepAskedSize(const QResizeEvent *resize)
    {
        if (!askedSize_.isValid())
            return;
        // A resize sent as a hidden window shows tells no size before it.
        const QSize from = resize->oldSize().isValid() ? resize->oldSize() : givenSize_;
        const QSize to = resize->size();
        if (from == givenSize_ && to != givenSize_ && to == givenSize_.expandedTo(window_->minimumSize())) {
            givenSize_ = to;
            askedSize_ = askedSize_.expandedTo(to);
        }
    }

    // Without a window manager nothing ever frames the window.
    static constexpr int kNoWindowManagerMs = 5000;
    static constexpr int kMostAsks = 8;
    int asks_ = 0;
    // Fitting the window, or its layout laying it out: its resizes are ours.
    bool fitting_ = false;
    QWidget *window_;
    bool asked_ = false;
    std::optional<QMargins> told_;
    bool placed_ = false;
    QMargins used_;
    QPoint corner_, at_;
    QTimer *poll_ = nullptr;
    QSize askedSize_, givenSize_;
};
} // namespace

QMargins frameMargins(const QWidget *window)
{
    if (!window || !hasFrame(window))
        return {};
    if (window->isVisible() && !knownMargins(window).isNull())
        return knownMargins(window);
    // Before it shows: the window manager's word where it gave it.
    if (const Placement *p = Placement::of(window); p && p->told())
        return *p->told();
    // Else another shown window of the program has the same decoration (a
    // maximised one may lose its border).
    for (const QWidget *other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && hasFrame(other) && settled(other) &&
            !knownMargins(other).isNull())
            return knownMargins(other);
    return typicalMargins(window);
}

QRect frameRect(const QWidget *window)
{
    if (window->isVisible() && !knownMargins(window).isNull())
        return window->frameGeometry();
    const Placement *p = Placement::of(window);
    const QPoint corner = p && p->corner() ? *p->corner() : window->pos();
    return QRect(corner, window->size().grownBy(frameMargins(window)));
}

QRect fitIn(const QRect &frame, const QRect &area)
{
    if (area.isEmpty())
        return frame;
    QRect r = frame;
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r;
}

QRect availableArea(const QRect &rect, const QWidget *near)
{
    QScreen *best = nullptr;
    qint64 most = 0;
    for (QScreen *s : QGuiApplication::screens()) {
        const QRect shown = s->geometry().intersected(rect);
        const qint64 a = qint64(shown.width()) * shown.height();
        if (!shown.isEmpty() && a > most) {
            most = a;
            best = s;
        }
    }
    if (!best && near)
        best = near->screen();
    if (!best)
        best = QGuiApplication::primaryScreen();
    return best ? best->availableGeometry() : QRect();
}

namespace {
// Qt takes any new size or place of a window as the end of its maximised
// state: a window to show maximised has the state set aside while it is
// given its normal size and place, and set again over them, which the
// window manager restores it to.
class MaximisedAside {
public:
    explicit MaximisedAside(QWidget *window)
        : window_(window), held_(window->isVisible() ? Qt::WindowStates()
                                                     : window->windowState() &
                                                           (Qt::WindowMaximized | Qt::WindowFullScreen))
    {
        if (held_)
            window_->setWindowState(window_->windowState() & ~held_);
    }
    ~MaximisedAside()
    {
        if (held_)
            window_->setWindowState(window_->windowState() | held_);
    }
    MaximisedAside(const MaximisedAside &) = delete;
    MaximisedAside &operator=(const MaximisedAside &) = delete;

private:
    QWidget *window_;
    Qt::WindowStates held_;
};
} // namespace

void moveFrameTo(QWidget *window, const QPoint &topLeft)
{
    // The window is given its own position, inside the frame: the one kind
    // of position every later resize of the program sends again, so none of
    // them can move the window (a frame's corner would be taken for the
    // window's own by the next resize).
    if (window->isVisible()) {
        const QMargins m = frameMargins(window);
        window->setGeometry(QRect(topLeft + QPoint(m.left(), m.top()), window->size()));
        return;
    }
    window->winId(); // the native window, asked for its frame
    Placement &placement = Placement::on(window);
    const QMargins m = placement.frame();
    const QRect at(topLeft + QPoint(m.left(), m.top()), window->size());
    {
        const MaximisedAside aside(window);
        window->move(window->pos()); // what follows is the window's own position, not its frame's
        window->setGeometry(at);
        if (QWindow *handle = window->windowHandle())
            handle->setGeometry(at); // given now, not again as it shows
    }
    placement.put(topLeft, at.topLeft(), m);
    if (X11Word::available())
        FramingWatch::add(window);
}

void layOutAgainFrom(QWidget *widget)
{
    QWidget *window = widget->window();
    for (QWidget *p = widget->parentWidget(); p && p != window; p = p->parentWidget())
        p->updateGeometry();
    if (QLayout *layout = window->layout()) {
        layout->invalidate();
        layout->activate();
    }
}

void setAskedSize(QWidget *window, const QSize &asked)
{
    Placement *p = Placement::of(window);
    if (!p && asked.isValid() && asked != window->size())
        p = &Placement::on(window);
    if (p)
        p->askSize(asked);
}

QSize sizeToKeep(const QWidget *window)
{
    const Placement *p = Placement::of(window);
    return p ? p->sizeToKeep() : window->size();
}

void setRestoredSize(QWidget *window, const QSize &saved) { window->setProperty(kRestoredSize, saved); }

QSize openingSize(const QWidget *window) { return window->sizeHint().expandedTo(window->minimumSizeHint()); }

void placeAboveFrame(QWidget *window, QWidget *caller)
{
    if (!window || !window->isWindow())
        return;
    // The frame itself is placed as a window nobody called, with nothing to
    // keep clear of.
    const bool isFrame = window == programFrame();
    QWidget *frame = isFrame ? nullptr : programFrame();
    if (isFrame)
        caller = nullptr;
    // Above the window that called it (so a click on that window, which the
    // call blocks, cannot raise it over its form), else the frame.
    QWidget *below = nullptr;
    if (frame) {
        // Window managers (and Qt's X11 layer) honour the relation for dialog
        // windows only: the window becomes one, keeping its title bar buttons.
        if (window->windowType() == Qt::Window && !window->parentWidget())
            window->setWindowFlags((window->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog |
                                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
        below = caller && caller->window() != window && caller->isVisible() ? caller->window() : frame;
    }
    // A window that opens maximised is placed all the same: where it was
    // placed is where the window manager restores it to.
    if (window->isVisible() || window->windowState() & (Qt::WindowFullScreen | Qt::WindowMinimized)) {
        setTransientParent(window, below);
        return;
    }
    const MaximisedAside aside(window);
    // Placed with the size it shows at. A window nobody sized gets the size
    // its contents ask for (show() would give it two thirds of the screen
    // at most, cutting what lies beyond its layout's minimum), made smaller
    // below when the screen is.
    if (!window->testAttribute(Qt::WA_Resized))
        window->resize(openingSize(window));
    // The size it asks (its saved one, where restoring it had to make it
    // smaller), kept for it where the screen forces a smaller one.
    const QSize restored = sizeToKeep(window);
    // Wide enough for the window manager to show its whole caption.
    if (isResizable(window) && !window->windowTitle().isEmpty() &&
        window->width() < captionWidth(window->windowTitle()))
        window->resize(std::min(captionWidth(window->windowTitle()), window->maximumWidth()), window->height());
    QSize asked = restored.expandedTo(window->size());
    if (caller && (!caller->isVisible() || caller->window() == window))
        caller = nullptr;
    if (caller)
        caller = caller->window();
    const QRect clear = frame && frameRef().keepClear ? frameRef().keepClear() : QRect();
    const QWidget *near = caller ? caller : frame ? frame : window;
    const bool ownPlace = window->testAttribute(Qt::WA_Moved);
    // A position given before the window shows is that of its frame's
    // corner, as move() and the saved placements mean it.
    const QPoint corner = frameRect(window).topLeft();
    QMargins margins = frameMargins(window); // a guess until the window manager says
    const QRect area = ownPlace ? availableArea(QRect(corner, window->size().grownBy(margins)), near)
                                : availableArea(near->frameGeometry(), near);

    // Its minimum size is its layout's, which the layout gives it as it
    // shows: known now, a window is never placed narrower than it will
    // show, to widen off the screen.
    window->ensurePolished();
    if (QLayout *layout = window->layout())
        layout->activate();
    // Never smaller than its layout's minimum. Too large for the screen:
    // smaller, down to that minimum, with room for a title bar even where the
    // platform tells of none yet. A minimum larger than the screen (a screen
    // below the one the programs are made for) is never squeezed: a list
    // that asks for its every column in sight gives up the width that lacks
    // where that is enough, else the window's contents scroll, rather than
    // the title bar's buttons and the border left off the screen.
    // The size it was restored to, taken once.
    const QSize saved = window->property(kRestoredSize).toSize();
    window->setProperty(kRestoredSize, QVariant());
    if (isResizable(window) && !area.isEmpty()) {
        const QSize room = roomOn(window, area);
        fitContents(window, room);
        QSize fitted = window->size();
        // Its saved size, where its contents fitted to the screen need no
        // more: what they needed before (the size restoring widened it to)
        // does not undo it. Within the room, it is the window's own size.
        const QSize own = savedWithin(saved, fitted).expandedTo(window->minimumSize().expandedTo(window->minimumSizeHint()));
        fitted = fitted.boundedTo(own).boundedTo(room).expandedTo(window->minimumSize());
        if ((saved.width() > 0 || saved.height() > 0) && fitsIn(own, room) && fitted == own)
            asked = fitted;
        if (fitted != window->size())
            window->resize(fitted);
    }
    // The size is the one it shows at: the native window is made with it (a
    // window made at another size may be told that size again, late, by the
    // X server), and the window manager asked for the frame it will draw;
    // the flags above are the window's last.
    setTransientParent(window, below);
    if (hasFrame(window))
        margins = Placement::on(window).frame();
    QSize outer = window->size().grownBy(margins);
    const auto covers = [&clear](const QRect &r) { return !clear.isEmpty() && r.intersects(clear); };
    const auto besideClear = [&](int top) { return fitIn(QRect(QPoint(clear.right() + 1, top), outer), area); };
    // Narrowed, when it can be, rather than laid over the side bar; or, at
    // `least`, where it cannot be, down to its minimum width, to cover as
    // little of the bar as it can.
    const auto narrowBesideClear = [&](bool least) {
        const int room = area.right() - clear.right() - margins.left() - margins.right();
        const int width = least ? std::max(room, window->minimumWidth()) : room;
        if (isResizable(window) && window->width() > width && width >= window->minimumWidth()) {
            window->resize(width, window->height());
            outer = window->size().grownBy(margins);
        }
    };

    QRect to;
    bool placed = false;
    if (ownPlace) {
        to = fitIn(QRect(corner, outer), area);
        placed = !covers(to);
    }
    if (!placed && caller) {
        const auto overCaller = [&] {
            QRect over(QPoint(), outer);
            over.moveCenter(caller->frameGeometry().center());
            // Not over the frame's menu and toolbar, above its reserved area:
            // a window taller than its caller would otherwise rise there.
            if (!clear.isEmpty())
                over.moveTop(std::max(over.top(), clear.top()));
            return fitIn(over, area);
        };
        to = overCaller();
        // Over its caller; beside the side bar when it fits there, narrowed
        // to fit when it can be.
        if (covers(to) && covers(besideClear(to.top()))) {
            narrowBesideClear(false);
            to = overCaller();
        }
        if (covers(to) && !covers(besideClear(to.top())))
            to = besideClear(to.top());
        placed = true;
    }
    if (!placed && !clear.isEmpty()) {
        narrowBesideClear(true);
        to = besideClear(ownPlace ? to.top() : clear.top());
        placed = true;
    }
    if (!placed && isFrame) {
        to = fitIn(QRect(area.topLeft(), outer), area);
        placed = true;
    }
    setAskedSize(window, asked);
    if (placed)
        moveFrameTo(window, to.topLeft());
}

namespace {
// Gives the keys back to the window a box stood above as the box closes,
// when the box had them. Left to itself the window manager chooses another:
// openbox gives them to the last normal window it focused, passing over
// utility windows (a Qt::Tool one: the entry line lying over its list's
// columns), and the keys typed next would go to the list under it.
class KeysBackOnClose : public QObject {
public:
    KeysBackOnClose(QWidget *box, QWidget *above) : QObject(box), box_(box), above_(above)
    {
        setObjectName(QStringLiteral("zkKeysBackOnClose"));
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != box_ || event->type() != QEvent::Hide || event->spontaneous() || !above_ ||
            !above_->isVisible())
            return false;
        QWindow *box = box_->windowHandle();
        QWindow *above = above_->windowHandle();
        if (!box || !above || QGuiApplication::focusWindow() != box)
            return false;
        // The box closed stands above nothing any more. A window whose
        // transient child (the box) has the focus is given the X server's
        // focus by Qt straight away, with the time of the user's last key
        // or click, which the X server ignores: the focus the box had went
        // back to the root as the box closed, later than that. With no box
        // above it the window manager is asked, and gives it the keys.
        box->setTransientParent(nullptr);
        above->requestActivate();
        return false;
    }

private:
    QWidget *box_;
    QPointer<QWidget> above_;
};
} // namespace

bool stayAbove(QWidget *window, QWidget *above)
{
    if (!above)
        above = callerWindow();
    if (!above || above == window)
        above = programFrame();
    if (!above || above->window() == window)
        return false;
    setTransientParent(window, above->window());
    delete window->findChild<KeysBackOnClose *>(QStringLiteral("zkKeysBackOnClose"), Qt::FindDirectChildrenOnly);
    new KeysBackOnClose(window, above->window());
    return true;
}

int captionWidth(const QString &caption)
{
    // The caption between the window's icon on the left and three buttons
    // on the right, each about a line high and wide.
    const QFontMetrics fm(captionFont());
    return fm.horizontalAdvance(caption) + 6 * fm.height() + 16;
}

BusyCursor::BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

void fitColumnOnEdgeDoubleClick(QHeaderView *header)
{
    if (!header || header->property("zkFitsColumns").toBool())
        return;
    header->setProperty("zkFitsColumns", true);
    header->setSectionsClickable(true);
    QObject::connect(header, &QHeaderView::sectionHandleDoubleClicked, header, [header](int section) {
        if (header->sectionResizeMode(section) != QHeaderView::Interactive)
            return;
        QWidget *view = header->parentWidget();
        if (auto *table = qobject_cast<QTableView *>(view)) {
            if (header->orientation() == Qt::Horizontal)
                table->resizeColumnToContents(section);
            else
                table->resizeRowToContents(section);
        } else if (auto *tree = qobject_cast<QTreeView *>(view)) {
            tree->resizeColumnToContents(section);
        }
    });
}

namespace {

// Controls whose background shows the focus colour.
bool takesFocusColour(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QComboBox *>(w) || qobject_cast<const QTextEdit *>(w) ||
           qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QAbstractItemView *>(w);
}

// Controls where Enter keeps its own meaning (pressing a button, a new line,
// choosing a row).
bool keepsEnter(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QTextEdit *>(w) ||
           qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QAbstractItemView *>(w);
}

class WindowBehaviour : public QObject {
public:
    WindowBehaviour(QWidget *window, const Behaviour &b) : QObject(window), window_(window), b_(b)
    {
        setObjectName(QStringLiteral("zkWindowBehaviour"));
        connect(qApp, &QApplication::focusChanged, this,
                [this](QWidget *, QWidget *now) { focusMoved(now); });
        if (b_.fitColumns)
            for (QHeaderView *h : window->findChildren<QHeaderView *>())
                fitColumnOnEdgeDoubleClick(h);
        focusMoved(QApplication::focusWidget());
    }
    ~WindowBehaviour() override { uncolour(); }

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override
    {
        if (ev->type() != QEvent::KeyPress || obj != focused_)
            return false;
        auto *key = static_cast<QKeyEvent *>(ev);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        if (keepsEnter(focused_))
            return false;
        // A field whose text its validator does not accept keeps the focus.
        QLineEdit *edit = qobject_cast<QLineEdit *>(focused_);
        if (!edit) {
            if (auto *combo = qobject_cast<QComboBox *>(focused_))
                edit = combo->lineEdit();
        }
        if (edit && !edit->hasAcceptableInput()) {
            rejectInput(focused_);
            return true;
        }
        return moveToNext(focused_);
    }

private:
    bool moveToNext(QWidget *from)
    {
        for (QWidget *next = from->nextInFocusChain(); next && next != from;
             next = next->nextInFocusChain()) {
            if (next->window() == window_ && next->isEnabled() && next->isVisible() &&
                (next->focusPolicy() & Qt::TabFocus) && !next->focusProxy()) {
                next->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        return false;
    }

    void focusMoved(QWidget *now)
    {
        if (now && now->window() != window_)
            now = nullptr;
        if (now == focused_)
            return;
        uncolour();
        if (focused_ && b_.enterMovesToNext)
            focused_->removeEventFilter(this);
        focused_ = now;
        if (!now)
            return;
        if (b_.enterMovesToNext)
            now->installEventFilter(this);
        if (b_.focusColour && takesFocusColour(now)) {
            coloured_ = now;
            hadOwnPalette_ = now->testAttribute(Qt::WA_SetPalette);
            savedPalette_ = now->palette();
            QPalette p = savedPalette_;
            const QColor yellow = fromPlatformColour(kFocusColour);
            p.setColor(QPalette::Base, yellow);
            p.setColor(QPalette::Button, yellow);
            now->setPalette(p);
        }
    }

    void uncolour()
    {
        if (coloured_)
            coloured_->setPalette(hadOwnPalette_ ? savedPalette_ : QPalette());
        coloured_ = nullptr;
    }

    QWidget *window_;
    Behaviour b_;
    QPointer<QWidget> focused_;
    QPointer<QWidget> coloured_;
    QPalette savedPalette_;
    bool hadOwnPalette_ = false;
};

} // namespace

void applyCommonBehaviour(QWidget *window, const Behaviour &behaviour)
{
    window = window->window();
    if (auto *old = window->findChild<QObject *>(QStringLiteral("zkWindowBehaviour"),
                                                 Qt::FindDirectChildrenOnly))
        delete old;
    new WindowBehaviour(window, behaviour);
}

void fitToContents(QWidget *window, int height)
{
    const QSize hint = window->sizeHint(), minimum = window->minimumSizeHint();
    window->resize(std::max(hint.width(), minimum.width()), std::max(minimum.height(), height));
}

} // namespace rt::win
