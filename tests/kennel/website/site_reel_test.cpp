// The data script run for real: the chain writes it, PHP's server runs the
// template's install page over a MariaDB database, and every hostile value
// comes back from the database byte for byte and shows escaped on the
// animal's page.
#include "kennel/website/config_site.h"
#include "tests/kennel/website/site_fixture.h"
#include "tests/support/kennel_data.h"

using namespace kennel::site;

namespace {

// Each value is one animal's name, colour and comments. The values hold quotes, backslashes, PHP
// variables in both forms, a CR LF, a PHP closing tag, HTML, and characters outside ASCII in
// Windows-1252.
const QStringList kHostiles = {
    QStringLiteral("l'Ami"),        QStringLiteral("C:\\chiens"),        QStringLiteral("fin\\"),
    QStringLiteral("a\\'b"),        QStringLiteral("dit \"Rex\""),       QStringLiteral("$x"),
    QStringLiteral("{$x}"),         QStringLiteral("~home"),             QStringLiteral("ligne 1\r\nligne 2"),
    QStringLiteral("a ?> b"),       QStringLiteral("</script><b>x</b>"), QStringLiteral("é œ €")};

} // namespace

struct SiteReel : testsupport::SiteFolder {};

TEST_F(SiteReel, HostileValuesComeBackFromMariaDbAndShowEscaped)
{
    testsupport::MariaDb &db = testsupport::MariaDb::instance();
    ASSERT_TRUE(db.ok()) << db.error().toStdString();
    const QString password = QStringLiteral("mot'de$passe");
    ASSERT_TRUE(db.freshDatabase("site_reel", "eleveur", password));

    testsupport::KennelData data;
    for (int i = 0; i < kHostiles.size(); ++i)
        data.animal({.id = i + 1, .nom = kHostiles[i], .sexe = "F", .presence = "O", .race = "Berger",
                     .more = {{"COULEUR", kHostiles[i]}, {"COMMENTAIRES", kHostiles[i]}}});
    data.row(common::EXPOSITIONS(), {{"ID", 1}, {"IDCHIEN", 1}, {"COMMENTAIRES", kHostiles.join(" | ")}});
    // The chain writes the data script into the template before the configuration is written and
    // the install page run.
    ASSERT_EQ(chaine(rt::date::today()), IssueChaine::Terminee);

    // The configuration the web-site window writes, here by hand.
    QFile config(folder.file("Maquette_SiteWeb/admin/config.inc.php"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    // In PHP single quotes, only the quote needs its backslash; "$passe" stays literal, so PHP
    // reads back exactly "mot'de$passe".
    config.write(QStringLiteral("<?php\r\n$base_serveur = '127.0.0.1:%1';\r\n$base_utilisateur = 'eleveur';\r\n"
                                "$base_mdp = 'mot\\'de$passe';\r\n$base_nom = 'site_reel';\r\n$theme = 'Nature';\r\n"
                                "$cle_installation = '%2';\r\n?>\r\n")
                     .arg(db.port())
                     .arg(cleInstallation(Variante::Locale))
                     .toLatin1());
    config.close();

    testsupport::PhpServer php(folder.file("Maquette_SiteWeb"));
    ASSERT_TRUE(php.ok()) << php.error().toStdString();
    int status = 0;
    const QString install = rt::cp1252::decode(testsupport::httpGet(
        adresseInstallation(QStringLiteral("http://127.0.0.1:%1").arg(php.port()), Variante::Locale), &status));
    ASSERT_EQ(status, 200) << install.toStdString();
    EXPECT_FALSE(install.contains("Erreurs")) << install.toStdString();
    // The expected menu rows grow by one per animal: 17 + 6 + 12 = 35 with these values.
    const int menus = 17 + 6 + int(kHostiles.size());
    for (const auto &[table, n] : std::vector<std::pair<QString, int>>{{"elev_menu", menus},
                                                                       {"elev_reproducteurs", int(kHostiles.size())},
                                                                       {"elev_expos", 1},
                                                                       {"elev_chiots", 0}})
        EXPECT_TRUE(install.contains(QStringLiteral("<td>%1</td><td class=\"lignes\">%2</td>").arg(table).arg(n)))
            << table.toStdString() << "\n" << install.toStdString();

    QString failed;
    // HEX() compares raw bytes, with no client charset conversion in the way. The numeric sort
    // keeps id 10 after 9 rather than after 1.
    const QList<QByteArray> rows =
        db.sql("SELECT HEX(nom), HEX(couleur) FROM site_reel.elev_reproducteurs ORDER BY CAST(id AS UNSIGNED)", &failed)
            .trimmed()
            .split('\n');
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    ASSERT_EQ(rows.size(), kHostiles.size());
    for (int i = 0; i < kHostiles.size(); ++i) {
        // MariaDB's HEX() gives upper-case digits. The name and the colour hold the same value, so
        // each row is that hex twice, tab-separated.
        const QByteArray hex = rt::cp1252::encode(kHostiles[i]).toHex().toUpper();
        EXPECT_EQ(rows[i], hex + '\t' + hex) << kHostiles[i].toStdString();
    }
    EXPECT_EQ(db.sql("SELECT HEX(commentaires) FROM site_reel.elev_expos", &failed).trimmed(),
              rt::cp1252::encode(kHostiles.join(" | ")).toHex().toUpper());

    for (int i = 0; i < kHostiles.size(); ++i) {
        const QByteArray page = php.get(QStringLiteral("fiches.php?id=%1").arg(i + 1), &status);
        EXPECT_EQ(status, 200);
        EXPECT_TRUE(page.contains("<td class=\"couleur\">" + testsupport::htmlEscaped(kHostiles[i]) + "</td>"))
            << kHostiles[i].toStdString() << "\n" << page.toStdString();
        // Only "</script><b>x</b>" holds this tag; its raw form in a page would mean one value
        // went out unescaped.
        EXPECT_FALSE(page.contains("<b>x</b>"));
    }
    const QByteArray femelles = php.get("femelles.php", &status);
    EXPECT_EQ(status, 200);
    // The list page must also send "é œ €" as Windows-1252 bytes, as the record pages do.
    EXPECT_TRUE(femelles.contains(testsupport::htmlEscaped(QStringLiteral("é œ €")))) << femelles.toStdString();
}
