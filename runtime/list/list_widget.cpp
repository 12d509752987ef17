/*
 * Shows a Browser's current page of rows in a QTableView, with a separate vertical scroll bar
 * whose thumb stands for the position in the whole list rather than in the page. PageModel exposes
 * the page with one model column per section, where columns marked `below` fold into two-line
 * cells that TwoLineDelegate and ListHeader draw part by part. Keys, wheel turns, mouse clicks and
 * scroll-bar actions go to the Browser first; sync() then pulls the page, the highlight and the
 * thumb back into the view, and selectionChanged follows. Most user moves first clear an active
 * sort through reactedToUser. Optional frozen columns are a second table over the view's left
 * edge, sharing its model and selection model.
 */
#include "runtime/list/list_widget.h"

#include "runtime/committed_text.h"
#include "runtime/list/list_rows.h"
#include "runtime/list/memory_list.h"
#include "runtime/list/menu_text.h"
#include "runtime/msgbox.h"
#include "runtime/top_row.h"
#include "runtime/picture.h"
#include "runtime/window.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QApplication>
#include <QStyleOptionHeader>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QWheelEvent>

#include <cstdlib>

namespace rt::list {

// Colours of banded rows: model row 0, the first shown row, counts as odd, so rows 0, 2, 4 get
// this one and rows 1, 3, 5 the next.
QColor oddRowColour() { return QColor(255, 255, 232); }
QColor evenRowColour() { return QColor(196, 212, 212); }

// Rows are the browser's page and columns are the widget's sections, not its columns. Both counts
// are cached and only change inside reset(), so the view never sees a count it was not told about.
class PageModel : public QAbstractTableModel {
public:
    PageModel(Browser &b, const ListWidget &w, QObject *parent) : QAbstractTableModel(parent), browser_(b), w_(w) {}

    int rowCount(const QModelIndex &parent) const override
    {
        // The cached count, not the page's size, so the row count stays as announced until the
        // next reset.
        return parent.isValid() ? 0 : rows_;
    }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : columnCount_; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // The page may already hold fewer rows than announced if the browser moved on since the
        // last reset; such indexes get no data.
        if (!index.isValid() || index.row() >= rowCount({}) || index.column() >= columnCount({}) ||
            index.row() >= int(browser_.page().size()))
            return {};
        // A section's top column supplies data and alignment for single-line cells.
        const ListSection &s = w_.sections_[size_t(index.column())];
        const ListColumn &c = w_.columns_[size_t(s.top)];
        const Row &row = browser_.page()[size_t(index.row())];
        if (role == Qt::BackgroundRole && banded)
            return index.row() % 2 == 0 ? oddRowColour() : evenRowColour();
        if (role == Qt::TextAlignmentRole) {
            // A column's data function may choose an alignment per row; without one, the column's
            // fixed `align` applies.
            const QVariant v = c.data ? c.data(row, role) : QVariant();
            return v.isValid() ? v : QVariant(int(c.align));
        }
        // Two-line cells give one plain text: a top "Smith" with below columns "12" and "London"
        // gives "Smith\n12  London".
        if (role == Qt::DisplayRole && !s.below.empty()) {
            QStringList second;
            for (int b : s.below)
                second << text(row, b);
            return text(row, s.top) + u'\n' + second.join(QStringLiteral("  "));
        }
        return c.data ? c.data(row, role) : QVariant();
    }
    // The text of column `column` on a row of the page.
    QString text(const Row &row, int column) const
    {
        const ListColumn &c = w_.columns_[size_t(column)];
        return c.data ? c.data(row, Qt::DisplayRole).toString() : QString();
    }
    QString caption(int column) const
    {
        // The browser decides the shown caption from the column's declared one.
        return browser_.headerText(column, w_.columns_[size_t(column)].caption);
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || section < 0 || section >= columnCount_)
            return {};
        if (role == Qt::DisplayRole) {
            const ListSection &s = w_.sections_[size_t(section)];
            if (s.below.empty())
                return caption(s.top);
            QStringList second;
            for (int b : s.below)
                second << caption(b);
            return caption(s.top) + u'\n' + second.join(QStringLiteral("  "));
        }
        if (role == Qt::TextAlignmentRole) {
            // Only a column that sets headerAlign overrides the style's header alignment.
            const Qt::Alignment a = w_.columns_[size_t(w_.sections_[size_t(section)].top)].headerAlign;
            return a ? QVariant(int(a)) : QVariant();
        }
        return {};
    }
    // Everything the view shows may have changed (a new page, new columns).
    template <class F>
    void reset(F &&change)
    {
        // The change runs between begin and end, so the view never sees new sections with the old
        // counts.
        beginResetModel();
        change();
        // Between two resets the model keeps the counts it announced, even
        // when the browser has moved on meanwhile.
        rows_ = int(browser_.page().size());
        columnCount_ = int(w_.sections_.size());
        endResetModel();
    }
    // The captions (their order marks) changed.
    void captionsChanged()
    {
        // An empty model sends nothing rather than a range of 0 to -1.
        if (columnCount_ > 0)
            emit headerDataChanged(Qt::Horizontal, 0, columnCount_ - 1);
    }
    bool banded = true;
    const Browser &browser() const { return browser_; }

