#pragma once
// One SQLite connection: the containers (one database file each) attached on
// demand, their prepared statements, the lock wait and the transactions.
//
// Every table instance of a thread normally shares that thread's connection
// (Connection::forThisThread); nothing of a connection is used from another
// thread. A read never leaves a statement running or a lock held when its
// call returns, so other processes can write between two reads.
//
// Containers are in rollback-journal mode, never WAL: a transaction over
// tables of several containers then commits atomically through SQLite's
// super-journal, which lives beside the connection's main database file
// ("Fichiers/zktransactions.db", empty, only named for that purpose).
#include "runtime/storage/error.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace rt::db {

// The owner password of the protected tables: a setting shared by every
// program, the entry MotDePasseProprietaire of the section [Fichiers] of
// "zemb.ini" in the program folder, "ZEBRALOTUSKNIT" when there is none;
// the environment variable ZK_OWNER_PASSWORD or a call of setOwnerPassword
// take precedence.
QString ownerPassword();
void setOwnerPassword(const QString &password);

// Makes the keys' text order ("ZKNOCASE") known to a connection opened
// outside this layer (maintenance tools, integrity checks).
void registerCollation(sqlite3 *db);

// Removes the super-journals ("Fichiers/zktransactions.db-mj…") that a
// program killed in the middle of a commit over several containers left
// behind: only those that no journal of a container still names (a journal
// that names one is rolled back by the next read of its container, which
// needs it), and only when no other program holds the data. Returns how
// many were removed.
int removeLeftoverCommitFiles();

// True while a connection of the calling thread has a transaction open
// (no message box may be shown then).
bool transactionOpenOnThisThread();

// How long an operation waits for another process's lock before it fails
// with 32.
inline constexpr int kLockWaitMs = 2000;

class Connection {
public:
    struct Container {
        QString path;     // absolute path of the database file
        QByteArray alias; // schema name while attached ("c3"); never changes
        bool attached = false;
        quint64 lastUse = 0;
        QHash<QByteArray, sqlite3_stmt *> statements;
    };

    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // The calling thread's connection; a new one when the program folder
    // changed and no table uses the previous one any more.
    static std::shared_ptr<Connection> forThisThread();

    sqlite3 *handle() const { return db_; }
    const QString &programFolder() const { return folder_; }

    // The container at an absolute path (registered, maybe not attached).
    Container *container(const QString &absolutePath);
    // Attaches the container when it is not; create allows a missing file
    // to be made. 2 when the file is missing and create is false.
    Error attach(Container *c, bool create);

    // A prepared statement of the container's cache, reset and unbound.
    sqlite3_stmt *statement(Container *c, const QByteArray &sql, Error *error);
    // Runs a statement without result rows.
    Error exec(const QByteArray &sql);

    // The error of SQLite's result code rc: 32 for a lock held past the
    // wait, 40 for a unique constraint, otherwise 90 with SQLite's code and
    // text.
    Error errorOf(int rc) const;

    // Starts the lock-wait clock of the next operation.
    void startOperation();

    // Transactions over a list of containers: begin takes the write lock of
    // each (waiting at most two seconds, then 32 and nothing is held); every
    // write on this connection until commit or rollback belongs to it.
    bool inTransaction() const { return inTransaction_; }
    Error begin(const std::vector<Container *> &containers);
    Error commit();
    void rollback(); // nothing happens when no transaction is open

    // Lets go of every container file (their statements finalised) so that
    // the files can be copied or replaced on disk; the open tables attach
    // them again at their next operation and then read the files as they are
    // on disk. 90 (transaction misuse) while a transaction is open.
    Error releaseFiles();

    // What an instance must undo in its own state (current record, row
    // version) when the transaction it wrote in is rolled back; run in
    // reverse order of the writes. Forgotten at commit, or by forget().
    void onRollback(const void *owner, std::function<void()> undo);
    void forget(const void *owner);

    // What must happen only once a write is for good (an audit line): run
    // after the commit of the transaction open now, in the order given, and
    // dropped with it when it is rolled back or its commit fails; at once
    // when no transaction is open.
    void afterCommit(std::function<void()> action);

private:
    static int busyHandler(void *self, int count);
    void detach(Container *c);
    bool makeRoom(const std::vector<Container *> &keep);

    sqlite3 *db_ = nullptr;
    QString folder_;
    std::map<QString, std::unique_ptr<Container>> containers_;
    quint64 useClock_ = 0;
    int nextAlias_ = 0;
    bool inTransaction_ = false;
    QElapsedTimer waitClock_;
    std::vector<std::pair<const void *, std::function<void()>>> undo_;
    std::vector<std::function<void()>> afterCommit_;
};

} // namespace rt::db
