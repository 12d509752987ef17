// The entry-line form offscreen, called as the bookkeeping list calls it:
// lines added, changed and deleted with their accounts' totals, the
// counterpart of a treasury line and the piece counter checked in the
// tables; the refusals before the form opens; the account picker's
// restriction; the pre-filled amount; the record navigation.
#include "invoicing/bookkeeping/declencheurs_gestion.h"
#include "invoicing/entries/fiche_ligne.h"
#include "invoicing/frame/invoicing_globals.h"
#include "invoicing/accounts/liste_plan_comptable.h"

#include "common/list_call.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "runtime/date.h"
#include "runtime/form/form.h"
#include "runtime/list/list_widget.h"
#include "tests/common/form/form_driver.h"
#include "tests/invoicing/dossier_facturation.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QTabBar>
#include <QTableView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using invoicing::saisie::AppelLigne;
using rt::db::Table;

// The 15th of March of the 2026 fiscal year seeded below (1 January to 31 December), used as both
// memorised dates of an unbalanced entry.
const qint32 kMars = rt::date::fromYmd(2026, 3, 15);

// Each test runs on a data folder holding five chart accounts, three journals, an open 2026 year
// and a closed 2025 year, with the program's globals set to match those rows.
class FicheLignes : public testsupport::DossierFacturation {
protected:
    void SetUp() override
    {
        DossierFacturation::SetUp();
        for (const auto &[compte, intitule] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"4010000", "Fournisseurs"},
                 {"4110000", "Clients"},
                 {"5120000", "Banque"},
                 {"6060000", "Achats"},
                 {"7060000", "Ventes"}})
            data.row(common::PLANCOMPTABLE(), {{"COMPTE", compte}, {"INTITULE", intitule}});
        // TBQ is a treasury journal whose attached account 5120000 takes the counterpart of each
        // line saved there. AAC and VVT have no attached account. The 2025 year carries the
        // closing flag the closed-year test relies on.
        data.row(common::JOURNAUX(), {{"CODEJOURNAL", "TBQ"}, {"TYPEJOURNAL", "T"}, {"COMPTERATTACHE", "5120000"}})
            .row(common::JOURNAUX(), {{"CODEJOURNAL", "AAC"}, {"TYPEJOURNAL", "A"}})
            .row(common::JOURNAUX(), {{"CODEJOURNAL", "VVT"}, {"TYPEJOURNAL", "V"}})
            .row(common::EXERCICESCOMPTABLES(), {{"ANNEE", 2026},
                                                 {"DATEDEBUT", rt::date::fromYmd(2026, 1, 1)},
                                                 {"DATEFIN", rt::date::fromYmd(2026, 12, 31)},
                                                 {"DERNIERNUMEROPIECE", 12}})
            .row(common::EXERCICESCOMPTABLES(), {{"ANNEE", 2025}, {"FLAGCLOTURE", "O"}})
            .row(common::MODEREGLEMENT(), {{"LIBELLE", "Virement"}})
            .row(common::MODEREGLEMENT(), {{"LIBELLE", "Chèque"}});
        // These globals mirror the 2026 row, so the piece counter can be checked both in the table
        // and in memory: with 12 in both, the form proposes piece 2026-0013.
        invoicing::DERNIEREXERCICEUTILISE = 2026;
        invoicing::DERNIERNUMEROPIECE = 12;
        invoicing::SELECTIONDERNIERJOURNAL = QStringLiteral("TBQ");
        // Cleared so that no piece, label or dates remembered from an earlier entry pre-fill the
        // form; the pre-filled amount test sets its own.
        invoicing::saisie::memorisation() = {};
        // Created only after the seed rows are written.
        declencheurs = std::make_unique<invoicing::DeclencheursGestion>();
    }
    void TearDown() override
    {
        rt::form::clearHistoryRecords();
        DossierFacturation::TearDown();
    }

    // The form on line `id` (0: an insert) with the request.
    std::shared_ptr<formtest::Call> appel(int request, qint64 id = 0)
    {
        // The preparation lambda runs in the new context before the form. It opens the lines
        // table, clears its buffer and, for a nonzero id, reads that line by KEY_ID, so Change and
        // Delete find the stored line. With id 0 the buffer stays blank for an insert. The
        // fixture's appelLigne is handed to the form; tests set solde and liste on it beforehand
        // and read suivante afterwards.
        return formtest::start(
            contexts, [this](rt::Context &ctx) { return invoicing::saisie::saisirLigne(ctx, appelLigne); }, request,
            [id](rt::Context &ctx) {
                Table &t = ctx.local<rt::db::TableSet>()[common::LIGNESCOMPTABILITE()];
                t.open();
                t.record().clear();
                if (id) {
                    t.setInteger("ID", id);
                    t.get("KEY_ID");
                }
            });
    }
    QWidget *fiche(const formtest::Call &call)
    {
        // Made the active window so that focus changes and key clicks reach the form. Calls
        // refused before any form opens are never passed here.
        QWidget *f = formtest::window<QWidget>(contexts, call);
        if (f)
            QApplication::setActiveWindow(f);
        return f;
    }
    static QLineEdit *champ(QWidget *f, const char *nom) { return formtest::control<QLineEdit>(f, nom); }
    // Types as a user would. Select all and Backspace empty the field, so an empty text just
    // clears it. The Tab leaves the field so the form's exit handling runs; for example, "401"
    // comes back as "4010000". settle lets those events finish before the next check.
    static void taper(QWidget *f, const char *nom, const char *texte)
    {
        QLineEdit *e = champ(f, nom);
        e->setFocus(Qt::MouseFocusReason);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        formtest::typeText(e, QString::fromUtf8(texte));
        QTest::keyClick(e, Qt::Key_Tab);
        formtest::settle();
    }
    // False when the call has not ended before the wait gives up; callers assert on it.
    bool fin(const formtest::Call &call) { return testsupport::waitUntil([&] { return call.done; }); }

    // The buffer is cleared first so that only the key field set here drives the read through the
    // key named KEY_ plus the field. Integers such as a year or an ID go through setInteger, and
    // strings such as an account number through setText. The table is returned so the caller can
    // read the record's fields.
    Table &lu(const rt::db::TableDecl &decl, const char *cle, const QVariant &valeur)
    {
        Table &t = data.table(decl);
        t.record().clear();
        if (valeur.typeId() == QMetaType::QString)
            t.setText(cle, valeur.toString());
        else
            t.setInteger(cle, valeur.toLongLong());
        found = t.get(QStringLiteral("KEY_") + QString::fromLatin1(cle)) == 0;
        return t;
    }
    QString totaux(const char *compte)
    {
        // Renders the account's DEBIT and CREDIT totals as "debit/credit" in the decimals' own
        // text; after a 50 payment to the supplier this gives "50,00/0,00".
        Table &t = lu(common::PLANCOMPTABLE(), "COMPTE", QString::fromLatin1(compte));
        return t.record().decimal("DEBIT").toString() + u'/' + t.record().decimal("CREDIT").toString();
    }
    // id, account, debit/credit of every stored line.
    QStringList lignes()
    {
        // set on KEY_ID positions before the first line, and next returns 0 while lines remain, so
        // the list comes out in id order. MONTANTSORTIE is printed as the debit and MONTANTENTREE
        // as the credit. A stored 1000 reads back as "10,00".
        QStringList l;
        Table &t = data.table(common::LIGNESCOMPTABILITE());
        t.set("KEY_ID");
        while (t.next() == 0)
            l << QStringLiteral("%1 %2 %3/%4")
                     .arg(t.integer("ID"))
                     .arg(t.text("AFFECTATIONCOMPTE").trimmed(), t.record().decimal("MONTANTSORTIE").toString(),
                          t.record().decimal("MONTANTENTREE").toString());
        return l;
    }
    // Reads the 2026 row again on each call, so the value reflects what the last save wrote.
    qint64 piece2026() { return lu(common::EXERCICESCOMPTABLES(), "ANNEE", 2026).integer("DERNIERNUMEROPIECE"); }

    AppelLigne appelLigne;
    std::unique_ptr<invoicing::DeclencheursGestion> declencheurs;
    // Each answer is queued with a piece of the text of the box it is meant for; shown() keeps the
    // caption and text of the boxes seen.
    testsupport::MessageAnswers answers;
    bool found = false;
};

