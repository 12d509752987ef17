// The statements of results: the four work tables filled from the entry
// lines, their printed statements grouped by sub-class, and the window.
#include "invoicing/ledgers/balance.h"
#include "invoicing/ledgers/resultats.h"
#include "invoicing/ledgers/resultats_fenetre.h"
#include "invoicing/ledgers/selection.h"

#include "invoicing/frame/invoicing_globals.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "runtime/date.h"
#include "runtime/list/memory_list.h"
#include "runtime/paths.h"
#include "runtime/report/progress.h"
#include "runtime/report/ui.h"
#include "tests/invoicing/dossier_compta.h"
#include "tests/invoicing/deux_exercices.h"
#include "tests/support/close_contexts.h"
#include "tests/support/layout_check.h"
#include "tests/support/list_models.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/qt_print.h"
#include "tests/support/wait.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <optional>

#include <gtest/gtest.h>

using namespace invoicing::ledgers;
using rt::db::Table;
using testsupport::jourDe;

namespace {

// A short UTF-8 conversion for the accented expected texts.
QString u(const char *s) { return QString::fromUtf8(s); }

// A calendar year as a fiscal year, from 1 January to 31 December.
PeriodeExercice exercice(int annee) { return {annee, jourDe(annee, 1, 1), jourDe(annee, 12, 31)}; }

// One record of a work table: "compte sc d0/c0/s0 d/c/s".
QStringList contenu(rt::db::TableSet &tables, Etat etat)
{
    // The statement's work table, opened if the fill left it closed. Its records are read in
    // KEY_COMPTABILISATION order, which is the order of the expected lists.
    Table &t = tables[tableEtat(etat)];
    if (!t.isOpen()) {
        EXPECT_EQ(t.open(), 0);
    }
    QStringList l;
    t.set(QStringLiteral("KEY_COMPTABILISATION"));
    // next() returns 0 while records remain.
    while (t.next() == 0) {
        // Decimals print with a comma and two places, as 1000,00. The fields ending in 0 are N-1
        // and come before the N fields.
        const auto d = [&](const char *f) { return t.record().decimal(QString::fromLatin1(f)).toString(); };
        l << QStringLiteral("%1 %2 %3/%4/%5 %6/%7/%8")
                 .arg(t.text("COMPTABILISATION").trimmed(), t.text("SOUSCLASSE").trimmed(), d("TOTALDEBIT0"),
                      d("TOTALCREDIT0"), d("TOTALSOLDE0"), d("TOTALDEBIT"), d("TOTALCREDIT"), d("TOTALSOLDE"));
        // Every record must carry a fiscal year above zero.
        EXPECT_GT(t.integer("EXERCICECOMPTABLE"), 0);
    }
    return l;
}

TEST(ResultatsRegles, AccountsBelongToTheirStatementByClass)
{
    // Class 6 belongs to charges and class 7 to income. Class 5 belongs to both treasury and the
    // balance sheet, and classes 1 and 4 only to the balance sheet. Class 8, an empty number or a
    // letter belongs to none.
    const struct {
        const char *compte;
        bool charges, produits, tresorerie, bilan;
    } cas[] = {
        {"6010000", true, false, false, false}, {"7010000", false, true, false, false},
        {"5120000", false, false, true, true},  {"1200000", false, false, false, true},
        {"4110000", false, false, false, true}, {"8010000", false, false, false, false},
        {"", false, false, false, false},       {"A000000", false, false, false, false},
    };
    for (const auto &c : cas) {
        const QString compte = QString::fromLatin1(c.compte);
        EXPECT_EQ(dansEtat(Etat::Charges, compte), c.charges) << c.compte;
        EXPECT_EQ(dansEtat(Etat::Produits, compte), c.produits) << c.compte;
        EXPECT_EQ(dansEtat(Etat::Tresorerie, compte), c.tresorerie) << c.compte;
        EXPECT_EQ(dansEtat(Etat::Bilan, compte), c.bilan) << c.compte;
    }
    // The sub-class is the first three characters, or the whole number when it is shorter.
    EXPECT_EQ(sousClasse(QStringLiteral("6011000")), QStringLiteral("601"));
    EXPECT_EQ(sousClasse(QStringLiteral("60")), QStringLiteral("60"));
    // The closing journal OCL is not counted in a period, while VTE is.
    EXPECT_FALSE(compteDansPeriode(QStringLiteral("OCL")));
    EXPECT_TRUE(compteDansPeriode(QStringLiteral("VTE")));
}

TEST(ResultatsRegles, TheYearBeforeHasTheSameDates)
{
    // 29 February 2024 has no match in 2023, so the start falls back to 28 February; the end keeps
    // 30 April.
    const PeriodeExercice p{2024, jourDe(2024, 2, 29), jourDe(2024, 4, 30)};
    const PeriodeExercice a = p.precedente();
    EXPECT_EQ(a.annee, 2023);
    EXPECT_EQ(a.du, jourDe(2023, 2, 28));
    EXPECT_EQ(a.au, jourDe(2023, 4, 30));
}

TEST(ResultatsRegles, TheBalanceSheetLeavesOutAccountsWhoseTotalsAreEqual)
{
    // Montants holds a debit then a credit, and soldeCredit is credit minus debit, so 5120000 at
    // {700, 0} prints -700.
    const std::map<QString, Montants> n{
        {"4110000", {1000, 1000}}, {"5120000", {700, 0}}, {"6010000", {5, 0}}, {"6020000", {0, 0}}};
    const std::map<QString, Montants> n1{{"4010000", {0, 30}}, {"4110000", {10, 0}}, {"7010000", {0, 9}}};
    const auto comptes = [](const std::vector<CompteEtat> &l) {
        QStringList s;
        for (const CompteEtat &c : l)
            s << QStringLiteral("%1 %2 %3").arg(c.compte).arg(c.n.soldeCredit()).arg(c.n1.soldeCredit());
        return s;
    };
    // In the balance sheet an account with lines only a year earlier has
    // equal (zero) totals in the year: no record. Elsewhere it is there, N
    // at zero; an account without any amount is not.
    EXPECT_EQ(comptes(comptesEtat(Etat::Bilan, n, n1)), (QStringList{"5120000 -700 0"}));
    // Treasury keeps only class 5, and charges keep only class 6, dropping 6020000 with no amount.
    // Income keeps 7010000 from its N-1 amount alone.
    EXPECT_EQ(comptes(comptesEtat(Etat::Tresorerie, n, n1)), (QStringList{"5120000 -700 0"}));
    EXPECT_EQ(comptes(comptesEtat(Etat::Charges, n, n1)), (QStringList{"6010000 -5 0"}));
    EXPECT_EQ(comptes(comptesEtat(Etat::Produits, n, n1)), (QStringList{"7010000 0 9"}));
}

// Works on an accounting folder holding the two fiscal years written by DeuxExercices. The globals
// for the last year used, the dates and the accounting path are set before each test and reset
// after it.
class ResultatsTest : public testsupport::DossierCompta {
protected:
    void SetUp() override
    {
        DossierCompta::SetUp();
        exercices.emplace(data);
        // The window and menu tests take 2025 as their year through this global.
        invoicing::DERNIEREXERCICEUTILISE = 2025;
        invoicing::DATE_DEBUT = invoicing::DATE_FIN = 0;
        invoicing::CHEMINCOMPTA.clear();
    }
    void TearDown() override
    {
        // Every context a test started must be closed before the folder is torn down.
        EXPECT_TRUE(testsupport::closeContexts(contexts));
        invoicing::DERNIEREXERCICEUTILISE = 0;
        invoicing::DATE_DEBUT = invoicing::DATE_FIN = 0;
        invoicing::CHEMINCOMPTA.clear();
        DossierCompta::TearDown();
    }
    // Adds entries to the model chart; their INTITULE titles the groups of the printed statements.
    void modele(std::initializer_list<std::pair<const char *, const char *>> entrees)
    {
        for (const auto &[c, t] : entrees)
            data.row(common::PLANCOMPTABLEMODELE(), {{"COMPTE", c}, {"INTITULE", u(t)}});
    }
    // The movements of an account over a period, as the ledger reads them.
    Totaux grandLivre(const PeriodeExercice &p, const QString &compte)
    {
        // The alias table of the entry lines, opened on the first call and kept open for later
        // calls.
        Table &lignes = tables[common::LIGNECOMPTABILITE_ALIAS_2()];
        if (!lignes.isOpen()) {
            EXPECT_EQ(lignes.open(), 0);
        }
        // A selection limited to the period's dates; an account with no movement gives zero
        // totals.
        Selection s(lignes, Periode{p.du, p.au});
        return s.mouvements(compte).value_or(Totaux{});
    }

