// Scroll-bar stops: the worked examples as a table of cases.
#include "runtime/list/stops.h"

#include "runtime/cp1252.h"

#include <gtest/gtest.h>

using namespace rt::list;

namespace {

struct TextCase {
    const char *low, *high;
    int length;
    const char *root, *lowWindow, *highWindow;
};

} // namespace

TEST(ScrollStops, TextCasesGiveRootWindowsAndEndStops)
{
    const QString last = QString(QChar(0xDE)); // Þ: the last capital of the code page
    const TextCase cases[] = {
        {"BERGER", "BERLIOZ", 10, "BER", "GER ", "LIOZ"},
        // Same short text: the high limit is extended with the last character
        // of the alphabet, so the windows differ (blanks against extensions).
        {"REX", "REX", 10, "REX", "    ", nullptr},
        // Lower-case letters are upper-cased before they are valued.
        {"abel", "azur", 10, "a", "BEL ", "ZUR\xC3\x9E"}, // then an extension character
        {"", "ZORRO", 5, "", "    ", "ZORR"},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.low);
        StringStops s;
        s.SETUPSTRINGSTOPS(QString::fromUtf8(c.low), QString::fromUtf8(c.high), c.length, 1);
        EXPECT_EQ(s.root(), QString::fromUtf8(c.root));
        EXPECT_EQ(s.lowWindow(), QString::fromUtf8(c.lowWindow));
        const QString high = c.highWindow ? QString::fromUtf8(c.highWindow).leftJustified(4, u' ') : last.repeated(4);
        EXPECT_EQ(s.highWindow(), high);
        std::vector<QString> all;
        for (int k = 1; k <= 100; ++k)
            all.push_back(s.NEXTSTRINGSTOP());
        EXPECT_EQ(all.front(), s.root() + s.lowWindow());
        EXPECT_EQ(all.back(), s.root() + s.highWindow());
        for (size_t k = 1; k < all.size(); ++k)
            EXPECT_LE(rt::cp1252::compareNoCase(all[k - 1], all[k]), 0) << "stop " << k; // the keys' order
    }
}

TEST(ScrollStops, AlphabetOfListTypeOneHasCapitalsOnly)
{
    StringStops s;
    s.SETUPSTRINGSTOPS("A", "Z", 10, stopchars::Upper);
    EXPECT_TRUE(s.alphabet().startsWith("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    EXPECT_FALSE(s.alphabet().contains(u'a'));
    EXPECT_FALSE(s.alphabet().contains(u'0'));
    EXPECT_TRUE(s.alphabet().contains(QChar(0xC9))); // É: a capital of the code page
    s.SETUPSTRINGSTOPS("A", "Z", 10, stopchars::Upper | stopchars::Punctuation | stopchars::Digits);
    EXPECT_TRUE(s.alphabet().startsWith(" !\"#$%&'()*+,-./0123456789:;=?@ABC"));
    EXPECT_FALSE(s.alphabet().contains(u'<'));
    // Every character of the code page: four digits of base 256 fit.
    s.SETUPSTRINGSTOPS("A", QString(QChar(0xFF)), 10, 15);
    EXPECT_GT(s.highValue(), s.lowValue());
}

TEST(ScrollStops, NumericStopsFromZeroToNinetyNine)
{
    const std::vector<std::int64_t> stops = numberStops(0, 99);
    ASSERT_EQ(stops.size(), 100u);
    for (int k = 0; k < 100; ++k)
        EXPECT_EQ(stops[size_t(k)], k);
    RealStops r;
    r.SETUPREALSTOPS(10, 10 + 99 * 2.5);
    for (int k = 1; k <= 100; ++k)
        EXPECT_DOUBLE_EQ(r.NEXTREALSTOP(), 10 + (k - 1) * 2.5);
    // Calls beyond the 100th go on with the same step.
    EXPECT_DOUBLE_EQ(r.NEXTREALSTOP(), 10 + 100 * 2.5);
}

TEST(ScrollStops, ANewSetUpStartsAgainAtStopOne)
{
    StringStops s;
    s.SETUPSTRINGSTOPS("BERGER", "BERLIOZ", 10);
    s.NEXTSTRINGSTOP();
    s.NEXTSTRINGSTOP();
    s.SETUPSTRINGSTOPS("ALAIN", "ZOE", 10);
    EXPECT_EQ(s.NEXTSTRINGSTOP(), QStringLiteral("ALAI"));
}
