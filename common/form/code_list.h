#pragma once
// The description of a code list of one label edited in place (colours,
// coat types, breeds, titles, care types, free lists...), on the in-place
// list engine (runtime/list/inplace_list.h). The writes go through the
// integrity procedures as an in-place list makes them: RIUPDATE with
// FROMFORM 0 and the retry question 16, RIDELETE with 18.
//
//   static const rt::list::InPlaceDesc desc = common::form::codeList({
//       .procedure = "Liste_Poils", .title = "Liste des textures de poil",
//       .table = &common::POILS(), .length = 20});
#include "runtime/list/inplace_list.h"

namespace common::form {

struct CodeList {
    QString procedure;
    QString title;
    const rt::db::TableDecl *table = nullptr;
    QString field = QStringLiteral("LIBELLE");
    int length = 30;
    QString caption = QStringLiteral("Libellé");
    int key = 0; // the order; -1 the order of entry
    rt::list::SearchKind search = rt::list::SearchKind::Step;
    bool stops = true;
    bool green = false;        // the label in green
    bool focusColour = false;  // the entry with the focus in 80FFFFh
    std::vector<rt::list::InPlaceButton> buttons{rt::list::InPlaceButton::Insert, rt::list::InPlaceButton::Change,
                                                 rt::list::InPlaceButton::Delete, rt::list::InPlaceButton::Select,
                                                 rt::list::InPlaceButton::Close};
    QString selectCaption = QStringLiteral("Sélectionner");
    bool showCount = true;
    // The blank label cannot be deleted ("Suppression interdire"): the forms
    // offer it as "none".
    bool keepBlank = false;
    int shown = 0;                 // characters the column shows (0: as the engine sizes it)
    bool headerCentred = false;    // the caption centred
    bool headerSingleClick = false;
    bool menuSelectOnly = false;   // the popup offers "Sélectionner" alone
    bool closeCancels = false;     // "Fermer" answers cancelled in every mode
    std::function<void(rt::list::InPlaceList &)> help = {}; // "Aide" (among the buttons)
    // The placement's file: the breeding program's unless told.
    QString iniFile = QStringLiteral("./Fichiers/zembkennel.ini");
    bool capitals = false; // typed letters come out in capitals
};

rt::list::InPlaceDesc codeList(const CodeList &d);

// The integrity writes of an in-place list on its table's label.
int inPlaceUpdate(rt::list::InPlaceList &list);
int inPlaceDelete(rt::list::InPlaceList &list);
// Refuses the delete of a row whose label is blank, saying so.
bool mayDeleteUnlessBlank(rt::list::InPlaceList &list, const QString &field = QStringLiteral("LIBELLE"));

} // namespace common::form
