#pragma once
// Ends a test's windows: every window of every context is closed as the
// user would, and the contexts are waited for; false when one stays.
#include "runtime/context.h"

#include <QTest>
#include <QWidget>

namespace testsupport {

inline bool closeContexts(rt::Contexts &contexts)
{
    for (int n : contexts.numbers())
        if (rt::Context *c = contexts.find(n))
            for (QWidget *w : c->windows())
                w->close();
    return QTest::qWaitFor([&] { return contexts.count() == 0; }, 3000);
}

} // namespace testsupport
