#pragma once
// The breeding-animal form: insert, change, view or delete one record of
// REPRODUCTEURS, called by the stock list, the pickers and the other windows
// that edit an animal. Also registered by name ("MAJ_Reproducteurs") for the
// callers that start it by name.
//
// Protocol (the caller's context carries it):
//   in   ctx.GLOBALREQUEST  rt::request::Insert / Change / Delete / View
//        the record to act on is in the buffer of the caller's REPRODUCTEURS
//        instance (ctx.local<rt::db::TableSet>()), cleared for an insert
//   out  ctx.GLOBALRESPONSE rt::response::Completed or Cancelled
//        ctx.VCRREQUEST     a browse request (rt::vcr) when the form asks its
//                           list for another record (see rt::form::callWithNavigation)
//   on completion the buffer holds the record as saved (its new id for an insert).
#include "runtime/context.h"
#include "runtime/task.h"

namespace kennel {

rt::Task<> MAJ_Reproducteurs(rt::Context &ctx);

} // namespace kennel
