// The site of a large kennel: the menu stays short on every page, the
// litters to come are only those still expected, and "En images" comes in
// pages.
#include "kennel/website/maquette.h"
#include "tests/kennel/website/site_fixture.h"
#include "tests/support/kennel_data.h"

#include <QDir>

using namespace kennel::site;

namespace {

// Fixture over a local site on a fresh MariaDB database; page() only forwards to pageOk, so every
// page fetched below fails the test unless it answers 200, with the path and body in the message.
struct SiteGrand : testsupport::SiteLocal {
    static QByteArray page(const testsupport::PhpServer &php, const QString &chemin) { return pageOk(php, chemin); }
};

} // namespace

TEST_F(SiteGrand, TheMenuListsABreedsAnimalsOnlyOnItsPageAndLittersToComeAreStillExpected)
{
    const std::int32_t jour = rt::date::today();
    testsupport::KennelData data;
    // Odd ids are "Berger" and even ids "Colley", so each breed has 20 females: the 20 links
    // counted on the Berger females' page below.
    for (int i = 1; i <= 40; ++i)
        data.animal({.id = i, .nom = QStringLiteral("Chienne%1").arg(i), .sexe = "F", .presence = "O",
                     .race = i % 2 ? "Berger" : "Colley"});
    // Four Berger matings: female 1's expected whelping is 337 days past, female 3's is 43 days
    // ahead, and females 5 and 7 have no expected date, mated 10 and 200 days ago. The litters
    // page must show 3 and 5 and neither 1 nor 7.
    data.row(common::SAILLIES(), {{"ID", 1}, {"IDMALEREPRODUCTEUR", 2}, {"IDCHIENNE", 1}, {"DATESAILLIE", jour - 400},
                                  {"DATEPREVISIONMISEBAS", jour - 337}, {"RACE", "Berger"}})
        .row(common::SAILLIES(), {{"ID", 2}, {"IDMALEREPRODUCTEUR", 2}, {"IDCHIENNE", 3}, {"DATESAILLIE", jour - 20},
                                  {"DATEPREVISIONMISEBAS", jour + 43}, {"RACE", "Berger"}})
        .row(common::SAILLIES(), {{"ID", 3}, {"IDMALEREPRODUCTEUR", 2}, {"IDCHIENNE", 5}, {"DATESAILLIE", jour - 10}, {"RACE", "Berger"}})
        .row(common::SAILLIES(), {{"ID", 4}, {"IDMALEREPRODUCTEUR", 2}, {"IDCHIENNE", 7}, {"DATESAILLIE", jour - 200}, {"RACE", "Berger"}});
    ASSERT_NO_FATAL_FAILURE(preparer(jour));
    testsupport::PhpServer php(folder.file("Maquette_SiteWeb"));
    ASSERT_NO_FATAL_FAILURE(installer(php));

    const QByteArray accueil = page(php, "accueil.php");
    // With 40 animals the home page lists no animal record at all; only the breed entries stay in
    // its menu.
    EXPECT_EQ(accueil.count("fiches.php?id="), 0) << accueil.toStdString();
    EXPECT_TRUE(accueil.contains(">Berger</a>")) << "the breeds stay in the menu";

    // The females' entry of "Berger": its animals, and only its, under it.
    const QByteArray id = db.sql("SELECT id FROM site_test.elev_menu WHERE parent = '3' AND libelle = 'Berger'").trimmed();
    ASSERT_FALSE(id.isEmpty());
    const QByteArray femelles = page(php, "femelles.php?menu=" + id);
    // Only the part before "</nav>" is counted, which is the menu, so links in the page body do
    // not add to the 20.
    const qsizetype menu = femelles.indexOf("</nav>");
    EXPECT_EQ(femelles.left(menu).count("fiches.php?id="), 20) << femelles.toStdString();
    // The closing quote keeps the Berger ids 21, 23 … 29 from matching the Colley id 2.
    EXPECT_FALSE(femelles.left(menu).contains("fiches.php?id=2\"")) << "a Colley";

    const QByteArray portees = page(php, "portees.php");
    // The text after "</nav>" is searched, so names in the menu cannot satisfy or break these
    // checks.
    const QString texte = rt::cp1252::decode(portees.mid(portees.indexOf("</nav>")));
    EXPECT_TRUE(texte.contains("Chienne3") && texte.contains("Chienne5")) << texte.toStdString();
    // The "<" ends the name, so Chienne10 to Chienne19 cannot stand for Chienne1.
    EXPECT_FALSE(texte.contains("Chienne1<") || texte.contains("Chienne7")) << texte.toStdString();
}

