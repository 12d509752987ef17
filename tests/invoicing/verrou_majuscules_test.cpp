// The invoicing fields typed while Caps Lock is on: the forms leave it on
// in them (a number entered before, the form's opening), so the French top
// row types digits in a number or a code, and a text field's letters come in
// capitals; a name keeps the row's own letters (é as É).
// The keys are sent as the keyboard sends them, with their X keycodes.
#include "invoicing/bookkeeping/declencheurs_gestion.h"
#include "invoicing/entries/fiche_ligne.h"
#include "invoicing/frame/invoicing_globals.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "runtime/date.h"
#include "runtime/decimal.h"
#include "runtime/form/form.h"
#include "runtime/storage/tableset.h"
#include "tests/common/form/form_driver.h"
#include "tests/common/form/form_walk.h"
#include "tests/invoicing/dossier_facturation.h"
#include "tests/support/keys.h"
#include "tests/support/message_answers.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

QString s(const char *latin1) { return QString::fromLatin1(latin1); }

constexpr qint32 kChiot = 900001;

// A small letter, as the French keyboard's A key sends it.
const testsupport::Key kLettreA{Qt::Key_A, Qt::NoModifier, 24, s("a")};

class VerrouMajuscules : public testsupport::DossierFacturation {
protected:
    void SetUp() override
    {
        DossierFacturation::SetUp();
        rt::form::clearHistoryRecords();
        data.row(common::CODESTVA(), {{"ID", 1}, {"TAUXTVA", 2000}, {"LIBELLETVA", "Normal"}})
            .row(common::PLANCOMPTABLE(), {{"COMPTE", "7070000"}, {"INTITULE", "Ventes de marchandises"}})
            .row(common::PLANCOMPTABLE(), {{"COMPTE", "5120000"}, {"INTITULE", "Banque"}})
            .thirdParty({.id = 3, .nom = "DURAND"})
            .puppy({.id = kChiot, .nom = "Filou", .sexe = "M"})
            .row(common::FISCALITE(), {{"ID", 1},
                                       {"TYPEEXERCICECOMPTABLE", QString::fromUtf8("Année civile")},
                                       {"DERNIERJOURNALUTILISE", "VVT"},
                                       {"DERNIEREXERCICEUTILISE", "2026"}})
            .row(common::JOURNAUX(), {{"CODEJOURNAL", "TBQ"}, {"TYPEJOURNAL", "T"}, {"COMPTERATTACHE", "5120000"}})
            .row(common::JOURNAUX(), {{"CODEJOURNAL", "VVT"}, {"TYPEJOURNAL", "V"}})
            .row(common::EXERCICESCOMPTABLES(), {{"ANNEE", 2026},
                                                 {"DATEDEBUT", rt::date::fromYmd(2026, 1, 1)},
                                                 {"DATEFIN", rt::date::fromYmd(2026, 12, 31)},
                                                 {"JOURNALVENTE", "VVT"},
                                                 {"FLAGCLOTURE", "N"}})
            .row(common::MODEREGLEMENT(), {{"LIBELLE", "Virement"}})
            .row(common::POSTESANALYTIQUE(), {{"AFFECTATIONANALYTIQUE", "Elevage"}});
        for (rt::db::Table *t : tables.openTables())
            t->close();
        invoicing::DERNIEREXERCICEUTILISE = 2026;
        invoicing::DERNIERNUMEROPIECE = 0;
        invoicing::DATE_DEBUT = invoicing::DATE_FIN = 0;
        invoicing::FLAGINSERT.clear();
        invoicing::SOLDE = rt::Decimal::fromUnits(0, 2);
        invoicing::saisie::memorisation() = {};
        declencheurs = std::make_unique<invoicing::DeclencheursGestion>();
    }
    void TearDown() override
    {
        DossierFacturation::TearDown();
        declencheurs.reset();
        rt::form::clearHistoryRecords();
    }

