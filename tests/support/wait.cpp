#include "tests/support/wait.h"

#include "runtime/context.h"

#include <QCoreApplication>
#include <QWidget>
#include <QElapsedTimer>

namespace testsupport {

bool waitUntil(const std::function<bool()> &condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

bool closeAllWindows(rt::Contexts &contexts, int ms)
{
    for (int n : contexts.numbers())
        if (rt::Context *c = contexts.find(n))
            for (QWidget *w : c->windows())
                w->close();
    return waitUntil([&contexts] { return contexts.count() == 0; }, ms);
}

} // namespace testsupport