TEST_F(SiteGrand, EnImagesComesInPagesOf24)
{
    // The template in place first: a folder already there is taken as it.
    ASSERT_TRUE(kennel::site::assurerMaquette().isEmpty());
    const QString photos = folder.file("Maquette_SiteWeb/photos");
    ASSERT_TRUE(QDir().mkpath(photos));
    for (int i = 1; i <= 30; ++i) {
        // The two-digit names (photo01 … photo30) make name order match number order, so page 2
        // starts at photo25.
        QFile f(photos + QStringLiteral("/photo%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_NO_FATAL_FAILURE(preparer(rt::date::today()));
    testsupport::PhpServer php(folder.file("Maquette_SiteWeb"));
    ASSERT_NO_FATAL_FAILURE(installer(php));
    // 30 photos give 24 on page 1 and 6 on page 2. Page 9, past the end, must show that last page.
    // A page that is not a number, "x", must show the first page.
    for (const auto &[chemin, n, premiere] : {std::tuple{"images.php", 24, "photo01.jpg"},
                                              std::tuple{"images.php?page=2", 6, "photo25.jpg"},
                                              std::tuple{"images.php?page=9", 6, "photo25.jpg"},
                                              std::tuple{"images.php?page=x", 24, "photo01.jpg"}}) {
        const QByteArray p = page(php, QLatin1String(chemin));
        EXPECT_EQ(p.count("<figure class=\"photo\">"), n) << chemin;
        EXPECT_TRUE(p.contains(QByteArray("<figure class=\"photo\"><img src=\"photos/") + premiere)) << chemin;
        // Every page, the last one included, must carry a link to another page.
        EXPECT_TRUE(p.contains("href=\"images.php?page=")) << chemin;
    }
}

// "Nos chiots" comes in pages of 24 pictures and the results in pages of
// 100 rows of each list, a breed's or a year's entry keeping its choice
// from page to page.
TEST_F(SiteGrand, PuppiesAndResultsComeInPages)
{
    const std::int32_t jour = rt::date::today();
    testsupport::KennelData data;
    data.animal({.id = 1, .nom = "Ondine", .sexe = "F", .presence = "O", .race = "Berger"});
    for (int i = 1; i <= 30; ++i)
        data.row(common::CHIOTS(), {{"ID", i}, {"NOM", QStringLiteral("Chiot%1").arg(i, 2, 10, QLatin1Char('0'))},
                                    {"RACE", "Berger"}, {"DATENAISSANCE", jour - 60}});
    // Show i is dated i days ago. Newest first, Expo1 to Expo100 fill page 1 and Expo101 to
    // Expo130 page 2.
    for (int i = 1; i <= 130; ++i)
        data.row(common::EXPOSITIONS(), {{"ID", i}, {"IDCHIEN", 1}, {"DATE", jour - i}, {"LIEU", QStringLiteral("Expo%1").arg(i)}});
    ASSERT_NO_FATAL_FAILURE(preparer(jour));
    testsupport::PhpServer php(folder.file("Maquette_SiteWeb"));
    ASSERT_NO_FATAL_FAILURE(installer(php));
    // The id of the Berger entry under parent '6' is passed as "menu" in the third case. The
    // next-page link must keep it.
    const QByteArray berger = db.sql("SELECT id FROM site_test.elev_menu WHERE parent = '6' AND libelle = 'Berger'").trimmed();
    ASSERT_FALSE(berger.isEmpty());
    const QString race = QString::fromLatin1(berger);
    // Each case gives the path, the table rows expected, a text of the first row, and the link to
    // the other page. "Expo1<" is closed by "<" so Expo10 to Expo130 cannot match it. The link
    // carries "&amp;", as the page escapes it.
    const struct {
        QString chemin;
        int lignes;
        QByteArray premiere, suivante;
    } cas[] = {{"chiots.php", 24, "Chiot01", "chiots.php?page=2"},
               {"chiots.php?page=2", 6, "Chiot25", "chiots.php?page=1"},
               {"chiots.php?menu=" + race + "&page=2", 6, "Chiot25", "chiots.php?menu=" + berger + "&amp;page=1"},
               {"resultats.php", 100, "Expo1<", "resultats.php?page=2"},
               {"resultats.php?page=2", 30, "Expo101<", "resultats.php?page=1"}};
    for (const auto &[chemin, lignes, premiere, suivante] : cas) {
        SCOPED_TRACE(chemin.toStdString());
        const QByteArray p = page(php, chemin);
        // Counting starts at "<h1>", so rows before the page's title cannot count as list rows.
        const QByteArray contenu = p.mid(p.indexOf("<h1>"));
        EXPECT_EQ(contenu.count("<tr><td>"), lignes) << p.toStdString();
        EXPECT_TRUE(contenu.contains(premiere)) << p.toStdString();
        EXPECT_TRUE(contenu.contains(QByteArray("href=\"") + suivante + "\"")) << p.toStdString();
    }
}
