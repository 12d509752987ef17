/*
 * Runs real programs under a temporary program folder to check the process helpers. runAndWait
 * reports whether a program started, its exit code, an error text and a timeout, and startDetached
 * returns without waiting. suiteProgram finds a program file in the program folder from a name
 * ending in ".exe" in any case, and refuses names that leave that folder. UniqueLock and
 * beginUnique/endUnique allow one holder per program name, compared without case, and take over a
 * lock file whose recorded process has ended.
 */
#include "runtime/instance.h"
#include "runtime/process.h"
#include "tests/support/program_folder.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

TEST(Processes, WaitReadsTheExitCodeAndArgumentsAreNeverParsedByAShell)
{
    testsupport::TempProgramFolder folder;
    auto r = rt::proc::runAndWait("/bin/sh", {"-c", "exit 3"});
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 3);

    // A whole argument with shell syntax in it reaches the program as it is.
    const QString marker = folder.file("pwned");
    // test -n exits 0 for any nonempty string; the absent marker file shows that the text after
    // the semicolon was never run as a command.
    r = rt::proc::runAndWait("/usr/bin/test", {"-n", "x; touch " + marker});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(marker));

    // The working folder is the program folder.
    r = rt::proc::runAndWait("/bin/sh", {"-c", "test \"$(pwd -P)\" = \"$1\"", "sh",
                                         QFileInfo(folder.path()).canonicalFilePath()});
    // pwd -P and canonicalFilePath both resolve links, so a temporary folder reached through a
    // link still compares equal.
    EXPECT_EQ(r.exitCode, 0);

    r = rt::proc::runAndWait(folder.file("absent"));
    EXPECT_FALSE(r.started);
    EXPECT_FALSE(r.error.isEmpty());

    // The fourth argument bounds the wait, and the ten-second sleep outlasts it, so timedOut is
    // set.
    r = rt::proc::runAndWait("/bin/sleep", {"10"}, {}, 50);
    EXPECT_TRUE(r.timedOut);
}

TEST(Processes, StartWithoutWaitingAndSuitePrograms)
{
    testsupport::TempProgramFolder folder;
    EXPECT_TRUE(rt::proc::suiteProgram("zembinvoice.exe").isEmpty());
    QFile exe(folder.file("zembinvoice"));
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.write("#!/bin/sh\ntouch started\n");
    exe.close();
    // Without the owner execute bit the script could not be started at all.
    exe.setPermissions(exe.permissions() | QFileDevice::ExeOwner);
    const QString program = rt::proc::suiteProgram("ZEMBINVOICE.EXE");
    EXPECT_EQ(program, QFileInfo(exe).absoluteFilePath());
    EXPECT_TRUE(rt::proc::suiteProgram("../zembinvoice.exe").isEmpty());

    EXPECT_TRUE(rt::proc::startDetached(program));
    // The script creates "started" by a relative name, so finding it in the program folder also
    // shows that the detached process runs there.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(folder.file("started")); }, 5000));
    QString error;
    EXPECT_FALSE(rt::proc::startDetached(folder.file("absent"), {}, {}, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(SingleInstance, SecondInstanceIsRefusedAndACrashedOneLeavesNoLock)
{
    const QString name = QStringLiteral("ZKTEST-%1.EXE").arg(QCoreApplication::applicationPid());
    {
        rt::instance::UniqueLock first(name);
        // The lower-case name still collides with the first lock, so names are compared without
        // case.
        rt::instance::UniqueLock second(name.toLower());
        ASSERT_TRUE(first.acquire());
        EXPECT_FALSE(second.acquire()) << "same program, same user";
        rt::instance::UniqueLock other(name + "X");
        EXPECT_TRUE(other.acquire()) << "another program";
        first.release();
        EXPECT_TRUE(second.acquire());
    }

    // A lock file left behind by a process that is gone.
    rt::instance::UniqueLock probe(name);
    QProcess gone;
    gone.start("/bin/true");
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 deadPid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    QFile stale(probe.path());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // The file holds a pid, a name line and this host's name. Because that pid belongs to a
    // process that has already ended, acquire takes the lock over, and release then removes the
    // file.
    stale.write(QByteArray::number(deadPid) + "\nzembkennel\n" +
                QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();
    EXPECT_TRUE(probe.acquire());
    probe.release();
    EXPECT_FALSE(QFileInfo::exists(probe.path()));

    // beginUnique keeps a single lock for the process until endUnique, so a second call before it
    // fails.
    EXPECT_TRUE(rt::instance::beginUnique(name));
    EXPECT_FALSE(rt::instance::beginUnique(name));
    rt::instance::endUnique();
    EXPECT_TRUE(rt::instance::beginUnique(name));
    rt::instance::endUnique();
}
