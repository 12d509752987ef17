// The fiscal years: dates from the company's type, the form's rules (the
// sales journal, a taken year, "Annuler", the dates of an "Autre" year kept),
// the year's folder, the list's "Selectionner", and the year-end buttons
// (the rebuild of the totals, the closing behind its progress window).
#include "invoicing/accounts/exercices.h"
#include "invoicing/bookkeeping/declencheurs_gestion.h"
#include "invoicing/frame/exercice.h"
#include "invoicing/frame/invoicing_globals.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "runtime/date.h"
#include "runtime/form/form.h"
#include "runtime/list/browser.h"
#include "runtime/list/list_widget.h"
#include "runtime/progress.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/form_driver.h"
#include "tests/invoicing/dossier_compta.h"
#include "tests/invoicing/fiche_appelee.h"
#include "tests/support/close_contexts.h"
#include "tests/support/data_folder.h"
#include "tests/support/layout_check.h"
#include "tests/support/list_models.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>
#include <tuple>

using namespace invoicing::comptes;
using rt::db::Table;

namespace {

// UTF-8, because the company types and messages contain accented letters.
QString u(const char *s) { return QString::fromUtf8(s); }
int jour(int y, int m, int d) { return rt::date::fromYmd(y, m, d); }

// For each company type and year, checks the computed start and end days. A school year runs from
// 1 September to 31 August of the next year; "Autre" gives 0 and 0; a blank or unknown type falls
// back to the calendar year.
TEST(Exercices, TheDatesFollowTheCompanysType)
{
    struct Cas {
        const char *type;
        int annee;
        int debut, fin;
    };
    for (const Cas &c : {Cas{"Année civile", 2024, jour(2024, 1, 1), jour(2024, 12, 31)},
                         {"Année scolaire", 2024, jour(2024, 9, 1), jour(2025, 8, 31)},
                         {"Année scolaire", 2025, jour(2025, 9, 1), jour(2026, 8, 31)},
                         {"Autre", 2024, 0, 0},
                         {"", 2023, jour(2023, 1, 1), jour(2023, 12, 31)},
                         {"Trimestre", 2023, jour(2023, 1, 1), jour(2023, 12, 31)}}) {
        const invoicing::DatesExercice d = invoicing::datesExercice(u(c.type), c.annee);
        EXPECT_EQ(d.debut, c.debut) << c.type << c.annee;
        EXPECT_EQ(d.fin, c.fin) << c.type << c.annee;
    }
}

// TYPEJOURNAL is the code's first letter, so ACH is type A and VTE and VAB are type V. The later
// tests show that only type V journals count as sales journals.
class ExercicesTest : public testsupport::DossierCompta {
protected:
    void SetUp() override
    {
        DossierCompta::SetUp();
        rt::form::clearHistoryRecords();
        for (const char *j : {"ACH", "VTE", "VAB"})
            data.row(common::JOURNAUX(), {{"TYPEJOURNAL", QString(QChar::fromLatin1(j[0]))}, {"CODEJOURNAL", j}});
    }
    // The progress hook is reset so one test's hook cannot fire in the next. Every context must
    // close before the base class tears the folder down.
    void TearDown() override
    {
        rt::ProgressWindow::setStartHook({});
        EXPECT_TRUE(testsupport::closeEveryContext(*contexts));
        contexts.reset();
        DossierCompta::TearDown();
    }
    void typeSociete(const char *type)
    {
        // Row 1 of FISCALITE holds the company's fiscal year type, which the form reads for its
        // dates.
        data.row(common::FISCALITE(), {{"ID", 1}, {"TYPEEXERCICECOMPTABLE", u(type)}});
    }
    void annee(int a, int debut, int fin, const char *journal = "VTE", const char *clos = "N", int piece = 0)
    {
        data.row(common::EXERCICESCOMPTABLES(), {{"ANNEE", a},
                                                 {"DATEDEBUT", debut},
                                                 {"DATEFIN", fin},
                                                 {"JOURNALVENTE", journal},
                                                 {"FLAGCLOTURE", clos},
                                                 {"DERNIERNUMEROPIECE", piece}});
    }
    // Every year as "year dd/mm/yyyy-dd/mm/yyyy journal flag piece".
    QStringList annees()
    {
        // Lists the years in KEY_ANNEE order; a zero date prints as "-".
        Table &t = tables[common::EXERCICESCOMPTABLES()];
        if (!t.isOpen())
            t.open();
        QStringList out;
        t.set(QStringLiteral("KEY_ANNEE"));
        const auto d = [&](const char *f) {
            const qint64 j = t.integer(QString::fromLatin1(f));
            return j ? rt::date::toQDate(std::int32_t(j)).toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("-");
        };
        while (t.next() == 0)
            out << QStringLiteral("%1 %2-%3 %4 %5 %6")
                       .arg(t.integer("ANNEE"))
                       .arg(d("DATEDEBUT"), d("DATEFIN"), t.text("JOURNALVENTE").trimmed(),
                            t.text("FLAGCLOTURE").trimmed())
                       .arg(t.integer("DERNIERNUMEROPIECE"));
        return out;
    }

