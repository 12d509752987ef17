#pragma once
// A side bar of groups whose header opens the group's list window in a
// context of its own, and whose tasks ask that list to add, change, delete,
// view or close, print the group's report, or close the lists. Both
// programs' side bars are one of these with their own table of groups.
#include "common/sidebar/outlookbar.h"
#include "runtime/context_handle.h"

#include <QHash>
#include <vector>

namespace rt {
class Context;
}

namespace common {

enum class ActionTache {
    Ajouter,     // posts 1024 to the list started last
    Modifier,    // 1025
    Supprimer,   // 1026
    Visualiser,  // 1029
    Fermer,      // posts 1028 (the list closes itself), the group collapses
    FermerTout,  // every list closes (contexts 64..3), the group collapses
    Imprimer,    // left button only: the report starts in a context of its own
    ImprimerIci, // left button only: the report runs in the bar's context
    Outils,      // every list closes, the group's second window starts and
                 // becomes the list the tasks reach, the group collapses
};

struct TacheDef {
    const char *name; // after the group's name and ':' ("AJOUTER")
    const char *title;
    const char *icon;
    ActionTache action;
};

struct GroupeDef {
    const char *name; // "TIERS"
    const char *title;
    const char *icon;
    const char *list;   // procedure started by a header click
    const char *report; // procedure of "Imprimer" (or of "Outils"), or null
    std::vector<TacheDef> tasks;
};

class BarreTaches : public OutlookBar {
    Q_OBJECT
public:
    BarreTaches(rt::Context &ctx, const std::vector<GroupeDef> &groupes, QWidget *parent = nullptr);

    // The id of a group or task by its name: "TIERS", "TIERS:AJOUTER"; 0
    // when unknown.
    int id(const QString &name) const { return ids_.value(name); }

    // A header (task 0): the lists close (contexts 64..3), the left button
    // opens the group's tasks, the group's list starts and becomes the one
    // the tasks reach. A task acts as its ActionTache says.
    void EXECUTEACTION(int HEADERID, int TASKID, int MOUSEBTN, int FEQ) override;

    // The list started last (none before the first header click): a task
    // reaches it only while it runs, even when its number was reused since.
    rt::ContextHandle FILLETHREAD;

protected:
    // Adds the groups and their tasks in the table's order.
    void ajouterGroupes();
    // Sets the font and the tooltip mode both programs' bars share, and the
    // application's name (each sets its own colours).
    void appliquerTheme(const QString &appName);
    rt::Context &ctx_;

private:
    struct Tache {
        int group; // index in the groups' table
        ActionTache action;
    };
    const std::vector<GroupeDef> &groupes_;
    QHash<QString, int> ids_;
    QHash<int, int> groupOfHeader_; // header id → index in the groups' table
    QHash<int, Tache> tasks_;       // task id → what it does
};

} // namespace common
