// The pedigree computation over small in-memory families: the slots, both
// ancestor lists, the inbreeding rate, and the line builders of each variant.
#include "kennel/pedigree/arbre.h"
#include "runtime/date.h"

#include <gtest/gtest.h>

#include <map>

using namespace kennel::pedigree;

namespace {

// Converts a UTF-8 literal to QString so that expected texts with accents, such as "Simulation
// pédigrée", compare correctly.
QString u(const char *s) { return QString::fromUtf8(s); }

// One animal and its parents, where 0 means no parent: {1, 2, 3} reads as animal 1 by 2 out of 3,
// and {10} is an animal with neither parent.
struct Parents {
    qint32 id, pere = 0, mere = 0;
};

// A family of animals named "A<id>" without any other field.
Source famille(const std::vector<Parents> &animaux)
{
    // The map is held by shared_ptr so that the lambdas inside the returned Source keep it alive
    // after famille returns; a later entry with the same id replaces an earlier one.
    auto m = std::make_shared<std::map<qint32, Parents>>();
    for (const Parents &a : animaux)
        (*m)[a.id] = a;
    Source s;
    // An id missing from the map gives nullopt, which is how these tests model an ancestor id
    // without a record (777, 65537).
    s.animal = [m](qint32 id) -> std::optional<Fiche> {
        const auto it = m->find(id);
        if (it == m->end())
            return std::nullopt;
        Fiche f;
        f.id = id;
        f.pere = it->second.pere;
        f.mere = it->second.mere;
        // Names are "A<id>" so that expected list texts such as "A10 : 2 - 2" can be written
        // straight from the ids.
        f.nomComplet = QStringLiteral("A%1").arg(id);
        return f;
    };
    // No animal has titles and no puppy exists; SimulationEtChiot replaces chiot where it needs
    // one.
    s.titres = [](qint32) { return Titres{}; };
    s.chiot = [](qint32) { return std::nullopt; };
    return s;
}

// One rate case: the subject, its family, the expected rate with six decimals and a '.' separator,
// and the expected repeated and common lists in order.
struct CasTaux {
    const char *nom;
    qint32 sujet;
    std::vector<Parents> animaux;
    QString taux;
    QStringList implexes;
    std::vector<QString> communs; // texts, in order
};

} // namespace

TEST(PedigreeTaux, TableDesCas)
{
    // The generations count from the subject's parents as 1, and each path adds (1/2)^(g1+g2-1).
    // Half siblings give A10 at 2 - 2, so 1/8 = 12.5. Father and daughter give A2 at 1 - 2, so 1/4
    // = 25. Fifth generation on both sides gives 1/512 = 0.1953125, which prints as 0.195313. An
    // ancestor repeated on the sire's side only is listed as repeated but not as common, and adds
    // nothing.
    const std::vector<CasTaux> cas{
        {"sans parents", 1, {{1}}, "0.000000", {}, {}},
        {"deux fois du côté du père seulement",
         1,
         {{1, 2, 3}, {2, 10, 11}, {3}, {10}, {11, 10}},
         "0.000000",
         {"A10 : 3 - 2"},
         {}},
        {"demi-frère et demi-sœur", 1, {{1, 2, 3}, {2, 10}, {3, 10}, {10}}, "12.500000", {"A10 : 2 - 2"},
         {"A10 : 2 - 2"}},
        {"frère et sœur",
         1,
         {{1, 2, 3}, {2, 10, 11}, {3, 10, 11}, {10}, {11}},
         "25.000000",
         {"A10 : 2 - 2", "A11 : 2 - 2"},
         {"A10 : 2 - 2", "A11 : 2 - 2"}},
        {"père et fille", 1, {{1, 2, 3}, {2}, {3, 2}}, "25.000000", {"A2 : 2 - 1"}, {"A2 : 1 - 2"}},
        {"grand-père des deux côtés, ses parents et grands-parents connus",
         1,
         {{1, 2, 3}, {2, 10}, {3, 10}, {10, 20, 21}, {20, 30, 31}, {21}, {30}, {31}},
         "12.500000",
         {"A10 : 2 - 2", "A20 : 3 - 3", "A21 : 3 - 3", "A30 : 4 - 4", "A31 : 4 - 4"},
         {"A10 : 2 - 2", "A20 : 3 - 3", "A21 : 3 - 3", "A30 : 4 - 4", "A31 : 4 - 4"}},
        {"ancêtre commun lui-même issu de demi-frère et demi-sœur",
         1,
         {{1, 2, 3}, {2, 10}, {3, 10}, {10, 20, 21}, {20, 30}, {21, 30}, {30}},
         "14.062500",
         {"A10 : 2 - 2", "A20 : 3 - 3", "A21 : 3 - 3", "A30 : 4 - 4", "A30 : 4 - 4", "A30 : 4 - 4", "A30 : 4 - 4",
          "A30 : 4 - 4", "A30 : 4 - 4"},
         {"A10 : 2 - 2", "A20 : 3 - 3", "A21 : 3 - 3", "A30 : 4 - 4", "A30 : 4 - 4", "A30 : 4 - 4",
          "A30 : 4 - 4"}},
        {"cinquième génération des deux côtés",
         1,
         {{1, 2, 3}, {2, 40}, {40, 41}, {41, 42}, {42, 99}, {3, 50}, {50, 51}, {51, 52}, {52, 99}, {99}},
         "0.195313",
         {"A99 : 5 - 5"},
         {"A99 : 5 - 5"}},
        {"1 et 65537 jamais confondus",
         5,
         {{5, 2, 3}, {2, 1}, {3, 65537}, {1}, {65537}},
         "0.000000",
         {},
         {}},
    };
    // SCOPED_TRACE puts the case name on every failure inside the loop, because all cases share
    // these expectations.
    for (const CasTaux &c : cas) {
        SCOPED_TRACE(c.nom);
        const Pedigree p = calculer(Depart{Genre::Reproducteur, c.sujet}, famille(c.animaux));
        EXPECT_EQ(p.taux().toString(QLatin1Char('.')), c.taux);
        // Every case needs a text of exactly 10 characters, whatever the rate.
        EXPECT_EQ(p.tauxTexte().size(), 10);
        EXPECT_EQ(p.implexes, c.implexes);
        std::vector<QString> communs;
        for (const Commun &e : p.communs)
            communs.push_back(e.texte);
        EXPECT_EQ(communs, c.communs);
    }
}

