// The company settings, the VAT codes and the VAT summary, offscreen: the
// settings' OK sets the program's values and the stored year's own period
// and counter; the VAT-code form keeps five codes, names a duplicate rate,
// wants both accounts of a non-zero rate and picks them among the VAT
// accounts only; the summary's collected, deductible and due VAT over a
// period, the closing journal left out, and its print.
#include "invoicing/accounts/liste_plan_comptable.h"
#include "invoicing/frame/invoicing_globals.h"
#include "invoicing/settings/affiche_tva.h"
#include "invoicing/settings/donnees_fiscales.h"
#include "invoicing/settings/maj_tva.h"
#include "invoicing/settings/recapitulatif_tva.h"

#include "common/procedures.h"
#include "common/tables/codes_tva.h"
#include "common/tables/declarations.h"
#include "runtime/date.h"
#include "runtime/list/embedded_list.h"
#include "runtime/list/memory_list.h"
#include "runtime/report/progress.h"
#include "runtime/report/ui.h"
#include "tests/common/form/form_driver.h"
#include "tests/invoicing/dossier_facturation.h"
#include "tests/support/file_answers.h"
#include "tests/support/keys.h"
#include "tests/support/layout_check.h"
#include "tests/support/list_models.h"
#include "tests/support/message_answers.h"
#include "tests/support/pdf_tools.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

using formtest::control;
using namespace invoicing::parametres;
using rt::db::Table;

namespace {

// Short form for UTF-8 literals holding accented text.
QString u(const char *s) { return QString::fromUtf8(s); }
qint32 jour(int a, int m, int j) { return rt::date::fromYmd(a, m, j); }
// Parses dot-decimal text such as "180.00" into two places, to compare with the summary's amounts.
rt::Decimal dec(const char *texte) { return *rt::Decimal::parse(QString::fromLatin1(texte), 2); }

// Returns the first visible top-level window of type W, or null. The tests poll it to see the
// account picker open and close.
template <class W>
W *visible()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *x = dynamic_cast<W *>(w); x && x->isVisible())
            return x;
    return nullptr;
}

