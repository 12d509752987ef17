// The journals: the form's code made of the type and two characters, the
// attached account of a treasury journal chosen among the class-5 accounts,
// the keys named on a clash, a new code carried into the lines and the
// years, the deletes refused, and the list in both its uses.
#include "invoicing/accounts/journaux.h"
#include "invoicing/accounts/liste_plan_comptable.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "runtime/form/form.h"
#include "runtime/list/browser.h"
#include "runtime/list/list_widget.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/form_driver.h"
#include "tests/invoicing/dossier_compta.h"
#include "tests/invoicing/fiche_appelee.h"
#include "tests/support/close_contexts.h"
#include "tests/support/layout_check.h"
#include "tests/support/list_models.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace invoicing::comptes;
using rt::db::Table;

namespace {

// Literals such as "trésorerie" are UTF-8, so they are converted with fromUtf8 before comparing.
QString u(const char *s) { return QString::fromUtf8(s); }

TEST(Journaux, TheCodeIsTheTypeAndTwoCharacters)
{
    struct Cas {
        const char *type, *deux, *code, *montre;
    };
    // The code is the type followed by the first two characters, uppercased: "te" gives VTE shown
    // TE, "" gives O, "C" gives AC, and "CHX" gives ACH shown CH.
    for (const Cas &c : {Cas{"T", "BQ", "TBQ", "BQ"}, {"V", "te", "VTE", "TE"}, {"O", "", "O", ""},
                         {"A", "C", "AC", "C"}, {"A", "CHX", "ACH", "CH"}}) {
        EXPECT_EQ(codeJournal(u(c.type), u(c.deux)), u(c.code)) << c.deux;
        EXPECT_EQ(codeSansType(u(c.code)), u(c.montre)) << c.code;
    }
    // The four journal types in the combo's order.
    EXPECT_EQ(typesJournal(), QStringList({"T", "A", "V", "O"}));
}

class JournauxTest : public testsupport::DossierCompta {
protected:
    void SetUp() override
    {
        DossierCompta::SetUp();
        rt::form::clearHistoryRecords();
        // Three class-5 accounts, 5120000, 5140000 and 5300000, and two others that the account
        // list must leave out.
        for (const char *c : {"5120000", "5140000", "5300000", "4110000", "6010000"})
            data.row(common::PLANCOMPTABLE(), {{"COMPTE", c}, {"INTITULE", QStringLiteral("Compte ") + QString::fromLatin1(c)}});
    }
    void TearDown() override
    {
        // Every context's window is closed, and contexts is released before the base TearDown
        // runs.
        EXPECT_TRUE(testsupport::closeEveryContext(*contexts));
        contexts.reset();
        DossierCompta::TearDown();
    }
    void journal(const char *code, const char *compte = "", const char *description = "")
    {
        // The type is the code's first character, so journal("TBQ", ...) makes a T journal whose
        // stored code is TBQ.
        data.row(common::JOURNAUX(), {{"TYPEJOURNAL", QString(QChar::fromLatin1(code[0]))},
                                      {"CODEJOURNAL", code},
                                      {"COMPTERATTACHE", compte},
                                      {"DESCRIPTION", u(description)}});
    }
    // Every journal as "type:code:account", in code order.
    QStringList journaux()
    {
        // Read through KEY_CODEJOURNAL, so in code order; a journal without account reads
        // "A:ACH:".
        Table &t = tables[common::JOURNAUX()];
        if (!t.isOpen())
            t.open();
        QStringList out;
        t.set(QStringLiteral("KEY_CODEJOURNAL"));
        while (t.next() == 0)
            out << QStringLiteral("%1:%2:%3").arg(t.text("TYPEJOURNAL").trimmed(), t.text("CODEJOURNAL").trimmed(),
                                                 t.text("COMPTERATTACHE").trimmed());
        return out;
    }
    // Every row in the order set(-1) then next() gives, with the field trimmed.
    QStringList valeurs(const rt::db::TableDecl &decl, const char *champ)
    {
        Table &t = tables[decl];
        if (!t.isOpen())
            t.open();
        QStringList out;
        t.set(-1);
        while (t.next() == 0)
            out << t.text(QString::fromLatin1(champ)).trimmed();
        return out;
    }