    // Opens the MAJ_Exercices form on the years table for the given request. When `an` is given,
    // it positions on that year through KEY_ANNEE. The form is kept for control(), and the call is
    // returned so the test can watch it finish.
    std::shared_ptr<formtest::Call> fiche(int request, int an = 0)
    {
        std::function<void(Table &)> cle;
        if (an)
            cle = [an](Table &t) { t.setInteger(QStringLiteral("ANNEE"), an); };
        const testsupport::FicheAppelee f = testsupport::appelerFiche(
            *contexts, QStringLiteral("MAJ_Exercices"), common::EXERCICESCOMPTABLES(), request,
            QStringLiteral("KEY_ANNEE"), cle);
        form = f.form;
        return f.call;
    }
    template <class C>
    C *control(const char *name)
    {
        return testsupport::FicheAppelee{{}, form}.control<C>(name);
    }
    // The combo gets the focus before the choice, and settle() lets the form react before the next
    // step.
    void choisirJournal(const char *code)
    {
        auto *combo = control<QComboBox>("JOURNALVENTE");
        combo->setFocus();
        combo->setCurrentIndex(combo->findText(QString::fromLatin1(code)));
        formtest::settle();
    }
    void choisirAnnee(int a)
    {
        control<QSpinBox>("ANNEE")->setValue(a);
        formtest::settle();
    }
    QStringList dates()
    {
        return {control<QLineEdit>("DATEDEBUT")->text(), control<QLineEdit>("DATEFIN")->text()};
    }
    // Waits up to 10 seconds for the form's call to finish.
    bool fini(const formtest::Call &call) { return testsupport::waitUntil([&] { return call.done; }, 10000); }
    QString dossier(int a) { return dossierExercice(a); }

