#pragma once
// The hip (HD) and elbow (ED) dysplasia summary of an animal's ancestors:
// over one to five generations, how many ancestors carry each screening grade
// A to E, how many have none that counts, and what share of the graded ones
// fall in the three best classes.
//
// The computation is a pure function of a pedigree source: anything that
// gives, for an animal id, its sire and dam ids and its two grade texts. The
// breeding program reads them from `REPRODUCTEURS` (through its pedigree
// alias, so the caller's buffers are not moved); tests give them from memory.
//
// Ancestors are numbered in heap order: slot 2 the sire, slot 3 the dam, and
// the parents of the ancestor in slot i in slots 2i (sire) and 2i+1 (dam).
// An ancestor met twice in the tree (a common ancestor) is counted once for
// every slot it fills.
#include "runtime/decimal.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <map>

namespace rt::db {
class Table;
struct Error;
}

namespace kennel {

// The grade classes, in the order of the window's lines.
enum class ClasseDysplasie : int { A = 0, B, C, D, E, NonRenseigne };
inline constexpr int kNbClassesDysplasie = 6;

// The class of a grade text as the stud-book import writes it, compared
// exactly (letter case and inner spacing included) once its trailing blanks
// are cut. Any other text, the animal form's own list values among them
// ("2 - Noch Zugelassen", "6 - Hors Allemagne"), is not a recognised grade.
ClasseDysplasie classeHanches(const QString &hanchesResult); // `REP:HANCHESRESULT`
ClasseDysplasie classeCoudes(const QString &coudesResult);   // `REP:COUDESRESULT`

// What the summary needs of one animal.
struct AscendantDysplasie {
    qint32 pereId = 0; // 0 or less: unknown
    qint32 mereId = 0;
    QString hanchesResult;
    QString coudesResult;
    QString nomComplet; // its full name, for the window's title line
};

// Where the ancestors come from.
class SourcePedigree {
public:
    enum class Lecture {
        Lu,      // the animal was read into the ascendant
        Inconnu, // no animal has that id (deleted after it was linked)
        Echec,   // the read failed: the source keeps why
    };
    virtual ~SourcePedigree() = default;
    virtual Lecture lire(qint32 id, AscendantDysplasie &ascendant) = 0;
};

// The animals of a table with the layout of `REPRODUCTEURS`, read by their
// id key into that instance's buffer: pass the context's instance of the
// alias `REPROD_ALIAS_PEDIGREE`, open.
class SourcePedigreeTable : public SourcePedigree {
public:
    explicit SourcePedigreeTable(rt::db::Table &pedigree) : table_(pedigree) {}
    Lecture lire(qint32 id, AscendantDysplasie &ascendant) override;
    // The error of the last read that failed.
    const rt::db::Error &erreur() const;

private:
    rt::db::Table &table_;
};

// Animals given by the caller (tests, previews).
class SourcePedigreeMemoire : public SourcePedigree {
public:
    void ajouter(qint32 id, AscendantDysplasie ascendant) { animaux_[id] = std::move(ascendant); }
    void retirer(qint32 id) { animaux_.erase(id); }
    Lecture lire(qint32 id, AscendantDysplasie &ascendant) override;
    // Reads asked so far, found or not.
    int lectures() const { return lectures_; }

private:
    std::map<qint32, AscendantDysplasie> animaux_;
    int lectures_ = 0;
};

// The counts of one block (hips or elbows).
struct ComptesDysplasie {
    std::array<int, kNbClassesDysplasie> nombre{}; // by class, A to not given
    // Share of classes A, B and C among the graded ancestors (those not in
    // "not given"), in per cent with two places; 0 when none is graded.
    std::array<rt::Decimal, 3> pourcentage{};

    int operator[](ClasseDysplasie c) const { return nombre[size_t(c)]; }
};

inline constexpr int kDernierEmplacement = 127;

struct BilanHdEd {
    enum class Etat {
        Complet,
        DepartInconnu, // the start animal names no record: every ancestor unknown
        EchecLecture,  // a read failed; what was read before is counted
    };
    Etat etat = Etat::Complet;
    qint32 idEnEchec = 0; // the id whose read failed

    int generations = 1; // 1 to 5
    int individus = 2;   // ancestors in those generations: 2, 6, 14, 30 or 62
    ComptesDysplasie hanches;
    ComptesDysplasie coudes;
    // The ancestor ids by slot (index 1 unused; 0 where none is known).
    std::array<qint32, kDernierEmplacement + 1> ascendants{};
};

// Generations as the summary takes them: 1 to 4 as given, any other value 5.
int generationsRetenues(int generations);
// Ancestors in the given generations: 2, 6, 14, 30, 62.
int individusPour(int generations);
// nombre × 100 / renseignes with two places, the third rounded half up
// (1 of 32 gives 3,13); 0 when renseignes is 0.
rt::Decimal pourcentageDysplasie(int nombre, int renseignes);

// The summary over the ancestors of a first generation given by its sire and
// dam ids (a puppy's parents). An id that names no record counts as an
// unknown ancestor, and so do its own ancestors.
BilanHdEd calculerBilanHdEd(SourcePedigree &source, qint32 pereId, qint32 mereId, int generations);

// The summary over the ancestors of a breeding animal, read by its id.
BilanHdEd calculerBilanHdEdReproducteur(SourcePedigree &source, qint32 animalId, int generations);

} // namespace kennel
