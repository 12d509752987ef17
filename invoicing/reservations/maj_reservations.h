#pragma once
// The form of a puppy's reservation (MAJ_Reservations), called by name on
// the reservations list's context for the puppy in the CHIOTS buffer: the
// reservation date, the kennel's commitments, the client, the agreed price
// and the deposits paid (through MAJ_Acomptes). Removing a reservation, or
// cancelling a new one, deletes its deposits and clears the puppy in one
// transaction. "Imprimer" starts the printed order form with a copy of
// what it prints (impression_reservation.h).
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#endif
#include "runtime/decimal.h"
#include "runtime/form/form.h"
#include "invoicing/reservations/impression_reservation.h"

#include <QString>
#include <map>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace rt::list {
class EmbeddedList;
}

namespace invoicing::reservations {

class FicheReservation : public rt::form::UpdateForm {
    Q_OBJECT
public:
    explicit FicheReservation(rt::Context &ctx);

    rt::list::EmbeddedList *versements() const { return versements_; }
    QPushButton *imprimer() const { return imprimer_; }
    QPushButton *supprimerReservation() const { return supprimer_; }
    int nombreVersements() const { return nombre_; }
    rt::Decimal totalVersements() const { return total_; }
    QString nomCompletTiers() const { return nomTiers_; }
    std::int32_t dateReservation() const { return dateReservation_; }

    // Deletes the deposits of the reservation and clears it from the puppy,
    // in one transaction; the number of deposits deleted, -1 on a failure
    // (told to the user, nothing changed).
    int effacerReservation();

protected:
    void startEditing(rt::db::Record &record) override;
    void opening() override;
    void refreshWindow() override;
    bool mayAbandon() override;

private:
    void build();
    void lireClient();
    void compterVersements();
    void majDate();
    rt::Task<> choisirClient();
    rt::Task<> imprimerBon();

    rt::list::EmbeddedList *versements_ = nullptr;
    QPushButton *imprimer_ = nullptr;
    QPushButton *supprimer_ = nullptr;
    QPlainTextEdit *conditions_ = nullptr;
    QLabel *texteLibre_ = nullptr, *texteReserve_ = nullptr;
    std::map<QString, QLabel *> shown_;
    bool reserveALOuverture_ = false;
    bool creation_ = false;
    bool defaite_ = false; // the new reservation was undone
    int nombre_ = 0;
    rt::Decimal total_;
    QString type_;
    QString nomTiers_;
    std::int32_t dateReservation_ = 0;
    qint64 clientConnu_ = 0; // the last client shown: what a refused number leaves
};

rt::Task<> MAJ_Reservations(rt::Context &ctx);

} // namespace invoicing::reservations
