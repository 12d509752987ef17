#pragma once
// Message boxes: the one entry point for every box the programs show (the
// numbered catalogue and the plain boxes of the windows). Tests answer boxes
// through the hook below, so every flow with a question runs headless.
#include <QString>
#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

namespace rt::msg {

// Button values as the programs test them.
enum Button : int {
    Ok = 1,
    Yes = 2,
    No = 4,
    Abort = 8,
    Retry = 16,
    Ignore = 32,
    Cancel = 64,
    Help = 128,
};

enum class Icon { None, Information, Exclamation, Hand, Question };

struct Box {
    QString caption;
    QString text;          // '|' is a line break, "||" an empty line
    Icon icon = Icon::None;
    int buttons = Ok;      // a sum of Button values
    int defaultButton = 0; // 0: the first button
    bool beep = false;
};

// '|' → line break, trailing blanks cut.
QString displayText(const QString &text);
// A box's text as it shows: displayText's, the space before ; : ! ? » and
// after « made a no-break one, so a line never starts with the mark.
QString boxText(const QString &text);

// Shows the box (application-modal) and returns the button pressed. A box
// closed with Escape or its close button returns Cancel when offered, else
// No when offered, else the default button.
int show(const Box &box, QWidget *parent = nullptr);
int show(const QString &caption, const QString &text, Icon icon = Icon::Exclamation,
         int buttons = Ok, int defaultButton = 0);

// The window show() puts up for box, its buttons made, not yet shown (at
// least as wide as its caption needs, above the window that asked).
std::unique_ptr<QMessageBox> makeWindow(const Box &box, QWidget *parent = nullptr);

// How many boxes show() has put up (answered by the hook included): a
// caller tells by it whether a check it ran told the user anything.
unsigned long shownCount();

// Test hook: when set, show() calls it instead of opening a window.
using Hook = std::function<int(const Box &)>;
void setHook(Hook hook);
bool hasHook();

// Stop the program with a message: the platform's stop-with-message. Shows
// the text in a box, runs the registered clean-ups (closing the data), and
// ends the program. Only for what truly cannot go on.
[[noreturn]] void stop(const QString &text);
// Clean-ups run by stop(), last registered first.
void onStop(std::function<void()> cleanup);
// Test hook: when set, stop() calls it instead of ending the process; the
// hook must not return (tests throw).
using StopHook = std::function<void(const QString &text)>;
void setStopHook(StopHook hook);

} // namespace rt::msg
