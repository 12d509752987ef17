// The invoicing program's start, frame, menus, side bar, bookkeeping
// warning and hand-back, offscreen; and the fiscal year and status texts.
#include "invoicing/bookkeeping_window/affiche_lignes.h"
#include "invoicing/frame/exercice.h"
#include "invoicing/frame/invoicing_globals.h"
#include "invoicing/frame/invoicing_program.h"
#include "invoicing/frame/main_frame.h"
#include "invoicing/frame/recommandations.h"
#include "invoicing/frame/side_menu.h"

#include "common/backup/handover.h"
#include "common/integrity/relations.h"
#include "common/frame/frame_services.h"
#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "common/window_placement.h"
#include "common/thirdparties/affiche_tiers.h"
#include "invoicing/invoices/affiche_factures.h"
#include "invoicing/invoices/impression_facture.h"

#include "runtime/context.h"
#include "runtime/date.h"
#include "runtime/instance.h"
#include "runtime/process.h"
#include "runtime/list/embedded_list.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"
#include "tests/invoicing/rapport_run.h"
#include "tests/support/communes_livrees.h"
#include "tests/support/data_folder.h"
#include "tests/support/handover_told.h"
#include "tests/support/help_pages.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/opened_urls.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/procedure_substitute.h"
#include "tests/support/small_screen.h"
#include "tests/support/wait.h"
#include "tests/support/x11_frames.h"
#include "tests/support/x11_hands.h"
#include "tests/support/second_process.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace testsupport;
using invoicing::FenetreFacturation;
using rt::db::Table;

namespace {

bool attendre(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 3000); }

// Calls of the stand-ins, with the request they found.
struct Appel {
    QString procedure;
    int context, request;
};
std::vector<Appel> gAppels;
rt::Task<> enregistrer(rt::Context &ctx, QString procedure)
{
    gAppels.push_back({procedure, ctx.number(), ctx.GLOBALREQUEST});
    co_return;
}

// A list window: counts the add events it receives and its closes.
int gAjouts = 0;
rt::Task<> listeFactice(rt::Context &ctx, QString nom)
{
    QWidget window;
    window.setObjectName(nom);
    rt::onPosted(&window, [](int number) {
        if (number != rt::event::Add)
            return false;
        ++gAjouts;
        return true;
    });
    co_await ctx.run(window);
}

QWidget *fenetreOuverte(const QString &nom)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == nom && w->isVisible())
            return w;
    return nullptr;
}

// An executable of the suite beside the program: a script that leaves a mark.
QString programmeFactice(const DataFolder &folder, const QString &name)
{
    const QString path = folder.file(name);
    QFile script(path);
    script.open(QIODevice::WriteOnly);
    script.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/" + name.toUtf8() + ".demarre\"\n");
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner);
    return folder.file(name + QStringLiteral(".demarre"));
}

// The invoicing program's relations, as its start installs them, for the
// life of the object.
struct RelationsFacturation {
    RelationsFacturation() { common::setProgramRelations(&common::relationsFacturation()); }
    ~RelationsFacturation() { common::setProgramRelations(&common::relationsElevage()); }
    RelationsFacturation(const RelationsFacturation &) = delete;
    RelationsFacturation &operator=(const RelationsFacturation &) = delete;
};

class InvoicingFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        gAppels.clear();
        gAjouts = 0;
        // The breeding program the frame hands back to at its end.
        programmeFactice(folder, "zembkennel");
    }
    void TearDown() override { contexts.reset(); }

    // Changes the settings record as another program would.
    void parametrer(const std::function<void(Table &)> &change)
    {
        rt::db::TableSet set;
        Table &zmx = set[common::PROPRIETAIRES()];
        ASSERT_EQ(zmx.open(), 0);
        common::EnregistrementParametres p(zmx);
        ASSERT_EQ(p.lire(), 0);
        change(zmx);
        ASSERT_EQ(p.ecrire(), 0);
    }
    QString parametre(const char *field)
    {
        rt::db::TableSet set;
        Table &zmx = set[common::PROPRIETAIRES()];
        EXPECT_EQ(zmx.open(), 0);
        common::EnregistrementParametres p(zmx);
        EXPECT_EQ(p.lire(), 0);
        return zmx.text(QString::fromLatin1(field)).trimmed();
    }
    // Handed over by the breeding program, the warning accepted or not.
    void remettre(bool accepte)
    {
        parametrer([&](Table &zmx) {
            zmx.setText("TITRE", "Elevage du Val");
            zmx.setText("CP", "21000");
            zmx.setText("VILLE", "Dijon");
            zmx.setText("NUM_VERSION", "6.00");
            zmx.setText("FLAG_ACCEPTATION", accepte ? "1" : "");
            zmx.setInteger("FLAG_OUVERTURE", common::FLAG_OUVERTURE_POSE);
        });
    }
    void lancerMain()
    {
        contexts->start([](rt::Context &ctx) { return invoicing::Main(ctx); }, QStringLiteral("Main"));
    }
    FenetreFacturation *ouvrirCadre()
    {
        lancerMain();
        // The start shows the frame in one turn of the event loop, however
        // long a first start takes to create its data; the frame starts its
        // side bar in the next turns.
        const auto cadre = [] {
            auto *f = FenetreFacturation::courante();
            return f && f->isVisible();
        };
        const auto barreOuverte = [] {
            auto *f = FenetreFacturation::courante();
            return f && barre(f) && barre(f)->isVisible();
        };
        EXPECT_TRUE(waitStepByStep({cadre, barreOuverte}));
        return FenetreFacturation::courante();
    }
    // The frame, handed over with the warning accepted, then an invoice of
    // goods to client 1 in its data.
    FenetreFacturation *ouvrirCadreAvecUneFacture()
    {
        remettre(true);
        FenetreFacturation *frame = ouvrirCadre();
        rt::db::TableSet set;
        KennelData data(set);
        uneFacture(data);
        for (Table *t : set.openTables())
            t->close();
        return frame;
    }
    // Invoice 1, of goods, to client 1 (DUPONT).
    static void uneFacture(KennelData &data)
    {
        data.thirdParty({.id = 1, .nom = "DUPONT"});
        data.row(common::FACTURES(), {{"NUM_FACT", 1},
                                      {"LIB_FACT", "FACTURE"},
                                      {"DATE_FACT", rt::date::today()},
                                      {"NUM_CLI_FACT", 1},
                                      {"FICHIERORIGINE", "M"},
                                      {"ID_CHIEN", 999999},
                                      {"NOMCHIEN", "Croquettes"},
                                      {"FLAG_COMPTABILISATION", "N"}});
    }
    static invoicing::OUTLOOKBAR1 *barre(FenetreFacturation *frame)
    {
        return frame->hoteMenuGauche()->findChild<invoicing::OUTLOOKBAR1 *>();
    }

    DataFolder folder;
    // The start puts these few towns in (the shipped list is the towns
    // tests').
    testsupport::PetiteListeCommunes communes;
    std::unique_ptr<rt::Contexts> contexts = std::make_unique<rt::Contexts>();
};

} // namespace

