// The site's uploads against a real FTP server on loopback (pyftpdlib), into
// a nested remote folder, and the site then served from the FTP root by PHP
// over MariaDB.
#include "kennel/website/televersement.h"
#include "kennel/website/config_site.h"
#include "kennel/website/liste_actualites.h"
#include "kennel/website/message_lignes.h"
#include "runtime/desktop.h"
#include "runtime/progress.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "kennel/website/maquette.h"
#include "tests/kennel/website/site_fixture.h"
#include "tests/support/ftp_server.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"

#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrlQuery>

using namespace kennel::site;

namespace {

const QString kCompte = QStringLiteral("eleveur");
const QString kMdp = QStringLiteral("m0t~de$passe");

struct SansServeur : testsupport::SiteFolder {};

struct Televersement : testsupport::SiteFolder {
    QTemporaryDir racine; // the FTP account's home
    std::unique_ptr<testsupport::FtpServer> serveur;

    void SetUp() override
    {
        SiteFolder::SetUp();
        ASSERT_TRUE(racine.isValid());
        serveur = std::make_unique<testsupport::FtpServer>(racine.path(), kCompte, kMdp);
        ASSERT_GT(serveur->port(), 0) << "pyftpdlib (python3-pyftpdlib) did not start: "
                                      << serveur->errors().toStdString();
        setSetting("ZMX:FTP_HOTE", QStringLiteral("127.0.0.1:%1").arg(serveur->port()));
        setSetting("ZMX:FTP_COMPTE_UTILISATEUR", kCompte);
        setSetting("ZMX:FTP_MDP", kMdp);
        setSetting("ZMX:FTP_REPERTOIRE_DISTANT", QStringLiteral("/www/elevage"));
    }
    QString distant(const QString &chemin) const { return racine.filePath(QStringLiteral("www/elevage/") + chemin); }

