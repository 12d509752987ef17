// The chart of accounts: the account rules, the account form in its three
// variants, the three chart lists with their class tabs, the caller's
// restriction, the header orders, select mode and the totals below the list.
#include "invoicing/accounts/impression_plan_comptable.h"
#include "invoicing/accounts/liste_plan_comptable.h"
#include "invoicing/accounts/maj_plan_comptable.h"
#include "invoicing/accounts/regles_comptes.h"

#include "common/integrity/relations.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "common/typed_procedure.h"
#include "runtime/desktop.h"
#include "runtime/form/form.h"
#include "runtime/list/browser.h"
#include "runtime/list/list_widget.h"
#include "runtime/list/text_conditions.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/form_driver.h"
#include "tests/invoicing/dossier_compta.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/procedure_substitute.h"
#include "tests/support/program_folder.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace invoicing::comptes;
using rt::db::Table;

namespace {

// Converts a UTF-8 literal to a QString; several expected texts carry accented letters such as "é"
// and "«", which a Latin-1 conversion would not match.
QString u(const char *s) { return QString::fromUtf8(s); }

// --- Rules ------------------------------------------------------------------

TEST(ReglesComptes, NumberCompletionClassAndFrontTab)
{
    // One typed number: `saisi` as typed, `stocke` as numeroComplete should return it, `valide`
    // whether classeValide accepts the completed form.
    struct Numero {
        const char *saisi, *stocke;
        bool valide;
    };
    // Per these cases, completion pads with zeros to seven characters ("12" gives "1200000") and
    // drops a trailing space. A leading "0" or class "9" completes but is refused, and an empty
    // entry stays empty and is refused.
    for (const Numero &c : {Numero{"12", "1200000", true}, {"129", "1290000", true}, {"8", "8000000", true},
                            {"4110000", "4110000", true}, {"12 ", "1200000", true}, {"0123", "0123000", false},
                            {"9", "9000000", false}, {"", "", false}}) {
        // Validity is checked on the completed string, so "0123" is judged as "0123000".
        const QString stocke = numeroComplete(u(c.saisi));
        EXPECT_EQ(stocke, u(c.stocke)) << c.saisi;
        EXPECT_EQ(classeValide(stocke), c.valide) << c.saisi;
    }
    // A typed class choice and the tab index ongletChoisi is expected to put in front.
    struct Choix {
        const char *choix;
        int onglet;
    };
    // "6" maps to index 3 and "10" to index 7, with trailing spaces ignored; "11", "2", "x" and an
    // empty choice all fall back to index 0.
    for (const Choix &c : {Choix{"", 0}, {"3", 0}, {"6", 3}, {"6   ", 3}, {"10", 7}, {"11", 0}, {"2", 0}, {"x", 0}})
        EXPECT_EQ(ongletChoisi(u(c.choix)), c.onglet) << c.choix;
    // The tab labels run from "Classe 1" to "En liste"; the list tests click index 8 as "En
    // liste".
    EXPECT_EQ(ongletsClasses().first(), u("Classe 1"));
    EXPECT_EQ(ongletsClasses().last(), u("En liste"));
}

// --- Fixture ------------------------------------------------------------------

class PlanComptableTest : public testsupport::DossierCompta {
protected:
    // The base fixture's setup runs first. Then the form history is cleared, so a value recalled
    // with a recall key in one test cannot come from an earlier test.
    void SetUp() override
    {
        DossierCompta::SetUp();
        rt::form::clearHistoryRecords();
    }
    // The contexts, and with them any running calls and their tables, are destroyed before the
    // base fixture tears down the data they use.
    void TearDown() override
    {
        contexts.reset();
        DossierCompta::TearDown();
    }
    // Inserts one chart row through the fixture's data. Debit and credit are in hundredths, as
    // plan() shows: 10000 reads back as "100,00".
    void compte(const char *numero, const char *intitule, qint64 debit = 0, qint64 credit = 0)
    {
        data.row(common::PLANCOMPTABLE(),
                 {{"COMPTE", numero}, {"INTITULE", u(intitule)}, {"DEBIT", debit}, {"CREDIT", credit}});
    }
    // Every account as "number:title:debit:credit", in number order.
    QStringList plan()
    {
        // Reads through the fixture's own tables, not a call's context, so it sees what the forms
        // and lists actually wrote.
        Table &t = tables[common::PLANCOMPTABLE()];
        if (!t.isOpen())
            t.open();
        QStringList out;
        // Positions on the account-number key. next() returns 0 for each record read, so the loop
        // ends at the last account or on an error.
        t.set(QStringLiteral("KEY_COMPTE"));
        while (t.next() == 0)
            out << QStringLiteral("%1:%2:%3:%4")
                       .arg(t.text("COMPTE"), rt::db::trimRight(t.text("INTITULE")),
                            t.record().decimal(QStringLiteral("DEBIT")).toString(),
                            t.record().decimal(QStringLiteral("CREDIT")).toString());
        return out;
    }
    rt::Context &ctx(const formtest::Call &call) { return *contexts->find(call.context); }

    // The form called as its list calls it, on the buffer the list leaves.
    std::shared_ptr<formtest::Call> fiche(const VarianteFiche &v, int request, const char *numero = nullptr)
    {
        // Copied out of the variant so the lambdas below capture plain values; the call may run
        // them after fiche returns.
        const QString procedure = v.procedure;
        const rt::db::TableDecl *decl = v.table;
        const QString n = numero ? QString::fromLatin1(numero) : QString();
        // The first lambda runs the variant's procedure by name with the request. The second
        // prepares the new context's buffer, as a calling list would, before the procedure starts.
        auto call = formtest::start(
            *contexts, [procedure](rt::Context &c) { return common::callProcedure(c, procedure); }, request,
            [decl, n](rt::Context &c) {
                // The table is the call's own, from its context's TableSet, not the fixture's
                // `tables`.
                Table &t = c.local<rt::db::TableSet>()[*decl];
                if (!t.isOpen())
                    t.open();
                // Cleared first, so an insert starts on a blank record.
                t.record().clear();
                // For a change, the account is loaded by key, and a lookup that does not return 0
                // fails the test instead of opening the form on a blank buffer.
                if (!n.isEmpty()) {
                    t.setText(QStringLiteral("COMPTE"), n);
                    EXPECT_EQ(t.get(QStringLiteral("KEY_COMPTE")), 0);
                }
            });
        // May be null if no form window appears for the call; each test asserts on it before use.
        form = formtest::window<rt::form::UpdateForm>(*contexts, *call);
        // Made the active window so focus moves and key presses reach the form as they would for a
        // user.
        if (form)
            QApplication::setActiveWindow(form);
        formtest::settle();
        return call;
    }
    QLineEdit *edit(const char *name) { return form->findChild<QLineEdit *>(QString::fromLatin1(name)); }
    // Focuses the field and selects its contents, so the typed text replaces the old value instead
    // of being appended.
    void saisir(const char *name, const QString &text)
    {
        QLineEdit *e = edit(name);
        e->setFocus();
        e->selectAll();
        formtest::typeText(e, text);
    }
    // A Tab press sent straight to the field. Leaving the number field this way is what the
    // completion test relies on to see "12" turned into "1200000".
    void tab(QWidget *w)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        formtest::settle();
    }
    // True once the call has finished, within waitUntil's limit; false if it never did.
    bool fini(const formtest::Call &call) { return testsupport::waitUntil([&] { return call.done; }); }

