/*
 * Implements a list window whose rows are edited in place: line edits laid over the open row, one
 * per column, write into the table's record on save. Button commands open a row through openRow or
 * delete the highlighted one. endRow decides whether to write, using rowChanged, an optional
 * question box and the hooks, and finish then re-reads the page, updates count and buttons and
 * calls the after hook. eventFilter turns keys and focus loss in the editors into endRow calls
 * according to the behaviour settings, and closeEvent ends an open row first. exec runs the window
 * through the context and returns response_, or 2 when none was set.
 */
#include "runtime/list/inplace_list.h"

#include "runtime/form/services.h"
#include "runtime/icons.h"
#include "runtime/msgbox.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace rt::list {

namespace {

constexpr int kReadError = 35;
constexpr int kViewError = 36;
constexpr int kCreateError = 14;
constexpr int kUpdateRetry = 16;
constexpr int kDeleteRetry = 18;
constexpr int kDuplicate = 24;
constexpr int kConfirmDelete = 32;

// Removes trailing whitespace only. Entries and stored text are compared and written without it,
// so padding alone never counts as a change.
QString trimmedRight(QString s)
{
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

struct Caption {
    InPlaceButton which;
    const char *text, *icon;
};
// Pairs each button kind with its caption and icon file. Buttons are created in the order
// desc.buttons lists them, not in this table's order.
const Caption kCaptions[] = {
    {InPlaceButton::Insert, "Ajouter", "Insert.gif"},     {InPlaceButton::Change, "Modifier", "Edit.gif"},
    {InPlaceButton::Delete, "Supprimer", "Delete.gif"},   {InPlaceButton::Select, "Sélectionner", "Mark.gif"},
    {InPlaceButton::Close, "Fermer", "close-icon_32.jpg"}, {InPlaceButton::Help, "Aide", "Help.gif"},
};

// Ends an edit guard whatever the path out.
struct Guard {
    bool &flag;
    // Sets the flag on construction and clears it on destruction, so every early return in endRow
    // also clears ending_.
    explicit Guard(bool &f) : flag(f) { flag = true; }
    ~Guard() { flag = false; }
};

} // namespace

InPlaceList::InPlaceList(rt::Context &ctx, const InPlaceDesc &desc, rt::form::Services &services)
    : ctx_(ctx), desc_(desc), services_(services), table_(ctx.local<rt::db::TableSet>()[*desc.table])
{
    browser_ = std::make_unique<Browser>(table_);
    // Read failures go through readFailed; any other failure only shows the view error message.
    browser_->onFailure = [this](Browser::Failure f, const rt::db::Error &) {
        if (f == Browser::Failure::Read)
            readFailed();
        else
            services_.message(kViewError);
    };
    // kept_ is a record copy that later holds the row as it opened.
    kept_ = std::make_unique<rt::db::Record>(table_.record());

    setWindowTitle(desc.title);
    // Wide enough for the window manager to show the whole caption.
    setMinimumWidth(rt::win::captionWidth(desc.title));
    if (!desc.icon.isEmpty())
        setWindowIcon(rt::icons::icon(desc.icon));

    auto *main = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    main->addLayout(left, 1);
    list_ = new ListWidget(*browser_, this);
    setParts({.browser = browser_.get(), .list = list_, .fromLastPage = false});
    // A column is as wide as its caption with a sort mark, or as its text
    // (up to 24 characters) when no sample was given.
    std::vector<ListColumn> columns;
    for (const InPlaceColumn &c : desc.columns) {
        ListColumn column = c.column;
        // A column with no sample is sized from its length: length 40 gets 24 'n' characters,
        // length 10 gets 10.
        if (column.sample.isEmpty())
            column.sample = QString(std::min(c.length, 24), u'n');
        columns.push_back(std::move(column));
    }
    list_->setColumns(std::move(columns));
    list_->setToolTip(desc.listTip);
    if (!desc.sheetTabs.isEmpty()) {
        sheetTabs_ = new QTabBar(this);
        sheetTabs_->setExpanding(false);
        for (const QString &t : desc.sheetTabs)
            sheetTabs_->addTab(t);
        left->addWidget(sheetTabs_);
        // Switching the sheet tab forces a re-read at the current position.
        connect(sheetTabs_, &QTabBar::currentChanged, this, [this] { refresh(true); });
    }
    left->addWidget(list_, 1);
    if (desc.showCount)
        count_ = addCountLine(left, this);

    auto *column = new QVBoxLayout;
    main->addLayout(column);
    for (InPlaceButton b : desc.buttons) {
        for (const Caption &c : kCaptions) {
            if (c.which != b)
                continue;
            auto *button = new QPushButton(QString::fromUtf8(c.text), this);
            button->setIcon(rt::icons::icon(QString::fromLatin1(c.icon)));
            column->addWidget(button);
            buttons_.push_back({b, button});
        }
    }
    column->addStretch();

    // Connects a slot only when desc.buttons created that button.
    auto on = [this](InPlaceButton b, auto slot) {
        if (QPushButton *p = button(b))
            connect(p, &QPushButton::clicked, this, slot);
    };
    on(InPlaceButton::Insert, [this] { insertRow(); });
    on(InPlaceButton::Change, [this] { changeRow(); });
    on(InPlaceButton::Delete, [this] { deleteRow(); });
    on(InPlaceButton::Select, [this] { choose(); });
    on(InPlaceButton::Close, [this] { closeList(); });
    on(InPlaceButton::Help, [this] {
        if (desc_.help)
            desc_.help(*this);
    });

    list_->setButtons(button(InPlaceButton::Insert), button(InPlaceButton::Change), button(InPlaceButton::Delete),
                      button(InPlaceButton::Select));
    if (desc.menuSelectOnly)
        list_->setMenu([this] { return menuText(); }, {button(InPlaceButton::Select)});
    else
        list_->setMenu([this] { return menuText(); },
                       {button(InPlaceButton::Insert), button(InPlaceButton::Change), button(InPlaceButton::Delete),
                        button(InPlaceButton::Select)});
    list_->setHeaderSingleClick(desc.headerSingleClick);
    // After a header order the page is searched from the highlighted record in the new order. The
    // thumb is then set as a percentage: highlighted() 50 with count() 200 gives 25.
    connect(list_, &ListWidget::orderChanged, this, [this] {
        // The row highlighted before stays highlighted in the new order.
        if (browser_->hasRows())
            browser_->select(browser_->highlighted());
        browser_->reset(Browser::Start::Search);
        list_->sync();
        if (browser_->count() > 0 && browser_->hasRows())
            browser_->setThumb(int(browser_->highlighted() * 100 / browser_->count()));
        list_->sync();
        updateButtons();
    });
    connect(list_, &ListWidget::selectionChanged, this, [this] { updateButtons(); });
    // A new page size posts a Refresh event to the context instead of reading here.
    connect(list_, &ListWidget::pageSizeChanged, this, [this] { ctx_.post(rt::event::Refresh); });
    // Header resizes move the editors with the columns; see eventFilter.
    list_->view()->horizontalHeader()->installEventFilter(this);
    if (desc.headerFits)
        connect(list_->view()->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
                [this](int section) { list_->view()->resizeColumnToContents(section); });
    rt::win::applyCommonBehaviour(this, rt::win::Behaviour{true, false, true});
}

InPlaceList::~InPlaceList() = default;

QPushButton *InPlaceList::button(InPlaceButton b) const
{
    for (const auto &[which, p] : buttons_)
        if (which == b)
            return p;
    return nullptr;
}

QString InPlaceList::menuText() const
{
    // The select item gets a leading '~' when not selecting or with no rows, as Modifier and
    // Supprimer do when there are no rows.
    const QString choice = (selecting() && browser_->hasRows() ? QString() : QStringLiteral("~")) + desc_.selectCaption;
    if (desc_.menuSelectOnly)
        return choice;
    return (browser_->hasRows() ? QStringLiteral("Ajouter|Modifier|Supprimer|-|")
                                : QStringLiteral("Ajouter|~Modifier|~Supprimer|-|")) +
           choice;
}

QLineEdit *InPlaceList::editor(int c) const
{
    // An out-of-range column, including any column when no row is open, returns null.
    return c >= 0 && c < int(editors_.size()) ? editors_[size_t(c)] : nullptr;
}

void InPlaceList::updateButtons()
{
    const bool rows = browser_->hasRows();
    if (QPushButton *b = button(InPlaceButton::Change))
        b->setEnabled(rows);
    if (QPushButton *b = button(InPlaceButton::Delete))
        b->setEnabled(rows);
    if (QPushButton *b = button(InPlaceButton::Select)) {
        // The select button is shown and enabled only in selecting mode.
        b->setVisible(selecting());
        b->setEnabled(selecting());
    }
    // Not before the first read: a chooser opens on the label in the buffer.
    if (read_ && !rows && !editing()) {
        table_.record().clear();
        table_.record().clearMemos();
    }
}

void InPlaceList::updateCount()
{
    // The real number, whatever its size.
    if (count_)
        count_->setText(QString::number(browser_->count()));
}

void InPlaceList::refresh(bool forced)
{
    // Nothing reads while a row is open, after a read failure, or before opened_ is set.
    if (failed_ || editing())
        return;
    if (!opened_)
        return;
    // The first read applies the setup. Later forced reads, or a read the browser put off, re-read
    // around the current position.
    if (!read_ || forced || browser_->readPutOff()) {
        if (!read_) {
            read_ = true;
            Browser::Setup s;
            s.key = desc_.key;
            s.search = desc_.search;
            s.stops = desc_.stops;
            browser_->setSetup(s);
            // When startOnBuffer is set and the list is selecting, it opens on the record in the
            // buffer (Start::Search); otherwise at the top.
            browser_->reset(desc_.startOnBuffer && selecting() ? Browser::Start::Search : Browser::Start::Top);
        } else {
            browser_->reset(Browser::Start::Around);
        }
        if (failed_)
            return;
    }
    list_->sync();
    updateCount();
    updateButtons();
}

void InPlaceList::readFailed()
{
    readFailedOnce([this] { services_.message(kReadError, desc_.readErrorName); });
}

// --- Commands -------------------------------------------------------------

void InPlaceList::insertRow()
{
    // An open row is saved first. If it stays open, because it was refused or is still ending,
    // nothing else happens.
    if (editing())
        endRow(End::Save);
    if (editing() || failed_)
        return;
    table_.record().clear();
    table_.record().clearMemos();
    // The before hook sees the cleared buffer and may fill it; a false return cancels the insert.
    if (desc_.hooks.before && !desc_.hooks.before(*this, 1))
        return;
    openRow(1, 0);
}

bool InPlaceList::readHighlighted()
{
    if (editing())
        endRow(End::Save);
    if (editing() || failed_ || !browser_->hasRows())
        return false;
    // A row that cannot be read again shows the read error and blocks the action.
    if (browser_->rereadHighlighted() != 0) {
        services_.message(kReadError, desc_.readErrorName);
        return false;
    }
    return true;
}

void InPlaceList::changeRow()
{
    if (!readHighlighted())
        return;
    if (desc_.hooks.before && !desc_.hooks.before(*this, 2))
        return;
    openRow(2, 0);
}

void InPlaceList::deleteRow()
{
    if (!readHighlighted())
        return;
    if (desc_.mayDelete && !desc_.mayDelete(*this))
        return;
    if (desc_.hooks.before && !desc_.hooks.before(*this, 3))
        return;
    // Deletion opens no editors, so it sets the global request itself.
    ctx_.GLOBALREQUEST = 3;
    ctx_.VCRREQUEST = 0;
    // rc stays 3 when the confirmation is declined, so nothing is dropped and finish answers 2.
    int rc = 3;
    if (!desc_.behaviour.deleteAsks || services_.message(kConfirmDelete) == rt::msg::Ok)
        rc = desc_.hooks.remove ? desc_.hooks.remove(*this) : defaultRemove();
    // Only a successful removal drops the row from the page before finish re-reads around it.
    if (rc == 0)
        browser_->dropHighlighted();
    finish(3, rc == 0 ? 1 : 2, std::nullopt);
}

void InPlaceList::choose()
{
    if (!selecting())
        return;
    if (editing())
        endRow(End::Save);
    if (editing())
        return;
    // The chosen row's record is read into the buffer before the window closes with response 1.
    if (browser_->hasRows())
        browser_->rereadHighlighted();
    response_ = 1;
    close();
}

void InPlaceList::closeList()
{
    if (editing())
        endRow(End::Save);
    if (editing())
        return;
    // Closing a chooser, or a list with closeCancels, answers 2; a plain list answers 1.
    response_ = selecting() || desc_.closeCancels ? 2 : 1;
    close();
}

// --- The open row ---------------------------------------------------------

void InPlaceList::openRow(int request, int column, const rt::db::Record *prefill)
{
    ctx_.GLOBALREQUEST = request;
    ctx_.VCRREQUEST = 0;
    // A non-zero result from the prime hook ends the request at once with response 2, before any
    // editor opens.
    if (desc_.hooks.prime && desc_.hooks.prime(*this) != 0) {
        finish(request, 2, std::nullopt);
        return;
    }
    // The old key of the integrity layer: the record as the row opens.
    if (desc_.snapshot)
        services_.snapshot(ctx_, desc_.table->label());
    *kept_ = table_.record();
    if (request == 1) {
        Row row;
        row.records = {table_.record()};
        // A new row goes just below the highlighted one, or at index 0 when the page is empty.
        browser_->insertRow(browser_->hasRows() ? browser_->highlighted() + 1 : 0, std::move(row));
    }
    request_open_ = request;
    openRowIndex_ = browser_->highlighted();
    list_->holdScrolling(true); // the entries lie over the row
    list_->sync();
    for (const InPlaceColumn &c : desc_.columns) {
        auto *e = new QLineEdit(list_->view()->viewport());
        // A length of 0 or less sets no limit of its own; 32767 is QLineEdit's default maximum.
        e->setMaxLength(c.length > 0 ? c.length : 32767);
        // A pre-filled row differs from the record as it opened: it is
        // written even when nothing is typed over it.
        e->setText(trimmedRight((prefill ? *prefill : table_.record()).text(c.field)));
        e->setFrame(false);
        e->installEventFilter(this);
        if (c.prepare)
            c.prepare(e);
        editors_.push_back(e);
    }
    // The clamp keeps the focused column in range: column 5 with three editors gives 2.
    column_ = std::clamp(column, 0, int(editors_.size()) - 1);
    placeEditors();
    for (QLineEdit *e : editors_)
        e->show();
    editors_[size_t(column_)]->setFocus(Qt::OtherFocusReason);
    editors_[size_t(column_)]->selectAll();
}

void InPlaceList::placeEditors()
{
    if (editors_.empty())
        return;
    QTableView *v = list_->view();
    for (size_t c = 0; c < editors_.size(); ++c) {
        // Each editor covers its cell in the open row; scrolling is held so the cells stay where
        // the editors are.
        const QModelIndex index = v->model()->index(openRowIndex_, int(c));
        editors_[c]->setGeometry(v->visualRect(index));
    }
}

void InPlaceList::closeEditors()
{
    // editors_ is swapped out first so it is already empty while the editors are torn down.
    // deleteLater avoids deleting an editor inside its own event handling.
    std::vector<QLineEdit *> gone;
    gone.swap(editors_);
    for (QLineEdit *e : gone) {
        e->removeEventFilter(this);
        e->hide();
        e->deleteLater();
    }
    request_open_ = 0;
    openRowIndex_ = -1;
    list_->holdScrolling(false);
}

void InPlaceList::entriesToBuffer()
{
    // Columns and editors share indexes; each editor's trimmed text goes to its column's field.
    for (size_t c = 0; c < editors_.size(); ++c)
        table_.record().setText(desc_.columns[c].field, trimmedRight(editors_[c]->text()));
}

bool InPlaceList::rowChanged() const
{
    for (size_t c = 0; c < editors_.size(); ++c)
        if (trimmedRight(editors_[c]->text()) != trimmedRight(kept_->text(desc_.columns[c].field)))
            return true;
    return false;
}

int InPlaceList::endCode(int setting, bool tab) const
{
    // Only the low three bits choose the ending, and 0 means save, or 4 for Tab. endRow maps 1 to
    // save, 2 to drop and any other code to asking. For example, setting 10 gives 2 (drop), and 0
    // with Tab gives 4 (ask).
    const int low = setting & 7;
    if (low == 0)
        return tab ? 4 : 1;
    return low;
}

void InPlaceList::endRow(End how, Then then)
{
    // A second call while ending is ignored, such as one from a focus loss during the question
    // box.
    if (!editing() || ending_)
        return;
    std::optional<View::Anchor> written;
    const int request = request_open_;
    const int column = column_;
    bool wrote = false;
    {
        Guard guard(ending_);
        if (how == End::Ask) {
            // Ask with nothing changed ends like a save that writes nothing.
            if (!rowChanged()) {
                how = End::Save; // ends without a write
            } else {
                rt::msg::Box box;
                box.caption = QStringLiteral("Update Cancelled");
                box.text = QStringLiteral("Do you want to save the changes to this record?");
                box.icon = rt::msg::Icon::Question;
                box.buttons = rt::msg::Yes | rt::msg::No | rt::msg::Cancel;
                box.defaultButton = rt::msg::No; // Enter keeps the record as it was
                const int answer = rt::msg::show(box, this);
                if (answer == rt::msg::Cancel) {
                    // Cancel keeps the row open and returns focus to its current entry.
                    editors_[size_t(column_)]->setFocus();
                    return;
                }
                how = answer == rt::msg::Yes ? End::Save : End::Drop;
            }
        }
        // A save writes only when the entries differ from kept_.
        if (how == End::Save && rowChanged()) {
            // The row as it opened with the entries over it (a click on
            // another row has put that row into the buffer meanwhile).
            table_.record() = *kept_;
            entriesToBuffer();
            // Request 1 adds through the insert hook or addRecord; other requests update through
            // the update hook or defaultUpdate. Any non-zero code refuses the write.
            const int rc = request == 1 ? (desc_.hooks.insert ? desc_.hooks.insert(*this) : addRecord())
                                        : (desc_.hooks.update ? desc_.hooks.update(*this) : defaultUpdate());
            if (rc != 0) {
                // Refused: the buffer takes the kept record back, the row stays open.
                table_.record() = *kept_;
                if (QLineEdit *e = editor(column_))
                    e->setFocus();
                return;
            }
            // The anchor of the written buffers is taken before kept_ is restored, so finish can
            // place the page on the written record.
            written = browser_->view().anchorOfBuffers();
            wrote = true;
        }
        const int openAt = openRowIndex_;
        closeEditors();
        // A new row is a placeholder on the page and is dropped in every case; when the record was
        // written, finish places the page on it.
        if (request == 1) {
            if (!wrote && desc_.hooks.cancelNew)
                desc_.hooks.cancelNew(*this);
            browser_->dropHighlighted();
            if (!wrote && openAt > 0 && browser_->hasRows())
                browser_->select(openAt - 1); // back on the row highlighted before
        }
        // The buffer goes back to the record as the row opened, written or not.
        table_.record() = *kept_;
        finish(request, wrote ? 1 : 2, written);
    }
    // Past this point the guard has ended, so opening the next row is not blocked by ending_.
    if (then == Then::Stay || failed_)
        return;
    // Bit 16 of the arrow setting keeps the current column for the next row; otherwise the next
    // row opens at column 0.
    const int keepColumn = (desc_.behaviour.arrow & 16) ? column : 0;
    // Down after a new row opens another blank new row.
    if (request == 1 && then == Then::Next) {
        table_.record().clear();
        table_.record().clearMemos();
        if (desc_.hooks.before && !desc_.hooks.before(*this, 1))
            return;
        openRow(1, keepColumn);
        return;
    }
    // The same request on the next or previous row; at either end of the
    // table the highlight cannot move and the same row opens again. Up on a
    // new row opens another below the row then highlighted, holding its
    // values.
    if (!browser_->hasRows())
        return;
    // A new row dropped has handed the highlight to the row above it already.
    if (request != 1 || wrote) {
        browser_->scroll(then == Then::Next ? Browser::Scroll::LineDown : Browser::Scroll::LineUp);
        list_->sync();
    }
    // The next row's record must read back; otherwise no row opens.
    if (browser_->rereadHighlighted() != 0)
        return;
    std::optional<rt::db::Record> prefill;
    if (request == 1) {
        // The prefill copy makes the entries differ from the cleared kept_, so the new row is
        // written even when left untouched.
        prefill = table_.record();
        table_.record().clear();
        table_.record().clearMemos();
    }
    if (desc_.hooks.before && !desc_.hooks.before(*this, request))
        return;
    openRow(request, keepColumn, prefill ? &*prefill : nullptr);
}

void InPlaceList::finish(int request, int response, std::optional<View::Anchor> written)
{
    ctx_.GLOBALRESPONSE = response;
    // A written record places the page on it; otherwise the page is read around where it stood.
    if (written)
        browser_->locateRecord(*written);
    else
        browser_->readPage(Browser::Start::Around);
    if (failed_)
        return;
    browser_->recount();
    if (browser_->hasRows())
        browser_->select(browser_->highlighted());
    list_->sync();
    updateCount();
    updateButtons();
    list_->setFocus();
    if (desc_.hooks.after)
        desc_.hooks.after(*this, request, response);
    // The global request is cleared only after the after hook has seen it.
    ctx_.GLOBALREQUEST = 0;
}

// --- Writes ---------------------------------------------------------------

bool InPlaceList::nameDuplicates()
{
    bool any = false;
    const auto &keys = desc_.table->keys();
    for (int k = 0; k < int(keys.size()); ++k) {
        // Only unique keys that the table reports as duplicated get a message, one per key.
        if (!keys[size_t(k)].unique() || !table_.duplicates(k))
            continue;
        services_.message(kDuplicate, services_.keyLabel(*desc_.table, k));
        any = true;
    }
    return any;
}

int InPlaceList::addRecord()
{
    const int rc = table_.add();
    if (rc == 0)
        return 0;
    if (rc == rt::db::kDuplicateKey) {
        // When no unique key reports a duplicate, the key the table names gets the message.
        if (!nameDuplicates())
            services_.message(kDuplicate, services_.keyLabel(*desc_.table, table_.duplicateKey()));
    } else {
        services_.message(kCreateError);
    }
    // Every failure returns 3, so endRow keeps the row open.
    return 3;
}

int InPlaceList::defaultUpdate()
{
    for (;;) {
        const int rc = services_.updateRecord(ctx_, desc_.table->label());
        if (rc == 0)
            return 0;
        // A 2 from updateRecord gives up without asking. Other failures ask whether to retry and
        // loop while the answer is Yes.
        if (rc == 2 || services_.message(kUpdateRetry) != rt::msg::Yes)
            return 3;
    }
}

int InPlaceList::defaultRemove()
{
    for (;;) {
        if (services_.deleteRecord(ctx_, desc_.table->label()) == 0)
            return 0;
        // Loops for as long as the retry message is answered Yes.
        if (services_.message(kDeleteRetry) != rt::msg::Yes)
            return 3;
    }
}

// --- Events ---------------------------------------------------------------

bool InPlaceList::eventFilter(QObject *watched, QEvent *e)
{
    // Header resizes re-place the editors once the event loop runs again, after the header has its
    // new sizes.
    if (watched == list_->view()->horizontalHeader() && e->type() == QEvent::Resize)
        QMetaObject::invokeMethod(this, [this] { placeEditors(); }, Qt::QueuedConnection);
    auto *entry = qobject_cast<QLineEdit *>(watched);
    const auto it = std::find(editors_.begin(), editors_.end(), entry);
    // Only events on the open row's editors are handled here.
    if (!entry || it == editors_.end())
        return QWidget::eventFilter(watched, e);
    const int c = int(it - editors_.begin());
    const InPlaceBehaviour &b = desc_.behaviour;
    auto endBy = [this](int code, Then then) {
        endRow(code == 1 ? End::Save : code == 2 ? End::Drop : End::Ask, then);
    };
    if (e->type() == QEvent::FocusIn) {
        // Tracks the focused entry so a refused write returns focus to it and the next row can
        // keep it.
        column_ = c;
    } else if (e->type() == QEvent::FocusOut) {
        // Leaving the row (not for one of its own entries, nor for a box it
        // asked) ends it as the setting says.
        QMetaObject::invokeMethod(
            this,
            [this, b] {
                // Runs when the event loop comes back. Focus that moved to another entry of the
                // row, or a modal box on screen, does not end the row.
                if (!editing() || ending_ || QApplication::activeModalWidget())
                    return;
                for (QLineEdit *x : editors_)
                    if (x->hasFocus())
                        return;
                const int code = endCode(b.focusLoss, false);
                endRow(code == 1 ? End::Save : code == 2 ? End::Drop : End::Ask);
            },
            Qt::QueuedConnection);
    } else if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        switch (k->key()) {
        case Qt::Key_Tab:
            // Tab moves to the next entry, and on the last entry it ends the row by the tab
            // setting, which asks when the setting is 0.
            if (c + 1 < int(editors_.size()))
                editors_[size_t(c + 1)]->setFocus(Qt::TabFocusReason);
            else
                endBy(endCode(b.tab, true), Then::Stay);
            return true;
        case Qt::Key_Backtab:
            if (c > 0)
                editors_[size_t(c - 1)]->setFocus(Qt::BacktabFocusReason);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            endBy(endCode(b.enter, false), Then::Stay);
            return true;
        case Qt::Key_Escape:
            endRow(End::Drop);
            return true;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return true; // the page stays while a row is open
        case Qt::Key_Down:
        case Qt::Key_Up:
            // Bit 8 of the arrow setting makes Up and Down continue on the previous or next row
            // after ending this one.
            endBy(endCode(b.arrow, false),
                  (b.arrow & 8) ? (k->key() == Qt::Key_Down ? Then::Next : Then::Previous) : Then::Stay);
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, e);
}

bool InPlaceList::event(QEvent *e)
{
    // Any layout request or resize of the window re-places the editors, queued until the geometry
    // is final.
    if (e->type() == QEvent::LayoutRequest || e->type() == QEvent::Resize)
        QMetaObject::invokeMethod(this, [this] { placeEditors(); }, Qt::QueuedConnection);
    return ListWindow::event(e);
}

void InPlaceList::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // Back from another window: what it changed meanwhile shows.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && read_ && !editing() && !ending_)
        refresh(true);
}