    // Runs a procedure in a context of its own to its end.
    void executer(const char *procedure, int delai = 60000)
    {
        rt::Contexts contexts;
        ASSERT_GT(common::startProcedure(contexts, QLatin1String(procedure)), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, delai));
    }
    // Every file under a folder, relative paths, sorted.
    static QStringList fichiers(const QString &dossier)
    {
        QStringList out;
        QDirIterator it(dossier, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QDir(dossier).relativeFilePath(it.next());
        out.sort();
        return out;
    }
    static QByteArray contenu(const QString &chemin)
    {
        QFile f(chemin);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST(TeleversementRegles, TheRemoteFolderIsSplitIntoPlainNames)
{
    struct Cas {
        QString reglage;
        bool accepte;
        QStringList noms;
    };
    const Cas cas[] = {
        {QStringLiteral("www/elevage"), true, {"www", "elevage"}},
        {QStringLiteral("/www//elevage/   "), true, {"www", "elevage"}},
        {QString(), true, {}},
        {QStringLiteral("/"), true, {}},
        {QStringLiteral("www/../etc"), false, {}},
        {QStringLiteral(".."), false, {}},
        {QStringLiteral("www/./x"), false, {}},
        {QStringLiteral("www\\elevage"), false, {}},
        {QStringLiteral("www/el\nevage"), false, {}},
        {QStringLiteral("site élevage/~x"), true, {"site élevage", "~x"}},
    };
    for (const Cas &c : cas) {
        QStringList noms{"reste"};
        QString refus;
        EXPECT_EQ(dossierDistant(c.reglage, &noms, &refus), c.accepte) << c.reglage.toStdString();
        EXPECT_EQ(noms, c.noms) << c.reglage.toStdString();
        EXPECT_EQ(refus.isEmpty(), c.accepte) << c.reglage.toStdString();
    }
}

TEST(TeleversementRegles, TheHostMayNameItsPort)
{
    struct Cas {
        const char *hote;
        QString host;
        int port;
    };
    const Cas cas[] = {{"ftp.valdor.fr", "ftp.valdor.fr", 21},
                       {" ftp.valdor.fr:2121 ", "ftp.valdor.fr", 2121},
                       {"ftp.valdor.fr:x", "ftp.valdor.fr:x", 21},
                       {"ftp.valdor.fr:70000", "ftp.valdor.fr:70000", 21},
                       {"", "", 21}};
    for (const Cas &c : cas) {
        rt::db::Record r(common::PROPRIETAIRES());
        r.setText("ZMX:FTP_HOTE", QLatin1String(c.hote));
        const rt::ftp::Server s = serveurSite(r);
        EXPECT_EQ(s.host, c.host) << c.hote;
        EXPECT_EQ(s.port, c.port) << c.hote;
    }
}

TEST_F(Televersement, TheWholeSiteLandsThenTheDataAndTheSiteRunsFromTheFtpFolder)
{
    testsupport::MariaDb &db = testsupport::MariaDb::instance();
    ASSERT_TRUE(db.ok()) << db.error().toStdString();
    ASSERT_TRUE(db.freshDatabase("site_distant", "distant", QStringLiteral("d1st'ant")));
    // The remote configuration, as the web-site window writes it before FTP_SITE.
    rt::db::Record zmx(common::PROPRIETAIRES());
    zmx.setText("ZMX:BASE_SERVEUR_DISTANT", QStringLiteral("127.0.0.1:%1").arg(db.port()));
    zmx.setText("ZMX:BASE_UTILISATEUR_DISTANT", QStringLiteral("distant"));
    zmx.setText("ZMX:BASE_MDP_DISTANT", QStringLiteral("d1st'ant"));
    zmx.setText("ZMX:BASE_NOM_DISTANT", QStringLiteral("site_distant"));
    kennel::site::assurerMaquette();
    ASSERT_TRUE(ecrireConfiguration(zmx, Variante::Distante));
    testsupport::KennelData()
        .animal({.id = 7, .nom = "Ondine", .presence = "O", .race = "Berger"})
        .row(common::NEWS(), {{"DATE", "12/05"}, {"LIEU", "Dax~Sud"}, {"NEWS", "Expo <b>x</b> \\ l'été"}});
    QDir().mkpath(folder.file("Images"));
    QFile photo(folder.file("Photos/ondine.jpg"));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.write(QByteArray("\xff\xd8\r\n\n\r\x00\x1a", 8)); // binary: line ends must stay as they are
    photo.close();

    {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Yes, QStringLiteral("effacera votre site actuel"))
            .answer(rt::msg::Ok, QStringLiteral("peut durer un long moment"))
            .answer(rt::msg::Ok, QStringLiteral("Transfert Terminé"))
            .answer(rt::msg::Ok, QStringLiteral("Transfert Terminé"));
        executer("FTP_SITE");
        ASSERT_EQ(answers.shown().size(), 4u);
    }
    QStringList attendus = fichiers(folder.file("Maquette_SiteWeb"));
    EXPECT_TRUE(attendus.contains("sql/lignes.php"));
    EXPECT_TRUE(attendus.contains("photos/ondine.jpg"));
    EXPECT_EQ(fichiers(racine.filePath("www/elevage")), attendus);
    for (const QString &f : attendus)
        EXPECT_EQ(contenu(distant(f)), contenu(folder.file("Maquette_SiteWeb/" + f))) << f.toStdString();
    EXPECT_FALSE(QFile::exists(folder.file("ftp_lignes.bat")));

    // The news: the list closed, the upload accepted.
    {
        rt::Contexts contexts;
        ListeActualites *liste = demarrer<ListeActualites>(contexts, "Liste_Actualites");
        ASSERT_NE(liste, nullptr);
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Yes, QStringLiteral("votre site local et votre site distant?"))
            .answer(rt::msg::Ok, QStringLiteral("Transfert Terminé"));
        liste->boutonFermer()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 20000));
    }
    EXPECT_EQ(contenu(distant("install/news.txt")), contenu(folder.file("Fichiers/news.txt")));

    // The site served from the FTP account's folder.
    testsupport::PhpServer php(racine.filePath("www/elevage"));
    ASSERT_TRUE(php.ok()) << "php -S (php-cli) did not start";
    int status = 0;
    const QByteArray install = testsupport::httpGet(
        adresseInstallation(QStringLiteral("http://127.0.0.1:%1").arg(php.port()), Variante::Distante), &status);
    ASSERT_EQ(status, 200) << install.toStdString();
    EXPECT_TRUE(install.contains("<td>elev_reproducteurs</td><td class=\"lignes\">1</td>")) << install.toStdString();
    const QByteArray fiche = php.get("fiches.php?id=7", &status);
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(fiche.contains("Ondine")) << fiche.toStdString();
    const QByteArray actualites = php.get("actual.php", &status);
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(actualites.contains("<td class=\"date\">12/05</td><td class=\"lieu\">Dax~Sud</td><td class=\"texte\">" +
                                    testsupport::htmlEscaped(QStringLiteral("Expo <b>x</b> \\ l'été")) + "</td>"))
        << actualites.toStdString();
    EXPECT_FALSE(actualites.contains("<b>x</b>"));
}

