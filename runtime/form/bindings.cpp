#include "runtime/form/bindings.h"
#include "runtime/form/form_parts.h"

#include <optional>

#include "runtime/cp1252.h"
#include "runtime/fixedtext.h"
#include "runtime/form/form.h"
#include "runtime/form/list_typing.h"
#include "runtime/list/view.h"
#include "runtime/msgbox.h"
#include "runtime/picture.h"
#include "runtime/storage/record.h"
#include "runtime/storage/table.h"
#include "runtime/top_row.h"
#include "runtime/window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <limits>
#include <optional>

namespace rt::form {

namespace {

const QString kDatePicture = QStringLiteral("@d6");

int fieldIndex(const UpdateForm &form, const QString &field)
{
    if (field.isEmpty())
        return -1;
    const int i = form.options().table->fieldIndex(field);
    if (i < 0)
        throw std::logic_error("unknown field " + field.toStdString());
    return i;
}

int maxChars(const UpdateForm &form, int field)
{
    return form.options().table->fields()[size_t(field)].type.maxChars();
}

// The keys typed into a field, turned as its Typing says.
class TypingFilter : public QObject {
public:
    TypingFilter(QLineEdit *edit, Typing typing, QObject *parent)
        : QObject(parent), edit_(edit), typing_(typing)
    {
    }
    void setTyping(Typing typing) { typing_ = typing; }
    Typing typing() const { return typing_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!edit_ || edit_->isReadOnly())
            return false;
        if (event->type() == QEvent::InputMethod)
            return composed(watched, static_cast<QInputMethodEvent *>(event));
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const QString text = key->text();
        if (text.size() != 1)
            return false;
        const QChar c = text.at(0);
        QString replaced;
        if (const QChar digit = rowDigit(*key, c); !digit.isNull())
            replaced = digit;
        else if (const QChar capital = capitalOf(c, wordStart()); capital != c)
            replaced = capital;
        if (replaced.isEmpty())
            return false;
        edit_->insert(replaced);
        return true;
    }

private:
    // What the top row's key types in this field, or null.
    QChar rowDigit(const QKeyEvent &key, QChar c) const
    {
        switch (typing_) {
        case Typing::Digits: return rt::keys::topRowDigit(key, c);
        case Typing::Signed:
        case Typing::Code:
        case Typing::Result: return rt::keys::topRowSwapped(key, c);
        default: return {};
        }
    }

    bool wordStart() const
    {
        const int at = edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
        const QString before = edit_->text().left(at);
        return before.isEmpty() || before.back().isSpace() || before.back() == QLatin1Char('-') ||
               before.back() == QLatin1Char('\'');
    }

    // The letter as the field takes it: a capital where its rule asks one.
    QChar capitalOf(QChar c, bool wordStart) const
    {
        const bool capitals = typing_ == Typing::Capitals || typing_ == Typing::Code || typing_ == Typing::Result ||
                              (typing_ == Typing::Words && wordStart);
        if (!capitals || !c.isLower())
            return c;
        // Only to a capital that can be stored (not µ to a Greek Mu).
        const QChar upper = c.toUpper();
        return upper != c && rt::cp1252::toByte(upper) ? upper : c;
    }

    // A letter the system's input method composed (a dead key then the
    // letter, the compose key, IBus) comes as committed text, no key: it
    // takes the field's capitals all the same, as the keyboard's own Caps
    // Lock gives Ê for the dead circumflex then e.
    bool composed(QObject *watched, QInputMethodEvent *e)
    {
        if (resending_ || e->commitString().isEmpty())
            return false;
        QString commit = e->commitString();
        bool start = wordStart();
        for (QChar &c : commit) {
            c = capitalOf(c, start);
            start = c.isSpace() || c == QLatin1Char('-') || c == QLatin1Char('\'');
        }
        if (commit == e->commitString())
            return false;
        QInputMethodEvent capitals(e->preeditString(), e->attributes());
        capitals.setCommitString(commit, e->replacementStart(), e->replacementLength());
        resending_ = true;
        QCoreApplication::sendEvent(watched, &capitals);
        resending_ = false;
        return true;
    }

    QPointer<QLineEdit> edit_;
    Typing typing_;
    bool resending_ = false;
};

// The layout among `root` and its nested layouts that holds `w` itself.
// The layouts from `root` down to the one that holds `w` itself.
bool pathTo(QLayout *root, const QWidget *w, std::vector<QLayout *> &path)
{
    if (!root)
        return false;
    path.push_back(root);
    for (int i = 0; i < root->count(); ++i) {
        QLayoutItem *item = root->itemAt(i);
        if (item->widget() == w || pathTo(item->layout(), w, path))
            return true;
    }
    path.pop_back();
    return false;
}

// The caption a label or a button shows: "&Nom :" → "Nom", "Né(e) le ..." → "Né(e) le".
QString captionText(const QWidget *w)
{
    QString t;
    if (auto *l = qobject_cast<const QLabel *>(w))
        t = l->text();
    else if (auto *b = qobject_cast<const QAbstractButton *>(w))
        t = b->text();
    else
        return {};
    t.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    t.remove(u'&');
    t.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    t = t.trimmed();
    // The marks that follow a caption: its colon, "...", a required field's star.
    while (t.endsWith(u':') || t.endsWith(u'.') || t.endsWith(u' ') || t.endsWith(QChar(0xA0)) || t.endsWith(u'*'))
        t.chop(1);
    return t;
}

// The caption before `item` in `layout`: the row's label of a form, the
// cell to its left in a grid, the item before it in a box.
QString captionBefore(QLayout *layout, QLayoutItem *item)
{
    const int at = layout->indexOf(item);
    if (at < 0)
        return {};
    if (auto *f = qobject_cast<QFormLayout *>(layout)) {
        int row = 0;
        QFormLayout::ItemRole role{};
        f->getItemPosition(at, &row, &role);
        if (role == QFormLayout::FieldRole)
            if (QLayoutItem *label = f->itemAt(row, QFormLayout::LabelRole))
                return captionText(label->widget());
        return {};
    }
    if (auto *g = qobject_cast<QGridLayout *>(layout)) {
        int row = 0, col = 0, rs = 0, cs = 0;
        g->getItemPosition(at, &row, &col, &rs, &cs);
        for (int c = col - 1; c >= 0; --c)
            if (QLayoutItem *left = g->itemAtPosition(row, c))
                return captionText(left->widget());
        // First in its row: a label over it ("Carnet de travail :" above
        // its line), not a field of the row above.
        if (QLayoutItem *above = row > 0 ? g->itemAtPosition(row - 1, col) : nullptr)
            if (auto *label = qobject_cast<QLabel *>(above->widget());
                label && label->text().trimmed().endsWith(u':'))
                return captionText(label);
        return {};
    }
    return at > 0 ? captionText(layout->itemAt(at - 1)->widget()) : QString();
}

// The caption that names a control: its buddy label, else what comes
// before it in its layout, or before the nested layout that holds it.
QString captionOf(const QWidget *form, QWidget *control)
{
    for (const QLabel *l : form->findChildren<QLabel *>())
        if (l->buddy() == control)
            return captionText(l);
    QWidget *parent = control->parentWidget();
    std::vector<QLayout *> path;
    if (!parent || !pathTo(parent->layout(), control, path))
        return {};
    QLayoutItem *item = nullptr;
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        QLayout *layout = *it;
        const QString found =
            captionBefore(layout, item ? item : layout->itemAt(layout->indexOf(control)));
        if (!found.isEmpty())
            return found;
        item = layout; // a QLayout is the item its parent layout holds
    }
    return {};
}

