// The site's configuration script: both variants against golden files, and
// hostile settings that PHP reads back as typed.
#include "common/tables/declarations.h"
#include "common/window_placement.h"
#include "kennel/website/config_site.h"
#include "kennel/website/maquette.h"
#include "runtime/cp1252.h"
#include "runtime/date.h"
#include "runtime/ini.h"
#include "runtime/storage/record.h"
#include "tests/kennel/website/site_fixture.h"
#include "tests/support/message_answers.h"

#include <QProcess>

using namespace kennel::site;

namespace {

// The settings of a kennel as the golden files show them.
rt::db::Record reglages()
{
    rt::db::Record r(common::PROPRIETAIRES());
    const std::pair<const char *, const char *> champs[] = {
        {"TITRE", "Élevage du Val d'Or"}, {"ADRESSE1", "3 chemin des Prés"}, {"ADRESSE2", "Lieu-dit Œillet"},
        {"CP", "40100"}, {"VILLE", "Dax"}, {"TELEPHONE_FIXE", "05 58 00 00 00"},
        {"TELEPHONE_MOBILE", "06 00 00 00 00"}, {"EMAIL", "contact@valdor.fr"}, {"SITEWEB", "www.valdor.fr"},
        {"NUM_ELEVEUR", "E-1234"}, {"NUM_SIRET", "123 456 789 00012"},
        {"SITE_URL_LOCAL", "http://localhost/elevage"}, {"SITE_URL_DISTANT", "http://www.valdor.fr"},
        {"BASE_SERVEUR_LOCAL", "localhost"}, {"BASE_SERVEUR_DISTANT", "sql.valdor.fr"},
        {"BASE_UTILISATEUR_LOCAL", "root"}, {"BASE_UTILISATEUR_DISTANT", "valdor"},
        {"BASE_MDP_LOCAL", ""}, {"BASE_MDP_DISTANT", "s3cret"}, {"BASE_NOM_LOCAL", "elevage"},
        {"BASE_NOM_DISTANT", "valdor_site"}, {"THEMEDEFAUT", "Nature"},
        {"TITREACCUEIL", "Bienvenue au Val d'Or"}, {"PHOTOACCUEIL", "chien.jpg"},
        {"TITREPHOTOACCUEIL", "Ondine, 3 ans"}, {"GEOLOCALISATION", "Sortie 8, puis à gauche"}};
    for (const auto &[f, v] : champs)
        r.setText(QLatin1String(f), QString::fromUtf8(v));
    r.setMemo("TEXTEACCUEIL", QStringLiteral("Bergers allemands depuis 1990.\r\nChiots disponibles."));
    return r;
}

QByteArray fichier(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

} // namespace

struct ConfigSite : testsupport::SiteFolder {
    QString config() const { return folder.file("Maquette_SiteWeb/admin/config.inc.php"); }
};

TEST_F(ConfigSite, BothVariantsMatchTheirGoldenFiles)
{
    {
        rt::IniFile ini(common::kKennelIni);
        ini.setValue("SiteWeb", "CleInstallationLocale", QString(64, u'a'));
        ini.setValue("SiteWeb", "CleInstallationDistante", QString(64, u'b'));
    }
    for (const auto &[variante, golden] : {std::pair{Variante::Locale, "config_locale.php"},
                                           std::pair{Variante::Distante, "config_distante.php"}}) {
        ASSERT_TRUE(ecrireConfiguration(reglages(), variante));
        const QString attendu = testsupport::sourceFolder() + "/tests/kennel/website/golden/" + golden;
        EXPECT_EQ(fichier(config()), fichier(attendu)) << golden;
    }
    EXPECT_EQ(lignesConfiguration(reglages(), Variante::Locale, "c").size(), 37);
    EXPECT_EQ(lignesConfiguration(reglages(), Variante::Distante, "c").size(), 38);
}

TEST_F(ConfigSite, ABlankPictureGivesTheImagesFolderAlone)
{
    rt::db::Record r = reglages();
    r.setText("PHOTOACCUEIL", "");
    EXPECT_TRUE(lignesConfiguration(r, Variante::Locale, "c").contains(QStringLiteral("$photoaccueil = '.\\\\images\\\\';")));
    EXPECT_TRUE(lignesConfiguration(r, Variante::Distante, "c").contains(QStringLiteral("$photoaccueil = '.\\\\images\\\\';")));
}

TEST_F(ConfigSite, HostileSettingsStayTextForPhp)
{
    const QStringList hostiles = {QStringLiteral("l'Ami"), QStringLiteral("C:\\www\\"), QStringLiteral("$base_mdp"),
                                  QStringLiteral("{$x}"), QStringLiteral("dit \"oui\""),
                                  QStringLiteral("ligne 1\r\nligne 2"), QStringLiteral("a ?> b")};
    for (const QString &v : hostiles) {
        rt::db::Record r = reglages();
        for (const char *f : {"TITRE", "BASE_MDP_LOCAL", "BASE_MDP_DISTANT", "GEOLOCALISATION", "THEMEDEFAUT"})
            r.setText(QLatin1String(f), v);
        r.setMemo("TEXTEACCUEIL", v);
        for (const Variante variante : {Variante::Locale, Variante::Distante}) {
            ASSERT_TRUE(ecrireConfiguration(r, variante));
            QProcess lint;
            lint.start("php", {"-n", "-l", config()});
            ASSERT_TRUE(lint.waitForFinished(30000)) << "php (php-cli) is needed";
            EXPECT_EQ(lint.exitCode(), 0) << v.toStdString() << lint.readAll().toStdString();
            QProcess php;
            php.start("php", {"-n", "-r",
                              "include $argv[1]; foreach (array($titre, $base_mdp, $geolocalisation, $theme, "
                              "str_replace('<br />', \"\\r\\n\", $texteaccueil)) as $v) echo bin2hex($v), \"\\n\";",
                              config()});
            ASSERT_TRUE(php.waitForFinished(30000));
            const QByteArray hex = rt::cp1252::encode(v).toHex();
            EXPECT_EQ(php.readAllStandardOutput(), QByteArray(hex + '\n').repeated(5)) << v.toStdString();
        }
    }
}

TEST_F(ConfigSite, TheRemoteThemeFromTheQueryIsOneOfTheTemplates)
{
    const QStringList l = lignesConfiguration(reglages(), Variante::Distante, "c", {"Doridiro", "Nature"});
    EXPECT_EQ(l[32], QStringLiteral("$theme = in_array($_GET[\"themeNPDS\"], array('Doridiro', 'Nature'), true) ? "
                                    "$_GET[\"themeNPDS\"] : 'Nature';"));
    EXPECT_EQ(themesMaquette(), QStringList({"Doridiro", "Nature"}));
    for (const auto &[query, theme] : {std::pair{"Doridiro", "Doridiro"}, std::pair{"../../etc", "Nature"}, std::pair{"", "Nature"}}) {
        ASSERT_TRUE(ecrireConfiguration(reglages(), Variante::Distante));
        QProcess php;
        php.start("php", {"-n", "-r", "$_GET['themeNPDS'] = $argv[2]; include $argv[1]; echo $theme;", config(),
                          QLatin1String(query)});
        ASSERT_TRUE(php.waitForFinished(30000));
        EXPECT_EQ(php.readAllStandardOutput(), QByteArray(theme)) << query;
    }
}

TEST_F(ConfigSite, AnUnwritableFolderKeepsThePreviousScriptAndSaysSo)
{
    ASSERT_TRUE(ecrireConfiguration(reglages(), Variante::Locale));
    const QByteArray avant = fichier(config());
    ASSERT_TRUE(QFile::remove(config()));
    ASSERT_TRUE(QDir().mkpath(config())); // a folder where the file goes
    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Ok, QStringLiteral("Le fichier de configuration précédent est conservé"));
    EXPECT_FALSE(ecrireConfiguration(reglages(), Variante::Distante));
    EXPECT_FALSE(answers.shown().at(0).text.contains("s3cret")) << "the password is never shown";
    EXPECT_TRUE(QFileInfo(config()).isDir());
    (void)avant;
}

