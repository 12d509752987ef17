// The rules of a care record, by table: renewal date, vaccine rule, the
// required checks of both forms in their order, the scan's stored name and
// the older care a new one renews.
#include "kennel/health/regles_soins.h"

#include "runtime/date.h"

#include <gtest/gtest.h>

using namespace kennel::soins;

TEST(ReglesSoins, RenewalDateIsCareDatePlusPeriodicityOrZero)
{
    struct Cas {
        qint32 date;
        int periodicite;
        qint32 attendu;
    };
    // Worked days for the first row: from 31 January 2024, 29 days reach 29 February and 30 reach
    // 1 March. In 2023, 28 days reach 28 February and 30 reach 2 March. A periodicity of 0 or a
    // care date of 0 both give 0.
    const Cas cas[] = {
        {rt::date::fromYmd(2024, 1, 31), 30, rt::date::fromYmd(2024, 3, 1)}, // over a leap February
        {rt::date::fromYmd(2023, 1, 31), 30, rt::date::fromYmd(2023, 3, 2)},
        {rt::date::fromYmd(2024, 1, 31), 0, 0},
        {rt::date::fromYmd(2024, 12, 31), 365, rt::date::fromYmd(2025, 12, 31)},
        {0, 365, 0}, // no care date yet: no renewal, not a day of 1801
    };
    for (const Cas &c : cas)
        EXPECT_EQ(dateRenouvellement(c.date, c.periodicite), c.attendu) << c.periodicite;
}

// The cases expect "vaccin" to match anywhere in the type, as "Rappel vaccin" shows. "Vacc in",
// with a blank inside the word, and the empty type do not match.
TEST(ReglesSoins, VaccineRuleIgnoresCaseAndTrailingBlanks)
{
    const std::pair<const char *, bool> cas[] = {
        {"Vaccin rage", true}, {"VACCIN", true}, {"Rappel vaccin   ", true}, {"Vermifuge", false},
        {"", false},           {"Vacc in", false},
    };
    for (const auto &[type, vaccin] : cas)
        EXPECT_EQ(estVaccin(QString::fromUtf8(type)), vaccin) << type;
}

// Each case clears its field and also the next field checked. The message expected therefore shows
// which check comes first in each form. In "origine", Soins stops at FichierOrigine while Soins2
// reports the type, because the "origine seule" case shows Soins2 never checks the origin.
TEST(ReglesSoins, RequiredChecksInTheOrderOfEachForm)
{
    const Saisie complet{17, 80000, "Otite", "R", "Soin", "Dr Martin"};
    struct Cas {
        const char *nom;
        Saisie saisie;
        const char *soins;  // MAJ_Soins
        const char *soins2; // MAJ_Soins2
    };
    // Copies the complete entry and lets the lambda empty the fields of one case, so every case
    // differs from complet only in what it clears.
    auto sans = [&complet](auto modifier) {
        Saisie s = complet;
        modifier(s);
        return s;
    };
    const Cas cas[] = {
        {"rien", Saisie{}, "N° d'identification obligatoire", "N° d'identification du chien obligatoire"},
        {"animal", sans([](Saisie &s) { s.idChien = 0; }), "N° d'identification obligatoire",
         "N° d'identification du chien obligatoire"},
        {"date", sans([](Saisie &s) { s.dateSoin = 0; s.pathologie.clear(); }), "Date obligatoire",
         "Date obligatoire"},
        {"pathologie", sans([](Saisie &s) { s.pathologie = "   "; s.origine.clear(); }), "Pathologie obligatoire",
         "Pathologie obligatoire"},
        {"origine", sans([](Saisie &s) { s.origine.clear(); s.typeSoin.clear(); }), "FichierOrigine non défini",
         "Type Soin obligatoire"},
        {"origine seule", sans([](Saisie &s) { s.origine.clear(); }), "FichierOrigine non défini", nullptr},
        {"type", sans([](Saisie &s) { s.typeSoin.clear(); s.soignant.clear(); }), "Type Soin obligatoire",
         "Type Soin obligatoire"},
        {"soignant", sans([](Saisie &s) { s.soignant.clear(); }), "Soigneur obligatoire", "Soigneur obligatoire"},
        {"complet", complet, nullptr, nullptr},
    };
    for (const Cas &c : cas) {
        const auto r1 = verifier(c.saisie, Variante::Soins);
        const auto r2 = verifier(c.saisie, Variante::Soins2);
        EXPECT_EQ(r1 ? r1->message : QString(), c.soins ? QString::fromUtf8(c.soins) : QString()) << c.nom;
        EXPECT_EQ(r2 ? r2->message : QString(), c.soins2 ? QString::fromUtf8(c.soins2) : QString()) << c.nom;
    }
    // Besides the message, the result names the field it refers to: IDCHIEN for an empty entry,
    // FICHIERORIGINE for a missing origin.
    EXPECT_EQ(verifier(Saisie{}, Variante::Soins)->champ, "IDCHIEN");
    EXPECT_EQ(verifier(sans([](Saisie &s) { s.origine.clear(); }), Variante::Soins)->champ, "FICHIERORIGINE");
}

