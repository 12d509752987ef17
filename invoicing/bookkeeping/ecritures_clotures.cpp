// "Clôture de l'exercice": the closing of the year in the fiscal-year
// buffer, all or nothing, behind its progress window ("Cancel" undoes it).
#include "invoicing/bookkeeping/cloture.h"
#include "invoicing/bookkeeping/progression.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "runtime/context.h"
#include "runtime/storage/tableset.h"

namespace invoicing {

rt::Task<> Ecritures_Clotures(rt::Context &ctx)
{
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = rt::response::None;
    const int annee =
        int(ctx.local<rt::db::TableSet>()[common::EXERCICESCOMPTABLES()].integer(QStringLiteral("ANNEE")));
    compta::Progression progression;
    progression.section = QStringLiteral("Ecritures_Clotures");
    progression.commentaire = QStringLiteral("RAZ des comptes 6, 7 et 8");
    progression.attendu = compta::compter(ctx, {&common::PLANCOMPTABLE()});
    compta::Service service = [annee](rt::db::TableSet &t, const compta::Continuer &c) {
        return compta::cloturer(t, annee, c);
    };
    const compta::Resultat r = co_await compta::avecProgression(ctx, std::move(progression), std::move(service));
    ctx.GLOBALRESPONSE = r.ok() ? rt::response::Completed : rt::response::Cancelled;
    if (!r.ok())
        compta::dire(r);
}

ZK_PROCEDURE(Ecritures_Clotures);

} // namespace invoicing
