// The invoicing program's about window, opened from "Lisez moi".
#include "common/frame/a_propos.h"
#include "common/procedures.h"
#include "common/window_placement.h"

namespace invoicing {
namespace {
rt::Task<> APropos(rt::Context &ctx) { return common::aPropos(ctx, common::kInvoiceIni); }
} // namespace
ZK_PROCEDURE(APropos);
} // namespace invoicing