private:
    Browser &browser_;
    const ListWidget &w_;
    int rows_ = 0;
    int columnCount_ = 0;
};

namespace {

// The rectangle of a column inside its cell's rectangle: the cell's top
// line, or its place on the second line.
QRect partRect(const ListWidget &w, int section, int column, const QRect &cell)
{
    const ListSection &s = w.sections()[size_t(section)];
    if (s.below.empty())
        return cell;
    const int half = cell.height() / 2;
    if (column == s.top)
        return {cell.left(), cell.top(), cell.width(), half};
    return {cell.left() + w.offsetInSection(column), cell.top() + half, w.ownWidth(column), cell.height() - half};
}

// Cells of two lines: each column's text in its own place.
class TwoLineDelegate : public QStyledItemDelegate {
public:
    TwoLineDelegate(const ListWidget &w, const PageModel &m, QObject *parent)
        : QStyledItemDelegate(parent), w_(w), m_(m) {}
    // Single-line sections and rows past the current page are painted the default way.
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int section = index.column();
        const Browser &b = m_.browser();
        if (section < 0 || section >= int(w_.sections().size()) || w_.sections()[size_t(section)].below.empty() ||
            index.row() >= int(b.page().size())) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // Without text, the style draws only background, selection and focus; each part's text is
        // then drawn into its own rectangle.
        opt.text.clear();
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, widget);
        // Each part is inset on both sides by the focus-frame margin plus one pixel.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        p->save();
        p->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                             : QPalette::Text));
        const Row &row = b.page()[size_t(index.row())];
        const ListSection &s = w_.sections()[size_t(section)];
        std::vector<int> parts{s.top};
        parts.insert(parts.end(), s.below.begin(), s.below.end());
        for (int c : parts) {
            const QRect r = partRect(w_, section, c, opt.rect).adjusted(margin, 0, -margin, 0);
            // Each part is elided to its own width, so a long top text never runs into the second
            // line's columns.
            const QString t = opt.fontMetrics.elidedText(m_.text(row, c), Qt::ElideRight, r.width());
            p->drawText(r, int(w_.columns()[size_t(c)].align), t);
        }
        p->restore();
    }

private:
    const ListWidget &w_;
    const PageModel &m_;
};

} // namespace

// The header: a band over each group of columns, and the captions of the
// cells of two lines each in its place.
class ListHeader : public QHeaderView {
public:
    explicit ListHeader(const ListWidget &w, const PageModel &m) : QHeaderView(Qt::Horizontal), w_(w), m_(m) {}

    // Where the pointer was at the header's last double click, as the event reports it;
    // headerDoubleClicked reads it to tell which line of a two-line caption was hit.
    QPoint lastDoubleClick;

    QString groupOf(int section) const
    {
        if (section < 0 || section >= int(w_.sections_.size()))
            return {};
        // A section belongs to the group of its top column.
        return w_.columns_[size_t(w_.sections_[size_t(section)].top)].group;
    }
    bool hasGroups() const
    {
        for (int i = 0; i < int(w_.sections_.size()); ++i)
            if (!groupOf(i).isEmpty())
                return true;
        return false;
    }
    int bandHeight() const
    {
        // One text line plus the header margin above and below; 0 when no section has a group,
        // which leaves the header's height as the base class makes it.
        return hasGroups() ? fontMetrics().height() + 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this)
                           : 0;
    }
    QSize sizeHint() const override
    {
        QSize s = QHeaderView::sizeHint();
        s.rheight() += bandHeight();
        return s;
    }

