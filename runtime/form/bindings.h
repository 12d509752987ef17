#pragma once
// The controls of an update form, each bound to a field of the form's
// record: it shows the field (load), writes what the user typed back into
// it (store, as soon as the control changes, when the field takes it) and
// runs its own check when the user leaves it or when OK accepts every
// control in turn (accept).
//
// One rule for every kind: what the user typed is kept or refused, never
// dropped. A control typed into and not yet accepted is dirty: a redisplay
// leaves its text alone, and leaving it (by Tab, a click, a change of tab)
// accepts it. A value its field cannot take (a number too large, too many
// decimals, an impossible date, a character the files cannot hold, a code
// not in its list) is refused with a message naming the field and the focus
// goes back to the control (its tab shown); an OK under way stops there.
//
// Made by the form (UpdateForm::bindText, bindCode, …); the form owns them.
#include "runtime/decimal.h"
#include "runtime/msgbox.h"
#include "runtime/storage/record.h"
#include "runtime/task.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace rt::db {
class Record;
}

namespace rt::form {

class UpdateForm;

// How typed letters are taken. The platform cannot press Caps Lock for the
// user as the original did, so the fields it pressed it for do the same
// work themselves.
enum class Typing {
    AsTyped,  // free text
    Capitals, // identity codes, and names or words where Caps Lock is on:
              // letters come out in capitals (é as É, as the French
              // layout's own Caps Lock types it), the rest as typed
    Digits,   // what holds only digits (a count, a date, a time, a phone,
              // a SIRET, an account): the French top row (&é"'(-è_çà)
              // types its digits 1234567890 with Shift and without, under
              // the keyboard's own Caps Lock too; the row's keys only, so
              // the keypad's minus stays a minus (runtime/top_row.h)
    Words,    // names: the first letter of each word comes out in capitals
    Signed,   // a number that may be negative (an amount, a price): the
              // unshifted top row types its digits, Shift its own
              // characters, the minus on the 6 key among them
    Code,     // a code that may hold a letter or a minus (a postcode, an
              // INSEE or APE code, an identity number): letters in
              // capitals, the top row as for Signed; the row's own
              // characters but the minus are refused (typingRefusal)
    Result,   // a result beside its figures (a trial's points, an
              // examination's grade): typed as a Code, its words keep an
              // apostrophe inside a word and a parenthesis that closes
};

class Binding {
public:
    Binding(UpdateForm &form, const QString &field);
    virtual ~Binding();
    Binding(const Binding &) = delete;
    Binding &operator=(const Binding &) = delete;

    // Record → control.
    virtual void load(const db::Record &record) = 0;
    // Control → record when the field takes what the control holds;
    // otherwise the record keeps its value and the reason comes back, in
    // French, without the field's name ("2 décimales au plus."). Empty: kept.
    virtual QString take(db::Record &record) { (void)record; return {}; }
    void store(db::Record &record) { (void)take(record); }
    // The control's accepted event. inPass: OK's accept-all pass. False when
    // the value was refused and the focus sent back (the pass stops). By
    // default: take() the control's value, or refuse() with its reason;
    // then the form is redisplayed when the value shows as it is held.
    virtual bool accept(bool inPass);
    // The widgets that take the focus (first: the one focused first).
    virtual std::vector<QWidget *> widgets() const = 0;

    // The history key copies these fields back (default: the bound one).
    bool recallable() const { return recallable_; }
    void setRecallable(bool on) { recallable_ = on; }
    void recall(const db::Record &history, db::Record &record) const;

    int field() const { return field_; }
    UpdateForm &form() const { return form_; }
    // Typed in since last accepted (a redisplay keeps it): leaving the
    // control accepts it.
    bool dirty() const { return dirty_; }
    void setDirty(bool on) { dirty_ = on; }
    // Focus back to the control (its tab shown first), with a beep when asked.
    void focusBack(bool beep = false) const;
    // Refuses the control's value: the message "<field> : <why>" under the
    // form's title, then the focus back; the typing stays (dirty). False.
    bool refuse(const QString &why);

    // The field as messages name it: set by named(), else the control's
    // caption (its buddy, or the label or button before it in its layout
    // row, through nested layouts), else the field's own name ("Poids", a
    // memo's "Commentaires").
    QString caption() const;
    Binding &named(const QString &caption)
    {
        caption_ = caption;
        return *this;
    }
    // The form's own check after the control's accept (a lookup, a parent
    // id checked): false sends the focus back (the check told the user) and
    // stops an OK under way. runAccept() is the accepted event with it.
    void setCheck(std::function<bool(bool inPass)> check) { check_ = std::move(check); }
    bool runAccept(bool inPass);

