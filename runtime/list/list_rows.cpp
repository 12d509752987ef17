#include "runtime/list/list_rows.h"
#include "runtime/window.h"

#include <QEvent>
#include <QHeaderView>
#include <QLayout>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QWidget>

namespace rt::list {

namespace {
const char *const kMainList = "zkMainList";
const char *const kRows = "zkRowsWanted";

QTableView *tableOf(QWidget *list)
{
    auto *view = qobject_cast<QTableView *>(list);
    return view ? view : list->findChild<QTableView *>(QString(), Qt::FindDirectChildrenOnly);
}
} // namespace

void markMainList(QWidget *list)
{
    if (!list || list->property(kMainList).toBool())
        return;
    list->setProperty(kMainList, true);
    if (QTableView *view = tableOf(list))
        keepRows(view, list);
}

void setRowsWanted(QWidget *list, int rows)
{
    if (!list)
        return;
    list->setProperty(kRows, rows);
    if (QTableView *view = tableOf(list))
        keepRows(view, list);
}

bool isMainList(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (w->property(kMainList).toBool())
            return true;
    return false;
}

int rowsWanted(const QWidget *list)
{
    for (const QWidget *w = list; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (const QVariant rows = w->property(kRows); rows.isValid())
            return rows.toInt();
    return isMainList(list) ? kMainListRows : kListRows;
}

namespace {
// The height of the header once it shows its captions. Before the list has
// shown with its columns the header may tell none yet: then that of a line
// of caption, as the style draws it.
int captionsHeight(const QHeaderView *header)
{
    if (const int asked = header->sizeHint().height(); asked > 0)
        return asked;
    QStyleOptionHeader option;
    option.initFrom(header);
    option.text = QStringLiteral("Xg");
    return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).height();
}
} // namespace

int heightForRows(const QTableView *view, int rows)
{
    const QHeaderView *header = view->horizontalHeader();
    // Counted unless hidden on purpose: before the list first shows, every
    // widget in it is still hidden.
    const int headerHeight = header->isVisibleTo(view) ? captionsHeight(header) : 0;
    return 2 * view->frameWidth() + headerHeight + rows * view->verticalHeader()->defaultSectionSize() +
           view->horizontalScrollBar()->sizeHint().height();
}

namespace {
// Sets the view's minimum again once the style and font that size its rows
// and header are known (polished), and whenever they change.
class RowKeeper : public QObject {
public:
    RowKeeper(QTableView *view, QWidget *list) : QObject(view), view_(view), list_(list)
    {
        setObjectName(QStringLiteral("zkRowKeeper"));
        view->installEventFilter(this);
    }
    QWidget *list() const { return list_; }
    void apply()
    {
        const int height = heightForRows(view_, rowsWanted(list_));
        if (view_->minimumHeight() == height)
            return;
        view_->setMinimumHeight(height);
        // Every layout up to the window learns it at its next layout pass,
        // not one level an event loop pass.
        for (QWidget *w = view_->parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
            if (w->layout())
                w->layout()->invalidate();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched == view_ && (e->type() == QEvent::Polish || e->type() == QEvent::Show || e->type() == QEvent::FontChange ||
                                 e->type() == QEvent::StyleChange))
            apply();
        return false;
    }

private:
    QTableView *view_;
    QWidget *list_;
};
} // namespace

std::function<void()> giveUpRows(QWidget *window, int lacking)
{
    for (QTableView *view : window->findChildren<QTableView *>()) {
        auto *keeper = static_cast<RowKeeper *>(
            view->findChild<QObject *>(QStringLiteral("zkRowKeeper"), Qt::FindDirectChildrenOnly));
        if (!keeper || !isMainList(view) || !view->isVisibleTo(window))
            continue;
        QWidget *list = keeper->list();
        const int wanted = rowsWanted(list);
        const int row = std::max(1, view->verticalHeader()->defaultSectionSize());
        const int fewer = wanted - (lacking + row - 1) / row;
        if (fewer < kFewestMainListRows)
            return {};
        const QVariant asked = list->property(kRows);
        setRowsWanted(list, fewer);
        rt::win::layOutAgainFrom(view);
        return [view = QPointer<QTableView>(view), list = QPointer<QWidget>(list), asked] {
            if (!view || !list)
                return;
            list->setProperty(kRows, asked);
            keepRows(view, list);
            rt::win::layOutAgainFrom(view);
        };
    }
    return {};
}

void keepRows(QTableView *view, QWidget *list)
{
    auto *keeper = static_cast<RowKeeper *>(
        view->findChild<QObject *>(QStringLiteral("zkRowKeeper"), Qt::FindDirectChildrenOnly));
    if (!keeper)
        keeper = new RowKeeper(view, list);
    keeper->apply();
}

} // namespace rt::list
