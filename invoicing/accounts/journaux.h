#pragma once
// The journals: the list "Liste des journaux" (`Liste_Journaux`) and the
// form "MAJ des journaux" (`MAJ_Journaux`).
//
// A journal's code is its type letter ("T" treasury, "A" purchases, "V"
// sales, "O" other operations) followed by two characters: the form shows
// and takes the two, the type comes from its list. A treasury journal names
// its attached account, an account of class 5 chosen in the chart, which no
// other journal may name. The list is also the journal picker: called with
// GLOBALREQUEST select, "Sélectionner" or a double click answers completed
// with the chosen journal in the `JOURNAUX` buffer; "Fermer" answers
// cancelled (completed outside select mode).
#include "runtime/list/picker.h"
#include "runtime/task.h"

namespace rt {
class Context;
}

namespace invoicing::comptes {

// The journal types offered, in the list's order.
QStringList typesJournal();
// The code stored for a type and the two characters typed ("T", "BQ" →
// "TBQ"); the two shown for a stored code ("TBQ" → "BQ").
QString codeJournal(const QString &type, const QString &deuxCaracteres);
QString codeSansType(const QString &code);

const rt::list::PickerDesc &descriptionJournaux();

rt::Task<> Liste_Journaux(rt::Context &ctx);
rt::Task<> MAJ_Journaux(rt::Context &ctx);

} // namespace invoicing::comptes
