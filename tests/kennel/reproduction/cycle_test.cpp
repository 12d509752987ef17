// The rules of a female's cycle as tables: the statistics pass, the totals,
// the heat form's formulas and checks, the averages of gestation and matings.
#include "kennel/reproduction/cycle.h"

#include "runtime/date.h"

#include <gtest/gtest.h>

using namespace kennel::reproduction;
using kennel::EtatReproduction;

namespace {

// Converts a calendar date to the integer day number the cycle code stores, so adding n to a
// result moves n days later.
qint32 jour(int y, int m, int d) { return rt::date::fromYmd(y, m, d); }

// Builds a heat with only the listed fields set; a zero ovulation means none was entered, and a
// zero length lets statistiques derive it from the ovulation.
Chaleur chaleur(qint32 id, qint32 debut, qint32 ovulation = 0, int duree = 0, int moyenneDuree = 0)
{
    Chaleur c;
    c.id = id;
    c.debut = debut;
    c.ovulation = ovulation;
    c.duree = duree;
    c.moyenneDuree = moyenneDuree;
    return c;
}

} // namespace

TEST(StatistiquesChaleurs, ThreeHeatsGiveTheDefaultThenRealIntervalsWithTruncatedAverages)
{
    // Intervals of 184 then 181 days between the three starts.
    const qint32 a = jour(2021, 3, 1), b = a + 184, c3 = b + 181;
    // Only the first heat has a length already stored; the other two get theirs from the
    // ovulation, so 10 and 13 days.
    std::vector<Chaleur> h{chaleur(1, a, a + 12, 12, 12), chaleur(2, b, b + 10), chaleur(3, c3, c3 + 13)};
    // The call fills the per-heat fields of h itself and returns the figures of the last heat.
    const Statistiques s = statistiques(h);
    // First heat: 182 / 182 / start + 182, its own length kept.
    EXPECT_EQ(h[0].ecart, 182);
    EXPECT_EQ(h[0].moyenneEcart, 182);
    EXPECT_EQ(h[0].prochaines, a + 182);
    EXPECT_EQ(h[0].duree, 12);
    EXPECT_EQ(h[0].moyenneDuree, 12);
    // The second heat's interval is its start minus the first start; its averages are its own
    // values, because the first heat's default 182 and its length 12 do not enter the averages.
    EXPECT_EQ(h[1].ecart, 184);
    EXPECT_EQ(h[1].moyenneEcart, 184);
    EXPECT_EQ(h[1].duree, 10);
    EXPECT_EQ(h[1].moyenneDuree, 10);
    EXPECT_EQ(h[2].ecart, 181);
    EXPECT_EQ(h[2].moyenneEcart, 182); // (184 + 181) / 2 = 182.5 truncated
    EXPECT_EQ(h[2].moyenneDuree, 11);  // (10 + 13) / 2
    // Next heat expected at the last start plus the truncated average interval, c3 + 182.
    EXPECT_EQ(h[2].prochaines, c3 + 182);
    // The returned figures repeat those of the last heat, and precedent is its start.
    EXPECT_EQ(s.moyenneEcart, 182);
    EXPECT_EQ(s.prochaines, c3 + 182);
    EXPECT_EQ(s.moyenneDuree, 11);
    EXPECT_EQ(s.precedent, c3);
}

TEST(StatistiquesChaleurs, CasesOfOvulationAndHistory)
{
    const qint32 a = jour(2022, 1, 10);
    // duree2 is the expected length of the second heat, or -1 when there is no second heat to
    // check.
    struct Cas {
        const char *name;
        std::vector<Chaleur> chaleurs;
        int duree2, moyenneEcart, moyenneDuree;
        qint32 prochaines;
    };
    const Cas cases[] = {
        // Ovulation on the start, before it, or not entered: 15 days.
        {"same day", {chaleur(1, a), chaleur(2, a + 200, a + 200)}, 15, 200, 15, a + 400},
        {"before", {chaleur(1, a), chaleur(2, a + 200, a + 190)}, 15, 200, 15, a + 400},
        {"none", {chaleur(1, a), chaleur(2, a + 200, 0)}, 15, 200, 15, a + 400},
        {"after", {chaleur(1, a), chaleur(2, a + 200, a + 209)}, 9, 200, 9, a + 400},
        // One heat: the defaults; its stored average length stays.
        {"one heat", {chaleur(1, a, a + 15, 15, 15)}, -1, 182, 15, a + 182},
        {"none at all", {}, -1, 0, 0, 0},
    };
    for (const Cas &c : cases) {
        // Each case works on a copy, since statistiques rewrites the vector it is given.
        std::vector<Chaleur> h = c.chaleurs;
        const Statistiques s = statistiques(h);
        // Guards h[1] for the one-heat and empty cases.
        if (c.duree2 >= 0) {
            EXPECT_EQ(h[1].duree, c.duree2) << c.name;
        }
        EXPECT_EQ(s.moyenneEcart, c.moyenneEcart) << c.name;
        EXPECT_EQ(s.moyenneDuree, c.moyenneDuree) << c.name;
        EXPECT_EQ(s.prochaines, c.prochaines) << c.name;
    }
}

