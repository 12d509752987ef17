// A fresh install: the starting rows of the first start, the model chart
// shipped with the program, and a first invoice with VAT posted on them.
#include "invoicing/accounts/donnees_depart.h"
#include "invoicing/bookkeeping/ecritures.h"
#include "invoicing/frame/exercice.h"
#include "invoicing/frame/invoicing_globals.h"
#include "invoicing/invoices/sauvegarde_facture.h"
#include "invoicing/invoices/transfert_facture.h"

#include "common/integrity/relations.h"
#include "common/tables/codes_tva.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "runtime/date.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"
#include "tests/support/kennel_data.h"
#include "tests/support/program_folder.h"

#include <QDate>
#include <QFile>
#include <gtest/gtest.h>

using invoicing::comptes::LigneModele;
using rt::db::Table;

namespace {

// Latin-1 conversion, used here for field names and ASCII codes.
QString s(const char *latin1) { return QString::fromLatin1(latin1); }
// UTF-8 conversion, used for the accented titles and labels the tests compare.
QString u(const char *utf8) { return QString::fromUtf8(utf8); }

class DonneesDepart : public ::testing::Test {
protected:
    // Order of setup: data folders first, then the breeding data, then the invoicing relations.
    // TearDown puts the breeding relations back and closes whatever the fixture's set opened.
    void SetUp() override
    {
        ASSERT_TRUE(rt::paths::ensureDataFolders());
        ASSERT_EQ(common::creerDonneesElevage(), 0);
        common::setProgramRelations(&common::relationsFacturation());
    }
    void TearDown() override
    {
        common::setProgramRelations(&common::relationsElevage());
        for (Table *t : tables.openTables())
            t->close();
    }
    // The first start's steps: the tables created, their rows, the year.
    void premierDemarrage()
    {
        // creerDonneesGestion fills creees with the declarations of the tables it has just
        // created. ecrireDonneesDeDepart writes starting rows only into those, as the last test
        // checks.
        std::vector<const rt::db::TableDecl *> creees;
        ASSERT_EQ(common::creerDonneesGestion(nullptr, &creees), 0);
        EXPECT_EQ(invoicing::comptes::ecrireDonneesDeDepart(tables, creees), QString());
        // The fiscal and year tables are opened if the previous steps left them closed.
        // lireFiscaliteEtExercice then reads them for 13/12/2026, which sets the globals checked
        // later: DERNIEREXERCICEUTILISE becomes 2026 and JOURNALVENTE becomes "VVT".
        for (const auto *d : {&common::FISCALITE(), &common::EXERCICESCOMPTABLES()})
            if (!tables[*d].isOpen()) {
                ASSERT_EQ(tables[*d].open(), 0);
            }
        ASSERT_EQ(invoicing::lireFiscaliteEtExercice(tables, QDate(2026, 12, 13)), QString());
    }
    // "code|text…" of every record of a table, in stored order.
    QStringList contenu(const rt::db::TableDecl &decl, const std::vector<const char *> &champs)
    {
        // Reads through a TableSet of its own, so the result reflects what is stored rather than
        // the fixture's buffers.
        rt::db::TableSet set;
        Table &t = set[decl];
        EXPECT_EQ(t.open(), 0);
        QStringList out;
        t.set(-1);
        while (t.next() == 0) {
            QStringList l;
            for (const char *c : champs)
                l << (s(c) == s("ID") ? QString::number(t.integer(s(c))) : t.text(s(c)).trimmed());
            out << l.join(u'|');
        }
        return out;
    }

    testsupport::TempProgramFolder folder;
    rt::db::TableSet tables;
};

} // namespace