TEST_F(InvoicingFrame, WithoutTheMarkerTheStartIsRefusedAndChangesNothing)
{
    parametrer([](Table &zmx) { zmx.setText("NUM_VERSION", "6.00"); });
    const auto before = snapshot(folder.file("Fichiers"));
    MessageAnswers answers;
    answers.answer(rt::msg::Ok, "Ouverture directe interdite!|Veuillez passer par le menu|de la gestion d'élevage");
    lancerMain();
    ASSERT_TRUE(attendre([&] { return contexts->count() == 0; }));
    EXPECT_EQ(parametre("NUM_VERSION"), "6.00");
    EXPECT_EQ(FenetreFacturation::courante(), nullptr);
    EXPECT_FALSE(QFile::exists(folder.file("Fichiers/Compta.tps")));
    EXPECT_EQ(snapshot(folder.file("Fichiers")), before);
}

TEST_F(InvoicingFrame, ASecondInstanceIsRefused)
{
    rt::instance::UniqueLock other(common::kVerrouFacturation);
    ASSERT_TRUE(other.acquire());
    MessageAnswers answers;
    answers.answer(rt::msg::Ok, "Une instance de cette application||est déjà ouverte!");
    EXPECT_EQ(invoicing::demarrer(), nullptr);
}

TEST_F(InvoicingFrame, AStartOnDataWithoutTownsPutsTheTownsOfFranceIn)
{
    ASSERT_EQ(count(common::COMMUNES()), 0);
    remettre(true);
    ASSERT_NE(ouvrirCadre(), nullptr);
    EXPECT_EQ(texts(common::COMMUNES(), "CP"), QStringList({"69003", "69003", "20000"}));
}

// The frame, its side bar and the warning: OK only while the box is ticked,
// the close box refused without it, OK stores "1" and the warning does not
// come back.
TEST_F(InvoicingFrame, TheFrameTheSideBarAndTheWarningUntilAccepted)
{
    remettre(false);
    FenetreFacturation *frame = ouvrirCadre();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowTitle(), QString("ZEMB-Facturation 6.53  (Niveau utilisateur : )"));
    EXPECT_EQ(parametre("NUM_VERSION"), "6.53");
    EXPECT_EQ(invoicing::INTITULEPROPRIETAIRE, QString("Elevage du Val - 21000 Dijon"));
    EXPECT_TRUE(QFile::exists(folder.file("Fichiers/Compta.tps")));
    EXPECT_TRUE(QFile::exists(folder.file("Fichiers/Facturation.tps")));
    EXPECT_TRUE(frame->zoneEtat(3)->text().contains(QDate::currentDate().toString("dd/MM/yyyy")));

    invoicing::FenetreRecommandations *warning = nullptr;
    ASSERT_TRUE(attendre([&] {
        warning = qobject_cast<invoicing::FenetreRecommandations *>(fenetreOuverte("RECOMMANDATIONS"));
        return warning != nullptr;
    }));
    expectNothingClipped(warning);
    EXPECT_FALSE(warning->boutonOk()->isEnabled());
    {
        MessageAnswers answers;
        answers.answer(rt::msg::Ok, "Vous devez acceptez les conditions d'utilisation.");
        warning->close();
        EXPECT_TRUE(warning->isVisible());
    }
    warning->caseAcceptation()->click();
    EXPECT_TRUE(warning->boutonOk()->isEnabled());
    warning->caseAcceptation()->click();
    EXPECT_FALSE(warning->boutonOk()->isEnabled());
    warning->caseAcceptation()->click();
    warning->boutonOk()->click();
    ASSERT_TRUE(attendre([] { return !fenetreOuverte("RECOMMANDATIONS"); }));
    EXPECT_EQ(parametre("FLAG_ACCEPTATION"), "1");
    expectNothingClipped(frame);

    // The next start shows no warning.
    frame->close();
    ASSERT_TRUE(attendre([&] { return contexts->count() == 0; }));
    remettre(true);
    frame = ouvrirCadre();
    ASSERT_NE(frame, nullptr);
    QTest::qWait(100);
    EXPECT_EQ(fenetreOuverte("RECOMMANDATIONS"), nullptr);
}

// The first start on a folder without the invoicing data writes the rows a
// first invoice with VAT needs: the year's sales journal, the VAT accounts
// of the chart and the VAT codes naming them.
TEST_F(InvoicingFrame, AFirstStartWritesTheStartingRows)
{
    remettre(true);
    FenetreFacturation *frame = ouvrirCadre();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(invoicing::JOURNALVENTE, QString("VVT"));
    frame->close();
    ASSERT_TRUE(attendre([&] { return contexts->count() == 0; }));
    rt::db::TableSet set;
    Table &plan = set[common::PLANCOMPTABLE()];
    ASSERT_EQ(plan.open(), 0);
    for (const char *compte : {"4456600", "4457100", "4110000", "7070000"}) {
        plan.record().clear();
        plan.setText("COMPTE", compte);
        EXPECT_EQ(plan.get("KEY_COMPTE"), 0) << compte;
    }
    Table &tva = set[common::CODESTVA()];
    ASSERT_EQ(tva.open(), 0);
    tva.record().clear();
    tva.setInteger("ID", 1);
    ASSERT_EQ(tva.get("KEY_ID"), 0);
    EXPECT_EQ(tva.text("COMPTE_TVA_DEBIT").trimmed(), QString("4456600"));
    EXPECT_EQ(tva.text("COMPTE_TVA_CREDIT").trimmed(), QString("4457100"));
}

// The SIRET the kennel's first start asks with its identity is the one the
// invoices print: the invoicing program's start writes it into the fiscal
// settings while theirs is blank (a new folder, or one whose fiscal
// settings never had it), never over one typed there.
TEST_F(InvoicingFrame, TheSiretTypedWithTheIdentityIsTheOneTheFirstInvoicePrintsUnlessTheFiscalSettingsHaveOne)
{
    struct Cas {
        const char *nom;
        const char *identite;
        const char *fiscal; // nullptr: no fiscal record yet
        const char *imprime;
    };
    const Cas cas[] = {
        {"a new folder", "123 456 789 00011", nullptr, "123 456 789 00011"},
        {"fiscal settings without a SIRET", "123 456 789 00011", "", "123 456 789 00011"},
        {"fiscal settings with their own", "123 456 789 00011", "987 654 321 00022", "987 654 321 00022"},
        {"none typed at the first start", "", "", ""},
    };
    ASSERT_FALSE(QFile::exists(folder.file("Fichiers/Facturation.tps")));
    bool facturee = false;
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        remettre(true);
        parametrer([&](Table &zmx) { zmx.setText("NUM_SIRET", c.identite); });
        if (c.fiscal) {
            rt::db::TableSet set;
            Table &fsc = set[common::FISCALITE()];
            ASSERT_EQ(fsc.open(), 0);
            ASSERT_EQ(fsc.set("KEY_ID"), 0);
            ASSERT_EQ(fsc.next(), 0);
            fsc.setText("NUM_SIRET", c.fiscal);
            ASSERT_EQ(fsc.put(), 0);
        }
        MessageAnswers answers; // none expected
        FenetreFacturation *frame = ouvrirCadre();
        ASSERT_NE(frame, nullptr);
        frame->close();
        ASSERT_TRUE(attendre([&] { return contexts->count() == 0; }));

        rt::db::TableSet set;
        Table &fsc = set[common::FISCALITE()];
        ASSERT_EQ(fsc.open(), 0);
        EXPECT_EQ(fsc.records(), 1);
        ASSERT_EQ(fsc.set("KEY_ID"), 0);
        ASSERT_EQ(fsc.next(), 0);
        EXPECT_EQ(fsc.text("NUM_SIRET").trimmed(), QString::fromLatin1(c.imprime));
        fsc.close();
        if (!*c.imprime)
            continue;
        // The first invoice, printed to PDF.
        if (!facturee) {
            KennelData data(set);
            uneFacture(data);
            data.row(common::LIGNESFACTURES(), {{"ID", 1},
                                                {"NUM_FACT", 1},
                                                {"QUANTITE", 1},
                                                {"ARTICLE", "Croquettes"},
                                                {"PU_TTC", 4500},
                                                {"TAUX_TVA", 550},
                                                {"TOTAL_LIGNE_TTC", 4500}});
            facturee = true;
        }
        QString erreur;
        const auto facture = invoicing::lireFactureImprimee(set, 1, &erreur);
        ASSERT_TRUE(facture.has_value()) << erreur.toStdString();
        rt::report::Unattended ui;
        ui.fileName = folder.file("facture.pdf");
        ui.previewTarget = rt::report::Target::Pdf;
        rt::report::SilentProgress progress;
        const IssueRapport issue = executerRapport([&](rt::Context &ctx) {
            return invoicing::Impression_Facture(ctx, *facture, invoicing::SortieRapport{&ui, &progress});
        });
        ASSERT_EQ(issue.reponse, 1);
        const QString pdf = pdfText(ui.fileName, 1).simplified();
        EXPECT_TRUE(pdf.contains(QStringLiteral("Siret : %1").arg(QString::fromLatin1(c.imprime)))) << pdf.toStdString();
        for (Table *t : set.openTables())
            t->close();
        QFile::remove(ui.fileName);
    }
}