// "POIDS" → "Poids", "DATE_NAISSANCE" → "Date naissance".
QString nameAsCaption(QString name)
{
    name = name.toLower().replace(u'_', u' ');
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

// Why a text the files cannot hold is refused ("le caractère « ẑ » ne peut
// pas être enregistré."), or nothing when they can hold it.
QString unfitRefusal(const QString &text)
{
    const qsizetype at = rt::cp1252::firstUnfit(text);
    if (at < 0)
        return {};
    return QStringLiteral("le caractère « %1 » ne peut pas être enregistré.")
        .arg(text.mid(at, text.at(at).isHighSurrogate() ? 2 : 1));
}

// In a result's words, the row's character at `at` that is no digit typed
// with Shift: an apostrophe inside a word (« D'ANOMALIE »), a parenthesis
// that closes further on.
bool wordsMark(const QString &text, qsizetype at)
{
    const QChar c = text.at(at);
    if (c == u'\'')
        return at > 0 && at + 1 < text.size() && text.at(at - 1).isLetter() && text.at(at + 1).isLetter();
    return c == u'(' && text.indexOf(u')', at + 1) > at;
}

QString lowerFirst(QString s)
{
    if (s.size() > 1 && s[0].isUpper() && !s[1].isUpper())
        s[0] = s[0].toLower();
    return s;
}

} // namespace

void applyTyping(QWidget *control, Typing typing)
{
    if (typing == Typing::AsTyped || !control)
        return;
    QLineEdit *edit = qobject_cast<QLineEdit *>(control);
    if (auto *combo = qobject_cast<QComboBox *>(control))
        edit = combo->lineEdit();
    if (!edit)
        return;
    // Applied again, the new typing takes the old one's place (the filter
    // has no meta-object of its own: it is known by its C++ type).
    for (QObject *child : edit->children())
        if (auto *filter = dynamic_cast<TypingFilter *>(child)) {
            filter->setTyping(typing);
            return;
        }
    auto *filter = new TypingFilter(edit, typing, edit);
    edit->installEventFilter(filter);
    if (edit != control)
        control->installEventFilter(filter);
}

Typing typingOf(const QWidget *control)
{
    const QWidget *edit = control;
    if (auto *combo = qobject_cast<const QComboBox *>(control))
        edit = combo->lineEdit();
    if (edit)
        for (const QObject *child : edit->children())
            if (auto *filter = dynamic_cast<const TypingFilter *>(child))
                return filter->typing();
    return Typing::AsTyped;
}

QString typingRefusal(Typing typing, const QString &text)
{
    if (typing != Typing::Code && typing != Typing::Result)
        return {};
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (!rt::keys::isShiftedRowCharacter(text.at(at)) || (typing == Typing::Result && wordsMark(text, at)))
            continue;
        return QStringLiteral("le caractère « %1 » n'est pas admis ici. Tapez les chiffres sur la rangée du haut "
                              "sans la touche Maj, avec le verrouillage des majuscules (Verr. Maj) ou sur le "
                              "pavé numérique.")
            .arg(text.at(at));
    }
    return {};
}

QString refusalOf(const QWidget *control)
{
    QString text;
    if (auto *line = qobject_cast<const QLineEdit *>(control))
        text = line->text();
    else if (auto *combo = qobject_cast<const QComboBox *>(control))
        text = combo->currentText();
    else if (auto *memo = qobject_cast<const QPlainTextEdit *>(control))
        text = memo->toPlainText();
    else if (auto *rich = qobject_cast<const QTextEdit *>(control))
        text = rich->toPlainText();
    if (const QString why = unfitRefusal(text); !why.isEmpty())
        return why;
    return typingRefusal(typingOf(control), text);
}

namespace {

// The keys every window's fields share (installFieldKeys).
class FieldKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            // Before any key reaches it: Tab moves on, as from any field.
            if (auto *memo = qobject_cast<QPlainTextEdit *>(watched))
                memo->setTabChangesFocus(true);
            else if (auto *rich = qobject_cast<QTextEdit *>(watched))
                rich->setTabChangesFocus(true);
            return false;
        }
        if (event->type() == QEvent::FocusOut) {
            if (auto *control = qobject_cast<QWidget *>(watched); control && judgedHere(control))
                leaving(control, static_cast<QFocusEvent *>(event)->reason());
            return false;
        }
        if (event->type() != QEvent::KeyPress || resending_)
            return false;
        auto *spin = qobject_cast<QAbstractSpinBox *>(watched);
        if (!spin || spin->isReadOnly())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier) || key->text().size() != 1)
            return false;
        const QChar digit = rt::keys::topRowDigit(*key, key->text().at(0));
        if (digit.isNull())
            return false;
        // The box reads the key as it would the digit typed on its own key,
        // so a date edit moves on to its next section as it does for a digit.
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_0 + digit.digitValue(), key->modifiers() & ~Qt::ShiftModifier,
                        QString(digit), key->isAutoRepeat());
        resending_ = true;
        QCoreApplication::sendEvent(spin, &typed);
        resending_ = false;
        return true;
    }

