/*
 * Starts other programs from a program and its argument list, and finds the executables to start.
 * suiteProgram resolves a suite name to an executable in the program folder, and findProgram looks
 * on the PATH. Two test hooks live in function-local statics. When a run hook is set,
 * startDetached and runAndWait pass it the program and arguments and use its Result instead of
 * starting anything; a find hook replaces findProgram's search the same way. runAndWait waits
 * inside a local event loop that ends when the process finishes, fails to start, or the timer runs
 * out.
 */
#include "runtime/process.h"

#include "runtime/paths.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace rt::proc {

namespace {
QString folderOr(const QString &workingFolder)
{
    // An empty working folder means the program folder, for both detached and waited runs.
    return workingFolder.isEmpty() ? paths::programFolder() : workingFolder;
}
} // namespace

QString suiteProgram(const QString &name)
{
    if (!paths::isPlainFileName(name))
        return {};
    QString base = name;
    // Case-insensitive, so "ZembLaunch.EXE" becomes "ZembLaunch" before the lookup.
    if (base.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        base.chop(4);
    const QDir folder(paths::programFolder());
    // The name as given is tried first, then in lower case ("ZembLaunch", then "zemblaunch"); the
    // first executable file found wins.
    const QStringList candidates = {base, base.toLower()};
    for (const QString &c : candidates) {
        const QFileInfo fi(folder.filePath(c));
        if (fi.isFile() && fi.isExecutable())
            return fi.absoluteFilePath();
    }
    return {};
}

namespace {
// An empty std::function here means no hook, so the real process code runs.
RunHook &runHookRef()
{
    static RunHook h;
    return h;
}
FindHook &findHookRef()
{
    static FindHook h;
    return h;
}
} // namespace

void setRunHook(RunHook hook) { runHookRef() = std::move(hook); }
void setFindHook(FindHook hook) { findHookRef() = std::move(hook); }

bool startDetached(const QString &program, const QStringList &arguments,
                   const QString &workingFolder, QString *error)
{
    // The hook's Result decides the return value; its error reaches the caller only when it did
    // not start and a pointer was given.
    if (runHookRef()) {
        const Result r = runHookRef()(program, arguments);
        if (!r.started && error)
            *error = r.error;
        return r.started;
    }
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    p.setWorkingDirectory(folderOr(workingFolder));
    const bool ok = p.startDetached();
    if (!ok && error)
        *error = p.errorString();
    return ok;
}

QString findProgram(const QString &name)
{
    if (findHookRef())
        return findHookRef()(name);
    return QStandardPaths::findExecutable(name);
}

Result runAndWait(const QString &program, const QStringList &arguments,
                  const QString &workingFolder, int timeoutMs)
{
    if (runHookRef())
        return runHookRef()(program, arguments);
    Result r;
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    p.setWorkingDirectory(folderOr(workingFolder));
    // The child writes straight to this process's standard output and error.
    p.setProcessChannelMode(QProcess::ForwardedChannels);

    QEventLoop loop;
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    // Only a failure to start ends the loop here; other errors leave the loop to finished or the
    // timer.
    QObject::connect(&p, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        r.timedOut = true;
        loop.quit();
    });

    p.start();
    // Blocks until the process starts or fails; on failure the Result keeps started false and
    // carries Qt's error text.
    if (!p.waitForStarted(-1)) {
        r.error = p.errorString();
        return r;
    }
    r.started = true;
    // The limit counts from the moment the process has started; 0 gives up on the next loop turn.
    if (timeoutMs >= 0)
        limit.start(timeoutMs);
    // A process already ended would send no later finished signal, so the loop is skipped.
    if (p.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (r.timedOut) {
        // Waits after the kill so the process has really ended before the QProcess is destroyed.
        p.kill();
        p.waitForFinished(-1);
        r.error = QStringLiteral("délai dépassé");
        return r;
    }
    r.crashed = p.exitStatus() == QProcess::CrashExit;
    r.exitCode = r.crashed ? -1 : p.exitCode();
    if (r.crashed)
        r.error = p.errorString();
    return r;
}

} // namespace rt::proc
