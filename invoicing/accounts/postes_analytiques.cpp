// Liste_PosteAnalytique, "Liste des postes analytiques": the analytic posts
// an entry line may carry, edited in place. A post's text is its identity
// on the entry lines, so a rename reaches every line that carries it and a
// delete is refused while a line carries it; a delete asks nothing.
#include "invoicing/accounts/postes_analytiques.h"

#include "common/form/code_list.h"
#include "common/form/form_services.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"

namespace invoicing::comptes {

const rt::list::InPlaceDesc &descriptionPostesAnalytiques()
{
    static const rt::list::InPlaceDesc d = [] {
        rt::list::InPlaceDesc s = common::form::codeList({.procedure = QStringLiteral("Liste_PosteAnalytique"),
                                                          .title = QStringLiteral("Liste des postes analytiques"),
                                                          .table = &common::POSTESANALYTIQUE(),
                                                          .field = QStringLiteral("AFFECTATIONANALYTIQUE"),
                                                          .length = 20,
                                                          .caption = QString(),
                                                          .search = rt::list::SearchKind::None,
                                                          .stops = false,
                                                          .buttons = {rt::list::InPlaceButton::Select,
                                                                      rt::list::InPlaceButton::Insert,
                                                                      rt::list::InPlaceButton::Change,
                                                                      rt::list::InPlaceButton::Delete,
                                                                      rt::list::InPlaceButton::Close,
                                                                      rt::list::InPlaceButton::Help},
                                                          .showCount = false});
        s.iniFile = common::kInvoiceIni;
        s.readErrorName = QStringLiteral("PostesAnalytique");
        return s;
    }();
    return d;
}

rt::Task<> Liste_PosteAnalytique(rt::Context &ctx)
{
    co_await rt::list::runInPlaceList(ctx, descriptionPostesAnalytiques(), common::form::services());
}

} // namespace invoicing::comptes

namespace {
using invoicing::comptes::Liste_PosteAnalytique;
ZK_PROCEDURE(Liste_PosteAnalytique);
} // namespace
