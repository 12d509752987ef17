// The invoice form and its line and payment forms, offscreen: the document
// is a draft until "Enregistrement" saves it whole; the child forms only
// complete the draft's rows; pickers stand in by name.
#include "invoicing/invoices/maj_factures.h"

#include "invoicing/accounts/liste_plan_comptable.h"

#include "invoicing/invoices/enregistrement_facture.h"
#include "invoicing/frame/invoicing_globals.h"

#include "common/integrity/relations.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "runtime/date.h"
#include "runtime/form/form.h"
#include "runtime/list/condition.h"
#include "runtime/list/memory_list.h"
#include "runtime/list/menu_text.h"
#include "runtime/paths.h"
#include "runtime/picture.h"
#include "runtime/storage/tableset.h"
#include "runtime/storage/triggers.h"
#include "tests/common/form/form_driver.h"
#include "tests/invoicing/fiche_appelee.h"
#include "tests/support/close_contexts.h"
#include "tests/support/date_answers.h"
#include "tests/support/keys.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/procedure_substitute.h"
#include "tests/support/program_folder.h"
#include "tests/support/qt_print.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

using rt::list::Cond;

namespace {

// s reads Latin-1 bytes, used for plain ASCII names and texts; u decodes UTF-8, used for texts
// with accents such as "Réduit" or "clôturé".
QString s(const char *latin1) { return QString::fromLatin1(latin1); }
QString u(const char *utf8) { return QString::fromUtf8(utf8); }

// The visible window holding a control of that name.
QWidget *fenetreAvec(const char *controle)
{
    // Looks through the top-level widgets in Qt's order and returns the first visible one that
    // holds a child of that name, or null. Each form is found by a control only it has: "LIB_FACT"
    // for the invoice form, "PU_TTC" for the line form, "NOMTIRE" for the payment form.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->findChild<QWidget *>(s(controle)))
            return w;
    return nullptr;
}

QWidget *attendreFenetre(const char *controle)
{
    QWidget *w = nullptr;
    // The last lookup's result stays in w, so null comes back when the wait gives up.
    testsupport::waitUntil([&] { return (w = fenetreAvec(controle)) != nullptr; });
    return w;
}

// A missing control, or a null window, records a failure naming the control and returns null. The
// test then continues, and usually fails on the next use.
template <class W>
W *dans(QWidget *fenetre, const char *nom)
{
    W *w = fenetre ? fenetre->findChild<W *>(s(nom)) : nullptr;
    EXPECT_TRUE(w) << nom;
    return w;
}

// The draft list widget of that name, such as "LIGNES" or "REGLEMENTS".
rt::list::MemoryList *liste(QWidget *fenetre, const char *nom) { return dans<rt::list::MemoryList>(fenetre, nom); }

// Selecting all first makes the typed text replace the field's value instead of adding to it. The
// text then goes through formtest::typeText rather than setText.
void taper(QLineEdit *edit, const QString &texte)
{
    edit->setFocus();
    edit->selectAll();
    formtest::typeText(edit, texte);
}

// Fixture for the invoice form and its child forms. Each test starts from the same stored data:
// invoice 41, which is saved and unposted, has one line and is partly paid.
class FormulaireFacture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Creates the data folders and the breeding and management data. It also clears the
        // typed-value history, so the Ctrl+' history key only offers values from the running test.
        ASSERT_TRUE(rt::paths::ensureDataFolders());
        ASSERT_EQ(common::creerDonneesElevage(), 0);
        ASSERT_EQ(common::creerDonneesGestion(), 0);
        rt::form::clearHistoryRecords();
        common::setProgramRelations(&common::relationsFacturation());
        // Rates are stored in hundredths of a percent and amounts in cents: 2000 shows as "20,00"
        // in the rate list, and 50000 as "500,00". Puppy 5 is reserved with ID_RESERVATION 4.
        // Invoice 41 totals 500,00 and has one payment of 200,00, so every new payment on it
        // proposes 300,00 as due.
        data.row(common::CODESTVA(), {{"ID", 1}, {"TAUXTVA", 2000}, {"LIBELLETVA", "Normal"}})
            .row(common::CODESTVA(), {{"ID", 2}, {"TAUXTVA", 550}, {"LIBELLETVA", u("Réduit")}})
            .row(common::LIVRAISONS(), {{"LIVRAISON", "PRIS A L'ELEVAGE"}})
            .row(common::LIVRAISONS(), {{"LIVRAISON", "TRANSPORTEUR"}})
            .row(common::BUT(), {{"BUT", "LA COMPAGNIE"}})
            .row(common::BUT(), {{"BUT", "NON CONCERNE"}})
            .thirdParty({.id = 3, .nom = "DURAND"})
            .thirdParty({.id = 4, .nom = "MARTIN"})
            .puppy({.id = 5, .nom = "Filou", .sexe = "M", .more = {{"ID_RESERVATION", 4}, {"RACE", "Beagle"}}})
            // Its register entry and its link to the kennel.
            .row(common::LIVREES(), {{"ID", 1}, {"IDCHIEN", 500005}, {"FICHIERORIGINE", "C"}, {"NOM", "Filou"}})
            .row(common::REPROD_PROP(), {{"ID", 1}, {"IDCHIEN", 500005}, {"TIERSID", 1}, {"ACTUEL", "1"}})
            // A saved invoice of goods: a line of 500.00 at 20 %, paid 200.00.
            .row(common::FACTURES(), {{"NUM_FACT", 41}, {"LIB_FACT", "FACTURE"}, {"NUM_CLI_FACT", 3},
                                      {"FICHIERORIGINE", "M"}, {"ID_CHIEN", 999999}, {"TOTAL_FACT", 50000},
                                      {"DATE_FACT", rt::date::today()}, {"FLAG_ENREG", "O"}, {"MARK_FACT", "N"},
                                      {"FLAG_COMPTABILISATION", "N"}, {"DEVISE", "euro(s)"},
                                      {"LIVRAIS_FACT", "PRIS A L'ELEVAGE"}, {"BUT_FACT", "NON CONCERNE"}})
            .row(common::LIGNESFACTURES(), {{"ID", 7}, {"NUM_FACT", 41}, {"QUANTITE", 1}, {"ARTICLE", "Niche"},
                                            {"PU_TTC", 50000}, {"TAUX_TVA", 2000}, {"TOTAL_LIGNE_TTC", 50000}})
            .row(common::REGLEMENTS(), {{"NFICHE", 9}, {"NFACTURE", 41}, {"NOMBRE", 1}, {"MODE", "CHEQUE"},
                                        {"MONTANT", 20000}, {"NOMTIRE", "DURAND"}, {"NCLIENT", 3}});
        // Closes the fixture's handles after seeding. Tests that add rows call fermer() again
        // before they open a form.
        fermer();
    }
    void TearDown() override
    {
        // Fails the test if a context is still open at the end. It then clears the relations set
        // by SetUp.
        EXPECT_TRUE(testsupport::closeEveryContext(contexts));
        common::setProgramRelations(nullptr);
    }

    void fermer()
    {
        // Every table the fixture writes to or reads from.
        for (const auto *d : {&common::CODESTVA(), &common::LIVRAISONS(), &common::BUT(), &common::TIERS(),
                              &common::CHIOTS(), &common::FACTURES(), &common::LIGNESFACTURES(),
                              &common::REGLEMENTS(), &common::EXERCICESCOMPTABLES(), &common::LIVREES(),
                              &common::REPROD_PROP(), &common::PLANCOMPTABLE(), &common::COULEURS()})
            tables[*d].close();
    }

    // The invoice form as the invoice list calls it: for a stored invoice,
    // its record in the FACTURES buffer.
    QWidget *ouvrir(int request, qint32 numero = 0)
    {
        // Starts the invoice form in a new context. The setup clears the context's own FACTURES
        // buffer and, for a nonzero number, loads that invoice by K_NUM_FACT. For number 0 the
        // buffer is left cleared and the table is not opened, which makes a new invoice.
        call_ = formtest::start(contexts, invoicing::MAJ_Factures, request, [numero](rt::Context &ctx) {
            rt::db::Table &t = ctx.local<rt::db::TableSet>()[common::FACTURES()];
            t.record().clear();
            if (numero == 0)
                return;
            EXPECT_EQ(t.open(), 0);
            t.setInteger(s("NUM_FACT"), numero);
            EXPECT_EQ(t.get(s("K_NUM_FACT")), 0);
        });
        // Null when the call finished straight away, as for a refused change or delete, or a
        // delete done without a window. Otherwise it waits for the window holding LIB_FACT, and
        // gives null if the wait gives up.
        return call_->done ? nullptr : attendreFenetre("LIB_FACT");
    }
    // Waits until the current invoice call is done; false if the wait gives up.
    bool fini() { return testsupport::waitUntil([&] { return call_->done; }); }

    // Counts rows through a fresh TableSet, so the count shows what is stored, not what a form's
    // buffers hold.
    qint64 compter(const rt::db::TableDecl &decl)
    {
        rt::db::TableSet set;
        rt::db::Table &t = set[decl];
        EXPECT_EQ(t.open(), 0);
        qint64 n = 0;
        t.set();
        while (t.next() == rt::db::kOk)
            ++n;
        return n;
    }

    // Adds a line through the line form.
    void ajouterLigne(QWidget *f, const char *article, const char *prix, const char *taux)
    {
        // Remembers how many rows the draft list has, opens the line form with LIGNES_AJOUTER,
        // types the article and price, picks the rate by its shown text, such as "20,00", and
        // presses OK.
        auto *lignes = liste(f, "LIGNES");
        const size_t avant = lignes->rows().size();
        dans<QPushButton>(f, "LIGNES_AJOUTER")->click();
        QWidget *l = attendreFenetre("PU_TTC");
        ASSERT_TRUE(l);
        taper(dans<QLineEdit>(l, "ARTICLE"), u(article));
        taper(dans<QLineEdit>(l, "PU_TTC"), u(prix));
        dans<QComboBox>(l, "TAUX_TVA")->setCurrentText(u(taux));
        dans<QPushButton>(l, "BUTTONOK")->click();
        // Waits for exactly one row more. A line refused by the form leaves the count as it was,
        // and this expectation fails.
        EXPECT_TRUE(testsupport::waitUntil([&] { return lignes->rows().size() == avant + 1; }));
    }
    // The form of a new line of invoice 41, opened from its invoice form.
    std::pair<QWidget *, QWidget *> nouvelleLigneDe41()
    {
        // An empty pair when invoice 41 fails to open, so the caller's ASSERT_TRUE on the line
        // form stops the test.
        QWidget *f = ouvrir(rt::request::Change, 41);
        if (!f)
            return {};
        dans<QPushButton>(f, "LIGNES_AJOUTER")->click();
        return {f, attendreFenetre("PU_TTC")};
    }
    // Opens the payment form of a new payment, the amount due proposed.
    QWidget *nouveauReglement(QWidget *f, const char *attendu)
    {
        // The amount due appears in MONTANT only after the form is shown, so the helper waits for
        // it. On failure it prints the text that was shown.
        dans<QPushButton>(f, "REGLEMENTS_AJOUTER")->click();
        QWidget *r = attendreFenetre("NOMTIRE");
        EXPECT_TRUE(r);
        EXPECT_TRUE(testsupport::waitUntil([&] { return dans<QLineEdit>(r, "MONTANT")->text() == u(attendu); }))
            << dans<QLineEdit>(r, "MONTANT")->text().toStdString();
        return r;
    }

    // OK of the payment form, once its row is back in the invoice's list.
    void validerReglement(QWidget *f, QWidget *r, int attendus)
    {
        // attendus is the total number of rows the payment list must reach, counting the stored
        // payments, not the number added.
        dans<QPushButton>(r, "BUTTONOK")->click();
        EXPECT_TRUE(testsupport::waitUntil([&] { return int(liste(f, "REGLEMENTS")->rows().size()) == attendus; }));
    }
    // A child form's Annuler, once its caller has it back.
    void fermerEnfant(QWidget *enfant, const char *controle)
    {
        // Waits until no visible window holds the control, then lets pending events run, so the
        // caller's form has the child's answer before the test goes on.
        dans<QPushButton>(enfant, "BUTTONANNULER")->click();
        EXPECT_TRUE(testsupport::waitUntil([&] { return !fenetreAvec(controle); }));
        formtest::settle();
    }
    // The caption of the child form that "Modifier" opens on the first row
    // of a list; the form is then closed.
    QString titreModification(QWidget *f, const char *nomListe, const char *controle)
    {
        // The button name is built from the list name, such as "LIGNES_MODIFIER", and acts on the
        // row just selected. An empty title means the child form never opened.
        liste(f, nomListe)->select(0);
        dans<QPushButton>(f, (QByteArray(nomListe) + "_MODIFIER").constData())->click();
        QWidget *e = attendreFenetre(controle);
        const QString titre = e ? e->windowTitle() : QString();
        if (e)
            fermerEnfant(e, controle);
        return titre;
    }
    // A child form's Annuler, its question answered Yes.
    void annulerEnfant(QWidget *enfant, const char *controle)
    {
        // Answers Yes to the question a changed child form asks before it abandons. The answer
        // holds only while this call runs.
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Yes, u("Voulez-vous vraiment annuler"));
        fermerEnfant(enfant, controle);
    }

    // Constructed first and destroyed last of the fixture's members.
    testsupport::TempProgramFolder folder;
    // The fixture's own table set, used for seeding and for reading results; the forms use the
    // tables of their own contexts.
    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
    rt::Contexts contexts;
    // The invoice form call started by the last ouvrir(); fini() and the response checks read it.
    std::shared_ptr<formtest::Call> call_;
};

