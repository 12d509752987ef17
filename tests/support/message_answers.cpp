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
            QTimer::singleShot(0, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (queue_.empty()) {
            ADD_FAILURE() << "unexpected message box: " << box.caption.toStdString() << " / "
                          << box.text.toStdString();
            return box.defaultButton ? box.defaultButton : int(rt::msg::Ok);
        }
        Answer a = queue_.front();
        queue_.pop_front();
        if (!a.textPart.isEmpty()) {
            EXPECT_TRUE(box.text.contains(a.textPart))
                << "box text \"" << box.text.toStdString() << "\" lacks \""
                << a.textPart.toStdString() << "\"";
        }
        return a.button;
    });
    rt::msg::setStopHook([](const QString &text) { throw ProgramStopped(text); });
}

MessageAnswers::~MessageAnswers()
{
    rt::msg::setHook({});
    rt::msg::setStopHook({});
    EXPECT_TRUE(queue_.empty()) << queue_.size() << " message answer(s) left unused";
}

MessageAnswers &MessageAnswers::answer(int button, const QString &textPart)
{
    queue_.push_back({button, textPart});
    return *this;
}

} // namespace testsupport