// "Débug" shows the program's inner values: only the developer level sees it.
TEST_F(InvoicingFrame, TheDebugButtonIsForTheDeveloperLevelOnly)
{
    remettre(true);
    for (const char *niveau : {"", "vizer"}) {
        parametrer([&](Table &zmx) { zmx.setText("NIVEAU_UTILISATEUR", niveau); });
        FenetreFacturation *frame = ouvrirCadre();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->commande("?REGION1")->isVisible(), *niveau != 0) << niveau;
        frame->close();
        ASSERT_TRUE(attendre([&] { return contexts->count() == 0; }));
        remettre(true);
    }
}

// The toolbar shows the year in use as soon as a window changes it.
TEST_F(InvoicingFrame, TheToolbarFollowsTheYearInUse)
{
    remettre(true);
    FenetreFacturation *frame = ouvrirCadre();
    ASSERT_NE(frame, nullptr);
    auto *annee = frame->findChild<QLabel *>("?DERNIEREXERCICEUTILISE");
    ASSERT_NE(annee, nullptr);
    EXPECT_EQ(annee->text(), QString::number(invoicing::DERNIEREXERCICEUTILISE));
    invoicing::DERNIEREXERCICEUTILISE = 2031;
    EXPECT_TRUE(attendre([&] { return annee->text() == "2031"; }));
}

// The close box with the box ticked closes without storing.
TEST_F(InvoicingFrame, TheCloseBoxWithTheBoxTickedStoresNothing)
{
    remettre(false);
    ASSERT_NE(ouvrirCadre(), nullptr);
    QWidget *warning = nullptr;
    ASSERT_TRUE(attendre([&] { return (warning = fenetreOuverte("RECOMMANDATIONS")) != nullptr; }));
    static_cast<invoicing::FenetreRecommandations *>(warning)->caseAcceptation()->click();
    warning->close();
    ASSERT_TRUE(attendre([] { return !fenetreOuverte("RECOMMANDATIONS"); }));
    EXPECT_EQ(parametre("FLAG_ACCEPTATION"), "");
}

// A close-down of the program closes the warning without a question, and
// stores nothing.
TEST_F(InvoicingFrame, ACloseDownClosesTheWarningWithoutAQuestion)
{
    remettre(false);
    ASSERT_NE(ouvrirCadre(), nullptr);
    ASSERT_TRUE(attendre([] { return fenetreOuverte("RECOMMANDATIONS") != nullptr; }));
    contexts->closeDown(rt::Contexts::Limit, 1);
    ASSERT_TRUE(attendre([&] { return contexts->count() == 0; }));
    EXPECT_EQ(parametre("FLAG_ACCEPTATION"), "");
}

// Every item that names a procedure runs it (started, or called in the
// frame's context); Paramétrage and Utilitaires lock while a list is open.
TEST_F(InvoicingFrame, MenuItemsRunTheirProceduresAndLockWhileAListIsOpen)
{
    remettre(true);
    std::vector<std::unique_ptr<ProcedureSubstitute>> substituts;
    QStringList noms;
    for (const auto &c : FenetreFacturation::commandesProcedures())
        noms << c.procedure;
    noms << "MAJ_DonneesFiscales" << "RAZ_Soldes_PC" << "RecalculSoldesComptesBilan"
         << "RecalculSoldesComptesResultats" << "Liste_PlanComptable_Alias2";
    for (const QString &nom : noms)
        substituts.push_back(std::make_unique<ProcedureSubstitute>(
            nom, [nom](rt::Context &ctx) { return enregistrer(ctx, nom); }));
    FenetreFacturation *frame = ouvrirCadre();
    ASSERT_NE(frame, nullptr);
    for (const auto &c : FenetreFacturation::commandesProcedures()) {
        gAppels.clear();
        frame->commande(c.nom)->trigger();
        ASSERT_TRUE(attendre([] { return !gAppels.empty(); })) << c.nom.toStdString();
        EXPECT_EQ(gAppels[0].procedure, c.procedure);
        EXPECT_EQ(gAppels[0].context == 1, !c.demarre) << c.nom.toStdString();
    }
    gAppels.clear();
    frame->commande("?PARAMETRAGEENTREPRISE")->trigger();
    ASSERT_TRUE(attendre([] { return !gAppels.empty(); }));
    EXPECT_EQ(gAppels[0].procedure, "MAJ_DonneesFiscales");
    EXPECT_EQ(gAppels[0].request, rt::request::Change);
    gAppels.clear();
    frame->commande("?GESTIONCOMPTABLERECALCULDESSOLDES")->trigger();
    ASSERT_TRUE(attendre([] { return gAppels.size() == 4; }));
    EXPECT_EQ(gAppels[3].procedure, "Liste_PlanComptable_Alias2");
    EXPECT_EQ(frame->commande("?PARAMETRAGECOMPTABILITRAZDESFICHIERS")->statusTip(), "Concerne tous les exercices.");
    EXPECT_FALSE(frame->commande("?UTILITAIRESOUTILSDEVELOPPEMENT")->isVisible());

    // A list open: the two menus lock, and unlock when it closes.
    ProcedureSubstitute transport("Liste_Transport",
                                  [](rt::Context &ctx) { return listeFactice(ctx, "Liste_Transport"); });
    frame->commande("?PARAMETRAGETRANSPORT")->trigger();
    ASSERT_TRUE(attendre([] { return fenetreOuverte("Liste_Transport") != nullptr; }));
    EXPECT_FALSE(frame->commande("?PARAMETRAGE")->isEnabled());
    EXPECT_FALSE(frame->commande("?UTILITAIRESGESTIONCOMPTABLE")->isEnabled());
    EXPECT_TRUE(frame->commande("?PROGRAMME")->isEnabled());
    fenetreOuverte("Liste_Transport")->close();
    ASSERT_TRUE(attendre([&] { return frame->commande("?PARAMETRAGE")->isEnabled(); }));
    EXPECT_TRUE(frame->commande("?UTILITAIRESGESTIONCOMPTABLE")->isEnabled());
}

