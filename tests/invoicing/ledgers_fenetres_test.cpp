// The ledger windows opened by name as the operations menu does: the trial
// balance with its sums and export, the ledger's list of the selection
// with its journal filter and entry viewer, matching by ticks, the export.
#include "invoicing/frame/invoicing_globals.h"
#include "invoicing/ledgers/fenetres.h"
#include "invoicing/ledgers/impressions.h"

#include "common/procedures.h"
#include "runtime/list/list_widget.h"
#include "runtime/list/memory_list.h"
#include "tests/invoicing/deux_exercices.h"
#include "tests/invoicing/dossier_compta.h"
#include "tests/support/layout_check.h"
#include "tests/support/keys.h"
#include "tests/support/list_models.h"
#include "tests/support/procedure_substitute.h"
#include "tests/support/wait.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace invoicing::ledgers;
using testsupport::jourDe;

namespace {

// Fixture that opens ledger windows by procedure name on the two-year data, with the last used
// year set to 2025 and an empty period, and closes every window's context when the test ends.
class FenetresTest : public testsupport::DossierCompta {
protected:
    void SetUp() override
    {
        DossierCompta::SetUp();
        fixture = std::make_unique<testsupport::DeuxExercices>(data);
        // Gives the fiscal table a record with ID 1 before the windows run.
        data.row(common::FISCALITE(), {{"ID", 1}});
        // Every table opened while seeding is closed, so the windows start from closed tables; a
        // test that adds lines later closes the lines table again in the same way.
        for (rt::db::Table *t : tables.openTables())
            t->close();
        invoicing::DERNIEREXERCICEUTILISE = 2025;
        // A zero period lets the trial balance window fill it with the current year's dates, as
        // the first test checks.
        invoicing::DATE_DEBUT = 0;
        invoicing::DATE_FIN = 0;
    }
    void TearDown() override
    {
        EXPECT_TRUE(testsupport::closeEveryContext(contexts));
        // The windows write the chosen period back into these globals (the ledger test reads
        // DATE_DEBUT after Afficher), so they are reset for the next test.
        invoicing::DATE_DEBUT = invoicing::DATE_FIN = 0;
        DossierCompta::TearDown();
    }
    // Starts the procedure in the shared contexts, expects a context number of at least 1, waits
    // for its window and checks that no child is clipped; returns null if no window came, which
    // callers stop on with ASSERT_NE.
    QWidget *ouvrir(const char *nom)
    {
        const int n = common::startProcedure(contexts, QString::fromLatin1(nom));
        EXPECT_GE(n, 1);
        QWidget *w = testsupport::waitForWindow(contexts, n);
        if (w)
            testsupport::expectNothingClipped(w);
        return w;
    }
    // Compares button texts with their '&' mnemonic markers removed, so "&Exporter" matches
    // "Exporter"; records a failure and returns null when no button matches.
    static QPushButton *bouton(QWidget *w, const QString &texte)
    {
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->text().remove(u'&') == texte)
                return b;
        ADD_FAILURE() << "no button " << texte.toStdString();
        return nullptr;
    }
    rt::Contexts contexts;
    std::unique_ptr<testsupport::DeuxExercices> fixture;
};

