// The first morning of a new kennel, through the real windows and the side
// bar, on an empty program folder: the identity, the first animals with
// their code values added on the spot, a cancelled new animal that leaves
// the list usable, and the end of the program; the towns that come with the
// data: the kennel's own town kept by its record, a show result saved at a
// town of the list.
#include "kennel/register/complement_livrees.h"
#include "kennel/animal/maj_reproducteurs.h"
#include "kennel/frame/identity_form.h"
#include "kennel/frame/kennel_program.h"
#include "kennel/frame/main_frame.h"
#include "kennel/frame/side_menu.h"
#include "kennel/stock/affiche_reproducteurs.h"
#include "kennel/shows/affiche_resultats.h"
#include "kennel/thirdparties/affiche_tiers.h"
#include "kennel/thirdparties/maj_tiers.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"

#include "runtime/context.h"
#include "runtime/form/form.h"
#include "runtime/list/picker.h"
#include "runtime/paths.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include "tests/common/form/form_driver.h"
#include "tests/support/kennel_data.h"
#include "tests/support/message_answers.h"
#include "tests/support/procedure_substitute.h"
#include "tests/support/program_folder.h"
#include "tests/support/qt_print.h"

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using kennel::FenetrePrincipale;
using kennel::FicheReproducteur;
using kennel::ListeReproducteurs;
using kennel::OUTLOOKBAR1;
using rt::db::Table;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }
bool attendre(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 5000); }
QPoint centre(const common::BarRect &r) { return QPoint((r.LEFT + r.RIGHT) / 2, (r.TOP + r.BOTTOM) / 2); }
rt::Task<> rien(rt::Context &) { co_return; }

template <class W>
W *fenetre()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *found = dynamic_cast<W *>(w); found && found->isVisible())
            return found;
    return nullptr;
}

class FirstMorning : public ::testing::Test {
protected:
    void TearDown() override { contexts.reset(); }

    OUTLOOKBAR1 *barre() const { return FenetrePrincipale::courante()->hoteMenuGauche()->findChild<OUTLOOKBAR1 *>(); }
    void cliquerEntete(const char *groupe)
    {
        OUTLOOKBAR1 *bar = barre();
        QTest::mouseClick(bar, Qt::LeftButton, {}, centre(bar->barLayout().header(bar->id(groupe))->mouseRect));
    }
    void cliquerTache(const char *groupe, const char *tache)
    {
        OUTLOOKBAR1 *bar = barre();
        const common::TaskGeometry *t = bar->barLayout().task(bar->id(groupe), bar->id(tache));
        ASSERT_NE(t, nullptr) << tache;
        QTest::mouseClick(bar, Qt::LeftButton, {}, centre(t->mouseRect));
    }
    // The side bar's "Ajouter" of the group "Reproducteurs": a new animal's form.
    FicheReproducteur *ajouter()
    {
        cliquerTache("REPRODUCTEURS", "REPRODUCTEURS:AJOUTER");
        EXPECT_TRUE(attendre([] { return fenetre<FicheReproducteur>() != nullptr; }));
        return fenetre<FicheReproducteur>();
    }
    static void saisir(FicheReproducteur *f, const char *champ, const QString &texte)
    {
        QWidget *w = f->findChild<QWidget *>(QString::fromLatin1(champ));
        ASSERT_NE(w, nullptr) << champ;
        if (auto *combo = qobject_cast<QComboBox *>(w))
            w = combo->lineEdit();
        w->setFocus();
        formtest::typeText(w, texte);
    }
    static void cliquer(FicheReproducteur *f, const char *nom)
    {
        auto *b = f->findChild<QAbstractButton *>(QString::fromLatin1(nom));
        ASSERT_NE(b, nullptr) << nom;
        b->click();
    }
    // Picks the one animal a parent picker offers.
    static void choisirParent(FicheReproducteur *f, const char *bouton, const char *champ)
    {
        cliquer(f, bouton);
        ASSERT_TRUE(attendre([] { return fenetre<rt::list::Picker>() != nullptr; })) << bouton;
        rt::list::Picker *picker = fenetre<rt::list::Picker>();
        ASSERT_TRUE(attendre([picker] { return picker->browser().hasRows(); })) << bouton;
        picker->selectButton()->click();
        ASSERT_TRUE(attendre([] { return fenetre<rt::list::Picker>() == nullptr; }));
        ASSERT_TRUE(attendre([f, champ] {
            return !f->findChild<QLineEdit *>(QString::fromLatin1(champ))->text().trimmed().isEmpty();
        })) << champ;
    }
    // OK, and the list read again with the animal saved, as the user sees
    // it before reaching for the next task.
    static void enregistrer(FicheReproducteur *f, int animaux)
    {
        cliquer(f, "OK");
        attendreEnregistre(animaux);
    }
    static void attendreEnregistre(int animaux)
    {
        ASSERT_TRUE(attendre([] { return fenetre<FicheReproducteur>() == nullptr; }));
        ListeReproducteurs *liste = fenetre<ListeReproducteurs>();
        const QString compte = QStringLiteral("%1 enregistrement(s)").arg(animaux, 6, 10, QLatin1Char('0'));
        ASSERT_TRUE(attendre([liste, compte] { return liste->countLabel()->text() == compte; })) << animaux;
    }
    static QString animal(qint64 id, const char *champ)
    {
        rt::db::TableSet set;
        Table &rep = set[common::REPRODUCTEURS()];
        EXPECT_EQ(rep.open(), 0);
        rep.setInteger("ID", id);
        if (rep.get("KEY_ID") != 0)
            return QStringLiteral("<absent>");
        const QString nom = QString::fromLatin1(champ);
        const QString value = nom.endsWith(QStringLiteral("ID")) ? QString::number(rep.integer(nom))
                                                                 : rep.text(nom).trimmed();
        rep.close();
        return value;
    }

