#pragma once
// Every update form of a program walked control by control as a French user
// types into it. The forms are the registered procedures named "MAJ_…"
// (common::registeredProcedures), each opened as its list or its caller
// opens it (a request, the caller's buffer), so a form added later is
// walked without a word here; one that is no update form, or that cannot be
// opened so, is named with its reason or fails.
//
// Every control a user types into is classed by what the form says of it,
// never by the typing its code asked for:
// - digits only (the top row types its digits with Shift and without): a
//   spin box (a date edit too); a control bound to a date, a time or a
//   whole number (a count, a ration, an id), or through a date, time,
//   pattern, spin or number-list binding; a field that holds a phone or a
//   SIRET, by its name in the data;
// - a number or a code (the unshifted row types digits, Shift its own
//   characters, the minus among them): a control bound to a DECIMAL (an
//   amount, a price); a field that holds a postcode, an INSEE or APE
//   code or a breeder number, by its name in the data; a field that is a
//   number in another member of its form's family (the same form class)
//   that leaves Caps Lock on;
// - a drop list without typing, into which nothing is typed;
// - shown only: a read-only display bound to no field (a photo's file
//   name), or one the focus never reaches: nothing is typed into it;
// - a memo: text as typed;
// - any other text: digits only, a number or code, a name (capitals, the
//   row's own letters) or text as typed ("released" in a form that
//   leaves Caps Lock on elsewhere, "plain" in one that never does), as its
//   typing of the row and of the letter A shows it whole; a text that shows
//   none of them whole is named by no class and fails.
// A form "leaves Caps Lock on" when one of its texts types a small letter as
// a capital (a first name's initial aside).
// Each control is typed on the French top row four ways (unshifted, without
// a scan code, with Shift, under the keyboard's own Caps Lock) and what it
// holds is checked against its class; a spin box is checked by the value it
// takes. A bound control hidden, greyed or read-only as the form opens is
// typed all the same, made editable meanwhile. Every control that takes
// text (a line, an editable drop list's line, a memo) is then typed "ẑ",
// which the files cannot hold, and left by Tab: it must refuse it there,
// naming its field, with the focus back, the typing kept and nothing of it
// in the record. A memo is first typed a word and left by Tab: the focus
// moves on and no tab character is typed into it. Every number or code is
// typed the row with Shift, as a French keyboard types digits: that gives
// the row's own characters, which it must refuse as it is left, the same
// way. Each refusal names the field by its own caption as the user reads
// it: the label that is its buddy, else the nearest label to its left on
// its row or above it, the title of its frame or tab, or the check box
// that shows it; never a neighbour's.
#include "common/procedures.h"
#include "runtime/form/form.h"
#include "runtime/form/spin_binding.h"
#include "runtime/msgbox.h"
#include "runtime/storage/record.h"
#include "tests/common/form/form_driver.h"
#include "tests/support/keys.h"
#include "tests/support/message_answers.h"
#include "tests/support/wait.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <typeinfo>
#include <vector>

namespace formwalk {

enum class Kind { Digits, Number, Name, Released, Plain, Choice, Shown };

inline const char *kindName(Kind k)
{
    switch (k) {
    case Kind::Digits: return "digits only";
    case Kind::Number: return "number or code";
    case Kind::Name: return "name";
    case Kind::Released: return "released";
    case Kind::Plain: return "plain";
    case Kind::Choice: return "drop list without typing";
    case Kind::Shown: return "shown only";
    }
    return "?";
}

// How a form is opened; by default an insert on the caller's buffer as a
// list leaves it (cleared).
struct Opening {
    int request = rt::request::Insert;
    formtest::Prepare prepare{};
};

struct Program {
    std::map<QString, Opening> openings;
    // The procedures named "MAJ_…" that open no update form, with why.
    std::map<QString, QString> notUpdateForms;
    // The controls that take text bound to no field of the form (by form,
    // the beginning of their name), with what does take their text: nothing
    // judges it as they are left.
    struct Unbound {
        QString procedure, control, why;
    };
    std::vector<Unbound> unboundTexts;
    // The forms whose fields the walk sees without their captions (a line
    // opened alone that the program lays over its list's column titles),
    // with why: their refusals' names are not checked against the screen.
    std::map<QString, QString> captionedElsewhere;
};

// A control walked: its form, its name (object name, else its caption),
// its class and the fact that gave it.
struct Walked {
    QString procedure, control;
    Kind kind;
    QString why;
    bool refusesUnfit = false; // a control that takes text, tried with "ẑ"
    QString letters;           // what the letter A typed twice shows
};

// Brings the tab holding the control in front.
inline void showTabOf(QWidget *control)
{
    for (QWidget *w = control; w; w = w->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(control))
                    tabs->setCurrentIndex(i);
}

namespace detail {

inline const QString &row()
{
    static const QString r = QString::fromUtf8("&é\"'(-è_çà");
    return r;
}
inline const QString &rowInCapitals()
{
    static const QString r = QString::fromUtf8("&É\"'(-È_ÇÀ");
    return r;
}
inline const QString &digits()
{
    static const QString d = QStringLiteral("1234567890");
    return d;
}
inline const QString &unfit()
{
    static const QString z = QString::fromUtf8("ẑ");
    return z;
}

enum Way { Unshifted, NoScanCode, Shifted, KeyboardCapsLock, Ways };
inline const char *wayName(int w)
{
    static const char *const names[] = {"unshifted", "unshifted, no scan code", "with Shift",
                                        "under the keyboard's own Caps Lock"};
    return names[w];
}

inline testsupport::Key rowKey(int way, int k)
{
    switch (way) {
    case Shifted:
        return testsupport::frenchTopRowKeyShifted(k);
    case KeyboardCapsLock:
        return testsupport::frenchTopRowKeyUnderKeyboardCapsLock(k);
    default: {
        testsupport::Key key = testsupport::frenchTopRowKey(k);
        if (way == NoScanCode)
            key.scanCode = 0;
        return key;
    }
    }
}

// The key of the top row that types the digit d (as under Caps Lock).
inline int keyOfDigit(QChar d) { return (d.digitValue() + 9) % 10; }

// The French keyboard's A key.
inline const testsupport::Key &letterA()
{
    static const testsupport::Key a{Qt::Key_A, Qt::NoModifier, 24, QStringLiteral("a")};
    return a;
}

// A line a user types into: a QLineEdit not part of another control.
inline bool isOwnLine(const QWidget *w)
{
    auto *line = qobject_cast<const QLineEdit *>(w);
    if (!line)
        return false;
    const QWidget *p = line->parentWidget();
    return !qobject_cast<const QComboBox *>(p) && !qobject_cast<const QAbstractSpinBox *>(p);
}

inline bool isInput(const QWidget *w)
{
    return isOwnLine(w) || qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w);
}

inline bool isMemo(const QWidget *w)
{
    return qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w);
}

