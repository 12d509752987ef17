// The towns of France that come with the programs, and their fill into the
// towns table of a data folder.
#include "common/tables/communes_livrees.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"

#include "runtime/paths.h"
#include "runtime/storage/tableset.h"

#include "tests/support/communes_livrees.h"
#include "tests/support/damaged_container.h"
#include "tests/support/data_folder.h"
#include "tests/support/message_answers.h"
#include "tests/support/program_folder.h"

#include <QFile>
#include <gtest/gtest.h>
#include <latch>
#include <thread>

namespace {

using common::ListeCommunes;
using common::RemplissageCommunes;
using Etat = common::RemplissageCommunes::Etat;
using rt::db::Table;

// A town as a row of the towns table: INSEE code, postcode, town, place.
using Ville = QStringList;

QList<Ville> villes()
{
    rt::db::TableSet set;
    Table &t = set[common::COMMUNES()];
    QList<Ville> out;
    if (t.open() != rt::db::kOk)
        return {{QStringLiteral("<%1>").arg(t.errorCode())}};
    t.set();
    while (t.next() == rt::db::kOk)
        out << Ville{t.text("CODE_INSEE"), t.text("CP"), t.text("VILLE"), t.text("LIEU")};
    return out;
}

// The town of a postcode and town name, empty when there is none.
Ville ville(const QString &cp, const QString &nom)
{
    rt::db::TableSet set;
    Table &t = set[common::COMMUNES()];
    if (t.open() != rt::db::kOk)
        return {};
    t.setText("CP", cp);
    t.setText("VILLE", nom);
    if (t.get("K_UNIQUE") != rt::db::kOk)
        return {};
    return {t.text("CODE_INSEE"), t.text("CP"), t.text("VILLE"), t.text("LIEU")};
}

void ajouter(const Ville &v)
{
    rt::db::TableSet set;
    Table &t = set[common::COMMUNES()];
    ASSERT_EQ(t.open(), 0);
    t.record().clear();
    t.setText("CODE_INSEE", v[0]);
    t.setText("CP", v[1]);
    t.setText("VILLE", v[2]);
    t.setText("LIEU", v[3]);
    ASSERT_EQ(t.add(), 0);
}

void supprimer(const QString &cp, const QString &nom)
{
    rt::db::TableSet set;
    Table &t = set[common::COMMUNES()];
    ASSERT_EQ(t.open(), 0);
    t.setText("CP", cp);
    t.setText("VILLE", nom);
    ASSERT_EQ(t.get("K_UNIQUE"), 0);
    ASSERT_EQ(t.deleteRecord(), 0);
}

// A list of its lines (INSEE, postcode, town, place separated by tabs).
ListeCommunes liste(const QByteArray &lignes) { return common::lireListeCommunes("# essai\n" + lignes); }

const QByteArray kTrois = "69383\t69003\tLYON\tLyon 3e Arrondissement (69)\n"
                          "\t69003\tLYON 3E\t\n"
                          "2A004\t20000\tAJACCIO\tAjaccio (2A)\n";

// A program folder holding the breeding data of a first start: the towns
// table empty.
struct DossierDeDonnees : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(rt::paths::ensureDataFolders());
        ASSERT_EQ(common::creerDonneesElevage(), 0);
    }
    testsupport::TempProgramFolder folder;
};

} // namespace

TEST(CommunesLivrees, TheShippedListHoldsTheTownsOfFranceEachFittingItsFields)
{
    const ListeCommunes &l = common::communesLivrees();
    EXPECT_EQ(l.source, QStringLiteral("codes-postaux 4.1.2"));
    EXPECT_EQ(l.empreinte.size(), 64);
    EXPECT_EQ(l.empreinte, common::empreinteCommunesLivrees());
    ASSERT_EQ(l.lignes.size(), 35636u);
    rt::db::Record r(common::COMMUNES());
    for (const ListeCommunes::Ligne &v : l.lignes) {
        r.setText("CODE_INSEE", v.codeInsee);
        r.setText("CP", v.cp);
        r.setText("VILLE", v.ville);
        r.setText("LIEU", v.lieu);
        ASSERT_TRUE(r.validate().ok()) << v.cp.toStdString() << ' ' << v.ville.toStdString();
    }
}

