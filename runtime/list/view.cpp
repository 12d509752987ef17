/*
 * Builds and runs the SQL behind a list window: a main table with left joins, order terms and a
 * condition. The setters change joins, order and computed terms and close the view. open() builds
 * the FROM and WHERE texts, their bound values and the order terms the condition fixes, and
 * prepares a count to check them. readFirst and readFrom page through rows by comparing the order
 * terms and the row position zk_pos with an anchor, loading each table's record buffer before
 * calling the sink. totals, totalsBy and count reuse FROM and WHERE, and each failure goes through
 * fail().
 */
#include "runtime/list/view.h"

#include <limits>
#include <sqlite3.h>
#include <stdexcept>

namespace rt::list {

using rt::db::Error;
using rt::db::Record;
using rt::db::Table;

// The main table is tables_[0], aliased t0 in SQL; each join adds a table, aliased by its index.
View::View(Table &table) : tables_{&table} {}

// Join j in joins_ belongs to tables_[j+1], and the returned index is that table's alias number.
// Both fields are looked up by name in their own table's declaration.
int View::join(Table &joined, const QString &localField, const QString &joinedField)
{
    const FieldRef local = field(table().decl(), localField);
    const FieldRef other = field(joined.decl(), joinedField);
    tables_.push_back(&joined);
    joins_.push_back(Join{local.slot, other.slot, std::nullopt, -1, {}});
    open_ = false;
    return int(tables_.size()) - 1;
}

// The join takes only main rows whose local value lies between from and to, and picks the joined
// row whose field equals the local value minus offset.
int View::join(Table &joined, const QString &localField, const QString &joinedField, Rows rows)
{
    const int n = join(joined, localField, joinedField);
    joins_.back().rows = rows;
    return n;
}

// Each value must belong to a joined table (index 1 or more), otherwise invalid_argument is
// thrown. It is paired with a reference to that join's joined field, whose text flag comes from
// the joined table's declaration.
FieldRef View::firstFound(const std::vector<FieldRef> &values) const
{
    std::vector<Lookup::Choice> choices;
    for (const FieldRef &v : values) {
        if (v.table < 1 || v.table > int(joins_.size()))
            throw std::invalid_argument("firstFound: not a joined table's field");
        const Join &j = joins_[size_t(v.table - 1)];
        const auto &decl = tables_[size_t(v.table)]->decl();
        const bool text = decl.fields()[size_t(decl.fieldOfSlot(j.joinedSlot))].type.isText();
        choices.push_back({v, FieldRef{v.table, j.joinedSlot, text, nullptr}});
    }
    return firstFound(std::move(choices));
}

// Only the text flag and the lookup are set on the result; the flag is true when any choice's
// value is text.
FieldRef View::firstFound(std::vector<Lookup::Choice> choices)
{
    FieldRef f;
    for (const Lookup::Choice &c : choices)
        f.text = f.text || c.value.text;
    auto lookup = std::make_shared<Lookup>();
    lookup->choices = std::move(choices);
    f.lookup = std::move(lookup);
    return f;
}

// The join then applies only where the main record's when-field equals when.value, compared with
// BINARY collation in from().
int View::join(Table &joined, const QString &localField, const QString &joinedField, When when)
{
    const int n = join(joined, localField, joinedField);
    joins_.back().whenSlot = field(table().decl(), when.field).slot;
    joins_.back().whenValue = when.value;
    return n;
}

// Each key component becomes a main-table term with its own direction; a negative key leaves no
// terms, so rows follow zk_pos alone. key_ is also passed to sqlKeyCondition at open().
void View::setOrderKey(int key)
{
    key_ = key;
    order_.clear();
    if (key >= 0)
        for (const rt::db::KeyComponent &c : table().decl().keys()[size_t(key)].components)
            order_.push_back(
                Term{FieldRef{0, c.slot, table().decl().fields()[size_t(c.field)].type.isText()}, c.descending});
    open_ = false;
}

void View::setOrderField(FieldRef f, bool descending)
{
    key_ = -1;
    order_ = {Term{f, descending}};
    open_ = false;
}

void View::setOrderFields(const std::vector<FieldRef> &fields)
{
    key_ = -1;
    order_.clear();
    for (const FieldRef &f : fields)
        order_.push_back(Term{f, false});
    open_ = false;
}

int View::addComputed(Computed c)
{
    computed_.push_back(std::move(c));
    open_ = false;
    return int(computed_.size()) - 1;
}

// computed must be an index returned by addComputed; the term's field carries only the text flag,
// since termSql and termValue go through computed_.
void View::setOrderComputed(int computed, bool descending)
{
    key_ = -1;
    order_ = {Term{FieldRef{0, -1, computed_[size_t(computed)].text}, descending, computed}};
    open_ = false;
}

// In SQL a null side counts as 0, so a = 150 with b null gives 150.
int View::addDifference(FieldRef a, FieldRef b)
{
    Computed c;
    c.sql = "ifnull(" + sqlColumn(a) + ",0) - ifnull(" + sqlColumn(b) + ",0)";
    c.text = false;
    c.value = [a, b](const RecordOf &records) {
        Record::Value v;
        v.i = valueOf(a, records).i - valueOf(b, records).i;
        return v;
    };
    return addComputed(std::move(c));
}

Record::Value View::termValue(const Term &t, const RecordOf &records) const
{
    if (t.computed >= 0)
        return computed_[size_t(t.computed)].value(records);
    return valueOf(t.field, records);
}

// The expression is parenthesised so the comparison and ORDER BY apply to all of it; text results
// get ZKNOCASE collation.
QByteArray View::termSql(const Term &t) const
{
    if (t.computed < 0)
        return sqlColumn(t.field);
    const Computed &c = computed_[size_t(t.computed)];
    return "(" + c.sql + ")" + (c.text ? " COLLATE ZKNOCASE" : "");
}

int View::fail(const Error &e)
{
    error_ = e;
    rt::db::setLastError(e);
    return e.code;
}

QByteArray View::from(std::vector<Bound> &binds) const
{
    QByteArray sql = table().sqlName() + " AS t0";
    for (size_t j = 0; j < joins_.size(); ++j) {
        const QByteArray t = "t" + QByteArray::number(qsizetype(j + 1));
        const QByteArray local = "t0." + Table::sqlColumn(joins_[j].localSlot);
        if (!joins_[j].rows) {
            QByteArray when;
            if (joins_[j].whenSlot >= 0) {
                when = "t0." + Table::sqlColumn(joins_[j].whenSlot) + " = ? COLLATE BINARY AND ";
                binds.push_back(Bound{true, 0, joins_[j].whenValue});
            }
            sql += " LEFT JOIN " + tables_[j + 1]->sqlName() + " AS " + t + " ON " + when + t + "." +
                   Table::sqlColumn(joins_[j].joinedSlot) + " = " + local;
            continue;
        }
        // The bounds are the program's own integers, written as numbers.
        const Rows &r = *joins_[j].rows;
        sql += " LEFT JOIN " + tables_[j + 1]->sqlName() + " AS " + t + " ON " + local + " BETWEEN " +
               QByteArray::number(r.from) + " AND " + QByteArray::number(r.to) + " AND " + t + "." +
               Table::sqlColumn(joins_[j].joinedSlot) + " = " + local + " - " + QByteArray::number(r.offset);
    }
    return sql;
}

// A term gets DESC when its direction equals the reading direction, so reading backward reverses
// every term. zk_pos ends the list so rows with equal terms still have one order.
QByteArray View::orderBy(int fromTerm, bool forward) const
{
    QByteArrayList parts;
    for (size_t i = size_t(fromTerm); i < order_.size(); ++i)
        parts << termSql(order_[i]) + ((order_[i].descending == forward) ? " DESC" : "");
    parts << QByteArray(forward ? "t0.zk_pos" : "t0.zk_pos DESC");
    return " ORDER BY " + parts.join(", ");
}

int View::open()
{
    // Cleared first, so any failure below leaves the view closed and later reads are refused.
    open_ = false;
    for (Table *t : tables_)
        if (t->attachForRead())
            return fail(t->error());
    // Columns come table by table in tables_ order; run() loads them back at the same offsets.
    QByteArrayList cols;
    for (size_t i = 0; i < tables_.size(); ++i)
        cols << tables_[i]->sqlRowColumns("t" + QByteArray::number(qsizetype(i)));
    // The joins' values come first: FROM precedes WHERE in every statement.
    whereBinds_.clear();
    from_ = from(whereBinds_);
    select_ = "SELECT " + cols.join(", ") + " FROM " + from_ + " WHERE ";
    where_ = cond_.sql(whereBinds_) + table().sqlKeyCondition(key_, "t0");
    // An order term the condition holds at one value (a journal's lines in
    // a date key that carries the journal): no row of the view differs
    // from that value, as the order compares texts without regard to case
    // and an equality of the condition does at least as strictly.
    const std::vector<Cond::Fixed> fixed = cond_.fixedFields();
    // fixed_[i] is set only for a plain field term (no computed value, no lookup) that matches the
    // fixed field's table, slot and text type.
    fixed_.assign(order_.size(), std::nullopt);
    for (size_t i = 0; i < order_.size(); ++i)
        for (const Cond::Fixed &f : fixed)
            if (order_[i].computed < 0 && !order_[i].field.lookup && order_[i].field.table == f.field.table &&
                order_[i].field.slot == f.field.slot && order_[i].field.text == f.value.text)
                fixed_[i] = f.value;
    // Prepared once here, so that an order or condition the driver refuses
    // is known at opening.
    Error e;
    rt::db::Connection::Container *c = table().containerFor(e);
    if (!c || !table().connection().statement(c, "SELECT count(*) FROM " + from_ + " WHERE " + where_, &e))
        return fail(e);
    open_ = true;
    error_ = {};
    return 0;
}

namespace {

void bind(sqlite3_stmt *s, int index, const Bound &b)
{
    // SQLITE_TRANSIENT makes SQLite copy the UTF-16 text; the length is given in bytes, two per
    // unit.
    if (b.text)
        sqlite3_bind_text16(s, index, b.s.utf16(), int(b.s.size() * 2), SQLITE_TRANSIENT);
    else
        sqlite3_bind_int64(s, index, b.i);
}

Bound boundOf(const FieldRef &f, const Record::Value &v)
{
    return f.text ? Bound{true, 0, rt::db::trimRight(v.s)} : Bound{false, v.i, {}};
}

// Whether an anchor's value is exactly the bound value (texts without
// their trailing blanks): equal so, it is equal under any collation.
bool sameValue(const Bound &b, const Record::Value &v)
{
    return b.text ? rt::db::trimRight(v.s) == b.s : v.i == b.i;
}

} // namespace

int View::run(const QByteArray &sql, const std::vector<Bound> &binds, int limit, const RowSink &row, int &read)
{
    Error e;
    Table &main = table();
    rt::db::Connection::Container *c = main.containerFor(e);
    sqlite3_stmt *s = c ? main.connection().statement(c, sql, &e) : nullptr;
    if (!s)
        return fail(e);
    // The values bind in order and the limit takes the next parameter, so sql must end with a
    // LIMIT placeholder.
    int i = 1;
    for (const Bound &b : binds)
        bind(s, i++, b);
    sqlite3_bind_int64(s, i, limit);
    int rc;
    bool go = true;
    while (go && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        int col = 0;
        // Every table's buffer is filled from consecutive column ranges before the sink sees the
        // row. read counts rows across calls, since readFrom runs several queries into it.
        for (Table *t : tables_) {
            t->loadRow(s, col);
            col += t->sqlRowColumnCount();
        }
        ++read;
        go = row();
    }
    sqlite3_reset(s);
    // When the sink stopped, rc is still SQLITE_ROW, so the error check applies only to reads that
    // ran out of rows.
    if (go && rc != SQLITE_DONE)
        return fail(main.connection().errorOf(rc));
    return go ? 0 : -1; // -1: the sink stopped the read
}

int View::readFirst(int n, bool forward, const RowSink &row)
{
    Anchor a;
    // Row 0 forward, or the largest row backward, with no values is the anchor readFrom treats as
    // the start.
    a.row = forward ? 0 : std::numeric_limits<qint64>::max();
    return readFrom(a, n, forward, row);
}

int View::readFrom(const Anchor &anchor, int n, bool forward, const RowSink &row)
{
    if (!open_)
        return fail(rt::db::makeError(rt::db::kNotOpen));
    for (Table *t : tables_)
        if (t->attachForRead())
            return fail(t->error());
    int read = 0;
    const int terms = int(order_.size());
    const bool atStart = anchor.values.empty() && (anchor.row == 0 || anchor.row == std::numeric_limits<qint64>::max());
    if (atStart) {
        const int rc = run(select_ + where_ + orderBy(0, forward) + " LIMIT ?", whereBinds_, n, row, read);
        return rc < 0 ? 0 : rc;
    }
    // From the most specific level (every term equal, the position beyond)
    // to the least (the first term beyond): each level's rows follow the
    // previous level's in the order.
    for (int level = terms; level >= 0 && read < n; --level) {
        // No row lies beyond an anchor standing on the one value of a term
        // the condition holds; asked anyway, SQLite may walk the whole
        // table to learn it (another key gives the rest of the order
        // unsorted). An anchor elsewhere (a search's values, a record
        // outside the condition) is asked as any other.
        if (level < terms && fixed_[size_t(level)] && sameValue(*fixed_[size_t(level)], anchor.values[size_t(level)]))
            continue;
        // Example: with terms (date, number) read forward from anchor (D, N, row R), level 2 asks
        // date = D AND number = N AND zk_pos > R, level 1 asks date = D AND number > N, and level
        // 0 asks date > D. Each level is sorted by the terms from that level on, and the read
        // stops once n rows are read.
        std::vector<Bound> binds = whereBinds_;
        QByteArray sql = select_ + where_;
        for (int i = 0; i < level; ++i) {
            sql += " AND " + termSql(order_[size_t(i)]) + " = ?";
            binds.push_back(boundOf(order_[size_t(i)].field, anchor.values[size_t(i)]));
        }
        if (level == terms) {
            sql += forward ? " AND t0.zk_pos > ?" : " AND t0.zk_pos < ?";
            binds.push_back(Bound{false, anchor.row, {}});
        } else {
            const Term &t = order_[size_t(level)];
            // The comparison is > when the term's direction agrees with the reading: ascending
            // read forward, or descending read backward.
            const bool greater = t.descending != forward;
            sql += " AND " + termSql(t) + (greater ? " > ?" : " < ?");
            binds.push_back(boundOf(t.field, anchor.values[size_t(level)]));
        }
        const int rc = run(sql + orderBy(level, forward) + " LIMIT ?", binds, n - read, row, read);
        if (rc < 0)
            return 0;
        // A database error ends the read; rows already given to the sink stay given.
        if (rc)
            return rc;
    }
    return 0;
}

// Null sums give 0. The result is empty on failure, with the error kept by statementRow.
std::optional<View::Totals> View::totals(const std::vector<FieldRef> &fields)
{
    QByteArray select = "SELECT count(*)";
    for (const FieldRef &f : fields)
        select += ", ifnull(sum(" + sqlColumn(f) + "),0)";
    std::optional<Totals> result;
    std::vector<qint64> values;
    if (!statementRow(select, int(fields.size()) + 1, values))
        return result;
    result.emplace();
    result->count = values[0];
    result->sums.assign(values.begin() + 1, values.end());
    return result;
}

// Returns one row per group value, sorted by it, with the count and the field sums; text groups
// are read back as UTF-8. The result is empty on failure.
std::optional<std::vector<View::GroupTotals>> View::totalsBy(const FieldRef &group,
                                                              const std::vector<FieldRef> &fields)
{
    std::optional<std::vector<GroupTotals>> result;
    if (!open_) {
        fail(rt::db::makeError(rt::db::kNotOpen));
        return result;
    }
    for (Table *t : tables_)
        if (t->attachForRead()) {
            fail(t->error());
            return result;
        }
    const QByteArray g = sqlColumn(group);
    QByteArray sql = "SELECT " + g + ", count(*)";
    for (const FieldRef &f : fields)
        sql += ", ifnull(sum(" + sqlColumn(f) + "),0)";
    sql += " FROM " + from_ + " WHERE " + where_ + " GROUP BY " + g + " ORDER BY " + g;
    Error e;
    Table &main = table();
    rt::db::Connection::Container *c = main.containerFor(e);
    sqlite3_stmt *s = c ? main.connection().statement(c, sql, &e) : nullptr;
    if (!s) {
        fail(e);
        return result;
    }
    int i = 1;
    for (const Bound &b : whereBinds_)
        bind(s, i++, b);
    std::vector<GroupTotals> rows;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        GroupTotals t;
        if (group.text)
            t.group.s = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        else
            t.group.i = sqlite3_column_int64(s, 0);
        t.count = sqlite3_column_int64(s, 1);
        for (int col = 0; col < int(fields.size()); ++col)
            t.sums.push_back(sqlite3_column_int64(s, col + 2));
        rows.push_back(std::move(t));
    }
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) {
        fail(main.connection().errorOf(rc));
        return result;
    }
    result = std::move(rows);
    return result;
}