// The line that shows what is typed into the control, if it has one.
inline QLineEdit *lineOf(QWidget *w)
{
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->lineEdit();
    return qobject_cast<QLineEdit *>(w);
}

inline QString textOf(QWidget *w)
{
    if (QLineEdit *line = lineOf(w))
        return line->text();
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->currentText();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
        return memo->toPlainText();
    if (auto *rich = qobject_cast<QTextEdit *>(w))
        return rich->toPlainText();
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
        return spin->text();
    return {};
}

inline void clearText(QWidget *w)
{
    if (QLineEdit *line = lineOf(w))
        line->clear();
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
        memo->clear();
    else if (auto *rich = qobject_cast<QTextEdit *>(w))
        rich->clear();
}

inline bool readOnly(const QWidget *w)
{
    if (auto *line = qobject_cast<const QLineEdit *>(w))
        return line->isReadOnly();
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(w))
        return memo->isReadOnly();
    if (auto *rich = qobject_cast<const QTextEdit *>(w))
        return rich->isReadOnly();
    if (auto *spin = qobject_cast<const QAbstractSpinBox *>(w))
        return spin->isReadOnly();
    return false;
}

// The control focused as a user focuses it (its tab in front); the widget
// that then takes the keys.
inline QWidget *focus(QWidget *control)
{
    showTabOf(control);
    control->setFocus(Qt::OtherFocusReason);
    formtest::settle();
    return testsupport::keyboardHolder(QApplication::focusWidget() ? QApplication::focusWidget() : control);
}

inline bool holdsFocus(QWidget *control)
{
    QWidget *f = QApplication::focusWidget();
    return f && (f == control || control->isAncestorOf(f) || f->focusProxy() == control);
}

inline void typeKeys(QWidget *target, int way, const QString &digitsToType)
{
    for (const QChar d : digitsToType)
        testsupport::typeKey(testsupport::keyboardHolder(target), rowKey(way, keyOfDigit(d)));
}

// What a text control shows for the row typed one way; a memo and a line
// alike. A line holds no more than its length.
inline QString typedRow(QWidget *control, QWidget *target, int way)
{
    clearText(control);
    typeKeys(target, way, digits());
    return textOf(control);
}

// The letter A typed twice.
inline QString typedLetters(QWidget *control, QWidget *target)
{
    clearText(control);
    testsupport::typeKey(testsupport::keyboardHolder(target), letterA());
    testsupport::typeKey(testsupport::keyboardHolder(target), letterA());
    return textOf(control);
}

// The row's own characters where a first name's words begin in capitals.
inline QString wordsCapitalised(QString s)
{
    for (qsizetype i = 0; i < s.size(); ++i)
        if (i == 0 || s[i - 1].isSpace() || s[i - 1] == u'-' || s[i - 1] == u'\'')
            s[i] = s[i].toUpper();
    return s;
}

// What a text of the class shows for the row typed each way (no more than
// `room` characters), and for "aa".
struct Typed {
    QString row[Ways];
    QStringList letters; // any of them
};

inline Typed expected(Kind k, int room)
{
    const QString d = digits().left(room), r = row().left(room), c = rowInCapitals().left(room);
    switch (k) {
    case Kind::Digits:
        return {{d, d, d, d}, {QStringLiteral("AA"), QStringLiteral("aa")}};
    case Kind::Number: // a code's letters in capitals, a number's as typed
        return {{d, d, r, d}, {QStringLiteral("AA"), QStringLiteral("aa")}};
    case Kind::Name:
        return {{c, c, d, c}, {QStringLiteral("AA")}};
    default: // as typed, a first name's words capitalised
        return {{r, r, d, c}, {QStringLiteral("aa"), QStringLiteral("Aa")}};
    }
}

