// The travel book, offscreen: the cost of a journey from the rate per km;
// the list driven by the side bar's events (an empty list says there is
// nothing to change or delete; "Ajouter" opens the form numbered and dated
// today; "Fermer" closes it), its orders by tab; the report of the current
// period with its totals read back from the PDF.
#include "invoicing/frame/invoicing_globals.h"
#include "invoicing/settings/deplacements.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "runtime/date.h"
#include "runtime/picture.h"
#include "runtime/report/progress.h"
#include "runtime/report/ui.h"
#include "tests/common/form/form_driver.h"
#include "tests/invoicing/dossier_facturation.h"
#include "tests/invoicing/rapport_run.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/pdf_tools.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>

using formtest::control;
using namespace invoicing::parametres;

namespace {

// Converts UTF-8 literals so the accented texts compared below ("à", "é", "N°") survive.
QString u(const char *s) { return QString::fromUtf8(s); }
// Builds a date value from year, month and day, in that order.
qint32 jour(int a, int m, int j) { return rt::date::fromYmd(a, m, j); }

// Returns the first visible top-level widget of type W, or nullptr. Forms opened by posted events
// are not handed back to the test, so the tests poll with this until one appears or disappears.
template <class W>
W *visible()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *x = dynamic_cast<W *>(w); x && x->isVisible())
            return x;
    return nullptr;
}

TEST(CoutDeplacement, KilometresTimesTheRateRoundedToTheCent)
{
    struct Cas {
        qint64 km;
        const char *taux, *cout;
    };
    for (const Cas &c : {Cas{123, "0.350", "43.05"}, Cas{0, "0.350", "0.00"}, Cas{1, "0.335", "0.34"},
                         Cas{7, "0.333", "2.33"}, Cas{3, "0.005", "0.02"}, Cas{250000, "0.999", "249750.00"},
                         Cas{123, "0", "0.00"}}) {
        // The rate is parsed with three decimals, as stored; the parse result is dereferenced, so
        // every literal here must be valid.
        const rt::Decimal cout = coutDeplacement(c.km, *rt::Decimal::parse(QString::fromLatin1(c.taux), 3));
        EXPECT_EQ(cout, *rt::Decimal::parse(QString::fromLatin1(c.cout), 2)) << c.km << " " << c.taux;
        // The cost keeps two places even when it is zero.
        EXPECT_EQ(cout.places(), 2);
    }
}

class Deplacements : public testsupport::DossierFacturation {
protected:
    void SetUp() override
    {
        DossierFacturation::SetUp();
        // COUTKM 350 is the rate in thousandths: the expected 105,00 for 300 km below is 300 ×
        // 0,350.
        data.row(common::FISCALITE(), {{"ID", 1}, {"COUTKM", 350}, {"NBCOPIES", 1}});
    }
    // Inserts one journey row. FRAISANNEXES is in cents, so 1540 reads back as 15,40.
    void trajet(int id, qint32 date, const char *lieu, const char *motif, qint64 km, qint64 frais,
                const char *vehicule)
    {
        data.row(common::DEPLACEMENTS(), {{"ID", id}, {"DATE", date}, {"LIEU", u(lieu)}, {"MOTIF", u(motif)},
                                          {"KILOMETRAGE", km}, {"FRAISANNEXES", frais},
                                          {"VEHICULE", u(vehicule)}});
    }
    // Reads the display text of column c for every row of the list, in the order the view
    // currently shows.
    QStringList colonne(ListeDeplacements *l, int c)
    {
        QStringList r;
        auto *m = l->list()->view()->model();
        for (int i = 0; i < m->rowCount(); ++i)
            r << m->index(i, c).data().toString();
        return r;
    }
    // Answers message boxes whose text matches, and records the ones shown; an answer must be
    // queued before the event that raises its message.
    testsupport::MessageAnswers answers;
};