protected:
    void paintSection(QPainter *p, const QRect &rect, int section) const override
    {
        QRect r = rect;
        // Grouped sections are drawn below the band, and ungrouped ones keep the full height.
        if (!groupOf(section).isEmpty())
            r.setTop(r.top() + bandHeight());
        if (section >= int(w_.sections_.size()) || w_.sections_[size_t(section)].below.empty()) {
            QHeaderView::paintSection(p, r, section);
            return;
        }
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = r;
        opt.section = section;
        opt.text.clear();
        p->save();
        style()->drawControl(QStyle::CE_Header, &opt, p, this);
        p->setPen(palette().color(QPalette::ButtonText));
        const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
        const ListSection &s = w_.sections_[size_t(section)];
        std::vector<int> parts{s.top};
        parts.insert(parts.end(), s.below.begin(), s.below.end());
        // The style's header drawing may leave a clip behind.
        p->setClipRect(r);
        for (int c : parts)
            p->drawText(partRect(w_, section, c, r).adjusted(margin, 0, -margin, 0), Qt::AlignLeft | Qt::AlignVCenter,
                        m_.caption(c));
        p->restore();
    }
    void paintEvent(QPaintEvent *e) override
    {
        // The band is painted after the sections, over the strip left free at the top of grouped
        // ones.
        QHeaderView::paintEvent(e);
        const int band = bandHeight();
        if (band == 0)
            return;
        QPainter p(viewport());
        for (int first = 0; first < count();) {
            const QString g = groupOf(first);
            int last = first;
            // Finds the run of neighbouring sections with the same group: with groups "", "Qty",
            // "Qty", "", one band covers sections 1 and 2.
            while (!g.isEmpty() && last + 1 < count() && groupOf(last + 1) == g)
                ++last;
            if (!g.isEmpty()) {
                QStyleOptionHeader opt;
                initStyleOption(&opt);
                const int x = sectionViewportPosition(first);
                // The band runs from the first section's left edge to the last one's right edge.
                opt.rect = QRect(x, 0, sectionViewportPosition(last) + sectionSize(last) - x, band);
                opt.text = g;
                opt.textAlignment = Qt::AlignCenter;
                opt.position = QStyleOptionHeader::Middle;
                style()->drawControl(QStyle::CE_Header, &opt, &p, this);
            }
            first = last + 1;
        }
    }
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        lastDoubleClick = e->position().toPoint();
        QHeaderView::mouseDoubleClickEvent(e);
    }

private:
    const ListWidget &w_;
    const PageModel &m_;
};

// The model exists before the header and delegate that read it, and the header is installed before
// the model is set.
ListWidget::ListWidget(Browser &browser, QWidget *parent) : QWidget(parent), browser_(browser)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    view_ = new QTableView(this);
    model_ = new PageModel(browser_, *this, this);
    header_ = new ListHeader(*this, *model_);
    view_->setHorizontalHeader(header_);
    view_->setModel(model_);
    view_->setItemDelegate(new TwoLineDelegate(*this, *model_, view_));
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view only ever holds one page, so it never scrolls vertically; bar_ stands for the whole
    // list.
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    view_->setTabKeyNavigation(false);
    // Key presses on the view and mouse and wheel events on its viewport all pass through
    // eventFilter first.
    view_->installEventFilter(this);
    view_->viewport()->installEventFilter(this);
    // Characters handed on by rt::typeCommittedText take the same path as typed keys.
    rt::typeCommittedText(view_, [this](QChar c) { typeCharacter(c); });
    rt::win::fitColumnOnEdgeDoubleClick(view_->horizontalHeader());
    // Both kinds of click go to headerClicked, which acts on only one of them, as
    // headerSingleClick_ decides.
    connect(view_->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int section) { headerClicked(section, true); });
    connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { headerClicked(section, false); });
    bar_ = new QScrollBar(Qt::Vertical, this);
    // The thumb takes the browser's thumb() value on a 0 to 100 scale.
    bar_->setRange(0, 100);
    bar_->setPageStep(10);
    connect(bar_, &QScrollBar::actionTriggered, this, &ListWidget::barAction);
    bar_->installEventFilter(this);
    // A drag moves the list only when the thumb is let go; while held_, the thumb is just put
    // back.
    connect(bar_, &QScrollBar::sliderReleased, this, [this] {
        if (held_) {
            sync();
            return;
        }
        reactedToUser();
        browser_.drag(bar_->sliderPosition());
        sync();
    });
    layout->addWidget(view_, 1);
    layout->addWidget(bar_);
    setFocusProxy(view_);
    keepRows(view_, this);
    // The first page size; resize and show events keep it in step afterwards.
    browser_.setPageSize(visibleRows());
}

// The view, its header and its delegate read the columns: they go first.
ListWidget::~ListWidget() { delete view_; }

// Runs inside a model reset so that the counts are read again afterwards. Sort columns go to the
// browser in column order, so a column's index is also its sort index.
void ListWidget::setColumns(std::vector<ListColumn> columns)
{
    model_->reset([&] {
        columns_ = std::move(columns);
        buildSections();
        std::vector<SortColumn> sort;
        for (const ListColumn &c : columns_)
            sort.push_back({c.sortLabel, c.sortField, c.sortComputed});
        browser_.setColumns(std::move(sort));
        // The page on show now counts as shown, so the next sync does not reset the model again.
        shownPage_ = browser_.pageVersion();
    });
    // Widths can only be fitted once the sections exist.
    fitColumns();
}

int ListWidget::naturalWidth(int i) const
{
    if (i < 0 || i >= int(columns_.size()))
        return 0;
    const ListColumn &c = columns_[size_t(i)];
    // A sortable column's width leaves room for its caption followed by " »".
    const QString caption = c.sortField.valid() && !c.caption.isEmpty() ? c.caption + QStringLiteral(" »") : c.caption;
    return naturalColumnWidth(view_, caption, c.sample, c.icon);
}

