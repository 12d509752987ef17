#pragma once
// Record numbering of the breeding tables numbered by id, with their id
// limits: a 16-bit id (`SAI:ID`, `TCN:ID`) stops at 65535 and a breeding
// animal at DECALAGE_ID_CHIOT - 1, with a clear message instead of a wrapped
// number or an id that reads as a puppy's.
#include "runtime/storage/tableset.h"

#include <QString>

namespace common {

enum class Numerotation {
    Ajoute,         // the record is added under the next id and is current
    LectureEchouee, // reading the highest id failed: the caller shows message 35
    AjoutEchoue,    // every attempt failed: the caller asks message 25
    LimiteAtteinte, // the highest id is the table's last one: nothing added
};

// The id key of a table: its first key whose first component is `ID`; -1
// when it has none (rt::db::TableDecl::idKey).
int cleId(const rt::db::TableDecl &decl);

// As rt::db::addNumbered on the table's id key (the buffer as the caller
// primed it, as a record or as a draft), but refuses to go past
// idMaximal(): LimiteAtteinte, with messageIdMaximal() in *message when
// given. AjoutEchoue because a trigger object refused the record: its
// refusal in *refus when given (a refusal is no failed numbering).
Numerotation numeroter(rt::db::Table &table, QString *message = nullptr, int attempts = 3,
                       rt::db::Adding ajout = rt::db::Adding::Record, QString *refus = nullptr);

} // namespace common
