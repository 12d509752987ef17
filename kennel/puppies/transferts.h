#pragma once
// A puppy made a breeding animal, on the puppy in the context's CHIOTS
// buffer (the puppy list has just read it again):
//
// - CHIOTVERSELEVAGE keeps an unsold puppy (no exit cause) in the kennel:
//   the animal (presence "O"), the puppy closed (exit today, cause "E",
//   client the kennel), its register entry closed (type "R", client
//   "Eleveur"), a register entry for the animal (origin "R", supplier the
//   kennel) and the kennel as its current owner: one transaction, animal,
//   entry and link numbered inside it. A second transfer meets the animal's
//   unique keys: "Chiot déjà transféré", nothing written; any other failure,
//   or a puppy without a register entry, undoes everything and says so.
// - CHIOTSVERSHORSELEVAGE records a sold or ceded puppy (cause "V" or "C")
//   as an animal outside the kennel (presence "I"), and writes nothing else.
//
// Both want a LOF file number of exactly 8 characters (its length alone is
// looked at) and ask for confirmation first. The identification the
// whelping put in as a placeholder ("Mâle 12 - …", "Femelle 12 - …") is
// not copied: the animal and its entry get none, to be typed in the animal
// form.
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#include "runtime/task.h"
#endif
#include "runtime/storage/record.h"

#include <QString>

namespace kennel::transfert {

enum class Sens { VersElevage, HorsElevage };

// The condition of each transfer, on the clipped exit cause and LOF number.
bool permis(Sens sens, const QString &causeSortie, const QString &lof);
// The placeholder identification of puppy `id`.
bool identificationProvisoire(const QString &identification, qint64 id);
// The animal built from the puppy, id left 0.
void animalDuChiot(const rt::db::Record &chiot, Sens sens, qint32 aujourdhui, rt::db::Record &rep);

} // namespace kennel::transfert

namespace kennel {
rt::Task<> CHIOTVERSELEVAGE(rt::Context &ctx);
rt::Task<> CHIOTSVERSHORSELEVAGE(rt::Context &ctx);
} // namespace kennel