// What a spin box takes for a value typed on the row: a date edit its first
// section ("12"), any other box a value of its range.
struct SpinTyping {
    QString typed;   // the digits typed
    QString wanted;  // what then shows (a date edit's section) or the value
};

inline std::optional<SpinTyping> spinTyping(QAbstractSpinBox *box)
{
    if (qobject_cast<QDateTimeEdit *>(box))
        return SpinTyping{QStringLiteral("12"), QStringLiteral("12")};
    auto *spin = qobject_cast<QSpinBox *>(box);
    if (!spin)
        return std::nullopt;
    // The value a text of digits gives: a DecimalSpinBox counts units.
    qint64 unit = 1;
    if (auto *d = qobject_cast<rt::form::DecimalSpinBox *>(spin))
        for (int p = 0; p < d->places(); ++p)
            unit *= 10;
    for (const QString &t : {QStringLiteral("12"), QStringLiteral("1"), QString::number(spin->minimum() + 1),
                             QString::number(spin->minimum() + 2)}) {
        const qint64 v = t.toLongLong() * unit;
        if (v >= spin->minimum() && v <= spin->maximum() && v != spin->value())
            return SpinTyping{t, QString::number(v)};
    }
    return std::nullopt;
}

// What the spin box shows for the value typed one way: a date edit's first
// section, any other box its value.
inline QString typedIntoSpin(QAbstractSpinBox *box, QWidget *target, int way, const SpinTyping &t)
{
    if (auto *date = qobject_cast<QDateTimeEdit *>(box)) {
        date->setSelectedSection(date->sectionAt(0));
        typeKeys(target, way, t.typed);
        return date->sectionText(date->sectionAt(0));
    }
    auto *spin = qobject_cast<QSpinBox *>(box);
    spin->selectAll();
    typeKeys(target, way, t.typed);
    spin->interpretText();
    return QString::number(spin->value());
}

struct Control {
    QPointer<QWidget> widget; // null once its form is closed
    QString name;
    bool memo = false;
    int room = 32767; // what its line holds
    rt::form::Binding *binding = nullptr;
    std::optional<Kind> fact; // the class a fact of the form gives
    QString why;
    QString field;            // the bound field's name
    bool takesText = false;
    QString unbound;          // why a text bound to no field is let be
    // Observed.
    QString seen[Ways];
    QString letters;
    QString spinBefore;       // a spin box: what it showed before the typing
    std::optional<SpinTyping> spin;
    bool notTyped = false;    // a drop list without typing, or a display
    bool validated = false;   // a line whose validator refuses characters as they are typed
};

struct Form {
    QString procedure;
    QString family; // the form's class
    bool capsLock = false;
    std::vector<Control> controls;
};

// What a text field holds, by its name in the data: a phone or a SIRET
// holds only digits; a postcode (abroad with a letter or a minus), an INSEE
// code (2A), an APE code (0147Z) or a breeder number is a code.
inline std::optional<Kind> heldByName(const QString &field)
{
    static const QRegularExpression digits(
        QStringLiteral("^(TELEPHONE\\w*|TEL_\\w+|FAX\\w*|MOBILE\\w*|PORTABLE\\w*|\\w*SIRET)$"));
    static const QRegularExpression codes(QStringLiteral("^(CODEPOSTAL|CP|CODE_INSEE|\\w*APE|NUM_ELEVEUR)$"));
    if (digits.match(field).hasMatch())
        return Kind::Digits;
    if (codes.match(field).hasMatch())
        return Kind::Number;
    return std::nullopt;
}

// A number field that may hold a minus: a DECIMAL, which holds the amounts
// and prices (a credit note's are negative). A whole number (a count, an
// id, a ration) holds only digits.
inline bool signedNumber(rt::db::Kind k) { return k == rt::db::Kind::Decimal; }

// The facts of the form that class a control, when they do.
inline void classByFacts(rt::form::UpdateForm *form, Control &c)
{
    using namespace rt::form;
    QWidget *w = c.widget;
    c.binding = form->bindingOf(w);
    if (QLineEdit *line = lineOf(w)) {
        if (!c.binding)
            c.binding = form->bindingOf(line); // a drop list's line bound as text
        c.room = line->maxLength();
        c.validated = line->validator() || !line->inputMask().isEmpty();
    }
    c.memo = isMemo(w);
    if (c.binding && c.binding->field() >= 0)
        c.field = form->options().table->fields()[size_t(c.binding->field())].name;
    if (auto *combo = qobject_cast<QComboBox *>(w); combo && !combo->isEditable()) {
        c.fact = Kind::Choice;
        c.why = QStringLiteral("a drop list without typing");
        return;
    }
    if (qobject_cast<QAbstractSpinBox *>(w)) {
        c.fact = Kind::Digits;
        c.why = QStringLiteral("a spin box");
        return;
    }
    Binding *b = c.binding;
    const char *binding = dynamic_cast<DateBinding *>(b)         ? "date"
                          : dynamic_cast<TimeBinding *>(b)       ? "time"
                          : dynamic_cast<NumberListBinding *>(b) ? "number-list"
                          : dynamic_cast<SpinBinding *>(b)       ? "spin"
                                                                 : nullptr;
    if (auto *text = dynamic_cast<TextBinding *>(b); text && !text->patterns().isEmpty())
        binding = "pattern";
    if (binding) {
        c.fact = Kind::Digits;
        c.why = QStringLiteral("bound through a %1 binding").arg(QLatin1String(binding));
        return;
    }
    if (b && b->field() >= 0) {
        const rt::db::FieldType &type = form->options().table->fields()[size_t(b->field())].type;
        if (!type.isText()) {
            c.fact = signedNumber(type.kind) ? Kind::Number : Kind::Digits;
            c.why = QStringLiteral("bound to a %1 field").arg(type.signature());
            return;
        }
    }
    c.takesText = (c.binding || !readOnly(w)) && (isOwnLine(w) || qobject_cast<QComboBox *>(w) || c.memo);
    if (c.memo)
        c.why = QStringLiteral("a memo");
    else if (const std::optional<Kind> held = heldByName(c.field)) {
        c.fact = held;
        c.why = QStringLiteral("holds a %1 by its name").arg(*held == Kind::Digits ? "phone or a SIRET" : "code");
    }
}

