#include "kennel/animal/maj_reproducteurs.h"
#include "kennel/frame/about.h"
#include "kennel/frame/identity_form.h"
#include "kennel/frame/kennel_program.h"
#include "kennel/frame/main_frame.h"
#include "kennel/frame/reindex_erase.h"
#include "kennel/frame/side_menu.h"
#include "kennel/pedigree/pedigree_fenetres.h"
#include "kennel/stock/affiche_reproducteurs.h"

#include "common/frame/frame_services.h"
#include "common/program_globals.h"
#include "common/window_placement.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"

#include "runtime/context.h"
#include "runtime/date.h"
#include "runtime/desktop.h"
#include "runtime/ini.h"
#include "runtime/instance.h"
#include "runtime/list/picker.h"
#include "runtime/paths.h"
#include "runtime/storage/connection.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include "tests/support/communes_livrees.h"
#include "tests/support/data_folder.h"
#include "tests/support/help_pages.h"
#include "tests/support/keys.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/procedure_substitute.h"
#include "tests/support/program_folder.h"
#include "tests/support/qt_print.h"
#include "tests/support/small_screen.h"
#include "tests/support/wait.h"
#include "tests/support/x11_frames.h"
#include "tests/support/second_process.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

using kennel::FenetrePrincipale;
using kennel::OUTLOOKBAR1;
using rt::db::Table;
using testsupport::ProcedureSubstitute;

namespace {

int gAccueils = 0;
rt::Task<> accueilFactice(rt::Context &)
{
    ++gAccueils;
    co_return;
}
rt::Task<> rien(rt::Context &) { co_return; }

struct Appel {
    QString procedure;
    int context;
};
std::vector<Appel> gAppels;
rt::Task<> enregistrer(rt::Context &ctx, QString procedure)
{
    gAppels.push_back({procedure, ctx.number()});
    co_return;
}
common::Procedure enregistreur(const QString &procedure)
{
    return [procedure](rt::Context &ctx) { return enregistrer(ctx, procedure); };
}

// A list window as the side bar's lists are: its insert button is pressed
// by the add event; counts its presses and the closes the user made.
int gInserts = 0;
int gFermetures = 0;
rt::Task<> listeFactice(rt::Context &ctx)
{
    QWidget window;
    window.setObjectName(QStringLiteral("listeFactice"));
    auto *insert = new QPushButton(QStringLiteral("Insérer"), &window);
    insert->setObjectName(QStringLiteral("?INSERTREPRODUCTEURS"));
    QObject::connect(insert, &QPushButton::clicked, [] { ++gInserts; });
    rt::onPosted(&window, [insert](int number) {
        if (number != rt::event::Add)
            return false;
        insert->click();
        return true;
    });
    co_await ctx.run(window);
    ++gFermetures;
}

bool attendre(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 3000); }

// The stand-in list's window once it shows, or null.
QWidget *listeOuverte()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("listeFactice") && w->isVisible())
            return w;
    return nullptr;
}

// An executable of the suite beside the program: a script that leaves a mark.
QString programmeFactice(const testsupport::TempProgramFolder &folder, const QString &name)
{
    const QString path = folder.file(name);
    QFile script(path);
    script.open(QIODevice::WriteOnly);
    script.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/" + name.toUtf8() + ".demarre\"\n");
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner);
    return folder.file(name + QStringLiteral(".demarre"));
}

// The windows a screen below 1280 by 800 makes smaller than they ask, each
// fitted its own way, and how the user closes each. "Liste des tiers": its
// widest list gives up width, then it widens as it fills (1024 by 768), its
// contents scroll (800 by 600); "Liste des soins": narrowed beside the side
// bar, then widening (1024), scrolling (800); "Liste des reproducteurs":
// narrowed and lowered, widening as it fills (800); the animal form: its
// contents scroll; the entry form: lowered (1024), scrolling (800).
enum class Fermeture { BoutonFermer, CaseDeFermeture, TacheFermer };
struct FenetreAjustee {
    const char *groupe;
    const char *tache; // the side bar's task that opens it over its group's list; none: the list
    const char *titre, *section;
    Fermeture fermeture;
    const char *question = nullptr; // asked as it closes, answered Yes
};
const FenetreAjustee kFenetresAjustees[] = {
    {"TIERS", nullptr, "Liste des tiers", "Affiche_Tiers", Fermeture::BoutonFermer},
    {"TIERS", nullptr, "Liste des tiers", "Affiche_Tiers", Fermeture::CaseDeFermeture},
    {"LIVRE_SANITAIRE", nullptr, "Liste des soins", "Affiche_Soins", Fermeture::CaseDeFermeture},
    {"REPRODUCTEURS", nullptr, "Liste des reproducteurs", "Affiche_Reproducteurs", Fermeture::TacheFermer},
    {"REPRODUCTEURS", "AJOUTER", "Ajout d'un enregistrement", "MAJ_Reproducteurs", Fermeture::CaseDeFermeture,
     "Voulez-vous vraiment annuler ?"},
    {"LIVRE_ES", "ENTREES", "Ajout d'une entrée.", "MAJ_LivreES", Fermeture::TacheFermer},
};

// The size the window of that section saved.
QSize tailleEnregistree(const char *section)
{
    const rt::IniFile ini(common::kKennelIni);
    const QString s = QString::fromLatin1(section);
    return {ini.value(s, QStringLiteral("Width")).toInt(), ini.value(s, QStringLiteral("Height")).toInt()};
}

std::string enTexte(const QSize &size) { return std::to_string(size.width()) + 'x' + std::to_string(size.height()); }

// The size each of those windows saved, by its section.
std::map<std::string, std::string> taillesEnregistrees()
{
    std::map<std::string, std::string> sizes;
    for (const FenetreAjustee &f : kFenetresAjustees)
        sizes[f.section] = enTexte(tailleEnregistree(f.section));
    return sizes;
}

class KennelFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        gAccueils = gInserts = gFermetures = 0;
        gAppels.clear();
        common::TEST = 0;
    }
    void TearDown() override { contexts.reset(); }

    // The breeding data of an installed kennel, with fields of the settings
    // record set by change.
    void installer(const std::function<void(Table &)> &change = {})
    {
        ASSERT_EQ(common::creerDonneesElevage(), 0);
        rt::db::TableSet set;
        Table &zmx = set[common::PROPRIETAIRES()];
        ASSERT_EQ(zmx.open(), 0);
        common::EnregistrementParametres parametres(zmx);
        ASSERT_EQ(parametres.lire(), 0);
        zmx.setText(QStringLiteral("TITRE"), QStringLiteral("Elevage du Val"));
        zmx.setText(QStringLiteral("NUM_VERSION"), QStringLiteral("6.53"));
        if (change)
            change(zmx);
        ASSERT_EQ(parametres.ecrire(), 0);
        zmx.close();
    }

    rt::db::Record parametres()
    {
        rt::db::TableSet set;
        Table &zmx = set[common::PROPRIETAIRES()];
        EXPECT_EQ(zmx.open(), 0);
        common::EnregistrementParametres p(zmx);
        EXPECT_EQ(p.lire(), 0);
        rt::db::Record record = zmx.record();
        zmx.close();
        return record;
    }

    void lancerMain()
    {
        contexts->start([](rt::Context &ctx) { return kennel::Main(ctx); }, QStringLiteral("Main"));
    }

    // Starts the frame and waits until it and its side bar are open.
    FenetrePrincipale *ouvrirCadre()
    {
        lancerMain();
        // The start shows the frame in one turn of the event loop, however
        // long it takes; the frame starts its side bar in the next turns.
        const auto cadre = [] {
            auto *frame = FenetrePrincipale::courante();
            return frame && frame->isVisible();
        };
        const auto barreOuverte = [] {
            auto *frame = FenetrePrincipale::courante();
            return frame && barre(frame) && barre(frame)->isVisible();
        };
        const bool open = testsupport::waitStepByStep({cadre, barreOuverte});
        // The welcome window's stand-in has come and gone.
        attendre([this] { return contexts->count() == 2; });
        EXPECT_TRUE(open);
        return FenetrePrincipale::courante();
    }

    // The frame shown where the window manager draws it (as Qt has it: the
    // windows opened beside its side bar are placed from it), on an
    // installed kennel with a male and a female.
    FenetrePrincipale *ouvrirCadreAvecUnCouple()
    {
        installer();
        {
            rt::db::TableSet set;
            testsupport::KennelData data(set);
            data.animal({.id = 1, .nom = "Ulysse", .sexe = "M", .race = "Beagle"});
            data.animal({.id = 2, .nom = "Bella", .sexe = "F", .race = "Beagle"});
            for (rt::db::Table *t : set.openTables())
                t->close();
        }
        FenetrePrincipale *frame = ouvrirCadre();
        return frame && testsupport::qtSeesTheDrawnFrame(frame) ? frame : nullptr;
    }

    // The shown window of that title, once it shows; null when none does.
    static QWidget *fenetreTitree(const QString &title)
    {
        QWidget *w = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            for (QWidget *t : QApplication::topLevelWidgets())
                if (t->isVisible() && t->windowTitle() == title)
                    w = t;
            return w != nullptr;
        })) << title.toStdString();
        return w;
    }

    // Opens the window from the side bar, shows it to `vue` once it is laid
    // out and filled, and closes it as the user does.
    void ouvrirEtFermer(OUTLOOKBAR1 *bar, const FenetreAjustee &f,
                        const std::function<void(QWidget *, const FenetreAjustee &)> &vue)
    {
        SCOPED_TRACE(f.titre);
        const QString group = QString::fromLatin1(f.groupe);
        bar->EXECUTEACTION(bar->id(group), 0, 1, 0);
        if (f.tache)
            bar->EXECUTEACTION(bar->id(group), bar->id(group + u':' + QString::fromLatin1(f.tache)), 1, 0);
        QPointer<QWidget> w = fenetreTitree(QString::fromUtf8(f.titre));
        ASSERT_NE(w, nullptr);
        QTest::qWait(300); // laid out as shown, its rows read
        vue(w, f);
        testsupport::MessageAnswers answers;
        if (f.question)
            answers.answer(rt::msg::Yes, QString::fromUtf8(f.question));
        switch (f.fermeture) {
        case Fermeture::BoutonFermer:
            for (QPushButton *b : w->findChildren<QPushButton *>())
                if (b->text() == QStringLiteral("Fermer"))
                    b->click();
            break;
        case Fermeture::CaseDeFermeture:
            w->close();
            break;
        case Fermeture::TacheFermer:
            break;
        }
        ASSERT_TRUE(f.fermeture == Fermeture::TacheFermer || attendre([&] { return !w || !w->isVisible(); }));
        // The group's "Fermer" closes what is left: the list under the form.
        bar->EXECUTEACTION(bar->id(group), bar->id(group + QStringLiteral(":FERMER")), 1, 0);
        ASSERT_TRUE(attendre([&] { return contexts->count() == 2; }));
    }

    static OUTLOOKBAR1 *barre(FenetrePrincipale *frame)
    {
        return frame->hoteMenuGauche()->findChild<OUTLOOKBAR1 *>();
    }

    template <class W>
    static W *fenetre()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<W *>(w); found && found->isVisible())
                return found;
        return nullptr;
    }

    testsupport::TempProgramFolder folder;
    // The start puts these few towns in: the shipped list is the towns
    // tests' (tests/common/communes_livrees_test.cpp).
    testsupport::PetiteListeCommunes communes;
    ProcedureSubstitute accueil{QStringLiteral("Accueil"),
                                [](rt::Context &ctx) { return accueilFactice(ctx); }};
    ProcedureSubstitute sauvegarde{QStringLiteral("LANCESAUVEGARDEAUTOMATIQUE"),
                                   [](rt::Context &ctx) { return rien(ctx); }};
    std::unique_ptr<rt::Contexts> contexts = std::make_unique<rt::Contexts>();
};

QPoint centre(const common::BarRect &r) { return QPoint((r.LEFT + r.RIGHT) / 2, (r.TOP + r.BOTTOM) / 2); }

} // namespace

TEST(KennelStart, ASecondInstanceIsRefusedWithTheMessage)
{
    const QString name = QStringLiteral("ZEMBKENNEL-ESSAI-%1.EXE").arg(QCoreApplication::applicationPid());
    rt::instance::UniqueLock first(name);
    ASSERT_TRUE(first.acquire());
    {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, QStringLiteral("Une instance de cette application||est déjà ouverte!"));
        EXPECT_FALSE(common::verifierInstanceUnique(name));
        ASSERT_EQ(answers.shown().size(), 1u);
        EXPECT_EQ(answers.shown()[0].caption, QStringLiteral("ATTENTION"));
        EXPECT_TRUE(first.held()) << "the first instance goes on";
    }
    first.release();
    EXPECT_TRUE(common::verifierInstanceUnique(name));
    rt::instance::endUnique();
}

TEST_F(KennelFrame, FirstStartAsksTheIdentityOnceCreatesTheDataThenGoesStraightToTheFrame)
{
    lancerMain();
    ASSERT_TRUE(attendre([this] { return fenetre<kennel::FicheIdentite>() != nullptr; }));
    auto *fiche = fenetre<kennel::FicheIdentite>();
    testsupport::expectNothingClipped(fiche);
    auto *enregistrer = [&] {
        for (auto *b : fiche->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Enregistrer"))
                return b;
        return static_cast<QPushButton *>(nullptr);
    }();
    ASSERT_NE(enregistrer, nullptr);
    {
        // The kennel's name is required; what was typed stays.
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, QStringLiteral("Indiquez le nom de l'élevage."));
        fiche->saisie("AFFIXE")->setText(QStringLiteral("du Val d'Or"));
        enregistrer->click();
        EXPECT_TRUE(fiche->isVisible());
        EXPECT_EQ(fiche->saisie("AFFIXE")->text(), QStringLiteral("du Val d'Or"));
    }
    {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, QStringLiteral("ne peut pas être enregistré"));
        fiche->saisie("TITRE")->setText(QStringLiteral("Elevage ✓"));
        enregistrer->click();
        EXPECT_TRUE(fiche->isVisible());
    }
    {
        // A phone as the third parties' form takes it: 10 or 12 digits.
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, QStringLiteral("« Téléphone fixe » : 10 ou 12 chiffres attendus"));
        fiche->saisie("TITRE")->setText(QStringLiteral("Elevage du Val d'Or"));
        fiche->saisie("TELEPHONE_FIXE")->setText(QStringLiteral("01 34 56"));
        enregistrer->click();
        EXPECT_TRUE(fiche->isVisible());
        EXPECT_EQ(fiche->saisie("TELEPHONE_FIXE")->text(), QStringLiteral("01 34 56"));
    }
    {
        // The numbers and codes take the French top row's digits, as in every
        // form; with Shift, a phone and the SIRET hold only digits and take
        // them, the postcode and the breeder number are codes and take the
        // row's own characters.
        const QString row = QString::fromUtf8("&é\"'(-è_çà");
        for (const char *champ : {"CP", "TELEPHONE_FIXE", "FAX", "NUM_SIRET", "NUM_ELEVEUR"}) {
            SCOPED_TRACE(champ);
            const bool code = qstrcmp(champ, "CP") == 0 || qstrcmp(champ, "NUM_ELEVEUR") == 0;
            QLineEdit *saisie = fiche->saisie(champ);
            for (const bool shift : {false, true}) {
                saisie->clear();
                saisie->setFocus();
                for (const int k : {5, 8, 9, 0, 2}) // - ç à & "
                    testsupport::typeKey(saisie, shift ? testsupport::frenchTopRowKeyShifted(k)
                                                       : testsupport::frenchTopRowKey(k));
                const QString want = shift && code ? QString::fromUtf8("-çà&\"") : QStringLiteral("69013");
                EXPECT_EQ(saisie->text().toStdString(), want.toStdString()) << (shift ? "with Shift" : "unshifted");
            }
            saisie->clear();
        }
    }
    {
        // A code never keeps the row's characters Shift types there: the
        // postcode refuses them as it is left, the breeder number at
        // Enregistrer, each naming its label; the typing stays.
        testsupport::MessageAnswers answers;
        const auto typeWithShift = [](QLineEdit *saisie, const QString &digits) {
            saisie->clear();
            saisie->setFocus(Qt::MouseFocusReason);
            for (const QChar d : digits)
                testsupport::typeKey(saisie, testsupport::frenchTopRowKeyShifted((d.digitValue() + 9) % 10));
        };
        QLineEdit *cp = fiche->saisie("CP");
        typeWithShift(cp, QStringLiteral("29000"));
        EXPECT_EQ(cp->text().toStdString(), "éçààà");
        answers.answer(rt::msg::Ok, QString::fromUtf8("Code postal : le caractère « é » n'est pas admis ici. Tapez "
                                                      "les chiffres sur la rangée du haut sans la touche Maj"));
        testsupport::typeKey(cp, {Qt::Key_Tab, Qt::NoModifier, 23, QStringLiteral("\t")});
        EXPECT_TRUE(attendre([&] { return answers.shown().size() == 1; }));
        EXPECT_TRUE(attendre([&] { return QApplication::focusWidget() == cp; })) << "the focus back";
        EXPECT_EQ(cp->text().toStdString(), "éçààà");
        cp->setText(QStringLiteral("29000"));
        QLineEdit *numero = fiche->saisie("NUM_ELEVEUR");
        typeWithShift(numero, QStringLiteral("29"));
        answers.answer(rt::msg::Ok, QString::fromUtf8("N° d'éleveur : le caractère « é » n'est pas admis ici."));
        fiche->saisie("TITRE")->setText(QStringLiteral("Elevage du Val d'Or"));
        enregistrer->click();
        EXPECT_TRUE(fiche->isVisible());
        EXPECT_EQ(numero->text().toStdString(), "éç");
        numero->clear();
        cp->clear();
    }
    EXPECT_FALSE(QFile::exists(folder.file("Fichiers/Reprod.tps"))) << "nothing before the answer";
    fiche->saisie("TELEPHONE_FIXE")->setText(QStringLiteral("01 34 56 78 90"));
    fiche->saisie("TELEPHONE_MOBILE")->setText(QStringLiteral("0612345678"));
    fiche->saisie("TITRE")->setText(QStringLiteral("Elevage du Val d'Or"));
    fiche->saisie("NOM_RESPONSABLE")->setText(QStringLiteral("Martin"));
    fiche->saisie("VILLE")->setText(QStringLiteral("Mâcon"));
    enregistrer->click();
    // The data files are made and every town of France loaded first: on a
    // machine busy with other work that takes more than a window's opening.
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return FenetrePrincipale::courante() && FenetrePrincipale::courante()->isVisible(); }, 30000));

    for (const rt::db::TableDecl *decl : common::tablesElevage()) {
        if (decl == &common::AGENDA())
            continue;
        rt::db::TableSet set;
        EXPECT_EQ(set[*decl].open(), 0) << decl->label().toStdString();
    }
    const rt::db::Record zmx = parametres();
    EXPECT_EQ(zmx.text("TITRE"), QStringLiteral("Elevage du Val d'Or"));
    EXPECT_EQ(zmx.text("AFFIXE"), QStringLiteral("du Val d'Or"));
    EXPECT_EQ(zmx.text("VILLE"), QStringLiteral("Mâcon"));
    EXPECT_EQ(zmx.text("TELEPHONE_FIXE"), QStringLiteral("01 34 56 78 90")); // as typed
    EXPECT_EQ(zmx.text("TELEPHONE_MOBILE"), QStringLiteral("0612345678"));
    EXPECT_EQ(zmx.text("NUM_VERSION"), QStringLiteral("6.53"));
    EXPECT_EQ(common::TITULAIRE_AFFIXE, QStringLiteral("du Val d'Or"));
    // The towns of France came with the new data.
    EXPECT_EQ(testsupport::texts(common::COMMUNES(), QStringLiteral("VILLE")),
              QStringList({QStringLiteral("LYON"), QStringLiteral("LYON 3E"), QStringLiteral("AJACCIO")}));

    // The second start asks nothing.
    contexts = std::make_unique<rt::Contexts>();
    ASSERT_NE(ouvrirCadre(), nullptr);
    EXPECT_EQ(fenetre<kennel::FicheIdentite>(), nullptr);
}

