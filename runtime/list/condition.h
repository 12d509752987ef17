#pragma once
// Conditions of a list's view: typed predicates composed in code, with
// their values bound, never written as text. A condition names fields of
// the view's tables (the main table is 0, joined tables follow) and
// compares them with a value, with another field of the view, or with a
// field of another record buffer whose value is taken each time the view
// is opened. Conditions combine with &&, || and !; a combination keeps its
// own parentheses, so a caller's condition holding an "or" joined to a
// tab's condition stays (caller) and (tab).
//
//   using namespace rt::list;
//   const auto &d = common::REPRODUCTEURS();
//   Cond presents = Cond::equal(field(d, "PRESENTELEVAGE"), "O")
//                || Cond::equal(field(d, "PRESENTELEVAGE"), "R");
//   Cond letter = Cond::firstLetter(field(d, "NOM"), u'A');
//   Cond notSelf = Cond::compare(field(d, "ID"), Op::Ne, rep.record(), "ID");
//
// Texts compare without regard to case and without trailing blanks (the
// keys' own comparison) unless Case::Exact is asked for.
#include "runtime/storage/record.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace rt::list {

struct Lookup;

// A field of one of the view's tables: table 0 is the view's own table,
// 1.. the joined ones in the order they were joined. A looked-up field
// (View::firstFound) is the value of the first of several joined tables
// that found its row: read and ordered by, never written.
struct FieldRef {
    int table = 0;
    int slot = -1;
    bool text = false;
    std::shared_ptr<const Lookup> lookup{};
    bool valid() const { return slot >= 0 || lookup; }
    bool operator==(const FieldRef &) const = default;
};

// The choices of a looked-up field, in order: a value, and the joined
// table's link field that is set when that table found its row.
struct Lookup {
    struct Choice {
        FieldRef value, found;
    };
    std::vector<Choice> choices;
};

// The value of `f` among the records of a view's tables (one per table).
rt::db::Record::Value valueOf(const FieldRef &f, const std::function<const rt::db::Record &(int table)> &record);

// The field `name` (with or without prefix, element elem) of a table
// declaration, for the view's table number `table`. Throws on a wrong name.
FieldRef field(const rt::db::TableDecl &decl, const QString &name, int table = 0, int elem = 0);

enum class Op { Eq, Ne, Lt, Le, Gt, Ge };
enum class Case { NoCase, Exact };

// A value bound into the condition when the view opens.
struct Bound {
    bool text = false;
    std::int64_t i = 0;
    QString s;
};

class Cond {
public:
    // No condition: every record.
    Cond() = default;
    bool isNone() const { return !node_; }

    static Cond compare(FieldRef f, Op op, std::int64_t value);
    static Cond compare(FieldRef f, Op op, const QString &value, Case c = Case::NoCase);
    static Cond equal(FieldRef f, std::int64_t value) { return compare(f, Op::Eq, value); }
    static Cond equal(FieldRef f, const QString &value, Case c = Case::NoCase)
    {
        return compare(f, Op::Eq, value, c);
    }
    static Cond equal(FieldRef f, const char *value, Case c = Case::NoCase)
    {
        return compare(f, Op::Eq, QString::fromUtf8(value), c);
    }
    // f op the field `name` of another record buffer, read when the view opens.
    static Cond compare(FieldRef f, Op op, const rt::db::Record &other, const QString &name,
                        Case c = Case::NoCase);
    // f op a value computed when the view opens (a tab's range value).
    static Cond compare(FieldRef f, Op op, std::function<Bound()> value, Case c = Case::NoCase);
    // Two fields of the view.
    static Cond compareFields(FieldRef a, Op op, FieldRef b, Case c = Case::NoCase);
    // The first character of a text field, upper-cased, is `letter`.
    static Cond firstLetter(FieldRef f, QChar letter);
    // `text` occurs, without regard to case, in the concatenation of
    // `parts` joined by `separator` (a search over several fields). The
    // text is a bound value: quotes and separators in it are plain text.
    struct Part {
        FieldRef field;
        int places = -1; // a DECIMAL's places: shown "-12.50"; -1: as stored (text, trailing blanks cut, or number)
    };
    static Cond contains(std::vector<Part> parts, const QString &separator, const QString &text);

    friend Cond operator&&(const Cond &a, const Cond &b);
    friend Cond operator||(const Cond &a, const Cond &b);
    friend Cond operator!(const Cond &a);

    // The fields the condition holds at one value, with that value (taken
    // now): those compared equal to a value in a term every row must meet
    // (the parts of an "and", never under an "or" or a "not"). Looked-up
    // fields are left out.
    struct Fixed {
        FieldRef field;
        Bound value;
    };
    std::vector<Fixed> fixedFields() const;

    // The SQL of the condition over the view's tables aliased t0, t1, …,
    // appending its bound values; "1" for no condition.
    QByteArray sql(std::vector<Bound> &binds) const;

    struct Node;

private:
    explicit Cond(std::shared_ptr<const Node> n) : node_(std::move(n)) {}
    std::shared_ptr<const Node> node_;
};

// The text of a column in a view's SQL ("t0.c3").
QByteArray sqlColumn(const FieldRef &f);

} // namespace rt::list
