#pragma once
// What the save of an invoice selling a puppy or a breeding animal writes
// into the breeding data, inside the invoice's own transaction:
//
//   puppy (origin C)     exit date = delivery date, client, cause "V", price
//                        = total, reservation consumed (0)
//   animal (origin R)    no longer present ("N")
//   register (LIVREES)   the dog's entry: exit date, type "C", client,
//                        "Eleveur" for the purpose "LA REPRODUCTION", else
//                        "Particulier"
//   owner links          the buyer becomes the dog's one current owner
//                        (common::registre::changerProprietaire)
//
// Only an invoice ("FACTURE") sells; quotes, pro-formas, credit notes and
// goods change nothing. A change first removes the link naming the client
// as stored before; a delete gives the animal back (puppy without exit,
// animal present "O", register entry without exit; the reservation stays
// consumed) and removes the link naming the invoice's client. Records are
// read by their exact key; a missing puppy, animal or register entry is no
// stop (the missing entry is told after the commit: "Animal non trouvé").
#include "runtime/storage/record.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace rt::db {
class TableDecl;
class TableSet;
} // namespace rt::db

namespace invoicing {

// Whether a document, as stored or about to be, sells an animal into the
// breeding data.
bool vendUnAnimal(const rt::db::Record &facture);

// A sale whose total the puppy's price (CHT:PRIXVENTE, up to 99 999,99)
// cannot keep is refused before the save: the text, or none.
std::optional<QString> refusPrixVente(const rt::db::Record &facture);
inline const QString kTitrePrixVente = QStringLiteral("Prix de vente");

struct EffetsVente {
    bool animalNonTrouve = false; // no register entry of the dog
};

// The tables the effects write, to join to the save's transaction.
std::vector<const rt::db::TableDecl *> tablesVente();

// The effects of going from `avant` (the invoice as stored; none for a new
// one) to `apres` (as saved; none for a delete), inside the caller's
// transaction over tablesVente() (opened). 0, or the file error after which
// the caller undoes everything (*failed names the table).
int appliquerVente(rt::db::TableSet &tables, const rt::db::Record *avant, const rt::db::Record *apres,
                   std::int32_t aujourdhui, EffetsVente *effets, QString *failed);

// Tells, after the commit, what the effects could not do.
void direEffetsVente(const EffetsVente &effets);

} // namespace invoicing