TEST(StatistiquesChaleurs, RunTwiceGivesTheSameValues)
{
    const qint32 a = jour(2020, 5, 1);
    // The third heat's ovulation falls before its start, which exercises the 15-day rule on both
    // passes.
    std::vector<Chaleur> h{chaleur(1, a, a + 11, 11, 11), chaleur(2, a + 190, a + 200), chaleur(3, a + 370, a + 365)};
    const Statistiques first = statistiques(h);
    // A snapshot of the first pass's output; the second pass must find nothing left to change,
    // which needs Chaleur's operator==.
    const std::vector<Chaleur> once = h;
    const Statistiques second = statistiques(h);
    EXPECT_EQ(h, once);
    EXPECT_EQ(first.moyenneEcart, second.moyenneEcart);
    EXPECT_EQ(first.prochaines, second.prochaines);
    EXPECT_EQ(first.moyenneDuree, second.moyenneDuree);
}

TEST(TotauxChaleurs, CountSumsLatestStartAndId)
{
    const qint32 a = jour(2021, 3, 1);
    // Ids 4 and 9, so derniere must be the id of the last heat, not a count.
    std::vector<Chaleur> h{chaleur(4, a, a + 12, 12), chaleur(9, a + 184, a + 194, 10)};
    // totaux only sums the ecart fields, so statistiques has to fill them first; the first heat
    // then contributes its default 182.
    statistiques(h);
    const Totaux t = totaux(h);
    EXPECT_EQ(t.nombre, 2);
    EXPECT_EQ(t.totalEcart, 182 + 184);
    // Lengths 12 + 10.
    EXPECT_EQ(t.totalDuree, 22);
    EXPECT_EQ(t.precedent, a + 184);
    EXPECT_EQ(t.derniere, 9);

    EtatReproduction etat;
    // Empty totals still write a full state: no heats recorded and the default gestation average.
    appliquer(etat, totaux({}));
    EXPECT_EQ(etat.NBENREGCHALEURS, 0);
    EXPECT_EQ(etat.MOYENNEDUREEGESTATION, 62); // the empty-list step
}

TEST(FormulaireChaleurs, FirstHeatThenOneHundredEightyOneDaysLater)
{
    const qint32 a = jour(2023, 2, 1);
    // First heat: nothing listed.
    EtatReproduction etat;
    Chaleur c;
    primerChaleur(c, etat);
    EXPECT_EQ(c.debut, 0);
    c.debut = a;
    calculer(c, etat, true);
    EXPECT_EQ(c.ecart, 182);
    EXPECT_EQ(c.moyenneEcart, 182);
    EXPECT_EQ(c.prochaines, a + 182);
    EXPECT_EQ(etat.MOYENNEDUREEOESTRUS, 15);
    // With no ovulation entered, etapeOvulation proposes the start plus the state's average
    // length.
    etapeOvulation(c, etat);
    EXPECT_EQ(c.ovulation, a + 15); // start + the average length
    // verifier returns an empty result when every check passes; ASSERT stops the test instead of
    // accepting a refused heat.
    ASSERT_FALSE(verifier(c, etat.DATEPRECEDENTPROOESTRUS));
    // accepter stores the length from ovulation minus start (15) and writes the averages and the
    // next expected date into the state.
    accepter(c, etat, true);
    EXPECT_EQ(c.duree, 15);
    EXPECT_EQ(c.moyenneDuree, 15);
    EXPECT_EQ(etat.MOYENNEECARTCHALEURS, 182);
    EXPECT_EQ(etat.DATEPROCHAINESCHALEURS, a + 182);

    // The list then holds it: a second heat 181 days later.
    std::vector<Chaleur> h{c};
    // Mirrors what the list does after a save: recompute the heats, then copy their totals into
    // the state the form reads.
    statistiques(h);
    appliquer(etat, totaux(h));
    Chaleur d;
    primerChaleur(d, etat);
    EXPECT_EQ(d.debut, a + 182); // the expected heat proposed
    d.debut = a + 181;
    calculer(d, etat, true);
    EXPECT_EQ(d.ecart, 181);
    EXPECT_EQ(d.moyenneEcart, 181); // (182 + 181 - 182) / 1
    EXPECT_EQ(d.prochaines, a + 181 + 181);
    // Ovulation 11 days after the start, so the length is 11 and the average is taken over both
    // stored lengths.
    d.ovulation = a + 181 + 11;
    etapeOvulation(d, etat);
    EXPECT_EQ(d.duree, 11);
    EXPECT_EQ(d.moyenneDuree, 13); // (15 + 11) / 2
}

// A start emptied while typing: nothing is counted from it, neither the
// ovulation proposed (a day of 1801) nor a length from no start.
TEST(FormulaireChaleurs, NoStartCountsNothing)
{
    EtatReproduction etat;
    // Averages and counts are present, so only the missing start can stop a proposal or a length.
    etat.MOYENNEDUREEOESTRUS = 15;
    etat.TOTALDUREEOESTRUS = 30;
    etat.NBENREGCHALEURS = 2;
    Chaleur c;
    etapeOvulation(c, etat);
    EXPECT_EQ(c.ovulation, 0);
    c.ovulation = jour(2023, 2, 12);
    etapeOvulation(c, etat);
    EXPECT_EQ(c.duree, 0);
    EXPECT_EQ(c.moyenneDuree, 0);
}

