#pragma once
// Matching of the lines of the accounts of third parties (40 suppliers, 41
// customers): lines whose debits and credits balance share a five-letter
// code taken in sequence ("AAAAA", "AAAAB" … "AAAAZ", "AAABA" …) after the
// last one used, `FSC:DERNIERLETTRAGEUTILISE`. The marks go through
// `LIGNECOMPTABILITE_ALIAS` and the last code into `FISCALITE` in one
// transaction, the code read inside it: two windows never issue one code
// twice. A closed year's line cannot be matched (the entry lines' guard).
#include "invoicing/bookkeeping/ecritures.h"

#include "runtime/storage/tableset.h"

#include <optional>
#include <vector>

namespace invoicing::ledgers {

using compta::Resultat;

// The code after `dernier`: "AAAAA" after a blank one, the last letter
// moving first and carrying over "Z"; none after "ZZZZZ" or after a code
// that is not five capital letters (blank aside).
std::optional<QString> codeSuivant(const QString &dernier);

// Accounts whose lines are matched (40 and 41).
bool compteLettrable(const QString &compte);

// Matches the lines `ids` (ids of entry lines) together. Refused, nothing
// written: fewer than two lines, a line missing, on another account than
// the first's or not on a 40/41 account, already matched, of a closed year,
// or debits unequal to credits. On success `piece` holds the code given.
Resultat lettrer(rt::db::TableSet &tables, const std::vector<qint64> &ids);

// Clears the whole group of `code`: the lines back to "N", code blank.
// Refused when a line of the group belongs to a closed year.
Resultat delettrer(rt::db::TableSet &tables, const QString &code);

} // namespace invoicing::ledgers