TEST_F(FenetresTest, TrialBalanceShowsItsAccountsSumsAndExports)
{
    QWidget *w = ouvrir("Affiche_BalanceGenerale");
    ASSERT_NE(w, nullptr);
    // The period was zero: the current year's dates fill it.
    EXPECT_EQ(invoicing::DATE_DEBUT, jourDe(2025, 1, 1));
    EXPECT_EQ(invoicing::DATE_FIN, jourDe(2025, 12, 31));
    auto *liste = w->findChild<rt::list::MemoryList *>();
    ASSERT_NE(liste, nullptr);
    // Five accounts in account order, so row 2 is 5120000: debit 1 200,00, credit 350,00, balance
    // 850,00, then the year before's balance 700,00 (1 000,00 - 300,00).
    ASSERT_EQ(liste->rows().size(), 5u);
    EXPECT_EQ(liste->rows()[2], QStringList({"5120000", "Banque", montantEdite(120000), montantEdite(35000),
                                             montantEdite(85000), montantEdite(70000)}));
    // Debits 0 + 1 500 + 1 200 + 50 + 0 = 2 750,00 and credits 700 + 1 200 + 350 + 0 + 500 = 2
    // 750,00, so the balance total is zero.
    EXPECT_EQ(w->findChild<QLabel *>("total0")->text(), montantEdite(275000));
    EXPECT_EQ(w->findChild<QLabel *>("total1")->text(), montantEdite(275000));
    EXPECT_EQ(w->findChild<QLabel *>("total2")->text(), montantEdite(0));

    // The answer is queued before the click so the export's completion message is answered and the
    // click returns.
    answers.answer(rt::msg::Ok, QStringLiteral("Exportation terminée"));
    bouton(w, "Exporter")->click();
    QFile f(rt::paths::resolve(QStringLiteral("Fichiers\\Balance.csv")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // One header row and one row for each of the five accounts, each ended by CRLF.
    EXPECT_EQ(f.readAll().count("\r\n"), 6);
}

// A period left from 01/03/2025, inside the year 2025 (2024 closed): the
// sale of 02/02/2025 is on its income account, no line of an earlier
// result not yet closed, and the sums still balance.
TEST_F(FenetresTest, TrialBalanceFromInsideTheYearKeepsTheYearsIncomeOnItsAccount)
{
    // A period set before opening is kept, not replaced by the year's dates.
    invoicing::DATE_DEBUT = jourDe(2025, 3, 1);
    invoicing::DATE_FIN = jourDe(2025, 12, 31);
    QWidget *w = ouvrir("Affiche_BalanceGenerale");
    ASSERT_NE(w, nullptr);
    auto *liste = w->findChild<rt::list::MemoryList *>();
    ASSERT_NE(liste, nullptr);
    QStringList comptes;
    for (const QStringList &r : liste->rows())
        comptes << r.value(0);
    EXPECT_EQ(comptes, QStringList({"1200000", "4110000", "5120000", "6010000", "7010000"}));
    ASSERT_EQ(liste->rows().size(), 5u);
    // The sale of 02/02 is carried from the year's first day: credit 500,00 here, and the year
    // before's balance is -1 000,00.
    EXPECT_EQ(liste->rows()[4], QStringList({"7010000", "Ventes de chiots", montantEdite(0), montantEdite(50000),
                                             montantEdite(-50000), montantEdite(-100000)}));
    EXPECT_EQ(w->findChild<QLabel *>("total0")->text(), montantEdite(275000));
    EXPECT_EQ(w->findChild<QLabel *>("total1")->text(), montantEdite(275000));
    EXPECT_EQ(w->findChild<QLabel *>("total2")->text(), montantEdite(0));
}

TEST_F(FenetresTest, LedgerListsTheSelectionAndShowsALineByTheViewer)
{
    QWidget *w = ouvrir("GL_Comptes");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Grand-Livre / Journaux");
    auto *liste = w->findChild<rt::list::ListWidget *>();
    ASSERT_NE(liste, nullptr);
    // The six lines of 2025 in the selection.
    EXPECT_EQ(liste->browser().count(), 6);
    // The page fills the list's height.
    EXPECT_GT(liste->visibleRows(), 1);
    // The list loads one page: all six lines when they fit, otherwise as many as rows are visible.
    EXPECT_EQ(testsupport::pageTexts(liste->browser(), "AFFECTATIONCOMPTE").size(),
              std::min<qsizetype>(6, liste->visibleRows()));

    // The accounts take the French top row's digits.
    for (const char *nom : {"compteDu", "compteAu"}) {
        auto *compte = w->findChild<QLineEdit *>(nom);
        compte->setFocus();
        // On the French unshifted top row ' gives 4, & gives 1 and à gives 0, so the field ends up
        // holding the digits 4110000.
        testsupport::typeOnFrenchKeyboard(compte, "'&&àààà");
        EXPECT_EQ(compte->text(), "4110000") << nom;
        compte->clear();
    }
    // A journal and a shorter period: the dates chosen stay the period.
    w->findChild<QLineEdit *>("journal")->setText("T01");
    w->findChildren<QDateEdit *>()[0]->setDate(QDate(2025, 3, 1));
    bouton(w, "Afficher")->click();
    // Only the two T01 lines from 01/03/2025 remain.
    EXPECT_EQ(liste->browser().count(), 2);
    EXPECT_EQ(invoicing::DATE_DEBUT, jourDe(2025, 3, 1));

    qint64 vu = 0;
    // Replaces the viewer procedure with one that records the ID of the current line in the
    // calling context's entry-line table.
    testsupport::ProcedureSubstitute viewer(QStringLiteral("Visualisation_Ecriture"), [&](rt::Context &c) -> rt::Task<> {
        vu = c.local<rt::db::TableSet>()[common::LIGNESCOMPTABILITE()].integer("ID");
        co_return;
    });
    bouton(w, "Voir l'écriture")->click();
    // The viewer runs in another context, so the test waits for it to set the ID.
    ASSERT_TRUE(testsupport::waitUntil([&] { return vu != 0; }));
    EXPECT_EQ(vu, 13); // the first line in account order: 4110000
}

TEST_F(FenetresTest, MatchingTicksBalancedLinesOnly)
{
    // A credit of 300,00 lets the 500,00 debit and 200,00 credit on 4110000 balance as a group of
    // three.
    fixture->ligne(2025, "T01", "2025-0004", "4110000", 0, 30000, jourDe(2025, 4, 4), "Solde Bella");
    data.table(common::LIGNESCOMPTABILITE()).close();
    QWidget *w = ouvrir("Lettrage");
    ASSERT_NE(w, nullptr);
    auto *compte = w->findChild<QLineEdit *>("compte");
    compte->setFocus();
    testsupport::typeOnFrenchKeyboard(compte, "'&&"); // 411 on the French top row
    EXPECT_EQ(compte->text(), "411");
    // Editing is finished by hand, since typing alone does not emit the signal that loads the
    // account's lines.
    emit compte->editingFinished();
    auto *liste = w->findChild<rt::list::MemoryList *>();
    // The closed year's lines are not offered.
    ASSERT_EQ(liste->rows().size(), 3u);
    QPushButton *lettrer = bouton(w, "Lettrer");
    EXPECT_FALSE(lettrer->isEnabled());
    QPushButton *cocher = bouton(w, "Cocher / décocher");
    liste->select(0);
    cocher->click();
    liste->select(1);
    cocher->click();
    EXPECT_TRUE(w->findChild<QLabel *>("somme")->text().contains("Solde : " + montantEdite(30000)));
    EXPECT_FALSE(lettrer->isEnabled()); // 500,00 against 200,00
    liste->select(2);
    cocher->click();
    // 500,00 - 200,00 - 300,00 = 0, and only then can the lines be matched.
    EXPECT_TRUE(w->findChild<QLabel *>("somme")->text().contains("Solde : " + montantEdite(0)));
    ASSERT_TRUE(lettrer->isEnabled());
    lettrer->click();
    // Matched lines leave the list of unmatched ones; all of them show the code.
    EXPECT_EQ(liste->rows().size(), 0u);
    // The window's only checkbox lists matched lines as well.
    w->findChild<QCheckBox *>()->setChecked(true);
    ASSERT_EQ(liste->rows().size(), 3u);
    // The first matching code handed out is AAAAA.
    EXPECT_EQ(liste->rows()[0].last(), "AAAAA");
    liste->select(1);
    // Unmatching one line clears the code from every line of its group, rows 0 and 2 included.
    bouton(w, "Délettrer")->click();
    EXPECT_EQ(liste->rows()[0].last(), "");
    EXPECT_EQ(liste->rows()[2].last(), "");
}

TEST_F(FenetresTest, ExportSaysItIsDone)
{
    // The export folder global makes the procedure write a second copy there; it is cleared once
    // the run ends.
    invoicing::CHEMINCOMPTAEXPORT = QStringLiteral("Export");
    answers.answer(rt::msg::Ok, QStringLiteral("Exportation terminée"));
    bool fini = false;
    // callProcedure is awaited inside a context, and the flag tells the test when the procedure
    // returned.
    contexts.start([&](rt::Context &c) -> rt::Task<> {
        co_await common::callProcedure(c, QStringLiteral("Export_GL_CSV"));
        fini = true;
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return fini; }));
    invoicing::CHEMINCOMPTAEXPORT.clear();
    EXPECT_TRUE(QFile::exists(rt::paths::resolve(QStringLiteral("Fichiers\\Export_GL.csv"))));
    EXPECT_TRUE(QFile::exists(rt::paths::resolve(QStringLiteral("Export\\Export_GL.csv"))));
    // The message says where the files went.
    ASSERT_FALSE(answers.shown().empty());
    const QString texte = answers.shown().back().text;
    for (const char *f : {"Fichiers\\Export_GL.csv", "Export\\Export_GL.csv"})
        EXPECT_TRUE(texte.contains(QDir::toNativeSeparators(rt::paths::resolve(QString::fromLatin1(f)))))
            << texte.toStdString();
}

} // namespace

// The longest title of the shipped chart shows whole in the trial balance.
TEST_F(FenetresTest, TrialBalanceShowsTheLongestTitleWhole)
{
    // Gives 5120000 the longest title in the chart before the window reads it.
    rt::db::Table &plan = tables[common::PLANCOMPTABLE()];
    ASSERT_EQ(plan.open(), 0);
    plan.record().clear();
    plan.setText(QStringLiteral("COMPTE"), QStringLiteral("5120000"));
    ASSERT_EQ(plan.get(QStringLiteral("KEY_COMPTE")), 0);
    plan.setText(QStringLiteral("INTITULE"), QStringLiteral("Sécurité sociale et autres organismes sociaux"));
    ASSERT_EQ(plan.put(), 0);
    plan.close();
    QWidget *w = ouvrir("Affiche_BalanceGenerale");
    ASSERT_NE(w, nullptr);
    auto *liste = w->findChild<rt::list::MemoryList *>();
    ASSERT_NE(liste, nullptr);
    ASSERT_EQ(liste->rows()[2][1], QStringLiteral("Sécurité sociale et autres organismes sociaux"));
    // Checks that every cell of column 1, the titles, shows its whole text.
    testsupport::expectCellsWhole(*liste->view(), 1);
}
