/*
 * Installs, on the whole application, a filter that puts a fatal QAbstractItemModelTester on the
 * model of each ListWidget or MemoryList the first time it is polished or shown. It also offers
 * checks that a list's columns are wide enough for their text. These checks measure text with the
 * view's and header's font metrics plus style margins, or ask the delegate for its size hints, and
 * compare that with the width the view now gives each column.
 */
#include "tests/support/list_models.h"

#include "runtime/list/list_widget.h"
#include "runtime/list/memory_list.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <gtest/gtest.h>

namespace testsupport {

namespace {

class ListModelWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Either Polish or Show may be the first event to reach a list; the mark set in watch
        // keeps the second one from adding another tester.
        if (event->type() == QEvent::Polish || event->type() == QEvent::Show) {
            if (auto *list = qobject_cast<rt::list::ListWidget *>(watched))
                watch(list->view()->model());
            else if (auto *memory = qobject_cast<rt::list::MemoryList *>(watched))
                watch(memory->view()->model());
        }
        // The event is never consumed; the filter only watches.
        return false;
    }

private:
    static void watch(QAbstractItemModel *model)
    {
        // The zkTested property marks a model already under a tester, so a list both polished and
        // shown, or two lists sharing one model, gets a single tester.
        if (!model || model->property("zkTested").toBool())
            return;
        model->setProperty("zkTested", true);
        // Parented to the model, the tester lives as long as the model does; fatal mode stops the
        // test at the first rule broken.
        new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::Fatal, model);
    }
};

} // namespace

// The application owns the watcher; lists polished or shown before this call are not seen, so it
// must run before any list opens.
void testEveryListModel(QApplication &app) { app.installEventFilter(new ListModelWatcher(&app)); }

void expectCellsWhole(const QAbstractItemView &view, int column)
{
    const QAbstractItemModel *model = view.model();
    const QString caption = model->headerData(column, Qt::Horizontal).toString();
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex i = model->index(r, column);
        // The delegate's wanted width for this row, text and icon together; the cell passes when
        // the view's rectangle for it is at least as wide.
        const int asked = view.sizeHintForIndex(i).width();
        EXPECT_GE(view.visualRect(i).width(), asked)
            << "colonne \"" << caption.toStdString() << "\", ligne " << r << " : \""
            << model->data(i).toString().toStdString() << "\"";
    }
}

void expectColumnsReadable(const rt::list::ListWidget &list)
{
    const QTableView *view = list.view();
    const QAbstractItemModel *model = view->model();
    const QHeaderView *header = view->horizontalHeader();
    const QFontMetrics cells = view->fontMetrics();
    const QFontMetrics heads = header->fontMetrics();
    // What a cell and a header section keep for their margins.
    const int cellMargins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    const int headMargins = 2 * view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int c = 0; c < model->columnCount(); ++c) {
        if (view->isColumnHidden(c))
            continue;
        const QString caption = model->headerData(c, Qt::Horizontal).toString();
        // The width the column has now; for example, a 60-pixel caption with header margins of 2×4
        // needs at least 68.
        const int width = view->columnWidth(c);
        // A cell of two lines: each line fits.
        const auto widest = [](const QFontMetrics &fm, const QString &text) {
            int w = 0;
            for (const QString &line : text.split(u'\n'))
                w = std::max(w, fm.horizontalAdvance(line));
            return w;
        };
        EXPECT_GE(width, widest(heads, caption) + headMargins) << "en-tête \"" << caption.toStdString() << "\"";
        // The column's right edge, in viewport coordinates, is judged at the current sideways
        // scroll.
        EXPECT_LE(header->sectionViewportPosition(c) + width, view->viewport()->width())
            << "colonne \"" << caption.toStdString() << "\" hors de la liste";
        for (int r = 0; r < model->rowCount(); ++r) {
            const QString text = model->data(model->index(r, c)).toString();
            EXPECT_GE(width, widest(cells, text) + cellMargins)
                << "colonne \"" << caption.toStdString() << "\", ligne " << r << " : \"" << text.toStdString() << "\"";
        }
    }
}

QStringList pageTexts(const rt::list::Browser &list, const QString &field)
{
    QStringList out;
    // Only records[0] of each row on the current page is read, in page order.
    for (const rt::list::Row &r : list.page())
        out << rt::db::trimRight(r.records[0].text(field));
    return out;
}

} // namespace testsupport
