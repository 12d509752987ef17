// The texts of the booklet's first page as tables: the puppy's paragraph
// (the Rose du Val example word for word), brothers and sisters, the
// screening and DNA sentences of both parents, the stud-book paragraph and
// the care and feeding lines.
#include "kennel/puppies/livret_textes.h"

#include "runtime/date.h"
#include "runtime/timeofday.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace kennel::livret;

namespace {
// Turns a UTF-8 literal into a QString so that accented expected texts compare correctly.
QString u(const char *s) { return QString::fromUtf8(s); }
} // namespace

TEST(LivretTextes, TheRoseDuValExample)
{
    Chiot c;
    c.nomComplet = "Rose du Val";
    c.sexe = "F";
    c.race = "Beagle";
    c.naissance = rt::date::fromQDate(QDate(2008, 3, 12));
    // A non-zero time adds " à 14:05" after the birth date.
    c.heure = rt::timeofday::fromHms(14, 5);
    c.identification = "42";
    EXPECT_EQ(paragrapheChiot(c),
              u("Je me nomme Rose du Val. Je suis une petite femelle Beagle née le 12/03/2008 à 14:05. Je suis identifiée sous le N° 42."));
    // Weight and collar, then brothers and sisters.
    c.heure = 0;
    c.poidsNaissance = "350";
    // The collar's trailing space is trimmed in the sentence.
    c.collier = "rouge ";
    // A single brother gives the singular " J'ai 1 frère." at the end.
    c.freres = 1;
    EXPECT_TRUE(paragrapheChiot(c).endsWith(u("née le 12/03/2008. Je suis identifiée sous le N° 42. A la naissance, je pesais 350 grammes "
                                              "et l'on m'a mis le collier rouge pour me différencier des autres. J'ai 1 frère.")));
    // Without a birth weight, the collar sentence stands alone after "A la naissance,".
    c.poidsNaissance.clear();
    EXPECT_TRUE(paragrapheChiot(c).contains(u(" A la naissance, on m'a mis le collier rouge pour me différencier des autres.")));
    // A long breed name is never cut.
    const QString race = "Berger blanc suisse à poil ras";
    // The sex selects the article, the adjective and the agreement of "né"; an empty sex gives the
    // neutral "un chiot ... né(e)".
    EXPECT_EQ(phraseSexeRace("F", race), u("une petite femelle ") + race + u(" née le "));
    EXPECT_EQ(phraseSexeRace("M", "Beagle"), u("un petit mâle Beagle né le "));
    EXPECT_EQ(phraseSexeRace("", "Beagle"), u("un chiot Beagle né(e) le "));
}

TEST(LivretTextes, BrothersAndSisters)
{
    // Each case holds the puppy's sex, the litter's male and female counts, the expected brothers
    // and sisters, and the sentence.
    struct Cas {
        const char *sexe;
        int males, femelles, freres, soeurs;
        const char *phrase;
    };
    // The puppy is taken off the count of its own sex: a female in 3 males and 3 females has 3
    // brothers and 2 sisters. An empty sex gives 0 and 0 whatever the counts.
    const Cas cas[] = {
        {"M", 3, 2, 2, 2, " J'ai 2 frères et 2 soeurs."},
        {"F", 1, 1, 1, 0, " J'ai 1 frère."},
        {"F", 0, 2, 0, 1, " J'ai 1 soeur."},
        {"M", 1, 0, 0, 0, ""},
        {"M", 2, 1, 1, 1, " J'ai 1 frère et 1 soeur."},
        {"F", 3, 3, 3, 2, " J'ai 3 frères et 2 soeurs."},
        {"F", 2, 2, 2, 1, " J'ai 2 frères et 1 soeur."},
        {"M", 0, 0, 0, 0, ""}, // a litter counted below the puppy itself: 0, not -1
        {"F", 0, 0, 0, 0, ""},
        {"", 4, 4, 0, 0, ""},
    };
    for (const Cas &c : cas) {
        const auto [b, s] = freresSoeurs(c.sexe, c.males, c.femelles);
        EXPECT_EQ(b, c.freres) << c.sexe << c.males << c.femelles;
        EXPECT_EQ(s, c.soeurs) << c.sexe << c.males << c.femelles;
        // The sentence is empty when both counts are 0; otherwise it joins them with "et" and uses
        // the singular for 1.
        EXPECT_EQ(phraseFreresSoeurs(b, s), u(c.phrase)) << c.sexe << c.males << c.femelles;
    }
}

