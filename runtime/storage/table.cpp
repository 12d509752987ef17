/*
 * Maps a declared table onto an SQLite table inside an attached container. Each slot gets a column
 * (c0, c1, …) and each memo one (m0, …); beside them, zk_pos holds the row position, zk_ver the
 * version checked when a record is written back, and zk_draft the owner token of a draft. Opening
 * checks the container's zk_tables entry (owner password, layout, keys signature) and the key
 * indexes, then builds the statement texts; each key's reading SQL is built on first use by
 * keySql. Sequential reads keep an anchor (the last key values and row) and query each time for
 * the nearest row beyond it, so no cursor stays open between calls. Every public operation ends
 * through done or fail, which set both the instance's error and the thread's.
 */
#include "runtime/storage/table.h"

#include "runtime/paths.h"
#include "runtime/storage/drafts.h"
#include "runtime/storage/triggers.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <limits>
#include <sqlite3.h>
#include <stdexcept>

namespace rt::db {

namespace {

// Makes an SQL identifier: embedded double quotes are doubled and the name is wrapped in quotes.
QByteArray quote(const QString &name)
{
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return '"' + q.toUtf8() + '"';
}

// Columns are named by slot, not by field: slot 3 is column c3.
QByteArray col(int slot) { return "c" + QByteArray::number(slot); }

// The condition of every read that leaves drafts out, in the words of the
// keys' partial indexes (so they serve it).
const QByteArray kNotDraft = "zk_draft = ''";

// A statement borrowed from the connection's cache for one call: reset when
// the call ends, so no read keeps a lock.
class Borrowed {
public:
    // s_ is null when the statement cannot be prepared, and e then holds the reason; callers test
    // the Borrowed with operator bool before calling get().
    Borrowed(Connection &c, Connection::Container *k, const QByteArray &sql, Error *e)
        : s_(c.statement(k, sql, e)) {}
    ~Borrowed()
    {
        // Because the reset is in the destructor, it also runs on every early return of the
        // borrowing call.
        if (s_)
            sqlite3_reset(s_);
    }
    sqlite3_stmt *get() const { return s_; }
    explicit operator bool() const { return s_ != nullptr; }

private:
    sqlite3_stmt *s_;
};

QByteArray ownerCheck(const QByteArray &salt, const QString &password)
{
    // A salted SHA-256 of the password's UTF-8 bytes. Only the salt and this digest are stored,
    // and ownerAccepted compares them when the table is opened.
    return QCryptographicHash::hash(salt + password.toUtf8(), QCryptographicHash::Sha256);
}

} // namespace

// The SQL of reading in one key's order, built once per open.
struct Table::KeySql {
    // compSlots holds the slot of each key component in key order, and desc holds each component's
    // descending flag at the same index. Both stay empty for key -1, which reads in row order.
    std::vector<int> compSlots;
    std::vector<bool> desc;
    QByteArray cond;                    // " AND " no draft, and an optional key's condition
    QByteArray first, last;             // from the start / the end
    QByteArray lastWithDrafts;          // the end, drafts included
    std::vector<QByteArray> next, prev; // [L]: L components equal, the next one beyond
    // get reads one record by all its component values, clash finds another row with the same
    // values, and count counts the records the key's reads can see.
    QByteArray get, clash, count;
};

Table::Table(const TableDecl &decl, std::shared_ptr<Connection> connection)
    : decl_(&decl), conn_(std::move(connection)), record_(decl)
{
}

Table::~Table()
{
    // The rollback callbacks that write and deleteRecord register capture this instance, so the
    // connection is told to forget it before it goes.
    conn_->forget(this);
    close();
}

// The code is returned so that callers can write return fail(e).
int Table::fail(const Error &e)
{
    error_ = e;
    setLastError(e);
    return e.code;
}

int Table::done()
{
    error_ = {};
    setLastError(error_);
    return kOk;
}

int Table::keyIndex(const QString &keyName) const
{
    const int k = decl_->keyIndex(keyName);
    if (k < 0)
        throw std::logic_error(("no key " + keyName + " in " + decl_->label()).toStdString());
    return k;
}

QString Table::tableName() const
{
    const auto dn = rt::paths::splitDiskName(decl_->diskName());
    // A disk name without a table part takes the container's file name: a container at
    // data/CLIENTS.TPS gives CLIENTS.TPS.
    return dn.table.isEmpty() ? QFileInfo(dn.container).fileName() : dn.table;
}

// The table is qualified by the attached container's alias, so statements reach the right one
// among the attached databases.
QByteArray Table::tableSql() const { return '"' + container_->alias + "\"." + quote(tableName()); }

Connection::Container *Table::containerFor(Error &e)
{
    // The container path is resolved and fetched from the connection once, then reused. A path
    // that cannot be resolved gives code 2.
    if (!container_) {
        const QString path = rt::paths::resolve(rt::paths::splitDiskName(decl_->diskName()).container);
        if (path.isEmpty()) {
            e = makeError(kNotFound);
            return nullptr;
        }
        container_ = conn_->container(path);
    }
    return container_;
}

int Table::ensureOpen()
{
    // Each operation marks a new operation and asks again for the container to be attached. Only
    // makeTable attaches with true; every other caller passes false.
    if (!open_)
        return fail(makeError(kNotOpen));
    conn_->startOperation();
    Error e = conn_->attach(container_, false);
    return e.ok() ? kOk : fail(e);
}

// --- Schema --------------------------------------------------------------

QByteArray Table::createSql() const
{
    // AUTOINCREMENT keeps SQLite from reusing the row number of a deleted row, so a Position a
    // program kept never points at another record later. zk_ver starts at 1.
    QByteArray sql = "CREATE TABLE " + tableSql() +
                     " (zk_pos INTEGER PRIMARY KEY AUTOINCREMENT, zk_ver INTEGER NOT NULL DEFAULT 1";
    for (int s = 0; s < decl_->slotCount(); ++s) {
        const bool text = decl_->fields()[size_t(decl_->fieldOfSlot(s))].type.isText();
        // Text columns default to the collation ZKNOCASE; a case-respecting key orders its texts
        // by ZKCASE instead (see keyColumn).
        sql += ", " + col(s) + (text ? " TEXT NOT NULL DEFAULT '' COLLATE ZKNOCASE" : " INTEGER NOT NULL DEFAULT 0");
    }
    for (size_t m = 0; m < decl_->memos().size(); ++m)
        sql += ", m" + QByteArray::number(qsizetype(m)) + " TEXT NOT NULL DEFAULT ''";
    // zk_draft is '' for a saved record and holds the owner token for a draft.
    return sql + ", zk_draft TEXT NOT NULL DEFAULT '')";
}

// A key component as its index and its reads compare it: the text of a
// case-respecting key by ZKCASE, every other by the column's own order.
static QByteArray keyColumn(const TableDecl &d, const KeyDecl &k, const KeyComponent &c)
{
    // Only a text component of a case-respecting key gets the ZKCASE collation; numbers always
    // compare as integers.
    if (k.caseSensitive() && d.fields()[size_t(c.field)].type.isText())
        return col(c.slot) + " COLLATE ZKCASE";
    return col(c.slot);
}

// A component counts as set when its text is not blank or its number is not zero. An optional key
// sees only records with at least one set component: with components CODE and NUM, a row where
// CODE is '' and NUM is 0 is left out.
static QByteArray optionalCondition(const TableDecl &d, const KeyDecl &k)
{
    QByteArrayList terms;
    for (const KeyComponent &c : k.components)
        terms << col(c.slot) + (d.fields()[size_t(c.field)].type.isText() ? " <> ''" : " <> 0");
    return "(" + terms.join(" OR ") + ")";
}

std::vector<QByteArray> Table::indexSql() const
{
    std::vector<QByteArray> out;
    const auto &keys = decl_->keys();
    for (size_t i = 0; i < keys.size(); ++i) {
        const KeyDecl &k = keys[i];
        QByteArrayList cols;
        for (const KeyComponent &c : k.components)
            cols << keyColumn(*decl_, k, c) + (c.descending ? " DESC" : "");
        // Index names are <table>#k<i>, by key position, and open checks for them. Unique keys get
        // UNIQUE indexes, so a clash fails the INSERT or UPDATE statement itself.
        QByteArray sql = QByteArray("CREATE ") + (k.unique() ? "UNIQUE " : "") + "INDEX \"" +
                         container_->alias + "\"." +
                         quote(tableName() + "#k" + QString::number(qsizetype(i))) + " ON " +
                         quote(tableName()) + " (" + cols.join(", ") + ")";
        QByteArray optional = k.optional() ? optionalCondition(*decl_, k) + " AND " : QByteArray();
        // Every key index is partial on zk_draft = '', so drafts neither clash on ordinary unique
        // keys nor appear in key reads.
        out.push_back(sql + " WHERE " + optional + kNotDraft);
        if (int(i) == decl_->idKey()) {
            // The ids of the drafts too: numbering and the rows linking to a
            // draft find it, and no two records, drafts or not, share an id.
            sql.replace(quote(tableName() + "#k" + QString::number(qsizetype(i))), quote(tableName() + "#id"));
            // The id key also gets a copy of its index named <table>#id, which keeps only the
            // optional condition and so covers drafts as well.
            out.push_back(k.optional() ? sql + " WHERE " + optionalCondition(*decl_, k) : sql);
        }
    }
    // The drafts, found at once by whoever deletes those of a program gone.
    out.push_back("CREATE INDEX \"" + container_->alias + "\"." + quote(tableName() + "#draft") + " ON " +
                  quote(tableName()) + " (zk_draft) WHERE zk_draft <> ''");
    return out;
}

void Table::buildStatements()
{
    // Columns are always listed in the order zk_pos, zk_ver, slots, memos; loadRow, bindRecord and
    // sqlRowColumns rely on that order.
    QByteArray cols = "zk_pos, zk_ver";
    QByteArray sets, params;
    for (int s = 0; s < decl_->slotCount(); ++s) {
        cols += ", " + col(s);
        sets += (s ? ", " : "") + col(s) + " = ?";
        params += s ? ", ?" : "?";
    }
    for (size_t m = 0; m < decl_->memos().size(); ++m) {
        const QByteArray mc = "m" + QByteArray::number(qsizetype(m));
        cols += ", " + mc;
        // For the memos, sets and params test for emptiness, because a table without slots starts
        // both lists with its first memo.
        sets += (sets.isEmpty() ? "" : ", ") + mc + " = ?";
        params += params.isEmpty() ? "?" : ", ?";
    }
    const QByteArray t = tableSql();
    select_ = "SELECT " + cols + " FROM " + t + " WHERE ";
    // valueCols is cols without its first two columns: the prefix "zk_pos, zk_ver, " is cut by its
    // length, and sizeof counts the terminating zero, hence the - 1.
    QByteArray valueCols = cols.mid(int(sizeof("zk_pos, zk_ver, ")) - 1);
    insert_ = "INSERT INTO " + t + " (" + valueCols + ") VALUES (" + params + ")";
    insertDraft_ = "INSERT INTO " + t + " (" + valueCols + ", zk_draft) VALUES (" + params + ", ?)";
    // Writing a record back is saving it: a draft becomes a record.
    update_ = "UPDATE " + t + " SET " + sets +
              ", zk_ver = zk_ver + 1, zk_draft = '' WHERE zk_pos = ? AND zk_ver = ?";
    delete_ = "DELETE FROM " + t + " WHERE zk_pos = ?";
    byRow_ = select_ + "zk_pos = ?";
    keySql_.clear();
    // There is one lazily built KeySql per key, plus slot 0 for key -1 (row order). Clearing them
    // here drops SQL that named an old table or old indexes.
    keySql_.resize(decl_->keys().size() + 1);
}

Table::KeySql &Table::keySql(int key)
{
    auto &slot = keySql_[size_t(key + 1)];
    if (slot)
        return *slot;
    slot = std::make_unique<KeySql>();
    KeySql &k = *slot;
    QByteArray optional;
    std::vector<QByteArray> compCols;
    if (key >= 0) {
        const KeyDecl &kd = decl_->keys()[size_t(key)];
        for (const KeyComponent &c : kd.components) {
            k.compSlots.push_back(c.slot);
            k.desc.push_back(c.descending);
            compCols.push_back(keyColumn(*decl_, kd, c));
        }
        if (kd.optional())
            optional = " AND " + optionalCondition(*decl_, kd);
    }
    // Ordinary reads leave out drafts and, for an optional key, records that have no set
    // component.
    k.cond = " AND " + kNotDraft + optional;
    const int n = int(k.compSlots.size());
    // The order from component `from` on, then the row as the tiebreak.
    auto order = [&](int from, bool forward) {
        QByteArrayList parts;
        for (int i = from; i < n; ++i)
            parts << compCols[size_t(i)] + ((k.desc[size_t(i)] != !forward) ? " DESC" : "");
        parts << QByteArray(forward ? "zk_pos" : "zk_pos DESC");
        return " ORDER BY " + parts.join(", ") + " LIMIT 1";
    };
    // With the first two components in slots 4 and 7, equal(2) gives "1 AND c4 = ? AND c7 = ?";
    // equal(0) is just "1".
    auto equal = [&](int count) {
        QByteArray w = "1";
        for (int i = 0; i < count; ++i)
            w += " AND " + compCols[size_t(i)] + " = ?";
        return w;
    };
    k.first = select_ + "1" + k.cond + order(0, true);
    k.last = select_ + "1" + k.cond + order(0, false);
    // Keeps only the optional condition, so the highest value is found even when it belongs to a
    // draft.
    k.lastWithDrafts = select_ + "1" + optional + order(0, false);
    for (int dir = 0; dir < 2; ++dir) {
        const bool forward = dir == 0;
        auto &list = forward ? k.next : k.prev;
        for (int level = 0; level < n; ++level) {
            // At level L the first L components equal the anchor's and component L must lie beyond
            // it: greater when moving in its own direction, less otherwise. For an ascending key
            // (A, B) read forward, level 0 asks A > a, and level 1 asks A = a AND B > b.
            const bool greater = k.desc[size_t(level)] == !forward;
            list.push_back(select_ + equal(level) + " AND " + compCols[size_t(level)] +
                           (greater ? " > ?" : " < ?") + k.cond + order(level, forward));
        }
        // The last level, with every component equal, moves past the anchor row itself by zk_pos.
        list.push_back(select_ + equal(n) + (forward ? " AND zk_pos > ?" : " AND zk_pos < ?") + k.cond +
                       order(n, forward));
    }
    // A unique key holds one record per value: no order to ask for. A
    // record is found by its id even as a draft (the rows that link to it
    // while its form is open); the id key's clashes count the drafts too.
    const bool unique = key >= 0 && decl_->keys()[size_t(key)].unique();
    // For the id key, the lookup and the clash check keep only the optional condition, so they
    // include drafts; every other key excludes them.
    const QByteArray &found = key >= 0 && key == decl_->idKey() ? optional : k.cond;
    // With a non-unique key, several records can match, and the lowest row among them is taken.
    k.get = select_ + equal(n) + found + (unique ? " LIMIT 1" : " ORDER BY zk_pos LIMIT 1");
    // The values are bound first and then the current row, so the record being written never
    // clashes with itself.
    k.clash = "SELECT zk_pos FROM " + tableSql() + " WHERE " + equal(n) + found + " AND zk_pos <> ? LIMIT 1";
    // The count differs between keys only by the optional condition: key -1 counts every saved
    // record.
    k.count = "SELECT count(*) FROM " + tableSql() + " WHERE 1" + k.cond;
    return k;
}

std::vector<QByteArray> Table::orderQueries(int key)
{
    // Lists the SQL that a key reads with, or nothing when the table is closed. get is left out
    // for key -1, which has no values to look up, and clash is left out for keys that are not
    // unique.
    if (!open_)
        return {};
    const KeySql &k = keySql(key);
    std::vector<QByteArray> out{k.first, k.last};
    if (key >= 0)
        out.push_back(k.get);
    out.insert(out.end(), k.next.begin(), k.next.end());
    out.insert(out.end(), k.prev.begin(), k.prev.end());
    if (key >= 0 && decl_->keys()[size_t(key)].unique())
        out.push_back(k.clash);
    return out;
}

// --- Opening -------------------------------------------------------------

namespace {
struct Meta {
    bool found = false;
    QString name, layout, keys;
    QByteArray salt, owner;
};

// Reads the table's row in zk_tables. When there is none, found stays false and e stays clear.
Meta readMeta(Connection &conn, Connection::Container *c, const QString &table, Error &e)
{
    Meta m;
    Borrowed s(conn, c,
               "SELECT name, layout, keys, salt, owner FROM \"" + c->alias + "\".zk_tables WHERE name = ?",
               &e);
    if (!s) {
        // Not one of our containers (or not a database at all).
        e = makeError(kLayoutMismatch);
        return m;
    }
    // Text is bound as UTF-16 with its length in bytes, two per code unit. SQLITE_TRANSIENT makes
    // SQLite copy it, so the QString need not outlive the statement.
    sqlite3_bind_text16(s.get(), 1, table.utf16(), int(table.size() * 2), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(s.get());
    if (rc == SQLITE_ROW) {
        m.found = true;
        m.name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 0)));
        m.layout = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 1)));
        m.keys = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 2)));
        m.salt = QByteArray(static_cast<const char *>(sqlite3_column_blob(s.get(), 3)), sqlite3_column_bytes(s.get(), 3));
        m.owner = QByteArray(static_cast<const char *>(sqlite3_column_blob(s.get(), 4)), sqlite3_column_bytes(s.get(), 4));
    } else if (rc != SQLITE_DONE) {
        e = conn.errorOf(rc);
        // A file that is not an SQLite database is reported as a layout mismatch. The low byte of
        // an extended code is its primary code.
        if (e.code == kDriver && (rc & 0xFF) == SQLITE_NOTADB)
            e = makeError(kLayoutMismatch);
    }
    return m;
}

