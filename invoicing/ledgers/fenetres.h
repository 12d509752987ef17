#pragma once
// The windows of the ledgers, called by name from the accounting operations
// menu: `GL_Comptes` (general ledger and journals), `Affiche_BalanceGenerale`
// (trial balance), `Lettrage` (matching) and `Export_GL_CSV` (no window).
#include "invoicing/ledgers/selection.h"

#include "runtime/context.h"
#include "runtime/storage/tableset.h"
#include "runtime/task.h"

namespace invoicing::ledgers {

// The period of the current fiscal year: DATE_DEBUT and DATE_FIN, filled
// from the year's record (DERNIEREXERCICEUTILISE) when they are zero.
Periode periodeCourante(rt::db::TableSet &tables);

rt::Task<> GL_Comptes(rt::Context &ctx);
rt::Task<> Affiche_BalanceGenerale(rt::Context &ctx);
rt::Task<> Lettrage(rt::Context &ctx);
rt::Task<> Export_GL_CSV(rt::Context &ctx);

} // namespace invoicing::ledgers
