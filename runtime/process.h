#pragma once
// Running other programs: the programs of the suite hand over to each other
// and run helper tools. Always a program and its arguments as a list, never a
// command line for a shell, so no text from the data can run anything else.
#include <QString>
#include <QStringList>
#include <functional>

namespace rt::proc {

// A program of the suite as it is named on the original platform
// ("zembinvoice.exe", "zemblaunch.exe"): the executable of that name, without
// the ".exe", in the program folder. Empty when there is no such executable.
QString suiteProgram(const QString &name);

// Starts program and returns at once; it runs on its own and outlives us.
// The working folder is the program folder unless one is given.
bool startDetached(const QString &program, const QStringList &arguments = {},
                   const QString &workingFolder = {}, QString *error = nullptr);

struct Result {
    bool started = false;
    bool crashed = false;  // ended by a signal
    bool timedOut = false; // still running after the time given: it was stopped
    int exitCode = -1;
    QString error;         // why it did not start or end normally
};

// Runs program and waits for its end. The windows keep repainting meanwhile
// but take no input. timeoutMs < 0 waits as long as it takes.
Result runAndWait(const QString &program, const QStringList &arguments = {},
                  const QString &workingFolder = {}, int timeoutMs = -1);

// The executable of an installed program found on the PATH ("soffice"),
// empty when it is not installed.
QString findProgram(const QString &name);

// Test hooks: when set, runAndWait(), startDetached() and findProgram() call
// them instead of running or looking for anything (a test records the
// argument vectors; startDetached() takes `started` and `error`).
using RunHook = std::function<Result(const QString &program, const QStringList &arguments)>;
void setRunHook(RunHook hook);
using FindHook = std::function<QString(const QString &name)>;
void setFindHook(FindHook hook);

} // namespace rt::proc
