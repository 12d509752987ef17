#include "runtime/window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <QTableView>
#include <QTimer>
#include <QTextEdit>
#include <QTreeView>

#include <algorithm>
#include <optional>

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

void setProgramFrame(QWidget *frame, std::function<QRect()> keepClear)
{
    frameRef() = Frame{frame, std::move(keepClear)};
    static const bool watching = [] {
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow *focus) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (focus && w->windowHandle() == focus && w != programFrame())
                    lastInRef() = w;
        });
        return true;
    }();
    (void)watching;
}

QWidget *callerWindow()
{
    QWidget *active = QApplication::activeWindow();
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
} // namespace

QMargins frameMargins(const QWidget *window)
{
    if (!window || !hasFrame(window))
        return {};
    if (window->isVisible() && !knownMargins(window).isNull())
        return knownMargins(window);
    // Before it shows the window manager has not said: another shown window
    // of the program has the same decoration (a maximised one may lose its
    // border).
    for (const QWidget *other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && hasFrame(other) && settled(other) &&
            !knownMargins(other).isNull())
            return knownMargins(other);
    return typicalMargins(window);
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

void moveFrameTo(QWidget *window, const QPoint &topLeft)
{
    // Given the frame's corner, the window manager (north-west gravity) puts
    // the title bar there whatever its height; a client position (what
    // move() means once the native window exists) would leave the title bar
    // above it, off the screen at the top.
    window->move(topLeft);
    if (QWindow *handle = window->windowHandle())
        handle->setFramePosition(topLeft);
}

namespace {
// Once the window has shown and the window manager has told its real frame,
// the window is moved onto the screen if the frame taken for it was smaller,
// and back to where it was placed if the window manager framed it elsewhere
// on its own. What the user does to the window is never undone.
//
// Landing elsewhere happens on X11: the window manager frames a window some
// moments after it maps, and a resize in those moments (a list fitting its
// rows, a form its pages) goes out with the position Qt knew then, which may
// be none yet: the window manager takes it and puts the window in the
// screen's corner. It may also frame the window elsewhere without a Move
// event to tell of it, so the frame is looked at again and again at first.
//
// Told apart from the user's acts: before the window has been seen framed
// where it was placed, nobody but the window manager can have moved it; once
// it has, a move elsewhere is the window manager's answer to the program
// only in the moments after the program itself resized or moved the window
// (events Qt sends, not spontaneous ones; a move the program makes is the
// window's new place). Any other move, and a maximise or a restore, is the
// user's, and the check ends there.
class PlacementCheck : public QObject {
public:
    PlacementCheck(QWidget *window, std::optional<QPoint> placed)
        : QObject(window), window_(window), placed_(placed)
    {
        setObjectName(QStringLiteral("zkPlacementCheck"));
        window->installEventFilter(this);
    }

    void setPlaced(std::optional<QPoint> placed)
    {
        placed_ = placed;
        seenInPlace_ = false;
    }

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override
    {
        if (obj != window_)
            return false;
        switch (ev->type()) {
        case QEvent::Show: {
            shown_ = true;
            auto *poll = new QTimer(this);
            connect(poll, &QTimer::timeout, this, &PlacementCheck::check);
            poll->start(100);
            QTimer::singleShot(2500, poll, &QTimer::stop);
            QTimer::singleShot(3000, this, &PlacementCheck::end);
            check();
            break;
        }
        case QEvent::Move:
        case QEvent::Resize:
            // Those sent as it shows carry the place it was given; a move
            // the program makes later is the window's new place.
            if (shown_ && !ev->spontaneous()) {
                programActed_.start();
                if (ev->type() == QEvent::Move && placed_)
                    placed_ = window_->frameGeometry().topLeft();
            }
            check();
            break;
        case QEvent::WindowStateChange:
            // Maximised, restored or minimised: by the user once shown (the
            // program sets a saved state before it shows the window).
            if (window_->isVisible())
                end();
            break;
        case QEvent::Hide:
            end();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // How long after the program's own resize or move the window manager's
    // answer to it may come.
    static constexpr int kAnswerMs = 400;

    void end()
    {
        window_->removeEventFilter(this);
        deleteLater();
    }

    void check()
    {
        if (!window_->isVisible() || !settled(window_) || knownMargins(window_).isNull())
            return;
        const QRect outer = window_->frameGeometry();
        if (!placed_)
            placed_ = outer.topLeft(); // where the window manager put it
        if (outer.topLeft() != *placed_ && seenInPlace_ &&
            !(programActed_.isValid() && programActed_.elapsed() < kAnswerMs)) {
            end(); // the user's move
            return;
        }
        const QRect wanted(*placed_, outer.size());
        const QRect fitted = fitIn(wanted, availableArea(wanted, programFrame()));
        if (fitted.topLeft() == outer.topLeft()) {
            seenInPlace_ = true;
            return;
        }
        // A few times at most: a frame Qt measures otherwise than the window
        // manager draws it must not start a chase of moves.
        if (++moves_ > 3) {
            end();
            return;
        }
        placed_ = fitted.topLeft();
        moveFrameTo(window_, fitted.topLeft());
    }

    QWidget *window_;
    std::optional<QPoint> placed_;
    bool shown_ = false;
    bool seenInPlace_ = false;
    QElapsedTimer programActed_;
    int moves_ = 0;
};
} // namespace

void placeAboveFrame(QWidget *window, QWidget *caller)
{
    if (!window || !window->isWindow())
        return;
    QWidget *frame = programFrame();
    if (window == frame)
        return;
    if (frame) {
        // Window managers (and Qt's X11 layer) honour the relation for dialog
        // windows only: the window becomes one, keeping its title bar buttons.
        if (window->windowType() == Qt::Window && !window->parentWidget())
            window->setWindowFlags((window->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog |
                                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
        // Above the window that called it (so a click on that window, which
        // the call blocks, cannot raise it over its form), else the frame.
        QWidget *below = caller && caller->window() != window && caller->isVisible() ? caller->window() : frame;
        setTransientParent(window, below);
    }
    // A window that opens maximised is placed all the same: where it was
    // placed is where the window manager restores it to.
    if (window->isVisible() || window->windowState() & (Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    // Placed with the size it shows at. A window nobody sized gets the size
    // its contents ask for (show() would give it two thirds of the screen
    // at most, cutting what lies beyond its layout's minimum), made smaller
    // below when the screen is.
    if (!window->testAttribute(Qt::WA_Resized))
        window->resize(window->sizeHint().expandedTo(window->minimumSizeHint()));
    // Wide enough for the window manager to show its whole caption.
    if (isResizable(window) && !window->windowTitle().isEmpty() &&
        window->width() < captionWidth(window->windowTitle()))
        window->resize(std::min(captionWidth(window->windowTitle()), window->maximumWidth()), window->height());
    if (caller && (!caller->isVisible() || caller->window() == window))
        caller = nullptr;
    if (caller)
        caller = caller->window();
    const QRect clear = frame && frameRef().keepClear ? frameRef().keepClear() : QRect();
    const QWidget *near = caller ? caller : frame ? frame : window;
    const bool ownPlace = window->testAttribute(Qt::WA_Moved);
    const QMargins margins = frameMargins(window);
    // A position given before the window shows is that of its frame's
    // corner, as move() and the saved placements mean it.
    const QRect area = ownPlace ? availableArea(QRect(window->pos(), window->size().grownBy(margins)), near)
                                : availableArea(near->frameGeometry(), near);

    // Too large for the screen: smaller, down to its minimum size, with room
    // for a title bar even where the platform tells of none yet.
    if (isResizable(window) && !area.isEmpty()) {
        const QMargins typical = typicalMargins(window);
        const QSize room = area.size().shrunkBy(QMargins(std::max(margins.left(), typical.left()),
                                                         std::max(margins.top(), typical.top()),
                                                         std::max(margins.right(), typical.right()),
                                                         std::max(margins.bottom(), typical.bottom())));
        const QSize fitted = window->size().boundedTo(room).expandedTo(window->minimumSize());
        if (fitted != window->size())
            window->resize(fitted);
    }
    QSize outer = window->size().grownBy(margins);
    const auto covers = [&clear](const QRect &r) { return !clear.isEmpty() && r.intersects(clear); };
    const auto besideClear = [&](int top) { return fitIn(QRect(QPoint(clear.right() + 1, top), outer), area); };
    // Narrowed, when it can be, rather than laid over the side bar.
    const auto narrowBesideClear = [&] {
        const int room = area.right() - clear.right() - margins.left() - margins.right();
        if (isResizable(window) && window->width() > room && room >= window->minimumWidth()) {
            window->resize(room, window->height());
            outer = window->size().grownBy(margins);
        }
    };

    QRect to;
    bool placed = false;
    if (ownPlace) {
        to = fitIn(QRect(window->pos(), outer), area);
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
            narrowBesideClear();
            to = overCaller();
        }
        if (covers(to) && !covers(besideClear(to.top())))
            to = besideClear(to.top());
        placed = true;
    }
    if (!placed && !clear.isEmpty()) {
        narrowBesideClear();
        to = besideClear(ownPlace ? to.top() : clear.top());
        placed = true;
    }
    if (placed)
        moveFrameTo(window, to.topLeft());
    if (!hasFrame(window))
        return;
    const std::optional<QPoint> at = placed ? std::optional<QPoint>(to.topLeft()) : std::nullopt;
    if (QObject *check = window->findChild<QObject *>(QStringLiteral("zkPlacementCheck"), Qt::FindDirectChildrenOnly))
        static_cast<PlacementCheck *>(check)->setPlaced(at);
    else
        new PlacementCheck(window, at);
}

bool stayAbove(QWidget *window, QWidget *above)
{
    if (!above)
        above = callerWindow();
    if (!above || above == window)
        above = programFrame();
    if (!above || above->window() == window)
        return false;
    setTransientParent(window, above->window());
    return true;
}

int captionWidth(const QString &caption)
{
    // Window managers draw the caption bold, often a little larger than the
    // program's text, between the window's icon on the left and three
    // buttons on the right, each about a line high and wide.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.1);
    const QFontMetrics fm(font);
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
