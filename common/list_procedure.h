#pragma once
// What the breeding program's list windows (`Affiche_Chiots`,
// `Affiche_Tiers`, …) share beyond the list engine: the body of their
// procedure, their reading again when they come back to the front, and
// what they do when they close.
#include "common/window_placement.h"
#include "runtime/context.h"
#include "runtime/task.h"

#include <QString>

class QCloseEvent;
class QEvent;
class QWidget;

namespace rt::list {
class Browser;
}

namespace common {

// No request, the window placed where its section of the program's INI
// file (the breeding program's by default) left it, run in the caller's context, and the answer
// "cancelled" once it has closed (a list chooses nothing).
template <class Window>
rt::Task<> runListProcedure(rt::Context &ctx, QString section, QString iniFile = kKennelIni)
{
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = rt::response::None;
    {
        Window window(ctx);
        INIRESTOREWINDOW(section, iniFile, &window);
        co_await ctx.run(window);
    }
    ctx.GLOBALRESPONSE = rt::response::Cancelled;
}

// Whether a list window that was read once should read itself again on
// this change event: back at the front from another window, so that
// changes made meanwhile show; not while a form it called is open (the
// form edits the list's record buffer).
bool readAgainOnActivation(const QWidget &window, const rt::Context &ctx, const QEvent *e, bool readOnce);

// A list window closing: the side bar learns it (`closedEvent` posted to
// its thread; 0: it is not told) unless the program is closing down, the
// header order is dropped, the placement saved under `section` of `iniFile`.
void listClosing(QWidget &window, rt::Context &ctx, rt::list::Browser &browser, const QString &section,
                 int closedEvent, QCloseEvent *e, const QString &iniFile = kKennelIni);

} // namespace common