class Parametres : public testsupport::DossierFacturation {
protected:
    void SetUp() override
    {
        DossierFacturation::SetUp();
        // These are program-wide values that an earlier test may have set. A zero period is what
        // the summary window reads as the current year's.
        invoicing::DATE_DEBUT = invoicing::DATE_FIN = 0;
        invoicing::DERNIEREXERCICEUTILISE = 0;
    }
    void code(int id, qint64 taux, const char *debit, const char *credit)
    {
        // The rate is in hundredths (2000 = 20,00), and the label is "Taux <id>".
        data.row(common::CODESTVA(), {{"ID", id}, {"TAUXTVA", taux}, {"LIBELLETVA", QStringLiteral("Taux %1").arg(id)},
                                      {"COMPTE_TVA_DEBIT", QString::fromLatin1(debit)},
                                      {"COMPTE_TVA_CREDIT", QString::fromLatin1(credit)}});
    }
    void compte(const char *numero, const char *intitule)
    {
        data.row(common::PLANCOMPTABLE(), {{"COMPTE", QString::fromLatin1(numero)}, {"INTITULE", u(intitule)}});
    }
    // An entry line: debit and credit in cents.
    void ligne(int id, const char *journal, qint32 date, const char *compte, qint64 debit, qint64 credit)
    {
        // The fiscal year is taken from the date itself, so a 2022 line belongs to 2022.
        // MONTANTSORTIE carries the debit and MONTANTENTREE the credit.
        data.row(common::LIGNESCOMPTABILITE(),
                 {{"ID", id}, {"EXERCICECOMPTABLE", rt::date::year(date)}, {"JOURNAL", QString::fromLatin1(journal)},
                  {"DATEMOUVEMENT", date}, {"AFFECTATIONCOMPTE", QString::fromLatin1(compte)},
                  {"MONTANTSORTIE", debit}, {"MONTANTENTREE", credit}});
    }
    void exercice(int annee, qint32 debut, qint32 fin, int piece, const char *journal)
    {
        // A fiscal year not yet closed, with its last piece number and its sales journal.
        data.row(common::EXERCICESCOMPTABLES(), {{"ANNEE", annee}, {"DATEDEBUT", debut}, {"DATEFIN", fin},
                                                 {"DERNIERNUMEROPIECE", piece},
                                                 {"JOURNALVENTE", QString::fromLatin1(journal)}, {"FLAGCLOTURE", "N"}});
    }
    int nombre(const rt::db::TableDecl &d)
    {
        Table &t = data.table(d);
        int n = 0;
        // Positions before the first record, then counts each next() that returns 0.
        t.set(-1);
        while (t.next() == 0)
            ++n;
        return n;
    }
    // Sales at 20 % and 5,5 %, purchases, in 2023; a closing entry and a
    // sale of 2022 that no 2023 total may count.
    void ventesEtAchats()
    {
        // Codes 1 and 2 share the deductible account 4456600 but collect on separate accounts.
        // Code 3 is a zero rate with no accounts.
        code(1, 2000, "4456600", "4457100");
        code(2, 550, "4456600", "4457110");
        code(3, 0, "", "");
        ligne(1, "VEN", jour(2023, 1, 10), "4457100", 0, 20000);   // 1 000,00 at 20 %
        ligne(2, "VEN", jour(2023, 2, 3), "4457110", 0, 550);      // 100,00 at 5,5 %
        ligne(3, "VEN", jour(2023, 3, 15), "4457110", 0, 1100);    // 200,00 at 5,5 %
        ligne(4, "VEN", jour(2023, 3, 20), "4457100", 2000, 0);    // a credit note
        ligne(5, "ACH", jour(2023, 1, 20), "4456600", 4000, 0);    // purchases
        ligne(6, "ACH", jour(2023, 2, 25), "4456600", 110, 0);
        ligne(7, "OCL", jour(2023, 12, 31), "4457100", 18000, 0);  // closing: left out
        ligne(8, "VEN", jour(2022, 12, 31), "4457100", 0, 99900);  // before the period
    }
    std::shared_ptr<formtest::Call> ouvrir(const char *procedure, int request)
    {
        const QString p = QString::fromLatin1(procedure);
        // Runs the named procedure in the test contexts under the given request. The returned Call
        // reports done and response.
        return formtest::start(contexts, [p](rt::Context &c) { return common::callProcedure(c, p); }, request);
    }
    bool fini(const formtest::Call &call) { return testsupport::waitUntil([&] { return call.done; }); }

    // Queued replies to the message boxes the code shows, each with the text expected in it.
    // shown() keeps what was displayed.
    testsupport::MessageAnswers answers;
};

// --- The VAT summary ------------------------------------------------------------------

