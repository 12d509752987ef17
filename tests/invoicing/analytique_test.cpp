// The analytic results: the lines of classes 6 and 7 per analytic post, the
// window over a period that it gives back, and the print.
#include "invoicing/ledgers/analytique.h"
#include "invoicing/ledgers/selection.h"

#include "invoicing/frame/invoicing_globals.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "runtime/date.h"
#include "runtime/list/memory_list.h"
#include "runtime/report/progress.h"
#include "runtime/report/ui.h"
#include "tests/invoicing/dossier_compta.h"
#include "tests/invoicing/deux_exercices.h"
#include "tests/support/close_contexts.h"
#include "tests/support/layout_check.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/qt_print.h"
#include "tests/support/wait.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <optional>

#include <gtest/gtest.h>

using namespace invoicing::ledgers;
using rt::db::Table;
using testsupport::jourDe;

namespace {

// u turns a UTF-8 literal into a QString, so accented expected texts compare correctly.
QString u(const char *s) { return QString::fromUtf8(s); }

// resume renders each post as "name charges products result (line count)", so one list comparison
// checks the order, the sums and how many lines each post got.
QStringList resume(const std::vector<Poste> &postes)
{
    QStringList l;
    for (const Poste &p : postes)
        l << QStringLiteral("%1 %2 %3 %4 (%5)").arg(p.nom).arg(p.charges).arg(p.produits).arg(p.resultat()).arg(
                 p.lignes.size());
    return l;
}

TEST(AnalytiqueRegles, LinesGroupByPostWithoutRegardToCaseAndThoseWithoutOneComeLast)
{
    // Per these cases, a line is analytic when its account is of class 6 or 7 and its journal is
    // not OCL; class 5 and class 8 accounts are left out.
    EXPECT_TRUE(ligneAnalytique(QStringLiteral("6010000"), QStringLiteral("ACH")));
    EXPECT_TRUE(ligneAnalytique(QStringLiteral("7060000"), QStringLiteral("VTE")));
    EXPECT_FALSE(ligneAnalytique(QStringLiteral("7060000"), QStringLiteral("OCL")));
    EXPECT_FALSE(ligneAnalytique(QStringLiteral("5120000"), QStringLiteral("T01")));
    EXPECT_FALSE(ligneAnalytique(QStringLiteral("8010000"), QStringLiteral("OOD")));

    // The last two numbers of each line are the debit and credit in cents; posts differ only in
    // case ("Elevage", "ELEVAGE") and two lines have no post.
    const std::vector<LigneAnalytique> lignes{
        {"Pension", 1, "VTE", "", "7060000", "", 0, 1500},  {"", 2, "ACH", "", "6010000", "", 5000, 0},
        {"Elevage", 3, "ACH", "", "6010000", "", 2000, 0},  {"ELEVAGE", 4, "ACH", "", "6010000", "", 0, 500},
        {"Elevage", 5, "VTE", "", "7010000", "", 0, 8000},  {"", 6, "VTE", "", "7010000", "", 100, 0},
    };
    // Worked: Elevage has 2000 - 500 = 1500 of charges and 8000 of products, result 6500; the
    // post-less group has a class 6 debit of 5000 and a class 7 debit of 100 counted as -100 of
    // products, result -5100; the post is named by the spelling "Elevage", and "Pension" comes
    // after it though it came first.
    EXPECT_EQ(resume(regrouper(lignes)),
              (QStringList{"Elevage 1500 8000 6500 (3)", "Pension 0 1500 1500 (1)", "(sans poste) 5000 -100 -5100 (2)"}));
    EXPECT_TRUE(regrouper({}).empty());
}

class AnalytiqueTest : public testsupport::DossierCompta {
protected:
    void SetUp() override
    {
        DossierCompta::SetUp();
        // DeuxExercices is built on data only after the base SetUp has made the data folder, hence
        // the optional.
        exercices.emplace(data);
        // The last used year and the shared period are global, so SetUp sets them and TearDown
        // resets them, and no test sees another's period.
        invoicing::DERNIEREXERCICEUTILISE = 2025;
        invoicing::DATE_DEBUT = invoicing::DATE_FIN = 0;
        data.row(common::PLANCOMPTABLE(), {{"COMPTE", "7060000"}, {"INTITULE", "Pensions"}});
        // Posts on lines of 2025; a treasury line's post and the closing
        // journal's lines do not count.
        ligne(200, "ACH", "6010000", "Elevage", 2000, 0, jourDe(2025, 6, 1));
        ligne(201, "ACH", "6010000", "ELEVAGE", 0, 500, jourDe(2025, 6, 2));
        ligne(202, "VTE", "7010000", "Elevage", 0, 8000, jourDe(2025, 6, 3));
        ligne(203, "VTE", "7060000", "Pension", 0, 1500, jourDe(2025, 7, 1));
        ligne(204, "T01", "5120000", "Pension", 1500, 0, jourDe(2025, 7, 1));
        ligne(205, "OCL", "7060000", "Pension", 1500, 0, jourDe(2025, 12, 31));
        ligne(206, "ACH", "6010000", "Elevage", 9900, 0, jourDe(2026, 1, 2));
    }
    void TearDown() override
    {
        EXPECT_TRUE(testsupport::closeContexts(contexts));
        invoicing::DERNIEREXERCICEUTILISE = 0;
        invoicing::DATE_DEBUT = invoicing::DATE_FIN = 0;
        DossierCompta::TearDown();
    }
    // ligne writes one 2025 line of piece "2025-0009": debit goes to MONTANTSORTIE and credit to
    // MONTANTENTREE.
    void ligne(qint64 id, const char *journal, const char *compte, const char *poste, qint64 debit, qint64 credit,
               int date)
    {
        data.row(common::LIGNESCOMPTABILITE(), {{"ID", id},
                                                {"EXERCICECOMPTABLE", 2025},
                                                {"JOURNAL", journal},
                                                {"PIECE", "2025-0009"},
                                                {"AFFECTATIONCOMPTE", compte},
                                                {"AFFECTATIONANALYTIQUE", poste},
                                                {"LIBELLE", "Ligne analytique"},
                                                {"DATEMOUVEMENT", date},
                                                {"MONTANTSORTIE", debit},
                                                {"MONTANTENTREE", credit}});
    }
    FenetreAnalytique *ouvrir()
    {
        // The window comes from the procedure's context; the cast gives null when the window found
        // is not a FenetreAnalytique, which each test asserts against.
        numero = common::startProcedure(contexts, QStringLiteral("Affiche_Analytique"));
        return qobject_cast<FenetreAnalytique *>(testsupport::waitForWindow(contexts, numero));
    }