TEST_F(Deplacements, TheSideBarsEventsOnTheListAndItsForm)
{
    auto call = formtest::start(
        contexts, [](rt::Context &c) { return common::callProcedure(c, QStringLiteral("Affiche_FraisDeplacements")); },
        rt::request::None);
    auto *liste = formtest::window<ListeDeplacements>(contexts, *call);
    ASSERT_TRUE(liste);
    // The list's layout must fit its controls before any event is sent.
    testsupport::expectNothingClipped(liste);
    rt::Context *ctx = contexts.find(call->context);
    ASSERT_TRUE(ctx);
    formtest::settle();

    // An empty list: nothing to change or delete.
    answers.answer(rt::msg::Ok, u("Pas d'enregistrements à modifier"));
    // With no rows, "Modifier" only shows a message; waiting for the count to reach 1 keeps it
    // apart from the next answer.
    ctx->post(rt::event::Change);
    ASSERT_TRUE(testsupport::waitUntil([&] { return answers.shown().size() == 1; }));
    answers.answer(rt::msg::Ok, u("Pas d'enregistrements à supprimer"));
    ctx->post(rt::event::Delete);
    ASSERT_TRUE(testsupport::waitUntil([&] { return answers.shown().size() == 2; }));

    // "Ajouter": the form numbered and dated today.
    ctx->post(rt::event::Add);
    FicheDeplacement *fiche = nullptr;
    // The form is opened by the posted event, so it is found by polling.
    ASSERT_TRUE(testsupport::waitUntil([&] { return (fiche = visible<FicheDeplacement>()) != nullptr; }));
    testsupport::expectNothingClipped(fiche);
    // The first journey gets number 000001.
    EXPECT_EQ(control<QLabel>(fiche, "id")->text().trimmed(), "000001");
    // Compared with today formatted through the same picture routine, so the check does not depend
    // on the locale's date layout.
    EXPECT_EQ(control<QLineEdit>(fiche, "DATE")->text(), rt::picture::formatDate(rt::date::today(), u"@d6"));
    bool numero = false;
    // The caption is searched among all labels because it has no control name.
    for (QLabel *l : fiche->findChildren<QLabel *>())
        numero = numero || l->text() == u("Fiche N°.");
    EXPECT_TRUE(numero);
    // Selecting all first makes the typed text replace the field's content; the extra costs use a
    // comma as decimal separator.
    for (const auto &[nom, valeur] : {std::pair{"LIEU", "Lyon"}, std::pair{"MOTIF", "Exposition"},
                                      std::pair{"KILOMETRAGE", "123"}, std::pair{"FRAISANNEXES", "12,40"},
                                      std::pair{"VEHICULE", "Berlingo"}}) {
        auto *e = control<QLineEdit>(fiche, nom);
        e->setFocus();
        e->selectAll();
        formtest::typeText(e, QString::fromLatin1(valeur));
    }
    // The cost label follows the typed km: 123 × 0,350 = 43,05.
    EXPECT_EQ(control<QLabel>(fiche, "cout")->text(), u("Coût : 43,05 €"));
    fiche->okButton()->click();
    // Both conditions are needed: the form closes before the saved row reaches the browser.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !visible<FicheDeplacement>() && liste->browser().count() == 1; }));
    formtest::settle();
    // Column 4 shows the computed cost, column 5 the extra costs.
    EXPECT_EQ(colonne(liste, 4), QStringList{"43,05"});
    EXPECT_EQ(colonne(liste, 5), QStringList{"12,40"});

    // With a row, "Modifier" opens it.
    ctx->post(rt::event::Change);
    ASSERT_TRUE(testsupport::waitUntil([&] { return (fiche = visible<FicheDeplacement>()) != nullptr; }));
    EXPECT_EQ(control<QLineEdit>(fiche, "LIEU")->text(), "Lyon");
    // Cancelling leaves the row unchanged for the delete step.
    fiche->cancelButton()->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !visible<FicheDeplacement>(); }));

    // With a row, "Supprimer" deletes it once confirmed.
    answers.answer(rt::msg::Ok, u("Cliquez OK pour confirmer"));
    ctx->post(rt::event::Delete);
    ASSERT_TRUE(testsupport::waitUntil([&] { return liste->browser().count() == 0; }));
    // Once the list is empty again, "Modifier" is disabled.
    EXPECT_FALSE(liste->changeButton()->isEnabled());

    // "Fermer".
    ctx->post(rt::event::Close);
    // "Fermer" ends the procedure call itself, not only the form.
    ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
}