// A column marked `below` joins the section before it. Columns A, B (below), C (below), D give
// sections {A, [B, C]} and {D, []}. A first column marked below still starts a section.
void ListWidget::buildSections()
{
    sections_.clear();
    for (int i = 0; i < int(columns_.size()); ++i) {
        if (columns_[size_t(i)].below && !sections_.empty())
            sections_.back().below.push_back(i);
        else
            sections_.push_back(ListSection{i, {}});
    }
    // Rows of two lines when a column stands under another.
    const int line = view_->fontMetrics().lineSpacing();
    // Two lines of text plus the focus margin, above and below. Without two-line cells the row
    // height is left as it stands.
    if (twoLines())
        view_->verticalHeader()->setDefaultSectionSize(
            2 * line + 2 * (view_->style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, view_) + 1));
    // The rows wanted depend on row height, so keepRows runs again.
    keepRows(view_, this);
}

bool ListWidget::twoLines() const
{
    return std::any_of(sections_.begin(), sections_.end(), [](const ListSection &s) { return !s.below.empty(); });
}

// -1 when no section holds `column`.
int ListWidget::sectionOf(int column) const
{
    for (int s = 0; s < int(sections_.size()); ++s) {
        const ListSection &sec = sections_[size_t(s)];
        if (sec.top == column || std::find(sec.below.begin(), sec.below.end(), column) != sec.below.end())
            return s;
    }
    return -1;
}

// A cell: its top column, or its second line, whichever is wider; the
// last cell of a group also makes room for the group's caption.
int ListWidget::sectionWidth(int s) const
{
    const ListSection &sec = sections_[size_t(s)];
    int below = 0;
    for (int b : sec.below)
        below += naturalWidth(b);
    int width = std::max(naturalWidth(sec.top), below);
    const QString &group = columns_[size_t(sec.top)].group;
    const bool lastOfGroup = !group.isEmpty() && (s + 1 == int(sections_.size()) ||
                                                  columns_[size_t(sections_[size_t(s + 1)].top)].group != group);
    if (lastOfGroup) {
        int run = 0, first = s;
        while (first > 0 && columns_[size_t(sections_[size_t(first - 1)].top)].group == group)
            --first;
        for (int i = first; i <= s; ++i)
            run += i == s ? width : sectionWidth(i);
        const QHeaderView *header = view_->horizontalHeader();
        const int need = header->fontMetrics().horizontalAdvance(group) +
                         2 * view_->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) +
                         view_->fontMetrics().averageCharWidth();
        // If the group caption needs 120 pixels and its sections measure 50 and 40, the last one
        // grows by 30. The earlier sections in the run are not last of the group, so their
        // sectionWidth calls do not recurse.
        width += std::max(0, need - run);
    }
    return width;
}

int ListWidget::columnWidth(int i) const
{
    if (i < 0 || i >= int(sections_.size()))
        return 0;
    return sectionWidth(i);
}

// Below columns are laid left to right at their natural widths: with B at 30 and C at 40 under one
// top, C starts at 30.
int ListWidget::offsetInSection(int column) const
{
    const int s = sectionOf(column);
    if (s < 0 || sections_[size_t(s)].top == column)
        return 0;
    int x = 0;
    for (int b : sections_[size_t(s)].below) {
        if (b == column)
            break;
        x += naturalWidth(b);
    }
    return x;
}

// Read from the view's actual column width, so a user's resizing changes only the top column's
// width and the last below column's.
int ListWidget::ownWidth(int column) const
{
    const int s = sectionOf(column);
    if (s < 0)
        return 0;
    const ListSection &sec = sections_[size_t(s)];
    const int width = view_->columnWidth(s);
    if (sec.top == column)
        return width;
    if (column == sec.below.back())
        return std::max(0, width - offsetInSection(column));
    return naturalWidth(column);
}

// `inSection` is relative to the section's left edge and the header's top. With a group band the
// band is left out: height 60 and band 20 put the split between the lines at 40.
int ListWidget::columnAt(int section, const QPoint &inSection, int sectionHeight) const
{
    if (section < 0 || section >= int(sections_.size()))
        return -1;
    const ListSection &sec = sections_[size_t(section)];
    if (sec.below.empty())
        return sec.top;
    const int band = header_->bandHeight() * (columns_[size_t(sec.top)].group.isEmpty() ? 0 : 1);
    const int mid = band + (sectionHeight - band) / 2;
    if (inSection.y() < mid)
        return sec.top;
    for (int b : sec.below)
        if (inSection.x() < offsetInSection(b) + naturalWidth(b))
            return b;
    return sec.below.back();
}

void ListWidget::fitColumns()
{
    for (int i = 0; i < int(sections_.size()); ++i)
        view_->setColumnWidth(i, columnWidth(i));
}

