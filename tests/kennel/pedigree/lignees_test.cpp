// The lineage rules: the descendants of an animal over both tables, and the
// male lines with their common ancestors.
#include "kennel/pedigree/lignees.h"

#include "common/opening/checkopen.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "tests/support/kennel_data.h"
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

#include <map>

using namespace kennel::lignee;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// --- Male lines ----------------------------------------------------------------

struct A {
    // A compact animal record for the male-line cases. A pere or mere of 0 means no parent.
    qint32 id;
    const char *nom;
    qint32 pere = 0, mere = 0;
    const char *affixe = "";
};

// The map is held through a shared_ptr so the returned reader keeps it alive after the vector is
// gone. An unknown id yields nullopt, the same as an ancestor that no longer exists. With
// duplicate ids, the last one wins.
LectureAscendant lecture(const std::vector<A> &animaux)
{
    auto m = std::make_shared<std::map<qint32, A>>();
    for (const A &a : animaux)
        (*m)[a.id] = a;
    return [m](qint32 id) -> std::optional<FicheAscendant> {
        const auto it = m->find(id);
        if (it == m->end())
            return std::nullopt;
        return FicheAscendant{u(it->second.nom), u(it->second.affixe), it->second.pere, it->second.mere};
    };
}

std::vector<qint32> ids(const std::vector<Maillon> &l)
{
    std::vector<qint32> out;
    for (const Maillon &m : l)
        out.push_back(m.id);
    return out;
}

struct CasLignes {
    const char *nom;
    // Each case's expected pere, mere and communs lists hold ids in the order the lines are
    // walked.
    std::vector<A> animaux; // the subject is 1
    std::vector<qint32> pere, mere, communs;
};

} // namespace

TEST(LignesMales, TableDesCas)
{
    // In "père et fille", the sire Pere (2) is also Mere's sire, so the sire line is empty and
    // both 2 and his sire 5 are common. In "boucle", 4's sire points back to 2 and Mere is her own
    // sire; each line stops without repeating an animal. M2's dam 9 is ignored because only sires
    // are followed. The missing 77 ends the sire line at 2.
    const std::vector<CasLignes> cas{
        {"ni père ni mère", {{1, "Sujet"}}, {}, {}, {}},
        {"un père seulement", {{1, "Sujet", 2}, {2, "Pere", 4}, {4, "GrandPere"}}, {2, 4}, {}, {}},
        {"demi-frère et sœur par le père",
         {{1, "Sujet", 2, 3}, {2, "Pere", 10}, {3, "Mere", 10}, {10, "Commun", 11}, {11, "Ancien"}},
         {2},
         {3},
         {10, 11}},
        {"père et fille",
         {{1, "Sujet", 2, 3}, {2, "Pere", 5}, {3, "Mere", 2}, {5, "Aieul"}},
         {},
         {3},
         {2, 5}},
        {"des lignes qui ne se rencontrent jamais",
         {{1, "Sujet", 2, 3}, {2, "Pere", 4}, {3, "Mere", 5}, {4, "P2"}, {5, "M2", 0, 9}},
         {2, 4},
         {3, 5},
         {}},
        {"une boucle dans les données",
         {{1, "Sujet", 2, 3}, {2, "Pere", 4}, {4, "P2", 2}, {3, "Mere", 3}},
         {2, 4},
         {3},
         {}},
        {"un ascendant qui n'existe plus", {{1, "Sujet", 2, 3}, {2, "Pere", 77}, {3, "Mere"}}, {2}, {3}, {}},
        {"le sujet lui-même absent", {{2, "Pere"}}, {}, {}, {}},
    };
    for (const CasLignes &c : cas) {
        // The subject is always id 1, read through the case's own lookup.
        const LignesMales l = lignesMales(1, lecture(c.animaux));
        EXPECT_EQ(ids(l.pere), c.pere) << c.nom;
        EXPECT_EQ(ids(l.mere), c.mere) << c.nom;
        EXPECT_EQ(ids(l.communs), c.communs) << c.nom;
    }
}

TEST(LignesMales, NamesAndAffixesAreCutToTwentyAndTheCommonEntryTakesTheDamsLine)
{
    // Both parents have sire 10, so 10 is the one common entry.
    const LignesMales l = lignesMales(
        1, lecture({{1, "Sujet", 2, 3},
                    {2, "Pere", 10},
                    {3, "Mere", 10},
                    {10, "Abcdefghijklmnopqrstuvwxyz", 0, 0, "des Très Hautes Terres du Nord"}}));
    ASSERT_EQ(l.communs.size(), 1u);
    // The 26-letter name keeps its first 20 letters. "des Très Hautes Terres du Nord" becomes "des
    // Très Hautes Terr".
    EXPECT_EQ(l.communs[0], (Maillon{10, u("Abcdefghijklmnopqrst"), u("des Très Hautes Terr")}));
    // The accented è counts as one QChar, so the cut affix is exactly 20 long.
    EXPECT_EQ(l.communs[0].affixe.size(), 20);
}

