// The breeding-animal form's delete, until the form itself exists: the stock
// list's delete works end to end through it (confirmation, integrity delete,
// retry question). The other requests answer that the procedure is not there
// yet and leave their caller cancelled.
#include "kennel/animal/maj_reproducteurs.h"

#include "common/form/form_services.h"
#include "common/messages/standardwarning.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "runtime/form/form.h"

namespace kennel {

namespace {

rt::form::Options deleteOptions()
{
    rt::form::Options o;
    o.procedure = QStringLiteral("MAJ_Reproducteurs");
    o.iniFile = common::kKennelIni;
    o.table = &common::REPRODUCTEURS();
    return o;
}

} // namespace

rt::Task<> MAJ_Reproducteurs(rt::Context &ctx)
{
    if (ctx.GLOBALREQUEST != rt::request::Delete) {
        ctx.GLOBALREQUEST = rt::request::None;
        common::STANDARDWARNING(6, QStringLiteral("MAJ_Reproducteurs"));
        ctx.GLOBALRESPONSE = rt::response::Cancelled;
        co_return;
    }
    // The shared form life: message 32, RIDELETE, message 18 to try again.
    rt::form::UpdateForm form(ctx, common::form::services(), deleteOptions());
    co_await form.exec();
}
ZK_PROCEDURE(MAJ_Reproducteurs);

} // namespace kennel
