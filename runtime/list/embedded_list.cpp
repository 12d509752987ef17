/*
 * Implements a list embedded in a form that shows one table's rows through a Browser, limited by a
 * range value on the first component of a chosen key, and runs insert, change and delete through
 * an update form. The constructor builds the list, its three buttons and a side column, and wires
 * the Browser's failure callback. setDesc and setRange prepare a read; refresh then chooses
 * between a full load, a forced re-read, or only reselecting the highlighted row. Every read ends
 * in afterRead, which syncs the widget and buttons and emits pageRead. While act awaits the form,
 * acting_ blocks refreshes, tab changes and size-driven re-reads.
 */
#include "runtime/list/embedded_list.h"

#include "runtime/form/services.h"
#include "runtime/list/menu_text.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace rt::list {

using rt::db::Record;

EmbeddedList::EmbeddedList(rt::Context &ctx, rt::form::Services &services, rt::db::Table &table, QWidget *parent)
    : QWidget(parent), ctx_(ctx), services_(services), browser_(table)
{
    // The buttons sit under the list in a column that takes all the stretch. side_ stays to the
    // right of it for row details.
    auto *main = new QHBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout;
    column_ = column;
    main->addLayout(column, 1);
    list_ = new ListWidget(browser_, this);
    column->addWidget(list_, 1);
    auto *buttons = new QHBoxLayout;
    insert_ = new QPushButton(QStringLiteral("Ajouter"), this);
    change_ = new QPushButton(QStringLiteral("Modifier"), this);
    delete_ = new QPushButton(QStringLiteral("Supprimer"), this);
    insert_->setObjectName(QStringLiteral("insert"));
    change_->setObjectName(QStringLiteral("change"));
    delete_->setObjectName(QStringLiteral("delete"));
    buttons->addStretch();
    for (QPushButton *b : {insert_, change_, delete_}) {
        // With autoDefault off, a focused button never becomes the default button that Enter
        // presses in a dialog.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    column->addLayout(buttons);
    side_ = new QVBoxLayout;
    main->addLayout(side_);

    connectButtons();

    // A View failure only shows message 36 and leaves the list's state alone. Any other failure
    // disables the list, shows message 35 with the table name, and queues readFailed.
    browser_.onFailure = [this](Browser::Failure f, const rt::db::Error &) {
        if (f == Browser::Failure::View) {
            services_.message(36);
            return;
        }
        // After the first failure, later failures are silent, so each list gives one message and
        // one readFailed.
        if (failed_)
            return;
        failed_ = true;
        usable_ = false;
        services_.message(35, desc_.tableName);
        // Queued, so readFailed reaches the form after the current read has unwound, not in the
        // middle of it.
        QMetaObject::invokeMethod(this, [this] { emit readFailed(); }, Qt::QueuedConnection);
    };
    connect(list_, &ListWidget::selectionChanged, this, [this] { emit selectionChanged(); });
    connect(list_, &ListWidget::orderChanged, this, &EmbeddedList::headerOrder);
    // This is skipped before the first load, on an unusable list and while a form is open. It also
    // waits until the height fits a different number of rows than the last read.
    connect(list_, &ListWidget::pageSizeChanged, this, [this] {
        // The page follows the height: more rows around the same ones.
        if (loaded_ && usable_ && !acting_ && browser_.pageSize() != readRows_) {
            browser_.readPage(Browser::Start::Around);
            afterRead();
        }
    });
    // Runs before any load, when usable_ is false, so all three buttons start disabled.
    updateActions();
}

EmbeddedList::~EmbeddedList() = default;

int EmbeddedList::join(rt::db::Table &joined, const QString &localField, const QString &joinedField)
{
    return browser_.view().join(joined, localField, joinedField);
}

int EmbeddedList::join(rt::db::Table &joined, const QString &localField, const QString &joinedField,
                       View::Rows rows)
{
    return browser_.view().join(joined, localField, joinedField, rows);
}

void EmbeddedList::connectButtons()
{
    list_->setButtons(insert_, change_, delete_);
    // The menu text is built on demand by menuText. It uses the same conditions as updateActions,
    // so menu and buttons agree.
    list_->setMenu([this] { return menuText(); }, {insert_, change_, delete_});
    // Each click spawns act as a task in the context instead of awaiting it. act ignores clicks
    // while another action runs.
    connect(insert_, &QPushButton::clicked, this, [this] { ctx_.spawn(act(rt::request::Insert)); });
    connect(change_, &QPushButton::clicked, this, [this] { ctx_.spawn(act(rt::request::Change)); });
    connect(delete_, &QPushButton::clicked, this, [this] { ctx_.spawn(act(rt::request::Delete)); });
}

void EmbeddedList::adoptButtons(QPushButton *insert, QPushButton *change, QPushButton *remove)
{
    // Only the connections from the list's own buttons to this list are cut. Those buttons are
    // hidden, not deleted.
    for (QPushButton *own : {insert_, change_, delete_}) {
        disconnect(own, nullptr, this, nullptr);
        own->hide();
    }
    insert_ = insert;
    change_ = change;
    delete_ = remove;
    // Reapplies the stored refusal texts to the adopted buttons before wiring them.
    setRefusals(refuseInsert_, refuseRemove_);
    connectButtons();
    updateActions();
}

void EmbeddedList::setInsertAllowed(bool allowed)
{
    insertAllowed_ = allowed;
    updateActions();
}

// Each call inserts right above the list, so successive widgets stack above it in call order.
void EmbeddedList::addAbove(QWidget *widget) { column_->insertWidget(column_->indexOf(list_), widget); }

void EmbeddedList::setDesc(EmbeddedDesc desc)
{
    desc_ = std::move(desc);
    list_->setColumns(desc_.columns);
    // A new description forces a full load at the next refresh, even when range and key are
    // unchanged.
    loaded_ = false;
}

// Only stores the value. refresh compares it with loadedRange_ to decide on a reload.
void EmbeddedList::setRange(std::optional<qint64> value) { range_ = value; }

QString EmbeddedList::menuText() const
{
    const bool rows = usable_ && browser_.hasRows();
    return buttonItem(insert_, usable_ && insertAllowed_) + u'|' + buttonItem(change_, rows) + u'|' +
           buttonItem(delete_, rows);
}

// --- Reading ---------------------------------------------------------------------

// Opens the view on the range and reads the first page. The key's first
// component is the range field: without a range, or with a key that has
// none, the list may show nothing.
void EmbeddedList::load()
{
    const rt::db::TableDecl &decl = browser_.table().decl();
    // keyOk guards the index into keys(). A negative or out-of-range key, or a key with no
    // components, leaves the list empty and unusable.
    const bool keyOk = desc_.key >= 0 && desc_.key < int(decl.keys().size()) &&
                       !decl.keys()[size_t(desc_.key)].components.empty();
    // Once failed_ is set, every load takes this path. A missing range does too, unless the whole
    // table is shown.
    if (failed_ || (!range_ && !desc_.wholeTable) || !keyOk) {
        usable_ = false;
        browser_.clear();
        afterRead();
        return;
    }
    const rt::db::KeyComponent &first = decl.keys()[size_t(desc_.key)].components.front();
    // The range field is table 0's slot of the key's first component, and its type decides how it
    // is compared.
    const FieldRef rangeField{0, first.slot, decl.fields()[size_t(first.field)].type.isText()};
    Browser::Setup s;
    s.key = desc_.key;
    // Whole-table mode sets no range value and uses only the filter, plus the locator if one is
    // valid.
    if (desc_.wholeTable) {
        s.condition = desc_.filter;
        if (desc_.locator.valid())
            s.search = {desc_.locatorKind, desc_.locator};
        browser_.setSetup(std::move(s));
        browser_.setVisible(true);
        browser_.reset(Browser::Start::Top);
        // The list is usable only if reset reported no failure and the view actually opened.
        usable_ = !failed_ && browser_.view().isOpen();
        if (!usable_)
            browser_.clear();
        afterRead();
        return;
    }
    Record::Value v;
    // A text field compares as text: range 42 is searched as the exact string "42". A numeric
    // field compares with the integer 42.
    if (rangeField.text)
        v.s = QString::number(*range_);
    else
        v.i = *range_;
    s.range = v;
    Cond range = rangeField.text ? Cond::equal(rangeField, v.s, Case::Exact) : Cond::equal(rangeField, *range_);
    // The range condition is combined with the filter only when a filter exists.
    s.condition = desc_.filter.isNone() ? range : range && desc_.filter;
    // locatorOnRange makes typed characters search on the range field itself, taking precedence
    // over any locator field.
    if (desc_.locatorOnRange)
        s.search = {desc_.locatorKind, rangeField};
    else if (desc_.locator.valid())
        s.search = {desc_.locatorKind, desc_.locator};
    browser_.setSetup(std::move(s));
    browser_.setVisible(true); // read now, shown or not: the form's buffers follow the list
    browser_.reset(Browser::Start::Top);
    usable_ = !failed_ && browser_.view().isOpen();
    if (!usable_)
        browser_.clear(); // a view that could not open shows nothing
    afterRead();
}

void EmbeddedList::afterRead()
{
    // Remembered so the resize and show handlers re-read only when the page size has actually
    // changed.
    readRows_ = browser_.pageSize();
    if (usable_ && browser_.hasRows())
        browser_.select(browser_.highlighted());
    list_->sync();
    updateActions();
    emit pageRead();
}

void EmbeddedList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shown at last: the list's height gives the page size.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (loaded_ && usable_ && !acting_ && browser_.pageSize() != readRows_) {
                browser_.readPage(Browser::Start::Around);
                afterRead();
            }
        },
        Qt::QueuedConnection);
}

