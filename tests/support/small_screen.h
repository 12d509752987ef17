#pragma once
// The smallest screen the programs are made for: 1280 by 800 pixels. The
// test programs run on a desktop-sized offscreen screen; a test of the
// windows on the small one runs in a second process of its test program
// (second_process.h), whose screen has that size.
//
//   TEST(Lists, OnTheSmallScreen) { testsupport::runOnSmallScreen("ListsOnSmallScreen.*"); }
//   TEST_IN_SECOND_PROCESS(ListsOnSmallScreen, Run) { ASSERT_TRUE(testsupport::onSmallScreen()); ... }
//
// Below it (an older laptop's 1024 by 768, an old 800 by 600) the windows
// still lie wholly on the screen, what does not fit scrolling: runOnScreen
// and onScreen take the size.
#include <QPoint>
#include <QSize>
#include <QString>
#include <optional>

namespace testsupport {

inline constexpr QSize kSmallScreen(1280, 800);
inline constexpr QSize kLaptopScreen(1024, 768);
// An old screen's 800 by 600, where the windows can still be worked.
inline constexpr QSize kSvgaScreen(800, 600);

// The screen size the process was started to use, when one was asked.
std::optional<QSize> askedScreenSize();
// This process runs on a screen of that size.
bool onScreen(QSize size);
inline bool onSmallScreen() { return onScreen(kSmallScreen); }
// Runs the tests `filter` names in a second process of this test program on
// a screen of that size; fails the running test, with their output, unless
// each ran, none skipped, and passed. Given `programFolder` (this process's), they work in
// it: they find its data and settings as this process left them, and leave
// theirs to it (a window closed on the smaller screen, opened here again).
void runOnScreen(QSize size, const QString &filter, const QString &programFolder = {});
inline void runOnSmallScreen(const QString &filter) { runOnScreen(kSmallScreen, filter); }
// The program folder the process that ran this one gave it, if any.
std::optional<QString> givenProgramFolder();
// Saves in the settings file `iniFile` the place the user left a window of
// `section` at, as the window's closing saves it: its frame's corner and its
// own size, not maximised (a place taken on a larger screen, say).
void saveLeftAt(const QString &iniFile, const QString &section, QPoint corner, QSize size);

} // namespace testsupport
