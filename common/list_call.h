#pragma once
// Lists and pickers called by name with what their caller decides for that
// call only: a restriction on the rows they list and the tab put in front
// at opening. Nothing of it outlives the call. A typed procedure of
// common/procedures.h whose one argument is a `ListCall`.
//
//   common::ListCall call;
//   call.filter = rt::list::Cond::firstLetter(field(PLANCOMPTABLE1_ALIAS(), "COMPTE"), u'4');
//   call.frontTab = 3;
//   co_await common::callListProcedure(ctx, "Liste_PlanComptable_Alias1", call);
#include "common/procedures.h"
#include "runtime/list/condition.h"

namespace common {

struct ListCall {
    rt::list::Cond filter; // the caller's restriction (none: every row)
    int frontTab = -1;     // the tab in front, counted from 0 (-1: the window's own)
};
using ListProcedure = std::function<rt::Task<>(rt::Context &, ListCall)>;

// Registers a list under its name for typed calls
// (`callTypedProcedure<ListCall>`), and as a plain procedure (menus, side
// bars) called with no restriction.
void registerListProcedure(const QString &name, ListProcedure procedure);
// Runs the list in the caller's context with the call, its answer in
// GLOBALRESPONSE; message 6 when no list has that name, after which
// GLOBALRESPONSE is cancelled (2).
rt::Task<> callListProcedure(rt::Context &ctx, QString name, ListCall call);

} // namespace common