// The overlay is built once, at the first count above zero; later calls only change the count.
// Sharing the selection model keeps the same row highlighted in both views.
void ListWidget::setFrozenColumns(int n)
{
    frozenCount_ = std::max(0, n);
    if (!frozen_ && frozenCount_ > 0) {
        frozen_ = new QTableView(view_);
        frozen_->setObjectName(QStringLiteral("frozenColumns"));
        auto *header = new ListHeader(*this, *model_);
        frozen_->setHorizontalHeader(header);
        frozen_->setModel(model_);
        frozen_->setSelectionModel(view_->selectionModel());
        frozen_->setItemDelegate(new TwoLineDelegate(*this, *model_, frozen_));
        frozen_->setSelectionBehavior(QAbstractItemView::SelectRows);
        frozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        frozen_->setFocusPolicy(Qt::NoFocus);
        frozen_->setFrameShape(QFrame::NoFrame);
        frozen_->verticalHeader()->hide();
        frozen_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Rows are chosen in the list underneath, at the same height.
        frozen_->viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
        rt::win::fitColumnOnEdgeDoubleClick(header);
        connect(header, &QHeaderView::sectionDoubleClicked, this, [this](int section) { headerClicked(section, true); });
        connect(header, &QHeaderView::sectionClicked, this, [this](int section) { headerClicked(section, false); });
        // Resizing a frozen column in the overlay resizes it in the main view, whose
        // sectionResized signal then places the overlay again.
        connect(header, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
            if (section < frozenCount_ && view_->columnWidth(section) != size)
                view_->setColumnWidth(section, size);
        });
        connect(view_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { placeFrozen(); });
        connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeFrozen(); });
        connect(model_, &QAbstractItemModel::modelReset, this, [this] { placeFrozen(); });
    }
    placeFrozen();
}

void ListWidget::placeFrozen()
{
    if (!frozen_)
        return;
    // Shown only while the list is scrolled sideways: the columns stand in
    // their place otherwise.
    const bool scrolled = frozenCount_ > 0 && view_->horizontalScrollBar()->value() > 0;
    frozen_->setVisible(scrolled);
    if (!scrolled)
        return;
    int width = 0;
    for (int c = 0; c < model_->columnCount(QModelIndex()); ++c) {
        // Only the frozen columns stay visible in the overlay.
        frozen_->setColumnHidden(c, c >= frozenCount_);
        if (c < frozenCount_) {
            frozen_->setColumnWidth(c, view_->columnWidth(c));
            width += view_->columnWidth(c);
        }
    }
    frozen_->verticalHeader()->setDefaultSectionSize(view_->verticalHeader()->defaultSectionSize());
    frozen_->horizontalHeader()->setFixedHeight(view_->horizontalHeader()->height());
    const int f = view_->frameWidth();
    // Placed inside the view's frame at its top-left corner, covering the header and the
    // viewport's height and the frozen columns' width.
    frozen_->setGeometry(f, f, width, view_->horizontalHeader()->height() + view_->viewport()->height());
    frozen_->raise();
}

// The width follows the fitted widths of the visible sections, not widths the user dragged, plus
// the frame and the scroll bar.
QSize ListWidget::sizeHint() const
{
    int width = 2 * view_->frameWidth() + bar_->sizeHint().width();
    for (int i = 0; i < int(sections_.size()); ++i)
        if (!view_->isColumnHidden(i))
            width += columnWidth(i);
    return {width, QWidget::sizeHint().height()};
}

void ListWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Row height and natural widths both depend on font and style.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        buildSections();
        fitColumns();
        updateGeometry();
    }
}

void ListWidget::setBanded(bool banded) { model_->banded = banded; }

// The buttons that keys and double clicks press; any of them may be null, and press then does
// nothing.
void ListWidget::setButtons(QAbstractButton *insert, QAbstractButton *change, QAbstractButton *remove,
                            QAbstractButton *select)
{
    insert_ = insert;
    change_ = change;
    remove_ = remove;
    select_ = select;
}

// `text` builds the menu each time it opens; choosing item n, counted from 1, presses buttons[n -
// 1].
void ListWidget::setMenu(std::function<QString()> text, std::vector<QAbstractButton *> buttons)
{
    menuText_ = std::move(text);
    menuButtons_.assign(buttons.begin(), buttons.end());
}

// A disabled button is not clicked; its refusal text, if set, is shown instead.
void ListWidget::press(QAbstractButton *button)
{
    if (button && button->isEnabled())
        button->click();
    else if (button)
        refuse(button);
}

// Before layout gives the viewport a height, the view's height minus its header stands in. A
// 200-pixel viewport with 22-pixel rows gives 9 rows, and never fewer than 1.
int ListWidget::visibleRows() const
{
    const int rowHeight = std::max(1, view_->verticalHeader()->defaultSectionSize());
    int height = view_->viewport()->height();
    if (height <= 0)
        height = view_->height() - view_->horizontalHeader()->height();
    return std::max(1, height / rowHeight);
}

