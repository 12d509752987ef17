// The invoice form and its line and payment forms, offscreen: the document
// is a draft until "Enregistrement" saves it whole; the child forms only
// complete the draft's rows; pickers stand in by name.
#include "invoicing/invoices/maj_factures.h"

#include "invoicing/invoices/enregistrement_facture.h"
#include "invoicing/frame/invoicing_globals.h"

#include "common/integrity/relations.h"
#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "runtime/date.h"
#include "runtime/form/form.h"
#include "runtime/list/condition.h"
#include "runtime/paths.h"
#include "runtime/picture.h"
#include "runtime/storage/tableset.h"
#include "runtime/storage/triggers.h"
#include "tests/common/form/form_driver.h"
#include "tests/support/close_contexts.h"
#include "tests/support/date_answers.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/procedure_substitute.h"
#include "tests/support/program_folder.h"
#include "tests/support/wait.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using rt::list::Cond;

namespace {

QString s(const char *latin1) { return QString::fromLatin1(latin1); }
QString u(const char *utf8) { return QString::fromUtf8(utf8); }

// The visible window holding a control of that name.
QWidget *fenetreAvec(const char *controle)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->findChild<QWidget *>(s(controle)))
            return w;
    return nullptr;
}

QWidget *attendreFenetre(const char *controle)
{
    QWidget *w = nullptr;
    testsupport::waitUntil([&] { return (w = fenetreAvec(controle)) != nullptr; });
    return w;
}

template <class W>
W *dans(QWidget *fenetre, const char *nom)
{
    W *w = fenetre ? fenetre->findChild<W *>(s(nom)) : nullptr;
    EXPECT_TRUE(w) << nom;
    return w;
}

void taper(QLineEdit *edit, const QString &texte)
{
    edit->setFocus();
    edit->selectAll();
    formtest::typeText(edit, texte);
}

class FormulaireFacture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rt::paths::ensureDataFolders());
        ASSERT_EQ(common::creerDonneesElevage(), 0);
        ASSERT_EQ(common::creerDonneesGestion(), 0);
        rt::form::clearHistoryRecords();
        common::setProgramRelations(&common::relationsFacturation());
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
        fermer();
    }
    void TearDown() override
    {
        EXPECT_TRUE(testsupport::closeEveryContext(contexts));
        common::setProgramRelations(nullptr);
    }

    void fermer()
    {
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
        call_ = formtest::start(contexts, invoicing::MAJ_Factures, request, [numero](rt::Context &ctx) {
            rt::db::Table &t = ctx.local<rt::db::TableSet>()[common::FACTURES()];
            t.record().clear();
            if (numero == 0)
                return;
            EXPECT_EQ(t.open(), 0);
            t.setInteger(s("NUM_FACT"), numero);
            EXPECT_EQ(t.get(s("K_NUM_FACT")), 0);
        });
        return call_->done ? nullptr : attendreFenetre("LIB_FACT");
    }
    bool fini() { return testsupport::waitUntil([&] { return call_->done; }); }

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
        auto *lignes = dans<QTableWidget>(f, "LIGNES");
        const int avant = lignes->rowCount();
        dans<QPushButton>(f, "LIGNES_AJOUTER")->click();
        QWidget *l = attendreFenetre("PU_TTC");
        ASSERT_TRUE(l);
        taper(dans<QLineEdit>(l, "ARTICLE"), u(article));
        taper(dans<QLineEdit>(l, "PU_TTC"), u(prix));
        dans<QComboBox>(l, "TAUX_TVA")->setCurrentText(u(taux));
        dans<QPushButton>(l, "BUTTONOK")->click();
        EXPECT_TRUE(testsupport::waitUntil([&] { return lignes->rowCount() == avant + 1; }));
    }
    // Opens the payment form of a new payment, the amount due proposed.
    QWidget *nouveauReglement(QWidget *f, const char *attendu)
    {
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
        dans<QPushButton>(r, "BUTTONOK")->click();
        EXPECT_TRUE(testsupport::waitUntil([&] { return dans<QTableWidget>(f, "REGLEMENTS")->rowCount() == attendus; }));
    }
    // A child form's Annuler answered Yes, once its caller has it back.
    void annulerEnfant(QWidget *enfant, const char *controle)
    {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Yes, u("Voulez-vous vraiment annuler"));
        dans<QPushButton>(enfant, "BUTTONANNULER")->click();
        EXPECT_TRUE(testsupport::waitUntil([&] { return !fenetreAvec(controle); }));
        formtest::settle();
    }

    testsupport::TempProgramFolder folder;
    rt::db::TableSet tables;
    testsupport::KennelData data{tables};
    rt::Contexts contexts;
    std::shared_ptr<formtest::Call> call_;
};

