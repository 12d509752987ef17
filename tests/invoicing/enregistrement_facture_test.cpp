// Saving a document whole in one transaction, without windows: numbering
// inside the transaction, a failure that leaves nothing and uses no number,
// the differences of lines and payments, a row changed elsewhere, and two
// connections saving at once.
#include "invoicing/invoices/enregistrement_facture.h"

#include "invoicing/invoices/exercice_clos.h"

#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "runtime/date.h"
#include "runtime/paths.h"
#include "runtime/storage/connection.h"
#include "runtime/storage/tableset.h"
#include "tests/support/kennel_data.h"
#include "tests/support/program_folder.h"

#include <gtest/gtest.h>
#include <set>
#include <thread>

using invoicing::DocumentFacture;
using invoicing::IssueEnregistrement;
using rt::db::Record;
using rt::db::Table;

namespace {

// Latin-1 to QString helper for field names and texts.
QString s(const char *latin1) { return QString::fromLatin1(latin1); }

class EnregistrementFacture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT in SetUp stops the test before its body runs if the data folders cannot be made.
        ASSERT_TRUE(rt::paths::ensureDataFolders());
        ASSERT_EQ(common::creerDonneesGestion(), 0);
        data.row(common::FACTURES(), {{"NUM_FACT", 41}, {"LIB_FACT", "FACTURE"}, {"TOTAL_FACT", 1000}});
        data.row(common::LIGNESFACTURES(), {{"ID", 7}, {"NUM_FACT", 41}, {"ARTICLE", "Ancienne"}});
        for (const auto *d : {&common::FACTURES(), &common::LIGNESFACTURES(), &common::REGLEMENTS()})
            tables[*d].close();
    }

    // Returns an empty record shaped like the table's rows, for building documents by hand.
    Record vide(const rt::db::TableDecl &decl)
    {
        Record r = tables[decl].record();
        r.clear();
        return r;
    }
    // A new invoice for client 3 dated day 80000, with two lines and two payments that carry no
    // invoice number, client or date of their own.
    DocumentFacture nouvelle()
    {
        DocumentFacture d;
        d.facture = vide(common::FACTURES());
        d.facture->setText(s("LIB_FACT"), s("FACTURE"));
        d.facture->setInteger(s("NUM_CLI_FACT"), 3);
        d.facture->setInteger(s("DATE_FACT"), 80000);
        d.facture->setInteger(s("TOTAL_FACT"), 50000);
        for (const char *article : {"Chiot", "Collier"}) {
            Record l = vide(common::LIGNESFACTURES());
            l.setText(s("ARTICLE"), s(article));
            d.lignes.push_back(l);
        }
        for (qint64 montant : {20000, 30000}) {
            Record p = vide(common::REGLEMENTS());
            p.setInteger(s("MONTANT"), montant);
            d.reglements.push_back(p);
        }
        return d;
    }
    // Counts, by a full scan through a fresh TableSet, the rows whose `champ` equals `numero`; the
    // bool adds 1 for each match.
    qint64 lignesDe(const rt::db::TableDecl &decl, const char *champ, qint64 numero)
    {
        rt::db::TableSet set;
        Table &t = set[decl];
        EXPECT_EQ(t.open(), 0);
        qint64 n = 0;
        t.set();
        while (t.next() == rt::db::kOk)
            n += t.integer(s(champ)) == numero;
        return n;
    }

    // Declared first, so the folder outlives the tables built after it.
    testsupport::TempProgramFolder folder;
    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
};

} // namespace

TEST_F(EnregistrementFacture, NewDocumentTakesTheNextNumberWithItsLinesAndPayments)
{
    const auto r = invoicing::enregistrerFacture(tables, {}, nouvelle());
    ASSERT_TRUE(r.ok()) << r.code;
    // 42 is one past the seeded 41.
    EXPECT_EQ(r.numero, 42);
    const auto lu = invoicing::lireDocumentFacture(tables, 42);
    ASSERT_TRUE(lu);
    ASSERT_EQ(lu->lignes.size(), 2u);
    EXPECT_EQ(lu->lignes[0].integer(s("ID")), 8);
    EXPECT_EQ(lu->lignes[1].integer(s("ID")), 9);
    ASSERT_EQ(lu->reglements.size(), 2u);
    // The payments were built without client or date, so the save copies NCLIENT and DATEFACTURE
    // from the header.
    EXPECT_EQ(lu->reglements[0].integer(s("NCLIENT")), 3);
    EXPECT_EQ(lu->reglements[0].integer(s("DATEFACTURE")), 80000);
}

