/*
 * Keeps one Table per label in a map, made on first use by operator[] and bound to the set's
 * shared connection. begin collects the distinct containers of the given tables and opens a
 * transaction through that connection. begin, commit and the other error paths go through result,
 * which records the error in the set and as the last error. TablesInUse counts the uses of each
 * table, opening a table on its first use and closing it when its count falls back to zero.
 * addNumbered gives a record the next id after the highest one found.
 */
#include "runtime/storage/tableset.h"

#include <algorithm>

namespace rt::db {

TableSet::TableSet(std::shared_ptr<Connection> connection) : conn_(std::move(connection)) {}

TableSet::~TableSet()
{
    // A transaction never outlives the call that opened it; one left open by
    // a failed procedure is undone rather than kept forever.
    tables_.clear();
    conn_->rollback();
}

Table &TableSet::operator[](const TableDecl &decl)
{
    // Keyed by decl.label() as given, while find upper-cases its label before the lookup.
    auto &slot = tables_[decl.label()];
    if (!slot)
        slot = std::make_unique<Table>(decl, conn_);
    return *slot;
}

Table *TableSet::find(const QString &label) const
{
    const auto it = tables_.find(label.toUpper());
    return it == tables_.end() ? nullptr : it->second.get();
}

std::vector<Table *> TableSet::openTables() const
{
    std::vector<Table *> out;
    for (const auto &[label, t] : tables_)
        if (t->isOpen())
            out.push_back(t.get());
    return out;
}

// Stores the error both in the set and through setLastError, then returns its code, so every path
// of begin and commit reports the same way.
int TableSet::result(const Error &e)
{
    error_ = e;
    setLastError(e);
    return e.code;
}

int TableSet::begin(const std::vector<Table *> &tables)
{
    std::vector<Connection::Container *> containers;
    for (Table *t : tables) {
        // Tables are matched to the set's connection by address; a table bound to another
        // connection fails with kTransactionState before anything is begun.
        if (&t->connection() != conn_.get())
            return result(driverError(kTransactionState,
                                      QStringLiteral("La table %1 n'appartient pas à cette connexion.").arg(t->label())));
        Error e;
        Connection::Container *c = t->containerFor(e);
        if (!c)
            return result(e);
        // Several tables may share one container; each container is passed to the connection only
        // once.
        if (std::find(containers.begin(), containers.end(), c) == containers.end())
            containers.push_back(c);
    }
    return result(conn_->begin(containers));
}

int TableSet::commit() { return result(conn_->commit()); }

void TableSet::rollback()
{
    conn_->rollback();
    // Rollback reports nothing, so the last error is cleared.
    error_ = {};
}

TablesInUse::TablesInUse(std::initializer_list<Table *> tables, const Opener &open) : tables_(tables)
{
    enter(open);
}

TablesInUse::TablesInUse(std::vector<Table *> tables, const Opener &open) : tables_(std::move(tables))
{
    enter(open);
}

void TablesInUse::enter(const Opener &open)
{
    // Counts the tables already incremented. If opening the third table throws, counted is 2: only
    // the first two go back down, and the third is never touched.
    size_t counted = 0;
    try {
        for (Table *t : tables_) {
            if (t->used() == 0) {
                if (open)
                    open(*t);
                else
                    t->open();
            }
            // Incremented only after open returns, so a table whose opener threw keeps its old
            // count.
            ++t->used();
            ++counted;
        }
    } catch (...) {
        // An opener that does not return (a stop under a test hook) leaves
        // the counters as they were.
        tables_.resize(counted);
        for (Table *t : tables_)
            if (--t->used() == 0)
                t->close();
        throw;
    }
}

TablesInUse::~TablesInUse()
{
    for (Table *t : tables_)
        if (--t->used() == 0)
            t->close();
}

Numbering addNumbered(Table &table, int idKey, int attempts, Adding adding)
{
    // Saved because lastWithDrafts overwrites the buffer. It is put back before each add and on a
    // read failure.
    const Record kept = table.record();
    const int idField = table.decl().keys()[size_t(idKey)].components.front().field;
    for (int i = 0; i < attempts; ++i) {
        // The drafts hold their ids too.
        const int rc = table.lastWithDrafts(idKey);
        if (rc != kOk && rc != kNotAvailable) {
            table.record() = kept;
            return Numbering::ReadFailed;
        }
        // If the highest id is 41, the record is added as 42. If the read finds nothing
        // (kNotAvailable), the id is 1.
        const std::int64_t id = rc == kNotAvailable ? 1 : table.record().integer(idField) + 1;
        table.record() = kept;
        table.record().setInteger(idField, id);
        // A failed add loops back to read the highest id again. If attempts is zero or less,
        // nothing is read and the result is AddFailed.
        if ((adding == Adding::Draft ? table.addDraft() : table.add()) == kOk)
            return Numbering::Added;
    }
    return Numbering::AddFailed;
}

Numbering addNumbered(Table &table, const QString &idKey, int attempts, Adding adding)
{
    return addNumbered(table, table.keyIndex(idKey), attempts, adding);
}

} // namespace rt::db