// A picker's choice: the record of that id left in the table's buffer.
// (Plain coroutine functions: the substitutes' lambdas only call them.)
rt::Task<int> choisir(rt::Context &ctx, const rt::db::TableDecl *decl, qint32 id)
{
    rt::db::Table &t = ctx.local<rt::db::TableSet>()[*decl];
    t.record().clear();
    t.setInteger(s("ID"), id);
    ctx.GLOBALRESPONSE = t.get(s("KEY_ID")) == 0 ? rt::response::Completed : rt::response::Cancelled;
    co_return ctx.GLOBALRESPONSE;
}

rt::Task<> choisirSansReponse(rt::Context &ctx, const rt::db::TableDecl *decl, qint32 id)
{
    co_await choisir(ctx, decl, id);
}

// The third-party picker: the client of that id left in the TIERS buffer.
testsupport::ProcedureSubstitute choisirTiers(qint32 id)
{
    return testsupport::ProcedureSubstitute(
        s("Select_Tiers"), [id](rt::Context &ctx) { return choisirSansReponse(ctx, &common::TIERS(), id); });
}

} // namespace

TEST_F(FormulaireFacture, OneInvoiceEndToEndFromTheFormsOpeningToItsSave)
{
    const qint64 factures = compter(common::FACTURES());
    auto tiers = choisirTiers(3);
    QString kindPassed;
    testsupport::TypedProcedureSubstitute<Cond, QString> chiots(
        s("Select_Chiots"), [&](rt::Context &ctx, Cond, QString kind) {
            kindPassed = kind;
            return choisir(ctx, &common::CHIOTS(), 5);
        });

    QWidget *f = ouvrir(rt::request::Insert);
    ASSERT_TRUE(f);
    testsupport::expectNothingClipped(f);
    EXPECT_EQ(f->windowTitle(), s("Ajout d'un enregistrement"));
    EXPECT_TRUE(dans<QLabel>(f, "NUM_FACT")->text().trimmed().isEmpty()); // numbered by its save
    EXPECT_EQ(compter(common::FACTURES()), factures);                     // nothing written yet

    dans<QPushButton>(f, "BUTTONCLIENT")->click();
    EXPECT_TRUE(testsupport::waitUntil([&] { return dans<QLabel>(f, "CLIENT")->text().contains(s("DURAND")); }));
    dans<QPushButton>(f, "BUTTONCHIOT")->click();
    // The reserved puppy brings its holder as client.
    EXPECT_TRUE(testsupport::waitUntil([&] { return dans<QLabel>(f, "CLIENT")->text().contains(s("MARTIN")); }));
    EXPECT_EQ(kindPassed.trimmed(), s("FACTURE"));

    ajouterLigne(f, "Chiot", "20", "20,00");
    EXPECT_EQ(dans<QTableWidget>(f, "LIGNES")->rowCount(), 1);
    EXPECT_EQ(dans<QLabel>(f, "TOTALFACTURE")->text(), s("20,00"));
    EXPECT_FALSE(dans<QPushButton>(f, "BUTTONOK")->isEnabled()); // not paid yet

    QWidget *r = nouveauReglement(f, "20,00");
    testsupport::expectNothingClipped(r);
    validerReglement(f, r, 1);
    // Both lists show every column whole at the default size.
    for (const char *liste : {"LIGNES", "REGLEMENTS"}) {
        auto *t = dans<QTableWidget>(f, liste);
        EXPECT_TRUE(testsupport::waitUntil([&] { return t->horizontalHeader()->length() <= t->viewport()->width(); }))
            << liste << " " << t->horizontalHeader()->length() << " > " << t->viewport()->width();
    }
    EXPECT_TRUE(dans<QPushButton>(f, "BUTTONOK")->isEnabled());
    EXPECT_FALSE(dans<QPushButton>(f, "REGLEMENTS_AJOUTER")->isEnabled());
    EXPECT_TRUE(dans<QPushButton>(f, "REGLEMENTS_MODIFIER")->isEnabled()); // a payment may still be corrected
    EXPECT_FALSE(dans<QPushButton>(f, "BUTTONIMPRESSION")->isEnabled()); // not saved yet
    EXPECT_TRUE(dans<QPushButton>(f, "BUTTONTRANSFERT")->isEnabled());   // complete: it may be posted
    EXPECT_EQ(compter(common::LIGNESFACTURES()), 1); // still a draft

    dans<QPushButton>(f, "BUTTONOK")->click();
    ASSERT_TRUE(fini());
    EXPECT_EQ(call_->response, rt::response::Completed);
    const auto doc = invoicing::lireDocumentFacture(tables, 42);
    ASSERT_TRUE(doc);
    const rt::db::Record &fac = *doc->facture;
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
    rt::db::Table &les = tables[common::LIVREES()];
    ASSERT_EQ(les.open(), 0);
    les.setInteger(s("ID"), 1);
    ASSERT_EQ(les.get(s("KEY_ID")), 0);
    EXPECT_EQ(les.text(s("TYPESORTIE")), s("C"));
    EXPECT_EQ(les.integer(s("CLIENTID")), 4);
    EXPECT_EQ(compter(common::REPROD_PROP()), 2);
}

