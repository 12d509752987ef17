/*
 * Shows a list held in memory: a table model over the rows given, one QStringList each, seen
 * through a permutation that maps each shown place to a given row. A header click cycles a column
 * through ascending, descending and given order by sorting that permutation. A typed character
 * steps through rows by the first letter of the step column. Keys, a right click and a double
 * click press the insert, change and remove buttons. current() and select() speak in given rows
 * and translate through the permutation, so a highlight survives a new order.
 */
#include "runtime/list/memory_list.h"

#include "runtime/committed_text.h"
#include "runtime/cp1252.h"
#include "runtime/decimal.h"
#include "runtime/list/list_rows.h"
#include "runtime/list/list_widget.h"
#include "runtime/list/menu_text.h"
#include "runtime/window.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace rt::list {

// The wider of the bold caption with the header's margins and the sample (or icon) with the cell's
// margins, plus half an average character. For example, a 60 px caption with a header margin of 4
// gives 68; a 50 px sample with a focus margin of 2 gives 56; with a 7 px average character the
// result is 68 + 3 = 71.
int naturalColumnWidth(const QTableView *view, const QString &caption, const QString &sample, bool icon)
{
    const QFontMetrics cells = view->fontMetrics();
    QFont boldHeader = view->horizontalHeader()->font();
    boldHeader.setBold(true);
    const QFontMetrics header(boldHeader);
    int content = cells.horizontalAdvance(sample);
    if (icon)
        content = std::max(content, view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view));
    // The style's margins of a header section and of a cell, and a little air.
    const QStyle *style = view->style();
    const int headerMargins = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view->horizontalHeader());
    const int cellMargins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    return std::max(header.horizontalAdvance(caption) + headerMargins, content + cellMargins) +
           cells.averageCharWidth() / 2;
}

class MemoryModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(rows.size()); }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(columns.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount({}) || index.column() >= columnCount({}))
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return shown(index.row()).value(index.column());
        case Qt::BackgroundRole:
            // Bands follow the shown place, not the given row, so they stay in step after an
            // order. Place 0, the first row, takes the odd colour.
            return index.row() % 2 == 0 ? oddRowColour() : evenRowColour();
        case Qt::TextAlignmentRole:
            return int(columns[size_t(index.column())].align);
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount({}))
            return orderedCaption(columns[size_t(section)].caption, section == orderColumn ? orderState : 0);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    void reset(std::vector<MemoryColumn> c, std::vector<QStringList> r)
    {
        beginResetModel();
        columns = std::move(c);
        rows = std::move(r);
        // Any new rows start in the order given; applyOrder() sorts them afterwards.
        order.resize(rows.size());
        std::iota(order.begin(), order.end(), 0);
        endResetModel();
    }
    const QStringList &shown(int row) const { return rows[order[size_t(row)]]; }
    // The place a row of the rows given is shown at.
    int placeOf(int row) const
    {
        const auto it = std::find(order.begin(), order.end(), size_t(row));
        return it == order.end() ? -1 : int(it - order.begin());
    }

    std::vector<MemoryColumn> columns;
    std::vector<QStringList> rows;
    // Each entry is a given row's index, and the vector's size always matches rows after reset().
    std::vector<size_t> order; // shown place -> row given
    // This copy of the widget's order is what headerData() reads.
    int orderColumn = -1, orderState = 0;
};

MemoryList::MemoryList(QWidget *parent) : QWidget(parent)
{
    model_ = new MemoryModel(this);
    view_ = new QTableView(this);
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->verticalHeader()->hide();
    view_->setWordWrap(false);
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view_->horizontalHeader()->setStretchLastSection(false);
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->setTabKeyNavigation(false);
    rt::win::fitColumnOnEdgeDoubleClick(view_->horizontalHeader());
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The filters on the view and its viewport route keys, right clicks and double clicks to
    // eventFilter().
    view_->installEventFilter(this);
    view_->viewport()->installEventFilter(this);
    // Text an input method composes reaches type() the same way a key's letter does.
    rt::typeCommittedText(view_, [this](QChar c) { type(c); });
    // The default context menu is off because eventFilter() opens the list's own menu on a right
    // press.
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { headerClicked(c); });
    count_ = new QLabel(this);
    count_->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_, 1);
    layout->addWidget(count_);
    keepRows(view_, this);
}

void MemoryList::setColumns(std::vector<MemoryColumn> columns)
{
    columns_ = columns;
    // The rows already held stay, moved into the new reset alongside the new columns.
    model_->reset(std::move(columns), std::move(model_->rows));
    fitColumns();
    updateGeometry();
}

