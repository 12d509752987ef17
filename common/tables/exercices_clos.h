#pragma once
// Closed fiscal years: a year whose `EXC:FLAGCLOTURE` is "O" keeps its
// entry lines as they were posted (the invoicing program's guard and the
// integrity rules of its copied labels ask here).
namespace rt::db {
class Table;
}

namespace common {

// True when the year exists and is closed, read on the connection of
// `instance` (so inside the transaction it writes in).
bool exerciceClos(const rt::db::Table &instance, int annee);

} // namespace common
