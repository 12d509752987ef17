// The ledger prints read back as PDFs on two years, the first closed:
// carried and running balances, account and journal totals, and the
// invariants that tie the ledger, the journals and the trial balance.
#include "invoicing/ledgers/balance.h"
#include "invoicing/ledgers/impressions.h"

#include "tests/invoicing/deux_exercices.h"
#include "tests/invoicing/dossier_compta.h"
#include "tests/invoicing/rapport_run.h"
#include "tests/support/pdf_tools.h"

#include <QFile>
#include <QRegularExpression>

using namespace invoicing::ledgers;
using testsupport::jourDe;

namespace {

class ImpressionsTest : public testsupport::DossierCompta {
protected:
    void SetUp() override
    {
        DossierCompta::SetUp();
        fixture = std::make_unique<testsupport::DeuxExercices>(data);
        data.row(common::PROPRIETAIRES(), {{"TITRE", "Elevage du Test"}});
        for (rt::db::Table *t : tables.openTables())
            t->close();
    }
    // Runs a print into a PDF and returns its text, blanks collapsed.
    QString imprimer(const std::function<rt::Task<rt::report::Result>(rt::Context &, common::impression::Sortie)> &r,
                     const QString &nom)
    {
        rt::report::Unattended ui;
        rt::report::SilentProgress progress;
        ui.fileName = folder.file(nom);
        const auto issue = testsupport::executerRapport(
            [&](rt::Context &c) { return r(c, common::impression::Sortie{&ui, &progress}); });
        EXPECT_TRUE(issue.result.output);
        EXPECT_TRUE(QFile::exists(ui.fileName));
        return testsupport::pdfText(ui.fileName).simplified();
    }
    // The totals of the lines "<libellé> débit crédit [solde]" of a text.
    static QMap<QString, QStringList> totaux(const QString &texte, const QString &libelle, bool cle = true)
    {
        QMap<QString, QStringList> out;
        static const QString m = QStringLiteral("(-?[\\d\\s\\x{a0}\\x{202f}]*\\d,\\d\\d)");
        const QRegularExpression re(libelle + (cle ? QStringLiteral(" (\\S+) ") : QStringLiteral("() ")) + m + QStringLiteral(" ") + m);
        for (auto it = re.globalMatch(texte); it.hasNext();) {
            const auto x = it.next();
            out.insert(x.captured(1), {x.captured(2).remove(QRegularExpression(QStringLiteral("\\s"))),
                                       x.captured(3).remove(QRegularExpression(QStringLiteral("\\s")))});
        }
        return out;
    }
    static QString sansBlancs(qint64 cents) { return montantEdite(cents).remove(QRegularExpression(QStringLiteral("\\s"))); }