// A bound control hidden, greyed or read-only as the form opens (a page
// waiting for a date, a bank journal's payment mode, a number the caller
// gives) takes typing in another state of the form: it is typed all the
// same, shown and made editable meanwhile.
class Unlocked {
public:
    explicit Unlocked(QWidget *control) : control_(control)
    {
        showTabOf(control);
        for (QWidget *w = control; w && !w->isWindow(); w = w->parentWidget()) {
            if (w->isHidden()) {
                hidden_.push_back(w);
                w->show();
            }
            if (!w->isEnabled() && w->testAttribute(Qt::WA_ForceDisabled)) {
                greyed_.push_back(w);
                w->setEnabled(true);
            }
        }
        readOnly_ = readOnly(control);
        setReadOnly(false);
    }
    ~Unlocked()
    {
        if (!control_)
            return;
        setReadOnly(readOnly_);
        for (const QPointer<QWidget> &w : greyed_)
            if (w)
                w->setEnabled(false);
        for (const QPointer<QWidget> &w : hidden_)
            if (w)
                w->hide();
    }

private:
    void setReadOnly(bool on)
    {
        if (auto *line = qobject_cast<QLineEdit *>(control_.data()))
            line->setReadOnly(on);
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(control_.data()))
            memo->setReadOnly(on);
        else if (auto *rich = qobject_cast<QTextEdit *>(control_.data()))
            rich->setReadOnly(on);
        else if (auto *spin = qobject_cast<QAbstractSpinBox *>(control_.data()))
            spin->setReadOnly(on);
    }
    QPointer<QWidget> control_;
    std::vector<QPointer<QWidget>> greyed_, hidden_;
    bool readOnly_ = false;
};

// What a line shows matches what its class gives: the same, or for a line
// whose validator refuses characters as they are typed, as much of it as
// the line takes.
inline bool same(const Control &c, const QString &seen, const QString &wanted)
{
    return seen == wanted || (c.validated && wanted.startsWith(seen));
}

// Types the row four ways and "aa" into the control, or tells it takes no
// typing; the form's record and the control are put back afterwards.
inline void observe(rt::form::UpdateForm *form, Control &c)
{
    QWidget *w = c.widget;
    showTabOf(w);
    const bool display = (!c.binding && (!w->isVisible() || readOnly(w) || !w->isEnabled())) ||
                         (readOnly(w) && w->focusPolicy() == Qt::NoFocus);
    if (c.fact == Kind::Choice || display) {
        if (display) {
            c.fact = Kind::Shown;
            c.why = QStringLiteral("a display the user never types into (read-only, %1)")
                        .arg(c.binding ? QStringLiteral("out of the focus") : QStringLiteral("bound to no field"));
        }
        c.notTyped = true;
        return;
    }
    const Unlocked unlocked(w);
    const rt::db::Record saved = form->record();
    QWidget *target = focus(w);
    if (!holdsFocus(w)) {
        ADD_FAILURE() << c.name.toStdString() << ": takes no focus";
        return;
    }
    if (auto *box = qobject_cast<QAbstractSpinBox *>(w)) {
        c.spin = spinTyping(box);
        if (!c.spin) {
            ADD_FAILURE() << c.name.toStdString() << ": no value of its range to type";
            return;
        }
        auto *date = qobject_cast<QDateTimeEdit *>(box);
        auto *spin = qobject_cast<QSpinBox *>(box);
        const QDateTime dateBefore = date ? date->dateTime() : QDateTime();
        const int valueBefore = spin ? spin->value() : 0;
        c.spinBefore = date ? date->sectionText(date->sectionAt(0)) : QString::number(valueBefore);
        for (int way = 0; way < Ways; ++way) {
            c.seen[way] = typedIntoSpin(box, target, way, *c.spin);
            if (date)
                date->setDateTime(dateBefore);
            else
                spin->setValue(valueBefore);
        }
    } else {
        for (int way = 0; way < Ways; ++way)
            c.seen[way] = typedRow(w, target, way);
        c.letters = typedLetters(w, target);
    }
    form->record() = saved;
    if (c.binding)
        c.binding->setDirty(false);
    form->redisplay();
}

