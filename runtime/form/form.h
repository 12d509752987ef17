#pragma once
// The update form: the one window behaviour behind every form that adds,
// changes, shows or deletes one record of a table for a list or a picker.
//
// A form is a QWidget derived from UpdateForm that builds its controls in
// its constructor and binds them to the fields of its record (bindText,
// bindCode, …); its procedure runs it with `co_await form.exec()`:
//
//   rt::Task<> MAJ_Races(rt::Context &ctx)
//   {
//       FicheRace form(ctx, common::form::services());
//       co_await form.exec();
//   }
//
// exec() does what every form does the same way:
// - the request: GLOBALREQUEST is taken as the form's request (1 insert,
//   2 change, 3 delete, 4 select, 6 view), GLOBALREQUEST and GLOBALRESPONSE
//   are cleared; on return GLOBALRESPONSE holds the response (1 completed,
//   2 cancelled, and 2 when none was set). A request the form refuses
//   (Options::refused) shows its message (19, 20, 21) and returns cancelled.
// - the tables: the form's table and its code tables are opened through
//   the context's use counters and closed on return; the integrity snapshot
//   is taken and the record and memos copied (RECORDCHANGED compares with
//   the copy).
// - insert: prime() on the caller's buffer, then, for a table numbered by
//   id, the record is added at once under the last id + 1 (message 25 after
//   a round of three failed adds: Retry, or Cancel and the window never
//   opens; message 35 when the last id cannot be read). Abandoning deletes
//   it again. A table without an id adds the record on OK.
// - delete: no window; message 32, the integrity delete under the busy
//   cursor, message 18 (Yes retries) when it fails. With
//   Options::deleteInWindow the window shows the record and its OK deletes
//   it, with the form's own writes in the delete's transaction.
// - OK: validate() (a refusal that showed nothing gets a message naming the
//   focused field), the accept-all pass over the controls in tab order (a
//   control that sends the focus back stops it), beforeWrite() (which may
//   open windows), then the record goes to
//   the form's program-wide history record and is written: insert by a put
//   of the added record (message 24 naming the first clashing unique key, or
//   14); change through the integrity update only when the record or a memo
//   differs (1: message 16, Yes retries, No closes cancelled, Cancel stays;
//   2: the record read again is shown). The form's own writes of
//   writeWith() (deleteWith() for a delete) go in the same transaction: when one fails nothing is
//   written and the form stays open. With a view request OK does nothing.
// - Annuler, the close box, a close-down: when the record changed (or a
//   control holds typing not yet accepted) after an insert or a change, the
//   cancel question (message 23 "Voulez-vous vraiment annuler ?", or 33, or
//   none); then the record added at opening is deleted.
// - the history key (Ctrl+' or Ctrl+H) copies the focused control's field
//   back from the history record; not with a view request.
// - focus colour, Enter as Tab, placement, the refresh event 1023.
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#endif
#include "runtime/form/bindings.h"
#include "runtime/form/services.h"
#include "runtime/storage/record.h"

#include <QMap>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QBoxLayout;
class QPushButton;
class QSpinBox;

namespace rt::db {
class Table;
}

namespace rt::form {

class SpinBinding;

enum class HistoryKey {
    CtrlApostrophe, // Ctrl with the key that types the apostrophe, whatever the layout
    CtrlH,
};

enum class CancelQuestion {
    Abandon,     // message 23 "Voulez-vous vraiment annuler ?": No keeps the form
    SaveChanges, // message 33: Yes saves, No abandons, Cancel keeps the form
    None,        // abandon without a question
};

struct Options {
    QString procedure;      // the form's name: INI section and history record
    QString iniFile;        // the program's INI file for the placement
    const db::TableDecl *table = nullptr; // the form's table or alias
    std::vector<const db::TableDecl *> otherTables; // opened with it (code tables come by themselves)
    QMap<int, QString> captions;  // window caption by request
    QMap<int, int> refused;       // request → catalogue message (19, 20, 21)
    CancelQuestion cancelQuestion = CancelQuestion::Abandon;
    bool askOnChange = true;      // the cancel question for a change request too, not only an insert
    HistoryKey historyKey = HistoryKey::CtrlApostrophe;
    bool disableOkOnView = false;
    bool viewOkKeepsHistory = false; // with a view request OK copies the record into the history
    bool numbered = true;            // numbered by id when the table has an id key
    bool integrity = true;           // the table has integrity procedures (snapshot, delete, update)
    // A delete opens the window on the record and OK deletes it (no message
    // 32), with the form's own writes of writeWith() in the delete's
    // transaction; message 18 on a failure (Yes retries, No closes).
    bool deleteInWindow = false;
    bool confirmDelete = true;       // message 32 before a delete without a window
    // False: the form completes its caller's buffer and writes nothing (the
    // caller writes it); OK runs the checks and the accept-all pass, then
    // closes completed, whatever the request.
    bool writes = true;
};

// The program-wide history record of a form: the last record it accepted,
// shared by every context, cleared at its first use.
db::Record &historyRecord(const QString &procedure, const db::TableDecl &decl);
// Forgets every history record (tests).
void clearHistoryRecords();

class UpdateForm : public QWidget {
    Q_OBJECT
public:
    UpdateForm(rt::Context &ctx, Services &services, Options options, QWidget *parent = nullptr);
    ~UpdateForm() override;