// The first button whose visible text equals the UTF-8 text, or nullptr when none has it; callers
// click the result without checking.
QPushButton *bouton(QWidget *f, const char *texte)
{
    for (QPushButton *b : f->findChildren<QPushButton *>())
        if (b->text() == QString::fromUtf8(texte))
            return b;
    return nullptr;
}

} // namespace

TEST_F(FicheLignes, TreasuryLineAddedChangedAndDeletedWithItsCounterpartAndTotals)
{
    // Added: a payment to a supplier; the bank's counterpart follows.
    auto call = appel(rt::request::Insert);
    QWidget *f = fiche(*call);
    ASSERT_NE(f, nullptr);
    testsupport::expectNothingClipped(f);
    // The year and the counter 12 plus one, in four digits. The counter itself moves only once the
    // save succeeds.
    EXPECT_EQ(champ(f, "PIECE")->text(), "2026-0013");
    taper(f, "AFFECTATIONCOMPTE", "401");
    EXPECT_EQ(champ(f, "AFFECTATIONCOMPTE")->text(), "4010000");
    EXPECT_TRUE(champ(f, "MONTANTENTREE")->isReadOnly()); // a supplier is paid on the debit side
    taper(f, "LIBELLE", "Facture papier");
    taper(f, "MONTANTSORTIE", "50");
    bouton(f, "OK")->click();
    ASSERT_TRUE(fin(*call));
    EXPECT_EQ(call->response, rt::response::Completed);
    EXPECT_EQ(lignes(), (QStringList{"1 4010000 50,00/0,00", "2 5120000 0,00/50,00"}));
    EXPECT_EQ(totaux("4010000"), "50,00/0,00");
    EXPECT_EQ(totaux("5120000"), "0,00/50,00");
    EXPECT_EQ(lu(common::LIGNESCOMPTABILITE(), "ID", 2).text("FLAGRAPPROCHEMENT"), "N");
    EXPECT_EQ(lu(common::LIGNESCOMPTABILITE(), "ID", 1).text("FLAGLETTRAGE"), "N");
    EXPECT_EQ(piece2026(), 13);
    EXPECT_EQ(invoicing::DERNIERNUMEROPIECE, 13);
    // Contrast with the purchase and sales journals, where suivante comes back true after a save.
    EXPECT_FALSE(appelLigne.suivante); // a treasury journal enters one line at a time

    // Changed: the amount moves both accounts and the counterpart.
    call = appel(rt::request::Change, 1);
    f = fiche(*call);
    ASSERT_NE(f, nullptr);
    taper(f, "MONTANTSORTIE", "60");
    bouton(f, "OK")->click();
    ASSERT_TRUE(fin(*call));
    EXPECT_EQ(lignes(), (QStringList{"1 4010000 60,00/0,00", "2 5120000 0,00/60,00"}));
    EXPECT_EQ(totaux("4010000"), "60,00/0,00");
    EXPECT_EQ(totaux("5120000"), "0,00/60,00");

    // The counterpart alone is refused before anything opens.
    answers.answer(rt::msg::Ok, QStringLiteral("contrepartie"));
    // The refusal box shows while the call starts and before any form appears, so its answer is
    // queued first. The call then ends Cancelled without a window.
    call = appel(rt::request::Change, 2);
    ASSERT_TRUE(fin(*call));
    EXPECT_EQ(call->response, rt::response::Cancelled);
    ASSERT_FALSE(answers.shown().empty());
    EXPECT_EQ(answers.shown().back().caption, "Contrepartie automatique");

    // Deleted: both lines go, the totals back to zero.
    answers.answer(rt::msg::Ok, QStringLiteral("supprimer"));
    // Deleting the typed line also takes its counterpart, and no form is shown. Both accounts fall
    // from 60 back to 0.
    call = appel(rt::request::Delete, 1);
    ASSERT_TRUE(fin(*call));
    EXPECT_EQ(call->response, rt::response::Completed);
    EXPECT_TRUE(lignes().isEmpty());
    EXPECT_EQ(totaux("4010000"), "0,00/0,00");
    EXPECT_EQ(totaux("5120000"), "0,00/0,00");
}

