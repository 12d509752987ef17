/*
 * Builds and runs a lookup window over one table: a Browser reads pages under the current tab's
 * setup, a ListWidget shows them, and the side buttons, the popup menu and a quick-add form act on
 * the highlighted row. refresh is where the tab, the letter and the watched value decide whether
 * the Browser is reset and from which start; it then syncs the list and the row-dependent buttons.
 * busy_ blocks refreshes, choices and second runs while a called form or tab button runs, and
 * failed_ stops further reads after a read error. response_ carries the outcome from end() through
 * closeEvent to the value exec returns.
 */
#include "runtime/list/picker.h"

#include "runtime/form/services.h"
#include "runtime/list/letter_tabs.h"
#include "runtime/icons.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QTabWidget>
#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace rt::list {

namespace {

// Message numbers for services_.message: the first when a row cannot be read, with
// desc.readErrorName as its text, the second for the Browser's other failures.
constexpr int kReadError = 35;
constexpr int kViewError = 36;

QPushButton *button(const QString &text, const QString &icon, const QString &tip, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    if (!icon.isEmpty())
        b->setIcon(rt::icons::icon(icon));
    b->setToolTip(tip);
    b->setMinimumHeight(60);
    return b;
}

} // namespace

// The locator and the stops both use `fieldName`; the locator stays unset for SearchKind::None, so
// that tab has no type-ahead, while the stops are always set.
PickerTab namedTab(const rt::db::TableDecl &decl, const QString &caption, const QString &key, SearchKind locator,
                   const QString &fieldName, StopsKind stops, int length)
{
    PickerTab t;
    t.caption = caption;
    t.key = decl.keyIndex(key);
    if (locator != SearchKind::None)
        t.search = {locator, field(decl, fieldName)};
    t.stops = {stops, field(decl, fieldName), length};
    return t;
}