private:
    // A field no form binds (the first start's identity, the stud-book
    // transfer's codes, the site settings' memos) that may hold what it
    // cannot keep: a memo, or a code the user typed into. A form judges its
    // own fields.
    static bool judgedHere(QWidget *control)
    {
        bool judged = false;
        if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
            judged = !memo->isReadOnly();
        else if (auto *rich = qobject_cast<QTextEdit *>(control))
            judged = !rich->isReadOnly();
        else if (auto *line = qobject_cast<QLineEdit *>(control); line && !line->isReadOnly() && line->isModified()) {
            const Typing typing = typingOf(line);
            judged = typing == Typing::Code || typing == Typing::Result;
        }
        if (!judged)
            return false;
        for (QWidget *w = control; w; w = w->parentWidget())
            if (auto *form = qobject_cast<UpdateForm *>(w))
                return !form->bindingOf(control) && !form->bindingOf(control->parentWidget());
        return true;
    }

    // Left by the keyboard or by a click into another field, the field
    // refuses what it cannot keep, as a form's field does, whatever takes
    // the focus next. A click on a button judges nothing: OK judges the
    // whole window and Annuler keeps nothing.
    static void leaving(QWidget *control, Qt::FocusReason reason)
    {
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
            reason == Qt::MenuBarFocusReason)
            return;
        // Judged once the focus has settled where the user sent it.
        QTimer::singleShot(0, control, [control, reason] {
            QWidget *next = QApplication::focusWidget();
            if (!control->isVisible() || next == control || (next && control->isAncestorOf(next)) ||
                (reason == Qt::MouseFocusReason && qobject_cast<QAbstractButton *>(next)))
                return;
            const QString why = refusalOf(control);
            if (why.isEmpty())
                return;
            QString caption = captionOf(control->window(), control);
            if (caption.isEmpty())
                caption = nameAsCaption(control->objectName());
            rt::msg::show(control->window()->windowTitle(), QStringLiteral("%1 : %2").arg(caption, lowerFirst(why)),
                          rt::msg::Icon::Exclamation);
            control->setFocus(Qt::OtherFocusReason);
        });
    }

    bool resending_ = false; // the turned key passes as it stands
};

} // namespace

void installFieldKeys()
{
    static QPointer<QObject> installed;
    if (installed || !QCoreApplication::instance())
        return;
    installed = new FieldKeys(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(installed);
}

// --- Binding ---------------------------------------------------------------------

Binding::Binding(UpdateForm &form, const QString &field) : form_(form), field_(fieldIndex(form, field)) {}

Binding::~Binding() = default;

void Binding::recall(const db::Record &history, db::Record &record) const
{
    if (field_ < 0)
        return;
    const db::FieldDecl &f = record.decl().fields()[size_t(field_)];
    for (int e = 0; e < f.dim; ++e)
        record.slot(f.firstSlot + e) = history.slot(f.firstSlot + e);
}

void Binding::watchAgain() { form_.watch(*this); }

void Binding::acceptWhenChosen(QComboBox *combo)
{
    QObject::connect(combo, &QComboBox::activated, combo, [this](int) {
        if (form_.loading())
            return;
        store(form_.record());
        runAccept(false);
    });
}

void Binding::focusBack(bool beep) const
{
    const auto w = widgets();
    if (w.empty())
        return;
    // A control on a page not shown (another tab) is shown first.
    for (QWidget *page = w.front(); page && page != &form_; page = page->parentWidget()) {
        QWidget *up = page->parentWidget();
        if (auto *stack = qobject_cast<QStackedWidget *>(up)) {
            if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()); tabs && tabs->indexOf(page) >= 0)
                tabs->setCurrentWidget(page);
            else
                stack->setCurrentWidget(page);
        }
    }
    QWidget *control = w.front();
    form_.placeFocus([control, beep] {
        if (beep)
            rt::win::rejectInput(control);
        else
            control->setFocus(Qt::OtherFocusReason);
    });
}

bool Binding::accept(bool)
{
    if (const QString why = take(form_.record()); !why.isEmpty())
        return refuse(why);
    dirty_ = false;
    if (showsAsHeld_)
        form_.redisplay();
    return true;
}

bool Binding::refuse(const QString &why)
{
    // The record goes back to what it held before the typing: a value
    // refused leaves nothing of itself there (not "1" of "1,5").
    if (!dirty_)
        before_.clear();
    if (field_ >= 0 && !before_.empty()) {
        const db::FieldDecl &f = form_.record().decl().fields()[size_t(field_)];
        for (int e = 0; e < f.dim; ++e)
            form_.record().slot(f.firstSlot + e) = before_[size_t(e)];
    }
    dirty_ = true;
    rt::msg::show(form_.windowTitle(), QStringLiteral("%1 : %2").arg(caption(), lowerFirst(why)),
                  rt::msg::Icon::Exclamation);
    focusBack();
    return false;
}

QString Binding::caption() const
{
    if (!caption_.isEmpty())
        return caption_;
    const auto w = widgets();
    if (!w.empty())
        if (const QString found = captionOf(&form_, w.front()); !found.isEmpty())
            return found;
    return nameAsCaption(fieldName());
}

QString Binding::fieldName() const
{
    return field_ >= 0 ? form_.options().table->fields()[size_t(field_)].name : QString();
}

