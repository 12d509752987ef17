#pragma once
// A test that runs only in a process another test, or a CTest entry of its
// own, starts: on another screen size (small_screen.h), on an X display
// under a window manager (on_x11_desktops.sh), as the other side of a test
// of two processes. It is no CTest entry: a test program leaves it out of
// the tests it lists and runs unless it was started as such a second
// process, so a run of the suite never shows it skipped; and a second
// process fails unless every test it was asked for ran, none skipped, and
// passed, so what started it cannot take a skip, or a filter matching
// nothing, for a pass.
//
//   TEST_IN_SECOND_PROCESS(ListsOnSmallScreen, Run) { ASSERT_TRUE(testsupport::onSmallScreen()); ... }
//   TEST(Lists, OnTheSmallScreen) { testsupport::runOnSmallScreen("ListsOnSmallScreen.*"); }
//
// By hand: ZK_TEST_SECOND_PROCESS=1 tests_kennel --gtest_filter=... (with
// ZK_TEST_SCREEN=1280x800 for a screen's size).
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace testsupport {

// Marks suite.name as a second process's test; always true.
bool registerSecondProcessTest(const char *suite, const char *name);
// This process was started to run second-process tests.
bool inSecondProcess();
// This process's environment, marked for a second process.
QProcessEnvironment secondProcessEnvironment();
// For the test program's main, after Google Test read its flags: a first
// process leaves the second process's tests out of what it lists and runs.
void leaveOutSecondProcessTests();
// For main, after the run: `result` (RUN_ALL_TESTS's), or a failure, said
// why, when a second process did not run and pass every test it was asked.
int secondProcessResult(int result);

} // namespace testsupport

#define TEST_IN_SECOND_PROCESS(suite, name)                                                                           \
    [[maybe_unused]] static const bool zk_second_process_##suite##_##name =                                         \
        ::testsupport::registerSecondProcessTest(#suite, #name);                                                       \
    TEST(suite, name)

#define TEST_F_IN_SECOND_PROCESS(fixture, name)                                                                       \
    [[maybe_unused]] static const bool zk_second_process_##fixture##_##name =                                       \
        ::testsupport::registerSecondProcessTest(#fixture, #name);                                                     \
    TEST_F(fixture, name)