    // The form called as the list calls it, on the journal `code` (none: a
    // cleared buffer).
    std::shared_ptr<formtest::Call> fiche(int request, const char *code = nullptr)
    {
        std::function<void(Table &)> cle;
        if (code)
            cle = [c = QString::fromLatin1(code)](Table &t) { t.setText(QStringLiteral("CODEJOURNAL"), c); };
        const testsupport::FicheAppelee f = testsupport::appelerFiche(
            *contexts, QStringLiteral("MAJ_Journaux"), common::JOURNAUX(), request, QStringLiteral("KEY_CODEJOURNAL"),
            cle);
        // Kept so that control(), ok() and cancel() act on the form of the latest call.
        form = f.form;
        return f.call;
    }
    template <class C>
    C *control(const char *name)
    {
        return testsupport::FicheAppelee{{}, form}.control<C>(name);
    }
    void choisirType(const char *type)
    {
        auto *combo = control<QComboBox>("TYPEJOURNAL");
        // findText gives -1 for a missing type, and setCurrentIndex(-1) then clears the combo.
        combo->setCurrentIndex(combo->findText(QString::fromLatin1(type)));
        // Lets the form react to the new type, for example by enabling CHOIX_COMPTE.
        formtest::settle();
    }
    void saisirCode(const char *code)
    {
        auto *e = control<QLineEdit>("CODEJOURNAL");
        e->setFocus();
        // Focus and selection first, so the typed text replaces the code already in the field.
        e->selectAll();
        formtest::typeText(e, QString::fromLatin1(code));
    }
    bool fini(const formtest::Call &call) { return testsupport::waitUntil([&] { return call.done; }); }

    // "Compte rattaché ..." pressed: the chart list that opens, its rows, and
    // the choice of `compte` (none: closed).
    QStringList choisirCompte(const formtest::Call &call, const char *compte)
    {
        // The account list opens in the call's own context; the wait polls until that context's
        // window is a visible ListePlanComptable.
        control<QPushButton>("CHOIX_COMPTE")->click();
        ListePlanComptable *liste = nullptr;
        testsupport::waitUntil([&] {
            rt::Context *c = contexts->find(call.context);
            liste = c ? dynamic_cast<ListePlanComptable *>(c->window()) : nullptr;
            return liste && liste->isVisible();
        });
        // If the list never appeared, no rows are returned and nothing is chosen.
        if (!liste)
            return {};
        QTest::qWait(50);
        const QStringList lignes = testsupport::pageTexts(liste->browser(), QStringLiteral("COMPTE"));
        if (compte) {
            // The row is found by its account text, selected, then confirmed with the select
            // button.
            const int rang = lignes.indexOf(QString::fromLatin1(compte));
            EXPECT_GE(rang, 0);
            liste->browser().select(rang);
            liste->selectButton()->click();
        } else {
            liste->closeButton()->click();
        }
        // Waits until the form is the context's window again, whether a row was chosen or the list
        // was closed.
        testsupport::waitUntil([&] {
            rt::Context *c = contexts->find(call.context);
            return c && c->window() == form;
        });
        formtest::settle();
        return lignes;
    }

