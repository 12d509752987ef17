#include "runtime/form/list_typing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPointer>

namespace rt::form {

namespace {

const QString kReady = QStringLiteral("zkTypeWithoutCompletion");

// The entries offered below the line of a combo made ready, or none.
QAbstractItemView *offeredEntries(QObject *control)
{
    auto *combo = qobject_cast<QComboBox *>(control);
    QLineEdit *edit = combo ? combo->lineEdit() : nullptr;
    QCompleter *completer = edit ? edit->completer() : nullptr;
    if (!completer || !completer->findChild<QObject *>(kReady, Qt::FindDirectChildrenOnly))
        return nullptr;
    return completer->popup();
}

// The entries offered take the keyboard while they show, and the completer
// hands each key to the control itself, past the filters the control has:
// a character typed then would escape its typing rules. It goes to the
// control as it would without the entries showing; the keys that move among
// them or leave them (arrows, Enter, Tab, Escape) stay the completer's.
class OfferedEntriesKeys : public QObject {
public:
    OfferedEntriesKeys(QComboBox *combo, QObject *parent) : QObject(parent), combo_(combo)
    {
        setObjectName(kReady);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !combo_)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const QString text = key->text();
        if (text.isEmpty() || !text.front().isPrint())
            return false;
        QCoreApplication::sendEvent(combo_, key);
        return true;
    }

private:
    QPointer<QComboBox> combo_;
};

// While its entries show, the completer keeps the control's focus-out from
// it and from everything that watches it (the form judging a control left):
// the window system's keyboard goes to the entries, the focus stays. The
// focus taken away all the same (by the program: a box, a refusal sending
// it elsewhere) closes the entries first, so that the control is left as
// any other. Seen before any object's own filters: the completer puts its
// filter first again each time the control takes the focus.
class OfferedEntriesClosing : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusOut || static_cast<QFocusEvent *>(event)->reason() == Qt::PopupFocusReason)
            return false;
        if (QAbstractItemView *offered = offeredEntries(watched); offered && offered->isVisible())
            offered->hide();
        return false;
    }
};

} // namespace

void typeWithoutCompletion(QComboBox *combo)
{
    QLineEdit *edit = combo ? combo->lineEdit() : nullptr;
    QCompleter *completer = edit ? edit->completer() : nullptr;
    if (!completer || completer->findChild<QObject *>(kReady, Qt::FindDirectChildrenOnly))
        return;
    static QPointer<OfferedEntriesClosing> closing;
    if (!closing) {
        closing = new OfferedEntriesClosing(qApp);
        qApp->installEventFilter(closing);
    }
    combo->setInsertPolicy(QComboBox::NoInsert);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchStartsWith);
    completer->setMaxVisibleItems(combo->maxVisibleItems());
    auto *keys = new OfferedEntriesKeys(combo, completer);
    // After the completer's own filter of its list: this one sees the keys first.
    QAbstractItemView *offered = completer->popup();
    offered->installEventFilter(keys);
    // One line each: the towns beginning with a letter (thousands) lay out at once.
    if (auto *lines = qobject_cast<QListView *>(offered))
        lines->setUniformItemSizes(true);
    // Entries are offered to the control that has the focus: the focus
    // anywhere else closes them.
    QObject::connect(qApp, &QApplication::focusChanged, keys,
                     [combo = QPointer<QComboBox>(combo), offered](QWidget *, QWidget *now) {
                         if (offered->isVisible() && (!combo || (now != combo && now != combo->lineEdit())))
                             offered->hide();
                     });
}

} // namespace rt::form
