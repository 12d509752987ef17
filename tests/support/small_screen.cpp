/*
 * Passes a screen size and a program folder from one test process to a second run of the same test
 * program through two environment variables. runOnScreen starts that run with the size, the
 * offscreen platform and, if given, the folder in its environment, then judges it by its exit; in
 * the second run askedScreenSize and givenProgramFolder read them back. onScreen holds only when
 * the size was asked and the primary screen really has it. saveLeftAt writes a window's remembered
 * place into a settings file for such runs to find.
 */
#include "tests/support/small_screen.h"
#include "tests/support/second_process.h"
#include "runtime/ini.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <gtest/gtest.h>

namespace testsupport {

namespace {
const char *const kScreenVar = "ZK_TEST_SCREEN";
const char *const kFolderVar = "ZK_TEST_PROGRAM_FOLDER";
}

std::optional<QSize> askedScreenSize()
{
    // A value such as "1280x800" gives two parts; an unset variable gives one empty part, hence no
    // size.
    const QStringList parts = qEnvironmentVariable(kScreenVar).split(u'x');
    if (parts.size() != 2)
        return std::nullopt;
    bool w = false, h = false;
    const QSize size(parts[0].toInt(&w), parts[1].toInt(&h));
    // A part that is not a number, or a side of zero or less, means no size was asked: "0x800"
    // gives nullopt.
    if (!w || !h || size.isEmpty())
        return std::nullopt;
    return size;
}

bool onScreen(QSize size)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // A missing primary screen gives false, as does a screen of another size than the one asked.
    return askedScreenSize() == size && screen && screen->geometry().size() == size;
}

std::optional<QString> givenProgramFolder()
{
    const QString folder = qEnvironmentVariable(kFolderVar);
    // An empty value counts as no folder given.
    return folder.isEmpty() ? std::nullopt : std::optional<QString>(folder);
}

void runOnScreen(QSize size, const QString &filter, const QString &programFolder)
{
    QProcess p;
    QProcessEnvironment env = secondProcessEnvironment();
    // Removed first, so a folder this process was itself given is not passed on when the caller
    // gives none.
    env.remove(QString::fromLatin1(kFolderVar));
    if (!programFolder.isEmpty())
        env.insert(QString::fromLatin1(kFolderVar), programFolder);
    env.insert(QString::fromLatin1(kScreenVar),
               QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
    // The second run's main sizes its screen from kScreenVar only on this platform.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The same executable, running only the tests the filter names; merged channels give one
    // output to quote on failure.
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    ASSERT_TRUE(p.waitForStarted());
    // 300000 ms is the 5 minutes the message below names.
    const bool ended = p.waitForFinished(300000);
    const QString out = QString::fromUtf8(p.readAll());
    ASSERT_TRUE(ended) << "still running after 5 minutes:\n" << out.toStdString();
    // A second process ends well only when every test the filter names ran,
    // none skipped, and passed (second_process.h).
    EXPECT_TRUE(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        << "the tests " << filter.toStdString() << " on a " << size.width() << " by " << size.height()
        << " screen:\n" << out.toStdString();
}

void saveLeftAt(const QString &iniFile, const QString &section, QPoint corner, QSize size)
{
    rt::IniFile ini(iniFile);
    ini.removeSection(section);
    ini.setValue(section, QStringLiteral("XPos"), QString::number(corner.x()));
    ini.setValue(section, QStringLiteral("YPos"), QString::number(corner.y()));
    ini.setValue(section, QStringLiteral("Width"), QString::number(size.width()));
    ini.setValue(section, QStringLiteral("Height"), QString::number(size.height()));
    ini.setValue(section, QStringLiteral("Maximize"), QStringLiteral("No"));
}

} // namespace testsupport