// The bar's groups "Liste factures" and "Tiers" open this program's lists:
// the invoices, and the third parties with each client's pieces.
TEST_F(InvoicingFrame, TheInvoiceAndThirdPartyGroupsOpenTheirLists)
{
    remettre(true);
    FenetreFacturation *frame = ouvrirCadre();
    ASSERT_NE(frame, nullptr);
    invoicing::OUTLOOKBAR1 *bar = barre(frame);
    auto ouverte = [](auto *type) {
        using W = std::remove_pointer_t<decltype(type)>;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *l = qobject_cast<W *>(w); l && l->isVisible())
                return l;
        return static_cast<W *>(nullptr);
    };
    bar->EXECUTEACTION(bar->id("LISTE_FACTURES"), 0, 1, 0);
    ASSERT_TRUE(attendre([&] { return ouverte(static_cast<invoicing::ListeFactures *>(nullptr)) != nullptr; }));
    EXPECT_EQ(bar->FILLETHREAD.context()->name(), "Affiche_Factures");
    bar->EXECUTEACTION(bar->id("TIERS"), 0, 1, 0);
    common::ListeTiers *tiers = nullptr;
    ASSERT_TRUE(attendre([&] { return (tiers = ouverte(static_cast<common::ListeTiers *>(nullptr))) != nullptr; }));
    EXPECT_TRUE(tiers->invoices() && tiers->invoices()->isVisible());
    EXPECT_EQ(tiers->printButton(), nullptr);
    ASSERT_TRUE(attendre([&] { return !ouverte(static_cast<invoicing::ListeFactures *>(nullptr)); }));
    bar->EXECUTEACTION(bar->id("TIERS"), bar->id("TIERS:FERMER"), 1, 0);
    ASSERT_TRUE(attendre([&] { return !ouverte(static_cast<common::ListeTiers *>(nullptr)); }));
}

// On a real X display under a window manager (run by windows_on_x11): the
// first opening of a window lies beside the side bar as the later ones do,
// not in the screen's corner over the menu, the toolbar and the side bar:
// an invoice shown from the list's "Visualiser", the bookkeeping window's
// tools, twice.
TEST_F_IN_SECOND_PROCESS(InvoicingFrame, OnX11TheFirstOpeningsLieBesideTheSideBar)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb")) << "run on an X display by invoicing_windows_on_x11";
    const RelationsFacturation relations;
    FenetreFacturation *frame = ouvrirCadreAvecUneFacture();
    ASSERT_NE(frame, nullptr);
    // Shown where the window manager draws it, as Qt has it: the windows
    // opened beside its side bar are placed from it.
    ASSERT_TRUE(testsupport::qtSeesTheDrawnFrame(frame));
    const int barRight = frame->hoteMenuGauche()->mapToGlobal(QPoint(frame->hoteMenuGauche()->width(), 0)).x();
    const auto ouverte = [](const QString &title) -> QWidget * {
        QWidget *found = nullptr;
        (void)QTest::qWaitFor([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->windowTitle() == title)
                    found = w;
            return found != nullptr;
        });
        return found;
    };
    // Right of the side bar (against it where the window is not over its
    // caller), where the window manager first shows it, to the pixel, and
    // it stays there.
    const auto besideTheBar = [&](const QString &title, bool againstTheBar = true) {
        QWidget *w = ouverte(title);
        ASSERT_NE(w, nullptr) << title.toStdString();
        QRect first;
        ASSERT_TRUE(testsupport::keptWhereFirstShown(w, &first)) << title.toStdString();
        if (againstTheBar)
            EXPECT_EQ(first.left(), barRight) << title.toStdString() << " at " << first.x() << "," << first.y();
        else
            EXPECT_GE(first.left(), barRight) << title.toStdString() << " at " << first.x() << "," << first.y();
        EXPECT_GE(first.top(), 0) << title.toStdString();
    };
    const auto fermer = [](QWidget *w, const char *button) {
        auto *b = w->findChild<QAbstractButton *>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        b->click();
        QTest::qWait(300);
    };

    invoicing::OUTLOOKBAR1 *bar = barre(frame);
    bar->EXECUTEACTION(bar->id("LISTE_FACTURES"), 0, 1, 0);
    besideTheBar(QStringLiteral("Liste des factures"));
    QTest::qWait(300);
    bar->EXECUTEACTION(bar->id("LISTE_FACTURES"), bar->id("LISTE_FACTURES:VISUALISER"), 1, 0);
    besideTheBar(QStringLiteral("View Record"));
    if (QWidget *w = ouverte(QStringLiteral("View Record")))
        w->close();
    QTest::qWait(300);
    bar->EXECUTEACTION(bar->id("LISTE_FACTURES"), bar->id("LISTE_FACTURES:FERMER"), 1, 0);
    QTest::qWait(300);

    bar->EXECUTEACTION(bar->id("COMPTA"), 0, 1, 0);
    besideTheBar(QStringLiteral("Comptabilité"));
    QWidget *compta = ouverte(QStringLiteral("Comptabilité"));
    ASSERT_NE(compta, nullptr);
    for (int i = 0; i < 2; ++i) {
        fermer(compta, "OUTILS");
        const QString outils = QString::fromUtf8("Menus des opérations comptables et impressions");
        besideTheBar(outils, false); // over the bookkeeping window
        if (QWidget *w = ouverte(outils))
            fermer(w, "Fermer");
    }
}

