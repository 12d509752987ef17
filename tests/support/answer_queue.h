#pragma once
// The queue behind the tests' answers to dialogs (message boxes, file
// choosers): answers are taken in the order queued; a dialog that finds the
// queue empty, a dialog whose text lacks the part its answer expects, or an
// answer left over when the queue ends, fails the test.
#include <QString>
#include <deque>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace testsupport {

template <class Value>
class AnswerQueue {
public:
    // what names the dialogs in the failures ("message box", "file chooser").
    explicit AnswerQueue(std::string what) : what_(std::move(what)) {}
    ~AnswerQueue() { EXPECT_TRUE(queue_.empty()) << queue_.size() << " " << what_ << " answer(s) left unused"; }
    AnswerQueue(const AnswerQueue &) = delete;
    AnswerQueue &operator=(const AnswerQueue &) = delete;

    // The next answer is value; when textPart is given the dialog's text
    // must contain it.
    void push(Value value, const QString &textPart) { queue_.push_back({std::move(value), textPart}); }
    // The answer to a dialog showing text (described for a failure), or none
    // when nothing was queued.
    std::optional<Value> take(const QString &text, const QString &description)
    {
        if (queue_.empty()) {
            ADD_FAILURE() << "unexpected " << what_ << ": " << description.toStdString();
            return std::nullopt;
        }
        Answer a = std::move(queue_.front());
        queue_.pop_front();
        if (!a.textPart.isEmpty()) {
            EXPECT_TRUE(text.contains(a.textPart))
                << what_ << " text \"" << text.toStdString() << "\" lacks \"" << a.textPart.toStdString() << "\"";
        }
        return std::move(a.value);
    }
    // Drop what is left without failing.
    void clear() { queue_.clear(); }

private:
    struct Answer {
        Value value;
        QString textPart;
    };
    std::string what_;
    std::deque<Answer> queue_;
};

} // namespace testsupport
