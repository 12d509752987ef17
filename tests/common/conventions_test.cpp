// The value conventions of the breeding data.
#include "common/tables/conventions.h"

#include <gtest/gtest.h>

using namespace common;

TEST(Conventions, FullNamePutsTheAffixWhereItsPlaceSays)
{
    struct Case {
        const char *nom, *affixe, *place;
        int max;
        const char *expected;
    };
    const Case cases[] = {
        {"Rex   ", "du Val  ", "B", 0, "du Val Rex"},
        {"Rex", "du Val", "A", 0, "Rex du Val"},
        {"Rex", "du Val", " ", 0, "Rex du Val"},
        {"Rex", "du Val", "b", 0, "Rex du Val"}, // only the capital B puts it first
        {"Rex", "", "A", 0, "Rex "},
        {"Rex", "", "B", 0, " Rex"},
        {"", "", "", 0, " "},                      // an empty buffer: one blank
        {"Rex", "du Val", "B", 5, "du Va"},       // cut to the caller's width
        {"Rex", "du Val", "A", 10, "Rex du Val"}, // exactly the width: whole
    };
    for (const Case &c : cases)
        EXPECT_EQ(NOMCOMPLET(QString::fromUtf8(c.nom), QString::fromUtf8(c.affixe),
                             QString::fromUtf8(c.place), c.max),
                  QString::fromUtf8(c.expected))
            << c.nom << "/" << c.affixe << "/" << c.place;
}

TEST(Conventions, DogIdsOfPuppiesAreOffsetAndReadBack)
{
    EXPECT_EQ(idChienReproducteur(12), 12);
    EXPECT_EQ(idChienChiot(12), 500012);
    EXPECT_EQ(chienDepuisId(500012), (ChienRef{ORIGINE_CHIOT, 12}));
    EXPECT_EQ(chienDepuisId(12), (ChienRef{ORIGINE_REPRODUCTEUR, 12}));
    // The boundary: 499999 is the last breeding animal, 500000 reads as puppy 0.
    EXPECT_EQ(idChienReproducteur(ID_REPRODUCTEUR_MAX), 499999);
    EXPECT_FALSE(idChienReproducteur(DECALAGE_ID_CHIOT));
    EXPECT_EQ(chienDepuisId(499999), (ChienRef{ORIGINE_REPRODUCTEUR, 499999}));
    EXPECT_EQ(chienDepuisId(500000), (ChienRef{ORIGINE_CHIOT, 0}));
    // A puppy whose dog id would not fit a LONG has none, never a wrapped one.
    EXPECT_EQ(idChienChiot(ID_CHIOT_MAX), 2147483647);
    EXPECT_FALSE(idChienChiot(ID_CHIOT_MAX + 1));
    EXPECT_FALSE(idChienChiot(0));
    EXPECT_FALSE(chienDepuisId(0));
    EXPECT_FALSE(idChien(ChienRef{QStringLiteral("X"), 5}));
    EXPECT_EQ(idChien(ChienRef{ORIGINE_CHIOT, 5}), 500005);
}

TEST(Conventions, FlagsAndPresenceCodes)
{
    EXPECT_TRUE(estOui(QStringLiteral("O")));
    EXPECT_FALSE(estOui(QStringLiteral("0"))); // the digit is not the letter
    EXPECT_FALSE(estOui(QStringLiteral("o")));
    EXPECT_FALSE(estOui(QString()));
    EXPECT_EQ(ouiNon(false), NON);
    EXPECT_TRUE(drapeauActif(QStringLiteral("1")));
    EXPECT_FALSE(drapeauActif(QStringLiteral(" ")));
    EXPECT_EQ(drapeau(false), QString());

    QString all;
    for (const CodePresence &c : codesPresence())
        all += c.code;
    EXPECT_EQ(all, QStringLiteral("ONEXIR"));
    EXPECT_TRUE(estCodePresence(QStringLiteral("O")));
    EXPECT_FALSE(estCodePresence(QStringLiteral("0")));
    EXPECT_FALSE(estCodePresence(QStringLiteral("o")));
    EXPECT_EQ(codesPresence()[3].infobulle, QStringLiteral("Utilisé comme étalon."));
}
