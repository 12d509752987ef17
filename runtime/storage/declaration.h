#pragma once
// Declarations of the tables: one per table, in code, from which come the
// SQL schema, the indexes, the record buffer and the checks of every write.
//
//   const rt::db::TableDecl &couleurs()
//   {
//       using namespace rt::db;
//       static const TableDecl d = TableDecl("COULEURS", "COL", "Couleurs",
//                                            "Fichiers\\Reprod.tps\\!Couleurs.tps")
//           .owner()
//           .field("ID", ft::Long)
//           .field("LIBELLE", ft::String(50))
//           .field("NOTES", ft::Long, 4)          // DIM(4)
//           .memo("TEXTE", 1000)
//           .key("KEYID", {"ID"}, key::Unique | key::Primary)
//           .key("KEYLIBELLE", {"LIBELLE", "-ID"}, key::Dup | key::Optional);
//       return d;
//   }
//   static const TableDecl alias = couleurs().alias("COULEURS_ALIAS", "CAL");
//
// Field and key names are given without the prefix ("NOM", "KEY_NOM"); the
// prefixed spelling ("REP:NOM") is accepted wherever a name is looked up. A
// key component written "-NOM" is descending.
#include "runtime/decimal.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace rt::db {

enum class Kind { Byte, Short, UShort, Long, ULong, Date, Time, Decimal, String, CString };

struct FieldType {
    Kind kind = Kind::Long;
    int size = 4;   // bytes in the record
    int places = 0; // DECIMAL only

    bool isText() const { return kind == Kind::String || kind == Kind::CString; }
    // Longest text the field holds (CSTRING keeps a byte for its end mark).
    int maxChars() const { return kind == Kind::CString ? size - 1 : size; }
    // Smallest and largest value of a numeric field (DECIMAL: scaled).
    std::int64_t minValue() const;
    std::int64_t maxValue() const;
    QString signature() const; // "LONG", "STRING(40)", "DECIMAL(4,2)"
    // The shape of a DECIMAL field: DECIMAL(4,2) holds 7 digits, 2 places.
    DecimalField decimalField() const { return DecimalField::ofBytes(size, places); }
};

namespace ft {
inline constexpr FieldType Byte{Kind::Byte, 1, 0};
inline constexpr FieldType Short{Kind::Short, 2, 0};
inline constexpr FieldType UShort{Kind::UShort, 2, 0};
inline constexpr FieldType Long{Kind::Long, 4, 0};
inline constexpr FieldType ULong{Kind::ULong, 4, 0};
inline constexpr FieldType Date{Kind::Date, 4, 0}; // day number, 0 = none
inline constexpr FieldType Time{Kind::Time, 4, 0}; // hundredths + 1, 0 = none
constexpr FieldType Decimal(int bytes, int places) { return {Kind::Decimal, bytes, places}; }
constexpr FieldType String(int chars) { return {Kind::String, chars, 0}; }
constexpr FieldType CString(int bytes) { return {Kind::CString, bytes, 0}; }
} // namespace ft

namespace key {
enum Flags : unsigned {
    Dup = 0,      // equal values allowed (the default)
    Unique = 1,   // an add or put that repeats the value fails with 40
    Optional = 2, // a record whose key fields are all blank or zero has no entry
    Primary = 4,  // marked primary; changes nothing
    // Its text components respect letter case ("Chèque" and "chèque" are
    // two values); equal letters still order side by side. Without it every
    // key compares text without regard to case.
    CaseSensitive = 8,
};
}

struct FieldDecl {
    QString name;     // without prefix
    FieldType type;
    int dim = 1;      // elements of an array field
    int offset = 0;   // byte offset in the record
    int firstSlot = 0;// index of its first element in the record buffer
};

struct MemoDecl {
    QString name;
    int maxChars = 0;
};

struct KeyComponent {
    int slot = 0;        // element of the record buffer
    int field = 0;       // index of the field
    bool descending = false;
};

struct KeyDecl {
    QString name; // without prefix
    std::vector<KeyComponent> components;
    unsigned flags = key::Dup;

    bool unique() const { return flags & key::Unique; }
    bool optional() const { return flags & key::Optional; }
    bool caseSensitive() const { return flags & key::CaseSensitive; }
};

