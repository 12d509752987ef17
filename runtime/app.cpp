#include "runtime/app.h"

#include "runtime/form/bindings.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"

#include <QDir>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <qpa/qwindowsysteminterface.h>
#include <cstdio>
#include <memory>
#include <utility>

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
// Qt's xcb platform hands each key it reads from the X server to the input
// method: a key the input method lets through is queued among the window
// system's events, delivered when the event loop next gets to them, while
// the letter it composes (a dead key's ë) is sent to the focus there and
// then. Reading several keys at once (a busy machine, or keys typed fast),
// a key typed before the dead key still waits when the letter arrives:
// "Moëlan" became `Mëolan`. So when a letter is committed to the focus, the
// events still waiting are delivered first, as Qt delivers every one of them
// when its window-system events are synchronous.
class ComposedLettersInOrder : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::InputMethod || QWindowSystemInterface::windowSystemEventsQueued() == 0)
            return false;
        auto *committed = static_cast<QInputMethodEvent *>(event);
        // Only a letter typed where the keys go: a text still being composed
        // is nothing typed yet, and a widget handing a commit on to another
        // (a combo to its line) hands it on in its place.
        if (committed->commitString().isEmpty() || watched != QGuiApplication::focusObject())
            return false;
        // A letter committed while the waiting keys are delivered comes from
        // one of them, and lands in its place. One committed in a loop one of
        // them started (a file dialog opened by Enter, typed into) follows
        // the keys of that loop in turn.
        const int level = QThread::currentThread()->loopLevel();
        if (level == deliveringAt_)
            return false;
        const int outer = std::exchange(deliveringAt_, level);
        const QPointer<QObject> receiver(watched);
        QWindowSystemInterface::sendWindowSystemEvents(QEventLoop::AllEvents);
        QObject *focus = QGuiApplication::focusObject();
        bool handled = false;
        if (!receiver || focus != receiver) {
            // The keys moved the focus (a Tab, a window closed): the letter
            // goes where it is now, and nowhere when no field has it.
            handled = true;
            if (focus) {
                const std::unique_ptr<QInputMethodEvent> moved(committed->clone());
                QCoreApplication::sendEvent(focus, moved.get());
            }
        }
        deliveringAt_ = outer;
        return handled;
    }

private:
    int deliveringAt_ = -1; // the event loop's level where waiting keys are being delivered
};
} // namespace

