// The rules of a whelping and its litter as tables: gestation, the checks,
// the rows of a litter, the plan of a changed litter.
#include "kennel/reproduction/portee.h"

#include "common/tables/declarations.h"
#include "kennel/reproduction/cycle.h"
#include "runtime/date.h"

#include <gtest/gtest.h>

using namespace kennel::reproduction;

namespace {
// Wraps a UTF-8 literal so that expected texts with accents, such as "Césarienne" or "Mâle n° ",
// compare equal to the QString values the code returns.
QString u(const char *s) { return QString::fromUtf8(s); }
// A day number: the cases add or subtract whole days, so S + 63 is the date 63 days after the mean
// mating.
const qint32 S = rt::date::fromYmd(2024, 1, 10); // the mean mating date
} // namespace

TEST(Portee, GestationAndItsAverage)
{
    // A whelping date after S gives its distance in days, but the "Vide" mode and a date before S
    // both give 0.
    const struct {
        const char *name;
        qint32 date;
        const char *mode;
        int attendu;
    } cas[] = {
        {"63 days", S + 63, "Naturelle", 63},
        {"same day", S, "Césarienne", 0},
        {"an empty whelping has none", S + 63, "Vide", 0},
        {"before the mean mating date: none (not averaged)", S - 2, "Naturelle", 0},
    };
    for (const auto &c : cas)
        EXPECT_EQ(dureeGestation(c.date, S, u(c.mode)), c.attendu) << c.name;
    // The mean is truncated: 63 and 64 give 63, since 127 / 2 is 63.5. Zero lengths are skipped,
    // and with nothing left the result falls back to 62, as {} and {0, 0} show.
    EXPECT_EQ(moyenneGestation({63, 64}), 63);
    EXPECT_EQ(moyenneGestation({0, 0}), 62);
    EXPECT_EQ(moyenneGestation({}), 62);
    EXPECT_EQ(moyenneGestation({0, 61}), 61); // a whelping without length is not counted
}

TEST(Portee, ChecksOfTheDateAndTheCounts)
{
    const QString obligatoire = u("Date de la mise bas obligatoire");
    const QString incoherente = u("Date de la mise bas incohérente par rapport aux dates de saillies");
    // A date of 0 counts as missing. The upper bound is inclusive: S + 70 passes while S + 71 gets
    // the "incohérente" message.
    EXPECT_EQ(verifierMiseBas(0, S), obligatoire);
    EXPECT_EQ(verifierMiseBas(S + 70, S), std::nullopt);
    EXPECT_EQ(verifierMiseBas(S + 71, S), incoherente);
    EXPECT_EQ(verifierMiseBas(S - 5, S), std::nullopt); // no lower bound
    // Counts from 0 to 15 inclusive are valid; both -1 and 16 are refused.
    for (const auto &[n, ok] : {std::pair{0, true}, {15, true}, {16, false}, {-1, false}})
        EXPECT_EQ(nombreChiotsValide(n), ok) << n;
}

