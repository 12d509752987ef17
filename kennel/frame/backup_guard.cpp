/*
 * Gives the backup tools their one table opener and a guard that frees the data files. The guard's
 * constructor checks the invoicing lock first, then the other windows' open tables, and only then
 * closes every open table of every context. Its destructor reopens those tables with ouvrirTable.
 */
#include "kennel/frame/backup_guard.h"

#include "common/backup/handover.h"
#include "common/opening/checkopen.h"

#include "runtime/context.h"
#include "runtime/instance.h"
#include "runtime/msgbox.h"
#include "runtime/storage/tableset.h"

#include <optional>

namespace kennel {

int ouvrirTable(rt::db::Table &table, std::optional<int> create)
{
    common::CheckOpen(table, create);
    // A closed table never yields 0: the larger of its error code and kNotOpen is returned.
    return table.isOpen() ? rt::db::kOk : std::max(table.errorCode(), int(rt::db::kNotOpen));
}

DonneesLibres::DonneesLibres(rt::Context &ctx, const QString &action, Facturation facturation)
    : contexts_(ctx.contexts())
{
    if (facturation == Facturation::Verrouiller) {
        facturation_ = std::make_unique<rt::instance::UniqueLock>(common::kVerrouFacturation);
        // The lock stays in facturation_ until the guard ends. If it cannot be taken, the guard
        // stops here with obtenues_ false and nothing closed.
        if (!facturation_->acquire()) {
            rt::msg::show(QStringLiteral("Attention!"),
                          QStringLiteral("Le programme de facturation est ouvert.||Fermez-le avant de %1.").arg(action));
            return;
        }
    }
    // Windows other than the frame, the side bar and the caller's own hold
    // records of their own: the tool waits until they are closed.
    for (int n : contexts_.numbers()) {
        if (n == 1 || n == 2 || n == ctx.number())
            continue;
        const rt::Context *c = contexts_.find(n);
        const auto *tables = c ? c->findLocal<rt::db::TableSet>() : nullptr;
        if (tables && !tables->openTables().empty()) {
            rt::msg::show(QStringLiteral("Attention!"),
                          QStringLiteral("Des fenêtres sont ouvertes sur les données.||Fermez-les avant de %1.")
                              .arg(action));
            return;
        }
    }
    for (int n : contexts_.numbers()) {
        const rt::Context *c = contexts_.find(n);
        auto *tables = c ? c->findLocal<rt::db::TableSet>() : nullptr;
        if (!tables)
            continue;
        for (rt::db::Table *t : tables->openTables()) {
            t->close();
            // Tables are remembered by context number and label, not by pointer, so the destructor
            // looks each one up again and passes over any that has gone.
            fermees_.push_back({n, t->label()});
        }
    }
    obtenues_ = true;
}

DonneesLibres::~DonneesLibres()
{
    QStringList echecs;
    for (const Fermee &f : fermees_) {
        const rt::Context *c = contexts_.find(f.contexte);
        auto *tables = c ? c->findLocal<rt::db::TableSet>() : nullptr;
        rt::db::Table *t = tables ? tables->find(f.label) : nullptr;
        // Only a table that is still closed is reopened; failures are gathered so the user gets
        // one box listing them all.
        if (t && !t->isOpen() && ouvrirTable(*t) != rt::db::kOk)
            echecs << t->error().text + QStringLiteral(" - ") + t->decl().fullDiskName();
    }
    if (!echecs.isEmpty())
        rt::msg::show(QStringLiteral("Attention!"),
                      QStringLiteral("Ces fichiers n'ont pas pu être rouverts :|") + echecs.join('|'));
}

} // namespace kennel
