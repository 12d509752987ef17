/*
 * Converts calendar dates to and from day numbers using integer arithmetic on 400-year cycles of
 * 146097 days. daysFromCivil and civilFromDays work relative to an internal origin; kEpoch shifts
 * their results to the day-number scale, and inRange turns anything outside 1..kLastDay into
 * kNone. Most functions go through toYmd and fromYmd, and the QDate and spreadsheet conversions
 * wrap the same checks.
 */
#include "runtime/date.h"

#include <algorithm>

namespace rt::date {
namespace {

// Days from 1 March of year 0 style arithmetic (proleptic Gregorian), shifted
// so that 28 December 1800 is 0.
constexpr std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // The year is counted from March so that a leap day is the last day of its year; January and
    // February belong to the year before.
    y -= m <= 2;
    // Floor division, so negative years fall into the right 400-year cycle.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year from 1 March: March gives 0, and April gives (153 + 2) / 5 = 31. The 153/5
    // pattern produces the 31/30 month lengths.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    // Adds one day for each leap year in the cycle, less the century years that are not leap
    // years.
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe);
}

constexpr std::int64_t kEpoch = daysFromCivil(1800, 12, 28);
constexpr std::int32_t kLastDay = static_cast<std::int32_t>(daysFromCivil(9999, 12, 31) - kEpoch);

static_assert(daysFromCivil(1801, 1, 1) - kEpoch == 4);
static_assert(daysFromCivil(1899, 12, 30) - kEpoch == kSpreadsheetOffset);

constexpr Ymd civilFromDays(std::int64_t z)
{
    z += kEpoch;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Removes the leap days from the day of the cycle before dividing by 365, so 31 December of a
    // leap year stays in its year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // January and February go back to the calendar year that follows the March-based year.
    return Ymd{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// Day 0 and negative numbers also give kNone, since 0 means no date.
std::int32_t inRange(std::int64_t n) { return n > 0 && n <= kLastDay ? static_cast<std::int32_t>(n) : kNone; }

const char *const kWeekdays[7] = {"Dimanche", "Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi"};
const char *const kMonths[12] = {"Janvier", "Février", "Mars",      "Avril",   "Mai",      "Juin",
                                 "Juillet", "Août",    "Septembre", "Octobre", "Novembre", "Décembre"};

} // namespace

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12)
        return 0;
    return m == 2 && isLeapYear(y) ? 29 : kDays[m - 1];
}

bool isValidYmd(int y, int m, int d)
{
    // A month outside 1..12 fails because daysInMonth returns 0 and no day is at most 0.
    return y >= kFirstYear && y <= kLastYear && d >= 1 && d <= daysInMonth(y, m);
}

std::int32_t fromYmd(int y, int m, int d)
{
    if (!isValidYmd(y, m, d))
        return kNone;
    // Passing this check is not enough: 1 June 1800 is a valid Ymd but lies before day 1, so
    // inRange gives kNone.
    return inRange(daysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) - kEpoch);
}

std::int32_t fromYmd(const Ymd &d) { return fromYmd(d.year, d.month, d.day); }

Ymd toYmd(std::int32_t n)
{
    // The zero year of the result is how callers below detect no date.
    if (n <= 0 || n > kLastDay)
        return {};
    return civilFromDays(n);
}

int year(std::int32_t n) { return toYmd(n).year; }
int month(std::int32_t n) { return toYmd(n).month; }
int day(std::int32_t n) { return toYmd(n).day; }

std::int32_t fromYmdNormalized(int y, int m, int d)
{
    // Months first, then days as an offset from the 1st of that month.
    const int m0 = m - 1;
    // Floor division of the month: month 13 gives carry 1 (January of the next year); month 0
    // gives m0 = -1 and carry -1 (December of the year before).
    const int carry = m0 >= 0 ? m0 / 12 : -((11 - m0) / 12);
    const std::int64_t yy = static_cast<std::int64_t>(y) + carry;
    const int mm = m0 - carry * 12 + 1;
    // One year of slack on either side, because the day offset can bring a date back into range;
    // inRange makes the final check.
    if (yy < kFirstYear - 1 || yy > kLastYear + 1)
        return kNone;
    // The day is added as an offset from the 1st, so day 0 is the last day of the month before.
    return inRange(daysFromCivil(yy, static_cast<unsigned>(mm), 1) - kEpoch + (static_cast<std::int64_t>(d) - 1));
}

std::int32_t addMonths(std::int32_t n, int months)
{
    if (n == kNone)
        return kNone;
    const Ymd d = toYmd(n);
    if (d.year == 0)
        return kNone;
    // Counted in months since year 0: 31 January 2024 + 1 gives year 2024, month 2, and the day is
    // clamped to 29.
    const std::int64_t total = static_cast<std::int64_t>(d.year) * 12 + (d.month - 1) + months;
    if (total < std::int64_t(kFirstYear) * 12 || total > std::int64_t(kLastYear) * 12 + 11)
        return kNone;
    const int y = static_cast<int>(total / 12);
    const int m = static_cast<int>(total % 12) + 1;
    return fromYmd(y, m, std::min(d.day, daysInMonth(y, m)));
}

std::int32_t addYears(std::int32_t n, int years)
{
    // Any number of years beyond 10000 leaves the calendar anyway, and the bound keeps years * 12
    // well within int.
    if (years > 10000 || years < -10000)
        return kNone;
    return addMonths(n, years * 12);
}

std::int32_t firstOfMonth(std::int32_t n)
{
    const Ymd d = toYmd(n);
    return d.year ? fromYmd(d.year, d.month, 1) : kNone;
}

std::int32_t lastOfMonth(std::int32_t n)
{
    const Ymd d = toYmd(n);
    return d.year ? fromYmd(d.year, d.month, daysInMonth(d.year, d.month)) : kNone;
}

// Day 0 is a Sunday. Adding 7 before the second modulo keeps negative numbers in 0..6. Day 4 gives
// 4, Jeudi.
int weekday(std::int32_t n) { return ((n % 7) + 7) % 7; }

QString weekdayName(std::int32_t n) { return n == kNone ? QString() : QString::fromUtf8(kWeekdays[weekday(n)]); }

QString monthName(int m) { return m >= 1 && m <= 12 ? QString::fromUtf8(kMonths[m - 1]) : QString(); }

std::int32_t fromSpreadsheet(std::int32_t serial)
{
    // Widened so that an extreme serial cannot overflow the addition. Serial 1 gives day 36162, 31
    // December 1899.
    return inRange(static_cast<std::int64_t>(serial) + kSpreadsheetOffset);
}

std::int32_t fromQDate(const QDate &d)
{
    if (!d.isValid())
        return kNone;
    return fromYmd(d.year(), d.month(), d.day());
}

QDate toQDate(std::int32_t n)
{
    const Ymd d = toYmd(n);
    return d.year ? QDate(d.year, d.month, d.day) : QDate();
}

std::int32_t today() { return fromQDate(QDate::currentDate()); }

} // namespace rt::date
