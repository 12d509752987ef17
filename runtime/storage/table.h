#pragma once
// One instance of a table label: its record buffer and memos, its open
// state, its position in a key order, its current record and its last
// error. Each window context (and each worker thread) has its own instance
// of every label it uses; instances share only the files.
//
// Every operation returns its error code (0, 2, 5, 32, 33, 35, 37, 40, 46,
// 47, 52, 89, 90) and keeps the full error in error() and in the thread's
// lastError().
//
//   Table &rep = tables[reproducteurs()];
//   rep.record().clear();
//   rep.setText("NOM", "Rex");
//   rep.setFromBuffer("KEY_NOM");          // first record whose name >= "Rex"
//   while (rep.next() == 0 && ...) { ... }
//   rep.setInteger("POIDS", 2450);          // DECIMAL(4,2): 24,50 kg
//   if (rep.put() == rt::db::kChanged) ...  // changed elsewhere since read
#include "runtime/storage/connection.h"
#include "runtime/storage/declaration.h"
#include "runtime/storage/error.h"
#include "runtime/storage/record.h"

#include <memory>
#include <vector>

namespace rt::db {

// A remembered position: the record's row in its table, valid as long as
// the record exists (rows are never reused).
struct Position {
    qint64 row = 0;
    bool valid() const { return row > 0; }
    bool operator==(const Position &) const = default;
};

class Table {
public:
    Table(const TableDecl &decl, std::shared_ptr<Connection> connection);
    ~Table();
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

    const TableDecl &decl() const { return *decl_; }
    const QString &label() const { return decl_->label(); }
    Connection &connection() const { return *conn_; }

    // The record buffer and shortcuts to it.
    Record &record() { return record_; }
    const Record &record() const { return record_; }
    std::int64_t integer(const QString &f, int elem = 0) const { return record_.integer(f, elem); }
    void setInteger(const QString &f, std::int64_t v, int elem = 0) { record_.setInteger(f, v, elem); }
    QString text(const QString &f, int elem = 0) const { return record_.text(f, elem); }
    void setText(const QString &f, const QString &v, int elem = 0) { record_.setText(f, v, elem); }
    QString memo(const QString &m) const { return record_.memo(m); }
    void setMemo(const QString &m, const QString &v) { record_.setMemo(m, v); }

    // The use counter of the label in this context (LABEL::USED).
    int &used() { return used_; }

    // --- Opening ---------------------------------------------------------
    // 0; 2 missing container or table; 5 owner password refused; 32 locked;
    // 46 keys to rebuild; 47 layout mismatch; 52 open already.
    int open();
    void close();
    bool isOpen() const { return open_; }
    // Creates the table empty with all its keys (and its container when
    // missing); 90/kTableExists when it exists.
    int create();
    // Creates the table anew, empty, with all its keys, replacing it when it
    // exists (records, keys and layout go; its record numbering starts again).
    int recreate();
    // Rebuilds every key from the declaration (the answer to 46).
    int buildKeys();
    // Deletes every record.
    int empty();
    // Driver commands: "Recover=n" (a file left locked by a process that
    // died: SQLite rolls the interrupted write back on the next access),
    // "QUICKSCAN=on" / "QUICKSCAN=off" (accepted; reads are already cheap).
    int send(const QString &command);

    // --- Positioning and reading -----------------------------------------
    // key: index in the declaration, or -1 for the order of the rows.
    // At the start of the key: next() reads the first record, previous()
    // the last.
    int set(int key = -1);
    int set(const QString &keyName);
    // Before the first record whose key fields are at least the values now
    // in the buffer: next() reads it; previous() reads the last record whose
    // key fields are at most those values.
    int setFromBuffer(int key);
    int setFromBuffer(const QString &keyName);
    // At a remembered position in a key order: next() or previous() reads
    // that record first. 35 when it no longer exists.
    int reset(int key, Position position);
    int next();
    int previous();
    // Reads the first record (in row order) whose key fields equal the
    // buffer's; 35 when none.
    int get(int key);
    int get(const QString &keyName);
    // Reads the record at a remembered position; 35 when it is gone.
    int reget(Position position);
    // Reads the last record in key order, drafts included (33 when the
    // table is empty): the highest id to number from.
    int lastWithDrafts(int key);
    // The current record's position (invalid when there is none).
    Position position() const { return {current_}; }

