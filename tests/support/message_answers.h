#pragma once
// Answers the message boxes a test makes the program show. Queue the answers
// in the order the boxes will open; a box that opens with no answer queued,
// or an answer left over when the object ends, fails the test.
#include "runtime/msgbox.h"
#include "tests/support/answer_queue.h"

#include <QString>
#include <functional>
#include <stdexcept>
#include <vector>

namespace testsupport {

// Thrown by the stop hook: the program asked to stop with a message.
struct ProgramStopped : std::runtime_error {
    explicit ProgramStopped(const QString &text)
        : std::runtime_error(text.toStdString()), message(text) {}
    QString message;
};

class MessageAnswers {
public:
    MessageAnswers();
    ~MessageAnswers();
    MessageAnswers(const MessageAnswers &) = delete;
    MessageAnswers &operator=(const MessageAnswers &) = delete;

    // The next box is answered with button; when textPart is given the box's
    // text must contain it.
    MessageAnswers &answer(int button, const QString &textPart = {});
    // The same, with `whileOpen` run while the box is up, before it is
    // answered: what a user does elsewhere (another window, another
    // station) while a box waits for the OK. The boxes it makes take the
    // answers queued after this one.
    MessageAnswers &answer(int button, const QString &textPart, std::function<void()> whileOpen);
    // Every box shown so far, in order.
    const std::vector<rt::msg::Box> &shown() const { return shown_; }
    // Drop what is left without failing.
    void clear() { queue_.clear(); }
    // Each box runs an event loop of its own before it is answered, as a
    // real box does while it waits for the user: queued work runs meanwhile.
    MessageAnswers &withEventLoops()
    {
        eventLoops_ = true;
        return *this;
    }

private:
    struct Answer {
        int button;
        std::function<void()> whileOpen;
    };
    AnswerQueue<Answer> queue_{"message box"};
    std::vector<rt::msg::Box> shown_;
    bool eventLoops_ = false;
};

} // namespace testsupport
