/*
 * Gives the side bar's list windows their shared handling: numbered posted events read the list
 * again, close the window or go to the side bar's tasks. The first fill runs queued after the
 * first show, and a failed read warns once and then closes the window. Two helpers come with them:
 * where a list restarts its read after a setup, and the count line under a list.
 */
#include "runtime/list/list_window.h"

#include "runtime/context.h"
#include "runtime/list/browser.h"
#include "runtime/list/list_rows.h"
#include "runtime/list/list_widget.h"
#include "runtime/list/setup_restart.h"
#include "runtime/list/side_bar_events.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QShowEvent>

namespace rt::list {

void ListWindow::readFailedOnce(const std::function<void()> &warn)
{
    if (failed_)
        return;
    failed_ = true;
    warn();
    // Because the close is queued, it runs from the event loop after the failing read has
    // returned, not inside it.
    QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

void ListWindow::postedEvent(int number)
{
    // Numbers other than these two go to the side bar's tasks only when an insert button was
    // given; without one they are dropped.
    if (number == rt::event::Refresh)
        refresh(true);
    else if (number == rt::event::Close)
        close(); // the side bar's "Fermer"
    else if (parts_.insert)
        sideBarTask(number, parts_.browser->count(), parts_.insert, parts_.change, parts_.remove, this);
}

bool ListWindow::event(QEvent *e)
{
    // Its list is the window's main list, tall enough for its rows before
    // the window first lays itself out to show.
    if (e->type() == QEvent::Polish)
        markMainList(parts_.list);
    if (e->type() == rt::PostedEvent::eventType()) {
        postedEvent(static_cast<rt::PostedEvent *>(e)->number());
        return true;
    }
    return QWidget::event(e);
}

void ListWindow::showEvent(QShowEvent *e)
{
    // A window that laid itself out before it had its list grows, as it
    // first shows, to the rows its list is for.
    if (!opened_ && parts_.list && !isMainList(parts_.list)) {
        markMainList(parts_.list);
        if (layout())
            layout()->activate();
    }
    QWidget::showEvent(e);
    if (opened_)
        return;
    opened_ = true;
    // Queued so the first fill runs after the show has finished. A failed first read stops it
    // before the scroll to the last page, and before the list takes the focus.
    QMetaObject::invokeMethod(
        this,
        [this] {
            refresh(false);
            if (parts_.fromLastPage) {
                if (failed_)
                    return;
                parts_.browser->scroll(Browser::Scroll::Bottom);
                parts_.list->sync();
                afterFirstScroll();
            }
            parts_.list->setFocus();
        },
        Qt::QueuedConnection);
}

// A first read starts from the top, and an empty list reads around its place. Otherwise the
// highlighted row is read again first; a changed order then searches for it, and an unchanged one
// reads around it.
Browser::Start restartAfterSetup(Browser &browser, bool firstRead, bool orderChanged)
{
    if (firstRead)
        return Browser::Start::Top;
    if (!browser.hasRows())
        return Browser::Start::Around;
    browser.rereadHighlighted();
    return orderChanged ? Browser::Start::Search : Browser::Start::Around;
}

QLabel *addCountLine(QBoxLayout *layout, QWidget *parent)
{
    auto *line = new QHBoxLayout;
    auto *count = new QLabel(parent);
    count->setObjectName(QStringLiteral("NBENREG"));
    line->addWidget(count);
    line->addWidget(new QLabel(QStringLiteral("enregistrement(s)"), parent));
    line->addStretch();
    layout->addLayout(line);
    return count;
}

} // namespace rt::list
