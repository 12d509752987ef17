#pragma once
// The table instances of one window context (or of one worker thread): one
// instance per label, made on first use, each with its own buffer, position,
// use counter and error. The instances of a set share one connection, by
// default the thread's, and with it the transactions.
#include "runtime/storage/table.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>

namespace rt::db {

class TableSet {
public:
    explicit TableSet(std::shared_ptr<Connection> connection = Connection::forThisThread());
    ~TableSet();
    TableSet(const TableSet &) = delete;
    TableSet &operator=(const TableSet &) = delete;

    // The instance of decl's label in this set.
    Table &operator[](const TableDecl &decl);
    // The instance of a label already used in this set, or nullptr.
    Table *find(const QString &label) const;
    // The instances open now.
    std::vector<Table *> openTables() const;

    Connection &connection() const { return *conn_; }
    const std::shared_ptr<Connection> &sharedConnection() const { return conn_; }

    // A transaction over the tables (their containers), waiting at most two
    // seconds for their locks: 0, or 32 with nothing held, 2 for a missing
    // container, 90 for a transaction already open. Every write on the
    // connection belongs to it until commit (0, or the error after which
    // everything was rolled back) or rollback (nothing happens when none is
    // open). No message may be shown while one is open.
    int begin(const std::vector<Table *> &tables);
    int commit();
    void rollback();
    bool inTransaction() const { return conn_->inTransaction(); }
    const Error &error() const { return error_; }

private:
    int result(const Error &e);

    std::shared_ptr<Connection> conn_;
    std::map<QString, std::unique_ptr<Table>> tables_;
    Error error_;
};

// The opening and closing of the tables a procedure uses: on entry, each
// table whose use counter is 0 is opened (by `open`, the program's opening
// routine; Table::open when none is given), then its counter goes up; when
// the object ends, each counter goes down and a table whose counter falls to
// 0 is closed. A procedure called by another on the same context only counts.
class TablesInUse {
public:
    using Opener = std::function<void(Table &)>;
    TablesInUse(std::initializer_list<Table *> tables, const Opener &open = {});
    TablesInUse(std::vector<Table *> tables, const Opener &open = {});
    ~TablesInUse();
    TablesInUse(const TablesInUse &) = delete;
    TablesInUse &operator=(const TablesInUse &) = delete;

private:
    void enter(const Opener &open);
    std::vector<Table *> tables_;
};

// Record numbering by id: the id field is the first component of `idKey`.
// Reads the highest id from the end of the key (drafts included), adds the
// buffer (with its memos, as the caller primed them) under that id + 1 (1
// for an empty table), as a record or as a draft (Table::addDraft: what a
// form numbers when it opens); on a failed add reads again, up to
// `attempts` times. The table's error tells why when the result is not
// Added.
enum class Numbering {
    Added,      // the record is added and is the current one
    ReadFailed, // reading the highest id failed (not 33): the caller shows message 35
    AddFailed,  // every attempt failed: the caller asks message 25 (Retry calls again)
};
enum class Adding { Record, Draft };
Numbering addNumbered(Table &table, int idKey, int attempts = 3, Adding adding = Adding::Record);
Numbering addNumbered(Table &table, const QString &idKey, int attempts = 3, Adding adding = Adding::Record);

} // namespace rt::db