    testsupport::TempProgramFolder folder;
    // The welcome window and the automatic backup are windows of their own:
    // not this morning's subject.
    testsupport::ProcedureSubstitute accueil{QStringLiteral("Accueil"), [](rt::Context &c) { return rien(c); }};
    testsupport::ProcedureSubstitute sauvegarde{QStringLiteral("LANCESAUVEGARDEAUTOMATIQUE"),
                                                [](rt::Context &c) { return rien(c); }};
    std::unique_ptr<rt::Contexts> contexts = std::make_unique<rt::Contexts>();
};

} // namespace

TEST_F(FirstMorning, FromAnEmptyFolderToFourAnimalsThenQuitter)
{
    ASSERT_TRUE(rt::paths::ensureDataFolders());
    // Every box is expected; each runs its own event loop as a real one does.
    testsupport::MessageAnswers answers;
    answers.withEventLoops();
    bool fini = false;
    contexts->start([](rt::Context &ctx) { return kennel::Main(ctx); }, QStringLiteral("Main"));
    QObject::connect(contexts->find(1), &rt::Context::ended, [&fini] { fini = true; });

    // The identity, once.
    ASSERT_TRUE(attendre([] { return fenetre<kennel::FicheIdentite>() != nullptr; }));
    auto *identite = fenetre<kennel::FicheIdentite>();
    identite->saisie("TITRE")->setText(u("Elevage du Val d'Or"));
    identite->saisie("AFFIXE")->setText(u("du Val d'Or"));
    identite->saisie("NOM_RESPONSABLE")->setText(u("Martin"));
    identite->accept();
    // The data files are made and every town of France loaded first: on a
    // machine busy with other work that takes more than a window's opening.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            auto *frame = FenetrePrincipale::courante();
            return frame && frame->isVisible() && barre() && barre()->isVisible();
        },
        30000));

    // Reproducteurs: the stock list, empty.
    cliquerEntete("REPRODUCTEURS");
    ASSERT_TRUE(attendre([] { return fenetre<ListeReproducteurs>() != nullptr; }));
    ListeReproducteurs *liste = fenetre<ListeReproducteurs>();
    liste->tabs()->setCurrentIndex(ListeReproducteurs::Tous);

    // A male present at the kennel, born there: a new affix, breed and
    // colour, each added on the spot, and the kennel as producer.
    FicheReproducteur *f = ajouter();
    ASSERT_NE(f, nullptr);
    saisir(f, "NOM", u("Rex"));
    saisir(f, "AFFIXE", u("des Grands Chênes"));
    saisir(f, "RACE", u("Beagle"));
    saisir(f, "COULEUR", u("Tricolore"));
    cliquer(f, "SEXE_M");
    saisir(f, "IDENTIFICATION_NUM", u("250269600000001"));
    saisir(f, "DATENAISSANCE", u("12/03/2023"));
    saisir(f, "PRODUCTEURID", u("1"));
    answers.answer(rt::msg::Yes, u("Voulez-vous l'ajouter ?"))
        .answer(rt::msg::Yes, u("Voulez-vous l'ajouter ?"))
        .answer(rt::msg::Yes, u("Voulez-vous l'ajouter ?"));
    // A present animal's register entry is completed in its own window: the
    // kennel as supplier, a status typed, OK's checks passed, the window
    // closed.
    cliquer(f, "OK");
    ASSERT_TRUE(attendre([] { return fenetre<kennel::FicheComplementLivreES>() != nullptr; }));
    kennel::FicheComplementLivreES *complement = fenetre<kennel::FicheComplementLivreES>();
    EXPECT_EQ(complement->record().integer("FOURNISSEURID"), 1);
    QWidget *qualite = complement->findChild<QLineEdit *>(QStringLiteral("QUALITEFOURNISSEUR"));
    ASSERT_NE(qualite, nullptr);
    qualite->setFocus();
    formtest::typeText(qualite, u("Elevage"));
    complement->findChild<QPushButton *>(QStringLiteral("OK"))->click();
    formtest::settle();
    complement->close();
    attendreEnregistre(1);
    ASSERT_EQ(answers.shown().size(), 3u);
    EXPECT_EQ(answers.shown()[0].caption, u("Affixe non trouvé !"));
    EXPECT_EQ(answers.shown()[1].caption, u("Race non trouvée !"));
    EXPECT_EQ(answers.shown()[2].caption, u("Couleur non trouvée !"));
    EXPECT_EQ(animal(1, "NOM"), u("Rex"));
    EXPECT_EQ(animal(1, "AFFIXE"), u("des Grands Chênes"));
    EXPECT_EQ(animal(1, "COULEUR"), u("Tricolore"));
    EXPECT_EQ(animal(1, "PRODUCTEURID"), u("1"));

    // A female from outside, of the breed now listed.
    f = ajouter();
    ASSERT_NE(f, nullptr);
    saisir(f, "NOM", u("Bella"));
    saisir(f, "RACE", u("Beagle"));
    cliquer(f, "PRESENTELEVAGE_E");
    enregistrer(f, 2);
    EXPECT_EQ(animal(2, "SEXE"), u("F"));

    // A third animal with both parents picked.
    f = ajouter();
    ASSERT_NE(f, nullptr);
    saisir(f, "NOM", u("Perle"));
    saisir(f, "RACE", u("Beagle"));
    cliquer(f, "PRESENTELEVAGE_E");
    choisirParent(f, "BUTTONPERE", "PEREID");
    choisirParent(f, "BUTTONMERE", "MEREID");
    enregistrer(f, 3);
    EXPECT_EQ(animal(3, "PEREID"), u("1"));
    EXPECT_EQ(animal(3, "MEREID"), u("2"));

    // A new animal half filled, then Annuler and Oui: nothing is kept and
    // the list answers clicks again.
    const std::size_t avant = answers.shown().size();
    f = ajouter();
    ASSERT_NE(f, nullptr);
    saisir(f, "NOM", u("Brouillon"));
    answers.answer(rt::msg::Yes, u("Voulez-vous vraiment annuler ?"));
    cliquer(f, "CANCEL");
    ASSERT_TRUE(attendre([] { return fenetre<FicheReproducteur>() == nullptr; }));
    EXPECT_EQ(answers.shown().size(), avant + 1);
    EXPECT_EQ(animal(4, "NOM"), u("<absent>"));
    ASSERT_TRUE(attendre([this] { return barre()->FILLETHREAD.context()->windows().size() == 1u; }));
    QTabBar *onglets = liste->tabs();
    QTest::mouseClick(onglets, Qt::LeftButton, {}, onglets->tabRect(ListeReproducteurs::Presents).center());
    EXPECT_EQ(onglets->currentIndex(), int(ListeReproducteurs::Presents)) << "the list takes clicks";
    QTest::mouseClick(onglets, Qt::LeftButton, {}, onglets->tabRect(ListeReproducteurs::Tous).center());
    EXPECT_EQ(onglets->currentIndex(), int(ListeReproducteurs::Tous));
    // Its own Insert key opens the fourth animal, as soon as the list has
    // gone on from the cancelled form (the event loop runs between the
    // user's gestures; here the key is pressed again until then).
    QWidget *vue = liste->animalList()->view();
    ASSERT_TRUE(attendre([vue] {
        if (!fenetre<FicheReproducteur>())
            QTest::keyClick(vue, Qt::Key_Insert);
        return fenetre<FicheReproducteur>() != nullptr;
    })) << "the list takes keys";
    f = fenetre<FicheReproducteur>();
    saisir(f, "NOM", u("Tempête"));
    saisir(f, "RACE", u("Beagle"));
    cliquer(f, "PRESENTELEVAGE_E");
    enregistrer(f, 4);

    // Programme › Quitter with a new animal half typed: its cancel question,
    // then every window closes, then the frame; the program ends.
    f = ajouter();
    ASSERT_NE(f, nullptr);
    saisir(f, "NOM", u("Oubli"));
    answers.answer(rt::msg::Yes, u("Voulez-vous vraiment annuler ?"));
    FenetrePrincipale::courante()->commande("?EXIT")->trigger();
    ASSERT_TRUE(attendre([&] { return fini && contexts->count() == 0; }));
    EXPECT_EQ(animal(5, "NOM"), u("<absent>"));
}

