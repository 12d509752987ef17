// The dysplasia summary computed from in-memory pedigrees and from the
// breeding-animal table: grades per class, percentages, heap slots, common
// ancestors, unknown and deleted ancestors, a puppy's parents.
#include "kennel/stock/bilan_hd_ed.h"

#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "runtime/storage/tableset.h"
#include "tests/support/kennel_data.h"
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>

using namespace kennel;
using C = ClasseDysplasie;

namespace {

// Grade texts exactly as the classification functions expect them; the hip texts classify only as
// hips and the elbow texts only as elbows.
const QString kHdA = QStringLiteral("A1- (a) Normal");
const QString kHdB = QStringLiteral("B1 - (a) Fast Normal");
const QString kHdC = QStringLiteral("C - (a) Noch Zugelassen");
const QString kHdD = QStringLiteral("D - Mittlere");
const QString kHdE = QStringLiteral("E - Schwere");
const QString kEdA = QStringLiteral("0 - Normal");
const QString kEdC = QStringLiteral("1 - Noch Zugelassen");

// Builds an ancestor with its sire and dam ids and its two result texts; an id of 0 means no
// parent recorded.
AscendantDysplasie animal(qint32 pere, qint32 mere, const QString &hd, const QString &ed)
{
    AscendantDysplasie a;
    a.pereId = pere;
    a.mereId = mere;
    a.hanchesResult = hd;
    a.coudesResult = ed;
    return a;
}

// Copies the six counts: classes A to E at indexes 0 to 4 and not-given at index 5; in the full
// tree at depth 3, {2, 4, 8, 0, 0, 0}.
std::array<int, 6> nombres(const ComptesDysplasie &c) { return c.nombre; }

// The three percentages are those of classes A, B and C over the graded ancestors, formatted with
// a comma; A twice and E twice among four graded gives "50,00".
std::array<QString, 3> pourcentages(const ComptesDysplasie &c)
{
    return {c.pourcentage[0].toString(), c.pourcentage[1].toString(), c.pourcentage[2].toString()};
}

// A full five-generation tree above the parents 102 and 103: the ancestor in
// slot i has the id 100 + i; the hips are graded by generation (parents A,
// grandparents B, then C, D and E), the elbows "0 - Normal" on the sires'
// side of every pair (even slots) and blank on the dams'.
SourcePedigreeMemoire arbreComplet()
{
    // Indexed by generation, so index 0 is never used.
    static const QString hdParGeneration[] = {{}, kHdA, kHdB, kHdC, kHdD, kHdE};
    SourcePedigreeMemoire s;
    for (int i = 2; i <= 63; ++i) {
        // The generation is the floor of log2 of the slot: slots 2 to 3 are generation 1, 4 to 7
        // generation 2, up to 32 to 63 generation 5.
        const int generation = i < 4 ? 1 : i < 8 ? 2 : i < 16 ? 3 : i < 32 ? 4 : 5;
        // Only slots below 32 get parents, so the tree stops at slot 63; the parents of slot i are
        // slots 2i and 2i + 1.
        const bool aParents = i < 32;
        s.ajouter(100 + i, animal(aParents ? 100 + 2 * i : 0, aParents ? 101 + 2 * i : 0,
                                  hdParGeneration[generation], i % 2 == 0 ? kEdA : QString()));
    }
    return s;
}

} // namespace