TEST(FormulaireChaleurs, ChangeTakesTheHeatOutOfTheTotals)
{
    const qint32 a = jour(2023, 2, 1);
    // The second heat is 190 days after the first, with ovulation 12 days after its start.
    std::vector<Chaleur> h{chaleur(1, a, a + 15, 15, 15), chaleur(2, a + 190, a + 202)};
    statistiques(h);
    EtatReproduction etat;
    // The state now totals ecart 182 + 190 and lengths 15 + 12.
    appliquer(etat, totaux(h));
    Chaleur c = h[1];
    // Taking the heat being changed out of the totals leaves only the first heat: its start as the
    // previous one, 182 and 15.
    retirerDesTotaux(etat, c);
    EXPECT_EQ(etat.DATEPRECEDENTPROOESTRUS, a);
    EXPECT_EQ(etat.TOTALECARTCHALEURS, 182);
    EXPECT_EQ(etat.TOTALDUREEOESTRUS, 15);
    c.debut = a + 200;
    // Recomputing with the new start: interval 200, averaged with the remaining 182 to give 191.
    calculer(c, etat, false);
    EXPECT_EQ(c.ecart, 200);
    EXPECT_EQ(c.moyenneEcart, (182 + 200) / 2);
    // The ovulation now before start + average length moves to it.
    EXPECT_EQ(c.ovulation, a + 200 + c.moyenneDuree);
}

TEST(FormulaireChaleurs, TheChecksInOrder)
{
    const qint32 p = jour(2023, 1, 1);
    struct Cas {
        const char *name;
        // precedent is the previous heat's start, 0 when there is none.
        qint32 debut, ovulation, fin, precedent;
        // The name of the refused field, which tells the form where to send the user.
        const char *champ; // nullptr: accepted
    };
    // The cases show the limits: the start at least 30 days after the previous start, ovulation at
    // most 30 days after the start, the end at most 30 days after ovulation, and an end requiring
    // an ovulation; an ovulation before the start passes.
    const Cas cases[] = {
        {"start 30 days after", p + 30, p + 40, p + 50, p, nullptr},
        {"start 29 days after", p + 29, p + 40, p + 50, p, "DATEPROOESTRUS"},
        {"empty start", 0, 0, 0, 0, "DATEPROOESTRUS"},
        {"ovulation 30 days after start", p, p + 30, 0, 0, nullptr},
        {"ovulation 31 days after start", p, p + 31, 0, 0, "DATEOESTRUS"},
        {"ovulation before start", p, p - 3, 0, 0, nullptr},
        {"end 30 days after ovulation", p, p + 10, p + 40, 0, nullptr},
        {"end 31 days after ovulation", p, p + 10, p + 41, 0, "DATEMETROESTRUS"},
        {"end without ovulation", p, 0, p + 5, 0, "DATEMETROESTRUS"},
    };
    for (const Cas &c : cases) {
        Chaleur h;
        h.debut = c.debut;
        h.ovulation = c.ovulation;
        h.fin = c.fin;
        const auto refus = verifier(h, c.precedent);
        if (!c.champ) {
            EXPECT_FALSE(refus) << c.name;
            continue;
        }
        // ASSERT rather than EXPECT, because the next line dereferences the refusal.
        ASSERT_TRUE(refus) << c.name;
        EXPECT_EQ(refus->champ, QString::fromLatin1(c.champ)) << c.name;
    }
    // A default heat, start 0, is refused with this exact message text.
    Chaleur h;
    EXPECT_EQ(verifier(h, 0)->message,
              QString::fromUtf8("Date du début des chaleurs incompatible || avec celle des précédentes chaleurs!"));
}

TEST(FormulaireChaleurs, AnOvulationBeforeTheStartStoresFifteenDays)
{
    const qint32 a = jour(2023, 6, 1);
    EtatReproduction etat;
    Chaleur c;
    c.debut = a;
    // Ovulation two days before the start: the stored length becomes 15, not -2.
    c.ovulation = a - 2;
    calculer(c, etat, true);
    accepter(c, etat, true);
    EXPECT_EQ(c.duree, 15);
    EXPECT_EQ(c.moyenneDuree, 15);
}

TEST(MoyennesReproduction, GestationAndMatingDates)
{
    // Zero entries are left out; when nothing remains the default 62 is returned.
    EXPECT_EQ(moyenneGestation({}), 62);
    EXPECT_EQ(moyenneGestation({0, 0}), 62);
    EXPECT_EQ(moyenneGestation({60, 0, 63}), 61); // 61.5 truncated, the blank one left out
    EXPECT_EQ(dateMoyenne({}), 0);
    // (100 + 103) / 2 = 101.5, truncated to 101, the zero again left out; an empty list gives 0.
    EXPECT_EQ(dateMoyenne({100, 0, 103}), 101);
}