TEST_F(FormulaireFacture, OnlyAnExactPaymentAllowsTheSaveAndClosesThePaymentsAdd)
{
    const struct {
        const char *montant;
        bool enregistrement, ajouter;
    } cas[] = {{"299,99", false, true}, {"300,00", true, false}, {"300,01", false, true}};
    for (const auto &c : cas) {
        QWidget *f = ouvrir(rt::request::Change, 41);
        ASSERT_TRUE(f);
        QWidget *r = nouveauReglement(f, "300,00");
        taper(dans<QLineEdit>(r, "MONTANT"), u(c.montant));
        validerReglement(f, r, 2);
        EXPECT_EQ(dans<QPushButton>(f, "BUTTONOK")->isEnabled(), c.enregistrement) << c.montant;
        EXPECT_EQ(dans<QPushButton>(f, "REGLEMENTS_AJOUTER")->isEnabled(), c.ajouter) << c.montant;
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Yes, u("Voulez-vous vraiment annuler"));
        dans<QPushButton>(f, "BUTTONANNULER")->click();
        ASSERT_TRUE(fini());
        EXPECT_EQ(call_->response, rt::response::Cancelled);
    }
    EXPECT_EQ(compter(common::REGLEMENTS()), 1);
}

TEST_F(FormulaireFacture, CancellingANewInvoiceWithLinesAndPaymentsLeavesNothing)
{
    const qint64 avant[] = {compter(common::FACTURES()), compter(common::LIGNESFACTURES()),
                            compter(common::REGLEMENTS())};
    QWidget *f = ouvrir(rt::request::Insert);
    ASSERT_TRUE(f);
    ajouterLigne(f, "Collier", "12,50", "5,50");
    ajouterLigne(f, "Laisse", "7,50", "20,00");
    QWidget *r = nouveauReglement(f, "20,00");
    taper(dans<QLineEdit>(r, "MONTANT"), s("5"));
    validerReglement(f, r, 1);
    EXPECT_EQ(dans<QTableWidget>(f, "LIGNES")->rowCount(), 2);
    EXPECT_EQ(dans<QTableWidget>(f, "REGLEMENTS")->rowCount(), 1);

    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Yes, u("Voulez-vous vraiment annuler"));
    dans<QPushButton>(f, "BUTTONANNULER")->click();
    ASSERT_TRUE(fini());
    EXPECT_EQ(call_->response, rt::response::Cancelled);
    EXPECT_EQ(compter(common::FACTURES()), avant[0]);
    EXPECT_EQ(compter(common::LIGNESFACTURES()), avant[1]);
    EXPECT_EQ(compter(common::REGLEMENTS()), avant[2]);
}