bool ownerAccepted(const TableDecl &d, const Meta &m)
{
    // Without a stored digest, the table opens only for a declaration that is not protected. With
    // a digest, only a protected declaration whose password matches opens it.
    if (m.owner.isEmpty())
        return !d.isProtected();
    return d.isProtected() && ownerCheck(m.salt, ownerPassword()) == m.owner;
}
} // namespace

// Runs statements as one unit, inside the caller's transaction if any.
static Error inSavepoint(Connection &conn, const std::function<Error()> &body)
{
    // Savepoints nest inside an open transaction, so the caller's transaction is neither committed
    // nor ended here. On failure, ROLLBACK TO undoes the unit's statements and RELEASE removes the
    // savepoint.
    Error e = conn.exec("SAVEPOINT zk_unit");
    if (!e.ok())
        return e;
    e = body();
    if (e.ok())
        e = conn.exec("RELEASE zk_unit");
    if (!e.ok()) {
        conn.exec("ROLLBACK TO zk_unit");
        conn.exec("RELEASE zk_unit");
    }
    return e;
}

// Attaches the table's container and checks what it records of the table:
// present, under this owner password, with the declared layout; gives the
// keys signature it records.
Error Table::checkStored(QString *storedKeys)
{
    Error e;
    if (!containerFor(e))
        return e;
    conn_->startOperation();
    e = conn_->attach(container_, false);
    if (!e.ok())
        return e;
    // The checks run in order: a missing entry gives 2 before the password is looked at, and a
    // wrong password gives 5 before the layout is compared.
    const Meta m = readMeta(*conn_, container_, tableName(), e);
    if (!e.ok())
        return e;
    if (!m.found)
        return makeError(kNotFound);
    if (!ownerAccepted(*decl_, m))
        return makeError(kAccessDenied);
    if (m.layout != decl_->layoutSignature()) {
        // A program that widened some fields reads the records as they are:
        // only the recorded layout changes. Any other change is refused.
        if (!TableDecl::layoutWidens(m.layout, decl_->layoutSignature()))
            return makeError(kLayoutMismatch);
        // The new layout is written inside a savepoint, so a failed update leaves the recorded one
        // unchanged.
        e = inSavepoint(*conn_, [&]() -> Error {
            Error r;
            Borrowed s(*conn_, container_,
                       "UPDATE \"" + container_->alias + "\".zk_tables SET layout = ? WHERE name = ?", &r);
            if (!s)
                return r;
            const QString layout = decl_->layoutSignature(), tn = tableName();
            sqlite3_bind_text16(s.get(), 1, layout.utf16(), int(layout.size() * 2), SQLITE_TRANSIENT);
            sqlite3_bind_text16(s.get(), 2, tn.utf16(), int(tn.size() * 2), SQLITE_TRANSIENT);
            const int rc = sqlite3_step(s.get());
            return rc == SQLITE_DONE ? Error{} : conn_->errorOf(rc);
        });
        if (!e.ok())
            return e;
    }
    if (storedKeys)
        *storedKeys = m.keys;
    return e;
}

