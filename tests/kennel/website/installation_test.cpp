// The site's install page against a real PHP and MariaDB: only the program's
// call runs it, the data is replaced in one go, and database failures tell
// visitors nothing about the database.
#include "tests/kennel/website/site_fixture.h"
#include "tests/support/kennel_data.h"

#include <QDateTime>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <thread>

using namespace kennel::site;

namespace {

constexpr int kAnimaux = 120;

struct Installation : testsupport::SiteLocal {
    void SetUp() override
    {
        testsupport::SiteLocal::SetUp();
        testsupport::KennelData data;
        for (int i = 1; i <= kAnimaux; ++i)
            data.animal({.id = i, .nom = QStringLiteral("Chienne %1").arg(i), .sexe = "F", .presence = "O",
                         .race = i % 2 ? "Berger" : "Colley"});
        ASSERT_EQ(chaine(rt::date::today()), IssueChaine::Terminee);
        ASSERT_TRUE(ecrireConfiguration(settings(), Variante::Locale));
    }

    // Rows of each table, and how many distinct ids among them.
    QByteArray comptes() const
    {
        return db.sql("SELECT (SELECT COUNT(*) FROM site_test.elev_menu), "
                      "(SELECT COUNT(DISTINCT id) FROM site_test.elev_menu), "
                      "(SELECT COUNT(*) FROM site_test.elev_reproducteurs), "
                      "(SELECT COUNT(DISTINCT id) FROM site_test.elev_reproducteurs)")
            .trimmed();
    }
};

} // namespace

TEST_F(Installation, OnlyTheProgramsCallRunsThePageAndAnyOtherChangesNothing)
{
    testsupport::PhpServer php(folder.file("Maquette_SiteWeb"));
    ASSERT_TRUE(php.ok()) << php.error().toStdString();
    int status = 0;
    const QByteArray premier = testsupport::httpGet(installAddress(php), &status);
    ASSERT_EQ(status, 200) << premier.toStdString();
    const QByteArray avant = comptes();
    const QByteArray menus = QByteArray::number(rangees("elev_menu").size());
    ASSERT_EQ(avant, menus + '\t' + menus + "\t120\t120");

    // New data waits in the script; none of these calls may load it.
    testsupport::KennelData().animal({.id = 500, .nom = "Nouvelle", .sexe = "F", .presence = "O", .race = "Berger"});
    ASSERT_EQ(chaine(rt::date::today()), IssueChaine::Terminee);
    const qint64 maintenant = QDateTime::currentSecsSinceEpoch();
    const QUrl bonne(installAddress(php));
    const QString chemin = bonne.path();
    const QString jeton = QUrlQuery(bonne).queryItemValue("jeton");
    const QString t = QUrlQuery(bonne).queryItemValue("t");
    const QString autreCle = QUrlQuery(QUrl(adresseInstallation("http://x", Variante::Distante, maintenant)))
                                 .queryItemValue("jeton");
    const QString perime = adresseInstallation(QStringLiteral("http://127.0.0.1:%1").arg(php.port()),
                                               Variante::Locale, maintenant - 3 * 86400);
    for (const QString &appel :
         {php.url("install/install.php"), php.url("install/install.php?t=" + t),
          php.url("install/install.php?t=" + t + "&jeton=" + QString(64, u'0')),
          php.url("install/install.php?t=" + t + "&jeton=" + autreCle),
          php.url("install/install.php?t=" + QString::number(maintenant + 60) + "&jeton=" + jeton),
          php.url("install/install.php?t[]=" + t + "&jeton=" + jeton), perime,
          php.url("install/install.php?t=" + t + "&jeton=" + jeton.left(63))}) {
        const QByteArray page = testsupport::httpGet(appel, &status);
        EXPECT_EQ(status, 403) << appel.toStdString() << "\n" << page.toStdString();
        EXPECT_TRUE(page.contains("Acc&egrave;s refus&eacute;")) << page.toStdString();
        EXPECT_FALSE(page.contains("elev_")) << page.toStdString();
        EXPECT_EQ(comptes(), avant) << appel.toStdString();
    }
    EXPECT_EQ(chemin, "/install/install.php");

    // The secret is in the configuration, never in the address.
    QFile config(folder.file("Maquette_SiteWeb/admin/config.inc.php"));
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    const QString cle = cleInstallation(Variante::Locale);
    EXPECT_EQ(cle.size(), 64);
    EXPECT_TRUE(config.readAll().contains("\r\ncle_installation=" + cle.toLatin1().toHex() + "\r\n"));
    EXPECT_FALSE(bonne.toString().contains(cle));
    EXPECT_NE(cleInstallation(Variante::Distante), cle);

    // The program's call does.
    const QByteArray page = testsupport::httpGet(installAddress(php), &status);
    EXPECT_EQ(status, 200) << page.toStdString();
    const QByteArray apres = QByteArray::number(rangees("elev_menu").size());
    EXPECT_EQ(comptes(), apres + '\t' + apres + "\t121\t121");
}

