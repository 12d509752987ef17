/*
 * Finds the fiscal year holding an invoice date and turns a closed year into a refusal text: "O -
 * ", the year, then the reason. A read error also refuses, quoting its code. A date in no year, or
 * in an open one, gives none.
 */
#include "invoicing/invoices/exercice_clos.h"

#include "common/opening/checkopen.h"
#include "common/tables/declarations.h"
#include "common/tables/exercices_clos.h"
#include "runtime/storage/tableset.h"

namespace invoicing {

std::optional<QString> refusExerciceClos(rt::db::TableSet &tables, std::int32_t dateFacture)
{
    common::OpenTables ouverte(tables, {&common::EXERCICE_ALIAS()});
    int erreur = 0;
    const auto exercice = common::exerciceDuJour(tables[common::EXERCICE_ALIAS()], dateFacture, &erreur);
    if (erreur != 0)
        return QStringLiteral("Erreur de lecture des exercices comptables (%1).").arg(erreur);
    if (!exercice || !exercice->clos)
        return std::nullopt;
    return QStringLiteral("O - ") + QString::number(exercice->annee) +
           QStringLiteral("|Cet exercice est clôturé!||Vous ne pouvez plus y créer de factures.");
}

} // namespace invoicing