void EmbeddedList::updateActions()
{
    insert_->setEnabled(usable_ && insertAllowed_);
    change_->setEnabled(usable_ && browser_.hasRows());
    delete_->setEnabled(usable_ && browser_.hasRows());
}

void EmbeddedList::refresh(bool forced)
{
    // Ignored while an update form is open; act re-reads on its own when the form returns.
    if (acting_)
        return;
    // The current tab may change key and range before the comparison below.
    applyRangeTab();
    // No load yet, or any change of range or key, reloads from the first row. For example, with
    // range 7 loaded and 8 now set, loadedRange_ becomes 8 and load runs.
    if (!loaded_ || range_ != loadedRange_ || desc_.key != loadedKey_) {
        loaded_ = true;
        loadedRange_ = range_;
        loadedKey_ = desc_.key;
        load();
        return;
    }
    // A forced refresh re-reads the page at its position and recounts; linked lists do this after
    // a header order.
    if (forced && usable_) {
        browser_.setVisible(true);
        browser_.readPage(Browser::Start::Around);
        browser_.recount();
        afterRead();
        return;
    }
    // Unforced with nothing changed, there is no read: only the highlighted row is selected again
    // so the buffers follow it.
    if (usable_ && browser_.hasRows())
        browser_.select(browser_.highlighted());
}

