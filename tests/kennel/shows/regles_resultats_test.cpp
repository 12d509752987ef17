#include "kennel/shows/regles_resultats.h"

#include <gtest/gtest.h>

using namespace kennel::resultats;

TEST(ReglesResultats, TheHighestDistinctionIsCheckedOnlyWhenTickedNow)
{
    struct Case {
        const char *nom;
        EtatDistinction etat;
        bool autre;   // another result of the dog holds it
        bool retire;  // message and box cleared
        bool lu;      // the other results were read
    } cases[] = {
        {"ticked on a dog holding it elsewhere", {true, false, false}, true, true, true},
        {"ticked, no other holder", {true, false, false}, false, false, true},
        {"re-saving the holder", {true, true, false}, true, false, false},
        {"unticked", {false, false, false}, true, false, false},
        {"unticked now, ticked at opening", {false, true, false}, true, false, false},
        {"view mode", {true, false, true}, true, false, false},
    };
    for (const Case &c : cases) {
        bool lu = false;
        EXPECT_EQ(distinctionARetirer(c.etat, [&] { lu = true; return c.autre; }), c.retire) << c.nom;
        EXPECT_EQ(lu, c.lu) << c.nom;
    }
    EXPECT_EQ(messageDistinction(), QString::fromUtf8("Il ne peut y avoir qu'une seule \"Plus Haute Distinction\""));
}

TEST(ReglesResultats, TrialCodesMatchOnTheirFirstCharacters)
{
    const QStringList qualificatifs = {"Excellent", "Très bon niveau de travail"};
    const QStringList titres = {QString(30, u'T')};
    struct Case {
        const char *nom;
        const QStringList &liste;
        QString valeur;
        int longueur;
        std::optional<QString> entree;
    } cases[] = {
        {"25 characters whose first 20 are listed", qualificatifs, "Très bon niveau de trXXXX", 20,
         QString("Très bon niveau de travail")},
        {"as listed", qualificatifs, "Excellent", 20, QString("Excellent")},
        {"other case", qualificatifs, "excellent", 20, std::nullopt},
        {"a blank title not listed", titres, "", 30, std::nullopt},
        {"a title on 30 characters", titres, QString(30, u'T') + "U", 30, QString(30, u'T')},
    };
    for (const Case &c : cases)
        EXPECT_EQ(entreeDeListe(c.liste, c.valeur, c.longueur), c.entree) << c.nom;
}
