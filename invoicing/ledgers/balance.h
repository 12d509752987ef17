#pragma once
// The trial balance: `BALANCE` rebuilt from the ledger selection, one
// record per account of classes 1 to 8 that has lines, with the period's
// totals and those of the same dates one year earlier; its export to
// "Fichiers\Balance.csv" through `BALANCE_ALIAS`.
#include "invoicing/bookkeeping/ecritures.h"
#include "invoicing/ledgers/selection.h"

#include "runtime/storage/tableset.h"

namespace invoicing::ledgers {

using compta::Resultat;

// Empties `BALANCE` and fills it in one transaction: two aggregate reads of
// the lines (the period, the same dates a year earlier), the titles from
// `PLANCOMPTABLE2_ALIAS`. A total or a balance that does not fit its 5-byte
// field is refused, naming the account, and nothing is written.
Resultat calculerBalance(rt::db::TableSet &tables, const Periode &periode);

// The columns of the exported file, in order.
QStringList enteteBalanceCsv();
// Writes every `BALANCE` record in account order into `chemin`, through a
// temporary file that replaces it only when all is written.
Resultat exporterBalance(rt::db::TableSet &tables, const QString &chemin);

// Amounts of the exported files: a point and two places ("-1234.50").
QString montantCsv(const rt::Decimal &d);
// Dates of the exported files: dd/mm/yyyy, blank for no date.
QString dateCsv(std::int32_t jour);

} // namespace invoicing::ledgers
