#pragma once
// The texts of the puppy booklet's first page as pure, table-driven
// builders: the puppy's paragraph (name, sex and breed, birth, identity,
// birth weight and collar, brothers and sisters), the parents' screening
// and DNA sentences, their identity lines, the stud-book paragraph, and the
// worming, vaccine and feeding lines (chargeQueues).
#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace kennel::livret {

enum class Parent { Mere, Pere };

// "un petit mâle Beagle né le ", "une petite femelle Beagle née le ",
// "un chiot Beagle né(e) le " (never cut, whatever the breed's length).
QString phraseSexeRace(const QString &sexe, const QString &race);

struct Chiot {
    QString nomComplet, sexe, race, identification, collier;
    qint32 naissance = 0;  // day number, 0: none
    qint32 heure = 0;      // time of day in hundredths of a second + 1, 0: none
    QString poidsNaissance; // the first weighing's weight, empty: none
    int freres = 0, soeurs = 0;
};
// The first paragraph of the page.
QString paragrapheChiot(const Chiot &c);
// Brothers and sisters from the litter by the puppy's sex, never below 0.
std::pair<int, int> freresSoeurs(const QString &sexe, int males, int femelles);
QString phraseFreresSoeurs(int freres, int soeurs);

// The screening sentence for the hips' and elbows' results (first
// characters: hips upper-cased); none for two unknown results.
std::optional<QString> phraseDepistage(Parent p, const QString &hanches, const QString &coudes);
// " Son ADN a été déposé." … by the DNA status; empty otherwise.
QString phraseAdn(const QString &adn);
// The parent's paragraph: the screening sentence (for the sire, its results
// joined by " | " when there is none), then the DNA sentence.
QString paragrapheParent(Parent p, const QString &hanches, const QString &coudes, const QString &adn);
// "Née le 01/02/2003 - ID : 42 - Cotation : 3" (the sire "Né le ").
QString identificationParent(Parent p, qint32 naissance, const QString &identification, const QString &cotation);
// The stud-book paragraph.
QString paragrapheLof(const QString &sexe, const QString &lof);

// The lines of the care and feeding lists of the page.
struct LigneSoin {
    int id = 0; // 0: a heading
    QString soigneur;
    qint32 dateSoin = 0;
    QString typeSoin, medicament;
    qint32 dateRenouvellement = 0;
};
struct LigneAlimentation {
    qint32 dateMiseEnService = 0;
    QString type, marque, gamme, ration, nbRepas;
};
// A care record of the puppy (origin "C") as the lists read it.
struct Soin {
    QString soignant, typeSoin, pathologie, medicament, typeVaccins;
    qint32 dateSoin = 0, dateRenouvellement = 0;
};
struct Alimentation {
    qint32 dateMiseEnService = 0;
    QString type, marque, gamme;
    qint64 ration = 0, nbRepas = 0;
};
struct Queues {
    std::vector<LigneSoin> soins;
    std::vector<LigneAlimentation> alimentation;
};
// soins and alimentation: the puppy's own records, the most recently added
// first. Up to four wormings under their heading, then up to two vaccines
// under theirs (a record matching both words counts in both), then every
// feeding plan.
Queues chargeQueues(const std::vector<Soin> &soins, const std::vector<Alimentation> &alimentation);

} // namespace kennel::livret
