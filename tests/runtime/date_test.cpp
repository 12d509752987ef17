/*
 * Tests the day-number calendar, where day 1 is 29 December 1800, 0 means no date and the last day
 * is 31 December 9999, against QDate, weekdays, French names, spreadsheet serials and month
 * arithmetic, and the time-of-day values held as hundredths of a second plus one so that 0 means
 * no time.
 */
#include "runtime/date.h"
#include "runtime/timeofday.h"

#include <gtest/gtest.h>

namespace d = rt::date;
namespace t = rt::timeofday;

TEST(DayNumbers, KnownDatesBothWays)
{
    struct Case
    {
        int y, m, dd;
        std::int32_t n;
        int weekday;
    };
    // weekday() counts from Sunday as 0, so day 1, a Monday, gives 1 and a Friday gives 5.
    const Case cases[] = {
        {1800, 12, 29, 1, 1},        // the first real date
        {1801, 1, 1, 4, 4},          // Thursday
        {1899, 12, 30, 36161, 6},    // spreadsheet day 0
        {1900, 3, 1, 36222, 4},
        {2000, 2, 29, 72746, 2},     // leap day of a century divisible by 400
        {2008, 3, 12, 75680, 3},     // spreadsheet serial 39519
        {2010, 1, 1, 76340, 5},      // Friday
        {2024, 6, 5, 81609, 3},      // Mercredi
        {9999, 12, 31, 2994626, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dd << "/" << c.m << "/" << c.y);
        EXPECT_EQ(d::fromYmd(c.y, c.m, c.dd), c.n);
        EXPECT_EQ(d::toYmd(c.n), (d::Ymd{c.y, c.m, c.dd}));
        EXPECT_EQ(d::weekday(c.n), c.weekday);
        EXPECT_EQ(d::fromQDate(QDate(c.y, c.m, c.dd)), c.n);
        EXPECT_EQ(d::toQDate(c.n), QDate(c.y, c.m, c.dd));
    }
    EXPECT_EQ(d::weekdayName(76340), QString("Vendredi"));
    EXPECT_EQ(d::weekdayName(81609), QString("Mercredi"));
    EXPECT_EQ(d::monthName(8), QString::fromUtf8("Août"));
}

TEST(DayNumbers, ZeroIsNoDateAndInvalidDatesGiveIt)
{
    EXPECT_EQ(d::fromYmd(1800, 12, 28), 0); // day 0 itself is "no date"
    EXPECT_EQ(d::toYmd(0), d::Ymd{});
    EXPECT_EQ(d::toYmd(-5), d::Ymd{});
    EXPECT_FALSE(d::toQDate(0).isValid());
    EXPECT_EQ(d::weekdayName(0), QString());
    // Parts that form no real date, and years before 1800 or after 9999, give 0 rather than a
    // clamped day.
    for (auto [y, m, dd] : {std::tuple{2023, 2, 29}, {1900, 2, 29}, {2024, 4, 31}, {2024, 13, 1}, {2024, 0, 10},
                            {1750, 6, 1}, {10000, 1, 1}, {2024, 1, 0}})
        EXPECT_EQ(d::fromYmd(y, m, dd), 0) << dd << "/" << m << "/" << y;
    EXPECT_EQ(d::fromQDate(QDate()), 0);
}

TEST(DayNumbers, WalkEveryDayOfTwoCenturiesAgainstQDate)
{
    // One pass over the range that matters catches any slip in the leap rules.
    QDate q(1800, 12, 29);
    // Walks day numbers 1 to 109999 beside QDate::addDays; dayOfWeek runs Monday 1 to Sunday 7, so
    // % 7 maps Sunday to 0 as weekday() does.
    for (std::int32_t n = 1; n < 110000; ++n, q = q.addDays(1)) {
        const d::Ymd y = d::toYmd(n);
        ASSERT_EQ(QDate(y.year, y.month, y.day), q) << n;
        ASSERT_EQ(d::fromYmd(y), n);
        ASSERT_EQ(d::weekday(n), q.dayOfWeek() % 7);
    }
}

TEST(DayNumbers, SpreadsheetSerial)
{
    // A serial is the day number less 36161, the number of 30 December 1899: 75680 minus 36161
    // gives 39519.
    EXPECT_EQ(d::toSpreadsheet(d::fromYmd(2008, 3, 12)), 39519);
    EXPECT_EQ(d::fromSpreadsheet(39519), 39519 + 36161);
    EXPECT_EQ(d::fromSpreadsheet(1), d::fromYmd(1899, 12, 31));
    // fromSpreadsheet adds 36161 back; -36160 lands on day 1, and anything at or below -36161
    // gives 0.
    EXPECT_EQ(d::fromSpreadsheet(-36160), 1);
    EXPECT_EQ(d::fromSpreadsheet(-36161), 0); // would be day 0: no date
    EXPECT_EQ(d::fromSpreadsheet(-40000), 0);
}