    // Runs the whole life of the form; see the header comment.
    rt::Task<> exec();

    rt::Context &context() const { return ctx_; }
    Services &services() const { return services_; }
    const Options &options() const { return options_; }
    db::Table &table() const { return table_; }
    db::Record &record() const;
    db::Table &tableOf(const db::TableDecl &decl) const;

    int request() const { return request_; }
    int originalRequest() const { return originalRequest_; }
    int response() const { return response_; }
    // The record or a memo differs from the copy taken when editing began.
    bool recordChanged() const;
    // That copy (none before editing began).
    const db::Record *copyAtStart() const { return copy_ ? &*copy_ : nullptr; }
    // A control holds typing not yet accepted (perhaps a value refused).
    bool typingPending() const;
    // True while OK's accept-all pass runs.
    bool accepting() const { return accepting_; }
    // True while the controls are being loaded from the record.
    bool loading() const { return loading_; }

    // OK and Annuler (the buttons call them; tests may too).
    void ok();
    void cancel();
    // Ask the calling list for another record (rt::vcr): the record is saved
    // as by OK, and the list calls the form again.
    void navigate(int vcr);
    // The history key on the focused control.
    void recallHistory(QWidget *focused);

    // Record → every control, then refreshWindow(). Forced: what keeps
    // rows it read (the embedded lists) reads them again, as on a gain of
    // focus and after a resize (refreshForced() says so meanwhile).
    void redisplay(bool forced = false);
    bool refreshForced() const { return forced_; }
    // Calls another window in the form's context (a picker, a form) and
    // waits for it, then runs `take` with its response (the call's result, or
    // GLOBALRESPONSE for a call that answers there): `take` copies what the
    // window chose into the record. No refresh of the form runs from the
    // call's start until `take` has run: a refresh reads the form's lookups
    // again by the record's values, and would put the record's old value
    // back over the choice the window left in the lookup's buffer. The
    // controls of the fields `take` changed drop what was typed in them (the
    // choice replaces it); then the form is redisplayed, forced. Returns the
    // response.
    rt::Task<int> callWindow(rt::Task<int> call, std::function<void(int response)> take = {});
    rt::Task<int> callWindow(rt::Task<> call, std::function<void(int response)> take = {});
    // True while a window called through callWindow runs (refreshes held).
    bool callingWindow() const { return calling_ > 0; }
    // Focus to the first control that takes it.
    void focusFirst();
    // Runs `move`, a move of the focus the form makes itself (back to a
    // refused control, to the first one): the control left is not judged.
    void placeFocus(const std::function<void()> &move);
    void setOkButton(QPushButton *button);
    void setCancelButton(QPushButton *button);
    // A row of "OK" and "Annuler" at the right end, added to `layout` and
    // set as the form's two buttons.
    std::pair<QPushButton *, QPushButton *> addOkCancel(QBoxLayout *layout);
    // A row added to `layout`: the record's number after `numberCaption`,
    // then "Crée le :" and "Modifiée le :" with its two dates (the fields
    // ID, DATECREATION, DATEMODIFICATION; labels "id", "creee", "modifiee").
    void addRecordStamp(QBoxLayout *layout, const QString &numberCaption);
    QPushButton *okButton() const { return ok_; }
    QPushButton *cancelButton() const { return cancel_; }

