/*
 * Checks a fixed-point number held as a whole count of units at a given number of places. Parsing
 * accepts a comma or a dot, blanks between groups, and a sign before or after. Digits beyond the
 * places are rounded half away from zero, and formatting gives back what parsing reads. Fitting
 * into a packed field and every arithmetic step refuse to overflow rather than wrap. Values
 * compare equal across different places.
 */
#include "runtime/decimal.h"

#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

using rt::Decimal;
using rt::DecimalError;
using rt::DecimalField;
using rt::Rounding;

namespace {
// Parses at two places unless told otherwise; a text that fails is reported as a non-fatal failure
// naming it, and its value is still returned so the test goes on.
Decimal dec(const char *text, int places = 2)
{
    const rt::DecimalResult r = Decimal::parse(QString::fromUtf8(text), places);
    EXPECT_TRUE(r.ok()) << text;
    return r.value;
}
} // namespace

TEST(Decimal, ParsesFrenchAndPlainText)
{
    struct Case
    {
        const char *text;
        int places;
        std::int64_t units; // or the error below
        DecimalError error;
    };
    // Worked case: "  -1 234,5 " loses its outer blanks and its group blank and reads as 1234,5,
    // so at two places it is -123450 units; "45,1234567" at six places keeps 45123456 and rounds
    // up on the 7 to 45123457.
    const Case cases[] = {
        {"12,50", 2, 1250, DecimalError::None},
        {"12.50", 2, 1250, DecimalError::None},
        {"  -1 234,5 ", 2, -123450, DecimalError::None},
        {"1\u00a0234,56", 2, 123456, DecimalError::None}, // non-breaking blank between groups
        {"+7", 2, 700, DecimalError::None},
        {"7-", 2, -700, DecimalError::None},
        {",5", 2, 50, DecimalError::None},
        {"12,", 2, 1200, DecimalError::None},
        {"", 2, 0, DecimalError::None},   // a blank entry is zero
        {"   ", 2, 0, DecimalError::None},
        {"0,005", 2, 1, DecimalError::None},   // half away from zero
        {"-0,005", 2, -1, DecimalError::None},
        {"0,00499999", 2, 0, DecimalError::None},
        {"2,675", 2, 268, DecimalError::None}, // no binary surprise
        {"37,25", 1, 373, DecimalError::None},
        {"45,1234567", 6, 45123457, DecimalError::None},
        {"999999999999999999", 0, 999999999999999999, DecimalError::None},
        {"1000000000000000000", 0, 0, DecimalError::Overflow},
        {"99999999999999999,99", 2, 0, DecimalError::Overflow},
        {"12,5,0", 2, 0, DecimalError::Syntax},
        {"12a", 2, 0, DecimalError::Syntax},
        {"-", 2, 0, DecimalError::Syntax},
        {",", 2, 0, DecimalError::Syntax},
        {"1e5", 2, 0, DecimalError::Syntax},
        {"--5", 2, 0, DecimalError::Syntax},
        {"12 ,5", 2, 0, DecimalError::Syntax},
        {"١٢", 2, 0, DecimalError::Syntax}, // digits of another script
    };
    // Units and places are read only when the parse succeeded, since a refused text has no value
    // to compare.
    for (const Case &c : cases) {
        const rt::DecimalResult r = Decimal::parse(QString::fromUtf8(c.text), c.places);
        EXPECT_EQ(r.error, c.error) << c.text;
        if (r.ok()) {
            EXPECT_EQ(r.value.units(), c.units) << c.text;
            // The result always carries the requested places, whether the text had fewer digits
            // ("12,") or more ("0,00499999").
            EXPECT_EQ(r.value.places(), c.places) << c.text;
        }
    }
}

