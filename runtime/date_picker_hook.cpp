/*
 * Keeps the date picker's test hook in one function-local static that setHook replaces and hook()
 * hands out.
 */
#include "runtime/date_picker_hook.h"

namespace rt::datepicker {

namespace {
Hook &hookRef()
{
    static Hook h;
    return h;
}
} // namespace

void setHook(Hook hook) { hookRef() = std::move(hook); }
const Hook &hook() { return hookRef(); }

} // namespace rt::datepicker