TEST(ReglesSoins, ScanNamesAreNormalised)
{
    // The folder is stripped whether it uses backslashes or slashes. Spaces become underscores and
    // small accented letters lose their accents, but capital É in "VÉTO.PDF" is kept.
    const std::pair<const char *, const char *> cas[] = {
        {"C:\\Scans\\Ordonnance chez vétérinaire.jpg", "Ordonnance_chez_veterinaire.jpg"},
        {"/home/eleveur/Ordonnance chez vétérinaire.jpg", "Ordonnance_chez_veterinaire.jpg"},
        {"VÉTO.PDF", "VÉTO.PDF"},
        {"à là-bas çà û ü ù ê ë è.gif", "a_la-bas_ca_u_u_u_e_e_e.gif"},
        {"sans dossier.bmp", "sans_dossier.bmp"},
    };
    for (const auto &[chemin, nom] : cas)
        EXPECT_EQ(nomOrdonnance(QString::fromUtf8(chemin)), QString::fromUtf8(nom)) << chemin;
    // estPdf ignores letter case and trailing blanks.
    EXPECT_TRUE(estPdf("VÉTO.PDF"));
    EXPECT_TRUE(estPdf("scan.pdf  "));
    EXPECT_FALSE(estPdf("scan.jpg"));
}

TEST(ReglesSoins, RenewalCandidateIsTheFirstOlderCareOfTheSameAnimalAndType)
{
    // The fields of a SoinAnterieur line up with the new care: id 10, animal 7, "R", type,
    // periodicity 30, renewal 0, date 80100. The result is an index into the vector, or nullopt.
    const SoinAnterieur nouveau{10, 7, "R", "Rappel vaccin", 30, 0, 80100};
    struct Cas {
        const char *nom;
        std::vector<SoinAnterieur> soins;
        std::optional<size_t> attendu;
    };
    // Only earlier cares on the same animal qualify, with the same third field and exactly the
    // same type (letter case counts). A care with both periodicity and renewal at 0 is passed
    // over, but either one nonzero is enough. The first match in vector order wins, and the new
    // care's own id never matches.
    const Cas cas[] = {
        {"le premier des deux, dans l'ordre d'ajout",
         {{1, 7, "R", "Rappel vaccin", 30, 80030, 80000}, {2, 7, "R", "Rappel vaccin", 30, 80060, 80030}}, 0},
        {"le même type exactement",
         {{1, 7, "R", "rappel vaccin", 30, 80030, 80000}, {2, 7, "R", "Rappel vaccin", 30, 80060, 80030}}, 1},
        {"périodicité et renouvellement à 0 : jamais",
         {{1, 7, "R", "Rappel vaccin", 0, 0, 80000}, {2, 7, "R", "Rappel vaccin", 0, 80060, 80030}}, 1},
        {"périodicité seule", {{1, 7, "R", "Rappel vaccin", 30, 0, 80000}}, 0},
        {"le chiot du même numéro", {{1, 7, "C", "Rappel vaccin", 30, 80030, 80000}}, std::nullopt},
        {"un autre animal", {{1, 8, "R", "Rappel vaccin", 30, 80030, 80000}}, std::nullopt},
        {"le nouveau soin lui-même", {{10, 7, "R", "Rappel vaccin", 30, 0, 80100}}, std::nullopt},
        {"aucun", {}, std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(candidatRenouvellement(c.soins, nouveau), c.attendu) << c.nom;
}

TEST(ReglesSoins, RenewalQuestion)
{
    // The date is written day/month/year. Trailing blanks of both the animal's name and the type
    // are trimmed before they go into the question.
    const SoinAnterieur ancien{1, 7, "R", "Rappel vaccin   ", 30, 0, rt::date::fromYmd(2024, 3, 5)};
    EXPECT_EQ(questionRenouvellement(ancien, "Rex du Val   "),
              "Ce soin est-il le renouvellement de celui du |05/03/2024 - Rex du Val - Rappel vaccin?");
}