TEST_F(Parametres, TheSummaryIsExactToTheCentAndLeavesOutTheClosingJournal)
{
    ventesEtAchats();
    RecapitulatifTva r;
    // An empty string means no error, and r is filled.
    ASSERT_EQ(recapitulerTva(tables, jour(2023, 1, 1), jour(2023, 12, 31), r), QString());
    // One row per collected-VAT account, in account order.
    ASSERT_EQ(r.collectee.size(), 2u);
    EXPECT_EQ(r.collectee[0].compte, "4457100");
    // The rates of the codes crediting the account, written with a decimal comma.
    EXPECT_EQ(r.collectee[0].taux, QStringList{"20,00"});
    // 200,00 collected on 4457100 less the 20,00 credit note. The closing line and the 2022 line
    // are not counted.
    EXPECT_EQ(r.collectee[0].montant, dec("180.00"));
    EXPECT_EQ(r.collectee[1].compte, "4457110");
    // 5,50 + 11,00 on the 5,5 % account.
    EXPECT_EQ(r.collectee[1].montant, dec("16.50"));
    ASSERT_EQ(r.deductible.size(), 1u); // one account for both rates
    // Both codes debit 4456600, so their rates are listed together in code order.
    EXPECT_EQ(r.deductible[0].taux, (QStringList{"20,00", "5,50"}));
    // Purchases 40,00 + 1,10.
    EXPECT_EQ(r.deductible[0].montant, dec("41.10"));
    EXPECT_EQ(r.totalCollectee, dec("196.50"));
    EXPECT_EQ(r.totalDeductible, dec("41.10"));
    // 196,50 collected − 41,10 deductible.
    EXPECT_EQ(r.due, dec("155.40"));

    // Periods: each bound included.
    struct Cas {
        qint32 du, au;
        const char *collectee, *deductible, *due;
    };
    for (const Cas &c : {Cas{jour(2023, 1, 10), jour(2023, 1, 10), "200.00", "0.00", "200.00"},
                         Cas{jour(2023, 2, 1), jour(2023, 2, 28), "5.50", "1.10", "4.40"},
                         Cas{jour(2023, 1, 11), jour(2023, 1, 19), "0.00", "0.00", "0.00"},
                         Cas{jour(2022, 1, 1), jour(2023, 12, 31), "1195.50", "41.10", "1154.40"}}) {
        ASSERT_EQ(recapitulerTva(tables, c.du, c.au, r), QString());
        EXPECT_EQ(r.totalCollectee, dec(c.collectee)) << c.du;
        EXPECT_EQ(r.totalDeductible, dec(c.deductible)) << c.du;
        EXPECT_EQ(r.due, dec(c.due)) << c.du;
    }
}

TEST_F(Parametres, TheSummaryWindowKeepsAChangedPeriodAndPrintsIt)
{
    ventesEtAchats();
    // A stored 2023 and a current year of 2023 let the zero period resolve to 1 January to 31
    // December 2023.
    exercice(2023, jour(2023, 1, 1), jour(2023, 12, 31), 12, "VEN");
    invoicing::DERNIEREXERCICEUTILISE = 2023;
    auto call = ouvrir("Affiche_TVA", rt::request::None);
    auto *f = formtest::window<FenetreTva>(contexts, *call);
    ASSERT_TRUE(f);
    // Fails if a label or field of the window is cut off.
    testsupport::expectNothingClipped(f);
    // A zero period is the current year's.
    EXPECT_EQ(f->du()->text(), "01/01/2023");
    EXPECT_EQ(f->au()->text(), "31/12/2023");
    EXPECT_EQ(f->totalCollectee()->text(), "196,50");
    EXPECT_EQ(f->totalDeductible()->text(), "41,10");
    EXPECT_EQ(f->due()->text(), "155,40");
    // Two collected rows, then the deductible one, whose rates are joined with " ; " and end with
    // " %".
    ASSERT_EQ(f->liste()->rows().size(), 3u);
    EXPECT_EQ(f->liste()->rows()[2], (QStringList{u("TVA déductible"), "4456600", "20,00 ; 5,50 %", "41,10"}));

    // A date refused keeps the period; a changed one is computed.
    f->du()->setText("31/02/2023");
    // 31/02 is no date. Its message is acknowledged and the computed period is left as it was.
    answers.answer(rt::msg::Ok);
    f->calculer()->click();
    EXPECT_EQ(invoicing::DATE_DEBUT, jour(2023, 1, 1));
    // The dates take the French top row's digits.
    for (QLineEdit *date : {f->du(), f->au()}) {
        date->clear();
        date->setFocus();
        // Unshifted keys of the French top row; the field is expected to turn them into digits.
        testsupport::typeOnFrenchKeyboard(date, "à&àé");
        EXPECT_EQ(date->text(), "0102");
    }
    f->du()->setText("01/02/2023");
    f->au()->setText("28/02/2023");
    // February only: 5,50 collected, 1,10 deductible, 4,40 due.
    f->calculer()->click();
    EXPECT_EQ(f->totalCollectee()->text(), "5,50");
    EXPECT_EQ(f->due()->text(), "4,40");

    rt::report::Unattended ui;
    rt::report::SilentProgress progress;
    ui.fileName = folder.file(QStringLiteral("tva.pdf"));
    // The print goes to the given PDF file, without dialog or progress window.
    f->setSortie({&ui, &progress});
    f->imprimer()->click();
    // The file may be written after click() returns, so the test waits for it.
    ASSERT_TRUE(testsupport::waitUntil([&] { return QFile::exists(ui.fileName); }));
    // Lets pending events run before the window is closed.
    formtest::settle();
    f->fermer()->click();
    ASSERT_TRUE(fini(*call));
    // The period chosen stays the current one.
    EXPECT_EQ(invoicing::DATE_DEBUT, jour(2023, 2, 1));
    EXPECT_EQ(invoicing::DATE_FIN, jour(2023, 2, 28));

    const QString pdf = testsupport::pdfText(ui.fileName);
    for (const char *attendu : {"Récapitulatif de TVA", "Période du 01/02/2023 au 28/02/2023", "4457110", "4456600",
                                "Total TVA collectée", "Total TVA déductible", "TVA due", "5,50", "1,10", "4,40"})
        EXPECT_TRUE(pdf.contains(u(attendu))) << attendu << "\n" << pdf.toStdString();
    // The year's total must not appear, which shows that the print follows the chosen period.
    EXPECT_FALSE(pdf.contains(QStringLiteral("196,50")));
}