int Table::open()
{
    // A second open returns 52 and leaves the buffer and the position as they were.
    if (open_)
        return fail(makeError(kAlreadyOpen));
    QString storedKeys;
    Error e = checkStored(&storedKeys);
    if (!e.ok())
        return fail(e);
    // Three stored signatures are upgraded in place: the one from before drafts, the one from
    // before case-respecting keys, and one the declaration extends with keys at its end. Any other
    // signature, or a failed buildKeys, gives 46.
    if (storedKeys != decl_->keysSignature()) {
        // A container made before drafts existed is brought up to date at
        // once (a column and the keys that leave drafts out), and so is one
        // whose declaration has gained keys at its end; when that cannot be
        // done now, its keys are rebuilt the usual way.
        if ((storedKeys != decl_->keysSignatureBeforeDrafts() && storedKeys != decl_->keysSignatureBeforeCase() &&
             !TableDecl::keysExtend(storedKeys, decl_->keysSignature())) ||
            buildKeys() != kOk)
            return fail(makeError(kKeysInvalid));
    }
    // Every declared key must have its index.
    {
        Borrowed s(*conn_, container_,
                   "SELECT name FROM \"" + container_->alias +
                       "\".sqlite_master WHERE type = 'index' AND tbl_name = ? COLLATE NOCASE",
                   &e);
        if (!s)
            return fail(e);
        const QString tn = tableName();
        sqlite3_bind_text16(s.get(), 1, tn.utf16(), int(tn.size() * 2), SQLITE_TRANSIENT);
        QSet<QString> present;
        int rc;
        // Index names are lowercased, since SQLite matches index names without regard to case.
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW)
            present.insert(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 0))).toLower());
        if (rc != SQLITE_DONE)
            return fail(conn_->errorOf(rc));
        // A key declared after the indexes were built has no <table>#k<i> index and gives 46.
        for (size_t i = 0; i < decl_->keys().size(); ++i)
            if (!present.contains((tn + "#k" + QString::number(qsizetype(i))).toLower()))
                return fail(makeError(kKeysInvalid));
        // And the drafts' own indexes.
        if (!present.contains((tn + "#draft").toLower()) ||
            (decl_->idKey() >= 0 && !present.contains((tn + "#id").toLower())))
            return fail(makeError(kKeysInvalid));
    }
    // Statements are built only after every check has passed, and open_ is set after them, so a
    // failed open leaves the table closed.
    buildStatements();
    open_ = true;
    current_ = 0;
    mode_ = Mode::Unset;
    deleteDraftsLeftOver();
    return done();
}

