#pragma once
// Callbacks per table label, called before and after each add, put and
// delete made through an instance of that label (an alias calls its own
// label's callbacks), on the thread that performs the operation. A before
// hook may refuse: the operation is then not made and fails with 90
// (driver code kRefusedByTrigger) and the hook's text.
#include <QString>
#include <memory>

namespace rt::db {

class Table;

enum class Operation { Insert, Update, Delete };

class Trigger {
public:
    virtual ~Trigger() = default;
    // Return false to refuse; refusal is the text the error will carry.
    virtual bool before(Table &table, Operation op, QString &refusal)
    {
        (void)table, (void)op, (void)refusal;
        return true;
    }
    virtual void after(Table &table, Operation op) { (void)table, (void)op; }
};

// Registers a callback for a label; returns its id for removeTrigger. The
// registry keeps the object alive while it is registered.
int addTrigger(const QString &label, std::shared_ptr<Trigger> trigger);
void removeTrigger(int id);

// Used by the tables.
bool callBefore(Table &table, Operation op, QString &refusal);
void callAfter(Table &table, Operation op);

} // namespace rt::db