// Each text is matched exactly after cutting trailing blanks; leading blanks, another case or
// moved spaces make it not given, and no text is both a hip and an elbow grade.
TEST(BilanHdEd, GradeTextsOfTheStudBookAreClassifiedExactly)
{
    struct Cas {
        const char *texte;
        C hanches;
        C coudes;
    };
    const Cas cas[] = {
        {"A1- (a) Normal", C::A, C::NonRenseigne},
        {"B1 - (a) Fast Normal", C::B, C::NonRenseigne},
        {"C - (a) Noch Zugelassen", C::C, C::NonRenseigne},
        {"D - Mittlere", C::D, C::NonRenseigne},
        {"E - Schwere", C::E, C::NonRenseigne},
        {"0 - Normal", C::NonRenseigne, C::A},
        {"1 - Fast Normal", C::NonRenseigne, C::B},
        {"1 - Noch Zugelassen", C::NonRenseigne, C::C},
        {"2 - Mittlere", C::NonRenseigne, C::D},
        {"3 - Schwere", C::NonRenseigne, C::E},
        // Trailing blanks are cut, nothing else is forgiven.
        {"A1- (a) Normal      ", C::A, C::NonRenseigne},
        {"1 - Noch Zugelassen   ", C::NonRenseigne, C::C},
        {"a1- (a) normal", C::NonRenseigne, C::NonRenseigne},
        {" A1- (a) Normal", C::NonRenseigne, C::NonRenseigne},
        {"A1 - (a) Normal", C::NonRenseigne, C::NonRenseigne},
        // The further texts of the import and of the animal form's lists.
        {"A6 - Hors Allemagne", C::NonRenseigne, C::NonRenseigne},
        {"6 - Hors Allemagne", C::NonRenseigne, C::NonRenseigne},
        {"2 - Noch Zugelassen", C::NonRenseigne, C::NonRenseigne},
        {"3 - Mittlere", C::NonRenseigne, C::NonRenseigne},
        {"4 - Schwere", C::NonRenseigne, C::NonRenseigne},
        {"", C::NonRenseigne, C::NonRenseigne},
    };
    for (const Cas &c : cas) {
        const QString t = QString::fromUtf8(c.texte);
        EXPECT_EQ(classeHanches(t), c.hanches) << c.texte;
        EXPECT_EQ(classeCoudes(t), c.coudes) << c.texte;
    }
}

// Percentages are rounded half up to two places; when nothing is graded the result is "0,00" even
// with a non-zero count, as with 3 over 0.
TEST(BilanHdEd, PercentagesKeepTwoPlacesRoundedHalfUp)
{
    struct Cas {
        int nombre, renseignes;
        const char *attendu;
    };
    const Cas cas[] = {
        {1, 32, "3,13"}, // 3,125: rounded up, not cut
        {1, 3, "33,33"}, {2, 3, "66,67"}, {1, 1, "100,00"}, {0, 5, "0,00"},
        {0, 0, "0,00"},  {3, 0, "0,00"},  {2, 62, "3,23"},  {31, 62, "50,00"},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(pourcentageDysplasie(c.nombre, c.renseignes).toString(), QString::fromUtf8(c.attendu))
            << c.nombre << " / " << c.renseignes;
}

// The number of ancestors is 2 + 4 + ... up to the depth, so 3 generations give 14; any depth
// outside 1 to 5 gives the 62 of five generations.
TEST(BilanHdEd, GenerationsGiveTheirNumberOfAncestors)
{
    const std::pair<int, int> cas[] = {{1, 2}, {2, 6}, {3, 14}, {4, 30}, {5, 62}, {0, 62}, {6, 62}, {-1, 62}};
    for (const auto &[generations, individus] : cas)
        EXPECT_EQ(individusPour(generations), individus) << generations;
}

// Each depth from 1 to 5 over the same full tree; at depth 3 the hips are 2 A, 4 B and 8 C among
// 14 graded, giving 14,29, 28,57 and 57,14.
TEST(BilanHdEd, FullFiveGenerationPedigreeOverEachDepth)
{
    struct Cas {
        int generations;
        int individus;
        std::array<int, 6> hd;
        std::array<QString, 3> pcHd;
        std::array<int, 6> ed;
    };
    const Cas cas[] = {
        {1, 2, {2, 0, 0, 0, 0, 0}, {"100,00", "0,00", "0,00"}, {1, 0, 0, 0, 0, 1}},
        {2, 6, {2, 4, 0, 0, 0, 0}, {"33,33", "66,67", "0,00"}, {3, 0, 0, 0, 0, 3}},
        {3, 14, {2, 4, 8, 0, 0, 0}, {"14,29", "28,57", "57,14"}, {7, 0, 0, 0, 0, 7}},
        {4, 30, {2, 4, 8, 16, 0, 0}, {"6,67", "13,33", "26,67"}, {15, 0, 0, 0, 0, 15}},
        {5, 62, {2, 4, 8, 16, 32, 0}, {"3,23", "6,45", "12,90"}, {31, 0, 0, 0, 0, 31}},
    };
    SourcePedigreeMemoire source = arbreComplet();
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.generations);
        const BilanHdEd b = calculerBilanHdEd(source, 102, 103, c.generations);
        EXPECT_EQ(b.etat, BilanHdEd::Etat::Complet);
        EXPECT_EQ(b.generations, c.generations);
        EXPECT_EQ(b.individus, c.individus);
        EXPECT_EQ(nombres(b.hanches), c.hd);
        EXPECT_EQ(pourcentages(b.hanches), c.pcHd);
        EXPECT_EQ(nombres(b.coudes), c.ed);
        // Every graded elbow is in class A.
        EXPECT_EQ(pourcentages(b.coudes), (std::array<QString, 3>{"100,00", "0,00", "0,00"}));
    }
    // The heap order: slot i holds the ancestor 100 + i up to the last slot.
    const BilanHdEd b = calculerBilanHdEd(source, 102, 103, 5);
    for (int i = 2; i <= 63; ++i)
        EXPECT_EQ(b.ascendants[size_t(i)], 100 + i) << i;
    // Computing again with fewer generations gives the first count again.
    EXPECT_EQ(nombres(calculerBilanHdEd(source, 102, 103, 2).hanches), (std::array<int, 6>{2, 4, 0, 0, 0, 0}));
}

