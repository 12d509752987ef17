#pragma once
// MAJ_Alimentation: the form of one feeding plan (ALIMENTATION), called by
// the feeding lists of the animal and puppy forms. A new plan is numbered
// when the form opens and belongs to the animal the caller handed in
// common::IDCHIEN2 and common::FICHIERORIGINE ("R" or "C"), read at once and
// cleared when the form returns. Each opening dates the plan's change today
// and gives an empty start date today; neither counts as a change, so an
// untouched plan is not written. The brand is a label of ALIM_MARQUE, found
// as the key compares and kept in its stored spelling; a brand not there is
// added on request, under its first 20 characters. The history key
// (Ctrl+') recalls what the user types, never the number, dates or animal.
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#endif

#include <QStringList>

namespace kennel {

// The kinds of food the drop list offers after its blank entry.
const QStringList &typesAlimentation();

rt::Task<> MAJ_Alimentation(rt::Context &ctx);

} // namespace kennel
