#pragma once
// The reference lists of the care records, each a procedure started by the
// frame's menu:
//
//   Liste_Soignants   the carers (SOIGNANTS), edited in place;
//   Liste_TypeSoins   the care types (TYPESOINS), edited in place, also the
//                     care list's chooser (GLOBALREQUEST 4: it opens on the
//                     type in the TYPESOINS buffer, the choice comes back
//                     there);
//   Select_Medoc      the medicines (MEDICAMENTS), a picker with its form
//                     MAJ_Medicaments; the prescription form's chooser.
//   Liste_Vaccins     the vaccine types (TYPEVACCINS), code and label,
//                     edited in place in the order of the codes;
//   Select_Soignant   the care list's carer picker, opened on the carer in
//                     the SOIGNANTS buffer, ordered by a single click on
//                     its header.
//
// A care holds the label of its carer, type and medicine as text. Renaming
// or deleting a carer or a care type leaves the cares as they were; a
// renamed medicine is carried into the cares and prescription lines that
// named it, and a medicine still named cannot be deleted (the integrity
// relations of MEDICAMENTS). Only a choice completes a chooser: any other
// close answers cancelled.
#include "runtime/list/inplace_list.h"
#include "runtime/list/picker.h"
#include "runtime/task.h"

namespace kennel {

const rt::list::InPlaceDesc &soignants();
const rt::list::InPlaceDesc &typesSoins();
const rt::list::PickerDesc &medicaments();
const rt::list::InPlaceDesc &vaccins();
const rt::list::PickerDesc &soignantsChoix();

rt::Task<> Liste_Soignants(rt::Context &ctx);
rt::Task<> Liste_TypeSoins(rt::Context &ctx);
rt::Task<> Select_Medoc(rt::Context &ctx);
rt::Task<> MAJ_Medicaments(rt::Context &ctx);
rt::Task<> Liste_Vaccins(rt::Context &ctx);
rt::Task<> Select_Soignant(rt::Context &ctx);

} // namespace kennel
