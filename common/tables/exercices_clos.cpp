#include "common/tables/exercices_clos.h"

#include "common/tables/declarations.h"

#include "runtime/storage/table.h"

namespace common {

bool exerciceClos(const rt::db::Table &instance, int annee)
{
    if (annee <= 0)
        return false;
    // This instance lives within the call, on the connection of the one
    // given: it sees that one's transaction.
    const std::shared_ptr<rt::db::Connection> connexion(&instance.connection(), [](rt::db::Connection *) {});
    rt::db::Table exercices(EXERCICE_ALIAS(), connexion);
    if (exercices.open() != 0)
        return false;
    exercices.record().clear();
    exercices.setInteger(QStringLiteral("ANNEE"), annee);
    return exercices.get(QStringLiteral("KEY_ANNEE")) == 0 &&
           exercices.text(QStringLiteral("FLAGCLOTURE")).trimmed().compare(u"O", Qt::CaseInsensitive) == 0;
}

} // namespace common