TEST_F(FicheLignes, CancelledInsertLeavesNothingAndRefusedSaveKeepsTheCounter)
{
    // Typed, then abandoned: neither the line nor its counterpart's
    // reserved number stay, no total moves.
    auto call = appel(rt::request::Insert);
    QWidget *f = fiche(*call);
    ASSERT_NE(f, nullptr);
    taper(f, "AFFECTATIONCOMPTE", "4010000");
    taper(f, "LIBELLE", "Abandon");
    // Cancel asks for confirmation once something has been typed; Yes abandons the insert.
    answers.answer(rt::msg::Yes, QStringLiteral("annuler"));
    bouton(f, "Annuler")->click();
    ASSERT_TRUE(fin(*call));
    EXPECT_EQ(call->response, rt::response::Cancelled);
    EXPECT_TRUE(lignes().isEmpty());
    // Checks in the table itself that no record reserved for the insert outlives it.
    EXPECT_EQ(data.table(common::LIGNESCOMPTABILITE()).lastWithDrafts(0), rt::db::kNotAvailable);
    EXPECT_EQ(totaux("4010000"), "0,00/0,00");

    // A save refused by a check moves no counter; a typo in the piece
    // neither.
    call = appel(rt::request::Insert);
    f = fiche(*call);
    ASSERT_NE(f, nullptr);
    // The proposed 2026-0013 is typed over. The first OK is refused because the label is empty,
    // and the counter stays at 12. Once label and amount are given, the save raises the counter to
    // the typed 150.
    taper(f, "PIECE", "2026-0150");
    taper(f, "AFFECTATIONCOMPTE", "4010000");
    answers.answer(rt::msg::Ok, QStringLiteral("libellé"));
    bouton(f, "OK")->click();
    // A refused check keeps the form open, so the call is not done and the same form takes the
    // corrections.
    formtest::settle();
    EXPECT_FALSE(call->done);
    EXPECT_EQ(piece2026(), 12);
    EXPECT_EQ(invoicing::DERNIERNUMEROPIECE, 12);
    taper(f, "LIBELLE", "Avoir");
    taper(f, "MONTANTSORTIE", "5");
    bouton(f, "OK")->click();
    ASSERT_TRUE(fin(*call));
    EXPECT_EQ(piece2026(), 150);
    EXPECT_EQ(invoicing::DERNIERNUMEROPIECE, 150);
}

