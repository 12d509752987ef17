/*
 * Pure helpers for puppy reservations: classify a puppy from its client, reservation and exit
 * date, check that a reservation is complete, and build the client's printed name.
 */
#include "invoicing/reservations/regles_reservation.h"

#include "runtime/storage/record.h"

namespace invoicing::reservations {

// The order of the tests decides. A client wins over a reservation, so a sold puppy that still has
// a reservation id is Vendu. A negative reservation id, or an exit date without a reservation,
// gives Aucun.
EtatChiot etatChiot(qint64 idClient, qint64 idReservation, std::int32_t dateSortie)
{
    if (idClient != 0)
        return EtatChiot::Vendu;
    if (idReservation > 0)
        return EtatChiot::Reserve;
    if (idReservation == 0 && dateSortie == 0)
        return EtatChiot::Libre;
    return EtatChiot::Aucun;
}

bool reservationComplete(const rt::Decimal &prixVente, int nombreVersements, qint64 idReservation)
{
    return prixVente > rt::Decimal() && nombreVersements > 0 && idReservation > 0;
}

QString motCivilite(const QString &civilite)
{
    const QString c = rt::db::trimRight(civilite);
    if (c == u"M" || c == u"Mr")
        return QStringLiteral("Monsieur ");
    if (c == u"Mme" || c == u"Mrs")
        return QStringLiteral("Madame ");
    if (c == u"Mlle" || c == u"Ms")
        return QStringLiteral("Mademoiselle ");
    if (c == u"M&Mme")
        return QStringLiteral("Monsieur et Madame ");
    return {};
}

QString nomCompletTiers(const QString &civilite, const QString &prenom, const QString &nom)
{
    return (motCivilite(civilite) + rt::db::trimRight(prenom) + u' ' + rt::db::trimRight(nom)).left(200);
}

// Adds 56 days, so a birth day of 1000 gives 1056.
std::int32_t dateDisponibilite(std::int32_t naissance) { return naissance ? naissance + 56 : 0; }

} // namespace invoicing::reservations