int EmbeddedList::syncRecord()
{
    // Returns 0 when there is nothing to read, so an empty or unusable list never blocks the
    // form's action.
    if (!usable_ || !browser_.hasRows())
        return 0;
    return browser_.rereadHighlighted();
}

// --- Header order ----------------------------------------------------------------

void EmbeddedList::headerOrder()
{
    // An unusable list drops the sort the header set instead of reading with it.
    if (!usable_) {
        browser_.clearSort();
        list_->sync();
        return;
    }
    browser_.setVisible(true);
    list_->readKeepingRow();
    afterRead();
    emit orderChanged();
}

// --- Actions ---------------------------------------------------------------------

void EmbeddedList::prepareInsert()
{
    rt::db::Table &t = browser_.table();
    // The buffer is cleared, then only the link field is set, so the form starts on an empty
    // record tied to the current range.
    t.record().clear();
    t.record().clearMemos();
    const rt::db::TableDecl &decl = t.decl();
    const rt::db::KeyComponent &first = decl.keys()[size_t(desc_.key)].components.front();
    if (!desc_.wholeTable) { // the link to the form's record
        if (decl.fields()[size_t(first.field)].type.isText())
            t.record().slot(first.slot).s = QString::number(*range_);
        else
            t.record().slot(first.slot).i = *range_;
    }
    // Runs after the link field is set, so the hook can read it.
    if (desc_.beforeInsert)
        desc_.beforeInsert();
}

