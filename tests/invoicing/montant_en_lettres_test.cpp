// Amounts in French words: the spelling rules over the whole range, the
// text forms a caller may hand over, and what is refused.
#include "invoicing/invoices/montant_en_lettres.h"

#include <gtest/gtest.h>

using invoicing::montantEnLettres;

namespace {

// Builds a decimal with two places from a count of cents, so 123456 stands for 1 234,56 and 5 for
// 0,05.
rt::Decimal cents(qint64 units) { return rt::Decimal::fromUnits(units, 2); }

} // namespace

// The expected strings show the spelling rules checked: "et un" in 21 and 71 but a hyphen in 81
// and 91, "vingts" and "cents" plural only when nothing follows and not before "mille", "mille"
// without "un" and never plural, "d'euros" only after a bare million or milliard, "moins" before a
// negative amount, and an empty text for zero.
TEST(MontantEnLettres, WritesTraditionalFrench)
{
    struct Cas {
        qint64 centimes;
        const char *mots;
    };
    const Cas cas[] = {
        {0, ""},
        {1, "un centime"},
        {5, "cinq centimes"},
        {50, "cinquante centimes"},
        {80, "quatre-vingts centimes"},
        {100, "un euro"},
        {105, "un euro et cinq centimes"},
        {2100, "vingt et un euros"},
        {7100, "soixante et onze euros"},
        {7700, "soixante-dix-sept euros"},
        {8000, "quatre-vingts euros"},
        {8100, "quatre-vingt-un euros"},
        {9100, "quatre-vingt-onze euros"},
        {9900, "quatre-vingt-dix-neuf euros"},
        {10000, "cent euros"},
        {20000, "deux cents euros"},
        {20100, "deux cent un euros"},
        {100000, "mille euros"},
        {100100, "mille un euros"},
        {2100000, "vingt et un mille euros"},
        {8000000, "quatre-vingt mille euros"},
        {10100000, "cent un mille euros"},
        {20000000, "deux cent mille euros"},
        {100000000, "un million d'euros"},
        {200100000, "deux millions mille euros"},
        {8000000000, "quatre-vingts millions d'euros"},
        {123456, "mille deux cent trente-quatre euros et cinquante-six centimes"},
        {999999999, "neuf millions neuf cent quatre-vingt-dix-neuf mille neuf cent quatre-vingt-dix-neuf euros "
                    "et quatre-vingt-dix-neuf centimes"},
        {100000000000, "un milliard d'euros"},
        {200000000001, "deux milliards d'euros et un centime"},
        {20000000000000, "deux cents milliards d'euros"},
        {99999999999999, "neuf cent quatre-vingt-dix-neuf milliards neuf cent quatre-vingt-dix-neuf millions "
                         "neuf cent quatre-vingt-dix-neuf mille neuf cent quatre-vingt-dix-neuf euros "
                         "et quatre-vingt-dix-neuf centimes"},
        {-123456, "moins mille deux cent trente-quatre euros et cinquante-six centimes"},
        {-5, "moins cinq centimes"},
    };
    // The cent count is streamed after a failed expectation, so the output names the failing case.
    for (const auto &c : cas)
        EXPECT_EQ(montantEnLettres(cents(c.centimes)), QString::fromUtf8(c.mots)) << c.centimes;
}

TEST(MontantEnLettres, RoundsToTheCentAndRefusesBeyondTheRange)
{
    // Three places, 1,005: the half cent is expected to round up to 1,01, not to the even 1,00.
    EXPECT_EQ(montantEnLettres(rt::Decimal::fromUnits(1005, 3)), QStringLiteral("un euro et un centime")); // 1,005
    // A whole number with no places gives the euro part only, with no "et … centimes".
    EXPECT_EQ(montantEnLettres(rt::Decimal::fromUnits(21, 0)), QStringLiteral("vingt et un euros"));
    // 10^14 cents is the first amount refused. One cent less, 99999999999999, is spelled out in
    // full in the table above.
    EXPECT_EQ(montantEnLettres(cents(100000000000000)), std::nullopt);  // 10^12
    EXPECT_EQ(montantEnLettres(cents(-100000000000000)), std::nullopt);
    // The second and third arguments name the unit and the sub-unit. Left empty, they give
    // "unités" and "sous-unités".
    EXPECT_EQ(montantEnLettres(cents(200), QString(), QString()), QString::fromUtf8("deux unités"));
    // A given unit name takes the plural and "de" after a bare million, as "euros" takes
    // "d'euros". The empty sub-unit name still gives "sous-unités".
    EXPECT_EQ(montantEnLettres(cents(100000050), QStringLiteral("franc"), QString()),
              QString::fromUtf8("un million de francs et cinquante sous-unités"));
}

TEST(MontantEnLettres, ReadsTheTextFormsOfAnAmount)
{
    // The expected text of 1 234,56, shared by each separator layout below.
    const QString mille = QString::fromUtf8("mille deux cent trente-quatre euros et cinquante-six centimes");
    struct Cas {
        const char *texte;
        std::optional<QString> mots;
    };
    // Space, comma and dot may each separate thousands, and the decimal mark is either comma or
    // dot. "0,00" gives an empty text, not a refusal, while empty input, letters, trailing garbage
    // and 10^12 are refused with nullopt.
    const Cas cas[] = {
        {"1 234,56", mille},
        {"1,234.56", mille},
        {"1.234,56", mille},
        {"      1,234.56", mille}, // right-aligned in its field
        {"1234", QString::fromUtf8("mille deux cent trente-quatre euros")},
        {"0.5", QString::fromUtf8("cinquante centimes")},
        {"1.05", QString::fromUtf8("un euro et cinq centimes")},
        {"-1 234,56", QString::fromUtf8("moins ") + mille},
        {"0,00", QString()},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"12,3a", std::nullopt},
        {"1 000 000 000 000,00", std::nullopt},
    };
    for (const auto &c : cas)
        EXPECT_EQ(montantEnLettres(QString::fromUtf8(c.texte)), c.mots) << c.texte;
}
