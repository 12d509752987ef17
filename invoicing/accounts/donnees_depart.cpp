/*
 * Fills freshly created tables with their starting rows. ecrireDonneesDeDepart keeps only the
 * tables that appear both in tablesAvecRangees and in creees, in the order of the former. It opens
 * any of them not yet open and wraps all their writes in one transaction. ecrireRangees picks each
 * table's rows by comparing declaration addresses. The model chart comes from the bundled resource
 * file, and comptesDeDepart narrows it to the seven-digit accounts. The first failure rolls back
 * every table and returns that table's label.
 */
#include "invoicing/accounts/donnees_depart.h"

#include "common/tables/compta_conventions.h"
#include "common/tables/declarations.h"
#include "runtime/decimal.h"
#include "runtime/storage/tableset.h"

#include <QFile>
#include <algorithm>
#include <functional>

namespace invoicing::comptes {

using rt::db::Table;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

QByteArray planModele()
{
    QFile f(kPlanModeleFourni);
    // An unreadable resource gives an empty array to parse instead of an error.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Journal {
    // A reference to one of the common type constants, which outlive the local array that holds
    // these rows.
    const QString &type;
    const char *code, *compte, *description;
};

struct Taux {
    int centiemes;
    const char *libelle;
};

// One row of each table: the record cleared, filled, added.
using Remplir = std::function<void(Table &)>;

int ajouter(Table &t, const Remplir &remplir)
{
    // Clearing first keeps fields of the previous row from carrying into this one. Any nonzero
    // result of add is returned at once by the callers, and later rows are not written.
    t.record().clear();
    remplir(t);
    return t.add();
}

int ecrireRangees(const rt::db::TableDecl &decl, Table &t)
{
    // Tables are told apart by the address of their declaration, the same pointers that
    // tablesAvecRangees and creees hold. A declaration not matched here writes nothing and returns
    // kOk.
    if (&decl == &common::PLANCOMPTABLEMODELE()) {
        for (const LigneModele &l : lireFichierModele(planModele()))
            if (const int rc = ajouter(t, [&](Table &r) {
                    r.setText(QStringLiteral("COMPTE"), l.compte);
                    r.setText(QStringLiteral("INTITULE"), l.intitule);
                }))
                return rc;
    } else if (&decl == &common::PLANCOMPTABLE()) {
        // Only the seven-digit lines of the model, the same ones comptesDeDepart keeps.
        for (const LigneModele &l : comptesDeDepart())
            if (const int rc = ajouter(t, [&](Table &r) {
                    r.setText(QStringLiteral("COMPTE"), l.compte);
                    r.setText(QStringLiteral("INTITULE"), l.intitule);
                }))
                return rc;
    } else if (&decl == &common::JOURNAUX()) {
        // The sales journal's code begins with "V", which the fiscal-year form requires of the
        // journal it is given. Only the bank and cash journals name an attached account.
        const Journal journaux[] = {{common::JOURNAL_VENTES, "VVT", "", "Ventes"},
                                    {common::JOURNAL_ACHATS, "AAC", "", "Achats"},
                                    {common::JOURNAL_TRESORERIE, "TBQ", "5120000", "Banque"},
                                    {common::JOURNAL_TRESORERIE, "TCA", "5300000", "Caisse"},
                                    {common::JOURNAL_OPERATIONS_DIVERSES, "OOD", "", "Opérations diverses"}};
        for (const Journal &j : journaux)
            if (const int rc = ajouter(t, [&](Table &r) {
                    r.setText(QStringLiteral("TYPEJOURNAL"), j.type);
                    r.setText(QStringLiteral("CODEJOURNAL"), QString::fromLatin1(j.code));
                    r.setText(QStringLiteral("COMPTERATTACHE"), QString::fromLatin1(j.compte));
                    r.setText(QStringLiteral("DESCRIPTION"), u(j.description));
                }))
                return rc;
    } else if (&decl == &common::CODESTVA()) {
        // The French rates; a rate of zero names no account.
        const Taux taux[] = {{2000, "Taux normal"},
                             {1000, "Taux intermédiaire"},
                             {550, "Taux réduit"},
                             {210, "Taux particulier"},
                             {0, "Exonéré"}};
        // The IDs run 1 to 5 in array order. They are incremented inside the filler, so they count
        // only the rows actually built.
        int id = 0;
        for (const Taux &x : taux)
            if (const int rc = ajouter(t, [&](Table &r) {
                    r.setInteger(QStringLiteral("ID"), ++id);
                    (void)r.record().setDecimal(QStringLiteral("TAUXTVA"), rt::Decimal::fromUnits(x.centiemes, 2));
                    r.setText(QStringLiteral("LIBELLETVA"), u(x.libelle));
                    // The record was cleared, so a zero rate leaves both account fields blank.
                    if (x.centiemes != 0) {
                        r.setText(QStringLiteral("COMPTE_TVA_DEBIT"), QStringLiteral("4456600"));
                        r.setText(QStringLiteral("COMPTE_TVA_CREDIT"), QStringLiteral("4457100"));
                    }
                }))
                return rc;
    } else if (&decl == &common::LIVRAISONS()) {
        // What a new invoice is primed with.
        return ajouter(t, [](Table &r) { r.setText(QStringLiteral("LIVRAISON"), QStringLiteral("PRIS A L'ELEVAGE")); });
    } else if (&decl == &common::BUT()) {
        return ajouter(t, [](Table &r) { r.setText(QStringLiteral("BUT"), QStringLiteral("LA COMPAGNIE")); });
    }
    return rt::db::kOk;
}

const std::vector<const rt::db::TableDecl *> &tablesAvecRangees()
{
    // The order is the order of filling. Its first entry present in creees also names a failure of
    // begin or commit.
    static const std::vector<const rt::db::TableDecl *> t = {&common::PLANCOMPTABLEMODELE(), &common::PLANCOMPTABLE(),
                                                             &common::JOURNAUX(), &common::CODESTVA(),
                                                             &common::LIVRAISONS(), &common::BUT()};
    return t;
}

} // namespace

