#pragma once
// The erase of the invoicing and bookkeeping data (Utilitaires › "RAZ des
// données comptables"), called on the frame's context.
#ifndef Q_MOC_RUN // moc cannot parse the C++20 library headers
#include "runtime/task.h"
#endif

#include "common/backup/safety_copies.h"

#include <vector>

namespace rt {
class Context;
namespace db {
class TableDecl;
}
} // namespace rt

namespace invoicing {

// The containers copied into "Securit" before the question, in order.
std::vector<common::CopieSecurite> copiesSecuriteComptables();
// The tables created anew, empty, in order: invoices with their lines,
// payments and deposits, the chart of accounts, the entry lines, the older
// treasury lines, the analytic posts, the trial balance and the travel
// expenses. The fiscal years, journals, model chart, payment modes, company
// settings, delivery modes and purposes are kept.
std::vector<const rt::db::TableDecl *> tablesEffaceesComptables();
// The export files left empty after the erase.
QStringList exportsVides();

// The copies (each checked: a failed one refuses the erase and names it),
// the question, then every table anew in one transaction (all or none) and
// the export files emptied.
rt::Task<> RAZ_DONNEES(rt::Context &ctx);

} // namespace invoicing
