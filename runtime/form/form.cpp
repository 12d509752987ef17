/*
 * Runs a form window whose controls are tied by bindings to the fields of one table's record, for
 * insert, change, delete and view requests. exec() opens the tables, snapshots the record into
 * copy_, primes or numbers a new record, shows the window and waits for it to close. OK stores
 * every binding into the record, validates it, accepts each control in tab order, then writes.
 * Closing asks before abandoning and removes a record the form numbered. Event filters on bound
 * widgets accept a control when it is left, open pickers on entry and recall history; flags hold
 * redisplays and focus reactions back while the form moves things itself.
 */
#include "runtime/form/form.h"
#include "runtime/form/form_parts.h"
#include "runtime/form/spin_binding.h"

#include "runtime/msgbox.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <map>
#include <mutex>

namespace rt::form {

namespace {

// Catalogue messages the forms show.
enum : int {
    kInsertError = 14,
    kUpdateError = 16,
    kDeleteError = 18,
    kAbandon = 23,
    kDuplicateKey = 24,
    kNumberingFailed = 25,
    kConfirmDelete = 32,
    kSaveChanges = 33,
    kReadError = 35,
};

// Last saved record of each procedure, shared by every form in the process and guarded by the
// mutex; the history key recalls values from it.
struct Histories {
    std::mutex lock;
    std::map<QString, std::unique_ptr<db::Record>> records;
};
Histories &histories()
{
    static Histories h;
    return h;
}

} // namespace

// The first call for a procedure creates its record from decl; later calls return that same
// object, whatever decl they pass. The reference stays valid until clearHistoryRecords().
db::Record &historyRecord(const QString &procedure, const db::TableDecl &decl)
{
    Histories &h = histories();
    std::lock_guard guard(h.lock);
    auto &slot = h.records[procedure];
    if (!slot)
        slot = std::make_unique<db::Record>(decl);
    return *slot;
}

void clearHistoryRecords()
{
    Histories &h = histories();
    std::lock_guard guard(h.lock);
    h.records.clear();
}

// options_.table must be set: the form's table is looked up by it in the context's table set. A
// posted Refresh event becomes a forced redisplay; returning false leaves other event numbers to
// other handlers.
UpdateForm::UpdateForm(rt::Context &ctx, Services &services, Options options, QWidget *parent)
    : QWidget(parent, Qt::Window), ctx_(ctx), services_(services), options_(std::move(options)),
      table_(ctx.local<db::TableSet>()[*options_.table])
{
    setObjectName(options_.procedure);
    rt::onPosted(this, [this](int number) {
        if (number != rt::event::Refresh)
            return false;
        redisplay(true);
        return true;
    });
}

UpdateForm::~UpdateForm() = default;

db::Record &UpdateForm::record() const { return table_.record(); }

db::Table &UpdateForm::tableOf(const db::TableDecl &decl) const
{
    return ctx_.local<db::TableSet>()[decl];
}

QString UpdateForm::caption(int request) const { return options_.captions.value(request); }

// --- Bindings --------------------------------------------------------------

template <class B, class... A>
B &UpdateForm::add(A &&...args)
{
    auto binding = std::make_unique<B>(*this, std::forward<A>(args)...);
    B &b = *binding;
    bindings_.push_back(std::move(binding));
    // Filtering the binding's widgets is what lets focus changes and the history key reach this
    // form.
    watch(b);
    return b;
}

void UpdateForm::watch(Binding &binding)
{
    for (QWidget *w : binding.widgets()) {
        w->installEventFilter(this);
        // An editable combo's keys and focus go to its inner line edit, so that widget is filtered
        // too.
        if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);
    }
}

DisplayBinding &UpdateForm::bindDisplay(QLabel *label, const QString &field, const QString &picture)
{
    return add<DisplayBinding>(label, field, picture);
}
TextBinding &UpdateForm::bindText(QLineEdit *edit, const QString &field, Typing typing)
{
    return add<TextBinding>(edit, field, typing);
}
CheckBinding &UpdateForm::bindCheck(QCheckBox *box, const QString &field, const QString &checkedValue,
                                    const QString &uncheckedValue)
{
    return add<CheckBinding>(box, field, checkedValue, uncheckedValue);
}
ChoiceBinding &UpdateForm::bindChoice(std::vector<std::pair<QRadioButton *, QString>> choices,
                                      const QString &field)
{
    return add<ChoiceBinding>(std::move(choices), field);
}
DateBinding &UpdateForm::bindDate(QLineEdit *edit, const QString &field, QPushButton *calendar)
{
    return add<DateBinding>(edit, field, calendar);
}
NumberBinding &UpdateForm::bindNumber(QLineEdit *edit, const QString &field)
{
    return add<NumberBinding>(edit, field);
}
TimeBinding &UpdateForm::bindTime(QLineEdit *edit, const QString &field, const QString &picture)
{
    return add<TimeBinding>(edit, field, picture);
}
MemoBinding &UpdateForm::bindMemo(QPlainTextEdit *edit, const QString &memo)
{
    return add<MemoBinding>(edit, memo);
}
CodeBinding &UpdateForm::bindCode(QComboBox *combo, const QString &field, CodeTable code)
{
    return add<CodeBinding>(combo, field, std::move(code));
}

