#include "runtime/app.h"

#include "runtime/paths.h"

#include <QTimer>
#include <cstdio>

namespace rt::app {

namespace {
int runLoop(int argc, char **argv, const QString &applicationName,
            const std::function<std::unique_ptr<Session>()> &start, bool quitOnLastWindowClosed)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed);
    QApplication::setApplicationName(applicationName);
    QApplication::setOrganizationName(applicationName);
    QString error;
    if (!paths::ensureDataFolders(&error)) {
        std::fprintf(stderr, "Impossible de créer le dossier %s\n", qPrintable(error));
        return 1;
    }
    std::unique_ptr<Session> session = start();
    if (!session)
        return 1;
    if (qEnvironmentVariableIsSet("ZK_AUTOCLOSE"))
        QTimer::singleShot(0, &app, [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                w->close();
            QApplication::quit();
        });
    const int code = app.exec();
    session.reset();
    return code;
}
} // namespace

int runProgram(int argc, char **argv, const QString &applicationName,
               const std::function<std::unique_ptr<Session>()> &start)
{
    // The program ends itself: a window closing before the frame opens (the
    // first start's identity form) must not end it.
    return runLoop(argc, argv, applicationName, start, false);
}

int run(int argc, char **argv, const QString &applicationName,
        const std::function<void()> &start)
{
    struct Nothing : Session {};
    return runLoop(
        argc, argv, applicationName,
        [&start]() -> std::unique_ptr<Session> {
            start();
            return std::make_unique<Nothing>();
        },
        true);
}

} // namespace rt::app
