// The phones as every window and print of both programs show them (the
// contacts list, the third parties' details, the breeding forms).
#include "common/tables/conventions.h"

#include <gtest/gtest.h>
#include <utility>

TEST(RapportsTelephone, TenOrTwelveDigitsInTheirGroupsAnyOtherTextAsTyped)
{
    using common::telephoneTexte;
    const std::pair<const char *, const char *> cas[] = {
        {"033612345678", "033.6.12.34.56.78"},
        {"0130303030", "01.30.30.30.30"},
        {"01 30 30 30 30", "01.30.30.30.30"},
        {"01.23.45.67.89", "01.23.45.67.89"},
        {"0123456789  ", "01.23.45.67.89"},
        {"+33 6 12 34 56 78", "+33 6 12 34 56 78"},
        {"", ""},
        {"inconnu", "inconnu"},
        {"05 53 12", "05 53 12"},
        {"0033 1 23 45 67 89 10", "0033 1 23 45 67 89 10"},
    };
    for (const auto &[stocke, attendu] : cas)
        EXPECT_EQ(telephoneTexte(QString::fromLatin1(stocke)), QString::fromLatin1(attendu)) << stocke;
}
