// The animal's lists inside the breeding-animal form: in their places, on
// the animal shown, the owner list acting through the form's buttons, the
// shows and trials closed to a new animal, a care added to a new animal.
#include "tests/kennel/animal/listes_test_support.h"
#include "tests/support/layout_check.h"

#include "common/procedures.h"
#include "kennel/animal/maj_reproducteurs.h"
#include "kennel/thirdparties/maj_reprod_tiers.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QTest>

using namespace listestest;
using kennel::FicheReproducteur;
using kennel::animal::ListeProprietaires;
using kennel::animal::ListeSoins;
using kennel::animal::ListeTravail;

namespace {

const int OK = rt::msg::Ok;

class ListesDansLaFiche : public ListesFixture {
protected:
    void SetUp() override
    {
        ListesFixture::SetUp();
        data.animal({.id = 7, .nom = "Rex", .sexe = "F", .presence = "E", .race = "Beagle"})
            .animal({.id = 8, .nom = "Uma", .sexe = "F", .presence = "E", .race = "Beagle"});
        data.table(common::REPRODUCTEURS()).close();
    }

    FicheReproducteur *ouvrirFiche(int request, qint32 id)
    {
        call = formtest::start(
            *contexts, [](rt::Context &ctx) { return common::callProcedure(ctx, QStringLiteral("MAJ_Reproducteurs")); },
            request, [id](rt::Context &ctx) {
                rt::db::Table &t = ctx.local<rt::db::TableSet>()[common::REPRODUCTEURS()];
                t.open();
                t.record().clear();
                t.record().clearMemos();
                if (id) {
                    t.setInteger("ID", id);
                    t.get("KEY_ID");
                }
            });
        h.ctx = contexts->find(call->context);
        formtest::settle();
        return formtest::window<FicheReproducteur>(*contexts, *call);
    }
    void fermer(FicheReproducteur *f)
    {
        QTest::mouseClick(f->cancelButton(), Qt::LeftButton);
        ASSERT_TRUE(testsupport::waitUntil([&] { return call->done; }));
    }

    std::shared_ptr<formtest::Call> call;
    testsupport::ProcedureSubstitute majSoins{QStringLiteral("MAJ_Soins2"), &MAJ_Soins2_Essai};
};

TEST_F(ListesDansLaFiche, TheListsShowTheAnimalOnScreenAndTheOwnerListUsesTheFormsButtons)
{
    data.care({.id = 1, .chien = 7, .date = jour(2024, 1, 1), .pathologie = "Otite"});
    data.care({.id = 2, .chien = 8, .date = jour(2024, 1, 2), .pathologie = "Autre"});
    data.care({.id = 3, .chien = 7, .date = jour(2024, 1, 3), .pathologie = "Vaccin"});
    FicheReproducteur *f = ouvrirFiche(rt::request::Change, 7);
    ASSERT_TRUE(f);
    testsupport::expectNothingClipped(f); // every tab, rows in the lists
    auto *soins = f->zone(FicheReproducteur::Zone::Soins)->findChild<ListeSoins *>();
    auto *props = f->zone(FicheReproducteur::Zone::Proprietaires)->findChild<ListeProprietaires *>();
    auto *trav = f->zone(FicheReproducteur::Zone::Travail)->findChild<ListeTravail *>();
    ASSERT_TRUE(soins && props && trav);
    // Read while its tab was hidden, the care list takes its height's rows
    // when shown.
    f->selectTab(FicheReproducteur::Soins);
    formtest::settle();
    EXPECT_EQ(colonne(*soins, 1), QStringList({"Otite", "Vaccin"}));
    f->selectTab(FicheReproducteur::General);
    formtest::settle();
    EXPECT_TRUE(trav->insertButton()->isEnabled());
    EXPECT_EQ(trav->insertButton(), f->control<QPushButton>("INSERTTRAVAIL"));

    // The form's owner buttons act for the list: Modifier and Supprimer
    // follow its empty page; Ajouter calls the owner form by name, on this
    // animal, and the list reads again.
    auto *ajout = f->control<QPushButton>("INSERTPROPRIETAIRE");
    ASSERT_TRUE(ajout);
    EXPECT_EQ(props->insertButton(), ajout);
    EXPECT_FALSE(f->control<QPushButton>("CHANGEPROPRIETAIRES")->isEnabled());
    EXPECT_FALSE(f->control<QPushButton>("DELETEPROPRIETAIRES")->isEnabled());
    QTest::mouseClick(ajout, Qt::LeftButton);
    kennel::FicheLiaison *lien = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *l = qobject_cast<kennel::FicheLiaison *>(w); l && l->isVisible())
                lien = l;
        return lien != nullptr;
    }));
    EXPECT_EQ(lien->findChild<QLineEdit *>("idChien")->text().toInt(), 7);
    EXPECT_TRUE(lien->findChild<QLineEdit *>("idChien")->isReadOnly());
    lien->findChild<QPushButton *>("annuler")->click();
    ASSERT_TRUE(fini(*props));
    EXPECT_TRUE(answers.shown().empty());
    fermer(f);
}