// Leaves the control that has the focus by Tab, or by Shift+Tab where Tab
// would open a picker (a number naming no record). Tab onto Annuler leaves
// the field as Tab onto any other control does.
inline void leaveByTab(rt::form::UpdateForm *form, QWidget *w)
{
    const auto next = [&](bool forward) -> QWidget * {
        QWidget *at = QApplication::focusWidget();
        for (QWidget *n = forward ? at->nextInFocusChain() : at->previousInFocusChain(); n && n != at;
             n = forward ? n->nextInFocusChain() : n->previousInFocusChain())
            if (n->window() == form && n->isVisible() && n->isEnabled() && (n->focusPolicy() & Qt::TabFocus) &&
                !n->focusProxy() && !w->isAncestorOf(n) && n != w)
                return n;
        return nullptr;
    };
    const auto judges = [&](QWidget *n) {
        rt::form::Binding *b = n ? form->bindingOf(n) : nullptr;
        return n && !(b && b->hasPickerOnFocus() && !b->knownOnFocus());
    };
    const bool forward = judges(next(true));
    const testsupport::Key tab{forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier,
                               23, QStringLiteral("\t")};
    testsupport::typeKey(testsupport::keyboardHolder(QApplication::focusWidget()), tab);
}

// A caption as the user reads it: "&Nom :" → "Nom", "Pathologie : *" →
// "Pathologie".
inline QString captionRead(QString t)
{
    t.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    t.remove(u'&');
    t.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    t = t.trimmed();
    while (t.endsWith(u':') || t.endsWith(u'.') || t.endsWith(u' ') || t.endsWith(QChar(0xA0)) || t.endsWith(u'*'))
        t.chop(1);
    return t;
}

inline QRect rectIn(const QWidget *form, const QWidget *w) { return {w->mapTo(form, QPoint(0, 0)), w->size()}; }

// What the screen shows as a caption: a label no field fills, or a push
// button that stands for its field ("Email", "Choisir ..."). A check box
// or a radio button is its own caption, no neighbour's.
inline const QWidget *shownCaption(rt::form::UpdateForm *form, const QWidget *w)
{
    if (w->window() != form || !w->isVisible())
        return nullptr;
    if (auto *l = qobject_cast<const QLabel *>(w))
        return form->bindingOf(const_cast<QLabel *>(l)) ? nullptr : w;
    if (auto *b = qobject_cast<const QPushButton *>(w))
        return b->isCheckable() || captionRead(b->text()).isEmpty() ? nullptr : w;
    return nullptr;
}

inline QString captionTextOf(const QWidget *w)
{
    if (auto *l = qobject_cast<const QLabel *>(w))
        return captionRead(l->text());
    return captionRead(static_cast<const QPushButton *>(w)->text());
}

// The captions the user reads as the control's own (see the top of this
// file), found by what the screen shows, not by how the form names it.
// An empty string among them: the caption that stands for it shows blank.
inline QStringList ownCaptions(rt::form::UpdateForm *form, QWidget *control, bool checkBoxes)
{
    showTabOf(control);
    QStringList own;
    for (QLabel *l : form->findChildren<QLabel *>())
        if (l->buddy() == control && shownCaption(form, l))
            own << captionRead(l->text());
    // The nearest caption to its left on its row, else above it, among the
    // captions of the panel that holds it, else of the panel around that.
    const QRect at = rectIn(form, control);
    for (QWidget *panel = control->parentWidget(); panel; panel = panel == form ? nullptr : panel->parentWidget()) {
        const QWidget *left = nullptr, *above = nullptr;
        int leftGap = INT_MAX, aboveGap = INT_MAX;
        for (QWidget *w : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!shownCaption(form, w) || w == control)
                continue;
            if (auto *l = qobject_cast<QLabel *>(w); l && l->buddy() && l->buddy() != control)
                continue;
            const QRect r = rectIn(form, w);
            if (r.right() <= at.left() + 2 && r.top() < at.bottom() && r.bottom() > at.top() &&
                at.left() - r.right() < leftGap) {
                leftGap = at.left() - r.right();
                left = w;
            } else if (r.bottom() <= at.top() + 2 && r.left() < at.right() && r.right() > at.left() &&
                       at.top() - r.bottom() < aboveGap) {
                aboveGap = at.top() - r.bottom();
                above = w;
            }
        }
        if (left || above) {
            own << captionTextOf(left ? left : above);
            break;
        }
    }
    for (QWidget *w = control->parentWidget(); w && w != form; w = w->parentWidget()) {
        if (auto *box = qobject_cast<QGroupBox *>(w); box && !box->title().isEmpty())
            own << captionRead(box->title());
        if (auto *tabs = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(control))
                    own << captionRead(tabs->tabText(i));
    }
    // A line lying over a list's columns (the entry line): the column's title.
    if (form->windowFlags() & Qt::FramelessWindowHint) {
        const int x = control->mapToGlobal(control->rect().center()).x();
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top != form && top->isVisible())
                for (QHeaderView *h : top->findChildren<QHeaderView *>())
                    if (h->isVisible() && h->orientation() == Qt::Horizontal)
                        if (const int section = h->logicalIndexAt(h->mapFromGlobal(QPoint(x, 0)).x()); section >= 0)
                            own << captionRead(h->model()->headerData(section, Qt::Horizontal).toString());
    }
    if (!checkBoxes)
        return own;
    // The check box that shows the control, or lets it be typed into.
    const rt::db::Record saved = form->record();
    QWidget *focused = QApplication::focusWidget();
    for (QCheckBox *box : form->findChildren<QCheckBox *>()) {
        if (box->window() != form || !box->isVisible() || !box->isEnabled())
            continue;
        // Toggled and back: the walk may have shown or enabled the control
        // itself, which only one of the two toggles then changes.
        const bool shown = control->isVisibleTo(form), enabled = control->isEnabled();
        box->toggle();
        bool governs = control->isVisibleTo(form) != shown || control->isEnabled() != enabled;
        const bool shownThen = control->isVisibleTo(form), enabledThen = control->isEnabled();
        box->toggle();
        governs = governs || control->isVisibleTo(form) != shownThen || control->isEnabled() != enabledThen;
        control->setVisible(shown);
        control->setEnabled(enabled);
        if (governs)
            own << captionRead(box->text());
    }
    form->record() = saved;
    form->redisplay();
    if (focused)
        focused->setFocus(Qt::OtherFocusReason);
    return own;
}