// --- Descendants -------------------------------------------------------------------

namespace {

class Descendances : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(common::creerDonneesElevage(), 0);
        // Opens the puppies table and the stock alias on the test's own TableSet, which
        // descendance() reads from.
        for (const auto *d : {&common::CHIOTS(), &common::REPROD_ALIAS2()})
            common::CheckOpen(tables[*d], 1);
    }
    std::vector<QStringList> lignes(qint32 id)
    {
        std::vector<QStringList> out;
        for (const Descendant &d : descendance(tables, id).lignes())
            out.push_back({d.nom, d.affixe, d.affixePlace, d.race, d.variete, d.sexe});
        return out;
    }

    testsupport::TempProgramFolder folder;
    rt::db::TableSet tables;
    // Writes into the same tables the lookups read, rather than into a default set.
    testsupport::KennelData data{tables};
};

} // namespace

TEST_F(Descendances, OneRowPerNameAndAffixThePuppyFirstOrderedByNameThenAffixAcrossBothTables)
{
    // The stock "iris" with affix "du Val " matches the puppy "Iris du Val" despite the case and
    // the trailing space, so they share one row and the row shows the puppy's values (B, Basset,
    // Fauve). Of the two Ajax puppies, only the first, with an empty race, is kept. Bravo counts
    // even though Sire is given as his dam. Petit and Zoe are grandchildren and are left out.
    data.animal({.id = 1, .nom = "Sire", .sexe = "M"})
        .animal({.id = 2, .nom = "Dame", .sexe = "F"})
        // Moved into the stock: "iris" of "du Val " is the puppy Iris du Val.
        .animal({.id = 10, .nom = "iris", .sexe = "M", .pere = 1, .affixe = "du Val ", .race = "Beagle",
                 .more = {{"AFFIXEPLACE", "A"}, {"VARIETE", "Tricolore"}}})
        .animal({.id = 11, .nom = "Bravo", .sexe = "M", .mere = 1, .affixe = "des Monts", .race = "Beagle",
                 .more = {{"AFFIXEPLACE", "B"}}})
        .animal({.id = 12, .nom = "Iris", .sexe = "F", .pere = 1, .affixe = "de la Tour", .race = "Beagle"})
        // Grandchild (offspring of 11) and an unrelated animal.
        .animal({.id = 13, .nom = "Petit", .sexe = "M", .pere = 11})
        .animal({.id = 14, .nom = "Autre", .sexe = "M", .pere = 2})
        .puppy({.id = 5, .nom = "Iris", .sexe = "F", .mere = 2, .pere = 1,
                .more = {{"AFFIXE", "du Val"}, {"AFFIXEPLACE", "B"}, {"RACE", "Basset"}, {"VARIETE", "Fauve"}}})
        .puppy({.id = 6, .nom = "Ajax", .sexe = "M", .pere = 1, .more = {{"AFFIXE", "du Val"}}})
        .puppy({.id = 7, .nom = "Ajax", .sexe = "M", .pere = 1, .more = {{"AFFIXE", "du Val"}, {"RACE", "Autre"}}})
        .puppy({.id = 8, .nom = "Zoe", .sexe = "F", .pere = 11});
    const std::vector<QStringList> attendu{
        {"Ajax", "du Val", "", "", "", "M"},
        {"Bravo", "des Monts", "B", "Beagle", "", "M"},
        {"Iris", "de la Tour", "", "Beagle", "", "F"},
        {"Iris", "du Val", "B", "Basset", "Fauve", "F"},
    };
    EXPECT_EQ(lignes(1), attendu);
    // A dam finds hers the same way.
    EXPECT_EQ(lignes(2), (std::vector<QStringList>{{"Autre", "", "", "", "", "M"}, {"Iris", "du Val", "B", "Basset", "Fauve", "F"}}));
    // No offspring.
    EXPECT_TRUE(descendance(tables, 13).vide());
}

TEST_F(Descendances, IdsAreComparedOnThirtyTwoBits)
{
    // 65537 is 0x10001, so its low 16 bits equal 1. If ids were compared on fewer bits, Un's
    // offspring and Grand's would mix.
    data.animal({.id = 1, .nom = "Un", .sexe = "M"})
        .animal({.id = 65537, .nom = "Grand", .sexe = "M"})
        .animal({.id = 20, .nom = "FilsDeUn", .sexe = "M", .pere = 1})
        .puppy({.id = 3, .nom = "ChiotDeUn", .sexe = "F", .pere = 1})
        .puppy({.id = 4, .nom = "ChiotDeGrand", .sexe = "F", .pere = 65537});
    EXPECT_EQ(lignes(65537), (std::vector<QStringList>{{"ChiotDeGrand", "", "", "", "", "F"}}));
    // Id 1 gets FilsDeUn and ChiotDeUn, but not ChiotDeGrand.
    EXPECT_EQ(lignes(1).size(), 2u);
}