// Walks up from the widget through its parents and stops at the form, so a child inside a bound
// widget maps to that binding. Returns nullptr when nothing matches.
Binding *UpdateForm::bindingOf(const QWidget *widget) const
{
    for (; widget && widget != this; widget = widget->parentWidget())
        for (const auto &b : bindings_)
            for (QWidget *w : b->widgets())
                if (w == widget)
                    return b.get();
    return nullptr;
}

// Follows the focus chain from the form back round to it. A binding is taken the first time one of
// its widgets appears, so a binding with several widgets (radio choices) is listed once, at its
// earliest widget.
std::vector<Binding *> UpdateForm::tabOrder() const
{
    std::vector<Binding *> order;
    auto seen = [&order](Binding *b) { return std::find(order.begin(), order.end(), b) != order.end(); };
    const QWidget *start = this;
    for (QWidget *w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        Binding *b = nullptr;
        for (const auto &candidate : bindings_)
            for (QWidget *cw : candidate->widgets())
                if (cw == w)
                    b = candidate.get();
        if (b && !seen(b))
            order.push_back(b);
    }
    // Controls outside the focus chain still count, after the others.
    for (const auto &b : bindings_)
        if (!seen(b.get()))
            order.push_back(b.get());
    return order;
}

void UpdateForm::setOkButton(QPushButton *button)
{
    ok_ = button;
    connect(button, &QPushButton::clicked, this, [this] { ok(); });
}

void UpdateForm::setCancelButton(QPushButton *button)
{
    cancel_ = button;
    connect(button, &QPushButton::clicked, this, [this] { cancel(); });
}

// --- Display -----------------------------------------------------------------

void UpdateForm::redisplay(bool forced)
{
    if (accepting_ || calling_ > 0)
        return; // held until the accept-all pass ends, or the called window's choice is taken
    // loading_ keeps leaving() and entering() from reacting to focus changes the loads may cause.
    loading_ = true;
    // A control typed into and not yet accepted keeps what the user typed:
    // leaving it takes or refuses it.
    for (const auto &b : bindings_)
        if (!b->dirty())
            b->load(record());
    loading_ = false;
    // forced_ is raised only around refreshWindow(). A forced redisplay nested in another stays
    // forced, and the previous value comes back afterwards.
    const bool was = forced_;
    forced_ = was || forced;
    refreshWindow();
    forced_ = was;
}

void UpdateForm::storeAll()
{
    for (const auto &b : bindings_)
        b->store(record());
}

void UpdateForm::focusFirst()
{
    // Takes the first widget in tab order that is enabled, visible and reachable by Tab.
    // placeFocus() keeps this move from being treated as the user's.
    for (Binding *b : tabOrder())
        for (QWidget *w : b->widgets())
            if (w->isEnabled() && w->isVisibleTo(this) && (w->focusPolicy() & Qt::TabFocus)) {
                placeFocus([w] { w->setFocus(Qt::OtherFocusReason); });
                return;
            }
}

void UpdateForm::placeFocus(const std::function<void()> &move)
{
    // The previous value is restored rather than cleared, so nested placements keep the flag until
    // the outermost one ends.
    const bool was = placingFocus_;
    placingFocus_ = true;
    move();
    placingFocus_ = was;
}

bool UpdateForm::recordChanged() const
{
    // False until exec() takes the first snapshot; after that, any difference from the last copy_
    // counts.
    return copy_ && !record().sameAs(*copy_);
}

bool UpdateForm::typingPending() const
{
    return std::any_of(bindings_.begin(), bindings_.end(), [](const auto &b) { return b->dirty(); });
}

void UpdateForm::forgetTyping()
{
    for (const auto &b : bindings_)
        b->setDirty(false);
}

// --- Called windows --------------------------------------------------------------