    // A list called by name as its callers call it, with `appel`.
    std::shared_ptr<formtest::Call> liste(const VarianteListe &v, int request = rt::request::None,
                                          const char *numero = nullptr)
    {
        // Captured by value when the call starts: `a = appel` freezes this call's restriction and
        // front tab, so a test may change `appel` for its next call. `choisi` is a shared pointer,
        // so the value written after the list returns reaches the fixture.
        const QString procedure = v.procedure;
        const rt::db::TableDecl *decl = v.table;
        const QString n = numero ? QString::fromLatin1(numero) : QString();
        auto call = formtest::start(
            *contexts,
            [procedure, decl, a = appel, choisi = choisi](rt::Context &c) -> rt::Task<> {
                // Once the list procedure returns, the account number left in the buffer is kept
                // in `choisi`; select-mode tests compare it.
                co_await common::callListProcedure(c, procedure, a);
                *choisi = c.local<rt::db::TableSet>()[*decl].text(QStringLiteral("COMPTE"));
            },
            request,
            [decl, n](rt::Context &c) {
                // The buffer is cleared and the number set without a key lookup. With a number,
                // the list opens highlighting that account; with none, COMPTE is set empty.
                Table &t = c.local<rt::db::TableSet>()[*decl];
                if (!t.isOpen())
                    t.open();
                t.record().clear();
                t.setText(QStringLiteral("COMPTE"), n);
            });
        fenetre = formtest::window<ListePlanComptable>(*contexts, *call);
        formtest::settle();
        return call;
    }
    // The accounts the list shows, by number.
    QStringList lignes(int colonne = 0)
    {
        QStringList out;
        const QAbstractItemModel *m = fenetre->list()->view()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->data(m->index(r, colonne)).toString();
        return out;
    }
    // The header text carries the order mark: "»" for ascending, "«" for descending, none for key
    // order.
    QString enTete(int colonne)
    {
        return fenetre->list()->view()->model()->headerData(colonne, Qt::Horizontal).toString();
    }
    // A press and a release at the tab's centre, as a user's click. Clicking the tab already in
    // front still counts: the front-tab test expects a click on tab 3 to switch the rows from
    // class 1 to class 4, and QTabBar::setCurrentIndex on the current index would emit nothing.
    void cliquerClasse(int onglet)
    {
        QTabBar *bar = fenetre->classes();
        const QPoint p = bar->tabRect(onglet).center();
        QMouseEvent press(QEvent::MouseButtonPress, p, bar->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(bar, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, p, bar->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(bar, &release);
        formtest::settle();
    }
    // The key goes to the list's view with its text, so typed-character search sees the character
    // as well as the key code.
    void touche(int k, const QString &text = {})
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
        QApplication::sendEvent(fenetre->list()->view(), &press);
        formtest::settle();
    }
    // The header's double-click signal is emitted directly, without a real mouse double-click.
    void doubleClicEnTete(int colonne)
    {
        emit fenetre->list()->view()->horizontalHeader()->sectionDoubleClicked(colonne);
        formtest::settle();
    }
    // The three labels under the list, read as debit, credit and balance. With the list tests'
    // accounts, "Classe 1" gives "0,00", "1000,00", "-1000,00".
    QStringList totaux()
    {
        return {fenetre->totalLabel(0)->text(), fenetre->totalLabel(1)->text(), fenetre->totalLabel(2)->text()};
    }

    // Held by unique_ptr so TearDown can destroy every context before the base fixture.
    std::unique_ptr<rt::Contexts> contexts = std::make_unique<rt::Contexts>();
    rt::form::UpdateForm *form = nullptr;
    ListePlanComptable *fenetre = nullptr;
    // Read by liste() when a call starts; tests set it before each call.
    common::ListCall appel; // the next list call's restriction and front tab
    // The account in the view's buffer when the list returned.
    std::shared_ptr<QString> choisi = std::make_shared<QString>();
};

// --- The account form -----------------------------------------------------------

TEST_F(PlanComptableTest, TheNumberIsCompletedWhenLeftAndRefusedOutsideTheEightClasses)
{
    // One typed number, the text the field should show after Tab, and whether OK should save it.
    struct Cas {
        const char *saisi, *affiche;
        bool accepte;
    };
    // Counts the cases so each title is distinct ("Titre 1", "Titre 2"...).
    int n = 0;
    for (const Cas &c : {Cas{"12", "1200000", true}, {"0123", "0123000", false}, {"91", "9100000", false},
                         {"", "", false}}) {
        const QString titre = QStringLiteral("Titre %1").arg(++n);
        auto call = fiche(ficheGenerale(), rt::request::Insert);
        ASSERT_NE(form, nullptr);
        // The layout is checked on the first form only; the same variant opens each time.
        if (n == 1)
            testsupport::expectNothingClipped(form);
        saisir("COMPTE", u(c.saisi));
        tab(edit("COMPTE"));
        EXPECT_EQ(edit("COMPTE")->text(), u(c.affiche)) << c.saisi;
        saisir("INTITULE", titre);
        // From the title, the next stop is OK ("Aide" comes last).
        tab(edit("INTITULE"));
        // From the title field, Tab should land on OK; the test's comment notes "Aide" comes after
        // it.
        EXPECT_EQ(QApplication::focusWidget(), form->okButton());
        // A refused number is expected to show the invalid-number box, answered Ok before OK is
        // pressed.
        if (!c.accepte)
            answers.answer(rt::msg::Ok, u("N° de compte invalide"));
        form->ok();
        formtest::settle();
        if (c.accepte) {
            ASSERT_TRUE(fini(*call));
            EXPECT_EQ(call->response, rt::response::Completed);
        } else {
            // After a refused OK the form stays open with its typing, so the test cancels it to
            // end the call.
            EXPECT_FALSE(call->done) << c.saisi;
            form->cancel();
            ASSERT_TRUE(fini(*call));
            EXPECT_EQ(call->response, rt::response::Cancelled);
        }
    }
    // Only the first case, "12", is saved; its totals start at zero.
    EXPECT_EQ(plan(), QStringList{"1200000:Titre 1:0,00:0,00"});
}

// Expects a taken number to be named first. "411" completes to the existing 4110000, and the box
// names the number key. "412" is free but "CLIENTS" matches "Clients", so the box names the title
// key. Each variant's message ends with its own prefix before the key name.
TEST_F(PlanComptableTest, ATakenNumberIsNamedBeforeATakenTitleInEachVariant)
{
    compte("4110000", "Clients");
    struct Cas {
        const VarianteFiche *v;
        const char *prefixe;
    };
    for (const Cas &c : {Cas{&ficheGenerale(), "PLC"}, {&ficheSoldes(), "PC2"}, {&ficheRecherche(), "PC1"}}) {
        struct Saisie {
            const char *numero, *titre, *cle;
        };
        for (const Saisie &s : {Saisie{"411", "clients", "Key_Compte"}, {"412", "CLIENTS", "Key_Intitule"}}) {
            auto call = fiche(*c.v, rt::request::Insert);
            ASSERT_NE(form, nullptr);
            saisir("COMPTE", u(s.numero));
            saisir("INTITULE", u(s.titre));
            // For example, the general variant with the title clash expects a box ending
            // "PLC:Key_Intitule".
            const QString cle = QString::fromLatin1(c.prefixe) + u':' + QString::fromLatin1(s.cle);
            answers.answer(rt::msg::Ok, cle);
            form->ok();
            formtest::settle();
            EXPECT_FALSE(call->done) << cle.toStdString();
            ASSERT_FALSE(answers.shown().empty());
            EXPECT_TRUE(answers.shown().back().text.endsWith(cle)) << answers.shown().back().text.toStdString();
            // Variants with questionAnnuler ask before dropping typing, so a Yes is queued for
            // that question.
            if (c.v->questionAnnuler)
                answers.answer(rt::msg::Yes, u("Voulez-vous vraiment annuler ?"));
            form->cancel();
            ASSERT_TRUE(fini(*call));
        }
    }
    // No variant wrote anything: the chart still holds only the original account.
    EXPECT_EQ(plan(), QStringList{"4110000:Clients:0,00:0,00"});
}

TEST_F(PlanComptableTest, ATitleChangeIsWrittenAndAnUnchangedOkWritesNothing)
{
    // 10000 and 2500 hundredths, shown by plan() as "100,00" and "25,00".
    compte("4110000", "Clients", 10000, 2500);
    auto call = fiche(ficheGenerale(), rt::request::Change, "4110000");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), u("Modification d'un compte"));
    saisir("INTITULE", u("Clients divers"));
    form->ok();
    ASSERT_TRUE(fini(*call));
    EXPECT_EQ(call->response, rt::response::Completed);
    EXPECT_EQ(plan(), QStringList{"4110000:Clients divers:100,00:25,00"});

    // Unchanged: OK completes, and a total posted meanwhile stays as posted
    // (a write would have met it as another station's change).
    call = fiche(ficheGenerale(), rt::request::Change, "4110000");
    ASSERT_NE(form, nullptr);
    // While the form is open, the account's debit is rewritten to 200,00 through the fixture's
    // table, outside the form.
    Table &t = tables[common::PLANCOMPTABLE()];
    t.setText(QStringLiteral("COMPTE"), QStringLiteral("4110000"));
    ASSERT_EQ(t.get(QStringLiteral("KEY_COMPTE")), 0);
    ASSERT_EQ(t.record().setDecimal(QStringLiteral("DEBIT"), rt::Decimal::fromUnits(20000, 2)), rt::DecimalError::None);
    ASSERT_EQ(t.put(), 0);
    // The count of boxes shown so far; an OK that tried to write would be expected to add one.
    const size_t boites = answers.shown().size();
    form->ok();
    ASSERT_TRUE(fini(*call));
    EXPECT_EQ(call->response, rt::response::Completed);
    EXPECT_EQ(answers.shown().size(), boites);
    // The debit posted meanwhile stays at 200,00 alongside the earlier title change.
    EXPECT_EQ(plan(), QStringList{"4110000:Clients divers:200,00:25,00"});
}