    // A number that names a record of another table (a third party's id):
    // when the user moves into the control (Tab, Shift+Tab, a click) and
    // `known` says no record has the number, `pick` opens the picker. Never
    // when the focus comes back from a window or a message box (the picker
    // itself, cancelled, would open again for ever), nor while OK runs, the
    // form moves the focus itself, or with a view request.
    Binding &pickerOnFocus(std::function<bool()> known, std::function<rt::Task<>()> pick)
    {
        known_ = std::move(known);
        pick_ = std::move(pick);
        return *this;
    }
    bool hasPickerOnFocus() const { return bool(pick_); }
    bool knownOnFocus() const { return !known_ || known_(); }
    rt::Task<> pickOnFocus() const { return pick_(); }

protected:
    // The name of what the control holds in the record: the field's.
    virtual QString fieldName() const;
    // Control changed by the user: store it (not while the form loads).
    void changed();
    // The form watches the controls again (a line edit made since).
    void watchAgain();
    // An entry chosen in the combo's drop list is stored and accepted at once.
    void acceptWhenChosen(QComboBox *combo);

    UpdateForm &form_;
    int field_ = -1; // index in the table's declaration, -1: none
    bool recallable_ = true;
    bool dirty_ = false;
    // A value accepted shows as the field holds it ("40,5" as 40,50, a date
    // in full): the form is redisplayed once it is taken.
    bool showsAsHeld_ = false;
    std::function<bool(bool)> check_;
    std::function<bool()> known_;
    std::function<rt::Task<>()> pick_;
    QString caption_;
    std::vector<db::Record::Value> before_; // the field when the typing began
};

// A display of a number (the id): read-only, blank when 0.
class DisplayBinding : public Binding {
public:
    DisplayBinding(UpdateForm &form, QLabel *label, const QString &field, const QString &picture);
    void load(const db::Record &record) override;
    std::vector<QWidget *> widgets() const override { return {}; }

private:
    QPointer<QLabel> label_;
    QString picture_;
};

// A one-line text entry.
class TextBinding : public Binding {
public:
    TextBinding(UpdateForm &form, QLineEdit *edit, const QString &field, Typing typing);
    void load(const db::Record &record) override;
    QString take(db::Record &record) override;
    bool accept(bool inPass) override;
    std::vector<QWidget *> widgets() const override;

    // OK refuses a blank value: the message is shown and the focus comes back.
    TextBinding &required(const QString &message);
    // Typed through a pattern picture ("P###.#.##.##.##.##P": "#" a digit,
    // anything else shown as it stands), or one of several (a phone of 10 or
    // 12 digits, rt::picture::formatPatterns): the field keeps the digits
    // only; a stored text that does not fit shows as it stands, and a typed
    // one that does not fit is refused.
    TextBinding &pattern(const QString &picture);
    TextBinding &pattern(const QStringList &patterns);
    const QStringList &patterns() const { return patterns_; }
    QLineEdit *edit() const { return edit_; }

private:
    QString shown(const QString &stored) const;