TEST(LivretTextes, ScreeningAndDnaOfBothParents)
{
    struct Cas {
        const char *hanches, *coudes, *mere, *pere;
    };
    // The hip code is read from its first letter in either case, so "a" and "A (0)" both give
    // HD-A; elbow 0 gives ED-A and 1 gives ED-B. Only HD-A/ED-A adds the sentence saying the
    // parent is free of dysplasia.
    const Cas cas[] = {
        {"A", "0", "Maman a été radiographiée des hanches et des coudes et a obtenu le sigle HD-A/ED-A. Elle est donc totalement indemne de dysplasie.",
         "Papa a été radiographié des hanches et des coudes et a obtenu le sigle HD-A/ED-A. Il est donc totalement indemne de dysplasie."},
        {"a", "1", "Maman a été radiographiée des hanches et des coudes et a obtenu le sigle HD-A/ED-B.",
         "Papa a été radiographié des hanches et des coudes et a obtenu le sigle HD-A/ED-B."},
        {"A (0)", "", "Maman a été radiographiée des hanches et a obtenu le sigle HD-A.",
         "Papa a été radiographiée des hanches et a obtenu le sigle HD-A."},
        {"B", "2", "Maman a été radiographiée des hanches et des coudes et a obtenu le sigle HD-B/ED.",
         "Papa a été radiographié des hanches et des coudes et a obtenu le sigle HD-B/ED."},
        {"C", "9", "Maman a été radiographiée des hanches et a obtenu le sigle HD.",
         "Papa a été radiographié des hanches et a obtenu le sigle HD."},
        {"", "0", "Maman a été radiographiée des coudes et a obtenu le sigle ED-A.",
         "Papa a été radiographié des coudes et a obtenu le sigle ED-A."},
        {"D", "2", "Maman a été radiographiée des coudes et a obtenu le sigle HD/ED.",
         "Papa a été radiographié des coudes et a obtenu le sigle HD/ED."},
    };
    for (const Cas &c : cas) {
        EXPECT_EQ(paragrapheParent(Parent::Mere, c.hanches, c.coudes, ""), u(c.mere)) << c.hanches << c.coudes;
        EXPECT_EQ(paragrapheParent(Parent::Pere, c.hanches, c.coudes, ""), u(c.pere)) << c.hanches << c.coudes;
    }
    // No result: the dam says nothing, the sire keeps " | ".
    EXPECT_EQ(paragrapheParent(Parent::Mere, "", "", ""), "");
    EXPECT_EQ(paragrapheParent(Parent::Pere, "", "", ""), " | ");
    // Codes outside the worded cases are trimmed and joined as "hips | elbows", and the unknown
    // DNA code "x" adds nothing.
    EXPECT_EQ(paragrapheParent(Parent::Pere, "E  ", "3 ", "x"), "E | 3");

    // Each DNA code with its sentence; "X" and the empty code give no sentence.
    const std::pair<const char *, const char *> adn[] = {
        {"A", " Son ADN a été déposé."},
        {"comparé", " Son ADN a été comparé et est compatible avec son père et sa mère."},
        {"P", " Son ADN a été comparé et est compatible avec son père."},
        {"m", " Son ADN a été comparé et est compatible avec sa mère."},
        {"X", ""},
        {"", ""},
    };
    for (auto [code, phrase] : adn)
        EXPECT_EQ(phraseAdn(code), u(phrase)) << code;
    // The DNA sentence keeps its leading space after " | ", so two spaces follow the bar.
    EXPECT_EQ(paragrapheParent(Parent::Pere, "", "", "A"), u(" |  Son ADN a été déposé."));

    // The dam's line uses "Née" with the trimmed ID and the rating; the sire's uses "Né", and an
    // empty ID or rating is left out.
    EXPECT_EQ(identificationParent(Parent::Mere, rt::date::fromQDate(QDate(2003, 2, 1)), "42 ", "3"),
              u("Née le 01/02/2003 - ID : 42 - Cotation : 3"));
    EXPECT_EQ(identificationParent(Parent::Pere, rt::date::fromQDate(QDate(2003, 2, 1)), "", ""), u("Né le 01/02/2003"));
}