TEST_F(PlanComptableTest, ARenumberingReachesTheEntryLinesAndATakenNumberChangesNothing)
{
    compte("6010000", "Achats");
    compte("6070000", "Marchandises");
    // One financial year and one entry line assigned to 6010000, so a renumbering has a line to
    // reach.
    data.row(common::EXERCICESCOMPTABLES(), {{"ANNEE", 2024}});
    data.row(common::LIGNESCOMPTABILITE(), {{"ID", 1}, {"EXERCICECOMPTABLE", 2024}, {"AFFECTATIONCOMPTE", "6010000"}});
    auto lignes = [&] {
        Table &l = tables[common::LIGNESCOMPTABILITE()];
        if (!l.isOpen())
            l.open();
        l.setInteger(QStringLiteral("ID"), 1);
        EXPECT_EQ(l.get(QStringLiteral("KEY_ID")), 0);
        return l.text(QStringLiteral("AFFECTATIONCOMPTE"));
    };

    auto call = fiche(ficheGenerale(), rt::request::Change, "6010000");
    ASSERT_NE(form, nullptr);
    // "602" completes to 6020000 and the entry line is expected to follow.
    saisir("COMPTE", QStringLiteral("602"));
    form->ok();
    ASSERT_TRUE(fini(*call));
    EXPECT_EQ(call->response, rt::response::Completed);
    EXPECT_EQ(lignes(), u("6020000"));

    call = fiche(ficheGenerale(), rt::request::Change, "6020000");
    ASSERT_NE(form, nullptr);
    saisir("COMPTE", QStringLiteral("607"));
    // 6070000 is taken. The first box, containing "PlanComptable", is answered Ok and the next one
    // No; the call then ends cancelled.
    answers.answer(rt::msg::Ok, QStringLiteral("PlanComptable")).answer(rt::msg::No);
    form->ok();
    ASSERT_TRUE(fini(*call));
    EXPECT_EQ(call->response, rt::response::Cancelled);
    ASSERT_GE(answers.shown().size(), 2u);
    // Both accounts keep their numbers and the entry line still names 6020000.
    EXPECT_EQ(plan(), (QStringList{"6020000:Achats:0,00:0,00", "6070000:Marchandises:0,00:0,00"}));
    EXPECT_EQ(lignes(), u("6020000"));
}

