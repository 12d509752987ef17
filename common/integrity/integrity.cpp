/*
 * Applies the referential rules between tables around a form's update or delete. RISNAP keeps a
 * record's linking value in a Snapshot before editing. RIUPDATE writes the record and, when that
 * value has changed, walks each child relation to rewrite or refuse. RIDELETE walks the delete
 * rules, cascading, clearing or refusing, before deleting the record itself. Each call opens the
 * views it needs and runs one transaction over the set's tables plus any the caller joins, then
 * commits or rolls back before any message shows.
 */
#include "common/integrity/integrity.h"

#include "common/messages/standardwarning.h"
#include "common/opening/checkopen.h"
#include "common/tables/declarations.h"
#include "common/tables/triggers.h"
#include "runtime/msgbox.h"
#include "runtime/cp1252.h"
#include "runtime/msgbox.h"

#include <algorithm>

namespace common {

using rt::db::Position;
using rt::db::Record;
using rt::db::Table;
using rt::db::TableDecl;
using rt::db::TableSet;

// A label that was never snapshotted gives an empty Value. linkFrom turns that into a blank link,
// so each change rule returns at once.
rt::db::Record::Value Snapshot::value(const QString &view) const
{
    const auto it = values.find(view);
    return it == values.end() ? Record::Value{} : it->second;
}

// Saves the storage error state first, then rolls back; savedError() later reads what was saved,
// as update() does after a refused put.
void RISAVEERROR(TableSet &tables)
{
    saveError(storageErrorState());
    tables.rollback();
}

namespace {

// A write refused: a clash names the key the table found first (message
// 24, as a form does), any other error names the table (15).
// A trigger object's refusal that has a caption of its own shows itself.
bool toldByTrigger(const Table &t)
{
    // Counts only a driver error carrying the trigger-refusal code, and only when titreRefus finds
    // a caption for its text; otherwise the caller's standard message is shown.
    if (t.error().code != rt::db::kDriver || t.error().driverCode != rt::db::kRefusedByTrigger)
        return false;
    const QString title = titreRefus(t.error().driverText);
    if (title.isEmpty())
        return false;
    rt::msg::show(title, t.error().driverText, rt::msg::Icon::Exclamation);
    return true;
}

void tellWriteError(const Table &t, int rc, const QString &name, bool duplicateNamesView = false)
{
    if (toldByTrigger(t))
        return;
    // Message 24 needs the index of the clashing key. When the table gives none (a negative
    // index), or the set asks for view names on duplicates, message 15 names the table instead.
    if (rc == rt::db::kDuplicateKey && t.duplicateKey() >= 0 && !duplicateNamesView)
        STANDARDWARNING(24, libelleCle(t.decl(), t.duplicateKey()));
    else
        STANDARDWARNING(15, name);
}

bool isText(const TableDecl &d, int field) { return d.fields()[size_t(field)].type.isText(); }

// A linking value: a number, or a text compared as the keys compare it
// (trailing blanks and letter case ignored).
struct Link {
    bool text = false;
    std::int64_t i = 0;
    QString s;

