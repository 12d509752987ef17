#pragma once
// Dates as day numbers: day 0 is 28 December 1800, a Sunday; 1 January 1801
// is day 4; the day number modulo 7 is the weekday, 0 being Sunday. 0 also
// means "no date" in every stored date.
#include <QDate>
#include <cstdint>

namespace rt::date {

constexpr std::int32_t kNone = 0;

// The day number of a calendar date; 0 for an invalid date or one before day 0.
std::int32_t fromQDate(const QDate &d);
std::int32_t fromYmd(int year, int month, int day);
// The calendar date of a day number; an invalid QDate for 0 and below.
QDate toQDate(std::int32_t dayNumber);
// 0 Sunday .. 6 Saturday.
int weekday(std::int32_t dayNumber);
std::int32_t today();

} // namespace rt::date
