#pragma once
// Referential integrity of the breeding data on delete and on a change of a
// linking value.
//
//   RIDELETE(ctx, "REPRODUCTEURS")      0 deleted (with what its relations
//                                       require), 1 not deleted (the user has
//                                       seen why)
//   RISNAP(ctx, "RACES")                when editing of the current record
//                                       begins: keeps its linking value
//   RIUPDATE(ctx, "RACES", FROMFORM)    0 written, 1 not written, 2 changed
//                                       meanwhile by another station: the
//                                       stored version is back in the buffer
//
// The record worked on is the current record of the label's instance in the
// context's tables (ctx.local<rt::db::TableSet>()), as the caller read it.
// Every change is one transaction over the tables concerned, waiting at most
// two seconds for them; a refusal or failure leaves every table as it was.
// No message box opens while the transaction is open.
#include "common/integrity/relations.h"
#include "runtime/context.h"
#include "runtime/storage/tableset.h"

#include <QString>
#include <functional>
#include <map>
#include <vector>

namespace common {

// SAV: the linking values kept by the snapshots, one per parent view, for one
// window context (ctx.local<Snapshot>()). A view never snapped reads as 0 and
// blank.
struct Snapshot {
    std::map<QString, rt::db::Record::Value> values;
    rt::db::Record::Value value(const QString &view) const;
};

// Delete the current record of `label` and what its relations require.
int RIDELETE(rt::Context &ctx, const QString &label);
int RIDELETE(rt::db::TableSet &tables, const QString &label);
// The same inside a transaction the caller holds on `tables` (it began it
// over relationsElevage().deleteTransaction(label) at least, and commits
// it): 0 deleted with what the relations require; 1 refused or failed, the
// whole transaction undone and then the user told.
int RIDELETEWITHIN(rt::db::TableSet &tables, const QString &label);

// Write the current record of `label`; FROMFORM 1 from a form, 0 from an
// in-place list (they tell a change by another station differently).
int RIUPDATE(rt::Context &ctx, const QString &label, int FROMFORM);
int RIUPDATE(rt::db::TableSet &tables, const Snapshot &sav, const QString &label, int FROMFORM);

// A caller's own writes that belong in the same transaction as the record's
// (a form writing a register entry with its animal): `write` runs after the
// record and what its relations require were written, before the commit,
// and opens no window; a non-zero return undoes everything and message 15
// names the table it puts in *failed.
struct WithinUpdate {
    std::vector<const rt::db::TableDecl *> tables;
    std::function<int(QString *failed)> write;
};
int RIUPDATE(rt::Context &ctx, const QString &label, int FROMFORM, const WithinUpdate &within);
// The delete with the caller's own writes in its transaction (a whelping's
// heat flag and the litter it removes): `write` runs after the record and
// what its relations require were deleted.
int RIDELETE(rt::Context &ctx, const QString &label, const WithinUpdate &within);

// The snapshot of the current record's linking value when editing begins.
// Labels that are parents of no key-change rule take no snapshot. The
// TableSet overloads (worker code) keep the snapshot where the caller says.
void RISNAP(rt::Context &ctx, const QString &label);
void RISNAP(rt::db::TableSet &tables, Snapshot &sav, const QString &label);

// The same with another program's relations (the invoicing program's).
int RIDELETE(rt::db::TableSet &tables, const RelationSet &set, const QString &label);
int RIUPDATE(rt::db::TableSet &tables, const Snapshot &sav, const RelationSet &set, const QString &label,
             int FROMFORM);
void RISNAP(rt::db::TableSet &tables, Snapshot &sav, const RelationSet &set, const QString &label);

// Keeps the file layer's current error for the catalogue's next message,
// then undoes the transaction open on `tables` (nothing when none is).
void RISAVEERROR(rt::db::TableSet &tables);

} // namespace common