TEST(BilanHdEd, FirstGenerationEdgeCases)
{
    SourcePedigreeMemoire source;
    source.ajouter(10, animal(0, 0, kHdA, kEdA));
    source.ajouter(11, animal(0, 0, QString(), QString()));

    // No sire and no dam: two ancestors not given on each side.
    BilanHdEd b = calculerBilanHdEd(source, 0, 0, 1);
    EXPECT_EQ(nombres(b.hanches), (std::array<int, 6>{0, 0, 0, 0, 0, 2}));
    EXPECT_EQ(nombres(b.coudes), (std::array<int, 6>{0, 0, 0, 0, 0, 2}));
    EXPECT_EQ(b.individus, 2);
    EXPECT_EQ(pourcentages(b.hanches), (std::array<QString, 3>{"0,00", "0,00", "0,00"}));
    // Parent ids of 0 are not looked up, so no read reaches the source.
    EXPECT_EQ(source.lectures(), 0);

    // A graded sire and a dam without results.
    b = calculerBilanHdEd(source, 10, 11, 1);
    EXPECT_EQ(nombres(b.hanches), (std::array<int, 6>{1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(pourcentages(b.hanches), (std::array<QString, 3>{"100,00", "0,00", "0,00"}));
    EXPECT_EQ(nombres(b.coudes), (std::array<int, 6>{1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(pourcentages(b.coudes), (std::array<QString, 3>{"100,00", "0,00", "0,00"}));
}

// Any sire id of 0 or below, or one the source does not hold, leaves slot 2 and the slots of the
// sire's parents unknown; the dam's line is still counted, each of A, B and C once among three
// graded.
TEST(BilanHdEd, AnUnknownOrDeletedSireMakesHisWholeLineUnknown)
{
    SourcePedigreeMemoire source;
    source.ajouter(20, animal(21, 22, kHdA, kEdA));
    source.ajouter(21, animal(0, 0, kHdB, kEdC));
    source.ajouter(22, animal(0, 0, kHdC, kEdC));
    // 0 and less: no sire recorded; 999: a sire deleted after it was linked.
    for (const qint32 pere : {0, -4, 999}) {
        SCOPED_TRACE(pere);
        const BilanHdEd b = calculerBilanHdEd(source, pere, 20, 2);
        EXPECT_EQ(b.etat, BilanHdEd::Etat::Complet);
        EXPECT_EQ(b.individus, 6);
        EXPECT_EQ(nombres(b.hanches), (std::array<int, 6>{1, 1, 1, 0, 0, 3}));
        EXPECT_EQ(pourcentages(b.hanches), (std::array<QString, 3>{"33,33", "33,33", "33,33"}));
        EXPECT_EQ(nombres(b.coudes), (std::array<int, 6>{1, 0, 2, 0, 0, 3}));
        // Elbows: 20 is "0 - Normal" (A) and both 21 and 22 are "1 - Noch Zugelassen" (C), so 1
        // over 3 and 2 over 3.
        EXPECT_EQ(pourcentages(b.coudes), (std::array<QString, 3>{"33,33", "0,00", "66,67"}));
        EXPECT_EQ(b.ascendants[4], 0);
        EXPECT_EQ(b.ascendants[5], 0);
    }
    // A deleted grandparent: counted unknown, and so are its parents.
    source.ajouter(30, animal(999, 22, kHdA, kEdA));
    const BilanHdEd b = calculerBilanHdEd(source, 30, 0, 3);
    // The deleted id stays in its slot, but nothing is read above it, so slot 8, its sire's slot,
    // holds 0.
    EXPECT_EQ(b.ascendants[4], 999);
    EXPECT_EQ(b.ascendants[8], 0);
    // Only 30 (A) and its dam 22 in slot 5 (C) are graded; the other 12 of the 14 slots are
    // unknown.
    EXPECT_EQ(nombres(b.hanches), (std::array<int, 6>{1, 0, 1, 0, 0, 12}));
}

// Ancestor 20 fills slots 4 and 6 and his dam 30 fills slots 9 and 13; each slot is counted, so A
// and E are each counted twice.
TEST(BilanHdEd, ACommonAncestorCountsForEverySlotItFills)
{
    SourcePedigreeMemoire source;
    source.ajouter(10, animal(20, 0, QString(), QString()));
    source.ajouter(11, animal(20, 0, QString(), QString()));
    source.ajouter(20, animal(0, 30, kHdA, kEdA)); // sire of both parents
    source.ajouter(30, animal(0, 0, kHdE, QStringLiteral("3 - Schwere")));
    const BilanHdEd b = calculerBilanHdEd(source, 10, 11, 3);
    EXPECT_EQ(b.ascendants[4], 20);
    EXPECT_EQ(b.ascendants[6], 20);
    EXPECT_EQ(b.ascendants[9], 30);
    EXPECT_EQ(b.ascendants[13], 30);
    EXPECT_EQ(nombres(b.hanches), (std::array<int, 6>{2, 0, 0, 0, 2, 10}));
    EXPECT_EQ(pourcentages(b.hanches), (std::array<QString, 3>{"50,00", "0,00", "0,00"}));
    // The two parents and every empty slot make up the 10 not given; the elbow text "3 - Schwere"
    // is class E.
    EXPECT_EQ(nombres(b.coudes), (std::array<int, 6>{2, 0, 0, 0, 2, 10}));
}

// Starting from a recorded animal summarises the ancestors above it, so a sibling with the same
// parents matches the puppy at each depth; the sibling's own grades are not counted.
TEST(BilanHdEd, APuppyIsSummarisedFromItsParentsLikeItsSiblingInTheStock)
{
    SourcePedigreeMemoire source = arbreComplet();
    source.ajouter(5000, animal(102, 103, kHdC, kEdC)); // a full sibling kept for breeding
    for (int g = 1; g <= 5; ++g) {
        const BilanHdEd chiot = calculerBilanHdEd(source, 102, 103, g);
        const BilanHdEd frere = calculerBilanHdEdReproducteur(source, 5000, g);
        EXPECT_EQ(nombres(chiot.hanches), nombres(frere.hanches)) << g;
        EXPECT_EQ(nombres(chiot.coudes), nombres(frere.coudes)) << g;
        EXPECT_EQ(pourcentages(chiot.hanches), pourcentages(frere.hanches)) << g;
        EXPECT_EQ(chiot.ascendants, frere.ascendants) << g;
    }
    // A start animal that names no record: nothing known above it.
    const BilanHdEd inconnu = calculerBilanHdEdReproducteur(source, 4999, 2);
    EXPECT_EQ(inconnu.etat, BilanHdEd::Etat::DepartInconnu);
    // With the start animal unknown, all six ancestors of two generations count as not given.
    EXPECT_EQ(nombres(inconnu.hanches), (std::array<int, 6>{0, 0, 0, 0, 0, 6}));
}

TEST(BilanHdEd, AFailedReadIsReportedAndCountedUnknown)
{
    // A source whose read of id 21 fails and which reads every other id from memory.
    struct SourceEnPanne : SourcePedigreeMemoire {
        Lecture lire(qint32 id, AscendantDysplasie &a) override
        {
            return id == 21 ? Lecture::Echec : SourcePedigreeMemoire::lire(id, a);
        }
    } source;
    source.ajouter(20, animal(21, 22, kHdA, kEdA));
    source.ajouter(22, animal(0, 0, kHdB, kEdA));
    // The failure is reported in etat and idEnEchec, the computation goes on, and slot 4 is
    // counted unknown with slots 3, 6 and 7: 20 is A, 22 is B.
    const BilanHdEd b = calculerBilanHdEd(source, 20, 0, 2);
    EXPECT_EQ(b.etat, BilanHdEd::Etat::EchecLecture);
    EXPECT_EQ(b.idEnEchec, 21);
    EXPECT_EQ(nombres(b.hanches), (std::array<int, 6>{1, 1, 0, 0, 0, 4}));
}

// --- The breeding-animal table as the source ---------------------------------

TEST(BilanHdEdTable, ReadsAncestorsByIdWithoutMovingTheCallersBuffer)
{
    // Needs real tables: a temporary folder, the breeding data created without error, and a data
    // set filled through the test helper.
    testsupport::TempProgramFolder folder;
    ASSERT_EQ(common::creerDonneesElevage(), 0);
    rt::db::TableSet tables;
    testsupport::KennelData data(tables);
    rt::db::Table &rep = data.table(common::REPRODUCTEURS());
    // Ids above 16 bits stay whole.
    data.animal({.id = 300000, .nom = "Urus", .affixe = "du Val", .hanches = kHdA, .coudes = kEdA, .more = {{"AFFIXEPLACE", "B"}}})
        .animal({.id = 2, .nom = "Bella", .hanches = kHdB + "   ", .coudes = kEdC})
        .animal({.id = 3, .nom = "Cador", .hanches = kHdD})
        .animal({.id = 4, .nom = "Dina", .pere = 300000, .mere = 2})
        .animal({.id = 5, .nom = "Eros", .pere = 3, .hanches = kHdE, .coudes = kEdA})
        .animal({.id = 6, .nom = "Fax", .pere = 5, .mere = 4, .affixe = "des Monts", .more = {{"AFFIXEPLACE", "A"}}});
    // Cador is deleted; Eros keeps him as sire.
    rep.record().clear();
    rep.setInteger("ID", 3);
    ASSERT_EQ(rep.get("KEY_ID"), 0);
    ASSERT_EQ(rep.deleteRecord(), 0);
    // The caller's buffer holds Fax, its highlighted row.
    rep.record().clear();
    rep.setInteger("ID", 6);
    ASSERT_EQ(rep.get("KEY_ID"), 0);

    // The source reads through its own alias table, so rep's buffer and position stay on Fax.
    rt::db::Table &rap = tables[common::REPROD_ALIAS_PEDIGREE()];
    ASSERT_EQ(rap.open(), 0);
    SourcePedigreeTable source(rap);

    AscendantDysplasie a;
    ASSERT_EQ(source.lire(300000, a), SourcePedigree::Lecture::Lu);
    EXPECT_EQ(a.nomComplet, QStringLiteral("du Val Urus"));
    // A deleted animal reads as Inconnu, not as a failure.
    EXPECT_EQ(source.lire(3, a), SourcePedigree::Lecture::Inconnu);
    ASSERT_EQ(source.lire(6, a), SourcePedigree::Lecture::Lu);
    EXPECT_EQ(a.nomComplet, QStringLiteral("Fax des Monts"));

    const BilanHdEd b = calculerBilanHdEdReproducteur(source, 6, 2);
    EXPECT_EQ(b.etat, BilanHdEd::Etat::Complet);
    // Slots: 2 Eros (E/A), 3 Dina (none), 4 Cador (deleted), 5 none,
    // 6 Urus (A/A), 7 Bella (B/C).
    EXPECT_EQ(b.ascendants[6], 300000);
    EXPECT_EQ(nombres(b.hanches), (std::array<int, 6>{1, 1, 0, 0, 1, 3}));
    EXPECT_EQ(nombres(b.coudes), (std::array<int, 6>{2, 0, 1, 0, 0, 3}));
    // Elbows: Eros and Urus are A and Bella is C among three graded, so 66,67 and 33,33.
    EXPECT_EQ(pourcentages(b.coudes), (std::array<QString, 3>{"66,67", "0,00", "33,33"}));

    EXPECT_EQ(rep.integer("ID"), 6);
    EXPECT_EQ(rep.text("NOM"), QStringLiteral("Fax"));
    EXPECT_EQ(rep.next(), rt::db::kNotAvailable); // still at Fax, the last row
}