// A picker's choice: the record of that id left in the table's buffer.
// (Plain coroutine functions: the substitutes' lambdas only call them.)
rt::Task<int> choisir(rt::Context &ctx, const rt::db::TableDecl *decl, qint32 id)
{
    // Works on the context's own table set, as a picker would, and leaves the chosen record in
    // that table's buffer. The response is Completed when the get by KEY_ID returns 0, otherwise
    // Cancelled, and it is returned as well.
    rt::db::Table &t = ctx.local<rt::db::TableSet>()[*decl];
    t.record().clear();
    t.setInteger(s("ID"), id);
    ctx.GLOBALRESPONSE = t.get(s("KEY_ID")) == 0 ? rt::response::Completed : rt::response::Cancelled;
    co_return ctx.GLOBALRESPONSE;
}

// The same choice with no result, for pickers called as procedures that return nothing.
rt::Task<> choisirSansReponse(rt::Context &ctx, const rt::db::TableDecl *decl, qint32 id)
{
    co_await choisir(ctx, decl, id);
}

// The third-party picker: the client of that id left in the TIERS buffer.
testsupport::ProcedureSubstitute choisirTiers(qint32 id)
{
    // Select_Tiers is replaced by a substitute that leaves client `id` in the TIERS buffer. Tests
    // keep the returned object in a local for as long as the picker must answer this way.
    return testsupport::ProcedureSubstitute(
        s("Select_Tiers"), [id](rt::Context &ctx) { return choisirSansReponse(ctx, &common::TIERS(), id); });
}

} // namespace

TEST_F(FormulaireFacture, OneInvoiceEndToEndFromTheFormsOpeningToItsSave)
{
    // The number of invoices before the test, to show that opening a form writes nothing.
    const qint64 factures = compter(common::FACTURES());
    auto tiers = choisirTiers(3);
    QString kindPassed;
    // The substitute records the kind the form passes to the puppy picker and always chooses puppy
    // 5.
    testsupport::TypedProcedureSubstitute<Cond, QString> chiots(
        s("Select_Chiots"), [&](rt::Context &ctx, Cond, QString kind) {
            kindPassed = kind;
            return choisir(ctx, &common::CHIOTS(), 5);
        });

    QWidget *f = ouvrir(rt::request::Insert);
    ASSERT_TRUE(f);
    testsupport::expectNothingClipped(f);
    EXPECT_EQ(f->windowTitle(), s("Ajout d'un enregistrement"));
    // 42, the number after the stored 41, is shown at opening.
    EXPECT_EQ(dans<QLabel>(f, "NUM_FACT")->text().trimmed(), s("42")); // the number its save will give
    EXPECT_EQ(compter(common::FACTURES()), factures);                   // nothing written yet

    // The client picker answers 3, which is DURAND.
    dans<QPushButton>(f, "BUTTONCLIENT")->click();
    EXPECT_TRUE(testsupport::waitUntil([&] { return dans<QLabel>(f, "CLIENT")->text().contains(s("DURAND")); }));
    // Puppy 5 is reserved by third party 4.
    dans<QPushButton>(f, "BUTTONCHIOT")->click();
    // The reserved puppy brings its holder as client.
    EXPECT_TRUE(testsupport::waitUntil([&] { return dans<QLabel>(f, "CLIENT")->text().contains(s("MARTIN")); }));
    EXPECT_EQ(kindPassed.trimmed(), s("FACTURE"));

    // A price of 20 at quantity 1 and 20 %, so the total is 20,00.
    ajouterLigne(f, "Chiot", "20", "20,00");
    EXPECT_EQ(liste(f, "LIGNES")->rows().size(), 1u);
    EXPECT_EQ(dans<QLabel>(f, "TOTALFACTURE")->text(), s("20,00"));
    // The save stays greyed while the 20,00 total is unpaid.
    EXPECT_FALSE(dans<QPushButton>(f, "BUTTONOK")->isEnabled()); // not paid yet

    // The amount due is the whole 20,00, since nothing is paid yet.
    QWidget *r = nouveauReglement(f, "20,00");
    testsupport::expectNothingClipped(r);
    validerReglement(f, r, 1);
    // Both lists show every column whole at the default size.
    for (const char *nom : {"LIGNES", "REGLEMENTS"}) {
        QTableView *t = liste(f, nom)->view();
        // Column widths settle after the layout runs, hence the wait. A header no longer than the
        // viewport means no column has to be scrolled to.
        EXPECT_TRUE(testsupport::waitUntil([&] { return t->horizontalHeader()->length() <= t->viewport()->width(); }))
            << nom << " " << t->horizontalHeader()->length() << " > " << t->viewport()->width();
    }
    EXPECT_TRUE(dans<QPushButton>(f, "BUTTONOK")->isEnabled());
    // Once the invoice is fully paid, no further payment can be added.
    EXPECT_FALSE(dans<QPushButton>(f, "REGLEMENTS_AJOUTER")->isEnabled());
    EXPECT_TRUE(dans<QPushButton>(f, "REGLEMENTS_MODIFIER")->isEnabled()); // a payment may still be corrected
    EXPECT_FALSE(dans<QPushButton>(f, "BUTTONIMPRESSION")->isEnabled()); // not saved yet
    EXPECT_TRUE(dans<QPushButton>(f, "BUTTONTRANSFERT")->isEnabled());   // complete: it may be posted
    // The one stored line is invoice 41's; the draft's line is not yet written.
    EXPECT_EQ(compter(common::LIGNESFACTURES()), 1); // still a draft

    dans<QPushButton>(f, "BUTTONOK")->click();
    ASSERT_TRUE(fini());
    EXPECT_EQ(call_->response, rt::response::Completed);
    // Reads invoice 42 back with its lines and payments as stored.
    const auto doc = invoicing::lireDocumentFacture(tables, 42);
    ASSERT_TRUE(doc);
    const rt::db::Record &fac = *doc->facture;
    // The client is 4, the puppy's holder, who replaced DURAND when the puppy was picked.
    EXPECT_EQ(fac.integer(s("NUM_CLI_FACT")), 4);
    EXPECT_EQ(fac.text(s("FICHIERORIGINE")), s("C"));
    EXPECT_EQ(fac.integer(s("ID_CHIEN")), 5);
    EXPECT_EQ(fac.decimal(s("TOTAL_FACT")).toString(), s("20,00"));
    EXPECT_EQ(fac.text(s("MARK_FACT")), s("O"));
    EXPECT_EQ(fac.text(s("FLAG_ENREG")), s("O"));
    EXPECT_EQ(fac.integer(s("NBREGLEMENT")), 1);
    ASSERT_EQ(doc->lignes.size(), 1u);
    EXPECT_EQ(doc->lignes[0].text(s("ARTICLE")).trimmed(), s("Chiot"));
    EXPECT_EQ(doc->lignes[0].decimal(s("TOTAL_LIGNE_TTC")).toString(), s("20,00"));
    EXPECT_EQ(doc->lignes[0].text(s("FLAGCOMPTAB")), s("N"));
    ASSERT_EQ(doc->reglements.size(), 1u);
    EXPECT_EQ(doc->reglements[0].decimal(s("MONTANT")).toString(), s("20,00"));
    EXPECT_EQ(doc->reglements[0].integer(s("NCLIENT")), 4);
    // The payment takes the invoice's date, its client 4 and, as drawer, the client's name.
    EXPECT_EQ(doc->reglements[0].integer(s("DATEFACTURE")), fac.integer(s("DATE_FACT")));
    EXPECT_EQ(doc->reglements[0].text(s("MODE")).trimmed(), s("CHEQUE"));
    EXPECT_EQ(doc->reglements[0].text(s("NOMTIRE")).trimmed(), s("MARTIN"));
    // The sale reached the breeding data in the same save.
    rt::db::Table &chiot = tables[common::CHIOTS()];
    ASSERT_EQ(chiot.open(), 0);
    chiot.setInteger(s("ID"), 5);
    ASSERT_EQ(chiot.get(s("KEY_ID")), 0);
    EXPECT_EQ(chiot.integer(s("ID_CLIENT")), 4);
    EXPECT_EQ(chiot.text(s("CAUSESORTIE")).trimmed(), s("V"));
    EXPECT_EQ(chiot.integer(s("ID_RESERVATION")), 0);
    EXPECT_EQ(chiot.record().decimal(s("PRIXVENTE")).toString(), s("20,00"));
    // The register entry of the animal records the exit kind and the buyer.
    rt::db::Table &les = tables[common::LIVREES()];
    ASSERT_EQ(les.open(), 0);
    les.setInteger(s("ID"), 1);
    ASSERT_EQ(les.get(s("KEY_ID")), 0);
    EXPECT_EQ(les.text(s("TYPESORTIE")), s("C"));
    EXPECT_EQ(les.integer(s("CLIENTID")), 4);
    // The kennel's link to the animal is kept, and a second link is added for the buyer.
    EXPECT_EQ(compter(common::REPROD_PROP()), 2);
}

TEST_F(FormulaireFacture, OnlyAnExactPaymentAllowsTheSaveAndClosesThePaymentsAdd)
{
    const struct {
        const char *montant;
        bool enregistrement, ajouter;
    } cas[] = {{"299,99", false, true}, {"300,00", true, false}, {"300,01", false, true}};
    for (const auto &c : cas) {
        // Each case reopens invoice 41 and abandons it, so no case sees another's payment.
        QWidget *f = ouvrir(rt::request::Change, 41);
        ASSERT_TRUE(f);
        QWidget *r = nouveauReglement(f, "300,00");
        taper(dans<QLineEdit>(r, "MONTANT"), u(c.montant));
        // Two rows: the stored payment of 200,00 and the new one.
        validerReglement(f, r, 2);
        EXPECT_EQ(dans<QPushButton>(f, "BUTTONOK")->isEnabled(), c.enregistrement) << c.montant;
        EXPECT_EQ(dans<QPushButton>(f, "REGLEMENTS_AJOUTER")->isEnabled(), c.ajouter) << c.montant;
        testsupport::MessageAnswers answers;
        dans<QPushButton>(f, "BUTTONANNULER")->click();
        ASSERT_TRUE(fini());
        EXPECT_EQ(call_->response, rt::response::Cancelled);
    }
    // Still only the stored payment: the abandoned drafts wrote nothing.
    EXPECT_EQ(compter(common::REGLEMENTS()), 1);
}

TEST_F(FormulaireFacture, CancellingANewInvoiceWithLinesAndPaymentsLeavesNothing)
{
    // Counts of invoices, lines and payments before the draft, compared after the abandon.
    const qint64 avant[] = {compter(common::FACTURES()), compter(common::LIGNESFACTURES()),
                            compter(common::REGLEMENTS())};
    QWidget *f = ouvrir(rt::request::Insert);
    ASSERT_TRUE(f);
    // 12,50 plus 7,50 makes the 20,00 that the payment form proposes below.
    ajouterLigne(f, "Collier", "12,50", "5,50");
    ajouterLigne(f, "Laisse", "7,50", "20,00");
    QWidget *r = nouveauReglement(f, "20,00");
    // A partial payment of 5, so the draft is abandoned with lines and a payment in it.
    taper(dans<QLineEdit>(r, "MONTANT"), s("5"));
    validerReglement(f, r, 1);
    EXPECT_EQ(liste(f, "LIGNES")->rows().size(), 2u);
    EXPECT_EQ(liste(f, "REGLEMENTS")->rows().size(), 1u);

    testsupport::MessageAnswers answers;
    dans<QPushButton>(f, "BUTTONANNULER")->click();
    ASSERT_TRUE(fini());
    EXPECT_EQ(call_->response, rt::response::Cancelled);
    EXPECT_EQ(compter(common::FACTURES()), avant[0]);
    EXPECT_EQ(compter(common::LIGNESFACTURES()), avant[1]);
    EXPECT_EQ(compter(common::REGLEMENTS()), avant[2]);
}

