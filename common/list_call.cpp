#include "common/list_call.h"

namespace common {
namespace {
// The list and its call live in this frame for the whole call.
rt::Task<int> appelTypee(rt::Context &ctx, ListProcedure procedure, ListCall call)
{
    co_await procedure(ctx, std::move(call));
    co_return ctx.GLOBALRESPONSE;
}
} // namespace

void registerListProcedure(const QString &name, ListProcedure procedure)
{
    registerTypedProcedure<ListCall>(name, [procedure](rt::Context &ctx, ListCall call) {
        return appelTypee(ctx, procedure, std::move(call));
    });
    registerProcedure(name, [procedure](rt::Context &ctx) { return procedure(ctx, ListCall{}); });
}

rt::Task<> callListProcedure(rt::Context &ctx, QString name, ListCall call)
{
    (void)co_await callTypedProcedure<ListCall>(ctx, name, std::move(call));
}

} // namespace common
