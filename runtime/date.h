#pragma once
// Dates as day numbers: day 0 is 28 December 1800, a Sunday; 1 January 1801
// is day 4; the day number modulo 7 is the weekday, 0 being Sunday. 0 also
// means "no date" in every stored date, so the first real date is day 1
// (29 December 1800) and the last one 31 December 9999.
//
// The conversions are plain integer arithmetic on the proleptic Gregorian
// calendar; they need no QDate and are cheap enough for list filling.
#include <QDate>
#include <cstdint>

namespace rt::date {

constexpr std::int32_t kNone = 0;
// Spreadsheet serial days count from 30 December 1899, which is day 36161:
// comma-separated exports write the day number minus this.
constexpr std::int32_t kSpreadsheetOffset = 36161;
constexpr int kFirstYear = 1800;
constexpr int kLastYear = 9999;

struct Ymd
{
    int year = 0;
    int month = 0; // 1..12
    int day = 0;   // 1..31
    friend bool operator==(const Ymd &, const Ymd &) = default;
};

bool isLeapYear(int year);
// 28..31; 0 for a month outside 1..12.
int daysInMonth(int year, int month);
bool isValidYmd(int year, int month, int day);

// The day number of a calendar date; 0 (no date) for an invalid date, for
// one before day 1 or after 31/12/9999.
std::int32_t fromYmd(int year, int month, int day);
std::int32_t fromYmd(const Ymd &d);
// The calendar date of a day number; {0,0,0} for 0 and below.
Ymd toYmd(std::int32_t dayNumber);
int year(std::int32_t dayNumber);
int month(std::int32_t dayNumber);
int day(std::int32_t dayNumber);

// A date made of a day, month and year that may lie outside their ranges,
// the way a calendar moves: month 13 is January of the next year, month 0
// December of the year before, day 0 the last day of the month before,
// day 32 of January the 1st of February. 0 when the result is out of range.
std::int32_t fromYmdNormalized(int year, int month, int day);

// The same day of the month n months later (n may be negative); a day that
// the month reached does not have becomes that month's last day (31 January
// + 1 month = 28 or 29 February). 0 stays 0; out of range gives 0.
std::int32_t addMonths(std::int32_t dayNumber, int months);
// n years later, 29 February becoming 28 February in a common year.
std::int32_t addYears(std::int32_t dayNumber, int years);
std::int32_t firstOfMonth(std::int32_t dayNumber);
std::int32_t lastOfMonth(std::int32_t dayNumber);

// 0 Sunday .. 6 Saturday.
int weekday(std::int32_t dayNumber);
// "Dimanche" .. "Samedi"; empty for no date.
QString weekdayName(std::int32_t dayNumber);
// "Janvier" .. "Décembre" for 1..12, empty otherwise.
QString monthName(int month);

// Spreadsheet serial day <-> day number: a plain shift by 36161. A serial
// that gives a day number outside the calendar gives 0 (no date).
inline std::int32_t toSpreadsheet(std::int32_t dayNumber) { return dayNumber - kSpreadsheetOffset; }
std::int32_t fromSpreadsheet(std::int32_t serial);

// The day number of a calendar date; 0 for an invalid date or one before day 1.
std::int32_t fromQDate(const QDate &d);
// The calendar date of a day number; an invalid QDate for 0 and below.
QDate toQDate(std::int32_t dayNumber);
std::int32_t today();

} // namespace rt::date