// Holds the form's refreshes from the start of a call until its choice is
// taken. A close-down may destroy the call's frame after the form.
class UpdateForm::CallHold {
public:
    explicit CallHold(UpdateForm &form) : form_(&form) { ++form.calling_; }
    ~CallHold() { release(); }
    CallHold(const CallHold &) = delete;
    CallHold &operator=(const CallHold &) = delete;
    void release()
    {
        // QPointer turns null if the form was destroyed first, so the count is not touched then.
        // Clearing form_ makes the destructor's second release() do nothing.
        if (form_)
            --form_->calling_;
        form_ = nullptr;
    }

private:
    QPointer<UpdateForm> form_;
};

rt::Task<int> UpdateForm::callWindow(rt::Task<int> call, std::function<void(int)> take)
{
    // Refreshes are held while the called window runs. The hold is released before the forced
    // redisplay, which would otherwise be skipped because calling_ is above 0.
    CallHold hold(*this);
    const int response = co_await std::move(call);
    takeChoice(response, take);
    hold.release();
    redisplay(true);
    co_return response;
}

rt::Task<int> UpdateForm::callWindow(rt::Task<> call, std::function<void(int)> take)
{
    CallHold hold(*this);
    co_await std::move(call);
    // A call without a result leaves its answer in the context's GLOBALRESPONSE.
    const int response = ctx_.GLOBALRESPONSE;
    takeChoice(response, take);
    hold.release();
    redisplay(true);
    co_return response;
}

void UpdateForm::takeChoice(int response, const std::function<void(int)> &take)
{
    // Takes a before/after copy of the record around take() and compares them slot by slot. Each
    // binding on a changed field drops its dirty flag, so the next redisplay loads the chosen
    // value instead of keeping what was typed.
    if (!take)
        return;
    const db::Record before = record();
    take(response);
    const db::Record &now = record();
    const db::TableDecl &decl = now.decl();
    for (int s = 0; s < decl.slotCount(); ++s) {
        if (now.slot(s) == before.slot(s))
            continue;
        for (const auto &b : bindings_)
            if (b->field() == decl.fieldOfSlot(s))
                b->setDirty(false); // the choice replaces the typing
    }
}

// --- The life of the form -------------------------------------------------------

rt::Task<> UpdateForm::exec()
{
    // Clears the context's request and response so a window called from this form starts fresh.
    // response_ stays Cancelled until something completes.
    request_ = originalRequest_ = ctx_.GLOBALREQUEST;
    ctx_.GLOBALREQUEST = rt::request::None;
    ctx_.GLOBALRESPONSE = rt::response::None;
    response_ = rt::response::Cancelled;

    if (options_.refused.contains(request_)) {
        services_.message(options_.refused.value(request_));
        finish();
        co_return;
    }

    // Every table the form reads is collected: its own, its other tables, and each code list's
    // table. TablesInUse opens them through the services.
    std::vector<db::Table *> used{&table_};
    for (const db::TableDecl *d : options_.otherTables)
        used.push_back(&tableOf(*d));
    for (const auto &b : bindings_)
        if (auto *code = dynamic_cast<CodeBinding *>(b.get()))
            used.push_back(&tableOf(*code->code().table));
    db::TablesInUse inUse(used, [this](db::Table &t) { services_.openTable(ctx_, t); });

    startEditing(record());
    if (options_.integrity)
        services_.snapshot(ctx_, table_.label());
    // copy_ is the snapshot that recordChanged() compares against.
    copy_ = record();

    // While priming, response_ reads Completed. Each failure in primeFields() sets it back to
    // Cancelled before finish(), and success also resets it here.
    if (request_ == rt::request::Insert) {
        response_ = rt::response::Completed;
        if (!primeFields()) {
            finish();
            co_return;
        }
        response_ = rt::response::Cancelled;
    }
    // A delete outside the window only confirms and deletes; no window is shown.
    if (request_ == rt::request::Delete && !options_.deleteInWindow) {
        co_await deleteRequest();
        finish();
        co_return;
    }

    // The window.
    opening();
    setWindowTitle(caption(request_));
    // Wide enough for the window manager to show the whole caption. Only
    // the width is set: a minimum height given here would stay the height
    // the layout had now, and later minimums (a list's rows, once its style
    // is known) would squeeze the controls instead of growing the window.
    setMinimumSize(std::max(minimumWidth(), rt::win::captionWidth(windowTitle())), 0);
    if (request_ == rt::request::View && options_.disableOkOnView && ok_)
        ok_->setEnabled(false);
    rt::win::applyCommonBehaviour(this, rt::win::Behaviour{true, true, true});
    // When a code list cannot be filled the form ends, and a record already numbered for an insert
    // is deleted again.
    if (!fillCodeLists()) {
        cancelAutoIncrement();
        finish();
        co_return;
    }
    // What the code lists made of the record as they were filled (a code
    // table still empty shows its field blank) is not a change of the user's.
    copy_ = record();
    redisplay();
    services_.restorePlacement(options_.procedure, options_.iniFile, this);
    windowOpen_ = true;
    // windowOpen_ marks only the span while the window runs, which is when the close, focus and
    // refresh handling act.
    co_await ctx_.run(*this);
    windowOpen_ = false;
    services_.savePlacement(options_.procedure, options_.iniFile, this);
    finish();
}

