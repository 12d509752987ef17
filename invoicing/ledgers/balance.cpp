/*
 * Rebuilds the trial balance table and exports it as CSV. calculerBalance opens the line, chart
 * and balance tables and gathers per-account totals for the period and for the same dates a year
 * earlier into a map ordered by account. Then, in one transaction over the balance and chart
 * tables, it empties the balance and adds one record per account, rolling back at the first
 * failure. exporterBalance walks the balance alias in account key order into a CSV writer that
 * replaces the target only on commit.
 */
#include "invoicing/ledgers/balance.h"

#include "common/tables/compta_conventions.h"
#include "common/tables/declarations.h"
#include "runtime/csv.h"
#include "runtime/date.h"

#include <QHash>
#include <map>

using rt::db::Table;

namespace invoicing::ledgers {

namespace {

const QString kTitre = QStringLiteral("Balance générale");

// Every failure of this file is built here, under the balance title, with the remaining two
// members left empty.
Resultat refus(const QString &texte) { return Resultat{kTitre, texte, {}, {}}; }

// The table's own error text, then its declared name in parentheses.
Resultat echec(const Table &t)
{
    return refus(QStringLiteral("%1|(%2)||Rien n'a été enregistré.").arg(t.error().text, t.decl().messageName()));
}

// Per account: the period's totals in n and the previous year's in n1.
struct Ligne {
    Totaux n, n1;
};

} // namespace

QString montantCsv(const rt::Decimal &d) { return d.toString(QLatin1Char('.')); }

QString dateCsv(std::int32_t jour)
{
    const QDate d = rt::date::toQDate(jour);
    // Zero, a negative day, or one that does not convert to a valid date gives an empty cell.
    return jour > 0 && d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

Resultat calculerBalance(rt::db::TableSet &tables, const Periode &periode)
{
    Table &lignes = tables[common::LIGNECOMPTABILITE_ALIAS_2()];
    Table &plan = tables[common::PLANCOMPTABLE2_ALIAS()];
    Table &balance = tables[common::BALANCE()];
    // Each table is opened on first use; the first that fails ends the call before anything is
    // read or written.
    for (Table *t : {&lignes, &plan, &balance})
        if (!t->isOpen() && t->open() != 0)
            return echec(*t);

    // Both reads before the transaction: they see the lines as committed.
    std::map<QString, Ligne> comptes;
    // Pass 0 fills n from the period, pass 1 fills n1 from the same dates a year earlier; an
    // account met in only one pass keeps default totals in the other.
    for (int n = 0; n < 2; ++n) {
        Selection s(lignes, n == 0 ? periode : anneePrecedente(periode));
        const auto totaux = s.parCompte();
        if (!totaux)
            return refus(QStringLiteral("%1||Rien n'a été enregistré.").arg(s.error().text));
        for (const TotauxCompte &t : *totaux) {
            const int classe = common::classeCompte(t.compte);
            // Only accounts of classes 1 to 8 enter the balance.
            if (classe < 1 || classe > 8)
                continue;
            (n == 0 ? comptes[t.compte].n : comptes[t.compte].n1) = t.totaux;
        }
    }

    // Balance and chart are taken together; if the transaction cannot begin, the message blames a
    // computation running on another workstation and nothing is changed.
    if (tables.begin({&balance, &plan}) != 0)
        return refus(QStringLiteral("La balance est en cours de calcul sur un autre poste.|"
                                    "Réessayez dans un instant.||Rien n'a été enregistré."));
    // Every failure after begin must roll back, so those returns go through this wrapper.
    const auto annuler = [&](Resultat r) {
        tables.rollback();
        return r;
    };
    // The old content is cleared inside the transaction, so any later refusal restores it on
    // rollback.
    if (balance.empty() != 0)
        return annuler(echec(balance));
    // The capacity of the 5-byte, 2-place fields, checked before each amount is set.
    const rt::DecimalField cinq = rt::DecimalField::ofBytes(5, 2);
    for (const auto &[compte, l] : comptes) {
        const QString titre = intitule(plan, compte);
        balance.record().clear();
        balance.setText(QStringLiteral("COMPTE"), compte);
        // The group is the account's first five characters, e.g. 41100000 gives 41100.
        balance.setText(QStringLiteral("REGROUPEMENT"), compte.left(5));
        balance.setText(QStringLiteral("LIBELLE"), titre);
        const std::pair<const char *, qint64> valeurs[] = {
            {"TOTALDEBIT", l.n.debit},   {"TOTALCREDIT", l.n.credit},   {"TOTALSOLDE", l.n.solde()},
            {"TOTALDEBIT0", l.n1.debit}, {"TOTALCREDIT0", l.n1.credit}, {"TOTALSOLDE0", l.n1.solde()}};
        for (const auto &[champ, cents] : valeurs) {
            // Cents become a 2-place decimal, e.g. 123450 gives 1234.50.
            const rt::Decimal v = rt::Decimal::fromUnits(cents, 2);
            if (!v.fitsExactly(cinq) ||
                balance.record().setDecimal(QString::fromLatin1(champ), v) != rt::DecimalError::None)
                return annuler(refus(QStringLiteral("Le compte %1 dépasse la capacité de la balance :|%2 = %3||"
                                                    "Rien n'a été enregistré.")
                                         .arg(compte, QString::fromLatin1(champ), v.toString())));
        }
        if (balance.add() != 0)
            return annuler(echec(balance));
    }
    // If the commit fails, its error text is returned and nothing from this pass is kept.
    if (tables.commit() != 0)
        return refus(QStringLiteral("%1||Rien n'a été enregistré.").arg(tables.error().text));
    return {};
}

QStringList enteteBalanceCsv()
{
    return {QStringLiteral("Compte"),      QStringLiteral("Regroupement"), QStringLiteral("Intitulé"),
            QStringLiteral("Débit"),       QStringLiteral("Crédit"),       QStringLiteral("Solde N"),
            QStringLiteral("Débit N-1"),   QStringLiteral("Crédit N-1"),   QStringLiteral("Solde N-1")};
}

Resultat exporterBalance(rt::db::TableSet &tables, const QString &chemin)
{
    Table &alb = tables[common::BALANCE_ALIAS()];
    if (!alb.isOpen() && alb.open() != 0)
        return echec(alb);
    rt::csv::Writer w;
    if (!w.openReplacing(chemin))
        return refus(w.errorText());
    w.add(enteteBalanceCsv());
    // KEY_COMPTE gives the account order of the file.
    alb.set(QStringLiteral("KEY_COMPTE"));
    const auto m = [&alb](const char *f) { return montantCsv(alb.record().decimal(QString::fromLatin1(f))); };
    int rc;
    // next() returns 0 per record; kNotAvailable marks the normal end, and any other code is a
    // read error that leaves the writer uncommitted.
    while ((rc = alb.next()) == 0)
        w.add({alb.text(QStringLiteral("COMPTE")), alb.text(QStringLiteral("REGROUPEMENT")),
               alb.text(QStringLiteral("LIBELLE")), m("TOTALDEBIT"), m("TOTALCREDIT"), m("TOTALSOLDE"),
               m("TOTALDEBIT0"), m("TOTALCREDIT0"), m("TOTALSOLDE0")});
    if (rc != rt::db::kNotAvailable)
        return echec(alb);
    if (!w.commit())
        return refus(w.errorText());
    return {};
}

} // namespace invoicing::ledgers
