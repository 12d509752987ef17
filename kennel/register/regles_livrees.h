#pragma once
// The rules of the register form `MAJ_LivreES` and of its animal picker that
// need no window: OK's checks, the identity a picked animal brings, the
// animals the picker offers.
#include "runtime/list/condition.h"
#include "runtime/storage/record.h"

#include <QString>
#include <optional>

namespace kennel::livre {

// A check that fails: its message and the field whose control takes the
// focus.
struct Refus {
    QString message;
    QString champ;
    bool operator==(const Refus &) const = default;
};

// OK's checks in their order, for an entry (insert) or an exit (change) of
// the register record `les`; the supplier's and the client's names as read
// from the third parties (blank: no such third party). Nothing when all pass.
std::optional<Refus> verifier(int requete, const rt::db::Record &les, const QString &nomFournisseur,
                              const QString &nomClient);

// The checks of the completion of a new breeding animal's entry, in order:
// the entry's own without the sex (the animal has one) and without the
// supplier's record (its lines show what there is).
std::optional<Refus> verifierComplement(const rt::db::Record &les);

// An exit other than a sale has no client.
void sansClient(rt::db::Record &les);

// The picked breeding animal's identity copied into the entry: dog id,
// origin 'R', sex, name, affix, identification (cut to the register's 20
// characters), breed, colour, coat, birth date. Nothing else changes.
void copierAnimalChoisi(rt::db::Record &les, const rt::db::Record &animal);

// The animals that may come back into the kennel: alive, outside it
// (presence 'E' or 'I') and born on or after 1 January of (year - 15), on
// the fields of `animaux` (an alias of REPRODUCTEURS).
rt::list::Cond eligibles(const rt::db::TableDecl &animaux, int annee);

} // namespace kennel::livre
