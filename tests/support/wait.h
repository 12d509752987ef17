#pragma once
// Waiting in a test for something the event loop brings (a window shown, a
// context ended, a list read again) without a fixed sleep.
#include <functional>
#include <initializer_list>

class QWidget;
namespace rt {
class Contexts;
}

namespace testsupport {

// Runs the event loop until condition holds; false when it still does not
// after ms milliseconds.
bool waitUntil(const std::function<bool()> &condition, int ms = 5000);

// Runs the event loop through steps that come one after the other (a
// program's start shows its frame, then the frame starts its side bar):
// each step is given ms from the moment the one before it held, so the work
// done on the way to one step (a first start creating its data, seconds on
// a loaded machine) is never counted against the next. False when a step
// does not hold in its time.
bool waitStepByStep(std::initializer_list<std::function<bool()>> steps, int ms = 3000);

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
