#pragma once
// Replacing a whole table by many records at once (every import): the rows
// go into a work copy of the table that has no secondary keys, by one
// prepared insert; the keys are built once the rows are in, and the copy
// then takes the table's place. The container's bookkeeping (layout, keys
// signature, owner check) stays the table's own.
//
// Everything happens inside the caller's transaction when one is open (a
// savepoint of its own otherwise), so a rollback gives the table back as it
// was. A unique key is checked when the keys are built: a load that repeats
// one fails there with 40 and the work is undone. The caller finds its
// duplicates first when it must go on past them.
//
//   rt::db::BulkLoad load(table);       // table open
//   load.begin();
//   for (...) { fill record; load.add(record); }
//   load.finish();                      // keys, then in place of the table
#include "runtime/storage/record.h"
#include "runtime/storage/table.h"

struct sqlite3_stmt;

namespace rt::db {

class BulkLoad {
public:
    explicit BulkLoad(Table &table);
    // An unfinished load is undone (the work copy goes).
    ~BulkLoad();
    BulkLoad(const BulkLoad &) = delete;
    BulkLoad &operator=(const BulkLoad &) = delete;

    // The empty work copy: 0 or the error (37 when the table is not open).
    int begin();
    // One record (its memos included), checked as every write is: 0 or the
    // error (90 with 1002 for a text too long, ...).
    int add(const Record &record);
    // The keys built and the copy in place of the table: 0 or the error
    // (40 when a unique key repeats), after which the load is undone.
    int finish();
    // Drops the work copy; the table stays as it was.
    void abandon();

    const Error &error() const { return error_; }
    qint64 added() const { return added_; }

private:
    int fail(const Error &e);
    QByteArray workSql() const;

    Table &table_;
    Error error_;
    sqlite3_stmt *insert_ = nullptr;
    bool started_ = false;
    qint64 added_ = 0;
};

// Adding many records to a table that holds records already, each one only
// where none of the table's unique keys holds its values yet: the records
// there win, the others are passed over (a shipped list put into a table the
// user changed). One prepared insert into the table itself, its indexes
// judging each record; no trigger is called (as for a bulk load). The
// caller's transaction holds the whole of it, so a failure rolls back what
// was added.
//
//   rt::db::AddMissing add(table);      // table open
//   for (...) { fill record; add.add(record); }
//   add.added();                        // how many went in
class AddMissing {
public:
    explicit AddMissing(Table &table);
    ~AddMissing();
    AddMissing(const AddMissing &) = delete;
    AddMissing &operator=(const AddMissing &) = delete;

    // One record, checked as every write is: 0 whether it was added or
    // passed over (a unique key taken), or the error (37 when the table is
    // not open, 90 with 1002 for a text too long, ...).
    int add(const Record &record);

    const Error &error() const { return error_; }
    qint64 added() const { return added_; }
    qint64 passedOver() const { return passedOver_; }

private:
    int fail(const Error &e);

    Table &table_;
    Error error_;
    sqlite3_stmt *insert_ = nullptr;
    qint64 added_ = 0, passedOver_ = 0;
};

} // namespace rt::db
