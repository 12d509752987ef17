// "Clôture de l'exercice": the closing of the year in the fiscal-year
// buffer, confirmed first, all or nothing, behind its progress window
// ("Cancel" undoes it), then told.
#include "invoicing/bookkeeping/cloture.h"
#include "invoicing/bookkeeping/progression.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "runtime/context.h"
#include "runtime/msgbox.h"
#include "runtime/storage/tableset.h"

namespace invoicing {

namespace {
const QString kTitre = QStringLiteral("Clôture de l'exercice");
}

rt::Task<> Ecritures_Clotures(rt::Context &ctx)
{
    ctx.GLOBALREQUEST = rt::request::None;
    ctx.GLOBALRESPONSE = rt::response::None;
    const int annee =
        int(ctx.local<rt::db::TableSet>()[common::EXERCICESCOMPTABLES()].integer(QStringLiteral("ANNEE")));
    // The closing cannot be undone: the year, its dates and what it would
    // leave behind are told first, and only "Oui" goes on. A year that
    // cannot be read is refused by the closing itself.
    std::optional<compta::ApercuCloture> apercu;
    {
        rt::db::TableSet lues{std::make_shared<rt::db::Connection>()};
        apercu = compta::apercuCloture(lues, annee);
        for (rt::db::Table *t : lues.openTables())
            t->close();
    }
    if (apercu) {
        const rt::msg::Box question{kTitre, compta::questionCloture(*apercu, QDate::currentDate()),
                                    rt::msg::Icon::Question, rt::msg::Yes | rt::msg::No, rt::msg::No};
        if (rt::msg::show(question) != rt::msg::Yes) {
            ctx.GLOBALRESPONSE = rt::response::Cancelled;
            co_return;
        }
    }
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
    else
        rt::msg::show(kTitre, r.texte, rt::msg::Icon::Information);
}

ZK_PROCEDURE(Ecritures_Clotures);

} // namespace invoicing
