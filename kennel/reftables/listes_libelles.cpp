// The label lists of the working trials, the titles, the affixes and the
// free lists 6 to 10: one description each on the code-list family, told
// by one table.
#include "common/frame/frame_services.h"
#include "common/form/code_list.h"
#include "common/form/form_services.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "kennel/reftables/code_lists.h"

#include <map>

namespace kennel::reftables {

namespace {

using rt::list::InPlaceButton;

// One row per label list; describe turns each row into the list's description. The procedure name
// is the key for the description map and for procedure registration.
struct Member {
    const char *procedure;
    const char *title;
    const rt::db::TableDecl &(*table)();
    int length; // of the label, shown and edited whole
    bool help;
    bool focus;
    bool free; // the free lists: green labels under a centred caption
};

// The order here is the order labelLists returns. If a name were repeated, emplace in descriptions
// would keep the first row's description for it.
const Member kMembers[] = {
    {"Liste_Categories_Travail", "Liste des Catégries en Travail", &common::TRAVAILCATEGORIE, 20, true, false, false},
    {"Liste_Qualificatifs_Travail", "Liste des Qualificatifs en Travail", &common::TRAVAILQUALIFICATIFS, 20, true,
     false, false},
    {"Liste_Type_Travail", "Liste des types de concours de travail", &common::TRAVAILTYPE, 20, true, true, false},
    {"Liste_Titres_Travail", "Liste des Titres de Travail", &common::TRAVAILTITRES, 30, true, true, false},
    {"Liste_Titres_Expositions", "Liste des Titres en Expositions", &common::EXPOS_TITRES, 30, true, true, false},
    {"Liste_Affixes", "Liste du fichier des affixes", &common::AFFIXES, 40, false, false, false},
    {"Liste_Fichier_Libre_6", "Liste du fichier libre 6", &common::FICHIER_LIBRE_6, 30, false, false, true},
    {"Liste_Fichier_Libre_7", "Liste du fichier libre 7", &common::FICHIER_LIBRE_7, 30, false, true, true},
    {"Liste_Fichier_Libre_8", "Liste du fichier libre 8", &common::FICHIER_LIBRE_8, 30, false, true, true},
    {"Liste_Fichier_Libre_9", "Liste du fichier libre 9", &common::FICHIER_LIBRE_9, 30, false, true, true},
    {"Liste_Fichier_Libre_10", "Liste du fichier libre 10", &common::FICHIER_LIBRE_10, 30, false, false, true},
};

// Both length and shown take the member's length, so the label is shown at the width it is edited.
// The free flag sets two things: green labels and a centred caption.
rt::list::InPlaceDesc describe(const Member &m)
{
    common::form::CodeList d;
    d.procedure = QString::fromLatin1(m.procedure);
    d.title = QString::fromUtf8(m.title);
    // The table declaration is reached through its accessor function at the moment the description
    // is built. It is not reached when the array is initialised.
    d.table = &m.table();
    d.length = m.length;
    d.shown = m.length;
    d.focusColour = m.focus;
    d.green = m.free;
    d.headerCentred = m.free;
    // Only members with help get the Help button and the action that opens the documentation page.
    if (m.help) {
        d.buttons.push_back(InPlaceButton::Help);
        // The documentation the frame's "Documentation" opens.
        d.help = [](rt::list::InPlaceList &list) { common::ouvrirAide(&list, QStringLiteral("elevage.html#listes-concours")); };
    }
    // The affixes list is singled out by its procedure name, not by a flag. Its menu only selects,
    // and closing it counts as a cancel.
    if (d.procedure == u"Liste_Affixes") {
        d.menuSelectOnly = true;
        d.closeCancels = true;
    }
    // Free list 7 is the only member whose header answers a single click.
    d.headerSingleClick = d.procedure == u"Liste_Fichier_Libre_7";
    return common::form::codeList(d);
}

// The map is built once, on the first call, from every row of kMembers. Later calls return that
// same map.
const std::map<QString, rt::list::InPlaceDesc> &descriptions()
{
    static const std::map<QString, rt::list::InPlaceDesc> all = [] {
        std::map<QString, rt::list::InPlaceDesc> m;
        for (const Member &member : kMembers)
            m.emplace(QString::fromLatin1(member.procedure), describe(member));
        return m;
    }();
    return all;
}

// The procedure name is taken by value, so it lives in the coroutine's frame for the whole run.
// The description is looked up again on each run.
rt::Task<> runLabelList(rt::Context &ctx, QString procedure)
{
    co_await rt::list::runInPlaceList(ctx, labelList(procedure), common::form::services());
}

// Each member is started by its name (the frame's menus, the settings form).
[[maybe_unused]] const bool registered = [] {
    // Each lambda captures its own copy of the name, so every registered procedure opens its own
    // list.
    for (const Member &member : kMembers) {
        const QString name = QString::fromLatin1(member.procedure);
        common::registerProcedure(name, [name](rt::Context &ctx) { return runLabelList(ctx, name); });
    }
    return true;
}();

} // namespace

// Names come back in kMembers order.
QStringList labelLists()
{
    QStringList names;
    for (const Member &member : kMembers)
        names << QString::fromLatin1(member.procedure);
    return names;
}

// std::map::at throws std::out_of_range for a name that is not in kMembers.
const rt::list::InPlaceDesc &labelList(const QString &procedure)
{
    return descriptions().at(procedure);
}

} // namespace kennel::reftables
