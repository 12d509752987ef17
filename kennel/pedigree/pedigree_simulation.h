#pragma once
// The simulated pedigree of a planned mating: the pedigree and inbreeding
// rate of an unnamed subject whose sire and dam are the two animals given
// (an id of 0 or below: that parent is unknown). Runs in the caller's
// context and returns when the user closes the window.
#include "runtime/context.h"
#include "runtime/task.h"

namespace kennel {

rt::Task<> Pedigree_Simulation(rt::Context &ctx, qint32 pereId, qint32 mereId);

} // namespace kennel
