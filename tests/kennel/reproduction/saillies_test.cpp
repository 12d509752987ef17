// The rules of the matings as tables: the expected whelping date, the date
// window and the other checks, the "J+" column, the totals of a heat's
// matings.
#include "kennel/reproduction/saillies.h"

#include "runtime/date.h"

#include <gtest/gtest.h>

using namespace kennel::reproduction;

namespace {
QString u(const char *s) { return QString::fromUtf8(s); }
// A day number that the cases offset by whole days.
const qint32 D = rt::date::fromYmd(2024, 3, 10);
} // namespace

TEST(Saillies, ExpectedWhelpingDate)
{
    const struct {
        const char *name;
        qint32 moyenne, date;
        int gestation;
        // moyenne is the mean date of the matings already recorded, or 0 when there are none. When
        // it is non-zero it is the base instead of the mating's own date. A gestation of 0 falls
        // back to 62 days, so D - 1 becomes D - 1 + 62.
        qint32 attendu;
    } cas[] = {
        {"first mating, no gestation known: its date + 62", 0, D, 0, D + 62},
        {"first mating, her gestation", 0, D, 64, D + 64},
        {"later mating: the mean of those recorded, not its own date", D - 2, D + 3, 63, D - 2 + 63},
        {"later mating without gestation", D - 1, D + 1, 0, D - 1 + 62},
        {"no date to count from: no date", 0, 0, 63, 0},
    };
    for (const auto &c : cas)
        EXPECT_EQ(miseBasPrevue(c.moyenne, c.date, c.gestation), c.attendu) << c.name;
    // The truncated mean is the totals' (D and D + 3 give D + 1).
    EXPECT_EQ(figuresSaillies({{D, 4, "Rex"}, {D + 3, 4, "Rex"}}).dateMoyenne, D + 1);
    // Outside matings: always + 62, nothing without a date.
    EXPECT_EQ(miseBasPrevueExterieure(D), D + 62);
    // A missing date stays 0 instead of becoming 62.
    EXPECT_EQ(miseBasPrevueExterieure(0), 0);
}

TEST(Saillies, ChecksInOrderWithTheWindowBoundsIncluded)
{
    const qint32 debut = D;
    const QString incoherente = u("Date de la saillie incohérente par rapport à la date d'oestrus!");
    const struct {
        const char *name;
        qint32 date;
        // The heat's start date. Without a heat there is no window, so even debut + 400 passes.
        std::optional<qint32> debut;
        qint32 etalon;
        const char *champ; // nullptr: accepted
        // The accepted window runs from debut to debut + 50, both ends included. A missing date is
        // reported before a missing stud.
        QString message;
    } cas[] = {
        {"start day", debut, debut, 4, nullptr, {}},
        {"start + 50", debut + 50, debut, 4, nullptr, {}},
        {"start - 1", debut - 1, debut, 4, "DATESAILLIE", incoherente},
        {"start + 51", debut + 51, debut, 4, "DATESAILLIE", incoherente},
        {"no date (a heat without ovulation date)", 0, debut, 4, "DATESAILLIE", u("Date de la saillie obligatoire!")},
        {"no date comes before no stud", 0, debut, 0, "DATESAILLIE", u("Date de la saillie obligatoire!")},
        {"no stud", debut + 2, debut, 0, "IDMALEREPRODUCTEUR", u("N° de l'étalon manquant!")},
        {"a mating without heat has no window", debut + 400, std::nullopt, 4, nullptr, {}},
    };
    for (const auto &c : cas) {
        // When empty, the mating is accepted. Otherwise champ names the field at fault and message
        // holds the text to show.
        const auto refus = verifierSaillie(c.date, c.debut, c.etalon);
        if (!c.champ) {
            EXPECT_FALSE(refus.has_value()) << c.name;
            continue;
        }
        // ASSERT instead of EXPECT, because refus is dereferenced below.
        ASSERT_TRUE(refus.has_value()) << c.name;
        EXPECT_EQ(refus->champ, QString::fromLatin1(c.champ)) << c.name;
        EXPECT_EQ(refus->message, c.message) << c.name;
    }
}

TEST(Saillies, DaysFromTheHeatsStart)
{
    // Whole days from the heat's start: D + 12 against D gives 12.
    EXPECT_EQ(ecartSaillie(D + 12, D), 12);
    EXPECT_EQ(ecartSaillie(D, D), 0);
    EXPECT_EQ(ecartSaillie(D + 12, std::nullopt), 0); // no heat
    EXPECT_EQ(ecartSaillie(D - 3, D), 0);             // an unsigned count holds no negative
}

TEST(Saillies, TotalsFollowTheLastMatingAndEmptyAfterTheLastIsDeleted)
{
    // Count, truncated mean date (D and D + 2 give D + 1), and the stud id and name of the last
    // mating listed: Tom, 5, not Rex, 4.
    const FiguresSaillies deux = figuresSaillies({{D, 4, "Rex du Val"}, {D + 2, 5, "Tom"}});
    EXPECT_EQ(deux, (FiguresSaillies{2, D + 1, 5, "Tom"}));
    EXPECT_EQ(figuresSaillies({{D, 4, "Rex du Val"}}), (FiguresSaillies{1, D, 4, "Rex du Val"}));
    EXPECT_EQ(figuresSaillies({}), FiguresSaillies{}); // count 0, date 0, no stud
}

TEST(Saillies, TheFiveModes)
{
    // The vector comparison checks position too, so both the order and the count of exactly five
    // modes are fixed.
    EXPECT_EQ(modesSaillie(), (std::vector<QString>{u("Naturelle"), u("Naturelle assistée"), u("Insémination"),
                                                    u("FIV"), u("Clonage")}));
}
