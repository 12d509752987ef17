// The simulated pedigree until the pedigree window exists: it says so.
#include "kennel/pedigree/pedigree_simulation.h"

#include "common/messages/standardwarning.h"

namespace kennel {

rt::Task<> Pedigree_Simulation(rt::Context &ctx, qint32 pereId, qint32 mereId)
{
    (void)pereId;
    (void)mereId;
    common::STANDARDWARNING(6, QStringLiteral("Pedigree_Simulation"));
    ctx.GLOBALRESPONSE = rt::response::Cancelled;
    co_return;
}

} // namespace kennel
