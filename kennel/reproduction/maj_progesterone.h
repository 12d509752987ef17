#pragma once
// MAJ_Progesterone: adds, changes or deletes one progesterone test of the
// heat selected in the breeding-animal form's heat list, called by the
// progesterone list in the form's context.
//
//   in   ctx.GLOBALREQUEST  insert / change / delete; the context's
//        PROGESTERONE buffer holds the test (or a cleared one), its
//        REPRODUCTEURS buffer the female and its CHALEURS buffer the heat
//   out  ctx.GLOBALRESPONSE completed when written or deleted
//
// A heat holds at most 16 tests: an insert for a heat that has more than 15
// is refused with a message. The day of the sample from the heat's start
// follows the sampling date; OK refuses a sample before the start or after
// day 50. The rate is typed in a spin box of two places.
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#include "runtime/task.h"
#endif
#include "runtime/form/form.h"

class QLabel;

namespace kennel::reproduction {

inline constexpr int kTestsParChaleur = 15; // more and an insert is refused

rt::Task<> MAJ_Progesterone(rt::Context &ctx);

// The tests stored for a heat (read through ALIAS_PROGESTERONE).
int testsDeLaChaleur(rt::Context &ctx, qint32 idChaleur);

class FicheProgesterone : public rt::form::UpdateForm {
    Q_OBJECT
public:
    explicit FicheProgesterone(rt::Context &ctx);

protected:
    void startEditing(rt::db::Record &record) override;
    void prime(rt::db::Record &record) override;
    bool validate() override;
    void refreshWindow() override;

private:
    void build();
    QLabel *creation_ = nullptr, *modification_ = nullptr, *nom_ = nullptr, *debut_ = nullptr, *ecart_ = nullptr;
};

} // namespace kennel::reproduction
