/*
 * Finds the automatic backup sets in the Sauvegardes folder that hold a copy of a container by
 * matching file names of the form "<n> - <nom>". Orders them by set number and picks the highest.
 */
#include "common/backup/latest_copy.h"

#include "runtime/paths.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>

namespace common {

std::vector<CopieConteneur> copies(const QString &nom)
{
    std::vector<CopieConteneur> out;
    const QDir dossier(rt::paths::resolve(QStringLiteral("Sauvegardes")));
    if (nom.isEmpty() || !dossier.exists())
        return out;
    // The name is escaped, so its dot matches only a dot. With nom "Tiers.tps", "15 - TIERS.TPS"
    // gives jeu 15, while "15 - Tiers.tps.bak" fails the $ anchor.
    const QRegularExpression numero(QStringLiteral("^(\\d+) - ") + QRegularExpression::escape(nom) + u'$',
                                    QRegularExpression::CaseInsensitiveOption);
    for (const QString &f : dossier.entryList(QDir::Files)) {
        const auto m = numero.match(f);
        if (m.hasMatch())
            out.push_back({m.captured(1).toLongLong(), QStringLiteral("Sauvegardes\\") + f});
    }
    // Descending by set number, so front() is the latest.
    std::sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.jeu > b.jeu; });
    return out;
}

CopieConteneur derniereCopie(const QString &nom)
{
    const auto toutes = copies(nom);
    return toutes.empty() ? CopieConteneur{} : toutes.front();
}

} // namespace common
