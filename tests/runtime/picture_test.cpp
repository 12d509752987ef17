/*
 * Exercises the picture formats used to show and read values: parsing picture strings, formatting
 * dates, times, integers, decimals and texts, and reading typed input back through the deformat
 * functions, whose Deformatted result carries a value plus an error message. Round-trip loops
 * check that what formatDate and formatNumber show reads back as the same value. Digit patterns
 * for phone numbers are checked separately through formatPatterns, patternDigits and
 * patternRefusal.
 */
#include "runtime/date.h"
#include "runtime/picture.h"
#include "runtime/timeofday.h"
#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

namespace pic = rt::picture;
using pic::Picture;
using rt::Decimal;

TEST(Picture, ParsesThePicturesInUseAndRefusesOthers)
{
    // Pictures without the leading "@" ("d014b", "n3b") and with upper-case type letters are
    // expected to parse as well.
    for (const char *good : {"@d6", "@d06", "@d06b", "@D6", "d014b", "@d14", "@d12", "@d6.", "@t1", "@t04", "@t5b",
                             "@n06", "@N6", "@n6b", "@n1", "@n02b", "@n_6b", "@n_7b", "@n_06b", "n3b", "@N3",
                             "@n-13_,2", "@n5,1", "@n12.2", "@n10v2", "@s20", "@S30", "@p<<<# mouvement(s)p",
                             "p##.##.##.##.##p"})
        EXPECT_TRUE(Picture::parse(QString::fromUtf8(good)).isValid()) << good;
    // Refused here: an empty or bare "@", date and time numbers outside those in use, trailing
    // junk, a string picture with no length, an unknown type letter, a p picture whose body has no
    // # or <, and six digits with twelve places.
    for (const char *bad : {"", "@", "@d7", "@d6x", "@t3", "@n6q", "@s", "@sx", "@x6", "@pabcp", "@n6,12"})
        EXPECT_FALSE(Picture::parse(QString::fromUtf8(bad)).isValid()) << bad;
}

TEST(Picture, FormatsDatesAndTimes)
{
    const std::int32_t d = rt::date::fromYmd(2024, 6, 5);
    const std::int32_t t = rt::timeofday::fromHms(14, 30, 5);
    const std::int32_t midnight = rt::timeofday::fromHms(0, 0);
    struct Case
    {
        const char *picture;
        std::int32_t value;
        const char *shown;
    };
    // Both @d06 and @d06b show the value 0 as empty, and 4 is shown as 01/01/1801. A "." or "-"
    // after the number replaces the slash, d014b shows only month and year, and @d12 gives
    // two-digit year, month and day.
    const Case dates[] = {
        {"@d06", d, "05/06/2024"},   {"@d6", d, "05/06/2024"},  {"@d06b", d, "05/06/2024"},
        {"@d06b", 0, ""},            {"@d06", 0, ""},           {"d014b", d, "06/2024"},
        {"@d14", 0, ""},             {"@d12", d, "240605"},     {"@d6.", d, "05.06.2024"},
        {"@d6-", d, "05-06-2024"},   {"@d6", 4, "01/01/1801"},
    };
    for (const Case &c : dates)
        EXPECT_EQ(pic::formatDate(c.value, QString::fromUtf8(c.picture)), QString::fromUtf8(c.shown)) << c.picture;
    // Midnight built by fromHms(0, 0) shows as 00:00:00 while the value 0 shows as empty, so
    // midnight is not stored as 0; @t2 and @t05 drop the colons that @t1 and @t4 keep.
    const Case times[] = {
        {"@t1", t, "14:30"}, {"@t2", t, "1430"}, {"@t4", t, "14:30:05"}, {"@t05", t, "143005"},
        {"@t4", midnight, "00:00:00"}, {"@t1", 0, ""}, {"@t1b", 0, ""},
    };
    for (const Case &c : times)
        EXPECT_EQ(pic::formatTime(c.value, QString::fromUtf8(c.picture)), QString::fromUtf8(c.shown)) << c.picture;
}

