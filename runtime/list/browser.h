#pragma once
// The list engine, free of widgets: a view read one page at a time, the
// highlighted row, the count of the view, the scroll thumb (0 to 100, from
// the scroll-bar stops on the lists that have them), the type-ahead search
// and the order chosen on a column header. A list window (or a test) drives
// it and shows what it holds; the widget part is runtime/list/list_widget.h.
//
//   rt::list::Browser list(tables[REPRODUCTEURS()]);
//   list.setColumns({{"REP:Id", field(d, "ID")}, {"REP:Nom", field(d, "NOM")}});
//   list.setPageSize(20);
//   Browser::Setup tous;
//   tous.key = d.keyIndex("KEY_NOM");
//   tous.stops = {StopsKind::Text, field(d, "NOM"), 40};
//   tous.search = {SearchKind::Text, field(d, "NOM")};
//   list.setSetup(tous);
//   list.reset(Browser::Start::Top);        // page, count, stops
//   list.scroll(Browser::Scroll::PageDown);
//   list.type(u'D'); list.type(u'U');        // on the first name at or after "DU"
//
// The page holds at most pageSize() rows; each row keeps a copy of the
// records read (so highlighting a row fills the record buffers without a
// read) and its place in the view. Reading forward or backward drops rows
// at the other end of a full page; a read that reaches an end fills the
// rest of the page from the other direction.
#include "runtime/list/stops.h"
#include "runtime/list/view.h"

#include <QString>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace rt::list {

enum class StopsKind { None, Text, Number };
struct StopsDesc {
    StopsKind kind = StopsKind::None;
    FieldRef field;  // the field the stops are values of
    int length = 0;  // text stops: the key length
};

enum class SearchKind {
    None,
    Text,   // type-ahead on a text field: up to 30 characters
    Number, // type-ahead on a number (an id, or a day number): digits only
    Step,   // one character: the next row whose field starts with it (a
            // number's field: its digits), else the first row at or after
            // it (a number's field: the value of the digit, 0 for any
            // other character)
};
struct SearchDesc {
    SearchKind kind = SearchKind::None;
    FieldRef field; // of the view's own table
    // A text that holds digits or a code (a postcode): the French top row
    // types its digits into the locator, with Shift and without, as it
    // does into a number's (takesDigits).
    bool digits = false;
    bool takesDigits() const { return digits || kind == SearchKind::Number || (kind == SearchKind::Step && !field.text); }
};

struct Row {
    std::vector<rt::db::Record> records; // one per table of the view
    View::Anchor anchor;
    rt::db::Position position() const { return {anchor.row}; }
};

// A column that a header double click can order the list by: its field
// label ("REP:Nom") and its field.
struct SortColumn {
    QString label;
    FieldRef field;
    int computed = -1; // or a value computed by the view (View::addComputed)
};

// A header caption with the mark of its order: state 1 ascending " »", 2
// descending " «", 0 none (a mark it already has is replaced).
QString orderedCaption(const QString &caption, int state);

class Browser {
public:
    static constexpr int kSearchLength = 30;

    explicit Browser(rt::db::Table &table);
    View &view() { return view_; }
    rt::db::Table &table(int i = 0) { return view_.table(i); }

    // What decides the view: the key, the condition, the range value (put
    // into the key's first field before every search, so a search stays in
    // the tab's range), the stops and the search. Used from the next read.
    struct Setup {
        int key = -1;
        Cond condition;
        std::optional<rt::db::Record::Value> range;
        StopsDesc stops;
        SearchDesc search;
    };
    void setSetup(Setup setup) { setup_ = std::move(setup); }
    const Setup &setup() const { return setup_; }

    void setColumns(std::vector<SortColumn> columns);
    const std::vector<SortColumn> &columns() const { return columns_; }
    void setPageSize(int rows);
    int pageSize() const { return pageSize_; }

    // --- Reading -----------------------------------------------------------
    enum class Start {
        Top,    // from the first row, the first highlighted
        Bottom, // the last page, the last row highlighted
        Search, // on the record buffers' values (the range value first)
        Around, // the page again from its first row, the same row highlighted
    };
    // Opens the view with the setup (or the column order), reads a page,
    // counts the view and builds the stops. Put off while the list is
    // hidden: done when it shows.
    void reset(Start start);
    // Reads the page again without counting (after an action).
    void readPage(Start start);
    // Counts the view and builds the stops again.
    void recount();
    void setVisible(bool visible);
    bool visible() const { return visible_; }
    bool readPutOff() const { return putOff_.has_value(); }