TEST_F(ListesDansLaFiche, ANewAnimalHasEmptyListsAndACareAddedThereCarriesItsNewId)
{
    data.care({.id = 1, .chien = 7, .date = jour(2024, 1, 1), .pathologie = "Otite"});
    FicheReproducteur *f = ouvrirFiche(rt::request::Insert, 0);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->record().integer("ID"), 9);
    auto *soins = f->zone(FicheReproducteur::Zone::Soins)->findChild<ListeSoins *>();
    auto *trav = f->zone(FicheReproducteur::Zone::Travail)->findChild<ListeTravail *>();
    ASSERT_TRUE(soins && trav);
    EXPECT_FALSE(trav->insertButton()->isEnabled()) << "trials wait until the animal is saved";
    EXPECT_EQ(trav->menuText(), "~Ajouter|~Modifier|~Supprimer");
    f->selectTab(FicheReproducteur::Soins);
    formtest::settle();
    EXPECT_TRUE(colonne(*soins, 1).isEmpty());
    EXPECT_FALSE(soins->changeButton()->isEnabled());

    QTest::mouseClick(soins->insertButton(), Qt::LeftButton);
    auto *fs = formulaire<FicheSoinEssai>();
    ASSERT_TRUE(fs);
    formtest::typeText(formtest::control<QLineEdit>(fs, "pathologie"), QStringLiteral("Premier vaccin"));
    QTest::mouseClick(formtest::control<QPushButton>(fs, "ok"), Qt::LeftButton);
    ASSERT_TRUE(fini(*soins));
    EXPECT_EQ(colonne(*soins, 1), QStringList({"Premier vaccin"}));
    EXPECT_EQ(soins->browser().table().record().integer("IDCHIEN"), 9);
    EXPECT_TRUE(soins->changeButton()->isEnabled());
    fermer(f);
}

rt::Task<> Select_Producteur_Essai(rt::Context &ctx)
{
    ctx.GLOBALRESPONSE = rt::response::Cancelled;
    co_return;
}

// A care row changed by another window (here the test's own instance of the
// table) shows in the form's care list once the form gains the focus, is
// resized, or a picker of the form returns; a plain refresh keeps the page.
TEST_F(ListesDansLaFiche, ARowChangedElsewhereShowsOnFocusResizeAndAfterAPicker)
{
    testsupport::ProcedureSubstitute producteur{QStringLiteral("Select_Producteur"), &Select_Producteur_Essai};
    data.care({.id = 1, .chien = 7, .date = jour(2024, 1, 1), .pathologie = "Otite"});
    FicheReproducteur *f = ouvrirFiche(rt::request::Change, 7);
    ASSERT_TRUE(f);
    auto *soins = f->zone(FicheReproducteur::Zone::Soins)->findChild<ListeSoins *>();
    ASSERT_TRUE(soins);
    f->selectTab(FicheReproducteur::Soins);
    formtest::settle();
    ASSERT_EQ(colonne(*soins, 1), QStringList({"Otite"}));

    struct Cas {
        const char *quoi, *pathologie;
        std::function<void()> declenche;
    };
    const std::vector<Cas> cas = {
        {"rien", "Gale", [&] { f->refreshNow(); }},
        {"focus", "Gale",
         [&] {
             QEvent activation(QEvent::WindowActivate);
             QApplication::sendEvent(f, &activation);
         }},
        {"taille", "Toux", [&] { f->resize(f->width() + 40, f->height() + 40); }},
        {"sélecteur", "Rage",
         [&] { QTest::mouseClick(f->control<QPushButton>("CALLLOOKUPPRODUCTEUR"), Qt::LeftButton); }},
    };
    QString attendu = QStringLiteral("Otite");
    for (const Cas &c : cas) {
        Table &t = data.table(common::SOINS());
        t.record().clear();
        t.setInteger("ID", 1);
        ASSERT_EQ(t.get("KEY_ID"), 0);
        t.setText("PATHOLOGIE", QString::fromUtf8(c.pathologie));
        ASSERT_EQ(t.put(), 0);
        c.declenche();
        formtest::settle();
        // A plain refresh shows the page it read; the others read again.
        if (QByteArray(c.quoi) != "rien")
            attendu = QString::fromUtf8(c.pathologie);
        EXPECT_EQ(colonne(*soins, 1), QStringList({attendu})) << c.quoi;
    }
    fermer(f);
}

} // namespace