void ListWidget::sync()
{
    syncing_ = true;
    // The model is rebuilt for a new page only; a move of the highlight
    // inside the page only moves the current index.
    if (browser_.pageVersion() != shownPage_)
        model_->reset([this] { shownPage_ = browser_.pageVersion(); });
    model_->captionsChanged();
    // The highlight is only the current index here; no selection is made through the view.
    if (browser_.highlighted() >= 0)
        view_->setCurrentIndex(model_->index(browser_.highlighted(), 0));
    else
        view_->clearSelection();
    // The bar's visibility and thumb always follow the browser.
    bar_->setVisible(browser_.scrollBarVisible());
    bar_->setSliderPosition(browser_.thumb());
    placeFrozen();
    syncing_ = false;
}

// Scrolling, typing, choosing with the mouse or using the menu drops an active sort order and
// tells listeners through orderCleared.
void ListWidget::reactedToUser()
{
    if (browser_.sortActive()) {
        browser_.clearSort();
        view_->horizontalHeader()->viewport()->update();
        model_->captionsChanged();
        emit orderCleared();
    }
}

// With headerSingleClick_ false, double clicks sort; with it true, single clicks do.
void ListWidget::headerClicked(int section, bool doubleClick)
{
    if (doubleClick != headerSingleClick_)
        headerDoubleClicked(section);
}

void ListWidget::headerDoubleClicked(int section)
{
    // The column under the pointer: a cell of two lines has one per line.
    const int column =
        columnAt(section, header_->lastDoubleClick - QPoint(header_->sectionViewportPosition(section), 0),
                 header_->height());
    // A column with no valid sort field and no computed sort index (below 0) does not sort.
    if (column < 0 ||
        (!columns_[size_t(column)].sortField.valid() && columns_[size_t(column)].sortComputed < 0))
        return;
    browser_.cycleSort(column);
    model_->captionsChanged();
    emit orderChanged();
}

// The slider applies its own step after actionTriggered, so the browser scrolls here and the
// queued sync then puts the thumb where the browser says.
void ListWidget::barAction(int action)
{
    Browser::Scroll s;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: s = Browser::Scroll::LineDown; break;
    case QAbstractSlider::SliderSingleStepSub: s = Browser::Scroll::LineUp; break;
    case QAbstractSlider::SliderPageStepAdd: s = Browser::Scroll::PageDown; break;
    case QAbstractSlider::SliderPageStepSub: s = Browser::Scroll::PageUp; break;
    case QAbstractSlider::SliderToMinimum: s = Browser::Scroll::Top; break;
    case QAbstractSlider::SliderToMaximum: s = Browser::Scroll::Bottom; break;
    default: return; // a drag acts when the thumb is let go
    }
    // While held_, the list does not move; the queued sync only undoes the bar's own step.
    if (held_) {
        QMetaObject::invokeMethod(this, [this] { sync(); }, Qt::QueuedConnection);
        return;
    }
    reactedToUser();
    browser_.scroll(s);
    // The bar applies its own step after this signal: put the thumb back
    // where the list says, once it has.
    QMetaObject::invokeMethod(this, [this] { sync(); emit selectionChanged(); }, Qt::QueuedConnection);
}

bool ListWidget::wheel(QWheelEvent *e)
{
    const QPoint delta = e->angleDelta();
    if (std::abs(delta.x()) > std::abs(delta.y()))
        return false; // sideways: the view scrolls its columns
    // Returning true swallows the wheel even when held_, so the view cannot scroll on its own.
    if (held_ || delta.y() == 0)
        return true;
    // The thumb follows key values, not pixels: a notch moves the list by
    // rows as the bar's arrows do (by pages with Ctrl or Shift, as the bar
    // itself would); a finer wheel adds up to whole rows.
    const bool pages = e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
    if (pages != wheelPages_)
        wheelRest_ = 0;
    wheelPages_ = pages;
    // With three wheel lines, one notch of 120 adds 360 and gives three line steps with nothing
    // left over; half a notch gives 180, which is one step with 60 kept. With pages, one notch is
    // one page. Integer division truncates, so -180 gives -1 step and keeps -60.
    wheelRest_ += delta.y() * (pages ? 1 : QApplication::wheelScrollLines());
    const int steps = wheelRest_ / QWheelEvent::DefaultDeltasPerStep;
    wheelRest_ -= steps * QWheelEvent::DefaultDeltasPerStep;
    if (steps == 0)
        return true;
    reactedToUser();
    const bool up = steps > 0; // turned away from the user
    const Browser::Scroll s = pages ? (up ? Browser::Scroll::PageUp : Browser::Scroll::PageDown)
                                    : (up ? Browser::Scroll::LineUp : Browser::Scroll::LineDown);
    for (int i = 0; i < std::abs(steps); ++i)
        browser_.scroll(s);
    sync();
    emit selectionChanged();
    return true;
}