    // The procedure started as its caller starts it, on the buffer of
    // `table` cleared (or, for the puppy, read); its window.
    // The caller's buffer of `table` cleared (the puppy's read).
    static formtest::Prepare tampon(const rt::db::TableDecl *table)
    {
        return [table](rt::Context &ctx) {
            if (!table)
                return;
            rt::db::Table &t = ctx.local<rt::db::TableSet>()[*table];
            if (!t.isOpen())
                t.open();
            t.record().clear();
            if (table == &common::CHIOTS()) {
                t.setInteger(s("ID"), kChiot);
                EXPECT_EQ(t.get(s("KEY_ID")), 0);
            }
        };
    }
    QWidget *ouvrir(const char *procedure, int request, const rt::db::TableDecl *table)
    {
        call = formtest::start(
            contexts, [procedure](rt::Context &ctx) { return common::callProcedure(ctx, s(procedure)); }, request,
            tampon(table));
        QWidget *w = formtest::window<QWidget>(contexts, *call);
        if (w)
            QApplication::setActiveWindow(w);
        formtest::settle();
        return w;
    }

    QWidget *ouvrirLigne(std::shared_ptr<rt::db::Record> lue);

    std::shared_ptr<formtest::Call> call;
    std::unique_ptr<invoicing::DeclencheursGestion> declencheurs;
};

// The line edit of a field (an editable combo's own), focused as the user
// focuses it; the widget that then takes the keys.
std::pair<QLineEdit *, QWidget *> focaliser(QWidget *fenetre, const char *nom)
{
    QWidget *c = formtest::control<QWidget>(fenetre, nom);
    if (!c)
        return {};
    auto *combo = qobject_cast<QComboBox *>(c);
    QLineEdit *edit = combo ? combo->lineEdit() : qobject_cast<QLineEdit *>(c);
    c->setFocus(Qt::OtherFocusReason);
    formtest::settle();
    QWidget *cible = QApplication::focusWidget();
    EXPECT_TRUE(cible == c || c->isAncestorOf(cible)) << nom;
    if (edit)
        edit->selectAll();
    return {edit, cible};
}

TEST_F(VerrouMajuscules, TheTopRowTypesDigitsInNumbersAndLettersInNamesWhereTheFormsLeaveCapsLockOn)
{
    struct Champ {
        const char *nom;
        const char *tape; // what the field shows for the row: a number's digits (as many as it takes), a name's letters
        bool capitales;   // a text: a small letter comes as its capital
    };
    struct Fiche {
        const char *procedure;
        int request;
        const rt::db::TableDecl *table;
        const char *journal; // the journal chosen in the bookkeeping window
        std::vector<Champ> champs;
        const char *questionFermeture; // asked when the form is closed after the typing
    };
    const std::vector<Fiche> fiches = {
        // Quantity, rate and price put Caps Lock on; the account comes after
        // the price, and holds only digits as every account of the chart.
        {"MAJ_LignesFactures", rt::request::Insert, &common::LIGNESFACTURES(), nullptr,
         {{"COMPTEVENTE", "1234567", false}, {"TAUX_TVA", "1234567890", false}}, nullptr},
        // Caps Lock for the whole payment form: the drawer is a name.
        {"MAJ_Reglement", rt::request::Insert, &common::REGLEMENTS(), nullptr,
         {{"NOMTIRE", "&É\"'(-È_ÇÀ", true}}, "Voulez-vous vraiment annuler"},
        // Caps Lock from the reservation form's opening.
        {"MAJ_Reservations", rt::request::Change, &common::CHIOTS(), nullptr,
         {{"dateReservation", "1234567890", false}}, nullptr},
        // Caps Lock from the fiscal year form's opening.
        {"MAJ_Exercices", rt::request::Insert, &common::EXERCICESCOMPTABLES(), nullptr,
         {{"JOURNALVENTE", "123", true}}, nullptr},
        // The account puts Caps Lock on (its digits only); the due date too, before the combos.
        {"MAJ_LignesComptabilite", rt::request::Insert, &common::LIGNESCOMPTABILITE(), "VVT",
         {{"AFFECTATIONCOMPTE", "1234567", false}, {"AFFECTATIONANALYTIQUE", "&É\"'(-È_ÇÀ", true}},
         "Voulez-vous vraiment annuler"},
        // A payment mode is a word ("Chèque"): its letters kept.
        {"MAJ_LignesComptabilite", rt::request::Insert, &common::LIGNESCOMPTABILITE(), "TBQ",
         {{"MODEREGLEMENT", "&É\"'(-È_ÇÀ", true}}, "Voulez-vous vraiment annuler"},
        // The period's dates put Caps Lock on.
        {"Affiche_LignesComptabilite", 0, nullptr, "VVT",
         {{"DATE_DEBUT", "1234567890", false}, {"DATE_FIN", "1234567890", false}}, nullptr},
    };
    for (const Fiche &f : fiches) {
        for (const Champ &c : f.champs) {
            SCOPED_TRACE(std::string(f.procedure) + " " + c.nom);
            invoicing::SELECTIONDERNIERJOURNAL = f.journal ? s(f.journal) : QString();
            QWidget *w = ouvrir(f.procedure, f.request, f.table);
            ASSERT_TRUE(w);
            auto [edit, cible] = focaliser(w, c.nom);
            ASSERT_TRUE(edit);
            const QString avant = edit->text();
            testsupport::typeFrenchTopRow(cible);
            EXPECT_EQ(edit->text().toStdString(), c.tape);
            if (c.capitales) {
                edit->selectAll();
                testsupport::typeKey(cible, kLettreA);
                EXPECT_EQ(edit->text().toStdString(), "A");
            }
            // Put back, so that closing the window finds no date to refuse.
            edit->setText(avant);
            testsupport::MessageAnswers answers;
            if (f.questionFermeture)
                answers.answer(rt::msg::Yes, s(f.questionFermeture));
            EXPECT_TRUE(testsupport::closeEveryContext(contexts));
        }
    }
}