// The shipped file in the import's own format: the classes, and the usual
// accounts with their seven digits, which make the starting chart.
TEST_F(DonneesDepart, TheShippedModelChart)
{
    QFile f(invoicing::comptes::kPlanModeleFourni);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const std::vector<LigneModele> modele = invoicing::comptes::lireFichierModele(f.readAll());
    QStringList classes;
    for (const LigneModele &l : modele) {
        EXPECT_FALSE(l.intitule.isEmpty()) << l.compte.toStdString();
        // Every model account begins with a class digit from 1 to 8. The one-character entries are
        // the classes themselves, and they must come in the order 1 to 8 with none missing.
        EXPECT_TRUE(l.compte.front() >= u'1' && l.compte.front() <= u'8') << l.compte.toStdString();
        if (l.compte.size() == 1)
            classes << l.compte;
    }
    EXPECT_EQ(classes, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
    QStringList comptes;
    // The starting chart is taken from the model, and its lines are compared as "number title".
    for (const LigneModele &l : invoicing::comptes::comptesDeDepart())
        comptes << l.compte + u' ' + l.intitule;
    for (const char *attendu : {"1200000 Résultat de l'exercice (bénéfice)", "4010000 Fournisseurs", "4110000 Clients",
                                "4456600 TVA déductible sur autres biens et services", "4457100 TVA collectée",
                                "5120000 Banque", "5300000 Caisse", "6010000 Achats d'aliments",
                                "6070000 Achats de marchandises", "7010000 Ventes de chiots",
                                "7060000 Prestations de services (saillies et pension)",
                                "7070000 Ventes de marchandises"})
        EXPECT_TRUE(comptes.contains(u(attendu))) << attendu;
}

// A year-end stock entry needs, beside each stock account, its variation
// account: on a fresh chart the stock left at the year's end is posted
// (stock debited, variation credited) with no account to create first.
TEST_F(DonneesDepart, AYearEndStockEntryPostsOnTheStartingChart)
{
    premierDemarrage();
    QStringList comptes;
    for (const LigneModele &l : invoicing::comptes::comptesDeDepart())
        comptes << l.compte + u' ' + l.intitule;
    for (const char *attendu : {"3100000 Stocks d'aliments et fournitures", "3700000 Stocks de marchandises",
                                "6031000 Variation des stocks d'aliments et fournitures",
                                "6037000 Variation des stocks de marchandises"})
        EXPECT_TRUE(comptes.contains(u(attendu))) << attendu;
    // fromUnits(c, 2) reads c as hundredths, so 42000 becomes 420,00.
    const auto cents = [](qint64 c) { return rt::Decimal::fromUnits(c, 2); };
    // Posted in OOD, a type-O journal of the starting data. The four lines balance: 420,00 +
    // 150,00 debit against the same amounts in credit.
    invoicing::compta::Ecriture e{2026, s("OOD"), QDate(2026, 12, 31), {}, {}};
    e.lignes = {{s("3100000"), cents(42000), cents(0), u("Stock final d'aliments")},
                {s("6031000"), cents(0), cents(42000), u("Stock final d'aliments")},
                {s("3700000"), cents(15000), cents(0), u("Stock final de marchandises")},
                {s("6037000"), cents(0), cents(15000), u("Stock final de marchandises")}};
    const invoicing::compta::Resultat r = invoicing::compta::passer(tables, e);
    EXPECT_TRUE(r.ok()) << r.texte.toStdString();
    // The stored lines keep the order of e.lignes.
    EXPECT_EQ(contenu(common::LIGNESCOMPTABILITE(), {"AFFECTATIONCOMPTE"}),
              (QStringList{"3100000", "6031000", "3700000", "6037000"}));
}

// From an empty folder: the first start writes the chart, its model, the
// journals with the year's sales journal, the VAT codes with their accounts;
// an invoice with a line at 20 % is then saved and posted.
TEST_F(DonneesDepart, AFirstStartCanPostAnInvoiceWithVat)
{
    premierDemarrage();
    // Only the treasury journals have an attached account, TBQ to the bank 5120000 and TCA to the
    // cash 5300000. The sales and purchase journals have none.
    EXPECT_EQ(contenu(common::JOURNAUX(), {"CODEJOURNAL", "TYPEJOURNAL", "COMPTERATTACHE"}),
              (QStringList{"VVT|V|", "AAC|A|", "TBQ|T|5120000", "TCA|T|5300000", "OOD|O|"}));
    EXPECT_EQ(contenu(common::CODESTVA(), {"ID", "LIBELLETVA", "COMPTE_TVA_DEBIT", "COMPTE_TVA_CREDIT"}),
              (QStringList{"1|Taux normal|4456600|4457100", u("2|Taux intermédiaire|4456600|4457100"),
                           u("3|Taux réduit|4456600|4457100"), "4|Taux particulier|4456600|4457100",
                           u("5|Exonéré||")}));
    EXPECT_EQ(contenu(common::LIVRAISONS(), {"LIVRAISON"}), QStringList{"PRIS A L'ELEVAGE"});
    EXPECT_EQ(contenu(common::BUT(), {"BUT"}), QStringList{"LA COMPAGNIE"});
    // The chart holds exactly the starting accounts, while the model holds more accounts to choose
    // from.
    EXPECT_EQ(contenu(common::PLANCOMPTABLE(), {"COMPTE"}).size(), qsizetype(invoicing::comptes::comptesDeDepart().size()));
    EXPECT_GT(contenu(common::PLANCOMPTABLEMODELE(), {"COMPTE"}).size(), contenu(common::PLANCOMPTABLE(), {"COMPTE"}).size());
    EXPECT_EQ(invoicing::DERNIEREXERCICEUTILISE, 2026);
    EXPECT_EQ(invoicing::JOURNALVENTE, s("VVT"));

    testsupport::KennelData data(tables);
    data.thirdParty({.id = 7, .nom = "Dupont", .more = {{"COMPTE", "4110000"}}});
    tables[common::TIERS()].close();
    common::CodesTva codes;
    ASSERT_EQ(common::CodesTva::lire(tables, codes), 0);
    // The same day premierDemarrage read the year for, so the invoice falls inside year 2026.
    const std::int32_t date = rt::date::fromYmd(2026, 12, 13);
    invoicing::DocumentFacture d;
    d.facture = tables[common::FACTURES()].record();
    d.facture->clear();
    d.facture->setText(s("LIB_FACT"), s("FACTURE"));
    d.facture->setInteger(s("NUM_CLI_FACT"), 7);
    d.facture->setInteger(s("DATE_FACT"), date);
    d.facture->setText(s("FICHIERORIGINE"), s("M"));
    d.facture->setInteger(s("ID_CHIEN"), 999999);
    d.facture->setText(s("FLAG_COMPTABILISATION"), s("N"));
    rt::db::Record ligne = tables[common::LIGNESFACTURES()].record();
    ligne.clear();
    (void)ligne.setDecimal(s("TOTAL_LIGNE_TTC"), rt::Decimal::fromUnits(12000, 2));
    (void)ligne.setDecimal(s("TAUX_TVA"), codes.code(1)->taux);
    ligne.setText(s("COMPTEVENTE"), s("7070000"));
    ligne.setText(s("FLAGCOMPTAB"), s("N"));
    d.lignes.push_back(ligne);
    // The transfer must be accepted before the save. Its prepared transfer is what
    // sauvegarderFacture posts.
    const auto p = invoicing::preparerTransfert(tables, *d.facture, d.lignes, codes);
    ASSERT_FALSE(p.refus) << p.refus->texte.toStdString();
    const auto r = invoicing::sauvegarderFacture(tables, {}, d, p.transfert, codes, date);
    ASSERT_TRUE(r.ok()) << r.tableEchec.toStdString();
    // The first posting of 2026 in VVT takes piece 2026-0001, and the lines are stored in the
    // order sales, VAT, customer.
    EXPECT_EQ(contenu(common::LIGNESCOMPTABILITE(), {"AFFECTATIONCOMPTE", "JOURNAL", "PIECE"}),
              (QStringList{"7070000|VVT|2026-0001", "4457100|VVT|2026-0001", "4110000|VVT|2026-0001"}));
}

// Only the tables created now get rows: a later start, or an erase that
// left a table empty, writes nothing.
TEST_F(DonneesDepart, OnlyTheTablesCreatedNowGetTheirRows)
{
    premierDemarrage();
    const QStringList journaux = contenu(common::JOURNAUX(), {"CODEJOURNAL"});
    std::vector<const rt::db::TableDecl *> creees;
    // A second start creates no table, so creees comes back empty, nothing is written and the
    // journals stay as they were.
    ASSERT_EQ(common::creerDonneesGestion(nullptr, &creees), 0);
    EXPECT_TRUE(creees.empty());
    EXPECT_EQ(invoicing::comptes::ecrireDonneesDeDepart(tables, creees), QString());
    EXPECT_EQ(contenu(common::JOURNAUX(), {"CODEJOURNAL"}), journaux);
    // A table emptied by the user stays empty.
    {
        // The VAT codes are emptied through a short-lived set, so that table is closed again when
        // the block ends.
        rt::db::TableSet set;
        Table &t = set[common::CODESTVA()];
        ASSERT_EQ(t.open(), 0);
        ASSERT_EQ(t.recreate(), 0);
    }
    // The emptied table already exists, so it is not reported as created and receives no starting
    // rows.
    ASSERT_EQ(common::creerDonneesGestion(nullptr, &creees), 0);
    EXPECT_EQ(invoicing::comptes::ecrireDonneesDeDepart(tables, creees), QString());
    EXPECT_TRUE(contenu(common::CODESTVA(), {"ID"}).isEmpty());
}
