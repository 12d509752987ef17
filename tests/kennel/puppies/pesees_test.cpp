// The one rule of a puppy's weighings as a table: weighings added out of
// date order, a back-dated one, a deleted one; the stored differences after
// rewriting them are the rule's, and with positive weights they add up to
// the last weight minus the first.
#include "kennel/puppies/pesees.h"

#include "common/tables/declarations.h"
#include "tests/kennel/breeding_folder.h"
#include "tests/support/kennel_data.h"

using kennel::pesees::Pesee;

namespace {

// Checks the weighing rule of kennel::pesees in two ways: directly on small vectors of Pesee, and
// through the table. In the table tests, rows of CHIOTS_POIDS are written for a fresh puppy per
// case and one may be deleted; reecrireDifferences and then lire run through the alias table. Each
// stored difference is expected to be the weight minus the previous weight in date order, whatever
// order the rows were added in. It is expected to be zero for the first weighing and after a zero
// weight. The gain figures and the signed age are checked as tables of cases too.
struct Cas {
    const char *nom;
    std::vector<std::pair<qint32, qint64>> ajouts; // (day, grams) in the order added
    int supprime;                                  // index of `ajouts` deleted afterwards, -1 none
    std::vector<qint64> poids, differences;        // in date order
};

class Pesees : public testsupport::BreedingFolder {
protected:
    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
};

} // namespace

// The vector is out of date order on purpose, and only a weighing strictly before the date counts.
// At day 20 the answer is the day-10 500, not the day-20 700. At day 25 with 3 passed, the
// weighing whose last field is 3 (day 20) is skipped, giving 500.
TEST(PeseesRegle, PreviousWeightAndDifference)
{
    const std::vector<Pesee> p{{30, 900, 0, 1}, {10, 500, 0, 2}, {20, 700, 0, 3}};
    const std::tuple<qint32, qint64, qint64> cas[] = {
        {5, 0, 0}, {10, 0, 0}, {11, 0, 500}, {20, 0, 500}, {25, 0, 700}, {25, 3, 500}, {31, 0, 900}};
    for (auto [date, sauf, attendu] : cas)
        EXPECT_EQ(kennel::pesees::poidsPrecedent(p, date, sauf), attendu) << date << " " << sauf;
    // A previous weight of zero gives a difference of zero rather than the whole weight; 600 after
    // 650 gives -50.
    EXPECT_EQ(kennel::pesees::difference(650, 0), 0);
    EXPECT_EQ(kennel::pesees::difference(600, 650), -50);
}

