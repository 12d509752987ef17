#pragma once
// MAJ_Poids: adds, changes or deletes one weighing of the puppy in the
// context's CHIOTS buffer, called by the puppy form's weighing list in its
// context.
//
//   in   ctx.GLOBALREQUEST  insert / change / delete; the CHIOTS_POIDS
//        buffer the weighing (cleared for an insert)
//   out  ctx.GLOBALRESPONSE completed when added, written or deleted (or OK
//        on an unchanged weighing)
//
// "Dernier relevé :" is the previous weight by the weighings' rule
// (kennel/puppies/pesees.h), followed as the date is typed; the difference
// follows the weight and the date. The save, and a delete, rewrite the
// differences of the puppy's other weighings in the same transaction. A
// second weighing of the puppy on one date is refused (message 24
// "CHP:Key_Unique"). The history key serves the date and the weight, never
// the puppy's number (it would move the weighing to another puppy).
//
// COURBEPOIDS: the growth curve of the puppy in the CHIOTS buffer
// (kennel/puppies/courbe_poids.h), "Pas assez de données" with fewer than
// three weighings.
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#include "runtime/task.h"
#endif
#include "kennel/puppies/pesees.h"
#include "runtime/form/form.h"

class QLabel;

namespace kennel {

rt::Task<> MAJ_Poids(rt::Context &ctx);
rt::Task<> COURBEPOIDS(rt::Context &ctx);

class FichePoids : public rt::form::UpdateForm {
    Q_OBJECT
public:
    explicit FichePoids(rt::Context &ctx);
    // The previous weight shown ("Dernier relevé :"), grams.
    qint64 poidsDernier() const { return dernier_; }

protected:
    void startEditing(rt::db::Record &record) override;
    void prime(rt::db::Record &record) override;
    void opening() override;
    void refreshWindow() override;
    rt::form::WriteWith writeWith() override;
    rt::form::WriteWith deleteWith() override;

private:
    void build();
    rt::form::WriteWith reecriture();
    void suivreRegle();

    QLabel *nom_ = nullptr, *dernier_lbl_ = nullptr, *difference_ = nullptr;
    std::vector<pesees::Pesee> autres_; // the puppy's weighings as stored at opening
    qint64 dernier_ = 0;
};

} // namespace kennel
