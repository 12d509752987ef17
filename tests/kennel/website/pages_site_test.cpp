// The template's pages as visitors get them, served by PHP over MariaDB: the
// map block, the news heading, the puppies' photos and the results' order.
#include "kennel/website/maquette.h"
#include "tests/kennel/website/site_fixture.h"
#include "tests/support/kennel_data.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>
#include <cstring>
#include <map>

using namespace kennel::site;

namespace {

struct PagesSite : testsupport::SiteLocal {
    // The page's text, Windows-1252 decoded; fails the test unless it is 200.
    static QString page(const testsupport::PhpServer &php, const QString &chemin)
    {
        return rt::cp1252::decode(pageOk(php, chemin));
    }

    // The page an address opens ("femelles.php" for "femelles.php?menu=3").
    static QString pageDe(const QString &lien) { return lien.section(u'?', 0, 0); }

    // The addresses of a page's menu, in order.
    static QStringList liensDuMenu(const QString &p)
    {
        const qsizetype debut = p.indexOf(QStringLiteral("<nav class=\"menu\">"));
        return debut < 0 ? QStringList() : liens(p.mid(debut, p.indexOf(QStringLiteral("</nav>"), debut) - debut));
    }

    // The addresses of this site an HTML text links to or loads (href and
    // src), in order, relative to the site's root; the other sites' left.
    static QStringList liens(const QString &html)
    {
        static const QRegularExpression attribut(QStringLiteral("(?:href|src)=\"([^\"]*)\""));
        static const QRegularExpression ailleurs(QStringLiteral("^(?:[A-Za-z][A-Za-z0-9+.-]*:|//)"));
        QStringList l;
        auto it = attribut.globalMatch(html);
        while (it.hasNext()) {
            QString lien = it.next().captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            if (!lien.contains(ailleurs))
                l << (lien.startsWith(u'/') ? lien.mid(1) : lien);
        }
        return l;
    }

    // Fails the test where a body shows the site's folder on the server (by
    // default the template copy) or a PHP message, which a host that shows
    // PHP's errors puts in the page.
    void sansFuite(const QString &adresse, const QByteArray &corps, QString dossier = {}) const
    {
        if (dossier.isEmpty())
            dossier = site();
        for (const QString &interdit : {dossier, QDir(dossier).canonicalPath(), QStringLiteral("Warning"),
                                        QStringLiteral("Fatal error"), QStringLiteral("Stack trace"),
                                        QStringLiteral("Parse error"), QStringLiteral("Notice"),
                                        QStringLiteral("Deprecated"), QStringLiteral(".php on line")})
            EXPECT_FALSE(corps.contains(interdit.toUtf8())) << adresse.toStdString() << " shows " << interdit.toStdString()
                                                             << "\n" << corps.toStdString();
    }

    // The ways a host's PHP keeps the pages it compiled, and one more whose
    // cache also answers is_file() (opcache.enable_file_override).
    static std::vector<testsupport::PhpCache> cachesDesPages()
    {
        std::vector<testsupport::PhpCache> caches = testsupport::phpCaches();
        caches.push_back({"fileOverride",
                          {QStringLiteral("opcache.enable=1"), QStringLiteral("opcache.validate_timestamps=0"),
                           QStringLiteral("opcache.enable_file_override=1")},
                          true});
        return caches;
    }

    // The site of a kennel with a female and a male of two breeds and a
    // memory installed over the database, its pages made old enough for
    // every cache to keep what it compiles of them.
    void publier()
    {
        testsupport::KennelData()
            .animal({.id = 1, .nom = "Ondine", .sexe = "F", .presence = "O", .race = "Berger"})
            .animal({.id = 2, .nom = "Rex", .sexe = "M", .presence = "O", .race = "Beagle"})
            .animal({.id = 3, .nom = "Vieux", .sexe = "M", .presence = "N", .race = "Berger"});
        ASSERT_NO_FATAL_FAILURE(preparer(rt::date::today()));
        {
            testsupport::PhpServer php(site());
            ASSERT_NO_FATAL_FAILURE(installer(php));
        }
        for (const QString &f : QDir(site()).entryList({QStringLiteral("*.php")}, QDir::Files))
            ASSERT_TRUE(testsupport::ageFile(site() + u'/' + f));
    }
    QString site() const { return folder.file(QStringLiteral("Maquette_SiteWeb")); }
};

} // namespace

