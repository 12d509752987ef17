/*
 * Keeps one page of rows read from a View over a table, with a highlighted row whose records are
 * copied back into the tables' record buffers. Every read opens the view through openView(), which
 * applies the column sort or the key order and the condition. It then fetches rows through
 * fetch(), which captures each table's record and an anchor for every row read. Any change to the
 * rows bumps pageVersion_, and changed() notifies the owner. A read failure sets failed_ and
 * reports through onFailure, after which the read paths return early. The thumb position comes
 * from stops built from a field's lowest and highest values, or from fixed values when a column
 * sort applies or no stops are set.
 */
#include "runtime/list/browser.h"

#include "runtime/cp1252.h"

#include <algorithm>
#include <limits>

namespace rt::list {

using rt::db::Record;

Browser::Browser(rt::db::Table &table) : view_(table) {}

void Browser::setColumns(std::vector<SortColumn> columns)
{
    columns_ = std::move(columns);
    // Every column starts unsorted (state 0). State 1 shows as "+" and " »", state 2 as "-" and "
    // «"; sortColumn_ -1 means the key's order is used.
    sortStates_.assign(columns_.size(), 0);
    sortColumn_ = -1;
}

// At least one row, so a zero or negative size still reads a page of one.
void Browser::setPageSize(int rows) { pageSize_ = std::max(1, rows); }

void Browser::changed()
{
    if (onChanged)
        onChanged();
}

bool Browser::readFailed(int rc)
{
    // A code of 0 is success; any other code marks the browser failed and reports the view's error
    // as a read failure.
    if (rc == 0)
        return false;
    failed_ = true;
    if (onFailure)
        onFailure(Failure::Read, view_.error());
    return true;
}

// --- The view --------------------------------------------------------------

bool Browser::openView()
{
    // A sorted column orders by its computed term when it has one (computed >= 0), else by its
    // field; only state 2 passes true as the second argument.
    if (sortColumn_ >= 0 && columns_[size_t(sortColumn_)].computed >= 0)
        view_.setOrderComputed(columns_[size_t(sortColumn_)].computed, sortStates_[size_t(sortColumn_)] == 2);
    else if (sortColumn_ >= 0)
        view_.setOrderField(columns_[size_t(sortColumn_)].field, sortStates_[size_t(sortColumn_)] == 2);
    else
        view_.setOrderKey(setup_.key);
    view_.setCondition(setup_.condition);
    if (view_.open() == 0)
        return true;
    // A refused order falls back on the key's order; the list goes on.
    if (onFailure)
        onFailure(Failure::View, view_.error());
    // Only a column sort gets the retry: when the key order itself is refused, nothing is left to
    // fall back on and the call returns false.
    if (sortColumn_ >= 0) {
        view_.setOrderKey(setup_.key);
        if (view_.open() == 0)
            return true;
    }
    return false;
}

Row Browser::capture() const
{
    Row r;
    for (int i = 0; i < view_.tableCount(); ++i)
        r.records.push_back(view_.table(i).record());
    // This anchor, taken from the buffers just read, is where later reads of neighbouring rows
    // start.
    r.anchor = view_.anchorOfBuffers();
    return r;
}

std::vector<Row> Browser::fetch(const View::Anchor &from, int n, bool forward, bool atStart)
{
    std::vector<Row> rows;
    if (n <= 0 || failed_)
        return rows;
    // The sink runs once for each row the view reads, copying every table's buffer at that moment.
    auto sink = [&] {
        rows.push_back(capture());
        return true;
    };
    const int rc = atStart ? view_.readFirst(n, forward, sink) : view_.readFrom(from, n, forward, sink);
    // A failed read yields no rows at all, even when some were captured before the error.
    if (readFailed(rc))
        rows.clear();
    return rows;
}

void Browser::clearBuffers()
{
    for (int i = 0; i < view_.tableCount(); ++i) {
        view_.table(i).record().clear();
        view_.table(i).record().clearMemos();
    }
}

void Browser::fillBuffers(const Row &row)
{
    // Copies only as many records as both the view and the row have.
    for (int i = 0; i < view_.tableCount() && i < int(row.records.size()); ++i)
        view_.table(i).record() = row.records[size_t(i)];
}

void Browser::applyPage(std::vector<Row> rows, int highlight)
{
    page_ = std::move(rows);
    ++pageVersion_;
    if (page_.empty()) {
        highlight_ = -1;
        clearBuffers();
        return;
    }
    // Clamps the highlight into the page: with 5 rows, a requested 9 becomes 4 and -1 becomes 0.
    highlight_ = std::clamp(highlight, 0, int(page_.size()) - 1);
}

void Browser::readTop()
{
    applyPage(fetch({}, pageSize_, true, true), 0);
}

void Browser::readBottom()
{
    std::vector<Row> rows = fetch({}, pageSize_, false, true);
    // Reading backward from the end gives the last row first; reversing restores display order,
    // and the last row is highlighted.
    std::reverse(rows.begin(), rows.end());
    const int last = int(rows.size()) - 1;
    applyPage(std::move(rows), last);
}

void Browser::readAt(const View::Anchor &from)
{
    std::vector<Row> rows = fetch(from, pageSize_, true, false);
    if (failed_)
        return applyPage({}, -1);
    // When no row lies at or after the anchor, the page shows the end of the view instead.
    if (rows.empty())
        return readBottom();
    int found = 0;
    // A short forward read is topped up with rows from before the first one. With page size 10 and
    // 3 rows found, up to 7 earlier rows are read, and the highlight lands on the first found row
    // at index 7.
    if (int(rows.size()) < pageSize_) {
        std::vector<Row> before = fetch(rows.front().anchor, pageSize_ - int(rows.size()), false, false);
        found = int(before.size());
        std::reverse(before.begin(), before.end());
        before.insert(before.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
        rows = std::move(before);
    }
    applyPage(std::move(rows), found);
}

void Browser::readAround()
{
    if (page_.empty())
        return readTop();
    // The highlighted row is remembered by its row number so it can be highlighted again after the
    // re-read; 0 when nothing is highlighted.
    const qint64 was = highlightedRow() ? highlightedRow()->anchor.row : 0;
    // The page may have been read in another order: its first row's place
    // is taken in the order now open.
    const Row &first = page_.front();
    View::Anchor from;
    const View::RecordOf records = [&first](int i) -> const Record & { return first.records[size_t(i)]; };
    for (const View::Term &t : view_.order())
        from.values.push_back(view_.termValue(t, records));
    from.row = first.anchor.row - 1; // the first row itself is read again
    readAt(from);
    if (page_.empty())
        return;
    // When the remembered row is no longer on the page, the last row is highlighted.
    int at = int(page_.size()) - 1;
    for (size_t i = 0; i < page_.size(); ++i)
        if (page_[i].anchor.row == was)
            at = int(i);
    highlight_ = at;
}

// --- Reading -----------------------------------------------------------------

void Browser::reset(Start start)
{
    // While hidden, only the latest requested start is kept; setVisible(true) replays it.
    if (!visible_) {
        putOff_ = start;
        return;
    }
    putOff_.reset();
    readPage(start);
    if (failed_)
        return;
    recount();
    if (failed_)
        return;
    // Under a column sort the thumb shows the highlight's place in the count: highlight 4 of 200
    // rows gives (4+1)*100/200 = 2.
    if (sortActive() && hasRows() && count_ > 0)
        thumb_ = int((highlight_ + 1) * 100 / count_);
    select(highlight_);
}

void Browser::readPage(Start start)
{
    if (failed_)
        return;
    if (!openView()) {
        applyPage({}, -1);
        changed();
        return;
    }
    switch (start) {
    case Start::Top:
        readTop();
        thumb_ = 0;
        break;
    case Start::Bottom:
        readBottom();
        thumb_ = 100;
        break;
    case Start::Search:
        prepareSearchValues(FieldRef{});
        readAt(view_.anchorOnValues(true));
        thumb_ = 50;
        break;
    case Start::Around:
        readAround();
        thumb_ = 50;
        break;
    }
    // When the page is not full, the thumb goes to 0 whatever the start set.
    if (!pageFull())
        thumb_ = 0;
    if (hasRows())
        fillBuffers(page_[size_t(highlight_)]);
    changed();
}

void Browser::recount()
{
    if (failed_ || !view_.isOpen())
        return;
    const qint64 n = view_.count();
    if (n < 0) {
        // A negative count with no error code is still reported, with code -1.
        readFailed(view_.error().code ? view_.error().code : -1);
        return;
    }
    count_ = n;
    buildStops();
    if (hasRows())
        fillBuffers(page_[size_t(highlight_)]);
}

void Browser::buildStops()
{
    const StopsDesc &s = setup_.stops;
    if (s.kind == StopsKind::None || count_ == 0)
        return; // an empty view leaves the stops as they were
    Record::Value high, low;
    const rt::db::Table &t = view_.table(s.field.table);
    // The highest value comes from reading one row backward from the start, the lowest from one
    // row forward; each is taken from the stops field's buffer.
    int rc = view_.readFirst(1, false, [&] {
        high = t.record().slot(s.field.slot);
        return true;
    });
    if (readFailed(rc))
        return;
    rc = view_.readFirst(1, true, [&] {
        low = t.record().slot(s.field.slot);
        return true;
    });
    if (readFailed(rc))
        return;
    // Text stops come from the lowest and highest texts, with the field's length and upper-case
    // stop characters; number stops come from the lowest and highest integers. Only one kind is
    // kept at a time.
    if (s.kind == StopsKind::Text) {
        textStops_ = stringStops(low.s, high.s, s.length, stopchars::Upper);
        numberStops_.clear();
    } else {
        numberStops_ = rt::list::numberStops(low.i, high.i);
        textStops_.clear();
    }
}

void Browser::setVisible(bool visible)
{
    visible_ = visible;
    if (visible_ && putOff_)
        reset(*putOff_);
}

// --- Highlight and thumb -------------------------------------------------------

const Row *Browser::highlightedRow() const
{
    if (highlight_ < 0 || highlight_ >= int(page_.size()))
        return nullptr;
    return &page_[size_t(highlight_)];
}

void Browser::thumbFromStops()
{
    const Row *row = highlightedRow();
    const StopsDesc &s = setup_.stops;
    if (!row || s.kind == StopsKind::None)
        return;
    const Record::Value &v = row->records[size_t(s.field.table)].slot(s.field.slot);
    int i = 100;
    if (s.kind == StopsKind::Text) {
        // The thumb becomes one past the index of the first stop not below the highlighted value,
        // compared without case; a value above every stop keeps 100. Stops "A", "C", "F" and value
        // "D" give thumb 3.
        for (size_t k = 0; k < textStops_.size(); ++k)
            if (rt::cp1252::compareNoCase(textStops_[k], rt::db::trimRight(v.s)) >= 0) {
                i = int(k) + 1;
                break;
            }
        if (textStops_.empty())
            return;
    } else {
        for (size_t k = 0; k < numberStops_.size(); ++k)
            if (numberStops_[k] >= v.i) {
                i = int(k) + 1;
                break;
            }
        if (numberStops_.empty())
            return;
    }
    // The first stop maps to 0, so a value at the very start puts the thumb at its top end.
    thumb_ = i == 1 ? 0 : i;
}

void Browser::select(int index)
{
    if (page_.empty()) {
        highlight_ = -1;
        clearBuffers();
        changed();
        return;
    }
    highlight_ = std::clamp(index, 0, int(page_.size()) - 1);
    fillBuffers(page_[size_t(highlight_)]);
    // Stops place the thumb only on a full page without a column sort; otherwise the thumb set by
    // the read or scroll stays.
    if (pageFull() && !sortActive())
        thumbFromStops();
    changed();
}

void Browser::clear()
{
    putOff_.reset();
    view_.close();
    count_ = 0;
    thumb_ = 0;
    search_.clear();
    applyPage({}, -1);
    changed();
}

void Browser::dropHighlighted()
{
    if (highlight_ < 0 || highlight_ >= int(page_.size()))
        return;
    // Only the page loses the row: nothing is read to refill it, and the highlight keeps its index
    // or moves to the new last row.
    page_.erase(page_.begin() + highlight_);
    ++pageVersion_;
    if (page_.empty()) {
        highlight_ = -1;
        clearBuffers();
    } else {
        highlight_ = std::min(highlight_, int(page_.size()) - 1);
    }
    changed();
}

int Browser::rereadHighlighted()
{
    const Row *row = highlightedRow();
    if (!row)
        return 0;
    // The highlighted row's records go back into the buffers before reget, and reget's result is
    // returned as is; 0 when no row is highlighted.
    fillBuffers(*row);
    return view_.table().reget(row->position());
}

// --- Scrolling -------------------------------------------------------------------

void Browser::scroll(Scroll s)
{
    if (page_.empty() || failed_)
        return;
    // Any scroll ends the typed search.
    search_.clear();
    if (!view_.isOpen() && !openView())
        return;
    bool short_ = false, upward = false;
    const int size = int(page_.size());
    switch (s) {
    case Scroll::LineUp:
    case Scroll::LineDown: {
        const bool down = s == Scroll::LineDown;
        upward = !down;
        // A line move first moves the highlight within the page; only at an edge is one more row
        // read beyond the first or last row.
        if (down ? highlight_ < size - 1 : highlight_ > 0) {
            highlight_ += down ? 1 : -1;
            break;
        }
        std::vector<Row> more = fetch(down ? page_.back().anchor : page_.front().anchor, 1, down, false);
        if (failed_)
            return;
        if (more.empty()) {
            short_ = true;
            break;
        }
        ++pageVersion_;
        // A full page drops the row at the far end, so its size stays the same.
        if (pageFull())
            down ? (void)page_.erase(page_.begin()) : page_.pop_back();
        if (down) {
            page_.push_back(std::move(more.front()));
            highlight_ = int(page_.size()) - 1;
        } else {
            page_.insert(page_.begin(), std::move(more.front()));
            highlight_ = 0;
        }
        break;
    }
    case Scroll::PageUp:
    case Scroll::PageDown: {
        const bool down = s == Scroll::PageDown;
        upward = !down;
        std::vector<Row> more = fetch(down ? page_.back().anchor : page_.front().anchor, pageSize_, down, false);
        if (failed_)
            return;
        const int got = int(more.size());
        if (got > 0)
            ++pageVersion_;
        for (Row &r : more) {
            if (int(page_.size()) >= pageSize_)
                down ? (void)page_.erase(page_.begin()) : page_.pop_back();
            if (down)
                page_.push_back(std::move(r));
            else
                page_.insert(page_.begin(), std::move(r));
        }
        // The highlighted place moves by a page: what the read could not
        // give, the highlight makes up inside the page.
        const int missing = pageSize_ - got;
        // Page size 10, highlight 3, and a PageDown that reads 4 rows: 6 are missing, so the
        // highlight becomes 9.
        highlight_ = std::clamp(highlight_ + (down ? missing : -missing), 0, int(page_.size()) - 1);
        short_ = got < pageSize_;
        break;
    }
    case Scroll::Top:
        readTop();
        upward = true;
        short_ = true;
        break;
    case Scroll::Bottom:
        readBottom();
        short_ = true;
        break;
    }
    // With stops and no column sort, select() may place the thumb from the stops; otherwise it
    // sits in the middle, or at the end the scroll reached.
    if (setup_.stops.kind == StopsKind::None || sortActive()) {
        thumb_ = 50;
        if (short_)
            thumb_ = upward ? 0 : 100;
    }
    if (!pageFull())
        thumb_ = 0;
    select(highlight_);
}

void Browser::drag(int position)
{
    if (failed_)
        return;
    // Positions 1 and below, and 100 and above, go straight to the ends; between them the position
    // picks the stop with that number, so 30 uses the 30th stop.
    if (position <= 1)
        return scroll(Scroll::Top);
    if (position >= 100)
        return scroll(Scroll::Bottom);
    const StopsDesc &s = setup_.stops;
    if (s.kind == StopsKind::None || page_.empty())
        return;
    search_.clear();
    Record::Value v;
    if (s.kind == StopsKind::Text) {
        // When there are fewer stops than the position, the page stays as it is.
        if (textStops_.size() < size_t(position))
            return;
        v.s = textStops_[size_t(position - 1)];
    } else {
        if (numberStops_.size() < size_t(position))
            return;
        v.i = numberStops_[size_t(position - 1)];
    }
    locate(s.field, v);
}

// Puts the range value into the order's first field, and the lowest values
// into the order's fields that follow `f`.
void Browser::prepareSearchValues(FieldRef f)
{
    const auto &order = view_.order();
    bool after = false;
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i].field.lookup || order[i].computed >= 0)
            continue; // looked up or computed: no field to put a value into
        Record &r = view_.table(order[i].field.table).record();
        // The range value goes into the first order field only when no column sort is active.
        if (i == 0 && setup_.range && !sortActive())
            r.slot(order[i].field.slot) = *setup_.range;
        // Fields after the searched one are emptied, so the search starts at the first row holding
        // the searched value.
        if (after)
            r.slot(order[i].field.slot) = Record::Value{};
        if (f.valid() && order[i].field == f)
            after = true;
    }
}