bool Binding::runAccept(bool inPass)
{
    if (!accept(inPass))
        return false;
    const unsigned long told = rt::msg::shownCount();
    if (check_ && !check_(inPass)) {
        // A check that refuses without a word still says which field.
        if (rt::msg::shownCount() == told)
            return refuse(QStringLiteral("valeur refusée."));
        focusBack();
        return false;
    }
    return true;
}

void Binding::changed()
{
    if (form_.loading())
        return;
    if (!dirty_ && field_ >= 0) {
        const db::FieldDecl &f = form_.record().decl().fields()[size_t(field_)];
        before_.clear();
        for (int e = 0; e < f.dim; ++e)
            before_.push_back(form_.record().slot(f.firstSlot + e));
    }
    dirty_ = true;
    store(form_.record());
}

// --- Display ---------------------------------------------------------------------

DisplayBinding::DisplayBinding(UpdateForm &form, QLabel *label, const QString &field, const QString &picture)
    : Binding(form, field), label_(label), picture_(picture)
{
    recallable_ = false;
}

void DisplayBinding::load(const db::Record &record)
{
    if (!label_)
        return;
    // A date picture shows a day number, a string picture the text.
    const QChar kind = picture_.size() > 1 ? picture_[1].toLower() : QChar();
    if (kind == u'd')
        label_->setText(rt::picture::formatDate(std::int32_t(record.integer(field_)), picture_));
    else if (kind == u's')
        label_->setText(rt::text::clip(record.text(field_)));
    else
        label_->setText(rt::picture::formatNumber(record.integer(field_), picture_));
}

// --- Text -------------------------------------------------------------------------

TextBinding::TextBinding(UpdateForm &form, QLineEdit *edit, const QString &field, Typing typing)
    : Binding(form, field), edit_(edit)
{
    edit->setMaxLength(maxChars(form, field_));
    // A phone, a SIRET, a postcode… is typed as what it holds, in any form.
    if (field_ >= 0)
        if (const std::optional<Typing> held =
                form.services().typingOfField(form.options().table->fields()[size_t(field_)].name))
            typing = *held;
    applyTyping(edit, typing);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this] { changed(); });
}

QString TextBinding::shown(const QString &stored) const
{
    return patterns_.isEmpty() ? stored : rt::picture::formatPatterns(stored, patterns_);
}

TextBinding &TextBinding::pattern(const QString &picture)
{
    QString p = picture;
    if (p.startsWith(QLatin1Char('@')))
        p.remove(0, 1);
    if (p.size() >= 2 && p.front().toLower() == QLatin1Char('p') && p.back().toLower() == QLatin1Char('p'))
        p = p.mid(1, p.size() - 2);
    return pattern(QStringList{p});
}

TextBinding &TextBinding::pattern(const QStringList &patterns)
{
    patterns_ = patterns;
    if (edit_) {
        applyTyping(edit_, Typing::Digits);
        qsizetype longest = 0;
        for (const QString &p : patterns_)
            longest = std::max(longest, p.size());
        edit_->setMaxLength(std::max<int>(int(longest), maxChars(form_, field_)));
    }
    return *this;
}

void TextBinding::load(const db::Record &record)
{
    const QString text = shown(db::trimRight(record.text(field_)));
    if (edit_ && edit_->text() != text)
        edit_->setText(text);
}

QString TextBinding::take(db::Record &record)
{
    if (!edit_ || edit_->isReadOnly())
        return {};
    QString text = edit_->text();
    if (const QString why = refusalOf(edit_); !why.isEmpty())
        return why;
    if (!patterns_.isEmpty() && !text.trimmed().isEmpty()) {
        if (text == shown(db::trimRight(record.text(field_))))
            return {}; // shown as stored: unchanged
        const std::optional<QString> digits = rt::picture::patternDigits(text, patterns_);
        if (!digits)
            return rt::picture::patternRefusal(patterns_);
        text = *digits;
    }
    if (text.size() > maxChars(form_, field_))
        return QStringLiteral("%1 caractères au plus.").arg(maxChars(form_, field_));
    record.setText(field_, text);
    return {};
}

bool TextBinding::accept(bool inPass)
{
    // A drop list's line bound as text (a status, a civility): an entry
    // typed in other letters is stored in the list's spelling, on OK too.
    if (auto *combo = edit_ ? qobject_cast<QComboBox *>(edit_->parentWidget()) : nullptr)
        takeEntrySpelling(combo);
    if (!Binding::accept(inPass))
        return false;
    if (!inPass || !required_ || !edit_ || !db::trimRight(edit_->text()).isEmpty())
        return true;
    if (requiredMessage_.isEmpty())
        return refuse(QStringLiteral("obligatoire."));
    rt::msg::show(form_.windowTitle(), requiredMessage_, rt::msg::Icon::Exclamation);
    focusBack();
    return false;
}

TextBinding &TextBinding::required(const QString &message)
{
    required_ = true;
    requiredMessage_ = message;
    return *this;
}

std::vector<QWidget *> TextBinding::widgets() const
{
    if (!edit_)
        return {};
    // A drop list's line bound as text (a status, a civility) is the drop
    // list to the user: the focus is the list's, and leaving the list
    // judges the line, as leaving any line does.
    if (auto *combo = qobject_cast<QComboBox *>(edit_->parentWidget()))
        return {combo};
    return {edit_.data()};
}

// --- Number -----------------------------------------------------------------------

NumberBinding::NumberBinding(UpdateForm &form, QLineEdit *edit, const QString &field)
    : Binding(form, field), edit_(edit)
{
    showsAsHeld_ = true;
    // A whole number (a count, a ration, a record's id) holds only digits;
    // a DECIMAL holds the amounts and prices, which may be negative (a
    // credit note's): there Shift and the 6 key must stay the minus.
    const bool decimal = form.options().table->fields()[size_t(field_)].type.kind == db::Kind::Decimal;
    applyTyping(edit, decimal ? Typing::Signed : Typing::Digits);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [this] { changed(); });
}

void NumberBinding::load(const db::Record &record)
{
    if (!edit_)
        return;
    const db::FieldType &type = record.decl().fields()[size_t(field_)].type;
    QString shown;
    if (const std::int64_t v = record.integer(field_); v != 0)
        shown = type.kind == db::Kind::Decimal ? record.decimal(field_).toString() : QString::number(v);
    if (edit_->text() != shown)
        edit_->setText(shown);
}

