#include "runtime/list/list_widget.h"

#include "runtime/list/menu_text.h"
#include "runtime/msgbox.h"
#include "runtime/window.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

namespace rt::list {

QColor oddRowColour() { return QColor(255, 255, 232); }
QColor evenRowColour() { return QColor(196, 212, 212); }

class PageModel : public QAbstractTableModel {
public:
    PageModel(Browser &b, const std::vector<ListColumn> &c, QObject *parent)
        : QAbstractTableModel(parent), browser_(b), columns_(c) {}

    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : rows_;
    }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : columnCount_; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount({}) || index.column() >= columnCount({}) ||
            index.row() >= int(browser_.page().size()))
            return {};
        const ListColumn &c = columns_[size_t(index.column())];
        if (role == Qt::BackgroundRole && banded)
            return index.row() % 2 == 0 ? oddRowColour() : evenRowColour();
        if (role == Qt::TextAlignmentRole) {
            const QVariant v = c.data ? c.data(browser_.page()[size_t(index.row())], role) : QVariant();
            return v.isValid() ? v : QVariant(int(c.align));
        }
        return c.data ? c.data(browser_.page()[size_t(index.row())], role) : QVariant();
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || section < 0 || section >= columnCount_)
            return {};
        if (role == Qt::DisplayRole)
            return browser_.headerText(section, columns_[size_t(section)].caption);
        return {};
    }
    // Everything the view shows may have changed (a new page, new columns).
    template <class F>
    void reset(F &&change)
    {
        beginResetModel();
        change();
        // Between two resets the model keeps the counts it announced, even
        // when the browser has moved on meanwhile.
        rows_ = int(browser_.page().size());
        columnCount_ = int(columns_.size());
        endResetModel();
    }
    // The captions (their order marks) changed.
    void captionsChanged()
    {
        if (columnCount_ > 0)
            emit headerDataChanged(Qt::Horizontal, 0, columnCount_ - 1);
    }
    bool banded = true;

private:
    Browser &browser_;
    const std::vector<ListColumn> &columns_;
    int rows_ = 0;
    int columnCount_ = 0;
};

ListWidget::ListWidget(Browser &browser, QWidget *parent) : QWidget(parent), browser_(browser)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    view_ = new QTableView(this);
    model_ = new PageModel(browser_, columns_, this);
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    view_->setTabKeyNavigation(false);
    view_->installEventFilter(this);
    view_->viewport()->installEventFilter(this);
    rt::win::fitColumnOnEdgeDoubleClick(view_->horizontalHeader());
    connect(view_->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int section) { headerClicked(section, true); });
    connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { headerClicked(section, false); });
    bar_ = new QScrollBar(Qt::Vertical, this);
    bar_->setRange(0, 100);
    bar_->setPageStep(10);
    connect(bar_, &QScrollBar::actionTriggered, this, &ListWidget::barAction);
    connect(bar_, &QScrollBar::sliderReleased, this, [this] {
        reactedToUser();
        browser_.drag(bar_->sliderPosition());
        sync();
    });
    layout->addWidget(view_, 1);
    layout->addWidget(bar_);
    setFocusProxy(view_);
    browser_.setPageSize(visibleRows());
}

ListWidget::~ListWidget() = default;

void ListWidget::setColumns(std::vector<ListColumn> columns)
{
    model_->reset([&] {
        columns_ = std::move(columns);
        std::vector<SortColumn> sort;
        for (const ListColumn &c : columns_)
            sort.push_back({c.sortLabel, c.sortField});
        browser_.setColumns(std::move(sort));
        shownPage_ = browser_.pageVersion();
    });
    fitColumns();
}

int ListWidget::columnWidth(int i) const
{
    if (i < 0 || i >= int(columns_.size()))
        return 0;
    const ListColumn &c = columns_[size_t(i)];
    const QFontMetrics cells = view_->fontMetrics();
    const QFontMetrics header = view_->horizontalHeader()->fontMetrics();
    int content = cells.horizontalAdvance(c.sample);
    if (c.icon)
        content = std::max(content, view_->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view_));
    const QString caption = c.sortField.valid() && !c.caption.isEmpty() ? c.caption + QStringLiteral(" »") : c.caption;
    // The style's margins of a header section and of a cell, and a little air.
    const QStyle *style = view_->style();
    const int headerMargins = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view_->horizontalHeader());
    const int cellMargins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1);
    return std::max(header.horizontalAdvance(caption) + headerMargins, content + cellMargins) +
           cells.averageCharWidth() / 2;
}

void ListWidget::fitColumns()
{
    for (int i = 0; i < int(columns_.size()); ++i)
        view_->setColumnWidth(i, columnWidth(i));
}