void MemoryList::setRows(std::vector<QStringList> rows)
{
    // The existing columns stay. The current order is applied again to the new rows, and the first
    // shown row is highlighted.
    model_->reset(model_->columns, std::move(rows));
    count_->setText(countText(qint64(model_->rows.size())));
    applyOrder();
    if (!model_->rows.empty())
        view_->setCurrentIndex(model_->index(0, 0));
}

const std::vector<QStringList> &MemoryList::rows() const { return model_->rows; }

void MemoryList::setCountShown(bool shown) { count_->setVisible(shown); }

QString MemoryList::countText(qint64 n) { return QStringLiteral("%1 enregistrement(s)").arg(n); }

int MemoryList::current() const
{
    const QModelIndex i = view_->currentIndex();
    // The answer is a given row, read through the permutation, or -1 when nothing is highlighted.
    return i.isValid() ? int(model_->order[size_t(i.row())]) : -1;
}

void MemoryList::select(int row)
{
    const int place = model_->placeOf(row);
    if (place < 0)
        return;
    view_->setCurrentIndex(model_->index(place, 0));
    view_->scrollTo(model_->index(place, 0));
}

void MemoryList::setButtons(QAbstractButton *insert, QAbstractButton *change, QAbstractButton *remove)
{
    insert_ = insert;
    change_ = change;
    remove_ = remove;
}

QString MemoryList::menuText() const
{
    const bool rows = !model_->rows.empty();
    QStringList items;
    // The items go in the order insert, change, remove, one for each button that exists. Change
    // and remove are enabled only when the list has rows; insert also works on an empty list.
    for (const auto &[b, needsRow] : {std::pair{insert_, false}, {change_, true}, {remove_, true}})
        if (b)
            items << buttonItem(b, b->isEnabled() && (rows || !needsRow));
    return items.join(u'|');
}

void MemoryList::openMenu(const QPoint &globalPos)
{
    const std::vector<QAbstractButton *> buttons{insert_, change_, remove_};
    std::vector<QAbstractButton *> shown;
    // shown keeps the same non-null buttons in the same order as the menu text, so the 1-based
    // item n presses shown[n - 1]. Any other answer presses nothing.
    std::copy_if(buttons.begin(), buttons.end(), std::back_inserter(shown), [](auto *b) { return b != nullptr; });
    const int n = popupMenu(menuText(), globalPos, this);
    if (n >= 1 && n <= int(shown.size()))
        ListWidget::press(shown[size_t(n - 1)]);
}

void MemoryList::headerClicked(int column)
{
    if (column < 0 || column >= int(columns_.size()) || columns_[size_t(column)].order == MemoryColumn::Order::None)
        return;
    // The highlighted row is taken in given terms before the order changes, then selected again,
    // so the highlight stays on the same data.
    const int row = current();
    // Clicking the same column goes 1 → 2 → 0 → 1 (ascending, descending, given order). Clicking
    // another column starts it at 1. At state 0 no column is ordered.
    orderState_ = column == orderColumn_ ? (orderState_ + 1) % 3 : 1;
    orderColumn_ = orderState_ ? column : -1;
    applyOrder();
    select(row);
}

void MemoryList::applyOrder()
{
    MemoryModel &m = *model_;
    // The permutation changes in place, so the views are told the layout changed rather than that
    // the model was reset.
    emit m.layoutAboutToBeChanged();
    // Each sort starts again from the given order, so ties keep the order they were given in.
    std::iota(m.order.begin(), m.order.end(), 0);
    m.orderColumn = orderColumn_;
    m.orderState = orderState_;
    if (orderColumn_ >= 0 && orderColumn_ < int(columns_.size())) {
        const int c = orderColumn_;
        const bool number = columns_[size_t(c)].order == MemoryColumn::Order::Number;
        const auto less = [&](size_t a, size_t b) {
            const QString x = m.rows[a].value(c), y = m.rows[b].value(c);
            if (number) {
                // A text that is no number stands before every number.
                const DecimalResult dx = Decimal::parse(x, 4), dy = Decimal::parse(y, 4);
                // Two texts that are not numbers fall through to the text comparison. Two numbers
                // compare by value, and equal values count as ties.
                if (dx.ok() != dy.ok())
                    return !dx.ok();
                if (dx.ok())
                    return dx.value < dy.value;
            }
            return rt::cp1252::compareNoCase(x, y) < 0;
        };
        std::stable_sort(m.order.begin(), m.order.end(), less);
        // Descending reverses the ascending result, so ties come out reversed as well.
        if (orderState_ == 2)
            std::reverse(m.order.begin(), m.order.end());
    }
    emit m.layoutChanged();
    // Every caption is refreshed so the old column loses its mark. max(0, …) keeps the range valid
    // when there are no columns.
    emit m.headerDataChanged(Qt::Horizontal, 0, std::max(0, int(columns_.size()) - 1));
}

