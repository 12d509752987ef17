// Every test program runs with a QApplication on the offscreen platform, so
// windows can be opened and driven headless.
#include "runtime/app.h"
#include "tests/support/list_models.h"
#include "tests/support/small_screen.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// The offscreen screen is a common desktop's, 1920 by 1080 (Qt's own default
// of 800 by 600 would narrow every list to a few columns), or the size a
// second run on another screen asks (small_screen.h).
QString useDesktopSizedScreen()
{
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen")
        return {};
    const QSize size = testsupport::askedScreenSize().value_or(QSize(1920, 1080));
    const QString path = QDir::temp().filePath(QStringLiteral("zk-offscreen-%1.json").arg(QCoreApplication::applicationPid()));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    f.write(QStringLiteral(R"({"screens": [{"name": "zk", "x": 0, "y": 0, "width": %1, "height": %2,
                "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                .arg(size.width())
                .arg(size.height())
                .toUtf8());
    f.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
    return path;
}
// A test that drove the program to its end and left the ask standing fails,
// named, and the ask is taken back: the later tests of the process would
// otherwise fail one by one where a local event loop returns at once.
class ApplicationExitLeft : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        if (testsupport::takeApplicationExit())
            ADD_FAILURE() << "the application was told to end (QCoreApplication::exit) and the test left it so";
    }
};
} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString screenConfig = useDesktopSizedScreen();
    // Commits need not reach the disk platter in tests: a killed process
    // loses nothing either way.
    if (!qEnvironmentVariableIsSet("ZK_STORAGE_SYNC"))
        qputenv("ZK_STORAGE_SYNC", "OFF");
    QApplication app(argc, argv);
    if (!screenConfig.isEmpty()) {
        // Read when the platform started; the helper processes a test starts
        // make their own.
        QFile::remove(screenConfig);
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Qt's own texts read as in the programs.
    rt::app::loadTranslations();
    testsupport::testEveryListModel(app);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ApplicationExitLeft);
    return RUN_ALL_TESTS();
}