TEST_F(FicheLignes, ClosedYearIsRefusedWithTheGuardsBox)
{
    declencheurs.reset(); // the guard would refuse the closed year's line itself
    // Written while no guard object exists. The integer 1000 shows up as "10,00" at the end.
    data.row(common::LIGNESCOMPTABILITE(), {{"ID", 7},
                                            {"EXERCICECOMPTABLE", 2025},
                                            {"JOURNAL", "AAC"},
                                            {"AFFECTATIONCOMPTE", "6060000"},
                                            {"DATEMOUVEMENT", rt::date::fromYmd(2025, 6, 1)},
                                            {"MONTANTSORTIE", 1000}});
    declencheurs = std::make_unique<invoicing::DeclencheursGestion>();
    struct Cas {
        int request;
        qint64 id;
        int annee;
    };
    // Change and Delete target the 2025 line while the year in use is 2026, so their refusal comes
    // from the line's own year. The insert is refused because the year in use is the closed 2025.
    // Each case ends Cancelled without a form.
    for (const Cas c : {Cas{rt::request::Change, 7, 2026}, Cas{rt::request::Delete, 7, 2026},
                        Cas{rt::request::Insert, 0, 2025}}) {
        SCOPED_TRACE(c.request);
        invoicing::DERNIEREXERCICEUTILISE = c.annee;
        answers.answer(rt::msg::Ok, QStringLiteral("Exercice"));
        auto call = appel(c.request, c.id);
        ASSERT_TRUE(fin(*call));
        EXPECT_EQ(call->response, rt::response::Cancelled);
        ASSERT_FALSE(answers.shown().empty());
        EXPECT_EQ(answers.shown().back().caption, QString::fromUtf8("Exercice clôturé"));
    }
    // None of the three refused calls touched the closed year's line.
    EXPECT_EQ(lignes(), QStringList{"7 6060000 10,00/0,00"});
}