// table_ is the caller context's TableSet buffer for desc.table, which is where a choice is left.
// Order matters below: the Browser exists before its joins and failure handler, and every button
// exists before setButtons and setMenu receive them.
Picker::Picker(rt::Context &ctx, const PickerDesc &desc, PickerCall call, rt::form::Services &services)
    : ctx_(ctx), desc_(desc), call_(std::move(call)), services_(services),
      table_(ctx.local<rt::db::TableSet>()[*desc.table])
{
    browser_ = std::make_unique<Browser>(table_);
    if (desc.joins)
        desc.joins(browser_->view(), ctx);
    // A read failure ends the call through readFailed; any other Browser failure only shows
    // message 36.
    browser_->onFailure = [this](Browser::Failure f, const rt::db::Error &) {
        if (f == Browser::Failure::Read)
            readFailed();
        else
            services_.message(kViewError);
    };

    setWindowTitle(desc.title);
    if (!desc.icon.isEmpty())
        setWindowIcon(rt::icons::icon(desc.icon));

    auto *main = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    main->addLayout(left, 1);
    // Without named tabs the letter tabs are the only bar and setupFor takes their index as the
    // tab; with named tabs a single tab hides the bar, and lettersWithTabs adds the letters as a
    // second bar above it. A firstTab answer is clamped, so 7 with three tabs opens the last one.
    if (desc.tabs.empty()) {
        tabs_ = makeLetterTabs(this);
    } else {
        tabs_ = new QTabBar(this);
        tabs_->setExpanding(false);
        tabs_->setUsesScrollButtons(true);
        for (const PickerTab &t : desc.tabs)
            tabs_->addTab(t.caption);
        tabs_->setVisible(desc.tabs.size() > 1);
        if (desc.firstTab)
            tabs_->setCurrentIndex(std::clamp(desc.firstTab(ctx), 0, int(desc.tabs.size()) - 1));
        if (desc.lettersWithTabs) {
            letters_ = makeLetterTabs(this);
            left->addWidget(letters_);
        }
    }
    if (!desc.details.empty() || !desc.memo.isEmpty())
        buildDetails(left);
    left->addWidget(tabs_);
    // The named tabs' buttons, each with its text, shown on its own tab.
    auto *tabRow = new QHBoxLayout;
    // One entry per named tab in tabButtons_ and tabTexts_, null for a tab without a button, keeps
    // both indexed by tab number for tabButton, tabText and showTabButton.
    for (int i = 0; i < int(desc.tabs.size()); ++i) {
        const PickerTab &t = desc.tabs[size_t(i)];
        QPushButton *b = nullptr;
        QLabel *l = nullptr;
        if (t.buttonAction) {
            b = new QPushButton(t.buttonText, this);
            l = new QLabel(this);
            l->setFrameShape(QFrame::StyledPanel);
            l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QString(40, u'M')));
            tabRow->addWidget(b);
            tabRow->addWidget(l, 1);
            // The coroutine is spawned on the context, not awaited, so the slot returns at once;
            // runTabButton returns at once while busy_.
            connect(b, &QPushButton::clicked, this, [this, i] { ctx_.spawn(runTabButton(i)); });
        }
        tabButtons_.push_back(b);
        tabTexts_.push_back(l);
    }
    left->addLayout(tabRow);
    list_ = new ListWidget(*browser_, this);
    setParts({.browser = browser_.get(), .list = list_, .fromLastPage = false});
    list_->setColumns(desc.columns);
    list_->setHeaderSingleClick(desc.headerSingleClick);
    list_->setToolTip(desc.listTip);
    left->addWidget(list_, 1);
    if (desc.showCount)
        count_ = addCountLine(left, this);

    auto *buttons = new QVBoxLayout;
    main->addLayout(buttons);
    select_ = button(desc.selectCaption, QStringLiteral("Mark.gif"), desc.selectTip, this);
    buttons->addWidget(select_);
    for (const PickerButton &pb : desc.buttons) {
        auto *b = button(pb.text, pb.icon, pb.tip, this);
        b->setObjectName(pb.name);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, action = pb.action] { action(ctx_); });
        if (pb.needsRows) {
            b->setEnabled(false);
            rowButtons_.push_back(b);
        }
    }
    buttons->addStretch();
    // With a form, Insert, change and delete call it with requests 1, 2 and 3; with only
    // rereadButtons each just forces a reread, and Insert stays enabled only with rereadAdd.
    if (desc.form || desc.rereadButtons) {
        insert_ = button(QStringLiteral("Ajouter"), QStringLiteral("Insert.gif"), desc.insertTip, this);
        change_ = new QPushButton(QStringLiteral("&Modifier"), this);
        delete_ = new QPushButton(QStringLiteral("S&upprimer"), this);
        buttons->addWidget(insert_);
        if (desc.editButtons) {
            for (auto [b, icon] : {std::pair{change_, "Edit.gif"}, std::pair{delete_, "Delete.gif"}}) {
                b->setIcon(rt::icons::icon(QString::fromLatin1(icon)));
                b->setMinimumHeight(insert_->minimumHeight());
            }
            buttons->addWidget(change_);
            buttons->addWidget(delete_);
        } else {
            change_->hide();
            delete_->hide();
        }
        buttons->addStretch();
        insert_->setVisible(call_.allowAdd);
        if (desc.form) {
            connect(insert_, &QPushButton::clicked, this, [this] { ctx_.spawn(callForm(rt::request::Insert)); });
            connect(change_, &QPushButton::clicked, this, [this] { ctx_.spawn(callForm(rt::request::Change)); });
            connect(delete_, &QPushButton::clicked, this, [this] { ctx_.spawn(callForm(rt::request::Delete)); });
        } else {
            insert_->setEnabled(desc.rereadAdd);
            for (QPushButton *b : {insert_, change_, delete_})
                connect(b, &QPushButton::clicked, this, [this] { refresh(true); });
        }
    }
    cancel_ = button(desc.closeCaption, desc.closeIcon, desc.closeTip, this);
    buttons->addWidget(cancel_);

    // select_ is still handed to setButtons and setMenu below, so it is disabled as well as
    // hidden.
    if (!selecting()) {
        select_->hide();
        select_->setEnabled(false);
    }
    list_->setSelecting(selecting());
    list_->setButtons(insert_, change_, delete_, select_);
    // Without a form the menu holds only the select item, so select_ is its only button; the text
    // comes from menuText through the lambda and follows the current rows.
    if (desc.form)
        list_->setMenu([this] { return menuText(); }, {insert_, change_, delete_, select_});
    else
        list_->setMenu([this] { return menuText(); }, {select_});

    connect(select_, &QPushButton::clicked, this, [this] { choose(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { end(rt::response::Cancelled); });
    // A tab or letter change reads again only when refresh finds the tab actually changed; a new
    // header order always forces a reread.
    connect(tabs_, &QTabBar::currentChanged, this, [this] { refresh(false); });
    if (letters_)
        connect(letters_, &QTabBar::currentChanged, this, [this] { refresh(false); });
    connect(list_, &ListWidget::orderChanged, this, [this] { refresh(true); });
    // Moving the highlight needs no read: only the details, the tab text and the row-dependent
    // buttons follow it.
    connect(list_, &ListWidget::selectionChanged, this, [this] {
        showDetails();
        showTabButton();
        if (change_)
            change_->setEnabled(browser_->hasRows());
        if (delete_)
            delete_->setEnabled(browser_->hasRows());
        for (QPushButton *b : rowButtons_)
            b->setEnabled(browser_->hasRows());
    });
    connect(list_, &ListWidget::pageSizeChanged, this, [this] { ctx_.post(rt::event::Refresh); });
    rt::win::applyCommonBehaviour(this, rt::win::Behaviour{true, true, true});
    showTabButton(); // only the first tab's button counts in the width
    rt::win::fitToContents(this, 620);
}

Picker::~Picker() = default;

// With rows and selecting, "Ajouter|&Modifier|S&upprimer|-|" plus the select caption; with no rows
// change, delete and the select item all get "~", leaving only Ajouter enabled.
QString Picker::menuText() const
{
    const QString choice = (selecting() && browser_->hasRows() ? QString() : QStringLiteral("~")) + desc_.selectCaption;
    if (!desc_.form)
        return choice;
    return (browser_->hasRows() ? QStringLiteral("Ajouter|&Modifier|S&upprimer|-|")
                                : QStringLiteral("Ajouter|~&Modifier|~S&upprimer|-|")) +
           choice;
}

QPushButton *Picker::tabButton(int tab) const
{
    return tab >= 0 && tab < int(tabButtons_.size()) ? tabButtons_[size_t(tab)] : nullptr;
}

QLabel *Picker::tabText(int tab) const
{
    return tab >= 0 && tab < int(tabTexts_.size()) ? tabTexts_[size_t(tab)] : nullptr;
}

// Only the current tab's button and text stay visible; each text is taken again, trimmed, from
// shown or else shownIn, so it follows the highlight.
void Picker::showTabButton()
{
    const int tab = tabs_->currentIndex();
    for (int i = 0; i < int(tabButtons_.size()); ++i) {
        if (!tabButtons_[size_t(i)])
            continue;
        tabButtons_[size_t(i)]->setVisible(i == tab);
        tabTexts_[size_t(i)]->setVisible(i == tab);
        const PickerTab &t = desc_.tabs[size_t(i)];
        if (t.shown)
            tabTexts_[size_t(i)]->setText(t.shown().trimmed());
        else if (t.shownIn)
            tabTexts_[size_t(i)]->setText(t.shownIn(ctx_).trimmed());
    }
}

// GLOBALREQUEST is saved and put back around the action whatever the action sets, and the
// Browser's view is closed before it runs. After a read failure during the action nothing is read
// again.
rt::Task<> Picker::runTabButton(int tab)
{
    if (busy_)
        co_return;
    busy_ = true;
    browser_->view().close();
    const int request = ctx_.GLOBALREQUEST;
    co_await desc_.tabs[size_t(tab)].buttonAction(ctx_);
    ctx_.GLOBALREQUEST = request;
    busy_ = false;
    if (failed_)
        co_return;
    refresh(false);
    list_->setFocus();
}

// Named tabs each watch their own value (0 without one); with letter tabs only tabs 1 and up watch
// desc.watched, and "Tous" always gives 0, so a change never restarts it.
qint64 Picker::watchedValue(int tab) const
{
    if (!desc_.tabs.empty())
        return desc_.tabs[size_t(tab)].watched ? desc_.tabs[size_t(tab)].watched(ctx_) : 0;
    return tab > 0 && desc_.watched ? desc_.watched() : 0;
}

// The caller's filter is always the left operand: for named tabs with letters the condition is
// filter && ((base && tab) && letter), so a caller's "A or B" stays grouped.
Browser::Setup Picker::setupFor(int tab) const
{
    Browser::Setup s;
    if (!desc_.tabs.empty()) {
        const PickerTab &t = desc_.tabs[size_t(tab)];
        s.key = t.key;
        Cond own = t.condition ? desc_.base && t.condition(ctx_) : desc_.base;
        if (letters_)
            own = own && letterCondition(letters_->currentIndex(), desc_.name);
        s.condition = call_.filter && own;
        s.search = t.search;
        s.stops = t.stops;
        return s;
    }
    // Letter tabs: index 0 is "Tous" in keyAll's order, any other uses keyLetter's. Stops come
    // from desc.stops if given, else name stops of nameLength on the letter tabs, and on "Tous"
    // only with stopsOnAll.
    s.key = tab == 0 ? desc_.keyAll : desc_.keyLetter;
    const Cond own = desc_.base && letterCondition(tab, desc_.name);
    // (caller) and (tab): the combination keeps the caller's parentheses.
    s.condition = call_.filter && own;
    s.search = desc_.search ? *desc_.search : SearchDesc{SearchKind::Text, desc_.name};
    if (desc_.stops)
        s.stops = *desc_.stops;
    else if (tab > 0 || desc_.stopsOnAll)
        s.stops = {StopsKind::Text, desc_.name, desc_.nameLength};
    return s;
}

// Reads again on the first call, a tab or letter change, a forced call, a watched change or a read
// the Browser put off; otherwise it only syncs. Starts: first call, Search on the buffer when
// startOnBuffer and selecting, else Top; watched change on the same tab, Top; tab change, Search;
// forced alone, Around the highlight.
void Picker::refresh(bool forced)
{
    if (failed_ || busy_)
        return;
    const int tab = tabs_->currentIndex();
    const int letter = letters_ ? letters_->currentIndex() : 0;
    const bool first = browsedTab_ < 0;
    const bool tabChanged = tab != browsedTab_ || letter != browsedLetter_;
    const bool watchedChanged = !first && !tabChanged && watchedValue(tab) != watchedAtRead_;
    if (first || tabChanged || forced || watchedChanged || browser_->readPutOff()) {
        Browser::Start start = Browser::Start::Around;
        if (first) {
            start = desc_.startOnBuffer && selecting() ? Browser::Start::Search : Browser::Start::Top;
        } else if (watchedChanged && !tabChanged) {
            start = Browser::Start::Top;
        } else if (tabChanged) {
            // On the key values of the row highlighted before.
            if (browser_->hasRows())
                browser_->rereadHighlighted();
            // The old row, just read into the buffer, supplies the key values the Search start
            // looks for in the new tab's order.
            browser_->clearSearch();
            start = Browser::Start::Search;
        }
        // browsedTab_ leaves -1 here, which is also what lets changeEvent start refreshing on
        // activation.
        browsedTab_ = tab;
        browsedLetter_ = letter;
        watchedAtRead_ = watchedValue(tab);
        browser_->setSetup(setupFor(tab));
        browser_->reset(start);
        if (failed_)
            return;
    }
    list_->sync();
    if (count_)
        count_->setText(QString::number(browser_->count()));
    if (change_)
        change_->setEnabled(browser_->hasRows());
    if (delete_)
        delete_->setEnabled(browser_->hasRows());
    if (insert_)
        insert_->setVisible(call_.allowAdd);
    for (QPushButton *b : rowButtons_)
        b->setEnabled(browser_->hasRows());
    showTabButton();
    showDetails();
}

// Each value label goes into details_ under its field, the memo's under an empty field, which is
// how showDetails fills it and detail("") finds it.
void Picker::buildDetails(QLayout *into)
{
    auto *sheet = new QTabWidget(this);
    auto *coordinates = new QWidget(sheet);
    auto *form = new QFormLayout(coordinates);
    for (const PickerDetail &d : desc_.details) {
        auto *value = new QLabel(coordinates);
        value->setObjectName(d.field);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        details_.emplace_back(d.field, value);
        form->addRow(d.prompt, value);
    }
    if (!desc_.links.empty()) {
        auto *row = new QHBoxLayout;
        for (const PickerLink &l : desc_.links) {
            auto *b = new QPushButton(l.text, coordinates);
            b->setAutoDefault(false);
            b->setEnabled(false);
            // The lambda keeps a pointer into desc_.links; desc_ is held by reference, so the
            // description must outlive the window.
            const PickerLink *link = &l;
            connect(b, &QPushButton::clicked, this, [this, link] {
                if (!browser_->hasRows() || !desc_.openAddress)
                    return;
                browser_->rereadHighlighted();
                // The row is read again into the table buffer first, so the address comes from the
                // stored record's field, right-trimmed.
                desc_.openAddress(this, link->address(rt::db::trimRight(table_.text(link->field))));
            });
            links_.push_back(b);
            row->addWidget(b);
        }
        row->addStretch();
        form->addRow(row);
    }
    sheet->addTab(coordinates, QStringLiteral("Coordonnées"));
    if (!desc_.memo.isEmpty()) {
        auto *notes = new QLabel(sheet);
        notes->setObjectName(desc_.memo);
        notes->setWordWrap(true);
        notes->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        details_.emplace_back(QString(), notes);
        sheet->addTab(notes, QStringLiteral("Commentaires"));
    }
    into->addWidget(sheet);
}

// The highlighted row's values, from the row itself.
void Picker::showDetails()
{
    const Row *row = browser_->highlightedRow();
    for (const auto &[f, label] : details_) {
        // Values come from the highlighted row's first record, not the buffer; with no row every
        // label is emptied. A detail's shown function gets the right-trimmed text, and a link is
        // enabled only while its field is non-blank.
        QString v;
        if (row)
            v = f.isEmpty() ? row->records[0].memo(desc_.memo) : row->records[0].text(f);
        v = rt::db::trimRight(v);
        for (const PickerDetail &d : desc_.details)
            if (d.shown && d.field == f)
                v = d.shown(v);
        label->setText(v);
    }
    for (size_t i = 0; i < links_.size(); ++i)
        links_[i]->setEnabled(row && !rt::db::trimRight(row->records[0].text(desc_.links[i].field)).isEmpty());
}

QLabel *Picker::detail(const QString &field) const
{
    for (const auto &[f, label] : details_)
        if (f == field)
            return label;
    return nullptr;
}

QPushButton *Picker::link(int i) const { return i >= 0 && i < int(links_.size()) ? links_[size_t(i)] : nullptr; }

// The choice is read again by position; a failed read shows message 35 and ends cancelled.
// afterChoice sees the fresh record in the buffer before the call ends completed.
void Picker::choose()
{
    if (!selecting() || busy_)
        return;
    if (!browser_->hasRows()) {
        // Nothing to choose: an id 0 would be stored as a real animal.
        table_.record().clear();
        table_.record().clearMemos();
        end(rt::response::Cancelled);
        return;
    }
    if (browser_->rereadHighlighted() != 0) {
        services_.message(kReadError, desc_.readErrorName);
        end(rt::response::Cancelled);
        return;
    }
    if (desc_.afterChoice)
        desc_.afterChoice(ctx_, table_);
    end(rt::response::Completed);
}

void Picker::end(int response)
{
    response_ = response;
    close();
}

// failed_ makes message 35 show once; the end is queued, so the window closes only after the
// failing Browser call has returned.
void Picker::readFailed()
{
    if (failed_)
        return;
    failed_ = true;
    services_.message(kReadError, desc_.readErrorName);
    QMetaObject::invokeMethod(this, [this] { end(rt::response::Cancelled); }, Qt::QueuedConnection);
}

// Insert starts from a cleared buffer; change and delete read the highlighted record first and do
// nothing on an empty list. Afterwards a completed insert or change is located by the buffers'
// anchor so that record is highlighted; a delete or a cancelled form reads the page again around
// the old place, then the count is redone.
rt::Task<> Picker::callForm(int request)
{
    if (busy_ || !desc_.form)
        co_return;
    if (request == rt::request::Insert) {
        table_.record().clear();
        table_.record().clearMemos();
    } else {
        if (!browser_->hasRows())
            co_return;
        browser_->rereadHighlighted();
    }
    busy_ = true;
    browser_->view().close();
    rt::form::VcrNavigator navigator;
    navigator.clearForInsert = [this] {
        table_.record().clear();
        table_.record().clearMemos();
    };
    const int response = co_await rt::form::callWithNavigation(ctx_, request, desc_.form, navigator);
    ctx_.GLOBALREQUEST = rt::request::None;
    busy_ = false;
    if (failed_)
        co_return;
    if (response == rt::response::Completed && request != rt::request::Delete)
        browser_->locateRecord(browser_->view().anchorOfBuffers()); // the record itself
    else
        browser_->readPage(Browser::Start::Around);
    if (failed_)
        co_return;
    browser_->recount();
    browser_->select(browser_->highlighted());
    list_->setFocus();
    refresh(false);
}

// Clears both globals and keeps the listed table, the other tables and each joined table past the
// first in use through TablesInUse while the window runs. A response of 0 is returned as
// Cancelled.
rt::Task<int> Picker::exec()
{
    ctx_.GLOBALREQUEST = rt::request::None;
    ctx_.GLOBALRESPONSE = rt::response::None;
    std::vector<rt::db::Table *> used{&table_};
    for (const rt::db::TableDecl *d : desc_.otherTables)
        used.push_back(&ctx_.local<rt::db::TableSet>()[*d]);
    for (int i = 1; i < browser_->view().tableCount(); ++i)
        used.push_back(&browser_->view().table(i));
    {
        rt::db::TablesInUse inUse(used, [this](rt::db::Table &t) { services_.openTable(ctx_, t); });
        services_.restorePlacement(desc_.procedure, desc_.iniFile, this);
        co_await ctx_.run(*this);
    }
    ctx_.GLOBALRESPONSE = response_ ? response_ : int(rt::response::Cancelled);
    co_return ctx_.GLOBALRESPONSE;
}

void Picker::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // Back from another window: changes made meanwhile show. Not while a
    // form it called is open: the form edits this list's record buffer.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && browsedTab_ >= 0 && ctx_.window() == this)
        refresh(true);
}

// The close is refused while a form or tab button runs, unless the context is closing down. An end
// other than completed leaves the highlighted record read again in the buffer; every accepted
// close clears the sort and saves the placement.
void Picker::closeEvent(QCloseEvent *e)
{
    if (busy_ && !ctx_.closingDown()) {
        e->ignore();
        return;
    }
    if (response_ != rt::response::Completed) {
        // The buffer holds the highlighted row's record as stored.
        if (!failed_ && browser_->hasRows())
            browser_->rereadHighlighted();
        if (desc_.cancelCompletesUnlessSelecting && !selecting() && !failed_)
            response_ = rt::response::Completed;
    }
    browser_->clearSort();
    services_.savePlacement(desc_.procedure, desc_.iniFile, this);
    e->accept();
}

// The Picker lives on the coroutine frame for the whole call, so desc must stay alive until the
// task ends.
rt::Task<int> runPicker(rt::Context &ctx, const PickerDesc &desc, PickerCall call, rt::form::Services &services)
{
    Picker picker(ctx, desc, std::move(call), services);
    co_return co_await picker.exec();
}

} // namespace rt::list