void Browser::locate(FieldRef f, const Record::Value &value)
{
    if (failed_ || !openView())
        return;
    Record &r = view_.table(f.table).record();
    // The value goes into the field's buffer; anchorOnValues(true) then builds the anchor from the
    // buffers after prepareSearchValues() has set the other fields.
    r.slot(f.slot) = value;
    prepareSearchValues(f);
    readAt(view_.anchorOnValues(true));
    if (!failed_ && setup_.stops.kind == StopsKind::None)
        thumb_ = pageFull() ? 50 : 0;
    select(highlight_);
}

void Browser::locateRecord(const View::Anchor &anchor)
{
    if (failed_ || !openView())
        return;
    View::Anchor from = anchor;
    // Starting one row before the anchor makes readAt() read the anchored record itself as the
    // first row.
    from.row -= 1;
    readAt(from);
    select(highlight_);
}

// --- Search as the user types ------------------------------------------------

void Browser::searchOnText()
{
    const SearchDesc &s = setup_.search;
    Record::Value v;
    if (s.field.text)
        v.s = search_;
    else
        v.i = search_.toLongLong();
    locate(s.field, v);
}

bool Browser::type(QChar c)
{
    const SearchDesc &s = setup_.search;
    if (s.kind == SearchKind::None || page_.empty() || failed_)
        return false;
    // Typing drops any column sort, so the next open orders by the key again.
    clearSort();
    if (s.kind == SearchKind::Step) {
        // Control characters, backspace among them, are refused in step mode.
        if (c.unicode() < 0x20)
            return false;
        auto firstIs = [&](const Row *row) {
            if (!row)
                return false;
            const Record::Value &v = row->records[size_t(s.field.table)].slot(s.field.slot);
            const QString t = s.field.text ? v.s : QString::number(v.i);
            return !t.isEmpty() && rt::cp1252::foldCase(t.at(0)) == rt::cp1252::foldCase(c);
        };
        // A letter equal to the highlighted row's first letter steps one row down. If that row no
        // longer starts with the letter, the first row starting with it is located instead: "M" on
        // "Martin" moves to "Moreau", or else back to the first "M" row.
        if (firstIs(highlightedRow()))
            scroll(Scroll::LineDown);
        if (!firstIs(highlightedRow())) {
            Record::Value v;
            if (s.field.text)
                v.s = QString(c);
            else
                v.i = c.isDigit() ? c.digitValue() : 0;
            locate(s.field, v);
        }
        return true;
    }
    if (c == u'\b') {
        // Backspace on an empty search is consumed without reading.
        if (search_.isEmpty())
            return true;
        search_.chop(1);
    } else {
        if (c.unicode() < 0x20)
            return false;
        if (s.kind == SearchKind::Number && !c.isDigit())
            return false;
        // Characters beyond kSearchLength are consumed, returning true, without changing the
        // search.
        if (search_.size() >= kSearchLength)
            return true;
        search_ += c;
    }
    searchOnText();
    return true;
}

