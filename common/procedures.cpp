/*
 * Keeps one process-wide map from names to procedures and runs, starts or reports them by name.
 * Registering a name again replaces its procedure. An unknown name gets message 6: callProcedure
 * also sets the caller's response to cancelled, and startProcedure returns 0. startOver also
 * places the new context's window over an opener and can run a callback when that context ends.
 */
#include "common/procedures.h"

#include "common/messages/standardwarning.h"
#include "runtime/window_opener.h"

#include <map>

namespace common {
namespace {
std::map<QString, Procedure> &registry()
{
    // A function-local static exists before any registration made by static ZK_PROCEDURE objects
    // in other files, whatever their initialisation order.
    static std::map<QString, Procedure> r;
    return r;
}

// name is taken by value because the coroutine frame keeps its parameters while the task runs.
rt::Task<> undefined(rt::Context &ctx, QString name)
{
    STANDARDWARNING(6, name);
    ctx.GLOBALRESPONSE = rt::response::Cancelled;
    co_return;
}
} // namespace

void registerProcedure(const QString &name, Procedure procedure)
{
    // operator[] replaces any procedure already registered under this name.
    registry()[name] = std::move(procedure);
}

bool hasProcedure(const QString &name) { return registry().count(name) != 0; }

Procedure findProcedure(const QString &name)
{
    auto it = registry().find(name);
    return it == registry().end() ? Procedure() : it->second;
}

void unregisterProcedure(const QString &name) { registry().erase(name); }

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
        return undefined(ctx, name);
    return it->second(ctx);
}

namespace detail {
int reportUndefinedStart(const QString &name)
{
    STANDARDWARNING(6, name);
    return 0;
}

rt::Task<int> undefinedTypedProcedure(rt::Context &ctx, QString name)
{
    co_await undefined(ctx, name);
    co_return rt::response::Cancelled;
}
} // namespace detail

int startProcedure(rt::Contexts &contexts, const QString &name)
{
    auto it = registry().find(name);
    if (it == registry().end()) {
        STANDARDWARNING(6, name);
        return 0;
    }
    return contexts.start(it->second, name);
}

int startOver(rt::Contexts &contexts, const QString &name, QWidget *opener, std::function<void()> ended)
{
    const int number = startProcedure(contexts, name);
    rt::win::openOver(contexts, number, opener);
    rt::Context *context = number > 0 ? contexts.find(number) : nullptr;
    if (context && opener && ended)
        QObject::connect(context, &rt::Context::ended, opener, [ended = std::move(ended)] { ended(); });
    return number;
}

} // namespace common