// The four rates of a new bookkeeping share their two accounts: the rates
// column shows them whole.
TEST_F(Parametres, TheSummaryShowsEveryRateOfAnAccountWhole)
{
    // All four codes use the same two accounts, so one row lists the four rates.
    code(1, 2000, "4456600", "4457100");
    code(2, 1000, "4456600", "4457100");
    code(3, 550, "4456600", "4457100");
    code(4, 210, "4456600", "4457100");
    ligne(1, "VEN", jour(2023, 1, 10), "4457100", 0, 20000);
    ligne(2, "ACH", jour(2023, 1, 20), "4456600", 4000, 0);
    exercice(2023, jour(2023, 1, 1), jour(2023, 12, 31), 12, "VEN");
    invoicing::DERNIEREXERCICEUTILISE = 2023;
    auto call = ouvrir("Affiche_TVA", rt::request::None);
    auto *f = formtest::window<FenetreTva>(contexts, *call);
    ASSERT_TRUE(f);
    ASSERT_GE(f->liste()->rows().size(), 2u);
    EXPECT_EQ(f->liste()->rows()[0][2], QStringLiteral("20,00 ; 10,00 ; 5,50 ; 2,10 %"));
    // Column 2, the joined rates, must show each cell in full.
    testsupport::expectCellsWhole(*f->liste()->view(), 2);
    testsupport::expectNothingClipped(f);
    f->fermer()->click();
    ASSERT_TRUE(fini(*call));
}

// --- The VAT codes ----------------------------------------------------------------------

TEST_F(Parametres, ASixthCodeIsRefusedAndNotStored)
{
    // Five codes reach the limit the refusal message names.
    for (int id = 1; id <= 5; ++id)
        code(id, 100 * id, "4456600", "4457100");
    answers.answer(rt::msg::Ok, u("La limite de 5 taux est atteint!"));
    // With five codes stored, the insert is expected to end on that message without a form.
    auto call = ouvrir("MAJ_TVA", rt::request::Insert);
    ASSERT_TRUE(fini(*call));
    EXPECT_EQ(call->response, rt::response::Cancelled);
    // Still five: nothing was written.
    EXPECT_EQ(nombre(common::CODESTVA()), 5);
}