TEST_F(Deplacements, TheTabsOrderByDatePlacePurposeAndVehicle)
{
    // Ids follow neither the date nor any other tab order, so each tab's order comes from sorting.
    trajet(1, jour(2023, 3, 1), "Nantes", "Visite", 80, 0, "Zoe");
    trajet(2, jour(2023, 1, 5), "Brest", "Saillie", 300, 1500, "Clio");
    trajet(3, jour(2023, 2, 9), "Angers", "Exposition", 120, 0, "Partner");
    auto call = formtest::start(
        contexts, [](rt::Context &c) { return common::callProcedure(c, QStringLiteral("Affiche_FraisDeplacements")); },
        rt::request::None);
    auto *liste = formtest::window<ListeDeplacements>(contexts, *call);
    ASSERT_TRUE(liste);
    formtest::settle();
    const QStringList captions = [&] {
        QStringList c;
        for (int i = 0; i < liste->tabs()->count(); ++i)
            c << liste->tabs()->tabText(i);
        return c;
    }();
    EXPECT_EQ(captions, (QStringList{"Date", "Lieu", "Objet", u("Véhicule")}));
    struct Cas {
        int onglet;
        QStringList lieux;
    };
    // Date puts January's Brest first; Lieu is alphabetical; Objet sorts Exposition, Saillie,
    // Visite; Véhicule sorts Clio, Partner, Zoe.
    for (const Cas &c : {Cas{0, {"Brest", "Angers", "Nantes"}}, Cas{1, {"Angers", "Brest", "Nantes"}},
                         Cas{2, {"Angers", "Brest", "Nantes"}}, Cas{3, {"Brest", "Angers", "Nantes"}}}) {
        liste->tabs()->setCurrentIndex(c.onglet);
        formtest::settle();
        EXPECT_EQ(colonne(liste, 1), c.lieux) << c.onglet;
    }
    // Read after the Véhicule tab, so the costs follow Brest, Angers, Nantes.
    EXPECT_EQ(colonne(liste, 4), (QStringList{"105,00", "42,00", "28,00"})); // 300, 120, 80 km at 0,350
    liste->closeButton()->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
}

TEST_F(Deplacements, TheReportListsThePeriodInDateOrderWithItsTotals)
{
    // Two journeys fall one day on each side of the period to check that both bounds are
    // inclusive.
    trajet(1, jour(2023, 3, 1), "Nantes", "Visite", 80, 0, "Zoe");
    trajet(2, jour(2023, 1, 5), "Brest", "Saillie", 123, 1540, "Clio");
    trajet(3, jour(2023, 12, 31), "Angers", "Exposition", 100, 260, "Partner");
    trajet(4, jour(2024, 1, 1), "Rennes", "Hors période", 999, 9999, "Zoe");
    trajet(5, jour(2022, 12, 31), "Caen", "Hors période", 999, 9999, "Zoe");
    // The report reads its period from these globals, so they are set before it runs.
    invoicing::DATE_DEBUT = jour(2023, 1, 1);
    invoicing::DATE_FIN = jour(2023, 12, 31);
    rt::report::Unattended ui;
    rt::report::SilentProgress progress;
    // The unattended UI writes the report to this file, which is read back below.
    ui.fileName = folder.file(QStringLiteral("deplacements.pdf"));
    const auto issue = testsupport::executerRapport(
        [&](rt::Context &c) { return Impression_Deplacements(c, common::impression::Sortie{&ui, &progress}); });
    EXPECT_EQ(issue.reponse, rt::response::Completed);
    const QString pdf = testsupport::pdfText(ui.fileName);
    // 303 km: 43,05 + 28,00 + 35,00; extra costs 15,40 + 2,60.
    for (const char *attendu : {"Frais de déplacements", "Du 01/01/2023 au 31/12/2023", "Totaux", "303", "106,05",
                                "18,00", "43,05", "15,40"})
        EXPECT_TRUE(pdf.contains(u(attendu))) << attendu << "\n" << pdf.toStdString();
    EXPECT_FALSE(pdf.contains(QStringLiteral("Rennes")));
    EXPECT_FALSE(pdf.contains(QStringLiteral("Caen")));
    // Brest (5 January) comes before Nantes (1 March) and Angers (31 December) despite its id.
    const qsizetype brest = pdf.indexOf(QStringLiteral("Brest")), nantes = pdf.indexOf(QStringLiteral("Nantes")),
                    angers = pdf.indexOf(QStringLiteral("Angers"));
    EXPECT_TRUE(brest >= 0 && brest < nantes && nantes < angers) << pdf.toStdString();
}

} // namespace
