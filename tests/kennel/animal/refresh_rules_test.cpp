// The pure rules of the breeding-animal form, as tables.
#include "kennel/animal/refresh_rules.h"

#include "runtime/context.h"
#include "runtime/form/bindings.h"

#include <gtest/gtest.h>

using namespace kennel::animal;

namespace {

// Checks that the next heat is the last heat plus the average gap, with 80000 and 182 giving
// 80182, and that a zero last heat stays zero whatever the gap.
TEST(AnimalFormRules, TheExpectedNextHeatAndTheFemaleFigures)
{
    EXPECT_EQ(prochainesChaleurs(80000, 182), 80182);
    EXPECT_EQ(prochainesChaleurs(80000, 0), 80000);
    EXPECT_EQ(prochainesChaleurs(0, 182), 0); // no heat known: no date, not a day of 1801

    struct Case {
        qint32 ecart, prochaines, gestation;
        int wantEcart;
        qint32 wantProchaines;
        int wantGestation;
    } cases[] = {
        {0, 0, 0, 182, 0, 62},
        {170, 80170, 63, 170, 80170, 63},
        {-5, -1, 70000, 182, 0, 62}, // out of the fields' range: defaults
    };
    for (const Case &c : cases) {
        const StatistiquesFemelle s = statistiquesFemelle(c.ecart, c.prochaines, c.gestation);
        EXPECT_EQ(s.moyenneEcart, c.wantEcart);
        EXPECT_EQ(s.prochainesChaleurs, c.wantProchaines);
        EXPECT_EQ(s.moyenneGestation, c.wantGestation);
    }
}

TEST(AnimalFormRules, TheReproductionTabButtonTable)
{
    const Etat U = Etat::Inchange, A = Etat::Actif, I = Etat::Inactif;
    // Each row maps one five-flag situation to the expected state of every button in the
    // three-button lists and of the single temperatures button.
    struct Case {
        SituationReproduction s;
        EtatsListe chaleurs, progesterone, saillies, misesBas;
        Etat temperatures;
    } cases[] = {
        {{false, false, false, false, false}, {U, U, U}, {I, I, I}, {I, I, I}, {I, I, I}, I},
        {{true, false, true, true, true}, {A, I, I}, {I, I, I}, {I, I, I}, {I, I, I}, I},
        {{true, true, false, false, false}, {A, A, A}, {A, I, I}, {A, I, I}, {I, I, I}, I},
        {{true, true, false, false, true}, {A, A, A}, {A, A, A}, {A, I, I}, {I, I, I}, I},
        {{true, true, false, true, false}, {A, A, A}, {A, I, I}, {A, I, I}, {I, I, I}, I},
        {{true, true, true, false, false}, {A, A, A}, {A, I, I}, {A, A, A}, {A, I, I}, A},
        {{true, true, true, true, true}, {A, A, A}, {I, I, I}, {I, I, I}, {I, A, A}, I},
    };
    // The row index is streamed into every failure message so a broken row can be found in the
    // table.
    int n = 0;
    for (const Case &c : cases) {
        const BoutonsReproduction b = boutonsReproduction(c.s);
        EXPECT_EQ(b.chaleurs, c.chaleurs) << n;
        EXPECT_EQ(b.progesterone, c.progesterone) << n;
        EXPECT_EQ(b.saillies, c.saillies) << n;
        EXPECT_EQ(b.misesBas, c.misesBas) << n;
        EXPECT_EQ(b.temperatures, c.temperatures) << n;
        ++n;
    }
}

TEST(AnimalFormRules, StudBookButtonPresenceChoicesAndThumbnail)
{
    // The breed match ignores letter case and trailing spaces but not leading spaces, a longer
    // breed name or an empty breed.
    for (const char *race : {"BERGER ALLEMAND", "berger allemand", "Berger Allemand   "})
        EXPECT_TRUE(transfertLivreOrigines(QString::fromLatin1(race))) << race;
    for (const char *race : {"BERGER ALLEMAND A POIL LONG", " BERGER ALLEMAND", ""})
        EXPECT_FALSE(transfertLivreOrigines(QString::fromLatin1(race))) << race;

    using S = std::set<QString>;
    // Insert offers all six presence codes, Change narrows the choice by the current code, and
    // View returns no set at all.
    EXPECT_EQ(presencesPermises(rt::request::Insert, "O"), (S{"O", "N", "E", "X", "I", "R"}));
    EXPECT_EQ(presencesPermises(rt::request::Change, "O"), (S{"O", "R"}));
    EXPECT_EQ(presencesPermises(rt::request::Change, "R"), (S{"O", "R"}));
    EXPECT_EQ(presencesPermises(rt::request::Change, "E"), (S{"O", "E", "X", "I", "R"}));
    EXPECT_FALSE(presencesPermises(rt::request::View, "O").has_value());

    // A blank file name hides the thumbnail; a PDF extension matches in any case after trailing
    // spaces are dropped, and any other file is shown from the Ordonnances folder.
    EXPECT_FALSE(vignetteOrdonnance("   ").visible);
    EXPECT_EQ(vignetteOrdonnance("scan.PdF  ").image, "pdf-logo.jpg");
    EXPECT_EQ(vignetteOrdonnance("scan.jpg").image, "Ordonnances\\scan.jpg");
}

TEST(AnimalFormRules, OkAndCancelStandAroundTheCentreRightOnReproductionAndStackedOnPedigree)
{
    // Tabs are numbered from 1, so tab n reads expected[n - 1].
    const PlaceBoutons expected[] = {PlaceBoutons::Centres, PlaceBoutons::Centres, PlaceBoutons::Centres,
                                     PlaceBoutons::Centres, PlaceBoutons::ADroite, PlaceBoutons::Empiles};
    for (int onglet = 1; onglet <= 6; ++onglet)
        EXPECT_EQ(placeBoutons(onglet), expected[onglet - 1]) << onglet;
}

TEST(AnimalFormRules, DropListsAreSortedAndListTheAffixAndBreedOnce)
{
    const QStringList rows{"beagle", "Akita", "Beagle", "akita", "Colley"};
    // Sorting ignores case and keeps equal keys in input order, so Akita stays before akita; the
    // true flag only drops exact duplicates, leaving case variants in place.
    EXPECT_EQ(rt::form::codeListEntries(rows, false), (QStringList{"Akita", "akita", "beagle", "Beagle", "Colley"}));
    EXPECT_EQ(rt::form::codeListEntries(rows, true), (QStringList{"Akita", "akita", "beagle", "Beagle", "Colley"}));
    EXPECT_EQ(rt::form::codeListEntries({"Noir", "Noir", "Fauve"}, true), (QStringList{"Fauve", "Noir"}));
    EXPECT_EQ(rt::form::codeListEntries({"Noir", "Noir", "Fauve"}, false), (QStringList{"Fauve", "Noir", "Noir"}));
}

// Only name, breed and presence are usually needed, so dates and producer default to zero and
// identification to empty.
Identite identite(const char *nom, const char *race, const char *presence, qint32 deces = 0, qint32 naissance = 0,
                  qint32 producteur = 0, const char *identification = "")
{
    return Identite{nom, race, presence, deces, naissance, producteur, identification};
}

TEST(AnimalFormRules, OkChecksByPresenceCode)
{
    struct Case {
        Identite id;
        // Otherwise this names the field the check is expected to reject first.
        const char *champ; // null: accepted
    } cases[] = {
        {identite("", "Beagle", "E"), "NOM"},
        {identite("Rex", "", "E"), "RACE"},
        {identite("Rex", "Beagle", "E"), nullptr},
        {identite("Rex", "Beagle", "O", 0, 1, 1, ""), "IDENTIFICATION_NUM"},
        {identite("Rex", "Beagle", "R", 0, 0, 1, "250"), "DATENAISSANCE"},
        {identite("Rex", "Beagle", "O", 0, 1, 0, "250"), "PRODUCTEURID"},
        {identite("Rex", "Beagle", "O", 5, 1, 1, "250"), "DATEDECES"},
        {identite("Rex", "Beagle", "O", 0, 1, 1, "250"), nullptr},
        {identite("Rex", "Beagle", "N", 0), "DATEDECES"},
        {identite("Rex", "Beagle", "N", 9), nullptr},
        {identite("Rex", "Beagle", "X"), nullptr},
    };
    // A failed check yields a value whose champ is compared, and the presence code is printed so a
    // failing row can be told apart.
    for (const Case &c : cases) {
        const auto r = verifier(c.id);
        // E needs only name and breed, O also needs identification, birth date and producer and no
        // death date, R needs a birth date, N needs a death date, and X accepts as is.
        if (c.champ)
            EXPECT_EQ(r ? r->champ : QString(), QString::fromLatin1(c.champ)) << c.id.presence.toStdString();
        else
            EXPECT_FALSE(r.has_value()) << c.id.presence.toStdString();
    }
}

} // namespace