TEST_F(PagesSite, TheMapBlockIsAMapOnlyForAnHttpsFrameAndTextOtherwise)
{
    ASSERT_TRUE(assurerMaquette().isEmpty());
    testsupport::PhpServer php(folder.file("Maquette_SiteWeb"));
    ASSERT_TRUE(php.ok()) << php.error().toStdString();
    ASSERT_TRUE(ecrireConfiguration(settings(), Variante::Locale));
    int status = 0;
    ASSERT_EQ((install(php, &status), status), 200);
    const QString carte = QStringLiteral(
        "<iframe src=\"https://www.google.com/maps/embed?pb=!1m18!2d-1.05&amp;z=3\" width=\"600\" height=\"450\" "
        "style=\"border:0;\" allowfullscreen=\"\" loading=\"lazy\"></iframe>");
    const QString attendue = QStringLiteral("<iframe src=\"https://www.google.com/maps/embed?pb=!1m18!2d-1.05&amp;z=3\" "
                                            "width=\"600\" height=\"450\" style=\"border:0\"");
    const struct {
        QString saisie;
        QString montre; // what the page holds for it
    } cas[] = {
        {carte, attendue},
        {"  " + carte + "\r\n", attendue},
        {"<iframe src='https://maps.example/embed' onload=\"alert(1)\"></iframe>",
         "<iframe src=\"https://maps.example/embed\" style=\"border:0\""},
        {"<iframe src=\"http://maps.example/embed\"></iframe>", "&lt;iframe src=&quot;http://maps.example/embed&quot;&gt;"},
        {"<iframe src=\"javascript:alert(1)\"></iframe>", "&lt;iframe src=&quot;javascript:alert(1)&quot;&gt;"},
        {"<iframe src=\"https://a.example/x\"></iframe><script>x()</script>", "&lt;script&gt;x()&lt;/script&gt;"},
        {"Sortie 8\r\npuis à gauche", "Sortie 8<br />\r\npuis à gauche"},
    };
    for (const auto &c : cas) {
        rt::db::Record r = settings();
        r.setText("GEOLOCALISATION", c.saisie);
        ASSERT_TRUE(ecrireConfiguration(r, Variante::Locale));
        const QString accueil = page(php, "accueil.php");
        const qsizetype debut = accueil.indexOf("<div class=\"carte\">");
        ASSERT_GE(debut, 0) << accueil.toStdString();
        const QString bloc = accueil.mid(debut, accueil.indexOf("</div>", debut) - debut);
        EXPECT_TRUE(bloc.contains(c.montre)) << c.saisie.toStdString() << "\n" << bloc.toStdString();
        EXPECT_FALSE(bloc.contains("onload") || bloc.contains("<script")) << bloc.toStdString();
        EXPECT_EQ(bloc.count("<iframe"), c.montre.startsWith("<iframe") ? 1 : 0) << bloc.toStdString();
    }
}

TEST_F(PagesSite, NewsHeadingPuppiesPhotosAndResultsInDateOrder)
{
    const std::int32_t jour = rt::date::today();
    testsupport::KennelData()
        .animal({.id = 1, .nom = "Ondine", .sexe = "F", .presence = "O", .race = "Berger"})
        .row(common::CHIOTS(), {{"ID", 1}, {"NOM", "Pépite"}, {"RACE", "Berger"}, {"DATENAISSANCE", jour - 60},
                                {"PHOTO", "pepite 1.jpg"}})
        .row(common::CHIOTS(), {{"ID", 2}, {"NOM", "Filou"}, {"RACE", "Berger"}, {"DATENAISSANCE", jour - 90},
                                {"CAUSESORTIE", "Vendu"}, {"DATESORTIE", jour - 2}})
        .row(common::EXPOSITIONS(), {{"ID", 1}, {"IDCHIEN", 1}, {"DATE", rt::date::fromYmd(2024, 3, 9)}, {"LIEU", "Pau"}})
        .row(common::EXPOSITIONS(), {{"ID", 2}, {"IDCHIEN", 1}, {"LIEU", "Sans date"}})
        .row(common::EXPOSITIONS(), {{"ID", 3}, {"IDCHIEN", 1}, {"DATE", rt::date::fromYmd(2025, 11, 2)}, {"LIEU", "Dax"}})
        .row(common::EXPOSITIONS(), {{"ID", 4}, {"IDCHIEN", 1}, {"DATE", rt::date::fromYmd(2024, 12, 1)}, {"LIEU", "Agen"}});
    ASSERT_NO_FATAL_FAILURE(preparer(jour));
    testsupport::PhpServer php(folder.file("Maquette_SiteWeb"));
    ASSERT_NO_FATAL_FAILURE(installer(php));

    const QString actualites = page(php, "actual.php");
    EXPECT_TRUE(actualites.contains("<h1>Actualités</h1>")) << actualites.toStdString();
    EXPECT_TRUE(actualites.contains("<title>Actualités</title>"));

    const QString chiots = page(php, "chiots.php");
    EXPECT_TRUE(chiots.contains("<img class=\"chiot\" src=\"photos/pepite%201.jpg\" alt=\"Pépite\">"))
        << chiots.toStdString();
    EXPECT_TRUE(chiots.contains("<span class=\"vendu\">Vendu</span>")) << chiots.toStdString();

    for (const QString &chemin : {QStringLiteral("resultats.php"), QStringLiteral("fiches.php?id=1")}) {
        const QString resultats = page(php, chemin);
        const qsizetype dax = resultats.indexOf("<td>11/2025</td><td>Dax</td>");
        const qsizetype agen = resultats.indexOf("<td>12/2024</td><td>Agen</td>");
        const qsizetype pau = resultats.indexOf("<td>03/2024</td><td>Pau</td>");
        const qsizetype sans = resultats.indexOf("<td></td><td>Sans date</td>");
        EXPECT_TRUE(dax > 0 && dax < agen && agen < pau && pau < sans) << chemin.toStdString() << "\n"
                                                                       << resultats.toStdString();
        EXPECT_FALSE(resultats.contains("<td>0</td>")) << resultats.toStdString();
    }
}

