#pragma once
// The rules of a puppy's reservation, pure: no table, no window. The list
// of reservations, the reservation form and its order form take them from
// here.
#include "runtime/decimal.h"

#include <QString>
#include <cstdint>

namespace invoicing::reservations {

// Where a puppy stands: free to reserve, reserved (whatever its exit date),
// sold (a client), or neither (gone without sale or reservation).
enum class EtatChiot { Libre, Reserve, Vendu, Aucun };
EtatChiot etatChiot(qint64 idClient, qint64 idReservation, std::int32_t dateSortie);

// A reservation may be saved or printed once it has a price, a deposit and
// a client.
bool reservationComplete(const rt::Decimal &prixVente, int nombreVersements, qint64 idReservation);

// The word before the client's name on the order form ("Monsieur ", …),
// from the civility compared exactly; none for any other.
QString motCivilite(const QString &civilite);
// The client's name as printed: civility word, first name, a blank, name;
// 200 characters at most.
QString nomCompletTiers(const QString &civilite, const QString &prenom, const QString &nom);

// The day a puppy may leave: eight weeks after its birth (0: no birth date).
std::int32_t dateDisponibilite(std::int32_t naissance);

} // namespace invoicing::reservations