TEST_F(Parametres, ARateNeedsBothAccountsAndADuplicateRateIsNamed)
{
    code(1, 2000, "4456600", "4457100");
    auto call = ouvrir("MAJ_TVA", rt::request::Insert);
    auto *f = formtest::window<FicheTva>(contexts, *call);
    ASSERT_TRUE(f);
    testsupport::expectNothingClipped(f);
    // Each missing account with its message, the form kept open.
    struct Cas {
        const char *debit, *credit, *message;
    };
    // When both accounts are missing, the debit one is reported first.
    for (const Cas &c : {Cas{"", "4457100", "Veuillez saisir un compte de TVA associé pour le débit"},
                         Cas{"4456600", "", "Veuillez saisir un compte de TVA associé pour le crédit"},
                         Cas{"", "", "Veuillez saisir un compte de TVA associé pour le débit"}}) {
        f->taux()->setFocus();
        f->taux()->setText("5,5");
        // The accounts are set through the form's record rather than its fields.
        f->record().setText("COMPTE_TVA_DEBIT", QString::fromLatin1(c.debit));
        f->record().setText("COMPTE_TVA_CREDIT", QString::fromLatin1(c.credit));
        answers.answer(rt::msg::Ok, u(c.message));
        f->okButton()->click();
        formtest::settle();
        // Each refusal leaves the form open for correction.
        EXPECT_FALSE(call->done) << c.message;
    }
    // The rate of code 1 again: message 24 names the rate's key.
    f->taux()->setFocus();
    f->taux()->setText("20");
    f->record().setText("COMPTE_TVA_DEBIT", "4456600");
    f->record().setText("COMPTE_TVA_CREDIT", "4457100");
    // 20 is code 1's rate again. The duplicate's message is expected to contain "CTV:" and name
    // the rate's key.
    answers.answer(rt::msg::Ok, QStringLiteral("CTV:"));
    f->okButton()->click();
    formtest::settle();
    ASSERT_FALSE(call->done);
    EXPECT_TRUE(answers.shown().back().text.contains(QStringLiteral("TAUXTVA"), Qt::CaseInsensitive))
        << answers.shown().back().text.toStdString();
    // A zero rate names no account; the code is number 2.
    f->taux()->setFocus();
    f->taux()->setText("0");
    f->record().setText("COMPTE_TVA_DEBIT", "");
    f->record().setText("COMPTE_TVA_CREDIT", "");
    f->okButton()->click();
    ASSERT_TRUE(fini(*call));
    EXPECT_EQ(call->response, rt::response::Completed);
    // The VAT codes read for a use see the new one at once.
    common::CodesTva codes;
    // lire returns 0 on success. The new code took number 2.
    ASSERT_EQ(common::CodesTva::lire(tables, codes), 0);
    ASSERT_TRUE(codes.code(2).has_value());
    EXPECT_TRUE(codes.code(2)->taux.isZero());
}

TEST_F(Parametres, ARateInUseKeepsItsValue)
{
    code(1, 2000, "4456600", "4457100");
    // An invoice line at 20,00 uses code 1's rate.
    data.row(common::LIGNESFACTURES(), {{"ID", 1}, {"TAUX_TVA", 2000}});
    // A Change request whose setup step opens CODESTVA and finds ID 1 by KEY_ID, so the form edits
    // code 1.
    auto call = formtest::start(
        contexts, [](rt::Context &c) { return common::callProcedure(c, QStringLiteral("MAJ_TVA")); },
        rt::request::Change, [](rt::Context &c) {
            Table &t = c.local<rt::db::TableSet>()[common::CODESTVA()];
            t.open();
            t.record().clear();
            t.setInteger("ID", 1);
            t.get("KEY_ID");
        });
    auto *f = formtest::window<FicheTva>(contexts, *call);
    ASSERT_TRUE(f);
    f->taux()->setFocus();
    f->taux()->setText("19,6");
    answers.answer(rt::msg::Ok, QStringLiteral("LignesFactures")); // the refusal names who uses it
    answers.answer(rt::msg::No);                                    // not saved: the form closes
    f->okButton()->click();
    ASSERT_TRUE(fini(*call));
    EXPECT_EQ(call->response, rt::response::Cancelled);
    common::CodesTva codes;
    ASSERT_EQ(common::CodesTva::lire(tables, codes), 0);
    // Code 1 keeps 20,00 after the refused change.
    EXPECT_EQ(codes.code(1)->taux, dec("20.00"));
}