    Periode annee2025{jourDe(2025, 1, 1), jourDe(2025, 12, 31)};
    std::unique_ptr<testsupport::DeuxExercices> fixture;
};

TEST_F(ImpressionsTest, GeneralLedgerCarriesRunsAndTotalsEachAccount)
{
    const QString t = imprimer(
        [this](rt::Context &c, common::impression::Sortie s) { return imprimerGrandLivre(c, annee2025, {}, s); },
        QStringLiteral("gl.pdf"));
    EXPECT_TRUE(t.contains("Grand-Livre")) << t.toStdString();
    EXPECT_TRUE(t.contains("Période du 01/01/2025 au 31/12/2025"));
    EXPECT_TRUE(t.contains("Edité par ZEMB-Elevage le"));
    EXPECT_TRUE(t.contains("Page 1"));
    // Bank: 1 000,00 / 300,00 carried, then on 03/03 -50,00 (ACH) and
    // +200,00 (T01): the account key orders a day's lines by journal.
    const QString m1000 = montantEdite(100000), m300 = montantEdite(30000), m700 = montantEdite(70000);
    EXPECT_TRUE(t.contains("5120000 Banque Solde antérieur " + m1000 + " " + m300 + " " + m700)) << t.toStdString();
    EXPECT_TRUE(t.contains("03/03/2025 ACH 2025-0003 Vermifuge " + montantEdite(5000) + " " + montantEdite(65000) +
                           " 03/03/2025 T01 2025-0002 Acompte Bella " + montantEdite(20000) + " " + montantEdite(85000)))
        << t.toStdString();
    // The closed year's result carries into 1200000; classes 6 and 7 carry nothing.
    EXPECT_TRUE(t.contains("1200000 Résultat de l'exercice (bénéfice) Solde antérieur 0,00 " + m700));
    EXPECT_FALSE(t.contains("6010000 Achats de marchandises Solde antérieur"));
    EXPECT_FALSE(t.contains("Ecriture de clôture"));

    // Each account's ledger totals are its trial-balance totals.
    ASSERT_TRUE(calculerBalance(tables, annee2025).ok());
    const auto parCompte = totaux(t, QStringLiteral("Total compte"));
    EXPECT_EQ(parCompte.size(), 5);
    rt::db::Table &b = tables[common::BALANCE()];
    b.set("KEY_COMPTE");
    int n = 0;
    while (b.next() == 0) {
        ++n;
        const QString c = b.text("COMPTE");
        EXPECT_EQ(parCompte.value(c), QStringList({sansBlancs(b.integer("TOTALDEBIT")), sansBlancs(b.integer("TOTALCREDIT"))}))
            << c.toStdString();
    }
    EXPECT_EQ(n, 5);
    EXPECT_EQ(totaux(t, QStringLiteral("Total général"), false).value(""), QStringList({sansBlancs(275000), sansBlancs(275000)}));
}

// From 01/03/2025, inside the year 2025 (2024 closed): the sale of
// 02/02/2025 is carried on 7010000 from the year's first day, an expense
// account without earlier line of the year carries zero, and no line of an
// earlier result not yet closed appears; the totals still balance.
TEST_F(ImpressionsTest, AGeneralLedgerFromInsideTheYearCarriesTheYearsIncomeAndExpenses)
{
    const Periode mars{jourDe(2025, 3, 1), jourDe(2025, 12, 31)};
    const QString t = imprimer(
        [&](rt::Context &c, common::impression::Sortie s) { return imprimerGrandLivre(c, mars, {}, s); },
        QStringLiteral("gl_mars.pdf"));
    const QString m500 = montantEdite(50000), zero = montantEdite(0);
    EXPECT_TRUE(t.contains("7010000 Ventes de chiots Solde antérieur " + zero + " " + m500 + " " + montantEdite(-50000) +
                           " Total compte 7010000 " + zero + " " + m500))
        << t.toStdString();
    EXPECT_TRUE(t.contains("6010000 Achats de marchandises Solde antérieur " + zero + " " + zero + " " + zero))
        << t.toStdString();
    EXPECT_FALSE(t.contains(QString::fromUtf8("non affecté"))) << t.toStdString();
    EXPECT_EQ(totaux(t, QStringLiteral("Total compte 7010000"), false).value(""), QStringList({"0,00", "500,00"}));
    const QStringList general = totaux(t, QStringLiteral("Total général"), false).value("");
    ASSERT_EQ(general.size(), 2);
    EXPECT_EQ(general[0], general[1]);
}

TEST_F(ImpressionsTest, JournalTotalsAreThePeriodMovementsOfTheLedger)
{
    const QString t = imprimer(
        [this](rt::Context &c, common::impression::Sortie s) { return imprimerJournal(c, annee2025, {}, s); },
        QStringLiteral("journal.pdf"));
    EXPECT_TRUE(t.contains("Journal")) << t.toStdString();
    EXPECT_TRUE(t.contains("ACH Achats")) << t.toStdString();
    // Date then piece order inside a journal; "OCL" is no journal of the period.
    EXPECT_LT(t.indexOf("ACH Achats"), t.indexOf("T01 Banque"));
    EXPECT_LT(t.indexOf("T01 Banque"), t.indexOf("VTE Ventes"));
    EXPECT_FALSE(t.contains("OCL"));
    const auto parJournal = totaux(t, QStringLiteral("Total journal"));
    EXPECT_EQ(parJournal.value("ACH"), QStringList({sansBlancs(5000), sansBlancs(5000)}));
    EXPECT_EQ(parJournal.value("T01"), QStringList({sansBlancs(20000), sansBlancs(20000)}));
    EXPECT_EQ(parJournal.value("VTE"), QStringList({sansBlancs(50000), sansBlancs(50000)}));

    // The grand totals are the ledger's movements of the period.
    Selection s(tables[common::LIGNECOMPTABILITE_ALIAS_2()], annee2025);
    Totaux mouvements;
    for (const char *c : {"1200000", "4110000", "5120000", "6010000", "7010000"})
        mouvements += *s.mouvements(QString::fromLatin1(c));
    EXPECT_EQ(totaux(t, QStringLiteral("Total général"), false).value(""),
              QStringList({sansBlancs(mouvements.debit), sansBlancs(mouvements.credit)}));
}

TEST_F(ImpressionsTest, TrialBalanceBalancesWithClassSubtotals)
{
    ASSERT_TRUE(calculerBalance(tables, annee2025).ok());
    for (rt::db::Table *x : tables.openTables())
        x->close();
    const QString t = imprimer(
        [this](rt::Context &c, common::impression::Sortie s) { return imprimerBalance(c, annee2025, s); },
        QStringLiteral("balance.pdf"));
    EXPECT_TRUE(t.contains("Balance générale")) << t.toStdString();
    const auto classes = totaux(t, QStringLiteral("Total classe"));
    EXPECT_EQ(classes.keys(), QStringList({"1", "4", "5", "6", "7"}));
    EXPECT_EQ(classes.value("5"), QStringList({sansBlancs(120000), sansBlancs(35000)}));
    const QStringList general = totaux(t, QStringLiteral("Total général"), false).value("");
    ASSERT_EQ(general.size(), 2);
    EXPECT_EQ(general[0], general[1]); // balanced entries: debits equal credits
    EXPECT_EQ(general[0], sansBlancs(275000));
}

} // namespace