void UpdateForm::finish()
{
    // A response_ of 0 is reported as Cancelled.
    ctx_.GLOBALRESPONSE = response_ ? response_ : int(rt::response::Cancelled);
}

// Returns false after telling why when a numbered table cannot give the new record its ID; exec()
// then finishes without the window. Numbering applies only when the options ask for it and the
// table has an ID field.
bool UpdateForm::primeFields()
{
    // The caller's primed buffer, then the form's defaults and own values.
    record() = *copy_;
    prime(record());
    copy_ = record();

    const bool numbered = options_.numbered && options_.table->fieldIndex(QStringLiteral("ID")) >= 0;
    if (!numbered)
        return true; // added on OK
    for (;;) {
        QString why;
        switch (services_.number(table_, &why)) {
        case Numbered::Added:
            added_ = true;
            // The row is kept so writeInsert() and cancelAutoIncrement() can get back to this
            // record after other reads.
            addedRow_ = table_.position().row;
            copy_ = record(); // an untouched new record counts as unchanged
            return true;
        case Numbered::ReadFailed:
            services_.message(kReadError, options_.table->messageName());
            response_ = rt::response::Cancelled;
            return false;
        case Numbered::LimitReached:
            rt::msg::show(caption(request_), why, rt::msg::Icon::Exclamation);
            response_ = rt::response::Cancelled;
            return false;
        case Numbered::Refused: {
            // Told in the refusal's own words: retrying would meet it again.
            const QString title = services_.refusalCaption(why);
            rt::msg::show(title.isEmpty() ? caption(request_) : title, why, rt::msg::Icon::Exclamation);
            response_ = rt::response::Cancelled;
            return false;
        }
        case Numbered::AddFailed:
            // Retry loops back to try numbering again; any other answer cancels.
            if (services_.message(kNumberingFailed) == rt::msg::Retry)
                continue;
            response_ = rt::response::Cancelled;
            return false;
        }
    }
}

rt::Task<> UpdateForm::deleteRequest()
{
    // With the integrity option the services delete, along with the form's own writes when
    // deleteWith() has some; without it, the table deletes directly. A failure asks the user: Yes
    // retries, and any other answer leaves response_ Cancelled.
    if (options_.confirmDelete && services_.message(kConfirmDelete) != rt::msg::Ok)
        co_return;
    for (;;) {
        int rc;
        {
            // The busy cursor is scoped to the write, so it is gone before any message box.
            rt::win::BusyCursor busy;
            const WriteWith with = deleteWith();
            if (with.write && options_.integrity)
                rc = services_.deleteRecordWith(ctx_, table_.label(), with);
            else
                rc = options_.integrity ? services_.deleteRecord(ctx_, table_.label()) : plainDelete();
        }
        if (rc == 0) {
            response_ = rt::response::Completed;
            co_return;
        }
        if (services_.message(kDeleteError) != rt::msg::Yes)
            co_return;
    }
}

int UpdateForm::plainDelete()
{
    // Returns 0 when deleted, or 1 after telling the user of the failure.
    if (table_.deleteRecord() == 0)
        return 0;
    services_.message(17, options_.table->messageName());
    return 1;
}

int UpdateForm::plainUpdate()
{
    // Returns 0 when written and 1 for a failure already told. Returns 2 when another station
    // changed the record; that record is then read again so the form shows it. writeChange() acts
    // on these three values.
    const int rc = table_.put();
    if (rc == 0)
        return 0;
    if (rc == db::kChanged) {
        // Changed by another station: its version is read again and shown.
        const db::Position at = table_.position();
        services_.message(38);
        table_.reget(at);
        return 2;
    }
    // A duplicate key is named when the table can say which key; otherwise the generic message is
    // shown.
    if (rc != db::kDuplicateKey || !tellDuplicateKey())
        services_.message(15, options_.table->messageName());
    return 1;
}

bool UpdateForm::fillCodeLists()
{
    // Choice-only lists are refilled and the others filled. The first failure stops the loop and
    // returns false.
    for (const auto &b : bindings_)
        if (auto *code = dynamic_cast<CodeBinding *>(b.get());
            code && !(code->code().choiceOnly ? code->refill() : code->fill()))
            return false;
    return true;
}

// --- OK ------------------------------------------------------------------------

