#pragma once
// Waiting in a test for something the event loop brings (a window shown, a
// context ended, a list read again) without a fixed sleep.
#include <functional>

namespace testsupport {

// Runs the event loop until condition holds; false when it still does not
// after ms milliseconds.
bool waitUntil(const std::function<bool()> &condition, int ms = 5000);

} // namespace testsupport
