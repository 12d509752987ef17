#pragma once
// Fiscal years and their closing, one rule for the invoicing program: the
// invoice form, the posting of invoices, the bookkeeping's guard of entry
// lines and the integrity rules of its copied labels ask here.
//
// The fiscal year of a day is the year record (EXERCICESCOMPTABLES) whose
// first and last days hold it, whatever the kind of year (calendar,
// school, typed dates): 10/03/2026 belongs to the school year 2025 (from
// 01/09/2025 to 31/08/2026). A record whose days are blank holds its
// calendar year, as the closing reads it. A year is closed when its
// `EXC:FLAGCLOTURE` is "O"; a closed year keeps its entry lines as they
// were posted and takes no new one.
#include <QString>
#include <cstdint>
#include <optional>

namespace rt::db {
class Table;
}

namespace common {

// The one reading of the closed flag.
bool flagClos(const QString &flag);

// True when the year exists and is closed, read on the connection of
// `instance` (so inside the transaction it writes in).
bool exerciceClos(const rt::db::Table &instance, int annee);

struct ExerciceDuJour {
    int annee = 0;
    bool clos = false;
    std::int32_t debut = 0, fin = 0; // the days it holds
};

// The fiscal year holding `jour` (the first in year order when years
// overlap), read on the connection of `instance`; none when no year holds
// it, or when the years cannot be read (`erreur`, when given, then gets the
// file layer's code, else 0).
std::optional<ExerciceDuJour> exerciceDuJour(const rt::db::Table &instance, std::int32_t jour, int *erreur = nullptr);

// True when the year holding `jour` is closed.
bool jourClos(const rt::db::Table &instance, std::int32_t jour);

} // namespace common