void Table::deleteDraftsLeftOver()
{
    // At every open (the drafts' own index makes it cheap), never inside a
    // transaction; drafts that cannot be deleted now go at a later open.
    if (conn_->inTransaction())
        return;
    // Owner lock files lie beside the container, so the folder is the container's own.
    const QString folder = QFileInfo(container_->path).absolutePath();
    QStringList gone;
    {
        Error e;
        // The owners are gathered inside this block, so the select is reset before any delete
        // runs.
        Borrowed s(*conn_, container_, "SELECT DISTINCT zk_draft FROM " + tableSql() + " WHERE zk_draft <> ''", &e);
        if (!s)
            return;
        int rc;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
            const QString owner = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 0)));
            // ownerRunning is true for this instance's own token, so its own drafts are kept.
            if (!drafts::ownerRunning(folder, owner))
                gone << owner;
        }
        if (rc != SQLITE_DONE)
            return;
    }
    for (const QString &owner : gone) {
        Error e;
        Borrowed d(*conn_, container_, "DELETE FROM " + tableSql() + " WHERE zk_draft = ?", &e);
        if (!d)
            return;
        sqlite3_bind_text16(d.get(), 1, owner.utf16(), int(owner.size() * 2), SQLITE_TRANSIENT);
        conn_->startOperation();
        if (sqlite3_step(d.get()) != SQLITE_DONE)
            return;
        // An owner's lock file is removed only after its drafts in this table have been deleted.
        drafts::forgetOwner(folder, owner);
    }
}