void UpdateForm::ok()
{
    // An action of the context: it runs at once, and stays synchronous
    // unless beforeWrite() opens a window.
    ctx_.spawn(okTask());
}

rt::Task<> UpdateForm::okTask()
{
    // An OK arriving while acceptAll() runs, or while beforeWrite() is awaited, is dropped.
    if (accepting_ || saving_)
        co_return;
    ++passes_; // a control left on the way to OK is judged by OK
    // Every binding stores its value first, so the checks, the history and the write all see what
    // is on screen.
    storeAll();
    if (request_ == rt::request::View) {
        if (options_.viewOkKeepsHistory)
            historyRecord(options_.procedure, *options_.table) = record();
        co_return;
    }
    // The checks run for inserts and changes, and for any request when the form writes nothing. A
    // delete in a writing form goes straight to complete().
    if (originalRequest_ == rt::request::Insert || originalRequest_ == rt::request::Change || !options_.writes) {
        // Comparing the count of shown messages before and after validate() tells whether the
        // check has already spoken.
        const unsigned long told = rt::msg::shownCount();
        const bool valid = validate();
        const bool passed = valid && acceptAll();
        ++passes_; // what the checks' focus moves left behind is judged already
        if (!valid) {
            // A check that stops OK without a word still says where.
            if (rt::msg::shownCount() == told) {
                if (Binding *b = bindingOf(QApplication::focusWidget()))
                    b->refuse(QStringLiteral("valeur refusée."));
                else
                    rt::msg::show(windowTitle(), QStringLiteral("Enregistrement refusé : une valeur n'est pas valide."),
                                  rt::msg::Icon::Exclamation);
            }
            co_return;
        }
        if (!passed)
            co_return;
        // saving_ blocks a second OK and keeps entering() from opening pickers while beforeWrite()
        // may have a window open.
        saving_ = true;
        const bool go = co_await beforeWrite();
        saving_ = false;
        if (!go)
            co_return;
    }
    complete();
}

bool UpdateForm::acceptAll()
{
    // Raising accepting_ holds back leaving() and redisplay() while the accepts move the focus.
    // The loop stops at the first refusal, and one redisplay afterwards shows what the accepts
    // changed.
    accepting_ = true;
    bool passed = true;
    for (Binding *b : tabOrder()) {
        if (!b->runAccept(true)) {
            passed = false;
            break;
        }
    }
    accepting_ = false;
    redisplay();
    return passed;
}

void UpdateForm::complete()
{
    // History is saved before writing, so it holds these values even when the write fails.
    historyRecord(options_.procedure, *options_.table) = record();
    if (!options_.writes) {
        response_ = rt::response::Completed;
        close();
        return;
    }
    // Only an insert closes here, and only when written; writeChange() and writeDelete() close the
    // window themselves.
    switch (request_) {
    case rt::request::Insert:
        if (writeInsert()) {
            response_ = rt::response::Completed;
            close();
        }
        break;
    case rt::request::Change:
        writeChange();
        break;
    case rt::request::Delete:
        if (options_.deleteInWindow)
            writeDelete();
        break;
    default:
        break; // view writes nothing
    }
}

int UpdateForm::putWith(const WriteWith &with, QString *failed, int *withFailed, bool insert)
{
    // The record and the form's own writes in one transaction.
    db::TableSet &set = ctx_.local<db::TableSet>();
    std::vector<db::Table *> used{&table_};
    // The form's table is listed once even when the form's writes name it too.
    for (const db::TableDecl *d : with.tables)
        if (&tableOf(*d) != &table_)
            used.push_back(&tableOf(*d));
    db::TablesInUse inUse(used, [this](db::Table &t) { services_.openTable(ctx_, t); });
    if (const int rc = set.begin(used); rc != 0)
        return rc;
    if (const int rc = insert ? table_.add() : table_.put(); rc != 0) {
        set.rollback();
        return rc;
    }
    if (const int rc = with.write(failed); rc != 0) {
        set.rollback();
        *withFailed = rc;
        return rc == db::kDuplicateKey ? -1 : rc; // not the record's own key
    }
    return set.commit();
}