TEST_F(Televersement, ACancelledChainUploadsNothing)
{
    kennel::site::assurerMaquette();
    rt::ProgressWindow::setStartHook([](rt::ProgressWindow &w) { w.cancelButton()->click(); });
    {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Yes, QStringLiteral("effacera votre site actuel"));
        executer("FTP_SITE");
    }
    rt::ProgressWindow::setStartHook({});
    EXPECT_EQ(fichiers(racine.path()), QStringList());
}

TEST_F(Televersement, FailuresAreToldWithTheirReasonAndNeverAsDone)
{
    struct Cas {
        const char *champ;
        QString valeur;
        QString raison;
    };
    const Cas cas[] = {
        {"ZMX:FTP_MDP", QStringLiteral("faux"), QStringLiteral("refusé l'identification")},
        {"ZMX:FTP_REPERTOIRE_DISTANT", QStringLiteral("www/../elevage"), QStringLiteral("« .. »")},
    };
    kennel::site::assurerMaquette();
    QDir().mkpath(folder.file("Maquette_SiteWeb/sql"));
    QFile lignes(folder.file("Maquette_SiteWeb/sql/lignes.php"));
    ASSERT_TRUE(lignes.open(QIODevice::WriteOnly));
    lignes.write("<?php ?>\r\n");
    lignes.close();
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.champ);
        setSetting("ZMX:FTP_MDP", kMdp);
        setSetting("ZMX:FTP_REPERTOIRE_DISTANT", QStringLiteral("www/elevage"));
        setSetting(QLatin1String(c.champ), c.valeur);
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, c.raison);
        executer("FTP_LIGNES");
        ASSERT_EQ(answers.shown().size(), 1u);
        EXPECT_FALSE(answers.shown()[0].text.contains(QStringLiteral("Terminé")));
        EXPECT_FALSE(answers.shown()[0].text.contains(kMdp));
        EXPECT_EQ(fichiers(racine.path()), QStringList());
    }
    // The same upload with sound settings.
    setSetting("ZMX:FTP_MDP", kMdp);
    setSetting("ZMX:FTP_REPERTOIRE_DISTANT", QStringLiteral("www/elevage"));
    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Ok, QStringLiteral("Transfert Terminé"));
    executer("FTP_LIGNES");
    EXPECT_EQ(contenu(distant("sql/lignes.php")), "<?php ?>\r\n");
}

TEST_F(Televersement, ABlankHostSendsNothingAndSaysNothing)
{
    setSetting("ZMX:FTP_HOTE", QStringLiteral("   "));
    kennel::site::assurerMaquette();
    QDir().mkpath(folder.file("Fichiers"));
    {
        testsupport::MessageAnswers none; // any message fails the test
        executer("FTP_LIGNES");
    }
    {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Yes, QStringLiteral("effacera votre site actuel"));
        executer("FTP_SITE");
    }
    EXPECT_TRUE(script().endsWith("?>\r\n")) << "the data script is written all the same";
    EXPECT_EQ(fichiers(racine.path()), QStringList());
}