// Closing only forgets the position. The statement texts stay, and the next open builds them
// again.
void Table::close()
{
    open_ = false;
    current_ = 0;
    mode_ = Mode::Unset;
}

int Table::create() { return makeTable(false); }

int Table::recreate() { return makeTable(true); }

int Table::makeTable(bool replace)
{
    Error e;
    if (!containerFor(e))
        return fail(e);
    conn_->startOperation();
    // Unlike every other operation, this attach passes true.
    e = conn_->attach(container_, true);
    if (!e.ok())
        return fail(e);
    const Meta m = readMeta(*conn_, container_, tableName(), e);
    if (!e.ok())
        return fail(e);
    // create refuses a table that exists with driver code 1006; recreate goes on and replaces it.
    if (m.found && !replace)
        return fail(driverError(kTableExists, QStringLiteral("La table %1 existe déjà.").arg(decl_->fullDiskName())));
    e = inSavepoint(*conn_, [&]() -> Error {
        Error r;
        const QString tn = tableName();
        if (replace) {
            // The table goes with its indexes, records and layout.
            r = conn_->exec("DROP TABLE IF EXISTS " + tableSql());
            Borrowed d(*conn_, container_,
                       "DELETE FROM \"" + container_->alias + "\".zk_tables WHERE name = ?", &r);
            if (!d)
                return r;
            sqlite3_bind_text16(d.get(), 1, tn.utf16(), int(tn.size() * 2), SQLITE_TRANSIENT);
            // If the DROP failed, the DELETE is not run and the DROP's error is kept.
            const int rc = r.ok() ? sqlite3_step(d.get()) : SQLITE_DONE;
            if (rc != SQLITE_DONE)
                r = conn_->errorOf(rc);
        }
        if (r.ok())
            r = conn_->exec(createSql());
        // Each statement runs only while no error has occurred, so the first failure is the one
        // returned and the savepoint undoes everything before it.
        for (const QByteArray &sql : indexSql())
            if (r.ok())
                r = conn_->exec(sql);
        if (!r.ok())
            return r;
        Borrowed s(*conn_, container_,
                   "INSERT INTO \"" + container_->alias +
                       "\".zk_tables (name, layout, keys, salt, owner) VALUES (?, ?, ?, ?, ?)",
                   &r);
        if (!s)
            return r;
        const QString layout = decl_->layoutSignature(), keys = decl_->keysSignature();
        sqlite3_bind_text16(s.get(), 1, tn.utf16(), int(tn.size() * 2), SQLITE_TRANSIENT);
        sqlite3_bind_text16(s.get(), 2, layout.utf16(), int(layout.size() * 2), SQLITE_TRANSIENT);
        sqlite3_bind_text16(s.get(), 3, keys.utf16(), int(keys.size() * 2), SQLITE_TRANSIENT);
        if (decl_->isProtected()) {
            // Each creation gets a fresh 16-byte salt, four 32-bit words from the system
            // generator. An unprotected table leaves both parameters unbound, which stores NULL,
            // and readMeta reads that back as empty.
            QByteArray salt(16, '\0');
            QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), 4);
            const QByteArray check = ownerCheck(salt, ownerPassword());
            sqlite3_bind_blob(s.get(), 4, salt.constData(), int(salt.size()), SQLITE_TRANSIENT);
            sqlite3_bind_blob(s.get(), 5, check.constData(), int(check.size()), SQLITE_TRANSIENT);
        }
        const int rc = sqlite3_step(s.get());
        return rc == SQLITE_DONE ? Error{} : conn_->errorOf(rc);
    });
    if (replace && open_)
        buildStatements(); // the cached statements named the dropped table
    // The position is lost whether or not the creation succeeded.
    current_ = 0;
    mode_ = Mode::Unset;
    return e.ok() ? done() : fail(e);
}

int Table::buildKeys()
{
    // Called without a keys signature: buildKeys rebuilds whatever is stored.
    Error e = checkStored();
    if (!e.ok())
        return fail(e);
    e = inSavepoint(*conn_, [&]() -> Error {
        Error r;
        QByteArrayList drops;
        {
            // The draft marker, which containers made before drafts lack.
            sqlite3_stmt *probe = nullptr;
            const QByteArray sql = "SELECT zk_draft FROM " + tableSql() + " LIMIT 0";
            // Preparing a select of zk_draft succeeds only when the column exists, so no schema
            // query is needed.
            const bool has = sqlite3_prepare_v2(conn_->handle(), sql.constData(), -1, &probe, nullptr) == SQLITE_OK;
            sqlite3_finalize(probe);
            if (!has)
                r = conn_->exec("ALTER TABLE " + tableSql() + " ADD COLUMN zk_draft TEXT NOT NULL DEFAULT ''");
            if (!r.ok())
                return r;
        }
        {
            // sql IS NOT NULL leaves out the automatic indexes SQLite makes for constraints, which
            // cannot be dropped.
            Borrowed s(*conn_, container_,
                       "SELECT name FROM \"" + container_->alias +
                           "\".sqlite_master WHERE type = 'index' AND sql IS NOT NULL AND tbl_name = ? COLLATE NOCASE",
                       &r);
            if (!s)
                return r;
            const QString tn = tableName();
            sqlite3_bind_text16(s.get(), 1, tn.utf16(), int(tn.size() * 2), SQLITE_TRANSIENT);
            while (sqlite3_step(s.get()) == SQLITE_ROW)
                drops << "DROP INDEX \"" + container_->alias + "\"." +
                             quote(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 0))));
        }
        // Every old index of the table is dropped and the declared ones are created anew,
        // including #id and #draft.
        for (const QByteArray &d : drops)
            if (r.ok())
                r = conn_->exec(d);
        for (const QByteArray &sql : indexSql())
            if (r.ok())
                r = conn_->exec(sql);
        if (!r.ok())
            return r;
        Borrowed s(*conn_, container_,
                   "UPDATE \"" + container_->alias + "\".zk_tables SET keys = ? WHERE name = ?", &r);
        if (!s)
            return r;
        const QString keys = decl_->keysSignature(), tn = tableName();
        sqlite3_bind_text16(s.get(), 1, keys.utf16(), int(keys.size() * 2), SQLITE_TRANSIENT);
        sqlite3_bind_text16(s.get(), 2, tn.utf16(), int(tn.size() * 2), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(s.get());
        return rc == SQLITE_DONE ? Error{} : conn_->errorOf(rc);
    });
    if (open_)
        buildStatements(); // the cached statements named the old indexes
    return e.ok() ? done() : fail(e);
}