TEST_F(FormulaireFacture, ALineChangedThenAbandonedLeavesTheStoredInvoiceAsItWas)
{
    const auto avant = invoicing::lireDocumentFacture(tables, 41);
    ASSERT_TRUE(avant);
    QWidget *f = ouvrir(rt::request::Change, 41);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), s("Modification d'un enregistrement"));
    auto *lignes = dans<QTableWidget>(f, "LIGNES");
    lignes->setCurrentCell(0, 0);
    dans<QPushButton>(f, "LIGNES_MODIFIER")->click();
    QWidget *l = attendreFenetre("PU_TTC");
    ASSERT_TRUE(l);
    taper(dans<QLineEdit>(l, "PU_TTC"), s("800"));
    dans<QPushButton>(l, "BUTTONOK")->click();
    EXPECT_TRUE(testsupport::waitUntil([&] { return dans<QLabel>(f, "TOTALFACTURE")->text() == s("800,00"); }));

    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Yes, u("Voulez-vous vraiment annuler"));
    dans<QPushButton>(f, "BUTTONANNULER")->click();
    ASSERT_TRUE(fini());
    const auto apres = invoicing::lireDocumentFacture(tables, 41);
    ASSERT_TRUE(apres);
    EXPECT_TRUE(apres->facture->sameAs(*avant->facture));
    ASSERT_EQ(apres->lignes.size(), 1u);
    EXPECT_TRUE(apres->lignes[0].sameAs(avant->lignes[0]));
}

TEST_F(FormulaireFacture, TheSoldAnimalOfASavedInvoiceCannotBeChanged)
{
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
        EXPECT_EQ(answers.shown().size(), 1u) << c.bouton;
    }
    dans<QPushButton>(f, "BUTTONANNULER")->click();
    ASSERT_TRUE(fini());
    const auto apres = invoicing::lireDocumentFacture(tables, 41);
    EXPECT_EQ(apres->facture->integer(s("ID_CHIEN")), 999999);
}

TEST_F(FormulaireFacture, ADateInAClosedYearIsRefusedTypedAndPicked)
{
    data.row(common::EXERCICESCOMPTABLES(), {{"ANNEE", 2020}, {"FLAGCLOTURE", "O"}});
    fermer();
    QWidget *f = ouvrir(rt::request::Insert);
    ASSERT_TRUE(f);
    auto *date = dans<QLineEdit>(f, "DATE_FACT");
    const QString aujourdhui = date->text();
    QApplication::setActiveWindow(f);
    {
        // A typed date is judged once the focus has left it.
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, u("O - 2020|Cet exercice est clôturé!"));
        taper(date, s("15/06/2020"));
        QTest::keyClick(date, Qt::Key_Tab);
        ASSERT_TRUE(testsupport::waitUntil([&] { return answers.shown().size() == 1; }));
        EXPECT_EQ(answers.shown()[0].caption, s("Date invalide"));
        EXPECT_EQ(date->text(), aujourdhui);
    }
    {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, u("O - 2020|Cet exercice est clôturé!"));
        testsupport::DateAnswers dates;
        dates.next(rt::date::fromYmd(2020, 6, 15));
        dans<QPushButton>(f, "BUTTONDATE_FACT")->click();
        ASSERT_EQ(answers.shown().size(), 1u);
        EXPECT_EQ(answers.shown()[0].caption, s("Date invalide"));
        EXPECT_EQ(date->text(), aujourdhui);
        ASSERT_EQ(dates.asked().size(), 1u);
        EXPECT_EQ(dates.asked()[0], rt::date::today()); // it opened on the date as it was
    }
    {
        // An open year's date is taken, the delivery date with it.
        testsupport::DateAnswers dates;
        const std::int32_t demain = rt::date::today() + 1;
        dates.next(demain);
        dans<QPushButton>(f, "BUTTONDATE_FACT")->click();
        EXPECT_EQ(date->text(), rt::picture::formatDate(demain, u"@d6"));
        EXPECT_EQ(dans<QLineEdit>(f, "DATE_LIV")->text(), date->text());
    }
    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Yes, u("Voulez-vous vraiment annuler"));
    dans<QPushButton>(f, "BUTTONANNULER")->click();
    ASSERT_TRUE(fini());
}

