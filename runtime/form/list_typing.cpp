#include "runtime/form/list_typing.h"

#include "runtime/cp1252.h"
#include "runtime/storage/record.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScreen>
#include <QWindow>

#include <vector>

namespace rt::form {

namespace {

const QString kReady = QStringLiteral("zkOfferedEntries");

// The entries beginning with the text, as rows of the combo's own list.
class EntriesModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void set(const QStringList &texts, std::vector<int> rows)
    {
        beginResetModel();
        texts_ = texts;
        rows_ = std::move(rows);
        endResetModel();
    }
    int sourceRow(int row) const { return rows_[size_t(row)]; }
    QString text(int row) const { return texts_[row]; }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(texts_.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return texts_[index.row()];
    }

private:
    QStringList texts_;
    std::vector<int> rows_;
};

// The entries offered below the line of one combo. The line keeps the
// keyboard and the focus: a list that took them (a popup, as Qt's completer
// shows) is no text field, and the system's input method composes nothing
// for it (the French keyboard's dead keys were lost there), nor does a
// click elsewhere reach anything but the popup's closing.
class OfferedEntries : public QObject {
public:
    OfferedEntries(QComboBox *combo, QLineEdit *edit) : QObject(edit), combo_(combo), edit_(edit)
    {
        setObjectName(kReady);
        view_ = new QListView;
        // A window of its own, so that it may pass the form's edge; a tooltip
        // for the window system: never activated, never given the keyboard,
        // left where it is put.
        view_->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        view_->setAttribute(Qt::WA_ShowWithoutActivating);
        view_->setFocusPolicy(Qt::NoFocus);
        view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view_->setSelectionBehavior(QAbstractItemView::SelectRows);
        view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // One line each: the towns beginning with a letter (thousands) lay out at once.
        view_->setUniformItemSizes(true);
        view_->setModel(&model_);
        view_->setObjectName(QStringLiteral("offeredEntries"));
        QObject::connect(view_, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
            if (index.isValid())
                take(index.row(), true);
            close();
        });
        QObject::connect(edit, &QLineEdit::textEdited, this, [this](const QString &text) {
            if (settingText_)
                return; // an entry moved to, or the typing given back
            typed_ = text;
            offer();
        });
        // The text set by the program (the line emptied, a value shown)
        // is no typing the entries began with.
        QObject::connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) {
            if (!settingText_ && text != typed_)
                close();
        });
        // Entries are offered to the control that has the focus: the focus
        // anywhere else closes them (a box, a refusal sending it elsewhere).
        QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            if (view_->isVisible() && (!combo_ || (now != combo_ && now != edit_)))
                close();
        });
        combo->installEventFilter(this);
        edit->installEventFilter(this);
    }
    ~OfferedEntries() override { delete view_; }

    QAbstractItemView *view() const { return view_; }

    // The text typed, when it is an entry in other letters, in the entry's
    // spelling.
    void takeSpelling()
    {
        if (!combo_ || typed_.isEmpty() || edit_->text() != typed_)
            return;
        const QString wanted = db::trimRight(typed_);
        const auto same = [&wanted](const QString &entry) {
            return rt::cp1252::compareNoCase(db::trimRight(entry), wanted) == 0;
        };
        QString entry;
        if (offeredFor_ == typed_) {
            // The entries offered for the typing are all that may equal it.
            for (int i = 0, n = model_.rowCount(); i < n && entry.isNull(); ++i)
                if (same(model_.text(i)))
                    entry = model_.text(i);
        } else {
            eachEntry([&](int, const QString &text) {
                if (same(text))
                    entry = text;
                return entry.isNull();
            });
        }
        if (!entry.isNull() && entry != typed_)
            show(entry);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window_) {
            switch (event->type()) {
            // They follow the window moved or resized (the window manager
            // placing it late, the user dragging it).
            case QEvent::Move:
            case QEvent::Resize:
                if (view_->isVisible())
                    place();
                break;
            case QEvent::Hide:
            case QEvent::WindowDeactivate: close(); break;
            default: break;
            }
            return false;
        }
        switch (event->type()) {
        case QEvent::KeyPress: return key(static_cast<QKeyEvent *>(event));
        // The wheel over the control would step its own current row, an
        // entry the typing never offered, into the line and choose it.
        case QEvent::Wheel: return watched == combo_;
        case QEvent::FocusOut:
            // Left (by Tab, a click, a box), not merely another window's turn.
            if (const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
                why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
                takeSpelling();
            close();
            break;
        case QEvent::Hide:
        case QEvent::MouseButtonPress:
        case QEvent::EnabledChange: close(); break;
        default: break;
        }
        return false;
    }