class TableDecl {
public:
    // label: upper-case label; prefix: two or three letters or digits;
    // messageName: the table's name in messages ("Reproducteurs");
    // diskName: relative to the program folder, with '\' or '/'.
    TableDecl(const QString &label, const QString &prefix, const QString &messageName,
              const QString &diskName);

    // Builder calls, in declaration order.
    TableDecl &owner(bool protectedByOwnerPassword = true);
    TableDecl &field(const QString &name, FieldType type, int dim = 1);
    TableDecl &filler(int bytes); // reserved bytes: counted in offsets, not stored
    TableDecl &memo(const QString &name, int maxChars);
    TableDecl &key(const QString &name, std::initializer_list<const char *> components,
                   unsigned flags = key::Dup);
    TableDecl &key(const QString &name, const QStringList &components, unsigned flags = key::Dup);

    // A second view of the same table under its own label and prefix.
    TableDecl alias(const QString &label, const QString &prefix,
                    const QString &messageName = {}) const;

    const QString &label() const { return label_; }
    const QString &prefix() const { return prefix_; }
    const QString &messageName() const { return messageName_; }
    const QString &diskName() const { return diskName_; }
    // The full disk name as messages give it ("Fichiers\\Reprod.tps\\!Reproducteurs.tps").
    QString fullDiskName() const;
    // The label of the table an alias is a view of (its own label otherwise).
    const QString &baseLabel() const { return baseLabel_; }
    bool isProtected() const { return protected_; }

    const std::vector<FieldDecl> &fields() const { return fields_; }
    const std::vector<MemoDecl> &memos() const { return memos_; }
    const std::vector<KeyDecl> &keys() const { return keys_; }
    int slotCount() const { return slots_; }
    int recordLength() const { return length_; }
    // The field of each buffer slot.
    int fieldOfSlot(int slot) const { return slotField_[size_t(slot)]; }

    // Lookups by name without regard to case, with or without the prefix; -1
    // when absent.
    int fieldIndex(const QString &name) const;
    int memoIndex(const QString &name) const;
    int keyIndex(const QString &name) const;
    // "REP:NOM" for field i, "REP:KEY_NOM" for key i.
    QString fieldDisplayName(int i) const;
    QString memoDisplayName(int i) const;
    QString keyDisplayName(int i) const;

    // What the container records of the declaration: the record layout
    // (types, sizes and order; not the names, which programs may spell
    // differently) and the keys.
    QString layoutSignature() const;
    QString keysSignature() const;
    // The keys signature of containers made before draft records existed
    // (no draft marker): such a table is brought up to date silently when it
    // opens.
    QString keysSignatureBeforeDrafts() const;
    // The signature as it read before keys could respect case: a container
    // made then has its keys rebuilt at open.
    QString keysSignatureBeforeCase() const;

    // Whether a container recording the layout `stored` holds records of the
    // layout `declared` as they are, every field only widened: a longer text
    // of the same kind, a whole number of a kind holding every value of the
    // old one (USHORT to LONG, never SHORT to ULONG), a decimal of more
    // digits and the same places, a longer memo; the same fields and memos in
    // the same order, fillers aside (they are not stored). Such a table's
    // recorded layout is brought up to date when it opens.
    static bool layoutWidens(const QString &stored, const QString &declared);
    // Whether the keys signature `declared` is `stored` with further keys
    // after the recorded ones (a key added at the end of a declaration): the
    // indexes are then built when the table opens, without a question.
    static bool keysExtend(const QString &stored, const QString &declared);

    // The id key: the first key whose first component is the field `ID`
    // (-1 when none). Records are numbered in it, so besides its index
    // without drafts (as every key's) it has one that holds the drafts too
    // (see Table::addDraft).
    int idKey() const;

private:
    static QString bare(const QString &name);
    KeyDecl makeKey(const QString &name, const QStringList &components, unsigned flags) const;

    QString label_, prefix_, messageName_, diskName_, baseLabel_;
    bool protected_ = false;
    std::vector<FieldDecl> fields_;
    std::vector<MemoDecl> memos_;
    std::vector<KeyDecl> keys_;
    std::vector<int> slotField_;
    QStringList layout_; // one entry per field or filler
    QHash<QString, int> fieldByName_, memoByName_, keyByName_;
    int slots_ = 0;
    int length_ = 0;
};

} // namespace rt::db