bool MemoryList::type(QChar c)
{
    const MemoryModel &m = *model_;
    const int count = int(m.rows.size());
    // Nothing is done when stepping is off, the list is empty, or c is a space or a control
    // character. The false return lets the caller see that c was not used.
    if (stepColumn_ < 0 || count == 0 || c.isSpace() || c < QChar(u' '))
        return false;
    const QString letter(c);
    const auto startsWith = [&](int r) {
        return r >= 0 && r < count && rt::cp1252::compareNoCase(m.shown(r).value(stepColumn_).left(1), letter) == 0;
    };
    const int at = view_->currentIndex().isValid() ? view_->currentIndex().row() : -1;
    int target = -1;
    // Rows shown "Abel", "Adam", "Bert": at "Abel", typing a moves to "Adam". Typing a again finds
    // "Bert", which does not start with a, so it goes back to "Abel".
    if (startsWith(at)) {
        target = at + 1;
        if (!startsWith(target)) // past the rows of that letter: back to the first of them
            for (target = at; startsWith(target - 1); --target) {
            }
    } else {
        // The first row at or after the character, as a name with nothing
        // after it; the last row when every row is before it.
        target = count - 1;
        // From "Bert", typing a gives "Abel", the first row whose whole text compares at or after
        // "a". Typing z, with no row at or after it, gives the last row.
        for (int r = 0; r < count; ++r)
            if (rt::cp1252::compareNoCase(m.shown(r).value(stepColumn_), letter) >= 0) {
                target = r;
                break;
            }
    }
    // The place is turned back into a given row because select() takes given rows.
    select(int(m.order[size_t(target)]));
    return true;
}

bool MemoryList::handleKey(QKeyEvent *e)
{
    const bool rows = !model_->rows.empty();
    switch (listKey(e)) {
    // Each action key is used up when its button exists, even if that button is disabled or the
    // list is empty.
    case ListKey::Insert: ListWidget::press(insert_); return bool(insert_);
    case ListKey::Change:
        if (rows)
            ListWidget::press(change_);
        return bool(change_);
    case ListKey::Remove:
        if (rows)
            ListWidget::press(remove_);
        return bool(remove_);
    case ListKey::Menu:
        openMenu(view_->viewport()->mapToGlobal(view_->visualRect(view_->currentIndex()).center()));
        return true;
    case ListKey::None: break;
    }
    const QString t = e->text();
    // A single printable character with no Ctrl or Alt goes to type(). It is used up even when
    // type() declines it, as it does a space.
    if (t.size() == 1 && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && t.at(0) >= QChar(u' ') &&
        stepColumn_ >= 0) {
        type(t.at(0));
        return true;
    }
    return false;
}

bool MemoryList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view_ && event->type() == QEvent::KeyPress)
        return handleKey(static_cast<QKeyEvent *>(event)) || QWidget::eventFilter(watched, event);
    // Mouse handling applies only when the list has at least one button to press.
    if (watched == view_->viewport() && (insert_ || change_ || remove_)) {
        auto *m = static_cast<QMouseEvent *>(event);
        if (event->type() == QEvent::MouseButtonPress && m->button() == Qt::RightButton) {
            view_->setFocus();
            // A right press first highlights the row under the pointer, when there is one, so the
            // menu acts on that row.
            if (const int place = view_->rowAt(m->position().toPoint().y()); place >= 0)
                view_->setCurrentIndex(model_->index(place, 0));
            openMenu(m->globalPosition().toPoint());
            return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick && m->button() == Qt::LeftButton &&
            view_->rowAt(m->position().toPoint().y()) >= 0) {
            // A double click on a row highlights it and presses the change button. A double click
            // below the last row does nothing here.
            view_->setCurrentIndex(model_->index(view_->rowAt(m->position().toPoint().y()), 0));
            ListWidget::press(change_);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MemoryList::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Widths and row heights depend on the font and style, so both are measured again.
        fitColumns();
        keepRows(view_, this);
        updateGeometry();
    }
}

int MemoryList::columnWidth(int column) const
{
    if (column < 0 || column >= int(columns_.size()))
        return 0;
    return naturalColumnWidth(view_, columns_[size_t(column)].caption, columns_[size_t(column)].sample);
}

void MemoryList::fitColumns()
{
    for (int i = 0; i < int(columns_.size()); ++i)
        view_->setColumnWidth(i, columnWidth(i));
}

QSize MemoryList::sizeHint() const
{
    // The frame on both sides and room for the vertical scroll bar are added to each column's
    // natural width.
    int width = 2 * view_->frameWidth() + view_->verticalScrollBar()->sizeHint().width();
    for (int i = 0; i < int(columns_.size()); ++i)
        width += columnWidth(i);
    return {width, QWidget::sizeHint().height()};
}

} // namespace rt::list