TEST(Portee, ThreeMalesAndTwoFemalesAfterPuppy56Entry120AndLink300)
{
    const qint32 today = rt::date::fromYmd(2024, 3, 20);
    Portee p;
    p.idMiseBas = 9;
    p.idChaleurs = 4;
    p.idChienne = 3;
    p.idPere = 8;
    p.dateMiseBas = S + 63;
    p.nomPere = u("Rex du Val");
    p.nomMere = u("Perle des Bois");
    p.race = u("Beagle");
    p.affixe = u("de la Zemb");
    p.declaration = u("SCC-2024-17");
    // The same three records serve all five puppies, so each primer call must set every checked
    // field for the current puppy, or values from the one before would remain.
    rt::db::Record chiot(common::CHIOTS()), entree(common::LIVREES()), lien(common::REPROD_PROP());
    int n = 0;
    for (const char *sexe : {"M", "M", "M", "F", "F"}) {
        // Puppy ids run from 57 to 61 in the order M, M, M, F, F, and n also sets entry ids 121 to
        // 125 and link ids 301 to 305.
        const qint32 id = 57 + n;
        primerChiot(chiot, p, id, QString::fromLatin1(sexe), today);
        const bool male = QString::fromLatin1(sexe) == u("M");
        EXPECT_EQ(chiot.integer("ID"), id);
        // For example, the fourth puppy, a female with id 60, is named "Femelle n° 60".
        EXPECT_EQ(chiot.text("NOM"), (male ? u("Mâle n° ") : u("Femelle n° ")) + QString::number(id));
        EXPECT_EQ(chiot.text("SEXE"), QString::fromLatin1(sexe));
        EXPECT_EQ(chiot.text("RACE"), "Beagle"); // the stud's
        EXPECT_EQ(chiot.text("AFFIXE"), "de la Zemb");
        EXPECT_EQ(chiot.text("AFFIXEPLACE"), "A");
        EXPECT_EQ(chiot.integer("DATENAISSANCE"), S + 63);
        EXPECT_EQ(chiot.integer("IDCHALEURS"), 4);
        EXPECT_EQ(chiot.integer("ID_MISEBAS"), 9);
        EXPECT_EQ(chiot.integer("ID_PERE"), 8);
        EXPECT_EQ(chiot.integer("ID_MERE"), 3);
        EXPECT_EQ(chiot.text("NOMCOMPLETMERE"), "Perle des Bois");
        // The producer is always 1 and the client 0, whatever the litter holds.
        EXPECT_EQ(chiot.integer("ID_PRODUCTEUR"), 1);
        EXPECT_EQ(chiot.integer("ID_CLIENT"), 0);
        EXPECT_EQ(chiot.text("LOF_DOSSIER_NUM"), "SCC-2024-17");
        EXPECT_EQ(chiot.text("PHOTO"), "puppy.jpg");
        // The word, the id, the dam's name padded to 80: the heat id is cut off.
        EXPECT_EQ(chiot.text("IDENTIFICATION_NUM").trimmed(),
                  (male ? u("Mâle ") : u("Femelle ")) + QString::number(id) + u(" - Perle des Bois"));
        // The entry's dog key is 500000 plus the puppy id, so 57 becomes 500057. Its
        // identification is the puppy's first 20 characters, per the check below.
        primerEntreeChiot(entree, chiot, 121 + n, today);
        EXPECT_EQ(entree.integer("ID"), 121 + n);
        EXPECT_EQ(entree.integer("IDCHIEN"), 500057 + n);
        EXPECT_EQ(entree.text("FICHIERORIGINE"), "C");
        EXPECT_EQ(entree.integer("DATEENTREE"), S + 63);
        EXPECT_EQ(entree.text("NOM"), chiot.text("NOM"));
        EXPECT_EQ(entree.text("IDENTIFICATION_NUM").trimmed(), chiot.text("IDENTIFICATION_NUM").left(20).trimmed());
        EXPECT_EQ(entree.integer("FOURNISSEURID"), 1);
        EXPECT_EQ(entree.text("QUALITEFOURNISSEUR"), "Elevage");
        // The link gets only the puppy's id, yet it produces the same 500000 + id dog key as the
        // entry.
        primerLienChiot(lien, id, 301 + n, today);
        EXPECT_EQ(lien.integer("ID"), 301 + n);
        EXPECT_EQ(lien.integer("IDCHIEN"), 500057 + n);
        EXPECT_EQ(lien.integer("TIERSID"), 1);
        EXPECT_EQ(lien.text("ACTUEL"), "1");
        ++n;
    }
}

TEST(Portee, PlanOfAChangedLitter)
{
    // The third field is true only for 58, a male, which the cases treat as a sold puppy.
    const std::vector<ChiotPortee> portee{
        {57, "M", false}, {58, "M", true}, {59, "M", false}, {60, "F", false}, {61, "F", false}};
    const struct {
        const char *name;
        int males, femelles;
        // A plan holds the males to add, the females to add, the puppy ids to remove, and a flag.
        // The flag is set when a sold puppy would have to go, or when no puppy is wanted at all.
        PlanPortee attendu;
    } cas[] = {
        {"unchanged", 3, 2, {0, 0, {}, false}},
        {"more of both", 4, 5, {1, 3, {}, false}},
        {"one male less: the highest unsold", 2, 2, {0, 0, {59}, false}},
        {"two males less: a sold one stays", 1, 2, {0, 0, {59, 57}, false}},
        {"three males less: the sold one would go", 0, 2, {0, 0, {}, true}},
        {"females less, male more", 4, 0, {1, 0, {61, 60}, false}},
        {"\"Vide\": no puppy wanted", 0, 0, {0, 0, {}, true}},
    };
    // Removals take the highest unsold id of a sex first. Two males less gives 59 and then 57,
    // skipping the sold 58. Three less would need 58, so nothing is removed and the flag is set.
    for (const auto &c : cas)
        EXPECT_EQ(planPortee(portee, c.males, c.femelles), c.attendu) << c.name;
    // With no puppies yet, the plan adds every one asked for and removes none.
    EXPECT_EQ(planPortee({}, 2, 1), (PlanPortee{2, 1, {}, false}));
}