TEST_F(Parametres, ThePickersOfferOnlyTheVatAccounts)
{
    // Two accounts of each VAT kind among others. The debit picker is expected to offer only
    // 4456600 and 4456610, and the credit picker only 4457100 and 4457110.
    for (const char *c : {"4010000", "4456600", "4456610", "4457100", "4457110", "6010000"})
        compte(c, c); // the title is a unique key too
    auto call = ouvrir("MAJ_TVA", rt::request::Insert);
    auto *f = formtest::window<FicheTva>(contexts, *call);
    ASSERT_TRUE(f);
    struct Cas {
        QPushButton *bouton;
        QStringList offerts;
        const char *champ;
    };
    for (const Cas &c : {Cas{f->choixDebit(), {"4456600", "4456610"}, "COMPTE_TVA_DEBIT"},
                         Cas{f->choixCredit(), {"4457100", "4457110"}, "COMPTE_TVA_CREDIT"}}) {
        c.bouton->click();
        invoicing::comptes::ListePlanComptable *picker = nullptr;
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return (picker = visible<invoicing::comptes::ListePlanComptable>()) != nullptr; }));
        formtest::settle();
        QStringList offerts;
        for (const rt::list::Row &r : picker->browser().page())
            offerts << rt::db::trimRight(r.records[0].text("COMPTE"));
        EXPECT_EQ(offerts, c.offerts);
        // Scrolling to the bottom and syncing the list makes the selection the last account
        // offered.
        picker->browser().scroll(rt::list::Browser::Scroll::Bottom);
        picker->list()->sync();
        picker->selectButton()->click();
        ASSERT_TRUE(testsupport::waitUntil([&] { return !visible<invoicing::comptes::ListePlanComptable>(); }));
        formtest::settle();
        EXPECT_EQ(f->record().text(c.champ).trimmed(), c.offerts.last());
    }
    // After both picks, the form's fields show the last account of each list.
    EXPECT_EQ(f->compteDebit()->text(), "4456610");
    EXPECT_EQ(f->compteCredit()->text(), "4457110");
    f->taux()->setFocus();
    // A rate of 10 with both accounts filled is accepted.
    f->taux()->setText("10");
    f->okButton()->click();
    ASSERT_TRUE(fini(*call));
    EXPECT_EQ(call->response, rt::response::Completed);
}

// A chart without any deductible-VAT account: the picker, which cannot add
// one, is not opened empty; the user is told which account to create and
// where. The collected-VAT account the chart holds is picked as usual.
TEST_F(Parametres, WithoutAVatAccountThePickerSaysWhatToCreate)
{
    // Only a collected-VAT account exists, so the debit side has nothing to offer.
    compte("4457100", "TVA collectée");
    auto call = ouvrir("MAJ_TVA", rt::request::Insert);
    auto *f = formtest::window<FicheTva>(contexts, *call);
    ASSERT_TRUE(f);
    answers.answer(rt::msg::Ok, u("Le plan comptable n'a aucun compte commençant par 44566.||Créez-le d'abord (par "
                                  "exemple 4456600 TVA déductible) :|Paramétrage > Paramétrage comptabilité > "
                                  "Gestion du plan comptable."));
    f->choixDebit()->click();
    formtest::settle();
    // No picker opened; the one message shown is the explanation.
    EXPECT_EQ(visible<invoicing::comptes::ListePlanComptable>(), nullptr);
    EXPECT_EQ(answers.shown().size(), 1u);
    f->choixCredit()->click();
    invoicing::comptes::ListePlanComptable *picker = nullptr;
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return (picker = visible<invoicing::comptes::ListePlanComptable>()) != nullptr; }));
    formtest::settle();
    // Selecting without moving picks the single account offered.
    picker->selectButton()->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !visible<invoicing::comptes::ListePlanComptable>(); }));
    formtest::settle();
    EXPECT_EQ(f->record().text("COMPTE_TVA_CREDIT").trimmed(), QString("4457100"));
    // Cancelling asks for confirmation, and Yes ends the call.
    answers.answer(rt::msg::Yes, u("Voulez-vous vraiment annuler ?"));
    f->cancelButton()->click();
    ASSERT_TRUE(fini(*call));
}

// --- The company settings ---------------------------------------------------------------

