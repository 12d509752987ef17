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
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>

namespace rt::win {

QColor fromPlatformColour(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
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
