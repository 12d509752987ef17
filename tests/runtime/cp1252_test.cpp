/*
 * Checks the Windows-1252 helpers: one byte per character both ways, reporting text outside the
 * repertoire, and case-insensitive comparison that folds accented letters and ligatures.
 */
#include "runtime/cp1252.h"

#include <gtest/gtest.h>

namespace cp = rt::cp1252;

TEST(Cp1252, RoundTripsTheWesternRepertoire)
{
    const QString text = QString::fromUtf8("œuvre à 12 € — élevage Š ÿ");
    bool ok = false;
    const QByteArray bytes = cp::encode(text, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(bytes.size(), text.size()); // one byte a character
    EXPECT_EQ(static_cast<unsigned char>(bytes.at(0)), 0x9C); // œ
    EXPECT_EQ(cp::decode(bytes), text);
    // Every byte decodes and encodes back to itself.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(cp::encode(cp::decode(all)), all);
}

TEST(Cp1252, ReportsCharactersOutsideIt)
{
    const QString text = QString::fromUtf8("chien ✓ ok");
    EXPECT_FALSE(cp::fits(text));
    // firstUnfit counts from zero, so the check mark after "chien " is at index 6.
    EXPECT_EQ(cp::firstUnfit(text), 6);
    bool ok = true;
    // Each unfit character is written as '?' and ok is set false.
    EXPECT_EQ(cp::encode(text, &ok), QByteArray("chien ? ok"));
    EXPECT_FALSE(ok);
}

TEST(Cp1252, CaseFoldingCoversAccentsAndLigatures)
{
    EXPECT_EQ(cp::compareNoCase(QString::fromUtf8("élevage"), QString::fromUtf8("ÉLEVAGE")), 0);
    EXPECT_EQ(cp::compareNoCase(QString::fromUtf8("œil"), QString::fromUtf8("ŒIL")), 0);
    EXPECT_EQ(cp::compareNoCase(QString::fromUtf8("ÿ"), QString::fromUtf8("Ÿ")), 0);
    EXPECT_LT(cp::compareNoCase("abc", "ABD"), 0);
    // A string that is a prefix of the other sorts first.
    EXPECT_LT(cp::compareNoCase("ab", "AB "), 0);
    EXPECT_GT(cp::compareNoCase("b", "A"), 0);
}
