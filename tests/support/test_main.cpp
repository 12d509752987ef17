// Every test program runs with a QApplication on the offscreen platform, so
// windows can be opened and driven headless.
#include "runtime/app.h"
#include "runtime/form/bindings.h"
#include "tests/support/list_models.h"
#include "tests/support/second_process.h"
#include "tests/support/small_screen.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <gtest/gtest.h>

#include <memory>
#include <string>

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

// CTest takes a test whose output holds Google Test's mark of a skipped test
// for skipped, whatever its result: a failure quoting another process's
// output, or any text holding that mark, would read as a skip. The printer
// writes each failure's message with the mark's brackets turned to parentheses.
class FailuresNeverReadAsSkips : public ::testing::TestEventListener {
public:
    explicit FailuresNeverReadAsSkips(::testing::TestEventListener *printer) : printer_(printer) {}

    void OnTestPartResult(const ::testing::TestPartResult &result) override
    {
        std::string message = result.message();
        static const std::string mark = "[  SKIPPED ]";
        for (std::size_t at = message.find(mark); at != std::string::npos; at = message.find(mark, at))
            message.replace(at, mark.size(), "(  SKIPPED )");
        printer_->OnTestPartResult(
            ::testing::TestPartResult(result.type(), result.file_name(), result.line_number(), message.c_str()));
    }
    void OnTestProgramStart(const ::testing::UnitTest &u) override { printer_->OnTestProgramStart(u); }
    void OnTestIterationStart(const ::testing::UnitTest &u, int i) override { printer_->OnTestIterationStart(u, i); }
    void OnEnvironmentsSetUpStart(const ::testing::UnitTest &u) override { printer_->OnEnvironmentsSetUpStart(u); }
    void OnEnvironmentsSetUpEnd(const ::testing::UnitTest &u) override { printer_->OnEnvironmentsSetUpEnd(u); }
    void OnTestSuiteStart(const ::testing::TestSuite &s) override { printer_->OnTestSuiteStart(s); }
    void OnTestStart(const ::testing::TestInfo &t) override { printer_->OnTestStart(t); }
    void OnTestEnd(const ::testing::TestInfo &t) override { printer_->OnTestEnd(t); }
    void OnTestSuiteEnd(const ::testing::TestSuite &s) override { printer_->OnTestSuiteEnd(s); }
    void OnEnvironmentsTearDownStart(const ::testing::UnitTest &u) override { printer_->OnEnvironmentsTearDownStart(u); }
    void OnEnvironmentsTearDownEnd(const ::testing::UnitTest &u) override { printer_->OnEnvironmentsTearDownEnd(u); }
    void OnTestIterationEnd(const ::testing::UnitTest &u, int i) override { printer_->OnTestIterationEnd(u, i); }
    void OnTestProgramEnd(const ::testing::UnitTest &u) override { printer_->OnTestProgramEnd(u); }

private:
    std::unique_ptr<::testing::TestEventListener> printer_;
};

// The offscreen platform makes every window it shows the active one, a
// popup too (a drop list, the entries offered under a line as it is typed),
// where a window system leaves the activation where it is. A popup shown
// and closed again within one pass of the event loop (a test types faster
// than anyone) would be made active once closed, and no window of the test
// would take the focus any more: the window that had the activation gets it
// back.
class PopupsTakeNoActivation : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::WindowActivate)
            return false;
        auto *window = qobject_cast<QWidget *>(watched);
        if (!window || !window->isWindow())
            return false;
        if (window->windowType() != Qt::Popup)
            active_ = window;
        else if (!window->isVisible() && active_ && active_->isVisible())
            QApplication::setActiveWindow(active_);
        return false;
    }

private:
    QPointer<QWidget> active_;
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
    rt::app::keepComposedLettersInOrder();
    rt::form::installFieldKeys();
    PopupsTakeNoActivation popups;
    app.installEventFilter(&popups);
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
    testsupport::leaveOutSecondProcessTests();
    ::testing::TestEventListeners &listeners = ::testing::UnitTest::GetInstance()->listeners();
    if (::testing::TestEventListener *printer = listeners.default_result_printer())
        listeners.Append(new FailuresNeverReadAsSkips(listeners.Release(printer)));
    listeners.Append(new ApplicationExitLeft);
    return testsupport::secondProcessResult(RUN_ALL_TESTS());
}
