/*
 * For the object's lifetime, installs a date-picker hook that records the day each picker opened
 * on and returns the next queued answer. next queues a day and cancel queues an empty answer, with
 * no text to check.
 */
#include "tests/support/date_answers.h"

#include "runtime/date_picker_hook.h"

namespace testsupport {

DateAnswers::DateAnswers()
{
    rt::datepicker::setHook([this](std::int32_t date) {
        asked_.push_back(date);
        // Nothing queued: the test fails and the picker is cancelled.
        return queue_.take(QString(), QStringLiteral("opened on day %1").arg(date)).value_or(std::nullopt);
    });
}

DateAnswers::~DateAnswers()
{
    // Clears the hook, whose lambda captures this and must not be called after the object ends.
    rt::datepicker::setHook({});
}

DateAnswers &DateAnswers::next(std::int32_t day)
{
    queue_.push(day, {});
    return *this;
}

DateAnswers &DateAnswers::cancel()
{
    queue_.push(std::nullopt, {});
    return *this;
}

} // namespace testsupport