// "Abandon" and the close box end the form cancelled without a question,
// the draft's changes dropped.
TEST_F(FormulaireFacture, ALineChangedThenAbandonedOrClosedAsksNothingAndLeavesTheStoredInvoiceAsItWas)
{
    // The stored invoice and its line as they were, compared after each abandon.
    const auto avant = invoicing::lireDocumentFacture(tables, 41);
    ASSERT_TRUE(avant);
    // The first pass abandons with the Abandon button, the second with the window's close box.
    for (const bool boiteFermeture : {false, true}) {
        QWidget *f = ouvrir(rt::request::Change, 41);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->windowTitle(), s("Modification d'un enregistrement"));
        dans<QPushButton>(f, "LIGNES_MODIFIER")->click(); // its one line, highlighted
        QWidget *l = attendreFenetre("PU_TTC");
        ASSERT_TRUE(l);
        // 800 replaces the price of 500,00, so the draft's total becomes 800,00; nothing is stored
        // yet.
        taper(dans<QLineEdit>(l, "PU_TTC"), s("800"));
        dans<QPushButton>(l, "BUTTONOK")->click();
        EXPECT_TRUE(testsupport::waitUntil([&] { return dans<QLabel>(f, "TOTALFACTURE")->text() == s("800,00"); }));

        testsupport::MessageAnswers answers; // no box expected
        if (boiteFermeture)
            f->close();
        else
            dans<QPushButton>(f, "BUTTONANNULER")->click();
        ASSERT_TRUE(fini()) << boiteFermeture;
        EXPECT_EQ(call_->response, rt::response::Cancelled);
        const auto apres = invoicing::lireDocumentFacture(tables, 41);
        ASSERT_TRUE(apres);
        // sameAs compares the whole records, not only the fields changed in the draft.
        EXPECT_TRUE(apres->facture->sameAs(*avant->facture));
        ASSERT_EQ(apres->lignes.size(), 1u);
        EXPECT_TRUE(apres->lignes[0].sameAs(avant->lignes[0]));
    }
}

TEST_F(FormulaireFacture, TheSoldAnimalOfASavedInvoiceCannotBeChanged)
{
    // Each of the three buttons that would change the sold animal, with the words of the message
    // it shows instead.
    const struct {
        const char *bouton, *texte;
    } cas[] = {{"BUTTONCHIOT", "Impossible de modifier le chiot vendu"},
               {"BUTTONREPRODUCTEUR", "Impossible de modifier le chien vendu"},
               {"BUTTONMARCHANDISES", "Impossible de modifier le chien vendu"}};
    QWidget *f = ouvrir(rt::request::Change, 41);
    ASSERT_TRUE(f);
    for (const auto &c : cas) {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, u(c.texte));
        dans<QPushButton>(f, c.bouton)->click();
        // Exactly one message per button, answered Ok.
        EXPECT_EQ(answers.shown().size(), 1u) << c.bouton;
    }
    dans<QPushButton>(f, "BUTTONANNULER")->click();
    ASSERT_TRUE(fini());
    const auto apres = invoicing::lireDocumentFacture(tables, 41);
    // Invoice 41 still refers to 999999, the animal it was saved with.
    EXPECT_EQ(apres->facture->integer(s("ID_CHIEN")), 999999);
}

TEST_F(FormulaireFacture, ADateInAClosedYearIsRefusedTypedAndPicked)
{
    // Year 2020 is closed.
    data.row(common::EXERCICESCOMPTABLES(), {{"ANNEE", 2020}, {"FLAGCLOTURE", "O"}});
    fermer();
    QWidget *f = ouvrir(rt::request::Insert);
    ASSERT_TRUE(f);
    auto *date = dans<QLineEdit>(f, "DATE_FACT");
    // The date shown by a new invoice, which every refused date must give back.
    const QString aujourdhui = date->text();
    // The window is made active so that Tab really moves the focus and the check on leaving the
    // field runs.
    QApplication::setActiveWindow(f);
    {
        // A typed date is judged once the focus has left it.
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, u("O - 2020|Cet exercice est clôturé!"));
        taper(date, s("15/06/2020"));
        // Tab moves the focus out of the date, which sets off the check.
        QTest::keyClick(date, Qt::Key_Tab);
        ASSERT_TRUE(testsupport::waitUntil([&] { return answers.shown().size() == 1; }));
        EXPECT_EQ(answers.shown()[0].caption, s("Date invalide"));
        EXPECT_EQ(date->text(), aujourdhui);
    }
    {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, u("O - 2020|Cet exercice est clôturé!"));
        testsupport::DateAnswers dates;
        // The date picker will answer 15 June 2020, a date in the closed year.
        dates.next(rt::date::fromYmd(2020, 6, 15));
        dans<QPushButton>(f, "BUTTONDATE_FACT")->click();
        ASSERT_EQ(answers.shown().size(), 1u);
        EXPECT_EQ(answers.shown()[0].caption, s("Date invalide"));
        EXPECT_EQ(date->text(), aujourdhui);
        ASSERT_EQ(dates.asked().size(), 1u);
        // asked() holds the date each picker was opened on.
        EXPECT_EQ(dates.asked()[0], rt::date::today()); // it opened on the date as it was
    }
    {
        // An open year's date is taken, the delivery date with it.
        testsupport::DateAnswers dates;
        // A date other than today, so that taking it shows in the field.
        const std::int32_t demain = rt::date::today() + 1;
        dates.next(demain);
        dans<QPushButton>(f, "BUTTONDATE_FACT")->click();
        EXPECT_EQ(date->text(), rt::picture::formatDate(demain, u"@d6"));
        // The delivery date follows the invoice date.
        EXPECT_EQ(dans<QLineEdit>(f, "DATE_LIV")->text(), date->text());
    }
    testsupport::MessageAnswers answers;
    dans<QPushButton>(f, "BUTTONANNULER")->click();
    ASSERT_TRUE(fini());
}

TEST_F(FormulaireFacture, ThePaymentProposesTheAmountDueAndAChangedDrawerAsksBeforeAbandon)
{
    QWidget *f = ouvrir(rt::request::Change, 41);
    ASSERT_TRUE(f);
    QWidget *r = nouveauReglement(f, "300,00");
    // The payment proposes 300,00, the 500,00 total less the 200,00 already paid, with CHEQUE as
    // its mode and the client's name as drawer.
    EXPECT_EQ(dans<QComboBox>(r, "MODE")->currentText(), s("CHEQUE"));
    auto *tire = dans<QLineEdit>(r, "NOMTIRE");
    EXPECT_EQ(tire->text(), s("DURAND"));
    // Typed in lower case, so that the form's capitals show in the next check.
    taper(tire, s("dupont"));
    EXPECT_EQ(tire->text(), s("DUPONT")); // the payment form types capitals
    // The drawer was changed, so Annuler asks, and annulerEnfant answers Yes.
    annulerEnfant(r, "NOMTIRE");
    // Only the stored payment: the abandoned payment added no row.
    EXPECT_EQ(liste(f, "REGLEMENTS")->rows().size(), 1u); // nothing added
    dans<QPushButton>(f, "BUTTONANNULER")->click();
    ASSERT_TRUE(fini());
}

// The payment form is typed under Caps Lock, but the drawer is a name: typed
// as a French keyboard sends it, it keeps its letters, in capitals, through
// the invoice's save.
TEST_F(FormulaireFacture, TheDrawerTypedOnAFrenchKeyboardIsStoredWithItsLetters)
{
    testsupport::MessageAnswers answers; // none expected
    QWidget *f = ouvrir(rt::request::Change, 41);
    ASSERT_TRUE(f);
    QWidget *r = nouveauReglement(f, "300,00");
    auto *tire = dans<QLineEdit>(r, "NOMTIRE");
    tire->setFocus();
    tire->selectAll();
    testsupport::typeOnFrenchKeyboard(tire, u("Lefèvre-Dupré")); // è, - and é on the 7, 6 and 2 keys
    EXPECT_EQ(tire->text().toStdString(), "LEFÈVRE-DUPRÉ");
    // The new 300,00 pays the invoice in full, so its save is enabled below.
    validerReglement(f, r, 2);
    dans<QPushButton>(f, "BUTTONOK")->click();
    ASSERT_TRUE(fini());
    EXPECT_EQ(call_->response, rt::response::Completed);
    const auto doc = invoicing::lireDocumentFacture(tables, 41);
    ASSERT_TRUE(doc);
    QStringList tires;
    for (const rt::db::Record &reglement : doc->reglements)
        tires << reglement.text(s("NOMTIRE")).trimmed();
    // Sorted, so the check does not depend on the order the payments are read in.
    tires.sort();
    EXPECT_EQ(tires.join(s(" / ")).toStdString(), "DURAND / LEFÈVRE-DUPRÉ");
}

// The comments are judged as they are left whatever takes the focus next:
// Tab onto « Abandon » (the save greyed, as for a new invoice) refuses a
// letter the files cannot hold; a click on « Abandon » abandons.
TEST_F(FormulaireFacture, TheCommentsAreJudgedWhenTabReachesAbandon)
{
    QWidget *f = ouvrir(rt::request::Insert);
    ASSERT_TRUE(f);
    QApplication::setActiveWindow(f);
    auto *commentaires = dans<QPlainTextEdit>(f, "COMMENTAIRES");
    auto *abandon = dans<QPushButton>(f, "BUTTONANNULER");
    // Given the focus as a click would.
    commentaires->setFocus(Qt::MouseFocusReason);
    // The text arrives as an input method commits it, with a letter the files cannot store.
    testsupport::commitComposed(u("Bien ẑ"));
    // Only Abandon follows the comments in the order of Tab.
    dans<QPushButton>(f, "BUTTONOK")->setEnabled(false);
    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Ok, u("Commentaires : le caractère « ẑ » ne peut pas être enregistré."));
    // A Tab key event that carries its own text, as a keyboard delivers it.
    testsupport::typeKey(commentaires, {Qt::Key_Tab, Qt::NoModifier, 23, s("\t")});
    EXPECT_TRUE(testsupport::waitUntil([&] { return answers.shown().size() == 1; }, 2000));
    // Refused, the focus goes back to the comments and the text is kept so it can be corrected.
    EXPECT_TRUE(testsupport::waitUntil([&] { return QApplication::focusWidget() == commentaires; }, 2000));
    EXPECT_EQ(commentaires->toPlainText().toStdString(), "Bien ẑ");
    // With storable text, a click on Abandon ends the form without the comments' check stopping
    // it.
    commentaires->setPlainText(s("Bien"));
    abandon->setFocus(Qt::MouseFocusReason);
    abandon->click();
    ASSERT_TRUE(fini());
}

TEST_F(FormulaireFacture, ANewLineTakesOnlyARateOfTheCodes)
{
    const struct {
        bool codeZero;
        int reponse;
    } cas[] = {{false, rt::response::Cancelled}, {true, rt::response::Completed}};
    for (const auto &c : cas) {
        if (c.codeZero) {
            // Added only on the second pass, then the handles are closed so the line form reads
            // it.
            data.row(common::CODESTVA(), {{"ID", 3}, {"TAUXTVA", 0}, {"LIBELLETVA", u("Exonéré")}});
            fermer();
        }
        // The line form is started on its own, not from an invoice form, as a new line whose first
        // article is the breed "Beagle".
        auto call = formtest::start(contexts, [](rt::Context &ctx) -> rt::Task<> {
            co_await invoicing::MAJ_LignesFactures(ctx, 0, s("Beagle"));
        }, rt::request::Insert, [](rt::Context &ctx) { ctx.local<rt::db::TableSet>()[common::LIGNESFACTURES()].record().clear(); });
        QWidget *l = attendreFenetre("PU_TTC");
        ASSERT_TRUE(l);
        testsupport::expectNothingClipped(l);
        EXPECT_EQ(dans<QLineEdit>(l, "ARTICLE")->text(), s("Beagle")); // the breed on a first line
        EXPECT_EQ(dans<QLineEdit>(l, "QUANTITE")->text(), s("1"));
        // The rate list offers one entry per VAT code.
        EXPECT_EQ(dans<QComboBox>(l, "TAUX_TVA")->count(), c.codeZero ? 3 : 2);
        {
            testsupport::MessageAnswers answers;
            if (!c.codeZero)
                answers.answer(rt::msg::Ok, u("Taux TVA"));
            dans<QPushButton>(l, "BUTTONOK")->click();
        }
        if (!c.codeZero) {
            EXPECT_TRUE(fenetreAvec("PU_TTC"));
            dans<QPushButton>(l, "BUTTONANNULER")->click(); // nothing typed: no question
        }
        ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
        // Cancelled for the refused line that was then abandoned, Completed for the accepted one.
        EXPECT_EQ(call->response, c.reponse) << c.codeZero;
    }
}