TEST_F(FormulaireFacture, ThePaymentProposesTheAmountDueAndAChangedDrawerAsksBeforeAbandon)
{
    QWidget *f = ouvrir(rt::request::Change, 41);
    ASSERT_TRUE(f);
    QWidget *r = nouveauReglement(f, "300,00");
    EXPECT_EQ(dans<QComboBox>(r, "MODE")->currentText(), s("CHEQUE"));
    auto *tire = dans<QLineEdit>(r, "NOMTIRE");
    EXPECT_EQ(tire->text(), s("DURAND"));
    taper(tire, s("dupont"));
    EXPECT_EQ(tire->text(), s("DUPONT")); // the payment form types capitals
    annulerEnfant(r, "NOMTIRE");
    EXPECT_EQ(dans<QTableWidget>(f, "REGLEMENTS")->rowCount(), 1); // nothing added
    dans<QPushButton>(f, "BUTTONANNULER")->click();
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
            data.row(common::CODESTVA(), {{"ID", 3}, {"TAUXTVA", 0}, {"LIBELLETVA", u("Exonéré")}});
            fermer();
        }
        auto call = formtest::start(contexts, [](rt::Context &ctx) -> rt::Task<> {
            co_await invoicing::MAJ_LignesFactures(ctx, 0, s("Beagle"));
        }, rt::request::Insert, [](rt::Context &ctx) { ctx.local<rt::db::TableSet>()[common::LIGNESFACTURES()].record().clear(); });
        QWidget *l = attendreFenetre("PU_TTC");
        ASSERT_TRUE(l);
        testsupport::expectNothingClipped(l);
        EXPECT_EQ(dans<QLineEdit>(l, "ARTICLE")->text(), s("Beagle")); // the breed on a first line
        EXPECT_EQ(dans<QLineEdit>(l, "QUANTITE")->text(), s("1"));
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
    taper(dans<QLineEdit>(l, "QUANTITE"), s("3"));
    dans<QLineEdit>(l, "PU_TTC")->setText(s("-12,50")); // a refund
    Q_EMIT dans<QLineEdit>(l, "PU_TTC")->textEdited(s("-12,50"));
    dans<QComboBox>(l, "TAUX_TVA")->setCurrentText(s("20,00"));
    dans<QPushButton>(l, "BUTTONOK")->click();
    EXPECT_TRUE(testsupport::waitUntil([&] { return dans<QLabel>(f, "TOTALFACTURE")->text() == s("462,50"); }));
    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Yes, u("Voulez-vous vraiment annuler"));
    dans<QPushButton>(f, "BUTTONANNULER")->click();
    ASSERT_TRUE(fini());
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
        answers.answer(rt::msg::Ok, u("Quantité : 1 au moins."));
        taper(dans<QLineEdit>(l, "QUANTITE"), s("0"));
        dans<QPushButton>(l, "BUTTONOK")->click();
        ASSERT_TRUE(testsupport::waitUntil([&] { return answers.shown().size() == 1; }));
    }
    EXPECT_TRUE(fenetreAvec("PU_TTC"));
    EXPECT_EQ(dans<QTableWidget>(f, "LIGNES")->rowCount(), 1);
    taper(dans<QLineEdit>(l, "QUANTITE"), s("2"));
    taper(dans<QLineEdit>(l, "PU_TTC"), s("900,00"));
    dans<QPushButton>(l, "BUTTONOK")->click();
    EXPECT_TRUE(testsupport::waitUntil([&] { return dans<QLabel>(f, "TOTALFACTURE")->text() == s("2300,00"); }));
    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Yes, u("Voulez-vous vraiment annuler"));
    dans<QPushButton>(f, "BUTTONANNULER")->click();
    ASSERT_TRUE(fini());
}

TEST_F(FormulaireFacture, APostedInvoiceIsNeitherChangedNorDeleted)
{
    data.row(common::FACTURES(), {{"NUM_FACT", 43}, {"FLAG_COMPTABILISATION", "O"}, {"TOTAL_FACT", 1000}});
    fermer();
    for (const int request : {int(rt::request::Change), int(rt::request::Delete)}) {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, request == rt::request::Change ? s("Modification interdite!")
                                                                   : s("Suppression interdite!"));
        EXPECT_FALSE(ouvrir(request, 43));
        ASSERT_TRUE(fini());
        EXPECT_EQ(call_->response, rt::response::Cancelled);
    }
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
    annulerEnfant(l, "PU_TTC");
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
    annulerEnfant(l, "PU_TTC");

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
    answers.answer(rt::msg::Yes, u("Voulez-vous vraiment annuler"));
    dans<QPushButton>(f, "BUTTONANNULER")->click();
    ASSERT_TRUE(fini());
}

