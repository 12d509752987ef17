/*
 * Builds the picker of breeding animals for the register form and registers it under its procedure
 * name. description assembles a fresh PickerDesc on each call from the REPROD_ALIAS_MERE alias,
 * using this year's eligibility condition and the stock columns as adjusted by colonnes.
 * Select_Reproducteur_LivreES adds the caller's filter and request and runs the picker with the
 * shared form services. The procedure registered by name reads the request from GLOBALREQUEST and,
 * after a completed selection, copies the chosen animal from the alias buffer into the LIVREES
 * buffer.
 */
#include "kennel/register/select_reproducteur_livrees.h"

#include "common/form/form_services.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "kennel/register/regles_livrees.h"
#include "kennel/stock/ajout_rapide.h"
#include "kennel/stock/echantillons.h"
#include "kennel/stock/select_reproducteurs.h"
#include "runtime/date.h"
#include "runtime/list/picker.h"
#include "runtime/picture.h"
#include "runtime/storage/tableset.h"

namespace kennel {

using namespace rt::list;

namespace {

// The date column the stock pickers have not, and the identification cut to
// the register's 20 characters.
std::vector<ListColumn> colonnes(const rt::db::TableDecl &d)
{
    // Starts from the stock pickers' columns, with the female and male bitmaps passed in.
    std::vector<ListColumn> c = colonnesReproducteurs(d, true, QStringLiteral("~Femelle.bmp"),
                                                      QStringLiteral("~Male.bmp"));
    for (ListColumn &col : c)
        if (col.sortLabel == QStringLiteral("ARM:Identification_Num")) {
            // A sample of twenty zeros sizes the column to the width of the cut.
            col.sample = QString(20, u'0');
            col.data = [](const Row &r, int role) -> QVariant {
                if (role != Qt::DisplayRole)
                    return {};
                // Reads the row's first record, the alias's own, and shows at most its first 20
                // characters.
                return r.records[0].text("IDENTIFICATION_NUM").left(20);
            };
        }
    // If no column carries this sort label, find_if returns end, so the birth-date column goes
    // last and no identification is cut.
    const auto identification = std::find_if(c.begin(), c.end(), [](const ListColumn &col) {
        return col.sortLabel == QStringLiteral("ARM:Identification_Num");
    });
    // Inserted in front of the identification column, so the birth date appears just to its left.
    c.insert(identification,
             ListColumn{QStringLiteral("Né(e) le"),
                        [](const Row &r, int role) -> QVariant {
                            if (role != Qt::DisplayRole)
                                return {};
                            const auto jour = std::int32_t(r.records[0].integer("DATENAISSANCE"));
                            // A birth date of 0 shows as a blank cell instead of a formatted date.
                            return jour ? rt::picture::formatDate(jour, u"@d6") : QString();
                        },
                        echantillon::date(), QStringLiteral("ARM:DateNaissance"), field(d, "DATENAISSANCE"),
                        Qt::AlignRight | Qt::AlignVCenter});
    return c;
}

// Built for each call: who may come back depends on this year.
PickerDesc description()
{
    const auto &d = common::REPROD_ALIAS_MERE();
    PickerDesc s;
    s.procedure = QStringLiteral("Select_Reproducteur_LivreES");
    s.iniFile = common::kKennelIni;
    s.title = QStringLiteral("Liste des reproducteurs");
    s.table = &d;
    s.otherTables = {&common::LIVREES()};
    s.readErrorName = QStringLiteral("Reprod_Alias_Mere");
    // One index serves both the full list and the letter tabs.
    s.keyAll = s.keyLetter = d.keyIndex(QStringLiteral("KEY_PRESELEV"));
    s.name = field(d, "NOM");
    s.search = SearchDesc{SearchKind::Step, field(d, "PRESENTELEVAGE")};
    s.stops = StopsDesc{StopsKind::Text, field(d, "PRESENTELEVAGE"), 1};
    // The year is read at each call, so the fifteen-year bound follows the calendar.
    s.base = livre::eligibles(d, rt::date::year(rt::date::today()));
    s.columns = colonnes(d);
    s.selectTip = QStringLiteral("Sélectionner cette femelle");
    s.form = [](rt::Context &ctx) { return Ajout_Rapide_Reproducteur_LivreES(ctx); };
    s.startOnBuffer = true;
    return s;
}

} // namespace

rt::Task<int> Select_Reproducteur_LivreES(rt::Context &ctx, Cond filtre, int request)
{
    const PickerDesc desc = description();
    PickerCall call;
    call.request = request;
    call.filter = std::move(filtre);
    call.allowAdd = false; // "Ajouter" is hidden: Insert and the menu add
    // Returns the picker's response code; rt::response::Completed means a row was chosen.
    co_return co_await runPicker(ctx, desc, std::move(call), common::form::services());
}

namespace {

const common::ProcedureRegistrar parNom("Select_Reproducteur_LivreES", [](rt::Context &ctx) -> rt::Task<> {
    const int request = ctx.GLOBALREQUEST;
    const int r = co_await Select_Reproducteur_LivreES(ctx, {}, request);
    // Only a completed Select copies anything; any other request or response leaves LIVREES as it
    // was.
    if (request == rt::request::Select && r == rt::response::Completed) {
        // Both buffers come from the table set local to this context.
        rt::db::TableSet &set = ctx.local<rt::db::TableSet>();
        livre::copierAnimalChoisi(set[common::LIVREES()].record(), set[common::REPROD_ALIAS_MERE()].record());
    }
});

} // namespace

} // namespace kennel