QSize ListWidget::sizeHint() const
{
    int width = 2 * view_->frameWidth() + bar_->sizeHint().width();
    for (int i = 0; i < int(columns_.size()); ++i)
        width += columnWidth(i);
    return {width, QWidget::sizeHint().height()};
}

void ListWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        fitColumns();
        updateGeometry();
    }
}

void ListWidget::setBanded(bool banded) { model_->banded = banded; }

void ListWidget::setButtons(QAbstractButton *insert, QAbstractButton *change, QAbstractButton *remove,
                            QAbstractButton *select)
{
    insert_ = insert;
    change_ = change;
    remove_ = remove;
    select_ = select;
}

void ListWidget::setMenu(std::function<QString()> text, std::vector<QAbstractButton *> buttons)
{
    menuText_ = std::move(text);
    menuButtons_.assign(buttons.begin(), buttons.end());
}

void ListWidget::press(QAbstractButton *button)
{
    if (button && button->isEnabled())
        button->click();
    else if (button)
        refuse(button);
}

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
    if (browser_.highlighted() >= 0)
        view_->setCurrentIndex(model_->index(browser_.highlighted(), 0));
    else
        view_->clearSelection();
    bar_->setVisible(browser_.scrollBarVisible());
    bar_->setSliderPosition(browser_.thumb());
    syncing_ = false;
}

void ListWidget::reactedToUser()
{
    if (browser_.sortActive()) {
        browser_.clearSort();
        view_->horizontalHeader()->viewport()->update();
        model_->captionsChanged();
        emit orderCleared();
    }
}

void ListWidget::headerClicked(int section, bool doubleClick)
{
    if (doubleClick != headerSingleClick_)
        headerDoubleClicked(section);
}

void ListWidget::headerDoubleClicked(int section)
{
    if (section < 0 || section >= int(columns_.size()) || !columns_[size_t(section)].sortField.valid())
        return;
    browser_.cycleSort(section);
    model_->captionsChanged();
    emit orderChanged();
}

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
    reactedToUser();
    browser_.scroll(s);
    // The bar applies its own step after this signal: put the thumb back
    // where the list says, once it has.
    QMetaObject::invokeMethod(this, [this] { sync(); emit selectionChanged(); }, Qt::QueuedConnection);
}

void ListWidget::openMenu(const QPoint &globalPos)
{
    if (!menuText_)
        return;
    const int n = popupMenu(menuText_(), globalPos, this);
    if (n >= 1 && n <= int(menuButtons_.size()))
        press(menuButtons_[size_t(n - 1)]);
}

bool ListWidget::handleKey(QKeyEvent *e)
{
    const int key = e->key();
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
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
        if (!ctrl)
            return false; // Enter moves to the next control
        if (!keysActive_ || !browser_.hasRows())
            return true;
        reactedToUser();
        press(change_);
        return true;
    case Qt::Key_Insert:
        if (!keysActive_)
            return false;
        reactedToUser();
        press(insert_);
        return true;
    case Qt::Key_Delete:
        if (!keysActive_ || !browser_.hasRows())
            return keysActive_;
        reactedToUser();
        press(remove_);
        return true;
    case Qt::Key_Menu:
        if (!keysActive_)
            return false;
        reactedToUser();
        openMenu(view_->viewport()->mapToGlobal(view_->visualRect(view_->currentIndex()).center()));
        return true;
    case Qt::Key_Backspace:
        if (!keysActive_)
            return false;
        reactedToUser();
        browser_.type(u'\b');
        sync();
        emit selectionChanged();
        return true;
    default: {
        const QString t = e->text();
        if (!keysActive_ || t.size() != 1 || t.at(0).unicode() < 0x20 || ctrl)
            return false;
        reactedToUser();
        browser_.type(t.at(0));
        sync();
        emit selectionChanged();
        return true;
    }
    }
    browser_.scroll(s);
    sync();
    emit selectionChanged();
    return true;
}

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
                press(selecting_ && select_ ? select_ : change_);
            }
            return true;
        }
        case QEvent::Wheel:
            return true; // the thumb follows key values, not pixels
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ListWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int rows = visibleRows();
    if (rows != browser_.pageSize()) {
        browser_.setPageSize(rows);
        emit pageSizeChanged(rows);
    }
}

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
const char *const kRefusal = "zkRefusal";
}

void ListWidget::setRefusal(QAbstractButton *button, const QString &text)
{
    if (button)
        button->setProperty(kRefusal, text);
}

void ListWidget::refuse(QAbstractButton *button)
{
    const QString text = button->property(kRefusal).toString();
    if (!text.isEmpty())
        rt::msg::show(button->window()->windowTitle(), text, rt::msg::Icon::Exclamation);
}

} // namespace rt::list