bool EmbeddedList::moveFor(int vcr)
{
    // The anchor row before the move tells whether the scroll moved at all.
    const Row *before = browser_.highlightedRow();
    const qint64 was = before ? before->anchor.row : 0;
    switch (vcr) {
    case rt::vcr::Next: browser_.scroll(Browser::Scroll::LineDown); break;
    case rt::vcr::Previous: browser_.scroll(Browser::Scroll::LineUp); break;
    case rt::vcr::PageForward: browser_.scroll(Browser::Scroll::PageDown); break;
    case rt::vcr::PageBack: browser_.scroll(Browser::Scroll::PageUp); break;
    case rt::vcr::First: browser_.scroll(Browser::Scroll::Top); break;
    case rt::vcr::Last: browser_.scroll(Browser::Scroll::Bottom); break;
    default: return false;
    }
    list_->sync();
    const Row *now = browser_.highlightedRow();
    // No move returns false, as with Next on the last row. Otherwise the new row's record is read,
    // and a failed read also gives false.
    if (!now || now->anchor.row == was)
        return false;
    return browser_.rereadHighlighted() == 0;
}

// On the record the form wrote: its position (or its id) places the page
// on it, earlier rows filling the page when too few follow. A list ordered
// by a header shows the first page of its order.
void EmbeddedList::locateWritten()
{
    // Under a header sort the written record is not located; the page restarts at the top of that
    // order.
    if (browser_.sortActive()) {
        browser_.readPage(Browser::Start::Top);
        return;
    }
    rt::db::Table &t = browser_.table();
    // First tries the table's stored position. If that fails and the table has both an ID field
    // and a KEY_ID key, it tries a get on KEY_ID.
    bool found = t.position().valid() && t.reget(t.position()) == rt::db::kOk;
    if (!found && t.decl().fieldIndex(QStringLiteral("ID")) >= 0 && t.decl().keyIndex(QStringLiteral("KEY_ID")) >= 0)
        found = t.get(QStringLiteral("KEY_ID")) == rt::db::kOk;
    if (!found) {
        // When neither finds the record, the page is read around where it stood.
        browser_.readPage(Browser::Start::Around);
        return;
    }
    browser_.locateRecord(browser_.view().anchorOfBuffers());
}

