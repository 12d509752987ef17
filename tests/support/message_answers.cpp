/*
 * Installs, for the object's life, a message-box hook and a stop hook. The box hook records each
 * box, can run one pass of an event loop, then answers from a queue matched on the box's text. The
 * stop hook turns a program stop into a ProgramStopped exception.
 */
#include "tests/support/message_answers.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace testsupport {

MessageAnswers::MessageAnswers()
{
    rt::msg::setHook([this](const rt::msg::Box &box) {
        shown_.push_back(box);
        if (eventLoops_) {
            QEventLoop loop;
            // The zero-delay quit lets queued events run once, then returns, so the hook never
            // waits.
            QTimer::singleShot(0, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (const std::optional<Answer> a = queue_.take(box.text, box.caption + QStringLiteral(" / ") + box.text)) {
            if (a->whileOpen)
                a->whileOpen();
            return a->button;
        }
        return box.defaultButton ? box.defaultButton : int(rt::msg::Ok); // unexpected: the test fails
    });
    rt::msg::setStopHook([](const QString &text) { throw ProgramStopped(text); });
}

MessageAnswers::~MessageAnswers()
{
    // Both hooks are cleared, so no later box reaches this object once it is gone.
    rt::msg::setHook({});
    rt::msg::setStopHook({});
}

MessageAnswers &MessageAnswers::answer(int button, const QString &textPart)
{
    return answer(button, textPart, {});
}

MessageAnswers &MessageAnswers::answer(int button, const QString &textPart, std::function<void()> whileOpen)
{
    queue_.push({button, std::move(whileOpen)}, textPart);
    return *this;
}

} // namespace testsupport
