#pragma once
// A handle on one run of a window context. Thread numbers are reused: once
// the context a number named has ended, a new window may get the same number.
// A handle remembers the context itself, so an event meant for a window that
// has closed goes nowhere instead of reaching the newcomer.
//
//   rt::ContextHandle liste(contexts, common::startProcedure(contexts, "Affiche_Tiers"));
//   liste.post(rt::event::Add); // false, and nothing happens, once that list has ended
#include <QPointer>

namespace rt {

class Context;
class Contexts;

class ContextHandle {
public:
    ContextHandle() = default;
    // The context running now under `number` (none when no context has it).
    ContextHandle(const Contexts &contexts, int number);

    // The context while it runs; null once it has ended (or for none).
    Context *context() const;
    bool running() const { return context() != nullptr; }
    // The number it had; 0 for none.
    int number() const { return number_; }
    // Posts a numbered event to that context while it runs; false otherwise.
    bool post(int event) const;

private:
    QPointer<Context> context_;
    int number_ = 0;
};

} // namespace rt
