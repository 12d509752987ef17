#pragma once
// The procedures that menus, toolbars and side bars start or call by name.
// Each subsystem registers its own with ZK_PROCEDURE in its source file; a
// name nobody registered yet answers with message 6 ("La procédure … n'est pas
// encore définie."), so a menu can name a window before it exists.
//
//   rt::Task<> Affiche_Reproducteurs(rt::Context &ctx);
//   ZK_PROCEDURE(Affiche_Reproducteurs);
//
//   common::startProcedure(contexts, "Affiche_Reproducteurs"); // new context
//   co_await common::callProcedure(ctx, "Impression_Chiots");  // caller's context
#include "runtime/context.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <type_traits>
#include <utility>

namespace common {

using Procedure = std::function<rt::Task<>(rt::Context &)>;

void registerProcedure(const QString &name, Procedure procedure);
bool hasProcedure(const QString &name);
// The procedure registered under name; empty when none is.
Procedure findProcedure(const QString &name);
// Forgets a name (tests that stand in for a procedure put the real one back).
void unregisterProcedure(const QString &name);
QStringList registeredProcedures();

// Runs the procedure in the caller's context; message 6 when it is unknown,
// after which the caller's GLOBALRESPONSE is cancelled (2).
rt::Task<> callProcedure(rt::Context &ctx, const QString &name);
// Starts the procedure in a new context and returns its number; message 6
// and 0 when it is unknown, 0 when no context is free.
int startProcedure(rt::Contexts &contexts, const QString &name);
// The same, from a window that opens another beside it (a form's button
// that opens a list): the new context's first window opens over `opener`
// (rt::win::openOver), and `ended`, when given, runs once that context has
// ended, unless `opener` is gone by then.
int startOver(rt::Contexts &contexts, const QString &name, QWidget *opener, std::function<void()> ended = {});

struct ProcedureRegistrar {
    ProcedureRegistrar(const char *name, Procedure procedure)
    {
        registerProcedure(QString::fromUtf8(name), std::move(procedure));
    }
};

// Procedures called with arguments, registered by name with their argument
// types, so that a window calls a window of another subsystem without
// depending on its code. They answer the response (1 completed, 2
// cancelled); a name nobody registered with these argument types answers
// message 6 and cancelled, as callProcedure does.
//
//   common::registerTypedProcedure<Cond, QString>("Select_Mere", &selectMere);
//   int r = co_await common::callTypedProcedure<Cond, QString>(ctx, "Select_Mere", cond, "1");
template <class... Args>
using TypedProcedure = std::function<rt::Task<int>(rt::Context &, Args...)>;

namespace detail {
template <class... Args>
std::map<QString, TypedProcedure<Args...>> &typedProcedures()
{
    static std::map<QString, TypedProcedure<Args...>> r;
    return r;
}
rt::Task<int> undefinedTypedProcedure(rt::Context &ctx, QString name);
} // namespace detail

template <class... Args>
void registerTypedProcedure(const QString &name, std::type_identity_t<TypedProcedure<Args...>> procedure)
{
    detail::typedProcedures<Args...>()[name] = std::move(procedure);
}

template <class... Args>
void unregisterTypedProcedure(const QString &name)
{
    detail::typedProcedures<Args...>().erase(name);
}

template <class... Args>
rt::Task<int> callTypedProcedure(rt::Context &ctx, const QString &name, std::type_identity_t<Args>... args)
{
    auto &r = detail::typedProcedures<Args...>();
    auto it = r.find(name);
    if (it == r.end())
        return detail::undefinedTypedProcedure(ctx, name);
    return it->second(ctx, std::forward<Args>(args)...);
}

namespace detail {
int reportUndefinedStart(const QString &name);
template <class... Args>
rt::Task<> runTypedStarted(TypedProcedure<Args...> procedure, rt::Context &ctx, std::decay_t<Args>... args)
{
    const int response = co_await procedure(ctx, args...);
    ctx.GLOBALRESPONSE = response;
}
} // namespace detail

// Starts a procedure registered with these argument types in a new context
// of its own, handing it copies of the arguments: what it receives cannot
// change under it while its caller goes on. Message 6 and 0 when the name is
// unknown, 0 when no context is free; else the context's number.
//
//   common::startTypedProcedure<BonDeCommande>(contexts, "Impression_Reservation", bon);
template <class... Args>
int startTypedProcedure(rt::Contexts &contexts, const QString &name, std::type_identity_t<Args>... args)
{
    static_assert((!std::is_reference_v<Args> && ...), "a started procedure outlives its caller's references");
    auto &r = detail::typedProcedures<Args...>();
    auto it = r.find(name);
    if (it == r.end())
        return detail::reportUndefinedStart(name);
    TypedProcedure<Args...> procedure = it->second;
    return contexts.start(
        [procedure, args...](rt::Context &ctx) { return detail::runTypedStarted<Args...>(procedure, ctx, args...); },
        name);
}

} // namespace common

#define ZK_PROCEDURE_CAT2(a, b) a##b
#define ZK_PROCEDURE_CAT(a, b) ZK_PROCEDURE_CAT2(a, b)
// Registers a function `rt::Task<> name(rt::Context &)` under its own name.
#define ZK_PROCEDURE(name)                                                                         \
    static const ::common::ProcedureRegistrar ZK_PROCEDURE_CAT(zkProcedure_, __LINE__)(            \
        #name, [](::rt::Context &ctx) { return name(ctx); })
