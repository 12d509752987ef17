// The web-site window: its buttons, and the local site made end to end into
// a temporary site folder served by PHP over a MariaDB database.
#include "kennel/website/configurations_sites.h"
#include "kennel/website/menu_gestion_sites.h"
#include "kennel/website/liste_actualites.h"
#include "kennel/website/message_lignes.h"
#include "runtime/desktop.h"
#include "tests/kennel/website/site_fixture.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QUrlQuery>

using namespace kennel::site;

namespace {

// The fixture's site folder, with a shortcut that opens the web-site menu under the name
// "MenuGestionSites"; each test checks the result for null before using it.
struct Menu : testsupport::SiteFolder {
    FenetreGestionSites *ouvrir(rt::Contexts &contexts) { return demarrer<FenetreGestionSites>(contexts, "MenuGestionSites"); }
};


// The addresses handed to the desktop while it lives.
struct PagesOuvertes {
    // Every address the desktop was asked to open while this object lives, in call order.
    QStringList adresses;
    PagesOuvertes()
    {
        // The hook records the address instead of opening it and returns true to report it
        // handled.
        rt::desktop::setOpenHook([this](const QUrl &u) {
            adresses << u.toString();
            return true;
        });
    }
    // The hook captures this, so it is reset before the object dies; a later open would otherwise
    // write into a destroyed list.
    ~PagesOuvertes() { rt::desktop::setOpenHook({}); }
};

} // namespace

// One menu is driven through three buttons in turn, then the settings button, which must leave
// only the settings window behind.
TEST_F(Menu, ButtonsAndTheSettingsButtonLeavesOnlyTheSettingsWindow)
{
    rt::Contexts contexts;
    FenetreGestionSites *f = ouvrir(contexts);
    ASSERT_NE(f, nullptr);
    // Fails the test if any child widget of the menu is drawn cut off.
    testsupport::expectNothingClipped(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Que voulez-vous faire?"));
    EXPECT_FALSE(f->boutonLiens()->isEnabled());
    EXPECT_EQ(f->boutonLiens()->text(), QStringLiteral("Mise à jour des liens"));
    EXPECT_EQ(f->boutonDonnees()->statusTip(),
              QStringLiteral("Mettre à jour les données vers le site et demander s'il faut les envoyer sur le serveur distant."));

    {
        // The news list, in the menu's context; closing it offers the upload.
        f->boutonActualites()->click();
        ListeActualites *news = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (news = topLevel<ListeActualites>()) != nullptr; }, 5000));
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::No, QStringLiteral("votre site local et votre site distant?"));
        news->boutonFermer()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return answers.shown().size() == 1; }, 5000));
    }
    {
        // The data: the chain, then the message window after it.
        f->boutonDonnees()->click();
        FenetreLignesOK *message = nullptr;
        // The data chain runs before its message window appears, hence the longer wait.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (message = topLevel<FenetreLignesOK>()) != nullptr; }, 20000));
        // A script ending in "?>" followed by CRLF was written to its end, not cut off.
        EXPECT_TRUE(script().endsWith("?>\r\n"));
        // The data button writes the data script only; the remote or local settings file stays
        // unwritten.
        EXPECT_FALSE(QFile::exists(folder.file("Maquette_SiteWeb/admin/config.inc.php"))) << "no configuration written";
        message->boutonTerminer()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return topLevel<FenetreLignesOK>() == nullptr; }, 5000));
    }
    f->boutonParametres()->click();
    FenetreConfigurationSites *reglages = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (reglages = topLevel<FenetreConfigurationSites>()) != nullptr; }, 5000));
    EXPECT_EQ(topLevel<FenetreGestionSites>(), nullptr) << "the menu closes itself";
    reglages->boutonAnnuler()->click();
    // Cancelling the settings window closes the last window, so every context is released.
    ASSERT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 5000));
}

