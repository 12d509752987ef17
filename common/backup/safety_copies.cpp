/*
 * Helpers shared by the erase tools, each returning a French reason, empty on success. They make
 * safety copies one after another with the storage layer's consistent copy, ask the confirmation
 * question and format table or transaction errors. enTransaction wraps a piece of work in
 * begin/rollback/commit, and recreerEnTransaction builds on it to recreate tables, reopening
 * afterwards those the caller had open.
 */
#include "common/backup/safety_copies.h"

#include "runtime/msgbox.h"
#include "runtime/paths.h"
#include "runtime/storage/backup.h"
#include "runtime/storage/tableset.h"

#include <QDir>
#include <QFileInfo>

namespace common {

using rt::db::Table;

QString faireCopiesSecurite(const std::vector<CopieSecurite> &copies)
{
    for (const CopieSecurite &c : copies) {
        const QString source = rt::paths::resolve(c.travail);
        // A missing working file is skipped, not an error.
        if (!QFileInfo(source).isFile())
            continue;
        const QString cible = rt::paths::resolve(c.copie);
        QString pourquoi;
        // mkpath also succeeds when the folder already exists.
        if (!QDir().mkpath(QFileInfo(cible).absolutePath()))
            pourquoi = QStringLiteral("le dossier %1 ne peut pas être créé.").arg(QFileInfo(cible).absolutePath());
        else if (rt::db::copyConsistent(source, cible, &pourquoi))
            continue;
        return c.motArret.isEmpty() ? QStringLiteral("Copie de sécurité impossible : ") + pourquoi
                                    : pourquoi + c.motArret;
    }
    return {};
}

bool confirmerEffacementDefinitif()
{
    return rt::msg::show(QStringLiteral("Voulez-vous continuer?"),
                         QStringLiteral("Effacement définitif de TOUTES les données | | Il est indispensable de "
                                        "faire une sauvegarde.| |Cliquez sur non si vous ne l'avez pas encore fait!"),
                         rt::msg::Icon::Exclamation, rt::msg::Yes | rt::msg::No, rt::msg::No) == rt::msg::Yes;
}

QString texteErreurTable(const Table &t, const QString &etape)
{
    const rt::db::Error &e = t.error();
    // The driver text is added in parentheses only when present. etape carries its own spaces, so
    // the result reads "<text> (<driver>) Create <disk name>".
    return e.text + (e.driverText.isEmpty() ? QString() : QStringLiteral(" (") + e.driverText + ')') + etape +
           t.decl().fullDiskName();
}

namespace {

QString texteErreurTransaction(const rt::db::TableSet &tables)
{
    // Unlike texteErreurTable, the parentheses are always added.
    return tables.error().text + QStringLiteral(" (") + tables.error().driverText + QStringLiteral(")");
}

} // namespace

QString enTransaction(rt::db::TableSet &tables, const std::vector<Table *> &concernees,
                      const std::function<QString()> &travail)
{
    // When begin fails, travail never runs.
    if (tables.begin(concernees) != 0)
        return texteErreurTransaction(tables);
    const QString echec = travail();
    if (!echec.isEmpty()) {
        // Rolled back before returning, so none of the work stays.
        tables.rollback();
        return echec;
    }
    return tables.commit() != 0 ? texteErreurTransaction(tables) : QString();
}

QString recreerEnTransaction(rt::db::TableSet &tables, const std::vector<Table *> &effacees,
                             const std::vector<Table *> &aussi, const std::function<int(Table &)> &ensuite)
{
    // Remembered before the transaction, since every table of effacees is closed inside it.
    std::vector<Table *> ouvertes;
    for (Table *t : effacees)
        if (t->isOpen())
            ouvertes.push_back(t);
    // The transaction covers both the recreated tables and those ensuite writes.
    std::vector<Table *> toutes = effacees;
    toutes.insert(toutes.end(), aussi.begin(), aussi.end());
    const QString echec = enTransaction(tables, toutes, [&] {
        for (Table *t : effacees) {
            // Each table is closed before its re-creation, and opened only when ensuite has rows
            // to add.
            t->close();
            if (t->recreate() != rt::db::kOk)
                return texteErreurTable(*t, QStringLiteral(" Create "));
            if (!ensuite)
                continue;
            if (t->open() != rt::db::kOk)
                return texteErreurTable(*t, QStringLiteral(" CheckOpen "));
            if (ensuite(*t) != rt::db::kOk)
                return texteErreurTable(*t, QStringLiteral(" Add "));
        }
        return QString();
    });
    // Closed after the transaction whatever its outcome, so tables opened for ensuite do not stay
    // open. Then only those open beforehand are reopened.
    for (Table *t : effacees)
        t->close();
    // What the caller's context had open stays open, on the new tables.
    for (Table *t : ouvertes)
        t->open();
    return echec;
}

} // namespace common