int Table::empty()
{
    if (ensureOpen())
        return error_.code;
    // Deletes every row, drafts included, without calling the before or after hooks.
    Error e = conn_->exec("DELETE FROM " + tableSql());
    current_ = 0;
    mode_ = Mode::Unset;
    return e.ok() ? done() : fail(e);
}

int Table::send(const QString &command)
{
    // Commands are compared trimmed and in upper case, so " recover " counts as RECOVER.
    const QString c = command.trimmed().toUpper();
    if (c.startsWith(QLatin1String("RECOVER"))) {
        // Locks of a process that died are released by the system; the
        // interrupted write is rolled back by the next read of the file.
        Error e;
        if (!containerFor(e))
            return fail(e);
        conn_->startOperation();
        e = conn_->attach(container_, false);
        if (e.ok())
            readMeta(*conn_, container_, tableName(), e);
        return e.ok() ? done() : fail(e);
    }
    // QUICKSCAN is accepted in both forms and changes nothing.
    if (c == QLatin1String("QUICKSCAN=ON") || c == QLatin1String("QUICKSCAN=OFF"))
        return done();
    return fail(driverError(kUnknownCommand, QStringLiteral("Commande inconnue : %1").arg(command)));
}

// --- Reading -------------------------------------------------------------

void Table::bindRecord(sqlite3_stmt *s, const Record &record) const
{
    // Parameters are numbered from 1: slot values first, then memos, in the order of insert_'s
    // columns and update_'s SET. write binds the row and version, or the owner token, after them.
    int i = 1;
    for (int slot = 0; slot < decl_->slotCount(); ++slot)
        bindValue(s, i++, slot, record.slot(slot));
    for (const QString &m : record.memos()) {
        const QString t = trimRight(m);
        sqlite3_bind_text16(s, i++, t.utf16(), int(t.size() * 2), SQLITE_TRANSIENT);
    }
}

void Table::bindValue(sqlite3_stmt *s, int index, int slot, const Record::Value &v) const
{
    if (decl_->fields()[size_t(decl_->fieldOfSlot(slot))].type.isText()) {
        // Texts are bound without trailing blanks, so "AB  " and "AB" are the same value in every
        // key.
        const QString t = trimRight(v.s);
        sqlite3_bind_text16(s, index, t.utf16(), int(t.size() * 2), SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_int64(s, index, v.i);
    }
}

std::vector<Record::Value> Table::keyValues(int key) const
{
    std::vector<Record::Value> out;
    // Key -1 has no components and gives no values.
    if (key >= 0)
        for (const KeyComponent &c : decl_->keys()[size_t(key)].components)
            out.push_back(record_.slot(c.slot));
    return out;
}

// Runs a one-row query with binds for the first binds.size() key components
// (whose compSlots are given) and, when bindRow, the row after them; reads the
// row into the buffer. 33 when there is none.
int Table::readRow(const QByteArray &sql, const std::vector<int> &compSlots,
                   const std::vector<Record::Value> &binds, qint64 rowBind, bool bindRow)
{
    Error e;
    Borrowed st(*conn_, container_, sql, &e);
    if (!st)
        return fail(e);
    sqlite3_stmt *s = st.get();
    int i = 1;
    for (size_t b = 0; b < binds.size(); ++b)
        bindValue(s, i++, compSlots[b], binds[b]);
    // The row is the last parameter, matching the final zk_pos comparison of the level-n next and
    // prev queries and of byRow_.
    if (bindRow)
        sqlite3_bind_int64(s, i, rowBind);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE)
        return fail(makeError(kNotAvailable));
    if (rc != SQLITE_ROW)
        return fail(conn_->errorOf(rc));
    loadRow(s, 0);
    return done();
}

void Table::loadRow(sqlite3_stmt *s, int first)
{
    // Columns are read in the order of select_ (row, version, slots, memos), starting at column
    // first.
    current_ = sqlite3_column_int64(s, first);
    version_ = sqlite3_column_int64(s, first + 1);
    int c = first + 2;
    for (int slot = 0; slot < decl_->slotCount(); ++slot, ++c) {
        Record::Value &v = record_.slot(slot);
        if (decl_->fields()[size_t(decl_->fieldOfSlot(slot))].type.isText()) {
            // The text is read by byte count, so it comes through whole even when it holds a zero
            // character.
            v.s = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)),
                                    sqlite3_column_bytes(s, c));
            v.i = 0;
        } else {
            v.s.clear();
            v.i = sqlite3_column_int64(s, c);
        }
    }
    for (auto &m : record_.memos()) {
        m = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c));
        ++c;
    }
}

int Table::attachForRead() { return ensureOpen(); }

QByteArray Table::sqlColumn(int slot) { return col(slot); }

// For queries built elsewhere: the same columns in the same order as select_, optionally prefixed
// by an alias, so loadRow can read their rows.
QByteArray Table::sqlRowColumns(const QByteArray &as) const
{
    const QByteArray q = as.isEmpty() ? QByteArray() : as + '.';
    QByteArrayList cols{q + "zk_pos", q + "zk_ver"};
    for (int s = 0; s < decl_->slotCount(); ++s)
        cols << q + col(s);
    for (size_t m = 0; m < decl_->memos().size(); ++m)
        cols << q + "m" + QByteArray::number(qsizetype(m));
    return cols.join(", ");
}

// Two columns for row and version, plus the slots and memos: five slots and one memo give 8.
int Table::sqlRowColumnCount() const { return 2 + decl_->slotCount() + int(decl_->memos().size()); }

QByteArray Table::sqlKeyCondition(int key, const QByteArray &as) const
{
    const QByteArray q = as.isEmpty() ? QByteArray() : as + '.';
    const QByteArray notDraft = " AND " + q + kNotDraft;
    // Key -1 and keys that are not optional only leave out drafts.
    if (key < 0 || !decl_->keys()[size_t(key)].optional())
        return notDraft;
    QByteArrayList terms;
    for (const KeyComponent &c : decl_->keys()[size_t(key)].components)
        terms << q + col(c.slot) + (decl_->fields()[size_t(c.field)].type.isText() ? " <> ''" : " <> 0");
    return notDraft + " AND (" + terms.join(" OR ") + ")";
}

