#include "runtime/app.h"

#include "runtime/paths.h"

#include <QTimer>
#include <cstdio>

namespace rt::app {

int run(int argc, char **argv, const QString &applicationName,
        const std::function<void()> &start)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(applicationName);
    QApplication::setOrganizationName(applicationName);
    QString error;
    if (!paths::ensureDataFolders(&error)) {
        std::fprintf(stderr, "Impossible de créer le dossier %s\n", qPrintable(error));
        return 1;
    }
    start();
    if (qEnvironmentVariableIsSet("ZK_AUTOCLOSE"))
        QTimer::singleShot(0, &app, [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                w->close();
            QApplication::quit();
        });
    return app.exec();
}

} // namespace rt::app
