#pragma once
// Every list window of a program opened by its procedure's name, one after
// the other, each checked at its default size on the screen the test runs
// on (small_screen.h) as a list window must show: ten whole rows, every
// caption whole, the window on the screen (layout_check.h). Header only:
// it starts procedures, which only the programs' test suites link.
#include "common/procedures.h"
#include "runtime/context.h"
#include "tests/support/list_window_check.h"
#include "tests/support/wait.h"

#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace testsupport {

// The procedures of a frame's menu items (`menu`: its table of items, each
// with its `procedure`) and `others` that the programs' naming gives to list
// windows ("Affiche_…", "Liste_…", "Select_…"), less those `none` says are
// none.
template <class Items>
QStringList listWindowNames(const Items &menu, const QStringList &others, const std::set<QString> &none)
{
    QStringList procedures, out;
    for (const auto &item : menu)
        procedures << item.procedure;
    procedures << others;
    for (const QString &p : procedures)
        if ((p.startsWith(QLatin1String("Affiche_")) || p.startsWith(QLatin1String("Liste_")) ||
             p.startsWith(QLatin1String("Select_"))) &&
            !none.count(p) && !out.contains(p))
            out << p;
    return out;
}

// Opens each procedure in a context of its own, checks its window, closes it
// (`closing` first, for the boxes a window shows as it closes).
inline void expectListWindowsWhole(rt::Contexts &contexts, const QStringList &procedures,
                                   const std::function<void(const QString &)> &closing = {})
{
    for (const QString &name : procedures) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(common::hasProcedure(name));
        const int n = common::startProcedure(contexts, name);
        ASSERT_GT(n, 0);
        QWidget *w = waitForWindow(contexts, n);
        ASSERT_NE(w, nullptr);
        expectListWindowWhole(w);
        if (closing)
            closing(name);
        ASSERT_TRUE(closeEveryContext(contexts));
    }
}

} // namespace testsupport