void InPlaceList::closeEvent(QCloseEvent *e)
{
    if (editing()) {
        const int code = endCode(desc_.behaviour.focusLoss, false);
        // A close with an open row ends it as a focus loss would. If the row stays open, the close
        // is refused unless the context is closing down.
        endRow(code == 1 ? End::Save : code == 2 ? End::Drop : End::Ask);
        if (editing() && !ctx_.closingDown()) {
            e->ignore();
            return;
        }
    }
    // The highlighted record stays in the buffer, as stored.
    if (!failed_ && browser_->hasRows() && response_ != 1)
        browser_->rereadHighlighted();
    // The header sort is dropped on every close that gets this far.
    browser_->clearSort();
    services_.savePlacement(desc_.procedure, desc_.iniFile, this);
    e->accept();
}

rt::Task<int> InPlaceList::exec()
{
    // request_ keeps the caller's request before the globals are reset for the list's own
    // commands.
    request_ = ctx_.GLOBALREQUEST;
    list_->setSelecting(selecting());
    ctx_.GLOBALREQUEST = 0;
    ctx_.GLOBALRESPONSE = 0;
    updateButtons();
    {
        // inUse lives only for the window's run in the context.
        rt::db::TablesInUse inUse({&table_}, [this](rt::db::Table &t) { services_.openTable(ctx_, t); });
        services_.restorePlacement(desc_.procedure, desc_.iniFile, this);
        co_await ctx_.run(*this);
    }
    // A run that set no response answers 2.
    ctx_.GLOBALRESPONSE = response_ ? response_ : 2;
    co_return ctx_.GLOBALRESPONSE;
}

rt::Task<int> runInPlaceList(rt::Context &ctx, const InPlaceDesc &desc, rt::form::Services &services)
{
    InPlaceList list(ctx, desc, services);
    co_return co_await list.exec();
}

} // namespace rt::list
