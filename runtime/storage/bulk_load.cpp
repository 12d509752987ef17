/*
 * Whole-table loads and additions that skip records already there. BulkLoad works in a fixed
 * order. begin opens the savepoint, builds an empty copy of the table under a work name and
 * prepares one insert. add writes each record into that copy. finish drops the table, renames the
 * copy in its place, rebuilds the indexes and releases the savepoint. abandon rolls back to the
 * savepoint instead. AddMissing prepares an INSERT OR IGNORE into the live table on its first add,
 * and the table's unique indexes decide whether each record goes in. Both classes report errors
 * through fail, which keeps the error and sets the last error.
 */
#include "runtime/storage/bulk_load.h"

#include <sqlite3.h>

namespace rt::db {

namespace {
// One name shared by begin, finish and abandon, so a rollback or release always finds the
// savepoint that begin opened.
const QByteArray kSavepoint = "zk_bulk";

// The columns of a record and their parameters: every slot, then every memo.
void recordColumns(const TableDecl &d, QByteArray &cols, QByteArray &params)
{
    // Column names and placeholders stay in step: with two slots and one memo, params comes out as
    // "?, ?, ?".
    for (int s = 0; s < d.slotCount(); ++s) {
        cols += (s ? ", " : "") + Table::sqlColumn(s);
        params += s ? ", ?" : "?";
    }
    for (size_t m = 0; m < d.memos().size(); ++m) {
        cols += ", m" + QByteArray::number(qsizetype(m));
        params += ", ?";
    }
}
} // namespace

BulkLoad::BulkLoad(Table &table) : table_(table) {}

// A load dropped without finish rolls back to its savepoint, which removes the work copy.
BulkLoad::~BulkLoad() { abandon(); }

int BulkLoad::fail(const Error &e)
{
    error_ = e;
    setLastError(e);
    return e.code;
}

QByteArray BulkLoad::workSql() const
{
    return '"' + table_.container_->alias + "\".\"" + (table_.tableName() + QStringLiteral("#charge")).toUtf8() + '"';
}

int BulkLoad::begin()
{
    // A nonzero result means the table could not be opened.
    if (table_.ensureOpen())
        return fail(table_.error());
    Connection &conn = *table_.conn_;
    Error e = conn.exec("SAVEPOINT " + kSavepoint);
    if (!e.ok())
        return fail(e);
    started_ = true;
    // The table's own definition under the work name: same columns, same
    // collation, no index.
    QByteArray create = table_.createSql();
    // Every occurrence of the table's quoted name in its create statement becomes the work name,
    // so the copy keeps the same columns and collations.
    create.replace(table_.tableSql(), workSql());
    // Removes a work copy left behind by an earlier load before the new one is created.
    e = conn.exec("DROP TABLE IF EXISTS " + workSql());
    if (e.ok())
        e = conn.exec(create);
    if (!e.ok()) {
        abandon();
        return fail(e);
    }
    QByteArray cols, params;
    recordColumns(table_.decl(), cols, params);
    const QByteArray sql = "INSERT INTO " + workSql() + " (" + cols + ") VALUES (" + params + ")";
    const int rc = sqlite3_prepare_v2(conn.handle(), sql.constData(), int(sql.size()), &insert_, nullptr);
    if (rc != SQLITE_OK) {
        e = conn.errorOf(rc);
        abandon();
        return fail(e);
    }
    added_ = 0;
    return kOk;
}

int BulkLoad::add(const Record &record)
{
    if (!insert_)
        return fail(makeError(kNotOpen));
    Error e = record.validate();
    if (!e.ok())
        return fail(e);
    table_.bindRecord(insert_, record);
    const int rc = sqlite3_step(insert_);
    // The statement is reset at once so it can take the next record even when this step failed.
    sqlite3_reset(insert_);
    if (rc != SQLITE_DONE)
        return fail(table_.conn_->errorOf(rc));
    ++added_;
    return kOk;
}

int BulkLoad::finish()
{
    if (!insert_)
        return fail(makeError(kNotOpen));
    sqlite3_finalize(insert_);
    insert_ = nullptr;
    Connection &conn = *table_.conn_;
    // Restarts the lock-wait clock, so the swap gets the connection's full wait.
    conn.startOperation();
    // The table goes with its indexes; the copy takes its name and then
    // the keys under the table's own index names.
    Error e = conn.exec("DROP TABLE " + table_.tableSql());
    if (e.ok())
        e = conn.exec("ALTER TABLE " + workSql() + " RENAME TO \"" + table_.tableName().toUtf8() + '"');
    for (const QByteArray &sql : table_.indexSql())
        if (e.ok())
            e = conn.exec(sql);
    if (e.ok())
        e = conn.exec("RELEASE " + kSavepoint);
    if (!e.ok()) {
        abandon();
        // The table's statements are prepared again after a failure as well as after success,
        // because the schema changed under them.
        table_.buildStatements();
        return fail(e);
    }
    started_ = false;
    table_.buildStatements();
    // The rows the table pointed at are gone, so its position and mode are cleared.
    table_.current_ = 0;
    table_.mode_ = Table::Mode::Unset;
    error_ = {};
    return kOk;
}

void BulkLoad::abandon()
{
    if (insert_) {
        sqlite3_finalize(insert_);
        insert_ = nullptr;
    }
    if (!started_)
        return;
    started_ = false;
    Connection &conn = *table_.conn_;
    // Undone to the savepoint: the work copy and whatever the load did go.
    if (!sqlite3_get_autocommit(conn.handle())) {
        conn.exec("ROLLBACK TO " + kSavepoint);
        conn.exec("RELEASE " + kSavepoint);
    }
}

AddMissing::AddMissing(Table &table) : table_(table) {}

AddMissing::~AddMissing()
{
    if (insert_)
        sqlite3_finalize(insert_);
}

int AddMissing::fail(const Error &e)
{
    error_ = e;
    setLastError(e);
    return e.code;
}

int AddMissing::add(const Record &record)
{
    // The insert is prepared on the first record and then reused.
    if (!insert_) {
        if (table_.ensureOpen())
            return fail(table_.error());
        // A unique index that holds the record's values already makes SQLite
        // pass the record over; a draft's values never clash (the indexes
        // leave drafts out).
        QByteArray cols, params;
        recordColumns(table_.decl(), cols, params);
        const QByteArray sql = "INSERT OR IGNORE INTO " + table_.tableSql() + " (" + cols + ") VALUES (" + params + ")";
        Connection &conn = *table_.conn_;
        const int rc = sqlite3_prepare_v2(conn.handle(), sql.constData(), int(sql.size()), &insert_, nullptr);
        if (rc != SQLITE_OK) {
            insert_ = nullptr;
            return fail(conn.errorOf(rc));
        }
    }
    Error e = record.validate();
    if (!e.ok())
        return fail(e);
    table_.bindRecord(insert_, record);
    table_.conn_->startOperation();
    const int rc = sqlite3_step(insert_);
    sqlite3_reset(insert_);
    if (rc != SQLITE_DONE)
        return fail(table_.conn_->errorOf(rc));
    // Zero changes means a unique index already held the record's values and the insert was
    // skipped.
    if (sqlite3_changes(table_.conn_->handle()) > 0)
        ++added_;
    else
        ++passedOver_;
    return kOk;
}

} // namespace rt::db
