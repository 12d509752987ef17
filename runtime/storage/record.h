#pragma once
// The record buffer of a table instance: one value per field element (an
// array field has one per element) and one text per memo. Numbers of every
// type are held as 64-bit integers (DATE: day number, TIME: hundredths + 1,
// DECIMAL: the value scaled by 10^places, read and written as rt::Decimal), texts as QString. Values are
// stored as given and checked when the record is written, so a value that
// does not fit its field is refused with a clear error instead of wrapping.
#include "runtime/storage/declaration.h"
#include "runtime/storage/error.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace rt::db {

class Record {
public:
    struct Value {
        std::int64_t i = 0;
        QString s;
        bool operator==(const Value &o) const { return i == o.i && s == o.s; }
    };

    explicit Record(const TableDecl &decl);

    const TableDecl &decl() const { return *decl_; }

    // Fields by index (fast) or by name ("NOM" or "REP:NOM"); elem is the
    // element of an array field, from 0. A wrong name or type is a
    // programming error and throws std::logic_error.
    std::int64_t integer(int field, int elem = 0) const;
    std::int64_t integer(const QString &name, int elem = 0) const;
    void setInteger(int field, std::int64_t value, int elem = 0);
    void setInteger(const QString &name, std::int64_t value, int elem = 0);
    QString text(int field, int elem = 0) const;
    QString text(const QString &name, int elem = 0) const;
    void setText(int field, const QString &value, int elem = 0);
    void setText(const QString &name, const QString &value, int elem = 0);
    // A DECIMAL field as the exact value it holds, with the field's places.
    Decimal decimal(int field, int elem = 0) const;
    Decimal decimal(const QString &name, int elem = 0) const;
    // Stores a value that goes into the field as it is: more places than
    // it keeps (DecimalError::Places) or more digits (Overflow) leave the
    // field unchanged. A computation rounds first, naming how (Decimal::fit).
    [[nodiscard]] DecimalError setDecimal(int field, const Decimal &value, int elem = 0);
    [[nodiscard]] DecimalError setDecimal(const QString &name, const Decimal &value, int elem = 0);

    QString memo(int index) const { return memos_[size_t(index)]; }
    QString memo(const QString &name) const;
    void setMemo(int index, const QString &value) { memos_[size_t(index)] = value; }
    void setMemo(const QString &name, const QString &value);

    // how 0: every number 0 and every text blank; -1: the lowest value of
    // each field; 1: the highest (for positioning at the end of a key value).
    void clear(int how = 0);
    void clearMemos();

    // The checks of a write: every value fits its field. Texts are compared
    // after trimming their trailing blanks, as they are stored.
    Error validate() const;

    const Value &slot(int s) const { return values_[size_t(s)]; }
    Value &slot(int s) { return values_[size_t(s)]; }
    const std::vector<QString> &memos() const { return memos_; }
    std::vector<QString> &memos() { return memos_; }

    // Same values in every field and memo (texts compared as stored).
    bool sameAs(const Record &other) const;

private:
    int slotOf(int field, int elem, bool wantText) const;
    int fieldOf(const QString &name) const;
    const FieldType &decimalType(int field) const; // throws for another kind

    const TableDecl *decl_;
    std::vector<Value> values_;
    std::vector<QString> memos_;
};

// Texts are stored without their trailing blanks.
QString trimRight(const QString &s);

} // namespace rt::db
