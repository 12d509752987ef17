#pragma once
// MAJ_Prescription: the form of one prescription line (MEDOCPRECRIPTION),
// called by name by the care forms' prescription list. A new line belongs
// to the care in the context's SOINS buffer: its number, its animal and the
// animal's origin are always taken from there, whatever the line's buffer
// held. The medicine is never typed: "Choisir ..." opens Select_Medoc as a
// chooser and takes its name only when a medicine was chosen. The line is
// added on OK; Ctrl+H recalls a field of the last line saved.
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#endif

namespace kennel {

rt::Task<> MAJ_Prescription(rt::Context &ctx);

} // namespace kennel