TEST_F(FirstMorning, TheTownsComeWithTheDataTheKennelKeepsItsTownAndAShowResultIsSavedAtATownOfTheList)
{
    ASSERT_TRUE(rt::paths::ensureDataFolders());
    testsupport::MessageAnswers answers;
    answers.withEventLoops();
    contexts->start([](rt::Context &ctx) { return kennel::Main(ctx); }, QStringLiteral("Main"));

    ASSERT_TRUE(attendre([] { return fenetre<kennel::FicheIdentite>() != nullptr; }));
    auto *identite = fenetre<kennel::FicheIdentite>();
    identite->saisie("TITRE")->setText(u("Elevage du Val Fleuri"));
    identite->saisie("NOM_RESPONSABLE")->setText(u("MARTIN"));
    identite->saisie("CP")->setText(u("69003"));
    identite->saisie("VILLE")->setText(u("LYON"));
    identite->accept();
    // The data files are made and every town of France loaded first: on a
    // machine busy with other work that takes more than a window's opening.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            auto *frame = FenetrePrincipale::courante();
            return frame && frame->isVisible() && barre() && barre()->isVisible();
        },
        30000));
    auto tiers = [](const char *champ) {
        rt::db::TableSet set;
        Table &t = set[common::TIERS()];
        EXPECT_EQ(t.open(), 0);
        t.setInteger("ID", 1);
        EXPECT_EQ(t.get("KEY_ID"), 0);
        return t.text(QString::fromLatin1(champ)).trimmed();
    };
    ASSERT_EQ(tiers("VILLE"), u("LYON"));

    // « Tiers » › the kennel's own record › Modifier: a fax, OK.
    cliquerEntete("TIERS");
    ASSERT_TRUE(attendre([] { return fenetre<kennel::ListeTiers>() != nullptr; }));
    kennel::ListeTiers *liste = fenetre<kennel::ListeTiers>();
    QTableView *vue = liste->list()->view();
    ASSERT_TRUE(attendre([liste] { return liste->tiers().hasRows(); }));
    QTest::keyClick(vue, Qt::Key_Home);
    QTest::keyClicks(vue, "MA");
    ASSERT_TRUE(attendre([liste] {
        const rt::list::Row *r = liste->tiers().highlightedRow();
        return r && r->records[0].integer("ID") == 1;
    })) << liste->tiers().highlightedRow()->records[0].text("NOM").toStdString();
    liste->changeButton()->click();
    ASSERT_TRUE(attendre([] { return fenetre<kennel::FicheTiers>() != nullptr; }));
    kennel::FicheTiers *fiche = fenetre<kennel::FicheTiers>();
    auto *ville = fiche->findChild<QComboBox *>(QStringLiteral("ville"));
    ASSERT_NE(ville, nullptr);
    EXPECT_EQ(ville->currentText().trimmed(), u("LYON")) << "the stored town shows";
    auto *fax = fiche->findChild<QLineEdit *>(QStringLiteral("fax"));
    ASSERT_NE(fax, nullptr);
    fax->setFocus();
    formtest::typeText(fax, u("0478000000"));
    fiche->ok();
    ASSERT_TRUE(attendre([] { return fenetre<kennel::FicheTiers>() == nullptr; }));
    EXPECT_EQ(tiers("FAX"), u("0478000000"));
    EXPECT_EQ(tiers("VILLE"), u("LYON"));
    EXPECT_EQ(tiers("CODEPOSTAL"), u("69003"));
    liste->close();

    // « Expositions » › Ajouter: a dog and a class the kennel has, the show
    // at Lyon's place in the list of towns.
    {
        rt::db::TableSet set;
        testsupport::KennelData data{set};
        data.animal({.id = 1, .nom = "Rex", .sexe = "M", .presence = "O"})
            .row(common::EXPOS_CLASSES(), {{"ID", 1}, {"LIBELLE", "Ouverte"}, {"ABV", "O"}})
            .codes(common::EXPOS_QUALIFICATIFS(), {"Excellent"})
            .codes(common::EXPOS_TITRES(), {"CACS"});
    }
    cliquerEntete("EXPOSITIONS");
    ASSERT_TRUE(attendre([] { return fenetre<kennel::resultats::ListeResultats>() != nullptr; }));
    fenetre<kennel::resultats::ListeResultats>()->insertButton()->click();
    ASSERT_TRUE(attendre([] { return fenetre<rt::form::UpdateForm>() != nullptr; }));
    auto *resultat = fenetre<rt::form::UpdateForm>();
    auto ecrire = [resultat](const char *champ, const QString &texte) {
        QWidget *w = resultat->findChild<QWidget *>(QString::fromLatin1(champ));
        ASSERT_NE(w, nullptr) << champ;
        if (auto *combo = qobject_cast<QComboBox *>(w))
            w = combo->lineEdit();
        w->setFocus();
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            edit->clear();
        formtest::typeText(w, texte);
    };
    ecrire("IDCHIEN", u("1"));
    ecrire("LIEU", u("Lyon 3e Arrondissement (69)"));
    ecrire("CLASSE", u("Ouverte"));
    ecrire("QUALIFICATIF", u("Excellent"));
    ecrire("TITRE", u("CACS"));
    resultat->ok();
    ASSERT_TRUE(attendre([] { return fenetre<rt::form::UpdateForm>() == nullptr; }));
    rt::db::TableSet set;
    Table &expos = set[common::EXPOSITIONS()];
    ASSERT_EQ(expos.open(), 0);
    ASSERT_EQ(expos.records(), 1);
    expos.set(QStringLiteral("KEY_ID"));
    ASSERT_EQ(expos.next(), 0);
    EXPECT_EQ(expos.text("LIEU").trimmed(), u("Lyon 3e Arrondissement (69)"));
    EXPECT_EQ(expos.integer("IDCHIEN"), 1);
    EXPECT_TRUE(answers.shown().empty()) << answers.shown().front().text.toStdString();
}
