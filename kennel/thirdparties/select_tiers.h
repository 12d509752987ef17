#pragma once
// The breeding program's pickers of third parties (the shared family of
// common/thirdparties/select_tiers.h, with the program's placement file and
// its CHOIXONGLET). Registered by name too: the request is then
// GLOBALREQUEST, without restriction.
//
//   int r = co_await kennel::selectThirdParty(ctx, kennel::TiersPicker::Tiers);
//   if (r == rt::response::Completed) … ctx's TIERS buffer holds the choice
#include "common/thirdparties/select_tiers.h"

namespace kennel {

using common::firstTiersTab;
using common::TiersPicker;

rt::Task<int> selectThirdParty(rt::Context &ctx, TiersPicker which, rt::list::Cond filter = {},
                               int request = rt::request::Select);

} // namespace kennel