TEST_F(Parametres, OkSetsTheProgramsValuesAndTheStoredYearWhole)
{
    // The stored current year is the text "2023", while the program is on 2024 below.
    data.row(common::FISCALITE(), {{"ID", 1}, {"NBCOPIES", 2}, {"TYPEEXERCICECOMPTABLE", u("Année civile")},
                                   {"CHEMINCOMPTA", "C:\\Compta"}, {"DERNIERJOURNALUTILISE", "BQ1"},
                                   {"DERNIERLETTRAGEUTILISE", "AAB"}, {"DERNIEREXERCICEUTILISE", "2023"}});
    exercice(2023, jour(2023, 1, 1), jour(2023, 12, 31), 42, "VEN");
    exercice(2024, jour(2024, 1, 1), jour(2024, 12, 31), 7, "VT2");
    code(1, 2000, "4456600", "4457100");
    // The program is on 2024 with only the year changed by a former save.
    invoicing::DERNIEREXERCICEUTILISE = 2024;
    invoicing::DATE_DEBUT = jour(2024, 1, 1);
    invoicing::DATE_FIN = jour(2024, 12, 31);
    invoicing::DERNIERNUMEROPIECE = 7;
    invoicing::JOURNALVENTE = "VT2";

    auto call = ouvrir("MAJ_DonneesFiscales", rt::request::None);
    auto *f = formtest::window<FicheFiscalite>(contexts, *call);
    ASSERT_TRUE(f);
    testsupport::expectNothingClipped(f);
    // Opened without a request, the form is expected to work as a change of the existing record.
    EXPECT_EQ(f->request(), rt::request::Change);
    // Each label must appear word for word.
    for (const char *libelle : {"TVA Intra:", "Siret :", "RC:", "Code APE:", "Libellé Banque :",
                                "Nb. Copies d'impression :", "Frais km : montant du remboursement du km",
                                "Chemin Compta :", "Dernier Lettrage Utilisé :"}) {
        bool trouve = false;
        for (QLabel *l : f->findChildren<QLabel *>())
            trouve = trouve || l->text() == u(libelle);
        EXPECT_TRUE(trouve) << libelle;
    }
    EXPECT_EQ(f->boutonSignature()->text(), u(" Facsimilé de la signature"));
    // Button 0 stands for "Année civile", the stored type.
    EXPECT_TRUE(f->typeExercice(0)->isChecked());
    // The VAT codes' tab lists the codes.
    f->onglets()->setCurrentIndex(2);
    formtest::settle();
    EXPECT_EQ(f->codesTva()->browser().count(), 1);

    f->onglets()->setCurrentIndex(0);
    // control finds the widget bound to the named field.
    auto *chemin = control<QLineEdit>(f, "CHEMINCOMPTA");
    chemin->setFocus();
    chemin->setText("D:\\Compta");
    auto *km = control<QLineEdit>(f, "COUTKM");
    km->setFocus();
    // Three places are kept: the stored value is 0,350.
    km->setText("0,350");
    auto *copies = control<QSpinBox>(f, "NBCOPIES");
    copies->setFocus();
    copies->setValue(3);
    f->okButton()->click();
    ASSERT_TRUE(fini(*call));
    EXPECT_EQ(call->response, rt::response::Completed);
    EXPECT_EQ(invoicing::CHEMINCOMPTA, "D:\\Compta");
    EXPECT_EQ(invoicing::NBCOPIESIMPRESSION, 3);
    // The journal comes from the stored DERNIERJOURNALUTILISE.
    EXPECT_EQ(invoicing::SELECTIONDERNIERJOURNAL, "BQ1");
    EXPECT_EQ(invoicing::DERNIERLETTRAGEUTILISE, "AAB");
    // 2023 whole: its dates, its counter, its sales journal.
    EXPECT_EQ(invoicing::DERNIEREXERCICEUTILISE, 2023);
    EXPECT_EQ(invoicing::DATE_DEBUT, jour(2023, 1, 1));
    EXPECT_EQ(invoicing::DATE_FIN, jour(2023, 12, 31));
    EXPECT_EQ(invoicing::DERNIERNUMEROPIECE, 42);
    EXPECT_EQ(invoicing::JOURNALVENTE, "VEN");
    Table &fsc = data.table(common::FISCALITE());
    // Reads the first record in KEY_ID order.
    ASSERT_EQ(fsc.set(QStringLiteral("KEY_ID")), 0);
    ASSERT_EQ(fsc.next(), 0);
    EXPECT_EQ(fsc.record().decimal("COUTKM"), *rt::Decimal::parse(u"0.350", 3));
}