TEST_F(DossierDeDonnees, ANewDataFolderGetsTheShippedTownsOnce)
{
    // The shared copy is a fresh folder's fill (tests/support/communes_livrees.h).
    ASSERT_TRUE(testsupport::mettreCommunesLivrees());
    EXPECT_EQ(testsupport::count(common::COMMUNES()), 35636);
    EXPECT_EQ(testsupport::count(common::COMMUNES_LIVRAISON()), 1);
    const std::vector<Ville> connues = {
        {"69383", "69003", "LYON", "Lyon 3e Arrondissement (69)"},
        {"75101", "75001", "PARIS", "Paris 1er Arrondissement (75)"},
        {"13063", "13140", "MIRAMAS", "Miramas (13)"}, // Istres' part of 13140 merged into it
        {"97120", "97110", "POINTE A PITRE PRINCIPAL", "Pointe-à-Pitre (971)"},
        {"2A004", "20000", "AJACCIO", "Ajaccio (2A)"},
        {"81065", "81100", "CASTRES", "Castres (81)"},
        {"", "13118", "ENTRESSEN", ""}, // Istres' code is on its own row, 13800 ISTRES
        {"14621", "14290", "ST MARTIN DE BIENFAITE", "Saint-Martin-de-Bienfaite-la-Cressonnièr (14)"}, // cut to 45
    };
    for (const Ville &v : connues) {
        EXPECT_EQ(ville(v[1], v[2]), v);
    }
    // Recorded: the next start adds nothing, not even a town the user
    // removed.
    EXPECT_EQ(common::listeCommunesEnregistree(), common::empreinteCommunesLivrees());
    EXPECT_EQ(common::completerCommunes(common::communesLivrees()).etat, Etat::DejaFaite);
    supprimer("20000", "AJACCIO");
    common::livrerCommunes();
    EXPECT_EQ(ville("20000", "AJACCIO"), Ville());
    EXPECT_EQ(testsupport::count(common::COMMUNES()), 35635);
}

TEST(CommunesLivrees, AFolderWithoutATownsFileOrWithAnEmptyOneGetsTheTowns)
{
    for (const bool fichier : {false, true}) {
        SCOPED_TRACE(fichier ? "empty towns table" : "no towns file");
        testsupport::TempProgramFolder folder;
        ASSERT_TRUE(rt::paths::ensureDataFolders());
        if (fichier) {
            ASSERT_EQ(common::creerDonneesElevage(), 0);
        }
        testsupport::PetiteListeCommunes petite;
        common::livrerCommunes();
        EXPECT_EQ(villes(), QList<Ville>({{"69383", "69003", "LYON", "Lyon 3e Arrondissement (69)"},
                                          {"", "69003", "LYON 3E", ""},
                                          {"2A004", "20000", "AJACCIO", "Ajaccio (2A)"}}));
        EXPECT_EQ(common::completerCommunes(petite.liste()).etat, Etat::DejaFaite);
    }
}

TEST_F(DossierDeDonnees, TheUsersTownsStayAsTheyAreAndTheOthersAreAdded)
{
    // Lyon changed by the user (its code and postcode and town kept), and a
    // town of the user's own that took Ajaccio's place name.
    const Ville lyon{"69383", "69003", "LYON", "Lyon (69)"};
    const Ville sienne{"", "20999", "MON VILLAGE", "Ajaccio (2A)"};
    ajouter(lyon);
    ajouter(sienne);
    const RemplissageCommunes r = common::completerCommunes(liste(kTrois));
    EXPECT_EQ(r.etat, Etat::Faite);
    EXPECT_EQ(r.ajoutees, 1);
    EXPECT_EQ(r.ecartees, 2);
    EXPECT_EQ(villes(), QList<Ville>({lyon, sienne, {"", "69003", "LYON 3E", ""}}));
}