bool UpdateForm::writeInsert()
{
    int rc;
    int withFailed = 0;
    QString failed = options_.table->messageName();
    const WriteWith with = writeWith();
    // added_ means numbering already added the record, so the write updates it with put().
    if (added_) {
        // The added record may no longer be the current one when the form
        // read other records of its table meanwhile.
        if (table_.position().row != addedRow_) {
            const db::Record typed = record();
            table_.reget(db::Position{addedRow_});
            record() = typed;
        }
        rc = with.write ? putWith(with, &failed, &withFailed) : table_.put();
    } else {
        // A table without an id adds its record now, with the form's own
        // writes when it has some.
        rc = with.write ? putWith(with, &failed, &withFailed, true) : table_.add();
        if (rc == 0) {
            added_ = true;
            addedRow_ = table_.position().row;
        }
    }
    if (rc == 0) {
        written();
        return true;
    }
    // The form's own writes' failure is told by with.tell when given. Otherwise a named duplicate
    // key is shown, or else the insert error. The form stays open on the first control.
    if (withFailed != 0 && with.tell)
        with.tell(failed, withFailed);
    else if (rc != db::kDuplicateKey || !tellDuplicateKey())
        services_.message(kInsertError, failed);
    focusFirst();
    return false;
}

bool UpdateForm::tellDuplicateKey()
{
    // Prefers the key the last write reported and falls back to the first duplicated key. Returns
    // false when neither is known, so the caller shows its generic message.
    int key = table_.duplicateKey();
    if (key < 0)
        key = table_.firstDuplicateKey();
    if (key < 0)
        return false;
    services_.message(kDuplicateKey, services_.keyLabel(*options_.table, key));
    return true;
}

void UpdateForm::writeChange()
{
    for (;;) {
        if (!recordChanged()) {
            // Nothing to write: when a VCR move is pending the response is Cancelled, otherwise
            // Completed. The close skips the abandon question either way.
            response_ = ctx_.VCRREQUEST == rt::vcr::None ? rt::response::Completed : rt::response::Cancelled;
            closeWithoutQuestion_ = true;
            close();
            return;
        }
        int rc;
        {
            rt::win::BusyCursor busy;
            const WriteWith with = writeWith();
            if (!options_.integrity)
                rc = plainUpdate();
            else if (with.write)
                rc = services_.updateRecordWith(ctx_, table_.label(), with);
            else
                rc = services_.updateRecord(ctx_, table_.label());
        }
        if (rc == 0) {
            written();
            response_ = rt::response::Completed;
            close();
            return;
        }
        if (rc == 2) {
            // Changed meanwhile by another station: its record is shown; the
            // user may recall the typed values with the history key.
            copy_ = record();
            forgetTyping();
            redisplay();
            focusFirst();
            return;
        }
        // Yes retries the write. No abandons and closes without further questions. Any other
        // answer keeps the form open on its values.
        const int answer = services_.message(kUpdateError);
        if (answer == rt::msg::Yes)
            continue;
        if (answer == rt::msg::No) {
            response_ = rt::response::Cancelled;
            closeWithoutQuestion_ = true;
            close();
            return;
        }
        redisplay();
        focusFirst();
        return;
    }
}

void UpdateForm::writeDelete()
{
    for (;;) {
        int rc;
        {
            rt::win::BusyCursor busy;
            const WriteWith with = writeWith();
            rc = with.write ? services_.deleteRecordWith(ctx_, table_.label(), with)
                            : services_.deleteRecord(ctx_, table_.label());
        }
        if (rc == 0) {
            written();
            response_ = rt::response::Completed;
            close();
            return;
        }
        // Yes retries the delete. No closes as Cancelled. Any other answer leaves the window open.
        const int answer = services_.message(kDeleteError);
        if (answer == rt::msg::Yes)
            continue;
        if (answer == rt::msg::No) {
            response_ = rt::response::Cancelled;
            closeWithoutQuestion_ = true;
            close();
        }
        return;
    }
}

void UpdateForm::navigate(int vcr)
{
    // The VCR request is set before ok(), so writeChange() sees it when choosing the response.
    ctx_.VCRREQUEST = vcr;
    ok();
    if (isVisible() && response_ != rt::response::Completed && !closeWithoutQuestion_)
        ctx_.VCRREQUEST = rt::vcr::None; // the save failed: the form stays
}

// --- Annuler and closing ----------------------------------------------------------

void UpdateForm::cancel()
{
    response_ = rt::response::Cancelled;
    // Clearing the VCR request keeps a pending move from following the cancel.
    ctx_.VCRREQUEST = rt::vcr::None;
    close();
}

void UpdateForm::closeEvent(QCloseEvent *event)
{
    // Before exec() opens the window, a close always goes through. While the window is open,
    // closingWindow() decides, and an ignored event keeps the window.
    if (!windowOpen_ || closingWindow()) {
        event->accept();
        return;
    }
    event->ignore();
}

