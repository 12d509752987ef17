/*
 * Gives typed access to the flat slot vector that the declaration lays out, by field index or by
 * name, and reads and writes DECIMAL fields through their scaled integer. Values are stored
 * unchecked: validate applies the field limits and the text rules only when a write asks for it.
 * clear fills the buffer with zero, lowest or highest values, and sameAs compares two buffers as
 * the store would hold them. A name, element or kind that does not match the declaration throws
 * std::logic_error; it is never returned as an Error.
 */
#include "runtime/storage/record.h"

#include "runtime/cp1252.h"

#include <cmath>
#include <stdexcept>

namespace rt::db {

// Only spaces count as trailing blanks, so "AB  " gives "AB". A string that has none is returned
// as it is, without a copy through left().
QString trimRight(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ')
        --n;
    return n == s.size() ? s : s.left(n);
}

// There is one Value per slot, so an array field of dimension 3 takes three, and one empty text
// per memo. Only a pointer to decl is kept, so the declaration must outlive the record.
Record::Record(const TableDecl &decl)
    : decl_(&decl), values_(size_t(decl.slotCount())), memos_(decl.memos().size())
{
}

int Record::fieldOf(const QString &name) const
{
    const int f = decl_->fieldIndex(name);
    if (f < 0)
        throw std::logic_error(("no field " + name + " in " + decl_->label()).toStdString());
    return f;
}

int Record::slotOf(int field, int elem, bool wantText) const
{
    const auto &fields = decl_->fields();
    if (field < 0 || field >= int(fields.size()))
        throw std::logic_error("field index out of range in " + decl_->label().toStdString());
    const FieldDecl &f = fields[size_t(field)];
    // The element must lie in 0..dim-1, and the accessor must match the field's kind: calling
    // text() on a number field, or integer() on a text field, throws.
    if (elem < 0 || elem >= f.dim || f.type.isText() != wantText)
        throw std::logic_error(("wrong element or type for " + decl_->fieldDisplayName(field))
                                   .toStdString());
    // The slots of one field are consecutive from firstSlot: element 2 of a field whose first slot
    // is 5 is slot 7.
    return f.firstSlot + elem;
}

std::int64_t Record::integer(int field, int elem) const
{
    return values_[size_t(slotOf(field, elem, false))].i;
}
std::int64_t Record::integer(const QString &name, int elem) const
{
    return integer(fieldOf(name), elem);
}
void Record::setInteger(int field, std::int64_t value, int elem)
{
    values_[size_t(slotOf(field, elem, false))].i = value;
}
void Record::setInteger(const QString &name, std::int64_t value, int elem)
{
    setInteger(fieldOf(name), value, elem);
}
QString Record::text(int field, int elem) const
{
    return values_[size_t(slotOf(field, elem, true))].s;
}
QString Record::text(const QString &name, int elem) const { return text(fieldOf(name), elem); }
void Record::setText(int field, const QString &value, int elem)
{
    values_[size_t(slotOf(field, elem, true))].s = value;
}
void Record::setText(const QString &name, const QString &value, int elem)
{
    setText(fieldOf(name), value, elem);
}

const FieldType &Record::decimalType(int field) const
{
    const FieldDecl &f = decl_->fields().at(size_t(field));
    if (f.type.kind != Kind::Decimal)
        throw std::logic_error(("not a DECIMAL field: " + f.name + " in " + decl_->label()).toStdString());
    return f.type;
}

Decimal Record::decimal(int field, int elem) const
{
    // The integer holds the value in units of 10^-places: 12345 in a field with 2 places reads as
    // 123.45.
    return Decimal::fromUnits(integer(field, elem), decimalType(field).places);
}
Decimal Record::decimal(const QString &name, int elem) const { return decimal(fieldOf(name), elem); }

DecimalError Record::setDecimal(int field, const Decimal &value, int elem)
{
    const DecimalField shape = decimalType(field).decimalField();
    // The value is fitted toward zero and then compared with the original, which catches a value
    // that would need rounding. Fitting 1.234 into 2 places gives 1.23, which differs from 1.234,
    // so Places is returned and the field keeps its old content.
    const DecimalResult stored = value.fit(shape, Rounding::TowardZero);
    if (!stored)
        return stored.error;
    if (*stored != value)
        return DecimalError::Places;
    setInteger(field, stored->units(), elem);
    return DecimalError::None;
}
DecimalError Record::setDecimal(const QString &name, const Decimal &value, int elem)
{
    return setDecimal(fieldOf(name), value, elem);
}

QString Record::memo(const QString &name) const
{
    const int m = decl_->memoIndex(name);
    if (m < 0)
        throw std::logic_error(("no memo " + name + " in " + decl_->label()).toStdString());
    return memos_[size_t(m)];
}

void Record::setMemo(const QString &name, const QString &value)
{
    const int m = decl_->memoIndex(name);
    if (m < 0)
        throw std::logic_error(("no memo " + name + " in " + decl_->label()).toStdString());
    memos_[size_t(m)] = value;
}

// The character that sorts after every other in the keys' order.
static QChar highestChar()
{
    // Computed once, from the characters that the bytes 0x20..0xFF map to: the one that compares
    // greatest without case. A text filled with it sorts after any stored text.
    static const QChar c = [] {
        QChar best(u' ');
        for (int b = 0x20; b < 0x100; ++b) {
            const QChar ch = cp1252::fromByte(static_cast<unsigned char>(b));
            if (cp1252::compareNoCase(QString(ch), QString(best)) > 0)
                best = ch;
        }
        return best;
    }();
    return c;
}

void Record::clear(int how)
{
    for (int s = 0; s < int(values_.size()); ++s) {
        const FieldType &t = decl_->fields()[size_t(decl_->fieldOfSlot(s))].type;
        Value &v = values_[size_t(s)];
        if (t.isText()) {
            v.i = 0;
            // With how 1, a text gets maxChars copies of the highest character, so a read
            // positioned from this buffer lands after every record with the same leading values.
            // Both -1 and 0 leave texts empty, which is already their lowest value.
            v.s = how > 0 ? QString(t.maxChars(), highestChar()) : QString();
        } else {
            v.i = how < 0 ? t.minValue() : how > 0 ? t.maxValue() : 0;
            v.s.clear();
        }
    }
}

void Record::clearMemos()
{
    for (QString &m : memos_)
        m.clear();
}

static Error unfitText(const QString &field, const QString &value, int max)
{
    // The length is checked after trimming, so trailing blanks beyond the limit are allowed: "ABC
    // " fits a 3-character field.
    const QString t = trimRight(value);
    if (t.size() > max)
        return driverError(kTextTooLong,
                           QStringLiteral("Texte trop long pour le champ %1 : %2 caractères pour %3 au plus.")
                               .arg(field)
                               .arg(t.size())
                               .arg(max));
    const qsizetype bad = cp1252::firstUnfit(t);
    // A high surrogate is quoted together with its pair, so the message shows the whole character.
    if (bad >= 0)
        return driverError(kTextNotEncodable,
                           QStringLiteral("Caractère non admis dans le champ %1 : « %2 ».")
                               .arg(field, t.mid(bad, t.at(bad).isHighSurrogate() ? 2 : 1)));
    return {};
}

Error Record::validate() const
{
    // The check stops at the first failure, taking slots in order and then memos, so one write
    // reports one error.
    for (int s = 0; s < int(values_.size()); ++s) {
        const int fi = decl_->fieldOfSlot(s);
        const FieldType &t = decl_->fields()[size_t(fi)].type;
        const Value &v = values_[size_t(s)];
        if (t.isText()) {
            Error e = unfitText(decl_->fieldDisplayName(fi), v.s, t.maxChars());
            if (!e.ok())
                return e;
        } else if (v.i < t.minValue() || v.i > t.maxValue()) {
            return driverError(kValueOutOfRange,
                               QStringLiteral("Valeur hors limites pour le champ %1 : %2 (de %3 à %4).")
                                   .arg(decl_->fieldDisplayName(fi))
                                   .arg(v.i)
                                   .arg(t.minValue())
                                   .arg(t.maxValue()));
        }
    }
    for (int m = 0; m < int(memos_.size()); ++m) {
        Error e = unfitText(decl_->memoDisplayName(m), memos_[size_t(m)], decl_->memos()[size_t(m)].maxChars);
        if (!e.ok())
            return e;
    }
    return {};
}

bool Record::sameAs(const Record &other) const
{
    // Records whose declarations have different layout signatures are never the same.
    if (other.decl_->layoutSignature() != decl_->layoutSignature())
        return false;
    // Both parts of every slot are compared, texts after trimming, so "A " and "A" count as equal.
    for (size_t s = 0; s < values_.size(); ++s)
        if (values_[s].i != other.values_[s].i || trimRight(values_[s].s) != trimRight(other.values_[s].s))
            return false;
    for (size_t m = 0; m < memos_.size(); ++m)
        if (trimRight(memos_[m]) != trimRight(other.memos_[m]))
            return false;
    return true;
}

} // namespace rt::db