TEST_F(Parametres, EachKindOfFiscalYearIsStoredAsTheFiscalYearFormReadsIt)
{
    data.row(common::FISCALITE(), {{"ID", 1}, {"NBCOPIES", 1}, {"DERNIEREXERCICEUTILISE", "2023"}});
    exercice(2023, jour(2023, 1, 1), jour(2023, 12, 31), 0, "VEN");
    const char *const types[] = {"Année civile", "Année scolaire", "Autre"};
    // In this order each save stores a value different from the one before it.
    for (int i : {1, 2, 0}) {
        auto call = ouvrir("MAJ_DonneesFiscales", rt::request::Change);
        auto *f = formtest::window<FicheFiscalite>(contexts, *call);
        ASSERT_TRUE(f);
        // Tab 1 holds the fiscal-year type buttons.
        f->onglets()->setCurrentIndex(1);
        f->typeExercice(i)->click();
        f->okButton()->click();
        ASSERT_TRUE(fini(*call));
        // The field the fiscal-year form reads from the first record.
        Table &fsc = data.table(common::FISCALITE());
        ASSERT_EQ(fsc.set(QStringLiteral("KEY_ID")), 0);
        ASSERT_EQ(fsc.next(), 0);
        // Button i stores types[i].
        EXPECT_EQ(fsc.text("TYPEEXERCICECOMPTABLE").trimmed(), u(types[i]));
    }
}

TEST_F(Parametres, TheSignaturesPictureIsChosenAmongJpgBmpAndGifFiles)
{
    data.row(common::FISCALITE(), {{"ID", 1}, {"NBCOPIES", 1}, {"DERNIEREXERCICEUTILISE", "2023"}});
    exercice(2023, jour(2023, 1, 1), jour(2023, 12, 31), 0, "VEN");
    auto call = ouvrir("MAJ_DonneesFiscales", rt::request::Change);
    auto *f = formtest::window<FicheFiscalite>(contexts, *call);
    ASSERT_TRUE(f);
    // Queues the file dialog's results and records each request made of it.
    testsupport::FileAnswers fichiers;
    const QString image = folder.file(QStringLiteral("Images/signature.jpg"));
    fichiers.next(image);
    f->boutonSignature()->click();
    EXPECT_EQ(fichiers.asked().back().filter, QStringLiteral("Images (*.jpg *.jpeg *.bmp *.gif)"));
    EXPECT_EQ(control<QLineEdit>(f, "FICHIERSIGNATURE")->text(), image);
    // A cancelled choice and a path the field cannot hold change nothing.
    fichiers.cancel();
    f->boutonSignature()->click();
    // A path of 1 + 300 + 4 = 305 characters, over the 255 the expected message names.
    fichiers.next(QStringLiteral("/") + QString(300, u'a') + QStringLiteral(".gif"));
    answers.answer(rt::msg::Ok, u("255 caractères"));
    f->boutonSignature()->click();
    EXPECT_EQ(control<QLineEdit>(f, "FICHIERSIGNATURE")->text(), image);
    f->okButton()->click();
    ASSERT_TRUE(fini(*call));
    Table &fsc = data.table(common::FISCALITE());
    ASSERT_EQ(fsc.set(QStringLiteral("KEY_ID")), 0);
    ASSERT_EQ(fsc.next(), 0);
    // The picture chosen first is what OK stores.
    EXPECT_EQ(fsc.text("FICHIERSIGNATURE").trimmed(), image);
}

} // namespace
