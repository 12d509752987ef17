#pragma once
// An invoice date in a closed fiscal year is refused, whether typed,
// picked or found again at the save. The year checked is the one holding
// the date (common::exerciceDuJour); a date no year holds is no closed
// year's: the document is saved, its posting waits for the year.
#include <QString>
#include <cstdint>
#include <optional>

namespace rt::db {
class TableSet;
}

namespace invoicing {

inline const QString kTitreDateInvalide = QStringLiteral("Date invalide");

// The refusal's text (flag, " - ", year, then why), or none when the year
// is open; a failed read refuses too, with the file layer's code.
std::optional<QString> refusExerciceClos(rt::db::TableSet &tables, std::int32_t dateFacture);

} // namespace invoicing