TEST_F(FormulaireFacture, NegativePricesAndTheLineTotalAtOk)
{
    QWidget *f = ouvrir(rt::request::Change, 41);
    ASSERT_TRUE(f);
    dans<QPushButton>(f, "LIGNES_AJOUTER")->click();
    QWidget *l = attendreFenetre("PU_TTC");
    ASSERT_TRUE(l);
    // Quantity 3, typed through the keys.
    taper(dans<QLineEdit>(l, "QUANTITE"), s("3"));
    // The price is set directly and textEdited is emitted by hand, so the form reacts as it does
    // to typing.
    dans<QLineEdit>(l, "PU_TTC")->setText(s("-12,50")); // a refund
    Q_EMIT dans<QLineEdit>(l, "PU_TTC")->textEdited(s("-12,50"));
    dans<QComboBox>(l, "TAUX_TVA")->setCurrentText(s("20,00"));
    dans<QPushButton>(l, "BUTTONOK")->click();
    // 500,00 plus 3 × -12,50 gives 462,50.
    EXPECT_TRUE(testsupport::waitUntil([&] { return dans<QLabel>(f, "TOTALFACTURE")->text() == s("462,50"); }));
    testsupport::MessageAnswers answers;
    dans<QPushButton>(f, "BUTTONANNULER")->click();
    ASSERT_TRUE(fini());
}

// The keypad's minus types a minus, as it does under Caps Lock: a refund
// typed "-50,00" is saved with the invoice at -50,00, while the quantity,
// which takes no sign, refuses it in words instead of reading a 6.
TEST_F(FormulaireFacture, TheKeypadMinusMakesANegativePriceAndIsRefusedInTheQuantity)
{
    auto [f, l] = nouvelleLigneDe41();
    ASSERT_TRUE(l);
    // Sends the keypad's minus, then the digits as text.
    const auto taperAuPave = [](QLineEdit *edit, const char *chiffres) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Minus, Qt::KeypadModifier);
        formtest::typeText(edit, s(chiffres));
    };
    auto *quantite = dans<QLineEdit>(l, "QUANTITE");
    auto *prix = dans<QLineEdit>(l, "PU_TTC");
    dans<QComboBox>(l, "TAUX_TVA")->setCurrentText(s("20,00"));
    // At quantity 1, a price of -50,00 gives a line total of -50,00.
    taperAuPave(prix, "50,00");
    EXPECT_EQ(prix->text(), s("-50,00"));
    EXPECT_EQ(dans<QLabel>(l, "TOTAL_LIGNE_TTC")->text(), s("-50,00"));
    {
        testsupport::MessageAnswers answers;
        // The quantity takes no sign: -2 is refused at OK with its minimum.
        answers.answer(rt::msg::Ok, u("Quantité : valeur trop petite : 0 au minimum."));
        taperAuPave(quantite, "2");
        EXPECT_EQ(quantite->text(), s("-2"));
        dans<QPushButton>(l, "BUTTONOK")->click();
        ASSERT_TRUE(testsupport::waitUntil([&] { return answers.shown().size() == 1; }));
    }
    // Quantity 1 is accepted and the line joins the draft.
    taper(quantite, s("1"));
    dans<QPushButton>(l, "BUTTONOK")->click();
    // 500,00 less 50,00 gives 450,00.
    ASSERT_TRUE(testsupport::waitUntil([&] { return dans<QLabel>(f, "TOTALFACTURE")->text() == s("450,00"); }));
    // 450,00 less the 200,00 paid leaves 250,00 due; the list then counts 2 payments.
    validerReglement(f, nouveauReglement(f, "250,00"), 2);
    dans<QPushButton>(f, "BUTTONOK")->click();
    ASSERT_TRUE(fini());
    EXPECT_EQ(call_->response, rt::response::Completed);
    const auto doc = invoicing::lireDocumentFacture(tables, 41);
    ASSERT_TRUE(doc);
    // The new line is the one whose ID is not 7, the ID of the stored line.
    const auto ligne = std::find_if(doc->lignes.begin(), doc->lignes.end(),
                                    [](const rt::db::Record &r) { return r.integer(s("ID")) != 7; });
    ASSERT_NE(ligne, doc->lignes.end());
    EXPECT_EQ(ligne->integer(s("QUANTITE")), 1);
    EXPECT_EQ(ligne->decimal(s("PU_TTC")).toString(), s("-50,00"));
    EXPECT_EQ(ligne->decimal(s("TOTAL_LIGNE_TTC")).toString(), s("-50,00"));
    EXPECT_EQ(doc->facture->decimal(s("TOTAL_FACT")).toString(), s("450,00"));
}

TEST_F(FormulaireFacture, AQuantityOfZeroIsRefusedOnTheLine)
{
    QWidget *f = ouvrir(rt::request::Change, 41);
    ASSERT_TRUE(f);
    dans<QPushButton>(f, "LIGNES_AJOUTER")->click();
    QWidget *l = attendreFenetre("PU_TTC");
    ASSERT_TRUE(l);
    dans<QComboBox>(l, "TAUX_TVA")->setCurrentText(s("20,00"));
    {
        testsupport::MessageAnswers answers;
        // A quantity of 0 is refused at OK with this message.
        answers.answer(rt::msg::Ok, u("Quantité : 1 au moins."));
        taper(dans<QLineEdit>(l, "QUANTITE"), s("0"));
        dans<QPushButton>(l, "BUTTONOK")->click();
        ASSERT_TRUE(testsupport::waitUntil([&] { return answers.shown().size() == 1; }));
    }
    // The refused line form stays open for a correction.
    EXPECT_TRUE(fenetreAvec("PU_TTC"));
    // Only invoice 41's line: the refused line was not added.
    EXPECT_EQ(liste(f, "LIGNES")->rows().size(), 1u);
    taper(dans<QLineEdit>(l, "QUANTITE"), s("2"));
    taper(dans<QLineEdit>(l, "PU_TTC"), s("900,00"));
    dans<QPushButton>(l, "BUTTONOK")->click();
    // 500,00 plus 2 × 900,00 gives 2300,00.
    EXPECT_TRUE(testsupport::waitUntil([&] { return dans<QLabel>(f, "TOTALFACTURE")->text() == s("2300,00"); }));
    testsupport::MessageAnswers answers;
    dans<QPushButton>(f, "BUTTONANNULER")->click();
    ASSERT_TRUE(fini());
}

TEST_F(FormulaireFacture, APostedInvoiceIsNeitherChangedNorDeleted)
{
    // Invoice 43 is posted (FLAG_COMPTABILISATION "O").
    data.row(common::FACTURES(), {{"NUM_FACT", 43}, {"FLAG_COMPTABILISATION", "O"}, {"TOTAL_FACT", 1000}});
    fermer();
    for (const int request : {int(rt::request::Change), int(rt::request::Delete)}) {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, request == rt::request::Change ? s("Modification interdite!")
                                                                   : s("Suppression interdite!"));
        // Both requests end at the message, with no window, so ouvrir() gives null and the call is
        // Cancelled.
        EXPECT_FALSE(ouvrir(request, 43));
        ASSERT_TRUE(fini());
        EXPECT_EQ(call_->response, rt::response::Cancelled);
    }
    // The delete refusal left invoice 43 stored.
    EXPECT_TRUE(invoicing::lireDocumentFacture(tables, 43));
}

// The article holds 30 characters: the form shows how many are used, so a
// longer text is not cut without the user seeing it.
TEST_F(FormulaireFacture, TheArticleShowsItsLimit)
{
    auto call = formtest::start(contexts, [](rt::Context &ctx) -> rt::Task<> {
        co_await invoicing::MAJ_LignesFactures(ctx, 0, s("Beagle"));
    }, rt::request::Insert, [](rt::Context &ctx) { ctx.local<rt::db::TableSet>()[common::LIGNESFACTURES()].record().clear(); });
    QWidget *l = attendreFenetre("PU_TTC");
    ASSERT_TRUE(l);
    auto *limite = dans<QLabel>(l, "ARTICLE_LIMITE");
    ASSERT_TRUE(limite);
    EXPECT_EQ(limite->text(), u("6 / 30 caractères"));
    taper(dans<QLineEdit>(l, "ARTICLE"), u("Chiot Berger Allemand Mâle n° 1 (LOF)"));
    EXPECT_EQ(dans<QLineEdit>(l, "ARTICLE")->text(), u("Chiot Berger Allemand Mâle n° "));
    EXPECT_EQ(limite->text(), u("30 / 30 caractères"));
    testsupport::expectNothingClipped(l);
    fermerEnfant(l, "PU_TTC"); // a typed article: Annuler still asks nothing
    EXPECT_TRUE(testsupport::waitUntil([&] { return call->done; }));
}

TEST_F(FormulaireFacture, TheHistoryKeyInEachForm)
{
    // A first line and a first payment accepted, then a second of each: Ctrl+'
    // puts back the value of the last one accepted.
    QWidget *f = ouvrir(rt::request::Change, 41);
    ASSERT_TRUE(f);
    ajouterLigne(f, "Collier", "10", "20,00");
    dans<QPushButton>(f, "LIGNES_AJOUTER")->click();
    QWidget *l = attendreFenetre("PU_TTC");
    ASSERT_TRUE(l);
    auto *article = dans<QLineEdit>(l, "ARTICLE");
    article->setFocus();
    QTest::keyClick(article, Qt::Key_Apostrophe, Qt::ControlModifier);
    EXPECT_EQ(article->text(), s("Collier"));
    fermerEnfant(l, "PU_TTC");

    QWidget *r = nouveauReglement(f, "310,00");
    taper(dans<QLineEdit>(r, "NOMTIRE"), s("LEBLANC"));
    taper(dans<QLineEdit>(r, "MONTANT"), s("10"));
    validerReglement(f, r, 2);
    r = nouveauReglement(f, "300,00");
    auto *tire = dans<QLineEdit>(r, "NOMTIRE");
    tire->setFocus();
    QTest::keyClick(tire, Qt::Key_Apostrophe, Qt::ControlModifier);
    EXPECT_EQ(tire->text(), s("LEBLANC"));
    annulerEnfant(r, "NOMTIRE");
    // The invoice saved (fully paid), then a new one: its currency comes back.
    taper(dans<QLineEdit>(f, "DEVISE"), s("dollars"));
    r = nouveauReglement(f, "300,00");
    validerReglement(f, r, 3);
    ASSERT_TRUE(dans<QPushButton>(f, "BUTTONOK")->isEnabled());
    dans<QPushButton>(f, "BUTTONOK")->click();
    ASSERT_TRUE(fini());
    EXPECT_EQ(call_->response, rt::response::Completed);

    f = ouvrir(rt::request::Insert);
    ASSERT_TRUE(f);
    auto *devise = dans<QLineEdit>(f, "DEVISE");
    devise->setFocus();
    QTest::keyClick(devise, Qt::Key_Apostrophe, Qt::ControlModifier);
    EXPECT_EQ(devise->text(), s("dollars"));
    testsupport::MessageAnswers answers;
    dans<QPushButton>(f, "BUTTONANNULER")->click();
    ASSERT_TRUE(fini());
}

// A paid invoice of goods for a client without an account: 120.00 at 20 %
// on 7010000, paid; the chart, the VAT account and this year's sales
// journal at piece 4.
class TransfertDepuisLeFormulaire : public FormulaireFacture {
protected:
    // Adds the three chart accounts, client 6 with account 4110000, this year's row with last
    // piece 4 and sales journal VVT, and invoice 44: 120,00 at 20 %, one line on 7010000, paid in
    // full by one payment. DURAND, its client, has no account.
    void SetUp() override
    {
        FormulaireFacture::SetUp();
        annee_ = rt::date::year(rt::date::today());
        for (const char *c : {"4110000", "7010000", "4457100"})
            data.row(common::PLANCOMPTABLE(), {{"COMPTE", c}, {"INTITULE", c}});
        data.thirdParty({.id = 6, .nom = "Leroy", .more = {{"COMPTE", "4110000"}}})
            .row(common::EXERCICESCOMPTABLES(), {{"ANNEE", annee_}, {"DERNIERNUMEROPIECE", 4}, {"JOURNALVENTE", "VVT"}, {"FLAGCLOTURE", "N"}})
            .row(common::FACTURES(), {{"NUM_FACT", 44}, {"LIB_FACT", "FACTURE"}, {"NUM_CLI_FACT", 3},
                                      {"FICHIERORIGINE", "M"}, {"ID_CHIEN", 999999}, {"TOTAL_FACT", 12000},
                                      {"DATE_FACT", rt::date::today()}, {"FLAG_ENREG", "O"}, {"MARK_FACT", "O"},
                                      {"FLAG_COMPTABILISATION", "N"}, {"DEVISE", "euro(s)"}, {"NBREGLEMENT", 1},
                                      {"LIVRAIS_FACT", "PRIS A L'ELEVAGE"}, {"BUT_FACT", "NON CONCERNE"}})
            .row(common::LIGNESFACTURES(), {{"ID", 8}, {"NUM_FACT", 44}, {"QUANTITE", 1}, {"ARTICLE", "Croquettes"},
                                            {"PU_TTC", 12000}, {"TAUX_TVA", 2000}, {"TOTAL_LIGNE_TTC", 12000},
                                            {"COMPTEVENTE", "7010000"}, {"FLAGCOMPTAB", "N"}})
            .row(common::REGLEMENTS(), {{"NFICHE", 10}, {"NFACTURE", 44}, {"NOMBRE", 1}, {"MODE", "CAISSE"},
                                        {"MONTANT", 12000}, {"NCLIENT", 3}});
        // The VAT code of 20 % credits 4457100.
        rt::db::Table &codes = tables[common::CODESTVA()];
        ASSERT_EQ(codes.open(), 0);
        codes.setInteger(s("ID"), 1);
        ASSERT_EQ(codes.get(s("KEY_ID")), 0);
        // The 20 % code is given its VAT credit account, and the record is put back.
        codes.setText(s("COMPTE_TVA_CREDIT"), s("4457100"));
        ASSERT_EQ(codes.put(), 0);
        fermer();
        // The program's last year used and last piece number are saved and then set to match this
        // year's row; TearDown puts the saved values back.
        ancienneAnnee_ = invoicing::DERNIEREXERCICEUTILISE;
        anciennePiece_ = invoicing::DERNIERNUMEROPIECE;
        invoicing::DERNIEREXERCICEUTILISE = annee_;
        invoicing::DERNIERNUMEROPIECE = 4;
    }
    void TearDown() override
    {
        // Restored before the base TearDown closes the contexts.
        invoicing::DERNIEREXERCICEUTILISE = ancienneAnnee_;
        invoicing::DERNIERNUMEROPIECE = anciennePiece_;
        FormulaireFacture::TearDown();
    }