TEST_F(FicheLignes, ChecksOfOkInOrderWithTheirFocus)
{
    invoicing::SELECTIONDERNIERJOURNAL = QStringLiteral("AAC");
    struct Cas {
        const char *compte, *libelle, *debit, *credit, *date;
        const char *texte;
        const char *focus;
    };
    // Each row breaks one rule and keeps the rules checked before it: date outside the year, empty
    // account, account absent from the chart, empty label, no amount, both amounts, then the bank
    // account. Their order is therefore the order of OK's checks.
    const Cas cas[] = {
        {"6060000", "x", "5", "", "15/09/2027", "par rapport à l'exercice", "DATEMOUVEMENT"},
        {"", "x", "5", "", "15/03/2026", "N° de compte valide", "AFFECTATIONCOMPTE"},
        {"6990000", "x", "5", "", "15/03/2026", "Plan Comptable", "AFFECTATIONCOMPTE"},
        {"6060000", "", "5", "", "15/03/2026", "libellé valide", "LIBELLE"},
        {"6060000", "x", "", "", "15/03/2026", "montant", "MONTANTSORTIE"},
        {"4110000", "x", "5", "6", "15/03/2026", "à la fois", "MONTANTSORTIE"},
        {"5120000", "x", "5", "", "15/03/2026", "compte de trésorerie", "AFFECTATIONCOMPTE"},
    };
    auto call = appel(rt::request::Insert);
    QWidget *f = fiche(*call);
    ASSERT_NE(f, nullptr);
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.texte);
        for (const auto &[nom, valeur] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"DATEMOUVEMENT", c.date}, {"AFFECTATIONCOMPTE", c.compte}, {"LIBELLE", c.libelle},
                 {"MONTANTSORTIE", c.debit}, {"MONTANTENTREE", c.credit}}) {
            // The form locks one amount according to the account's side (as with the supplier
            // above), and these cases must be able to type into either.
            champ(f, nom)->setReadOnly(false);
            taper(f, nom, valeur);
        }
        answers.answer(rt::msg::Ok, QString::fromUtf8(c.texte));
        bouton(f, "OK")->click();
        formtest::settle();
        EXPECT_FALSE(call->done);
        ASSERT_FALSE(answers.shown().empty());
        EXPECT_TRUE(answers.shown().back().text.contains(QString::fromUtf8(c.texte)))
            << answers.shown().back().text.toStdString();
        // Besides the box, each refused check puts the focus on the field it names.
        EXPECT_EQ(QApplication::focusWidget(), champ(f, c.focus));
        // Forgets the boxes seen and any unused answer, so back() refers to the next case only.
        answers.clear();
    }
    // Seven refused OK presses stored nothing; Cancel with Yes leaves the table empty.
    answers.answer(rt::msg::Yes, QStringLiteral("annuler"));
    bouton(f, "Annuler")->click();
    ASSERT_TRUE(fin(*call));
    EXPECT_TRUE(lignes().isEmpty());
}

