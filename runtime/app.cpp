#include "runtime/app.h"

#include "runtime/paths.h"

#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <cstdio>

namespace rt::app {

bool loadTranslations()
{
    static bool loaded = false;
    if (loaded)
        return true;
    const QStringList folders = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                 QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
    const QLocale french(QLocale::French, QLocale::France);
    for (const QString &folder : folders) {
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(french, QStringLiteral("qtbase"), QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(translator)) {
            loaded = true;
            break;
        }
        delete translator;
    }
    return loaded;
}

namespace {
int runLoop(int argc, char **argv, const QString &applicationName,
            const std::function<std::unique_ptr<Session>()> &start, bool quitOnLastWindowClosed)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed);
    QApplication::setApplicationName(applicationName);
    QApplication::setOrganizationName(applicationName);
    if (!loadTranslations())
        std::fprintf(stderr, "Traductions françaises de Qt introuvables : textes de Qt en anglais\n");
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