    std::unique_ptr<rt::Contexts> contexts = std::make_unique<rt::Contexts>();
    rt::form::UpdateForm *form = nullptr;
};

// "Année scolaire": a new year opens on today's year with its dates, which
// follow the spin; OK makes the folder first and adds the year; the same
// year again is message 24, and "Annuler" leaves nothing.
TEST_F(ExercicesTest, ANewYearFollowsTheTypeAndIsAddedOnOkWithItsFolder)
{
    typeSociete("Année scolaire");
    annee(2023, jour(2023, 9, 1), jour(2024, 8, 31));
    auto call = fiche(rt::request::Insert);
    ASSERT_NE(form, nullptr);
    testsupport::expectNothingClipped(form);
    const int cetteAnnee = rt::date::year(rt::date::today());
    // A new year opens on the current calendar year. The year spin is enabled for a new year,
    // while the dates and the closing button are not.
    EXPECT_EQ(control<QSpinBox>("ANNEE")->value(), cetteAnnee);
    EXPECT_TRUE(control<QSpinBox>("ANNEE")->isEnabled());
    EXPECT_FALSE(control<QLineEdit>("DATEDEBUT")->isEnabled());
    EXPECT_FALSE(control<QPushButton>("CLOTURE")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>("FLAGCLOTURE")->isChecked());
    choisirAnnee(2024);
    EXPECT_EQ(dates(), QStringList({"01/09/2024", "31/08/2025"}));
    choisirAnnee(2025);
    EXPECT_EQ(dates(), QStringList({"01/09/2025", "31/08/2026"}));
    choisirJournal("VTE");
    EXPECT_FALSE(QDir(dossier(2025)).exists());
    // 2023 ends on 31/08/2024 and 2025 starts on 01/09/2025, so 2024's days have no year. That
    // question is answered Yes.
    answers.answer(rt::msg::Yes, u("du 01/09/2024 au 31/08/2025")); // 2024 left out
    form->ok();
    ASSERT_TRUE(fini(*call));
    EXPECT_EQ(call->response, rt::response::Completed);
    EXPECT_TRUE(QDir(dossier(2025)).exists());

    // The same year again: the expected error names the year key, and the form stays open until it
    // is cancelled.
    call = fiche(rt::request::Insert);
    ASSERT_NE(form, nullptr);
    choisirAnnee(2025);
    choisirJournal("VAB");
    answers.answer(rt::msg::Ok, u("EXC:Key_Annee"));
    form->ok();
    formtest::settle();
    EXPECT_FALSE(call->done);
    form->cancel();
    ASSERT_TRUE(fini(*call));
    EXPECT_EQ(call->response, rt::response::Cancelled);
    // The cancelled second attempt left 2025 with its first journal, VTE.
    EXPECT_EQ(annees(), QStringList({"2023 01/09/2023-31/08/2024 VTE N 0", "2025 01/09/2025-31/08/2026 VTE N 0"}));
}

// Only the sales journals are offered; a new year leaving days without a
// year after the one before it asks first, "Non" by default keeping the
// form open; a year that follows on asks nothing.
TEST_F(ExercicesTest, OnlySalesJournalsAreOfferedAndDaysLeftWithoutAYearAreAskedAbout)
{
    typeSociete("Année scolaire");
    annee(2025, jour(2025, 9, 1), jour(2026, 8, 31));
    auto call = fiche(rt::request::Insert);
    ASSERT_NE(form, nullptr);
    auto *journaux = control<QComboBox>("JOURNALVENTE");
    QStringList offerts;
    for (int i = 0; i < journaux->count(); ++i)
        offerts << journaux->itemText(i);
    // ACH is type A, so only the two type V journals are offered.
    EXPECT_EQ(offerts, QStringList({"VAB", "VTE"}));
    choisirAnnee(2027);
    choisirJournal("VTE");
    // 2025 ends on 31/08/2026, while 2027 would start on 01/09/2027, leaving the school year from
    // 01/09/2026 uncovered.
    answers.answer(rt::msg::No, u("Aucun exercice ne couvre les jours du 01/09/2026 au 31/08/2027, entre la fin "
                                  "de l'exercice 2025 et le début de celui-ci"));
    form->ok();
    formtest::settle();
    EXPECT_FALSE(call->done);
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(answers.shown().back().caption, u("Jours sans exercice"));
    EXPECT_EQ(answers.shown().back().defaultButton, rt::msg::No);
    EXPECT_EQ(answers.shown().back().icon, rt::msg::Icon::Question);
    // Answering "Non" puts the focus back on the year spin, and the form stays open.
    EXPECT_EQ(QApplication::focusWidget(), control<QSpinBox>("ANNEE"));
    choisirAnnee(2026); // follows on: no question
    form->ok();
    ASSERT_TRUE(fini(*call));
    EXPECT_EQ(annees(), QStringList({"2025 01/09/2025-31/08/2026 VTE N 0", "2026 01/09/2026-31/08/2027 VTE N 0"}));

    call = fiche(rt::request::Insert);
    ASSERT_NE(form, nullptr);
    choisirAnnee(2029);
    choisirJournal("VAB");
    // 2026 ends on 31/08/2027 and 2029 starts on 01/09/2029, so two school years of days are
    // named. Answering Yes adds the year as the third row.
    answers.answer(rt::msg::Yes, u("du 01/09/2027 au 31/08/2029"));
    form->ok();
    ASSERT_TRUE(fini(*call));
    EXPECT_EQ(annees().size(), 3);
}

// A sales journal must begin with "V": blank and the other types are
// refused, the focus on the journal.
TEST_F(ExercicesTest, ASalesJournalNotBeginningWithVIsRefused)
{
    typeSociete("Année civile");
    for (const char *journal : {"", "ACH"}) {
        auto call = fiche(rt::request::Insert);
        ASSERT_NE(form, nullptr);
        choisirAnnee(2030);
        // The blank case chooses no journal and leaves the combo as the form opened it.
        if (*journal)
            choisirJournal(journal);
        answers.answer(rt::msg::Ok, u("Ce journal n'est pas un journal de vente"));
        form->ok();
        formtest::settle();
        EXPECT_FALSE(call->done) << journal;
        EXPECT_EQ(answers.shown().back().caption, QStringLiteral("Erreur"));
        EXPECT_EQ(QApplication::focusWidget(), control<QComboBox>("JOURNALVENTE"));
        form->cancel();
        ASSERT_TRUE(fini(*call));
    }
    EXPECT_TRUE(annees().isEmpty());
}

// A change keeps the year and its dates ("Autre": typed once, never lost;
// a new company type does not rewrite them) and writes the piece counter
// and the journal.
TEST_F(ExercicesTest, AChangeKeepsTheYearsDates)
{
    typeSociete("Autre");
    annee(2024, jour(2024, 4, 1), jour(2025, 3, 31), "VTE", "N", 12);
    auto call = fiche(rt::request::Change, 2024);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(dates(), QStringList({"01/04/2024", "31/03/2025"}));
    EXPECT_FALSE(control<QSpinBox>("ANNEE")->isEnabled());
    EXPECT_FALSE(control<QLineEdit>("DATEFIN")->isEnabled());
    EXPECT_TRUE(control<QPushButton>("CLOTURE")->isEnabled());
    // The piece counter shows 12 padded to four digits.
    EXPECT_EQ(control<QSpinBox>("DERNIERNUMEROPIECE")->text(), QStringLiteral("0012"));
    control<QSpinBox>("DERNIERNUMEROPIECE")->setValue(20);
    choisirJournal("VAB");
    form->ok();
    ASSERT_TRUE(fini(*call));
    // The dates typed once for "Autre" are kept, while the journal and piece counter are
    // rewritten.
    EXPECT_EQ(annees(), QStringList{"2024 01/04/2024-31/03/2025 VAB N 20"});

    // A closed year offers no year-end button.
    annee(2022, jour(2022, 1, 1), jour(2022, 12, 31), "VTE", "O");
    call = fiche(rt::request::Change, 2022);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(control<QCheckBox>("FLAGCLOTURE")->isChecked());
    EXPECT_FALSE(control<QPushButton>("CLOTURE")->isEnabled());
    EXPECT_FALSE(control<QPushButton>("RECONSTRUCTION")->isEnabled());
    form->cancel();
    ASSERT_TRUE(fini(*call));
}

// A year without lines goes after the question, its number shown, its empty
// folder removed; a year with lines stays.
TEST_F(ExercicesTest, AYearWithoutLinesIsDeletedWithItsEmptyFolder)
{
    typeSociete("Année civile");
    annee(2024, jour(2024, 1, 1), jour(2024, 12, 31));
    annee(2025, jour(2025, 1, 1), jour(2025, 12, 31));
    data.row(common::LIGNESCOMPTABILITE(), {{"ID", 1}, {"EXERCICECOMPTABLE", 2024}, {"JOURNAL", "VTE"}});
    for (int a : {2024, 2025})
        ASSERT_TRUE(QDir().mkpath(dossier(a)));
    // Answers are queued in the order the messages appear. For 2024, the second message names the
    // accounting lines table and the last answer is "Non", so the year stays.
    answers.answer(rt::msg::Ok).answer(rt::msg::Ok, u("LignesComptabilite")).answer(rt::msg::No);
    auto call = fiche(rt::request::Delete, 2024);
    ASSERT_TRUE(fini(*call));
    EXPECT_EQ(call->response, rt::response::Cancelled);
    // 2025 has no lines, so after the questions naming it, the year is deleted and its empty
    // folder is removed.
    answers.answer(rt::msg::Ok).answer(rt::msg::Ok, QStringLiteral("2025"));
    call = fiche(rt::request::Delete, 2025);
    ASSERT_TRUE(fini(*call));
    EXPECT_EQ(call->response, rt::response::Completed);
    EXPECT_EQ(annees(), QStringList{"2024 01/01/2024-31/12/2024 VTE N 0"});
    EXPECT_TRUE(QDir(dossier(2024)).exists());
    EXPECT_FALSE(QDir(dossier(2025)).exists());
}

// "Selectionner" makes the highlighted year current, all its values
// together, and writes nothing; on an empty list it is disabled; a double
// click opens the year in the form.
TEST_F(ExercicesTest, SelectionnerMakesTheYearCurrentAndWritesNothing)
{
    typeSociete("Année scolaire");
    std::shared_ptr<formtest::Call> call;
    rt::list::Picker *p = nullptr;
    // Opens the years list through its procedure and keeps the call and the picker window.
    auto ouvrir = [&] {
        call = formtest::start(
            *contexts, [](rt::Context &x) { return common::callProcedure(x, QStringLiteral("Liste_Exercices")); },
            rt::request::None);
        p = formtest::window<rt::list::Picker>(*contexts, *call);
        QTest::qWait(50);
    };
    ouvrir();
    ASSERT_NE(p, nullptr);
    QPushButton *choisir = p->findChild<QPushButton *>(QStringLiteral("SELECTIONNER"));
    ASSERT_NE(choisir, nullptr);
    // With no year in the list, "Selectionner" is disabled.
    EXPECT_FALSE(choisir->isEnabled());
    p->cancelButton()->click();
    ASSERT_TRUE(fini(*call));

    annee(2023, jour(2023, 9, 1), jour(2024, 8, 31), "VAB", "O", 0);
    annee(2024, jour(2024, 9, 1), jour(2025, 8, 31), "VTE", "N", 42);
    const QStringList avant = annees();
    // The current year is set to 2023 beforehand, so any change to it can be seen.
    invoicing::DERNIEREXERCICEUTILISE = 2023;
    ouvrir();
    ASSERT_NE(p, nullptr);
    testsupport::expectNothingClipped(p);
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Liste des exercices comptables"));
    const QAbstractItemModel *m = p->list()->view()->model();
    QStringList lignes;
    // Reads each row as "year start end flag journal".
    for (int r = 0; r < m->rowCount(); ++r)
        lignes << QStringLiteral("%1 %2 %3 %4 %5")
                      .arg(m->data(m->index(r, 0)).toString(), m->data(m->index(r, 1)).toString(),
                           m->data(m->index(r, 2)).toString(), m->data(m->index(r, 3)).toString(),
                           m->data(m->index(r, 4)).toString());
    EXPECT_EQ(lignes, QStringList({"2023 01/09/2023 31/08/2024 O VAB", "2024 01/09/2024 31/08/2025 N VTE"}));
    // A double click opens the year, it never chooses it.
    QTableView *v = p->list()->view();
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(1, 0)).center());
    // The double click opens the form inside the list's own call, so the wait lasts until that
    // context's window is an UpdateForm.
    testsupport::waitUntil([&] {
        rt::Context *c = contexts->find(call->context);
        return c && dynamic_cast<rt::form::UpdateForm *>(c->window());
    });
    form = formtest::window<rt::form::UpdateForm>(*contexts, *call);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(control<QSpinBox>("ANNEE")->value(), 2024);
    form->cancel();
    formtest::settle();
    // Opening and cancelling the form left the current year at 2023.
    EXPECT_EQ(invoicing::DERNIEREXERCICEUTILISE, 2023);

    p->browser().select(1);
    p->findChild<QPushButton *>(QStringLiteral("SELECTIONNER"))->click();
    ASSERT_TRUE(fini(*call));
    // Choosing row 1 sets every current-year global from the 2024 row: its dates, piece counter
    // 42, journal VTE and its folder path.
    EXPECT_EQ(invoicing::DERNIEREXERCICEUTILISE, 2024);
    EXPECT_EQ(invoicing::DATE_DEBUT, jour(2024, 9, 1));
    EXPECT_EQ(invoicing::DATE_FIN, jour(2025, 8, 31));
    EXPECT_EQ(invoicing::DERNIERNUMEROPIECE, 42);
    EXPECT_EQ(invoicing::JOURNALVENTE, QStringLiteral("VTE"));
    EXPECT_EQ(invoicing::CHEMINCOMPTA, QStringLiteral("Comptabilite\\2024"));
    // The years table is exactly as it was before the list opened.
    EXPECT_EQ(annees(), avant);
}