namespace {

// What the erase of the breeding data leaves, table by table: the rows with
// the fields that tell them apart.
std::map<QString, QStringList> donneesDeDepart()
{
    std::map<QString, QStringList> lignes;
    for (const rt::db::TableDecl *d : kennel::tablesEffacees()) {
        rt::db::TableSet set;
        Table &t = set[*d];
        EXPECT_EQ(t.open(), 0) << d->label().toStdString();
        QStringList &rows = lignes[d->label()];
        t.set(-1);
        while (t.next() == 0) {
            QStringList valeurs;
            for (const char *champ : {"ID", "DATECREATION"})
                if (d->fieldIndex(QString::fromLatin1(champ)) >= 0)
                    valeurs << QString::number(t.integer(QString::fromLatin1(champ)));
            for (const char *champ : {"CODE", "LIBELLE", "NOM", "PRENOM", "AFFIXE", "VILLE", "PRODUCTEUR",
                                      "PROPRIETAIRE", "CLIENT"})
                if (d->fieldIndex(QString::fromLatin1(champ)) >= 0)
                    valeurs << t.text(QString::fromLatin1(champ)).trimmed();
            rows << valeurs.join('|');
        }
    }
    return lignes;
}

} // namespace

TEST_F(KennelFrame, AFirstStartLeavesTheDataAsAnEraseOfTheBreedingDataDoes)
{
    ASSERT_TRUE(rt::paths::ensureDataFolders());
    lancerMain();
    ASSERT_TRUE(attendre([this] { return fenetre<kennel::FicheIdentite>() != nullptr; }));
    auto *fiche = fenetre<kennel::FicheIdentite>();
    fiche->saisie("TITRE")->setText(QStringLiteral("Elevage du Val d'Or"));
    fiche->saisie("AFFIXE")->setText(QStringLiteral("du Val d'Or"));
    fiche->saisie("NOM_RESPONSABLE")->setText(QStringLiteral("Martin"));
    fiche->saisie("VILLE")->setText(QStringLiteral("Mâcon"));
    fiche->accept();
    ASSERT_TRUE(attendre([] { return FenetrePrincipale::courante() && FenetrePrincipale::courante()->isVisible(); }));
    const std::map<QString, QStringList> premier = donneesDeDepart();
    const QString aujourdhui = QString::number(rt::date::today());
    EXPECT_EQ(premier.at("TIERS"), (QStringList{"1|" + aujourdhui + "|Martin||du Val d'Or|Mâcon|1|1|0",
                                                "2|" + aujourdhui + "|VETERINAIRE||||0|0|0"}));
    EXPECT_EQ(premier.at("AFFIXES"), QStringList{""});
    EXPECT_EQ(premier.at("TYPEVACCINS"), (QStringList{"|", "R|Rage"}));
    EXPECT_TRUE(premier.at("RACES").isEmpty());

    // The same as the erase leaves them.
    contexts.reset();
    {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Yes, QStringLiteral("Effacement définitif"))
            .answer(rt::msg::Ok, QStringLiteral("Effacement des fichiers terminé"));
        contexts = std::make_unique<rt::Contexts>();
        ASSERT_GT(common::startProcedure(*contexts, QStringLiteral("RAZ_DONNEES")), 0);
        ASSERT_TRUE(attendre([this] { return contexts->count() == 0; }));
    }
    EXPECT_EQ(donneesDeDepart(), premier);
}

TEST_F(KennelFrame, AFirstStartCancelledCreatesNothingAndEnds)
{
    lancerMain();
    ASSERT_TRUE(attendre([this] { return fenetre<kennel::FicheIdentite>() != nullptr; }));
    fenetre<kennel::FicheIdentite>()->reject();
    ASSERT_TRUE(attendre([this] { return contexts->count() == 0; }));
    EXPECT_FALSE(QFile::exists(folder.file("Fichiers/Reprod.tps")));
}

TEST_F(KennelFrame, DataWithoutSettingsRecordStopsWithTheStartMessage)
{
    ASSERT_EQ(common::creerDonneesElevage(), 0);
    {
        rt::db::TableSet set;
        Table &zmx = set[common::PROPRIETAIRES()];
        ASSERT_EQ(zmx.open(), 0);
        ASSERT_EQ(zmx.empty(), 0);
    }
    testsupport::MessageAnswers answers;
    QString failure;
    QObject::connect(contexts.get(), &rt::Contexts::procedureFailed, [&](int, const QString &what) { failure = what; });
    lancerMain();
    ASSERT_TRUE(attendre([&] { return !failure.isEmpty(); }));
    EXPECT_TRUE(failure.contains(QStringLiteral(" Next / Initialize Main Fichiers\\Reprod\\!Proprios.tps")))
        << failure.toStdString();
}