TEST_F(EnregistrementFacture, AFailureOnTheLastWriteLeavesNothingAndUsesNoNumber)
{
    int appels = 0;
    // The hook runs after the document's writes, inside the transaction, with the number being
    // used. Returning kDriver makes that last write fail.
    const auto echoue = invoicing::enregistrerFacture(tables, {}, nouvelle(), [&](rt::db::TableSet &, qint32 numero) {
        ++appels;
        EXPECT_EQ(numero, 42);
        return int(rt::db::kDriver);
    });
    // The hook ran exactly once, so the failure was not retried.
    EXPECT_EQ(appels, 1);
    EXPECT_EQ(echoue.issue, IssueEnregistrement::Echec);
    EXPECT_FALSE(invoicing::lireDocumentFacture(tables, 42));
    EXPECT_EQ(lignesDe(common::LIGNESFACTURES(), "NUM_FACT", 42), 0);
    EXPECT_EQ(lignesDe(common::REGLEMENTS(), "NFACTURE", 42), 0);

    // The next save gets 42 again: the failed save used no number.
    const auto r = invoicing::enregistrerFacture(tables, {}, nouvelle());
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.numero, 42);
}

TEST_F(EnregistrementFacture, ChangedRemovedAndNewLinesAreWrittenAsTheirDifferences)
{
    const auto lu = invoicing::lireDocumentFacture(tables, 41);
    ASSERT_TRUE(lu);
    DocumentFacture doc = *lu;
    doc.lignes.clear(); // line 7 removed
    doc.lignes.push_back(vide(common::LIGNESFACTURES()));
    doc.lignes.back().setText(s("ARTICLE"), s("Nouvelle"));
    doc.facture->setInteger(s("TOTAL_FACT"), 2000);
    const auto r = invoicing::enregistrerFacture(tables, *lu, doc);
    ASSERT_TRUE(r.ok()) << r.code;
    EXPECT_EQ(r.numero, 41);
    const auto apres = invoicing::lireDocumentFacture(tables, 41);
    ASSERT_EQ(apres->lignes.size(), 1u);
    EXPECT_EQ(apres->lignes[0].text(s("ARTICLE")).trimmed(), s("Nouvelle"));
    // The new line takes ID 8, not the removed line's 7.
    EXPECT_EQ(apres->lignes[0].integer(s("ID")), 8);
    EXPECT_EQ(apres->facture->integer(s("TOTAL_FACT")), 2000);
}

TEST_F(EnregistrementFacture, ARowChangedElsewhereStopsTheSaveWithNothingWritten)
{
    const auto lu = invoicing::lireDocumentFacture(tables, 41);
    ASSERT_TRUE(lu);
    {
        // Another station changes line 7 meanwhile.
        rt::db::TableSet autre(std::make_shared<rt::db::Connection>());
        Table &t = autre[common::LIGNESFACTURES()];
        ASSERT_EQ(t.open(), 0);
        t.setInteger(s("ID"), 7);
        ASSERT_EQ(t.get(s("K_ID")), 0);
        t.setText(s("ARTICLE"), s("Ailleurs"));
        ASSERT_EQ(t.put(), 0);
    }
    DocumentFacture doc = *lu;
    doc.lignes[0].setText(s("ARTICLE"), s("Ici"));
    doc.facture->setInteger(s("TOTAL_FACT"), 3000);
    const auto r = invoicing::enregistrerFacture(tables, *lu, doc);
    EXPECT_EQ(r.issue, IssueEnregistrement::ModifieAilleurs);
    const auto apres = invoicing::lireDocumentFacture(tables, 41);
    EXPECT_EQ(apres->lignes[0].text(s("ARTICLE")).trimmed(), s("Ailleurs"));
    // Neither the changed line nor the header total 3000 was written.
    EXPECT_EQ(apres->facture->integer(s("TOTAL_FACT")), 1000);
}