// A paid invoice of goods for a client without an account: 120.00 at 20 %
// on 7010000, paid; the chart, the VAT account and this year's sales
// journal at piece 4.
class TransfertDepuisLeFormulaire : public FormulaireFacture {
protected:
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
        codes.setText(s("COMPTE_TVA_CREDIT"), s("4457100"));
        ASSERT_EQ(codes.put(), 0);
        fermer();
        ancienneAnnee_ = invoicing::DERNIEREXERCICEUTILISE;
        anciennePiece_ = invoicing::DERNIERNUMEROPIECE;
        invoicing::DERNIEREXERCICEUTILISE = annee_;
        invoicing::DERNIERNUMEROPIECE = 4;
    }
    void TearDown() override
    {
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
        answers.answer(rt::msg::Ok, u("Ce client n'a pas de compte"));
        transfert->click();
        ASSERT_EQ(answers.shown().size(), 1u);
        EXPECT_EQ(answers.shown()[0].caption, s("Erreur de compte"));
    }
    EXPECT_FALSE(call_->done);
    auto tiers = choisirTiers(6);
    dans<QPushButton>(f, "BUTTONCLIENT")->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return dans<QLabel>(f, "CLIENT")->text().contains(s("Leroy")); }));
    {
        // No to the question: nothing happens.
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::No, u("Confirmez-vous le transfert"));
        transfert->click();
        ASSERT_EQ(answers.shown().size(), 1u);
        EXPECT_EQ(answers.shown()[0].defaultButton, rt::msg::No);
    }
    EXPECT_FALSE(call_->done);
    EXPECT_EQ(compter(common::LIGNESCOMPTABILITE()), 0);

    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Yes, u("Confirmez-vous le transfert"));
    answers.answer(rt::msg::Ok, u("Transfert en comptabilité terminé"));
    transfert->click();
    ASSERT_TRUE(fini());
    EXPECT_EQ(call_->response, rt::response::Completed);
    EXPECT_EQ(answers.shown().size(), 2u);
    EXPECT_EQ(compter(common::LIGNESCOMPTABILITE()), 3);
    EXPECT_EQ(invoicing::DERNIERNUMEROPIECE, 5); // the program's copy follows the year's
    const auto doc = invoicing::lireDocumentFacture(tables, 44);
    ASSERT_TRUE(doc);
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
    const auto lire = [&](rt::db::Table &t, const char *champ, const QVariant &v, const char *cle) {
        EXPECT_TRUE(t.isOpen() || t.open() == 0);
        t.record().clear();
        if (v.typeId() == QMetaType::QString)
            t.setText(s(champ), v.toString());
        else
            t.setInteger(s(champ), v.toLongLong());
        EXPECT_EQ(t.get(s(cle)), 0) << champ;
    };
    const auto annee = [&](const char *flag) {
        lire(exercices, "ANNEE", annee_, "KEY_ANNEE");
        exercices.setText(s("FLAGCLOTURE"), s(flag));
        EXPECT_EQ(exercices.put(), 0);
        exercices.close();
    };
    int panne = 0;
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
            answers.withEventLoops();
            answers.answer(rt::msg::Yes, u("Confirmez-vous le transfert"));
            answers.answer(rt::msg::Ok);
            QMetaObject::invokeMethod(qApp, c.pendant, Qt::QueuedConnection);
            transfert->click();
            ASSERT_TRUE(testsupport::waitUntil([&] { return answers.shown().size() == 2; })) << c.cas;
            EXPECT_EQ(answers.shown()[1].caption, u(c.titre)) << c.cas << ": " << answers.shown()[1].text.toStdString();
        }
        c.defaire();
        // The form holds the invoice as before: unposted, its client chosen.
        EXPECT_FALSE(call_->done) << c.cas;
        EXPECT_TRUE(transfert->isEnabled()) << c.cas;
        EXPECT_TRUE(dans<QLabel>(f, "CLIENT")->text().contains(s("Leroy"))) << c.cas;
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
    data.row(common::FACTURES(), {{"NUM_FACT", 46}, {"LIB_FACT", "FACTURE"}, {"NUM_CLI_FACT", 3},
                                  {"FICHIERORIGINE", "C"}, {"ID_CHIEN", 5}, {"TOTAL_FACT", 50000},
                                  {"DATE_FACT", rt::date::today()}, {"FLAG_ENREG", "O"}, {"FLAG_COMPTABILISATION", "N"}})
        .row(common::REPROD_PROP(), {{"ID", 2}, {"IDCHIEN", 500005}, {"TIERSID", 3}, {"ACTUEL", "1"}});
    rt::db::Table &chiot = tables[common::CHIOTS()];
    ASSERT_EQ(chiot.open(), 0);
    chiot.setInteger(s("ID"), 5);
    ASSERT_EQ(chiot.get(s("KEY_ID")), 0);
    chiot.setInteger(s("ID_CLIENT"), 3);
    chiot.setText(s("CAUSESORTIE"), s("V"));
    chiot.setInteger(s("DATESORTIE"), rt::date::today());
    ASSERT_EQ(chiot.put(), 0);
    fermer();

    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Ok, u("Vous avez demandé de supprimer"));
    EXPECT_FALSE(ouvrir(rt::request::Delete, 46));
    ASSERT_TRUE(fini());
    EXPECT_EQ(call_->response, rt::response::Completed);
    EXPECT_FALSE(invoicing::lireDocumentFacture(tables, 46));
    ASSERT_EQ(chiot.open(), 0);
    chiot.setInteger(s("ID"), 5);
    ASSERT_EQ(chiot.get(s("KEY_ID")), 0);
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
    answers.answer(rt::msg::Ok, u("Animal non trouvé"));
    EXPECT_FALSE(ouvrir(rt::request::Delete, 47));
    ASSERT_TRUE(fini());
    EXPECT_EQ(call_->response, rt::response::Completed);
    ASSERT_EQ(answers.shown().size(), 2u);
    EXPECT_EQ(answers.shown()[1].caption, u("Veuillez vérifier le livre ES"));
    EXPECT_FALSE(invoicing::lireDocumentFacture(tables, 47)); // the rest was done
    rt::db::Table &chiot = tables[common::CHIOTS()];
    ASSERT_EQ(chiot.open(), 0);
    chiot.setInteger(s("ID"), 7);
    ASSERT_EQ(chiot.get(s("KEY_ID")), 0);
    EXPECT_EQ(chiot.integer(s("ID_CLIENT")), 0);
}