    int annee_ = 0, ancienneAnnee_ = 0, anciennePiece_ = 0;
};

TEST_F(TransfertDepuisLeFormulaire, ARefusalKeepsTheFormThenThePostingSavesTheInvoiceWithItsEntries)
{
    QWidget *f = ouvrir(rt::request::Change, 44);
    ASSERT_TRUE(f);
    auto *transfert = dans<QPushButton>(f, "BUTTONTRANSFERT");
    ASSERT_TRUE(transfert->isEnabled());
    {
        // DURAND has no account: refused, the form stays as it was.
        testsupport::MessageAnswers answers;
        // The transfer is refused at once because client 3 has no account.
        answers.answer(rt::msg::Ok, u("Ce client n'a pas de compte"));
        transfert->click();
        ASSERT_EQ(answers.shown().size(), 1u);
        EXPECT_EQ(answers.shown()[0].caption, s("Erreur de compte"));
    }
    // The form is still open, with the invoice unchanged.
    EXPECT_FALSE(call_->done);
    // Leroy, client 6, has account 4110000.
    auto tiers = choisirTiers(6);
    dans<QPushButton>(f, "BUTTONCLIENT")->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return dans<QLabel>(f, "CLIENT")->text().contains(s("Leroy")); }));
    {
        // No to the question: nothing happens.
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::No, u("Confirmez-vous le transfert"));
        transfert->click();
        ASSERT_EQ(answers.shown().size(), 1u);
        // The question's default button is No.
        EXPECT_EQ(answers.shown()[0].defaultButton, rt::msg::No);
    }
    EXPECT_FALSE(call_->done);
    // Nothing posted after the No.
    EXPECT_EQ(compter(common::LIGNESCOMPTABILITE()), 0);

    testsupport::MessageAnswers answers;
    // Yes to the question, then Ok to the completion message.
    answers.answer(rt::msg::Yes, u("Confirmez-vous le transfert"));
    answers.answer(rt::msg::Ok, u("Transfert en comptabilité terminé"));
    transfert->click();
    ASSERT_TRUE(fini());
    EXPECT_EQ(call_->response, rt::response::Completed);
    EXPECT_EQ(answers.shown().size(), 2u);
    // Three entry lines are written for invoice 44.
    EXPECT_EQ(compter(common::LIGNESCOMPTABILITE()), 3);
    EXPECT_EQ(invoicing::DERNIERNUMEROPIECE, 5); // the program's copy follows the year's
    const auto doc = invoicing::lireDocumentFacture(tables, 44);
    ASSERT_TRUE(doc);
    // Posting also saves the form's invoice: posted, with client 6, and its line flagged as
    // posted.
    EXPECT_EQ(doc->facture->text(s("FLAG_COMPTABILISATION")), s("O"));
    EXPECT_EQ(doc->facture->integer(s("NUM_CLI_FACT")), 6);
    EXPECT_EQ(doc->lignes.at(0).text(s("FLAGCOMPTAB")), s("O"));

    // Posted: the form is refused from now on.
    answers.answer(rt::msg::Ok, s("Modification interdite!"));
    EXPECT_FALSE(ouvrir(rt::request::Change, 44));
    ASSERT_TRUE(fini());
}

namespace {
// Refuses every entry line added.
struct PanneEcritures : rt::db::Trigger {
    // Every insert is refused with the text "panne"; any other operation goes through.
    bool before(rt::db::Table &, rt::db::Operation op, QString &refusal) override
    {
        refusal = s("panne");
        return op != rt::db::Operation::Insert;
    }
};
} // namespace

TEST_F(TransfertDepuisLeFormulaire, APostingRefusedOrFailedInsideTheSaveLeavesTheInvoiceUnposted)
{
    // What another station does while the question waits for its answer,
    // and how it is undone for the next case.
    rt::db::Table &exercices = tables[common::EXERCICESCOMPTABLES()];
    rt::db::Table &plan = tables[common::PLANCOMPTABLE()];
    // Loads one record by key into t, opening the table if it is not open. The key field is set as
    // text or as an integer, depending on the type of v.
    const auto lire = [&](rt::db::Table &t, const char *champ, const QVariant &v, const char *cle) {
        EXPECT_TRUE(t.isOpen() || t.open() == 0);
        t.record().clear();
        if (v.typeId() == QMetaType::QString)
            t.setText(s(champ), v.toString());
        else
            t.setInteger(s(champ), v.toLongLong());
        EXPECT_EQ(t.get(s(cle)), 0) << champ;
    };
    // Sets this year's closing flag in the store and closes the handle.
    const auto annee = [&](const char *flag) {
        lire(exercices, "ANNEE", annee_, "KEY_ANNEE");
        exercices.setText(s("FLAGCLOTURE"), s(flag));
        EXPECT_EQ(exercices.put(), 0);
        exercices.close();
    };
    // The trigger's handle, kept so the case can remove it.
    int panne = 0;
    // For each case: pendant changes the store while the question waits for its answer, defaire
    // undoes the change before the next case, and titre is the caption the second message must
    // have.
    const struct {
        const char *cas;
        std::function<void()> pendant, defaire;
        const char *titre;
    } cas[] = {
        {"the year closed", [&] { annee("O"); }, [&] { annee("N"); }, "Exercice clôturé"},
        {"the year deleted",
         [&] {
             lire(exercices, "ANNEE", annee_, "KEY_ANNEE");
             EXPECT_EQ(exercices.deleteRecord(), 0);
             exercices.close();
         },
         [&] {
             data.row(common::EXERCICESCOMPTABLES(),
                      {{"ANNEE", annee_}, {"DERNIERNUMEROPIECE", 4}, {"JOURNALVENTE", "VVT"}, {"FLAGCLOTURE", "N"}});
             exercices.close();
         },
         "Ecriture refusée"},
        {"the sales account deleted",
         [&] {
             lire(plan, "COMPTE", s("7010000"), "KEY_COMPTE");
             EXPECT_EQ(plan.deleteRecord(), 0);
             plan.close();
         },
         [&] {
             data.row(common::PLANCOMPTABLE(), {{"COMPTE", "7010000"}, {"INTITULE", "7010000"}});
             plan.close();
         },
         "Ecriture refusée"},
        {"an entry's write failing",
         [&] { panne = rt::db::addTrigger(s("LIGNESCOMPTABILITE"), std::make_shared<PanneEcritures>()); },
         [&] { rt::db::removeTrigger(panne); }, "Comptabilité"},
    };
    auto tiers = choisirTiers(6);
    for (const auto &c : cas) {
        QWidget *f = ouvrir(rt::request::Change, 44);
        ASSERT_TRUE(f) << c.cas;
        dans<QPushButton>(f, "BUTTONCLIENT")->click();
        ASSERT_TRUE(testsupport::waitUntil([&] { return dans<QLabel>(f, "CLIENT")->text().contains(s("Leroy")); }));
        auto *transfert = dans<QPushButton>(f, "BUTTONTRANSFERT");
        {
            testsupport::MessageAnswers answers;
            // Event loops run while a message is shown, so the queued pendant runs before the
            // question is answered.
            answers.withEventLoops();
            answers.answer(rt::msg::Yes, u("Confirmez-vous le transfert"));
            // An Ok for the refusal, whatever its words; its caption is checked afterwards.
            answers.answer(rt::msg::Ok);
            // Queued, so pendant runs only once the transfer has started and is waiting on the
            // question.
            QMetaObject::invokeMethod(qApp, c.pendant, Qt::QueuedConnection);
            transfert->click();
            ASSERT_TRUE(testsupport::waitUntil([&] { return answers.shown().size() == 2; })) << c.cas;
            EXPECT_EQ(answers.shown()[1].caption, u(c.titre)) << c.cas << ": " << answers.shown()[1].text.toStdString();
        }
        // Undone while the form is still open, so the save below works on a sound store.
        c.defaire();
        // The form holds the invoice as before: unposted, its client chosen.
        EXPECT_FALSE(call_->done) << c.cas;
        EXPECT_TRUE(transfert->isEnabled()) << c.cas;
        EXPECT_TRUE(dans<QLabel>(f, "CLIENT")->text().contains(s("Leroy"))) << c.cas;
        // OK still saves the invoice: with client 6, unposted, and with no entry line.
        dans<QPushButton>(f, "BUTTONOK")->click();
        ASSERT_TRUE(fini()) << c.cas;
        const auto doc = invoicing::lireDocumentFacture(tables, 44);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->facture->text(s("FLAG_COMPTABILISATION")), s("N")) << c.cas;
        EXPECT_EQ(doc->facture->integer(s("NUM_CLI_FACT")), 6) << c.cas;
        EXPECT_EQ(doc->lignes.at(0).text(s("FLAGCOMPTAB")), s("N")) << c.cas;
        EXPECT_EQ(compter(common::LIGNESCOMPTABILITE()), 0) << c.cas;
    }
    // Then the posting goes through.
    QWidget *f = ouvrir(rt::request::Change, 44);
    ASSERT_TRUE(f);
    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Yes, u("Confirmez-vous le transfert"));
    answers.answer(rt::msg::Ok, u("Transfert en comptabilité terminé"));
    dans<QPushButton>(f, "BUTTONTRANSFERT")->click();
    ASSERT_TRUE(fini());
    EXPECT_EQ(compter(common::LIGNESCOMPTABILITE()), 3);
}

TEST_F(FormulaireFacture, DeletingASaleGivesThePuppyBackAndRemovesTheBuyersLink)
{
    // Invoice 46 sells puppy 5 to client 3. REPROD_PROP gets a second link, to third party 3, next
    // to the kennel's.
    data.row(common::FACTURES(), {{"NUM_FACT", 46}, {"LIB_FACT", "FACTURE"}, {"NUM_CLI_FACT", 3},
                                  {"FICHIERORIGINE", "C"}, {"ID_CHIEN", 5}, {"TOTAL_FACT", 50000},
                                  {"DATE_FACT", rt::date::today()}, {"FLAG_ENREG", "O"}, {"FLAG_COMPTABILISATION", "N"}})
        .row(common::REPROD_PROP(), {{"ID", 2}, {"IDCHIEN", 500005}, {"TIERSID", 3}, {"ACTUEL", "1"}});
    rt::db::Table &chiot = tables[common::CHIOTS()];
    ASSERT_EQ(chiot.open(), 0);
    chiot.setInteger(s("ID"), 5);
    ASSERT_EQ(chiot.get(s("KEY_ID")), 0);
    // The puppy is marked as sold to 3, with today's exit date.
    chiot.setInteger(s("ID_CLIENT"), 3);
    chiot.setText(s("CAUSESORTIE"), s("V"));
    chiot.setInteger(s("DATESORTIE"), rt::date::today());
    ASSERT_EQ(chiot.put(), 0);
    fermer();

    testsupport::MessageAnswers answers;
    // The delete's confirmation is answered Ok.
    answers.answer(rt::msg::Ok, u("Vous avez demandé de supprimer"));
    // The delete runs without a window, so ouvrir() gives null.
    EXPECT_FALSE(ouvrir(rt::request::Delete, 46));
    ASSERT_TRUE(fini());
    EXPECT_EQ(call_->response, rt::response::Completed);
    EXPECT_FALSE(invoicing::lireDocumentFacture(tables, 46));
    ASSERT_EQ(chiot.open(), 0);
    chiot.setInteger(s("ID"), 5);
    ASSERT_EQ(chiot.get(s("KEY_ID")), 0);
    // The puppy is returned: no buyer, no exit date, no exit cause.
    EXPECT_EQ(chiot.integer(s("ID_CLIENT")), 0);
    EXPECT_EQ(chiot.integer(s("DATESORTIE")), 0);
    EXPECT_TRUE(chiot.text(s("CAUSESORTIE")).trimmed().isEmpty());
    EXPECT_EQ(compter(common::REPROD_PROP()), 1); // the kennel's link stays
}