// With a remote database server and address set, the remote button still writes the settings and
// data after No to the warning about erasing the site.
TEST_F(Menu, TheRemoteSiteWritesTheRemoteVariantAndTheDataEvenAfterNo)
{
    setSetting("ZMX:BASE_SERVEUR_DISTANT", QStringLiteral("sql.valdor.fr"));
    setSetting("ZMX:SITE_URL_DISTANT", QStringLiteral("http://www.valdor.fr"));
    PagesOuvertes pages;
    const QStringList &ouverts = pages.adresses;
    rt::Contexts contexts;
    FenetreGestionSites *f = ouvrir(contexts);
    ASSERT_NE(f, nullptr);
    {
        testsupport::MessageAnswers answers;
        // No answers the erase warning; the test expects the action to go on with the writing
        // anyway.
        answers.answer(rt::msg::No, QStringLiteral("effacera votre site actuel"));
        f->boutonDistant()->click();
        // The action is done once the install address has been handed to the desktop.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ouverts.isEmpty(); }, 20000));
    }
    // No FTP host: nothing sent, no message; the data script is written all the same.
    ASSERT_EQ(ouverts.size(), 1);
    // The t parameter is read back from the opened address itself, so only the rest of the address
    // is compared with adresseInstallation.
    EXPECT_EQ(ouverts[0], adresseInstallation("http://www.valdor.fr", Variante::Distante,
                                              QUrlQuery(QUrl(ouverts[0])).queryItemValue("t").toLongLong()));
    EXPECT_TRUE(script().endsWith("?>\r\n"));
    QFile config(folder.file("Maquette_SiteWeb/admin/config.inc.php"));
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    const QByteArray texte = config.readAll();
    // The server name is stored hex-encoded on a line of its own between CRLFs.
    EXPECT_TRUE(texte.contains("\r\nbase_serveur=" + QByteArray("sql.valdor.fr").toHex() + "\r\n"));
    EXPECT_TRUE(texte.contains("themeNPDS"));
    f->boutonFermer()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 5000));
}

// A site folder inside the template copy is refused with a message before anything is copied.
TEST_F(Menu, ARefusedSiteFolderStopsTheLocalActionBeforeAnyCopy)
{
    setSetting("ZMX:DOSSIERSITEWEB", folder.file("Maquette_SiteWeb/www"));
    rt::Contexts contexts;
    FenetreGestionSites *f = ouvrir(contexts);
    ASSERT_NE(f, nullptr);
    testsupport::MessageAnswers answers;
    // The refusal message is matched by a fragment of its text and answered with Ok.
    answers.answer(rt::msg::Ok, QStringLiteral("ne peut pas recevoir le site local"));
    f->boutonLocal()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.shown().size() == 1; }, 5000));
    // The refused folder was never created, while the template copy and its settings file stay in
    // place.
    EXPECT_FALSE(QFile::exists(folder.file("Maquette_SiteWeb/www")));
    EXPECT_TRUE(QFile::exists(folder.file("Maquette_SiteWeb/admin/config.inc.php")));
    f->boutonFermer()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 5000));
}

// A plain file where the site folder should go makes the copy fail.
TEST_F(Menu, AFailedCopyNamesWhatFailedAndEndsTheLocalAction)
{
    const QString fichier = folder.file("www");
    QFile occupe(fichier); // a file where the site's folder should be
    ASSERT_TRUE(occupe.open(QIODevice::WriteOnly));
    occupe.close();
    setSetting("ZMX:DOSSIERSITEWEB", fichier);
    rt::Contexts contexts;
    FenetreGestionSites *f = ouvrir(contexts);
    ASSERT_NE(f, nullptr);
    testsupport::MessageAnswers answers;
    // Answering the message matched by the file's path checks that the message names the path that
    // failed.
    answers.answer(rt::msg::Ok, fichier);
    f->boutonLocal()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.shown().size() == 1; }, 5000));
    EXPECT_EQ(topLevel<FenetreConfigOK>(), nullptr) << "the action ends there";
    // No data script is written once the copy has failed.
    EXPECT_FALSE(QFile::exists(folder.file("Maquette_SiteWeb/sql/lignes.php")));
    f->boutonFermer()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 5000));
}

