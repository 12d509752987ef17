#pragma once
// The pedigree computation every pedigree view runs: from a starting animal
// (a breeding animal, a puppy, or the sire and dam of a planned mating) it
// gathers five generations of ancestors into the slots (slots.h), builds the
// name and four information lines of each box shown (slots 1-31), lists the
// ancestors that occur more than once and those the sire's and the dam's
// sides share, and computes the inbreeding rate.
//
// The result is a value owned by the view that computed it: two views never
// see each other's tree, and the print prints the tree its view hands it.
//
// The rate is the inbreeding coefficient of the pedigree the tree shows:
// the animals of slots 2-63, each one met in slots 2-31 with the parents the
// tree gives it (one met only in the fifth generation has none), the
// subject with its sire and dam; computed exactly by the tabular method
// (additive relationships), then rounded once to six places, half up
// (0.1953125 gives 0.195313). Wherever the pedigree fits in five generations
// this is Wright's sum over the paths with (1 + F_A); where an ancestor the
// tree shows repeats deeper, its paths go on through the parents shown.
//
// An id naming no animal shows as texteIntrouvable and ends its branch; the
// computation never stops the program.
#include "kennel/pedigree/slots.h"
#include "runtime/decimal.h"
#include "runtime/storage/tableset.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace kennel::pedigree {

// A breeding animal as the boxes need it (texts as stored; the builders
// clip them).
struct Fiche {
    qint32 id = 0;
    qint32 pere = 0, mere = 0;
    QString nomComplet;
    std::int32_t naissance = 0;
    QString lof, identification, identPo;
    QString hanches, coudes, adn;
    QString champLibre1;
    rt::Decimal taille;
    QString photo;
};

// Best titles: the first show result (and working-trial result) of the
// animal, in the order of its key on the animal, flagged best; empty when
// none.
struct Titres {
    QString exposition;
    QString travail;
};

// A puppy as box 1 needs it.
struct FicheChiot {
    qint32 id = 0;
    qint32 pere = 0, mere = 0;
    QString nomComplet;
    std::int32_t naissance = 0;
    QString lofDossier;
    QString photo;
    QString identification; // its identification number
};

// Where the computation reads: by id, nothing when the id names no record.
struct Source {
    std::function<std::optional<Fiche>(qint32)> animal;
    std::function<Titres(qint32)> titres;
    std::function<std::optional<FicheChiot>(qint32)> chiot;
    QString libelle1; // the caption of free field 1 (`ZMX:LIBEL1`)
};

using Lignes = std::array<QString, 4>;

// The line builders, one per variant. Each line is made of the non-empty
// parts only ("empty": blank text, zero date or number).
// The subject of a breeding animal's pedigree (box 1).
Lignes lignesSujet(const Fiche &f, const Titres &t, const QString &libelle1);
// An ancestor (boxes 2-31) in a breeding animal's pedigree.
Lignes lignesAncetre(const Fiche &f, const Titres &t, const QString &libelle1);
// An ancestor in a puppy's pedigree: "-" after the working-trial title,
// " - " after the birth date.
Lignes lignesAncetreChiot(const Fiche &f, const Titres &t, const QString &libelle1);
// An ancestor in a planned mating: the H.D. and E.D. labels always written.
Lignes lignesAncetreSimulation(const Fiche &f, const Titres &t);
// The puppy of box 1.
Lignes lignesChiot(const FicheChiot &c);
// The booklet's pedigree page: the puppy's line 2 with its identification
// labelled "ID: "; an ancestor's line 2 with "Imm.:" (or "Imm. P.O.:")
// right after the LOF number, line 3 empty.
Lignes lignesChiotLivret(const FicheChiot &c);
Lignes lignesAncetreLivret(const Fiche &f, const Titres &t, const QString &libelle1);

enum class Genre { Reproducteur, Chiot, Simulation };

struct Depart {
    Genre genre = Genre::Reproducteur;
    qint32 id = 0;             // the animal or the puppy
    qint32 pere = 0, mere = 0; // the planned mating's parents (0: none)
};

// An entry of the common-ancestor list: "name : g1 - g2", and the ranks
// g1 - 1 and g2 - 1.
struct Commun {
    QString texte;
    int rangPere = 0;
    int rangMere = 0;
    bool operator==(const Commun &) const = default;
};

struct Pedigree {
    Genre genre = Genre::Reproducteur;
    std::array<qint32, kConnus + 1> ids{};     // 1-based; 0: no animal
    std::array<QString, kCases + 1> noms;      // the boxes' names
    std::array<Lignes, kCases + 1> lignes;     // the boxes' lines
    std::array<bool, kCases + 1> trouves{};    // the slot's id names a record
    std::array<QString, 4> photos;             // slots 1-3: the stored file name
    QStringList implexes;                      // repeated ancestors
    std::vector<Commun> communs;               // common ancestors
    qint64 tauxMillioniemes = 0;               // the rate in millionths of a percent

    rt::Decimal taux() const { return rt::Decimal::fromUnits(tauxMillioniemes, 6); }
    // "  0,000000": 10 characters, 6 places, the decimal comma.
    QString tauxTexte() const;
    // A box holds an animal (its slot has an id).
    bool occupe(int slot) const { return ids[size_t(slot)] > 0; }
};

Pedigree calculer(const Depart &depart, const Source &source);

// The rate of a slot table alone (ids 1-based, slots 1-63; slot 1, the
// subject, is no animal of the pedigree), in millionths of a percent: what
// calculer() gives for those ids.
qint64 tauxConsanguinite(const std::array<qint32, kConnus + 1> &ids);

// --- Reading the tables -------------------------------------------------------

// The source over the set's `REPROD_ALIAS_PEDIGREE`, `EXPOSITIONS_ALIAS`,
// `TRAVAILCONCOURS` and `CHIOTS` (opened by the caller), with the caption
// given.
Source sourceTables(rt::db::TableSet &tables, const QString &libelle1);
// One animal read through `REPROD_ALIAS_PEDIGREE`.
std::optional<Fiche> lireFiche(rt::db::TableSet &tables, qint32 id);

} // namespace kennel::pedigree
