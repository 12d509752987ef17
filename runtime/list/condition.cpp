/*
 * Builds the conditions of a list's view as trees of shared, immutable nodes and turns them into
 * SQL text plus bound values. Each factory makes one Node, and &&, || and ! link existing nodes by
 * shared_ptr, so combining never copies a tree. sql() walks the tree depth first and appends each
 * value to binds in the same order as its "?" in the text, so the caller must bind them in that
 * order. Values come from their functions at each sql() or fixedFields() call, so a condition on
 * another record buffer sees that buffer's contents at that moment.
 */
#include "runtime/list/condition.h"

#include "runtime/storage/table.h"

#include <cmath>
#include <stdexcept>

namespace rt::list {

// One struct serves every kind, and each kind sets only its own members: Compare uses a, op, cs
// and value; Fields uses a, b, op and cs; FirstLetter uses a and letter; Contains uses parts,
// separator and text; And and Or use left and right; Not uses left only.
struct Cond::Node {
    enum class Kind { Compare, Fields, FirstLetter, Contains, And, Or, Not } kind = Kind::Compare;
    FieldRef a, b;
    Op op = Op::Eq;
    Case cs = Case::NoCase;
    std::function<Bound()> value;
    QChar letter;
    std::vector<Cond::Part> parts;
    QString separator, text;
    std::shared_ptr<const Node> left, right;
};

// The element is an offset from the field's first slot: a field of dim 3 at firstSlot 7 gives slot
// 9 for elem 2. An unknown name, or an element outside 0..dim-1, throws std::logic_error.
FieldRef field(const rt::db::TableDecl &decl, const QString &name, int table, int elem)
{
    const int f = decl.fieldIndex(name);
    if (f < 0)
        throw std::logic_error(("no field " + name + " in " + decl.label()).toStdString());
    const rt::db::FieldDecl &fd = decl.fields()[size_t(f)];
    if (elem < 0 || elem >= fd.dim)
        throw std::logic_error(("no element of " + name).toStdString());
    return FieldRef{table, fd.firstSlot + elem, fd.type.isText()};
}

QByteArray sqlColumn(const FieldRef &f)
{
    if (!f.lookup)
        return "t" + QByteArray::number(f.table) + "." + rt::db::Table::sqlColumn(f.slot);
    // The first choice whose table found its row; blank when none did (a
    // row its joins miss has no values).
    QByteArray sql = "(CASE";
    // Each choice adds "WHEN found <> '' THEN value" for a text link field, or "<> 0" for a
    // number. The call is recursive, so a choice's own fields are written the same way.
    for (const Lookup::Choice &c : f.lookup->choices)
        sql += " WHEN " + sqlColumn(c.found) + (c.found.text ? " <> ''" : " <> 0") + " THEN " + sqlColumn(c.value);
    return sql + (f.text ? " ELSE '' END COLLATE ZKNOCASE)" : " ELSE 0 END)");
}

// Same rule as the SQL CASE: a text link field counts when it is not blank once trailing blanks
// are cut, and a number counts when it is nonzero. When no choice found its row, the result is a
// default Value.
rt::db::Record::Value valueOf(const FieldRef &f, const std::function<const rt::db::Record &(int table)> &record)
{
    if (!f.lookup)
        return record(f.table).slot(f.slot);
    for (const Lookup::Choice &c : f.lookup->choices) {
        const rt::db::Record::Value &found = record(c.found.table).slot(c.found.slot);
        if (c.found.text ? !rt::db::trimRight(found.s).isEmpty() : found.i != 0)
            return record(c.value.table).slot(c.value.slot);
    }
    return {};
}

namespace {

const char *opText(Op op)
{
    switch (op) {
    case Op::Eq: return " = ";
    case Op::Ne: return " <> ";
    case Op::Lt: return " < ";
    case Op::Le: return " <= ";
    case Op::Gt: return " > ";
    case Op::Ge: return " >= ";
    }
    return " = ";
}

// Numbers get no collation. Texts use ZKNOCASE unless Case::Exact asks for BINARY.
QByteArray collate(bool text, Case c)
{
    if (!text)
        return {};
    return c == Case::Exact ? " COLLATE BINARY" : " COLLATE ZKNOCASE";
}


} // namespace

Cond Cond::compare(FieldRef f, Op op, std::int64_t value)
{
    auto n = std::make_shared<Node>();
    n->a = f;
    n->op = op;
    // The number is captured now, so the lambda returns the same Bound every time.
    n->value = [value] { return Bound{false, value, {}}; };
    return Cond(n);
}

Cond Cond::compare(FieldRef f, Op op, const QString &value, Case c)
{
    auto n = std::make_shared<Node>();
    n->a = f;
    n->op = op;
    n->cs = c;
    // Trailing blanks are cut once here, matching the keys' own comparison.
    const QString v = rt::db::trimRight(value);
    n->value = [v] { return Bound{true, 0, v}; };
    return Cond(n);
}

Cond Cond::compare(FieldRef f, Op op, const rt::db::Record &other, const QString &name, Case c)
{
    const int index = other.decl().fieldIndex(name);
    if (index < 0)
        throw std::logic_error(("no field " + name + " in " + other.decl().label()).toStdString());
    const int slot = other.decl().fields()[size_t(index)].firstSlot;
    const bool text = other.decl().fields()[size_t(index)].type.isText();
    // Only a pointer is kept, so the record must outlive the condition. Its slot is read at each
    // sql() or fixedFields() call, not here.
    const rt::db::Record *record = &other;
    return compare(
        f, op,
        [record, slot, text] {
            const auto &v = record->slot(slot);
            return Bound{text, v.i, text ? rt::db::trimRight(v.s) : QString()};
        },
        c);
}

Cond Cond::compare(FieldRef f, Op op, std::function<Bound()> value, Case c)
{
    auto n = std::make_shared<Node>();
    n->a = f;
    n->op = op;
    n->cs = c;
    n->value = std::move(value);
    return Cond(n);
}

Cond Cond::compareFields(FieldRef a, Op op, FieldRef b, Case c)
{
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Fields;
    n->a = a;
    n->b = b;
    n->op = op;
    n->cs = c;
    return Cond(n);
}

Cond Cond::firstLetter(FieldRef f, QChar letter)
{
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::FirstLetter;
    n->a = f;
    // The letter is stored upper-cased so that nodeSql can bind both cases from it.
    n->letter = letter.toUpper();
    return Cond(n);
}

Cond Cond::contains(std::vector<Part> parts, const QString &separator, const QString &text)
{
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Contains;
    n->parts = std::move(parts);
    n->separator = separator;
    // Upper-cased to match ZKUPPER, which nodeSql applies to the concatenation.
    n->text = text.toUpper();
    return Cond(n);
}

// Descends only through And nodes. An Eq Compare without a lookup is kept, with its value taken
// now. Any Or, Not or other kind stops the descent, so fields under it are never reported.
static void collectFixed(const Cond::Node *n, std::vector<Cond::Fixed> &out)
{
    if (!n)
        return;
    if (n->kind == Cond::Node::Kind::And) {
        collectFixed(n->left.get(), out);
        collectFixed(n->right.get(), out);
    } else if (n->kind == Cond::Node::Kind::Compare && n->op == Op::Eq && !n->a.lookup) {
        out.push_back(Cond::Fixed{n->a, n->value()});
    }
}

std::vector<Cond::Fixed> Cond::fixedFields() const
{
    std::vector<Fixed> out;
    collectFixed(node_.get(), out);
    return out;
}

// No condition is the identity of "and": a && Cond() is a itself, with no new node.
Cond operator&&(const Cond &a, const Cond &b)
{
    if (a.isNone())
        return b;
    if (b.isNone())
        return a;
    auto n = std::make_shared<Cond::Node>();
    n->kind = Cond::Node::Kind::And;
    n->left = a.node_;
    n->right = b.node_;
    return Cond(n);
}

Cond operator||(const Cond &a, const Cond &b)
{
    // No condition holds for every record: so does the "or".
    if (a.isNone() || b.isNone())
        return Cond();
    auto n = std::make_shared<Cond::Node>();
    n->kind = Cond::Node::Kind::Or;
    n->left = a.node_;
    n->right = b.node_;
    return Cond(n);
}

Cond operator!(const Cond &a)
{
    // For a Cond() operand, left stays null, and nodeSql writes a null node as "1", which gives
    // "(NOT 1)".
    auto n = std::make_shared<Cond::Node>();
    n->kind = Cond::Node::Kind::Not;
    n->left = a.node_;
    return Cond(n);
}

// A part of a searched concatenation as text.
static QByteArray partSql(const Cond::Part &p)
{
    const QByteArray c = sqlColumn(p.field);
    if (p.field.text)
        return "rtrim(" + c + ")";
    if (p.places <= 0)
        return "CAST(" + c + " AS TEXT)";
    // With places 2, unit is 100. For -1250 the SQL gives '-' || 12 || '.' || substr('0050', -2),
    // which is "-12.50". For 5 it gives 0 || '.' || substr('005', -2), which is "0.05".
    const QByteArray unit = QByteArray::number(qint64(std::pow(10, p.places)));
    const QByteArray zeros(p.places, '0');
    return "((CASE WHEN " + c + " < 0 THEN '-' ELSE '' END) || (abs(" + c + ") / " + unit + ") || '.' || substr('" +
           zeros + "' || (abs(" + c + ") % " + unit + "), -" + QByteArray::number(p.places) + "))";
}

static QByteArray nodeSql(const Cond::Node *n, std::vector<Bound> &binds)
{
    using K = Cond::Node::Kind;
    if (!n)
        return "1";
    switch (n->kind) {
    case K::Compare: {
        // value() runs here, so a computed or buffer-based bound is read again each time SQL is
        // built.
        Bound v = n->value();
        // A text value against a number field (or the reverse) is compared
        // as the field's own type.
        if (n->a.text && !v.text) {
            // A number 42 against a text field is bound as '42'. A text " 17 " against a number
            // field becomes 17, and a text that is not a number becomes 0.
            v.s = QString::number(v.i);
            v.text = true;
        } else if (!n->a.text && v.text) {
            v.i = v.s.trimmed().toLongLong();
            v.text = false;
        }
        binds.push_back(v);
        return "(" + sqlColumn(n->a) + opText(n->op) + "?" + collate(n->a.text, n->cs) + ")";
    }
    case K::Fields:
        return "(" + sqlColumn(n->a) + opText(n->op) + sqlColumn(n->b) + collate(n->a.text && n->b.text, n->cs) +
               ")";
    case K::FirstLetter: {
        // Exact comparison with the upper-case letter of the folded first
        // character: upper(x[1]) = letter. A range of the letter as the keys
        // compare comes first, so that a key on the field serves it (a page
        // of a letter costs the same on any size); it holds every name the
        // exact test keeps.
        QByteArray range;
        // For 'D' the binds are 'D', 'E', 'D' and 'd': the column is >= 'D' and < 'E' (no case),
        // and its first character is 'D' or 'd' (exact). 'Z' gets no upper bound. A letter outside
        // A–Z gets only the exact test.
        const QChar from = n->letter;
        if (from >= u'A' && from <= u'Z') {
            binds.push_back(Bound{true, 0, QString(from)});
            range = sqlColumn(n->a) + " >= ? COLLATE ZKNOCASE AND ";
            if (from < u'Z') {
                binds.push_back(Bound{true, 0, QString(QChar(from.unicode() + 1))});
                range += sqlColumn(n->a) + " < ? COLLATE ZKNOCASE AND ";
            }
        }
        binds.push_back(Bound{true, 0, QString(n->letter)});
        binds.push_back(Bound{true, 0, QString(n->letter.toLower())});
        const QByteArray first = "substr(" + sqlColumn(n->a) + ", 1, 1)";
        return "(" + range + "(" + first + " = ? COLLATE BINARY OR " + first + " = ? COLLATE BINARY))";
    }
    case K::Contains: {
        // With no parts, the condition matches no row.
        if (n->parts.empty())
            return "0";
        QByteArray all;
        for (size_t i = 0; i < n->parts.size(); ++i) {
            if (i > 0) {
                // The separator is a bound value placed between parts, never part of the SQL text.
                all += " || ? || ";
                binds.push_back(Bound{true, 0, n->separator});
            }
            all += partSql(n->parts[i]);
        }
        binds.push_back(Bound{true, 0, n->text});
        return "(instr(ZKUPPER(" + all + "), ?) > 0)";
    }
    case K::And:
    case K::Or: {
        // One after the other: the binds follow the text's order.
        const QByteArray left = nodeSql(n->left.get(), binds);
        const QByteArray right = nodeSql(n->right.get(), binds);
        return "(" + left + (n->kind == K::And ? " AND " : " OR ") + right + ")";
    }
    case K::Not:
        return "(NOT " + nodeSql(n->left.get(), binds) + ")";
    }
    // Reached only for a kind the switch does not list; it then matches every row.
    return "1";
}

// A Cond() has a null node, so the result is "1" and nothing is bound.
QByteArray Cond::sql(std::vector<Bound> &binds) const { return nodeSql(node_.get(), binds); }

} // namespace rt::list