QString NumberBinding::take(db::Record &record)
{
    if (!edit_ || edit_->isReadOnly())
        return {};
    const db::FieldType &type = record.decl().fields()[size_t(field_)].type;
    if (type.kind == db::Kind::Decimal) {
        const DecimalField shape = type.decimalField();
        const DecimalResult v = Decimal::parseFor(edit_->text(), shape);
        if (!v)
            return decimalErrorText(v.error, shape);
        if (const DecimalError e = record.setDecimal(field_, *v); e != DecimalError::None)
            return decimalErrorText(e, shape);
        return {};
    }
    const DecimalResult v = Decimal::parseFor(edit_->text(), DecimalField::ofDigits(Decimal::kMaxDigits, 0));
    if (!v)
        return decimalErrorText(v.error);
    if (v->units() > type.maxValue())
        return QStringLiteral("valeur trop grande : %1 au maximum.").arg(type.maxValue());
    if (v->units() < type.minValue())
        return QStringLiteral("valeur trop petite : %1 au minimum.").arg(type.minValue());
    record.setInteger(field_, v->units());
    return {};
}

std::vector<QWidget *> NumberBinding::widgets() const
{
    return edit_ ? std::vector<QWidget *>{edit_.data()} : std::vector<QWidget *>{};
}

// --- Memo ---------------------------------------------------------------------------

MemoBinding::MemoBinding(UpdateForm &form, QPlainTextEdit *edit, const QString &memo)
    : Binding(form, QString()), edit_(edit), memo_(memo)
{
    recallable_ = false;
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this] {
        if (!dirty_ && !form_.loading())
            memoBefore_ = form_.record().memo(memo_);
        changed();
    });
}

void MemoBinding::load(const db::Record &record)
{
    if (edit_ && edit_->toPlainText() != record.memo(memo_))
        edit_->setPlainText(record.memo(memo_));
}

QString MemoBinding::take(db::Record &record)
{
    if (!edit_)
        return {};
    const QString text = edit_->toPlainText();
    if (const QString why = unfitRefusal(text); !why.isEmpty()) {
        record.setMemo(memo_, memoBefore_);
        return why;
    }
    record.setMemo(memo_, text);
    return {};
}

std::vector<QWidget *> MemoBinding::widgets() const
{
    return edit_ ? std::vector<QWidget *>{edit_.data()} : std::vector<QWidget *>{};
}

// --- Check box ----------------------------------------------------------------------

CheckBinding::CheckBinding(UpdateForm &form, QCheckBox *box, const QString &field, QString checkedValue,
                           QString uncheckedValue)
    : Binding(form, field), box_(box), on_(std::move(checkedValue)), off_(std::move(uncheckedValue))
{
    QObject::connect(box, &QCheckBox::toggled, box, [this] { changed(); });
}

void CheckBinding::load(const db::Record &record)
{
    if (box_)
        box_->setChecked(db::trimRight(record.text(field_)) == on_);
}

QString CheckBinding::take(db::Record &record)
{
    // A stored value that is neither of the two stays until the box is
    // toggled: showing it unchecked is no change.
    if (box_ && box_->isChecked() != (db::trimRight(record.text(field_)) == on_))
        record.setText(field_, box_->isChecked() ? on_ : off_);
    return {};
}

std::vector<QWidget *> CheckBinding::widgets() const
{
    return box_ ? std::vector<QWidget *>{box_.data()} : std::vector<QWidget *>{};
}

// --- Radio buttons ---------------------------------------------------------------------

ChoiceBinding::ChoiceBinding(UpdateForm &form, std::vector<std::pair<QRadioButton *, QString>> choices,
                             const QString &field)
    : Binding(form, field)
{
    for (auto &[button, value] : choices) {
        choices_.emplace_back(button, value);
        QObject::connect(button, &QRadioButton::toggled, button, [this](bool on) {
            if (on)
                changed();
        });
    }
}

void ChoiceBinding::load(const db::Record &record)
{
    const QString value = db::trimRight(record.text(field_));
    for (auto &[button, v] : choices_) {
        if (!button)
            continue;
        // Exclusive buttons cannot all be unchecked: a value no button
        // stores leaves every button clear.
        const bool exclusive = button->autoExclusive();
        button->setAutoExclusive(false);
        button->setChecked(v == value);
        button->setAutoExclusive(exclusive);
    }
}

QString ChoiceBinding::take(db::Record &record)
{
    for (auto &[button, v] : choices_)
        if (button && button->isChecked()) {
            record.setText(field_, v);
            break;
        }
    return {};
}

std::vector<QWidget *> ChoiceBinding::widgets() const
{
    std::vector<QWidget *> out;
    // The checked button first: it is the one the focus goes to.
    for (auto &[button, v] : choices_)
        if (button && button->isChecked())
            out.push_back(button.data());
    for (auto &[button, v] : choices_)
        if (button && !button->isChecked())
            out.push_back(button.data());
    return out;
}

// --- Date ---------------------------------------------------------------------------------

DateBinding::DateBinding(UpdateForm &form, QLineEdit *edit, const QString &field, QPushButton *calendar)
    : Binding(form, field), edit_(edit), calendar_(calendar)
{
    showsAsHeld_ = true;
    edit->setMaxLength(10);
    edit->setPlaceholderText(QStringLiteral("jj/mm/aaaa"));
    applyTyping(edit, Typing::Digits);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [this] { changed(); });
    if (calendar) {
        calendar->setToolTip(calendar->toolTip().isEmpty() ? QStringLiteral("Choisir une date")
                                                           : calendar->toolTip());
        QObject::connect(calendar, &QPushButton::clicked, calendar, [this] { pick(); });
    }
}

void DateBinding::load(const db::Record &record)
{
    if (edit_)
        edit_->setText(rt::picture::formatDate(std::int32_t(record.integer(field_)), kDatePicture));
}

