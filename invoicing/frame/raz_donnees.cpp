#include "invoicing/frame/raz_donnees.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"

#include "runtime/context.h"
#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include <QFile>
#include <QStringList>

namespace invoicing {

using rt::db::Table;

std::vector<common::CopieSecurite> copiesSecuriteComptables()
{
    std::vector<common::CopieSecurite> c;
    for (const char *nom : {"Compta.tps", "Facturation.tps", "FichiersLibres.tps"})
        c.push_back({QStringLiteral("Fichiers/") + nom, QStringLiteral("Securit/") + nom});
    return c;
}

std::vector<const rt::db::TableDecl *> tablesEffaceesComptables()
{
    using namespace common;
    return {&ACOMPTES(),     &BALANCE(),        &DEPLACEMENTS(),     &FACTURES(),         &LIGNESCOMPTA(),
            &LIGNESCOMPTABILITE(), &LIGNESFACTURES(), &PLANCOMPTABLE(), &POSTESANALYTIQUE(), &REGLEMENTS()};
}

QStringList exportsVides()
{
    return {QStringLiteral("Fichiers/Balance.csv"), QStringLiteral("Fichiers/Export_GL.csv")};
}

namespace {

// Empties (or creates) each export file: empty when done, else why.
QString viderExports()
{
    for (const QString &nom : exportsVides()) {
        QFile f(rt::paths::resolve(nom));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return f.errorString() + QStringLiteral(" Create ") + QString(nom).replace(u'/', u'\\');
    }
    return {};
}

} // namespace

rt::Task<> RAZ_DONNEES(rt::Context &ctx)
{
    // Nothing is erased unless every safety copy was made.
    QString echec;
    {
        rt::win::BusyCursor attente;
        echec = common::faireCopiesSecurite(copiesSecuriteComptables());
    }
    if (!echec.isEmpty()) {
        rt::msg::show(QString(), echec + common::kAucuneDonneeEffacee, rt::msg::Icon::Hand);
        co_return;
    }
    if (!common::confirmerEffacementDefinitif())
        co_return;

    {
        rt::win::BusyCursor attente;
        // A missing container would refuse the transaction: what the
        // program has not created yet is created (empty) first.
        QString manquante;
        if (common::creerDonneesGestion(&manquante) != rt::db::kOk) {
            echec = QStringLiteral("Création impossible de la table ") + manquante;
        } else {
            auto &tables = ctx.local<rt::db::TableSet>();
            std::vector<Table *> effacees;
            for (const rt::db::TableDecl *d : tablesEffaceesComptables())
                effacees.push_back(&tables[*d]);
            echec = common::recreerEnTransaction(tables, effacees);
        }
    }
    if (!echec.isEmpty()) {
        rt::msg::show(QString(), echec + common::kAucuneDonneeEffacee, rt::msg::Icon::Hand);
        co_return;
    }
    // The tables are empty: an export file that cannot be emptied is told,
    // the erase stays done.
    if (const QString exports = viderExports(); !exports.isEmpty())
        rt::msg::show(QString(), exports, rt::msg::Icon::Hand);
    rt::msg::show(QString(), QStringLiteral("Effacement des fichiers terminé"));
}

ZK_PROCEDURE(RAZ_DONNEES);

} // namespace invoicing