TEST_F(Pesees, TheStoredDifferencesFollowTheDateOrder)
{
    const Cas cas[] = {
        {"in order", {{100, 500}, {101, 650}, {102, 600}}, -1, {500, 650, 600}, {0, 150, -50}},
        {"out of order", {{102, 600}, {100, 500}, {101, 650}}, -1, {500, 650, 600}, {0, 150, -50}},
        {"back-dated insert", {{100, 500}, {110, 900}, {105, 700}}, -1, {500, 700, 900}, {0, 200, 200}},
        {"before the first", {{100, 500}, {110, 900}, {90, 400}}, -1, {400, 500, 900}, {0, 100, 400}},
        {"middle deleted", {{100, 500}, {105, 700}, {110, 900}}, 1, {500, 900}, {0, 400}},
        {"first deleted", {{100, 500}, {105, 700}, {110, 900}}, 0, {700, 900}, {0, 200}},
        {"a zero weight", {{100, 0}, {105, 700}, {110, 900}}, -1, {0, 700, 900}, {0, 0, 200}},
    };
    // Each case gets its own puppy number, 1 to 7, so rows of earlier cases never enter a later
    // rewrite.
    qint32 chiot = 0;
    for (const Cas &c : cas) {
        ++chiot;
        rt::db::Table &chp = data.table(common::CHIOTS_POIDS());
        std::vector<qint64> positions;
        for (auto [jour, poids] : c.ajouts) {
            // Differences stored wrong on purpose: the rewrite mends them.
            data.row(common::CHIOTS_POIDS(), {{"IDCHIOT", chiot}, {"DATEPESEE", jour}, {"POIDS", poids}, {"DIFFERENCE", 12345}});
            // The position of each row written is kept so that the one named by supprime can be
            // fetched again and deleted.
            positions.push_back(chp.position().row);
        }
        if (c.supprime >= 0) {
            ASSERT_EQ(chp.reget(rt::db::Position{positions[size_t(c.supprime)]}), 0);
            ASSERT_EQ(chp.deleteRecord(), 0);
        }
        // The rewrite and the read go through the alias table, not the table the rows were written
        // through; it is opened in the first case and stays open for the others.
        rt::db::Table &alias = tables[common::CHIOTS_POIDS_ALIAS()];
        ASSERT_EQ(alias.isOpen() ? 0 : alias.open(), 0);
        ASSERT_EQ(kennel::pesees::reecrireDifferences(alias, chiot), 0) << c.nom;
        const std::vector<Pesee> lues = kennel::pesees::lire(alias, chiot);
        std::vector<qint64> poids, differences;
        for (const Pesee &p : lues) {
            poids.push_back(p.poids);
            differences.push_back(p.difference);
        }
        EXPECT_EQ(poids, c.poids) << c.nom;
        EXPECT_EQ(differences, c.differences) << c.nom;
        // Skipped when the first weight is zero: in "a zero weight" the differences add to 200,
        // not 900 - 0, because the 700 that follows the zero weight gets a difference of zero.
        if (c.poids.front() > 0) {
            qint64 somme = 0;
            for (qint64 d : differences)
                somme += d;
            EXPECT_EQ(somme, c.poids.back() - c.poids.front()) << c.nom;
        }
    }
    // Another puppy's weighings are left alone.
    EXPECT_EQ(kennel::pesees::lire(tables[common::CHIOTS_POIDS_ALIAS()], 99).size(), 0u);
}

TEST(PeseesRegle, GainTotalCountAndMean)
{
    struct Cas {
        const char *nom;
        std::vector<qint64> differences;
        qint64 total, nombre, moyenne;
    };
    // The expected means are the total over one fewer than the count, halves away from zero: 300/2
    // = 150, 201/2 = 100.5 -> 101, 3/2 = 1.5 -> 2, -101/2 = -50.5 -> -51. With fewer than two
    // weighings the mean is 0.
    const Cas cas[] = {
        {"aucune", {}, 0, 0, 0},
        {"une seule", {0}, 0, 1, 0},
        {"300/420/600", {0, 120, 180}, 300, 3, 150},
        {"moyenne arrondie au gramme", {0, 100, 101}, 201, 3, 101},
        {"moitié vers le haut", {0, 1, 2}, 3, 3, 2},
        {"perte", {0, -50, -51}, -101, 3, -51},
    };
    for (const Cas &c : cas) {
        std::vector<Pesee> p;
        qint32 jour = 100;
        for (qint64 d : c.differences)
            p.push_back({jour++, 500, d, 0});
        const kennel::pesees::Gain g = kennel::pesees::gain(p);
        EXPECT_EQ(g.total, c.total) << c.nom;
        EXPECT_EQ(g.nombre, c.nombre) << c.nom;
        EXPECT_EQ(g.moyenne, c.moyenne) << c.nom;
    }
}

TEST(PeseesRegle, AgeKeepsItsSign)
{
    // age is the weighing day minus the birth day, kept negative when weighed before birth: 997 -
    // 1000 = -3.
    const std::tuple<qint32, qint32, qint64> cas[] = {{1000, 1012, 12}, {1000, 1000, 0}, {1000, 997, -3}};
    for (auto [naissance, pesee, attendu] : cas)
        EXPECT_EQ(kennel::pesees::age(naissance, pesee), attendu) << pesee;
}
