#pragma once
// Answers the date pickers a test makes the program open, as MessageAnswers
// answers its message boxes: the picker's window is not opened (a modal
// window inside the test's wait would never let the wait look again).
// Queue the answers in the order the pickers will open: a day picked or a
// cancel. A picker that opens with no answer queued, or an answer left over
// when the object ends, fails the test.
//
//   testsupport::DateAnswers dates;
//   dates.next(rt::date::fromYmd(2020, 6, 15));
//   // … click the button that opens the picker …
//   EXPECT_EQ(dates.asked().back(), rt::date::today()); // the day it opened on
#include "tests/support/answer_queue.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace testsupport {

class DateAnswers {
public:
    DateAnswers();
    ~DateAnswers();
    DateAnswers(const DateAnswers &) = delete;
    DateAnswers &operator=(const DateAnswers &) = delete;

    // The next picker answers that day.
    DateAnswers &next(std::int32_t day);
    // The next picker is cancelled.
    DateAnswers &cancel();
    // The day each picker opened on, in order.
    const std::vector<std::int32_t> &asked() const { return asked_; }

private:
    AnswerQueue<std::optional<std::int32_t>> queue_{"date picker"};
    std::vector<std::int32_t> asked_;
};

} // namespace testsupport