TEST_F(FormulaireFacture, AnAnimalMissingFromTheRegisterIsToldOnceTheDeleteIsDone)
{
    // Puppy 7 has no register entry.
    data.puppy({.id = 7, .nom = "Vagabond", .client = 3})
        .row(common::FACTURES(), {{"NUM_FACT", 47}, {"LIB_FACT", "FACTURE"}, {"NUM_CLI_FACT", 3},
                                  {"FICHIERORIGINE", "C"}, {"ID_CHIEN", 7}, {"TOTAL_FACT", 30000},
                                  {"DATE_FACT", rt::date::today()}, {"FLAG_ENREG", "O"}, {"FLAG_COMPTABILISATION", "N"}});
    fermer();
    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Ok, u("Vous avez demandé de supprimer"));
    // A second message after the delete tells that the animal is missing from the register.
    answers.answer(rt::msg::Ok, u("Animal non trouvé"));
    EXPECT_FALSE(ouvrir(rt::request::Delete, 47));
    ASSERT_TRUE(fini());
    EXPECT_EQ(call_->response, rt::response::Completed);
    ASSERT_EQ(answers.shown().size(), 2u);
    // The caption points to the register to check.
    EXPECT_EQ(answers.shown()[1].caption, u("Veuillez vérifier le livre ES"));
    // The invoice is deleted even though the register entry was missing.
    EXPECT_FALSE(invoicing::lireDocumentFacture(tables, 47)); // the rest was done
    rt::db::Table &chiot = tables[common::CHIOTS()];
    ASSERT_EQ(chiot.open(), 0);
    chiot.setInteger(s("ID"), 7);
    ASSERT_EQ(chiot.get(s("KEY_ID")), 0);
    // Puppy 7 is released from client 3 all the same.
    EXPECT_EQ(chiot.integer(s("ID_CLIENT")), 0);
}

TEST_F(FormulaireFacture, TheColourListOffersTheColoursAndPrintsTheOneChosen)
{
    // Two colours, "Tricolore" stored first and "Blanc" second.
    data.row(common::COULEURS(), {{"LIBELLE", "Tricolore"}}).row(common::COULEURS(), {{"LIBELLE", "Blanc"}});
    rt::db::Table &chiot = tables[common::CHIOTS()];
    ASSERT_EQ(chiot.open(), 0);
    chiot.setInteger(s("ID"), 5);
    ASSERT_EQ(chiot.get(s("KEY_ID")), 0);
    // Puppy 5 gets the colour "Tricolore", which the form must show once it is picked.
    chiot.setText(s("COULEUR"), s("Tricolore"));
    ASSERT_EQ(chiot.put(), 0);
    fermer();
    testsupport::TypedProcedureSubstitute<Cond, QString> chiots(
        s("Select_Chiots"), [&](rt::Context &ctx, Cond, QString) { return choisir(ctx, &common::CHIOTS(), 5); });
    QWidget *f = ouvrir(rt::request::Insert);
    ASSERT_TRUE(f);
    dans<QPushButton>(f, "BUTTONCHIOT")->click();
    auto *couleur = dans<QComboBox>(f, "COULEUR");
    // The picked puppy's colour becomes the list's current entry.
    ASSERT_TRUE(testsupport::waitUntil([&] { return couleur->currentText() == s("Tricolore"); }));
    EXPECT_EQ(couleur->count(), 2);
    EXPECT_EQ(couleur->itemText(0), s("Blanc")); // in the list's order
    EXPECT_FALSE(couleur->isEditable());         // only an entry of the list
    couleur->setCurrentIndex(0);
    // activated is emitted by hand, as a user's choice from the list would emit it.
    Q_EMIT couleur->activated(0);
    EXPECT_EQ(couleur->currentText(), s("Blanc"));
    // Goods have no colour.
    dans<QPushButton>(f, "BUTTONMARCHANDISES")->click();
    // After a switch to goods, the colour list is hidden.
    EXPECT_FALSE(couleur->isVisibleTo(f));
    testsupport::MessageAnswers answers;
    dans<QPushButton>(f, "BUTTONANNULER")->click();
    ASSERT_TRUE(fini());
}

// The client panel shows the client's details and account, read again when
// the client changes.
TEST_F(FormulaireFacture, TheClientPanelShowsTheClientsAddressPhonesAndAccount)
{
    data.thirdParty({.id = 6,
                     .nom = "LEROY",
                     .civilite = "Mme",
                     .more = {{"PRENOM", "Anne"},
                              {"ADRESSE", "3 rue des Lilas"},
                              {"COMPLEMENT", u("Bâtiment B")},
                              {"CODEPOSTAL", "44000"},
                              {"VILLE", "NANTES"},
                              {"PAYS", "FRANCE"},
                              {"TELEPHONE", "02.40.00.00.01"},
                              {"MOBILE", "0610000002"}, // shown in its groups
                              {"EMAIL", "anne.leroy@example.fr"},
                              {"COMPTE", "4110006"}}});
    fermer();
    auto tiers = choisirTiers(6);
    QWidget *f = ouvrir(rt::request::Change, 41);
    ASSERT_TRUE(f);
    EXPECT_TRUE(dans<QLabel>(f, "TIE:ADRESSE")->text().isEmpty()); // DURAND has no address
    dans<QPushButton>(f, "BUTTONCLIENT")->click();
    // The client line shows the title, first name and name.
    ASSERT_TRUE(testsupport::waitUntil([&] { return dans<QLabel>(f, "CLIENT")->text() == s("Mme Anne LEROY"); }))
        << dans<QLabel>(f, "CLIENT")->text().toStdString();
    const std::pair<const char *, const char *> attendus[] = {
        {"TIE:ADRESSE", "3 rue des Lilas"}, {"TIE:COMPLEMENT", "Bâtiment B"}, {"TIE:CODEPOSTAL", "44000"},
        {"TIE:VILLE", "NANTES"},           {"TIE:PAYS", "FRANCE"},          {"TIE:TELEPHONE", "02.40.00.00.01"},
        {"TIE:MOBILE", "06.10.00.00.02"},  {"TIE:EMAIL", "anne.leroy@example.fr"}, {"TIE:COMPTE", "4110006"}};
    for (const auto &[nom, valeur] : attendus)
        EXPECT_EQ(dans<QLabel>(f, nom)->text(), u(valeur)) << nom;
    // The account under its caption.
    bool legende = false;
    // Passes when any visible label has the caption.
    for (const QLabel *l : f->findChildren<QLabel *>())
        legende = legende || (l->text() == u("Compte du client dans le plan comptable :") && l->isVisible());
    EXPECT_TRUE(legende);
    testsupport::expectNothingClipped(f);
    dans<QPushButton>(f, "BUTTONANNULER")->click();
    ASSERT_TRUE(fini());
}

// The totals with their breakdown over the five VAT codes: per code its
// label (only when it has an amount), excluding VAT, VAT and including VAT.
TEST_F(FormulaireFacture, TheTotalsShowTheBreakdownOverTheFiveVatCodes)
{
    QWidget *f = ouvrir(rt::request::Change, 41); // 500,00 at 20 %
    ASSERT_TRUE(f);
    QLabel *code1 = f->findChild<QLabel *>(s("TOTAL_HT_LIGNES1"));
    ASSERT_TRUE(code1);
    // 500,00 including 20 % is 500 / 1,20 = 416,67 excluding VAT.
    EXPECT_EQ(code1->text(), s("416,67"));
    // 10,55 including 5,5 % is 10,00 excluding VAT plus 0,55 VAT.
    ajouterLigne(f, "Collier", "10,55", "5,50");
    const struct {
        const char *ref, *ht, *tva, *ttc;
    } codes[] = {{"Normal", "416,67", "83,33", "500,00"},
                 {"Réduit", "10,00", "0,55", "10,55"},
                 {"", "0,00", "0,00", "0,00"},
                 {"", "0,00", "0,00", "0,00"},
                 {"", "0,00", "0,00", "0,00"}};
    // The label names carry the code's number; for the totals including VAT it sits inside the
    // name, as in "TOTAL_TTC1_LIGNES".
    for (int k = 1; k <= 5; ++k) {
        const auto &c = codes[k - 1];
        const QByteArray n = QByteArray::number(k);
        EXPECT_EQ(dans<QLabel>(f, ("REF_TVA" + n).constData())->text(), u(c.ref)) << k;
        EXPECT_EQ(dans<QLabel>(f, ("TOTAL_HT_LIGNES" + n).constData())->text(), s(c.ht)) << k;
        EXPECT_EQ(dans<QLabel>(f, ("TOTAL_TVA_LIGNES" + n).constData())->text(), s(c.tva)) << k;
        EXPECT_EQ(dans<QLabel>(f, ("TOTAL_TTC" + n + "_LIGNES").constData())->text(), s(c.ttc)) << k;
    }
    // 416,67 + 10,00 = 426,67; 83,33 + 0,55 = 83,88; 500,00 + 10,55 = 510,55.
    EXPECT_EQ(dans<QLabel>(f, "TOTAL_HT")->text(), s("426,67"));
    EXPECT_EQ(dans<QLabel>(f, "TOTAL_TVA")->text(), s("83,88"));
    EXPECT_EQ(dans<QLabel>(f, "TOTALFACTURE")->text(), s("510,55"));
    dans<QPushButton>(f, "BUTTONANNULER")->click();
    ASSERT_TRUE(fini());
}

namespace {

// The popup menu's items as offered, answered with item `choix` (0: none).
struct MenuRepondu {
    explicit MenuRepondu(int choix)
    {
        // Each time the menu opens, the hook records its items, with greyed ones prefixed "~", and
        // answers choix, counted from 1.
        rt::list::setMenuHook([this, choix](const std::vector<rt::list::MenuItem> &items) {
            offert.clear();
            for (const auto &i : items)
                offert << (i.greyed ? s("~") : QString()) + i.text;
            return choix;
        });
    }
    // Removes the hook, so later menus are not answered.
    ~MenuRepondu() { rt::list::setMenuHook({}); }
    QStringList offert;
};

} // namespace

// Both lists of the draft: Insert, Ctrl+Enter, a double click and Delete
// press their buttons, the right-click menu offers them (change and delete
// greyed on an empty list).
TEST_F(FormulaireFacture, TheListsKeysAndPopupMenuPressTheirButtons)
{
    const struct {
        // For each list: the control that finds its child form, and the child form's titles for a
        // new row and for a change.
        const char *liste, *controle, *ajout, *changement;
    } listes[] = {{"LIGNES", "PU_TTC", "Ajout enregistrement  (New)", "Modification enregistrement  (41)"},
                  {"REGLEMENTS", "NOMTIRE", "Création fiche REGLEMENT", "Modification fiche REGLEMENT"}};
    for (const auto &c : listes) {
        QWidget *f = ouvrir(rt::request::Change, 41);
        ASSERT_TRUE(f);
        rt::list::MemoryList *l = liste(f, c.liste);
        QTableView *v = l->view();
        v->setFocus();
        // Presses a key on the list, waits for the child form, then closes it and returns its
        // title, or an empty string if it did not open.
        const auto enfantOuvert = [&](int touche, Qt::KeyboardModifiers mod) {
            QTest::keyClick(v, Qt::Key(touche), mod);
            QWidget *e = attendreFenetre(c.controle);
            formtest::settle(); // the amount due proposed to a new payment
            const QString titre = e ? e->windowTitle() : QString();
            if (e)
                fermerEnfant(e, c.controle);
            return titre;
        };
        // A new payment's proposed amount is a change: its Annuler asks.
        {
            testsupport::MessageAnswers answers;
            // A new payment proposes the 300,00 still due, which counts as a change, so its
            // Annuler asks.
            if (QByteArray(c.liste) == "REGLEMENTS") // 300,00 is due
                answers.answer(rt::msg::Yes, u("Voulez-vous vraiment annuler"));
            EXPECT_EQ(enfantOuvert(Qt::Key_Insert, Qt::NoModifier), u(c.ajout)) << c.liste;
        }
        // Ctrl+Return opens the highlighted row for a change.
        EXPECT_EQ(enfantOuvert(Qt::Key_Return, Qt::ControlModifier), u(c.changement)) << c.liste;
        // A double click on the row.
        const QRect rangee = v->visualRect(v->model()->index(0, 1));
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, rangee.center());
        QWidget *e = attendreFenetre(c.controle);
        ASSERT_TRUE(e) << c.liste;
        EXPECT_EQ(e->windowTitle(), u(c.changement));
        fermerEnfant(e, c.controle);
        {
            // Delete asks message 32; Cancel keeps the row.
            testsupport::MessageAnswers answers;
            // Cancel to the delete question keeps the row.
            answers.answer(rt::msg::Cancel, u("Vous avez demandé de supprimer"));
            QTest::keyClick(v, Qt::Key_Delete);
            ASSERT_TRUE(testsupport::waitUntil([&] { return answers.shown().size() == 1; }));
        }
        EXPECT_EQ(l->rows().size(), 1u);
        {
            // The menu's "Supprimer", confirmed: the row leaves the draft.
            MenuRepondu menu(3);
            testsupport::MessageAnswers answers;
            answers.answer(rt::msg::Ok, u("Vous avez demandé de supprimer"));
            QTest::mouseClick(v->viewport(), Qt::RightButton, {}, rangee.center());
            ASSERT_TRUE(testsupport::waitUntil([&] { return l->rows().empty(); })) << c.liste;
            EXPECT_EQ(menu.offert, (QStringList{s("Ajouter"), s("Modifier"), s("Supprimer")}));
        }
        {
            MenuRepondu menu(0);
            // On the now empty list, Modifier and Supprimer are offered greyed.
            QTest::mouseClick(v->viewport(), Qt::RightButton, {}, QPoint(5, 5));
            EXPECT_EQ(menu.offert, (QStringList{s("Ajouter"), s("~Modifier"), s("~Supprimer")}));
        }
        dans<QPushButton>(f, "BUTTONANNULER")->click();
        ASSERT_TRUE(fini());
    }
}

