#pragma once
// The breeding program's side bar: eight groups, each opening its list
// window in a context of its own; the group's tasks ask that list to add,
// change or delete a record, print the group's report, or close the lists.
#include "common/sidebar/outlookbar.h"
#include "runtime/context_handle.h"
#ifndef Q_MOC_RUN
#include "runtime/task.h"
#endif

#include <QHash>

namespace rt {
class Context;
}

namespace kennel {

class OUTLOOKBAR1 : public common::OutlookBar {
    Q_OBJECT
public:
    explicit OUTLOOKBAR1(rt::Context &ctx, QWidget *parent = nullptr);

    // Adds the groups and their tasks, the colours and font, collapses
    // every group and shows "Gestion" only when the invoicing program lies
    // beside this one and the launcher does not.
    void INIT(int nControl);
    void EXECUTEACTION(int HEADERID, int TASKID, int MOUSEBTN, int FEQ) override;

    // The id of a group or task by its name: "REPRODUCTEURS",
    // "REPRODUCTEURS:AJOUTER", "LIVRE_ES:ENTREES"; 0 when unknown.
    int id(const QString &name) const { return ids_.value(name); }
    // The list started last (none before the first header click): a task
    // reaches it only while it runs, even when its number was reused since.
    rt::ContextHandle FILLETHREAD;

private:
    enum class Action { Ajouter, Modifier, Supprimer, Imprimer, Fermer };
    struct Tache {
        int group; // index in the groups' table
        Action action;
    };
    void ajouterGroupes();

    rt::Context &ctx_;
    QHash<QString, int> ids_;
    QHash<int, int> groupOfHeader_;  // header id → index in the groups' table
    QHash<int, Tache> tasks_;        // task id → what it does
};

// The side bar's procedure: its window docked on the frame's left (or a
// window of its own when no frame is open), until a close-down ends it.
rt::Task<> MenuGauche(rt::Context &ctx);

} // namespace kennel
