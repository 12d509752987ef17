#include "common/list_call.h"

#include <map>

namespace common {
namespace {
std::map<QString, ListProcedure> &registry()
{
    static std::map<QString, ListProcedure> r;
    return r;
}

} // namespace

void registerListProcedure(const QString &name, ListProcedure procedure)
{
    registry()[name] = procedure;
    registerProcedure(name, [procedure](rt::Context &ctx) { return procedure(ctx, ListCall{}); });
}

bool hasListProcedure(const QString &name) { return registry().count(name) != 0; }

rt::Task<> callListProcedure(rt::Context &ctx, const QString &name, ListCall call)
{
    auto it = registry().find(name);
    if (it == registry().end())
        return callProcedure(ctx, name); // message 6 when nothing has that name
    return it->second(ctx, std::move(call));
}

} // namespace common