// On a real X display under openbox (run by invoicing_windows_on_x11): the
// bookkeeping entry line, a frameless tool window lying over its list's
// columns, asks whether to add the analytic post typed; once Oui is pressed
// by Enter the line has the keys again: the keys typed next land in it, not
// in « Comptabilité » under it, which openbox would give them to.
TEST_F_IN_SECOND_PROCESS(InvoicingFrame, OnX11AfterANewAnalyticPostTheEntryLineKeepsTheKeys)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb")) << "run on an X display by invoicing_windows_on_x11";
    testsupport::X11Hands hands;
    ASSERT_TRUE(hands.ok()) << hands.error().toStdString();
    constexpr int kWait = 20000;
    const RelationsFacturation relations;
    remettre(true);
    FenetreFacturation *frame = ouvrirCadre();
    ASSERT_NE(frame, nullptr);
    // The question answered by Enter once the X server gives the box the
    // keys; any other box fails the test, closed so that it ends.
    QTimer answer;
    QPointer<QMessageBox> asked;
    bool oui = false;
    QString above; // the window the question stood above
    QWidget *ligne = nullptr;
    QObject::connect(&answer, &QTimer::timeout, &answer, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box == asked || !box->isVisible())
            return;
        if (box->text() != rt::msg::boxText(QStringLiteral("Voulez-vous l'ajouter ?"))) {
            ADD_FAILURE() << "box " << box->windowTitle().toStdString() << ": " << box->text().toStdString();
            box->reject();
            return;
        }
        if (hands.keyboardWindow() != box->winId())
            return;
        asked = box;
        oui = true;
        const QWindow *parent = box->windowHandle()->transientParent();
        above = ligne && parent == ligne->windowHandle() ? QStringLiteral("the line")
                : parent                                  ? parent->title()
                                                          : QStringLiteral("none");
        hands.press(testsupport::kX11Return);
    });
    answer.start(50);

    // « Comptabilité » on the journal of miscellaneous operations the first
    // start wrote, and a line added there.
    invoicing::SELECTIONDERNIERJOURNAL = QStringLiteral("OOD");
    invoicing::OUTLOOKBAR1 *bar = barre(frame);
    bar->EXECUTEACTION(bar->id("COMPTA"), 0, 1, 0);
    const auto ouverte = [](const std::function<bool(const QWidget *)> &which) {
        QWidget *found = nullptr;
        (void)testsupport::waitUntil(
            [&] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (w->isVisible() && which(w))
                        found = w;
                return found != nullptr;
            },
            kWait);
        return found;
    };
    auto *compta = qobject_cast<invoicing::AfficheLignesComptabilite *>(
        ouverte([](const QWidget *w) { return qobject_cast<const invoicing::AfficheLignesComptabilite *>(w); }));
    ASSERT_NE(compta, nullptr);
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return compta->journal() == QLatin1String("OOD") && compta->browser().view().isOpen(); }, kWait));
    auto *ajouter = compta->findChild<QAbstractButton *>(QStringLiteral("INSERT"));
    ASSERT_NE(ajouter, nullptr);
    ajouter->click();
    ligne = ouverte([](const QWidget *w) { return w->objectName() == QLatin1String("MAJ_LignesComptabilite"); });
    ASSERT_NE(ligne, nullptr);
    ASSERT_TRUE(ligne->windowFlags() & Qt::FramelessWindowHint);
    auto *poste = ligne->findChild<QComboBox *>(QStringLiteral("AFFECTATIONANALYTIQUE"));
    ASSERT_NE(poste, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return poste->isVisible() && poste->width() > 0; }, kWait));

    // The user in the line's analytic post types a new one and leaves it
    // with Tab: the question, answered Oui by Enter.
    ASSERT_TRUE(hands.keyboardTo(ligne, kWait));
    hands.click(poste->mapToGlobal(poste->rect().center()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return poste->hasFocus(); }, kWait));
    hands.type(QStringLiteral("divers"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return poste->currentText() == QLatin1String("DIVERS"); }, kWait))
        << poste->currentText().toStdString();
    hands.press(testsupport::kX11Tab);
    ASSERT_TRUE(testsupport::waitUntil([&] { return oui && !QApplication::activeModalWidget(); }, kWait));
    EXPECT_EQ(above, QStringLiteral("the line"));
    // Without asking the window manager: where it gives the keys by itself.
    EXPECT_TRUE(testsupport::waitUntil([&] { return hands.keyboardWindow() == ligne->winId(); }, kWait))
        << "keys to X window " << hands.keyboardWindow() << ", the line's " << ligne->winId()
        << ", « Comptabilité »'s " << compta->winId();
    // Back into the post and typed over.
    hands.press(testsupport::kX11Tab, true);
    hands.type(QStringLiteral("X"));
    EXPECT_TRUE(testsupport::waitUntil([&] { return poste->currentText() == QLatin1String("X"); }, kWait))
        << "the post holds " << poste->currentText().toStdString() << ", the focus in "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    answer.stop();
}

// Below the screen the programs are made for, on a laptop's 1024 by 768:
// the lists of invoices and of third parties, whose smallest sizes are
// larger than the screen less the side bar, lie wholly on the screen all
// the same, title bar and borders included, opened where nothing is saved
// and where they were left on a larger screen.
TEST(InvoicingFrameOnALaptopScreen, TheListsLieWhollyOnIt)
{
    testsupport::runOnScreen(testsupport::kLaptopScreen, QStringLiteral("InvoicingFrame.OnALaptopScreen*"));
}

TEST_F_IN_SECOND_PROCESS(InvoicingFrame, OnALaptopScreenTheListsLieWhollyOnIt)
{
    ASSERT_TRUE(testsupport::onScreen(testsupport::kLaptopScreen)) << "run by InvoicingFrameOnALaptopScreen.TheListsLieWhollyOnIt";
    remettre(true);
    FenetreFacturation *frame = ouvrirCadre();
    ASSERT_NE(frame, nullptr);
    invoicing::OUTLOOKBAR1 *bar = barre(frame);
    const struct {
        const char *group, *section, *title;
        QSize leftAt; // its size on the larger screen
    } lists[] = {{"LISTE_FACTURES", "Affiche_Factures", "Liste des factures", {1046, 761}},
                 {"TIERS", "Affiche_Tiers", "Liste des tiers", {1043, 745}}};
    for (const auto &l : lists) {
        for (const bool saved : {false, true}) {
            SCOPED_TRACE(std::string(l.title) + (saved ? ", left on a screen of 1280 by 800" : ", nothing saved"));
            if (saved)
                testsupport::saveLeftAt(common::kInvoiceIni, QString::fromLatin1(l.section), {195, 0}, l.leftAt);
            bar->EXECUTEACTION(bar->id(l.group), 0, 1, 0);
            QWidget *w = nullptr;
            ASSERT_TRUE(attendre([&] {
                for (QWidget *t : QApplication::topLevelWidgets())
                    if (t->isVisible() && t->windowTitle() == QString::fromLatin1(l.title))
                        w = t;
                return w != nullptr;
            }));
            QTest::qWait(300); // laid out as shown, its rows read
            const QRect area = w->screen()->availableGeometry();
            const QRect at = rt::win::frameRect(w);
            EXPECT_TRUE(area.contains(at)) << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
            testsupport::expectWhollyOnScreen(w);
            const QPointer<QWidget> shown = w;
            bar->EXECUTEACTION(bar->id(l.group), bar->id(QString::fromLatin1(l.group) + QStringLiteral(":FERMER")), 1, 0);
            ASSERT_TRUE(attendre([&] { return !shown || !shown->isVisible(); }));
        }
    }
}

namespace {
// A window the side bar opens: a group's list, and the window one of its
// tasks opens over it (none: the list alone).
struct SideBarWindows {
    const char *group, *task, *list, *form;
};
} // namespace

// Below the screen the programs are made for, on a laptop's 1024 by 768,
// each list the side bar opens and the forms its tasks open (the invoice
// form and "View Record", wider than the screen, among them), and on an
// 800 by 600 screen the list of invoices with its invoice form and "View
// Record", lie wholly on the screen, title bar and borders included, every
// control whole, apart from its neighbours and within reach: what does not
// fit scrolls.
TEST(InvoicingFrameOnALaptopScreen, TheSideBarsListsAndFormsAreWholeAndWithinReach)
{
    testsupport::runOnScreen(testsupport::kLaptopScreen, QStringLiteral("InvoicingFrame.SideBarWindowsOnSmallerScreens"));
}

