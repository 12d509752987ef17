#pragma once
// Waiting in a test for something the event loop brings (a window shown, a
// context ended, a list read again) without a fixed sleep.
#include <functional>

class QWidget;
namespace rt {
class Contexts;
}

namespace testsupport {

// Runs the event loop until condition holds; false when it still does not
// after ms milliseconds.
bool waitUntil(const std::function<bool()> &condition, int ms = 5000);

// The window context `number` shows once it is visible; null when none
// shows in time.
QWidget *waitForWindow(rt::Contexts &contexts, int number, int ms = 5000);
// Closes every window of every context as the user would, then waits until
// every context has ended; false when one is still running after ms.
bool closeEveryContext(rt::Contexts &contexts, int ms = 3000);

// Whether the program asked the application to end (QCoreApplication::exit,
// as closing its frame does); the ask is taken back. Outside the
// application's own loop, which a test never runs, Qt keeps that ask: every
// local event loop started after it returns at once (a message box's, a wait
// for a started program), in every later test of the process.
bool takeApplicationExit();

} // namespace testsupport