// The box refusing the control names it by its own caption ("Frais km" for
// « Frais km : montant du remboursement du km »); a control whose caption
// shows blank, by a name no other caption of the form shows.
inline void namesOwnCaption(rt::form::UpdateForm *form, QWidget *control, const QString &boxText)
{
    const qsizetype colon = boxText.indexOf(QStringLiteral(" : "));
    const QString named = boxText.left(colon);
    const auto names = [&](const QStringList &own) {
        for (const QString &c : own)
            if (c == named || (!named.isEmpty() && c.startsWith(named + QStringLiteral(" :"))))
                return true;
        // The field's bare name ("Champlibre1") is no caption the user reads.
        QString bare = control->objectName().toLower().replace(u'_', u' ');
        if (!bare.isEmpty())
            bare[0] = bare[0].toUpper();
        if (!own.contains(QString()) || named == bare)
            return false;
        for (const QWidget *w : form->findChildren<QWidget *>())
            if (shownCaption(form, w) && captionTextOf(w) == named)
                return false;
        return true;
    };
    QStringList own = ownCaptions(form, control, false);
    if (!names(own)) // toggled only when needed: a box may do more than show
        own = ownCaptions(form, control, true);
    EXPECT_TRUE(colon > 0 && names(own))
        << "the box names « " << named.toStdString() << " », its own caption is « "
        << own.join(QStringLiteral(" » or « ")).toStdString() << " »";
}

// What a refused control must leave as it was: its field in the record.
inline bool fieldKept(const rt::db::Record &now, const rt::db::Record &saved, int field)
{
    if (field < 0)
        return true;
    return now.decl().fields()[size_t(field)].type.isText() ? now.text(field) == saved.text(field)
                                                             : now.integer(field) == saved.integer(field);
}

// Types the row with Shift into a number or a code, as a French keyboard
// types digits, and leaves it by Tab: its own characters are refused there
// by a box naming the field's own caption, the focus back, the typing kept,
// nothing of it in the record.
inline void refusesShiftedRow(rt::form::UpdateForm *form, Control &c, testsupport::MessageAnswers &answers,
                              bool captionsShown)
{
    QWidget *w = c.widget;
    SCOPED_TRACE("the row typed with Shift, left by Tab");
    if (!c.binding)
        return; // named among the texts bound to no field
    const rt::db::Record saved = form->record();
    const QString before = textOf(w);
    const Unlocked unlocked(w);
    QWidget *target = focus(w);
    clearText(w);
    typeKeys(target, Shifted, digits());
    const QString typed = textOf(w);
    if (!(c.validated && typed.isEmpty())) {
        const size_t told = answers.shown().size();
        answers.answer(rt::msg::Ok);
        leaveByTab(form, w);
        testsupport::waitUntil([&] { return answers.shown().size() > told; }, 2000);
        formtest::settle();
        if (answers.shown().size() > told) {
            const QString text = answers.shown()[told].text;
            EXPECT_TRUE(text.startsWith(c.binding->caption() + QStringLiteral(" : "))) << text.toStdString();
            if (captionsShown)
                namesOwnCaption(form, w, text);
        } else {
            answers.clear();
            ADD_FAILURE() << "« " << typed.toStdString() << " » left without a word";
        }
        EXPECT_TRUE(holdsFocus(w)) << "the focus not back";
        EXPECT_EQ(textOf(w).toStdString(), typed.toStdString()) << "the typing kept";
        EXPECT_TRUE(fieldKept(form->record(), saved, c.binding->field())) << "« " << typed.toStdString() << " » stored";
    }
    form->record() = saved;
    c.binding->setDirty(false);
    form->redisplay();
    if (textOf(w) != before)
        ADD_FAILURE() << "not put back: " << textOf(w).toStdString();
}