// Every form of the program walked control by control (form_walk.h): each
// control classed by the form's own facts and typed on the top row as its
// class says, and every text refusing a letter the files cannot hold as it
// is left. A third party's postcode and phones are numbers here as in the
// breeding program's same form: the form leaves Caps Lock on in them.
TEST_F(VerrouMajuscules, EveryControlOfEveryFormTakesTheTopRowAsItsClassSays)
{
    const auto journal = [](const char *code, const rt::db::TableDecl *table) {
        return [code, table](rt::Context &ctx) {
            invoicing::SELECTIONDERNIERJOURNAL = s(code);
            tampon(table)(ctx);
        };
    };
    formwalk::Program program;
    program.openings = {
        {"MAJ_Reservations", {rt::request::Change, tampon(&common::CHIOTS())}},
        {"MAJ_LignesComptabilite", {rt::request::Insert, journal("VVT", &common::LIGNESCOMPTABILITE())}},
    };
    program.unboundTexts = {
        {"MAJ_Journaux", "CODEJOURNAL", "the journal's code, joined to its type into the record's code as it is typed"},
        {"MAJ_Reservations", "dateReservation", "the reservation's date, kept outside the record, read when left"},
    };
    program.captionedElsewhere = {
        {"MAJ_LignesComptabilite", "the entry line, opened alone here, lies over its list's column titles"},
    };
    const std::vector<formwalk::Walked> walked = formwalk::walkEveryForm(contexts, program);
    const struct {
        const char *procedure, *control;
        formwalk::Kind kind;
    } kept[] = {
        {"MAJ_Tiers", "codePostal", formwalk::Kind::Number},
        {"MAJ_Tiers", "telephone", formwalk::Kind::Digits},
        {"MAJ_Tiers", "fax", formwalk::Kind::Digits},
        {"MAJ_Tiers", "mobile", formwalk::Kind::Digits},
        // The company's: a SIRET holds only digits, an APE code is a code.
        {"MAJ_DonneesFiscales", "NUM_SIRET", formwalk::Kind::Digits},
        {"MAJ_DonneesFiscales", "CODE_APE", formwalk::Kind::Number},
    };
    for (const auto &k : kept) {
        const formwalk::Walked *w = formwalk::find(walked, s(k.procedure), s(k.control));
        ASSERT_NE(w, nullptr) << k.procedure << " " << k.control;
        EXPECT_EQ(w->kind, k.kind) << k.control << ": " << formwalk::kindName(w->kind);
    }
}