TEST_F(FicheLignes, JournalQuestionsAskBeforeTheSaveAndNoKeepsTheForm)
{
    struct Cas {
        const char *journal, *compte, *debit, *credit;
        const char *question;
        const char *focus; // after No
    };
    // Each row puts an amount on the unexpected side for its journal: a purchase journal crediting
    // an expense or debiting a client, and a sales journal debiting an income or crediting a
    // supplier.
    const Cas cas[] = {
        {"AAC", "6060000", "", "12", "compte de charge", "MONTANTENTREE"},
        {"AAC", "4110000", "12", "", "compte client", "MONTANTENTREE"},
        {"VVT", "7060000", "12", "", "compte de produit", "MONTANTSORTIE"},
        {"VVT", "4010000", "", "12", "compte fournisseur", "MONTANTENTREE"},
    };
    qint64 lignesEcrites = 0;
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.question);
        invoicing::SELECTIONDERNIERJOURNAL = QString::fromLatin1(c.journal);
        auto call = appel(rt::request::Insert);
        QWidget *f = fiche(*call);
        ASSERT_NE(f, nullptr);
        taper(f, "AFFECTATIONCOMPTE", c.compte);
        taper(f, "LIBELLE", "Ligne");
        for (const auto &[nom, valeur] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"MONTANTSORTIE", c.debit}, {"MONTANTENTREE", c.credit}}) {
            champ(f, nom)->setReadOnly(false);
            taper(f, nom, valeur);
        }
        // No: the form stays, the focus on the amount named; Yes saves.
        answers.answer(rt::msg::No, QString::fromUtf8(c.question));
        bouton(f, "OK")->click();
        formtest::settle();
        EXPECT_FALSE(call->done);
        EXPECT_EQ(answers.shown().back().caption, "Attention!");
        EXPECT_EQ(QApplication::focusWidget(), champ(f, c.focus));
        answers.answer(rt::msg::Yes, QString::fromUtf8(c.question));
        bouton(f, "OK")->click();
        ASSERT_TRUE(fin(*call));
        EXPECT_EQ(call->response, rt::response::Completed);
        // Unlike treasury, these journals allow further lines of the same entry.
        EXPECT_TRUE(appelLigne.suivante); // another line of the entry may follow
        // The count grows by exactly one per saved case: no counterpart line is written outside
        // the treasury journal.
        EXPECT_EQ(data.table(common::LIGNESCOMPTABILITE()).records(), ++lignesEcrites);
    }
    // Cases 1 and 2 wrote 12 on the credit of 6060000 and 12 on the debit of 4110000. The sales
    // cases touch other accounts.
    EXPECT_EQ(totaux("6060000"), "0,00/12,00");
    EXPECT_EQ(totaux("4110000"), "12,00/0,00");
}

TEST_F(FicheLignes, PrefilledAmountBalancesTheEntryOnceAndNeverOverATypedOne)
{
    invoicing::SELECTIONDERNIERJOURNAL = QStringLiteral("AAC");
    invoicing::saisie::memorisation() = {QStringLiteral("2026-0007"), QStringLiteral("Fournitures"), kMars, kMars};
    struct Cas {
        const char *journal;
        int solde; // in cents: credits minus debits of the listed lines
        const char *compte;
        const char *tape; // typed in the debit before the account, or none
        const char *debit, *credit;
    };
    const Cas cas[] = {
        {"AAC", 12000, "6060000", nullptr, "120,00", ""},   // an expense takes the debit
        {"VVT", -8000, "7060000", nullptr, "", "80,00"},    // an income the credit
        {"AAC", -12000, "6060000", nullptr, "", ""},        // the balance on the other side: nothing
        {"AAC", 12000, "6060000", "30", "30,00", ""},       // a typed amount stays
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(std::string(c.journal) + " " + c.compte);
        invoicing::SELECTIONDERNIERJOURNAL = QString::fromLatin1(c.journal);
        invoicing::saisie::memorisation() = {QStringLiteral("2026-0007"), QStringLiteral("Fournitures"), kMars, kMars};
        // 12000 units with two decimals is 120.00, displayed as "120,00".
        appelLigne.solde = rt::Decimal::fromUnits(c.solde, 2);
        auto call = appel(rt::request::Insert);
        QWidget *f = fiche(*call);
        ASSERT_NE(f, nullptr);
        // The unbalanced entry goes on with the piece, label and dates.
        EXPECT_EQ(champ(f, "PIECE")->text(), "2026-0007");
        EXPECT_EQ(champ(f, "LIBELLE")->text(), "Fournitures");
        // Typed before the account, so an amount is already present when the account is entered;
        // it keeps its typed 30.
        if (c.tape)
            taper(f, "MONTANTSORTIE", c.tape);
        taper(f, "AFFECTATIONCOMPTE", c.compte);
        taper(f, "LIBELLE", "Achat");
        // Read only after the account and label are entered, since the pre-fill depends on the
        // account's side.
        EXPECT_EQ(champ(f, "MONTANTSORTIE")->text(), QString::fromLatin1(c.debit));
        EXPECT_EQ(champ(f, "MONTANTENTREE")->text(), QString::fromLatin1(c.credit));
        answers.answer(rt::msg::Yes, QStringLiteral("annuler"));
        bouton(f, "Annuler")->click();
        ASSERT_TRUE(fin(*call));
    }
}

