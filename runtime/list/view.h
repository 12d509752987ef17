#pragma once
// A list's view: a table (or alias) read in an order, under a condition,
// a few rows at a time, optionally with other tables joined to each record
// by an id (a link table to its third party). The order is a key of the
// table (its optional records left out as the key leaves them out) or a
// column chosen on a header, ascending or descending; the record's
// position is the tiebreak of every order, so equal values keep a stable
// place. Every row read is loaded into the record buffers of the view's
// tables, as a read of the table would.
//
// Rows are found from an anchor: the order values of a row and its
// position. A read after an anchor takes the rows beyond it in the order
// (forward or backward); the anchor's own row is not read again.
#include "runtime/list/condition.h"
#include "runtime/storage/table.h"

#include <functional>
#include <optional>
#include <vector>

namespace rt::list {

class View {
public:
    explicit View(rt::db::Table &table);

    rt::db::Table &table(int i = 0) const { return *tables_[size_t(i)]; }
    int tableCount() const { return int(tables_.size()); }
    // Joins `joined` to each record: its record whose `joinedField` equals
    // the record's `localField` (of table 0), or a cleared buffer. Returns
    // the joined table's number in the view.
    int join(rt::db::Table &joined, const QString &localField, const QString &joinedField);
    // A join chosen by the row: only the records whose `localField` lies in
    // [from, to] are joined, to the record whose `joinedField` equals the
    // value minus `offset` (a dog id names a breeding animal below the
    // puppy offset, the puppy id + offset above it); the other rows get a
    // cleared buffer, as a record not found does.
    struct Rows {
        qint64 from = 0, to = 0, offset = 0;
    };
    int join(rt::db::Table &joined, const QString &localField, const QString &joinedField, Rows rows);
    // A join chosen by a letter of the row: only the records whose
    // `field` holds `value` (exactly) are joined (a care's origin letter
    // "R" names a breeding animal, "C" a puppy); the others get a cleared
    // buffer, as a record not found does.
    struct When {
        QString field;
        QString value;
    };
    int join(rt::db::Table &joined, const QString &localField, const QString &joinedField, When when);

    // A looked-up field: the value of the first of `values` (fields of
    // joined tables) whose table found its row (the dog's name in the
    // breeding stock or among the puppies); an order may use it.
    FieldRef firstFound(const std::vector<FieldRef> &values) const;
    // The same for columns described before their view exists: each value
    // with the field that tells its table found its row (the joined key).
    static FieldRef firstFound(std::vector<Lookup::Choice> choices);

    // The order: a key of table 0, or one field (of any table of the view).
    void setOrderKey(int key);
    void setOrderField(FieldRef f, bool descending);
    // The order of several fields, ascending, with no key behind it (the
    // lines of a journal by date, then piece).
    void setOrderFields(const std::vector<FieldRef> &fields);
    int orderKey() const { return key_; }

    // A value computed from the records of a row (a joined parent's full
    // name), given once to the view: its SQL over the view's tables
    // (aliased t0, t1, …) and the same value computed from the records, so
    // a list can be ordered by it. Returns its number.
    using RecordOf = std::function<const rt::db::Record &(int table)>;
    struct Computed {
        QByteArray sql;
        bool text = true; // compared as the keys compare texts
        std::function<rt::db::Record::Value(const RecordOf &)> value;
    };
    int addComputed(Computed c);
    void setOrderComputed(int computed, bool descending);
    // The difference a - b of two numeric fields of the view (a balance,
    // debit minus credit; DECIMALs of the same places) as a computed value
    // a list may be ordered by. Returns its number.
    int addDifference(FieldRef a, FieldRef b);

    // The fields of the order, in order (without the position).
    struct Term {
        FieldRef field;
        bool descending = false;
        int computed = -1; // a computed value instead of the field
    };
    // A term's value in a row's records.
    rt::db::Record::Value termValue(const Term &t, const RecordOf &records) const;
    const std::vector<Term> &order() const { return order_; }
    void setCondition(Cond c) { cond_ = std::move(c); }
    const Cond &condition() const { return cond_; }

    // Prepares the reads with the order and condition now set (the values
    // of the condition are taken now): 0, or the error (kept in error()).
    int open();
    bool isOpen() const { return open_; }
    void close() { open_ = false; }

    // Where a row stands in the order.
    struct Anchor {
        std::vector<rt::db::Record::Value> values; // one per order term
        qint64 row = 0;                            // the record's position
    };
    // The anchor of the row now in the buffers.
    Anchor anchorOfBuffers() const;
    // An anchor before every row whose order values are at least the
    // buffers' values (forward) or after every row whose values are at most
    // them (backward): where a search on the buffers' values starts.
    Anchor anchorOnValues(bool forward) const;

    // Each read loads up to n rows, one after the other, into the buffers
    // and calls `row` after each (false stops the read); returns 0 (an
    // end reached is no error) or the error. Backward reads give the rows
    // in backward order.
    using RowSink = std::function<bool()>;
    int readFirst(int n, bool forward, const RowSink &row);
    int readFrom(const Anchor &anchor, int n, bool forward, const RowSink &row);
    // The number of rows of the view; -1 on error.
    qint64 count();
    // The number of rows and the sums of `fields` (numeric fields, DECIMALs
    // as their units) over the view's condition, read in one statement.
    // Exact: a sum past the 64-bit range is an error, never rounded.
    // Nothing on error (kept in error()).
    struct Totals {
        qint64 count = 0;
        std::vector<qint64> sums;
    };
    std::optional<Totals> totals(const std::vector<FieldRef> &fields);
    // The same per value of `group` (a field of the view), in the group's
    // ascending order, read in one statement: a trial balance's debit and
    // credit per account. Nothing on error (kept in error()).
    struct GroupTotals {
        rt::db::Record::Value group;
        qint64 count = 0;
        std::vector<qint64> sums;
    };
    std::optional<std::vector<GroupTotals>> totalsBy(const FieldRef &group, const std::vector<FieldRef> &fields);

    const rt::db::Error &error() const { return error_; }

private:
    QByteArray from(std::vector<Bound> &binds) const;
    QByteArray orderBy(int fromTerm, bool forward) const;
    QByteArray termSql(const Term &t) const;
    int run(const QByteArray &sql, const std::vector<Bound> &binds, int limit, const RowSink &row,
            int &read);
    int fail(const rt::db::Error &e);
    // Runs "select FROM … WHERE condition" and takes the first row's
    // `columns` integers; false on error.
    bool statementRow(const QByteArray &select, int columns, std::vector<qint64> &values);

    std::vector<rt::db::Table *> tables_;
    struct Join {
        int localSlot = 0, joinedSlot = 0;
        std::optional<Rows> rows;
        int whenSlot = -1; // the letter's field, -1: none
        QString whenValue;
    };
    std::vector<Join> joins_; // one per joined table
    std::vector<Term> order_;
    // Per order term, the one value the condition holds it at, if any.
    std::vector<std::optional<Bound>> fixed_;
    std::vector<Computed> computed_;
    int key_ = -1;
    Cond cond_;
    bool open_ = false;
    QByteArray select_, where_, from_;
    std::vector<Bound> whereBinds_;
    rt::db::Error error_;
};

} // namespace rt::list