    // Blank means 0 for a number, and empty or only spaces for a text.
    bool blank() const { return text ? s.trimmed().isEmpty() : i == 0; }
    bool operator==(const Link &o) const
    {
        // Equality follows the keys' comparison: "Abc  " equals "ABC". sameExactly keeps letter
        // case, so "Abc" and "ABC" are equal here but not the same exactly.
        return text ? rt::cp1252::compareNoCase(rt::db::trimRight(s), rt::db::trimRight(o.s)) == 0 : i == o.i;
    }
    bool sameExactly(const Link &o) const { return text ? rt::db::trimRight(s) == rt::db::trimRight(o.s) : i == o.i; }
    // Packs both members; whoever reads it back picks i or s by the field's type, as linkFrom
    // does.
    Record::Value value() const { return {i, s}; }
};

Link linkOf(const Table &t, const QString &field)
{
    const int f = t.decl().fieldIndex(field);
    if (isText(t.decl(), f))
        return {true, 0, t.record().text(f)};
    return {false, t.record().integer(f), {}};
}

Link linkFrom(const Table &t, const QString &field, const Record::Value &v)
{
    return isText(t.decl(), t.decl().fieldIndex(field)) ? Link{true, 0, v.s} : Link{false, v.i, {}};
}

void setLink(Table &t, const QString &field, const Link &v)
{
    if (v.text)
        t.setText(field, v.s);
    else
        t.setInteger(field, v.i);
}

// The caller's own tables join the transaction (and are opened with it).
void joinWithin(const WithinUpdate *within, std::vector<const TableDecl *> &opened,
                std::vector<const TableDecl *> &joined)
{
    // Only tables not yet in the transaction are added, and each of them is also put in the list
    // of tables to open.
    if (!within)
        return;
    for (const TableDecl *d : within->tables)
        if (std::find(joined.begin(), joined.end(), d) == joined.end()) {
            joined.push_back(d);
            opened.push_back(d);
        }
}

// One call of a delete or update procedure: the context's tables, the
// relations walked, and the messages shown only once the transaction is
// undone.
class Engine {
public:
    Engine(TableSet &tables, const RelationSet &set) : tables_(tables), set_(set) {}

    int remove(const QString &label, const WithinUpdate *within = nullptr);
    int removeWithin(const QString &label, Position position);
    int update(const Snapshot &sav, const QString &label, int fromForm, const WithinUpdate *within = nullptr);

private:
    // Returns the context's instance of the table declared for a label; the label must have a
    // declaration in the set.
    Table &view(const QString &label) { return tables_[*set_.declaration(label)]; }
    std::vector<Table *> instances(const std::vector<const TableDecl *> &decls)
    {
        std::vector<Table *> out;
        for (const TableDecl *d : decls)
            out.push_back(&tables_[*d]);
        return out;
    }
    // Undo, then tell: no box while a transaction is open.
    int fail(int number, const QString &text1 = {}, const QString &text2 = {})
    {
        RISAVEERROR(tables_);
        STANDARDWARNING(number, text1, text2);
        return 1;
    }
    // Undo, then tell what refused the write.
    int failedWrite(Table &t, int rc, const QString &name)
    {
        RISAVEERROR(tables_);
        tellWriteError(t, rc, name, set_.duplicateNamesView);
        return 1;
    }
    // Undo, then tell what refused the delete (17 unless a trigger object
    // tells it).
    int failedDelete(Table &t, const QString &name)
    {
        RISAVEERROR(tables_);
        if (!toldByTrigger(t))
            STANDARDWARNING(17, name);
        return 1;
    }
    bool positionChildren(Table &child, const Relation &r, const Link &value);
    bool matches(Table &child, const Relation &r, const Link &value);
    int deleteRule(const Relation &r, Table &parent);
    int changeRule(const Relation &r, const Link &oldValue, Table &parent);

