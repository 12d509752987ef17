#include "invoicing/invoices/exercice_clos.h"

#include "common/opening/checkopen.h"
#include "common/tables/declarations.h"
#include "runtime/date.h"
#include "runtime/storage/tableset.h"

namespace invoicing {

std::optional<QString> refusExerciceClos(rt::db::TableSet &tables, std::int32_t dateFacture)
{
    common::OpenTables ouverte(tables, {&common::EXERCICE_ALIAS()});
    rt::db::Table &exc = tables[common::EXERCICE_ALIAS()];
    const int annee = rt::date::toQDate(dateFacture).year();
    exc.record().clear();
    exc.setInteger(QStringLiteral("ANNEE"), annee);
    if (const int rc = exc.setFromBuffer(QStringLiteral("KEY_ANNEE")); rc != rt::db::kOk)
        return QStringLiteral("Erreur de lecture des exercices comptables (%1).").arg(rc);
    const int rc = exc.next();
    if (rc == rt::db::kNotAvailable)
        return std::nullopt;
    if (rc != rt::db::kOk)
        return QStringLiteral("Erreur de lecture des exercices comptables (%1).").arg(rc);
    const QString flag = exc.text(QStringLiteral("FLAGCLOTURE")).trimmed();
    if (flag == QLatin1String("N"))
        return std::nullopt;
    return flag + QStringLiteral(" - ") + QString::number(exc.integer(QStringLiteral("ANNEE"))) +
           QStringLiteral("|Cet exercice est clôturé!||Vous ne pouvez plus y créer de factures.");
}

} // namespace invoicing