// The rate is the coefficient of the pedigree the tree shows: an ancestor
// shown in the boxes keeps its parents where it repeats deeper, so its paths
// go on past the fifth generation.
TEST(PedigreeTaux, UnAncetreMontreGardeSesParentsOuIlSeRepete)
{
    struct Cas {
        const char *nom;
        std::vector<Parents> animaux; // the subject is 1
        const char *taux;
    };
    const Cas cas[] = {
        // Sire 2 (by 4 out of 5), dam 3; 4 by 7 out of 3, 5 by 6, 6 by 4.
        // Paths 2-4-7-3 (6.25) and 2-5-6-4-7-3 (1.5625), 7 met again in
        // generation 5 under 4.
        {"sept animaux", {{1, 2, 3}, {2, 4, 5}, {4, 7}, {7, 0, 3}, {5, 6}, {6, 4}, {3}}, "7.812500"},
        // Fifteen animals, every one shown in the first four generations.
        {"quinze animaux",
         {{1, 2, 3},
          {2, 5, 4},
          {3, 6, 14},
          {4, 5, 7},
          {5, 8, 10},
          {6, 8, 9},
          {7, 12, 10},
          {8, 13, 10},
          {9, 15, 14},
          {10, 12, 11},
          {11, 13, 12},
          {12, 14, 13},
          {13, 14, 15},
          {14, 0, 15},
          {15}},
         "47.387695"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        const Pedigree p = calculer(Depart{Genre::Reproducteur, 1}, famille(c.animaux));
        // The premise of the test: every animal of the family must sit in one of the boxes, slots
        // 1 to kCases.
        for (const Parents &a : c.animaux) {
            bool montre = false;
            for (int s = 1; s <= kCases; ++s)
                montre = montre || p.ids[size_t(s)] == a.id;
            EXPECT_TRUE(montre) << a.id;
        }
        EXPECT_EQ(p.taux().toString(QLatin1Char('.')), c.taux);
    }
}

TEST(PedigreeTaux, RangsDesAncetresCommuns)
{
    // A10 is the sire's sire (generation 2) and, through 3 and 4, the dam's dam's sire (generation
    // 3): (1/2)^(2+3-1) = 1/16 = 6.25.
    const Pedigree p =
        calculer(Depart{Genre::Reproducteur, 1}, famille({{1, 2, 3}, {2, 10}, {3, 4}, {4, 10}, {10}}));
    ASSERT_EQ(p.communs.size(), 1u);
    EXPECT_EQ(p.communs[0], (Commun{QStringLiteral("A10 : 2 - 3"), 1, 2}));
    EXPECT_EQ(p.taux().toString(QLatin1Char('.')), "6.250000");
}

// Depart here names no subject and gives sire 2 and dam 2; A2 is at generation 1 on each side, so
// (1/2)^(1+1-1) = 1/2.
TEST(PedigreeTaux, MemeAnimalPereEtMere)
{
    // The same animal as sire and dam: generations 1 and 1, 50 %.
    const Pedigree p = calculer(Depart{Genre::Simulation, 0, 2, 2}, famille({{2}}));
    ASSERT_EQ(p.communs.size(), 1u);
    EXPECT_EQ(p.communs[0].texte, "A2 : 1 - 1");
    EXPECT_EQ(p.taux().toString(QLatin1Char('.')), "50.000000");
}

TEST(PedigreeArbre, IdSansFicheTermineSaBrancheEtSeMontre)
{
    // 777 sires both 2 and 3 but has no record. Slot 4 (the sire's sire, 2×2) holds it with the
    // not-found text and trouves false. Slot 5 (animal 4) is found. Its would-be parents in slots
    // 8 and 9 stay 0, and it still counts at 2 - 2 for 12.5.
    const Pedigree p = calculer(Depart{Genre::Reproducteur, 1}, famille({{1, 2, 3}, {2, 777, 4}, {3, 777}, {4}}));
    EXPECT_EQ(p.ids[4], 777);
    EXPECT_EQ(p.noms[4], texteIntrouvable(777));
    EXPECT_FALSE(p.trouves[4]);
    EXPECT_TRUE(p.trouves[5]);
    EXPECT_EQ(p.ids[8], 0);
    EXPECT_EQ(p.ids[9], 0);
    // In the lists too, under the same text.
    EXPECT_EQ(p.implexes, QStringList{texteIntrouvable(777) + " : 2 - 2"});
    EXPECT_EQ(p.taux().toString(QLatin1Char('.')), "12.500000");
}

TEST(PedigreeArbre, SujetSansFiche)
{
    // The subject itself has no record, so the tree ends at slot 1 even though animal 1 in the
    // family has parents.
    const Pedigree p = calculer(Depart{Genre::Reproducteur, 65537}, famille({{1, 2, 3}}));
    EXPECT_EQ(p.noms[1], texteIntrouvable(65537));
    EXPECT_EQ(p.ids[2], 0);
    EXPECT_TRUE(p.implexes.isEmpty());
}

TEST(PedigreeArbre, CinquiemeGenerationSeulementDansLesListes)
{
    // A pure sire line puts each sire in slot 2s. Here every id equals its slot, so 16, then 32
    // and 33 in the fifth generation, are stored in ids while noms covers only slots 0-31.
    std::vector<Parents> a{{1, 2, 3}, {2, 4}, {4, 8}, {8, 16}, {16, 32, 33}, {3}};
    const Pedigree p = calculer(Depart{Genre::Reproducteur, 1}, famille(a));
    EXPECT_EQ(p.ids[16], 16);
    EXPECT_EQ(p.ids[32], 32);
    EXPECT_EQ(p.ids[33], 33);
    // Slots 32-63 have no box.
    EXPECT_EQ(p.noms.size(), 32u);
}

TEST(PedigreeArbre, SimulationEtChiot)
{
    // A planned mating with a sire only: the dam's side is empty.
    const Source s = famille({{2, 10, 11}, {10}, {11}});
    // Simulation with sire 2 and no dam: slot 1 holds no id but gets the fixed title, and slot 3
    // stays empty.
    const Pedigree sim = calculer(Depart{Genre::Simulation, 0, 2, 0}, s);
    EXPECT_EQ(sim.ids[1], 0);
    EXPECT_EQ(sim.noms[1], u("Simulation pédigrée"));
    EXPECT_EQ(sim.ids[3], 0);
    EXPECT_TRUE(sim.communs.empty());
    EXPECT_EQ(sim.tauxMillioniemes, 0);
    // Animal 2 has no hip or elbow values, yet the simulation builder still writes both labels.
    EXPECT_EQ(sim.lignes[2][0], "H.D. :  - E.D. : ");

    // A puppy whose id is also a breeding animal's of its tree: its own
    // slot takes no part in the repeated list.
    Source sc = famille({{2, 7}, {3}, {7}});
    // Puppy 7 is by 2 out of 3, and 2's sire is breeding animal 7. The two 7s, in slot 1 and slot
    // 4, must not be counted as the same ancestor.
    sc.chiot = [](qint32 id) -> std::optional<FicheChiot> {
        FicheChiot c;
        c.id = id;
        c.pere = 2;
        c.mere = 3;
        c.nomComplet = QStringLiteral("Chiot");
        c.naissance = 0;
        return c;
    };
    const Pedigree ch = calculer(Depart{Genre::Chiot, 7}, sc);
    EXPECT_EQ(ch.noms[1], "Chiot");
    EXPECT_EQ(ch.ids[4], 7);
    EXPECT_TRUE(ch.implexes.isEmpty());
}

// --- The line builders ----------------------------------------------------------

namespace {

// Builds a Fiche through a setter lambda so that each fixture below can be const.
Fiche fiche(std::function<void(Fiche &)> f)
{
    Fiche x;
    f(x);
    return x;
}

// Day number of a calendar date, in the runtime's date encoding that Fiche::naissance holds.
std::int32_t jour(int a, int m, int j) { return rt::date::fromQDate(QDate(a, m, j)); }

struct CasLignes {
    const char *nom;
    std::function<Lignes()> construire;
    Lignes attendu;
};

} // namespace

TEST(PedigreeLignes, TableDesVariantes)
{
    // The titles carry trailing spaces; the expected "CH.-TR1" shows them trimmed and joined with
    // '-'.
    const Titres titres{QStringLiteral("CH.   "), QStringLiteral("TR1 ")};
    const Titres aucun{};
    const QString lib = QStringLiteral("Couleur ");
    const Fiche complet = fiche([](Fiche &f) {
        f.naissance = jour(2003, 2, 1);
        f.lof = QStringLiteral("LOF123  ");
        f.identification = QStringLiteral("250269 ");
        f.identPo = QStringLiteral("PO9");
        f.hanches = QStringLiteral("A (indemne) 2019 lecture");
        f.coudes = QStringLiteral("0/0 grade zero final");
        f.adn = QStringLiteral("compatible 2020");
        f.champLibre1 = QStringLiteral("fauve ");
        // 5850 units at two decimals is 58.50, shown by the ancestor builders as "58,5 cm".
        f.taille = rt::Decimal::fromUnits(5850, 2);
    });
    const Fiche coudesSeuls = fiche([](Fiche &f) {
        f.coudes = QStringLiteral("0/0");
        f.identPo = QStringLiteral("PO9");
    });
    const Fiche vide;
    // The subject builders keep whole texts and write "ID PO:" even when empty. Ancestor builders
    // cut hips and elbows to 15 characters and DNA to 10, then trim, so "0/0 grade zero final"
    // becomes "0/0 grade zero". Simulation lines cut to 18: "A (indemne) 2019 l". A field alone
    // keeps its leading separator, as in "-E.D.:0/0".
    const std::vector<CasLignes> cas{
        {"sujet complet",
         [&] { return lignesSujet(complet, titres, lib); },
         {"CH.-TR1", "01/02/2003-L.O.F:LOF123-ID:250269", "H.D.:A (indemne) 2019 lecture-E.D.:0/0 grade zero final-ADN:compatible 2020",
          "Couleur : fauve"}},
        {"sujet sans rien : ID PO: écrit vide", [&] { return lignesSujet(vide, aucun, lib); }, {"", "ID PO:", "", ""}},
        {"sujet aux coudes seuls", [&] { return lignesSujet(coudesSeuls, aucun, lib); }, {"", "ID PO:PO9", "-E.D.:0/0", ""}},
        {"ancêtre complet, coupes à 15 et 10",
         [&] { return lignesAncetre(complet, titres, lib); },
         {"CH.-TR1 - H.D.:A (indemne) 201-E.D.:0/0 grade zero-ADN:compatible", "01/02/2003-L.O.F.:LOF123-Imm.:250269", "",
          "58,5 cm - Couleur : fauve"}},
        {"ancêtre aux coudes seuls", [&] { return lignesAncetre(coudesSeuls, aucun, lib); }, {"-E.D.:0/0", "-Imm. P.O.:PO9", "", ""}},
        {"ancêtre vide", [&] { return lignesAncetre(vide, aucun, lib); }, {"", "", "", ""}},
        {"ancêtre d'un chiot",
         [&] { return lignesAncetreChiot(complet, titres, lib); },
         {"CH.-TR1-H.D.:A (indemne) 201-E.D.:0/0 grade zero-ADN:compatible", "01/02/2003 - L.O.F.:LOF123-Imm.:250269", "",
          "58,5 cm - Couleur : fauve"}},
        {"ancêtre d'une simulation, coupes à 18",
         [&] { return lignesAncetreSimulation(complet, titres); },
         {"CH. - TR1 - H.D. : A (indemne) 2019 l - E.D. : 0/0 grade zero fin", "01/02/2003 - L.O.F. : LOF123", "", ""}},
        {"simulation : H.D. : écrit vide", [&] { return lignesAncetreSimulation(coudesSeuls, aucun); },
         {"H.D. :  - E.D. : 0/0", "Imm. P.O. : PO9", "", ""}},
        {"chiot",
         [&] {
             // A puppy with only a birth date and a LOF file number; the file number loses its
             // trailing space in the expected line.
             FicheChiot c;
             c.naissance = jour(2024, 12, 5);
             c.lofDossier = QStringLiteral("D-77 ");
             return lignesChiot(c);
         },
         {"", "05/12/2024-L.O.F:D-77", "", ""}},
        {"chiot sans date", [&] { return lignesChiot(FicheChiot{}); }, {"", "", "", ""}},
    };
    for (const CasLignes &c : cas) {
        SCOPED_TRACE(c.nom);
        // Compares the whole Lignes value, so empty lines and their order count as much as the
        // filled ones.
        EXPECT_EQ(c.construire(), c.attendu);
    }
}