TEST(DayNumbers, MonthAndYearArithmetic)
{
    struct Case
    {
        d::Ymd from;
        int months;
        d::Ymd to;
    };
    const Case cases[] = {
        {{2024, 1, 15}, 1, {2024, 2, 15}},
        {{2024, 1, 31}, 1, {2024, 2, 29}},   // day cut to the month's last
        {{2023, 1, 31}, 1, {2023, 2, 28}},
        {{2024, 3, 31}, -1, {2024, 2, 29}},
        {{2024, 12, 5}, 1, {2025, 1, 5}},    // over the year's end
        {{2024, 1, 5}, -1, {2023, 12, 5}},
        {{2024, 2, 29}, 12, {2025, 2, 28}},  // a year on from a leap day
        {{2024, 2, 29}, 48, {2028, 2, 29}},
        {{2024, 5, 31}, -25, {2022, 4, 30}},
    };
    // addMonths keeps the day when the target month has it and otherwise cuts it to that month's
    // last day; -25 months from 31 May 2024 reaches April 2022, which has 30 days.
    for (const Case &c : cases)
        EXPECT_EQ(d::toYmd(d::addMonths(d::fromYmd(c.from), c.months)), c.to)
            << c.from.day << "/" << c.from.month << "/" << c.from.year << " + " << c.months;
    EXPECT_EQ(d::addYears(d::fromYmd(2024, 2, 29), 1), d::fromYmd(2025, 2, 28));
    // Input 0 stays 0, and a result outside the range gives 0: a month before 10 January 1801 is
    // 10 December 1800, earlier than day 1.
    EXPECT_EQ(d::addMonths(0, 3), 0);
    EXPECT_EQ(d::addMonths(d::fromYmd(1801, 1, 10), -1), 0); // before the first month of the calendar
    EXPECT_EQ(d::addYears(d::fromYmd(9999, 6, 1), 1), 0);
    EXPECT_EQ(d::firstOfMonth(d::fromYmd(2024, 2, 17)), d::fromYmd(2024, 2, 1));
    EXPECT_EQ(d::lastOfMonth(d::fromYmd(2024, 2, 17)), d::fromYmd(2024, 2, 29));
}

TEST(DayNumbers, NormalizedPartsMoveLikeACalendar)
{
    // Out-of-range months roll the year, month -11 of 2024 being January 2023; out-of-range days
    // roll the month, day 0 of March being 29 February 2024.
    EXPECT_EQ(d::fromYmdNormalized(2024, 13, 1), d::fromYmd(2025, 1, 1));
    EXPECT_EQ(d::fromYmdNormalized(2024, 0, 1), d::fromYmd(2023, 12, 1));
    EXPECT_EQ(d::fromYmdNormalized(2024, -11, 1), d::fromYmd(2023, 1, 1));
    EXPECT_EQ(d::fromYmdNormalized(2024, 1, 32), d::fromYmd(2024, 2, 1));
    EXPECT_EQ(d::fromYmdNormalized(2024, 3, 0), d::fromYmd(2024, 2, 29));
    EXPECT_EQ(d::fromYmdNormalized(2023, 2, 29), d::fromYmd(2023, 3, 1));
    EXPECT_EQ(d::fromYmdNormalized(1800, 12, 28), 0);
}

TEST(TimesOfDay, HundredthsWithZeroForNone)
{
    struct Case
    {
        int h, m, s, c;
        std::int32_t value;
    };
    // The value is h*360000 + m*6000 + s*100 + c + 1, so 23:59:59.99 gives 8640000 and midnight
    // gives 1, apart from 0.
    const Case cases[] = {
        {0, 0, 0, 0, 1}, // midnight is a real time
        {0, 0, 1, 0, 101},
        {14, 30, 5, 0, 14 * 360000 + 30 * 6000 + 500 + 1},
        {23, 59, 59, 99, 8640000},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(t::fromHms(c.h, c.m, c.s, c.c), c.value);
        EXPECT_EQ(t::toHms(c.value), (t::Hms{c.h, c.m, c.s, c.c}));
        EXPECT_EQ(t::fromQTime(QTime(c.h, c.m, c.s, c.c * 10)), c.value);
        EXPECT_EQ(t::toQTime(c.value), QTime(c.h, c.m, c.s, c.c * 10));
    }
    // Parts out of range give 0 rather than wrapping.
    EXPECT_EQ(t::fromHms(24, 0), 0);
    EXPECT_EQ(t::fromHms(12, 60), 0);
    EXPECT_EQ(t::fromHms(-1, 0), 0);
    EXPECT_EQ(t::toHms(0), t::Hms{});
    EXPECT_FALSE(t::toQTime(0).isValid());
    // The +1 cancels in a difference, leaving 45 minutes of 6000 hundredths each.
    EXPECT_EQ(t::fromHms(10, 30) - t::fromHms(9, 45), 45 * t::kPerMinute);
}