void keepComposedLettersInOrder()
{
    static QPointer<QObject> installed;
    if (installed || !QCoreApplication::instance())
        return;
    installed = new ComposedLettersInOrder(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(installed);
}

namespace {
// What does not work without each data folder but the data files' own.
QString withoutIt(const QString &folder)
{
    static const std::pair<const char *, const char *> effects[] = {
        {"Sauvegardes", "les sauvegardes automatiques des fichiers de données ne seront pas faites"},
        {"Securit", "les opérations précédées d'une copie de sécurité (effacement des données, clôture d'un "
                    "exercice…) seront refusées"},
        {"Photos", "les photos ne pourront être ni enregistrées ni affichées"},
        {"Documents", "l'import de la base WinSIS ne pourra se faire"},
        {"Ordonnances", "les ordonnances ne pourront être ni enregistrées ni ouvertes"},
        {"Factures", "les duplicata de factures ne pourront être ni enregistrés ni ouverts"},
    };
    for (const auto &[name, effect] : effects)
        if (folder == QLatin1String(name))
            return QString::fromUtf8(effect);
    return QStringLiteral("ce qui s'y range ne pourra être enregistré");
}

QString failureLine(const paths::FolderFailure &f)
{
    return QString::fromUtf8("« %1 » ne peut être créé : %2").arg(QDir::toNativeSeparators(f.path), f.reason);
}

// The data folders the start's box named, or left out because the
// program that started this one had told them.
QStringList &toldAtStart()
{
    static QStringList folders;
    return folders;
}

// Those missingDataFolder() gave a text for since.
QStringList &toldSince()
{
    static QStringList folders;
    return folders;
}

const QString kToldOption = QStringLiteral("--dossiers-signales=");
} // namespace

bool prepareDataFolders(const QStringList &toldBefore)
{
    QList<paths::FolderFailure> failures = paths::makeDataFolders();
    toldAtStart().clear();
    toldSince().clear();
    for (const paths::FolderFailure &f : failures)
        toldAtStart() << f.folder;
    // What the user already read in the starting program's box is not told
    // again; the data files' folder always is: the program ends for it.
    failures.removeIf([&](const paths::FolderFailure &f) {
        return f.folder != QLatin1String("Fichiers") && toldBefore.contains(f.folder);
    });
    if (failures.isEmpty())
        return true;
    // The data files' folder: nothing can run without it.
    for (const paths::FolderFailure &f : failures)
        if (f.folder == QLatin1String("Fichiers")) {
            msg::show(msg::Box{QString::fromUtf8("Dossier des données"),
                               QString::fromUtf8("Le dossier %1.||Il contient les fichiers de données : le programme ne "
                                                 "peut fonctionner sans lui et va se fermer.|Déplacez ou renommez ce "
                                                 "qui l'empêche d'être créé, puis relancez le programme.")
                                   .arg(failureLine(f)),
                               msg::Icon::Hand, msg::Ok, msg::Ok, false});
            return false;
        }
    QString text = failures.size() == 1 ? QString::fromUtf8("Un dossier de données ne peut être créé :|")
                                        : QString::fromUtf8("Des dossiers de données ne peuvent être créés :|");
    for (const paths::FolderFailure &f : failures)
        text += QStringLiteral("|- ") + failureLine(f) + QStringLiteral(" ;|  sans lui, ") + withoutIt(f.folder) +
                QStringLiteral(".");
    text += QString::fromUtf8("||Le programme démarre sans %1. Déplacez ou renommez ce qui empêche de %2 créer, puis "
                              "relancez le programme.")
                .arg(failures.size() == 1 ? QStringLiteral("lui") : QStringLiteral("eux"),
                     failures.size() == 1 ? QStringLiteral("le") : QStringLiteral("les"));
    msg::show(msg::Box{failures.size() == 1 ? QString::fromUtf8("Dossier de données")
                                            : QString::fromUtf8("Dossiers de données"),
                       text, msg::Icon::Exclamation, msg::Ok, msg::Ok, false});
    return true;
}

std::optional<QString> missingDataFolder(const QString &folder)
{
    paths::FolderFailure failure;
    if (paths::makeDataFolder(folder, &failure))
        return std::nullopt;
    if (toldAtStart().contains(folder))
        return QString();
    if (!toldSince().contains(folder))
        toldSince() << folder;
    return QString::fromUtf8("Le dossier %1 ;|sans lui, %2.||Déplacez ou renommez ce qui l'empêche d'être créé.")
        .arg(failureLine(failure), withoutIt(folder));
}

QStringList toldDataFoldersArguments()
{
    QStringList told = toldAtStart();
    for (const QString &f : toldSince())
        if (!told.contains(f))
            told << f;
    return told.isEmpty() ? QStringList() : QStringList{kToldOption + told.join(u',')};
}

QStringList dataFoldersToldBefore(const QStringList &arguments)
{
    QStringList told;
    for (const QString &a : arguments)
        if (a.startsWith(kToldOption))
            told += a.mid(kToldOption.size()).split(u',', Qt::SkipEmptyParts);
    return told;
}

namespace {
int runLoop(int argc, char **argv, const QString &applicationName,
            const std::function<std::unique_ptr<Session>()> &start, bool quitOnLastWindowClosed)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed);
    QApplication::setApplicationName(applicationName);
    QApplication::setOrganizationName(applicationName);
    keepComposedLettersInOrder();
    rt::form::installFieldKeys();
    if (!loadTranslations())
        std::fprintf(stderr, "Traductions françaises de Qt introuvables : textes de Qt en anglais\n");
    if (!prepareDataFolders(dataFoldersToldBefore(QCoreApplication::arguments())))
        return 1;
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
