#pragma once
// The breeding program's about window (common/frame/a_propos.h).
#include "common/frame/a_propos.h"

namespace kennel {

using common::creditsAPropos;

rt::Task<> APropos(rt::Context &ctx);

} // namespace kennel
