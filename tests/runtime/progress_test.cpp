/*
 * Exercises rt::ProgressWindow, which runs a job in slices and returns to the event loop between
 * them while it shows a percent and a Cancel button. Each test configures the window first
 * (expected total, slice size, and either a step callback or a poll pair) and then either blocks
 * in run() or awaits runIn(ctx) from an rt::Task procedure. The tests check the texts shown, one
 * percentChanged per unit advanced, and that Cancel, close() or the static start hook is only seen
 * once the slice under way has ended. They also check that a polled job keeps its window open
 * until the poll reports that the work has ended.
 */
#include "runtime/progress.h"

#include "runtime/context.h"
#include "runtime/task.h"
#include "tests/support/layout_check.h"
#include "tests/support/wait.h"

#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>
#include <vector>

// Ten units in slices of 3 give slices of 3, 3, 3 and 1; the final step returns false and ends the
// job with outcome Completed.
TEST(ProgressWindow, RunsASlicedJobToCompletionWithTheTextsShown)
{
    rt::ProgressWindow w(rt::ProgressWindow::Title::ProcessingRecords);
    EXPECT_EQ(w.windowTitle(), "Processing Records");
    // Before any unit is done, the percent label has its own text, not the " 0% Completed" pattern
    // used once progress starts.
    EXPECT_EQ(w.percentText(), QString::fromUtf8("0% terminé(s)"));
    EXPECT_EQ(w.cancelButton()->text(), "Cancel");

    std::vector<int> written;
    QStringList lines;
    int ticksSeen = 0;
    QTimer counter; // counts the event-loop turns between slices
    QObject::connect(&counter, &QTimer::timeout, [&] { ++ticksSeen; });
    // An interval of 0 fires once per event-loop turn, so ticksSeen counts how often run() gave
    // control back to the loop.
    counter.start(0);
    bool looked = false;
    // The layout is checked only once, on the first change seen while the window is shown; the
    // looked flag keeps later changes from repeating it.
    QObject::connect(&w, &rt::ProgressWindow::percentChanged, [&](int) {
        lines << w.percentText();
        if (!looked && w.isVisible()) {
            looked = true;
            testsupport::expectNothingClipped(&w);
        }
    });
    QString lastLine;
    // The text is captured when the window closes, after the last percent change, so the closing
    // text can be checked apart from the percent lines.
    QObject::connect(&w, &rt::ProgressWindow::closing, [&] { lastLine = w.percentText(); });

    w.setExpected(10);
    w.setSlice(3);
    int next = 0;
    w.setStep([&] {
        // Returning false means there is nothing left to do; returning true counts one unit done.
        if (next == 10)
            return false;
        written.push_back(next++);
        return true;
    });
    EXPECT_EQ(w.run(), rt::ProgressWindow::Outcome::Completed);
    EXPECT_EQ(written.size(), 10u);
    EXPECT_EQ(w.done(), 10);
    // One line per unit, not per slice: 1 of 10 gives 10 %, and the number is right-aligned on
    // three characters.
    EXPECT_EQ(lines, QStringList({" 10% Completed", " 20% Completed", " 30% Completed",
                                  " 40% Completed", " 50% Completed", " 60% Completed",
                                  " 70% Completed", " 80% Completed", " 90% Completed",
                                  "100% Completed"}));
    EXPECT_EQ(lastLine, "Process Completed");
    // Four slices leave at least three gaps in which the zero-interval timer fires.
    EXPECT_GE(ticksSeen, 3) << "the event loop ran between the slices";
    EXPECT_FALSE(w.isVisible());
}

TEST(ProgressWindow, CancelBetweenSlicesKeepsWhatWasDone)
{
    rt::ProgressWindow w(rt::ProgressWindow::Title::PreparationImpression);
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Préparation impression"));
    w.setComment(QString::fromUtf8("Préparation"));
    std::vector<int> written;
    w.setExpected(500);
    w.setStep([&] {
        written.push_back(int(written.size()));
        if (written.size() == 30) // the user presses Cancel during the second slice
            QMetaObject::invokeMethod(w.cancelButton(), &QPushButton::click, Qt::QueuedConnection);
        return true;
    });
    EXPECT_EQ(w.run(), rt::ProgressWindow::Outcome::Cancelled);
    // With no setSlice, a slice here is 25 units: the cancel posted at unit 30 lies in the second
    // slice (26..50), so 50 units are written before it is handled.
    EXPECT_EQ(written.size(), 50u) << "the slice under way ends, then the cancel is seen";
    // 50 of the 500 expected units gives 10 %; no later text replaces it once the run is
    // cancelled.
    EXPECT_EQ(w.percentText(), " 10% Completed");
}

