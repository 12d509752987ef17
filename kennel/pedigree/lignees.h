#pragma once
// The lineage of one breeding animal, computed per call in memory: its
// direct offspring (puppies and breeding animals whose sire or dam it is)
// and the male lines of its sire and of its dam with the ancestors they
// have in common. Nothing is written to any table, so two windows, on one
// context or on several, never share a list.
#include "runtime/storage/table.h"
#include "runtime/storage/tableset.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace kennel::lignee {

// --- Descendants -------------------------------------------------------------

struct Descendant {
    QString nom, affixe, affixePlace, race, variete, sexe;
    bool operator==(const Descendant &) const = default;
};

// The descendants found so far: one per name and affix, the first added
// kept, the two compared as the keys compare (letter case and trailing
// blanks ignored); listed by name then affix.
class Descendance {
public:
    // False when a descendant of that name and affix is listed already.
    bool ajouter(const Descendant &d);
    std::vector<Descendant> lignes() const;
    qint64 taille() const { return qint64(lignes_.size()); }
    bool vide() const { return lignes_.empty(); }

private:
    struct Cle {
        QString nom, affixe;
    };
    struct Avant {
        bool operator()(const Cle &a, const Cle &b) const;
    };
    std::map<Cle, Descendant, Avant> lignes_;
};

// One scan over a source table in id order: the records whose sire or dam
// is the animal (ids compared on 32 bits) join the descendants.
class ScanDescendance {
public:
    enum class Source {
        Chiots,        // CHIOTS: ID_PERE, ID_MERE
        Reproducteurs, // REPRODUCTEURS or one of its aliases: PEREID, MEREID
    };
    // `table` is opened by the caller.
    ScanDescendance(rt::db::Table &table, Source source, qint32 animal, Descendance &resultat);
    // Records in the table (for the progress), -1 on error.
    qint64 attendus();
    enum class Pas { Fait, Fin, Erreur };
    // Reads one record: Erreur for a read error other than the end (the
    // table's error() tells which).
    Pas suivant();

private:
    rt::db::Table &table_;
    Source source_;
    qint32 animal_;
    Descendance &resultat_;
    bool commence_ = false;
};

// Both scans to their end, puppies first, without windows (`tables` gives
// CHIOTS and REPROD_ALIAS2, opened by the caller). A read error ends the
// scan it happened in.
Descendance descendance(rt::db::TableSet &tables, qint32 animal);

// --- Male lines --------------------------------------------------------------

inline constexpr int kLongueurMaillon = 20;

// An entry of a line: the id, the first 20 characters of the name and of
// the affix.
struct Maillon {
    qint32 id = 0;
    QString nom, affixe;
    bool operator==(const Maillon &) const = default;
};

struct LignesMales {
    std::vector<Maillon> pere;    // the sire, its sire, ... (nearest first)
    std::vector<Maillon> mere;    // the dam herself, her sire, his sire, ...
    std::vector<Maillon> communs; // in both lines, in the sire's line's order
};

// What the walk needs of an animal read by id.
struct FicheAscendant {
    QString nom, affixe;
    qint32 pere = 0, mere = 0;
};
using LectureAscendant = std::function<std::optional<FicheAscendant>(qint32 id)>;

// The two lines and their common part, each line cut just below the first
// common ancestor (which heads the common list). A line ends at a sire id
// of 0 or below, at an id that names no animal, and at an id already in
// the line (a loop in the data).
LignesMales lignesMales(qint32 animal, const LectureAscendant &lire);

// The reader over an opened REPROD_ALIAS_PEDIGREE (or any view of the
// breeding animals), by exact id.
LectureAscendant lectureAscendants(rt::db::Table &table);

} // namespace kennel::lignee