TEST_F(FormulaireFacture, TheColourListOffersTheColoursAndPrintsTheOneChosen)
{
    data.row(common::COULEURS(), {{"LIBELLE", "Tricolore"}}).row(common::COULEURS(), {{"LIBELLE", "Blanc"}});
    rt::db::Table &chiot = tables[common::CHIOTS()];
    ASSERT_EQ(chiot.open(), 0);
    chiot.setInteger(s("ID"), 5);
    ASSERT_EQ(chiot.get(s("KEY_ID")), 0);
    chiot.setText(s("COULEUR"), s("Tricolore"));
    ASSERT_EQ(chiot.put(), 0);
    fermer();
    testsupport::TypedProcedureSubstitute<Cond, QString> chiots(
        s("Select_Chiots"), [&](rt::Context &ctx, Cond, QString) { return choisir(ctx, &common::CHIOTS(), 5); });
    QWidget *f = ouvrir(rt::request::Insert);
    ASSERT_TRUE(f);
    dans<QPushButton>(f, "BUTTONCHIOT")->click();
    auto *couleur = dans<QComboBox>(f, "COULEUR");
    ASSERT_TRUE(testsupport::waitUntil([&] { return couleur->currentText() == s("Tricolore"); }));
    EXPECT_EQ(couleur->count(), 2);
    EXPECT_EQ(couleur->itemText(0), s("Blanc")); // in the list's order
    EXPECT_FALSE(couleur->isEditable());         // only an entry of the list
    couleur->setCurrentIndex(0);
    Q_EMIT couleur->activated(0);
    EXPECT_EQ(couleur->currentText(), s("Blanc"));
    // Goods have no colour.
    dans<QPushButton>(f, "BUTTONMARCHANDISES")->click();
    EXPECT_FALSE(couleur->isVisibleTo(f));
    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Yes, u("Voulez-vous vraiment annuler"));
    dans<QPushButton>(f, "BUTTONANNULER")->click();
    ASSERT_TRUE(fini());
}