private:
    // A key typed into the line: true when it was the entries'.
    bool key(QKeyEvent *e)
    {
        if (isArrowKey(e->key())) {
            // Alt+Up and Alt+Down drop the control's own list, as F4 does;
            // no other arrow reaches the control, whose own handling steps
            // its current row, an entry the typing never offered (the row
            // of an earlier choice, or none: the line emptied), into the line.
            if (dropsOwnList(e)) {
                close();
                return false;
            }
            if (!(e->modifiers() & (Qt::AltModifier | Qt::MetaModifier)))
                arrow(e->key());
            return true;
        }
        if (!view_->isVisible())
            return false;
        const int current = view_->currentIndex().isValid() ? view_->currentIndex().row() : -1;
        if ((e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            switch (e->key()) {
            case Qt::Key_Escape:
                if (current >= 0)
                    show(typed_);
                close();
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (current >= 0)
                    take(current, true);
                close();
                return true;
            default: break;
            }
        }
        switch (e->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // Leaves with what the line shows, judged as the control is left.
            if (current >= 0)
                take(current, false);
            close();
            return false;
        case Qt::Key_F4: close(); return false;
        default: return false;
        }
    }

    // Down, Up, Page Down, Page Up move among the entries shown (Up past
    // the first gives back the text typed). With the entries closed (none
    // offered yet, or Escape, Enter or a click closed them) they show
    // again those the line's text offers, as typing it does, Down and Page
    // Down on the first, Up and Page Up on the last; an empty line offers
    // every entry; a text no entry begins stays as it is.
    void arrow(int key)
    {
        if (!combo_ || edit_->isReadOnly())
            return;
        if (!view_->isVisible()) {
            typed_ = edit_->text();
            offer(true);
            if (view_->isVisible())
                moveTo(key == Qt::Key_Down || key == Qt::Key_PageDown ? 0 : model_.rowCount() - 1);
            return;
        }
        const int current = view_->currentIndex().isValid() ? view_->currentIndex().row() : -1;
        const int last = model_.rowCount() - 1;
        const int page = std::max(1, visibleRows() - 1);
        switch (key) {
        case Qt::Key_Down: moveTo(std::min(current + 1, last)); break;
        case Qt::Key_PageDown: moveTo(std::min(current + page, last)); break;
        case Qt::Key_Up: moveTo(current - 1); break;
        case Qt::Key_PageUp: moveTo(current < 0 ? -1 : std::max(current - page, 0)); break;
        default: break;
        }
    }

    static bool isPageKey(int key) { return key == Qt::Key_PageUp || key == Qt::Key_PageDown; }
    static bool isArrowKey(int key) { return key == Qt::Key_Up || key == Qt::Key_Down || isPageKey(key); }
    // Alt+Up, Alt+Down: the control's own list (as F4).
    static bool dropsOwnList(const QKeyEvent *e)
    {
        return e->modifiers() & Qt::AltModifier && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down);
    }

    // The highlight to `row` (-1: none, the text typed back in the line).
    void moveTo(int row)
    {
        if (row < 0) {
            view_->setCurrentIndex({});
            view_->clearSelection();
            show(typed_);
            return;
        }
        const QModelIndex index = model_.index(row);
        view_->setCurrentIndex(index);
        view_->scrollTo(index);
        show(model_.text(row));
    }

    // The line shows `text`, the entries still offered for the typing. The
    // user's keys put it there: the field's binding is told as of any
    // typing, so that what the line shows is what the field holds, judges
    // and stores however the list is then left (Tab, a click, OK).
    void show(const QString &text)
    {
        const QScopedValueRollback setting(settingText_, true);
        edit_->setText(text);
        emit edit_->textEdited(text);
    }

    // The entry of `row` chosen; `asFromTheList`: told as a choice from
    // the control's drop list.
    void take(int row, bool asFromTheList)
    {
        if (!combo_)
            return;
        const int source = model_.sourceRow(row);
        const QString text = model_.text(row);
        {
            const QScopedValueRollback setting(settingText_, true);
            combo_->setCurrentIndex(source);
            // The current entry chosen again sets nothing: the line still shows the typing.
            combo_->setEditText(text);
        }
        if (asFromTheList) {
            emit combo_->activated(source);
            emit combo_->textActivated(text);
        }
    }

    void close()
    {
        if (view_->isVisible())
            view_->hide();
    }

    // The entries beginning with the text typed, or none shown; `evenEmpty`:
    // an empty text offers every entry (asked for by an arrow key).
    void offer(bool evenEmpty = false)
    {
        if (!combo_ || (typed_.isEmpty() && !evenEmpty) || (!edit_->hasFocus() && !combo_->hasFocus())) {
            close();
            return;
        }
        QStringList texts;
        std::vector<int> rows;
        if (narrowing()) {
            // The text typed further: among the entries it began.
            for (int i = 0, n = model_.rowCount(); i < n; ++i) {
                if (model_.text(i).startsWith(typed_, Qt::CaseInsensitive)) {
                    texts << model_.text(i);
                    rows.push_back(model_.sourceRow(i));
                }
            }
        } else {
            eachEntry([&](int r, const QString &entry) {
                if (entry.startsWith(typed_, Qt::CaseInsensitive)) {
                    texts << entry;
                    rows.push_back(r);
                }
                return true;
            });
        }
        offeredFor_ = typed_;
        model_.set(texts, std::move(rows));
        if (texts.isEmpty()) {
            close();
            return;
        }
        view_->setCurrentIndex({});
        view_->clearSelection();
        place();
        view_->scrollToTop();
        view_->show();
    }

    // The combo's own entries, row by row, while `visit` returns true.
    template <class Visit>
    void eachEntry(Visit visit) const
    {
        const QAbstractItemModel *model = combo_->model();
        const int column = combo_->modelColumn();
        const QModelIndex root = combo_->rootModelIndex();
        for (int r = 0, n = model->rowCount(root); r < n; ++r)
            if (!visit(r, model->index(r, column, root).data(Qt::DisplayRole).toString()))
                return;
    }

    // The entries offered last are those of a beginning of the text typed,
    // taken from the combo's entries as they still are.
    bool narrowing()
    {
        const QAbstractItemModel *model = combo_->model();
        if (model != watched_) {
            if (watched_)
                QObject::disconnect(watched_, nullptr, this, nullptr);
            watched_ = model;
            const auto forget = [this] { offeredFor_.clear(); };
            QObject::connect(model, &QAbstractItemModel::modelReset, this, forget);
            QObject::connect(model, &QAbstractItemModel::layoutChanged, this, forget);
            QObject::connect(model, &QAbstractItemModel::rowsInserted, this, forget);
            QObject::connect(model, &QAbstractItemModel::rowsRemoved, this, forget);
            QObject::connect(model, &QAbstractItemModel::rowsMoved, this, forget);
            QObject::connect(model, &QAbstractItemModel::dataChanged, this, forget);
            offeredFor_.clear();
        }
        return !offeredFor_.isEmpty() && typed_.startsWith(offeredFor_, Qt::CaseInsensitive);
    }

    int visibleRows() const { return std::max(1, std::min(model_.rowCount(), combo_->maxVisibleItems())); }

    // Below the control as wide as it, or above it where the screen ends.
    void place()
    {
        if (window_ != combo_->window()) {
            if (window_)
                window_->removeEventFilter(this);
            window_ = combo_->window();
            window_->installEventFilter(this);
            // A window of the form's for the window system (its stacking, a
            // compositor's placement).
            view_->createWinId();
            if (QWindow *entries = view_->windowHandle())
                entries->setTransientParent(window_->windowHandle());
        }
        view_->setFont(combo_->font());
        const int line = std::max(1, view_->sizeHintForRow(0));
        const int frame = 2 * view_->frameWidth();
        int height = visibleRows() * line + frame;
        const QRect screen = combo_->screen() ? combo_->screen()->availableGeometry() : QRect();
        const QPoint below = combo_->mapToGlobal(QPoint(0, combo_->height()));
        const QPoint top = combo_->mapToGlobal(QPoint(0, 0));
        QPoint at = below;
        if (screen.isValid() && below.y() + height > screen.bottom() + 1) {
            const int roomBelow = screen.bottom() + 1 - below.y();
            const int roomAbove = top.y() - screen.top();
            if (roomAbove > roomBelow) {
                height = std::min(height, roomAbove);
                at = QPoint(top.x(), top.y() - height);
            } else {
                height = roomBelow;
            }
        }
        view_->setGeometry(QRect(at, QSize(combo_->width(), height)));
    }

    QPointer<QComboBox> combo_;
    QPointer<QLineEdit> edit_;
    QPointer<QWidget> window_;
    QListView *view_ = nullptr;
    EntriesModel model_;
    QString typed_;
    bool settingText_ = false;
    // The text the entries offered last begin with (none: none offered yet,
    // or the combo's entries changed since), and the entries it watches.
    QString offeredFor_;
    QPointer<const QAbstractItemModel> watched_;
};

OfferedEntries *entriesOf(const QComboBox *combo)
{
    QLineEdit *edit = combo ? combo->lineEdit() : nullptr;
    return edit ? static_cast<OfferedEntries *>(edit->findChild<QObject *>(kReady, Qt::FindDirectChildrenOnly))
                : nullptr;
}

} // namespace

void typeWithoutCompletion(QComboBox *combo)
{
    QLineEdit *edit = combo ? combo->lineEdit() : nullptr;
    if (!edit || entriesOf(combo))
        return;
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Qt's completer fills the line with the first entry, or takes the
    // keyboard in a popup of its own: the entries are offered here instead.
    edit->setCompleter(nullptr);
    new OfferedEntries(combo, edit);
}

void takeEntrySpelling(QComboBox *combo)
{
    if (OfferedEntries *entries = entriesOf(combo))
        entries->takeSpelling();
}

QAbstractItemView *offeredEntries(const QComboBox *combo)
{
    OfferedEntries *entries = entriesOf(combo);
    return entries ? entries->view() : nullptr;
}

} // namespace rt::form
