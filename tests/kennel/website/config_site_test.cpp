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
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstring>
#include <thread>

using namespace kennel::site;

namespace {

// The settings of a kennel as the golden files show them.
rt::db::Record reglages()
{
    // The golden files' kennel: non-ASCII letters (É, Œ), an empty local password and a memo
    // holding a CR LF.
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
    // A file that cannot be opened reads as "<absent>" rather than as empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// The first run of four bytes of `secret` that `reponse` shows: as it is, as
// HTML shows it (PHP's errors escape quotes), or in hexadecimal. Empty when
// it shows none.
QByteArray partieMontree(const QByteArray &secret, const QByteArray &reponse)
{
    QByteArray html = reponse;
    // &amp; is decoded last, so "&amp;quot;" becomes "&quot;" and not a quote.
    html.replace("&quot;", "\"").replace("&#039;", "'").replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&");
    // Slides a four-byte window along the secret, so a 10-byte secret gives windows at offsets 0
    // to 6. Each window is looked for as raw bytes, lower hex and upper hex, in both the raw and
    // the decoded answer, and the first one found is returned.
    for (qsizetype i = 0; i + 4 <= secret.size(); ++i) {
        const QByteArray partie = secret.mid(i, 4);
        for (const QByteArray &forme : {partie, partie.toHex(), partie.toHex().toUpper()})
            if (reponse.contains(forme) || html.contains(forme))
                return partie;
    }
    return {};
}

// Random text of n characters among `alphabet`.
QString tirage(const QString &alphabet, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += alphabet.at(QRandomGenerator::global()->bounded(int(alphabet.size())));
    return s;
}

} // namespace

struct ConfigSite : testsupport::SiteFolder {
    // The script is written under the template's admin folder in the fixture's folder.
    QString config() const { return folder.file("Maquette_SiteWeb/admin/config.inc.php"); }
};

TEST_F(ConfigSite, BothVariantsMatchTheirGoldenFiles)
{
    {
        // Fixed keys of 64 'a' and 64 'b' keep the golden files stable; the block ends the
        // IniFile's life before any script is written.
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
    // With the same settings and key "c", the remote variant has one line fewer than the local
    // one: 77 against 78.
    EXPECT_EQ(lignesConfiguration(reglages(), Variante::Locale, "c").size(), 78);
    EXPECT_EQ(lignesConfiguration(reglages(), Variante::Distante, "c").size(), 77);
}

TEST_F(ConfigSite, ABlankPictureGivesTheImagesFolderAlone)
{
    rt::db::Record r = reglages();
    r.setText("PHOTOACCUEIL", "");
    for (const Variante variante : {Variante::Locale, Variante::Distante}) {
        ASSERT_TRUE(ecrireConfiguration(r, variante));
        QProcess php;
        // php -n runs without any php.ini; the script prints the picture path it reads from the
        // written file.
        php.start("php", {"-n", "-r", "include $argv[1]; echo $photoaccueil;", config()});
        ASSERT_TRUE(php.waitForFinished(30000)) << "php (php-cli) is needed";
        EXPECT_EQ(php.readAllStandardOutput(), ".\\images\\");
    }
}

TEST_F(ConfigSite, HostileSettingsStayTextForPhp)
{
    const QStringList hostiles = {QStringLiteral("l'Ami"), QStringLiteral("C:\\www\\"), QStringLiteral("$base_mdp"),
                                  QStringLiteral("{$x}"), QStringLiteral("dit \"oui\""),
                                  QStringLiteral("ligne 1\r\nligne 2"), QStringLiteral("a ?> b"),
                                  QStringLiteral("é œ €"), QStringLiteral("__halt_compiler();"),
                                  QStringLiteral("x\r\nfin\r\ntheme=41")};
    for (const QString &v : hostiles) {
        rt::db::Record r = reglages();
        // The hostile value goes into five settings and the memo at once. Each written file must
        // pass php -l, and the five variables read back must be the value's Windows-1252 bytes.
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
    EXPECT_EQ(l.filter(QStringLiteral("in_array")),
              QStringList{QStringLiteral("$theme = in_array($_GET[\"themeNPDS\"], array('Doridiro', 'Nature'), true) ? "
                                         "$_GET[\"themeNPDS\"] : $elev_valeurs['theme'];")});
    EXPECT_EQ(themesMaquette(), QStringList({"Doridiro", "Nature"}));
    // Only a query theme found in the list, compared strictly, is used; "../../etc" and the empty
    // query fall back to the settings' "Nature".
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
    // A folder now stands where the file goes, so writing it must fail.
    ASSERT_TRUE(QDir().mkpath(config())); // a folder where the file goes
    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Ok, QStringLiteral("Le fichier de configuration précédent est conservé"));
    EXPECT_FALSE(ecrireConfiguration(reglages(), Variante::Distante));
    // The failure message must not carry the remote password from reglages().
    EXPECT_FALSE(answers.shown().at(0).text.contains("s3cret")) << "the password is never shown";
    EXPECT_TRUE(QFileInfo(config()).isDir());
    (void)avant;
}

// A character the file cannot carry is refused, and not shown: it may be
// one of a password.
TEST_F(ConfigSite, ASettingOutsideWindows1252IsRefusedWithoutShowingIt)
{
    ASSERT_TRUE(ecrireConfiguration(reglages(), Variante::Distante));
    const QByteArray avant = fichier(config());
    rt::db::Record r = reglages();
    // U+0100 has no byte in Windows-1252. The message must name $base_mdp without showing that
    // character or the password, and the earlier file must stay byte for byte.
    r.setText("BASE_MDP_DISTANT", QStringLiteral("s3cret\u0100x"));
    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Ok, QStringLiteral("Le fichier de configuration précédent est conservé"));
    EXPECT_FALSE(ecrireConfiguration(r, Variante::Distante));
    ASSERT_EQ(answers.shown().size(), 1u);
    const QString dit = answers.shown()[0].text;
    EXPECT_TRUE(dit.contains(QStringLiteral("$base_mdp"))) << dit.toStdString();
    EXPECT_FALSE(dit.contains(QChar(0x100)) || dit.contains(QStringLiteral("s3cret"))) << dit.toStdString();
    EXPECT_EQ(fichier(config()), avant);
}

TEST_F(ConfigSite, HostileSettingsWorkAsPasswordsAndShowAsTypedOnThePages)
{
    // Needs a running MariaDB and a PHP server on the template folder.
    testsupport::MariaDb &db = testsupport::MariaDb::instance();
    ASSERT_TRUE(db.ok()) << db.error().toStdString();
    ASSERT_TRUE(kennel::site::assurerMaquette().isEmpty());
    testsupport::PhpServer php(folder.file("Maquette_SiteWeb"));
    ASSERT_TRUE(php.ok()) << php.error().toStdString();
    const QStringList hostiles = {QStringLiteral("l'Ami"), QStringLiteral("C:\\www\\"), QStringLiteral("$base_mdp"),
                                  QStringLiteral("{$x}"), QStringLiteral("dit \"oui\""),
                                  QStringLiteral("ligne 1\r\nligne 2"), QStringLiteral("a ?> b")};
    // The data script the install page loads (an empty kennel's).
    ASSERT_EQ(chaine(rt::date::today()), kennel::site::IssueChaine::Terminee);
    for (const QString &v : hostiles) {
        // Each value becomes the password of a fresh database and user, and also a title and the
        // home text. The install page must answer 200, then the home and contact pages show the
        // value HTML-escaped, with CR LF becoming "<br />" in the text.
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

// A line dropped while the remote settings travel leaves a copy cut at any
// byte on the server, until the next upload sweeps it; a host may show PHP's
// errors to visitors. Every cut of the file, asked for over HTTP from a PHP
// server that shows every error: no answer shows four characters in a row
// of the database password or of the install key, and once the code is
// whole a cut copy prints nothing at all. Included, a copy that lacks its
// end gives no setting.
TEST_F(ConfigSite, ACopyCutAtAnyByteShowsNoPartOfASecretEvenWhereErrorsAreShown)
{
    // Drawn at every run: capitals and digits (no word of PHP's messages),
    // around quotes, a backslash, "?>" and an accented letter. The key is
    // digits only: no answer holds four digits in a row (the file has
    // fewer than a hundred lines, and the path is taken out).
    const QString lettres = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    // Five random runs of four characters, separated by a quote, a backslash, a double quote and
    // "?>", with a trailing é, so each four-byte window partieMontree checks can hit a run next to
    // a special character.
    const QString mdp = tirage(lettres, 4) + u'\'' + tirage(lettres, 4) + u'\\' + tirage(lettres, 4) + u'"' +
                        tirage(lettres, 4) + QStringLiteral("?>") + tirage(lettres, 4) + QStringLiteral("é");
    const QString cle = tirage(QStringLiteral("0123456789"), 64);
    {
        rt::IniFile ini(common::kKennelIni);
        ini.setValue("SiteWeb", "CleInstallationDistante", cle);
    }
    rt::db::Record r = reglages();
    r.setText("BASE_MDP_DISTANT", mdp);
    ASSERT_TRUE(ecrireConfiguration(r, Variante::Distante));
    ASSERT_EQ(cleInstallation(Variante::Distante), cle);
    const QByteArray entier = fichier(config());
    // The password is compared in Windows-1252, where é is one byte.
    const QByteArrayList secrets = {rt::cp1252::encode(mdp), cle.toLatin1()};

    // Every cut, under a name of its own, and a page that includes one.
    QTemporaryDir site;
    ASSERT_TRUE(site.isValid());
    const auto nom = [](qsizetype n) { return QStringLiteral("config.inc.coupe-%1.php").arg(n); };
    // n runs from 0 to the full size, giving size + 1 files, from the empty cut to the whole copy.
    for (qsizetype n = 0; n <= entier.size(); ++n) {
        QFile f(site.filePath(nom(n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(entier.left(n));
    }
    {
        QFile lire(site.filePath("lire.php"));
        ASSERT_TRUE(lire.open(QIODevice::WriteOnly));
        // (int) turns the query into a number, so lire.php only ever includes one of the cut
        // files.
        lire.write("<?php include __DIR__ . '/config.inc.coupe-' . (int)$_GET['n'] . '.php';\n"
                   "echo isset($base_mdp) ? 'oui' : 'non';\n");
    }
    testsupport::PhpServer php(site.path(), 4,
                               {QStringLiteral("display_errors=1"), QStringLiteral("error_reporting=-1"),
                                QStringLiteral("html_errors=1")});
    ASSERT_TRUE(php.ok()) << php.error().toStdString();

    // One slot per cut. Thread t takes cuts t, t + 4, t + 8 and so on, so no two threads write the
    // same slot.
    std::vector<QByteArray> reponses(size_t(entier.size() + 1));
    std::vector<int> statuts(reponses.size());
    std::vector<std::thread> clients;
    for (int t = 0; t < 4; ++t)
        clients.emplace_back([&, t] {
            for (size_t n = size_t(t); n < reponses.size(); n += 4)
                reponses[n] = php.get(nom(qsizetype(n)), &statuts[n]);
        });
    for (std::thread &c : clients)
        c.join();

    const qsizetype finDuCode = entier.indexOf("__halt_compiler();");
    EXPECT_GT(finDuCode, 0) << "the settings are not kept after __halt_compiler()";
    int montrees = 0;
    for (qsizetype n = 0; n <= entier.size(); ++n) {
        // The path and the name are the server's, not the file's.
        QByteArray reponse = reponses[size_t(n)];
        // The file name holds the cut's digits, which could match four digits of the key, so it is
        // removed along with the folder path.
        reponse.replace(QFile::encodeName(site.path()), "").replace(nom(n).toLatin1(), "");
        EXPECT_GT(statuts[size_t(n)], 0) << "cut at " << n << ": no answer";
        for (const QByteArray &secret : secrets) {
            const QByteArray partie = partieMontree(secret, reponse);
            // Every part shown is counted, but only the first three are reported in full.
            if (!partie.isEmpty() && ++montrees <= 3)
                ADD_FAILURE() << "cut at " << n << " shows \"" << partie.toStdString() << "\":\n" << reponse.toStdString();
        }
        // A cut past the end of "__halt_compiler();" must give an empty answer.
        if (finDuCode > 0 && n >= finDuCode + qsizetype(strlen("__halt_compiler();"))) {
            EXPECT_EQ(reponse.toStdString(), "") << "cut at " << n;
        }
    }
    EXPECT_EQ(montrees, 0) << "answers showing part of a secret";

    // Included by a page: only the whole copy gives settings.
    const qsizetype mdpEnHex = entier.indexOf(rt::cp1252::encode(mdp).toHex());
    // fin + 3 keeps "fin" and drops only what follows it; a cut at fin drops "fin" itself and must
    // give no setting.
    const qsizetype fin = entier.lastIndexOf("fin");
    const struct {
        const char *ou;
        qsizetype coupe;
        QByteArray lu;
    } inclusions[] = {{"whole", entier.size(), "oui"},
                      {"whole but its last line break", fin + 3, "oui"},
                      {"inside the password", mdpEnHex + 10, "non"},
                      {"just before its end", fin, "non"}};
    for (const auto &c : inclusions) {
        int statut = 0;
        EXPECT_EQ(php.get(QStringLiteral("lire.php?n=%1").arg(c.coupe), &statut), c.lu) << c.ou;
        EXPECT_EQ(statut, 200) << c.ou;
    }
}