// The year-end buttons of an open year: "Reconstruction des soldes" rebuilds
// the totals over the form's year and leaves it cancelled; "Clôture de
// l'exercice" runs behind its progress window and the year comes back
// closed, while a "Cancel" there leaves lines, totals and the year as they
// were.
TEST_F(ExercicesTest, TheYearEndButtonsRebuildAndClose)
{
    typeSociete("Année civile");
    invoicing::DeclencheursGestion declencheurs;
    annee(2024, jour(2024, 1, 1), jour(2024, 12, 31), "VTE", "N", 7);
    for (const char *c : {"5120000", "6010000", "7010000"})
        data.row(common::PLANCOMPTABLE(), {{"COMPTE", c}, {"INTITULE", QStringLiteral("Compte ") + QString::fromLatin1(c)}});
    int id = 0;
    // Amounts are in hundredths. Account 6010000 is debited 400,00 against 5120000, and 5120000 is
    // debited 900,00 against 7010000.
    for (auto [compte, debit, credit] : {std::tuple{"6010000", 40000, 0}, {"5120000", 0, 40000},
                                          {"5120000", 90000, 0}, {"7010000", 0, 90000}})
        data.row(common::LIGNESCOMPTABILITE(), {{"ID", ++id},
                                                {"EXERCICECOMPTABLE", 2024},
                                                {"JOURNAL", "VTE"},
                                                {"AFFECTATIONCOMPTE", compte},
                                                {"DATEMOUVEMENT", jour(2024, 6, 1)},
                                                {"MONTANTSORTIE", debit},
                                                {"MONTANTENTREE", credit}});
    const auto plan = [&] {
        Table &t = tables[common::PLANCOMPTABLE()];
        if (!t.isOpen())
            t.open();
        QStringList l;
        t.set(QStringLiteral("KEY_COMPTE"));
        while (t.next() == 0)
            l << t.text("COMPTE").trimmed() + u' ' + t.record().decimal("DEBIT").toString() + u'/' +
                     t.record().decimal("CREDIT").toString();
        return l;
    };
    const auto lignes = [&] { return testsupport::count(common::LIGNESCOMPTABILITE()); };

    // The dates are zeroed so the checks below show that the rebuild set them from the form's
    // year.
    invoicing::DATE_DEBUT = invoicing::DATE_FIN = 0;
    auto call = fiche(rt::request::Change, 2024);
    ASSERT_NE(form, nullptr);
    control<QPushButton>("RECONSTRUCTION")->click();
    ASSERT_TRUE(fini(*call));
    EXPECT_EQ(call->response, rt::response::Cancelled);
    EXPECT_EQ(invoicing::DATE_DEBUT, jour(2024, 1, 1));
    EXPECT_EQ(invoicing::DATE_FIN, jour(2024, 12, 31));
    // Each account's totals are the sums of its lines: 5120000 is debited 900,00 and credited
    // 400,00.
    const QStringList reconstruit{"5120000 900,00/400,00", "6010000 400,00/0,00", "7010000 0,00/900,00"};
    EXPECT_EQ(plan(), reconstruit);
    // A closing not done: the form stays, nothing changed; then cancelled.
    const auto resteOuvert = [&](const auto &appel) {
        EXPECT_FALSE(appel.done);
        EXPECT_EQ(lignes(), 4);
        EXPECT_EQ(plan(), reconstruit);
        EXPECT_EQ(annees(), QStringList{"2024 01/01/2024-31/12/2024 VTE N 7"});
        form->cancel();
        EXPECT_TRUE(fini(appel));
    };

    // The question names the year, its dates and the invoice still unposted
    // (a quote aside); "Non" changes nothing and the form stays.
    data.row(common::FACTURES(), {{"NUM_FACT", 1}, {"LIB_FACT", "FACTURE"}, {"DATE_FACT", jour(2024, 11, 5)},
                                  {"FLAG_COMPTABILISATION", "N"}})
        .row(common::FACTURES(), {{"NUM_FACT", 2}, {"LIB_FACT", "DEVIS"}, {"DATE_FACT", jour(2024, 11, 6)}});
    const QString question = u("Clôturer l'exercice 2024 du 01/01/2024 au 31/12/2024 ?||Attention : 1 facture ou "
                               "avoir de l'exercice n'est pas comptabilisé");
    call = fiche(rt::request::Change, 2024);
    ASSERT_NE(form, nullptr);
    answers.answer(rt::msg::No, question);
    control<QPushButton>("CLOTURE")->click();
    // The question is shown asynchronously, so the test waits until it appears before checking its
    // default button.
    EXPECT_TRUE(testsupport::waitUntil([&] { return answers.shown().size() == 1; }, 10000));
    formtest::settle();
    EXPECT_EQ(answers.shown().back().defaultButton, rt::msg::No);
    resteOuvert(*call);

    // Cancelled as its window opens: nothing changes.
    rt::ProgressWindow::setStartHook([](rt::ProgressWindow &w) {
        EXPECT_EQ(w.comment(), QStringLiteral("RAZ des comptes 6, 7 et 8"));
        w.cancelButton()->click();
    });
    call = fiche(rt::request::Change, 2024);
    ASSERT_NE(form, nullptr);
    answers.answer(rt::msg::Yes, question).answer(rt::msg::Ok, u("Clôture abandonnée"));
    control<QPushButton>("CLOTURE")->click();
    // Three messages in total: the earlier question, this call's question, and the notice that the
    // closing was abandoned.
    EXPECT_TRUE(testsupport::waitUntil([&] { return answers.shown().size() == 3; }, 10000));
    formtest::settle();
    resteOuvert(*call);

    rt::ProgressWindow::setStartHook({});
    call = fiche(rt::request::Change, 2024);
    ASSERT_NE(form, nullptr);
    // The result is 900,00 credited on 7010000 minus 400,00 debited on 6010000, a profit of 500,00
    // carried to 1200000. The balance carried on 5120000 is 900,00 minus 400,00, a debit of
    // 500,00.
    answers.answer(rt::msg::Yes, question)
        .answer(rt::msg::Ok, u("L'exercice 2024 (du 01/01/2024 au 31/12/2024) est clôturé.||3 lignes écrites dans "
                               "le journal OCL, pièce 2024 - Clo.|Résultat : bénéfice de 500,00 porté au compte "
                               "1200000.||Soldes reportés sur l'exercice suivant :|1200000 : crédit 500,00|"
                               "5120000 : débit 500,00"));
    control<QPushButton>("CLOTURE")->click();
    ASSERT_TRUE(fini(*call));
    EXPECT_EQ(call->response, rt::response::Completed);
    EXPECT_EQ(lignes(), 7); // two closing lines and the result
    // The class 6 and 7 totals are reset to zero, 1200000 holds the 500,00 profit, and 5120000
    // keeps its totals.
    EXPECT_EQ(plan(), QStringList({"1200000 0,00/500,00", "5120000 900,00/400,00", "6010000 0,00/0,00",
                                   "7010000 0,00/0,00"}));
    // The year is now closed, and its piece counter reads 0 instead of 7.
    EXPECT_EQ(annees(), QStringList{"2024 01/01/2024-31/12/2024 VTE O 0"});
}

} // namespace
