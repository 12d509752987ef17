#pragma once
// What a register record written by the register form (or a sale of the
// invoicing program) changes in the animal tables:
//
// - an entry typed by hand creates the animal: a breeding animal ('R',
//   present, the supplier as producer, affix after the name) or a puppy
//   bought from another kennel ('C', dog id CHT:ID + DECALAGE_ID_CHIOT);
//   the entry takes its dog id and two owner links are added, the supplier
//   not current, then the kennel (third party 1) current;
// - an entry of an animal picked from the breeding stock only marks that
//   animal present;
// - an exit updates the animal read by its exact id: a breeding animal's
//   presence ('N' and the death date for a death; for a sale or a move to
//   reproduction 'I' when its affix is the kennel's own, as keys compare,
//   'E' otherwise), a puppy's exit date, cause letter and client; an animal
//   no longer there is left alone;
// - a sale ('C' exit) makes the client the dog's one current owner, whether
//   or not the animal itself was found.
//
// Every function runs inside the caller's transaction over tables() and
// opens no window: a non-zero return is the file error after which the
// caller undoes everything, with *failed naming the table as messages do.
// Ids stay 32-bit throughout.
#include "runtime/storage/tableset.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace common::registre {

// Exit types of `LES:TYPESORTIE`.
inline const QString SORTIE_CESSION = QStringLiteral("C");
inline const QString SORTIE_DECES = QStringLiteral("D");
inline const QString SORTIE_REPRODUCTION = QStringLiteral("R");

struct Contexte {
    int requete = 0;            // the register form's request: insert (entry) or change (exit)
    bool animalChoisi = false;  // the entry's animal was picked from the breeding stock
    QString affixeElevage;      // the kennel's own affix (TITULAIRE_AFFIXE)
    std::int32_t aujourdhui = 0;
};

// LIVREES, REPRODUCTEURS, CHIOTS, REPROD_PROP: the tables of the transaction.
std::vector<const rt::db::TableDecl *> tables();

// The effects of the register record in `tables`' LIVREES buffer, current
// on its row (an entry may write it again with its new dog id). A new
// animal past its table's highest id puts the message that says so in
// *limite.
int appliquer(rt::db::TableSet &tables, const Contexte &c, QString *failed, QString *limite = nullptr);

// Whether an affix is the kennel's own: trailing blanks ignored, letters
// compared as the keys compare them.
bool affixeElevage(const QString &affixe, const QString &affixeElevage);

// The presence code a breeding animal takes on leaving by `typeSortie`.
QString presenceSortie(const QString &typeSortie, const QString &affixe, const QString &affixeElevage);

// The sale's change of owner: every link of the dog loses its current flag,
// then a current link to `client` is added.
int changerProprietaire(rt::db::TableSet &tables, std::int32_t idChien, std::int32_t client,
                        std::int32_t aujourdhui, QString *failed);

// Adds an owner link numbered after the last one.
int ajouterLien(rt::db::TableSet &tables, std::int32_t idChien, std::int32_t tiers, bool actuel,
                std::int32_t aujourdhui, QString *failed, QString *limite = nullptr);

} // namespace common::registre
