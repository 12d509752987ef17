#pragma once
// The test hook of the date picker, as rt::msg and rt::files have theirs:
// when set, the picker window is not opened; the hook gets the day number
// the picker would open on and returns the day picked, or none for a
// cancel. The picker itself lives in common (common/popup_calendar.h).
#include <cstdint>
#include <functional>
#include <optional>

namespace rt::datepicker {

using Hook = std::function<std::optional<std::int32_t>(std::int32_t date)>;
void setHook(Hook hook);
// The hook set, or an empty one.
const Hook &hook();

} // namespace rt::datepicker
