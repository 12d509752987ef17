#pragma once
// The bank reconciliation marks of one entry line: `Pointage` marks the
// line in the context's `LIGNESCOMPTABILITE` buffer as reconciled today,
// `Depointage` takes the mark off. Each is a form that saves itself as soon
// as it opens, through the line's integrity update (so the usage log and
// the closed-year guard see it); a line already as asked is not written and
// the call still completes. Called to add or delete a line, they refuse
// (messages 19 and 21) and write nothing. The running totals do not depend
// on these marks and stay as they are.
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#include "runtime/task.h"
#endif
#include "runtime/form/form.h"

namespace invoicing::saisie {

class FichePointage : public rt::form::UpdateForm {
public:
    // `pointer`: true marks the line reconciled, false takes the mark off.
    FichePointage(rt::Context &ctx, bool pointer);

protected:
    void opening() override;

private:
    bool pointer_;
};

rt::Task<> Pointage(rt::Context &ctx);
rt::Task<> Depointage(rt::Context &ctx);

} // namespace invoicing::saisie
