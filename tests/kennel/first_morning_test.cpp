// The first morning of a new kennel, through the real windows and the side
// bar, on an empty program folder: the identity, the first animals with
// their code values added on the spot, a cancelled new animal that leaves
// the list usable, and the end of the program.
#include "kennel/register/complement_livrees.h"
#include "kennel/animal/maj_reproducteurs.h"
#include "kennel/frame/identity_form.h"
#include "kennel/frame/kennel_program.h"
#include "kennel/frame/main_frame.h"
#include "kennel/frame/side_menu.h"
#include "kennel/stock/affiche_reproducteurs.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"

#include "runtime/context.h"
#include "runtime/list/picker.h"
#include "runtime/paths.h"
#include "runtime/storage/table.h"
#include "runtime/storage/tableset.h"
#include "runtime/window.h"

#include "tests/common/form/form_driver.h"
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
        if (auto *found = qobject_cast<W *>(w); found && found->isVisible())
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
    ASSERT_TRUE(attendre([this] {
        auto *frame = FenetrePrincipale::courante();
        return frame && frame->isVisible() && barre() && barre()->isVisible();
    }));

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
