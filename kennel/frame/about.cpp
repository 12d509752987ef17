/*
 * Registers APropos, which opens the shared about window with the kennel settings file.
 */
#include "kennel/frame/about.h"

#include "common/procedures.h"
#include "common/window_placement.h"

namespace kennel {

rt::Task<> APropos(rt::Context &ctx) { return common::aPropos(ctx, common::kKennelIni); }
ZK_PROCEDURE(APropos);

} // namespace kennel
