#pragma once
// The model chart of accounts: `AidePCModele`, "Plan comptable modèle", the
// model accounts class by class in the order of the imported file (its
// stored order, no key), opened beside the account forms or after an
// import; and `ImportPC`, which replaces the model chart by the lines of a
// text file.
//
// The import works on a copy of the file ("Fichiers\ImportTexte.txt") and
// builds the new model chart aside: the previous one stays whole until the
// last line is read, so a cancelled dialog, a failed copy or "Cancel" in
// the progress window leave it as it was.
#include "runtime/list/picker.h"

namespace invoicing::comptes {

const rt::list::PickerDesc &descriptionPlanModele();

// Select mode (request 4): "Sélectionner" answers completed with the record
// in the model chart's buffer, "Fermer" cancelled; otherwise "Fermer"
// answers completed.
rt::Task<> AidePCModele(rt::Context &ctx);

inline const QString kCopieImport = QStringLiteral("Fichiers/ImportTexte.txt");
rt::Task<> ImportPC(rt::Context &ctx);

} // namespace invoicing::comptes