    // --- Writing ----------------------------------------------------------
    // Adds the buffer as a new record, which becomes the current one.
    int add();
    // Adds the buffer as a draft of this program (runtime/storage/drafts.h):
    // it becomes the current record, reget() and get() in the id key find
    // it, nothing else sees it, and no unique key but the id key checks it
    // until put() writes it back (then every key does, and 40 may come);
    // deleteRecord() drops it. The drafts of a program that stopped without
    // saving or dropping them are deleted when their table is next opened.
    int addDraft();
    // Writes the buffer over the current record: 89 when another instance
    // or process wrote it since it was read; 40 on a unique clash. A draft
    // becomes a record.
    int put();
    // Deletes the current record.
    int deleteRecord();
    // Writes are always watched (put refuses a record changed elsewhere);
    // kept so callers can say where they start watching.
    void watch() {}

    // --- Counting and clashes ---------------------------------------------
    // Records of the table, or entries of a key (optional keys have none
    // for their blank records). -1 on error.
    qint64 records();
    qint64 records(int key);
    // Would the buffer clash with another record in unique key `key`?
    bool duplicates(int key);
    // The first unique key, in declaration order, in which the buffer
    // would clash; -1 when none.
    int firstDuplicateKey();

    // --- Errors -----------------------------------------------------------
    const Error &error() const { return error_; }
    int errorCode() const { return error_.code; }
    // For 40: the key that refused the value (-1 when unknown).
    int duplicateKey() const { return duplicateKey_; }

    int keyIndex(const QString &keyName) const;
    // The queries that read in a key's order (-1: row order), as they are
    // sent to SQLite; for checking their plans.
    std::vector<QByteArray> orderQueries(int key);
    // The container of the table in the connection (registered, not
    // necessarily attached); nullptr and e set when the disk name is invalid.
    Connection::Container *containerFor(Error &e);

    // --- Reads of a view ---------------------------------------------------
    // A list's view reads the table with an order and a condition of its
    // own (runtime/list). What it needs of the table: the container attached
    // for one read (0, or the error, also kept in error()), the table's name
    // in SQL, the column of a buffer slot, the columns a row read takes
    // (position, version, every slot, every memo; qualified by `as` when not
    // empty), and the loading of such a row, from column `first` of a
    // statement, into the buffer, whose record becomes the current one. A
    // row of a left join that found nothing loads as a cleared buffer with no
    // current record.
    int attachForRead();
    QByteArray sqlName() const { return tableSql(); }
    static QByteArray sqlColumn(int slot);
    QByteArray sqlRowColumns(const QByteArray &as) const;
    int sqlRowColumnCount() const;
    void loadRow(struct sqlite3_stmt *s, int first);
    // The condition of a read in key order (-1: row order): drafts left out,
    // and the records an optional key puts aside (" AND ..." with the
    // columns qualified by `as`).
    QByteArray sqlKeyCondition(int key, const QByteArray &as) const;

private:
    friend class BulkLoad;   // builds a work copy with this table's own SQL
    friend class AddMissing; // inserts with this table's own SQL
    struct KeySql;
    enum class Mode { Unset, Start, Anchor };

    int fail(const Error &e);
    Error checkStored(QString *storedKeys = nullptr);
    int makeTable(bool replace);
    int done();
    int ensureOpen();
    QString tableName() const;
    QByteArray tableSql() const;
    QByteArray createSql() const;
    std::vector<QByteArray> indexSql() const;
    void buildStatements();
    KeySql &keySql(int key);
    int readRow(const QByteArray &sql, const std::vector<int> &compSlots,
                const std::vector<Record::Value> &binds, qint64 rowBind, bool bindRow);
    int step(bool forward);
    void bindValue(struct sqlite3_stmt *s, int index, int slot, const Record::Value &v) const;
    // Binds every slot, then every memo, from parameter 1 on.
    void bindRecord(struct sqlite3_stmt *s, const Record &record) const;
    std::vector<Record::Value> keyValues(int key) const;
    int write(bool insert, bool draft);
    void deleteDraftsLeftOver();

    const TableDecl *decl_;
    std::shared_ptr<Connection> conn_;
    Connection::Container *container_ = nullptr;
    Record record_;
    Error error_;
    int used_ = 0;
    bool open_ = false;
    int duplicateKey_ = -1;

    qint64 current_ = 0; // row of the current record, 0 when none
    qint64 version_ = 0; // its version when read

    int seqKey_ = -1;
    Mode mode_ = Mode::Unset;
    std::vector<Record::Value> anchor_;
    qint64 anchorNext_ = 0, anchorPrev_ = 0;

    QByteArray select_, insert_, insertDraft_, update_, delete_, byRow_;
    std::vector<std::unique_ptr<KeySql>> keySql_; // index key + 1 (0: row order)
};

} // namespace rt::db
