/*
 * Two helpers for list windows: a test for whether an activation change should reread the window,
 * and the close sequence that notifies the side panel, drops the sort and saves the placement.
 */
#include "common/list_procedure.h"

#include "common/program_globals.h"
#include "runtime/list/browser.h"

#include <QCloseEvent>
#include <QWidget>

namespace common {

bool readAgainOnActivation(const QWidget &window, const rt::Context &ctx, const QEvent *e, bool readOnce)
{
    return e->type() == QEvent::ActivationChange && window.isActiveWindow() && readOnce && ctx.window() == &window;
}

void listClosing(QWidget &window, rt::Context &ctx, rt::list::Browser &browser, const QString &section,
                 int closedEvent, QCloseEvent *e, const QString &iniFile)
{
    // Nothing is posted for event 0, during shutdown, or with no side-panel thread.
    if (closedEvent > 0 && !ctx.closingDown() && THREAD_SIDEPANEL > 0)
        ctx.contexts().post(THREAD_SIDEPANEL, closedEvent);
    browser.clearSort();
    INISAVEWINDOW(section, iniFile, &window);
    e->accept();
}

} // namespace common