    TableSet &tables_;
    const RelationSet &set_;
};

// Builds a search buffer on the child key. Every key component after the first starts at the
// lowest value, then the link field and any condition field are written over it. next() then
// begins at the first record at or after that link. For a key (link, date), the buffer becomes
// (value, lowest date).
bool Engine::positionChildren(Table &child, const Relation &r, const Link &value)
{
    Record &rec = child.record();
    rec.clear();
    const int key = child.decl().keyIndex(r.childKey);
    Record lowest(child.decl());
    lowest.clear(-1);
    const auto &components = child.decl().keys()[size_t(key)].components;
    for (size_t c = 1; c < components.size(); ++c)
        rec.slot(components[c].slot) = lowest.slot(components[c].slot);
    setLink(child, r.childField, value);
    if (!r.conditionField.isEmpty())
        child.setText(r.conditionField, r.conditionValue);
    return child.setFromBuffer(key) == 0;
}

bool Engine::matches(Table &child, const Relation &r, const Link &value)
{
    // Callers stop at the first record for which this is false, relying on the key order to keep a
    // parent's children together.
    if (!(linkOf(child, r.childField) == value))
        return false;
    return r.conditionField.isEmpty() ||
           rt::cp1252::compareNoCase(rt::db::trimRight(child.text(r.conditionField)), r.conditionValue) == 0;
}

// 0: the delete may go on; 1: it must stop (told, transaction undone).
int Engine::deleteRule(const Relation &r, Table &parent)
{
    const Link value = linkOf(parent, r.parentField);
    if (value.blank() || set_.absent(set_.declaration(r.child)))
        return 0; // a blank link links to nothing; a missing container holds nothing
    Table &child = view(r.child);
    if (!positionChildren(child, r, value))
        return fail(35, r.messageName);
    // Cascade and Clear go on to the next child, while Restrict stops at the first child found.
    // The loop ends when the table runs out (kNotAvailable) or a record no longer matches; any
    // other read error gives message 35.
    for (;;) {
        const int rc = child.next();
        if (rc == rt::db::kNotAvailable)
            return 0;
        if (rc != 0)
            return fail(35, r.messageName);
        if (!matches(child, r, value))
            return 0;
        switch (r.onDelete) {
        case OnDelete::Restrict:
            return fail(13, r.messageName);
        case OnDelete::Cascade:
            // Nested rules run on this child before it is deleted, so its own children are handled
            // first. A rule number the set does not know is skipped.
            for (int n : r.nested) {
                const Relation *nr = set_.find(n);
                if (nr && deleteRule(*nr, child))
                    return 1;
            }
            if (child.deleteRecord() != 0)
                return failedDelete(child, r.messageName);
            break;
        case OnDelete::Clear:
            // Writing the link from an empty Value sets 0 or an empty text, whichever suits the
            // field's type.
            setLink(child, r.childField, linkFrom(child, r.childField, {}));
            // The write is checked like every other: a clear that did not
            // happen must not let the delete through.
            if (const int rc = child.put(); rc != 0)
                return failedWrite(child, rc, r.messageName);
            break;
        }
    }
}

int Engine::changeRule(const Relation &r, const Link &oldValue, Table &parent)
{
    // Each child still linked to oldValue gets newValue written. Under Restrict, the parent's link
    // is set back to oldValue after the rollback, so the buffer holds the value it had.
    if (oldValue.blank() || set_.absent(set_.declaration(r.child)))
        return 0; // no snapshot, or a record that linked to nothing
    const Link newValue = linkOf(parent, r.parentField);
    Table &child = view(r.child);
    if (!positionChildren(child, r, oldValue))
        return fail(35, r.messageName);
    for (;;) {
        const int rc = child.next();
        if (rc == rt::db::kNotAvailable)
            return 0;
        if (rc != 0)
            return fail(35, r.messageName);
        if (!matches(child, r, oldValue))
            return 0;
        if (r.onChange == OnChange::Restrict) {
            RISAVEERROR(tables_);
            setLink(parent, r.parentField, oldValue);
            STANDARDWARNING(12, r.messageName);
            return 1;
        }
        setLink(child, r.childField, newValue);
        if (const int rc = child.put(); rc != 0)
            return failedWrite(child, rc, r.messageName);
    }
}

int Engine::remove(const QString &label, const WithinUpdate *within)
{
    Table &t = view(label);
    const QString name = set_.displayName(label);
    // Taken before any view is opened or the transaction begins; removeWithin reads the stored
    // record back from this position.
    const Position position = t.position();
    std::vector<const TableDecl *> opened = set_.deleteViews(label);
    std::vector<const TableDecl *> joined = set_.deleteTransaction(label);
    joinWithin(within, opened, joined);
    // OpenTables keeps these views open until this call returns, whether it commits or fails.
    const OpenTables open(tables_, opened, 1);
    if (tables_.begin(instances(joined)) != 0)
        return fail(34, QStringLiteral("Delete"), name);
    if (removeWithin(label, position) != 0)
        return 1;
    // The caller's own writes run after the rules and the delete, and before the commit. A failing
    // write may put another name into failed for message 15.
    if (within && within->write) {
        QString failed = name;
        if (within->write(&failed) != 0)
            return fail(15, failed);
    }
    if (tables_.commit() != 0) {
        STANDARDWARNING(17, name); // the commit undid everything
        return 1;
    }
    return 0;
}

// The rules and the delete of the current record, which the caller read,
// inside the transaction the caller holds.
int Engine::removeWithin(const QString &label, Position position)
{
    Table &t = view(label);
    const QString name = set_.displayName(label);
    // The rules and the delete work on the stored version; a record deleted
    // meanwhile is a failed delete.
    if (t.reget(position) != 0)
        return fail(17, name);
    if (set_.refuseDelete)
        if (const auto refus = set_.refuseDelete(label, t.record())) {
            RISAVEERROR(tables_);
            rt::msg::show(QString(), *refus, rt::msg::Icon::Exclamation);
            return 1;
        }
    for (const Relation *r : set_.deleteRules(label))
        if (deleteRule(*r, t))
            return 1;
    if (t.deleteRecord() != 0)
        return failedDelete(t, name);
    return 0;
}

int Engine::update(const Snapshot &sav, const QString &label, int fromForm, const WithinUpdate *within)
{
    Table &t = view(label);
    const QString name = set_.displayName(label);
    std::vector<const TableDecl *> opened = set_.updateViews(label);
    // Every transaction table except the label's base table is added to the tables opened here.
    for (const TableDecl *d : set_.updateTransaction(label))
        if (d != set_.base(label))
            opened.push_back(d);
    std::vector<const TableDecl *> joined = set_.updateTransaction(label);
    joinWithin(within, opened, joined);
    const OpenTables open(tables_, opened, 1);
    if (tables_.begin(instances(joined)) != 0)
        return fail(34, QStringLiteral("Update"), name);
    // Kept so that, when another station has changed the record, the stored version can be read
    // back into the buffer.
    const Position hold = t.position();
    if (const int rc = t.put(); rc != 0) {
        RISAVEERROR(tables_);
        // Return 2 means the record was changed elsewhere: message 38 for a form (fromForm 1),
        // message 15 otherwise. watch() and reget() then leave the stored record in the buffer.
        if (savedError().code == rt::db::kChanged) {
            if (fromForm == 1)
                STANDARDWARNING(38);
            else
                STANDARDWARNING(15, QStringLiteral("Record Changed by Another Station"));
            t.watch();
            t.reget(hold);
            return 2;
        }
        tellWriteError(t, rc, name, set_.duplicateNamesView);
        return 1;
    }
    const auto rules = set_.updateRules(label);
    if (!rules.empty()) {
        // The first rule's parent field decides whether any rule runs at all: only when it differs
        // from the snapshot, case included. A snapshot "ab" against a new "AB" runs the rules, and
        // children still match "ab" by the case-blind comparison.
        const QString field = rules.front()->parentField;
        const Link oldValue = linkFrom(t, field, sav.value(label));
        if (!linkOf(t, field).sameExactly(oldValue))
            for (const Relation *r : rules)
                if (changeRule(*r, oldValue, t))
                    return 1;
    }
    if (within && within->write) {
        QString failed = name;
        if (within->write(&failed) != 0)
            return fail(15, failed);
    }
    if (tables_.commit() != 0) {
        STANDARDWARNING(15, name); // the commit undid everything
        return 1;
    }
    return 0;
}

// A label outside the program's procedures is a caller's fault: say so as
// for any procedure not defined.
bool known(const RelationSet &set, const std::vector<QString> &labels, const QString &prefix, const QString &label)
{
    // Both checks are needed: a label listed for the procedure but with no declaration is treated
    // as unknown. Message 6 names it with its procedure prefix, as "RIDELETE:XYZ".
    if (set.has(labels, label) && set.declaration(label))
        return true;
    STANDARDWARNING(6, prefix + label);
    return false;
}

} // namespace

int RIDELETE(TableSet &tables, const RelationSet &set, const QString &label)
{
    // Labels are upper-cased once here, so callers may pass them in any case.
    const QString l = label.toUpper();
    if (!known(set, set.deleteLabels, QStringLiteral("RIDELETE:"), l))
        return 1;
    return Engine(tables, set).remove(l);
}

int RIDELETEWITHIN(TableSet &tables, const QString &label)
{
    const RelationSet &set = programRelations();
    const QString l = label.toUpper();
    // Needs a transaction the caller already holds. Nothing is begun or committed here, though a
    // failing rule still rolls back the caller's transaction.
    if (!tables.inTransaction() || !set.has(set.deleteLabels, l) || !set.declaration(l))
        return 1; // a caller's fault: nothing done
    const Position position = tables[*set.declaration(l)].position();
    const OpenTables open(tables, set.deleteViews(l), 1);
    return Engine(tables, set).removeWithin(l, position);
}

int RIUPDATE(TableSet &tables, const Snapshot &sav, const RelationSet &set, const QString &label, int FROMFORM)
{
    const QString l = label.toUpper();
    if (!known(set, set.updateLabels, QStringLiteral("RIUPDATE:"), l))
        return 1;
    return Engine(tables, set).update(sav, l, FROMFORM);
}

void RISNAP(TableSet &tables, Snapshot &sav, const RelationSet &set, const QString &label)
{
    const QString l = label.toUpper();
    if (!known(set, set.snapLabels, QStringLiteral("RISNAP:"), l))
        return;
    const QString field = set.snapshotField(l);
    // A label with no snapshot field stores nothing, and RIUPDATE then finds no snapshot for it.
    if (field.isEmpty())
        return;
    const Table &t = tables[*set.declaration(l)];
    // Stored under the upper-cased label, the same key Engine::update reads back.
    sav.values[l] = linkOf(t, field).value();
}

int RIDELETE(rt::Context &ctx, const QString &label) { return RIDELETE(ctx.local<TableSet>(), label); }
int RIDELETE(rt::Context &ctx, const QString &label, const WithinUpdate &within)
{
    const QString l = label.toUpper();
    const RelationSet &set = programRelations();
    if (!known(set, set.deleteLabels, QStringLiteral("RIDELETE:"), l))
        return 1;
    return Engine(ctx.local<TableSet>(), set).remove(l, &within);
}
int RIDELETE(TableSet &tables, const QString &label) { return RIDELETE(tables, programRelations(), label); }

// The context overloads use the context's own TableSet and Snapshot, so RISNAP and RIUPDATE on one
// context share a single snapshot.
int RIUPDATE(rt::Context &ctx, const QString &label, int FROMFORM)
{
    return RIUPDATE(ctx.local<TableSet>(), ctx.local<Snapshot>(), label, FROMFORM);
}
int RIUPDATE(rt::Context &ctx, const QString &label, int FROMFORM, const WithinUpdate &within)
{
    const QString l = label.toUpper();
    const RelationSet &set = programRelations();
    if (!known(set, set.updateLabels, QStringLiteral("RIUPDATE:"), l))
        return 1;
    return Engine(ctx.local<TableSet>(), set).update(ctx.local<Snapshot>(), l, FROMFORM, &within);
}
int RIUPDATE(TableSet &tables, const Snapshot &sav, const QString &label, int FROMFORM)
{
    return RIUPDATE(tables, sav, programRelations(), label, FROMFORM);
}

void RISNAP(rt::Context &ctx, const QString &label) { RISNAP(ctx.local<TableSet>(), ctx.local<Snapshot>(), label); }
void RISNAP(TableSet &tables, Snapshot &sav, const QString &label) { RISNAP(tables, sav, programRelations(), label); }

} // namespace common
