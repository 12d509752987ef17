#include "runtime/list/memory_list.h"

#include "runtime/cp1252.h"
#include "runtime/list/list_rows.h"
#include "runtime/list/list_widget.h"
#include "runtime/window.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace rt::list {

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
            return rows[size_t(index.row())].value(index.column());
        case Qt::BackgroundRole:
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
            return columns[size_t(section)].caption;
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    void reset(std::vector<MemoryColumn> c, std::vector<QStringList> r)
    {
        beginResetModel();
        columns = std::move(c);
        rows = std::move(r);
        endResetModel();
    }

    std::vector<MemoryColumn> columns;
    std::vector<QStringList> rows;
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
    view_->installEventFilter(this);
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
    model_->reset(std::move(columns), std::move(model_->rows));
    fitColumns();
    updateGeometry();
}

void MemoryList::setRows(std::vector<QStringList> rows)
{
    model_->reset(model_->columns, std::move(rows));
    count_->setText(countText(qint64(model_->rows.size())));
    if (!model_->rows.empty())
        select(0);
}

const std::vector<QStringList> &MemoryList::rows() const { return model_->rows; }

void MemoryList::setCountShown(bool shown) { count_->setVisible(shown); }

QString MemoryList::countText(qint64 n) { return QStringLiteral("%1 enregistrement(s)").arg(n); }

int MemoryList::current() const
{
    const QModelIndex i = view_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void MemoryList::select(int row)
{
    if (row < 0 || row >= int(model_->rows.size()))
        return;
    view_->setCurrentIndex(model_->index(row, 0));
    view_->scrollTo(model_->index(row, 0));
}

bool MemoryList::type(QChar c)
{
    const auto &rows = model_->rows;
    if (stepColumn_ < 0 || rows.empty() || c.isSpace() || c < QChar(u' '))
        return false;
    const QString letter(c);
    const auto startsWith = [&](int r) {
        return r >= 0 && r < int(rows.size()) &&
               rt::cp1252::compareNoCase(rows[size_t(r)].value(stepColumn_).left(1), letter) == 0;
    };
    const int at = current();
    int target = -1;
    if (startsWith(at)) {
        target = at + 1;
        if (!startsWith(target)) // past the rows of that letter: back to the first of them
            for (target = at; startsWith(target - 1); --target) {
            }
    } else {
        // The first row at or after the character, as a name with nothing
        // after it; the last row when every row is before it.
        target = int(rows.size()) - 1;
        for (int r = 0; r < int(rows.size()); ++r)
            if (rt::cp1252::compareNoCase(rows[size_t(r)].value(stepColumn_), letter) >= 0) {
                target = r;
                break;
            }
    }
    select(target);
    return true;
}

bool MemoryList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const QString t = k->text();
        if (t.size() == 1 && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && t.at(0) >= QChar(u' ') &&
            stepColumn_ >= 0) {
            type(t.at(0));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MemoryList::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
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
    int width = 2 * view_->frameWidth() + view_->verticalScrollBar()->sizeHint().width();
    for (int i = 0; i < int(columns_.size()); ++i)
        width += columnWidth(i);
    return {width, QWidget::sizeHint().height()};
}

} // namespace rt::list