// Only variants with questionAnnuler ask when typing would be lost; the others close at once.
TEST_F(PlanComptableTest, OnlyTheLookupsFormAsksBeforeLosingTyping)
{
    for (const VarianteFiche *v : {&ficheGenerale(), &ficheSoldes(), &ficheRecherche()}) {
        auto call = fiche(*v, rt::request::Insert);
        ASSERT_NE(form, nullptr);
        saisir("COMPTE", QStringLiteral("512"));
        saisir("INTITULE", QStringLiteral("Banque"));
        const size_t avant = answers.shown().size();
        if (v->questionAnnuler) {
            // Answering No keeps the form open with its typing. The number shows "5120000",
            // already completed when focus left the field.
            answers.answer(rt::msg::No, u("Voulez-vous vraiment annuler ?"));
            form->cancel();
            formtest::settle();
            EXPECT_FALSE(call->done);
            EXPECT_EQ(edit("COMPTE")->text(), QStringLiteral("5120000"));
            EXPECT_EQ(edit("INTITULE")->text(), QStringLiteral("Banque"));
            answers.answer(rt::msg::Yes);
        }
        form->cancel();
        ASSERT_TRUE(fini(*call)) << v->procedure.toStdString();
        // Two boxes (No, then Yes) for the asking variant, none for the others.
        EXPECT_EQ(answers.shown().size(), avant + (v->questionAnnuler ? 2 : 0)) << v->procedure.toStdString();
    }
    EXPECT_TRUE(plan().isEmpty());
}

// Each variant recalls the title last saved in its own variant with its own Ctrl key. The general
// and balances forms use Ctrl+', the lookups form Ctrl+H; the other key must leave the field
// empty.
TEST_F(PlanComptableTest, EachVariantRecallsItsLastSavedAccountWithItsOwnKey)
{
    struct Cas {
        const VarianteFiche *v;
        Qt::Key cle, autre;
        const char *numero;
    };
    for (const Cas &c : {Cas{&ficheGenerale(), Qt::Key_Apostrophe, Qt::Key_H, "512"},
                         {&ficheSoldes(), Qt::Key_Apostrophe, Qt::Key_H, "530"},
                         {&ficheRecherche(), Qt::Key_H, Qt::Key_Apostrophe, "580"}}) {
        auto call = fiche(*c.v, rt::request::Insert);
        ASSERT_NE(form, nullptr);
        saisir("COMPTE", QString::fromLatin1(c.numero));
        saisir("INTITULE", QStringLiteral("Banque ") + QString::fromLatin1(c.numero));
        form->ok();
        ASSERT_TRUE(fini(*call));

        // A fresh insert form, so any title in the field can only come from the recall.
        call = fiche(*c.v, rt::request::Insert);
        ASSERT_NE(form, nullptr);
        QLineEdit *titre = edit("INTITULE");
        titre->setFocus();
        QTest::keyClick(titre, c.autre, Qt::ControlModifier);
        EXPECT_EQ(titre->text(), QString()) << c.numero;
        QTest::keyClick(titre, c.cle, Qt::ControlModifier);
        EXPECT_EQ(titre->text(), QStringLiteral("Banque ") + QString::fromLatin1(c.numero));
        if (c.v->questionAnnuler)
            answers.answer(rt::msg::Yes);
        form->cancel();
        ASSERT_TRUE(fini(*call));
    }
}

// In every variant and request, the debit and credit fields must be read-only, disabled and
// unfocusable. Each form has its own title; the lookups form's titles end with a period.
TEST_F(PlanComptableTest, NoVariantLetsTheTotalsBeTyped)
{
    compte("5120000", "Banque", 12345, 500);
    struct Cas {
        const VarianteFiche *v;
        int request;
        const char *titre;
    };
    for (const Cas &c : {Cas{&ficheGenerale(), rt::request::Insert, "Ajout d'un compte"},
                         {&ficheGenerale(), rt::request::Change, "Modification d'un compte"},
                         {&ficheSoldes(), rt::request::Insert, "Ajout d'un enregistrement"},
                         {&ficheSoldes(), rt::request::Change, "Modification d'un enregistrement"},
                         {&ficheRecherche(), rt::request::Insert, "Ajout d'un enregistrement."},
                         {&ficheRecherche(), rt::request::Change, "Modification d'un enregistrement."}}) {
        // The change cases open on 5120000, whose totals are 12345 and 500 hundredths.
        auto call = fiche(*c.v, c.request, c.request == rt::request::Change ? "5120000" : nullptr);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), u(c.titre));
        for (const char *total : {"DEBIT", "CREDIT"}) {
            QLineEdit *e = edit(total);
            ASSERT_NE(e, nullptr);
            EXPECT_TRUE(e->isReadOnly() && !e->isEnabled() && e->focusPolicy() == Qt::NoFocus) << c.titre;
        }
        if (c.request == rt::request::Change) {
            // Shown with a comma and two decimals: 12345 becomes "123,45", 500 becomes "5,00".
            EXPECT_EQ(edit("DEBIT")->text(), u("123,45"));
            EXPECT_EQ(edit("CREDIT")->text(), u("5,00"));
        }
        form->cancel();
        ASSERT_TRUE(fini(*call));
    }
}

// --- The chart lists ------------------------------------------------------------

class ListePlanTest : public PlanComptableTest {
protected:
    // Five accounts whose balances, debit minus credit, are -1000,00, 0,00, -150,00, 1000,00 and
    // 150,00; debits and credits both total 1450,00.
    void SetUp() override
    {
        PlanComptableTest::SetUp();
        compte("1010000", "Capital", 0, 100000);
        compte("4010000", "Fournisseurs", 20000, 20000);
        compte("4110000", "Clients", 10000, 25000);
        compte("5120000", "Banque", 100000, 0);
        compte("6010000", "Achats", 15000, 0);
    }
};

