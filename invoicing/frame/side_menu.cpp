/*
 * Builds the invoicing side bar. A static table of five groups is handed to `common::BarreTaches`;
 * each group has its list procedure, an optional print procedure and its tasks. `INIT` adds the
 * groups, then applies colours, theme and the collapsed state. `MenuGauche` wraps the bar in a
 * window and runs it, docked in the current frame when there is one. The bar's placement goes
 * through the invoicing INI file given to `executerBarre`.
 */
#include "invoicing/frame/side_menu.h"

#include "invoicing/frame/main_frame.h"

#include "common/procedures.h"
#include "common/sidebar/sidebar_window.h"
#include "common/window_placement.h"

#include "runtime/context.h"
#include "runtime/window.h"


namespace invoicing {

namespace {

// The INI file passed to `executerBarre`. It is a relative path, so where it lands depends on the
// working directory.
const QString kIni = QStringLiteral("./Fichiers/zembinvoice.ini");

using common::ActionTache;
using common::GroupeDef;
// Short names for the task actions, so each task of the table below fits in one brace.
constexpr ActionTache kAjouter = ActionTache::Ajouter, kModifier = ActionTache::Modifier,
                      kSupprimer = ActionTache::Supprimer, kVisualiser = ActionTache::Visualiser,
                      kImprimer = ActionTache::ImprimerIci, kFermer = ActionTache::Fermer,
                      kOutils = ActionTache::Outils;

// Each entry gives the group's id, caption, icon, the procedure that opens its list, the print
// procedure (null for none) and its tasks with id, caption, icon and action. The reservations
// group alone has no print procedure, and its "Réserver" task uses the Modifier action. The table
// is a function-local static: it is built once on first call and shared by every bar.
const std::vector<GroupeDef> &groupes()
{
    static const std::vector<GroupeDef> list = {
        {"RESERVATIONS", "Réservations", "book.ico", "Affiche_Reservations", nullptr,
         {{"RESERVER", "Réserver", "ok.ico", kModifier}, {"FERMER", "Fermer", "door_out.ico", kFermer}}},
        {"LISTE_FACTURES", "Liste factures", "application_form.ico", "Affiche_Factures", "Impression_ListeFactures",
         {{"AJOUTER", "Ajouter", "application_form_add.ico", kAjouter},
          {"MODIFIER", "Modifier", "application_form_edit.ico", kModifier},
          {"SUPPRIMER", "Supprimer", "application_form_delete.ico", kSupprimer},
          {"VISUALISER", "Visualiser", "application_form_magnify.ico", kVisualiser},
          {"IMPRIMER", "Imprimer", "printer.ico", kImprimer},
          {"FERMER", "Fermer", "door_out.ico", kFermer}}},
        {"TIERS", "Tiers", "group.ico", "Affiche_Tiers", "Impression_Tiers",
         {{"AJOUTER", "Ajouter", "group_add.ico", kAjouter},
          {"MODIFIER", "Modifier", "group_edit.ico", kModifier},
          {"SUPPRIMER", "Supprimer", "group_delete.ico", kSupprimer},
          {"IMPRIMER", "Imprimer", "printer.ico", kImprimer},
          {"FERMER", "Fermer", "door_out.ico", kFermer}}},
        {"FRAIS_DEPLACEMENTS", "Frais déplacements", "car.ico", "Affiche_FraisDeplacements",
         "Impression_Deplacements",
         {{"AJOUTER", "Ajouter", "car_add.ico", kAjouter},
          {"MODIFIER", "Modifier", "car.ico", kModifier},
          {"SUPPRIMER", "Supprimer", "car_delete.ico", kSupprimer},
          {"IMPRIMER", "Imprimer", "printer.ico", kImprimer},
          {"FERMER", "Fermer", "door_out.ico", kFermer}}},
        {"COMPTA", "Comptabilité", "calculator.ico", "Affiche_LignesComptabilite", "MENU_OUTILS_IMPRESSIONS",
         {{"AJOUTER", "Ajouter", "calculator_add.ico", kAjouter},
          {"MODIFIER", "Modifier", "calculator_edit.ico", kModifier},
          {"SUPPRIMER", "Supprimer", "calculator_delete.ico", kSupprimer},
          {"OUTILS_ET_IMPRESSIONS", "Outils et impressions", "toolbox.ico", kOutils},
          {"FERMER", "Fermer", "door_out.ico", kFermer}}},
    };
    return list;
}


} // namespace

// `groupes()` is passed to the base constructor, so the list exists before any base-class code can
// read it.
OUTLOOKBAR1::OUTLOOKBAR1(rt::Context &ctx, QWidget *parent) : common::BarreTaches(ctx, groupes(), parent)
{
    setObjectName(QStringLiteral("OUTLOOKBAR1"));
}

void OUTLOOKBAR1::INIT(int nControl)
{
    // The control number is not used; the base `INIT` below is called with 1 regardless.
    Q_UNUSED(nControl);
    ajouterGroupes();
    using common::colorRef;
    SETBACKGROUNDCOLORS(colorRef(0xC0C0C0), colorRef(0x9F9F9F), colorRef(0xD5D5D5));
    SETHEADERCOLORS(colorRef(0xF9E7E0), colorRef(0xFFFFFF), colorRef(0xC75C22), colorRef(0x800000),
                    colorRef(0xB24D07));
    SETHOVEREDHEADERCOLORS(colorRef(0xF9E7E0), colorRef(0xB24D07), colorRef(0xFFFFFF), colorRef(0xC0C0C0),
                           colorRef(0xB24D07));
    SETTASKCOLORS(colorRef(0x800000), colorRef(0xFF8E42), colorRef(0x888888), colorRef(0xC0C0C0),
                  colorRef(0xFFFFFF));
    appliquerTheme(QStringLiteral("zembinvoice.EXE"));
    // Every run starts with all groups closed; the open group is not kept.
    SETEXPANDED(0);
    // The base setup comes last, after the groups, the colours, the theme and the expansion state
    // are set.
    common::OutlookBar::INIT(1, false, true, 0);
}

rt::Task<> MenuGauche(rt::Context &ctx)
{
    // The bar is created without a parent, and `INIT` runs before the bar window takes it.
    auto *bar = new OUTLOOKBAR1(ctx);
    bar->INIT(1);
    auto *fenetre = new common::FenetreBarre(ctx, bar, 130);
    // With no current frame the host passed is null.
    FenetreFacturation *frame = FenetreFacturation::courante();
    co_await common::executerBarre(ctx, fenetre, frame ? frame->hoteMenuGauche() : nullptr, kIni);
}
ZK_PROCEDURE(MenuGauche);

} // namespace invoicing