    // The list in a context of its own, called with `request`; the code in
    // the journals' buffer when it returned.
    rt::list::Picker *liste(int request)
    {
        auto call = formtest::start(
            *contexts,
            [choisi = choisi](rt::Context &c) -> rt::Task<> {
                // After the list returns, the trimmed CODEJOURNAL in the buffer is stored through
                // choisi, a shared_ptr copied into the coroutine.
                co_await common::callProcedure(c, QStringLiteral("Liste_Journaux"));
                *choisi = c.local<rt::db::TableSet>()[common::JOURNAUX()].text(QStringLiteral("CODEJOURNAL")).trimmed();
            },
            request);
        // Kept so the tests can wait for the list's end and read its response.
        appel = call;
        auto *p = formtest::window<rt::list::Picker>(*contexts, *call);
        QTest::qWait(50);
        return p;
    }
    static void doubleClic(rt::list::Picker *p, int rang)
    {
        QTableView *v = p->list()->view();
        // A double click at the centre of row rang, column 1.
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(rang, 1)).center());
        formtest::settle();
    }

    std::unique_ptr<rt::Contexts> contexts = std::make_unique<rt::Contexts>();
    rt::form::UpdateForm *form = nullptr;
    std::shared_ptr<formtest::Call> appel;
    std::shared_ptr<QString> choisi = std::make_shared<QString>();
};