TEST_F(EnregistrementFacture, TwoConnectionsSavingAtOnceShareNoNumber)
{
    const DocumentFacture doc = nouvelle();
    // One vector per thread, so the threads never push into the same container.
    std::vector<qint32> numeros[2];
    auto enregistrer = [&doc](std::vector<qint32> *out) {
        // Each thread saves through its own TableSet on its own Connection.
        rt::db::TableSet propres(std::make_shared<rt::db::Connection>());
        for (int i = 0; i < 50; ++i) {
            const auto r = invoicing::enregistrerFacture(propres, {}, doc);
            if (r.ok())
                out->push_back(r.numero);
        }
    };
    std::thread a(enregistrer, &numeros[0]);
    std::thread b(enregistrer, &numeros[1]);
    a.join();
    b.join();
    std::set<qint32> tous(numeros[0].begin(), numeros[0].end());
    tous.insert(numeros[1].begin(), numeros[1].end());
    // Only successful saves are recorded, so 100 means none of the 100 failed.
    EXPECT_EQ(numeros[0].size() + numeros[1].size(), 100u);
    ASSERT_EQ(tous.size(), 100u);
    EXPECT_EQ(*tous.begin(), 42);
    // 100 distinct numbers running from 42 to 141 (42 + 99) leave no gap.
    EXPECT_EQ(*tous.rbegin(), 141);
    EXPECT_EQ(lignesDe(common::LIGNESFACTURES(), "NUM_FACT", 141), 2);
}

TEST_F(EnregistrementFacture, AClosedFiscalYearRefusesTheDateAgainAtTheSave)
{
    // These year rows have no DATEDEBUT or DATEFIN. The 2023 row still refuses a June 2023 date,
    // and years with no row at all are never refused.
    data.row(common::EXERCICESCOMPTABLES(), {{"ANNEE", 2023}, {"FLAGCLOTURE", "O"}});
    data.row(common::EXERCICESCOMPTABLES(), {{"ANNEE", 2025}, {"FLAGCLOTURE", "N"}});
    tables[common::EXERCICESCOMPTABLES()].close();
    const auto jour = [](int annee) { return rt::date::fromQDate(QDate(annee, 6, 1)); };
    const struct {
        int annee;
        const char *refus; // nullptr: open
    } cas[] = {
        {2022, nullptr}, // no year holds it: no closed year's
        {2023, "O - 2023|Cet exercice est clôturé!||Vous ne pouvez plus y créer de factures."},
        {2024, nullptr},
        {2025, nullptr},
        {2026, nullptr}, // no year holds it
    };
    for (const auto &c : cas) {
        const auto refus = invoicing::refusExerciceClos(tables, jour(c.annee));
        EXPECT_EQ(refus.value_or(QString()), c.refus ? QString::fromUtf8(c.refus) : QString()) << c.annee;
    }

    // A save dated in the closed year is refused again at save time, with the same text, and no
    // invoice 42 is stored.
    DocumentFacture doc = nouvelle();
    doc.facture->setInteger(s("DATE_FACT"), jour(2023));
    const auto r = invoicing::enregistrerFacture(tables, {}, doc);
    EXPECT_EQ(r.issue, IssueEnregistrement::ExerciceClos);
    EXPECT_TRUE(r.refus.startsWith(QStringLiteral("O - 2023|")));
    EXPECT_FALSE(invoicing::lireDocumentFacture(tables, 42));
}

TEST_F(EnregistrementFacture, APostedInvoiceIsNeverChanged)
{
    // FLAG_COMPTABILISATION "O" marks invoice 43 as posted.
    data.row(common::FACTURES(), {{"NUM_FACT", 43}, {"FLAG_COMPTABILISATION", "O"}, {"TOTAL_FACT", 1000}});
    tables[common::FACTURES()].close();
    const auto lu = invoicing::lireDocumentFacture(tables, 43);
    ASSERT_TRUE(lu);
    DocumentFacture doc = *lu;
    doc.facture->setInteger(s("TOTAL_FACT"), 9000);
    const auto r = invoicing::enregistrerFacture(tables, *lu, doc);
    EXPECT_EQ(r.issue, IssueEnregistrement::Comptabilisee);
    EXPECT_EQ(r.refus, QStringLiteral("Modification interdite!"));
    // The stored total is still 1000, so the refused change wrote nothing.
    EXPECT_EQ(invoicing::lireDocumentFacture(tables, 43)->facture->integer(s("TOTAL_FACT")), 1000);
}