// A click on a column header orders the lines by it: ascending " »",
// descending " «", then back to their own order; the highlighted line
// stays highlighted, and the buttons act on it.
TEST_F(FormulaireFacture, AHeaderClickOrdersTheLinesAndKeepsTheHighlightedOne)
{
    QWidget *f = ouvrir(rt::request::Change, 41); // "Niche" 500,00
    ASSERT_TRUE(f);
    ajouterLigne(f, "Collier", "10", "20,00");
    ajouterLigne(f, "Os", "2", "5,50");
    rt::list::MemoryList *l = liste(f, "LIGNES");
    QTableView *v = l->view();
    QHeaderView *h = v->horizontalHeader();
    // The articles of column 1, in the order the view shows them.
    const auto articles = [&] {
        QStringList a;
        for (int r = 0; r < v->model()->rowCount(); ++r)
            a << v->model()->index(r, 1).data().toString();
        return a;
    };
    // Clicks the middle of that column's header section.
    const auto cliquer = [&](int colonne) {
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(colonne) + h->sectionSize(colonne) / 2, h->height() / 2));
    };
    l->select(1); // "Collier"
    const struct {
        int colonne;
        const char *entete;
        QStringList ordre;
    } clics[] = {{1, "Article »", {s("Collier"), s("Niche"), s("Os")}},
                 {1, "Article «", {s("Os"), s("Niche"), s("Collier")}},
                 {1, "Article", {s("Niche"), s("Collier"), s("Os")}},
                 {2, "P.U. TTC »", {s("Os"), s("Collier"), s("Niche")}}};
    for (const auto &c : clics) {
        cliquer(c.colonne);
        EXPECT_EQ(v->model()->headerData(c.colonne, Qt::Horizontal).toString(), u(c.entete));
        EXPECT_EQ(articles(), c.ordre) << c.entete;
        // current() stays 1, the row's own place, wherever the sort shows it.
        EXPECT_EQ(l->current(), 1) << c.entete;
        EXPECT_EQ(v->model()->index(v->currentIndex().row(), 1).data().toString(), s("Collier")) << c.entete;
    }
    // Modifier acts on the highlighted line, wherever the order shows it.
    dans<QPushButton>(f, "LIGNES_MODIFIER")->click();
    QWidget *e = attendreFenetre("PU_TTC");
    ASSERT_TRUE(e);
    EXPECT_EQ(dans<QLineEdit>(e, "ARTICLE")->text(), s("Collier"));
    fermerEnfant(e, "PU_TTC");
    dans<QPushButton>(f, "BUTTONANNULER")->click();
    ASSERT_TRUE(fini());
}

// The line form: its captions, the invoice's number and the line's dates
// shown only, and its prompts.
TEST_F(FormulaireFacture, TheLineFormShowsItsInvoiceAndDatesUnderItsOwnCaptions)
{
    QWidget *f = ouvrir(rt::request::Change, 41);
    ASSERT_TRUE(f);
    dans<QPushButton>(f, "LIGNES_AJOUTER")->click();
    QWidget *l = attendreFenetre("PU_TTC");
    ASSERT_TRUE(l);
    // Two spaces separate the caption from "(New)".
    EXPECT_EQ(l->windowTitle(), s("Ajout enregistrement  (New)"));
    // The new line shows the number of the invoice it belongs to.
    EXPECT_EQ(dans<QLabel>(l, "NUM_FACT")->text().trimmed(), s("41"));
    EXPECT_EQ(dans<QLabel>(l, "DATECREATION")->text(), rt::picture::formatDate(rt::date::today(), u"@d6"));
    // The invoice number is only shown, with no edit field.
    EXPECT_FALSE(l->findChild<QLineEdit *>(s("NUM_FACT")));
    QStringList legendes;
    for (const QLabel *lab : l->findChildren<QLabel *>())
        legendes << lab->text();
    for (const char *legende : {"Crée le :", "Modifiée le :", "Qt.", "Libellé", "Taux TVA", "Prix unitaire",
                                "Compte de vente du PC"})
        EXPECT_TRUE(legendes.contains(u(legende))) << legende;
    testsupport::expectNothingClipped(l);
    fermerEnfant(l, "PU_TTC");
    // The change title carries the line's invoice number, 41.
    EXPECT_EQ(titreModification(f, "LIGNES", "PU_TTC"), s("Modification enregistrement  (41)"));
    dans<QPushButton>(f, "BUTTONANNULER")->click();
    ASSERT_TRUE(fini());
}

// The payment form: its captions, the invoice's client, number and date
// shown only, and the count and the currency not editable.
TEST_F(FormulaireFacture, ThePaymentFormShowsItsInvoiceAndKeepsCountAndCurrency)
{
    QWidget *f = ouvrir(rt::request::Change, 41);
    ASSERT_TRUE(f);
    QWidget *r = nouveauReglement(f, "300,00");
    // The payment form's title for a new payment.
    EXPECT_EQ(r->windowTitle(), u("Création fiche REGLEMENT"));
    EXPECT_EQ(dans<QLabel>(r, "NOMCLIENT")->text(), s("DURAND"));
    EXPECT_EQ(dans<QLabel>(r, "NFACTURE")->text().trimmed(), s("41"));
    EXPECT_EQ(dans<QLabel>(r, "DATEFACTURE")->text(), rt::picture::formatDate(rt::date::today(), u"@d6"));
    EXPECT_EQ(dans<QLabel>(r, "NOMBRE")->text().trimmed(), s("1"));
    EXPECT_EQ(dans<QLabel>(r, "DEVISE")->text().trimmed(), s("euro(s)"));
    // None of the three can be typed into.
    for (const char *nom : {"NOMBRE", "DEVISE", "NFACTURE"})
        EXPECT_FALSE(r->findChild<QLineEdit *>(s(nom))) << nom;
    testsupport::expectNothingClipped(r);
    annulerEnfant(r, "NOMTIRE");
    EXPECT_EQ(titreModification(f, "REGLEMENTS", "NOMTIRE"), s("Modification fiche REGLEMENT"));
    dans<QPushButton>(f, "BUTTONANNULER")->click();
    ASSERT_TRUE(fini());
}

// Without any VAT code a line would count in no total: the line form
// refuses it and tells what to create first; the invoice keeps its lines.
TEST_F(FormulaireFacture, WithoutVatCodesALineIsRefusedWithWhatToCreateFirst)
{
    // Every VAT code is deleted; the handles are then closed so the forms read the empty table.
    rt::db::Table &codes = tables[common::CODESTVA()];
    ASSERT_EQ(codes.open(), 0);
    codes.set();
    while (codes.next() == rt::db::kOk)
        ASSERT_EQ(codes.deleteRecord(), 0);
    fermer();
    const auto [f, l] = nouvelleLigneDe41();
    ASSERT_TRUE(l);
    // Without any code, the rate list is empty.
    EXPECT_EQ(dans<QComboBox>(l, "TAUX_TVA")->count(), 0);
    taper(dans<QLineEdit>(l, "PU_TTC"), s("12"));
    {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, u("Aucun code TVA n'est défini"));
        dans<QPushButton>(l, "BUTTONOK")->click();
        ASSERT_EQ(answers.shown().size(), 1u);
        // The message names "Codes TVA", where the codes are created.
        EXPECT_TRUE(answers.shown()[0].text.contains(u("Codes TVA"))) << answers.shown()[0].text.toStdString();
    }
    // The refused form stays open; the test leaves it with Annuler.
    EXPECT_TRUE(l->isVisible()); // the form stays for the user to leave
    fermerEnfant(l, "PU_TTC");
    // Invoice 41 keeps its one line.
    EXPECT_EQ(liste(f, "LIGNES")->rows().size(), 1u);
    dans<QPushButton>(f, "BUTTONANNULER")->click();
    ASSERT_TRUE(fini());
}

// An invoice whose total is below zero is refused, the credit note named as
// the document for it; the same lines make a credit note that can be saved.
TEST_F(FormulaireFacture, AnInvoiceBelowZeroIsRefusedAndACreditNoteIsNamedForIt)
{
    auto tiers = choisirTiers(3);
    QWidget *f = ouvrir(rt::request::Insert);
    ASSERT_TRUE(f);
    EXPECT_EQ(dans<QComboBox>(f, "LIB_FACT")->currentText(), s("FACTURE"));
    dans<QPushButton>(f, "BUTTONCLIENT")->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return dans<QLabel>(f, "CLIENT")->text().contains(s("DURAND")); }));
    // A sale of goods, with no animal.
    dans<QPushButton>(f, "BUTTONMARCHANDISES")->click();
    {
        testsupport::MessageAnswers answers;
        // The refusal, telling to make a credit note, comes after the line's OK, once the total is
        // below zero, and quotes the -100,00.
        answers.answer(rt::msg::Ok, u("faites un avoir"));
        dans<QPushButton>(f, "LIGNES_AJOUTER")->click();
        QWidget *l = attendreFenetre("PU_TTC");
        ASSERT_TRUE(l);
        taper(dans<QLineEdit>(l, "ARTICLE"), s("Retour laisse"));
        // The price is set directly and textEdited is emitted by hand, as the form would see it
        // typed.
        dans<QLineEdit>(l, "PU_TTC")->setText(s("-100")); // the top row types digits
        Q_EMIT dans<QLineEdit>(l, "PU_TTC")->textEdited(s("-100"));
        dans<QComboBox>(l, "TAUX_TVA")->setCurrentText(s("20,00"));
        dans<QPushButton>(l, "BUTTONOK")->click();
        ASSERT_TRUE(testsupport::waitUntil([&] { return answers.shown().size() == 1u; }));
        EXPECT_TRUE(answers.shown()[0].text.contains(u("-100,00"))) << answers.shown()[0].text.toStdString();
    }
    // The payment of the -100,00 due is taken, yet the save and the transfer stay greyed for an
    // invoice below zero.
    validerReglement(f, nouveauReglement(f, "-100,00"), 1);
    EXPECT_FALSE(dans<QPushButton>(f, "BUTTONOK")->isEnabled());
    EXPECT_FALSE(dans<QPushButton>(f, "BUTTONTRANSFERT")->isEnabled());
    auto *type = dans<QComboBox>(f, "LIB_FACT");
    type->setCurrentIndex(type->findText(s("AVOIR")));
    // activated is emitted by hand, as a user's choice in the kind list would emit it.
    Q_EMIT type->activated(type->currentIndex());
    EXPECT_TRUE(testsupport::waitUntil([&] { return dans<QPushButton>(f, "BUTTONOK")->isEnabled(); }));
    dans<QPushButton>(f, "BUTTONOK")->click();
    ASSERT_TRUE(fini());
    EXPECT_EQ(call_->response, rt::response::Completed);
    // Saved as 42: a credit note of -100,00.
    const auto doc = invoicing::lireDocumentFacture(tables, 42);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->facture->text(s("LIB_FACT")).trimmed(), s("AVOIR"));
    EXPECT_EQ(doc->facture->decimal(s("TOTAL_FACT")).toString(), s("-100,00"));
}

