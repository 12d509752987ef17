/*
 * Looks a thread number up once, at construction, and keeps that context by QPointer, so later
 * posts reach only that context while it runs.
 */
#include "runtime/context_handle.h"

#include "runtime/context.h"

namespace rt {

// context_ is declared before number_, so it is set first; number_ becomes 0 when no context has
// the number.
ContextHandle::ContextHandle(const Contexts &contexts, int number)
    : context_(contexts.find(number)), number_(context_ ? number : 0)
{
}

Context *ContextHandle::context() const { return context_.data(); }

bool ContextHandle::post(int event) const
{
    Context *c = context();
    if (!c)
        return false;
    c->post(event);
    return true;
}

} // namespace rt