// A data file gone from an installed kennel while no automatic backup set
// holds a copy is named when a window first needs it, and made empty only on
// the user's word: No makes nothing and ends (message 22), Yes makes it
// empty and the register opens on it.
TEST_F(KennelFrame, ADataFileGoneWithoutAnyBackupSetIsNamedAndMadeEmptyOnlyOnYes)
{
    installer();
    // The set-up's connection lets go of the file, as a program started
    // afterwards never held it.
    ASSERT_TRUE(rt::db::Connection::forThisThread()->releaseFiles().ok());
    ASSERT_TRUE(QFile::remove(folder.file("Fichiers/LivreES.tps")));
    ASSERT_FALSE(QDir(folder.file("Sauvegardes")).exists() &&
                 !QDir(folder.file("Sauvegardes")).entryList(QDir::Files).isEmpty());
    for (const bool oui : {false, true}) {
        SCOPED_TRACE(oui);
        contexts = std::make_unique<rt::Contexts>();
        QString failure;
        QObject::connect(contexts.get(), &rt::Contexts::procedureFailed,
                         [&](int, const QString &what) { failure = what; });
        ASSERT_NE(ouvrirCadre(), nullptr);
        testsupport::MessageAnswers answers;
        answers.answer(oui ? rt::msg::Yes : rt::msg::No, QStringLiteral("Fichiers\\LivreES.tps est introuvable"));
        if (!oui)
            answers.answer(rt::msg::Ok); // message 22: nothing made, the end
        ASSERT_NE(common::startProcedure(*contexts, QStringLiteral("Affiche_LivreES")), 0);
        if (oui) {
            // The register's list opens on the file made empty.
            ASSERT_TRUE(attendre([this] {
                return contexts->count() == 3 && QFile::exists(folder.file("Fichiers/LivreES.tps"));
            }));
        } else {
            ASSERT_TRUE(attendre([&] { return !failure.isEmpty(); }));
            EXPECT_TRUE(failure.contains(QStringLiteral("Erreur création fichier"))) << failure.toStdString();
            EXPECT_FALSE(QFile::exists(folder.file("Fichiers/LivreES.tps")));
        }
        ASSERT_FALSE(answers.shown().empty());
        EXPECT_EQ(answers.shown()[0].caption, QString::fromUtf8("Fichier de données introuvable"));
        EXPECT_TRUE(answers.shown()[0].text.contains(
            QString::fromUtf8("Aucune sauvegarde automatique n'en contient de copie")));
        EXPECT_TRUE(answers.shown()[0].text.contains(QString::fromUtf8("Voulez-vous créer LivreES.tps vide ?")));
        contexts.reset();
    }
    rt::db::TableSet set;
    Table &les = set[common::LIVREES()];
    ASSERT_EQ(les.open(), 0);
    EXPECT_EQ(les.records(), 0);
}

TEST_F(KennelFrame, TheHandOverMarkerFoundIsClearedAndSkipsTheWelcomeWindow)
{
    struct Cas {
        quint8 marqueur;
        int accueils;
    };
    for (const Cas &cas : {Cas{common::FLAG_OUVERTURE_POSE, 0}, Cas{common::FLAG_OUVERTURE_LIBRE, 1},
                           Cas{1, 1}}) {
        SCOPED_TRACE(int(cas.marqueur));
        gAccueils = 0;
        contexts = std::make_unique<rt::Contexts>();
        installer([&](Table &t) { t.setInteger(QStringLiteral("FLAG_OUVERTURE"), cas.marqueur); });
        ASSERT_NE(ouvrirCadre(), nullptr);
        QTest::qWait(50);
        EXPECT_EQ(gAccueils, cas.accueils);
        if (cas.marqueur == common::FLAG_OUVERTURE_POSE) {
            EXPECT_EQ(parametres().integer("FLAG_OUVERTURE"), 0);
        }
        EXPECT_GE(common::THREAD_SIDEPANEL, 2);
        contexts.reset();
    }
}

TEST_F(KennelFrame, StartUpCopiesTheSettingsAndStampsTheVersion)
{
    installer([](Table &t) {
        t.setText(QStringLiteral("NUM_VERSION"), QStringLiteral("6.40"));
        t.setText(QStringLiteral("AFFIXE"), QStringLiteral("du Val"));
        t.setText(QStringLiteral("NIVEAU_UTILISATEUR"), QStringLiteral("Expert"));
        t.setInteger(QStringLiteral("NB_UTILISATIONS"), 41);
        t.setText(QStringLiteral("PREVISUALISATION"), QStringLiteral("1"));
    });
    FenetrePrincipale *frame = ouvrirCadre();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(parametres().text("NUM_VERSION"), QStringLiteral("6.53"));
    EXPECT_EQ(common::TITULAIRE_AFFIXE, QStringLiteral("du Val"));
    EXPECT_EQ(common::FLAG_UTILISATEUR, QStringLiteral("Expert"));
    EXPECT_EQ(common::NB_UTILISATIONS, 41u);
    EXPECT_EQ(common::SKIP_PREVISUALISATION, QStringLiteral("1"));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("ZEMB-Elevage 6.53  (Niveau utilisateur : Expert)"));
    // Never smaller than 60 by 130 dialog units; nothing cut in it nor in
    // its side bar.
    const QSize floor = rt::win::dialogUnits(frame, 60, 130);
    EXPECT_GE(frame->minimumWidth(), floor.width());
    EXPECT_GE(frame->minimumHeight(), floor.height());
    testsupport::expectNothingClipped(frame);
    // Not the developer level: the owner links are greyed and "Chemin" hidden.
    EXPECT_FALSE(frame->commande("?FICHIERSLIAISON")->isEnabled());
    EXPECT_FALSE(frame->commande("?UTILITAIRESCHEMIN")->isVisible());
    EXPECT_FALSE(frame->commande("?UTILITAIRESIMPRESSIONS")->isVisible());
    EXPECT_FALSE(frame->commande("?UTILITAIRESRINDEXATION")->isEnabled());

    frame->majBarreEtat(QDateTime(QDate(2024, 6, 5), QTime(14, 30, 5)));
    EXPECT_EQ(frame->zoneEtat(3)->text(), QStringLiteral("Mercredi, 05/06/2024"));
    EXPECT_EQ(frame->zoneEtat(4)->text(), QStringLiteral("14:30:05"));
}

TEST_F(KennelFrame, AnInstalledKennelWithoutTownsGetsThemAtItsNextStart)
{
    installer();
    ASSERT_EQ(testsupport::count(common::COMMUNES()), 0);
    ASSERT_NE(ouvrirCadre(), nullptr);
    EXPECT_EQ(testsupport::texts(common::COMMUNES(), QStringLiteral("LIEU")),
              QStringList({QStringLiteral("Lyon 3e Arrondissement (69)"), QString(), QStringLiteral("Ajaccio (2A)")}));
}

TEST_F(KennelFrame, TheMenusLockWhileAListIsOpenAndUnlockWhenItCloses)
{
    installer();
    ProcedureSubstitute races(QStringLiteral("Liste_Races"), [](rt::Context &ctx) { return listeFactice(ctx); });
    FenetrePrincipale *frame = ouvrirCadre();
    ASSERT_NE(frame, nullptr);
    const QStringList locked = {"?PARAMETRAGE", "?FICHIERS", "?UTILITAIRES", "?BUTTONFERMER",
                                "?BUTTONGESTIONSITEWEB", "?BUTTONPLANNING", "?BUTTONCALENDRIERSOINS",
                                "?BUTTONSIMULATEURPEDIGREE"};
    const QStringList never = {"?PROGRAMME", "?APROPOS", "?INTERNETLINK", "?INTERNETLINK:2"};
    const auto etat = [&](const QStringList &names, bool enabled) {
        for (const QString &n : names)
            EXPECT_EQ(frame->commande(n)->isEnabled(), enabled) << n.toStdString();
    };
    etat(locked, true);
    frame->commande("?FICHIERSITEM6")->trigger();
    ASSERT_TRUE(attendre([&] { return contexts->count() == 3; }));
    etat(locked, false);
    etat(never, true);

    QWidget *list = nullptr;
    ASSERT_TRUE(attendre([&] { return (list = listeOuverte()) != nullptr; }));
    list->close();
    ASSERT_TRUE(attendre([&] { return contexts->count() == 2; }));
    etat(locked, true);
    EXPECT_TRUE(frame->commande("?UTILITAIRESVIDAGEDESFICHIERS")->isEnabled());
}

TEST_F(KennelFrame, TheReproducteursHeaderStartsItsListAndAjouterPressesItsInsertButton)
{
    installer();
    ProcedureSubstitute stock(QStringLiteral("Affiche_Reproducteurs"),
                              [](rt::Context &ctx) { return listeFactice(ctx); });
    ProcedureSubstitute report(QStringLiteral("Impression_Reproducteurs"),
                               enregistreur(QStringLiteral("Impression_Reproducteurs")));
    FenetrePrincipale *frame = ouvrirCadre();
    ASSERT_NE(frame, nullptr);
    OUTLOOKBAR1 *bar = barre(frame);
    const int repro = bar->id("REPRODUCTEURS");
    ASSERT_NE(repro, 0);
    for (const common::BarHeader &h : bar->headers())
        EXPECT_FALSE(h.ISEXPANDED) << "the bar opens collapsed";
    EXPECT_FALSE(bar->GETHDR(bar->id("GESTION"))->ISVISIBLE);
    EXPECT_FALSE(bar->GETTSK(bar->id("CHIOTS"), bar->id("CHIOTS:AJOUTER"))->ISVISIBLE);

    QTest::mouseClick(bar, Qt::LeftButton, {}, centre(bar->barLayout().header(repro)->mouseRect));
    ASSERT_TRUE(attendre([&] { return contexts->count() == 3; }));
    EXPECT_TRUE(bar->GETHDR(repro)->ISEXPANDED);
    EXPECT_EQ(bar->FILLETHREAD.context()->name(), QStringLiteral("Affiche_Reproducteurs"));

    const auto cliquerTache = [&](const char *task, Qt::MouseButton button = Qt::LeftButton) {
        const common::TaskGeometry *t = bar->barLayout().task(repro, bar->id(task));
        ASSERT_NE(t, nullptr) << task;
        QTest::mouseClick(bar, button, {}, centre(t->mouseRect));
    };
    cliquerTache("REPRODUCTEURS:AJOUTER");
    ASSERT_TRUE(attendre([] { return gInserts == 1; }));

    // "Imprimer" starts the report with the left button only.
    cliquerTache("REPRODUCTEURS:IMPRIMER", Qt::RightButton);
    cliquerTache("REPRODUCTEURS:IMPRIMER");
    ASSERT_TRUE(attendre([] { return gAppels.size() == 1; }));
    EXPECT_EQ(gAppels[0].procedure, QStringLiteral("Impression_Reproducteurs"));

    // A second header click closes the first list through its own close.
    QTest::mouseClick(bar, Qt::RightButton, {}, centre(bar->barLayout().header(repro)->mouseRect));
    ASSERT_TRUE(attendre([] { return gFermetures == 1; }));
    ASSERT_TRUE(attendre([&] { return contexts->count() == 3; }));

    // "Fermer" closes the lists and collapses the groups.
    cliquerTache("REPRODUCTEURS:FERMER");
    ASSERT_TRUE(attendre([&] { return contexts->count() == 2; }));
    EXPECT_EQ(gFermetures, 2);
    EXPECT_FALSE(bar->GETHDR(repro)->ISEXPANDED);
}