TEST_F(ListePlanTest, TheFrontTabAndTheClassTabs)
{
    // "6": "Classe 4" in front, class 1 listed until a tab is chosen.
    appel.frontTab = ongletChoisi(QStringLiteral("6"));
    // The general list opens with index 3 in front but lists class 1 until a tab is clicked.
    auto call = liste(listeGenerale());
    ASSERT_NE(fenetre, nullptr);
    testsupport::expectNothingClipped(fenetre);
    EXPECT_EQ(fenetre->classes()->currentIndex(), 3);
    EXPECT_EQ(lignes(), QStringList{"1010000"});
    // Without a Select request the select button stays hidden.
    EXPECT_FALSE(fenetre->selectButton()->isVisible());
    cliquerClasse(3);
    EXPECT_EQ(lignes(), (QStringList{"4010000", "4110000"}));
    cliquerClasse(8); // "En liste"
    EXPECT_EQ(lignes().size(), 5);
    fenetre->closeButton()->click();
    ASSERT_TRUE(fini(*call));
    EXPECT_EQ(call->response, rt::response::Completed);

    // "10" puts index 7 in front and "11" falls back to index 0; class 1 is still listed either
    // way.
    for (const auto &[choix, onglet] : {std::pair{"10", 7}, {"11", 0}}) {
        appel.frontTab = ongletChoisi(QString::fromLatin1(choix));
        call = liste(listeGenerale());
        ASSERT_NE(fenetre, nullptr);
        EXPECT_EQ(fenetre->classes()->currentIndex(), onglet) << choix;
        EXPECT_EQ(lignes(), QStringList{"1010000"}) << choix;
        fenetre->close();
        ASSERT_TRUE(fini(*call));
    }

    // A caller's class-5 restriction narrows every tab.
    appel.frontTab = -1;
    // Index 4 is the class-5 condition. The first tab is then empty and "Modifier" disabled; "En
    // liste" shows only 5120000.
    appel.filter = conditionOnglet(common::PLANCOMPTABLE(), 4);
    call = liste(listeGenerale());
    ASSERT_NE(fenetre, nullptr);
    EXPECT_TRUE(lignes().isEmpty());
    EXPECT_FALSE(fenetre->changeButton()->isEnabled());
    cliquerClasse(8);
    EXPECT_EQ(lignes(), QStringList{"5120000"});
    fenetre->close();
    ASSERT_TRUE(fini(*call));
}

// The balance header cycles ascending, descending, then key order.
TEST_F(ListePlanTest, TheBalanceAndItsHeaderCycle)
{
    auto call = liste(listeGenerale());
    ASSERT_NE(fenetre, nullptr);
    cliquerClasse(8);
    // The balance column for the five accounts in key order.
    EXPECT_EQ(lignes(4), (QStringList{"-1000,00", "0,00", "-150,00", "1000,00", "150,00"}));
    doubleClicEnTete(4);
    EXPECT_EQ(enTete(4), u("Solde »"));
    // Ascending balance: -1000 (1010000), -150 (4110000), 0 (4010000), 150 (6010000), 1000
    // (5120000).
    EXPECT_EQ(lignes(), (QStringList{"1010000", "4110000", "4010000", "6010000", "5120000"}));
    doubleClicEnTete(4);
    EXPECT_EQ(enTete(4), u("Solde «"));
    EXPECT_EQ(lignes(), (QStringList{"5120000", "6010000", "4010000", "4110000", "1010000"}));
    doubleClicEnTete(4);
    EXPECT_EQ(enTete(4), u("Solde"));
    EXPECT_EQ(lignes(), (QStringList{"1010000", "4010000", "4110000", "5120000", "6010000"}));

    // Typing after a header order: the key order again, on the typed number.
    doubleClicEnTete(4);
    doubleClicEnTete(4);
    touche(Qt::Key_5, QStringLiteral("5"));
    EXPECT_EQ(enTete(4), u("Solde"));
    EXPECT_EQ(lignes(), (QStringList{"1010000", "4010000", "4110000", "5120000", "6010000"}));
    ASSERT_NE(fenetre->browser().highlightedRow(), nullptr);
    EXPECT_EQ(fenetre->browser().highlightedRow()->records[0].text("COMPTE"), u("5120000"));
    fenetre->close();
    ASSERT_TRUE(fini(*call));
}

// In select mode, both "Sélectionner" and "Fermer" leave 4110000 in the buffer; only the response
// differs.
TEST_F(ListePlanTest, SelectModeAnswers)
{
    struct Cas {
        const char *bouton;
        int reponse;
    };
    for (const Cas &c : {Cas{"SELECT", rt::response::Completed}, {"CLOSE", rt::response::Cancelled}}) {
        // The lookups list under its alias, restricted to index 3, opened highlighting 4110000.
        appel.filter = conditionOnglet(common::PLANCOMPTABLE1_ALIAS(), 3);
        auto call = liste(listeRecherche(), rt::request::Select, "4110000");
        ASSERT_NE(fenetre, nullptr);
        EXPECT_TRUE(fenetre->selectButton()->isVisible());
        ASSERT_NE(fenetre->browser().highlightedRow(), nullptr);
        EXPECT_EQ(fenetre->browser().highlightedRow()->records[0].text("COMPTE"), u("4110000"));
        // The menu text lists its entries separated by "|", with "-" for a separator.
        EXPECT_EQ(fenetre->menuText(), u("Ajouter|Modifier|Supprimer|-|Sélectionner"));
        fenetre->findChild<QPushButton *>(QString::fromLatin1(c.bouton))->click();
        ASSERT_TRUE(fini(*call));
        EXPECT_EQ(call->response, c.reponse) << c.bouton;
        EXPECT_EQ(*choisi, u("4110000"));
    }
}

// The lookups list shows four columns and a PDF button but no print button.
TEST_F(ListePlanTest, TheThirdPartysLookupOpensOnClassFour)
{
    // As a third party's form calls it: "Classe 4" in front, its class as
    // the restriction.
    appel.filter = conditionOnglet(common::PLANCOMPTABLE1_ALIAS(), 3);
    appel.frontTab = 3;
    auto call = liste(listeRecherche(), rt::request::Select);
    ASSERT_NE(fenetre, nullptr);
    testsupport::expectNothingClipped(fenetre);
    EXPECT_EQ(fenetre->list()->view()->model()->columnCount(), 4);
    EXPECT_NE(fenetre->pdfButton(), nullptr);
    EXPECT_EQ(fenetre->printButton(), nullptr);
    EXPECT_EQ(fenetre->classes()->currentIndex(), 3);
    EXPECT_EQ(lignes(), (QStringList{"4010000", "4110000"}));
    cliquerClasse(3);
    EXPECT_EQ(lignes(), (QStringList{"4010000", "4110000"}));
    // Index 5 under the class-4 restriction leaves nothing to list.
    cliquerClasse(5);
    EXPECT_TRUE(lignes().isEmpty());
    cliquerClasse(8);
    EXPECT_EQ(lignes(), (QStringList{"4010000", "4110000"}));
    // This list has a header order too: the credit column gets the ascending mark.
    doubleClicEnTete(3);
    EXPECT_EQ(enTete(3), u("Crédit »"));
    fenetre->closeButton()->click();
    ASSERT_TRUE(fini(*call));
    EXPECT_EQ(call->response, rt::response::Cancelled);

    // Without a caller: every account until a tab is chosen.
    appel = {};
    call = liste(listeRecherche());
    ASSERT_NE(fenetre, nullptr);
    EXPECT_EQ(lignes().size(), 5);
    fenetre->close();
    ASSERT_TRUE(fini(*call));
}

