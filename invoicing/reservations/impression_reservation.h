#pragma once
// The order form ("bon de commande") of a reserved puppy: buyer, seller,
// the animal with its parents, the kennel's commitments, the price in words
// and figures with its extra costs, the sum paid in words with the box of
// its kind, the date the puppy may leave, the special conditions, place,
// date and signatures. Drawn whole on the report engine, one form per puppy.
//
// The reservation form hands over a value, copied when the report starts,
// so a second print from the form cannot change what the first one prints;
// the puppy and the client are read by their exact ids:
//
//   common::startTypedProcedure<BonDeCommande>(contexts, "Impression_Reservation", bon);
//
// Whatever happened (printed, cancelled, nothing to print) the run ends on
// "Vérifiez, complétez et signez le bon de commande.".
#include "invoicing/invoices/registre_factures.h"

#include "runtime/context.h"
#include "runtime/decimal.h"
#include "runtime/report/layout.h"

#include <QString>
#include <cstdint>

namespace invoicing::reservations {

// What the reservation form hands to the order form (32-bit ids).
struct BonDeCommande {
    qint32 chien = 0;
    qint32 client = 0;
    QString nomCompletTiers;
    rt::Decimal totalVersements;
    QString typeReservation; // "Acompte", "Arrhes" or "Indemnités"
    std::int32_t dateReservation = 0;
};

// " --- " and the amount in words (euros and centimes) with the closing
// dashes the form prints after the price (" ---") or the sum paid (" --- ").
QString prixEnLettres(const rt::Decimal &montant);
QString sommesEnLettres(const rt::Decimal &montant);
// The mark of each of the three kinds: "X" in the one named, blank elsewhere.
struct CasesVersement {
    QString acompte, arrhes, indemnites;
};
CasesVersement casesVersement(const QString &type);
// "Mâle", "Femelle", or blank for any other sex.
QString sexeImprime(const QString &sexe);

rt::report::Layout layoutBonDeCommande();

// The run with given answers (tests) or the program's windows; the
// response: 1 when the form was laid out, 2 otherwise.
rt::Task<rt::report::Result> Impression_Reservation(rt::Context &ctx, BonDeCommande bon, SortieRapport sortie);
rt::Task<int> Impression_Reservation(rt::Context &ctx, BonDeCommande bon);

} // namespace invoicing::reservations