    // Bindings (see bindings.h). Controls must be children of the form.
    DisplayBinding &bindDisplay(QLabel *label, const QString &field, const QString &picture);
    TextBinding &bindText(QLineEdit *edit, const QString &field, Typing typing = Typing::AsTyped);
    CheckBinding &bindCheck(QCheckBox *box, const QString &field, const QString &checkedValue,
                            const QString &uncheckedValue);
    ChoiceBinding &bindChoice(std::vector<std::pair<QRadioButton *, QString>> choices, const QString &field);
    DateBinding &bindDate(QLineEdit *edit, const QString &field, QPushButton *calendar = nullptr);
    NumberBinding &bindNumber(QLineEdit *edit, const QString &field);
    // A time of day through a time picture ("@t1": hh:mm).
    TimeBinding &bindTime(QLineEdit *edit, const QString &field, const QString &picture = QStringLiteral("@t1"));
    MemoBinding &bindMemo(QPlainTextEdit *edit, const QString &memo);
    CodeBinding &bindCode(QComboBox *combo, const QString &field, CodeTable code);
    // A spin box on a number field: integers on a QSpinBox, a DECIMAL on a
    // DecimalSpinBox with the field's places (runtime/form/spin_binding.h).
    SpinBinding &bindSpin(QSpinBox *spin, const QString &field);
    // A drop list of fixed values (bindings.h ListBinding).
    ListBinding &bindList(QComboBox *combo, const QString &field, QStringList values);
    // A DECIMAL chosen from fixed values or typed (bindings.h NumberListBinding).
    NumberListBinding &bindNumberList(QComboBox *combo, const QString &field, std::vector<Decimal> values);
    Binding *bindingOf(const QWidget *widget) const;
    const std::vector<std::unique_ptr<Binding>> &bindings() const { return bindings_; }
    // The bindings in the window's tab order.
    std::vector<Binding *> tabOrder() const;

protected:
    // Hooks for the forms that need more than the common behaviour.
    // The record as the caller left it, before the copy that tells a change
    // is taken: values set here count as unchanged (a modification date).
    virtual void startEditing(db::Record &record) { (void)record; }
    // The record is ready (primed and added for an insert), the window about
    // to show for the first time.
    virtual void opening() {}
    // The new record's dictionary defaults and the form's own values.
    virtual void prime(db::Record &record) { (void)record; }
    // The window caption for the request (default: Options::captions).
    virtual QString caption(int request) const;
    // Checks before the accept-all pass of an insert or a change: false
    // stops OK (the form told the user and placed the focus).
    virtual bool validate() { return true; }
    // Extra redisplay work (enabled states) after the controls are loaded.
    virtual void refreshWindow() {}
    // False keeps the window open whatever the user asked (e.g. a printed
    // invoice that must be saved first); the form tells why.
    virtual bool mayAbandon() { return true; }
    // After a cancelled insert deleted its record (e.g. child rows).
    virtual void cancelledInsert() {}
    // After OK's checks and accept-all pass, before the record is written:
    // work that may open windows (a register entry to complete). False
    // stops the save; the form stays open.
    virtual rt::Task<bool> beforeWrite() { co_return true; }
    // The form's own writes that go with the record's, in one transaction
    // (see WriteWith): asked at each write of an insert or a change. None
    // by default.
    virtual WriteWith writeWith() { return {}; }
    // The same for the delete request: the form's own writes that go with
    // the record's delete, in its transaction. None by default.
    virtual WriteWith deleteWith() { return {}; }
    // After the record (and writeWith) was written, before the window closes.
    virtual void written() {}

    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    friend class Binding;
    template <class B, class... A>
    B &add(A &&...args);
    void watch(Binding &binding);

    rt::Task<> okTask();
    bool primeFields();
    rt::Task<> deleteRequest();
    bool fillCodeLists();
    int plainDelete(); // for tables without integrity procedures
    int plainUpdate();
    int putWith(const WriteWith &with, QString *failed, int *withFailed, bool insert = false);
    bool acceptAll();
    void complete();
    bool writeInsert();
    void writeChange();
    void writeDelete();
    bool closingWindow();
    void cancelAutoIncrement();
    void storeAll();
    void finish(); // the response handed back
    bool isHistoryKey(const QKeyEvent *key) const;
    bool tellDuplicateKey(); // message 24 naming the first clashing key; false: none found
    void forgetTyping();
    void leaving(QWidget *control, Qt::FocusReason reason);
    void takeChoice(int response, const std::function<void(int)> &take);
    class CallHold;
    void entering(QWidget *control, Qt::FocusReason reason);

    rt::Context &ctx_;
    Services &services_;
    Options options_;
    db::Table &table_;
    std::optional<db::Record> copy_; // SAV: the record and memos when editing began
    std::vector<std::unique_ptr<Binding>> bindings_;
    QPushButton *ok_ = nullptr;
    QPushButton *cancel_ = nullptr;

    int request_ = 0;
    int originalRequest_ = 0;
    int response_ = 0;
    bool added_ = false;         // the record added at opening is ours to delete
    qint64 addedRow_ = 0;
    bool accepting_ = false;
    unsigned passes_ = 0; // OK presses, counted at their start and end
    bool placingFocus_ = false;
    bool saving_ = false; // OK under way (it may wait for a window)
    bool loading_ = false;
    bool windowOpen_ = false;
    bool forced_ = false;
    int calling_ = 0; // windows called through callWindow still running
    bool shown_ = false;
    bool closeWithoutQuestion_ = false;
};

} // namespace rt::form