// A completed form closes at once. Otherwise, unless closeWithoutQuestion_ is set, mayAbandon()
// may veto the close. An insert with changes or pending typing asks the configured question, and
// so does a change when askOnChange is set. Each close that is not Completed ends Cancelled and
// removes a record this form numbered.
bool UpdateForm::closingWindow()
{
    if (response_ == rt::response::Completed)
        return true;
    if (!closeWithoutQuestion_) {
        if (!mayAbandon())
            return false;
        // Storing first lets recordChanged() see values typed but not yet accepted.
        storeAll();
        const bool asks = originalRequest_ == rt::request::Insert
            || (options_.askOnChange && originalRequest_ == rt::request::Change);
        if (asks && (recordChanged() || typingPending())) {
            switch (options_.cancelQuestion) {
            case CancelQuestion::Abandon:
                if (services_.message(kAbandon) != rt::msg::Yes) {
                    focusFirst();
                    return false;
                }
                break;
            case CancelQuestion::SaveChanges: {
                const int answer = services_.message(kSaveChanges);
                if (answer == rt::msg::Yes) {
                    // Saved and closed by the save itself when it succeeds.
                    closeWithoutQuestion_ = true;
                    ok();
                    closeWithoutQuestion_ = false;
                    return response_ == rt::response::Completed;
                }
                if (answer != rt::msg::No) {
                    focusFirst();
                    return false;
                }
                break;
            }
            case CancelQuestion::None:
                break;
            }
        }
    }
    response_ = rt::response::Cancelled;
    cancelAutoIncrement();
    return true;
}

void UpdateForm::cancelAutoIncrement()
{
    // Only an insert that added its record has anything to undo. The row is deleted only when
    // reading it back succeeds. Clearing added_ makes a second call do nothing.
    if (originalRequest_ != rt::request::Insert || !added_)
        return;
    // Delete only the record this form added; the buffer keeps what was typed.
    const db::Record typed = record();
    if (table_.reget(db::Position{addedRow_}) == 0)
        table_.deleteRecord();
    record() = typed;
    added_ = false;
    cancelledInsert();
}

// --- Keys and events ------------------------------------------------------------

bool UpdateForm::isHistoryKey(const QKeyEvent *key) const
{
    // Ctrl without Alt only, so Ctrl+Alt combinations keep their typing.
    if (!(key->modifiers() & Qt::ControlModifier) || (key->modifiers() & Qt::AltModifier))
        return false;
    if (options_.historyKey == HistoryKey::CtrlH)
        return key->key() == Qt::Key_H;
    // The key that types the apostrophe: on a French keyboard the 4 of the
    // top row, which reports the apostrophe as its key.
    return key->key() == Qt::Key_Apostrophe;
}

void UpdateForm::recallHistory(QWidget *focused)
{
    // Recall needs a binding that is recallable and tied to a field. Storing every binding first
    // keeps the other controls' typing in the record; only this binding's field then comes from
    // history.
    if (request_ == rt::request::View)
        return;
    Binding *b = bindingOf(focused);
    if (!b || !b->recallable() || b->field() < 0)
        return;
    storeAll();
    b->recall(historyRecord(options_.procedure, *options_.table), record());
    b->setDirty(false); // the recalled value replaces the typing
    redisplay();
}

bool UpdateForm::eventFilter(QObject *watched, QEvent *event)
{
    // The history key is claimed at ShortcutOverride so no shortcut takes it, then acted on at
    // KeyPress. Focus events still go on to the base filter.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (isHistoryKey(key)) {
            if (event->type() == QEvent::ShortcutOverride) {
                event->accept();
                return true;
            }
            recallHistory(qobject_cast<QWidget *>(watched));
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut)
        leaving(qobject_cast<QWidget *>(watched), static_cast<QFocusEvent *>(event)->reason());
    if (event->type() == QEvent::FocusIn)
        entering(qobject_cast<QWidget *>(watched), static_cast<QFocusEvent *>(event)->reason());
    return QWidget::eventFilter(watched, event);
}

void UpdateForm::leaving(QWidget *control, Qt::FocusReason reason)
{
    // Leaving a control the user typed into accepts it: by Tab, a click, a
    // shortcut, or the focus moved away because its tab was left; not when
    // the window merely loses the focus (another window, a popup, the menu
    // bar), nor on the way to Annuler by a click, which keeps nothing. Tab
    // onto Annuler is a field left as any other: the next key may be Tab
    // again.
    if (accepting_ || loading_ || placingFocus_ || !windowOpen_)
        return;
    // These reasons mean the window lost the focus, not that the user left the control.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason)
        return;
    Binding *b = bindingOf(control);
    QWidget *next = QApplication::focusWidget();
    const bool byKeyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
    // Nothing happens when the control is unbound or untouched, or when focus moves to another
    // widget of the same binding. A click onto Annuler also skips the accept, but Tab onto it does
    // not.
    if (!b || !b->dirty() || (next && next == cancel_ && !byKeyboard) || (next && bindingOf(next) == b))
        return;
    // Deferred until the focus has settled; an OK pressed meanwhile
    // judges the control itself.
    QTimer::singleShot(0, this, [this, b, passes = passes_] {
        if (!accepting_ && passes == passes_ && windowOpen_ && isVisible() && b->dirty())
            b->runAccept(false);
    });
}

