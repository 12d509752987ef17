#pragma once
// The invoicing program's side bar: five groups, each opening its list in a
// context of its own; the tasks ask that list to add, change, delete, view
// or close, or print the group's report in the bar's context.
#include "common/sidebar/task_bar.h"
#ifndef Q_MOC_RUN
#include "runtime/task.h"
#endif

namespace rt {
class Context;
}

namespace invoicing {

class OUTLOOKBAR1 : public common::BarreTaches {
    Q_OBJECT
public:
    explicit OUTLOOKBAR1(rt::Context &ctx, QWidget *parent = nullptr);
    // Adds the groups and their tasks, the colours and font; every group
    // starts collapsed.
    void INIT(int nControl);
};

// The side bar's procedure: docked on the frame's left (a window of its own
// placed under "MenuGauche" of the invoicing INI when no frame is open).
rt::Task<> MenuGauche(rt::Context &ctx);

} // namespace invoicing