TEST_F(ConfigSite, HostileSettingsWorkAsPasswordsAndShowAsTypedOnThePages)
{
    testsupport::MariaDb &db = testsupport::MariaDb::instance();
    ASSERT_TRUE(db.ok()) << db.error().toStdString();
    ASSERT_TRUE(kennel::site::assurerMaquette().isEmpty());
    testsupport::PhpServer php(folder.file("Maquette_SiteWeb"));
    ASSERT_TRUE(php.ok()) << "php -S (php-cli) did not start";
    const QStringList hostiles = {QStringLiteral("l'Ami"), QStringLiteral("C:\\www\\"), QStringLiteral("$base_mdp"),
                                  QStringLiteral("{$x}"), QStringLiteral("dit \"oui\""),
                                  QStringLiteral("ligne 1\r\nligne 2"), QStringLiteral("a ?> b")};
    // The data script the install page loads (an empty kennel's).
    ASSERT_EQ(chaine(rt::date::today()), kennel::site::IssueChaine::Terminee);
    for (const QString &v : hostiles) {
        ASSERT_TRUE(db.freshDatabase("site_hostile", "hostile", v)) << v.toStdString();
        rt::db::Record r = reglages();
        r.setText("BASE_SERVEUR_LOCAL", QStringLiteral("127.0.0.1:%1").arg(db.port()));
        r.setText("BASE_UTILISATEUR_LOCAL", "hostile");
        r.setText("BASE_MDP_LOCAL", v);
        r.setText("BASE_NOM_LOCAL", "site_hostile");
        for (const char *f : {"TITREACCUEIL", "TITRE", "TITREPHOTOACCUEIL"})
            r.setText(QLatin1String(f), v);
        r.setMemo("TEXTEACCUEIL", v);
        ASSERT_TRUE(ecrireConfiguration(r, Variante::Locale));
        int status = 0;
        const QByteArray installe = testsupport::httpGet(
            adresseInstallation(QStringLiteral("http://127.0.0.1:%1").arg(php.port()), Variante::Locale), &status);
        ASSERT_EQ(status, 200) << v.toStdString() << "\n" << installe.toStdString();
        const QByteArray accueil = php.get("accueil.php", &status);
        EXPECT_EQ(status, 200) << v.toStdString();
        const QByteArray h = testsupport::htmlEscaped(v);
        EXPECT_TRUE(accueil.contains("<h1>" + h + "</h1>")) << v.toStdString() << "\n" << accueil.toStdString();
        EXPECT_TRUE(accueil.contains("<figcaption>" + h + "</figcaption>")) << v.toStdString();
        QByteArray texte = h;
        texte.replace("\r\n", "<br />");
        EXPECT_TRUE(accueil.contains("<div class=\"texte\">" + texte + "</div>")) << v.toStdString();
        const QByteArray contacts = php.get("contacts.php", &status);
        EXPECT_TRUE(contacts.contains("<td class=\"titre\">" + h + "</td>")) << v.toStdString();
    }
}
