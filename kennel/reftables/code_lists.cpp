/*
 * Describes three code tables (colours, coat textures and show qualifiers) for in-place editing
 * and gives each a procedure that runs its list. Each description is built once by
 * common::form::codeList from a CodeList filled for that table. Every later call returns the same
 * object. The settings differ by table: field length, blank row kept, focus colour, button set
 * and, for qualifiers, no key, locator or stops.
 */
#include "kennel/reftables/code_lists.h"

#include "common/form/code_list.h"
#include "common/form/form_services.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "runtime/msgbox.h"
#include "runtime/storage/tableset.h"

namespace kennel::reftables {

using rt::list::InPlaceButton;

const rt::list::InPlaceDesc &couleurs()
{
    // The lambda runs only on the first call. Every later call, and every later run of
    // Liste_Couleurs, gets this same static description.
    static const rt::list::InPlaceDesc s = [] {
        common::form::CodeList d;
        d.procedure = QStringLiteral("Liste_Couleurs");
        d.title = QStringLiteral("Liste des couleurs");
        d.table = &common::COULEURS();
        d.length = 50;
        d.green = true;
        d.keepBlank = true; // the forms offer the blank colour as "no colour"
        return common::form::codeList(d);
    }();
    return s;
}

const rt::list::InPlaceDesc &poils()
{
    static const rt::list::InPlaceDesc s = [] {
        common::form::CodeList d;
        d.procedure = QStringLiteral("Liste_Poils");
        d.title = QStringLiteral("Liste des textures de poil");
        d.table = &common::POILS();
        d.length = 20;
        d.focusColour = true;
        d.buttons = {InPlaceButton::Select, InPlaceButton::Insert, InPlaceButton::Change, InPlaceButton::Delete,
                     InPlaceButton::Close};
        return common::form::codeList(d);
    }();
    return s;
}

const rt::list::InPlaceDesc &qualificatifs()
{
    static const rt::list::InPlaceDesc s = [] {
        common::form::CodeList d;
        d.procedure = QStringLiteral("Liste_Qualificatifs_Expositions");
        d.title = QStringLiteral("Liste des Qualificatifs");
        d.table = &common::EXPOS_QUALIFICATIFS();
        d.length = 30;
        d.key = -1; // the order of entry
        // Qualifiers keep their order of entry, so the list offers neither a typed locator nor a
        // stops bar.
        d.search = rt::list::SearchKind::None;
        d.stops = false;
        d.focusColour = true;
        d.showCount = false;
        d.selectCaption = QStringLiteral("Selectionner");
        d.buttons = {InPlaceButton::Insert, InPlaceButton::Change, InPlaceButton::Delete,
                     InPlaceButton::Close,  InPlaceButton::Help,   InPlaceButton::Select};
        return common::form::codeList(d);
    }();
    return s;
}

// Each procedure only awaits the in-place list runner on its static description, with the shared
// form services.
rt::Task<> Liste_Couleurs(rt::Context &ctx)
{
    co_await rt::list::runInPlaceList(ctx, couleurs(), common::form::services());
}

rt::Task<> Liste_Poils(rt::Context &ctx)
{
    co_await rt::list::runInPlaceList(ctx, poils(), common::form::services());
}

rt::Task<> Liste_Qualificatifs_Expositions(rt::Context &ctx)
{
    co_await rt::list::runInPlaceList(ctx, qualificatifs(), common::form::services());
}

ZK_PROCEDURE(Liste_Couleurs);
ZK_PROCEDURE(Liste_Poils);
ZK_PROCEDURE(Liste_Qualificatifs_Expositions);

} // namespace kennel::reftables