// Types "ẑ" into a control that takes text and leaves it by Tab: refused
// there, naming the field, the focus back, the typing kept, nothing of it in
// the record. A memo is first typed a word and left by Tab, which must move
// the focus on and type nothing into it.
inline void refusesUnfit(rt::form::UpdateForm *form, Control &c, testsupport::MessageAnswers &answers,
                         bool captionsShown)
{
    QWidget *w = c.widget;
    SCOPED_TRACE("typed " + unfit().toStdString() + ", left by Tab");
    if (!c.binding) {
        if (c.unbound.isEmpty())
            ADD_FAILURE() << c.name.toStdString() << ": bound to no field, nothing judges what is typed";
        return;
    }
    const rt::db::Record saved = form->record();
    const QString before = textOf(w);
    const auto putBack = [&] {
        form->record() = saved;
        c.binding->setDirty(false);
        form->redisplay();
        if (textOf(w) != before)
            ADD_FAILURE() << "not put back: " << textOf(w).toStdString();
    };
    if (c.memo) {
        // A memo is left by Tab as every field is: no tab character typed.
        const Unlocked unlocked(w);
        focus(w);
        clearText(w);
        testsupport::typeOnFrenchKeyboard(w, QStringLiteral("Bien"));
        leaveByTab(form, w);
        formtest::settle();
        EXPECT_FALSE(holdsFocus(w)) << "Tab left the focus in the memo";
        EXPECT_EQ(textOf(w).toStdString(), "Bien") << "Tab typed into the memo";
        putBack();
    }
    const Unlocked unlocked(w);
    focus(w);
    clearText(w);
    testsupport::commitComposed(unfit());
    const QString typed = textOf(w);
    if (c.validated && typed.isEmpty()) {
        putBack(); // refused as it is typed
        return;
    }
    EXPECT_TRUE(typed.contains(unfit())) << typed.toStdString();
    const size_t told = answers.shown().size();
    answers.answer(rt::msg::Ok, QStringLiteral("le caractère « %1 » ne peut pas être enregistré.").arg(unfit()));
    leaveByTab(form, w);
    testsupport::waitUntil([&] { return answers.shown().size() > told; }, 2000);
    formtest::settle();
    if (answers.shown().size() > told) {
        const QString want = QStringLiteral("%1 : le caractère « %2 » ne peut pas être enregistré.")
                                 .arg(c.binding->caption(), unfit());
        EXPECT_EQ(answers.shown()[told].text.toStdString(), want.toStdString());
        EXPECT_EQ(answers.shown()[told].caption.toStdString(), form->windowTitle().toStdString());
        EXPECT_FALSE(c.binding->caption().isEmpty());
        if (captionsShown)
            namesOwnCaption(form, w, answers.shown()[told].text);
    } else {
        answers.clear();
        ADD_FAILURE() << "left without a word";
    }
    EXPECT_TRUE(holdsFocus(w)) << "the focus on "
                               << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                                               : std::string("nothing"));
    EXPECT_EQ(textOf(w).toStdString(), typed.toStdString()) << "the typing kept";
    const rt::db::Record &r = form->record();
    for (size_t f = 0; f < r.decl().fields().size(); ++f) {
        const bool text = r.decl().fields()[f].type.isText();
        EXPECT_FALSE(text && r.text(int(f)).contains(unfit())) << r.decl().fields()[f].name.toStdString();
    }
    for (const QString &m : r.memos())
        EXPECT_FALSE(m.contains(unfit())) << "a memo";
    putBack();
}

// Opens the procedure as its caller does; its form, once it shows.
inline rt::form::UpdateForm *open(rt::Contexts &contexts, const QString &procedure, const Opening &o,
                                  std::shared_ptr<formtest::Call> &call)
{
    call = formtest::start(
        contexts, [procedure](rt::Context &ctx) { return common::callProcedure(ctx, procedure); }, o.request,
        o.prepare);
    QWidget *w = formtest::window<QWidget>(contexts, *call);
    if (w)
        QApplication::setActiveWindow(w);
    formtest::settle();
    return qobject_cast<rt::form::UpdateForm *>(w);
}

inline QString nameOf(rt::form::UpdateForm *form, QWidget *w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    if (rt::form::Binding *b = form->bindingOf(w))
        return b->caption();
    return QString::fromLatin1(w->metaObject()->className());
}

// The class of a control whose facts give none: the class its typing shows
// whole; none when it shows no class whole.
inline bool matches(Kind k, const Control &c)
{
    const Typed want = expected(k, c.room);
    const bool asTyped = k == Kind::Released || k == Kind::Plain;
    for (int w = 0; w < Ways; ++w)
        if (!same(c, c.seen[w], want.row[w]) && !(asTyped && c.seen[w] == wordsCapitalised(want.row[w])))
            return false;
    for (const QString &l : want.letters)
        if (same(c, c.letters, l.left(c.room)))
            return true;
    return false;
}

inline std::optional<Kind> shownClass(const Form &f, const Control &c)
{
    if (c.notTyped || c.spin || c.memo)
        return std::nullopt;
    for (Kind k : {Kind::Digits, Kind::Number, Kind::Name, f.capsLock ? Kind::Released : Kind::Plain})
        if (matches(k, c))
            return k;
    return std::nullopt;
}

inline Form walkForm(rt::form::UpdateForm *form, const QString &procedure, const Program &program,
                     testsupport::MessageAnswers &answers)
{
    Form f{procedure, QString::fromLatin1(typeid(*form).name()), false, {}};
    for (QWidget *w : form->findChildren<QWidget *>())
        if (w->window() == form && isInput(w)) {
            Control c;
            c.widget = w;
            c.name = nameOf(form, w);
            classByFacts(form, c);
            for (const Program::Unbound &u : program.unboundTexts)
                if (!c.binding && u.procedure == procedure && c.name.startsWith(u.control))
                    c.unbound = u.why;
            f.controls.push_back(std::move(c));
        }
    for (Control &c : f.controls) {
        SCOPED_TRACE(c.name.toStdString());
        observe(form, c);
        if (!c.notTyped && c.takesText && !c.memo && !c.fact && c.letters == u"AA")
            f.capsLock = true;
    }
    for (Control &c : f.controls) {
        if (c.notTyped || !c.takesText)
            continue;
        SCOPED_TRACE(c.name.toStdString());
        refusesUnfit(form, c, answers, !program.captionedElsewhere.count(procedure));
    }
    for (Control &c : f.controls) {
        if (c.notTyped || c.spin || c.memo || !(c.fact == Kind::Number || (!c.fact && shownClass(f, c) == Kind::Number)))
            continue;
        SCOPED_TRACE(c.name.toStdString());
        refusesShiftedRow(form, c, answers, !program.captionedElsewhere.count(procedure));
    }
    return f;
}

} // namespace detail