TEST_F(ListePlanTest, AThirdPartysFormGetsTheAccountItChoseAndKeepsItsOwnOnCancel)
{
    // As MAJ_Tiers asks, by name with a ChoixCompte: class 4, "Classe 4" in
    // front; its account field opens on the account it holds.
    struct Cas {
        // The class handed in, and the account the third party's field already holds.
        const char *classe, *compte;
        int ligne; // the row chosen, -1: "Fermer"
        QStringList lignes;
        const char *rendu;
    };
    // Three cases. Class 4 with no account: one Down from the first row selects 4110000. No class,
    // holding 4110000: "Fermer" keeps it. Class 4, holding 4010000: "Fermer" keeps 4010000.
    for (const Cas &c : {Cas{"4", "", 1, {"4010000", "4110000"}, "4110000"},
                         {"", "4110000", -1, {"1010000", "4010000", "4110000", "5120000", "6010000"}, "4110000"},
                         {"4", "4010000", -1, {"4010000", "4110000"}, "4010000"}}) {
        // Shared so the typed procedure's changes to `compte` can be read after the call ends.
        auto choix = std::make_shared<common::ChoixCompte>(common::ChoixCompte{u(c.classe), u(c.compte)});
        auto reponse = std::make_shared<int>(0);
        auto call = formtest::start(
            *contexts,
            [choix, reponse](rt::Context &ctx) -> rt::Task<> {
                *reponse = co_await common::callTypedProcedure<common::ChoixCompte &>(
                    ctx, QStringLiteral("Liste_PlanComptable_Alias1"), *choix);
            },
            rt::request::Select);
        fenetre = formtest::window<ListePlanComptable>(*contexts, *call);
        ASSERT_NE(fenetre, nullptr) << c.compte;
        formtest::settle();
        // With a class, the list should open on index 3; without one, "En liste" is clicked to see
        // every account.
        if (*c.classe)
            EXPECT_EQ(fenetre->classes()->currentIndex(), 3);
        else
            cliquerClasse(8);
        EXPECT_EQ(lignes(), c.lignes) << c.compte;
        // The held account is expected to be highlighted when the list opens.
        if (*c.compte) {
            ASSERT_NE(fenetre->browser().highlightedRow(), nullptr);
            EXPECT_EQ(fenetre->browser().highlightedRow()->records[0].text("COMPTE"), u(c.compte));
        }
        if (c.ligne >= 0) {
            for (int i = 0; i < c.ligne; ++i)
                touche(Qt::Key_Down);
            fenetre->selectButton()->click();
        } else {
            fenetre->closeButton()->click();
        }
        ASSERT_TRUE(fini(*call));
        EXPECT_EQ(*reponse, c.ligne >= 0 ? rt::response::Completed : rt::response::Cancelled);
        // On select, `compte` takes the chosen account; on close, it keeps what it held.
        EXPECT_EQ(choix->compte, u(c.rendu));
    }
}

TEST_F(ListePlanTest, TheTotalsFollowTheListedAccounts)
{
    // The balances list hides the help button and lists every account under "Classe 1" at first.
    auto call = liste(listeSoldes());
    ASSERT_NE(fenetre, nullptr);
    testsupport::expectNothingClipped(fenetre);
    EXPECT_FALSE(fenetre->helpButton()->isVisible());
    // Every account under "Classe 1" at first; the books balance.
    EXPECT_EQ(lignes().size(), 5);
    // Totals over the five accounts: 1450,00 debit and credit, balance 0,00.
    EXPECT_EQ(totaux(), (QStringList{"1450,00", "1450,00", "0,00"}));
    cliquerClasse(0);
    EXPECT_EQ(totaux(), (QStringList{"0,00", "1000,00", "-1000,00"}));
    cliquerClasse(5);
    // Index 5 holds only 6010000: 150,00 debit, nothing in credit.
    EXPECT_EQ(totaux(), (QStringList{"150,00", "0,00", "150,00"}));

    // The last account of class 6 deleted (no line names it).
    answers.answer(rt::msg::Ok, u("Cliquez OK pour confirmer"));
    fenetre->deleteButton()->click();
    // "Modifier" turning disabled is taken as the sign that the list has emptied.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !fenetre->changeButton()->isEnabled(); }));
    EXPECT_TRUE(lignes().isEmpty());
    EXPECT_FALSE(fenetre->deleteButton()->isEnabled());
    EXPECT_EQ(totaux(), (QStringList{"0,00", "0,00", "0,00"}));
    fenetre->closeButton()->click();
    ASSERT_TRUE(fini(*call));
    // Four accounts remain in the chart.
    EXPECT_EQ(plan().size(), 4);
}

// Debits of 9999999999999 hundredths each (99999999999,99). The totals add to 199999999999,98
// debit and 0,01 credit, so the balance is 199999999999,97; the second account's own balance is
// 99999999999,98.
TEST_F(PlanComptableTest, TotalsPastNineDigitsStayExact)
{
    compte("5120000", "Banque", 9999999999999LL, 0);
    compte("5300000", "Caisse", 9999999999999LL, 1);
    auto call = liste(listeSoldes());
    ASSERT_NE(fenetre, nullptr);
    EXPECT_EQ(totaux(), (QStringList{"199999999999,98", "0,01", "199999999999,97"}));
    EXPECT_EQ(lignes(4), (QStringList{"99999999999,99", "99999999999,98"}));
    fenetre->close();
    ASSERT_TRUE(fini(*call));
}

// --- The printed chart -----------------------------------------------------------

struct Issue {
    // The report's result, the context's response after it, and a flag set once both are stored.
    rt::report::Result result;
    // -1 until the report has run and its response has been copied.
    int reponse = -1;
    bool fini = false;
};

rt::Task<> imprimer(rt::Context &ctx, common::impression::Sortie sortie, Issue *issue)
{
    // The response is read only after the report has returned.
    issue->result = co_await Impression_PlanComptable(ctx, sortie);
    issue->reponse = ctx.GLOBALRESPONSE;
    issue->fini = true;
}

