#pragma once
// The fiscal years: the list "Liste des exercices comptables"
// (`Liste_Exercices`) and the form "MAJ des exercices comptables"
// (`MAJ_Exercices`), with the closing of a year (`Ecritures_Clotures`, called
// by name) and the rebuild of the account totals.
//
// "Selectionner" makes the highlighted year the current one through
// `invoicing::prendreExercice` (year, dates, piece counter, sales journal)
// and `CHEMINCOMPTA` "Comptabilite\<year>"; it writes nothing.
// A new year takes its dates from the company's fiscal-year type and is
// added on OK, its folder "Comptabilite\<year>" made first; the folder goes
// with the year's delete when it is empty.
#include "runtime/list/picker.h"
#include "runtime/task.h"

namespace rt {
class Context;
}

namespace invoicing::comptes {

const rt::list::PickerDesc &descriptionExercices();

// The folder of a year's documents, below the program folder.
QString dossierExercice(int annee);

rt::Task<> Liste_Exercices(rt::Context &ctx);
rt::Task<> MAJ_Exercices(rt::Context &ctx);

} // namespace invoicing::comptes