// On a real X display under a window manager (run by windows_on_x11): the
// first opening of a window lies beside the side bar as the later ones do,
// not in the screen's corner over the menu, the toolbar and the side bar.
TEST_F_IN_SECOND_PROCESS(KennelFrame, OnX11TheFirstOpeningsLieBesideTheSideBar)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb")) << "run on an X display by kennel_windows_on_x11";
    FenetrePrincipale *frame = ouvrirCadreAvecUnCouple();
    ASSERT_NE(frame, nullptr);
    const int barRight = frame->hoteMenuGauche()->mapToGlobal(QPoint(frame->hoteMenuGauche()->width(), 0)).x();
    const auto besideTheBar = [&](const QString &title) {
        QWidget *w = fenetreTitree(title);
        if (!w)
            return;
        // Where the window manager first shows it, to the pixel, and it
        // stays there.
        QRect first;
        ASSERT_TRUE(testsupport::keptWhereFirstShown(w, &first)) << title.toStdString();
        EXPECT_EQ(first.left(), barRight) << title.toStdString() << " at " << first.x() << "," << first.y();
        EXPECT_GE(first.top(), 0) << title.toStdString();
        w->close();
        QTest::qWait(300);
    };

    OUTLOOKBAR1 *bar = barre(frame);
    const int repro = bar->id("REPRODUCTEURS");
    QTest::mouseClick(bar, Qt::LeftButton, {}, centre(bar->barLayout().header(repro)->mouseRect));
    besideTheBar(QStringLiteral("Liste des reproducteurs"));
    for (int i = 0; i < 2; ++i) {
        contexts->start([](rt::Context &ctx) { return kennel::Pedigree_Simulation(ctx, 1, 2); },
                        QStringLiteral("Pedigree_Simulation"));
        besideTheBar(QString::fromUtf8("Simulation pédigrée"));
    }
}

// On a real X display (run by kennel_windows_on_x11): a window closed
// maximised keeps no place and no size; it opens maximised again and,
// restored, lies where and as large as it opens where nothing is saved: the
// pedigree simulation, sized by its contents, not at a size of no window's.
TEST_F_IN_SECOND_PROCESS(KennelFrame, OnX11ASimulationSavedMaximisedRestoresToItsOpeningPlaceAndSize)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb")) << "run on an X display by kennel_windows_on_x11";
    FenetrePrincipale *frame = ouvrirCadreAvecUnCouple();
    ASSERT_NE(frame, nullptr);
    const testsupport::WindowManagerHand hand;
    const QString title = QString::fromUtf8("Simulation pédigrée");
    const auto ouvrir = [&] {
        contexts->start([](rt::Context &ctx) { return kennel::Pedigree_Simulation(ctx, 1, 2); },
                        QStringLiteral("Pedigree_Simulation"));
        return fenetreTitree(title);
    };
    // As Qt and the window manager both have it.
    const auto maximisee = [](const QWidget *w, bool maximised) {
        const std::optional<QRect> drawn = testsupport::drawnFrame(w);
        return w->isMaximized() == maximised && drawn &&
               (drawn->width() >= w->screen()->availableGeometry().width()) == maximised;
    };

    QWidget *w = ouvrir();
    ASSERT_NE(w, nullptr);
    QRect first;
    ASSERT_TRUE(testsupport::keptWhereFirstShown(w, &first));
    hand.maximise(*w);
    ASSERT_TRUE(attendre([&] { return maximisee(w, true); }));
    w->close();
    ASSERT_TRUE(attendre([&] { return contexts->count() == 2; }));
    {
        const rt::IniFile ini(common::kKennelIni);
        EXPECT_EQ(ini.value(QStringLiteral("Pedigree_Simulation"), QStringLiteral("Maximize")), QStringLiteral("Yes"));
        EXPECT_TRUE(ini.value(QStringLiteral("Pedigree_Simulation"), QStringLiteral("Width")).isEmpty());
    }

    w = ouvrir();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(attendre([&] { return maximisee(w, true); })) << "reopened, not maximised";
    hand.restore(*w);
    ASSERT_TRUE(attendre([&] { return maximisee(w, false); }));
    EXPECT_TRUE(testsupport::qtSeesTheDrawnFrame(w));
    const QRect restored = testsupport::drawnFrame(w).value_or(QRect());
    EXPECT_EQ(restored, first) << "restored at " << restored.x() << "," << restored.y() << " " << restored.width()
                               << "x" << restored.height() << ", first opened at " << first.x() << "," << first.y()
                               << " " << first.width() << "x" << first.height();
    w->close();
    ASSERT_TRUE(attendre([&] { return contexts->count() == 2; }));
}

// On a real X display (run by kennel_windows_on_x11): the frame opens
// maximised; restored by the user, it lies wholly on the screen's available
// area, its title bar, status bar and borders included.
TEST_F_IN_SECOND_PROCESS(KennelFrame, OnX11TheFrameRestoredLiesWhollyOnTheScreen)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb")) << "run on an X display by kennel_windows_on_x11";
    installer();
    FenetrePrincipale *frame = ouvrirCadre();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(testsupport::qtSeesTheDrawnFrame(frame));
    testsupport::WindowManagerHand().restore(*frame);
    ASSERT_TRUE(attendre([&] { return !frame->isMaximized(); }));
    EXPECT_TRUE(testsupport::qtSeesTheDrawnFrame(frame));
    const QRect area = frame->screen()->availableGeometry();
    const QRect at = testsupport::drawnFrame(frame).value_or(QRect());
    EXPECT_TRUE(area.contains(at)) << "restored at " << at.x() << "," << at.y() << " " << at.width() << "x"
                                   << at.height() << " on " << area.width() << "x" << area.height();
}

// Below the screen the programs are made for, on a laptop's 1024 by 768:
// the list of third parties, whose smallest size is wider than the room
// beside the side bar, lies wholly on the screen all the same, title bar
// and borders included, opened where nothing is saved and where it was
// left on a larger screen.
TEST(KennelFrameOnALaptopScreen, TheThirdPartiesLieWhollyOnIt)
{
    testsupport::runOnScreen(testsupport::kLaptopScreen, QStringLiteral("KennelFrame.OnALaptopScreen*"));
}

TEST_F_IN_SECOND_PROCESS(KennelFrame, OnALaptopScreenTheThirdPartiesLieWhollyOnIt)
{
    ASSERT_TRUE(testsupport::onScreen(testsupport::kLaptopScreen)) << "run by KennelFrameOnALaptopScreen.TheThirdPartiesLieWhollyOnIt";
    installer();
    FenetrePrincipale *frame = ouvrirCadre();
    ASSERT_NE(frame, nullptr);
    OUTLOOKBAR1 *bar = barre(frame);
    const QString title = QStringLiteral("Liste des tiers");
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "left on a screen of 1280 by 800" : "nothing saved");
        if (saved)
            testsupport::saveLeftAt(common::kKennelIni, QStringLiteral("Affiche_Tiers"), {210, 77}, {1068, 642});
        bar->EXECUTEACTION(bar->id("TIERS"), 0, 1, 0);
        QWidget *w = fenetreTitree(title);
        ASSERT_NE(w, nullptr);
        QTest::qWait(300); // laid out as shown, its rows read
        const QRect area = w->screen()->availableGeometry();
        const QRect at = rt::win::frameRect(w);
        EXPECT_TRUE(area.contains(at)) << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
        testsupport::expectWhollyOnScreen(w);
        w->close();
        ASSERT_TRUE(attendre([&] { return contexts->count() == 2; }));
    }
}