void UpdateForm::entering(QWidget *control, Qt::FocusReason reason)
{
    // Only a move of the user's own into the control opens its picker: the
    // focus coming back from the picker or a box has another reason.
    if (accepting_ || loading_ || placingFocus_ || saving_ || !windowOpen_ || request_ == rt::request::View)
        return;
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::MouseFocusReason)
        return;
    Binding *b = bindingOf(control);
    // No picker for bindings without one, or when the binding reports knownOnFocus().
    if (!b || !b->hasPickerOnFocus() || b->knownOnFocus())
        return;
    ctx_.spawn(b->pickOnFocus());
}

void UpdateForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The posted Refresh comes back through the constructor's handler as a forced redisplay.
    if (windowOpen_)
        ctx_.post(rt::event::Refresh);
}

bool UpdateForm::event(QEvent *event)
{
    // While a called window is pending (calling_ > 0), activation does not refresh; callWindow()
    // redisplays once the choice is taken.
    if (event->type() == QEvent::WindowActivate && windowOpen_ && calling_ == 0) {
        // Back from another window: what it changed shows.
        const bool was = forced_;
        forced_ = true;
        refreshWindow();
        forced_ = was;
    }
    // shown_ limits the first focus placement to the first show.
    if (event->type() == QEvent::Show && !shown_) {
        shown_ = true;
        focusFirst();
    }
    return QWidget::event(event);
}

void UpdateForm::addRecordStamp(QBoxLayout *layout, const QString &numberCaption)
{
    form::addRecordStamp(*this, layout, numberCaption, QString::fromUtf8("Crée le :"),
                         QString::fromUtf8("Modifiée le :"));
}

// Lays out one row: the caption and ID value at the left, then the creation and modification
// captions and dates at the right. The labels are the form's children, and the picture strings go
// to the display bindings unchanged.
void addRecordStamp(UpdateForm &form, QBoxLayout *layout, const QString &numberCaption,
                    const QString &createdCaption, const QString &modifiedCaption)
{
    auto *row = new QHBoxLayout;
    const auto value = [&](const char *name, const char *field, const char *picture) {
        auto *label = new QLabel(&form);
        label->setObjectName(QString::fromLatin1(name));
        form.bindDisplay(label, QString::fromLatin1(field), QString::fromLatin1(picture));
        return label;
    };
    row->addWidget(new QLabel(numberCaption, &form));
    row->addWidget(value("id", "ID", "@n_06"));
    row->addStretch();
    row->addWidget(new QLabel(createdCaption, &form));
    row->addWidget(value("creee", "DATECREATION", "@d6b"));
    row->addWidget(new QLabel(modifiedCaption, &form));
    row->addWidget(value("modifiee", "DATEMODIFICATION", "@d6b"));
    layout->addLayout(row);
}

void pickDateBelow(UpdateForm &form, std::int32_t &date, const QWidget *button)
{
    // Position on screen: the form's y plus the button's offset within it, or the form's top when
    // there is no button.
    const int y = form.geometry().y() + (button ? button->mapTo(&form, QPoint(0, 0)).y() : 0);
    form.services().pickDate(date, y, &form);
}

std::pair<QPushButton *, QPushButton *> UpdateForm::addOkCancel(QBoxLayout *layout)
{
    // Both buttons are right-aligned by the stretch and wired through setOkButton() and
    // setCancelButton(), so they act like buttons set by hand.
    auto *row = new QHBoxLayout;
    row->addStretch();
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    auto *annuler = new QPushButton(QStringLiteral("Annuler"), this);
    row->addWidget(ok);
    row->addWidget(annuler);
    layout->addLayout(row);
    setOkButton(ok);
    setCancelButton(annuler);
    return {ok, annuler};
}

// --- Spin boxes --------------------------------------------------------------------

SpinBinding &UpdateForm::bindSpin(QSpinBox *spin, const QString &field) { return add<SpinBinding>(spin, field); }

ListBinding &UpdateForm::bindList(QComboBox *combo, const QString &field, QStringList values)
{
    return add<ListBinding>(combo, field, std::move(values));
}

NumberListBinding &UpdateForm::bindNumberList(QComboBox *combo, const QString &field, std::vector<Decimal> values)
{
    return add<NumberListBinding>(combo, field, std::move(values));
}

} // namespace rt::form
