#pragma once
// Procedures called by name with typed values in and out: a picker's
// condition and first tab, the choice it hands back. The caller and the
// window are built apart; the window's program registers it under its
// name for these values. A name not registered for them shows message 6
// and answers cancelled, as an unknown procedure does.
//
//   struct ChoixCompte { … };
//   common::registerTypedProcedure<ChoixCompte>("Liste_PlanComptable_Alias1", pick);
//   int r = co_await common::callTypedProcedure(ctx, "Liste_PlanComptable_Alias1", choix);
#include "common/messages/standardwarning.h"
#include "runtime/context.h"

#include <QString>
#include <functional>
#include <map>

namespace common {

template <class Values>
using TypedProcedure = std::function<rt::Task<int>(rt::Context &, Values &)>;

template <class Values>
std::map<QString, TypedProcedure<Values>> &typedProcedures()
{
    static std::map<QString, TypedProcedure<Values>> byName;
    return byName;
}

template <class Values>
void registerTypedProcedure(const QString &name, TypedProcedure<Values> procedure)
{
    typedProcedures<Values>()[name] = std::move(procedure);
}

template <class Values>
void unregisterTypedProcedure(const QString &name)
{
    typedProcedures<Values>().erase(name);
}

template <class Values>
rt::Task<int> callTypedProcedure(rt::Context &ctx, QString name, Values &values)
{
    const auto &byName = typedProcedures<Values>();
    const auto it = byName.find(name);
    if (it == byName.end()) {
        STANDARDWARNING(6, name);
        co_return rt::response::Cancelled;
    }
    const TypedProcedure<Values> procedure = it->second;
    co_return co_await procedure(ctx, values);
}

// The choice of an account of the chart: the class its number starts with
// ("4": the third parties' accounts), the tab the picker opens on, and the
// account chosen (the starting one in, the chosen one out on completion).
struct ChoixCompte {
    QString classe;
    QString onglet;
    QString compte;
};

} // namespace common