TEST(ProgressWindow, EmptyJobAndMissingEstimateAndByteCounting)
{
    // Nothing to do: the window opens and closes at once.
    rt::ProgressWindow empty(rt::ProgressWindow::Title::ProcessingRecords);
    empty.setExpected(0);
    empty.setStep([] { return false; });
    // With an expected count of 0 and a first step that returns false, the run completes with
    // nothing done.
    EXPECT_EQ(empty.run(), rt::ProgressWindow::Outcome::Completed);
    EXPECT_EQ(empty.done(), 0);

    // An estimate of 0 with work to do must not divide by zero, and an
    // estimate exceeded stays at 100.
    rt::ProgressWindow over(rt::ProgressWindow::Title::ProcessingRecords);
    int n = 0;
    over.setExpected(0);
    // Returns true five times (n = 1..5) and false on the sixth call, which is five units against
    // an estimate of 0.
    over.setStep([&] { return ++n <= 5; });
    EXPECT_EQ(over.run(), rt::ProgressWindow::Outcome::Completed);
    // Five units against 0 expected is held at 100 instead of dividing by zero.
    EXPECT_EQ(over.percent(), 100);

    // Progress in bytes: slices of at least 1000 bytes.
    rt::ProgressWindow bytes(rt::ProgressWindow::Title::ProcessingRecords);
    // When steps are not counted, only the amounts passed to advance() move done() and the
    // percent.
    bytes.setCountsSteps(false);
    bytes.setExpected(4000);
    // The slice is measured in the same bytes as advance().
    bytes.setSlice(1000);
    int rows = 0;
    std::vector<int> percents;
    bytes.setStep([&] {
        if (rows == 10)
            return false;
        ++rows;
        // Each row adds 400 of the 4000 expected, which is 10 % a row, so ten rows reach exactly
        // 4000.
        bytes.advance(400);
        return true;
    });
    QObject::connect(&bytes, &rt::ProgressWindow::percentChanged, [&](int p) { percents.push_back(p); });
    EXPECT_EQ(bytes.run(), rt::ProgressWindow::Outcome::Completed);
    EXPECT_EQ(bytes.done(), 4000);
    // One change per advance(400): 400/4000 = 10, then 20, up to 100.
    EXPECT_EQ(percents, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
}

TEST(ProgressWindow, ClosingTheWindowCancels)
{
    rt::ProgressWindow w(rt::ProgressWindow::Title::ProcessingRecords);
    int steps = 0;
    w.setStep([&] {
        if (++steps == 1)
            QTimer::singleShot(0, &w, [&w] { w.close(); });
        return true;
    });
    EXPECT_EQ(w.run(), rt::ProgressWindow::Outcome::Cancelled);
    // 25 is one whole default slice: the close is seen after it ends, and no step runs after that.
    EXPECT_EQ(steps, 25);
}

namespace {
// A procedure that runs two progress windows one after the other, awaited,
// and tells what each ended with.
rt::Task<> deuxFenetres(rt::Context &ctx, std::vector<rt::ProgressWindow::Outcome> *issues, int *fait)
{
    for (int i = 0; i < 2; ++i) {
        rt::ProgressWindow w(rt::ProgressWindow::Title::ProcessingRecords);
        w.setExpected(100);
        // Ends each window at a multiple of 100: the first window runs fait = 1..99 and stops at
        // 100, so it completes.
        w.setStep([fait] { return ++*fait % 100 != 0; });
        // The procedure is suspended until the window ends, then resumes with its outcome; the
        // window's scope ends before the next one is made.
        issues->push_back(co_await w.runIn(ctx));
    }
}
} // namespace

TEST(ProgressWindow, AwaitedFromAProcedureAndCancelledThroughTheStartHook)
{
    std::vector<rt::ProgressWindow::Outcome> issues;
    int fait = 0, vus = 0;
    // The start hook is static and is called once for each window once it is shown; clicking
    // Cancel on the second window stops it before any step runs.
    rt::ProgressWindow::setStartHook([&](rt::ProgressWindow &w) {
        EXPECT_TRUE(w.isVisible());
        if (++vus == 2)
            w.cancelButton()->click();
    });
    rt::Contexts contexts;
    // The test requires a positive value back from start() before it waits.
    ASSERT_GT(contexts.start([&](rt::Context &c) { return deuxFenetres(c, &issues, &fait); }, "progress"), 0);
    EXPECT_TRUE(testsupport::waitUntil([&] { return contexts.count() == 0; }, 10000));
    // The hook is reset so that windows in later tests are not cancelled by it.
    rt::ProgressWindow::setStartHook({});
    EXPECT_EQ(issues, (std::vector<rt::ProgressWindow::Outcome>{rt::ProgressWindow::Outcome::Completed,
                                                                  rt::ProgressWindow::Outcome::Cancelled}));
    // The first window stopped at fait = 100; the cancelled one ran no step, so fait is still 100.
    EXPECT_EQ(fait, 100) << "the cancelled window took no unit";
}

#include "runtime/context.h"
#include "runtime/task.h"
#include "tests/support/wait.h"

#include <QTest>
#include <atomic>

namespace {
// returned is set only after co_await resumes, which lets the test tell whether the await has
// ended.
rt::Task<> awaitProgress(rt::Context &ctx, rt::ProgressWindow *w, rt::ProgressWindow::Outcome *outcome,
                         bool *returned)
{
    *outcome = co_await w->runIn(ctx);
    *returned = true;
}
} // namespace

TEST(ProgressWindow, AwaitedOverAWorkerItFollowsThePollAndWaitsForTheWorkToStop)
{
    struct Case {
        const char *name;
        bool cancel;
        rt::ProgressWindow::Outcome outcome;
    };
    for (const Case c : {Case{"runs to its end", false, rt::ProgressWindow::Outcome::Completed},
                         Case{"cancelled", true, rt::ProgressWindow::Outcome::Cancelled}}) {
        SCOPED_TRACE(c.name);
        // Shared with the poll lambdas; atomic so the work may update them from another thread.
        std::atomic<qint64> done{0};
        std::atomic<bool> ended{false}, stopAsked{false};
        rt::ProgressWindow w(rt::ProgressWindow::Title::ProcessingRecords);
        w.setExpected(1000);
        // The first callback reports the work's progress and whether it has ended; the second is
        // called when Cancel asks the work to stop.
        w.setPoll([&] { return rt::ProgressWindow::Poll{done.load(), ended.load()}; },
                  [&] { stopAsked = true; });
        rt::Contexts contexts;
        bool returned = false;
        rt::ProgressWindow::Outcome outcome{};
        contexts.start([&](rt::Context &ctx) { return awaitProgress(ctx, &w, &outcome, &returned); }, "Progress");
        ASSERT_TRUE(testsupport::waitUntil([&] { return w.isVisible(); }));
        // 500 of the 1000 expected shows as " 50% Completed" once the poll reads it.
        done = 500;
        ASSERT_TRUE(testsupport::waitUntil([&] { return w.percentText() == " 50% Completed"; }));
        if (c.cancel) {
            // The stop request is made during the click itself, and Cancel is disabled so that it
            // is asked only once.
            w.cancelButton()->click();
            EXPECT_TRUE(stopAsked.load());
            EXPECT_FALSE(w.cancelButton()->isEnabled());
            // Still there until the work says it has stopped.
            QTest::qWait(120);
            EXPECT_TRUE(w.isVisible());
            // The awaiting procedure has not resumed while the window stays open.
            EXPECT_FALSE(returned);
        } else {
            done = 1000;
        }
        // The await ends only when the poll reports that the work has ended, in both cases.
        ended = true;
        ASSERT_TRUE(testsupport::waitUntil([&] { return returned; }));
        EXPECT_EQ(outcome, c.outcome);
        // The stop callback ran only in the case where Cancel was clicked.
        EXPECT_FALSE(stopAsked.load() != c.cancel);
    }
}