// A treasury journal typed "bq" is stored "TBQ" and shown "BQ"; its account
// is refused missing and chosen among the class-5 accounts only.
TEST_F(JournauxTest, ATreasuryJournalIsStoredWithItsTypeAndItsClassFiveAccount)
{
    auto call = fiche(rt::request::Insert);
    ASSERT_NE(form, nullptr);
    testsupport::expectNothingClipped(form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Ajout d'un enregistrement"));
    // The account button stays disabled until the type T is chosen.
    EXPECT_FALSE(control<QPushButton>("CHOIX_COMPTE")->isEnabled());
    choisirType("T");
    EXPECT_TRUE(control<QPushButton>("CHOIX_COMPTE")->isEnabled());
    saisirCode("bq");
    answers.answer(rt::msg::Ok, u("Veuillez sélectionner un compte rattaché!"));
    form->ok();
    formtest::settle();
    // The form stays open: the OK is refused for the missing account, and focus goes to the
    // account button.
    EXPECT_FALSE(call->done);
    EXPECT_EQ(answers.shown().back().caption, u("Journal de trésorerie"));
    EXPECT_EQ(QApplication::focusWidget(), control<QPushButton>("CHOIX_COMPTE"));

    // Every press offers the class-5 accounts only; a closed list changes
    // nothing.
    EXPECT_EQ(choisirCompte(*call, nullptr), QStringList({"5120000", "5140000", "5300000"}));
    EXPECT_EQ(control<QLineEdit>("COMPTERATTACHE")->text(), QString());
    // Every press offers only the three class-5 accounts; choosing 5140000 fills the read-only
    // field.
    EXPECT_EQ(choisirCompte(*call, "5140000"), QStringList({"5120000", "5140000", "5300000"}));
    EXPECT_EQ(control<QLineEdit>("COMPTERATTACHE")->text(), QStringLiteral("5140000"));
    EXPECT_TRUE(control<QLineEdit>("COMPTERATTACHE")->isReadOnly());
    // Back to another type, the button stays.
    choisirType("A");
    EXPECT_TRUE(control<QPushButton>("CHOIX_COMPTE")->isEnabled());
    choisirType("T");
    // Back on type T, OK is accepted and the journal is stored with its type letter and its
    // account.
    form->ok();
    ASSERT_TRUE(fini(*call));
    EXPECT_EQ(call->response, rt::response::Completed);
    EXPECT_EQ(journaux(), QStringList{"T:TBQ:5140000"});

    call = fiche(rt::request::Change, "TBQ");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Modification d'un enregistrement"));
    // On change, the stored TBQ is shown without its type, as BQ.
    EXPECT_EQ(control<QLineEdit>("CODEJOURNAL")->text(), QStringLiteral("BQ"));
    EXPECT_EQ(control<QComboBox>("TYPEJOURNAL")->currentText(), QStringLiteral("T"));
    EXPECT_TRUE(control<QPushButton>("CHOIX_COMPTE")->isEnabled());
    form->cancel();
    ASSERT_TRUE(fini(*call));
    EXPECT_EQ(call->response, rt::response::Cancelled);
}

// Two journals without account live side by side; a taken code, then a
// taken attached account, are named by message 24; a journal needs a type.
TEST_F(JournauxTest, ATakenCodeOrAttachedAccountIsNamedAndJournalsWithoutAccountCoexist)
{
    journal("TBQ", "5120000");
    journal("ACH");
    struct Cas {
        const char *type, *code, *compte, *refus;
    };
    // OD as type O is saved as OOD; BQ clashes with TBQ's code; 5120000 clashes with TBQ's
    // account; a journal with no type is refused as well.
    for (const Cas &c : {Cas{"O", "OD", nullptr, nullptr}, {"T", "BQ", "5300000", "JRX:Key_CodeJournal"},
                         {"T", "CA", "5120000", "JRX:Key_CompteRattache"}, {nullptr, "XX", nullptr, "Type Journal"}}) {
        auto call = fiche(rt::request::Insert);
        ASSERT_NE(form, nullptr);
        if (c.type)
            choisirType(c.type);
        saisirCode(c.code);
        if (c.compte)
            choisirCompte(*call, c.compte);
        if (c.refus)
            answers.answer(rt::msg::Ok, u(c.refus));
        form->ok();
        formtest::settle();
        if (!c.refus) {
            ASSERT_TRUE(fini(*call));
            continue;
        }
        EXPECT_FALSE(call->done) << c.refus;
        // A refused form stays open and is cancelled, so the next case starts on a new call.
        form->cancel();
        ASSERT_TRUE(fini(*call));
    }
    // Only OOD was added, and it lives beside ACH, both without an account.
    EXPECT_EQ(journaux(), QStringList({"A:ACH:", "O:OOD:", "T:TBQ:5120000"}));
}

// A journal's new type changes its code's first letter, and the lines and
// the years that name it follow.
TEST_F(JournauxTest, ANewCodeReachesTheLinesAndTheYearsSalesJournal)
{
    journal("ACH");
    journal("VTE");
    data.row(common::EXERCICESCOMPTABLES(), {{"ANNEE", 2025}, {"FLAGCLOTURE", "N"}, {"JOURNALVENTE", "ACH"}})
        .row(common::EXERCICESCOMPTABLES(), {{"ANNEE", 2026}, {"FLAGCLOTURE", "N"}, {"JOURNALVENTE", "VTE"}})
        .row(common::LIGNESCOMPTABILITE(), {{"ID", 1}, {"EXERCICECOMPTABLE", 2026}, {"JOURNAL", "ACH"}})
        .row(common::LIGNESCOMPTABILITE(), {{"ID", 2}, {"EXERCICECOMPTABLE", 2026}, {"JOURNAL", "VTE"}});
    auto call = fiche(rt::request::Change, "ACH");
    ASSERT_NE(form, nullptr);
    choisirType("O");
    form->ok();
    ASSERT_TRUE(fini(*call));
    EXPECT_EQ(call->response, rt::response::Completed);
    EXPECT_EQ(journaux(), QStringList({"O:OCH:", "V:VTE:"}));
    EXPECT_EQ(valeurs(common::LIGNESCOMPTABILITE(), "JOURNAL"), QStringList({"OCH", "VTE"}));
    EXPECT_EQ(valeurs(common::EXERCICESCOMPTABLES(), "JOURNALVENTE"), QStringList({"OCH", "VTE"}));
}

// A journal named by lines or by a year as its sales journal stays; one
// nothing names goes after the question.
TEST_F(JournauxTest, AJournalNamedByLinesOrByAYearIsNotDeleted)
{
    journal("ACH");
    journal("VTE");
    journal("OOD");
    data.row(common::EXERCICESCOMPTABLES(), {{"ANNEE", 2026}, {"FLAGCLOTURE", "N"}, {"JOURNALVENTE", "VTE"}})
        .row(common::LIGNESCOMPTABILITE(), {{"ID", 1}, {"EXERCICECOMPTABLE", 2026}, {"JOURNAL", "ACH"}});
    struct Cas {
        const char *code, *nom;
    };
    for (const Cas &c : {Cas{"ACH", "LignesComptabilite"}, {"VTE", "ExercicesComptables"}, {"OOD", nullptr}}) {
        // The first answer is for the delete question; a named journal also gets the table's
        // message and No to retrying.
        answers.answer(rt::msg::Ok); // 32: delete?
        if (c.nom)
            answers.answer(rt::msg::Ok, u(c.nom)).answer(rt::msg::No); // 13, then 18: try again?
        auto call = fiche(rt::request::Delete, c.code);
        ASSERT_TRUE(fini(*call));
        // A journal that something names ends Cancelled and stays; OOD, named by nothing, is
        // deleted.
        EXPECT_EQ(call->response, c.nom ? rt::response::Cancelled : rt::response::Completed) << c.code;
    }
    EXPECT_EQ(journaux(), QStringList({"A:ACH:", "V:VTE:"}));
}

// The list: "Code" lists every journal, "Compte" those with an account;
// from the menu it offers no choice and a double click opens the journal;
// as a picker a double click answers with the journal, "Fermer" cancels.
TEST_F(JournauxTest, TheListShowsItsTabsAndAnswersAsAPicker)
{
    journal("TBQ", "5120000", "Banque");
    journal("TCA", "5300000", "Caisse");
    journal("ACH", "", "Achats");
    journal("VTE", "", "Ventes");

    // Request None is the menu's use: no select button, and a double click opens the journal.
    rt::list::Picker *p = liste(rt::request::None);
    ASSERT_NE(p, nullptr);
    testsupport::expectNothingClipped(p);
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Liste des journaux"));
    EXPECT_EQ(testsupport::pageTexts(p->browser(), QStringLiteral("CODEJOURNAL")),
              QStringList({"ACH", "TBQ", "TCA", "VTE"}));
    p->tabs()->setCurrentIndex(1);
    formtest::settle();
    // The second tab keeps only TBQ and TCA, the journals with an account.
    EXPECT_EQ(testsupport::pageTexts(p->browser(), QStringLiteral("CODEJOURNAL")), QStringList({"TBQ", "TCA"}));
    p->tabs()->setCurrentIndex(0);
    formtest::settle();
    EXPECT_FALSE(p->selectButton()->isVisible());
    // A character steps through the codes beginning with it.
    p->browser().select(0);
    p->list()->sync();
    // From ACH, each press of T moves to the next code starting with T: TBQ, then TCA.
    for (const char *attendu : {"TBQ", "TCA"}) {
        QTest::keyClick(p->list()->view(), Qt::Key_T, Qt::NoModifier);
        formtest::settle();
        const rt::list::Row *r = p->browser().highlightedRow();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->records[0].text("CODEJOURNAL").trimmed(), QString::fromLatin1(attendu));
    }
    // Row 0 is ACH; the change form opens in the list's context and shows CH.
    doubleClic(p, 0);
    testsupport::waitUntil([&] {
        rt::Context *c = contexts->find(appel->context);
        return c && dynamic_cast<rt::form::UpdateForm *>(c->window());
    });
    form = formtest::window<rt::form::UpdateForm>(*contexts, *appel);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Modification d'un enregistrement"));
    EXPECT_EQ(control<QLineEdit>("CODEJOURNAL")->text(), QStringLiteral("CH"));
    form->cancel();
    formtest::settle();
    // Closed from the menu use, the list ends Completed, while as a picker it ends Cancelled
    // below.
    p->cancelButton()->click();
    ASSERT_TRUE(fini(*appel));
    EXPECT_EQ(appel->response, rt::response::Completed);

    p = liste(rt::request::Select);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->selectButton()->isVisible());
    // Row 3 is VTE, which ends up in choisi.
    doubleClic(p, 3);
    ASSERT_TRUE(fini(*appel));
    EXPECT_EQ(appel->response, rt::response::Completed);
    EXPECT_EQ(*choisi, QStringLiteral("VTE"));

    p = liste(rt::request::Select);
    ASSERT_NE(p, nullptr);
    p->cancelButton()->click();
    ASSERT_TRUE(fini(*appel));
    EXPECT_EQ(appel->response, rt::response::Cancelled);
}

} // namespace