// Places the read before the first record, or after the last, in key order; the next step reads
// from the start or the end. The key's SQL is built now.
int Table::set(int key)
{
    if (ensureOpen())
        return error_.code;
    seqKey_ = key;
    keySql(key);
    mode_ = Mode::Start;
    return done();
}

int Table::set(const QString &keyName) { return set(keyIndex(keyName)); }

// Anchors on the buffer's key values, with row bounds of 0 and the largest row. next then reads
// the first record holding those values and previous the last, or else the nearest record beyond
// them.
int Table::setFromBuffer(int key)
{
    if (ensureOpen())
        return error_.code;
    seqKey_ = key;
    keySql(key);
    mode_ = Mode::Anchor;
    anchor_ = keyValues(key);
    anchorNext_ = 0;
    anchorPrev_ = std::numeric_limits<qint64>::max();
    return done();
}

int Table::setFromBuffer(const QString &keyName) { return setFromBuffer(keyIndex(keyName)); }

// Anchors at a record given by its row position, using that row's key values. A row that no longer
// exists gives 35.
int Table::reset(int key, Position position)
{
    if (ensureOpen())
        return error_.code;
    Error e;
    std::vector<Record::Value> values;
    if (key >= 0) {
        QByteArrayList cols;
        for (const KeyComponent &c : decl_->keys()[size_t(key)].components)
            cols << col(c.slot);
        Borrowed s(*conn_, container_,
                   "SELECT " + cols.join(", ") + " FROM " + tableSql() + " WHERE zk_pos = ?", &e);
        if (!s)
            return fail(e);
        sqlite3_bind_int64(s.get(), 1, position.row);
        const int rc = sqlite3_step(s.get());
        if (rc == SQLITE_DONE)
            return fail(makeError(kRecordNotFound));
        if (rc != SQLITE_ROW)
            return fail(conn_->errorOf(rc));
        int i = 0;
        for (const KeyComponent &c : decl_->keys()[size_t(key)].components) {
            Record::Value v;
            if (decl_->fields()[size_t(c.field)].type.isText())
                v.s = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), i)));
            else
                v.i = sqlite3_column_int64(s.get(), i);
            values.push_back(v);
            ++i;
        }
    }
    seqKey_ = key;
    keySql(key);
    mode_ = Mode::Anchor;
    anchor_ = std::move(values);
    // One row either side: for row 42, next asks for a row above 41 with equal values, which is 42
    // itself, and previous asks for one below 43.
    anchorNext_ = position.row - 1;
    anchorPrev_ = position.row + 1;
    return done();
}

int Table::step(bool forward)
{
    if (ensureOpen())
        return error_.code;
    // A step with no set, setFromBuffer or reset before it has nothing to start from and gives 33.
    if (mode_ == Mode::Unset)
        return fail(makeError(kNotAvailable));
    KeySql &k = keySql(seqKey_);
    int rc;
    if (mode_ == Mode::Start) {
        rc = readRow(forward ? k.first : k.last, k.compSlots, {}, 0, false);
    } else {
        const int n = int(k.compSlots.size());
        rc = kNotAvailable;
        // From the most specific level (all components equal, next row) to
        // the least (the first component beyond the anchor's).
        for (int level = n; level >= 0 && rc == kNotAvailable; --level) {
            // The levels run from n down to 0, and the first level that finds a row gives the
            // nearest record. Level L binds the first L+1 anchor values (n at most); only level n
            // binds the row.
            std::vector<Record::Value> binds(anchor_.begin(), anchor_.begin() + std::min(level + 1, n));
            rc = readRow(forward ? k.next[size_t(level)] : k.prev[size_t(level)], k.compSlots, binds,
                         forward ? anchorNext_ : anchorPrev_, level == n);
        }
    }
    if (rc != kOk)
        return rc;
    mode_ = Mode::Anchor;
    // The record just read becomes the new anchor, texts trimmed as stored, so a later step
    // continues from it even if the buffer is changed in between.
    anchor_ = keyValues(seqKey_);
    for (Record::Value &v : anchor_)
        v.s = trimRight(v.s);
    anchorNext_ = anchorPrev_ = current_;
    return kOk;
}

int Table::next() { return step(true); }
int Table::previous() { return step(false); }

int Table::get(int key)
{
    if (ensureOpen())
        return error_.code;
    KeySql &k = keySql(key);
    // Looks up the buffer's key values; no match gives 35 rather than 33.
    const int rc = readRow(k.get, k.compSlots, keyValues(key), 0, false);
    if (rc == kNotAvailable)
        return fail(makeError(kRecordNotFound));
    return rc;
}

int Table::get(const QString &keyName) { return get(keyIndex(keyName)); }

int Table::reget(Position position)
{
    if (ensureOpen())
        return error_.code;
    // Reads by row position alone, so a draft is found too.
    const int rc = readRow(byRow_, {}, {}, position.row, true);
    if (rc == kNotAvailable)
        return fail(makeError(kRecordNotFound));
    return rc;
}

// --- Writing -------------------------------------------------------------

