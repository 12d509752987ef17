#pragma once
// MAJ_Chaleurs: adds, changes or deletes one heat of the female of the
// breeding-animal form, called by its heat list in the form's context.
//
//   in   ctx.GLOBALREQUEST  insert / change / delete; the context's CHALEURS
//        buffer holds the heat (or a cleared one with CHA:IDCHIEN set), its
//        REPRODUCTEURS buffer the female; the context's EtatReproduction the
//        totals and averages of her heats (kennel/reproduction/cycle.h)
//   out  ctx.GLOBALRESPONSE completed when written or deleted; the module's
//        average interval and expected heat take the heat's
//
// The start proposed for a new heat is the expected one; the interval,
// average and expected next heat follow the dates as they are typed or
// picked; OK refuses a start under 30 days after the previous one, an
// ovulation over 30 days after the start and an end over 30 days after the
// ovulation. No cancel question; the history key is Ctrl+'.
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#include "runtime/task.h"
#endif
#include "kennel/reproduction/cycle.h"
#include "runtime/form/form.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kennel::reproduction {

rt::Task<> MAJ_Chaleurs(rt::Context &ctx);

class FicheChaleurs : public rt::form::UpdateForm {
    Q_OBJECT
public:
    explicit FicheChaleurs(rt::Context &ctx);
    FicheChaleurs(rt::Context &ctx, rt::form::Services &services);

protected:
    void opening() override;
    void prime(rt::db::Record &record) override;
    bool validate() override;
    void refreshWindow() override;

private:
    void build();
    bool insertion() const { return originalRequest() == rt::request::Insert; }
    // The dates changed: the derived figures again (the record takes them).
    void recalculer();
    void debutAccepte();
    void ovulationAcceptee();
    void ecrire(const Chaleur &c);

    EtatReproduction &etat_;
    QLineEdit *debut_ = nullptr, *ovulation_ = nullptr, *fin_ = nullptr;
    QPushButton *boutonDebut_ = nullptr, *boutonOvulation_ = nullptr, *boutonFin_ = nullptr;
    QLabel *precedent_ = nullptr, *moyenneDuree_ = nullptr, *ecart_ = nullptr, *moyenneEcart_ = nullptr,
           *prochaines_ = nullptr, *nom_ = nullptr, *creation_ = nullptr;
    int moyenneAvantCalendrier_ = 0;
};

} // namespace kennel::reproduction
