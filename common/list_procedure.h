#pragma once
// The body of a list window's procedure (`Affiche_Chiots`, `Affiche_Tiers`,
// …): no request, the window placed where its section of the breeding
// program's INI file left it, run in the caller's context, and the answer
// "cancelled" once it has closed (a list chooses nothing).
#include "common/window_placement.h"
#include "runtime/context.h"
#include "runtime/task.h"

namespace common {

template <class Window>
rt::Task<> runListProcedure(rt::Context &ctx, QString section)
{
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = rt::response::None;
    {
        Window window(ctx);
        INIRESTOREWINDOW(section, kKennelIni, &window);
        co_await ctx.run(window);
    }
    ctx.GLOBALRESPONSE = rt::response::Cancelled;
}

} // namespace common
