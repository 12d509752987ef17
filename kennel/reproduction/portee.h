#pragma once
// The rules of a whelping and of its litter as plain values: the gestation,
// the whelping form's checks, the puppy rows with their register entry and
// owner link (built field by field into record buffers, so the puppies,
// register and invoicing code can build the same rows), and what a changed
// whelping does to its litter.
#include "runtime/storage/record.h"

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace kennel::reproduction {

// A whelping lies at most this many days after the mean mating date.
inline constexpr int kDelaiMiseBas = 70;
// Puppies of one sex in a litter, at most.
inline constexpr int kChiotsParSexe = 15;

// The modes of a whelping, as stored; "Vide": no litter.
const std::vector<QString> &modesMiseBas();
bool miseBasVide(const QString &mode);

// Days from the mean mating date to the whelping: 0 for "Vide", and 0 for
// a whelping dated before the mean mating date (an unsigned count holds no
// negative; such a whelping stays out of the average gestation).
int dureeGestation(qint32 dateMiseBas, qint32 dateSaillies, const QString &mode);

// OK's checks: no date, then a date over 70 days after the mean mating
// date (70 passes; no lower bound). The message; nothing when it passes.
std::optional<QString> verifierMiseBas(qint32 dateMiseBas, qint32 dateSaillies);
// A count of puppies of one sex: 0 to 15.
bool nombreChiotsValide(int n);

// What the rows of a litter take from its whelping.
struct Portee {
    qint32 idMiseBas = 0, idChaleurs = 0, idChienne = 0, idPere = 0;
    qint32 dateMiseBas = 0;
    QString nomPere;     // MIB:NOMCOMPLETREPRODUCTEUR
    QString nomMere;     // the dam's full name (80 characters)
    QString race;        // the stud's breed
    QString affixe;      // the kennel's affix
    QString declaration; // MIB:NUM_DECLARATION_SCC
};
// A puppy born in the litter (`CHIOTS`), its buffer cleared first: "Mâle
// n° 57", the kennel's affix after the name, born on the whelping date, the
// stud's breed, the sire and dam, produced by the kennel, not sold.
void primerChiot(rt::db::Record &chiot, const Portee &p, qint32 id, const QString &sexe, qint32 aujourdhui);
// Its register entry (`LIVREES`), cleared first: dog id = puppy id +
// 500000, origin "C", entered on its birth, supplied by the kennel.
void primerEntreeChiot(rt::db::Record &entree, const rt::db::Record &chiot, qint32 id, qint32 aujourdhui);
// Its owner link (`REPROD_PROP`), cleared first: the kennel, current owner.
void primerLienChiot(rt::db::Record &lien, qint32 idChiot, qint32 id, qint32 aujourdhui);

// A puppy of the litter as the plan sees it.
struct ChiotPortee {
    qint32 id = 0;
    QString sexe;       // "M" or "F"
    bool vendu = false; // CHT:ID_CLIENT set
};
// What brings a litter to new counts per sex: puppies to add (males, then
// females), unsold ones to remove (highest id first); refused when a sold
// puppy would have to go. The puppies that stay keep everything.
struct PlanPortee {
    int males = 0, femelles = 0;  // to add
    std::vector<qint32> retirer;  // to remove, in this order
    bool refuse = false;
    bool operator==(const PlanPortee &) const = default;
};
PlanPortee planPortee(const std::vector<ChiotPortee> &chiots, int males, int femelles);

} // namespace kennel::reproduction