TEST_F(DossierDeDonnees, ARemovedTownComesBackOnlyWithAnotherList)
{
    ASSERT_EQ(common::completerCommunes(liste(kTrois)).etat, Etat::Faite);
    supprimer("20000", "AJACCIO");
    EXPECT_EQ(common::completerCommunes(liste(kTrois)).etat, Etat::DejaFaite);
    EXPECT_EQ(ville("20000", "AJACCIO"), Ville());

    const RemplissageCommunes r = common::completerCommunes(liste(kTrois + "2B033\t20200\tBASTIA\tBastia (2B)\n"));
    EXPECT_EQ(r.etat, Etat::Faite);
    EXPECT_EQ(r.ajoutees, 2);
    EXPECT_EQ(ville("20000", "AJACCIO"), Ville({"2A004", "20000", "AJACCIO", "Ajaccio (2A)"}));
    EXPECT_EQ(testsupport::count(common::COMMUNES()), 4);
    EXPECT_EQ(testsupport::count(common::COMMUNES_LIVRAISON()), 1);
}

TEST_F(DossierDeDonnees, AFillThatFailsHalfWayLeavesTheTableAsItWasAndTheNextOneCompletesIt)
{
    // The last town's name is longer than its field: the load fails there.
    const ListeCommunes mauvaise = liste(kTrois + "2B033\t20200\t" + QByteArray(41, 'B') + "\tBastia (2B)\n");
    for (const bool vide : {true, false}) {
        SCOPED_TRACE(vide ? "empty table" : "a town of the user's");
        const Ville sienne{"", "20999", "MON VILLAGE", ""};
        if (!vide) {
            ajouter(sienne);
        }
        const QList<Ville> avant = villes();
        const RemplissageCommunes r = common::completerCommunes(mauvaise);
        EXPECT_EQ(r.etat, Etat::Echec);
        EXPECT_TRUE(r.erreur.contains(QStringLiteral("communes.tps"))) << r.erreur.toStdString();
        EXPECT_EQ(villes(), avant);
        EXPECT_LE(testsupport::count(common::COMMUNES_LIVRAISON()), 0) << "no list recorded (no table, or empty)";

        EXPECT_EQ(common::completerCommunes(liste(kTrois)).etat, Etat::Faite);
        EXPECT_EQ(testsupport::count(common::COMMUNES()), vide ? 3 : 4);
        if (!vide) {
            EXPECT_EQ(ville("20999", "MON VILLAGE"), sienne);
        }
        // The next case on an empty table again, the list forgotten.
        rt::db::TableSet set;
        ASSERT_EQ(set[common::COMMUNES()].recreate(), 0);
        ASSERT_EQ(set[common::COMMUNES_LIVRAISON()].recreate(), 0);
    }
}

TEST_F(DossierDeDonnees, TwoProgramsFillingAtOnceFillOnce)
{
    // Two connections of their own, as two programs starting together: the
    // second waits for the first one's transaction and finds the list there.
    std::latch depart(2);
    RemplissageCommunes r[2];
    auto remplir = [&](int i) {
        depart.arrive_and_wait();
        r[i] = common::completerCommunes(common::communesLivrees());
    };
    std::thread a(remplir, 0), b(remplir, 1);
    a.join();
    b.join();
    EXPECT_NE(r[0].etat, Etat::Echec) << r[0].erreur.toStdString();
    EXPECT_NE(r[1].etat, Etat::Echec) << r[1].erreur.toStdString();
    EXPECT_EQ(int(r[0].etat == Etat::Faite) + int(r[1].etat == Etat::Faite), 1);
    EXPECT_EQ(r[0].ajoutees + r[1].ajoutees, 35636);
    EXPECT_EQ(testsupport::count(common::COMMUNES()), 35636);
    EXPECT_EQ(testsupport::count(common::COMMUNES_LIVRAISON()), 1);
}

TEST_F(DossierDeDonnees, AFailureIsToldOnceInFrenchAndNothingIsWritten)
{
    testsupport::damageTable(folder.file("Fichiers/communes.tps"), QStringLiteral("communes.tps"));
    testsupport::PetiteListeCommunes petite;
    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Ok, QStringLiteral("Les communes de France n'ont pas pu être ajoutées au fichier des "
                                               "communes"));
    common::livrerCommunes();
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_TRUE(answers.shown()[0].text.contains(QStringLiteral("prochain démarrage")));
}