std::vector<LigneModele> comptesDeDepart()
{
    std::vector<LigneModele> comptes;
    for (const LigneModele &l : lireFichierModele(planModele()))
        if (l.compte.size() == 7)
            comptes.push_back(l);
    return comptes;
}

QString ecrireDonneesDeDepart(rt::db::TableSet &tables, const std::vector<const rt::db::TableDecl *> &creees)
{
    std::vector<std::pair<const rt::db::TableDecl *, Table *>> aRemplir;
    for (const rt::db::TableDecl *d : tablesAvecRangees())
        if (std::find(creees.begin(), creees.end(), d) != creees.end())
            aRemplir.push_back({d, &tables[*d]});
    // No listed table was created, so there is no transaction and the result is empty.
    if (aRemplir.empty())
        return {};
    std::vector<Table *> ouvertes, toutes;
    for (auto &[decl, t] : aRemplir) {
        toutes.push_back(t);
        // Tables already open stay open afterwards; only the ones opened here are closed at the
        // end.
        if (!t->isOpen()) {
            if (t->open() != rt::db::kOk)
                return decl->label();
            ouvertes.push_back(t);
        }
    }
    QString echec;
    // A failed begin or commit has no single table to blame, so the first table's label stands for
    // it.
    if (tables.begin(toutes) != rt::db::kOk) {
        echec = aRemplir.front().first->label();
    } else {
        // The first table that fails stops the loop, and the rollback then undoes the rows of
        // every table, including those written before it.
        for (auto &[decl, t] : aRemplir)
            if (ecrireRangees(*decl, *t) != rt::db::kOk) {
                echec = decl->label();
                break;
            }
        if (echec.isEmpty()) {
            if (tables.commit() != rt::db::kOk)
                echec = aRemplir.front().first->label();
        } else {
            tables.rollback();
        }
    }
    for (Table *t : ouvertes)
        t->close();
    return echec;
}

} // namespace invoicing::comptes