// Steps once and reads the columns as integers; values is left untouched on failure. The callers
// here pass aggregates, which yield one row.
bool View::statementRow(const QByteArray &select, int columns, std::vector<qint64> &values)
{
    if (!open_) {
        fail(rt::db::makeError(rt::db::kNotOpen));
        return false;
    }
    for (Table *t : tables_)
        if (t->attachForRead()) {
            fail(t->error());
            return false;
        }
    Error e;
    Table &main = table();
    rt::db::Connection::Container *c = main.containerFor(e);
    sqlite3_stmt *s = c ? main.connection().statement(c, select + " FROM " + from_ + " WHERE " + where_, &e) : nullptr;
    if (!s) {
        fail(e);
        return false;
    }
    int i = 1;
    for (const Bound &b : whereBinds_)
        bind(s, i++, b);
    const int rc = sqlite3_step(s);
    const bool ok = rc == SQLITE_ROW;
    if (ok) {
        values.clear();
        for (int col = 0; col < columns; ++col)
            values.push_back(sqlite3_column_int64(s, col));
    } else {
        fail(main.connection().errorOf(rc));
    }
    sqlite3_reset(s);
    return ok;
}

qint64 View::count()
{
    std::vector<qint64> values;
    return statementRow("SELECT count(*)", 1, values) ? values[0] : -1;
}

// Takes each order term's value from the record buffers, computed terms included, and the main
// table's row, so a read from this anchor continues past the row in the buffers.
View::Anchor View::anchorOfBuffers() const
{
    Anchor a;
    const RecordOf buffers = [this](int i) -> const Record & { return tables_[size_t(i)]->record(); };
    for (const Term &t : order_)
        a.values.push_back(termValue(t, buffers));
    a.row = table().position().row;
    return a;
}

View::Anchor View::anchorOnValues(bool forward) const
{
    Anchor a = anchorOfBuffers();
    // With no order terms, moving the row back by one (forward) or on by one (backward) makes the
    // buffers' record the first one read again.
    if (order_.empty() && a.row > 0) {
        // In storage order the buffers' place is the record last read.
        a.row += forward ? -1 : 1;
        return a;
    }
    // With order terms, row 0 forward or the largest row backward lets the all-equal level take
    // every row holding those values, the buffers' record among them. With no terms and a row of 0
    // or less, the read starts over.
    a.row = forward ? 0 : std::numeric_limits<qint64>::max();
    return a;
}

} // namespace rt::list
