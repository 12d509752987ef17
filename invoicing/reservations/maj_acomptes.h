#pragma once
// The form of one deposit paid on a puppy's reservation (MAJ_Acomptes),
// called by name on the reservation form's context with the request in
// GLOBALREQUEST. What the reservation hands over lives in the caller's
// context (Reservation): the client and puppy a new deposit takes, the
// reservation date stamped on it, and the kind of the deposits already
// paid, which every later one inherits.
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#endif
#include "runtime/form/form.h"

#include <QString>

class QRadioButton;

namespace invoicing::reservations {

struct Reservation {
    qint32 client = 0;
    qint32 chien = 0;
    std::int32_t dateReservation = 0; // 0: today
    int nombreVersements = 0;
    QString typeReservation;          // the kind of the deposits already paid
};

class FicheAcompte : public rt::form::UpdateForm {
    Q_OBJECT
public:
    explicit FicheAcompte(rt::Context &ctx);

protected:
    void prime(rt::db::Record &record) override;
    void opening() override;
    rt::Task<bool> beforeWrite() override;

private:
    void build();

    std::vector<QRadioButton *> types_;
};

rt::Task<> MAJ_Acomptes(rt::Context &ctx);

} // namespace invoicing::reservations