TEST_F(Installation, CallsAtOnceLeaveEachRowOnce)
{
    testsupport::PhpServer php(folder.file("Maquette_SiteWeb"), 4);
    ASSERT_TRUE(php.ok()) << php.error().toStdString();
    // Four addresses of the program at once, then one address four times at once.
    const QString une = installAddress(php);
    const std::vector<QString> adresses[2] = {{installAddress(php), installAddress(php), installAddress(php),
                                               installAddress(php)},
                                              {une, une, une, une}};
    for (const std::vector<QString> &lot : adresses) {
        int statuts[4] = {};
        std::vector<std::thread> appels;
        for (int i = 0; i < 4; ++i)
            appels.emplace_back([&lot, &statuts, i] { testsupport::httpGet(lot[i], &statuts[i]); });
        for (std::thread &a : appels)
            a.join();
        const bool memeAdresse = lot[0] == lot[1];
        EXPECT_EQ(std::count(std::begin(statuts), std::end(statuts), 200), memeAdresse ? 1 : 4);
        EXPECT_EQ(std::count(std::begin(statuts), std::end(statuts), 403), memeAdresse ? 3 : 0);
        const QByteArray menus = QByteArray::number(rangees("elev_menu").size());
        EXPECT_EQ(comptes(), menus + '\t' + menus + "\t120\t120");
    }
}

// An address works once, and only within minutes of its time; the program
// makes a new one each time.
TEST_F(Installation, AnAddressWorksOnceAndOnlyWithinMinutes)
{
    testsupport::PhpServer php(folder.file("Maquette_SiteWeb"));
    ASSERT_TRUE(php.ok()) << php.error().toStdString();
    const QString adresse = installAddress(php);
    int status = 0;
    QByteArray page = testsupport::httpGet(adresse, &status);
    ASSERT_EQ(status, 200) << page.toStdString();
    const QByteArray avant = comptes();

    testsupport::KennelData().animal({.id = 500, .nom = "Nouvelle", .sexe = "F", .presence = "O", .race = "Berger"});
    ASSERT_EQ(chaine(rt::date::today()), IssueChaine::Terminee);
    page = testsupport::httpGet(adresse, &status);
    EXPECT_EQ(status, 403) << "the same address again";
    EXPECT_TRUE(page.contains("ce lien d'installation a d&eacute;j&agrave; servi")) << page.toStdString();
    EXPECT_EQ(comptes(), avant);

    const QString site = QStringLiteral("http://127.0.0.1:%1").arg(php.port());
    const qint64 maintenant = QDateTime::currentSecsSinceEpoch();
    constexpr qint64 kMinute = 60;
    for (const qint64 ecart : {-11 * kMinute, 11 * kMinute, -86400 + kMinute}) {
        page = testsupport::httpGet(adresseInstallation(site, Variante::Locale, maintenant + ecart), &status);
        EXPECT_EQ(status, 403) << ecart;
        EXPECT_TRUE(page.contains("ce lien d'installation a expir&eacute;")) << page.toStdString();
        EXPECT_EQ(comptes(), avant) << ecart;
    }
    // A computer's clock a few minutes off still installs.
    page = testsupport::httpGet(adresseInstallation(site, Variante::Locale, maintenant - 8 * kMinute), &status);
    EXPECT_EQ(status, 200) << page.toStdString();
    const QByteArray menus = QByteArray::number(rangees("elev_menu").size());
    EXPECT_EQ(comptes(), menus + '\t' + menus + "\t121\t121");

    // Each address the program makes is new, even within one second.
    EXPECT_NE(installAddress(php).toStdString(), installAddress(php).toStdString());
    page = testsupport::httpGet(installAddress(php), &status);
    EXPECT_EQ(status, 200) << page.toStdString();
}

// Whatever the host's PHP keeps compiled, the install page runs the data
// script of this upload, or says it did not: a second upload at once shows
// its new animal, and a script with a refused row, cut, or that does not
// parse leaves the previous data whole, told as not run.
struct InstallationCache : Installation, testing::WithParamInterface<testsupport::PhpCache> {};

