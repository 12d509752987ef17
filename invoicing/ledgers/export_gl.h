#pragma once
// The export of the entry lines: every line dated within the period, the
// closing entries included, in date order, into "Fichiers\Export_GL.csv"
// (Windows-1252, CR LF, quoted values, a heading row, amounts with a point
// and two places, dates dd/mm/yyyy), through a temporary file so a failure
// keeps the previous file; then a copy into the export folder when one is
// set (relative to the program folder when not absolute, made when missing).
#include "invoicing/bookkeeping/ecritures.h"
#include "invoicing/ledgers/selection.h"

#include "runtime/storage/tableset.h"

namespace invoicing::ledgers {

QStringList enteteExportCsv();

// Where the copy of `fichier` goes in the export folder `dossierExport`
// (relative to the program folder when not absolute).
QString cheminCopie(const QString &fichier, const QString &dossierExport);

// `fichier`: the file to write; `dossierExport`: blank for no copy.
// On success `texte` tells the lines written.
compta::Resultat exporterLignes(rt::db::TableSet &tables, const Periode &periode, const QString &fichier,
                                const QString &dossierExport);

} // namespace invoicing::ledgers