TEST_F(Televersement, TheDataWindowSendsThePhotosOnRequestAndTheDataAlways)
{
    setSetting("ZMX:SITE_URL_DISTANT", QStringLiteral("http://www.valdor.fr"));
    QTemporaryDir local;
    setSetting("ZMX:DOSSIERSITEWEB", local.path());
    kennel::site::assurerMaquette();
    QDir().mkpath(folder.file("Images"));
    for (const char *f : {"Photos/ondine.jpg", "Images/logo.png"}) {
        QFile x(folder.file(f));
        ASSERT_TRUE(x.open(QIODevice::WriteOnly));
        x.write(QByteArray("\x89PNG\r\n\x1a\n", 8));
    }
    for (const bool photos : {false, true}) {
        SCOPED_TRACE(photos);
        QDir(racine.path()).removeRecursively();
        QDir().mkpath(racine.path());
        ASSERT_EQ(chaine(20250601), IssueChaine::Terminee);
        rt::Contexts contexts;
        FenetreLignesOK *w = demarrer<FenetreLignesOK>(contexts, "MessageLignesOK");
        ASSERT_NE(w, nullptr);
        testsupport::expectNothingClipped(w);
        QStringList textes;
        for (QLabel *l : w->findChildren<QLabel *>())
            textes << l->text();
        EXPECT_TRUE(textes.contains(QStringLiteral("- Le fichier 'lignes.php' a été copié sur votre serveur local : ") +
                                    local.path()));
        EXPECT_EQ(contenu(local.filePath("sql/lignes.php")), script());
        EXPECT_EQ(w->boutonContinuer()->toolTip(), QStringLiteral("Continuer l'envoi de la MAJ vers le serveur par FTP."));
        testsupport::MessageAnswers answers;
        answers.answer(photos ? rt::msg::Yes : rt::msg::No, QStringLiteral("mettre à jour les photos"));
        if (photos)
            answers.answer(rt::msg::Ok, QStringLiteral("Transfert Terminé"));
        answers.answer(rt::msg::Ok, QStringLiteral("Transfert Terminé"));
        std::vector<QUrl> ouvertes;
        rt::desktop::setOpenHook([&](const QUrl &u) {
            ouvertes.push_back(u);
            return true;
        });
        w->boutonContinuer()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 60000));
        rt::desktop::setOpenHook({});
        ASSERT_EQ(ouvertes.size(), 1u);
        EXPECT_EQ(ouvertes[0].toString(), adresseInstallation("http://www.valdor.fr", Variante::Distante,
                                                               QUrlQuery(ouvertes[0]).queryItemValue("t").toLongLong()));
        EXPECT_EQ(contenu(distant("sql/lignes.php")), script());
        EXPECT_EQ(QFile::exists(distant("photos/ondine.jpg")), photos);
        EXPECT_EQ(QFile::exists(distant("images/logo.png")), photos);
        EXPECT_EQ(QFile::exists(local.filePath("photos/ondine.jpg")), photos);
        if (photos) {
            EXPECT_EQ(contenu(distant("images/logo.png")), QByteArray("\x89PNG\r\n\x1a\n", 8));
        }
    }
}

TEST_F(Televersement, TheNewsGoesIntoInstallOnBothSites)
{
    QTemporaryDir local;
    setSetting("ZMX:DOSSIERSITEWEB", local.path());
    QFile news(folder.file("Fichiers/news.txt"));
    ASSERT_TRUE(news.open(QIODevice::WriteOnly));
    news.write("Mai~Dax~Expo\r\n");
    news.close();
    {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::No, QStringLiteral("votre site local et votre site distant?"));
        executer("FTP_NEWS");
    }
    EXPECT_EQ(fichiers(racine.path()), QStringList());
    EXPECT_FALSE(QFile::exists(local.filePath("install/news.txt")));
    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Yes, QStringLiteral("votre site local et votre site distant?"))
        .answer(rt::msg::Ok, QStringLiteral("Transfert Terminé"));
    executer("FTP_NEWS");
    EXPECT_EQ(contenu(distant("install/news.txt")), "Mai~Dax~Expo\r\n");
    EXPECT_EQ(contenu(local.filePath("install/news.txt")), "Mai~Dax~Expo\r\n");
}

TEST_F(SansServeur, TheDataWindowWithoutHostNorAddressOpensNoPageAndSaysNothing)
{
    // The data window with neither FTP host nor site address: Yes to the
    // photos copies nothing remote, says nothing and opens no page.
    ASSERT_EQ(chaine(20250601), IssueChaine::Terminee);
    rt::Contexts contexts;
    int ouvertes = 0;
    rt::desktop::setOpenHook([&](const QUrl &) {
        ++ouvertes;
        return true;
    });
    FenetreLignesOK *w = demarrer<FenetreLignesOK>(contexts, "MessageLignesOK");
    ASSERT_NE(w, nullptr);
    {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Yes, QStringLiteral("mettre à jour les photos"));
        w->boutonContinuer()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 20000));
    }
    rt::desktop::setOpenHook({});
    EXPECT_EQ(ouvertes, 0);
}
