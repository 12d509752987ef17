/*
 * Builds the breeding program's side bar from one fixed table of groups and runs it as a
 * procedure. groupes() returns a static list that the constructor hands to the common task bar.
 * INIT then adds the groups, hides the puppies' add task, sets the colours and theme, collapses
 * every group and decides whether "Gestion" shows. EXECUTEACTION lets the base bar run a task,
 * then collapses the groups when the shared flag common::TEST holds 1. MenuGauche creates the bar,
 * calls INIT before wrapping it in a bar window, and awaits that window on the current frame's
 * left host, or on no host when there is no frame.
 */
#include "kennel/frame/side_menu.h"

#include "kennel/frame/main_frame.h"

#include "common/procedures.h"
#include "common/sidebar/sidebar_window.h"
#include "common/program_globals.h"
#include "common/window_placement.h"

#include "runtime/context.h"
#include "runtime/process.h"
#include "runtime/window.h"


namespace kennel {

namespace {

using common::ActionTache;
using common::GroupeDef;
// Every task row below pairs an id, a caption and an icon with one of these actions; each group
// that has tasks ends with a FermerTout task.
constexpr ActionTache kAjouter = ActionTache::Ajouter, kModifier = ActionTache::Modifier,
                      kSupprimer = ActionTache::Supprimer, kImprimer = ActionTache::Imprimer,
                      kFermer = ActionTache::FermerTout;

// Each group row gives an id, a caption, an icon, the name of the procedure opening its list, the
// name of its print procedure (nullptr in the three groups without a print task), then its tasks.
// INIT finds a task by "GROUP:TASK", as in "CHIOTS:AJOUTER".
const std::vector<GroupeDef> &groupes()
{
    // A function-local static, built on the first call and kept for the program's life, so the
    // reference handed to the bar stays valid. GESTION has an empty task list: only its header and
    // its procedure name.
    static const std::vector<GroupeDef> list = {
        {"LIVRE_ES", "Livre Entrées-Sorties", "book.ico", "Affiche_LivreES", "Impression_Registre_ES",
         {{"ENTREES", "Entrées", "book_add.ico", kAjouter},
          {"SORTIES", "Sorties", "book_edit.ico", kModifier},
          {"IMPRESSION", "Imprimer", "printer.ico", kImprimer},
          {"FERMER", "Fermer", "door_out.ico", kFermer}}},
        {"LIVRE_SANITAIRE", "Livre Sanitaire", "pill.ico", "Affiche_Soins",
         "Impression_Registre_Sanitaire",
         {{"AJOUTER", "Ajouter", "pill_add.ico", kAjouter},
          {"MODIFIER", "Modifier", "pill_go.ico", kModifier},
          {"SUPPRIMER", "Supprimer", "pill_delete.ico", kSupprimer},
          {"IMPRESSION", "Imprimer", "printer.ico", kImprimer},
          {"FERMER", "Fermer", "door_out.ico", kFermer}}},
        {"REPRODUCTEURS", "Reproducteurs", "application_form.ico", "Affiche_Reproducteurs",
         "Impression_Reproducteurs",
         {{"AJOUTER", "Ajouter", "application_form_add.ico", kAjouter},
          {"MODIFIER", "Modifier", "application_form_edit.ico", kModifier},
          {"SUPPRIMER", "Supprimer", "application_form_delete.ico", kSupprimer},
          {"IMPRIMER", "Imprimer", "printer.ico", kImprimer},
          {"FERMER", "Fermer", "door_out.ico", kFermer}}},
        {"CHIOTS", "Chiots", "application_form.ico", "Affiche_Chiots", "Impression_Chiots",
         {{"AJOUTER", "Ajouter", "application_form_add.ico", kAjouter},
          {"MODIFIER", "Modifier", "application_form_edit.ico", kModifier},
          {"SUPPRIMER", "Supprimer", "application_form_delete.ico", kSupprimer},
          {"IMPRIMER", "Imprimer", "printer.ico", kImprimer},
          {"FERMER", "Fermer", "door_out.ico", kFermer}}},
        {"TIERS", "Tiers", "group.ico", "Affiche_Tiers", "Impression_Tiers",
         {{"AJOUTER", "Ajouter", "group_add.ico", kAjouter},
          {"MODIFIER", "Modifier", "group_edit.ico", kModifier},
          {"SUPPRIMER", "Supprimer", "group_delete.ico", kSupprimer},
          {"IMPRIMER", "Imprimer", "printer.ico", kImprimer},
          {"FERMER", "Fermer", "door_out.ico", kFermer}}},
        {"TRAVAIL", "Travail", "medal_gold_1.ico", "Affiche_Travail", nullptr,
         {{"AJOUTER", "Ajouter", "medal_bronze_add.ico", kAjouter},
          {"MODIFIER", "Modifier", "medal_bronze_1.ico", kModifier},
          {"SUPPRIMER", "Supprimer", "medal_bronze_delete.ico", kSupprimer},
          {"FERMER", "Fermer", "door_out.ico", kFermer}}},
        {"EXPOSITIONS", "Expositions", "award_star_bronze_3.ico", "Affiche_Expos", nullptr,
         {{"AJOUTER", "Ajouter", "award_star_add.ico", kAjouter},
          {"MODIFIER", "Modifier", "award_star_bronze_3.ico", kModifier},
          {"SUPPRIMER", "Supprimer", "award_star_delete.ico", kSupprimer},
          {"FERMER", "Fermer", "door_out.ico", kFermer}}},
        {"GESTION", "Gestion", "1Dollard.ico", "LANCEGESTION", nullptr, {}},
    };
    return list;
}

// The side bar's window: the bar fills it.

} // namespace

// Only the list is given to the base bar here; the groups and tasks are added later, when INIT
// calls ajouterGroupes().
OUTLOOKBAR1::OUTLOOKBAR1(rt::Context &ctx, QWidget *parent) : common::BarreTaches(ctx, groupes(), parent)
{
    setObjectName(QStringLiteral("OUTLOOKBAR1"));
}

void OUTLOOKBAR1::INIT(int nControl)
{
    Q_UNUSED(nControl);
    // This must come first: the ids looked up below name groups and tasks that this call adds.
    ajouterGroupes();
    // The puppies are added from their litters, never from the side bar.
    SETVISIBLE(id(QStringLiteral("CHIOTS")), id(QStringLiteral("CHIOTS:AJOUTER")), false);
    using common::colorRef;
    SETBACKGROUNDCOLORS(colorRef(0xC0C0C0), colorRef(0x9F9F9F), colorRef(0xD5D5D5));
    SETHEADERCOLORS(colorRef(0xF9E7E0), colorRef(0xFFFFFF), colorRef(0xC75C22), colorRef(0xB24D07),
                    colorRef(0x800000));
    SETHOVEREDHEADERCOLORS(colorRef(0xF9E7E0), colorRef(0xB24D07), colorRef(0xFFFFFF),
                           colorRef(0xB24D07), colorRef(0xC0C0C0));
    SETTASKCOLORS(colorRef(0x800000), colorRef(0xFF8E42), colorRef(0x888888), colorRef(0xFFFFFF),
                  colorRef(0xC0C0C0));
    appliquerTheme(QStringLiteral("zembkennel.EXE"));
    // The bar always opens with every group collapsed.
    SETEXPANDED(0);
    // suiteProgram gives an empty path when the program is not beside this one. Gestion shows only
    // when zembinvoice.exe is found and zemblaunch.exe is not; with both present it stays hidden.
    const bool lanceur = !rt::proc::suiteProgram(QStringLiteral("zemblaunch.exe")).isEmpty();
    const bool gestion = !rt::proc::suiteProgram(QStringLiteral("zembinvoice.exe")).isEmpty();
    SETVISIBLE(id(QStringLiteral("GESTION")), !lanceur && gestion);
    // The base bar's own INIT runs last, after the groups, colours, theme and visibility are set.
    common::OutlookBar::INIT(1, false, true, 0);
}

void OUTLOOKBAR1::EXECUTEACTION(int HEADERID, int TASKID, int MOUSEBTN, int FEQ)
{
    common::BarreTaches::EXECUTEACTION(HEADERID, TASKID, MOUSEBTN, FEQ);
    // common::TEST is a program-wide flag checked only after the base bar has run the task; a
    // value of 1 collapses every group and repaints, and resetting it to 0 keeps the next action
    // from collapsing the bar again.
    if (common::TEST == 1) {
        SETEXPANDED(0);
        REFRESH();
        common::TEST = 0;
    }
}

rt::Task<> MenuGauche(rt::Context &ctx)
{
    auto *bar = new OUTLOOKBAR1(ctx);
    // INIT runs before the window is built around the bar, so the window gets a bar that already
    // has its groups.
    bar->INIT(1);
    auto *fenetre = new common::FenetreBarre(ctx, bar, 140);
    // With no current frame the host is nullptr; the header describes this case as a window of its
    // own.
    FenetrePrincipale *frame = FenetrePrincipale::courante();
    co_await common::executerBarre(ctx, fenetre, frame ? frame->hoteMenuGauche() : nullptr, common::kKennelIni);
}
ZK_PROCEDURE(MenuGauche);

} // namespace kennel