    enum class Scroll { LineUp, LineDown, PageUp, PageDown, Top, Bottom };
    // Only when the page holds rows; empties the search text.
    void scroll(Scroll s);
    // The thumb dragged to position 0..100.
    void drag(int position);
    // A new highlighted row: the record buffers take its values.
    void select(int index);
    // Searches on a value of a field: `field` takes it, the order's later
    // fields their lowest value, and the list shows the first row at or
    // after it (the last page when there is none).
    void locate(FieldRef field, const rt::db::Record::Value &value);
    // Places the list on a record by its own order values and position.
    void locateRecord(const View::Anchor &anchor);

    // --- Search as the user types -------------------------------------------
    // A typed character (blank and above), Space or Backspace (u'\b'): true
    // when the list took it. Nothing happens on an empty page.
    bool type(QChar c);
    // A search field accepted with its text: the list searches on it when
    // it is not empty and the search text becomes it.
    void acceptSearch(const QString &text);
    const QString &searchText() const { return search_; }
    void clearSearch() { search_.clear(); }
    // The search text set without searching (a locator filled by another
    // control); the next typed character goes on from it.
    void setSearchText(const QString &text) { search_ = text.left(kSearchLength); }

    // --- Order by a column header --------------------------------------------
    // A double click on header `column`: 0 → 1 (ascending) → 2 (descending)
    // → 0; every other column back to 0. The caller reads the list again.
    void cycleSort(int column);
    // Any other key or click the list reacts to: back to the setup's order.
    void clearSort();
    int sortState(int column) const;
    bool sortActive() const { return sortColumn_ >= 0; }
    // "+REP:Nom", "-REP:Nom", or empty.
    QString orderText() const;
    // The header text with its mark: " »" ascending, " «" descending.
    QString headerText(int column, const QString &caption) const;

    // --- State ----------------------------------------------------------
    const std::vector<Row> &page() const { return page_; }
    // Changes whenever the rows of the page do (not when only the
    // highlight moves): what a view shows must be rebuilt.
    quint64 pageVersion() const { return pageVersion_; }
    int highlighted() const { return highlight_; }
    const Row *highlightedRow() const;
    bool hasRows() const { return !page_.empty(); }
    bool pageFull() const { return int(page_.size()) >= pageSize_; }
    // The count of the view after the last reset or recount.
    qint64 count() const { return count_; }
    int thumb() const { return thumb_; }
    bool scrollBarVisible() const { return pageFull(); }
    const std::vector<QString> &textStops() const { return textStops_; }
    const std::vector<std::int64_t> &numberStops() const { return numberStops_; }

    // An empty page, count 0, buffers cleared, without reading (a list with
    // nothing it may show).
    void clear();
    // Takes the highlighted row out of the page (its record was deleted):
    // the row after it is highlighted, or the one before when it was the
    // last. A read Around then fills the page again.
    void dropHighlighted();
    // Shows a row that is not (yet) in the view at `at`, highlighted (the
    // new row of an in-place list); a full page loses its first row when
    // the row goes past its end, else its last. dropHighlighted() takes it
    // out again.
    void insertRow(int at, Row row);
    // The thumb placed by the caller (a row found after a header order).
    void setThumb(int position) { thumb_ = std::clamp(position, 0, 100); }

    // Reads the highlighted row's record again from its table, by its
    // position, so that an action starts from the record as stored: 0, or
    // the table's error (35 when it is gone).
    int rereadHighlighted();

    // --- Reports ---------------------------------------------------------
    enum class Failure {
        Read, // a read failed with anything but an end: the window closes
        View, // the order or the condition was refused: the list goes on
    };
    std::function<void(Failure, const rt::db::Error &)> onFailure;
    // The page, the highlight or the thumb changed.
    std::function<void()> onChanged;
    bool failed() const { return failed_; }

private:
    bool openView();
    std::vector<Row> fetch(const View::Anchor &from, int n, bool forward, bool atStart);
    Row capture() const;
    void readTop();
    void readBottom();
    void readAt(const View::Anchor &from);
    void readAround();
    void applyPage(std::vector<Row> rows, int highlight);
    void clearBuffers();
    void fillBuffers(const Row &row);
    void thumbFromStops();
    void buildStops();
    void searchOnText();
    void changed();
    bool readFailed(int rc);
    void prepareSearchValues(FieldRef f);

    View view_;
    Setup setup_;
    std::vector<SortColumn> columns_;
    std::vector<int> sortStates_;
    int sortColumn_ = -1;
    int pageSize_ = 10;
    std::vector<Row> page_;
    quint64 pageVersion_ = 0;
    int highlight_ = -1;
    qint64 count_ = 0;
    int thumb_ = 0;
    QString search_;
    std::vector<QString> textStops_;
    std::vector<std::int64_t> numberStops_;
    bool visible_ = true;
    std::optional<Start> putOff_;
    bool failed_ = false;
};

} // namespace rt::list
