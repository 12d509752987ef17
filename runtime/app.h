#pragma once
// Start of a program of the suite: the application object, the program folder
// (the current folder), the data folders created on first start.
#include <QApplication>
#include <functional>

namespace rt::app {

// Runs a program: makes the QApplication, creates the data folders, calls
// start() to show the first window, then runs the event loop. When the
// environment variable ZK_AUTOCLOSE is set the loop ends as soon as it has
// run once (used by the start-up smoke tests).
int run(int argc, char **argv, const QString &applicationName,
        const std::function<void()> &start);

} // namespace rt::app