// Below the screen the programs are made for, on a laptop's 1024 by 768:
// each list the side bar opens and the form its first task opens (the
// animal form among them, higher than the screen) lie wholly on the screen,
// every control whole, apart from its neighbours and within reach: what
// does not fit scrolls. The size the screen forced on the animal form is
// not saved as its own.
TEST(KennelFrameOnALaptopScreen, TheSideBarsListsAndFormsAreWholeAndWithinReach)
{
    testsupport::runOnScreen(testsupport::kLaptopScreen, QStringLiteral("KennelFrame.SideBarWindowsOnALaptopScreen"));
}

TEST_F_IN_SECOND_PROCESS(KennelFrame, SideBarWindowsOnALaptopScreen)
{
    ASSERT_TRUE(testsupport::onScreen(testsupport::kLaptopScreen)) << "run by KennelFrameOnALaptopScreen.TheSideBarsListsAndFormsAreWholeAndWithinReach";
    installer();
    FenetrePrincipale *frame = ouvrirCadre();
    ASSERT_NE(frame, nullptr);
    OUTLOOKBAR1 *bar = barre(frame);
    const struct {
        const char *group, *task, *list, *form;
    } tasks[] = {
        {"LIVRE_ES", "ENTREES", "Livre des entrées et sorties", "Ajout d'une entrée."},
        {"LIVRE_SANITAIRE", "AJOUTER", "Liste des soins", "Ajout d'un soin."},
        {"REPRODUCTEURS", "AJOUTER", "Liste des reproducteurs", "Ajout d'un enregistrement"},
        {"TIERS", "AJOUTER", "Liste des tiers", "Ajouter un tiers  (New)"},
        {"TRAVAIL", "AJOUTER", "Liste des résultats en concours de travail", "Ajout d'un concours de travail"},
        {"EXPOSITIONS", "AJOUTER", "Liste des résultats en exposition", "Ajouter une Exposition"},
    };
    for (const auto &t : tasks) {
        SCOPED_TRACE(t.form);
        const QString group = QString::fromLatin1(t.group);
        bar->EXECUTEACTION(bar->id(group), 0, 1, 0);
        QWidget *list = fenetreTitree(QString::fromUtf8(t.list));
        ASSERT_NE(list, nullptr);
        bar->EXECUTEACTION(bar->id(group), bar->id(group + u':' + QString::fromLatin1(t.task)), 1, 0);
        QWidget *form = fenetreTitree(QString::fromUtf8(t.form));
        ASSERT_NE(form, nullptr);
        for (QWidget *w : {list, form}) {
            SCOPED_TRACE(w->windowTitle().toStdString());
            testsupport::expectWhollyOnScreen(w);
            testsupport::expectNothingClipped(w);
            testsupport::expectWithinReach(w);
        }
        bar->EXECUTEACTION(bar->id(group), bar->id(group + QStringLiteral(":FERMER")), 1, 0);
        ASSERT_TRUE(attendre([&] { return contexts->count() == 2; }));
    }
    // Closed at the size this screen gave it, the animal form keeps the
    // size it asks, wider than the screen.
    const rt::IniFile ini(common::kKennelIni);
    EXPECT_GT(ini.value(QStringLiteral("MAJ_Reproducteurs"), QStringLiteral("Width")).toInt(),
              frame->screen()->availableGeometry().width());
}

// Below the screen the programs are made for (1024 by 768, 800 by 600), a
// size the user gives by hand to a window the screen fits (a list giving up
// rows or width, a form whose contents scroll) is the one it opens at again
// there, however it was closed.
TEST(KennelFrameOnSmallerScreens, ASizeGivenByHandIsTheOneTheWindowsReopenAt)
{
    for (const QSize screen : {testsupport::kLaptopScreen, testsupport::kSvgaScreen}) {
        SCOPED_TRACE(QStringLiteral("%1 by %2").arg(screen.width()).arg(screen.height()).toStdString());
        testsupport::runOnScreen(screen, QStringLiteral("KennelFrame.OnASmallerScreenASizeGivenByHandIsKept"));
    }
}

TEST_F_IN_SECOND_PROCESS(KennelFrame, OnASmallerScreenASizeGivenByHandIsKept)
{
    ASSERT_TRUE(testsupport::askedScreenSize()) << "run by KennelFrameOnSmallerScreens.ASizeGivenByHandIsTheOneTheWindowsReopenAt";
    installer();
    FenetrePrincipale *frame = ouvrirCadre();
    ASSERT_NE(frame, nullptr);
    std::map<std::string, QSize> given;
    for (const FenetreAjustee &f : kFenetresAjustees)
        ouvrirEtFermer(barre(frame), f, [&given](QWidget *w, const FenetreAjustee &f) {
            // Lower and narrower by hand, as far as its minimum lets it.
            const QSize hand = (w->size() - QSize(40, 40)).expandedTo(w->minimumSize());
            if (hand == w->size())
                return; // as small as it can be here
            w->resize(hand);
            QCoreApplication::processEvents();
            given[f.section] = w->size();
        });
    for (const FenetreAjustee &f : kFenetresAjustees)
        ouvrirEtFermer(barre(frame), f, [&given](QWidget *w, const FenetreAjustee &f) {
            if (!given.count(f.section))
                return;
            const QSize hand = given.at(f.section);
            EXPECT_TRUE(attendre([&] { return w->size() == hand; }))
                << f.titre << " reopened at " << enTexte(w->size()) << ", given " << enTexte(hand);
            testsupport::expectWhollyOnScreen(w);
        });
}

// A window a smaller screen fits (1024 by 768, then 800 by 600), whatever
// fitted it and however the user closes it, saves the size it asked there,
// not the size the screen forced: back on the larger screen, each opens at
// its own size again, "Liste des tiers" among them, opened from the side bar.
TEST_F(KennelFrame, ClosedOnSmallerScreensTheWindowsReopenAtTheirOwnSize)
{
    installer();
    const auto ouvrirChacune = [this](const std::function<void(QWidget *, const FenetreAjustee &)> &vue) {
        FenetrePrincipale *frame = ouvrirCadre();
        ASSERT_NE(frame, nullptr);
        for (const FenetreAjustee &f : kFenetresAjustees)
            ouvrirEtFermer(barre(frame), f, vue);
        contexts.reset(); // the program ends, its files closed
    };
    ouvrirChacune([](QWidget *, const FenetreAjustee &) {});
    const std::map<std::string, std::string> propres = taillesEnregistrees();
    for (const QSize screen : {testsupport::kLaptopScreen, testsupport::kSvgaScreen}) {
        SCOPED_TRACE(QStringLiteral("closed on %1 by %2").arg(screen.width()).arg(screen.height()).toStdString());
        testsupport::runOnScreen(screen, QStringLiteral("KennelFrame.OnASmallerScreenTheWindowsAreFitted"),
                                 folder.path());
        EXPECT_EQ(taillesEnregistrees(), propres);
    }
    contexts = std::make_unique<rt::Contexts>();
    ouvrirChacune([&propres](QWidget *w, const FenetreAjustee &f) {
        const std::string own = propres.at(f.section);
        EXPECT_TRUE(attendre([&] { return enTexte(w->size()) == own; }))
            << f.titre << " reopened at " << enTexte(w->size()) << ", its own " << own;
    });
    EXPECT_EQ(taillesEnregistrees(), propres);
}

TEST_F_IN_SECOND_PROCESS(KennelFrame, OnASmallerScreenTheWindowsAreFitted)
{
    const std::optional<QString> shared = testsupport::givenProgramFolder();
    ASSERT_TRUE(shared && testsupport::askedScreenSize()) << "run by KennelFrame.ClosedOnSmallerScreensTheWindowsReopenAtTheirOwnSize";
    rt::paths::setProgramFolder(*shared);
    FenetrePrincipale *frame = ouvrirCadre();
    ASSERT_NE(frame, nullptr);
    for (const FenetreAjustee &f : kFenetresAjustees)
        ouvrirEtFermer(barre(frame), f, [](QWidget *w, const FenetreAjustee &f) {
            // Smaller than the size it restores, which the screen cannot hold.
            const QSize own = tailleEnregistree(f.section);
            EXPECT_TRUE(w->width() < own.width() || w->height() < own.height())
                << f.titre << " at its own " << enTexte(own);
            testsupport::expectWhollyOnScreen(w);
        });
}

TEST_F(KennelFrame, AClickAfterThePuppyListWasClosedCollapsesEveryGroup)
{
    installer();
    ProcedureSubstitute chiots(QStringLiteral("Affiche_Chiots"), enregistreur(QStringLiteral("Affiche_Chiots")));
    FenetrePrincipale *frame = ouvrirCadre();
    ASSERT_NE(frame, nullptr);
    OUTLOOKBAR1 *bar = barre(frame);
    common::TEST = 1; // as the puppy list leaves it when the user closes it
    bar->EXECUTEACTION(bar->id("CHIOTS"), 0, 1, 0);
    EXPECT_FALSE(bar->GETHDR(bar->id("CHIOTS"))->ISEXPANDED);
    EXPECT_EQ(common::TEST, 0);
}