// Menu choices outside 1 to the button count, such as a dismissed menu, press nothing.
void ListWidget::openMenu(const QPoint &globalPos)
{
    if (!menuText_)
        return;
    const int n = popupMenu(menuText_(), globalPos, this);
    if (n >= 1 && n <= int(menuButtons_.size()))
        press(menuButtons_[size_t(n - 1)]);
}

// Plain Enter maps to nothing, since it moves to the next control; only Ctrl with Enter changes a
// row.
ListKey listKey(const QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return e->modifiers() & Qt::ControlModifier ? ListKey::Change : ListKey::None;
    case Qt::Key_Insert: return ListKey::Insert;
    case Qt::Key_Delete: return ListKey::Remove;
    case Qt::Key_Menu: return ListKey::Menu;
    default: return ListKey::None;
    }
}

bool ListWidget::handleKey(QKeyEvent *e)
{
    const int key = e->key();
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    if (const ListKey action = listKey(e); action != ListKey::None) {
        // With keys inactive, Ctrl+Enter is still swallowed, while Insert, Delete and the menu key
        // pass on to the view.
        if (!keysActive_)
            return action == ListKey::Change;
        // Changing or removing with no rows is swallowed without a message.
        if ((action == ListKey::Change || action == ListKey::Remove) && !browser_.hasRows())
            return true;
        reactedToUser();
        switch (action) {
        case ListKey::Insert: press(insert_); break;
        case ListKey::Change: press(change_); break;
        case ListKey::Remove: press(remove_); break;
        // The menu key opens the menu at the centre of the current row.
        default: openMenu(view_->viewport()->mapToGlobal(view_->visualRect(view_->currentIndex()).center())); break;
        }
        return true;
    }
    Browser::Scroll s;
    switch (key) {
    case Qt::Key_Up: s = Browser::Scroll::LineUp; break;
    case Qt::Key_Down: s = Browser::Scroll::LineDown; break;
    case Qt::Key_PageUp: s = Browser::Scroll::PageUp; break;
    case Qt::Key_PageDown: s = Browser::Scroll::PageDown; break;
    case Qt::Key_Home: s = Browser::Scroll::Top; break;
    case Qt::Key_End: s = Browser::Scroll::Bottom; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return false; // Enter moves to the next control
    case Qt::Key_Backspace:
        if (!keysActive_)
            return false;
        typed(u'\b');
        return true;
    default: {
        const QString t = e->text();
        // Ctrl combinations and key presses with no single character go on to the view.
        if (t.size() != 1 || ctrl)
            return false;
        // A locator of digits takes the top row's, as a number field does.
        const QChar digit = browser_.setup().search.takesDigits() ? rt::keys::topRowDigit(*e, t.at(0)) : QChar();
        // typeCharacter returns false for control characters or inactive keys, and the view then
        // gets the key.
        return typeCharacter(digit.isNull() ? t.at(0) : digit);
    }
    }
    browser_.scroll(s);
    sync();
    emit selectionChanged();
    return true;
}

bool ListWidget::typeCharacter(QChar c)
{
    // Code points below 0x20 are control characters such as tab or escape.
    if (!keysActive_ || c.unicode() < 0x20)
        return false;
    typed(c);
    return true;
}

void ListWidget::typed(QChar c)
{
    reactedToUser();
    browser_.type(c);
    sync();
    emit selectionChanged();
}

// Every press on the viewport is swallowed, so rows are chosen only through the browser and never
// by the view's own selection. A press below the last row is swallowed without effect, and a right
// click opens the menu only while keys are active.
bool ListWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view_ && event->type() == QEvent::KeyPress)
        return handleKey(static_cast<QKeyEvent *>(event));
    if (watched == view_->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *m = static_cast<QMouseEvent *>(event);
            view_->setFocus();
            const int row = view_->rowAt(m->position().toPoint().y());
            if (m->button() == Qt::RightButton) {
                if (keysActive_) {
                    reactedToUser();
                    openMenu(m->globalPosition().toPoint());
                }
                return true;
            }
            if (row >= 0) {
                browser_.select(row);
                sync();
                emit selectionChanged();
            }
            return true;
        }
        case QEvent::MouseButtonDblClick: {
            auto *m = static_cast<QMouseEvent *>(event);
            const int row = view_->rowAt(m->position().toPoint().y());
            if (m->button() == Qt::LeftButton && row >= 0 && keysActive_) {
                reactedToUser();
                browser_.select(row);
                sync();
                emit selectionChanged();
                // A double click confirms the choice with select_ while selecting_ and select_ is
                // set, and otherwise presses change_.
                press(selecting_ && select_ ? select_ : change_);
            }
            return true;
        }
        default:
            break;
        }
    }
    // Horizontal turns return false from wheel(), so the view scrolls its columns.
    if (event->type() == QEvent::Wheel && (watched == view_ || watched == view_->viewport() || watched == bar_))
        return wheel(static_cast<QWheelEvent *>(event));
    return QWidget::eventFilter(watched, event);
}

