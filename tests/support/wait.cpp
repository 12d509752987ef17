/*
 * Waits in a test by running the event loop in slices of up to 10 ms rather than sleeping.
 * waitUntil checks a condition between slices, and the window, context and step waits are built on
 * it. takeApplicationExit finds and clears an exit request left standing outside the application's
 * loop.
 */
#include "tests/support/wait.h"

#include "runtime/context.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

namespace testsupport {

bool waitUntil(const std::function<bool()> &condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        // The condition is checked before the clock, so one that holds at once returns true even
        // with ms 0; the last check can come one slice after ms.
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

bool waitStepByStep(std::initializer_list<std::function<bool()>> steps, int ms)
{
    // Each step gets its own waitUntil with a fresh timer, so the time it takes is never counted
    // against the next.
    for (const std::function<bool()> &step : steps)
        if (!waitUntil(step, ms))
            return false;
    return true;
}

QWidget *waitForWindow(rt::Contexts &contexts, int number, int ms)
{
    QWidget *w = nullptr;
    waitUntil(
        [&] {
            rt::Context *c = contexts.find(number);
            w = c ? c->window() : nullptr;
            return w && w->isVisible();
        },
        ms);
    // Checked again: on a timeout w may be a window that exists but is hidden, which gives null.
    return w && w->isVisible() ? w : nullptr;
}

bool closeEveryContext(rt::Contexts &contexts, int ms)
{
    // A number whose context has already ended is passed over by the null check.
    for (int n : contexts.numbers())
        if (rt::Context *c = contexts.find(n))
            for (QWidget *w : c->windows())
                w->close();
    return waitUntil([&] { return contexts.count() == 0; }, ms);
}

bool takeApplicationExit()
{
    // A loop started after the ask ends at once with -1, before the timer.
    QEventLoop probe;
    QTimer::singleShot(0, &probe, [&probe] { probe.exit(0); });
    // Any other result means no exit was pending: the probe only ran its own timer.
    if (probe.exec() != -1)
        return false;
    // The application's loop clears the ask when it starts and when it ends.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    return true;
}

} // namespace testsupport