// The invoice line form opened for a new line: its window; `lue` gets the
// line's buffer once the form has ended.
QWidget *VerrouMajuscules::ouvrirLigne(std::shared_ptr<rt::db::Record> lue)
{
    call = formtest::start(
        contexts,
        [lue](rt::Context &ctx) -> rt::Task<> {
            co_await common::callProcedure(ctx, s("MAJ_LignesFactures"));
            *lue = ctx.local<rt::db::TableSet>()[common::LIGNESFACTURES()].record();
        },
        rt::request::Insert,
        [](rt::Context &ctx) { ctx.local<rt::db::TableSet>()[common::LIGNESFACTURES()].record().clear(); });
    QWidget *w = formtest::window<QWidget>(contexts, *call);
    if (w)
        QApplication::setActiveWindow(w);
    formtest::settle();
    return w;
}

// The keys typed into the field of the form, as the user focuses it; what
// the field then shows.
std::string taper(QWidget *fenetre, const char *nom, std::initializer_list<testsupport::Key> touches)
{
    auto [edit, cible] = focaliser(fenetre, nom);
    if (!edit)
        return "(no field " + std::string(nom) + ")";
    for (const testsupport::Key &k : touches)
        testsupport::typeKey(cible, k);
    return edit->text().toStdString();
}

// The line's rate typed on the top row: é à , à à (20,00).
std::string taperTaux(QWidget *fenetre)
{
    using testsupport::frenchTopRowKey;
    const testsupport::Key virgule{Qt::Key_Comma, Qt::NoModifier, 58, s(",")};
    return taper(fenetre, "TAUX_TVA",
                 {frenchTopRowKey(1), frenchTopRowKey(9), virgule, frenchTopRowKey(9), frenchTopRowKey(9)});
}

// The account typed on the top row right after the price is the one the
// line carries.
TEST_F(VerrouMajuscules, TheSalesAccountTypedOnTheTopRowIsTheLines)
{
    auto ligne = std::make_shared<rt::db::Record>(common::LIGNESFACTURES());
    QWidget *w = ouvrirLigne(ligne);
    ASSERT_TRUE(w);
    using testsupport::frenchTopRowKey;
    EXPECT_EQ(taperTaux(w), "20,00");
    // è à è à à à à: the account 7070000.
    EXPECT_EQ(taper(w, "COMPTEVENTE",
                    {frenchTopRowKey(6), frenchTopRowKey(9), frenchTopRowKey(6), frenchTopRowKey(9),
                     frenchTopRowKey(9), frenchTopRowKey(9), frenchTopRowKey(9)}),
              "7070000");
    formtest::control<QPushButton>(w, "BUTTONOK")->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
    EXPECT_EQ(call->response, rt::response::Completed);
    EXPECT_EQ(ligne->text(s("COMPTEVENTE")).trimmed().toStdString(), "7070000");
}

// A negative price from a keyboard without a keypad: Shift and the top
// row's 6 key type the minus, as under Caps Lock, and the line keeps it.
TEST_F(VerrouMajuscules, ShiftAndTheSixKeyTypeTheMinusOfANegativePrice)
{
    testsupport::MessageAnswers answers; // none expected
    auto ligne = std::make_shared<rt::db::Record>(common::LIGNESFACTURES());
    QWidget *w = ouvrirLigne(ligne);
    ASSERT_TRUE(w);
    using testsupport::frenchTopRowKey;
    EXPECT_EQ(taperTaux(w), "20,00");
    // Shift and 6, then & and (: -15.
    EXPECT_EQ(taper(w, "PU_TTC", {testsupport::frenchTopRowKeyShifted(5), frenchTopRowKey(0), frenchTopRowKey(4)}),
              "-15");
    formtest::control<QPushButton>(w, "BUTTONOK")->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
    EXPECT_EQ(call->response, rt::response::Completed);
    const rt::Decimal prix = ligne->decimal(s("PU_TTC"));
    EXPECT_EQ(prix.units(), -1500);
    EXPECT_EQ(prix.places(), 2);
}

} // namespace