    QPointer<QLineEdit> edit_;
    QStringList patterns_; // without their enclosing p's
    QString requiredMessage_;
    bool required_ = false;
};

// A number typed in (an id, a weight): LONG, SHORT… or DECIMAL fields;
// blank shows and stores 0. A comma or a point marks the decimals. A DECIMAL
// is read exactly (rt::Decimal, never a double): more decimals than the
// field keeps are refused, not rounded; so is a value beyond its digits or,
// for the other kinds, beyond the type's range.
class NumberBinding : public Binding {
public:
    NumberBinding(UpdateForm &form, QLineEdit *edit, const QString &field);
    void load(const db::Record &record) override;
    QString take(db::Record &record) override;
    std::vector<QWidget *> widgets() const override;
    QLineEdit *edit() const { return edit_; }

private:
    QPointer<QLineEdit> edit_;
};

// A memo of the record edited in a text box (the history key leaves it).
// A letter the files cannot hold is refused as the memo is left, as a line
// refuses it: the memo named, the focus back, the typing kept, the record's
// memo as it was before the typing.
class MemoBinding : public Binding {
public:
    MemoBinding(UpdateForm &form, QPlainTextEdit *edit, const QString &memo);
    void load(const db::Record &record) override;
    QString take(db::Record &record) override;
    std::vector<QWidget *> widgets() const override;

protected:
    QString fieldName() const override { return memo_; }

private:
    QPointer<QPlainTextEdit> edit_;
    QString memo_;
    QString memoBefore_; // the memo when the typing began
};

// A check box storing one value when checked and another when not.
class CheckBinding : public Binding {
public:
    CheckBinding(UpdateForm &form, QCheckBox *box, const QString &field, QString checkedValue,
                 QString uncheckedValue);
    void load(const db::Record &record) override;
    QString take(db::Record &record) override;
    std::vector<QWidget *> widgets() const override;

private:
    QPointer<QCheckBox> box_;
    QString on_, off_;
};

// Radio buttons each storing its own value.
class ChoiceBinding : public Binding {
public:
    ChoiceBinding(UpdateForm &form, std::vector<std::pair<QRadioButton *, QString>> choices,
                  const QString &field);
    void load(const db::Record &record) override;
    QString take(db::Record &record) override;
    std::vector<QWidget *> widgets() const override;

private:
    std::vector<std::pair<QPointer<QRadioButton>, QString>> choices_;
};

// A date typed as dd/mm/yyyy, with its calendar button when given: the
// picker opens below the button (the window's top plus the button's).
class DateBinding : public Binding {
public:
    DateBinding(UpdateForm &form, QLineEdit *edit, const QString &field, QPushButton *calendar);
    void load(const db::Record &record) override;
    QString take(db::Record &record) override;
    std::vector<QWidget *> widgets() const override;
    void pick();

private:
    QPointer<QLineEdit> edit_;
    QPointer<QPushButton> calendar_;
};

// A time of day typed through a time picture ("@t1": hh:mm). "14h30",
// "1430" and "9" are read too; blank is no time, "00:00" midnight. A time the
// picture cannot show (seconds under hh:mm) is refused rather than cut, and a
// stored one the user leaves as shown is kept whole.
class TimeBinding : public Binding {
public:
    TimeBinding(UpdateForm &form, QLineEdit *edit, const QString &field, const QString &picture);
    void load(const db::Record &record) override;
    QString take(db::Record &record) override;
    std::vector<QWidget *> widgets() const override;

private:
    QPointer<QLineEdit> edit_;
    QString picture_;
};

// A code field: a drop list with typing, filled sorted from the labels of a
// code table. Leaving it with a value not in the list asks whether to add
// it: Yes adds the row, refills and accepts again; No sends the focus back.
// A list that offers no adding refuses the value with a message.
// The value is looked up without regard to case, as the code table's
// unique key compares: a label in other letters is the listed one, whose
// spelling is taken without a question (its add could only meet the key).
struct CodeTable {
    const db::TableDecl *table = nullptr;
    QString labelField = QStringLiteral("LIBELLE");
    QString caption;                                   // "Race non trouvée !"
    QString question = QStringLiteral("Voulez-vous l'ajouter?");
    QString heading;                                   // column heading of the list, or none
    bool offerAdd = true;   // false: a value not in the list is refused with a message
    bool silentRefusal = false; // with offerAdd false: refused without a message, the focus back
    bool listedOnce = false; // a label met twice in the table is listed once
    // A list depending on another field of the record (the towns of a
    // postcode): only the rows whose `filterField` equals the record's
    // `filterBy` field, as the keys compare, read on `filterKey` in its order
    // unless `sorted`. Refilled by refill() when the other field changes.
    QString filterField{}, filterBy{}, filterKey{};
    bool sorted = true;
    // Choice only: a drop list without typing. The field takes an entry's
    // first `valueLength` characters (0: all) and compares with them; a
    // value not among the entries stays as it is, nothing highlighted.
    // After a refill an empty list clears the field and an empty field takes
    // the first entry.
    bool choiceOnly = false;
    int valueLength = 0;
    // Typed, but only an entry of the list (or nothing while the list is
    // empty): the refill rules of a choice-only list apply, and an empty
    // field is refused while the list has entries.
    bool typedFromList = false;
    // A dependent list's value that the table lacks is not lost (the town of
    // a postcode the towns table does not know, a town stored before the
    // table had it): a refill to an empty list keeps the field, and while
    // the list is empty the value typed is taken as it stands (a choice-only
    // list takes typing then, and only then); the value stored when the form
    // opened passes as long as the field it follows is unchanged. A
    // choice-only list shows a value none of its entries holds in their
    // place, nothing highlighted.
    bool keepUnlisted = false;
    // How letters are typed into the control when it takes typing.
    Typing typing = Typing::AsTyped;
    // Refuse only: a value (blank included) not in the list sends the focus
    // back without a question; `refused` (when set) tells the user first.
    bool refuseSilently = false;
    std::function<void(const QString &value)> refused{};
    // A value matches an entry on their first `matchLength` characters (0:
    // whole); the field then takes the entry.
    int matchLength = 0;
    // The question's icon: some forms ask under the exclamation mark.
    rt::msg::Icon icon = rt::msg::Icon::Question;
    // A blank value is looked up like any other: it passes when the table
    // holds a blank label, else it is asked for or refused as any value not
    // listed (a list refusing without adding lets it pass while empty: there
    // is nothing to choose).
    bool blankLookedUp = false;
    // Only the labels beginning with it (letter case aside) are listed.
    QString labelPrefix{};
};

// The entries of a code list from the labels read: sorted without regard to
// case, repeated labels kept or listed once.
QStringList codeListEntries(QStringList labels, bool listedOnce);
// The entry a value matches, as the code table's key compares (without
// regard to case, trailing blanks ignored), on their first `matchLength`
// characters (0: whole): its index, or -1.
int findCodeEntry(const QStringList &entries, const QString &value, int matchLength = 0);
// The same answer in a list sorted as codeListEntries sorts (or read in a
// key's order), found by a binary search: a list of every town.
int findSortedCodeEntry(const QStringList &entries, const QString &value, int matchLength = 0);

class CodeBinding : public Binding {
public:
    CodeBinding(UpdateForm &form, QComboBox *combo, const QString &field, CodeTable code);
    void load(const db::Record &record) override;
    QString take(db::Record &record) override;
    bool accept(bool inPass) override;
    std::vector<QWidget *> widgets() const override;

