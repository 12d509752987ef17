#pragma once
// The smallest screen the programs are made for: 1280 by 800 pixels. The
// test programs run on a desktop-sized offscreen screen; a test of the
// windows on the small one runs again in a second process of its test
// program, whose screen has that size.
//
//   TEST(Lists, OnTheSmallScreen) { testsupport::runOnSmallScreen("ListsOnSmallScreen.*"); }
//   TEST(ListsOnSmallScreen, Run) { if (!testsupport::onSmallScreen()) GTEST_SKIP(); ... }
#include <QSize>
#include <QString>
#include <optional>

namespace testsupport {

inline constexpr QSize kSmallScreen(1280, 800);

// The screen size the process was started to use, when one was asked.
std::optional<QSize> askedScreenSize();
// This process runs on the small screen.
bool onSmallScreen();
// Runs the tests `filter` names in a second process of this test program on
// the small screen; fails the running test, with their output, unless they
// ran and passed.
void runOnSmallScreen(const QString &filter);

} // namespace testsupport
