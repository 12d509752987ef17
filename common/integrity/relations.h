#pragma once
// The relations that the integrity procedures walk: one generic engine, one
// table of relations per program. The breeding program's set is
// relationsElevage(); the invoicing program declares its own set in the same
// form and hands it to the engine (setProgramRelations or the overloads that
// take a set).
#include "runtime/storage/declaration.h"
#include "runtime/storage/record.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace common {

enum class OnDelete {
    Restrict, // a matching child refuses the delete (message 13)
    Cascade,  // every matching child is deleted, after its nested rules
    Clear,    // every matching child gets its field blanked and written back
};

enum class OnChange {
    None,     // nothing happens
    Cascade,  // every child holding the old value gets the new one
    Restrict, // a child holding the old value refuses the change (message 12)
};

// One parent-child relation between two views (a table or an alias).
struct Relation {
    int number;              // its row, as nested rules name it
    QString parent;          // parent view label
    QString child;           // child view label
    QString parentField;     // the parent's linking value (an id or a code text)
    QString childField;      // the child's field holding it
    QString childKey;        // the child key whose first component is childField;
                             // its further components start at their lowest value
    QString conditionField;  // a further test every matching child passes (empty: none);
    QString conditionValue;  // the child's field equals this value (also its key position)
    OnDelete onDelete;
    OnChange onChange;
    QString messageName;     // the child's name in the messages
    std::vector<int> nested; // relations run on each child before a cascade deletes it
};

struct RelationSet {
    std::vector<Relation> relations; // rules of one parent run in this order
    // The declaration of a label (tables and aliases) of the program.
    std::function<const rt::db::TableDecl *(const QString &label)> declaration;
    // The labels that have a delete procedure, an update procedure and a
    // snapshot procedure (those that are parents of no key-change rule take
    // no snapshot but exist, so every form can call one).
    std::vector<QString> deleteLabels;
    std::vector<QString> updateLabels;
    std::vector<QString> snapLabels;
    // Snapshots kept though no rule reads them: label → field.
    std::map<QString, QString> extraSnapshots;
    // The views whose container the program reads when it exists and never
    // creates (the other program's data): while the file is missing they
    // have no record, so no rule finds a child there (empty: every view's
    // container is the program's own).
    std::function<bool(const QString &label)> readOnlyWhenPresent;
    // The name of a view in the messages of its own delete or write, when
    // it is not its declaration's.
    std::map<QString, QString> displayNames;
    // A write refused for a duplicate names the view with message 15 (the
    // invoicing program's forms) rather than the key with message 24.
    bool duplicateNamesView = false;
    // A record the data never let go whatever its children (a posted
    // invoice): the text shown instead of its delete, or none to go on.
    std::function<std::optional<QString>(const QString &label, const rt::db::Record &stored)> refuseDelete;

    const Relation *find(int number) const;
    // The rules of a parent view, in order (delete: every relation of the
    // parent; update: those whose rule on key change is not None).
    std::vector<const Relation *> deleteRules(const QString &parent) const;
    std::vector<const Relation *> updateRules(const QString &parent) const;
    // The base tables of the transaction of a delete or an update of
    // `label`, each once, the label's own first.
    std::vector<const rt::db::TableDecl *> deleteTransaction(const QString &label) const;
    std::vector<const rt::db::TableDecl *> updateTransaction(const QString &label) const;
    // The child views a delete works on (nested rules included).
    std::vector<const rt::db::TableDecl *> deleteViews(const QString &label) const;
    std::vector<const rt::db::TableDecl *> updateViews(const QString &label) const;
    // The field a snapshot of `label` keeps (empty: none).
    QString snapshotField(const QString &label) const;
    bool has(const std::vector<QString> &labels, const QString &label) const;
    const rt::db::TableDecl *base(const QString &label) const;
    // A view of the other program's data whose container does not exist.
    bool absent(const rt::db::TableDecl *decl) const;
    QString displayName(const QString &label) const;
};

// A table whose records name a third party by its id (`TIE:ID`).
struct ThirdPartyChild {
    QString child;       // the child table
    QString field;       // its field holding the third party's id
    QString key;         // its key on that field
    QString messageName; // the table's name in message 13
};

// Every record naming a third party, in whatever role, keeps it: one list
// for the three views of TIERS (TIERS, TIERS_ALIAS, TIERS_ALIAS_PRODUCTEUR)
// and for both programs, so no form can delete a third party that another
// part of the data still names. A table that names third parties is one row
// here.
const std::vector<ThirdPartyChild> &thirdPartyChildren();
// The three views of the third parties' table.
const std::vector<QString> &thirdPartyViews();
// Adds to `set`, for each view and each child, a rule that refuses the
// delete and carries a changed id, numbered from `first`; answers the next
// free number. A program with further children passes its own longer list.
int addThirdPartyRules(RelationSet &set, int first,
                       const std::vector<ThirdPartyChild> &children = thirdPartyChildren());

// A puppy's deposits (`ACP:ID_CHIEN`) name it: they keep it from being
// deleted and follow a change of its id, in both programs.
Relation puppyDepositRelation(int number);

// The relations of the breeding data and its integrity procedures: rows 1
// to 20 of the data's own relation table, numbered as there, the links to a
// breeding animal that its delete clears (32 to 34), then the third
// parties' rules (from 35, addThirdPartyRules).
const RelationSet &relationsElevage();

// The relations of the invoicing and bookkeeping data, which the invoicing
// program installs at start (setProgramRelations).
const RelationSet &relationsFacturation();

// The set the program's RIDELETE / RIUPDATE / RISNAP use; the breeding
// program's unless the program says otherwise at start.
const RelationSet &programRelations();
void setProgramRelations(const RelationSet *set);

} // namespace common
