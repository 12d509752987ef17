/*
 * Checks that resizing a window run in its own context calls its refresh callback, and that the
 * Refresh event posted by hand calls it too. Other events, such as Add, do not.
 */
#include "runtime/context.h"
#include "runtime/window.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
int gRefreshes = 0;
// Lets the test reach the window that lives in the coroutine. It is set back to null once run
// returns.
QWidget *gWindow = nullptr;

rt::Task<> fenetre(rt::Context &ctx)
{
    QWidget window;
    window.resize(200, 100);
    rt::win::refreshAfterResize(ctx, &window, [] { ++gRefreshes; });
    gWindow = &window;
    co_await ctx.run(window);
    gWindow = nullptr;
}
} // namespace

TEST(WindowRefresh, AResizePostsTheRefreshEventToTheWindowsOwnContext)
{
    rt::Contexts contexts;
    const int n = contexts.start([](rt::Context &ctx) { return fenetre(ctx); });
    ASSERT_TRUE(QTest::qWaitFor([] { return gWindow && gWindow->isVisible(); }, 2000));
    // Lets resizes from the first show pass before the count is reset.
    QTest::qWait(20);
    gRefreshes = 0;
    gWindow->resize(300, 180);
    ASSERT_TRUE(QTest::qWaitFor([] { return gRefreshes == 1; }, 2000));
    // The event is the program's own 1023: posted by hand, it refreshes too.
    contexts.post(n, rt::event::Refresh);
    ASSERT_TRUE(QTest::qWaitFor([] { return gRefreshes == 2; }, 2000));
    contexts.post(n, rt::event::Add); // not a refresh
    QTest::qWait(20);
    EXPECT_EQ(gRefreshes, 2);
    // Closing the window ends ctx.run and the coroutine.
    gWindow->close();
}