// Every page reads on a phone 390 pixels wide: the page is laid out at the
// device's width, and each theme, below 40em, puts the menu above the
// content at full width; pictures and frames never grow wider than the
// page, and a wide table scrolls within itself instead of the page.
TEST_F(PagesSite, EveryPageFitsAPhoneScreen)
{
    testsupport::KennelData().animal({.id = 1, .nom = "Ondine", .sexe = "F", .presence = "O", .race = "Berger"});
    ASSERT_NO_FATAL_FAILURE(preparer(rt::date::today()));
    testsupport::PhpServer php(folder.file("Maquette_SiteWeb"));
    ASSERT_NO_FATAL_FAILURE(installer(php));
    for (const char *chemin : {"accueil.php", "contacts.php", "femelles.php", "males.php", "etalons.php", "souvenirs.php",
                               "chiots.php", "portees.php", "resultats.php", "images.php", "actual.php", "liens.php",
                               "fiches.php?id=1"}) {
        const QString p = page(php, QLatin1String(chemin));
        EXPECT_TRUE(p.contains("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">")) << chemin;
    }
    // The rules of a block of a stylesheet, blanks removed ("sel{a:b;c:d;}").
    const auto compact = [](QString css) {
        css.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption));
        return css.remove(QRegularExpression(QStringLiteral("\\s+")));
    };
    for (const QString &theme : QDir(folder.file("Maquette_SiteWeb/themes")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        SCOPED_TRACE(theme.toStdString());
        QFile f(folder.file("Maquette_SiteWeb/themes/" + theme + "/style.css"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString css = compact(QString::fromUtf8(f.readAll()));
        const qsizetype media = css.indexOf("@media(max-width:40em){");
        ASSERT_GE(media, 0) << css.toStdString();
        const QString telephone = css.mid(media);
        for (const char *regle : {"navmenu{float:none;width:auto;", "main{margin-left:0;"})
            EXPECT_TRUE(telephone.contains(QString::fromLatin1(regle).replace("navmenu", "nav.menu"))) << regle;
        const QString partout = css.left(media);
        for (const char *regle : {"img{max-width:100%;height:auto;}", "iframe{max-width:100%;}", "table{display:block;overflow-x:auto;",
                                  "body{", "overflow-wrap:anywhere;"})
            EXPECT_TRUE(partout.contains(QLatin1String(regle))) << regle << "\n" << partout.toStdString();
    }
}

// Some hosts show PHP's errors in the page. No answer may then hold the
// server's folders or a PHP message: odd parameters (arrays where a number
// is awaited) are taken as absent, the data script does nothing outside
// the install page, and a data script that does not parse is told in French.
TEST_F(PagesSite, NoAnswerShowsTheServersFoldersOrAPhpMessageEvenWhereTheHostShowsErrors)
{
    testsupport::KennelData()
        .animal({.id = 1, .nom = "Ondine", .sexe = "F", .presence = "O", .race = "Berger"})
        .row(common::CHIOTS(), {{"ID", 1}, {"NOM", "Pépite"}, {"RACE", "Berger"}, {"DATENAISSANCE", rt::date::today() - 60}});
    ASSERT_NO_FATAL_FAILURE(preparer(rt::date::today()));
    testsupport::PhpServer php(site(), 1, {QStringLiteral("display_errors=1"), QStringLiteral("error_reporting=-1")});
    ASSERT_TRUE(php.ok()) << php.error().toStdString();
    int status = 0;
    QByteArray corps = install(php, &status);
    EXPECT_EQ(status, 200);
    sansFuite(QStringLiteral("install"), corps);

    QStringList adresses;
    for (const char *p : {"accueil.php", "actual.php", "chiots.php", "contacts.php", "etalons.php", "femelles.php",
                          "fiches.php", "images.php", "index.php", "liens.php", "males.php", "portees.php",
                          "resultats.php", "souvenirs.php"})
        for (const char *requete : {"?menu[]=1", "?page[]=", "?menu[]=3&page[]=2", "?id[]=1", "?menu[x]=1&id=1"})
            adresses << QLatin1String(p) + QLatin1String(requete);
    adresses << "sql/lignes.php" << "sql/lignes.php?db=1" << "admin/config.inc.php" << "admin/connexion.inc.php"
             << "admin/tables.inc.php" << "admin/fonctions.inc.php" << "admin/erreurs.inc.php" << "include/page.inc.php"
             << "include/reproducteurs.inc.php"
             << "install/install.php" << "install/install.php?t[]=1&jeton[]=1";
    for (const QString &adresse : adresses) {
        corps = php.get(adresse, &status);
        EXPECT_EQ(status, adresse.startsWith("install/") ? 403 : 200) << adresse.toStdString();
        sansFuite(adresse, corps);
    }
    // Called directly, the data script does nothing and prints nothing.
    EXPECT_EQ(php.get("sql/lignes.php", &status), QByteArray());
    EXPECT_EQ(rangees("elev_menu").size(), db.sql("SELECT COUNT(*) FROM site_test.elev_menu").trimmed().toInt());

    // A data script cut inside a text that ends like a whole script.
    QFile f(folder.file("Maquette_SiteWeb/sql/lignes.php"));
    const QByteArray entier = script();
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(entier.left(entier.indexOf("elev_ligne(")) + "elev_ligne($db, 'elev_menu', array('1', 'x ?>\r\n");
    f.close();
    corps = install(php, &status);
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(corps.contains("Script de donn&eacute;es non ex&eacute;cut&eacute;")) << corps.toStdString();
    sansFuite(QStringLiteral("install of a script that does not parse"), corps);
}

// A host may keep the settings file compiled after the program rewrote it,
// even when the code part changed length (a theme more or less in the
// template): the pages still follow the settings on disk.
struct PagesSiteCache : PagesSite, testing::WithParamInterface<testsupport::PhpCache> {};

TEST_P(PagesSiteCache, ThePagesFollowTheSettingsOnDiskWhateverTheHostKeptCompiled)
{
    ASSERT_EQ(chaine(rt::date::today()), IssueChaine::Terminee);
    const QString themes = folder.file("Maquette_SiteWeb/themes/");
    ASSERT_TRUE(QDir().mkpath(themes + "Automne"));
    ASSERT_TRUE(QFile::copy(themes + "Nature/style.css", themes + "Automne/style.css"));
    // The remote variant, over the test's database.
    rt::db::Record r = settings();
    for (const char *f : {"BASE_SERVEUR", "BASE_UTILISATEUR", "BASE_MDP", "BASE_NOM"})
        r.setText(QLatin1String(f) + "_DISTANT", r.text(QLatin1String(f) + "_LOCAL"));
    r.setText("TITREACCUEIL", "Premier titre");
    ASSERT_TRUE(ecrireConfiguration(r, Variante::Distante));
    QFile config(folder.file("Maquette_SiteWeb/admin/config.inc.php"));
    ASSERT_TRUE(testsupport::ageFile(config.fileName()));
    testsupport::PhpServer php(folder.file("Maquette_SiteWeb"), 1, GetParam().settings);
    ASSERT_TRUE(php.ok()) << php.error().toStdString();
    ASSERT_EQ(php.opcacheOn(), GetParam().on);
    int status = 0;
    const QByteArray installe = testsupport::httpGet(
        adresseInstallation(QStringLiteral("http://127.0.0.1:%1").arg(php.port()), Variante::Distante), &status);
    ASSERT_EQ(status, 200) << installe.toStdString();
    EXPECT_TRUE(page(php, "accueil.php").contains("<h1>Premier titre</h1>"));

    // The theme gone from the template: the code of the settings is shorter.
    const qint64 longueur = config.size();
    ASSERT_TRUE(QDir(themes + "Automne").removeRecursively());
    r.setText("TITREACCUEIL", "Dernier titre");
    ASSERT_TRUE(ecrireConfiguration(r, Variante::Distante));
    ASSERT_EQ(config.size(), longueur - qint64(strlen("'Automne', ")));
    const QString accueil = page(php, "accueil.php");
    EXPECT_TRUE(accueil.contains("<h1>Dernier titre</h1>")) << accueil.toStdString();
}

INSTANTIATE_TEST_SUITE_P(, PagesSiteCache, testing::ValuesIn(testsupport::phpCaches()),
                         [](const testing::TestParamInfo<testsupport::PhpCache> &i) { return std::string(i.param.name); });

// The animal's page leaves blank what is not known and says once that it
// has no results; the puppies' page shows no picture for a photo name that
// holds a path, and no lone "x" for a puppy without parents.
TEST_F(PagesSite, TheAnimalAndPuppyPagesShowOnlyWhatIsKnown)
{
    const std::int32_t jour = rt::date::today();
    testsupport::KennelData()
        .animal({.id = 1, .nom = "Ondine", .sexe = "F", .presence = "O", .race = "Berger"})
        .animal({.id = 2, .nom = "Rex", .sexe = "M", .presence = "O", .race = "Berger",
                 .more = {{"TAILLE", 5550}, {"POIDS", 3000}}})
        .row(common::EXPOSITIONS(), {{"ID", 1}, {"IDCHIEN", 2}, {"DATE", rt::date::fromYmd(2024, 3, 9)}, {"LIEU", "Pau"}})
        .row(common::CHIOTS(), {{"ID", 1}, {"NOM", "Cadet"}, {"RACE", "Berger"}, {"DATENAISSANCE", jour - 60},
                                {"PHOTO", "../../etc/passwd"}, {"NOMCOMPLETPERE", "Rex"}, {"NOMCOMPLETMERE", "Ondine"}})
        .row(common::CHIOTS(), {{"ID", 2}, {"NOM", "Orphelin"}, {"RACE", "Berger"}, {"DATENAISSANCE", jour - 60},
                                {"PHOTO", "..\\..\\admin\\config.inc.php"}});
    ASSERT_NO_FATAL_FAILURE(preparer(jour));
    testsupport::PhpServer php(folder.file("Maquette_SiteWeb"));
    ASSERT_NO_FATAL_FAILURE(installer(php));

    const QString sans = page(php, "fiches.php?id=1");
    EXPECT_TRUE(sans.contains("<td class=\"taille\"></td>")) << sans.toStdString();
    EXPECT_TRUE(sans.contains("<td class=\"poids\"></td>")) << sans.toStdString();
    EXPECT_EQ(sans.count("Aucune donn&eacute;e."), 1) << sans.toStdString();
    EXPECT_EQ(sans.count("<h2>Résultats</h2>"), 1) << sans.toStdString();

    const QString avec = page(php, "fiches.php?id=2");
    EXPECT_TRUE(avec.contains("<td class=\"taille\">55.5</td>")) << avec.toStdString();
    EXPECT_TRUE(avec.contains("<td class=\"poids\">30</td>")) << avec.toStdString();
    const qsizetype expositions = avec.indexOf("<h3>Expositions</h3>");
    const qsizetype pau = avec.indexOf("<td>Pau</td>");
    const qsizetype travail = avec.indexOf("<h3>Travail</h3>");
    EXPECT_TRUE(expositions > 0 && expositions < pau && pau < travail) << avec.toStdString();
    EXPECT_EQ(avec.mid(travail).count("Aucune donn&eacute;e."), 1) << avec.toStdString();

    const QString chiots = page(php, "chiots.php");
    EXPECT_FALSE(chiots.contains("<img")) << chiots.toStdString();
    EXPECT_FALSE(chiots.contains("passwd") || chiots.contains("config.inc")) << chiots.toStdString();
    EXPECT_TRUE(chiots.contains("<td>Rex x Ondine</td>")) << chiots.toStdString();
    EXPECT_FALSE(chiots.contains(QRegularExpression(QStringLiteral("<td>\\s*x\\s*</td>")))) << chiots.toStdString();
}

// A page taken off the site (deleted from the template copy, from the
// server or from the local site) leaves the menu of every page left: its
// entry and the entries under it that open the same page (a breed's, a
// year's) are not drawn, every other entry is, those under a missing
// page's entry in its place. An animal's entry opens fiches.php. The host
// may still hold the page compiled, whatever its cache; one that answers
// is_file() from its cache (opcache.enable_file_override) too.
TEST_F(PagesSite, TheMenuLinksOnlyToPagesTheSiteHolds)
{
    ASSERT_NO_FATAL_FAILURE(publier());
    // The pages the menu is looked at on: Berger's "Nos femelles" entry
    // shows Ondine's entry under it.
    const QStringList servies = {
        QStringLiteral("contacts.php"),
        "femelles.php?menu=" + QString::fromLatin1(
            db.sql("SELECT id FROM site_test.elev_menu WHERE parent = '3' AND libelle = 'Berger'").trimmed())};
    for (const testsupport::PhpCache &cache : cachesDesPages()) {
        SCOPED_TRACE(cache.name);
        testsupport::PhpServer php(site(), 1, cache.settings);
        ASSERT_TRUE(php.ok()) << php.error().toStdString();
        // Every page present: every entry drawn, the memories' too (the
        // fixed one and one per breed).
        std::map<QString, QStringList> entiers;
        QStringList pages = {QStringLiteral("fiches.php")};
        for (const QString &s : servies) {
            entiers[s] = liensDuMenu(page(php, s));
            for (const QString &l : entiers[s])
                if (!pages.contains(pageDe(l)))
                    pages << pageDe(l);
        }
        const QString menu = entiers[servies[0]].join(u' ');
        EXPECT_TRUE(entiers[servies[0]].contains("souvenirs.php?menu=8")) << menu.toStdString();
        EXPECT_EQ(entiers[servies[0]].filter(QRegularExpression(QStringLiteral("^souvenirs\\.php\\?"))).size(), 3)
            << menu.toStdString();
        EXPECT_EQ(entiers[servies[0]].filter(QRegularExpression(QStringLiteral("^resultats\\.php\\?"))).size(), 6)
            << menu.toStdString();
        EXPECT_TRUE(entiers[servies[1]].contains("fiches.php?id=1")) << entiers[servies[1]].join(u' ').toStdString();
        ASSERT_GE(pages.size(), 13) << pages.join(u' ').toStdString();
        for (const QString &p : pages)
            pageOk(php, p); // compiled and kept by the cache

        for (const QString &manquante : pages) {
            SCOPED_TRACE(manquante.toStdString());
            ASSERT_TRUE(QFile::rename(site() + u'/' + manquante, folder.file(manquante)));
            for (const QString &s : servies) {
                if (pageDe(s) == manquante)
                    continue;
                QStringList attendus = entiers[s];
                attendus.removeIf([&](const QString &l) { return pageDe(l) == manquante; });
                EXPECT_EQ(liensDuMenu(page(php, s)).join(u' ').toStdString(), attendus.join(u' ').toStdString())
                    << s.toStdString();
            }
            ASSERT_TRUE(QFile::rename(folder.file(manquante), site() + u'/' + manquante));
        }
    }
}

// Whatever pages the breeder took off the site, its address (/ and
// index.php) shows the home page or, without it, the first page the menu
// draws, in the menu's order (an entry gone leaving its place to those
// under it); a site without any page of the menu says so. No page left
// links to a page gone: the lists of animals name an animal without a
// link once fiches.php is gone. Every address a visitor reaches from the
// site's pages answers, under every cache of a host, with PHP's errors
// shown.
TEST_F(PagesSite, TheSitesAddressAndEveryLinkLeadToAPageWhicheverPagesAreTakenOff)
{
    ASSERT_NO_FATAL_FAILURE(publier());
    QStringList pages = QDir(site()).entryList({QStringLiteral("*.php")}, QDir::Files);
    pages.removeOne(QStringLiteral("index.php"));
    ASSERT_EQ(pages.size(), 13) << pages.join(u' ').toStdString();
    const QStringList menu = [&] {
        QStringList m = pages;
        m.removeOne(QStringLiteral("fiches.php"));
        return m;
    }();
    struct Cas {
        QStringList otees;
        QString entree; // the page the address shows; empty: none
    };
    std::vector<Cas> cas = {{{}, QStringLiteral("accueil.php")}};
    for (const QString &p : pages)
        cas.push_back({{p}, p == u"accueil.php" ? QStringLiteral("actual.php") : QStringLiteral("accueil.php")});
    cas.push_back({{"accueil.php", "actual.php"}, QStringLiteral("femelles.php")});
    cas.push_back({{"accueil.php", "actual.php", "femelles.php"}, QStringLiteral("males.php")});
    cas.push_back(
        {{"accueil.php", "femelles.php", "actual.php", "males.php", "etalons.php"}, QStringLiteral("chiots.php")});
    cas.push_back({menu, QString()});
    cas.push_back({pages, QString()});

    // Every address reachable from `depart` by the site's links, each asked
    // once: no answer but 200, none showing a PHP message or the server's
    // folders.
    const auto parcourir = [&](const testsupport::PhpServer &php, QStringList depart) {
        QSet<QString> vues(depart.begin(), depart.end());
        while (!depart.isEmpty()) {
            const QString adresse = depart.takeFirst();
            int status = 0;
            const QByteArray corps = php.get(adresse, &status);
            EXPECT_EQ(status, 200) << "/" << adresse.toStdString() << "\n" << corps.toStdString();
            sansFuite("/" + adresse, corps);
            if (!adresse.isEmpty() && !pageDe(adresse).endsWith(u".php"))
                continue;
            for (const QString &l : liens(QString::fromLatin1(corps)))
                if (!vues.contains(l)) {
                    vues.insert(l);
                    depart << l;
                }
        }
        return vues.size();
    };
    for (testsupport::PhpCache cache : cachesDesPages()) {
        SCOPED_TRACE(cache.name);
        cache.settings << QStringLiteral("display_errors=1") << QStringLiteral("error_reporting=-1");
        testsupport::PhpServer php(site(), 1, cache.settings);
        ASSERT_TRUE(php.ok()) << php.error().toStdString();
        for (const QString &p : pages + QStringList{QStringLiteral("index.php")})
            pageOk(php, p); // compiled and kept by the cache
        for (const Cas &c : cas) {
            SCOPED_TRACE(c.otees.join(u' ').toStdString());
            for (const QString &p : c.otees)
                ASSERT_TRUE(QFile::rename(site() + u'/' + p, folder.file(p)));
            const QString attendue = c.entree.isEmpty() ? QString() : page(php, c.entree);
            for (const QString &adresse : {QString(), QStringLiteral("index.php")}) {
                const QString entree = page(php, adresse);
                if (!attendue.isEmpty()) {
                    EXPECT_EQ(entree.toStdString(), attendue.toStdString()) << "/" << adresse.toStdString();
                } else {
                    EXPECT_TRUE(entree.contains("<p>Ce site ne pr&eacute;sente aucune page pour le moment.</p>"))
                        << entree.toStdString();
                    EXPECT_TRUE(liensDuMenu(entree).isEmpty()) << entree.toStdString();
                }
            }
            QStringList depart = {QString(), QStringLiteral("index.php")};
            for (const QString &p : pages)
                if (!c.otees.contains(p))
                    depart << p;
            EXPECT_GT(parcourir(php, depart), depart.size());
            // The animal's name stays in the list, a link while its page is there.
            if (!c.otees.contains(u"femelles.php")) {
                const QString femelles = page(php, "femelles.php");
                EXPECT_TRUE(femelles.contains(c.otees.contains(u"fiches.php")
                                                  ? QStringLiteral("<td>Ondine</td>")
                                                  : QStringLiteral("<td><a href=\"fiches.php?id=1\">Ondine</a></td>")))
                    << femelles.toStdString();
            }
            for (const QString &p : c.otees)
                ASSERT_TRUE(QFile::rename(folder.file(p), site() + u'/' + p));
        }
    }
}

// An upgrade keeps a file of the site the breeder changed as it stands, and
// tells them their site goes on using it. Whatever earlier version of a
// file of the site (a page, an include) they changed, kept beside today's
// other files, the site's address shows the home page and every page
// answers, under every cache of a host, with PHP's errors shown, nothing
// in them shown as text that the page meant as markup; a kept
// include/page.inc.php's own foot is on every page. The install page keeps
// its answers too: refused without the program's token, and with it the
// data script run and its rows counted. The earlier versions
// are those of the list of every version shipped, as they stand in
// tests/kennel/website/anciennes/maquette (scripts/maquette_versions.sh).
TEST_F(PagesSite, EveryPageWorksBesideAnyEarlierVersionOfAFileTheBreederChanged)
{
    // A puppy gone: its photo cell is HTML made by the page.
    testsupport::KennelData().row(common::CHIOTS(), {{"ID", 1}, {"NOM", "Filou"}, {"RACE", "Berger"},
                                                     {"DATENAISSANCE", rt::date::today() - 90},
                                                     {"CAUSESORTIE", "Vendu"}, {"DATESORTIE", rt::date::today() - 2}});
    ASSERT_NO_FATAL_FAILURE(publier());
    const QString anciennes = testsupport::sourceFolder() + QStringLiteral("/tests/kennel/website/anciennes/maquette");
    const auto empreinte = [](const QByteArray &texte) {
        return QCryptographicHash::hash(texte, QCryptographicHash::Sha256).toHex();
    };
    const auto lire = [](const QString &chemin) {
        QFile f(chemin);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    // Every earlier version of a PHP file of the site the list holds (the
    // program's install page apart) is there, as it was shipped.
    struct Cas {
        QString nom;    // the earlier version's file
        QString chemin; // in the site
        QByteArray texte; // the breeder's: the earlier version, one line changed
        bool pied;        // the changed line is the foot of every page
    };
    std::vector<Cas> cas;
    QDirIterator it(anciennes, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString fichier = it.next();
        const QString nom = QDir(anciennes).relativeFilePath(fichier);
        const QByteArray texte = lire(fichier);
        const QString hex = nom.section(u'.', -2, -2);
        EXPECT_TRUE(empreinte(texte).startsWith(hex.toLatin1())) << nom.toStdString();
        const QString chemin = nom.section(u'.', 0, -3);
        const QByteArray pied = "echo '</main></body></html>';";
        Cas c{nom, chemin, texte, texte.contains(pied)};
        if (c.pied) {
            c.texte.replace(pied, "echo '</main><footer>Elevage du Val - membre du club</footer></body></html>';");
        } else {
            ASSERT_TRUE(texte.startsWith("<?php\n")) << nom.toStdString();
            c.texte.replace(0, 5, "<?php // Changé pour mon site.");
        }
        cas.push_back(c);
    }
    QStringList attendues;
    for (const QByteArray &ligne : lire(testsupport::sourceResources() + QStringLiteral("/Maquette_SiteWeb_versions.txt")).split('\n')) {
        const QList<QByteArray> champs = ligne.simplified().split(' ');
        if (champs.size() != 2 || ligne.startsWith('#') || !champs[1].endsWith(".php") || champs[1].startsWith("install/"))
            continue;
        const QString chemin = QString::fromUtf8(champs[1]);
        if (empreinte(lire(testsupport::sourceResources() + "/Maquette_SiteWeb/" + chemin)) != champs[0])
            attendues << chemin + u'.' + QString::fromLatin1(champs[0].left(12)) + QStringLiteral(".txt");
    }
    ASSERT_FALSE(attendues.isEmpty());
    for (const QString &a : attendues)
        EXPECT_TRUE(QFile::exists(anciennes + u'/' + a)) << a.toStdString() << ": run scripts/maquette_versions.sh";
    EXPECT_EQ(cas.size(), size_t(attendues.size()));

    // One site a case, side by side under one folder the host serves.
    const QString racine = folder.file(QStringLiteral("cas"));
    for (size_t n = 0; n < cas.size(); ++n) {
        const QString dossier = racine + u'/' + QString::number(n);
        std::error_code e;
        std::filesystem::create_directories(racine.toStdString(), e);
        std::filesystem::copy(site().toStdString(), dossier.toStdString(), std::filesystem::copy_options::recursive, e);
        ASSERT_FALSE(e) << e.message();
        QFile f(dossier + u'/' + cas[n].chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << f.fileName().toStdString();
        f.write(cas[n].texte);
        f.close();
        QDirIterator php(dossier, {QStringLiteral("*.php")}, QDir::Files, QDirIterator::Subdirectories);
        while (php.hasNext())
            ASSERT_TRUE(testsupport::ageFile(php.next()));
    }
    QStringList pages = QDir(site()).entryList({QStringLiteral("*.php")}, QDir::Files);
    pages.removeOne(QStringLiteral("index.php"));
    ASSERT_EQ(pages.size(), 13) << pages.join(u' ').toStdString();
    pages << QStringLiteral("fiches.php?id=1");

    // The program's call, which writes the whole data again, is made under
    // the first cache only: the install page takes no other path under the
    // others, and each run is a commit to the database.
    bool appelDuProgramme = true;
    for (testsupport::PhpCache cache : cachesDesPages()) {
        SCOPED_TRACE(cache.name);
        cache.settings << QStringLiteral("display_errors=1") << QStringLiteral("error_reporting=-1");
        testsupport::PhpServer php(racine, 1, cache.settings);
        ASSERT_TRUE(php.ok()) << php.error().toStdString();
        for (size_t n = 0; n < cas.size(); ++n) {
            SCOPED_TRACE(cas[n].nom.toStdString());
            const QString dossier = QString::number(n) + u'/';
            int statut = 0;
            QByteArray install = php.get(dossier + QStringLiteral("install/install.php"), &statut);
            EXPECT_EQ(statut, 403) << install.toStdString();
            EXPECT_TRUE(install.contains("Acc&egrave;s refus&eacute;")) << install.toStdString();
            sansFuite("/" + dossier + "install/install.php", install, racine);
            if (appelDuProgramme) {
                install = testsupport::httpGet(adresseInstallation(php.url(QString::number(n)), Variante::Locale), &statut);
                EXPECT_EQ(statut, 200) << install.toStdString();
                EXPECT_TRUE(install.contains("<p>Script de donn&eacute;es ex&eacute;cut&eacute;.</p>")) << install.toStdString();
                EXPECT_TRUE(install.contains("<td>elev_chiots</td><td class=\"lignes\">1</td>")) << install.toStdString();
                sansFuite("/" + dossier + "install/install.php?t=", install, racine);
            }
            std::map<QString, QByteArray> corps;
            for (const QString &adresse : QStringList{QString(), QStringLiteral("index.php")} + pages) {
                int status = 0;
                const QByteArray c = php.get(dossier + adresse, &status);
                EXPECT_EQ(status, 200) << "/" << (dossier + adresse).toStdString() << "\n" << c.toStdString();
                sansFuite("/" + dossier + adresse, c, racine);
                EXPECT_FALSE(c.contains("&lt;")) << "/" << (dossier + adresse).toStdString() << "\n" << c.toStdString();
                if (cas[n].pied) {
                    EXPECT_TRUE(c.contains("<footer>Elevage du Val - membre du club</footer></body></html>"))
                        << "/" << (dossier + adresse).toStdString() << "\n" << c.toStdString();
                }
                corps[adresse] = c;
            }
            // The puppy's cell made by today's page.
            if (cas[n].chemin != u"chiots.php") {
                EXPECT_TRUE(corps[QStringLiteral("chiots.php")].contains("<span class=\"vendu\">Vendu</span>"))
                    << corps[QStringLiteral("chiots.php")].toStdString();
            }
            EXPECT_EQ(corps[QString()].toStdString(), corps[QStringLiteral("accueil.php")].toStdString());
            EXPECT_EQ(corps[QStringLiteral("index.php")].toStdString(), corps[QStringLiteral("accueil.php")].toStdString());
        }
        appelDuProgramme = false;
    }
}