TEST(InvoicingFrameOnAn800By600Screen, TheInvoiceFormAndViewRecordAreWithinReach)
{
    testsupport::runOnScreen(testsupport::kSvgaScreen, QStringLiteral("InvoicingFrame.SideBarWindowsOnSmallerScreens"));
}

TEST_F_IN_SECOND_PROCESS(InvoicingFrame, SideBarWindowsOnSmallerScreens)
{
    const bool laptop = testsupport::onScreen(testsupport::kLaptopScreen);
    ASSERT_TRUE(laptop || testsupport::onScreen(testsupport::kSvgaScreen)) << "run by InvoicingFrameOnALaptopScreen and InvoicingFrameOnAn800By600Screen";
    const RelationsFacturation relations;
    FenetreFacturation *frame = ouvrirCadreAvecUneFacture();
    ASSERT_NE(frame, nullptr);
    std::vector<SideBarWindows> windows = {
        {"LISTE_FACTURES", "AJOUTER", "Liste des factures", "Ajout d'un enregistrement"},
        {"LISTE_FACTURES", "VISUALISER", "Liste des factures", "View Record"}};
    if (laptop)
        windows.insert(windows.end(), {{"TIERS", "AJOUTER", "Liste des tiers", "Ajouter un tiers  (New)"},
                                       {"FRAIS_DEPLACEMENTS", "AJOUTER", "Frais de déplacements", "Ajout d'un déplacement"},
                                       {"COMPTA", nullptr, "Comptabilité", nullptr}});
    const auto shown = [](const char *title) -> QWidget * {
        QWidget *w = nullptr;
        (void)attendre([&] {
            for (QWidget *t : QApplication::topLevelWidgets())
                if (t->isVisible() && t->windowTitle() == QString::fromUtf8(title))
                    w = t;
            return w != nullptr;
        });
        return w;
    };
    invoicing::OUTLOOKBAR1 *bar = barre(frame);
    for (const SideBarWindows &s : windows) {
        SCOPED_TRACE(std::string(s.list) + " › " + (s.form ? s.form : "(the list)"));
        const QString group = QString::fromLatin1(s.group);
        bar->EXECUTEACTION(bar->id(group), 0, 1, 0);
        std::vector<QWidget *> opened = {shown(s.list)};
        if (s.task) {
            bar->EXECUTEACTION(bar->id(group), bar->id(group + u':' + QString::fromLatin1(s.task)), 1, 0);
            opened.push_back(shown(s.form));
        }
        for (QWidget *w : opened) {
            ASSERT_NE(w, nullptr);
            SCOPED_TRACE(w->windowTitle().toStdString());
            testsupport::expectWhollyOnScreen(w);
            testsupport::expectNothingClipped(w);
            testsupport::expectWithinReach(w);
        }
        if (s.task) {
            const QPointer<QWidget> form = opened.back();
            form->close();
            ASSERT_TRUE(attendre([&] { return !form || !form->isVisible(); }));
        }
        const QPointer<QWidget> list = opened.front();
        bar->EXECUTEACTION(bar->id(group), bar->id(group + QStringLiteral(":FERMER")), 1, 0);
        ASSERT_TRUE(attendre([&] { return !list || !list->isVisible(); }));
    }
}

// The invoice form's vaccination row and colour show for an animal only:
// "Marchandises" hides them, and the lists of lines and payments below stay
// where they were, on the screen the programs are made for and on a
// laptop's, where the form's contents scroll.
TEST(InvoicingFrameOnTheSmallScreens, TheInvoiceFormsListsStayWhereTheyAreWhenGoodsAreSold)
{
    for (const QSize screen : {testsupport::kSmallScreen, testsupport::kLaptopScreen}) {
        SCOPED_TRACE(QStringLiteral("%1 by %2").arg(screen.width()).arg(screen.height()).toStdString());
        testsupport::runOnScreen(screen, QStringLiteral("InvoicingFrame.TheInvoiceFormsListsStayOnThisScreen"));
    }
}

TEST_F_IN_SECOND_PROCESS(InvoicingFrame, TheInvoiceFormsListsStayOnThisScreen)
{
    ASSERT_TRUE(testsupport::askedScreenSize()) << "run by InvoicingFrameOnTheSmallScreens.TheInvoiceFormsListsStayWhereTheyAreWhenGoodsAreSold";
    const RelationsFacturation relations;
    FenetreFacturation *frame = ouvrirCadreAvecUneFacture();
    ASSERT_NE(frame, nullptr);
    invoicing::OUTLOOKBAR1 *bar = barre(frame);
    bar->EXECUTEACTION(bar->id("LISTE_FACTURES"), 0, 1, 0);
    bar->EXECUTEACTION(bar->id("LISTE_FACTURES"), bar->id("LISTE_FACTURES:AJOUTER"), 1, 0);
    QWidget *form = nullptr;
    ASSERT_TRUE(attendre([&] {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t->isVisible() && t->windowTitle() == QStringLiteral("Ajout d'un enregistrement"))
                form = t;
        return form != nullptr;
    }));
    QTest::qWait(300); // laid out as shown
    const auto place = [form](const char *name) {
        auto *w = form->findChild<QWidget *>(QString::fromLatin1(name));
        return w ? QRect(w->mapTo(form, QPoint()), w->size()) : QRect();
    };
    const QRect lines = place("LIGNES"), payments = place("REGLEMENTS");
    ASSERT_TRUE(lines.isValid() && payments.isValid());
    auto *vaccination = form->findChild<QWidget *>(QStringLiteral("GENRE_VACCIN"));
    ASSERT_NE(vaccination, nullptr);
    EXPECT_TRUE(vaccination->isVisibleTo(form));
    auto *goods = form->findChild<QPushButton *>(QStringLiteral("BUTTONMARCHANDISES"));
    ASSERT_NE(goods, nullptr);
    goods->click();
    ASSERT_TRUE(attendre([&] { return !vaccination->isVisibleTo(form); }));
    QTest::qWait(100); // laid out again
    const auto text = [](const QRect &r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    };
    EXPECT_EQ(text(place("LIGNES")), text(lines)) << "the lines' list moved";
    EXPECT_EQ(text(place("REGLEMENTS")), text(payments)) << "the payments' list moved";
    testsupport::expectNothingClipped(form);
}

// "Documentation" opens the index of the help shipped beside the program.
TEST_F(InvoicingFrame, DocumentationOpensTheIndexOfTheHelp)
{
    remettre(true);
    testsupport::layHelpPages();
    FenetreFacturation *frame = ouvrirCadre();
    ASSERT_NE(frame, nullptr);
    testsupport::OpenedUrls opened;
    frame->commande("?BUTTONDOCUMENTATION")->trigger();
    EXPECT_TRUE(testsupport::opensHelpSections(opened.urls, {"index.html"}));
}

// "Lisez moi" opens the about window shared with the breeding program.
TEST_F(InvoicingFrame, LisezMoiOpensTheAboutWindow)
{
    remettre(true);
    FenetreFacturation *frame = ouvrirCadre();
    ASSERT_NE(frame, nullptr);
    frame->commande("?UTILITAIRESLISEZMOI")->trigger();
    QWidget *about = nullptr;
    ASSERT_TRUE(attendre([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("APropos") && w->isVisible())
                about = w;
        return about != nullptr;
    }));
    about->close();
}