// The page size follows the list's height; pageSizeChanged is emitted only when the size changes
// on resize.
void ListWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeFrozen();
    const int rows = visibleRows();
    if (rows != browser_.pageSize()) {
        browser_.setPageSize(rows);
        emit pageSizeChanged(rows);
    }
}

// The page size is brought up to date before the browser is told it is visible, and sync then
// fills the view.
void ListWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    const int rows = visibleRows();
    if (rows != browser_.pageSize())
        browser_.setPageSize(rows);
    browser_.setVisible(true);
    sync();
}

void ListWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    browser_.setVisible(false);
}

// --- Refusals of disabled buttons ----------------------------------------------

namespace {
// The name of a dynamic property holding a button's refusal text.
const char *const kRefusal = "zkRefusal";
}

void ListWidget::setRefusal(QAbstractButton *button, const QString &text)
{
    if (button)
        button->setProperty(kRefusal, text);
}

// The message takes the title of the button's window; without refusal text nothing is shown.
void ListWidget::refuse(QAbstractButton *button)
{
    const QString text = button->property(kRefusal).toString();
    if (!text.isEmpty())
        rt::msg::show(button->window()->windowTitle(), text, rt::msg::Icon::Exclamation);
}

// After reading again from the top, the old highlighted row is looked for on the first page only,
// by its shown texts and whether each column shows an icon. The first equal row is chosen; if none
// matches, the browser's own highlight stays.
void ListWidget::readKeepingRow()
{
    // The selected row is found again in the new order by what it shows.
    auto shown = [this](const Row &r) {
        std::vector<QVariant> v;
        for (const ListColumn &c : columns_) {
            v.push_back(c.data ? c.data(r, Qt::DisplayRole) : QVariant());
            v.push_back(c.data ? QVariant(c.data(r, Qt::DecorationRole).isValid()) : QVariant());
        }
        return v;
    };
    std::optional<std::vector<QVariant>> kept;
    if (const Row *r = browser_.highlightedRow())
        kept = shown(*r);
    browser_.reset(Browser::Start::Top);
    if (kept && browser_.hasRows() && !browser_.failed()) {
        const auto &page = browser_.page();
        for (size_t i = 0; i < page.size(); ++i)
            if (shown(page[i]) == *kept) {
                browser_.select(int(i));
                if (browser_.count() > 0)
                    browser_.setThumb(int((i + 1) * 100 / size_t(browser_.count())));
                break;
            }
    }
}

// The field's text with trailing spaces trimmed, in DisplayRole only; other roles get nothing, so
// alignment falls back to `align`.
ListColumn textFieldColumn(const rt::db::TableDecl &decl, const QString &caption, const QString &fieldName,
                           const QString &sortLabel, const QString &sample, Qt::Alignment align)
{
    const FieldRef f = field(decl, fieldName);
    return ListColumn{caption,
                      [f](const Row &r, int role) -> QVariant {
                          if (role != Qt::DisplayRole)
                              return {};
                          return rt::db::trimRight(r.records[size_t(f.table)].slot(f.slot).s);
                      },
                      sample, sortLabel, f, align};
}

ListColumn dateFieldColumn(const rt::db::TableDecl &decl, const QString &caption, const QString &fieldName,
                           const QString &sortLabel)
{
    const FieldRef f = field(decl, fieldName);
    return ListColumn{caption,
                      [f](const Row &r, int role) -> QVariant {
                          if (role != Qt::DisplayRole)
                              return {};
                          const auto v = std::int32_t(r.records[size_t(f.table)].slot(f.slot).i);
                          // A zero date shows blank; the sample "00/00/0000" sizes the column.
                          return v ? rt::picture::formatDate(v, u"@d6") : QString();
                      },
                      QStringLiteral("00/00/0000"), sortLabel, f};
}

// With leadingZeros, 42 at 5 digits shows "00042" and zero shows "00000"; without it, zero shows
// blank. The sample is `digits` zeros, and the column is right aligned.
ListColumn numberFieldColumn(const rt::db::TableDecl &decl, const QString &caption, const QString &fieldName,
                             const QString &sortLabel, int digits, bool leadingZeros)
{
    const FieldRef f = field(decl, fieldName);
    return ListColumn{caption,
                      [f, digits, leadingZeros](const Row &r, int role) -> QVariant {
                          if (role != Qt::DisplayRole)
                              return {};
                          const qint64 v = r.records[size_t(f.table)].slot(f.slot).i;
                          if (leadingZeros)
                              return QStringLiteral("%1").arg(v, digits, 10, QChar(u'0'));
                          return v ? QString::number(v) : QString();
                      },
                      QString(digits, u'0'), sortLabel, f, Qt::AlignRight | Qt::AlignVCenter};
}

} // namespace rt::list