    std::optional<testsupport::DeuxExercices> exercices; // written once the data files exist
    rt::Contexts contexts;
};

TEST_F(ResultatsTest, TheClosedYearsResultIsItsClosingResultLine)
{
    // An empty string from remplirResultats means the fill succeeded; any text is an error
    // message.
    ASSERT_EQ(remplirResultats(tables, exercice(2024)), QString());
    // The closing journal is left out: the income statement shows the year.
    EXPECT_EQ(contenu(tables, Etat::Charges), (QStringList{"6010000 601 0,00/0,00/0,00 300,00/0,00/-300,00"}));
    EXPECT_EQ(contenu(tables, Etat::Produits), (QStringList{"7010000 701 0,00/0,00/0,00 0,00/1000,00/1000,00"}));
    EXPECT_EQ(contenu(tables, Etat::Tresorerie), (QStringList{"5120000 512 0,00/0,00/0,00 1000,00/300,00/-700,00"}));
    // 4110000 is settled (1000,00 each side): no balance-sheet record, while
    // the trial balance has one.
    EXPECT_EQ(contenu(tables, Etat::Bilan), (QStringList{"5120000 512 0,00/0,00/0,00 1000,00/300,00/-700,00"}));
    // The trial balance over 2024 still has 4110000, at 1000,00 on each side.
    ASSERT_TRUE(calculerBalance(tables, Periode{jourDe(2024, 1, 1), jourDe(2024, 12, 31)}).ok());
    Table &balance = tables[common::BALANCE()];
    // The record is cleared before the key is set, so the lookup goes by COMPTE alone.
    balance.record().clear();
    balance.setText("COMPTE", "4110000");
    ASSERT_EQ(balance.get("KEY_COMPTE"), 0);
    EXPECT_EQ(balance.record().decimal("TOTALDEBIT").toString(), QStringLiteral("1000,00"));
    EXPECT_EQ(balance.record().decimal("TOTALCREDIT").toString(), QStringLiteral("1000,00"));

    // The closing's result line: 1200000 credited by the closing journal.
    Table &l = data.table(common::LIGNESCOMPTABILITE());
    rt::Decimal ligneResultat;
    // set(-1) and then next() walk every line from the start; the last OCL line on 1200000 is
    // kept.
    l.set(-1);
    while (l.next() == 0)
        if (l.text("JOURNAL").trimmed() == u"OCL" && l.text("AFFECTATIONCOMPTE").trimmed() == u"1200000")
            ligneResultat = l.record().decimal("MONTANTENTREE");
    // The year's result equals the closing's result line: 1000,00 of income less 300,00 of expense
    // gives 700,00.
    EXPECT_EQ(resultatExercice(tables).n, ligneResultat);
    EXPECT_EQ(resultatExercice(tables).n.toString(), QStringLiteral("700,00"));
}

TEST_F(ResultatsTest, ExpenseAndIncomeTotalsAreTheLedgersAndNMinusOneTheSameDatesAYearEarlier)
{
    // January to April: a year earlier the sale of 10/03/2024 falls in, the
    // expense of 05/05/2024 does not.
    const PeriodeExercice p{2025, jourDe(2025, 1, 1), jourDe(2025, 4, 30)};
    ASSERT_EQ(remplirResultats(tables, p), QString());
    EXPECT_EQ(contenu(tables, Etat::Charges), (QStringList{"6010000 601 0,00/0,00/0,00 50,00/0,00/-50,00"}));
    EXPECT_EQ(contenu(tables, Etat::Produits), (QStringList{"7010000 701 0,00/1000,00/1000,00 0,00/500,00/500,00"}));
    // For both accounts, the N totals must equal the ledger's movements over p, and the N-1 totals
    // those over the same dates a year earlier.
    for (const auto &[etat, compte] : {std::pair{Etat::Charges, "6010000"}, std::pair{Etat::Produits, "7010000"}}) {
        Table &t = tables[tableEtat(etat)];
        t.record().clear();
        t.setText("COMPTABILISATION", QString::fromLatin1(compte));
        ASSERT_EQ(t.get("KEY_COMPTABILISATION"), 0);
        const Totaux n = grandLivre(p, QString::fromLatin1(compte));
        const Totaux n1 = grandLivre(p.precedente(), QString::fromLatin1(compte));
        EXPECT_EQ(t.integer("TOTALDEBIT"), n.debit) << compte;
        EXPECT_EQ(t.integer("TOTALCREDIT"), n.credit) << compte;
        EXPECT_EQ(t.integer("TOTALDEBIT0"), n1.debit) << compte;
        EXPECT_EQ(t.integer("TOTALCREDIT0"), n1.credit) << compte;
    }
    // The balance sheet carries every earlier line, the 2024 closing's
    // result on 1200000 among them.
    EXPECT_EQ(contenu(tables, Etat::Bilan),
              (QStringList{"1200000 120 0,00/0,00/0,00 0,00/700,00/700,00",
                           "4110000 411 1000,00/1000,00/0,00 1500,00/1200,00/-300,00",
                           "5120000 512 1000,00/0,00/-1000,00 1200,00/350,00/-850,00"}));
    // 500,00 of income less 50,00 of expense gives 450,00. N-1, over January to April 2024, holds
    // only the 1000,00 sale.
    EXPECT_EQ(resultatExercice(tables).n.toString(), QStringLiteral("450,00"));
    EXPECT_EQ(resultatExercice(tables).n1.toString(), QStringLiteral("1000,00"));
}

TEST_F(ResultatsTest, EachFillReplacesTheTablesWhole)
{
    // A stale 2019 record in the first work table must not survive a fill.
    data.row(common::TAMPON1(), {{"EXERCICECOMPTABLE", 2019}, {"COMPTABILISATION", "6990000"}, {"SOUSCLASSE", "699"}});
    ASSERT_EQ(remplirResultats(tables, exercice(2025)), QString());
    // Filling twice gives one record with single totals, not doubled ones.
    ASSERT_EQ(remplirResultats(tables, exercice(2025)), QString());
    EXPECT_EQ(contenu(tables, Etat::Charges), (QStringList{"6010000 601 300,00/0,00/-300,00 50,00/0,00/-50,00"}));
    Table &t = tables[common::TAMPON1()];
    // The only record left is the fill's own, for 2025.
    t.set(-1);
    ASSERT_EQ(t.next(), 0);
    EXPECT_EQ(t.integer("EXERCICECOMPTABLE"), 2025);
}

TEST_F(ResultatsTest, AFillThatCannotWriteChangesNone)
{
    ASSERT_EQ(remplirResultats(tables, exercice(2024)), QString());
    const QStringList charges = contenu(tables, Etat::Charges), bilan = contenu(tables, Etat::Bilan);
    // Another program is writing the last of the four tables.
    rt::db::TableSet autre{std::make_shared<rt::db::Connection>()};
    Table &t = autre[common::TAMPON4()];
    ASSERT_EQ(t.open(), 0);
    ASSERT_EQ(autre.begin({&t}), 0);
    t.record().clear();
    t.setText("COMPTABILISATION", "1010000");
    t.setText("SOUSCLASSE", "101");
    ASSERT_EQ(t.add(), 0);
    // The fill returns a message. Once the other transaction is rolled back, Charges and Bilan
    // still hold what the 2024 fill wrote.
    EXPECT_FALSE(remplirResultats(tables, exercice(2025)).isEmpty());
    autre.rollback();
    EXPECT_EQ(contenu(tables, Etat::Charges), charges);
    EXPECT_EQ(contenu(tables, Etat::Bilan), bilan);
}

TEST_F(ResultatsTest, AGroupIsTitledByTheModelEntryOfExactlyItsNumber)
{
    // 601 is entered twice, and the first entry titles the group. 6011 does not title 601, and 6
    // does not title 60.
    modele({{"6", "Comptes de charges"}, {"60", "Achats"}, {"601", "Achats stockés - Matières premières"},
            {"601", "Doublon"}, {"6011", "Sous-compte"}, {"41", "Clients et comptes rattachés"}});
    Table &m = data.table(common::PLANCOMPTABLEMODELE());
    EXPECT_EQ(titreSousClasse(m, QStringLiteral("601")), u("Achats stockés - Matières premières"));
    // 411 has only its parent 41 in the model, so it gets no title; an empty number gets none
    // either.
    EXPECT_EQ(titreSousClasse(m, QStringLiteral("411")), QString());
    EXPECT_EQ(titreSousClasse(m, QStringLiteral("60")), u("Achats"));
    EXPECT_EQ(titreSousClasse(m, QString()), QString());
}

// Runs the printing and then sets *fini, so the test can wait for it to finish.
rt::Task<> imprimer(rt::Context &ctx, Impression quoi, PeriodeExercice p, common::impression::Sortie sortie,
                    bool *fini)
{
    co_await imprimerResultats(ctx, quoi, p, sortie);
    *fini = true;
}

TEST_F(ResultatsTest, TheThreeStatementsPrintGroupTitlesAndTotals)
{
    modele({{"601", "Achats stockés - Matières premières"}, {"51", "Banques"}, {"411", "Clients"}});
    // An ACH line of 1234 hundredths on 6020000 in 2025 makes a second charge group, 602, which
    // has no model title.
    data.row(common::LIGNESCOMPTABILITE(), {{"ID", 100},
                                            {"EXERCICECOMPTABLE", 2025},
                                            {"JOURNAL", "ACH"},
                                            {"AFFECTATIONCOMPTE", "6020000"},
                                            {"DATEMOUVEMENT", jourDe(2025, 6, 1)},
                                            {"MONTANTSORTIE", 1234}});
    ASSERT_EQ(remplirResultats(tables, exercice(2025)), QString());
    rt::report::Unattended ui;
    rt::report::SilentProgress progress;
    // Each statement goes to its own file named after the enum value. The test waits up to 20
    // seconds for the printing to finish and its context to end, then reads the text with its
    // spaces simplified.
    const auto imprimerPdf = [&](Impression quoi) {
        ui.fileName = folder.file(QStringLiteral("etat%1.pdf").arg(int(quoi)));
        bool fini = false;
        contexts.start([&](rt::Context &c) { return imprimer(c, quoi, exercice(2025), {&ui, &progress}, &fini); });
        EXPECT_TRUE(testsupport::waitUntil([&] { return fini && contexts.count() == 0; }, 20000));
        return testsupport::pdfText(ui.fileName).simplified();
    };

    const QString charges = imprimerPdf(Impression::Charges);
    // The charges total is 50,00 plus 12,34, so 62,34; N-1 is the 300,00 of 2024.
    for (const char *attendu :
         {"Compte de résultat : charges", "Exercice 2025 : du 01/01/2025 au 31/12/2025",
          "Exercice N-1 : du 01/01/2024 au 31/12/2024", "601 Achats stockés - Matières premières",
          "6010000 Achats de marchandises 50,00 0,00 -50,00 300,00 0,00 -300,00",
          "Total 601 50,00 0,00 -50,00 300,00 0,00 -300,00", "6020000 12,34 0,00 -12,34 0,00 0,00 0,00",
          "Total 602 12,34 0,00 -12,34", "Total des charges 62,34 0,00 -62,34 300,00 0,00 -300,00",
          "Edité par ZEMB-Elevage le", "Page 1"})
        EXPECT_TRUE(charges.contains(u(attendu))) << attendu << "\n" << charges.toStdString();
    // 602 has no model entry: its title is blank, the next text is the account.
    EXPECT_TRUE(charges.contains(u("-300,00 602 6020000"))) << charges.toStdString();

    // Income 701 is 500,00 in N and 1 000,00 in N-1, printed with a space between thousands.
    const QString produits = imprimerPdf(Impression::Produits);
    for (const char *attendu : {"Compte de résultat : produits", "701 7010000 Ventes de chiots",
                                "Total 701 0,00 500,00 500,00 0,00 1 000,00 1 000,00",
                                "Total des produits 0,00 500,00 500,00 0,00 1 000,00 1 000,00"})
        EXPECT_TRUE(produits.contains(u(attendu))) << attendu << "\n" << produits.toStdString();

    // The balance-sheet total adds the three records: N debit 0 + 1500 + 1200 = 2 700,00, credit
    // 700 + 1200 + 350 = 2 250,00, balance -450,00. N-1 gives 2 000,00, 1 300,00 and -700,00.
    const QString bilan = imprimerPdf(Impression::Bilan);
    for (const char *attendu : {"Bilan", "411 Clients 4110000 Clients", "512 5120000 Banque",
                                "Total 120 0,00 700,00 700,00", "Total du bilan 2 700,00 2 250,00 -450,00 2 000,00 1 300,00 -700,00"})
        EXPECT_TRUE(bilan.contains(u(attendu))) << attendu << "\n" << bilan.toStdString();
    // These are the metadata of the last file written, the balance sheet.
    const auto info = testsupport::pdfInfo(ui.fileName);
    EXPECT_EQ(info.value(QStringLiteral("Creator")), u("zembinvoice"));
    EXPECT_EQ(info.value(QStringLiteral("Subject")), u("Impression_Bilan"));
}

// From 01/03/2025, inside the year 2025 (2024 closed): the statements are
// the year's, its sale of 02/02/2025 among its income, and the balance
// sheet has no line of an earlier result not yet closed; its balance is the
// year's result, the income statements' (450,00).
TEST_F(ResultatsTest, APeriodInsideTheYearKeepsTheYearsIncomeInTheIncomeStatement)
{
    // This period starts inside 2025 and runs to the end of the year.
    const PeriodeExercice p{2025, jourDe(2025, 3, 1), jourDe(2025, 12, 31)};
    ASSERT_EQ(remplirResultats(tables, p), QString());
    EXPECT_EQ(contenu(tables, Etat::Produits), (QStringList{"7010000 701 0,00/1000,00/1000,00 0,00/500,00/500,00"}));
    EXPECT_EQ(contenu(tables, Etat::Charges), (QStringList{"6010000 601 300,00/0,00/-300,00 50,00/0,00/-50,00"}));
    EXPECT_EQ(contenu(tables, Etat::Bilan),
              (QStringList{"1200000 120 0,00/0,00/0,00 0,00/700,00/700,00",
                           "4110000 411 1000,00/1000,00/0,00 1500,00/1200,00/-300,00",
                           "5120000 512 1000,00/300,00/-700,00 1200,00/350,00/-850,00"}));
    // The balance sheet's result matches the income statements: 500,00 less 50,00 is 450,00.
    EXPECT_EQ(resultatExercice(tables).n.toString(), QStringLiteral("450,00"));
}

// While 2024 is open its result is on a line of its own, titled on the
// printed balance sheet and in the window, whole there at the window's
// opening size.
TEST_F(ResultatsTest, TheBalanceSheetTitlesTheLineOfAnEarlierResultNotYetClosed)
{
    // Removes the 2024 closing, so 2024's result is not carried to 1200000 and stays on a line of
    // its own.
    exercices->oterCloture();
    ASSERT_EQ(remplirResultats(tables, exercice(2025)), QString());
    rt::report::Unattended ui;
    rt::report::SilentProgress progress;
    ui.fileName = folder.file(QStringLiteral("bilan.pdf"));
    bool fini = false;
    contexts.start([&](rt::Context &c) { return imprimer(c, Impression::Bilan, exercice(2025), {&ui, &progress}, &fini); });
    ASSERT_TRUE(testsupport::waitUntil([&] { return fini && contexts.count() == 0; }, 20000));
    const QString bilan = testsupport::pdfText(ui.fileName).simplified();
    // The class-12 line carries 2024's 700,00 as a credit.
    EXPECT_TRUE(bilan.contains(u("12 Résultat de l'exercice précédent non affecté 0,00 700,00 700,00")))
        << bilan.toStdString();

    // startProcedure returns the new context's number, and waitForWindow returns the window it
    // opens.
    const int n = common::startProcedure(contexts, QStringLiteral("Affiche_Resultats"));
    auto *f = qobject_cast<FenetreResultats *>(testsupport::waitForWindow(contexts, n));
    ASSERT_NE(f, nullptr);
    ASSERT_FALSE(f->liste(Etat::Bilan)->rows().empty());
    EXPECT_EQ(f->liste(Etat::Bilan)->rows().front(),
              (QStringList{"12", u("Résultat de l'exercice précédent non affecté"), "0,00", "700,00", "700,00", "0,00"}));
    // The tab is shown and events are processed before the cells are checked to be whole.
    f->onglets()->setCurrentWidget(f->liste(Etat::Bilan));
    QCoreApplication::processEvents();
    testsupport::expectCellsWhole(*f->liste(Etat::Bilan)->view(), 1);
    // Closing the window must end its context.
    f->close();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !contexts.find(n); }));
}