// The treasury transfer: asked, then a checked copy of Compta.tps, then
// called; a copy that fails calls nothing.
TEST_F(InvoicingFrame, TheTreasuryTransferIsConfirmedAndSafeguarded)
{
    remettre(true);
    parametrer([](Table &zmx) { zmx.setText("NIVEAU_UTILISATEUR", "vizer"); });
    ProcedureSubstitute transfert("TransfertTresorerie",
                                  [](rt::Context &ctx) { return enregistrer(ctx, "TransfertTresorerie"); });
    FenetreFacturation *frame = ouvrirCadre();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->commande("?UTILITAIRESOUTILSDEVELOPPEMENT")->isVisible());
    QAction *action = frame->commande(QString::fromUtf8("?UTILITAIRESOUTILSDEDÉVELOPPEMENTTRANSFERTTRÉSOR"));
    {
        MessageAnswers answers;
        answers.answer(rt::msg::No, "Voulez-vous continuer?");
        action->trigger();
        QTest::qWait(50);
    }
    EXPECT_TRUE(gAppels.empty());
    EXPECT_FALSE(QFile::exists(folder.file("Securit/Compta.tps")));
    {
        MessageAnswers answers;
        answers.answer(rt::msg::Yes, "Voulez-vous continuer?");
        action->trigger();
        ASSERT_TRUE(attendre([] { return gAppels.size() == 1; }));
    }
    EXPECT_TRUE(QFile::exists(folder.file("Securit/Compta.tps")));
    gAppels.clear();
    QFile::remove(folder.file("Securit/Compta.tps"));
    QDir().mkpath(folder.file("Securit/Compta.tps/occupé"));
    {
        MessageAnswers answers;
        answers.answer(rt::msg::Yes, "Voulez-vous continuer?").answer(rt::msg::Ok, "Le transfert n'a pas été fait.");
        action->trigger();
        ASSERT_TRUE(attendre([&] { return answers.shown().size() == 2; }));
    }
    EXPECT_TRUE(gAppels.empty());
}

// The side bar: a header closes the lists and starts its own; the tasks
// reach the list started last, and nothing once it has closed, even when
// its number was taken again; "Imprimer" acts for the left button only.
TEST_F(InvoicingFrame, TheSideBarReachesOnlyTheListItStarted)
{
    remettre(true);
    std::vector<std::unique_ptr<ProcedureSubstitute>> listes;
    for (const char *nom : {"Affiche_Factures", "Affiche_Tiers", "Autre_Fenetre"})
        listes.push_back(std::make_unique<ProcedureSubstitute>(
            nom, [nom](rt::Context &ctx) { return listeFactice(ctx, QString::fromLatin1(nom)); }));
    ProcedureSubstitute impression("Impression_Tiers",
                                   [](rt::Context &ctx) { return enregistrer(ctx, "Impression_Tiers"); });
    FenetreFacturation *frame = ouvrirCadre();
    ASSERT_NE(frame, nullptr);
    invoicing::OUTLOOKBAR1 *bar = barre(frame);
    expectNothingClipped(frame);
    for (const char *group : {"RESERVATIONS", "LISTE_FACTURES", "TIERS", "FRAIS_DEPLACEMENTS", "COMPTA"})
        EXPECT_FALSE(bar->GETHDR(bar->id(group))->ISEXPANDED) << group << " opens collapsed";

    bar->EXECUTEACTION(bar->id("LISTE_FACTURES"), 0, 1, 0);
    ASSERT_TRUE(attendre([] { return fenetreOuverte("Affiche_Factures") != nullptr; }));
    bar->EXECUTEACTION(bar->id("TIERS"), 0, 1, 0);
    ASSERT_TRUE(attendre([] { return fenetreOuverte("Affiche_Tiers") && !fenetreOuverte("Affiche_Factures"); }));
    EXPECT_EQ(bar->FILLETHREAD.context()->name(), "Affiche_Tiers");
    EXPECT_TRUE(bar->GETHDR(bar->id("TIERS"))->ISEXPANDED);
    bar->EXECUTEACTION(bar->id("TIERS"), bar->id("TIERS:AJOUTER"), 1, 0);
    ASSERT_TRUE(attendre([] { return gAjouts == 1; }));

    bar->EXECUTEACTION(bar->id("TIERS"), bar->id("TIERS:IMPRIMER"), 2, 0);
    QTest::qWait(50);
    EXPECT_TRUE(gAppels.empty()) << "the right button prints nothing";
    bar->EXECUTEACTION(bar->id("TIERS"), bar->id("TIERS:IMPRIMER"), 1, 0);
    ASSERT_TRUE(attendre([] { return gAppels.size() == 1; }));
    EXPECT_EQ(gAppels[0].context, common::THREAD_SIDEPANEL) << "printed in the bar's context";

    // The list closed by its own close box; another window takes its number.
    const int number = bar->FILLETHREAD.number();
    fenetreOuverte("Affiche_Tiers")->close();
    ASSERT_TRUE(attendre([&] { return contexts->find(number) == nullptr; }));
    int pris = 0;
    while (pris < number && pris >= 0)
        pris = common::startProcedure(*contexts, "Autre_Fenetre");
    ASSERT_EQ(pris, number);
    ASSERT_TRUE(attendre([&] { return contexts->find(number) && contexts->find(number)->window(); }));
    bar->EXECUTEACTION(bar->id("TIERS"), bar->id("TIERS:AJOUTER"), 1, 0);
    QTest::qWait(50);
    EXPECT_EQ(gAjouts, 1) << "the newcomer got nothing";

    // "Outils et impressions" closes the lists and its window becomes the
    // one the tasks reach; "Fermer" collapses the group.
    ProcedureSubstitute outils("MENU_OUTILS_IMPRESSIONS",
                               [](rt::Context &ctx) { return listeFactice(ctx, "MENU_OUTILS_IMPRESSIONS"); });
    ProcedureSubstitute lignes("Affiche_LignesComptabilite",
                               [](rt::Context &ctx) { return listeFactice(ctx, "Affiche_LignesComptabilite"); });
    bar->EXECUTEACTION(bar->id("COMPTA"), 0, 1, 0);
    ASSERT_TRUE(attendre([] { return fenetreOuverte("Affiche_LignesComptabilite") != nullptr; }));
    bar->EXECUTEACTION(bar->id("COMPTA"), bar->id("COMPTA:OUTILS_ET_IMPRESSIONS"), 1, 0);
    ASSERT_TRUE(attendre([] { 
        return fenetreOuverte("MENU_OUTILS_IMPRESSIONS") && !fenetreOuverte("Affiche_LignesComptabilite");
    }));
    EXPECT_EQ(bar->FILLETHREAD.context()->name(), "MENU_OUTILS_IMPRESSIONS");
    EXPECT_FALSE(bar->GETHDR(bar->id("COMPTA"))->ISEXPANDED);
    bar->EXECUTEACTION(bar->id("COMPTA"), bar->id("COMPTA:AJOUTER"), 1, 0);
    ASSERT_TRUE(attendre([] { return gAjouts == 2; }));
}

