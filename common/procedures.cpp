#include "common/procedures.h"

#include "common/messages/standardwarning.h"

#include <map>

namespace common {
namespace {
std::map<QString, Procedure> &registry()
{
    static std::map<QString, Procedure> r;
    return r;
}

rt::Task<> undefined(QString name)
{
    STANDARDWARNING(6, name);
    co_return;
}
} // namespace

void registerProcedure(const QString &name, Procedure procedure)
{
    registry()[name] = std::move(procedure);
}

bool hasProcedure(const QString &name) { return registry().count(name) != 0; }

QStringList registeredProcedures()
{
    QStringList names;
    for (const auto &entry : registry())
        names << entry.first;
    return names;
}

rt::Task<> callProcedure(rt::Context &ctx, const QString &name)
{
    auto it = registry().find(name);
    if (it == registry().end())
        return undefined(name);
    return it->second(ctx);
}

int startProcedure(rt::Contexts &contexts, const QString &name)
{
    auto it = registry().find(name);
    if (it == registry().end()) {
        STANDARDWARNING(6, name);
        return 0;
    }
    return contexts.start(it->second, name);
}

} // namespace common