    // Reads every label of the code table: false after a read error (shown).
    bool fill();
    // Fills again after the field a dependent list follows has changed,
    // then applies the choice-only rules to the record and shows it.
    bool refill();
    const QStringList &entries() const { return entries_; }
    const CodeTable &code() const { return code_; }
    QComboBox *combo() const { return combo_; }

private:
    int find(const QString &value) const;
    void showValue(const QString &value);
    QString valueOf(const QString &entry) const;
    // The key on the label alone that orders the list as it sorts, or -1.
    int labelKey() const;
    // The control takes typing or not (keepUnlisted's choice-only list).
    void setTyped(bool typed);
    // The line edit of a control that takes typing, made ready.
    void prepareEdit();
    // The value is the one stored when the form opened, its list's own
    // field unchanged (keepUnlisted).
    bool storedAtStart(const QString &value) const;

    QPointer<QComboBox> combo_;
    CodeTable code_;
    QStringList entries_;
    bool filled_ = false;
};

// A drop list of fixed values, without typing (kinds of food): the field
// takes the entry chosen. A stored value that is none of them shows as one
// more entry at the end, so that opening the record changes nothing.
class ListBinding : public Binding {
public:
    ListBinding(UpdateForm &form, QComboBox *combo, const QString &field, QStringList values);
    void load(const db::Record &record) override;
    QString take(db::Record &record) override;
    std::vector<QWidget *> widgets() const override;

private:
    QPointer<QComboBox> combo_;
    QStringList values_;
};

// A number of a DECIMAL field chosen from a drop list of fixed values, or
// typed (the VAT rates of an invoice line). What is typed is read exactly,
// as NumberBinding reads it, and taken when it equals an entry as a number:
// "5,5" is the entry 5,50, "20" is 20,00. Anything else, an entry's
// beginning included ("5" of 5,50) and a value that cannot be read, is
// refused when the control is left and by OK: "<field> : <refusal>". The
// French top row types digits; the field shows with its places ("0,00"),
// and a value taken shows as stored.
class NumberListBinding : public Binding {
public:
    NumberListBinding(UpdateForm &form, QComboBox *combo, const QString &field, std::vector<Decimal> values);
    void load(const db::Record &record) override;
    QString take(db::Record &record) override;
    std::vector<QWidget *> widgets() const override;

    // Why a value not listed is refused ("« 5 » n'est pas dans la liste."
    // unless set).
    NumberListBinding &refusal(const QString &why)
    {
        refusal_ = why;
        return *this;
    }

private:
    QPointer<QComboBox> combo_;
    std::vector<Decimal> values_;
    QString refusal_;
};

// Letters to capitals or French top-row keys to digits, as they are typed,
// in a line edit (or an editable combo box's). Applied again, the new
// typing takes the old one's place.
void applyTyping(QWidget *control, Typing typing);

// The typing applied to a line or an editable drop list, AsTyped when none.
Typing typingOf(const QWidget *control);

// Why a text typed so cannot be kept, in French without the field's name,
// or nothing. A code holds none of the characters Shift types on the French
// top row (& é " ' ( è _ ç à): there they are digits typed with Shift, the
// way the rest of the keyboard types them, and a postcode « éçààà » would
// be printed on every invoice.
QString typingRefusal(Typing typing, const QString &text);

// Why what a control holds cannot be kept as it is left (a character the
// files cannot hold, or one its typing refuses), without the field's name;
// nothing when it can.
QString refusalOf(const QWidget *control);

// What every window of the program shares, whatever it binds, installed
// once on the application at start (rt::app::run, the test suites' main):
// - a spin box (a count, a DecimalSpinBox's amount, a QDateEdit, the
//   calendar's month and year) holds nothing but digits, so it takes the
//   French top row as Typing::Digits does, with Shift and without;
// - a memo (QPlainTextEdit, QTextEdit) is left by Tab and Shift+Tab, as
//   every other field is: the files' memos hold no tab character.
void installFieldKeys();

} // namespace rt::form