// End-to-end run of the local button: a fresh MariaDB database, PHP serving a temporary folder,
// then the pages fetched as a visitor would.
TEST_F(Menu, TheLocalSiteEndToEnd)
{
    testsupport::MariaDb &db = testsupport::MariaDb::instance();
    ASSERT_TRUE(db.ok()) << db.error().toStdString();
    // A password with a quote and a dollar sign must reach the PHP settings intact, or the install
    // page could not connect.
    const QString password = QStringLiteral("l'$elevage");
    ASSERT_TRUE(db.freshDatabase("site_local", "local", password));

    QTemporaryDir www;
    testsupport::PhpServer php(www.path());
    ASSERT_TRUE(php.ok()) << php.error().toStdString();
    // The home title holds quotes and angle brackets so the page can be checked to escape them.
    const std::pair<const char *, QString> reglages[] = {
        {"ZMX:DOSSIERSITEWEB", www.path()},
        {"ZMX:SITE_URL_LOCAL", QStringLiteral("http://127.0.0.1:%1").arg(php.port())},
        {"ZMX:BASE_SERVEUR_LOCAL", QStringLiteral("127.0.0.1:%1").arg(db.port())},
        {"ZMX:BASE_UTILISATEUR_LOCAL", QStringLiteral("local")},
        {"ZMX:BASE_MDP_LOCAL", password},
        {"ZMX:BASE_NOM_LOCAL", QStringLiteral("site_local")},
        {"ZMX:THEMEDEFAUT", QStringLiteral("Doridiro")},
        {"ZMX:TITREACCUEIL", QStringLiteral("Bienvenue à \"l'Élevage\" <du Val>")},
        {"ZMX:PHOTOACCUEIL", QStringLiteral("chien.jpg")},
        {"ZMX:TITRE", QStringLiteral("Élevage du Val d'Or")},
        {"ZMX:VILLE", QStringLiteral("Dax")},
        {"ZMX:NUM_ELEVEUR", QStringLiteral("E-1234")},
    };
    for (const auto &[f, v] : reglages)
        setSetting(QLatin1String(f), v);
    // The home text's CRLF must come out as a line break tag in the page.
    changeSettings([](rt::db::Table &t) { t.setMemo("TEXTEACCUEIL", QStringLiteral("Première ligne\r\nSeconde ligne")); });
    QDir().mkpath(folder.file("Images"));
    QFile chien(folder.file("Images/chien.jpg"));
    ASSERT_TRUE(chien.open(QIODevice::WriteOnly));
    chien.write("JPEG");
    chien.close();
    // An empty photo for animal 7, which the local action must copy into the site's photos folder.
    QFile photo(folder.file("Photos/ondine.jpg"));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.close();
    testsupport::KennelData().animal({.id = 7, .nom = "Ondine", .presence = "O", .race = "Berger"});

    PagesOuvertes pages;
    const QStringList &ouverts = pages.adresses;
    rt::Contexts contexts;
    FenetreGestionSites *f = ouvrir(contexts);
    ASSERT_NE(f, nullptr);
    f->boutonLocal()->click();
    FenetreConfigOK *ok = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (ok = topLevel<FenetreConfigOK>()) != nullptr; }, 10000));
    testsupport::expectNothingClipped(ok);
    QStringList textes;
    for (QLabel *l : ok->findChildren<QLabel *>())
        textes << l->text();
    // The confirmation window shows five labels; on failure their texts are printed.
    EXPECT_EQ(textes.size(), 5) << textes.join('\n').toStdString();
    EXPECT_TRUE(textes.contains(QStringLiteral("- Le répertoire 'Maquette_SiteWeb' a été copié sur votre serveur ") + www.path()));
    ok->boutonContinuer()->click();
    FenetreLignesOK *lignes = nullptr;
    // Copying, writing and running the data chain can be slow, hence the minute-long wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (lignes = topLevel<FenetreLignesOK>()) != nullptr; }, 60000));
    lignes->boutonTerminer()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ouverts.isEmpty(); }, 10000));
    ASSERT_EQ(ouverts.size(), 1);
    // The query is dropped, so the address is compared without its token.
    EXPECT_EQ(QUrl(ouverts[0]).adjusted(QUrl::RemoveQuery).toString(), php.url("install/install.php"));
    EXPECT_TRUE(QFile::exists(www.filePath("photos/ondine.jpg")));
    EXPECT_TRUE(QFile::exists(folder.file("Maquette_SiteWeb/images/chien.jpg")));

    int status = 0;
    const QByteArray install = testsupport::httpGet(ouverts.value(0), &status);
    ASSERT_EQ(status, 200) << install.toStdString();
    // One animal was added, so the install page counts one row in elev_reproducteurs.
    EXPECT_TRUE(install.contains("<td>elev_reproducteurs</td><td class=\"lignes\">1</td>")) << install.toStdString();

    const QByteArray accueil = php.get("accueil.php", &status);
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(accueil.contains("<h1>" + testsupport::htmlEscaped(QStringLiteral("Bienvenue à \"l'Élevage\" <du Val>")) + "</h1>"))
        << accueil.toStdString();
    // The page is Windows-1252, so the expected text is encoded the same way before searching.
    EXPECT_TRUE(accueil.contains(rt::cp1252::encode(QStringLiteral("Première ligne<br />Seconde ligne"))));
    EXPECT_TRUE(accueil.contains("src=\"images/chien.jpg\""));
    EXPECT_TRUE(accueil.contains("themes/Doridiro/style.css"));
    // The image from the program's folder is served byte for byte.
    EXPECT_EQ(testsupport::httpGet(php.url("images/chien.jpg")), "JPEG");
    const QByteArray contacts = php.get("contacts.php", &status);
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(contacts.contains("<td class=\"titre\">" + testsupport::htmlEscaped(QStringLiteral("Élevage du Val d'Or")) + "</td>"))
        << contacts.toStdString();
    EXPECT_TRUE(contacts.contains("<td class=\"numero_eleveur\">E-1234</td>"));

    // Closing the menu must release every context.
    f->boutonFermer()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 5000));
}