int Table::write(bool insert, bool draft)
{
    // The checks run before the hooks and before any SQL, so a value out of range never reaches
    // the database.
    Error e = record_.validate();
    if (!e.ok())
        return fail(e);
    QString refusal;
    if (!callBefore(*this, insert ? Operation::Insert : Operation::Update, refusal))
        return fail(driverError(kRefusedByTrigger,
                                refusal.isEmpty() ? QStringLiteral("Opération refusée sur %1.").arg(decl_->messageName())
                                                  : refusal));
    int rc;
    {
        // An update is also how a draft is saved, since update_ clears zk_draft.
        Borrowed st(*conn_, container_, !insert ? update_ : draft ? insertDraft_ : insert_, &e);
        if (!st)
            return fail(e);
        sqlite3_stmt *s = st.get();
        bindRecord(s, record_);
        // After the record come the update's WHERE row and version, or the draft's owner token as
        // zk_draft.
        int i = 1 + decl_->slotCount() + int(record_.memos().size());
        if (!insert) {
            sqlite3_bind_int64(s, i++, current_);
            sqlite3_bind_int64(s, i, version_);
        } else if (draft) {
            const QString owner = drafts::ownerToken();
            sqlite3_bind_text16(s, i, owner.utf16(), int(owner.size() * 2), SQLITE_TRANSIENT);
        }
        rc = sqlite3_step(s);
    }
    if (rc != SQLITE_DONE) {
        e = conn_->errorOf(rc);
        // On a unique-key clash, the failing key is found by running each unique key's clash
        // query. For an add, current_ is zeroed meanwhile so that no row is excluded as the record
        // itself, then restored.
        if (e.code == kDuplicateKey) {
            duplicateKey_ = -1;
            const qint64 keep = current_;
            if (insert)
                current_ = 0;
            duplicateKey_ = firstDuplicateKey();
            current_ = keep;
            e = makeError(kDuplicateKey);
        }
        return fail(e);
    }
    if (insert) {
        // version_ starts at 1, the column's default.
        current_ = sqlite3_last_insert_rowid(conn_->handle());
        version_ = 1;
    } else {
        // No row changed means that the row is gone or that its version has moved on since it was
        // read; both give 89.
        if (sqlite3_changes(conn_->handle()) == 0)
            return fail(makeError(kChanged));
        ++version_;
    }
    if (conn_->inTransaction()) {
        // Undone with the transaction: the record is again as it was read
        // (or gone, for an add), so a retry is not taken for another's change.
        const qint64 row = current_, before = version_ - 1;
        // The callback acts only if the buffer still holds that row, and for an add it clears the
        // position again. After an update from version 3 to 4, a rollback sets 3 back, so a
        // retried put matches the stored row.
        conn_->onRollback(this, [this, row, before, insert] {
            if (current_ == row) {
                version_ = before;
                if (insert)
                    current_ = 0;
            }
        });
    }
    // The buffer now holds what is stored.
    for (int slot = 0; slot < decl_->slotCount(); ++slot)
        record_.slot(slot).s = trimRight(record_.slot(slot).s);
    for (QString &m : record_.memos())
        m = trimRight(m);
    // The error is cleared before the after-hook and again after it, so an error set by table
    // operations inside the hook is not this write's result.
    done();
    callAfter(*this, insert ? Operation::Insert : Operation::Update);
    return done();
}

int Table::add()
{
    if (ensureOpen())
        return error_.code;
    return write(true, false);
}

int Table::addDraft()
{
    if (ensureOpen())
        return error_.code;
    // The owner lock is taken before the first draft, so other programs can see that this one is
    // running. Without the lock, no draft is written.
    if (!drafts::holdOwnerLock(QFileInfo(container_->path).absolutePath()))
        return fail(driverError(SQLITE_CANTOPEN,
                                QStringLiteral("Impossible de réserver un nouvel enregistrement de %1 "
                                               "dans le dossier des données.")
                                    .arg(decl_->messageName())));
    return write(true, true);
}

int Table::put()
{
    if (ensureOpen())
        return error_.code;
    // put needs a current record: after a delete, or on a table where nothing has been read yet,
    // current_ is 0 and put gives 33.
    if (!current_)
        return fail(makeError(kNotAvailable));
    return write(false, false);
}

int Table::lastWithDrafts(int key)
{
    if (ensureOpen())
        return error_.code;
    // Reads the last record in key order, drafts included, with nothing bound.
    return readRow(keySql(key).lastWithDrafts, {}, {}, 0, false);
}

int Table::deleteRecord()
{
    if (ensureOpen())
        return error_.code;
    if (!current_)
        return fail(makeError(kNotAvailable));
    QString refusal;
    if (!callBefore(*this, Operation::Delete, refusal))
        return fail(driverError(kRefusedByTrigger,
                                refusal.isEmpty() ? QStringLiteral("Opération refusée sur %1.").arg(decl_->messageName())
                                                  : refusal));
    Error e;
    int rc;
    {
        Borrowed st(*conn_, container_, delete_, &e);
        if (!st)
            return fail(e);
        sqlite3_bind_int64(st.get(), 1, current_);
        rc = sqlite3_step(st.get());
    }
    if (rc != SQLITE_DONE)
        return fail(conn_->errorOf(rc));
    // No row changed means the row was already deleted, which gives 35.
    if (sqlite3_changes(conn_->handle()) == 0)
        return fail(makeError(kRecordNotFound));
    if (conn_->inTransaction()) {
        const qint64 row = current_, version = version_;
        conn_->onRollback(this, [this, row, version] {
            // The position comes back only if no other record has been read since, that is while
            // current_ is still 0.
            if (current_ == 0) {
                current_ = row;
                version_ = version;
            }
        });
    }
    current_ = 0;
    callAfter(*this, Operation::Delete);
    return done();
}

// --- Counting and clashes --------------------------------------------------

qint64 Table::records() { return records(-1); }

qint64 Table::records(int key)
{
    // records returns -1 on any failure, with the error set as for other operations.
    if (ensureOpen())
        return -1;
    Error e;
    Borrowed s(*conn_, container_, keySql(key).count, &e);
    // The comma operator sets the error and then returns -1.
    if (!s)
        return fail(e), -1;
    const int rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW)
        return fail(conn_->errorOf(rc)), -1;
    done();
    return sqlite3_column_int64(s.get(), 0);
}

bool Table::duplicates(int key)
{
    // A key that is not unique never reports duplicates. The id key counts drafts, because its
    // clash SQL keeps them.
    if (ensureOpen() || !decl_->keys()[size_t(key)].unique())
        return false;
    Error e;
    KeySql &k = keySql(key);
    Borrowed st(*conn_, container_, k.clash, &e);
    if (!st)
        return fail(e), false;
    int i = 1;
    const auto values = keyValues(key);
    for (size_t b = 0; b < values.size(); ++b)
        bindValue(st.get(), i++, k.compSlots[b], values[b]);
    // The current row is excluded so the record does not clash with itself; a current row of 0
    // excludes nothing.
    sqlite3_bind_int64(st.get(), i, current_);
    const int rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return fail(conn_->errorOf(rc)), false;
    done();
    return rc == SQLITE_ROW;
}

int Table::firstDuplicateKey()
{
    // Keys are tried in declaration order, and the first unique key whose values exist on another
    // row is returned.
    for (int k = 0; k < int(decl_->keys().size()); ++k)
        if (decl_->keys()[size_t(k)].unique() && duplicates(k))
            return k;
    return -1;
}

} // namespace rt::db
