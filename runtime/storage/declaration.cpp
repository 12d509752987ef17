/*
 * Builds each table declaration through chained builder calls, where every field() call takes the
 * next byte offset and buffer slots and records its layout entry, and key() resolves component
 * names to those slots. A misdeclared field, memo or key throws std::logic_error while the
 * declaration is built. The layout and keys signatures turn the declaration into text that a
 * container stores. layoutWidens and keysExtend compare a stored signature with the declared one
 * to decide whether a container can be brought up to date as it is.
 */
#include "runtime/storage/declaration.h"

#include <QHash>

#include <limits>
#include <stdexcept>

namespace rt::db {

std::int64_t FieldType::minValue() const
{
    switch (kind) {
    case Kind::Short: return std::numeric_limits<std::int16_t>::min();
    case Kind::Long: return std::numeric_limits<std::int32_t>::min();
    // Symmetric around zero: DECIMAL(4,2) ranges from -9999999 to 9999999 in scaled units. Kinds
    // with no case here (unsigned, dates, times, texts) start at 0.
    case Kind::Decimal: return -maxValue();
    default: return 0;
    }
}

std::int64_t FieldType::maxValue() const
{
    switch (kind) {
    case Kind::Byte: return 255;
    case Kind::Short: return std::numeric_limits<std::int16_t>::max();
    case Kind::UShort: return 65535;
    case Kind::Long: return std::numeric_limits<std::int32_t>::max();
    case Kind::ULong: return std::numeric_limits<std::uint32_t>::max();
    // 31 December 9999, the last date the stored form can hold.
    case Kind::Date: return 2994626;
    // 23:59:59.99 as hundredths since midnight plus one.
    case Kind::Time: return 8640000;
    case Kind::Decimal: {
        // Packed: two digits a byte, the last half-byte holds the sign.
        std::int64_t m = 1;
        for (int i = 0; i < 2 * size - 1 && i < 18; ++i)
            m *= 10;
        return m - 1;
    }
    default: return 0;
    }
}

QString FieldType::signature() const
{
    switch (kind) {
    case Kind::Byte: return QStringLiteral("BYTE");
    case Kind::Short: return QStringLiteral("SHORT");
    case Kind::UShort: return QStringLiteral("USHORT");
    case Kind::Long: return QStringLiteral("LONG");
    case Kind::ULong: return QStringLiteral("ULONG");
    case Kind::Date: return QStringLiteral("DATE");
    case Kind::Time: return QStringLiteral("TIME");
    case Kind::Decimal: return QStringLiteral("DECIMAL(%1,%2)").arg(size).arg(places);
    case Kind::String: return QStringLiteral("STRING(%1)").arg(size);
    case Kind::CString: return QStringLiteral("CSTRING(%1)").arg(size);
    }
    // Reached only for a kind value outside the enumerators.
    return {};
}

// baseLabel_ starts equal to the label, and alias() never changes it on the copy, so an alias
// keeps the label of the table it was taken from.
TableDecl::TableDecl(const QString &label, const QString &prefix, const QString &messageName,
                     const QString &diskName)
    : label_(label.toUpper()), prefix_(prefix.toUpper()), messageName_(messageName),
      diskName_(diskName), baseLabel_(label.toUpper())
{
}

// Drops everything up to the first colon and upper-cases the rest ("rep:nom" gives "NOM"). The
// prefix is not checked against prefix_.
QString TableDecl::bare(const QString &name)
{
    const qsizetype colon = name.indexOf(u':');
    return (colon >= 0 ? name.mid(colon + 1) : name).toUpper();
}

TableDecl &TableDecl::owner(bool protectedByOwnerPassword)
{
    protected_ = protectedByOwnerPassword;
    return *this;
}

TableDecl &TableDecl::field(const QString &name, FieldType type, int dim)
{
    const QString n = bare(name);
    // A repeated name, a dimension below 1 or a zero-size type throws before any state changes, so
    // a half-added field cannot remain.
    if (fieldByName_.contains(n) || dim < 1 || type.size < 1)
        throw std::logic_error("bad field declaration: " + name.toStdString());
    // Offset and first slot are the running totals before this field. ID as Long, LIBELLE as
    // String(50), then NOTES as Long[4] gives offsets 0, 4 and 54, first slots 0, 1 and 2, a
    // record length of 70 and 6 slots.
    FieldDecl f{n, type, dim, length_, slots_};
    fieldByName_.insert(n, int(fields_.size()));
    // One entry per element, so fieldOfSlot maps each of NOTES' four slots back to the same field
    // index.
    for (int i = 0; i < dim; ++i)
        slotField_.push_back(int(fields_.size()));
    fields_.push_back(f);
    slots_ += dim;
    length_ += type.size * dim;
    layout_ << (dim > 1 ? QStringLiteral("%1[%2]").arg(type.signature()).arg(dim) : type.signature());
    return *this;
}

TableDecl &TableDecl::filler(int bytes)
{
    // A filler only moves later offsets. It gets no slot and no field, and storedElements skips it
    // when layouts are compared.
    length_ += bytes;
    layout_ << QStringLiteral("FILLER(%1)").arg(bytes);
    return *this;
}

TableDecl &TableDecl::memo(const QString &name, int maxChars)
{
    const QString n = bare(name);
    if (memoByName_.contains(n))
        throw std::logic_error("memo declared twice: " + name.toStdString());
    memoByName_.insert(n, int(memos_.size()));
    memos_.push_back({n, maxChars});
    return *this;
}

KeyDecl TableDecl::makeKey(const QString &name, const QStringList &components, unsigned flags) const
{
    // A leading '-' marks a descending component. The rest can still carry a prefix ("-REP:ID"),
    // because fieldIndex strips it.
    KeyDecl k{bare(name), {}, flags};
    for (const QString &c : components) {
        const bool desc = c.startsWith(u'-');
        const int fi = fieldIndex(desc ? c.mid(1) : c);
        if (fi < 0)
            throw std::logic_error("key " + name.toStdString() + ": no field " + c.toStdString());
        // The component points at the field's first slot, so an array field takes part in a key
        // through its first element only.
        k.components.push_back({fields_[size_t(fi)].firstSlot, fi, desc});
    }
    if (k.components.empty())
        throw std::logic_error("key without components: " + name.toStdString());
    return k;
}

TableDecl &TableDecl::key(const QString &name, std::initializer_list<const char *> components,
                          unsigned flags)
{
    QStringList list;
    for (const char *c : components)
        list << QString::fromUtf8(c);
    return key(name, list, flags);
}

TableDecl &TableDecl::key(const QString &name, const QStringList &components, unsigned flags)
{
    KeyDecl k = makeKey(name, components, flags);
    if (keyByName_.contains(k.name))
        throw std::logic_error("key declared twice: " + name.toStdString());
    keyByName_.insert(k.name, int(keys_.size()));
    keys_.push_back(std::move(k));
    return *this;
}

TableDecl TableDecl::alias(const QString &label, const QString &prefix,
                           const QString &messageName) const
{
    // The copy shares every field, memo and key, and only the label, the prefix and (when one is
    // given) the message name differ.
    TableDecl a(*this);
    a.label_ = label.toUpper();
    a.prefix_ = prefix.toUpper();
    if (!messageName.isEmpty())
        a.messageName_ = messageName;
    return a;
}

// "./Fichiers/X.tps" becomes "Fichiers\X.tps".
QString TableDecl::fullDiskName() const
{
    QString d = diskName_;
    d.replace(u'/', u'\\');
    if (d.startsWith(QLatin1String(".\\")))
        d = d.mid(2);
    return d;
}

int TableDecl::fieldIndex(const QString &name) const { return fieldByName_.value(bare(name), -1); }
int TableDecl::memoIndex(const QString &name) const { return memoByName_.value(bare(name), -1); }
int TableDecl::keyIndex(const QString &name) const { return keyByName_.value(bare(name), -1); }

QString TableDecl::fieldDisplayName(int i) const
{
    return prefix_ + u':' + fields_[size_t(i)].name;
}

QString TableDecl::memoDisplayName(int i) const { return prefix_ + u':' + memos_[size_t(i)].name; }

QString TableDecl::keyDisplayName(int i) const { return prefix_ + u':' + keys_[size_t(i)].name; }

QString TableDecl::layoutSignature() const
{
    QStringList memos;
    for (const MemoDecl &m : memos_)
        memos << QStringLiteral("MEMO(%1)").arg(m.maxChars);
    // The '|' is always written, even with no memos ("LONG;STRING(50)|"), so layoutWidens can
    // require exactly two parts.
    return layout_.join(u';') + u'|' + memos.join(u';');
}

namespace {

// One element of a layout signature ("STRING(30)", "DECIMAL(7,2)",
// "LONG[3]"): its kind, its numbers, its dimension.
struct LayoutElement {
    QString kind;
    int size = 0, places = 0, dim = 1;
};

bool parseElement(QString text, LayoutElement &out)
{
    // "LONG[3]" sets dim 3 and leaves "LONG". The closing bracket is checked only after the number
    // is read, and a failed read or a missing ']' rejects the element.
    if (const qsizetype b = text.indexOf(u'['); b >= 0) {
        bool ok = false;
        out.dim = text.mid(b + 1, text.size() - b - 2).toInt(&ok);
        if (!ok || !text.endsWith(u']'))
            return false;
        text.truncate(b);
    }
    const qsizetype p = text.indexOf(u'(');
    out.kind = p < 0 ? text : text.left(p);
    if (p >= 0) {
        if (!text.endsWith(u')'))
            return false;
        // "DECIMAL(4,2)" gives size 4 and places 2, and "MEMO(1000)" gives size 1000. A kind
        // without parentheses keeps size 0.
        const QStringList n = text.mid(p + 1, text.size() - p - 2).split(u',');
        bool ok = true, ok2 = true;
        out.size = n.value(0).toInt(&ok);
        if (n.size() > 1)
            out.places = n.value(1).toInt(&ok2);
        if (!ok || !ok2)
            return false;
    }
    return true;
}

// The range of a whole number's kind; false: not one.
bool integerRange(const QString &kind, qint64 &low, qint64 &high)
{
    // Only the five whole-number kinds have ranges, so DATE, TIME, DECIMAL and the texts never
    // widen into another kind.
    static const QHash<QString, std::pair<qint64, qint64>> ranges{
        {QStringLiteral("BYTE"), {0, 255}},
        {QStringLiteral("SHORT"), {-32768, 32767}},
        {QStringLiteral("USHORT"), {0, 65535}},
        {QStringLiteral("LONG"), {-2147483648LL, 2147483647LL}},
        {QStringLiteral("ULONG"), {0, 4294967295LL}}};
    const auto it = ranges.constFind(kind);
    if (it == ranges.cend())
        return false;
    low = it->first;
    high = it->second;
    return true;
}

bool elementWidens(const LayoutElement &from, const LayoutElement &to)
{
    // An array can never change its dimension, even to a larger one.
    if (from.dim != to.dim)
        return false;
    if (from.kind == to.kind) {
        if (from.kind == u"DECIMAL")
            return to.places == from.places && to.size >= from.size;
        return to.size >= from.size; // texts and memos; 0 for the others
    }
    // A whole number of another kind: every value it held must fit.
    qint64 lowFrom, highFrom, lowTo, highTo;
    // USHORT [0,65535] fits in LONG, but SHORT does not fit in ULONG because -32768 is below 0.
    return integerRange(from.kind, lowFrom, highFrom) && integerRange(to.kind, lowTo, highTo) && lowTo <= lowFrom &&
           highTo >= highFrom;
}

QStringList storedElements(const QString &part)
{
    QStringList out;
    // SkipEmptyParts turns an empty memo part into an empty list, so a table without memos
    // compares equal to another without memos.
    for (const QString &e : part.split(u';', Qt::SkipEmptyParts))
        if (!e.startsWith(QLatin1String("FILLER(")))
            out << e;
    return out;
}

} // namespace

bool TableDecl::layoutWidens(const QString &stored, const QString &declared)
{
    // Part 0 holds the fields and part 1 the memos, and their elements are compared by position.
    // Adding, removing or reordering any field or memo therefore fails.
    const QStringList s = stored.split(u'|'), d = declared.split(u'|');
    if (s.size() != 2 || d.size() != 2)
        return false;
    for (int part = 0; part < 2; ++part) {
        const QStringList from = storedElements(s[part]), to = storedElements(d[part]);
        if (from.size() != to.size())
            return false;
        for (qsizetype i = 0; i < from.size(); ++i) {
            LayoutElement a, b;
            if (!parseElement(from[i], a) || !parseElement(to[i], b) || !elementWidens(a, b))
                return false;
        }
    }
    return true;
}

bool TableDecl::keysExtend(const QString &stored, const QString &declared)
{
    const QString end = QStringLiteral("+B");
    if (!stored.endsWith(end) || !declared.endsWith(end))
        return false;
    // Stored "U(0)+B" against declared "U(0);D(1)+B" is true. Identical signatures are false
    // because the declared one must be longer. An empty stored list accepts any keys.
    const QString from = stored.chopped(end.size()), to = declared.chopped(end.size());
    // Keys are numbered by their place: only keys after the last one count.
    return to.size() > from.size() && to.startsWith(from) && (from.isEmpty() || to.at(from.size()) == u';');
}

QString TableDecl::keysSignature() const
{
    // "+B": every key leaves drafts out; the id key also has an index with them.
    return keysSignatureBeforeDrafts() + QStringLiteral("+B");
}

int TableDecl::idKey() const
{
    // makeKey rejects keys without components, so front() below always has an element.
    const int id = fieldIndex(QStringLiteral("ID"));
    if (id < 0)
        return -1;
    for (int k = 0; k < int(keys_.size()); ++k)
        if (keys_[size_t(k)].components.front().field == id)
            return k;
    return -1;
}

QString TableDecl::keysSignatureBeforeCase() const
{
    QString s = keysSignatureBeforeDrafts();
    // The signature holds only U, D, O, C, digits, '-', ',', '(', ')' and ';', so this removes
    // just the case markers: "UC(0);D(1)" becomes "U(0);D(1)+B".
    s.remove(u'C');
    return s + QStringLiteral("+B");
}

QString TableDecl::keysSignatureBeforeDrafts() const
{
    QStringList keys;
    // Each key is written with slots, not names, so renaming a field keeps the signature. The
    // header's example gives "U(0);DO(1,-0)".
    for (const KeyDecl &k : keys_) {
        QStringList comps;
        for (const KeyComponent &c : k.components)
            comps << (c.descending ? QStringLiteral("-%1").arg(c.slot) : QString::number(c.slot));
        keys << QStringLiteral("%1%2(%3)")
                    .arg(k.unique() ? u'U' : u'D')
                    .arg(QString(k.optional() ? QStringLiteral("O") : QString()) +
                         (k.caseSensitive() ? QStringLiteral("C") : QString()))
                    .arg(comps.join(u','));
    }
    return keys.join(u';');
}

} // namespace rt::db
