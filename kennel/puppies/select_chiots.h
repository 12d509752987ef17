#pragma once
// "Liste des chiots": the puppy picker, run in its caller's context (the
// caller waits), on the picker framework of runtime/list/picker.h with eight
// named tabs: name, birth date, sex, breed, identification and LOF numbers,
// and the puppies of one sire or one dam, each with its button choosing
// another parent ("Choisir un autre mâle ..", "Choisir une autre femelle ..").
//
//   kennel::ChoixChiot choix;
//   choix.appelant = kennel::chiotsSansClient();   // ID_CLIENT 0
//   choix.argument = kennel::chiotsPresents();     // no exit date
//   choix.mode = QStringLiteral("Soins");
//   choix.cible = &tables[common::SOINS()];   // the care being edited
//   int r = co_await kennel::Select_Chiots(ctx, choix);
//
// The list shows the puppies meeting (caller) and (argument) and (tab). It
// opens on the puppy in the context's CHIOTS buffer. On a completed choice
// the CHIOTS buffer holds the puppy and, by the mode word (compared with
// case), "Soins" writes IDCHIEN = the puppy's id and FICHIERORIGINE "C" into
// the target (by default the context's SOINS buffer), "livreES" writes
// IDCHIEN = id + DECALAGE_ID_CHIOT and "C" (by default into LIVREES); any
// other word writes nothing. Nothing is written to a table.
#include "runtime/list/condition.h"

#ifndef Q_MOC_RUN
#include "runtime/context.h"
#endif

#include <QString>

namespace rt::db {
class Table;
}

namespace kennel {

struct ChoixChiot {
    int request = rt::request::Select;
    rt::list::Cond appelant; // the caller's own restriction
    rt::list::Cond argument; // the puppies in or out of the kennel
    QString mode;            // "Soins", "livreES" or anything else
    rt::db::Table *cible = nullptr;
};

rt::Task<int> Select_Chiots(rt::Context &ctx, ChoixChiot choix);

// The conditions the care forms and the care list pass: still in the
// kennel (no exit date) or gone, and not sold to a client.
rt::list::Cond chiotsPresents();
rt::list::Cond chiotsSortis();
rt::list::Cond chiotsSansClient();

// Writes the chosen puppy `id` into `cible` by the mode word: true when the
// word is one of the two ("Soins", "livreES"), with case.
bool routeChoixChiot(const QString &mode, qint64 id, rt::db::Table &cible);

} // namespace kennel