rt::Task<> EmbeddedList::act(int request)
{
    // Returns at once while another action runs, on an unusable list, or when no update form is
    // set.
    if (acting_ || !usable_ || !desc_.form)
        co_return;
    if (request == rt::request::Insert && !insertAllowed_)
        co_return;
    if (request != rt::request::Insert && !browser_.hasRows())
        co_return;
    // Insert prepares a fresh buffer. Change and delete first re-read the highlighted row so the
    // form works on the stored record.
    if (request == rt::request::Insert) {
        prepareInsert();
    } else if (browser_.rereadHighlighted() != rt::db::kOk) {
        // Gone meanwhile (another station): the page shows what is left.
        browser_.readPage(Browser::Start::Around);
        browser_.recount();
        afterRead();
        co_return;
    }
    // The form's run may destroy this list. The QPointer lets each continuation check that this
    // object still exists.
    QPointer<EmbeddedList> self(this);
    acting_ = true;
    rt::form::VcrNavigator navigator;
    navigator.clearForInsert = [self] {
        if (self)
            self->prepareInsert();
    };
    navigator.move = [self](int vcr) { return self && self->moveFor(vcr); };
    const int response = co_await rt::form::callWithNavigation(ctx_, request, desc_.form, navigator);
    // If the list is gone, none of its members may be touched, not even acting_.
    if (!self)
        co_return; // the form around the list closed meanwhile
    acting_ = false;
    ctx_.GLOBALREQUEST = rt::request::None;
    const bool completed = response == rt::response::Completed;
    if (!failed_) {
        // A completed insert or change locates the written record. A completed delete drops its
        // row first. A cancel only re-reads around the old position.
        if (completed && request != rt::request::Delete) {
            locateWritten();
        } else {
            if (completed)
                browser_.dropHighlighted();
            browser_.readPage(Browser::Start::Around);
        }
        browser_.recount();
    }
    // Runs even after a failure, so the widget and buttons show the emptied state.
    afterRead();
    list_->setFocus();
    emit acted(request, response);
}

void linkEmbeddedLists(const std::vector<EmbeddedList *> &lists)
{
    // Every ordered pair of distinct lists is connected. With three lists that makes six
    // connections, and a header order in one forces refresh(true) in the other two.
    for (EmbeddedList *a : lists)
        for (EmbeddedList *b : lists)
            if (a != b)
                QObject::connect(a, &EmbeddedList::orderChanged, b, [b] { b->refresh(true); });
}

// --- Ranges chosen by tabs, refusals -------------------------------------------------

QTabBar *EmbeddedList::setRangeTabs(std::vector<RangeTab> tabs)
{
    rangeTabList_ = std::move(tabs);
    if (!rangeTabs_) {
        rangeTabs_ = new QTabBar(this);
        rangeTabs_->setObjectName(QStringLiteral("rangeTabs"));
        rangeTabs_->setExpanding(false);
        addAbove(rangeTabs_);
        // The bar and its connection are created once; later calls reuse them.
        connect(rangeTabs_, &QTabBar::currentChanged, this, [this](int index) {
            // A tab switch during an action does not read; the next refresh applies the new tab.
            if (acting_)
                return;
            refresh();
            emit rangeTabChanged(index);
        });
    }
    // The blocker keeps the removals and setCurrentIndex(0) from triggering a refresh and
    // rangeTabChanged.
    const QSignalBlocker block(rangeTabs_);
    while (rangeTabs_->count() > 0)
        rangeTabs_->removeTab(0);
    for (const RangeTab &t : rangeTabList_)
        rangeTabs_->addTab(t.caption);
    rangeTabs_->setCurrentIndex(0);
    // Only sets key and range; the read waits for the next refresh.
    applyRangeTab();
    return rangeTabs_;
}

int EmbeddedList::rangeTab() const { return rangeTabs_ ? rangeTabs_->currentIndex() : -1; }

// The chosen tab's key and range value for the next read.
void EmbeddedList::applyRangeTab()
{
    const int i = rangeTab();
    // With no bar, or an index outside the tab list, key and range stay as they were.
    if (i < 0 || i >= int(rangeTabList_.size()))
        return;
    const RangeTab &t = rangeTabList_[size_t(i)];
    desc_.key = t.key;
    // A tab without a value function gives no range, so load shows nothing unless wholeTable is
    // set.
    range_ = t.value ? t.value() : std::nullopt;
}

void EmbeddedList::setRefusals(const QString &insertOrChange, const QString &remove)
{
    refuseInsert_ = insertOrChange;
    refuseRemove_ = remove;
    // Insert and change share one refusal text; delete has its own.
    ListWidget::setRefusal(insert_, insertOrChange);
    ListWidget::setRefusal(change_, insertOrChange);
    ListWidget::setRefusal(delete_, remove);
}

} // namespace rt::list