QString DateBinding::take(db::Record &record)
{
    if (!edit_ || edit_->isReadOnly())
        return {};
    const auto read = rt::picture::deformatDate(edit_->text().trimmed(), rt::picture::Picture::parse(kDatePicture));
    if (!read.error.isEmpty())
        return read.error;
    record.setInteger(field_, read.value);
    return {};
}

std::vector<QWidget *> DateBinding::widgets() const
{
    return edit_ ? std::vector<QWidget *>{edit_.data()} : std::vector<QWidget *>{};
}

void DateBinding::pick()
{
    if (const QString why = take(form_.record()); !why.isEmpty()) {
        refuse(why);
        return;
    }
    dirty_ = false;
    std::int32_t date = std::int32_t(form_.record().integer(field_));
    pickDateBelow(form_, date, calendar_);
    form_.record().setInteger(field_, date);
    form_.redisplay();
}

// --- Time -----------------------------------------------------------------------------------

TimeBinding::TimeBinding(UpdateForm &form, QLineEdit *edit, const QString &field, const QString &picture)
    : Binding(form, field), edit_(edit), picture_(picture)
{
    // Room for a time typed with seconds, so that it is refused with a word
    // instead of being cut short while typed.
    edit->setMaxLength(8);
    edit->setPlaceholderText(QStringLiteral("hh:mm"));
    applyTyping(edit, Typing::Digits);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [this] { changed(); });
}

void TimeBinding::load(const db::Record &record)
{
    if (edit_)
        edit_->setText(rt::picture::formatTime(std::int32_t(record.integer(field_)), picture_));
}

QString TimeBinding::take(db::Record &record)
{
    if (!edit_ || edit_->isReadOnly())
        return {};
    const rt::picture::Picture p = rt::picture::Picture::parse(picture_);
    const QString typed = edit_->text().trimmed();
    if (typed == rt::picture::formatTime(std::int32_t(record.integer(field_)), p))
        return {};
    const auto read = rt::picture::deformatTime(typed, p);
    if (!read.ok())
        return read.error;
    if (rt::picture::deformatTime(rt::picture::formatTime(read.value, p), p).value != read.value)
        return QStringLiteral("Heure au format HH:MM, sans secondes.");
    record.setInteger(field_, read.value);
    return {};
}

std::vector<QWidget *> TimeBinding::widgets() const
{
    return edit_ ? std::vector<QWidget *>{edit_.data()} : std::vector<QWidget *>{};
}

// --- Code field ----------------------------------------------------------------------------

CodeBinding::CodeBinding(UpdateForm &form, QComboBox *combo, const QString &field, CodeTable code)
    : Binding(form, field), combo_(combo), code_(std::move(code))
{
    combo->setEditable(!code_.choiceOnly);
    prepareEdit();
    if (!code_.heading.isEmpty()) {
        auto *model = new QStandardItemModel(0, 1, combo);
        model->setHorizontalHeaderLabels({code_.heading});
        combo->setModel(model);
        auto *view = new QTreeView(combo);
        view->setUniformRowHeights(true); // one line each: a long list lays out at once
        view->setRootIsDecorated(false);
        view->setHeaderHidden(false);
        view->header()->setStretchLastSection(true);
        combo->setView(view);
    }
    acceptWhenChosen(combo);
}

void CodeBinding::prepareEdit()
{
    QLineEdit *edit = combo_ ? combo_->lineEdit() : nullptr;
    if (!edit)
        return;
    edit->setMaxLength(maxChars(form_, field_));
    QObject::connect(edit, &QLineEdit::textEdited, combo_, [this] { changed(); });
    // A value is an entry typed whole or one chosen: never a beginning the
    // control filled in with the first entry it matches.
    typeWithoutCompletion(combo_);
    applyTyping(combo_, code_.typing);
}

void CodeBinding::setTyped(bool typed)
{
    if (!combo_ || combo_->isEditable() == typed)
        return;
    const QSignalBlocker block(combo_);
    combo_->setEditable(typed);
    if (typed) {
        prepareEdit();
        watchAgain();
    }
}

void CodeBinding::showValue(const QString &value)
{
    const int at = find(value);
    combo_->setCurrentIndex(at);
    if (combo_->isEditable())
        combo_->setEditText(at >= 0 ? entries_[at] : value);
    if (code_.keepUnlisted) // a value the entries lack shows in their place
        combo_->setPlaceholderText(!combo_->isEditable() && at < 0 ? value : QString());
}

QString CodeBinding::valueOf(const QString &entry) const
{
    return code_.valueLength > 0 ? db::trimRight(entry.left(code_.valueLength)) : entry;
}

void CodeBinding::load(const db::Record &record)
{
    if (combo_) {
        const QSignalBlocker block(combo_);
        showValue(db::trimRight(record.text(field_)));
    }
}

QString CodeBinding::take(db::Record &record)
{
    if (!combo_)
        return {};
    if (code_.choiceOnly && !combo_->isEditable() && combo_->currentIndex() < 0)
        return {}; // nothing chosen: the value stays
    record.setText(field_, valueOf(combo_->currentText()).left(maxChars(form_, field_)));
    return {};
}

std::vector<QWidget *> CodeBinding::widgets() const
{
    return combo_ ? std::vector<QWidget *>{combo_.data()} : std::vector<QWidget *>{};
}

