#include "runtime/storage/connection.h"

#include "runtime/ini.h"

#include "runtime/cp1252.h"
#include "runtime/paths.h"
#include "runtime/storage/drafts.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>

namespace rt::db {

namespace {

QString &passwordOverride()
{
    static QString p;
    return p;
}

// The order of every key text: Windows-1252 case folding (é = É, œ = Œ),
// then the folded character's byte in the code page, as compareNoCase.
// One weight per UTF-16 unit, computed once.
const std::vector<quint32> &weights()
{
    static const std::vector<quint32> table = [] {
        std::vector<quint32> t(0x10000);
        for (quint32 u = 0; u < 0x10000; ++u) {
            const QChar f = cp1252::foldCase(QChar(char16_t(u)));
            const quint32 b = cp1252::toByte(f).value_or(f.unicode() & 0xFF);
            t[u] = (b << 16) | f.unicode();
        }
        return t;
    }();
    return table;
}

// Next code point of UTF-8 text; p advances.
inline quint32 nextCodePoint(const unsigned char *&p, const unsigned char *end)
{
    const quint32 c = *p++;
    if (c < 0x80)
        return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    quint32 cp = c & (0x3F >> extra);
    while (extra-- > 0 && p < end)
        cp = (cp << 6) | (*p++ & 0x3F);
    return cp;
}

int collateNoCase(void *, int na, const void *a, int nb, const void *b)
{
    const auto &w = weights();
    auto pa = static_cast<const unsigned char *>(a), pb = static_cast<const unsigned char *>(b);
    const auto ea = pa + na, eb = pb + nb;
    while (pa < ea && pb < eb) {
        const quint32 ca = nextCodePoint(pa, ea), cb = nextCodePoint(pb, eb);
        if (ca == cb)
            continue;
        const quint32 wa = ca < 0x10000 ? w[ca] : 0x01000000 + ca;
        const quint32 wb = cb < 0x10000 ? w[cb] : 0x01000000 + cb;
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    if (pa < ea)
        return 1;
    return pb < eb ? -1 : 0;
}

// The order of a case-respecting key: the order without case first, so
// equal letters stay side by side, then the exact text.
int collateCase(void *, int na, const void *a, int nb, const void *b)
{
    if (const int c = collateNoCase(nullptr, na, a, nb, b); c != 0)
        return c;
    const int c = std::memcmp(a, b, size_t(std::min(na, nb)));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

// ZKUPPER(text): the text in capitals, accented letters too (SQLite's own
// upper() knows ASCII only), for searches that ignore case.
void sqlUpper(sqlite3_context *c, int, sqlite3_value **v)
{
    const auto *t = reinterpret_cast<const char *>(sqlite3_value_text(v[0]));
    const QByteArray up = QString::fromUtf8(t ? t : "").toUpper().toUtf8();
    sqlite3_result_text(c, up.constData(), int(up.size()), SQLITE_TRANSIENT);
}

} // namespace

static thread_local int openTransactions = 0;

QString ownerPassword()
{
    if (!passwordOverride().isEmpty())
        return passwordOverride();
    const QString env = qEnvironmentVariable("ZK_OWNER_PASSWORD");
    if (!env.isEmpty())
        return env;
    // The setting every program of the suite reads, beside the programs.
    const QString fromFile = IniFile(QStringLiteral("zemb.ini"))
                                 .value(QStringLiteral("Fichiers"), QStringLiteral("MotDePasseProprietaire"));
    return fromFile.isEmpty() ? QStringLiteral("ZEBRALOTUSKNIT") : fromFile;
}

void setOwnerPassword(const QString &password) { passwordOverride() = password; }

bool transactionOpenOnThisThread() { return openTransactions > 0; }

int removeLeftoverCommitFiles()
{
    const QString folder = QFileInfo(rt::paths::resolve(QStringLiteral("Fichiers/zktransactions.db"))).absolutePath();
    const QStringList leftovers =
        QDir(folder).entryList({QStringLiteral("zktransactions.db-mj*")}, QDir::Files | QDir::Hidden);
    if (leftovers.isEmpty() || drafts::othersRunning(folder))
        return 0;
    int removed = 0;
    for (const QString &name : leftovers) {
        QFile f(QDir(folder).filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // The super-journal lists the journals of its containers, each
        // ending with a zero byte.
        bool named = false;
        for (const QByteArray &journal : f.readAll().split('\0'))
            if (!journal.isEmpty() && QFileInfo::exists(QFile::decodeName(journal)))
                named = true;
        f.close();
        if (!named && f.remove())
            ++removed;
    }
    return removed;
}

void registerCollation(sqlite3 *db)
{
    sqlite3_create_collation_v2(db, "ZKNOCASE", SQLITE_UTF8, nullptr, collateNoCase, nullptr);
    sqlite3_create_collation_v2(db, "ZKCASE", SQLITE_UTF8, nullptr, collateCase, nullptr);
    sqlite3_create_function_v2(db, "ZKUPPER", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlUpper, nullptr,
                               nullptr, nullptr);
}

Connection::Connection() : folder_(rt::paths::programFolder())
{
    // The main database is never written: it only names the super-journal
    // of multi-container commits, which must survive a crash beside the data.
    const QString mainPath = rt::paths::resolve(QStringLiteral("Fichiers/zktransactions.db"));
    QDir().mkpath(QFileInfo(mainPath).absolutePath());
    const int rc = sqlite3_open_v2(QFile::encodeName(mainPath).constData(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI |
                                       SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        // Fall back on a private main database; single-container commits
        // stay atomic, and every attach will report the failure if any.
        sqlite3_close(db_);
        sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
    }
    sqlite3_extended_result_codes(db_, 1);
    registerCollation(db_);
    // This program holds the data from now on (runtime/storage/drafts.h).
    drafts::holdOwnerLock(QFileInfo(mainPath).absolutePath());
    sqlite3_busy_handler(db_, &Connection::busyHandler, this);
    waitClock_.start();
}

Connection::~Connection()
{
    rollback();
    for (auto &[path, c] : containers_)
        for (sqlite3_stmt *s : std::as_const(c->statements))
            sqlite3_finalize(s);
    sqlite3_close(db_);
}

std::shared_ptr<Connection> Connection::forThisThread()
{
    thread_local std::shared_ptr<Connection> conn;
    if (!conn || (conn.use_count() == 1 && conn->folder_ != rt::paths::programFolder()))
        conn = std::make_shared<Connection>();
    return conn;
}

int Connection::busyHandler(void *self, int)
{
    auto *c = static_cast<Connection *>(self);
    const qint64 left = kLockWaitMs - c->waitClock_.elapsed();
    if (left <= 0)
        return 0;
    QThread::msleep(std::min<qint64>(left, 5));
    return 1;
}

void Connection::startOperation() { waitClock_.restart(); }

Error Connection::errorOf(int rc) const
{
    const int primary = rc & 0xFF;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return makeError(kLocked);
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
        return makeError(kDuplicateKey);
    if (primary == SQLITE_NOTADB) // not a container of ours
        return makeError(kLayoutMismatch);
    if (primary == SQLITE_CORRUPT)
        return driverError(rc, QStringLiteral("Le fichier de données est endommagé (%1).")
                                   .arg(QString::fromUtf8(sqlite3_errmsg(db_))));
    return driverError(rc, QString::fromUtf8(sqlite3_errmsg(db_)));
}

Connection::Container *Connection::container(const QString &absolutePath)
{
    auto &slot = containers_[absolutePath];
    if (!slot) {
        slot = std::make_unique<Container>();
        slot->path = absolutePath;
        slot->alias = "c" + QByteArray::number(nextAlias_++);
    }
    return slot.get();
}

Error Connection::exec(const QByteArray &sql)
{
    char *msg = nullptr;
    const int rc = sqlite3_exec(db_, sql.constData(), nullptr, nullptr, &msg);
    sqlite3_free(msg);
    return rc == SQLITE_OK ? Error{} : errorOf(rc);
}

void Connection::detach(Container *c)
{
    for (sqlite3_stmt *s : std::as_const(c->statements))
        sqlite3_finalize(s);
    c->statements.clear();
    exec("DETACH DATABASE \"" + c->alias + "\"");
    c->attached = false;
}

Error Connection::releaseFiles()
{
    if (inTransaction_)
        return driverError(kTransactionState,
                           QStringLiteral("Les fichiers ne peuvent être libérés pendant une transaction."));
    for (auto &[path, c] : containers_)
        if (c->attached)
            detach(c.get());
    return {};
}

bool Connection::makeRoom(const std::vector<Container *> &keep)
{
    const int limit = sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, -1);
    int attached = 0;
    for (auto &[p, c] : containers_)
        attached += c->attached;
    while (attached >= limit) {
        Container *oldest = nullptr;
        for (auto &[p, c] : containers_)
            if (c->attached && std::find(keep.begin(), keep.end(), c.get()) == keep.end() &&
                (!oldest || c->lastUse < oldest->lastUse))
                oldest = c.get();
        if (!oldest)
            return false;
        detach(oldest);
        --attached;
    }
    return true;
}

Error Connection::attach(Container *c, bool create)
{
    c->lastUse = ++useClock_;
    if (c->attached)
        return {};
    const bool exists = QFileInfo::exists(c->path);
    if (!exists && !create)
        return makeError(kNotFound);
    if (inTransaction_)
        return driverError(kTransactionState,
                           QStringLiteral("Le fichier %1 ne fait pas partie de la transaction en cours.")
                               .arg(QFileInfo(c->path).fileName()));
    if (!makeRoom({c}))
        return driverError(kTransactionState, QStringLiteral("Trop de fichiers ouverts à la fois."));
    if (!exists)
        QDir().mkpath(QFileInfo(c->path).absolutePath());
    const QByteArray uri = QUrl::fromLocalFile(c->path).toEncoded() + (create ? "?mode=rwc" : "?mode=rw");
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "ATTACH DATABASE ?1 AS ?2", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(st, 1, uri.constData(), int(uri.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, c->alias.constData(), int(c->alias.size()), SQLITE_TRANSIENT);
        startOperation();
        rc = sqlite3_step(st);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        return (rc & 0xFF) == SQLITE_CANTOPEN ? makeError(kAccessDenied) : errorOf(rc);
    c->attached = true;
    const QByteArray a = "\"" + c->alias + "\"";
    // FULL: a commit is on disk before it is reported. The tests run with
    // ZK_STORAGE_SYNC=OFF for speed; without the syncs a commit across two
    // containers may be kept in one and not the other when the process is
    // killed in it, so the tests that kill a writer give it FULL.
    static const QByteArray sync = [] {
        const QByteArray v = qgetenv("ZK_STORAGE_SYNC").toUpper();
        return v == "OFF" || v == "NORMAL" ? v : QByteArray("FULL");
    }();
    // A list read in an order other than the table's own lands each row of
    // a page on another page of the file: with SQLite's default 2 MB cache a
    // large table's pages went back to the system for every page shown. Up
    // to 32 MB of each container stays in memory (taken as it is read).
    Error e = exec("PRAGMA " + a + ".journal_mode=DELETE; PRAGMA " + a + ".synchronous=" + sync + "; PRAGMA " + a +
                   ".cache_size=-32768;");
    if (e.ok() && create)
        e = exec("CREATE TABLE IF NOT EXISTS " + a +
                 ".zk_tables(name TEXT PRIMARY KEY COLLATE NOCASE, layout TEXT NOT NULL,"
                 " keys TEXT NOT NULL, salt BLOB, owner BLOB)");
    if (!e.ok())
        detach(c);
    return e;
}

sqlite3_stmt *Connection::statement(Container *c, const QByteArray &sql, Error *error)
{
    c->lastUse = ++useClock_;
    if (sqlite3_stmt *s = c->statements.value(sql)) {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return s;
    }
    sqlite3_stmt *s = nullptr;
    const int rc = sqlite3_prepare_v3(db_, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                      &s, nullptr);
    if (rc != SQLITE_OK) {
        if (error)
            *error = errorOf(rc);
        sqlite3_finalize(s);
        return nullptr;
    }
    c->statements.insert(sql, s);
    return s;
}

Error Connection::begin(const std::vector<Container *> &containers)
{
    if (inTransaction_)
        return driverError(kTransactionState, QStringLiteral("Une transaction est déjà en cours."));
    if (int(containers.size()) > sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, -1))
        return driverError(kTransactionState, QStringLiteral("Trop de fichiers dans la transaction."));
    for (Container *c : containers) {
        if (!c->attached && !makeRoom(containers))
            return driverError(kTransactionState, QStringLiteral("Trop de fichiers dans la transaction."));
        Error e = attach(c, false);
        if (!e.ok())
            return e;
    }
    startOperation();
    Error e = exec("BEGIN");
    if (!e.ok())
        return e;
    inTransaction_ = true;
    ++openTransactions;
    // A write statement that changes nothing takes the container's write
    // lock at once, so the wait happens here and not in the middle.
    for (Container *c : containers) {
        sqlite3_stmt *s = statement(c, "UPDATE \"" + c->alias + "\".zk_tables SET name = name WHERE 0", &e);
        const int rc = s ? sqlite3_step(s) : SQLITE_ERROR;
        if (s)
            sqlite3_reset(s);
        if (rc != SQLITE_DONE) {
            if (s)
                e = errorOf(rc);
            rollback();
            return e;
        }
    }
    return {};
}

Error Connection::commit()
{
    if (!inTransaction_)
        return driverError(kTransactionState, QStringLiteral("Aucune transaction en cours."));
    startOperation();
    Error e = exec("COMMIT");
    if (!e.ok()) {
        rollback();
        return e;
    }
    inTransaction_ = false;
    --openTransactions;
    undo_.clear();
    auto actions = std::move(afterCommit_);
    afterCommit_.clear();
    for (const auto &action : actions)
        action();
    return {};
}

void Connection::rollback()
{
    if (!inTransaction_)
        return;
    if (!sqlite3_get_autocommit(db_))
        exec("ROLLBACK");
    inTransaction_ = false;
    --openTransactions;
    afterCommit_.clear();
    auto undo = std::move(undo_);
    undo_.clear();
    for (auto it = undo.rbegin(); it != undo.rend(); ++it)
        it->second();
}

void Connection::onRollback(const void *owner, std::function<void()> undo)
{
    undo_.emplace_back(owner, std::move(undo));
}

void Connection::afterCommit(std::function<void()> action)
{
    if (inTransaction_)
        afterCommit_.push_back(std::move(action));
    else
        action();
}

void Connection::forget(const void *owner)
{
    std::erase_if(undo_, [owner](const auto &u) { return u.first == owner; });
}

} // namespace rt::db
