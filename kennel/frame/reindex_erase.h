#pragma once
// Two maintenance tools of the "Utilitaires" menu: rebuilding the keys of
// the breeding tables, and erasing every breeding record after safety
// copies into "Securit".
#ifndef Q_MOC_RUN // moc cannot parse the C++20 library headers
#include "runtime/task.h"
#endif

#include "common/backup/safety_copies.h"

#include <QString>
#include <vector>

namespace rt {
class Context;
namespace db {
class Table;
class TableDecl;
class TableSet;
} // namespace db
} // namespace rt

namespace kennel {

// The tables whose keys REINDEXATION rebuilds, in order.
std::vector<const rt::db::TableDecl *> tablesReindexees();
// The tables RAZ_DONNEES creates anew, in order (the starting rows go into
// `AFFIXES`, `SOIGNANTS`, `TIERS`, `TYPESOINS` and `TYPEVACCINS`).
std::vector<const rt::db::TableDecl *> tablesEffacees();

// The tables that start with rows of their own, and those rows: the blank
// and first entries of the code tables, the kennel itself (from the settings
// record zmx) and the vet as third parties 1 and 2. The table is open and
// empty; 0 or the error of the add that failed. Both an erase and the first
// start leave these rows.
std::vector<const rt::db::TableDecl *> tablesEnsemencees();
int lignesDeDepart(rt::db::Table &t, const rt::db::Table &zmx);
// The starting rows added to the tables just created by a first start, in
// one transaction: empty when done, else why (nothing was added).
QString ensemencerDonneesNeuves(rt::db::TableSet &tables, const rt::db::Table &zmx);

// The safety copies made before an erase, numbered by the launch number
// (the last three, the stud-book and town files, name their failure with a
// word of their own).
std::vector<common::CopieSecurite> copiesSecurite(qint64 n);

// Makes them into "Securit" (common/backup/safety_copies.h): empty when all
// went through, else why.
QString faireCopiesSecurite(qint64 n);

rt::Task<> REINDEXATION(rt::Context &ctx);
rt::Task<> RAZ_DONNEES(rt::Context &ctx);

} // namespace kennel