TEST_F(FicheLignes, AccountPickerGetsTheJournalsRestrictionAndFrontTab)
{
    struct Cas {
        const char *journal, *tape;
        int onglet; // the class tab in front, counted from 0
        QStringList listes; // accounts the picker lists
        bool choisir;       // Sélectionner (the highlighted account), else Fermer
        const char *compte; // the account field afterwards
    };
    // The journal restricts the accounts listed. For example, AAC with "3" leaves out the bank and
    // income accounts, while VVT with "7" shows 7060000 alone.
    const Cas cas[] = {
        {"TBQ", "0", 3, {"4010000", "4110000", "5120000"}, false, ""},
        {"TBQ", "41", 3, {"4110000", "5120000", "6060000", "7060000"}, false, ""},
        {"AAC", "40", 3, {"4010000", "4110000", "5120000", "6060000", "7060000"}, false, ""},
        {"AAC", "3", 0, {"4010000", "4110000", "6060000"}, false, ""},
        {"VVT", "3", 0, {"4010000", "4110000", "7060000"}, false, ""},
        {"VVT", "7", 6, {"7060000"}, true, "7060000"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(std::string(c.journal) + " " + c.tape);
        invoicing::SELECTIONDERNIERJOURNAL = QString::fromLatin1(c.journal);
        auto call = appel(rt::request::Insert);
        QWidget *f = fiche(*call);
        ASSERT_NE(f, nullptr);
        QLineEdit *compte = champ(f, "AFFECTATIONCOMPTE");
        compte->setFocus();
        // Typed without Tab, so the field is not left and the typed prefix is still there when F4
        // is pressed.
        formtest::typeText(compte, QString::fromLatin1(c.tape));
        QTest::keyClick(compte, Qt::Key_F4);
        invoicing::comptes::ListePlanComptable *picker = nullptr;
        // The picker opens as a window of the form's own call, after the key event is handled,
        // hence the wait.
        ASSERT_TRUE(testsupport::waitUntil([&] {
            picker = formtest::window<invoicing::comptes::ListePlanComptable>(contexts, *call);
            return picker != nullptr;
        }));
        formtest::settle();
        EXPECT_EQ(picker->classes()->currentIndex(), c.onglet);
        QStringList listes;
        const QAbstractItemModel *m = picker->list()->view()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            listes << m->data(m->index(r, 0)).toString();
        EXPECT_EQ(listes, c.listes);
        (c.choisir ? picker->selectButton() : picker->closeButton())->click();
        // The picker has closed once the call's window is the form again.
        ASSERT_TRUE(testsupport::waitUntil([&] { return formtest::window<QWidget>(contexts, *call) == f; }));
        formtest::settle();
        EXPECT_EQ(compte->text(), QString::fromLatin1(c.compte));
        // Selecting fills the account and copies its chart label "Ventes" into the label field.
        // After Fermer the field is empty despite the typed prefix, and Cancel asks nothing.
        if (c.choisir) {
            EXPECT_EQ(champ(f, "LIBELLE")->text(), "Ventes");
            EXPECT_EQ(QApplication::focusWidget(), champ(f, "LIBELLE"));
            answers.answer(rt::msg::Yes, QStringLiteral("annuler"));
        }
        bouton(f, "Annuler")->click();
        ASSERT_TRUE(fin(*call));
    }
}

TEST_F(FicheLignes, NavigationKeysAskTheListForAnotherLine)
{
    data.row(common::LIGNESCOMPTABILITE(), {{"ID", 3},
                                            {"EXERCICECOMPTABLE", 2026},
                                            {"JOURNAL", "AAC"},
                                            {"PIECE", "2026-0003"},
                                            {"LIBELLE", "Achat"},
                                            {"AFFECTATIONCOMPTE", "6060000"},
                                            {"DATEMOUVEMENT", kMars},
                                            {"MONTANTSORTIE", 1000}});
    struct Cas {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int vcr;
    };
    // Page keys end the form with a navigation request for the list: plain keys for next and
    // previous, Ctrl for last and first.
    for (const Cas c : {Cas{Qt::Key_PageDown, Qt::NoModifier, rt::vcr::Next},
                        Cas{Qt::Key_PageUp, Qt::NoModifier, rt::vcr::Previous},
                        Cas{Qt::Key_PageDown, Qt::ControlModifier, rt::vcr::Last},
                        Cas{Qt::Key_PageUp, Qt::ControlModifier, rt::vcr::First}}) {
        SCOPED_TRACE(c.vcr);
        // A new call for each key, since each key ends the form that received it.
        auto call = appel(rt::request::Change, 3);
        QWidget *f = fiche(*call);
        ASSERT_NE(f, nullptr);
        QTest::keyClick(champ(f, "LIBELLE"), c.key, c.mods);
        ASSERT_TRUE(fin(*call));
        EXPECT_EQ(call->vcr, c.vcr);
    }
    // Navigating away saved nothing over the seeded line.
    EXPECT_EQ(lignes(), QStringList{"3 6060000 10,00/0,00"});
}

TEST_F(FicheLignes, RowLiesOverTheListsColumnsAndFollowsThem)
{
    // Any list of the program stands for the bookkeeping list here: the
    // chart's (its five columns carry the number, journal, piece, date and
    // account fields; the others have no column and stay hidden).
    auto liste = formtest::start(
        contexts, [](rt::Context &ctx) { return common::callProcedure(ctx, QStringLiteral("Liste_PlanComptable")); },
        rt::request::None);
    // The request None opens the list itself, with no record to update.
    auto *fenetre = formtest::window<invoicing::comptes::ListePlanComptable>(contexts, *liste);
    ASSERT_NE(fenetre, nullptr);
    formtest::settle();
    // Set before the call so the form has the list to line its fields up against when it opens.
    appelLigne.liste = fenetre->list();
    auto call = appel(rt::request::Insert);
    QWidget *f = fiche(*call);
    ASSERT_NE(f, nullptr);
    formtest::settle();
    QHeaderView *entete = fenetre->list()->view()->horizontalHeader();
    // The column's left edge in screen coordinates, so it can be compared with the field's own
    // mapped position.
    const auto gauche = [&](int colonne) {
        return entete->viewport()->mapToGlobal(QPoint(entete->sectionViewportPosition(colonne), 0)).x();
    };
    // A field lines up with a column when it is visible and its left edge is at the column's left
    // edge, to the pixel.
    const auto sous = [&](const char *nom, int colonne) {
        SCOPED_TRACE(nom);
        QWidget *w = f->findChild<QWidget *>(QString::fromLatin1(nom));
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->mapToGlobal(QPoint(0, 0)).x(), gauche(colonne));
    };
    sous("ID", 0);
    sous("JOURNAL", 1);
    sous("PIECE", 2);
    sous("CAL_MOUVEMENT", 3);
    sous("F4", 4);
    // LIBELLE has no column in this list and stays hidden.
    EXPECT_FALSE(champ(f, "LIBELLE")->isVisible());
    // A column made wider moves the fields after it.
    entete->resizeSection(1, entete->sectionSize(1) + 40);
    // After column 1 grows by 40 pixels, PIECE and F4 are expected at their columns' new
    // positions, 40 pixels further right.
    formtest::settle();
    sous("PIECE", 2);
    sous("F4", 4);
    // The form is cancelled first, with nothing typed so no question is asked; then the list is
    // closed through its own button.
    bouton(f, "Annuler")->click();
    ASSERT_TRUE(fin(*call));
    fenetre->closeButton()->click();
    ASSERT_TRUE(fin(*liste));
}