TEST(Decimal, FormatsAllPlaces)
{
    EXPECT_EQ(Decimal::fromUnits(123450, 2).toString(), QString("1234,50"));
    EXPECT_EQ(Decimal::fromUnits(-5, 2).toString(), QString("-0,05"));
    EXPECT_EQ(Decimal::fromUnits(5, 3).toString(QLatin1Char('.')), QString("0.005"));
    EXPECT_EQ(Decimal::fromUnits(7, 0).toString(), QString("7"));
    // Formatting -kMaxUnits at two places shows eighteen nines, so kMaxUnits is
    // 999999999999999999.
    EXPECT_EQ(Decimal::fromUnits(-Decimal::kMaxUnits, 2).toString(), QString("-9999999999999999,99"));
    // Formatting and parsing are inverse.
    for (std::int64_t u : std::initializer_list<std::int64_t>{0, 1, -1, 99, 100, -123456789, Decimal::kMaxUnits})
        EXPECT_EQ(*Decimal::parse(Decimal::fromUnits(u, 2).toString(), 2), Decimal::fromUnits(u, 2)) << u;
}

TEST(Decimal, FieldCapacityIsRefusedNotWrapped)
{
    // A 4-byte packed field with two places holds 7 digits: 99999,99.
    const DecimalField price = DecimalField::ofBytes(4, 2);
    EXPECT_EQ(price.digits, 7);
    EXPECT_EQ(price, DecimalField::ofDigits(7, 2));
    EXPECT_EQ(price.maxUnits(), 9999999);

    struct Case
    {
        const char *text;
        DecimalField field;
        bool ok;
        std::int64_t units;
    };
    // The byte sizes here agree with 2n−1 digits for n bytes: 3→5, 4→7, 7→13; "9,123456" uses all
    // seven digits of a six-place field, so "45,5" needs one integer digit too many.
    const Case cases[] = {
        {"99999,99", price, true, 9999999},
        {"-99999,99", price, true, -9999999},
        {"100000", price, false, 0},
        {"99999,995", price, false, 0},      // rounds up past the capacity
        {"99999,994", price, true, 9999999},
        {"37,25", DecimalField::ofBytes(3, 1), true, 373},       // temperature
        {"9,123456", DecimalField::ofBytes(4, 6), true, 9123456}, // one digit before the point
        {"45,5", DecimalField::ofBytes(4, 6), false, 0},
        {"99999999999,99", DecimalField::ofBytes(7, 2), true, 9999999999999},
        {"100000000000", DecimalField::ofBytes(7, 2), false, 0},
    };
    for (const Case &c : cases) {
        // Parses at no fewer than three places so that the third digit reaches fit, which does the
        // rounding: "99999,995" becomes 99999995 at three places, rounds to 10000000 at two, and
        // that exceeds maxUnits 9999999.
        const rt::DecimalResult parsed = Decimal::parse(QString::fromUtf8(c.text), 3 > c.field.places ? 3 : c.field.places);
        ASSERT_TRUE(parsed.ok()) << c.text;
        const rt::DecimalResult r = parsed.value.fit(c.field);
        EXPECT_EQ(r.ok(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(r.value.units(), c.units) << c.text;
        } else {
            EXPECT_EQ(r.error, DecimalError::Overflow) << c.text;
        }
    }
    // The message shows the field's largest value written with a comma.
    EXPECT_EQ(rt::decimalErrorText(DecimalError::Overflow, price), QString("Valeur trop grande : 99999,99 au maximum."));
    // At two places "12,5" needs no rounding to go into the field; "12,555" would lose its third
    // digit, so it does not fit exactly.
    EXPECT_TRUE(dec("12,5").fitsExactly(price));
    EXPECT_FALSE(dec("12,555", 3).fitsExactly(price));
}

TEST(Decimal, ArithmeticIsExactAndRefusesOverflow)
{
    // 0,10 added ten times is exactly 1,00.
    Decimal sum;
    // Ten additions of 0,10 must land exactly on 1,00, with no accumulated error.
    for (int i = 0; i < 10; ++i)
        sum = *sum.plus(dec("0,10"));
    EXPECT_EQ(sum, dec("1"));
    EXPECT_EQ(sum.places(), 2);

    // The sum takes the larger of its operands' places: one place plus two places gives two.
    EXPECT_EQ(*dec("12,5", 1).plus(dec("0,25")), dec("12,75"));
    EXPECT_EQ(dec("12,5", 1).plus(dec("0,25"))->places(), 2);
    EXPECT_EQ(*dec("10").minus(dec("10,01")), dec("-0,01"));
    EXPECT_EQ(*dec("19,99").times(3), dec("59,97"));

    struct Case
    {
        const char *a;
        const char *b;
        int places;
        Rounding rounding;
        const char *product;
        const char *quotient;
    };
    // Worked case: 0,05 × 0,5 = 0,025, which rounds half away to 0,03 and toward zero to 0,02; 200
    // / 3 = 66,666…, which rounds to 66,67.
    const Case cases[] = {
        {"10,00", "0,196", 2, Rounding::HalfAwayFromZero, "1,96", "51,02"},
        {"-10,00", "0,196", 2, Rounding::HalfAwayFromZero, "-1,96", "-51,02"},
        {"0,05", "0,5", 2, Rounding::HalfAwayFromZero, "0,03", "0,10"},   // 0,025 -> 0,03
        {"-0,05", "0,5", 2, Rounding::HalfAwayFromZero, "-0,03", "-0,10"},
        {"0,05", "0,5", 2, Rounding::TowardZero, "0,02", "0,10"},
        {"120,00", "1,2", 2, Rounding::HalfAwayFromZero, "144,00", "100,00"}, // price incl. VAT back to excl.
        {"100", "3", 2, Rounding::HalfAwayFromZero, "300,00", "33,33"},
        {"200", "3", 2, Rounding::HalfAwayFromZero, "600,00", "66,67"},
        {"182,5", "1", 0, Rounding::TowardZero, "182", "182"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " and " << c.b);
        const Decimal a = dec(c.a, 3), b = dec(c.b, 3);
        // The expected text is parsed at two places, which still compares equal by value at zero
        // places; the next line checks the places themselves.
        EXPECT_EQ(*a.times(b, c.places, c.rounding), dec(c.product));
        EXPECT_EQ(a.times(b, c.places, c.rounding)->places(), c.places);
        EXPECT_EQ(*a.dividedBy(b, c.places, c.rounding), dec(c.quotient));
    }

    // At the largest value, any step that adds a unit, or that multiplies or rescales by ten, goes
    // past kMaxUnits and must report Overflow.
    const Decimal big = Decimal::fromUnits(Decimal::kMaxUnits, 2);
    EXPECT_EQ(big.plus(dec("0,01")).error, DecimalError::Overflow);
    EXPECT_EQ(big.negated().minus(dec("0,01")).error, DecimalError::Overflow);
    EXPECT_EQ(big.times(2).error, DecimalError::Overflow);
    EXPECT_EQ(big.times(dec("1,5"), 2).error, DecimalError::Overflow);
    EXPECT_EQ(big.rescaled(3).error, DecimalError::Overflow);
    // Even times one is refused for the smallest int64, whose magnitude is beyond kMaxUnits.
    EXPECT_EQ(dec("1").times(std::numeric_limits<std::int64_t>::min()).error, DecimalError::Overflow);
    EXPECT_EQ(dec("1").dividedBy(dec("0"), 2).error, DecimalError::DivisionByZero);
    // 1 / 0,0000001 = 10000000, or 1000000000 units at two places, which fits; 10^11 / 10^-6 =
    // 10^17, or 10^19 units, which does not.
    EXPECT_EQ(dec("1").dividedBy(dec("0,0000001", 7), 2).error, DecimalError::None);
    EXPECT_EQ(dec("100000000000").dividedBy(dec("0,000001", 6), 2).error, DecimalError::Overflow);
}

TEST(Decimal, ComparesByValueAcrossPlaces)
{
    EXPECT_EQ(dec("1,5", 1), dec("1,50", 2));
    EXPECT_LT(dec("1,49", 2), dec("1,5", 1));
    EXPECT_GT(dec("-1,49", 2), dec("-1,5", 1));
    // Ordering must still hold when bringing -kMaxUnits to nine places would not fit in 64 bits.
    EXPECT_LT(Decimal::fromUnits(-Decimal::kMaxUnits, 0), Decimal::fromUnits(1, 9));
    // By default toInteger rounds half away from zero, so 2,5 gives 3 and -2,5 gives -3; toward
    // zero gives -2.
    EXPECT_EQ(dec("2,5").toInteger(), 3);
    EXPECT_EQ(dec("-2,5").toInteger(), -3);
    EXPECT_EQ(dec("-2,5").toInteger(Rounding::TowardZero), -2);
    EXPECT_DOUBLE_EQ(dec("12,5").toDouble(), 12.5);
}