TEST_F(PlanComptableTest, ThePrintedChartListsEveryAccountInNumberOrder)
{
    rt::report::Unattended ui;
    rt::report::SilentProgress progress;
    ui.fileName = folder.file(QStringLiteral("plan.pdf"));
    // Each run uses its own Contexts. It waits up to 20 s for the report and 2 s for every context
    // to end before returning.
    auto run = [&] {
        Issue issue;
        rt::Contexts c;
        c.start([&](rt::Context &x) { return imprimer(x, {&ui, &progress}, &issue); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return issue.fini; }, 20000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return c.count() == 0; }, 2000));
        return issue;
    };
    // An empty chart: nothing printed, no preview.
    Issue vide = run();
    // An empty chart prints nothing, opens no preview, writes no file and does not answer
    // Completed.
    EXPECT_EQ(ui.previews, 0);
    EXPECT_FALSE(QFile::exists(ui.fileName));
    EXPECT_NE(vide.reponse, rt::response::Completed);

    compte("6010000", "Achats", 0, 0);
    // 3550 in credit prints as the balance "-35,50"; 100000 in debit prints with a grouping space
    // as "1 000,00".
    compte("4110000", "Clients", 0, 3550);
    compte("1010000", "Capital", 100000, 0);
    Issue issue = run();
    EXPECT_EQ(issue.reponse, rt::response::Completed);
    const QString pdf = testsupport::pdfText(ui.fileName);
    for (const char *attendu : {"Plan comptable", "Compte", "Intitulé", "Débit", "Crédit", "Solde", "-35,50",
                                "1 000,00", "Edité par ZEMB-Elevage le", "Page"})
        EXPECT_TRUE(pdf.contains(u(attendu))) << attendu << "\n" << pdf.toStdString();
    // Number order is checked by where each number first appears in the PDF text.
    const qsizetype capital = pdf.indexOf(u("1010000")), clients = pdf.indexOf(u("4110000")),
                    achats = pdf.indexOf(u("6010000"));
    EXPECT_TRUE(capital >= 0 && capital < clients && clients < achats) << pdf.toStdString();
    const auto info = testsupport::pdfInfo(ui.fileName);
    EXPECT_EQ(info.value(QStringLiteral("Creator")), u("zembinvoice"));
    EXPECT_EQ(info.value(QStringLiteral("Title")), u("Impression_PlanComptable"));
    EXPECT_EQ(info.value(QStringLiteral("Producer")), u("Impression_PlanComptable"));
}

TEST_F(ListePlanTest, ThePrinterButtonPrintsEveryClassWhateverTheTab)
{
    // The chart with totals awaits the report in its own context; the
    // report answers as a user choosing a PDF would.
    rt::report::Unattended ui;
    rt::report::SilentProgress progress;
    ui.fileName = folder.file(QStringLiteral("plan.pdf"));
    bool imprime = false;
    // The report procedure is replaced by name for this test. The replacement prints the real
    // report to the unattended PDF and then sets `imprime`.
    testsupport::ProcedureSubstitute impression(
        QStringLiteral("Impression_PlanComptable"), [&](rt::Context &c) -> rt::Task<> {
            co_await Impression_PlanComptable(c, common::impression::Sortie{&ui, &progress});
            imprime = true;
        });
    auto call = liste(listeSoldes());
    ASSERT_NE(fenetre, nullptr);
    // The list shows class 4 only; the print must still cover all five accounts.
    cliquerClasse(3);
    ASSERT_EQ(lignes(), (QStringList{"4010000", "4110000"}));
    fenetre->printButton()->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return imprime; }));
    formtest::settle();
    const QString pdf = testsupport::pdfText(ui.fileName);
    for (const char *numero : {"1010000", "4010000", "4110000", "5120000", "6010000"})
        EXPECT_TRUE(pdf.contains(u(numero))) << numero;
    // The list is as it was.
    EXPECT_EQ(lignes(), (QStringList{"4010000", "4110000"}));
    fenetre->close();
    ASSERT_TRUE(fini(*call));
}

// --- The account pickers ----------------------------------------------------------

class PickersTest : public PlanComptableTest {
protected:
    // Ten accounts. The 44566 pair and the 44571 account are for the callers' prefix conditions;
    // 6010000, 6060000 and 6220000 have debits of 30,00, 10,00 and 20,00.
    void SetUp() override
    {
        PlanComptableTest::SetUp();
        compte("1010000", "Capital");
        compte("4010000", "Fournisseurs", 0, 5000);
        compte("4110000", "Clients", 7000, 0);
        compte("4456600", "TVA deductible");
        compte("4456610", "TVA deductible immobilisations");
        compte("4457100", "TVA collectee", 0, 2000);
        compte("6010000", "Achats", 3000, 0);
        compte("6060000", "Carburant", 1000, 0);
        compte("6220000", "Honoraires", 2000, 0);
        compte("7070000", "Ventes", 0, 9000);
    }
    // The COMPTE field of the given table declaration, for building a caller's condition on that
    // alias.
    static rt::list::FieldRef numero(const rt::db::TableDecl &d) { return rt::list::field(d, "COMPTE"); }
    // The highlighted row's title without trailing spaces, or an empty string when nothing is
    // highlighted.
    QString surligne()
    {
        const rt::list::Row *r = fenetre->browser().highlightedRow();
        return r ? rt::db::trimRight(r->records[0].text("INTITULE")) : QString();
    }
};

