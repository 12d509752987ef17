// The contacts list's telephone pattern, shared by both programs' lists.
#include "common/thirdparties/impression_tiers.h"

#include <gtest/gtest.h>
#include <utility>

TEST(RapportsTelephone, DigitsLaidIntoThePattern)
{
    using common::impression::telephone;
    const std::pair<const char *, const char *> cas[] = {
        {"033612345678", "033.6.12.34.56.78"},
        {"0130303030", "0.1.30.30.30.30"},
        {"01 30 30 30 30", "0.1.30.30.30.30"},
        {"+33 6 12 34 56 78", "33.6.12.34.56.78"},
        {"", ""},
        {"0000", ""},
        {"inconnu", ""},
        {"0033 1 23 45 67 89 10", "0033 1 23 45 67 89 10"}, // more digits than places: as stored
    };
    for (const auto &[stocke, attendu] : cas)
        EXPECT_EQ(telephone(QString::fromLatin1(stocke)), QString::fromLatin1(attendu)) << stocke;
}
