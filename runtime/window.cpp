#include "runtime/window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>

#include <algorithm>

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

void setProgramFrame(QWidget *frame, std::function<QRect()> keepClear)
{
    frameRef() = Frame{frame, std::move(keepClear)};
}

QWidget *programFrame() { return frameRef().window.data(); }

void placeAboveFrame(QWidget *window)
{
    QWidget *frame = programFrame();
    if (!frame || !window || window == frame || !window->isWindow())
        return;
    // Window managers (and Qt's X11 layer) honour the relation for dialog
    // windows only: the window becomes one, keeping its title bar buttons.
    if (window->windowType() == Qt::Window && !window->parentWidget())
        window->setWindowFlags((window->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog |
                               Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                               Qt::WindowCloseButtonHint);
    setTransientParent(window, frame);
    const QRect clear = frameRef().keepClear ? frameRef().keepClear() : QRect();
    if (clear.isEmpty() || window->isVisible())
        return;
    // Placed by its saved placement and clear of the area: left where it is.
    const QRect at = window->frameGeometry();
    if (window->testAttribute(Qt::WA_Moved) && !at.intersects(clear))
        return;
    const QRect screen = frame->screen() ? frame->screen()->availableGeometry() : QRect();
    QPoint to(clear.right() + 1, window->testAttribute(Qt::WA_Moved) ? at.top() : clear.top());
    if (!screen.isEmpty()) {
        // Narrowed rather than laid over the side bar when it is too wide.
        const int room = screen.right() + 1 - to.x() - (at.width() - window->width());
        if (window->width() > room && isResizable(window) && room >= window->minimumWidth())
            window->resize(room, window->height());
        to.setY(std::clamp(to.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - at.height())));
    }
    window->move(to);
}

bool stayAbove(QWidget *window, QWidget *above)
{
    if (!above)
        above = QApplication::activeWindow();
    if (!above || above == window)
        above = programFrame();
    if (!above || above->window() == window)
        return false;
    setTransientParent(window, above->window());
    return true;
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