TEST(LivretTextes, StudBookParagraph)
{
    const QString suite = u(" Dans quelques semaines, mon éleveur recevra les certificats de naissance de toute la portée et les fera "
                            "parvenir à nos nouvelles familles,");
    // The sex chooses "inscrite" or "inscrit". An empty sex with a number gives only the following
    // sentence, a blank number counts as none, and both empty give an empty text.
    const std::tuple<const char *, const char *, QString> cas[] = {
        {"F", "123456/0", u("Je suis inscrite au LOF. Le numéro de mon dossier à la Société Centrale Canine est le 123456/0.") + suite},
        {"M", "123456/0", u("Je suis inscrit au LOF. Le numéro de mon dossier à la Société Centrale Canine est le 123456/0.") + suite},
        {"", "123456/0", suite},
        {"F", "", u("Je ne suis pas inscrite au LOF.")},
        {"M", "  ", u("Je ne suis pas inscrit au LOF.")},
        {"", "", QString()},
    };
    for (const auto &[sexe, lof, texte] : cas)
        EXPECT_EQ(paragrapheLof(sexe, lof), texte) << sexe << lof;
}

TEST(LivretTextes, CareAndFeedingLines)
{
    // Builds a care whose carer has a trailing space, which the lines must trim.
    auto soin = [](const char *type, const char *pathologie, qint32 date) {
        Soin s;
        s.soignant = "Dr Vet ";
        s.typeSoin = type;
        s.pathologie = pathologie;
        s.medicament = "Milbemax";
        s.typeVaccins = "CHPL";
        s.dateSoin = date;
        return s;
    };
    // Most recently added first: six wormings and three vaccines.
    std::vector<Soin> soins;
    // Six wormings dated 100 down to 95, then three vaccinations dated 50 down to 48.
    for (int i = 0; i < 6; ++i)
        soins.push_back(soin("Vermifuge", "", 100 - i));
    for (int i = 0; i < 3; ++i)
        soins.push_back(soin("Vaccination", "", 50 - i));
    Queues q = chargeQueues(soins, {});
    // The worming heading plus 4 of the 6 wormings, then the vaccine heading plus 2 of the 3
    // vaccines.
    ASSERT_EQ(q.soins.size(), 1u + 4 + 1 + 2);
    // The heading line has id 0 and the entries are numbered from 1; soins[1] is the first care
    // given (date 100).
    EXPECT_EQ(q.soins[0].id, 0);
    EXPECT_EQ(q.soins[0].soigneur, u("J'ai déjà reçu le(s) vermifuge(s) suivant(s) :"));
    EXPECT_EQ(q.soins[0].medicament, u("Le prochain est à faire à la date ci-dessous."));
    EXPECT_EQ(q.soins[1].id, 1);
    EXPECT_EQ(q.soins[1].dateSoin, 100);
    EXPECT_EQ(q.soins[1].soigneur, "Dr Vet");
    EXPECT_EQ(q.soins[4].id, 4);
    EXPECT_EQ(q.soins[5].soigneur, u("J'ai aussi reçu le(s) vaccin(s) suivant(s) :"));
    EXPECT_EQ(q.soins[5].medicament, u("Le rappel est à faire à la date ci-dessous."));
    EXPECT_EQ(q.soins[6].medicament, "CHPL") << "a vaccine line shows the vaccine type";
    // Vaccine entries are numbered again from 1 within their own section, so the second one has id
    // 2.
    EXPECT_EQ(q.soins[7].id, 2);
    EXPECT_TRUE(q.alimentation.empty());

    // One care matching both words counts in both lists (pathology too).
    q = chargeQueues({soin("Soin", "VERMIFUGE et vaccin", 7)}, {});
    ASSERT_EQ(q.soins.size(), 4u);
    EXPECT_EQ(q.soins[1].medicament, "Milbemax");
    EXPECT_EQ(q.soins[3].medicament, "CHPL");

    // Feeding only.
    Alimentation a;
    a.dateMiseEnService = 9;
    a.type = "Croquettes ";
    a.ration = 120;
    a.nbRepas = 3;
    // Grooming matches neither word, so no care line or heading is made. The feeding line's type
    // is trimmed and its ration and meal count become text.
    q = chargeQueues({soin("Toilettage", "", 1)}, {a});
    EXPECT_TRUE(q.soins.empty());
    ASSERT_EQ(q.alimentation.size(), 1u);
    EXPECT_EQ(q.alimentation[0].type, "Croquettes");
    EXPECT_EQ(q.alimentation[0].ration, "120");
    EXPECT_EQ(q.alimentation[0].nbRepas, "3");
}