// Closing: the launcher when it is there (marker left), else the marker set
// and the breeding program started.
TEST_F(InvoicingFrame, ClosingHandsBack)
{
    struct Case {
        bool lanceur;
    } cases[] = {{true}, {false}};
    for (const Case &c : cases) {
        remettre(true);
        parametrer([](Table &zmx) { zmx.setInteger("FLAG_OUVERTURE", common::FLAG_OUVERTURE_LIBRE); });
        // A start needs the marker: it is set again just after the frame read it.
        parametrer([](Table &zmx) { zmx.setInteger("FLAG_OUVERTURE", common::FLAG_OUVERTURE_POSE); });
        const QString lanceur = c.lanceur ? programmeFactice(folder, "zemblaunch") : QString();
        if (!c.lanceur)
            QFile::remove(folder.file("zemblaunch"));
        const QString elevage = programmeFactice(folder, "zembkennel");
        QFile::remove(elevage);
        FenetreFacturation *frame = ouvrirCadre();
        ASSERT_NE(frame, nullptr);
        parametrer([](Table &zmx) { zmx.setInteger("FLAG_OUVERTURE", common::FLAG_OUVERTURE_LIBRE); });
        frame->commande("?EXIT")->trigger();
        ASSERT_TRUE(attendre([&] { return contexts->count() == 0; }));
        if (c.lanceur) {
            EXPECT_TRUE(attendre([&] { return QFile::exists(lanceur); }));
            rt::db::TableSet set;
            EXPECT_EQ(common::lireMarqueOuverture(set[common::PROPRIETAIRES()]), common::FLAG_OUVERTURE_LIBRE)
                << "the marker left as it was";
            QFile::remove(lanceur);
        } else {
            EXPECT_TRUE(attendre([&] { return QFile::exists(elevage); }));
            rt::db::TableSet set;
            EXPECT_EQ(common::lireMarqueOuverture(set[common::PROPRIETAIRES()]), common::FLAG_OUVERTURE_POSE);
        }
    }
}

// The way back with a file in place of the copies' folder: told once, by
// the invoicing program (its start's box, or, when the file came later, the
// breeding program's start), never again by the breeding program it hands
// back to. (The routes from the breeding program: tests/kennel.)
TEST(Handover, AFileInPlaceOfTheCopiesFolderIsToldInOneBoxOnTheWayBack)
{
    testsupport::expectToldInOneBox({"back to the breeding program", "zembkennel",
                                     [] { EXPECT_EQ(invoicing::rendreLaMain(), QString()); }, "Dossier de données"});
}

// The program itself, on a folder with the breeding data and the marker:
// it gets past the guard (its containers are made) and ends cleanly.
TEST(InvoicingProgram, StartsOnAPreparedFolderAndEndsCleanly)
{
    DataFolder folder;
    {
        rt::db::TableSet set;
        Table &zmx = set[common::PROPRIETAIRES()];
        ASSERT_EQ(zmx.open(), 0);
        common::EnregistrementParametres p(zmx);
        ASSERT_EQ(p.lire(), 0);
        zmx.setText("FLAG_ACCEPTATION", "1");
        ASSERT_EQ(common::poserMarqueurOuverture(p), 0);
    }
    programmeFactice(folder, "zembkennel");
    qputenv("ZK_AUTOCLOSE", "1");
    const rt::proc::Result r = rt::proc::runAndWait(QStringLiteral(ZK_ZEMBINVOICE), {}, folder.path(), 60000);
    qunsetenv("ZK_AUTOCLOSE");
    EXPECT_TRUE(r.started) << r.error.toStdString();
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(QFile::exists(folder.file("Fichiers/Compta.tps")));
    EXPECT_TRUE(QFile::exists(folder.file("Fichiers/Facturation.tps")));
}

TEST(InvoicingStatusText, WeekdayAndDate)
{
    struct Case {
        QDate date;
        const char *text;
    } cases[] = {{rt::date::toQDate(76340), "Vendredi, 01/01/2010"},
                 {QDate(2010, 1, 3), "Dimanche, 03/01/2010"},
                 {QDate(2026, 12, 14), "Lundi, 14/12/2026"}};
    for (const Case &c : cases)
        EXPECT_EQ(common::texteZoneJour(c.date), QString::fromUtf8(c.text));
    EXPECT_EQ(common::texteZoneHeure(QTime(9, 5, 7)), QString("09:05:07"));
}

// The year in use, the fiscal year taken and the records created.
TEST(InvoicingFiscalYear, TheYearTakenAndWhatIsCreated)
{
    struct Case {
        const char *what;
        bool fiscalite;
        const char *annee; // FSC:DERNIEREXERCICEUTILISE
        std::vector<int> exercices;
        int attendue;
    } cases[] = {
        {"blank: today's year", true, "", {2025, 2026, 2027}, 2026},
        {"2011 with only 2010 and 2012: 2012", true, "2011", {2010, 2012}, 2012},
        {"no fiscal year at all: today's created", true, "2011", {}, 2026},
        {"no company settings: created", false, "", {2026}, 2026},
    };
    const QDate today(2026, 12, 13);
    for (const Case &c : cases) {
        DataFolder folder;
        ASSERT_EQ(common::creerDonneesGestion(), 0);
        rt::db::TableSet set;
        KennelData data(set);
        if (c.fiscalite)
            data.row(common::FISCALITE(), {{"ID", 1}, {"DERNIEREXERCICEUTILISE", c.annee}, {"NBCOPIES", 2}});
        for (int annee : c.exercices)
            data.row(common::EXERCICESCOMPTABLES(),
                     {{"ANNEE", annee}, {"DATEDEBUT", rt::date::fromYmd(annee, 1, 1)},
                      {"DATEFIN", rt::date::fromYmd(annee, 12, 31)}, {"DERNIERNUMEROPIECE", annee - 2000},
                      {"JOURNALVENTE", QString("V%1").arg(annee % 100)}});
        for (const auto *d : {&common::FISCALITE(), &common::EXERCICESCOMPTABLES()})
            if (!set[*d].isOpen()) {
                ASSERT_EQ(set[*d].open(), 0);
            }
        EXPECT_EQ(invoicing::lireFiscaliteEtExercice(set, today), QString()) << c.what;
        EXPECT_EQ(invoicing::DERNIEREXERCICEUTILISE, c.attendue) << c.what;
        EXPECT_EQ(invoicing::DATE_DEBUT, rt::date::fromYmd(c.attendue, 1, 1)) << c.what;
        EXPECT_EQ(invoicing::DATE_FIN, rt::date::fromYmd(c.attendue, 12, 31)) << c.what;
        if (!c.exercices.empty()) {
            EXPECT_EQ(invoicing::DERNIERNUMEROPIECE, c.attendue - 2000) << c.what;
            EXPECT_EQ(invoicing::JOURNALVENTE, QString("V%1").arg(c.attendue % 100)) << c.what;
        }
        EXPECT_EQ(set[common::FISCALITE()].records(), 1) << c.what;
        EXPECT_GE(set[common::EXERCICESCOMPTABLES()].records(), 1) << c.what;
    }
    EXPECT_EQ(invoicing::anneeUtilisee(" 2011", 2026), 2011);
    EXPECT_EQ(invoicing::anneeUtilisee("ab", 2026), 2026);
}
