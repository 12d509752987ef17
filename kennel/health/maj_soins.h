#pragma once
// The care forms of one SOINS record, one class in two variants:
//
//   MAJ_Soins   the care list's form: the animal is chosen in the form, a
//               breeding animal ("Reproducteur": present or retired) or a
//               puppy ("Chiot": in the kennel, sold to no client);
//   MAJ_Soins2  the form of a given animal, opened by the animal's or the
//               puppy's form, which set IDCHIEN2 and FICHIERORIGINE ("R" or
//               "C") before an insert; both are cleared when it returns.
//
// Both number a new care on opening, compute the renewal date (care date +
// periodicity), keep a vaccine code only for a vaccine care type (vaccine
// codes are never added from here), refuse OK by the required checks of
// kennel/health/regles_soins.h, keep the prescription lines of the care
// (MEDOCPRECRIPTION, through MAJ_Prescription called by name) and a history
// record each. At the OK of an insert, the older care of the same animal and
// type still periodic is offered as renewed ("Ce soin est-il le
// renouvellement de celui du …"); Yes ends its periodicity in the save's
// transaction, together with the new care and the care's animal carried
// into its prescription lines. A cancelled insert takes its prescription
// lines with it. The animal's name is read through the aliases
// REPROD_ALIAS2 and CHIOTS_ALIAS2, never the caller's buffers.
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#endif

namespace kennel {

rt::Task<> MAJ_Soins(rt::Context &ctx);
rt::Task<> MAJ_Soins2(rt::Context &ctx);

} // namespace kennel
