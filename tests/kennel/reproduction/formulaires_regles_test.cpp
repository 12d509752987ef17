// The values of the club's forms: boxes, stud-book number, identification,
// civility, mode and sex marks, date parts, capitals.
#include "kennel/reproduction/formulaires_regles.h"

#include "runtime/date.h"

#include <gtest/gtest.h>

using namespace kennel::reproduction::formulaire;

namespace {
// Builds the expected lists from UTF-8 literals.
QStringList l(std::initializer_list<const char *> v)
{
    QStringList r;
    for (const char *s : v)
        r << QString::fromUtf8(s);
    return r;
}
// Day numbers for the date-part tests, built through QDate.
qint32 jour(int a, int m, int j) { return rt::date::fromQDate(QDate(a, m, j)); }
} // namespace

TEST(FormulaireRegles, CasesRemplies)
{
    struct Cas {
        const char *valeur;
        int nombre;
        QStringList attendu;
    } cas[] = {
        {"LOF 1234567890", 12, l({"L", "O", "F", "", "1", "2", "3", "4", "5", "6", "7", "8"})},
        {"AB", 6, l({"A", "B", "", "", "", ""})},
        {"", 3, l({"", "", ""})},
        {"1234567890123456789", 15, l({"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "1", "2", "3", "4", "5"})},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(cases(QString::fromUtf8(c.valeur), c.nombre), c.attendu) << c.valeur;
}

TEST(FormulaireRegles, NumeroLofEtIdentification)
{
    // The first number, trimmed, when it is not blank, otherwise the second, trimmed.
    EXPECT_EQ(numeroLof("LOF 12  ", "DE 99"), "LOF 12");
    EXPECT_EQ(numeroLof("   ", "DE 99 "), "DE 99");
    EXPECT_EQ(numeroLof("", ""), "");

    struct Cas {
        const char *id, *tatouage, *transpondeur;
    } cas[] = {
        {"ABC123456", "ABC123456", ""},
        {"2502600001  ", "", "2502600001"},
        {"250260000123456789", "", "250260000123456"},
        {"", "", ""},
    };
    for (const Cas &c : cas) {
        const Identification i = identification(c.id);
        EXPECT_EQ(i.tatouage, c.tatouage) << c.id;
        EXPECT_EQ(i.transpondeur, c.transpondeur) << c.id;
    }
}

TEST(FormulaireRegles, Marques)
{
    struct Civ {
        const char *civ, *m, *mme, *mlle;
    } civs[] = {{"M", "X", "", ""},    {"Mr ", "X", "", ""},  {"Mme", "", "X", ""}, {"Mrs", "", "X", ""},
                {"Mlle", "", "", "X"}, {"Ms", "", "", "X"},   {"Dct", "", "", ""},  {"", "", "", ""},
                {"mme", "", "", ""}};
    // Matching is case-sensitive and trims trailing spaces: "Mr " counts, "mme" and unknown titles
    // get no mark.
    for (const Civ &c : civs) {
        const Civilite r = civilite(c.civ);
        EXPECT_EQ(r.monsieur, c.m) << c.civ;
        EXPECT_EQ(r.madame, c.mme) << c.civ;
        EXPECT_EQ(r.mademoiselle, c.mlle) << c.civ;
    }
    struct Md {
        const char *mode, *nat, *art;
    } modes[] = {{"Naturelle", "X", ""}, {"Naturelle assistée", "X", ""}, {"Insémination", "", "X"},
                 {"FIV", "", "X"},       {"Clonage", "", "X"},            {"", "", ""}, {"naturelle", "", ""}};
    // Both natural modes mark naturelle and the three others mark artificielle; an empty or
    // lowercase mode marks neither.
    for (const Md &m : modes) {
        const Mode r = mode(QString::fromUtf8(m.mode));
        EXPECT_EQ(r.naturelle, m.nat) << m.mode;
        EXPECT_EQ(r.artificielle, m.art) << m.mode;
    }
    struct Sx {
        const char *sexe, *m, *f;
    } sexes[] = {{"M", "X", ""}, {"F", "", "X"}, {"", "", "X"}, {"m", "", "X"}};
    // Only an exact "M" is male; anything else, empty or lowercase included, is marked female.
    for (const Sx &s : sexes) {
        EXPECT_EQ(sexe(s.sexe).male, s.m) << s.sexe;
        EXPECT_EQ(sexe(s.sexe).femelle, s.f) << s.sexe;
    }
}

TEST(FormulaireRegles, PartiesDeDate)
{
    struct Cas {
        qint32 date;
        const char *j, *m, *a, *annee;
    } cas[] = {
        {0, "", "", "", ""},
        {jour(2009, 3, 7), "07", "03", "09", "2009"},
        {jour(2000, 12, 25), "25", "12", "00", "2000"},
    };
    // Day, month and year come zero-padded on two digits, the long form keeps the four-digit year,
    // and date 0 gives every part empty.
    for (const Cas &c : cas) {
        const DateCourte d = dateCourte(c.date);
        EXPECT_EQ(d.jour, c.j);
        EXPECT_EQ(d.mois, c.m);
        EXPECT_EQ(d.annee, c.a);
        const DateLongue n = dateLongue(c.date);
        EXPECT_EQ(n.jour, c.j);
        EXPECT_EQ(n.annee, c.annee);
    }
}

TEST(FormulaireRegles, MajusculesEleveur)
{
    // Accented letters and the Œ ligature are uppercased and trailing spaces dropped.
    EXPECT_EQ(majuscules(QString::fromUtf8("Hélène d'Œuvre  ")), QString::fromUtf8("HÉLÈNE D'ŒUVRE"));
    // With "O" the first six digits fill six boxes; with "E" or nothing the six boxes stay empty.
    EXPECT_EQ(numeroEleveur("123456789", "O"), l({"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(numeroEleveur("123456", "E"), l({"", "", "", "", "", ""}));
    EXPECT_EQ(numeroEleveur("123456", ""), l({"", "", "", "", "", ""}));
}