// Walks every update form of the program (see the top of this file): each
// control classed, typed and checked; returns them for the program's own
// checks.
inline std::vector<Walked> walkEveryForm(rt::Contexts &contexts, const Program &program)
{
    using namespace detail;
    std::vector<Form> forms;
    for (const QString &procedure : common::registeredProcedures()) {
        if (!procedure.startsWith(QLatin1String("MAJ_")))
            continue;
        SCOPED_TRACE(procedure.toStdString());
        testsupport::MessageAnswers answers;
        const auto o = program.openings.find(procedure);
        const Opening opening = o != program.openings.end() ? o->second : Opening{};
        std::shared_ptr<formtest::Call> call;
        rt::form::UpdateForm *form = open(contexts, procedure, opening, call);
        const bool named = program.notUpdateForms.count(procedure) > 0;
        if (!form) {
            EXPECT_TRUE(named) << "opens no update form";
            EXPECT_TRUE(testsupport::closeEveryContext(contexts));
            continue;
        }
        EXPECT_FALSE(named) << "named as no update form, but opens one";
        forms.push_back(walkForm(form, procedure, program, answers));
        form->cancel();
        EXPECT_TRUE(testsupport::waitUntil([&] { return call->done; })) << "still open";
        EXPECT_TRUE(testsupport::closeEveryContext(contexts));
    }
    // A field that is a number in another member of the form's family (the
    // same form class) where both leave Caps Lock on is one here too.
    const auto number = [](const Form &f, const Control &c) {
        return c.fact == Kind::Number || c.fact == Kind::Digits || shownClass(f, c) == Kind::Number ||
               shownClass(f, c) == Kind::Digits;
    };
    for (Form &f : forms)
        for (Control &c : f.controls) {
            if (c.fact || !c.takesText || c.memo || !f.capsLock || number(f, c))
                continue;
            for (const Form &other : forms)
                if (&other != &f && other.family == f.family && other.capsLock)
                    for (const Control &twin : other.controls)
                        if (twin.name == c.name && !twin.notTyped && number(other, twin)) {
                            c.fact = twin.fact ? *twin.fact : *shownClass(other, twin);
                            c.why = QStringLiteral("a number in %1, a member of its form's family").arg(other.procedure);
                        }
        }
    std::vector<Walked> walked;
    for (const Form &f : forms)
        for (const Control &c : f.controls) {
            SCOPED_TRACE(f.procedure.toStdString() + " " + c.name.toStdString());
            Walked out{f.procedure, c.name, Kind::Plain, c.why, c.takesText && c.binding, c.letters};
            if (!c.unbound.isEmpty())
                out.why += QStringLiteral(" (bound to no field: %1)").arg(c.unbound);
            if (c.notTyped) {
                out.kind = *c.fact;
            } else if (c.spin) {
                out.kind = Kind::Number;
                for (int way = 0; way < Ways; ++way)
                    EXPECT_EQ(c.seen[way].toStdString(), c.spin->wanted.toStdString())
                        << wayName(way) << ": typed " << c.spin->typed.toStdString() << ", was "
                        << c.spinBefore.toStdString();
            } else if (c.memo) {
                out.kind = f.capsLock ? Kind::Released : Kind::Plain;
                const Typed want = expected(out.kind, c.room);
                for (int way = 0; way < Ways; ++way)
                    EXPECT_EQ(c.seen[way].toStdString(), want.row[way].toStdString()) << wayName(way);
            } else if (c.fact) {
                out.kind = *c.fact;
                const Typed want = expected(out.kind, c.room);
                for (int way = 0; way < Ways; ++way)
                    EXPECT_TRUE(same(c, c.seen[way], want.row[way]) &&
                                ((way == Shifted && out.kind == Kind::Number) || !c.seen[way].isEmpty()))
                        << wayName(way) << " (" << c.why.toStdString() << "): shows « " << c.seen[way].toStdString()
                        << " » for « " << want.row[way].toStdString() << " »";
            } else if (const std::optional<Kind> k = shownClass(f, c)) {
                out.kind = *k;
                out.why = QStringLiteral("its typing");
            } else {
                ADD_FAILURE() << "named by no class: the row shows « " << c.seen[Unshifted].toStdString() << " », « "
                              << c.seen[NoScanCode].toStdString() << " », « " << c.seen[Shifted].toStdString()
                              << " », « " << c.seen[KeyboardCapsLock].toStdString() << " », A A shows « "
                              << c.letters.toStdString() << " »";
            }
            walked.push_back(out);
        }
    return walked;
}

// The control of a form as the walk met it; null when it met none.
inline const Walked *find(const std::vector<Walked> &walked, const QString &procedure, const QString &control)
{
    for (const Walked &w : walked)
        if (w.procedure == procedure && w.control == control)
            return &w;
    return nullptr;
}

} // namespace formwalk
