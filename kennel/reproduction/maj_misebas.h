#pragma once
// MAJ_MiseBas: adds, changes or deletes one whelping of the female of the
// breeding-animal form, called by the tab's whelping list in the form's
// context.
//   in   ctx.GLOBALREQUEST insert / change / delete; the context's MISESBAS
//        buffer (cleared for an insert), REPRODUCTEURS (the female),
//        CHALEURS (the selected heat) and SAILLIES (the selected mating)
//   out  ctx.GLOBALRESPONSE completed when written or deleted; the
//        female's average gestation (EtatReproduction) from her whelpings
//
// The mating figures are those of the whelping's own heat. The whole
// confirmation is one transaction: the whelping's write or delete, the
// heat's flag, and the litter: its puppies with their register entries and
// owner links created (insert), brought to the new counts (change: unsold
// puppies added or removed, highest id first; refused when a sold one would
// have to go), or the unsold ones removed (delete, shown in the window and
// confirmed by its OK; the date checks do not bar it). A refused or failed
// write leaves nothing and keeps the form open; a second OK never makes a
// second litter. Counts 0 to 15 (message 10); history key Ctrl+'.
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#include "runtime/task.h"
#endif
#include "kennel/reproduction/portee.h"
#include "kennel/reproduction/saillies.h"
#include "runtime/form/form.h"

class QLabel;

namespace kennel::reproduction {

rt::Task<> MAJ_MiseBas(rt::Context &ctx);

class FicheMiseBas : public rt::form::UpdateForm {
    Q_OBJECT
public:
    explicit FicheMiseBas(rt::Context &ctx);
    // The mean mating date of the whelping's heat, read at opening.
    qint32 dateSaillies() const { return figures_.dateMoyenne; }

protected:
    void startEditing(rt::db::Record &record) override;
    void prime(rt::db::Record &record) override;
    bool validate() override;
    void refreshWindow() override;
    rt::form::WriteWith writeWith() override;
    void written() override;

private:
    void build();
    // The heat's puppies as the plan sees them.
    std::vector<ChiotPortee> chiotsDeLaChaleur(qint32 idChaleurs);
    // Inside the transaction.
    int ecrireDrapeau(const QString &flag, QString *failed);
    int creerChiots(int males, int femelles, QString *failed);
    int retirerChiot(qint32 id, QString *failed);
    Portee portee() const;

    FiguresSaillies figures_;
    PlanPortee plan_;
    bool messagePortee_ = false;
    QLabel *creation_ = nullptr, *modification_ = nullptr, *nomFemelle_ = nullptr, *dateSaillies_ = nullptr,
           *etalon_ = nullptr, *duree_ = nullptr;
};

} // namespace kennel::reproduction