void Browser::acceptSearch(const QString &text)
{
    const SearchDesc &s = setup_.search;
    if (s.kind == SearchKind::None || failed_)
        return;
    // Trailing blanks are dropped and the text is cut to kSearchLength; an all-blank text leaves
    // the sort and the search as they were.
    const QString t = rt::db::trimRight(text).left(kSearchLength);
    if (t.isEmpty())
        return;
    clearSort();
    search_ = t;
    searchOnText();
}

// --- Order by a column header ---------------------------------------------------

void Browser::cycleSort(int column)
{
    if (column < 0 || column >= int(columns_.size()))
        return;
    // Each click cycles the column 0 → 1 → 2 → 0 and resets every other column to 0; state 0
    // leaves no sort column.
    const int next = (sortStates_[size_t(column)] + 1) % 3;
    std::fill(sortStates_.begin(), sortStates_.end(), 0);
    sortStates_[size_t(column)] = next;
    sortColumn_ = next ? column : -1;
}

void Browser::clearSort()
{
    std::fill(sortStates_.begin(), sortStates_.end(), 0);
    sortColumn_ = -1;
}

int Browser::sortState(int column) const
{
    return column >= 0 && column < int(sortStates_.size()) ? sortStates_[size_t(column)] : 0;
}

QString Browser::orderText() const
{
    if (sortColumn_ < 0)
        return {};
    // State 1 puts "+" before the column's label and state 2 puts "-".
    return (sortStates_[size_t(sortColumn_)] == 1 ? u'+' : u'-') + columns_[size_t(sortColumn_)].label;
}

QString orderedCaption(const QString &caption, int state)
{
    QString base = caption;
    // Any previous mark is chopped first, so marking a caption twice does not stack marks.
    if (base.endsWith(QStringLiteral(" »")) || base.endsWith(QStringLiteral(" «")))
        base.chop(2);
    switch (state) {
    case 1: return base + QStringLiteral(" »");
    case 2: return base + QStringLiteral(" «");
    default: return base;
    }
}

QString Browser::headerText(int column, const QString &caption) const
{
    return orderedCaption(caption, sortState(column));
}

void Browser::insertRow(int at, Row row)
{
    at = std::clamp(at, 0, int(page_.size()));
    // A full page makes room first: inserting past the last row drops the first row and moves the
    // insert point back by one, while any other place drops the last row.
    if (pageFull() && !page_.empty()) {
        if (at >= int(page_.size())) {
            page_.erase(page_.begin());
            --at;
        } else {
            page_.pop_back();
        }
    }
    page_.insert(page_.begin() + at, std::move(row));
    // The rows changed: a view of the page must take the new row (a page
    // with room for it grows by one row).
    ++pageVersion_;
    highlight_ = at;
    changed();
}

} // namespace rt::list