// A menu: starts two results windows, each in a context of its own, then ends.
rt::Task<> menu(rt::Context &, rt::Contexts *contexts, std::vector<int> *numeros)
{
    // Each call starts a context of its own, and its number is kept for the test.
    numeros->push_back(common::startProcedure(*contexts, QStringLiteral("Affiche_Resultats")));
    numeros->push_back(common::startProcedure(*contexts, QStringLiteral("Affiche_Resultats")));
    co_return;
}

TEST_F(ResultatsTest, TwoWindowsOpenAtOnceAndOutliveTheMenu)
{
    // A relative path with backslashes; the file dialog must open in its resolved folder below the
    // program folder.
    invoicing::CHEMINCOMPTA = QStringLiteral("Compta\\Etats");
    std::vector<int> numeros;
    const int numeroMenu = contexts.start([&](rt::Context &c) { return menu(c, &contexts, &numeros); });
    // The test waits until both windows are started and the menu's own context has ended.
    ASSERT_TRUE(testsupport::waitUntil([&] { return numeros.size() == 2 && !contexts.find(numeroMenu); }));
    ASSERT_NE(numeros[0], numeros[1]);
    std::vector<FenetreResultats *> fenetres;
    for (int n : numeros) {
        auto *f = qobject_cast<FenetreResultats *>(testsupport::waitForWindow(contexts, n));
        ASSERT_NE(f, nullptr);
        fenetres.push_back(f);
    }
    FenetreResultats &f = *fenetres[0];
    testsupport::expectNothingClipped(&f);
    QStringList onglets;
    for (int i = 0; i < f.onglets()->count(); ++i)
        onglets << f.onglets()->tabText(i);
    // The four tabs come in this order: charges, income, treasury and balance sheet.
    EXPECT_EQ(onglets, (QStringList{"Charges", "Produits", u("Trésorerie"), "Bilan"}));
    EXPECT_EQ(f.windowTitle(), u("Résultats de l'exercice 2025"));
    // A result of 450,00 above zero is shown as a profit.
    EXPECT_EQ(f.resultat()->text(), u("Bénéfice : 450,00"));
    // A charges row holds the account, its title, the N debit, credit and balance, then only the
    // N-1 balance.
    EXPECT_EQ(f.liste(Etat::Charges)->rows(),
              (std::vector<QStringList>{{"6010000", "Achats de marchandises", "50,00", "0,00", "-50,00", "-300,00"}}));
    EXPECT_EQ(f.liste(Etat::Bilan)->rows().size(), 3u);
    EXPECT_EQ(fenetres[1]->liste(Etat::Produits)->rows().size(), 1u);

    // The PDF dialog opens in the accounting folder, below the program folder.
    rt::report::Unattended ui;
    rt::report::SilentProgress progress;
    ui.fileName = folder.file(QStringLiteral("charges.pdf"));
    // Sends the window's printing to the unattended ui, which records the file dialog in place of
    // showing it.
    f.sortie = {&ui, &progress};
    f.bouton(Impression::Charges)->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return ui.fileDialogs == 1 && QFile::exists(ui.fileName); }, 20000));
    // ui.fileFolder records the folder where the dialog opened, and it must exist.
    EXPECT_EQ(ui.fileFolder, rt::paths::resolve(QStringLiteral("Compta/Etats")));
    EXPECT_TRUE(QFileInfo(ui.fileFolder).isDir());
    EXPECT_TRUE(testsupport::pdfText(ui.fileName).contains(u("Compte de résultat : charges")));

    // Closing one leaves the other open.
    fenetres[0]->close();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !contexts.find(numeros[0]); }));
    EXPECT_TRUE(fenetres[1]->isVisible());
}

TEST_F(ResultatsTest, AMissingYearIsToldAndNoWindowOpens)
{
    // There is no fiscal year 2031, so the procedure shows this message, which is answered with 1,
    // and it ends with no window.
    invoicing::DERNIEREXERCICEUTILISE = 2031;
    answers.answer(1, u("L'exercice 2031 n'existe pas dans les exercices comptables."));
    const int n = common::startProcedure(contexts, QStringLiteral("Affiche_Resultats"));
    ASSERT_GT(n, 0);
    // The context ends on its own after the message.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !contexts.find(n); }));
}

} // namespace
