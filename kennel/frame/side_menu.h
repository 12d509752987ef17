#pragma once
// The breeding program's side bar: eight groups, each opening its list
// window in a context of its own; the group's tasks ask that list to add,
// change or delete a record, print the group's report, or close the lists.
#include "common/sidebar/task_bar.h"
#ifndef Q_MOC_RUN
#include "runtime/task.h"
#endif


namespace rt {
class Context;
}

namespace kennel {

class OUTLOOKBAR1 : public common::BarreTaches {
    Q_OBJECT
public:
    explicit OUTLOOKBAR1(rt::Context &ctx, QWidget *parent = nullptr);

    // Adds the groups and their tasks, the colours and font, collapses
    // every group and shows "Gestion" only when the invoicing program lies
    // beside this one and the launcher does not.
    void INIT(int nControl);
    // As every task bar does; then, when the puppy list was closed by its
    // user, the groups collapse.
    void EXECUTEACTION(int HEADERID, int TASKID, int MOUSEBTN, int FEQ) override;
};

// The side bar's procedure: its window docked on the frame's left (or a
// window of its own when no frame is open), until a close-down ends it.
rt::Task<> MenuGauche(rt::Context &ctx);

} // namespace kennel
