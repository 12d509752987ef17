#pragma once
// What the list benchmarks share: a median of timed runs, random names and
// the printed line of one figure at two table sizes.
#include "runtime/msgbox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

// The median time of `runs` calls of `body`, in microseconds.
inline double medianMicros(int runs, const std::function<void()> &body)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        body();
        times.push_back(double(t.nsecsElapsed()) / 1000.0);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Runs the event loop until the condition holds: false after timeoutMs.
inline bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 20000)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Four to eleven capitals.
inline QString randomName(QRandomGenerator &rng)
{
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QString s;
    const int n = 4 + int(rng.bounded(8));
    for (int i = 0; i < n; ++i)
        s += letters.at(int(rng.bounded(int(letters.size()))));
    return s;
}

// A benchmark that opens windows: offscreen unless a platform is named,
// the storage without syncs (before its QApplication), and every box
// answered OK, its text on stderr (after it).
inline void prepareWindows()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ZK_STORAGE_SYNC", "OFF");
}
inline void answerBoxesOk()
{
    rt::msg::setHook([](const rt::msg::Box &box) {
        std::fprintf(stderr, "message: %s\n", qPrintable(box.text));
        return int(rt::msg::Ok);
    });
}

// "name   1k … us   100k … us   ratio …".
inline void printRatio(const char *name, double small, double large)
{
    std::printf("%-34s 1k %10.1f us   100k %10.1f us   ratio %7.2f\n", name, small, large, large / small);
}

} // namespace bench
