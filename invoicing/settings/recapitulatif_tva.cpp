/*
 * Sums, for each account named by the stored VAT codes, the debits and credits of the entry lines
 * over a period, and builds the VAT summary from them. recapitulerTva first reads the codes and
 * groups their rates by account in two ordered maps. It then opens the entry-line table if it was
 * closed and walks the collected-VAT accounts, then the deductible-VAT accounts, each through
 * sommer. It closes the table again only if it opened it here. The first read error stops both
 * walks and is returned as text, and `out` is only assigned when everything succeeded.
 */
#include "invoicing/settings/recapitulatif_tva.h"

#include "common/frame/stop_texts.h"
#include "common/tables/codes_tva.h"
#include "common/tables/compta_conventions.h"
#include "common/tables/declarations.h"

#include "runtime/storage/tableset.h"

#include <map>

namespace invoicing::parametres {

using rt::db::Table;

namespace {

// Debits and credits of one account over the period, the closing journal
// left out: the key on account, date and journal is read from the first
// day on and stops past the last.
int sommer(Table &lignes, const QString &compte, qint32 debut, qint32 fin, rt::Decimal &debit, rt::Decimal &credit)
{
    // The buffer is cleared so the journal part of the key starts empty and positioning lands on
    // the account's first line dated `debut` or later.
    lignes.record().clear();
    lignes.setText(QStringLiteral("AFFECTATIONCOMPTE"), compte);
    lignes.setInteger(QStringLiteral("DATEMOUVEMENT"), debut);
    int rc = lignes.setFromBuffer(QStringLiteral("KEY_COMPTE"));
    // Example: account 445710, days 100 to 130. A line of 445710 dated 95 sits before the start
    // position. The first line of another account, or of 445710 dated 131, ends the walk with kOk.
    while (rc == rt::db::kOk) {
        rc = lignes.next();
        if (rc != rt::db::kOk)
            break;
        if (lignes.text(QStringLiteral("AFFECTATIONCOMPTE")).trimmed() != compte ||
            lignes.integer(QStringLiteral("DATEMOUVEMENT")) > fin)
            return rt::db::kOk;
        if (common::estJournalCloture(lignes.text(QStringLiteral("JOURNAL"))))
            continue;
        // A sum of 5-byte amounts over a period stays far within 18 digits.
        debit = *debit.plus(lignes.record().decimal(QStringLiteral("MONTANTSORTIE")));
        credit = *credit.plus(lignes.record().decimal(QStringLiteral("MONTANTENTREE")));
    }
    // Running off the end of the table is not a failure: kNotAvailable here only means no line is
    // left after the last one read.
    return rc == rt::db::kNotAvailable ? int(rt::db::kOk) : rc;
}

} // namespace

QString recapitulerTva(rt::db::TableSet &tables, qint32 debut, qint32 fin, RecapitulatifTva &out)
{
    common::CodesTva codes;
    if (common::CodesTva::lire(tables, codes) != rt::db::kOk)
        return common::texteArret(tables[common::CODESTVA_ALIAS()], QStringLiteral(" Get CodesTVA"));
    // Each account once, with the rates of the codes that name it.
    std::map<QString, QStringList> collectee, deductible;
    // Ids run from 1 to kNombre, and an empty slot adds nothing.
    for (int id = 1; id <= common::CodesTva::kNombre; ++id) {
        const auto &c = codes.code(id);
        if (!c)
            continue;
        const QString taux = c->taux.toString();
        // A blank account adds nothing on its side. Two codes naming the same account append both
        // rates to one map entry, so the account is summed once.
        if (const QString compte = c->compteCredit.trimmed(); !compte.isEmpty())
            collectee[compte] << taux;
        if (const QString compte = c->compteDebit.trimmed(); !compte.isEmpty())
            deductible[compte] << taux;
    }

    Table &lignes = tables[common::LIGNECOMPTABILITE_ALIAS()];
    // Remembered so that a table the caller already had open is left open afterwards.
    const bool ouverte = lignes.isOpen();
    if (!ouverte)
        if (const int rc = lignes.open(); rc != rt::db::kOk && rc != rt::db::kAlreadyOpen)
            return common::texteArret(lignes, QStringLiteral(" Open LignesComptabilite"));
    // The summary is built in a local and moved into `out` only at the end, so `out` keeps its old
    // value on any failure.
    RecapitulatifTva r;
    r.totalCollectee = rt::Decimal::fromUnits(0, 2);
    r.totalDeductible = rt::Decimal::fromUnits(0, 2);
    QString echec;
    auto parcourir = [&](const std::map<QString, QStringList> &comptes, bool collecte,
                         std::vector<CompteTva> &lignesRecap, rt::Decimal &total) {
        for (const auto &[compte, taux] : comptes) {
            // After a failure the remaining accounts are skipped, in this walk and in the next
            // one.
            if (!echec.isEmpty())
                return;
            rt::Decimal debit = rt::Decimal::fromUnits(0, 2), credit = rt::Decimal::fromUnits(0, 2);
            if (sommer(lignes, compte, debut, fin, debit, credit) != rt::db::kOk) {
                echec = common::texteArret(lignes, QStringLiteral(" Next LignesComptabilite"));
                return;
            }
            // Collected VAT is read as credits minus debits, deductible as debits minus credits.
            // Example: credits of 1 200,00 and debits of 200,00 on a collected account give 1
            // 000,00.
            const rt::Decimal montant = collecte ? *credit.minus(debit) : *debit.minus(credit);
            lignesRecap.push_back({compte, taux, montant});
            total = *total.plus(montant);
        }
    };
    parcourir(collectee, true, r.collectee, r.totalCollectee);
    parcourir(deductible, false, r.deductible, r.totalDeductible);
    // The table is closed before the failure is returned, so an error never leaves open a table
    // that was opened here.
    if (!ouverte)
        lignes.close();
    if (!echec.isEmpty())
        return echec;
    // Example: 1 000,00 collected minus 1 300,00 deductible gives −300,00, a VAT credit.
    r.due = *r.totalCollectee.minus(r.totalDeductible);
    out = std::move(r);
    return {};
}

} // namespace invoicing::parametres
