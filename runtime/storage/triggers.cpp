/*
 * Holds a process-wide registry of label/trigger entries behind a mutex. callBefore and callAfter
 * take a copy of the matching triggers under the lock and call them after it is released, so a
 * hook may add or remove triggers.
 */
#include "runtime/storage/triggers.h"

#include "runtime/storage/table.h"

#include <QMutex>
#include <vector>

namespace rt::db {

namespace {
struct Entry {
    int id;
    QString label;
    std::shared_ptr<Trigger> trigger;
};
QMutex registryMutex;
std::vector<Entry> registry;
int nextId = 1;

// The shared_ptr copies keep each trigger alive through its call, even when it is removed
// meanwhile.
std::vector<std::shared_ptr<Trigger>> triggersOf(const QString &label)
{
    std::vector<std::shared_ptr<Trigger>> out;
    QMutexLocker lock(&registryMutex);
    for (const Entry &e : registry)
        if (e.label == label)
            out.push_back(e.trigger);
    return out;
}
} // namespace

int addTrigger(const QString &label, std::shared_ptr<Trigger> trigger)
{
    QMutexLocker lock(&registryMutex);
    // The label is stored upper-cased, and triggersOf compares table.label() exactly.
    registry.push_back({nextId, label.toUpper(), std::move(trigger)});
    return nextId++;
}

void removeTrigger(int id)
{
    QMutexLocker lock(&registryMutex);
    std::erase_if(registry, [id](const Entry &e) { return e.id == id; });
}

// Stops at the first refusal; later triggers are not called.
bool callBefore(Table &table, Operation op, QString &refusal)
{
    for (const auto &t : triggersOf(table.label()))
        if (!t->before(table, op, refusal))
            return false;
    return true;
}

void callAfter(Table &table, Operation op)
{
    for (const auto &t : triggersOf(table.label()))
        t->after(table, op);
}

} // namespace rt::db
