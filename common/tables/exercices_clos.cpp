/*
 * Tells whether a fiscal year, or the year holding a given day, is closed, reading the year
 * records through a second table opened on the caller's connection. exerciceClos looks one year up
 * by KEY_ANNEE. exerciceDuJour walks the years in KEY_ANNEE order and keeps the first whose days
 * hold the day. jourClos answers from that walk, and every answer reads the flag through flagClos.
 */
#include "common/tables/exercices_clos.h"

#include "common/tables/declarations.h"

#include "runtime/date.h"
#include "runtime/storage/error.h"
#include "runtime/storage/table.h"

namespace common {

namespace {

// An instance of the years living within the call, on the connection of
// the one given: it sees that one's transaction.
rt::db::Table exercicesSur(const rt::db::Table &instance)
{
    // The deleter does nothing, so the table only borrows the connection and never frees it; the
    // returned table must not outlive instance.
    const std::shared_ptr<rt::db::Connection> connexion(&instance.connection(), [](rt::db::Connection *) {});
    return rt::db::Table(EXERCICE_ALIAS(), connexion);
}

} // namespace

// Trimmed and case-blind: " o" reads as closed, while a blank flag or any other text reads as
// open.
bool flagClos(const QString &flag) { return flag.trimmed().compare(u"O", Qt::CaseInsensitive) == 0; }

bool exerciceClos(const rt::db::Table &instance, int annee)
{
    if (annee <= 0)
        return false;
    rt::db::Table exercices = exercicesSur(instance);
    if (exercices.open() != 0)
        return false;
    exercices.record().clear();
    exercices.setInteger(QStringLiteral("ANNEE"), annee);
    // A year with no record reads as open, as does one whose flag is not "O".
    return exercices.get(QStringLiteral("KEY_ANNEE")) == 0 && flagClos(exercices.text(QStringLiteral("FLAGCLOTURE")));
}

std::optional<ExerciceDuJour> exerciceDuJour(const rt::db::Table &instance, std::int32_t jour, int *erreur)
{
    if (erreur)
        *erreur = 0;
    if (jour <= 0)
        return std::nullopt;
    rt::db::Table exercices = exercicesSur(instance);
    int rc = exercices.open();
    if (rc == 0)
        rc = exercices.set(EXERCICE_ALIAS().keyIndex(QStringLiteral("KEY_ANNEE")));
    while (rc == 0 && (rc = exercices.next()) == 0) {
        const int annee = int(exercices.integer(QStringLiteral("ANNEE")));
        std::int32_t debut = std::int32_t(exercices.integer(QStringLiteral("DATEDEBUT")));
        std::int32_t fin = std::int32_t(exercices.integer(QStringLiteral("DATEFIN")));
        // Only when both days are blank: year 2024 then holds 01/01/2024 to 31/12/2024.
        if (debut == 0 && fin == 0 && annee > 0) {
            debut = rt::date::fromYmd(annee, 1, 1);
            fin = rt::date::fromYmd(annee, 12, 31);
        }
        if (debut > 0 && debut <= jour && jour <= fin)
            return ExerciceDuJour{annee, flagClos(exercices.text(QStringLiteral("FLAGCLOTURE"))), debut, fin};
    }
    // kNotAvailable is not reported, so running out of years leaves erreur at 0, as a plain miss
    // does.
    if (erreur && rc != rt::db::kNotAvailable)
        *erreur = rc;
    return std::nullopt;
}

bool jourClos(const rt::db::Table &instance, std::int32_t jour)
{
    const auto e = exerciceDuJour(instance, jour);
    return e && e->clos;
}

} // namespace common