bool CodeBinding::fill()
{
    db::Table &t = form_.tableOf(*code_.table);
    const db::Record kept = t.record();
    QStringList labels;
    int rc = 0;
    bool inOrder = false; // read sorted, as the key compares
    if (code_.filterField.isEmpty()) {
        // Every label in one read (a place list holds every town of France,
        // 35 000: a read a row would cost a second), in the order of a key
        // on the label when there is one, so that nothing is left to sort.
        const int key = code_.sorted ? labelKey() : -1;
        const int label = code_.table->fieldIndex(code_.labelField);
        list::View view(t);
        view.setOrderKey(key);
        rc = view.open();
        if (rc == 0)
            rc = view.readFirst(std::numeric_limits<int>::max(), true, [&] {
                labels << db::trimRight(t.record().text(label));
                return true;
            });
        if (rc == 0 && key >= 0 && code_.table->keys()[size_t(key)].optional()) {
            // The blank labels such a key leaves out come first.
            const qint64 blanks = t.records() - t.records(key);
            for (qint64 i = 0; i < blanks; ++i)
                labels.prepend(QString());
        }
        inOrder = key >= 0;
        if (rc == 0)
            rc = db::kNotAvailable; // read to the end
    } else {
        // The rows of the other field's value, from their first on the key.
        const QString wanted = db::trimRight(form_.record().text(code_.filterBy));
        t.record().clear();
        t.setText(code_.filterField, wanted);
        rc = wanted.isEmpty() ? db::kNotAvailable : t.setFromBuffer(code_.filterKey);
        while (rc == 0 && (rc = t.next()) == 0) {
            if (rt::cp1252::compareNoCase(db::trimRight(t.text(code_.filterField)), wanted) != 0) {
                rc = db::kNotAvailable;
                break;
            }
            labels << db::trimRight(t.text(code_.labelField));
        }
    }
    t.record() = kept;
    if (rc != db::kNotAvailable) {
        form_.services().message(35, code_.table->messageName());
        return false;
    }
    if (!code_.labelPrefix.isEmpty())
        labels.removeIf([&](const QString &l) { return !l.startsWith(code_.labelPrefix, Qt::CaseInsensitive); });
    if (inOrder && code_.listedOnce)
        labels.erase(std::unique(labels.begin(), labels.end()), labels.end());
    entries_ = code_.sorted && !inOrder ? codeListEntries(labels, code_.listedOnce) : labels;
    filled_ = true;
    if (!combo_)
        return true;
    const QSignalBlocker block(combo_);
    combo_->clear();
    combo_->addItems(entries_);
    // An empty table leaves the record's value as it is (shown as typed):
    // filling a list never changes the record.
    showValue(db::trimRight(form_.record().text(field_)));
    return true;
}

QStringList codeListEntries(QStringList labels, bool listedOnce)
{
    std::stable_sort(labels.begin(), labels.end(),
                     [](const QString &a, const QString &b) { return rt::cp1252::compareNoCase(a, b) < 0; });
    if (listedOnce)
        labels.erase(std::unique(labels.begin(), labels.end()), labels.end());
    return labels;
}

int findCodeEntry(const QStringList &entries, const QString &value, int matchLength)
{
    // Without regard to case, as the code table's unique key compares: a
    // value typed in other letters is the row already there.
    const auto cut = [matchLength](const QString &s) {
        return matchLength > 0 ? db::trimRight(s.left(matchLength)) : db::trimRight(s);
    };
    const QString wanted = cut(value);
    for (int i = 0; i < entries.size(); ++i) {
        const QString entry = cut(entries[i]);
        if (rt::cp1252::compareNoCase(entry, wanted) == 0)
            return i;
    }
    return -1;
}

int findSortedCodeEntry(const QStringList &entries, const QString &value, int matchLength)
{
    // The entries a value matches begin with it: side by side from where
    // it would stand in the order.
    const QString wanted = matchLength > 0 ? db::trimRight(value.left(matchLength)) : db::trimRight(value);
    if (wanted.isEmpty())
        return !entries.isEmpty() && entries.front().isEmpty() ? 0 : -1; // a blank label sorts first
    const auto less = [](const QString &e, const QString &w) { return rt::cp1252::compareNoCase(e, w) < 0; };
    for (auto it = std::lower_bound(entries.begin(), entries.end(), wanted, less);
         it != entries.end() && rt::cp1252::compareNoCase(it->left(wanted.size()), wanted) == 0; ++it) {
        const QString entry = matchLength > 0 ? db::trimRight(it->left(matchLength)) : db::trimRight(*it);
        if (rt::cp1252::compareNoCase(entry, wanted) == 0)
            return int(it - entries.begin());
    }
    return -1;
}

int CodeBinding::labelKey() const
{
    // A key on the label alone, ascending, comparing as the list sorts.
    const int label = code_.table->fieldIndex(code_.labelField);
    const auto &keys = code_.table->keys();
    for (size_t k = 0; k < keys.size(); ++k) {
        const db::KeyDecl &key = keys[k];
        if (key.components.size() == 1 && key.components.front().field == label &&
            !key.components.front().descending && !key.caseSensitive())
            return int(k);
    }
    return -1;
}

int CodeBinding::find(const QString &value) const
{
    if (code_.valueLength <= 0) {
        // A long sorted list (every town) is searched, not read through.
        if (!code_.sorted || entries_.size() < 64)
            return findCodeEntry(entries_, value, code_.matchLength);
        return findSortedCodeEntry(entries_, value, code_.matchLength);
    }
    for (int i = 0; i < entries_.size(); ++i) {
        const QString entry = valueOf(entries_[i]);
        if (rt::cp1252::compareNoCase(entry, value) == 0)
            return i;
    }
    return -1;
}

bool CodeBinding::refill()
{
    if (!fill())
        return false;
    if (code_.choiceOnly || code_.typedFromList) {
        db::Record &r = form_.record();
        if (entries_.isEmpty()) {
            if (!code_.keepUnlisted)
                r.setText(field_, QString());
        } else if (db::trimRight(r.text(field_)).isEmpty()) {
            r.setText(field_, valueOf(entries_.front()).left(maxChars(form_, field_)));
        }
        dirty_ = false;
    }
    if (code_.choiceOnly && code_.keepUnlisted)
        setTyped(entries_.isEmpty()); // nothing to choose from: the value is typed
    if (combo_) {
        const QSignalBlocker block(combo_);
        showValue(db::trimRight(form_.record().text(field_)));
    }
    return true;
}

bool CodeBinding::storedAtStart(const QString &value) const
{
    const db::Record *start = form_.copyAtStart();
    if (!start || db::trimRight(start->text(field_)) != value)
        return false;
    return code_.filterBy.isEmpty() ||
           rt::cp1252::compareNoCase(db::trimRight(start->text(code_.filterBy)),
                                     db::trimRight(form_.record().text(code_.filterBy))) == 0;
}