// On a 1280 x 800 screen the form opens at its size hint within two thirds
// of the screen (Qt's share for a new window), never below its minimum, and
// fitted on the screen: both lists show five rows or more and every column
// whole, and nothing runs past the window.
TEST_F(FormulaireFacture, OnA1280By800ScreenBothListsShowFiveRowsAndEveryColumn)
{
    // Puppy 8 has long texts for the breed, identification and parents, to test the layout.
    data.puppy({.id = 8,
                .nom = "Filou",
                .sexe = "M",
                .more = {{"RACE", "BERGER ALLEMAND POIL LONG"},
                         {"IDENTIFICATION_NUM", "250268500000001"},
                         {"NOMCOMPLETPERE", u("Ultra du Val d'Ambre de la Grande Forêt")},
                         {"NOMCOMPLETMERE", u("Bella des Hauts de la Vallée Verte")}}});
    data.row(common::FACTURES(), {{"NUM_FACT", 44}, {"LIB_FACT", "FACTURE"}, {"NUM_CLI_FACT", 3},
                                  {"FICHIERORIGINE", "C"}, {"ID_CHIEN", 8}, {"DATE_FACT", rt::date::today()},
                                  {"FLAG_ENREG", "O"}, {"FLAG_COMPTABILISATION", "N"}, {"DEVISE", "euro(s)"},
                                  {"LIVRAIS_FACT", "PRIS A L'ELEVAGE"}, {"BUT_FACT", "LA COMPAGNIE"}});
    // Seven lines of 1250,00, more than the five rows each list must show.
    for (int i = 1; i <= 7; ++i)
        data.row(common::LIGNESFACTURES(), {{"ID", 20 + i}, {"NUM_FACT", 44}, {"QUANTITE", 1},
                                            {"ARTICLE", u("Chiot Berger Allemand Mâle n°")}, {"PU_TTC", 125000},
                                            {"TAUX_TVA", 2000}, {"TOTAL_LIGNE_TTC", 125000}});
    data.row(common::REGLEMENTS(), {{"NFICHE", 30}, {"NFACTURE", 44}, {"NOMBRE", 1}, {"MODE", "CHEQUE"},
                                    {"MONTANT", 50000}, {"NOMTIRE", "DUPONT MARTINE ANNE"}, {"NCLIENT", 3}});
    fermer();
    QWidget *f = ouvrir(rt::request::Change, 44);
    ASSERT_TRUE(f);
    const QSize ecran(1280, 800);
    const QSize place(ecran.width(), ecran.height() - 40); // less the title bar
    // The form's minimum size must fit in the space left on the screen.
    EXPECT_TRUE(place.expandedTo(f->minimumSize()) == place) << f->minimumWidth() << " x " << f->minimumHeight();
    // The size hint is capped at two thirds of 1280 x 800 (853 x 533), raised to the form's
    // minimum, then capped at the 1280 x 760 available.
    f->resize(f->sizeHint()
                  .boundedTo(QSize(ecran.width() * 2 / 3, ecran.height() * 2 / 3))
                  .expandedTo(f->minimumSize())
                  .boundedTo(place));
    formtest::settle();
    testsupport::expectNothingClipped(f);
    for (const char *nom : {"LIGNES", "REGLEMENTS"}) {
        QTableView *v = liste(f, nom)->view();
        // The rows that fit are the viewport's height divided by the default row height; at least
        // 5 must fit.
        EXPECT_GE(v->viewport()->height() / v->verticalHeader()->defaultSectionSize(), 5) << nom;
        EXPECT_LE(v->horizontalHeader()->length(), v->viewport()->width()) << nom;
    }
    // The hints read as written.
    EXPECT_EQ(dans<QPushButton>(f, "BUTTONCHIOT")->toolTip(), u("Cliquez ici pour sélectionner un chiot."));
    QWidget *description = dans<QLabel>(f, "NOMCHIEN");
    // The animal's description lies wholly inside the window.
    EXPECT_TRUE(f->rect().contains(QRect(description->mapTo(f, QPoint()), description->size())));
    dans<QPushButton>(f, "BUTTONANNULER")->click();
    ASSERT_TRUE(fini());
}

// A new document shows the number its save will give it, in its own form
// and in its line and payment forms, while the line form's total follows
// the quantity and price as they are typed; abandoned, it uses no number.
TEST_F(FormulaireFacture, ANewDocumentShowsItsNumberAndTheLineTotalFollowsTheTyping)
{
    QWidget *f = ouvrir(rt::request::Insert);
    ASSERT_TRUE(f);
    // A new document shows 42, the number after the stored 41.
    EXPECT_EQ(dans<QLabel>(f, "NUM_FACT")->text().trimmed(), s("42"));
    dans<QPushButton>(f, "LIGNES_AJOUTER")->click();
    QWidget *l = attendreFenetre("PU_TTC");
    ASSERT_TRUE(l);
    EXPECT_EQ(dans<QLabel>(l, "NUM_FACT")->text().trimmed(), s("42"));
    const struct {
        const char *champ, *texte, *total;
    } frappes[] = {{"PU_TTC", "12,5", "12,50"}, {"QUANTITE", "3", "37,50"}, {"PU_TTC", "20", "60,00"}};
    for (const auto &frappe : frappes) {
        taper(dans<QLineEdit>(l, frappe.champ), s(frappe.texte));
        EXPECT_EQ(dans<QLabel>(l, "TOTAL_LIGNE_TTC")->text(), s(frappe.total)) << frappe.champ << frappe.texte;
    }
    // Back to 12,5 at quantity 3, so the line is 37,50 and so is the amount due proposed below.
    taper(dans<QLineEdit>(l, "PU_TTC"), s("12,5"));
    dans<QComboBox>(l, "TAUX_TVA")->setCurrentText(s("20,00"));
    dans<QPushButton>(l, "BUTTONOK")->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return liste(f, "LIGNES")->rows().size() == 1; }));
    QWidget *r = nouveauReglement(f, "37,50");
    ASSERT_TRUE(r);
    // The payment form of the new document shows the same number, 42.
    EXPECT_EQ(dans<QLabel>(r, "NFACTURE")->text().trimmed(), s("42"));
    annulerEnfant(r, "NOMTIRE");
    dans<QPushButton>(f, "BUTTONANNULER")->click();
    ASSERT_TRUE(fini());
    // Only invoice 41 is stored: number 42 was never used.
    EXPECT_EQ(compter(common::FACTURES()), 1);
}

// The line form's "..." opens the chart on "Classe 7", the class it lists.
TEST_F(FormulaireFacture, TheSalesAccountPickerOpensOnTheClassItLists)
{
    // Account 7070000 is in class 7.
    data.row(common::PLANCOMPTABLE(), {{"COMPTE", "7070000"}, {"INTITULE", "Ventes de marchandises"}});
    fermer();
    const auto [f, l] = nouvelleLigneDe41();
    ASSERT_TRUE(l);
    dans<QPushButton>(l, "BUTTONCOMPTE")->click();
    invoicing::comptes::ListePlanComptable *p = nullptr;
    // Waits for a visible chart window and keeps the last one found.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *w = qobject_cast<invoicing::comptes::ListePlanComptable *>(t); w && w->isVisible())
                p = w;
        return p != nullptr;
    }));
    // The chart opens on the tab of class 7.
    EXPECT_EQ(p->classes()->tabText(p->classes()->currentIndex()), s("Classe 7"));
    p->closeButton()->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !p->isVisible(); }));
    fermerEnfant(l, "PU_TTC");
    dans<QPushButton>(f, "BUTTONANNULER")->click();
    ASSERT_TRUE(fini());
}

// A new invoice with a line is not dropped unasked when the side bar closes
// the windows to open another group: "Non" keeps it, "Oui" abandons it.
// Untouched, it closes without a question.
TEST_F(FormulaireFacture, ASideBarCloseDownAsksBeforeDroppingAFilledNewInvoice)
{
    QWidget *f = ouvrir(rt::request::Insert);
    ASSERT_TRUE(f);
    ajouterLigne(f, "Collier", "12,00", "20,00");
    {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::No, u("Voulez-vous vraiment annuler"));
        // A side-bar close-down of the windows, as when another group is opened.
        contexts.closeDown(rt::Contexts::Limit, 1);
        ASSERT_TRUE(testsupport::waitUntil([&] { return answers.shown().size() == 1; }));
        formtest::settle();
    }
    // After No, the form and its draft stay open.
    EXPECT_FALSE(call_->done);
    EXPECT_TRUE(f->isVisible());
    {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Yes, u("Voulez-vous vraiment annuler"));
        contexts.closeDown(rt::Contexts::Limit, 1);
        ASSERT_TRUE(fini());
    }
    EXPECT_EQ(call_->response, rt::response::Cancelled);

    // A new invoice with nothing in it closes without a question; rien holds no answer.
    ASSERT_TRUE(ouvrir(rt::request::Insert));
    testsupport::MessageAnswers rien;
    contexts.closeDown(rt::Contexts::Limit, 1);
    ASSERT_TRUE(fini());
}

// Each VAT code captions its column of the totals with its whole label, used
// or not, in the form and in the invoice shown read-only; a column without a
// code stays blank.
TEST_F(FormulaireFacture, EveryVatCodeCaptionsItsColumnOfTheTotals)
{
    // Two more codes make four, so the fifth column has no code.
    data.row(common::CODESTVA(), {{"ID", 3}, {"TAUXTVA", 0}, {"LIBELLETVA", u("Exonéré")}})
        .row(common::CODESTVA(), {{"ID", 4}, {"TAUXTVA", 1000}, {"LIBELLETVA", u("Taux intermédiaire")}});
    fermer();
    // Checked in the changing form and again in the read-only view.
    for (const int demande : {rt::request::Change, rt::request::View}) {
        SCOPED_TRACE(demande);
        QWidget *f = ouvrir(demande, 41); // 500,00 at 20 % only
        ASSERT_TRUE(f);
        const char *legendes[] = {"Normal", "Réduit", "Exonéré", "Taux intermédiaire", ""};
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(dans<QLabel>(f, ("REF_TVA" + QByteArray::number(k)).constData())->text(), u(legendes[k - 1]))
                << k;
        // Column 2 keeps its caption even though its amount is 0,00.
        EXPECT_EQ(dans<QLabel>(f, "TOTAL_HT_LIGNES2")->text(), s("0,00"));
        testsupport::expectNothingClipped(f);
        dans<QPushButton>(f, "BUTTONANNULER")->click();
        ASSERT_TRUE(fini());
    }
}

// The closing of the year warns of the invoices and credit notes saved
// through this form and not posted, by their count and numbers; a quote is
// never posted, so it is not named.
TEST_F(FormulaireFacture, TheClosingQuestionNamesTheUnpostedInvoicesAndCreditNotesSavedHere)
{
    const int annee = rt::date::year(rt::date::today());
    // This year's row, open, covering 1 January to 31 December, so this test's invoices belong to
    // it.
    data.row(common::EXERCICESCOMPTABLES(), {{"ANNEE", annee},
                                             {"DATEDEBUT", rt::date::fromYmd(annee, 1, 1)},
                                             {"DATEFIN", rt::date::fromYmd(annee, 12, 31)},
                                             {"JOURNALVENTE", "VVT"},
                                             {"FLAGCLOTURE", "N"}});
    fermer();
    // Goods for DURAND, saved whole: a line of `prix` at 20 %, paid when
    // the kind is paid.
    const auto enregistrer = [&](const char *kind, const char *prix) {
        auto tiers = choisirTiers(3);
        QWidget *f = ouvrir(rt::request::Insert);
        ASSERT_TRUE(f);
        dans<QComboBox>(f, "LIB_FACT")->setCurrentText(s(kind));
        dans<QPushButton>(f, "BUTTONCLIENT")->click();
        ASSERT_TRUE(testsupport::waitUntil([&] { return dans<QLabel>(f, "CLIENT")->text().contains(s("DURAND")); }));
        dans<QPushButton>(f, "BUTTONMARCHANDISES")->click();
        ajouterLigne(f, "Laisse", prix, "20,00");
        // A quote takes no payment.
        if (s(kind) != s("DEVIS"))
            validerReglement(f, nouveauReglement(f, prix), 1);
        dans<QPushButton>(f, "BUTTONOK")->click();
        ASSERT_TRUE(fini()) << kind;
        EXPECT_EQ(call_->response, rt::response::Completed) << kind;
    };
    enregistrer("FACTURE", "20,80"); // 42
    enregistrer("AVOIR", "20,80");   // 43
    enregistrer("DEVIS", "54,90");   // 44
    // Invoice 41 plus the three just saved.
    EXPECT_EQ(compter(common::FACTURES()), 4);

    // Opens the year form on this year's row, as a change.
    const testsupport::FicheAppelee fiche =
        testsupport::appelerFiche(contexts, s("MAJ_Exercices"), common::EXERCICESCOMPTABLES(), rt::request::Change,
                                  s("KEY_ANNEE"), [annee](rt::db::Table &t) { t.setInteger(s("ANNEE"), annee); });
    ASSERT_TRUE(fiche.form);
    testsupport::MessageAnswers answers;
    // The count is 3: the stored invoice 41 and the new 42 and 43. Quote 44 is left out.
    answers.answer(rt::msg::No, u("Attention : 3 factures ou avoirs de l'exercice ne sont pas comptabilisés "
                                  "(n° 41, 42, 43) ; après la clôture ils ne pourront plus l'être."));
    // The closing question is answered No, so nothing is closed and the year form is then
    // cancelled.
    fiche.control<QPushButton>("CLOTURE")->click();
    EXPECT_TRUE(testsupport::waitUntil([&] { return answers.shown().size() == 1; }));
    formtest::settle();
    fiche.form->cancel();
    EXPECT_TRUE(testsupport::waitUntil([&] { return fiche.call->done; }));
}