TEST(Picture, FormatsNumbers)
{
    struct Case
    {
        const char *picture;
        std::int64_t value;
        const char *shown;
    };
    // A "0" fills with zeros and "_" with blanks and no grouping. With neither, thousands are
    // grouped by a blank that does not count toward the width. "b" blanks a zero, and a "." or "'"
    // after the width chooses the grouping mark. A value with more digits than the width fills the
    // field with '#': in @n6, 1234567 has seven digits, so "######". In p pictures "#" pads with
    // zeros and "<" with blanks, and an overflow covers the whole text, 17 characters here.
    const Case cases[] = {
        {"@n06", 42, "000042"},
        {"@n06", 0, "000000"},
        {"@n_6b", 0, ""},
        {"@n_6b", 1234, "  1234"},     // ids: right-aligned, never grouped
        {"@n_7b", 500012, " 500012"},
        {"@n_06b", 42, "000042"},
        {"@n02b", 7, "07"},
        {"@n02b", 0, ""},
        {"@n6b", 1234, "  1 234"},     // no fill: French grouping by a blank
        {"@N6", 0, "     0"},
        {"@n6", 123456, "123 456"},    // six digits, the blank not counted...
        {"@n6", 1234567, "######"},    // ...a seventh does not fit at all
        {"@n1", 9, "9"},
        {"@n3b", 12, " 12"},
        {"@n_6", -42, "   -42"},
        {"@n-7", -1234, "  -1 234"},
        {"@n06", -42, "-00042"},
        {"@n_6.", 1234567, "######"},
        {"@n_9.", 1234567, "  1.234.567"},
        {"@n_9'", 1234567, "  1'234'567"},
        {"@p<<<# mouvement(s)p", 12, "  12 mouvement(s)"},
        {"@p<<<# mouvement(s)p", 0, "   0 mouvement(s)"},
        {"@p<<<# mouvement(s)p", 12345, "#################"},
        {"@p###p", 7, "007"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pic::formatNumber(c.value, QString::fromUtf8(c.picture)), QString::fromUtf8(c.shown)) << c.picture;
}

TEST(Picture, FormatsDecimalsWithTheFrenchComma)
{
    struct Case
    {
        const char *picture;
        const char *value; // parsed with 3 places
        const char *shown;
    };
    // Each value is parsed with 3 places and then rounded half away from zero to the picture's
    // places: 0,005 gives 0,01 and -0,005 gives -0,01. Grouping blanks are not counted in the
    // width of 13, so -99 999 999,99 takes 15 characters, while ten integer digits overflow to
    // thirteen '#'. A "`" keeps the comma without grouping, "v" keeps the places but shows no mark
    // (12,34 gives 1234), and "." as the mark gives 1 234.50.
    const Case cases[] = {
        {"@n-13_,2", "-1234,5", "     -1 234,50"},   // amounts in lists
        {"@n-13_,2", "0", "         0,00"},
        {"@n-13_,2b", "0", ""},
        {"@n-13_,2", "0,005", "         0,01"},      // rounded half away from zero
        {"@n-13_,2", "-0,005", "        -0,01"},
        {"@n-13_,2", "99999999,99", "  99 999 999,99"},
        {"@n-13_,2", "-99999999,99", " -99 999 999,99"},
        {"@n-13_,2", "-9999999999,99", "#############"},
        {"@n5,1", "37,25", " 37,3"},                  // temperature
        {"@n12.2", "1234,5", "     1 234.50"},
        {"@n_9`2", "1234,5", "  1234,50"},
        {"@n_6v2", "12,34", "  1234"},
        {"@n_8,6", "0,5", "0,500000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pic::formatNumber(*Decimal::parse(QString::fromUtf8(c.value), 3), QString::fromUtf8(c.picture)),
                  QString::fromUtf8(c.shown))
            << c.picture << " " << c.value;
}

TEST(Picture, FormatsTexts)
{
    // @s10 cuts the text at ten characters, each accented letter counting as one, and pads nothing
    // when the text is shorter. A p picture fills its # positions in order and leaves blanks where
    // the text runs out.
    EXPECT_EQ(pic::formatText(u"Éléonore des Grands Chênes", Picture::parse(u"@s10")), QString::fromUtf8("Éléonore d"));
    EXPECT_EQ(pic::formatText(u"Rex", Picture::parse(u"@s10")), QString("Rex"));
    EXPECT_EQ(pic::formatText(u"0123456789", Picture::parse(u"p##.##.##.##.##p")), QString("01.23.45.67.89"));
    EXPECT_EQ(pic::formatText(u"0123", Picture::parse(u"p##.##.##.##.##p")), QString("01.23.  .  .  "));
}

TEST(Picture, ReadsTypedDatesBack)
{
    const std::int32_t ref = rt::date::fromYmd(2024, 6, 5);
    const Picture d6 = Picture::parse(u"@d06b");
    const Picture d14 = Picture::parse(u"d014b");
    const Picture d12 = Picture::parse(u"@d12");
    struct Case
    {
        const Picture &picture;
        const char *typed;
        int y, m, d; // 0 for no date; -1 for refused
    };
    // With 2024 as reference, a two-digit year of 44 gives 1944 and 43 gives 2043. Slash, dot,
    // dash or blank separate the parts, and eight or six digits without separators are also read.
    // Blank input is a valid empty date with value 0, and d014b takes month and year and sets the
    // day to 1.
    const Case cases[] = {
        {d6, "05/06/2024", 2024, 6, 5},
        {d6, "5/6/2024", 2024, 6, 5},
        {d6, " 05.06.2024 ", 2024, 6, 5},
        {d6, "05-06-24", 2024, 6, 5},
        {d6, "05 06 2024", 2024, 6, 5},
        {d6, "05062024", 2024, 6, 5},
        {d6, "050624", 2024, 6, 5},
        {d6, "01/01/44", 1944, 1, 1},   // from 80 years before the reference year...
        {d6, "01/01/43", 2043, 1, 1},   // ...to 19 years after it
        {d6, "29/02/2024", 2024, 2, 29},
        {d6, "01/01/1801", 1801, 1, 1},
        {d6, "", 0, 0, 0},
        {d6, "   ", 0, 0, 0},
        {d6, "29/02/2023", -1, 0, 0},
        {d6, "31/04/2024", -1, 0, 0},
        {d6, "00/01/2024", -1, 0, 0},
        {d6, "31/12/1800", -1, 0, 0},
        {d6, "5/6/202", -1, 0, 0},
        {d6, "5/6", -1, 0, 0},
        {d6, "05/06/2024/1", -1, 0, 0},
        {d6, "5 juin 2024", -1, 0, 0},
        {d6, "0506202", -1, 0, 0},
        {d6, "123/6/2024", -1, 0, 0},
        {d14, "06/2024", 2024, 6, 1},
        {d14, "6/24", 2024, 6, 1},
        {d14, "062024", 2024, 6, 1},
        {d14, "13/2024", -1, 0, 0},
        {d12, "240605", 2024, 6, 5},
    };
    for (const Case &c : cases) {
        const pic::Deformatted<std::int32_t> r = pic::deformatDate(QString::fromUtf8(c.typed), c.picture, ref);
        // Refused input must leave the value at 0 as well as report not ok.
        if (c.y < 0) {
            EXPECT_FALSE(r.ok()) << c.typed;
            EXPECT_EQ(r.value, 0) << c.typed;
        } else {
            EXPECT_TRUE(r.ok()) << c.typed << ": " << r.error.toStdString();
            EXPECT_EQ(r.value, c.y ? rt::date::fromYmd(c.y, c.m, c.d) : 0) << c.typed;
        }
    }
    // An impossible day gets the short message, while a year before 1801 gets one naming that
    // limit.
    EXPECT_EQ(pic::deformatDate(u"31/04/2024", d6, ref).error, QString("Date invalide."));
    EXPECT_EQ(pic::deformatDate(u"01/01/1750", d6, ref).error,
              QString::fromUtf8("Date invalide : l'année doit être 1801 ou plus."));
    // Every date shown reads back as itself.
    for (std::int32_t n = 4; n < 120000; n += 97)
        ASSERT_EQ(pic::deformatDate(pic::formatDate(n, d6), d6, ref).value, n);
}

TEST(Picture, ReadsTypedTimesBack)
{
    const Picture t1 = Picture::parse(u"@t1");
    struct Case
    {
        const char *typed;
        int h, m, s; // h -1 for refused, -2 for no time
    };
    // "h" or "H" may stand for the colon. Bare digits read as hmm, hhmm or hhmmss, and an empty
    // entry is accepted as no time with value 0. Hours from 24 up, minutes from 60 up, four parts,
    // seven digits and words are all refused with the one message.
    const Case cases[] = {
        {"14:30", 14, 30, 0}, {"14h30", 14, 30, 0}, {"14H30", 14, 30, 0}, {"9:5", 9, 5, 0},
        {"1430", 14, 30, 0},  {"930", 9, 30, 0},    {"14", 14, 0, 0},     {"14h", 14, 0, 0},
        {"14:30:05", 14, 30, 5}, {"143005", 14, 30, 5}, {"00:00", 0, 0, 0}, {"", -2, 0, 0},
        {"24:00", -1, 0, 0},  {"12:60", -1, 0, 0},  {"1:2:3:4", -1, 0, 0}, {"midi", -1, 0, 0},
        {"1234567", -1, 0, 0}, {"123:30", -1, 0, 0},
    };
    for (const Case &c : cases) {
        const pic::Deformatted<std::int32_t> r = pic::deformatTime(QString::fromUtf8(c.typed), t1);
        if (c.h == -1) {
            EXPECT_EQ(r.error, QString("Heure invalide.")) << c.typed;
        } else {
            EXPECT_TRUE(r.ok()) << c.typed;
            EXPECT_EQ(r.value, c.h == -2 ? 0 : rt::timeofday::fromHms(c.h, c.m, c.s)) << c.typed;
        }
    }
}

TEST(Picture, ReadsTypedNumbersBack)
{
    struct Case
    {
        const char *picture;
        const char *typed;
        std::int64_t units; // in the picture's places; INT64_MIN for refused
    };
    constexpr std::int64_t refused = std::numeric_limits<std::int64_t>::min();
    // Units are in the picture's places, so "12,345" at two places rounds to 1235. A "." is
    // accepted as the decimal mark, and blank input gives 0. A p picture accepts its own literal
    // text around the digits, but 12345 exceeds its four placeholders.
    const Case cases[] = {
        {"@n-13_,2", "-1 234,50", -123450},
        {"@n-13_,2", "1234.5", 123450},
        {"@n-13_,2", "12,345", 1235},
        {"@n-13_,2", "", 0},
        {"@n-13_,2", "12 euros", refused},
        {"@n-13_,2", "1 000 000 000 000", refused}, // wider than the picture
        {"@n_6b", "123456", 123456},
        {"@n_6b", "1234567", refused},
        {"@n_6b", "  42 ", 42},
        {"@N6", "1 234", 1234},
        {"@n_9.", "1.234.567", 1234567},
        {"@n5,1", "37,25", 373},
        {"@p<<<# mouvement(s)p", "  12 mouvement(s)", 12},
        {"@p<<<# mouvement(s)p", "12345", refused},
    };
    for (const Case &c : cases) {
        const pic::Deformatted<Decimal> r = pic::deformatNumber(QString::fromUtf8(c.typed), Picture::parse(QString::fromUtf8(c.picture)));
        if (c.units == refused) {
            EXPECT_FALSE(r.ok()) << c.picture << " " << c.typed;
        } else {
            EXPECT_TRUE(r.ok()) << c.picture << " " << c.typed << ": " << r.error.toStdString();
            EXPECT_EQ(r.value.units(), c.units) << c.picture << " " << c.typed;
        }
    }
    // Every amount shown reads back as itself.
    const Picture amount = Picture::parse(u"@n-13_,2");
    // With a step of 7777777, twenty-six amounts spread over the whole eight-digit range,
    // negatives included, are each shown and read back.
    for (std::int64_t u = -99999999; u < 99999999; u += 7777777) {
        const Decimal v = Decimal::fromUnits(u, 2);
        ASSERT_EQ(pic::deformatNumber(pic::formatNumber(v, amount), amount).value, v) << u;
    }
}

TEST(Picture, ReadsTypedTextsBack)
{
    // Trailing blanks are dropped before the three-character limit is checked, and a single "✓" is
    // refused although it is only one character long.
    EXPECT_EQ(pic::deformatText(u"Rex   ", Picture::parse(u"@s3")).value, QString("Rex"));
    EXPECT_EQ(pic::deformatText(u"Rexy", Picture::parse(u"@s3")).error, QString::fromUtf8("Ce texte dépasse 3 caractères."));
    EXPECT_FALSE(pic::deformatText(QString::fromUtf8("✓"), Picture::parse(u"@s3")).ok());
    const Picture phone = Picture::parse(u"p##.##.##.##.##p");
    // The phone picture takes its digits whether they are typed with blanks or with the picture's
    // own dots, returns only the digits, and refuses an eleventh digit.
    EXPECT_EQ(pic::deformatText(u"01 23 45 67 89", phone).value, QString("0123456789"));
    EXPECT_EQ(pic::deformatText(u"01.23.45.67.89", phone).value, QString("0123456789"));
    EXPECT_FALSE(pic::deformatText(u"01234567890", phone).ok());
}

TEST(Picture, ValuesThroughSeveralDigitPatterns)
{
    const QStringList phones{QStringLiteral("##.##.##.##.##"), QStringLiteral("###.#.##.##.##.##")};
    const struct {
        const char *text, *shown, *digits; // digits: nullptr when it does not fit
    } cases[] = {
        {"0134567890", "01.34.56.78.90", "0134567890"},
        {"01 34 56 78 90 ", "01.34.56.78.90", "0134567890"},
        {"01.34.56.78.90", "01.34.56.78.90", "0134567890"},
        {"033134567890", "033.1.34.56.78.90", "033134567890"},
        {"033.1.34.56.78.90", "033.1.34.56.78.90", "033134567890"},
        {"05 53 12", "05 53 12", nullptr},
        {"+33 1 34 56 78 90", "+33 1 34 56 78 90", nullptr},
        {"01-34-56-78-90", "01-34-56-78-90", nullptr},
        {"", "", nullptr},
    };
    // The pattern chosen is the one whose # count matches the digits once blanks and dots are set
    // aside. Text that fits none, including empty text, is shown unchanged and gives no digits.
    for (const auto &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(pic::formatPatterns(text, phones), QString::fromLatin1(c.shown)) << c.text;
        const std::optional<QString> digits = pic::patternDigits(text, phones);
        EXPECT_EQ(digits.has_value(), c.digits != nullptr) << c.text;
        if (digits && c.digits) {
            EXPECT_EQ(*digits, QString::fromLatin1(c.digits)) << c.text;
        }
    }
    // The refusal message lists the digit counts and the patterns in the order given.
    EXPECT_EQ(pic::patternRefusal(phones),
              QStringLiteral("10 ou 12 chiffres attendus (##.##.##.##.## ou ###.#.##.##.##.##)."));
}