bool CodeBinding::accept(bool inPass)
{
    // A label holds no more than its field: a longer value is looked up,
    // and added, by the characters the label can hold.
    const int labelAt = code_.table->fieldIndex(code_.labelField);
    const int labelChars = labelAt >= 0 ? code_.table->fields()[size_t(labelAt)].type.maxChars() : 0;
    QString value = db::trimRight(form_.record().text(field_));
    if (labelChars > 0 && code_.valueLength == 0)
        value = db::trimRight(value.left(labelChars));
    if (const int at = find(value); at >= 0) {
        dirty_ = false;
        form_.record().setText(field_, valueOf(entries_[at]));
        const QSignalBlocker block(combo_);
        showValue(entries_[at]);
        return true;
    }
    // Never asked to be added, nor kept: the list's file could not hold it.
    if (const QString why = unfitRefusal(value); !why.isEmpty())
        return refuse(why);
    if (const QString why = typingRefusal(typingOf(combo_), value); !why.isEmpty())
        return refuse(why);
    if (code_.keepUnlisted && !value.isEmpty() && (entries_.isEmpty() || storedAtStart(value))) {
        dirty_ = false; // nothing to choose from, or the value the record came with
        return true;
    }
    if (value.isEmpty() && code_.typedFromList && !entries_.isEmpty())
        return refuse(QStringLiteral("choisir une valeur de la liste."));
    if (value.isEmpty() && code_.blankLookedUp && entries_.isEmpty() && !code_.offerAdd)
        return true; // an empty list that adds nothing: there is nothing to choose from
    if (code_.refuseSilently) {
        dirty_ = true;
        if (code_.refused)
            code_.refused(value);
        focusBack();
        return false;
    }
    if (value.isEmpty() && !code_.blankLookedUp)
        return true; // nothing chosen: nothing to look up or add
    if (code_.choiceOnly) {
        dirty_ = false; // a value the list lacks stays, nothing highlighted
        return true;
    }
    if (!code_.offerAdd && code_.silentRefusal) {
        dirty_ = true; // the typing stays, to be mended
        focusBack();
        return false;
    }
    if (!code_.offerAdd)
        return refuse(QStringLiteral("« %1 » n'est pas dans la liste.").arg(value));
    const int answer = rt::msg::show(code_.caption, code_.question, code_.icon,
                                     rt::msg::Yes | rt::msg::No, rt::msg::Yes);
    if (answer != rt::msg::Yes) {
        dirty_ = true; // the user said no: the typing stays, to be mended
        focusBack();
        return false;
    }
    db::Table &t = form_.tableOf(*code_.table);
    const db::Record kept = t.record();
    t.record().clear();
    t.setText(code_.labelField, value);
    const int rc = t.add();
    t.record() = kept;
    if (rc != 0) {
        form_.services().message(14);
        focusBack();
        return false;
    }
    if (!fill())
        return false;
    return accept(inPass);
}

// --- Fixed drop list ---------------------------------------------------------------

ListBinding::ListBinding(UpdateForm &form, QComboBox *combo, const QString &field, QStringList values)
    : Binding(form, field), combo_(combo), values_(std::move(values))
{
    combo->setEditable(false);
    combo->addItems(values_);
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this] { changed(); });
}

void ListBinding::load(const db::Record &record)
{
    if (!combo_)
        return;
    const QSignalBlocker block(combo_);
    const QString value = db::trimRight(record.text(field_));
    while (combo_->count() > values_.size())
        combo_->removeItem(combo_->count() - 1);
    int at = values_.indexOf(value);
    if (at < 0) {
        combo_->addItem(value);
        at = combo_->count() - 1;
    }
    combo_->setCurrentIndex(at);
}

QString ListBinding::take(db::Record &record)
{
    if (combo_ && combo_->currentIndex() >= 0)
        record.setText(field_, combo_->currentText());
    return {};
}

std::vector<QWidget *> ListBinding::widgets() const
{
    return combo_ ? std::vector<QWidget *>{combo_.data()} : std::vector<QWidget *>{};
}

// --- Number from a list -----------------------------------------------------------

NumberListBinding::NumberListBinding(UpdateForm &form, QComboBox *combo, const QString &field,
                                     std::vector<Decimal> values)
    : Binding(form, field), combo_(combo), values_(std::move(values))
{
    showsAsHeld_ = true;
    if (form.options().table->fields()[size_t(field_)].type.kind != db::Kind::Decimal)
        throw std::logic_error("not a DECIMAL field " + field.toStdString());
    combo->setEditable(true);
    for (const Decimal &v : values_)
        combo->addItem(v.toString());
    // "5" stays the value 5, never the 5,50 it begins.
    typeWithoutCompletion(combo);
    applyTyping(combo, Typing::Digits);
    QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [this] { changed(); });
    acceptWhenChosen(combo);
}

void NumberListBinding::load(const db::Record &record)
{
    if (!combo_)
        return;
    const QSignalBlocker block(combo_);
    const Decimal value = record.decimal(field_);
    const auto at = std::find(values_.begin(), values_.end(), value);
    combo_->setCurrentIndex(at == values_.end() ? -1 : int(at - values_.begin()));
    combo_->setEditText(value.toString());
}

QString NumberListBinding::take(db::Record &record)
{
    if (!combo_)
        return {};
    const QString typed = combo_->currentText();
    const DecimalResult v = Decimal::parseFor(typed, record.decl().fields()[size_t(field_)].type.decimalField());
    if (!v || std::find(values_.begin(), values_.end(), *v) == values_.end() ||
        record.setDecimal(field_, *v) != DecimalError::None)
        return refusal_.isEmpty() ? QStringLiteral("« %1 » n'est pas dans la liste.").arg(typed.trimmed()) : refusal_;
    return {};
}

std::vector<QWidget *> NumberListBinding::widgets() const
{
    return combo_ ? std::vector<QWidget *>{combo_.data()} : std::vector<QWidget *>{};
}

} // namespace rt::form
