#pragma once
// The register entry and the owner link that the breeding-animal form keeps
// in step with the animal it saves:
// - a present ("O") or retired ("R") animal has its entry in the register
//   `LIVREES` (dog id = REP:ID, origin "R"): a new one is primed from the
//   animal and completed by the user in `ComplementLivreES`; an existing one
//   takes the animal's new identity without any window;
// - a new animal with a producer gets an owner link `REPROD_PROP` to it (not
//   as current owner); a changed producer moves the link of the old one.
//
// Both are written after the animal's own write, in the same transaction
// (rt::form::WriteWith): a save that fails writes neither, a second OK after
// a failed save writes them once, and a link that cannot be moved undoes the
// whole save with a message naming its table.
//
// The completion form is called before the transaction (it is a window)
// with GLOBALREQUEST = rt::request::Select: it completes the entry in the
// context's `LIVREES` buffer and leaves the writing to this caller. The entry
// it completed is kept for a later OK of the same opening, so the user is
// asked once. Should the completion form add the entry itself all the same,
// the write finds it by the dog id and updates it instead of adding another.
#ifndef Q_MOC_RUN
#include "runtime/context.h"
#endif
#include "runtime/storage/record.h"
#include "runtime/task.h"

#include <QString>
#include <optional>
#include <vector>

namespace rt::db {
class TableDecl;
}

namespace kennel::registre {

enum class Lien {
    Aucun,
    Ajouter,  // a new animal with a producer
    Deplacer, // the producer changed since the form opened
};

// What one save needs besides the animal's own write.
struct Travaux {
    bool entreeRegistre = false; // the register entry is created or refreshed
    Lien lien = Lien::Aucun;
    bool operator==(const Travaux &) const = default;
};
Travaux travauxSauvegarde(int requete, const QString &presence, qint32 producteur, qint32 producteurOuverture);

// A new entry primed from the animal (every other field cleared; LES:ID is
// given when the entry is added).
void primerEntree(rt::db::Record &entree, const rt::db::Record &animal, std::int32_t aujourdhui);
// The animal's values copied into an entry, new or existing (modification
// date, sex, name, affix, identification cut to 20 characters, breed,
// colour, coat, birth date).
void copierAnimal(rt::db::Record &entree, const rt::db::Record &animal, std::int32_t aujourdhui);

// The state of one opening of the animal form.
class RegistreEtLien {
public:
    explicit RegistreEtLien(rt::Context &ctx) : ctx_(ctx) {}

    // When the form opens: its request, and the producer of the record.
    void ouverture(int requete, qint32 producteur);
    // Before the write (may open the completion form). False when the
    // completion form ended without completing the entry (a close-down):
    // the save stops.
    rt::Task<bool> avantEcriture(const rt::db::Record &animal);
    // The tables the write joins to the animal's transaction.
    static std::vector<const rt::db::TableDecl *> tables();
    // Inside the transaction, after the animal was written: 0, or the file
    // error (everything will be undone) with *echec naming the table.
    int ecrire(const rt::db::Record &animal, QString *echec);
    // After the transaction committed.
    void ecrit(const rt::db::Record &animal);

    qint32 producteurOuverture() const { return producteurOuverture_; }

private:
    rt::Context &ctx_;
    int requete_ = 0;
    qint32 producteurOuverture_ = 0;
    std::optional<rt::db::Record> entree_; // the entry completed in this opening
};

} // namespace kennel::registre