    std::optional<testsupport::DeuxExercices> exercices; // written once the data files exist
    rt::Contexts contexts;
    int numero = 0;
};

TEST_F(AnalytiqueTest, ThePostsAddUpToTheLedgersClassSixAndSevenTotals)
{
    const PeriodeExercice p{2025, jourDe(2025, 1, 1), jourDe(2025, 12, 31)};
    std::vector<LigneAnalytique> lignes;
    ASSERT_TRUE(lireAnalytique(tables, p, lignes));
    const std::vector<Poste> postes = regrouper(lignes);
    // The post-less group here holds two lines of the data folder with 50,00 of charges and 500,00
    // of products beside the fixture's own lines.
    EXPECT_EQ(resume(postes), (QStringList{"Elevage 1500 8000 6500 (3)", "Pension 0 1500 1500 (1)",
                                           "(sans poste) 5000 50000 45000 (2)"}));
    // The posts' sums are taken over all posts so they can be set against the ledger's per-account
    // totals for the same dates.
    std::int64_t charges = 0, produits = 0;
    for (const Poste &x : postes) {
        charges += x.charges;
        produits += x.produits;
    }
    // The ledger's movements of every class 6 and 7 account with lines.
    Table &l = tables[common::LIGNECOMPTABILITE_ALIAS_2()];
    Selection s(l, Periode{p.du, p.au});
    const auto comptes = s.parCompte();
    ASSERT_TRUE(comptes.has_value());
    std::int64_t classe6 = 0, classe7 = 0;
    for (const TotauxCompte &c : *comptes) {
        // Charges of class 6 are debit minus credit and products of class 7 credit minus debit,
        // the same signs the posts use, so the two sums must match.
        if (c.compte.startsWith(u'6'))
            classe6 += c.totaux.debit - c.totaux.credit;
        else if (c.compte.startsWith(u'7'))
            classe7 += c.totaux.credit - c.totaux.debit;
    }
    EXPECT_EQ(charges, classe6);
    EXPECT_EQ(produits, classe7);
}

TEST_F(AnalytiqueTest, TheWindowShowsEachPostsLinesAndGivesTheYearsDatesBack)
{
    // With the shared period preset to June 2025 the window opens on it, so only the three Elevage
    // lines of June show.
    invoicing::DATE_DEBUT = jourDe(2025, 6, 1);
    invoicing::DATE_FIN = jourDe(2025, 6, 30);
    FenetreAnalytique *f = ouvrir();
    ASSERT_NE(f, nullptr);
    testsupport::expectNothingClipped(f);
    EXPECT_EQ(f->du()->date(), QDate(2025, 6, 1));
    // Shown amounts are the cents over 100 with a comma: 1500 becomes "15,00", 8000 "80,00", 6500
    // "65,00".
    std::vector<QStringList> postes{{"Elevage", "15,00", "80,00", "65,00"}};
    EXPECT_EQ(f->postes()->rows(), postes);
    EXPECT_EQ(f->lignes()->rows().size(), 3u);
    EXPECT_EQ(f->lignes()->rows()[0],
              (QStringList{"01/06/2025", "ACH", "2025-0009", "6010000", "Ligne analytique", "20,00", "0,00"}));

    // The whole year: the lines without a post stand last.
    f->du()->setDate(QDate(2025, 1, 1));
    f->au()->setDate(QDate(2025, 12, 31));
    f->calculer()->click();
    // Calculating writes the window's period back to the shared DATE_DEBUT at once.
    EXPECT_EQ(invoicing::DATE_DEBUT, jourDe(2025, 1, 1));
    ASSERT_EQ(f->postes()->rows().size(), 3u);
    EXPECT_EQ(f->postes()->rows()[2], (QStringList{"(sans poste)", "50,00", "500,00", "450,00"}));
    // Selecting the third post, the one without a post, lists its two lines.
    f->postes()->select(2);
    EXPECT_EQ(f->lignes()->rows().size(), 2u);
    // Totals of the year: charges 15,00 + 0,00 + 50,00 = 65,00, products 80,00 + 15,00 + 500,00 =
    // 595,00, result 530,00.
    EXPECT_EQ(f->total()->text(), u("Total : charges 65,00, produits 595,00, résultat 530,00"));

    // The print: each post with its lines and totals, then the grand total.
    rt::report::Unattended ui;
    // Unattended printing with a file name and silent progress sends the print to a PDF without a
    // dialog; sortie redirects the window's output to them.
    rt::report::SilentProgress progress;
    ui.fileName = folder.file(QStringLiteral("analytique.pdf"));
    f->sortie = {&ui, &progress};
    f->imprimer()->click();
    // The PDF is written asynchronously, so the test waits up to 20000 ms for the file before
    // reading its text.
    ASSERT_TRUE(testsupport::waitUntil([&] { return QFile::exists(ui.fileName); }, 20000));
    // simplified() folds the PDF's line breaks and spacing into single spaces, so each expected
    // text can be searched as one run.
    const QString pdf = testsupport::pdfText(ui.fileName).simplified();
    for (const char *attendu :
         {"Résultats analytiques", "Exercice 2025 : du 01/01/2025 au 31/12/2025", "Elevage",
          "01/06/2025 ACH 2025-0009 6010000 Ligne analytique 20,00 0,00",
          "Total Elevage Charges 15,00 Produits 80,00 Résultat 65,00",
          "Total Pension Charges 0,00 Produits 15,00 Résultat 15,00", "(sans poste)",
          "Total (sans poste) Charges 50,00 Produits 500,00 Résultat 450,00",
          "Total général Charges 65,00 Produits 595,00 Résultat 530,00", "Edité par ZEMB-Elevage le"})
        EXPECT_TRUE(pdf.contains(u(attendu))) << attendu << "\n" << pdf.toStdString();

    f->close();
    // Closing ends the procedure; the test waits for the context count to reach zero before
    // checking the period left behind.
    ASSERT_TRUE(testsupport::waitUntil([&] { return contexts.count() == 0; }));
    // After closing, the shared period keeps the whole year last calculated.
    EXPECT_EQ(invoicing::DATE_DEBUT, jourDe(2025, 1, 1));
    EXPECT_EQ(invoicing::DATE_FIN, jourDe(2025, 12, 31));
}

TEST_F(AnalytiqueTest, AYearGoneMeanwhileIsToldAndThePeriodStays)
{
    FenetreAnalytique *f = ouvrir();
    ASSERT_NE(f, nullptr);
    f->du()->setDate(QDate(2025, 3, 1));
    f->calculer()->click();
    // Deletes the 2025 year record through the data folder after the window has calculated, so the
    // year disappears while the window is open.
    Table &exc = data.table(common::EXERCICESCOMPTABLES());
    exc.record().clear();
    exc.setInteger("ANNEE", 2025);
    ASSERT_EQ(exc.get("KEY_ANNEE"), 0);
    ASSERT_EQ(exc.deleteRecord(), 0);
    // On close the window shows a message naming the missing year and the period it keeps; the
    // answer is given with button 1 before it appears.
    answers.answer(1, u("L'exercice 2025 est introuvable : la période reste du 01/03/2025 au 31/12/2025."));
    f->close();
    ASSERT_TRUE(testsupport::waitUntil([&] { return contexts.count() == 0; }));
    // The shared period stays at the dates last calculated, 01/03/2025 to 31/12/2025, though the
    // year is gone.
    EXPECT_EQ(invoicing::DATE_DEBUT, jourDe(2025, 3, 1));
    EXPECT_EQ(invoicing::DATE_FIN, jourDe(2025, 12, 31));
}

} // namespace
