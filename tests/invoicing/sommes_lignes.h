#pragma once
// The books summed again from the entry lines alone, to check the running
// totals and the ledgers against: per account, the debits and credits of
// every stored line.
#include "runtime/storage/table.h"

#include <QString>
#include <QStringList>
#include <map>
#include <utility>

namespace testsupport {

// Cents per account: debit, credit.
using SommesComptes = std::map<QString, std::pair<qint64, qint64>>;

// Every line of `lignes` (an open instance of the entry lines), every year
// and journal.
inline SommesComptes sommesDesLignes(rt::db::Table &lignes)
{
    SommesComptes s;
    lignes.set(-1);
    while (lignes.next() == 0) {
        auto &c = s[lignes.text(QStringLiteral("AFFECTATIONCOMPTE")).trimmed()];
        c.first += lignes.integer(QStringLiteral("MONTANTSORTIE"));
        c.second += lignes.integer(QStringLiteral("MONTANTENTREE"));
    }
    return s;
}

// Each account of the chart `plan` (an open instance) whose balance (debit
// total − credit total) differs from the balance of its lines:
// "compte totals != lines" in cents. Debit and credit are not compared
// apart: a closed year's income lines and its closing lines cancel out of
// the totals the rebuild makes.
inline QStringList totauxEcartes(rt::db::Table &plan, const SommesComptes &lignes)
{
    QStringList ecarts;
    plan.set(-1);
    while (plan.next() == 0) {
        const QString compte = plan.text(QStringLiteral("COMPTE")).trimmed();
        const auto it = lignes.find(compte);
        const qint64 attendu = it == lignes.end() ? 0 : it->second.first - it->second.second;
        const qint64 vu = plan.integer(QStringLiteral("DEBIT")) - plan.integer(QStringLiteral("CREDIT"));
        if (vu != attendu)
            ecarts << QStringLiteral("%1 %2 != %3").arg(compte).arg(vu).arg(attendu);
    }
    return ecarts;
}

} // namespace testsupport
