#pragma once
// Affiche_MedocPrescription: the prescription lines of one medicine, named
// without regard to case, each with its care (number, date, pathology), its
// animal (a breeding animal for the origin "R", a puppy for "C", through the
// joins the row's letter chooses: an unknown letter or a missing animal
// shows the animal's columns empty) and its dosage, with their count. It
// reads only. "&Select" is offered only to a caller that selects
// (GLOBALREQUEST 4): the chosen line is then in the MEDOCPRECRIPTION buffer.
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#endif

#include <QString>

namespace rt::list {
struct PickerDesc;
}

namespace kennel {

const rt::list::PickerDesc &prescriptionsMedicament();

rt::Task<> Affiche_MedocPrescription(rt::Context &ctx, QString medicament);

} // namespace kennel