TEST_F(PickersTest, TheCallersConditionAndTheClassTabs)
{
    // The general picker: "Classe 6" in front with the caller's "begins
    // with 44566"; a click on "Classe 6" shows the class, the caller's
    // condition gone for good.
    appel.filter = rt::list::leadingPartEquals(numero(common::PLANCOMPTABLE1_ALIAS()), QStringLiteral("44566"));
    appel.frontTab = 5;
    auto call = liste(pickerGeneral(), rt::request::Select);
    ASSERT_NE(fenetre, nullptr);
    testsupport::expectNothingClipped(fenetre);
    EXPECT_EQ(fenetre->classes()->currentIndex(), 5);
    EXPECT_EQ(lignes(), (QStringList{"4456600", "4456610"}));
    EXPECT_FALSE(fenetre->insertButton()->isVisible());
    cliquerClasse(5);
    // Clicking the front tab shows that class and drops the caller's condition; "En liste" then
    // counts all ten.
    EXPECT_EQ(lignes(), (QStringList{"6010000", "6060000", "6220000"}));
    cliquerClasse(8);
    EXPECT_EQ(fenetre->browser().count(), 10);
    fenetre->close();
    ASSERT_TRUE(fini(*call));

    // The entry line's typed prefix "41": from the first 41 account on.
    appel.filter = rt::list::leadingPartAtOrAfter(numero(common::PLANCOMPTABLE1_ALIAS()), QStringLiteral("41"));
    appel.frontTab = -1;
    call = liste(pickerLigne(), rt::request::Select);
    ASSERT_NE(fenetre, nullptr);
    EXPECT_EQ(fenetre->browser().count(), 8);
    EXPECT_EQ(lignes().first(), u("4110000"));
    fenetre->browser().scroll(rt::list::Browser::Scroll::Bottom);
    EXPECT_EQ(fenetre->browser().page().back().records[0].text("COMPTE"), u("7070000"));
    fenetre->close();
    ASSERT_TRUE(fini(*call));

    // The collected-VAT picker: a class tab joined to "begins with 44571".
    appel.filter = rt::list::leadingPartEquals(numero(common::PLANCOMPTABLE2_ALIAS()), QStringLiteral("44571"));
    call = liste(pickerTva(), rt::request::Select, "4457100");
    ASSERT_NE(fenetre, nullptr);
    EXPECT_EQ(lignes(), QStringList{"4457100"});
    cliquerClasse(3);
    EXPECT_EQ(lignes(), QStringList{"4457100"});
    cliquerClasse(5);
    EXPECT_TRUE(lignes().isEmpty());
    // An empty list: "Sélectionner" greyed in the menu, and choosing answers cancelled.
    EXPECT_EQ(fenetre->menuText(), u("~Sélectionner"));
    fenetre->selectButton()->click();
    ASSERT_TRUE(fini(*call));
    EXPECT_EQ(call->response, rt::response::Cancelled);
}

TEST_F(PickersTest, StepSearchAndHeaderOrder)
{
    // The collected-VAT picker by title, from "Capital": C steps through
    // the C titles, then back to the first.
    auto call = liste(pickerTva(), rt::request::Select);
    ASSERT_NE(fenetre, nullptr);
    cliquerClasse(8);
    // Index 1 of the orders box is the title order, which opens highlighting "Capital".
    fenetre->ordres()->setCurrentIndex(1);
    formtest::settle();
    ASSERT_EQ(surligne(), u("Capital"));
    std::vector<QString> vus;
    // Each "c" moves to the next title beginning with C and wraps after the last: Carburant,
    // Clients, Capital, Carburant.
    for (int i = 0; i < 4; ++i) {
        touche(Qt::Key_C, QStringLiteral("c"));
        vus.push_back(surligne());
    }
    EXPECT_EQ(vus, (std::vector<QString>{"Carburant", "Clients", "Capital", "Carburant"}));
    EXPECT_EQ(enTete(2), u("Débit")); // no header order here
    doubleClicEnTete(2);
    EXPECT_EQ(enTete(2), u("Débit"));
    fenetre->close();
    ASSERT_TRUE(fini(*call));

    // The general picker: "Débit" ascending, descending, then the key order;
    // "Crédit" after a descending "Débit" starts ascending.
    call = liste(pickerGeneral(), rt::request::None);
    ASSERT_NE(fenetre, nullptr);
    EXPECT_TRUE(fenetre->selectButton()->isVisible());
    EXPECT_FALSE(fenetre->selectButton()->isEnabled());
    cliquerClasse(5);
    doubleClicEnTete(2);
    EXPECT_EQ(enTete(2), u("Débit »"));
    // Ascending debit among class 6: 6060000 (10,00), 6220000 (20,00), 6010000 (30,00).
    EXPECT_EQ(lignes(), (QStringList{"6060000", "6220000", "6010000"}));
    doubleClicEnTete(2);
    EXPECT_EQ(enTete(2), u("Débit «"));
    EXPECT_EQ(lignes(), (QStringList{"6010000", "6220000", "6060000"}));
    // Ordering another column removes the mark from "Débit", and "Crédit" starts at ascending.
    doubleClicEnTete(3);
    EXPECT_EQ(enTete(2), u("Débit"));
    EXPECT_EQ(enTete(3), u("Crédit »"));
    // Two more double-clicks take "Crédit" through descending back to key order.
    doubleClicEnTete(3);
    doubleClicEnTete(3);
    EXPECT_EQ(enTete(3), u("Crédit"));
    EXPECT_EQ(lignes(), (QStringList{"6010000", "6060000", "6220000"}));
    fenetre->closeButton()->click();
    ASSERT_TRUE(fini(*call));
    EXPECT_EQ(call->response, rt::response::Completed);
}

// --- The model chart beside the form, the simplified chart in PDF ----------------

TEST_F(PlanComptableTest, AideOpensTheModelChartBesideTheFormAndThePdfButtonTheDocument)
{
    int modeles = 0;
    // The model chart procedure is replaced by name with a counter, so only the number of calls is
    // observed.
    testsupport::ProcedureSubstitute modele(QStringLiteral("AidePCModele"), [&](rt::Context &) -> rt::Task<> {
        ++modeles;
        co_return;
    });
    for (const VarianteFiche *v : {&ficheGenerale(), &ficheSoldes(), &ficheRecherche()}) {
        const int avant = modeles;
        auto call = fiche(*v, rt::request::Insert);
        ASSERT_NE(form, nullptr);
        form->findChild<QPushButton *>(QStringLiteral("AIDE"))->click();
        formtest::settle();
        // The form stays open beside it.
        EXPECT_FALSE(call->done);
        // Only variants whose `aide` flag is set call the model chart; the form stays open either
        // way.
        EXPECT_EQ(modeles, avant + (v->aide ? 1 : 0)) << v->procedure.toStdString();
        form->cancel();
        ASSERT_TRUE(fini(*call));
    }

    QList<QUrl> ouverts;
    // The open hook records the URL and reports success instead of opening anything; it is removed
    // right after the click.
    rt::desktop::setOpenHook([&](const QUrl &url) {
        ouverts << url;
        return true;
    });
    auto call = liste(listeRecherche());
    ASSERT_NE(fenetre, nullptr);
    fenetre->pdfButton()->click();
    rt::desktop::setOpenHook({});
    ASSERT_EQ(ouverts.size(), 1);
    // One file is opened, ending in the resource path of the simplified chart, and the list stays
    // open.
    EXPECT_TRUE(ouverts[0].toLocalFile().endsWith(u("Ressources/plan_comptable_simplifie.pdf")));
    EXPECT_FALSE(call->done);
    fenetre->close();
    ASSERT_TRUE(fini(*call));
}

} // namespace