TEST_F(KennelFrame, EveryMenuItemAndButtonRunsItsCommand)
{
    installer([](Table &t) {
        t.setText(QStringLiteral("NIVEAU_UTILISATEUR"), QStringLiteral("vizer"));
        t.setText(QStringLiteral("SITE_URL_DISTANT"), QStringLiteral("https://www.elevage-du-val.fr"));
    });
    std::vector<std::unique_ptr<ProcedureSubstitute>> fakes;
    for (const kennel::CommandeProcedure &c : FenetrePrincipale::commandesProcedures())
        if (c.procedure != QStringLiteral("Affiche_Planing"))
            fakes.push_back(std::make_unique<ProcedureSubstitute>(c.procedure, enregistreur(c.procedure)));
    fakes.push_back(std::make_unique<ProcedureSubstitute>(QStringLiteral("LANCERESTAURATION"),
                                                          enregistreur(QStringLiteral("LANCERESTAURATION"))));
    FenetrePrincipale *frame = ouvrirCadre();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->commande("?FICHIERSLIAISON")->isEnabled()) << "developer level, any case";
    EXPECT_TRUE(frame->commande("?UTILITAIRESCHEMIN")->isVisible());

    for (const kennel::CommandeProcedure &c : FenetrePrincipale::commandesProcedures()) {
        SCOPED_TRACE(c.nom.toStdString());
        QAction *action = frame->commande(c.nom);
        ASSERT_NE(action, nullptr);
        if (c.nom == QStringLiteral("?UTILITAIRESRINDEXATION")) {
            EXPECT_FALSE(action->isEnabled());
            continue;
        }
        gAppels.clear();
        if (c.procedure == QStringLiteral("Affiche_Planing")) {
            // Announced as not written yet, for good.
            testsupport::MessageAnswers answers;
            answers.answer(rt::msg::Ok, QStringLiteral("La procédure Affiche_Planing n'est pas encore définie."));
            action->trigger();
            continue;
        }
        action->trigger();
        ASSERT_TRUE(attendre([] { return gAppels.size() == 1; }));
        EXPECT_EQ(gAppels[0].procedure, c.procedure);
        if (c.demarre)
            EXPECT_GE(gAppels[0].context, 3);
        else
            EXPECT_EQ(gAppels[0].context, 1);
        ASSERT_TRUE(attendre([&] { return contexts->count() == 2; }));
    }

    // The help, the web site, the explorer and the program folder.
    testsupport::layHelpPages();
    std::vector<QUrl> opened;
    rt::desktop::setOpenHook([&](const QUrl &url) {
        opened.push_back(url);
        return true;
    });
    frame->commande("?INTERNETLINK")->trigger();
    frame->commande("?INTERNETLINK:2")->trigger();
    frame->commande("?PROGRAMMEEXPLORER")->trigger();
    rt::desktop::setOpenHook({});
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_TRUE(testsupport::opensHelpSection(opened[0], QStringLiteral("index.html")));
    EXPECT_EQ(opened[1], QUrl(QStringLiteral("https://www.elevage-du-val.fr")));
    EXPECT_EQ(opened[2].toLocalFile(), folder.path());
    {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, folder.path());
        frame->commande("?UTILITAIRESCHEMIN")->trigger();
    }
    {
        // No calculator on the path: said plainly.
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", folder.path().toUtf8());
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, QStringLiteral("Aucune calculatrice"));
        frame->commande("?PROGRAMMECALCULETTE")->trigger();
        qputenv("PATH", path);
    }
    frame->commande("?PRINTSETUP")->trigger();
    auto *printSetup = frame->findChild<QPrintDialog *>();
    ASSERT_NE(printSetup, nullptr);
    printSetup->reject();

    // The restore runs on the frame's context, then the frame reads the
    // settings record again.
    gAppels.clear();
    frame->commande("?UTILITAIRESRESTAURATION")->trigger();
    ASSERT_TRUE(attendre([] { return gAppels.size() == 1; }));
    EXPECT_EQ(gAppels[0].procedure, QStringLiteral("LANCERESTAURATION"));
    EXPECT_EQ(gAppels[0].context, 1);
    ASSERT_TRUE(attendre([&] { return frame->windowTitle().startsWith(QStringLiteral("ZEMB-Elevage 6.53")); }));
}

TEST_F(KennelFrame, ClosingTheFrameClosesEveryWindowFirstAndStartsTheLauncher)
{
    installer();
    const QString launched = programmeFactice(folder, QStringLiteral("zemblaunch"));
    ProcedureSubstitute races(QStringLiteral("Liste_Races"), [](rt::Context &ctx) { return listeFactice(ctx); });
    FenetrePrincipale *frame = ouvrirCadre();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(barre(frame)->GETHDR(barre(frame)->id("GESTION"))->ISVISIBLE) << "the launcher is there";
    frame->commande("?FICHIERSITEM6")->trigger();
    ASSERT_TRUE(attendre([&] { return contexts->count() == 3; }));

    frame->commande("?EXIT")->trigger();
    ASSERT_TRUE(attendre([&] { return contexts->count() == 0; }));
    EXPECT_EQ(gFermetures, 1) << "the list closed through its own close";
    EXPECT_TRUE(attendre([&] { return QFile::exists(launched); }));
}

TEST_F(KennelFrame, TheFermerButtonStartsTheLauncherWhenPresent)
{
    installer();
    FenetrePrincipale *frame = ouvrirCadre();
    ASSERT_NE(frame, nullptr);
    frame->commande("?BUTTONFERMER")->trigger(); // no launcher: nothing started
    EXPECT_FALSE(common::lancerLanceurSiPresent());
    const QString launched = programmeFactice(folder, QStringLiteral("zemblaunch"));
    frame->commande("?BUTTONFERMER")->trigger();
    EXPECT_TRUE(attendre([&] { return QFile::exists(launched); }));
    EXPECT_TRUE(testsupport::takeApplicationExit()) << "the program ends";
}

TEST_F(KennelFrame, VotreSiteWebOpensTheAddressSavedSinceTheStart)
{
    installer();
    FenetrePrincipale *frame = ouvrirCadre();
    ASSERT_NE(frame, nullptr);
    // Saved while the frame runs, as the settings window does on its thread.
    installer([](Table &t) { t.setText(QStringLiteral("SITE_URL_DISTANT"), QStringLiteral("https://nouveau.example")); });
    std::vector<QUrl> opened;
    rt::desktop::setOpenHook([&](const QUrl &url) {
        opened.push_back(url);
        return true;
    });
    frame->commande("?INTERNETLINK:2")->trigger();
    rt::desktop::setOpenHook({});
    EXPECT_EQ(opened, std::vector<QUrl>({QUrl(QStringLiteral("https://nouveau.example"))}));
}

TEST_F(KennelFrame, TheGestionGroupHandsOverToTheInvoicingProgram)
{
    installer();
    const QString launched = programmeFactice(folder, QStringLiteral("zembinvoice"));
    FenetrePrincipale *frame = ouvrirCadre();
    ASSERT_NE(frame, nullptr);
    OUTLOOKBAR1 *bar = barre(frame);
    const int gestion = bar->id("GESTION");
    ASSERT_TRUE(bar->GETHDR(gestion)->ISVISIBLE);
    QTest::mouseClick(bar, Qt::LeftButton, {}, centre(bar->barLayout().header(gestion)->mouseRect));
    ASSERT_TRUE(attendre([&] { return QFile::exists(launched); }));
    ASSERT_TRUE(attendre([&] { return contexts->count() == 0; })) << "the breeding program closes";
    EXPECT_EQ(parametres().integer("FLAG_OUVERTURE"), common::FLAG_OUVERTURE_POSE);
}

TEST_F(KennelFrame, TheAboutWindowShowsTheKennelAndItsOwnCredits)
{
    installer([](Table &t) {
        t.setText(QStringLiteral("VILLE"), QStringLiteral("Mâcon"));
        t.setText(QStringLiteral("CP"), QStringLiteral("71000"));
    });
    common::startProcedure(*contexts, QStringLiteral("APropos"));
    common::startProcedure(*contexts, QStringLiteral("APropos"));
    std::vector<QWidget *> windows;
    ASSERT_TRUE(attendre([&] {
        windows.clear();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("APropos") && w->isVisible())
                windows.push_back(w);
        return windows.size() == 2;
    })) << "two about windows on two contexts";
    QWidget *about = windows[0];
    EXPECT_EQ(about->windowTitle(), QStringLiteral("A PROPOS"));
    testsupport::expectNothingClipped(about);
    EXPECT_EQ(about->findChild<QLabel *>("version")->text(), QStringLiteral("VERSION 6.53"));
    EXPECT_TRUE(about->findChild<QLabel *>("elevage")->text().contains(QStringLiteral("71000 Mâcon")));
    const QString credits = kennel::creditsAPropos().join('\n');
    EXPECT_TRUE(credits.contains(QStringLiteral("SQLite")));
    EXPECT_FALSE(credits.contains(QStringLiteral("7z")));
    EXPECT_FALSE(credits.contains(QStringLiteral("Nconvert")));
    about->findChild<QPushButton *>("?Close")->click();
    ASSERT_TRUE(attendre([&] { return contexts->count() == 1; }));
}