TEST_P(InstallationCache, TheScriptOfThisUploadRunsOrIsToldNotRun)
{
    ASSERT_TRUE(testsupport::ageFile(folder.file("Maquette_SiteWeb/sql/lignes.php")));
    testsupport::PhpServer php(folder.file("Maquette_SiteWeb"), 1, GetParam().settings);
    ASSERT_TRUE(php.ok()) << php.error().toStdString();
    ASSERT_EQ(php.opcacheOn(), GetParam().on) << "Zend OPcache (php8.2-opcache, a dependency of php-cli)";
    const QByteArray execute = "<p>Script de donn&eacute;es ex&eacute;cut&eacute;.</p>";
    int status = 0;
    QByteArray page = testsupport::httpGet(installAddress(php), &status);
    ASSERT_EQ(status, 200) << page.toStdString();
    ASSERT_TRUE(page.contains(execute)) << page.toStdString();

    // The next upload, at once: its new animal is on the site.
    testsupport::KennelData().animal({.id = 500, .nom = "Nouvelle", .sexe = "F", .presence = "O", .race = "Berger"});
    ASSERT_EQ(chaine(rt::date::today()), IssueChaine::Terminee);
    page = testsupport::httpGet(installAddress(php), &status);
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(page.contains(execute)) << page.toStdString();
    const QByteArray menus = QByteArray::number(rangees("elev_menu").size());
    EXPECT_EQ(comptes(), menus + '\t' + menus + "\t121\t121");
    EXPECT_TRUE(php.get("fiches.php?id=500").contains("Nouvelle"));

    const QByteArray avant = comptes();
    const QByteArray entier = script();
    // The start of the line of the 60th animal.
    const qsizetype milieu = entier.lastIndexOf("\r\n", entier.indexOf("elev_reproducteurs', array('60'")) + 2;
    ASSERT_GT(milieu, 2);
    const std::pair<const char *, QByteArray> cas[] = {
        // A row the table refuses, after the emptying and half the rows.
        {"failed row", entier.left(milieu) + "elev_ligne($db, 'elev_menu', array('1'));\r\n" + entier.mid(milieu)},
        // An upload cut at a line's end.
        {"cut script", entier.left(milieu)},
        // A script cut inside a text that ends like a whole script: it does not parse.
        {"unparsable script", entier.left(milieu) + "elev_ligne($db, 'elev_menu', array('1', 'x ?>\r\n"}};
    for (const auto &[nom, contenu] : cas) {
        QFile f(folder.file("Maquette_SiteWeb/sql/lignes.php"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenu);
        f.close();
        page = testsupport::httpGet(installAddress(php), &status);
        EXPECT_EQ(status, 200) << nom;
        EXPECT_TRUE(page.contains("Script de donn&eacute;es non ex&eacute;cut&eacute;")) << nom << page.toStdString();
        EXPECT_FALSE(page.contains("Parse") || page.contains("lignes.php")) << nom << page.toStdString();
        EXPECT_EQ(comptes(), avant) << nom;
    }
}

INSTANTIATE_TEST_SUITE_P(, InstallationCache, testing::ValuesIn(testsupport::phpCaches()),
                         [](const testing::TestParamInfo<testsupport::PhpCache> &i) { return std::string(i.param.name); });

TEST_F(Installation, ADatabaseFailureIsAPlainMessageWithStatus500)
{
    ASSERT_TRUE(ecrireConfiguration(settings(QStringLiteral("mauvais")), Variante::Locale));
    testsupport::PhpServer php(folder.file("Maquette_SiteWeb"));
    ASSERT_TRUE(php.ok()) << php.error().toStdString();
    for (const QString &page : {QStringLiteral("accueil.php"), QStringLiteral("femelles.php"),
                                QStringLiteral("contacts.php"), installAddress(php)}) {
        int status = 0;
        const QByteArray texte = testsupport::httpGet(page.startsWith("http") ? page : php.url(page), &status);
        EXPECT_EQ(status, 500) << page.toStdString();
        EXPECT_TRUE(texte.contains("Le site est momentan&eacute;ment indisponible")) << texte.toStdString();
        for (const char *secret : {"eleveur", "127.0.0.1", "site_test", "Access denied"})
            EXPECT_FALSE(texte.contains(secret)) << secret << "\n" << texte.toStdString();
    }
    // The tables missing (the site not installed yet) fail the same way.
    ASSERT_TRUE(ecrireConfiguration(settings(), Variante::Locale));
    int status = 0;
    const QByteArray texte = php.get("femelles.php", &status);
    EXPECT_EQ(status, 500);
    EXPECT_FALSE(texte.contains("elev_")) << texte.toStdString();
}