// One request end to end: from the side bar's group "Reproducteurs",
// "Ajouter" opens the animal form on a new animal numbered last + 1; the sire
// and dam are picked, OK saves, and the stock list shows the new animal.
TEST_F(KennelFrame, AjouterOfTheReproducteursGroupCreatesAnAnimalShownInTheList)
{
    installer();
    testsupport::MessageAnswers answers; // no box is expected
    {
        testsupport::KennelData data;
        data.codes(common::RACES(), {"Beagle"});
        // Blank entries in the other code lists, as after the data were erased.
        for (auto *decl : {&common::AFFIXES, &common::COULEURS, &common::POILS, &common::FICHIER_LIBRE_6,
                           &common::FICHIER_LIBRE_7, &common::FICHIER_LIBRE_8, &common::FICHIER_LIBRE_9,
                           &common::FICHIER_LIBRE_10})
            data.codes((*decl)(), {""});
        data.animal({.id = 7, .nom = "Rex", .sexe = "M", .presence = "E", .race = "Beagle"})
            .animal({.id = 9, .nom = "Bella", .sexe = "F", .presence = "E", .race = "Beagle"});
    }
    FenetrePrincipale *frame = ouvrirCadre();
    ASSERT_NE(frame, nullptr);
    OUTLOOKBAR1 *bar = barre(frame);
    const int repro = bar->id("REPRODUCTEURS");
    QTest::mouseClick(bar, Qt::LeftButton, {}, centre(bar->barLayout().header(repro)->mouseRect));
    ASSERT_TRUE(attendre([] { return fenetre<kennel::ListeReproducteurs>() != nullptr; }));
    testsupport::expectNothingClipped(fenetre<kennel::ListeReproducteurs>());
    fenetre<kennel::ListeReproducteurs>()->tabs()->setCurrentIndex(kennel::ListeReproducteurs::Tous);
    QCoreApplication::processEvents();
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      centre(bar->barLayout().task(repro, bar->id("REPRODUCTEURS:AJOUTER"))->mouseRect));
    ASSERT_TRUE(attendre([] { return fenetre<kennel::FicheReproducteur>() != nullptr; }));
    kennel::FicheReproducteur *form = fenetre<kennel::FicheReproducteur>();
    EXPECT_EQ(form->control<QLabel>(QStringLiteral("ID"))->text().trimmed(), QStringLiteral("10"));
    testsupport::expectNothingClipped(form);

    QTest::keyClicks(form->control<QLineEdit>(QStringLiteral("NOM")), "Perle");
    QTest::keyClicks(form->control<QComboBox>(QStringLiteral("RACE"))->lineEdit(), "Beagle");
    form->control<QRadioButton>(QStringLiteral("PRESENTELEVAGE_E"))->click();
    // Each picker lists the one other animal of its sex: the new female
    // itself is never offered as her own dam.
    for (const char *button : {"BUTTONPERE", "BUTTONMERE"}) {
        form->control<QPushButton>(QString::fromLatin1(button))->click();
        ASSERT_TRUE(attendre([] { return fenetre<rt::list::Picker>() != nullptr; }));
        rt::list::Picker *picker = fenetre<rt::list::Picker>();
        ASSERT_TRUE(attendre([picker] { return picker->browser().hasRows(); })) << button;
        testsupport::expectNothingClipped(picker);
        EXPECT_EQ(picker->browser().page().size(), 1u) << button;
        picker->selectButton()->click();
        ASSERT_TRUE(attendre([] { return fenetre<rt::list::Picker>() == nullptr; }));
        const QString id = QString::fromLatin1(button) == QStringLiteral("BUTTONPERE") ? QStringLiteral("PEREID")
                                                                                    : QStringLiteral("MEREID");
        ASSERT_TRUE(attendre([form, id] { return !form->control<QLineEdit>(id)->text().isEmpty(); })) << button;
    }
    form->selectTab(kennel::FicheReproducteur::Controles);
    QTest::keyClicks(form->control<QLineEdit>(QStringLiteral("CHAMPLIBRE1")), "Champion");
    form->control<QPushButton>(QStringLiteral("OK"))->click();
    ASSERT_TRUE(attendre([] { return fenetre<kennel::FicheReproducteur>() == nullptr; }));

    kennel::ListeReproducteurs *list = fenetre<kennel::ListeReproducteurs>();
    ASSERT_NE(list, nullptr);
    // The list was read again with the new animal among its rows.
    ASSERT_TRUE(attendre([list] { return list->countLabel()->text() == QStringLiteral("000003 enregistrement(s)"); }));
    // ... and placed on it: the new animal is the highlighted row.
    ASSERT_TRUE(attendre([list] {
        const rt::list::Row *r = list->animals().highlightedRow();
        return r && r->records.front().integer("ID") == 10;
    }));
    const rt::list::Row *row = list->animals().highlightedRow();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->records.front().text("NOM").trimmed(), QStringLiteral("Perle"));
    EXPECT_EQ(row->records.front().integer("ID"), 10);
    EXPECT_EQ(list->animalList()->view()->currentIndex().row(), list->animals().highlighted());
    {
        rt::db::TableSet set;
        Table &rep = set[common::REPRODUCTEURS()];
        ASSERT_EQ(rep.open(), 0);
        rep.setInteger("ID", 10);
        ASSERT_EQ(rep.get("KEY_ID"), 0);
        EXPECT_EQ(rep.integer("PEREID"), 7);
        EXPECT_EQ(rep.integer("MEREID"), 9);
        EXPECT_EQ(rep.text("CHAMPLIBRE1").trimmed(), QStringLiteral("Champion"));
        rep.close();
    }
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      centre(bar->barLayout().task(repro, bar->id("REPRODUCTEURS:FERMER"))->mouseRect));
    ASSERT_TRUE(attendre([&] { return contexts->count() == 2; }));
}

// Offscreen, Qt reports the stacking relation the window manager is given:
// each window of the program has the frame as its transient parent, which
// keeps it above the frame when the frame is activated (a window manager
// never stacks a window's transient parent above it); under Xvfb with
// openbox the list stays visible over a maximised frame clicked on.
TEST_F(KennelFrame, AWindowOpenedFromTheFrameStaysAboveItAndClearOfTheSideBar)
{
    installer();
    ProcedureSubstitute races(QStringLiteral("Liste_Races"), [](rt::Context &ctx) { return listeFactice(ctx); });
    FenetrePrincipale *frame = ouvrirCadre();
    ASSERT_NE(frame, nullptr);
    // The side bar at its width, as when the user reaches for a window.
    ASSERT_TRUE(attendre([frame] {
        QWidget *menu = frame->hoteMenuGauche()->widget();
        return menu && frame->hoteMenuGauche()->width() >= menu->minimumWidth();
    }));
    frame->commande("?FICHIERSITEM6")->trigger();
    QWidget *list = nullptr;
    ASSERT_TRUE(attendre([&] { return (list = listeOuverte()) != nullptr; }));
    frame->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_NE(list->windowHandle(), nullptr);
    EXPECT_EQ(list->windowHandle()->transientParent(), frame->windowHandle());
    EXPECT_FALSE(list->windowFlags() & Qt::WindowStaysOnTopHint);
    // It opened clear of the side bar's tasks.
    const QRect bar(frame->hoteMenuGauche()->mapToGlobal(QPoint(0, 0)), frame->hoteMenuGauche()->size());
    EXPECT_FALSE(list->frameGeometry().intersects(bar)) << list->x() << " " << list->width() << " " << bar.x() << " " << bar.width() << " " << bar.y();

    // A message box stays above the window that asked it, else above the
    // active window, else above the frame.
    QWidget box;
    rt::win::stayAbove(&box, list);
    EXPECT_EQ(box.windowHandle()->transientParent(), list->windowHandle());
    QWidget other;
    rt::win::stayAbove(&other, nullptr);
    ASSERT_NE(other.windowHandle(), nullptr);
    EXPECT_NE(other.windowHandle()->transientParent(), nullptr);
    list->close();
    ASSERT_TRUE(attendre([&] { return contexts->count() == 2; }));
}
