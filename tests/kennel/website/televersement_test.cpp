// The site's uploads against a real FTP server on loopback (pyftpdlib), into
// a nested remote folder, and the site then served from the FTP root by PHP
// over MariaDB.
#include "kennel/website/televersement.h"
#include "kennel/website/config_site.h"
#include "kennel/website/configurations_sites.h"
#include "kennel/website/liste_actualites.h"
#include "kennel/website/menu_gestion_sites.h"
#include "kennel/website/message_lignes.h"
#include "runtime/background.h"
#include "runtime/desktop.h"
#include "runtime/progress.h"

#include "common/procedures.h"
#include "common/tables/declarations.h"
#include "kennel/website/maquette.h"
#include "tests/kennel/website/site_fixture.h"
#include "tests/support/ftp_server.h"
#include "tests/support/gif_writer.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/opened_urls.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrlQuery>

#include <atomic>
#include <csignal>
#include <functional>
#include <optional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace kennel::site;

namespace {

const QString kCompte = QStringLiteral("eleveur");
const QString kMdp = QStringLiteral("m0t~de$passe");
// Why a file did not go to a server whose space is full.
const QString kServeurPlein = QStringLiteral("Le serveur a interrompu la réception du fichier (espace d'hébergement "
                                             "plein ou connexion coupée).");

struct SansServeur : testsupport::SiteFolder {};

struct Televersement : testsupport::SiteFolder {
    QTemporaryDir racine; // the FTP account's home
    std::unique_ptr<testsupport::FtpServer> serveur;

    // The whole site sent as the user confirms it: the site, then the data,
    // each run's box holding `fin`.
    void toutLeSite(const QString &fin = QStringLiteral("Transfert Terminé"))
    {
        ASSERT_EQ(siteEntier(fin, fin).size(), 4);
    }
    // The same with the site's box holding `site` and the data's `donnees`:
    // the texts of the four boxes (none when another number was shown).
    QStringList siteEntier(const QString &site, const QString &donnees)
    {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Yes, QStringLiteral("effacera votre site actuel"))
            .answer(rt::msg::Ok, QStringLiteral("peut durer un long moment"))
            .answer(rt::msg::Ok, site)
            .answer(rt::msg::Ok, donnees);
        executer("FTP_SITE");
        QStringList textes;
        for (const rt::msg::Box &b : answers.shown())
            textes << b.text;
        EXPECT_EQ(textes.size(), 4);
        return textes.size() == 4 ? textes : QStringList();
    }

    // The whole site sent as the user confirms it, when it fails: its box,
    // after which no data goes.
    rt::msg::Box siteEnEchec()
    {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Yes, QStringLiteral("effacera votre site actuel"))
            .answer(rt::msg::Ok, QStringLiteral("peut durer un long moment"))
            .answer(rt::msg::Ok, QStringLiteral("n'a pas abouti"));
        executer("FTP_SITE");
        EXPECT_EQ(answers.shown().size(), 3u);
        return answers.shown().size() == 3 ? answers.shown()[2] : rt::msg::Box();
    }

    // "Mise à jour des données" with the photos: the data window's
    // "Continuer => FTP", Yes to the photos (the local site's copy, then the
    // server); the photos' box, holding `photos`, then the data's, holding
    // `donnees`. The photos' box text (empty when other boxes came).
    QString fenetreDonnees(const QString &photos, const QString &donnees = QStringLiteral("Transfert Terminé"))
    {
        EXPECT_EQ(chaine(20250601), IssueChaine::Terminee);
        rt::Contexts contexts;
        FenetreLignesOK *w = demarrer<FenetreLignesOK>(contexts, "MessageLignesOK");
        if (!w)
            return {};
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Yes, QStringLiteral("mettre à jour les photos"))
            .answer(rt::msg::Ok, photos)
            .answer(rt::msg::Ok, donnees);
        rt::desktop::setOpenHook([](const QUrl &) { return true; });
        w->boutonContinuer()->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 60000));
        rt::desktop::setOpenHook({});
        return answers.shown().size() == 3 ? answers.shown()[1].text : QString();
    }
    // "Création / M.A.J du site local" to its end (the configuration's
    // window, the data, the data window closed with "Terminer"); the box
    // about the local site's photos, which must hold `photos`, when one is
    // awaited (`photos` not empty). Its text, or empty.
    QString siteLocalEntier(const QString &photos = {})
    {
        setSetting("ZMX:SITE_URL_LOCAL", QStringLiteral("http://localhost/elevage"));
        testsupport::MessageAnswers answers;
        if (!photos.isEmpty())
            answers.answer(rt::msg::Ok, photos);
        rt::desktop::setOpenHook([](const QUrl &) { return true; });
        rt::Contexts contexts;
        contexts.start([](rt::Context &c) { return siteLocal(c, nullptr); }, QStringLiteral("SiteLocal"));
        FenetreConfigOK *ok = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (ok = topLevel<FenetreConfigOK>()) != nullptr; }, 20000));
        if (ok)
            ok->boutonContinuer()->click();
        FenetreLignesOK *lignes = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (lignes = topLevel<FenetreLignesOK>()) != nullptr; }, 60000));
        if (lignes)
            lignes->boutonTerminer()->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 20000));
        rt::desktop::setOpenHook({});
        return answers.shown().empty() ? QString() : answers.shown()[0].text;
    }

    // The whole site sent, the data after it: the text of the site's box
    // (which must hold `site`), the data's being "Transfert Terminé".
    QString boiteDuSite(const QString &site = QStringLiteral("Transfert Terminé"))
    {
        return siteEntier(site, QStringLiteral("Transfert Terminé")).value(2);
    }

    // The ways the site's photos go: the whole site (the template's copy,
    // then the server), the data window with the photos (the template's
    // copy, the local site, then the server), the local site alone (the
    // template's copy, then the local site).
    enum class Voie { SiteDistant, Donnees, SiteLocal };
    static constexpr Voie kVoies[] = {Voie::SiteDistant, Voie::Donnees, Voie::SiteLocal};
    // Gives `voie` a remote folder and a local site (`local`) no other way
    // shares; the folders it puts the photos in, each ending in '/': the
    // remote folder when it goes to the server, then the local site when
    // it goes there.
    QStringList lieuxDeVoie(Voie voie, const QTemporaryDir &local)
    {
        const QString distantVoie = QStringLiteral("www/voie%1/").arg(int(voie));
        setSetting("ZMX:FTP_REPERTOIRE_DISTANT", distantVoie);
        setSetting("ZMX:DOSSIERSITEWEB", local.path());
        QStringList sites;
        if (voie != Voie::SiteLocal)
            sites << racine.filePath(distantVoie);
        if (voie != Voie::SiteDistant)
            sites << local.path() + u'/';
        return sites;
    }
    // An upload `voie` makes: the text of the box of its photos, which
    // holds `attendu`. The local site alone shows none while it has
    // nothing to tell ("Transfert Terminé" or nothing awaited).
    QString envoiPar(Voie voie, const QString &attendu)
    {
        switch (voie) {
        case Voie::SiteDistant:
            return boiteDuSite(attendu);
        case Voie::Donnees:
            return fenetreDonnees(attendu);
        case Voie::SiteLocal:
            return siteLocalEntier(attendu == QStringLiteral("Transfert Terminé") ? QString() : attendu);
        }
        return {};
    }

    // A fresh database `base` of the user "distant", and the remote
    // configuration on it, as the web-site window writes it before FTP_SITE.
    void configurationDistante(const char *base, const QString &mdp)
    {
        testsupport::MariaDb &db = testsupport::MariaDb::instance();
        ASSERT_TRUE(db.ok()) << db.error().toStdString();
        ASSERT_TRUE(db.freshDatabase(base, "distant", mdp));
        rt::db::Record zmx(common::PROPRIETAIRES());
        zmx.setText("ZMX:BASE_SERVEUR_DISTANT", QStringLiteral("127.0.0.1:%1").arg(db.port()));
        zmx.setText("ZMX:BASE_UTILISATEUR_DISTANT", QStringLiteral("distant"));
        zmx.setText("ZMX:BASE_MDP_DISTANT", mdp);
        zmx.setText("ZMX:BASE_NOM_DISTANT", QString::fromLatin1(base));
        kennel::site::assurerMaquette();
        ASSERT_TRUE(ecrireConfiguration(zmx, Variante::Distante));
    }

    void SetUp() override
    {
        SiteFolder::SetUp();
        ASSERT_TRUE(racine.isValid());
        demarrerServeur({});
        setSetting("ZMX:FTP_COMPTE_UTILISATEUR", kCompte);
        setSetting("ZMX:FTP_MDP", kMdp);
        setSetting("ZMX:FTP_REPERTOIRE_DISTANT", QStringLiteral("/www/elevage"));
    }
    // The server over the same home, started afresh with these options.
    void demarrerServeur(testsupport::FtpOptions options)
    {
        serveur.reset();
        serveur = std::make_unique<testsupport::FtpServer>(racine.path(), kCompte, kMdp, options);
        ASSERT_GT(serveur->port(), 0) << "pyftpdlib (python3-pyftpdlib) did not start: "
                                      << serveur->errors().toStdString();
        setSetting("ZMX:FTP_HOTE", QStringLiteral("127.0.0.1:%1").arg(serveur->port()));
    }
    static void ecrire(const QString &chemin, const QByteArray &octets)
    {
        QDir().mkpath(QFileInfo(chemin).path());
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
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
    // A picture of w x h pixels with grain, as a camera gives, in `format`
    // (JPG, PNG, BMP, GIF); `transparente`, its left quarter lets the
    // page's background through.
    static QByteArray photo(int w, int h, const char *format, bool transparente = false)
    {
        QImage image(w, h, QImage::Format_ARGB32);
        QRandomGenerator grain(quint32(w * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixel(x, y, qRgba((x * 255 / w + int(grain.bounded(40))) % 256, (y * 255 / h) % 256,
                                           int(grain.bounded(256)), transparente && x < w / 4 ? 0 : 255));
        if (qstrcmp(format, "GIF") == 0)
            return testsupport::gif(image);
        QByteArray octets;
        QBuffer b(&octets);
        b.open(QIODevice::WriteOnly);
        (transparente ? image : image.convertToFormat(QImage::Format_RGB32)).save(&b, format, 90);
        return octets;
    }
    // The format a picture's name gives, as photo() takes it.
    static const char *formatDuNom(const QString &nom)
    {
        const QString suffixe = QFileInfo(nom).suffix().toLower();
        return suffixe == QLatin1String("png")   ? "PNG"
               : suffixe == QLatin1String("gif") ? "GIF"
               : suffixe == QLatin1String("bmp") ? "BMP"
                                                 : "JPG";
    }
    static QByteArray contenu(const QString &chemin)
    {
        QFile f(chemin);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The files the server received (whole) among events, each under the
    // name it was published as: "recu www/elevage/photos/a.envoi-<tag>.jpg"
    // gives "www/elevage/photos/a.jpg".
    static QStringList recus(const QStringList &events)
    {
        static const QRegularExpression marque(QStringLiteral("\\.envoi-[0-9a-f]{8}"));
        QStringList out;
        for (const QString &e : events)
            if (e.startsWith(QLatin1String("recu ")))
                out << e.mid(5).remove(marque);
        return out;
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

// A manifest not written after a run: "the files were sent" only when they
// all went and some were published, a warning only when nothing else
// failed, and the site said unchanged only when nothing was replaced.
TEST(TeleversementRegles, AnUnwrittenManifestIsToldAsAWarningWhenTheFilesWent)
{
    const QString chemin = QStringLiteral("/donnees/Fichiers/site_distant.txt");
    const QString envoyes = QStringLiteral("Les fichiers ont été envoyés, mais la liste des fichiers du serveur (%1) ne "
                                           "peut être écrite : le prochain envoi les renverra.")
                                .arg(chemin);
    const QString liste = QStringLiteral("La liste des fichiers du serveur (%1) ne peut être écrite.").arg(chemin);
    const QString refus = QStringLiteral("photos/a.jpg : Le serveur a refusé d'effacer le fichier.");
    const QString inchange =
        QStringLiteral("||Aucun fichier n'a été remplacé sur le serveur : le site en ligne reste tel qu'il était.");
    const struct {
        const char *cas;
        BilanEnvoi bilan;
        QString texte;
        rt::msg::Icon icone;
    } cas[] = {
        {"files published", {.publies = {"index.php"}}, envoyes, rt::msg::Icon::Exclamation},
        {"files published, a removal refused",
         {.restes = {refus}, .publies = {"index.php"}},
         envoyes + "||Le transfert n'a pas abouti pour 1 fichier(s) :||" + refus,
         rt::msg::Icon::Hand},
        {"a file not published", {.echecs = {"b.php : refusé"}, .publies = {"index.php"}},
         liste + "||Le transfert n'a pas abouti pour 1 fichier(s) :||b.php : refusé||1 autre(s) fichier(s) ont été "
                 "remplacé(s) sur le serveur : le site en ligne montre déjà leur nouvelle version. Relancez l'envoi une "
                 "fois la cause de l'échec réparée :||index.php",
         rt::msg::Icon::Hand},
        {"only removals", {.supprimes = {"photos/a.jpg"}}, liste, rt::msg::Icon::Exclamation},
        {"nothing to send, times refreshed", {}, liste + inchange, rt::msg::Icon::Exclamation},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        BilanEnvoi bilan = c.bilan;
        bilan.manifesteNonEcrit = chemin;
        EXPECT_FALSE(bilan.ok());
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok);
        annoncerBilan(bilan);
        ASSERT_EQ(answers.shown().size(), 1u);
        EXPECT_EQ(answers.shown()[0].text.toStdString(), c.texte.toStdString());
        EXPECT_EQ(answers.shown()[0].icon, c.icone);
    }
}

TEST_F(Televersement, TheWholeSiteLandsThenTheDataAndTheSiteRunsFromTheFtpFolder)
{
    ASSERT_NO_FATAL_FAILURE(configurationDistante("site_distant", QStringLiteral("d1st'ant")));
    testsupport::KennelData()
        .animal({.id = 7, .nom = "Ondine", .presence = "O", .race = "Berger"})
        .row(common::NEWS(), {{"DATE", "12/05"}, {"LIEU", "Dax~Sud"}, {"NEWS", "Expo <b>x</b> \\ l'été"}});
    QDir().mkpath(folder.file("Images"));
    QFile photo(folder.file("Photos/ondine.jpg"));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.write(QByteArray("\xff\xd8\r\n\n\r\x00\x1a", 8)); // binary: line ends must stay as they are
    photo.close();

    ASSERT_NO_FATAL_FAILURE(toutLeSite());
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
    ASSERT_TRUE(php.ok()) << php.error().toStdString();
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

TEST_F(Televersement, AnUploadCutShortLeavesThePreviousSiteWholeAndOpensNoInstallPage)
{
    setSetting("ZMX:SITE_URL_DISTANT", QStringLiteral("http://www.valdor.fr"));
    kennel::site::assurerMaquette();
    ASSERT_EQ(chaine(20250601), IssueChaine::Terminee);
    ASSERT_GT(script().size(), 2000);
    // The site on line, as a previous run left it.
    ecrire(distant("sql/lignes.php"), "<?php // ancien ?>\r\n");
    ecrire(distant("photos/ancienne.jpg"), "ancienne");
    const QStringList avant = fichiers(racine.path());
    for (const char *f : {"Photos/ondine.jpg", "Photos/rex.jpg"})
        ecrire(folder.file(f), QByteArray(3000, 'p'));
    // The space left takes the first photo but not the second; without the
    // photos, not the data script either.
    demarrerServeur({.quota = 4000});
    for (const bool photos : {true, false}) {
        SCOPED_TRACE(photos);
        rt::Contexts contexts;
        FenetreLignesOK *w = demarrer<FenetreLignesOK>(contexts, "MessageLignesOK");
        ASSERT_NE(w, nullptr);
        testsupport::MessageAnswers answers;
        answers.answer(photos ? rt::msg::Yes : rt::msg::No, QStringLiteral("mettre à jour les photos"))
            .answer(rt::msg::Ok, QStringLiteral("espace d'hébergement plein"));
        int ouvertes = 0;
        rt::desktop::setOpenHook([&](const QUrl &) {
            ++ouvertes;
            return true;
        });
        w->boutonContinuer()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 60000));
        rt::desktop::setOpenHook({});
        ASSERT_EQ(answers.shown().size(), 2u);
        const QString message = answers.shown()[1].text;
        // The file that failed, named once by its path in the site, then why.
        const QString chemin = photos ? QStringLiteral("photos/rex.jpg") : QStringLiteral("sql/lignes.php");
        EXPECT_TRUE(message.split(u'|').contains(chemin + QStringLiteral(" : ") + kServeurPlein)) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("le site en ligne reste tel qu'il était"))) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("server did not"))) << message.toStdString();
        EXPECT_EQ(ouvertes, 0);
        EXPECT_EQ(fichiers(racine.path()), avant);
        EXPECT_EQ(contenu(distant("sql/lignes.php")), "<?php // ancien ?>\r\n");
        EXPECT_EQ(contenu(distant("photos/ancienne.jpg")), "ancienne");
    }
}

TEST_F(Televersement, AccentedPhotoNamesShowOnTheAnimalsPageAndAPathNeverReachesTheAddress)
{
    ASSERT_NO_FATAL_FAILURE(configurationDistante("site_photos", QStringLiteral("d1st")));
    const QStringList photos = {QStringLiteral("Bella é.jpg"), QStringLiteral("Ça ç.jpg"),
                                QStringLiteral("Lune du Val d'Œuvre œ.jpg"), QStringLiteral("a b.jpg")};
    testsupport::KennelData data;
    for (int i = 0; i < photos.size(); ++i) {
        data.animal({.id = i + 1, .nom = QStringLiteral("Chienne %1").arg(i), .sexe = "F", .presence = "O", .race = "Berger",
                     .more = {{"PHOTO", photos[i]}}});
        ecrire(folder.file("Photos/" + photos[i]), "photo " + photos[i].toUtf8());
    }
    data.animal({.id = 9, .nom = "Intrus", .sexe = "F", .presence = "O", .race = "Berger",
                 .more = {{"PHOTO", "../admin/config.inc.php"}}});
    ASSERT_NO_FATAL_FAILURE(toutLeSite());
    testsupport::PhpServer php(racine.filePath("www/elevage"));
    ASSERT_TRUE(php.ok()) << php.error().toStdString();
    int status = 0;
    const QByteArray install = testsupport::httpGet(
        adresseInstallation(QStringLiteral("http://127.0.0.1:%1").arg(php.port()), Variante::Distante), &status);
    ASSERT_EQ(status, 200) << install.toStdString();
    const QRegularExpression img(QStringLiteral("<img src=\"([^\"]*)\""));
    for (int i = 0; i < photos.size(); ++i) {
        SCOPED_TRACE(photos[i].toStdString());
        const QString page = QString::fromLatin1(php.get(QStringLiteral("fiches.php?id=%1").arg(i + 1), &status));
        const QRegularExpressionMatch m = img.match(page);
        ASSERT_TRUE(m.hasMatch()) << page.toStdString();
        const QString adresse = m.captured(1);
        EXPECT_EQ(adresse, QStringLiteral("photos/") + QString::fromLatin1(QUrl::toPercentEncoding(photos[i])));
        EXPECT_EQ(php.get(adresse, &status), "photo " + photos[i].toUtf8());
        EXPECT_EQ(status, 200);
    }
    const QByteArray intrus = php.get(QStringLiteral("fiches.php?id=9"), &status);
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(intrus.contains("Intrus")) << intrus.toStdString();
    EXPECT_FALSE(intrus.contains("<img")) << intrus.toStdString();
    EXPECT_FALSE(intrus.contains("admin")) << intrus.toStdString();
}

TEST_F(Televersement, OnlyWhatChangedGoesUpOverOneConnectionAndDeletedPhotosGo)
{
    kennel::site::assurerMaquette();
    const QStringList photos = {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")};
    for (const QString &p : photos)
        ecrire(folder.file("Photos/" + p), p.toUtf8());
    rt::Contexts contexts;
    FenetreGestionSites *menu = demarrer<FenetreGestionSites>(contexts, "MenuGestionSites");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->caseToutRenvoyer()->text(),
              QStringLiteral("Renvoyer tous les fichiers au serveur, même ceux qui n'ont pas changé"));
    // "Mise à jour des données", photos included; what the server received.
    const auto miseAJour = [&]() -> QStringList {
        const qsizetype avant = serveur->events().size();
        FenetreLignesOK *w = nullptr;
        menu->boutonDonnees()->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return (w = topLevel<FenetreLignesOK>()) != nullptr; }, 20000));
        if (!w)
            return {};
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Yes, QStringLiteral("mettre à jour les photos"))
            .answer(rt::msg::Ok, QStringLiteral("Transfert Terminé"))
            .answer(rt::msg::Ok, QStringLiteral("Transfert Terminé"));
        w->boutonContinuer()->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return answers.shown().size() == 3 && !topLevel<FenetreLignesOK>(); }, 60000));
        QTest::qWait(50);
        return serveur->events().mid(avant);
    };
    const QStringList premier = miseAJour();
    for (const QString &p : photos)
        EXPECT_TRUE(recus(premier).contains("www/elevage/photos/" + p)) << premier.join(' ').toStdString();
    EXPECT_EQ(premier.count("connexion"), 2) << "one for the photos, one for the data";

    const QStringList second = miseAJour();
    EXPECT_TRUE(second.filter("recu www/elevage/photos/").isEmpty()) << second.join(' ').toStdString();

    // A photo deleted, another changed: one sent, one removed.
    QFile::remove(folder.file("Photos/a.jpg"));
    ecrire(folder.file("Photos/b.jpg"), "b, retouchée");
    const QStringList troisieme = miseAJour();
    EXPECT_EQ(recus(troisieme).filter("www/elevage/photos/"), QStringList{"www/elevage/photos/b.jpg"});
    EXPECT_FALSE(QFile::exists(distant("photos/a.jpg")));
    EXPECT_FALSE(QFile::exists(folder.file("Maquette_SiteWeb/photos/a.jpg")));
    EXPECT_EQ(contenu(distant("photos/b.jpg")), "b, retouchée");
    EXPECT_EQ(contenu(distant("photos/c.jpg")), "c.jpg");

    // On demand, everything again.
    menu->caseToutRenvoyer()->click();
    const QStringList quatrieme = miseAJour();
    EXPECT_EQ(quatrieme.filter("recu www/elevage/photos/").size(), 2) << quatrieme.join(' ').toStdString();
    menu->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 5000));
}

// Each picture the pages show has its thumbnail beside it on the server
// (photos/vignettes/, same name, 300 pixels on its longest side at most),
// whatever its type and the case of its name: small, in a form every
// browser shows (a JPEG, or a PNG for a picture with transparent parts);
// "En images" and "Nos chiots" show the thumbnails, each a link to its
// photo. A thumbnail an earlier version made in its photo's own format,
// or failed to make, is made on the next run; a photo deleted in the
// program takes its thumbnail with it.
TEST_F(Televersement, ThumbnailsGoUpWithThePhotosThePagesShowThemAndGoWithTheirPhoto)
{
    ASSERT_NO_FATAL_FAILURE(configurationDistante("site_vignettes", QStringLiteral("d1st")));
    testsupport::KennelData().puppy({.id = 1, .nom = "Plume", .sexe = "F", .more = {{"PHOTO", QStringLiteral("Plume é.jpg")}}});
    const struct {
        QString nom;
        QSize taille, vignette;
        bool transparente = false;
    } photos[] = {{QStringLiteral("Plume é.jpg"), {1600, 1200}, {300, 225}},
                  {QStringLiteral("portrait.png"), {600, 900}, {200, 300}},
                  {QStringLiteral("petite.jpg"), {200, 150}, {200, 150}},
                  {QStringLiteral("MAJUSCULES.JPG"), {1024, 768}, {300, 225}},
                  {QStringLiteral("long.jpeg"), {900, 600}, {300, 200}},
                  {QStringLiteral("LONG.JPEG"), {600, 900}, {200, 300}},
                  {QStringLiteral("PAYSAGE.PNG"), {1024, 768}, {300, 225}},
                  {QStringLiteral("anime.gif"), {800, 600}, {300, 225}},
                  {QStringLiteral("ANIME.GIF"), {240, 180}, {240, 180}},
                  {QStringLiteral("scan.bmp"), {1024, 768}, {300, 225}},
                  {QStringLiteral("SCAN.BMP"), {640, 480}, {300, 225}},
                  {QStringLiteral("logo.png"), {400, 400}, {300, 300}, true},
                  {QStringLiteral("logo.gif"), {200, 100}, {200, 100}, true}};
    for (const auto &p : photos)
        ecrire(folder.file("Photos/" + p.nom),
               photo(p.taille.width(), p.taille.height(), formatDuNom(p.nom), p.transparente));
    ecrire(folder.file("Photos/notes.txt"), "pas une image");
    // Each thumbnail on the server, read as a browser reads it (its format
    // from its bytes).
    const auto verifier = [&] {
        for (const auto &p : photos) {
            SCOPED_TRACE(p.nom.toStdString());
            QByteArray vignette = contenu(distant("photos/vignettes/" + p.nom));
            QBuffer tampon(&vignette);
            QImageReader lecteur(&tampon);
            EXPECT_EQ(lecteur.format().toStdString(), p.transparente ? "png" : "jpeg");
            const QImage image = lecteur.read();
            EXPECT_EQ(image.size(), p.vignette);
            EXPECT_EQ(p.transparente, !image.isNull() && qAlpha(image.pixel(0, image.height() / 2)) == 0);
            // A JPEG of a photo weighs about 10 KB; a picture with
            // transparent parts, in 256 colours, more.
            EXPECT_LE(vignette.size(), (p.transparente ? 64 : 24) * 1024);
            if (p.taille.width() > 300) {
                EXPECT_LT(vignette.size() * 5, contenu(distant("photos/" + p.nom)).size());
            }
        }
    };
    ASSERT_NO_FATAL_FAILURE(toutLeSite());
    verifier();
    EXPECT_FALSE(QFile::exists(distant("photos/notes.txt")) || QFile::exists(distant("photos/vignettes/notes.txt")));

    testsupport::PhpServer php(racine.filePath("www/elevage"));
    ASSERT_TRUE(php.ok()) << php.error().toStdString();
    int status = 0;
    testsupport::httpGet(adresseInstallation(QStringLiteral("http://127.0.0.1:%1").arg(php.port()), Variante::Distante), &status);
    ASSERT_EQ(status, 200);
    const QByteArray images = php.get("images.php", &status);
    for (const auto &p : photos) {
        SCOPED_TRACE(p.nom.toStdString());
        const QByteArray nom = QUrl::toPercentEncoding(p.nom);
        EXPECT_TRUE(images.contains("<a href=\"photos/" + nom + "\"><img src=\"photos/vignettes/" + nom + "\""))
            << images.toStdString();
        EXPECT_TRUE(php.get("photos/vignettes/" + nom, &status) == contenu(distant("photos/vignettes/" + p.nom)));
        EXPECT_EQ(status, 200);
    }
    const QByteArray plume = QUrl::toPercentEncoding(QStringLiteral("Plume é.jpg"));
    const QByteArray chiots = php.get("chiots.php", &status);
    EXPECT_TRUE(chiots.contains("<a href=\"photos/" + plume + "\"><img class=\"chiot\" src=\"photos/vignettes/" + plume + "\""))
        << chiots.toStdString();

    // What an earlier version left: the thumbnails of a BMP and of a PNG
    // in their photo's format, as old as their photo (so taken for up to
    // date), and none for a GIF, here and on the server.
    for (const QString &nom : {QStringLiteral("scan.bmp"), QStringLiteral("PAYSAGE.PNG")}) {
        const QString vignette = folder.file("Maquette_SiteWeb/photos/vignettes/" + nom);
        ASSERT_TRUE(QImage(vignette).convertToFormat(QImage::Format_RGB32).save(vignette, formatDuNom(nom)));
        QFile f(vignette);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            f.setFileTime(QFileInfo(folder.file("Photos/" + nom)).lastModified(), QFileDevice::FileModificationTime));
    }
    for (const QString &v :
         {folder.file("Maquette_SiteWeb/photos/vignettes/anime.gif"), distant("photos/vignettes/anime.gif")})
        ASSERT_TRUE(QFile::remove(v));
    ASSERT_NO_FATAL_FAILURE(toutLeSite());
    verifier();

    // The portrait deleted in the program: gone from the server with its thumbnail.
    QFile::remove(folder.file("Photos/portrait.png"));
    ASSERT_NO_FATAL_FAILURE(toutLeSite());
    EXPECT_FALSE(QFile::exists(distant("photos/portrait.png")));
    EXPECT_FALSE(QFile::exists(distant("photos/vignettes/portrait.png")));
    EXPECT_FALSE(QFile::exists(folder.file("Maquette_SiteWeb/photos/vignettes/portrait.png")));
    EXPECT_TRUE(QFile::exists(distant("photos/vignettes/Plume é.jpg")));
}

// The remote settings hold the database password and the install page's
// key. No address of the site gives either away, whatever an upload is
// doing or left behind: while it runs, after a line cut mid-way, after
// "Annuler", after the program was killed; and the next upload, even one
// with nothing to send, leaves no temporary on the server.
TEST_F(Televersement, NoSecretIsServedDuringOrAfterAnUploadAndNoTemporaryOutlivesTheNextOne)
{
    const QString mdp = QStringLiteral("Base-Secrete-4217");
    ASSERT_NO_FATAL_FAILURE(configurationDistante("site_secrets", mdp));
    const QByteArray config = contenu(folder.file("Maquette_SiteWeb/admin/config.inc.php"));
    // Each secret as it is and as the file holds it (in hexadecimal).
    QByteArrayList secrets;
    for (const QByteArray &secret : {mdp.toLatin1(), cleInstallation(Variante::Distante).toLatin1()}) {
        ASSERT_TRUE(config.contains(secret.toHex())) << config.toStdString();
        secrets << secret << secret.toHex();
    }
    for (int i = 0; i < 12; ++i)
        ecrire(folder.file(QStringLiteral("Maquette_SiteWeb/photos/p%1.jpg").arg(i)), QByteArray(20000, 'p'));
    const std::vector<Envoi> site = arbre(folder.file("Maquette_SiteWeb"), {});
    std::vector<Envoi> pages;
    std::copy_if(site.begin(), site.end(), std::back_inserter(pages), [](const Envoi &e) { return e.nom.endsWith(".php"); });
    qint64 total = 0;
    for (const Envoi &e : site)
        total += QFileInfo(e.local).size();
    // The server holds back only a file of more than twice its rate a
    // second, and the site's files are smaller: at any rate a run would go
    // by in a blink, too fast to be watched on a loaded machine. A last
    // page of 1 MB (two seconds at least for each read of 64 KB at most
    // once past twice the rate) keeps a slowed run going until it is
    // watched, stopped or killed.
    std::vector<Envoi> siteLent = site;
    siteLent.push_back({{}, QStringLiteral("zz_lente.php"), folder.file("zz_lente.php")});
    ecrire(siteLent.back().local, QByteArray(1 << 20, 'x'));
    std::vector<Envoi> pagesLentes = pages;
    pagesLentes.push_back(siteLent.back());
    const QStringList dossier{QStringLiteral("www"), QStringLiteral("elevage")};
    const auto ftp = [&] { return rt::ftp::Server{QStringLiteral("127.0.0.1"), serveur->port(), kCompte, kMdp}; };
    const Balayage balayage = balayageDuSite({}, site);

    QDir().mkpath(distant(QString()));
    testsupport::PhpServer php(distant(QString()));
    ASSERT_TRUE(php.ok()) << php.error().toStdString();
    const auto temporaires = [&] {
        QStringList t;
        for (const QString &f : fichiers(distant(QString())))
            if (rt::ftp::isTemporaryName(QFileInfo(f).fileName()))
                t << f;
        return t;
    };
    // Every file the server holds, temporaries included, asked for over
    // HTTP: those that gave a secret away.
    const auto fuites = [&] {
        QStringList out;
        for (const QString &f : fichiers(distant(QString()))) {
            QStringList adresse;
            for (const QString &partie : f.split(u'/'))
                adresse << QString::fromLatin1(QUrl::toPercentEncoding(partie));
            const QByteArray corps = php.get(adresse.join(u'/'));
            for (const QByteArray &secret : secrets)
                if (corps.contains(secret))
                    out << f;
        }
        return out;
    };
    // A run on another thread, watched over HTTP until it ends.
    const auto pendant = [&](const std::vector<Envoi> &envois, std::shared_ptr<rt::StopRequest> stop,
                             const std::function<bool()> &arreterQuand, QStringList *vus) {
        std::atomic<bool> fini{false};
        BilanEnvoi bilan;
        std::thread envoi([&] {
            bilan = envoyer(ftp(), dossier, envois, stop);
            fini = true;
        });
        // The stop watched on a thread of its own, as a user's click comes
        // whatever else happens: a round of HTTP requests on a loaded
        // machine may outlast the whole run.
        // The temporaries are looked for there too, between two rounds.
        QStringList vusDeLaGarde;
        std::thread garde([&] {
            while (!fini) {
                vusDeLaGarde << temporaires();
                if (stop && !stop->requested() && arreterQuand())
                    stop->request();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        QStringList fautes;
        while (!fini) {
            *vus << temporaires();
            fautes << fuites();
        }
        envoi.join();
        garde.join();
        *vus << vusDeLaGarde;
        EXPECT_TRUE(fautes.isEmpty()) << fautes.join(u' ').toStdString();
        return bilan;
    };

    {
        SCOPED_TRACE("during an upload");
        // The site on line first: the run watched replaces every file.
        ASSERT_TRUE(envoyer(ftp(), dossier, siteLent).ok());
        ASSERT_NO_FATAL_FAILURE(demarrerServeur({.bytesPerSecond = 400000}));
        QStringList vus;
        const BilanEnvoi bilan = pendant(siteLent, {}, {}, &vus);
        EXPECT_TRUE(bilan.ok()) << bilan.echecs.join(u'\n').toStdString();
        EXPECT_FALSE(vus.isEmpty()) << "no temporary was ever on the server while it was watched";
        EXPECT_EQ(contenu(distant("admin/config.inc.php")), config);
        EXPECT_TRUE(temporaires().isEmpty()) << temporaires().join(u' ').toStdString();
    }
    {
        SCOPED_TRACE("after a line cut in the last page sent");
        ASSERT_NO_FATAL_FAILURE(demarrerServeur({.dropAfter = total - QFileInfo(pages.back().local).size() / 2}));
        const BilanEnvoi bilan = envoyer(ftp(), dossier, site);
        EXPECT_FALSE(bilan.ok());
        // The file under way named once, by its path in the site.
        EXPECT_EQ(bilan.echecs.value(0).toStdString(),
                  (cheminDistant(pages.back()) +
                   QStringLiteral(" : Le fichier n'est pas arrivé en entier : la connexion avec le serveur a été coupée."))
                      .toStdString());
        EXPECT_EQ(temporaires().filter(QRegularExpression(QStringLiteral("^admin/config\\.inc\\.envoi-[0-9a-f]{8}\\.php$"))).size(), 1)
            << temporaires().join(u' ').toStdString();
        EXPECT_TRUE(fuites().isEmpty()) << fuites().join(u' ').toStdString();
    }
    {
        SCOPED_TRACE("the next upload, with nothing to send");
        ASSERT_NO_FATAL_FAILURE(demarrerServeur({}));
        // What an earlier version left, served as text: swept too.
        ecrire(distant("admin/config.inc.php.envoi"), config);
        EXPECT_FALSE(fuites().isEmpty());
        // A photo of the site whose name looks like a temporary stays.
        Balayage avecPhoto = balayage;
        avecPhoto.connus << QStringLiteral("photos/vraie.envoi-0a1b2c3d.jpg");
        ecrire(distant("photos/vraie.envoi-0a1b2c3d.jpg"), "vraie");
        const BilanEnvoi bilan = envoyer(ftp(), dossier, {}, {}, avecPhoto, {});
        EXPECT_TRUE(bilan.ok()) << bilan.echecs.join(u'\n').toStdString();
        EXPECT_EQ(temporaires(), QStringList{QStringLiteral("photos/vraie.envoi-0a1b2c3d.jpg")});
        QFile::remove(distant("photos/vraie.envoi-0a1b2c3d.jpg"));
        EXPECT_EQ(contenu(distant("admin/config.inc.php")), config);
    }
    {
        SCOPED_TRACE("Annuler");
        ASSERT_NO_FATAL_FAILURE(demarrerServeur({.bytesPerSecond = 50000}));
        QStringList vus;
        const BilanEnvoi bilan =
            pendant(siteLent, std::make_shared<rt::StopRequest>(), [&] { return !temporaires().isEmpty(); }, &vus);
        EXPECT_TRUE(bilan.interrompu);
        EXPECT_TRUE(bilan.publies.isEmpty());
        EXPECT_TRUE(temporaires().isEmpty()) << "what arrived went again: " << temporaires().join(u' ').toStdString();
        EXPECT_TRUE(fuites().isEmpty()) << fuites().join(u' ').toStdString();
    }
    {
        SCOPED_TRACE("the program killed while the pages travel");
        ASSERT_NO_FATAL_FAILURE(demarrerServeur({.bytesPerSecond = 8000}));
        const rt::ftp::Server s = ftp();
        const pid_t enfant = ::fork();
        ASSERT_GE(enfant, 0);
        if (enfant == 0) {
            envoyer(s, dossier, pagesLentes);
            ::_exit(0);
        }
        const bool arrive = QTest::qWaitFor(
            [&] { return !temporaires().filter(QStringLiteral("config.inc.envoi-")).isEmpty(); }, 30000);
        ::kill(enfant, SIGKILL);
        ::waitpid(enfant, nullptr, 0);
        EXPECT_TRUE(arrive) << "the settings never arrived under their temporary name";
        EXPECT_FALSE(temporaires().isEmpty());
        EXPECT_TRUE(fuites().isEmpty()) << fuites().join(u' ').toStdString();
        ASSERT_NO_FATAL_FAILURE(demarrerServeur({}));
        const BilanEnvoi apres = envoyer(ftp(), dossier, {}, {}, balayage, {});
        EXPECT_TRUE(apres.ok());
        EXPECT_TRUE(temporaires().isEmpty()) << temporaires().join(u' ').toStdString();
    }
}

// A photo whose name the server cannot take (a backslash, a control
// character) is left out and named in the final message, with what is
// wrong in it; the rest of the site goes, and the data after it.
TEST_F(Televersement, APhotoWhoseNameTheServerCannotTakeIsLeftOutAndNamedAndTheRestGoes)
{
    kennel::site::assurerMaquette();
    const QString refusees[] = {QStringLiteral("Portée 2024\\Lune.jpg"), QStringLiteral("a\u0001b.jpg")};
    for (const QString &n : refusees)
        ecrire(folder.file("Photos/" + n), "refusée");
    ecrire(folder.file("Photos/ondine.jpg"), "ondine");
    const QStringList boites = siteEntier(QStringLiteral("laissé(s) de côté"), QStringLiteral("Transfert Terminé"));
    ASSERT_EQ(boites.size(), 4);
    const QString message = boites[2];
    EXPECT_TRUE(message.startsWith(QStringLiteral("Transfert Terminé"))) << message.toStdString();
    for (const QString &ligne : {QStringLiteral("« photos/Portée 2024\\Lune.jpg » : barre oblique inverse « \\ »"),
                                 QStringLiteral("« photos/a[U+0001]b.jpg » : caractère de contrôle")})
        EXPECT_TRUE(message.split(u'|').contains(ligne)) << message.toStdString();
    EXPECT_FALSE(message.contains("ondine")) << message.toStdString();
    EXPECT_EQ(contenu(distant("photos/ondine.jpg")), "ondine");
    EXPECT_EQ(contenu(distant("admin/connexion.inc.php")), contenu(folder.file("Maquette_SiteWeb/admin/connexion.inc.php")));
    EXPECT_EQ(contenu(distant("sql/lignes.php")), script());
}

// A file the server refuses (a folder the account may not write, answered
// as vsftpd, Pure-FTPd and ProFTPD answer it) is a failure named by its path
// with the server's reason, in the same words in clear and over TLS: never
// "Transfert Terminé", never a name to change; the file on line stays.
TEST_F(Televersement, AFileTheServerRefusesIsAFailureWithTheServersReasonInClearAndOverTls)
{
    const struct {
        const char *reponse, *raison;
    } cas[] = {
        {"553 Could not create file.", "553 Could not create file."},
        {"553 Can't open that file: Permission denied", "553 Can't open that file: Permission denied"},
        {"550 {nom}: Permission denied", "550 lignes.php: Permission denied"},
    };
    const QString local = folder.file("Maquette_SiteWeb/sql/lignes.php");
    ecrire(local, "<?php // nouveau ?>\r\n");
    for (const auto &c : cas)
        for (const bool tls : {false, true}) {
            SCOPED_TRACE(std::string(c.reponse) + (tls ? " TLS" : " clair"));
            ecrire(distant("sql/lignes.php"), "<?php // ancien ?>\r\n");
            ASSERT_NO_FATAL_FAILURE(demarrerServeur({.tls = tls}));
            serveur->refuseStore(QStringLiteral("lignes"), QString::fromUtf8(c.reponse));
            const rt::ftp::Server s{QStringLiteral("127.0.0.1"), serveur->port(), kCompte, kMdp, 15,
                                    tls ? serveur->certificate() : QString()};
            const BilanEnvoi bilan = envoyer(s, {QStringLiteral("www"), QStringLiteral("elevage")},
                                             {{{QStringLiteral("sql")}, QStringLiteral("lignes.php"), local}});
            EXPECT_FALSE(bilan.envoye());
            testsupport::MessageAnswers answers;
            answers.answer(rt::msg::Ok);
            annoncerBilan(bilan);
            ASSERT_EQ(answers.shown().size(), 1u);
            EXPECT_EQ(answers.shown()[0].text.toStdString(),
                      QStringLiteral("Le transfert n'a pas abouti pour 1 fichier(s) :||sql/lignes.php : Le serveur a "
                                     "refusé l'envoi du fichier (réponse du serveur : « %1 »).||Aucun fichier n'a été "
                                     "remplacé sur le serveur : le site en ligne reste tel qu'il était.")
                          .arg(QString::fromUtf8(c.raison))
                          .toStdString());
            EXPECT_EQ(answers.shown()[0].icon, rt::msg::Icon::Hand);
            EXPECT_EQ(fichiers(distant("sql")), QStringList{QStringLiteral("lignes.php")});
            EXPECT_EQ(contenu(distant("sql/lignes.php")), "<?php // ancien ?>\r\n");
        }
}

// The whole site with one file refused: the template's run fails, naming
// it, the data does not follow, the site on line stays as it was; the next
// upload, the server taking the file again, sends both.
TEST_F(Televersement, AWholeSiteWithAFileRefusedSendsNoDataAndTheNextUploadRepairs)
{
    kennel::site::assurerMaquette();
    ecrire(folder.file("Photos/ondine.jpg"), "pas une image");
    ecrire(distant("photos/ondine.jpg"), "ancienne");
    ecrire(distant("sql/lignes.php"), "<?php // ancien ?>\r\n");
    serveur->refuseStore(QStringLiteral("ondine"), QStringLiteral("553 Could not create file."));
    {
        const rt::msg::Box boite = siteEnEchec();
        const QString message = boite.text;
        EXPECT_TRUE(message.split(u'|').contains(QStringLiteral(
            "photos/ondine.jpg : Le serveur a refusé l'envoi du fichier (réponse du serveur : « 553 Could not "
            "create file. »).")))
            << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("Terminé"))) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("Renommez"))) << message.toStdString();
        EXPECT_EQ(boite.icon, rt::msg::Icon::Hand);
    }
    EXPECT_EQ(contenu(distant("photos/ondine.jpg")), "ancienne");
    EXPECT_EQ(contenu(distant("sql/lignes.php")), "<?php // ancien ?>\r\n");
    EXPECT_EQ(fichiers(distant(QString())), (QStringList{"photos/ondine.jpg", "sql/lignes.php"}));
    serveur->refuseStore({});
    ASSERT_NO_FATAL_FAILURE(toutLeSite());
    EXPECT_EQ(contenu(distant("photos/ondine.jpg")), "pas une image");
    EXPECT_EQ(contenu(distant("sql/lignes.php")), script());
}

// The data script's own run, one file, sweeps the temporaries earlier runs
// left anywhere on the site (those of earlier versions too) before it sends
// anything, and nothing else.
TEST_F(Televersement, EvenTheDataUploadAloneSweepsTheTemporariesLeftAnywhereOnTheSite)
{
    kennel::site::assurerMaquette();
    ecrire(folder.file("Maquette_SiteWeb/sql/lignes.php"), "<?php ?>\r\n");
    const QStringList restes = {"admin/config.inc.envoi-0a1b2c3d.php", "admin/config.inc.php.envoi",
                                "photos/chien.envoi-ffff0000.jpg", "photos/vignettes/chien.envoi-ffff0000.jpg",
                                "config.envoi-12345678"};
    const QStringList gardes = {"photos/chien.jpg", "photos/chien.envoi.jpg", "admin/config.inc.php"};
    for (const QString &f : restes + gardes)
        ecrire(distant(f), "x");
    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Ok, QStringLiteral("Transfert Terminé"));
    executer("FTP_LIGNES");
    QStringList attendus = gardes + QStringList{"sql/lignes.php"};
    attendus.sort();
    EXPECT_EQ(fichiers(distant(QString())), attendus);
}

// A photo deleted in the program goes from the server. A removal the server
// refuses while the file is still there is a failure, named once by its
// path in the site, and the next upload asks for it again; a file someone
// already removed from the server by hand is no failure.
TEST_F(Televersement, ARemovalTheServerRefusesIsNamedAndAskedAgainByTheNextUpload)
{
    kennel::site::assurerMaquette();
    // No picture in them: no thumbnail to remove beside them.
    for (const char *p : {"Photos/photo privee.jpg", "Photos/a la main.jpg", "Photos/ondine.jpg"})
        ecrire(folder.file(p), "pas une image");
    ASSERT_NO_FATAL_FAILURE(toutLeSite());
    ASSERT_TRUE(QFile::exists(distant("photos/photo privee.jpg")));
    QFile::remove(folder.file("Photos/photo privee.jpg"));
    QFile::remove(folder.file("Photos/a la main.jpg"));
    ASSERT_TRUE(QFile::remove(distant("photos/a la main.jpg")));
    serveur->refuseDelete(QStringLiteral("privee"));
    {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Yes, QStringLiteral("effacera votre site actuel"))
            .answer(rt::msg::Ok, QStringLiteral("peut durer un long moment"))
            .answer(rt::msg::Ok, QStringLiteral("n'a pas abouti"))
            .answer(rt::msg::Ok, QStringLiteral("Transfert Terminé")); // the data goes all the same
        executer("FTP_SITE");
        ASSERT_EQ(answers.shown().size(), 4u);
        const QString message = answers.shown()[2].text;
        EXPECT_TRUE(message.startsWith(QStringLiteral("Le transfert n'a pas abouti pour 1 fichier(s) :||"))) << message.toStdString();
        EXPECT_TRUE(message.split(u'|').contains(QStringLiteral(
            "photos/photo privee.jpg : Le serveur a refusé d'effacer le fichier, qui reste en ligne : l'effacement "
            "sera demandé de nouveau au prochain envoi.")))
            << message.toStdString();
        EXPECT_EQ(message.count(QStringLiteral("photo privee")), 1) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("a la main"))) << message.toStdString();
    }
    EXPECT_TRUE(QFile::exists(distant("photos/photo privee.jpg")));
    EXPECT_EQ(contenu(distant("sql/lignes.php")), script());
    // The host lets it go now: the next upload removes it.
    serveur->refuseDelete({});
    ASSERT_NO_FATAL_FAILURE(toutLeSite());
    EXPECT_FALSE(QFile::exists(distant("photos/photo privee.jpg")));
    EXPECT_TRUE(QFile::exists(distant("photos/ondine.jpg")));
}

// A server out of reach, or one whose encrypted connection is refused (its
// certificate not trusted, TLS 1.3 only): the reason stands above the list
// of the files, and the count is that of the files; nothing went in clear.
TEST_F(Televersement, AServerOutOfReachOrRefusedInTlsIsToldAboveTheListWhichCountsTheFilesOnly)
{
    kennel::site::assurerMaquette();
    ecrire(folder.file("Maquette_SiteWeb/sql/lignes.php"), "<?php ?>\r\n");
    const struct {
        const char *cas;
        std::optional<testsupport::FtpOptions> options; // none: nothing listens
        QString raison;
    } cas[] = {
        {"out of reach", std::nullopt, QStringLiteral("La connexion au serveur est impossible.")},
        {"certificate not trusted", testsupport::FtpOptions{.tls = true},
         QStringLiteral("Le certificat du serveur n'est pas reconnu : la connexion chiffrée (TLS) est refusée et rien "
                        "n'a été envoyé en clair.")},
        {"TLS 1.3 only", testsupport::FtpOptions{.tls = true, .tls13Only = true},
         QStringLiteral("La connexion chiffrée (TLS) avec le serveur a échoué.")},
    };
    const QString aucun =
        QStringLiteral("||Aucun fichier n'a été remplacé sur le serveur : le site en ligne reste tel qu'il était.");
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        if (c.options)
            ASSERT_NO_FATAL_FAILURE(demarrerServeur(*c.options));
        else
            serveur.reset(); // nothing listens on its port any more
        const QString raison = c.raison + QStringLiteral("||");
        {
            SCOPED_TRACE("the data script alone");
            testsupport::MessageAnswers answers;
            answers.answer(rt::msg::Ok);
            executer("FTP_LIGNES");
            ASSERT_EQ(answers.shown().size(), 1u);
            EXPECT_EQ(answers.shown()[0].text.toStdString(),
                      (raison + QStringLiteral("Le transfert n'a pas abouti pour 1 fichier(s) :||sql/lignes.php : non envoyé") +
                       aucun)
                          .toStdString());
        }
        {
            SCOPED_TRACE("the whole site");
            testsupport::MessageAnswers answers;
            answers.answer(rt::msg::Yes, QStringLiteral("effacera votre site actuel"))
                .answer(rt::msg::Ok, QStringLiteral("peut durer un long moment"))
                .answer(rt::msg::Ok);
            executer("FTP_SITE");
            ASSERT_EQ(answers.shown().size(), 3u);
            // Every file of the template but the data script, which goes on its own after it.
            const qsizetype n = qsizetype(arbre(folder.file("Maquette_SiteWeb"), {}).size()) - 1;
            const QString message = answers.shown()[2].text;
            EXPECT_TRUE(
                message.startsWith(raison + QStringLiteral("Le transfert n'a pas abouti pour %1 fichier(s) :||").arg(n)))
                << n << " " << message.toStdString();
            EXPECT_EQ(message.count(QStringLiteral(" : non envoyé")), std::min<qsizetype>(n, 12)) << message.toStdString();
        }
        if (serveur) {
            EXPECT_TRUE(serveur->events().filter(QRegularExpression(QStringLiteral("^(tls|clair)$"))).isEmpty())
                << serveur->events().join(u' ').toStdString();
        }
        EXPECT_EQ(fichiers(racine.path()), QStringList());
    }
}

namespace {

// The words of a refused upload that name this program's user and computer.
void nommeLeDetenteur(const QString &message)
{
    EXPECT_TRUE(message.contains(QStringLiteral("Un envoi de ce site est déjà en cours"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("sur le poste « %1 »").arg(QSysInfo::machineHostName())))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("depuis le ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Rien n'a été envoyé."))) << message.toStdString();
}

} // namespace

// One upload of a site at a time: a second one while the first runs (here
// from the same program; another station sharing the data files finds the
// same lock) is refused in words naming who holds the site and since when,
// and the first goes on untouched to its end.
TEST_F(Televersement, ASecondUploadWhileOneRunsIsRefusedNamingTheHolderAndTheFirstCompletesWhole)
{
    kennel::site::assurerMaquette();
    // Long enough to be under way when the second starts: 2 s at this rate.
    ecrire(folder.file("Photos/grande.jpg"), QByteArray(200000, 'g'));
    ASSERT_NO_FATAL_FAILURE(demarrerServeur({.bytesPerSecond = 100000}));
    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Yes, QStringLiteral("effacera votre site actuel"))
        .answer(rt::msg::Ok, QStringLiteral("peut durer un long moment"))
        .answer(rt::msg::Ok, QStringLiteral("déjà en cours"))
        .answer(rt::msg::Ok, QStringLiteral("Transfert Terminé"))
        .answer(rt::msg::Ok, QStringLiteral("Transfert Terminé"));
    rt::Contexts premier;
    ASSERT_GT(common::startProcedure(premier, QStringLiteral("FTP_SITE")), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return serveur->events().contains(QStringLiteral("connexion")); }, 60000));
    const qsizetype connexions = serveur->events().count(QStringLiteral("connexion"));
    {
        rt::Contexts second;
        ASSERT_GT(common::startProcedure(second, QStringLiteral("FTP_LIGNES")), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return second.count() == 0; }, 20000));
    }
    ASSERT_GE(answers.shown().size(), 3u);
    nommeLeDetenteur(answers.shown()[2].text);
    ASSERT_TRUE(QTest::qWaitFor([&] { return premier.count() == 0; }, 60000));
    ASSERT_EQ(answers.shown().size(), 5u);
    // The second never reached the server: the first's two runs only.
    EXPECT_EQ(serveur->events().count(QStringLiteral("connexion")), connexions + 1);
    EXPECT_EQ(fichiers(distant(QString())), fichiers(folder.file("Maquette_SiteWeb")));
    EXPECT_EQ(contenu(distant("photos/grande.jpg")), QByteArray(200000, 'g'));
}

// A holder that died (killed, crashed) frees the site at once.
TEST_F(Televersement, AnUploadWhoseHolderWasKilledFreesTheSite)
{
    kennel::site::assurerMaquette();
    ecrire(folder.file("Maquette_SiteWeb/sql/lignes.php"), "<?php ?>\r\n");
    const QString cle = cleManifeste(rt::ftp::Server{QStringLiteral("127.0.0.1"), serveur->port(), kCompte, kMdp},
                                     {QStringLiteral("www"), QStringLiteral("elevage")});
    int tube[2];
    ASSERT_EQ(::pipe(tube), 0);
    const pid_t enfant = ::fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
        QString refus;
        const rt::filelock::Held verrou = verrouillerEnvoi(cle, &refus);
        const char tenu = verrou.held() ? '1' : '0';
        (void)::write(tube[1], &tenu, 1);
        for (;;)
            ::pause();
    }
    ::close(tube[1]);
    char tenu = 0;
    ASSERT_EQ(::read(tube[0], &tenu, 1), 1);
    ::close(tube[0]);
    EXPECT_EQ(tenu, '1');
    {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, QStringLiteral("déjà en cours"));
        executer("FTP_LIGNES");
        ASSERT_EQ(answers.shown().size(), 1u);
        nommeLeDetenteur(answers.shown()[0].text);
    }
    EXPECT_FALSE(QFile::exists(distant("sql/lignes.php")));
    ::kill(enfant, SIGKILL);
    ::waitpid(enfant, nullptr, 0);
    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Ok, QStringLiteral("Transfert Terminé"));
    executer("FTP_LIGNES");
    EXPECT_EQ(contenu(distant("sql/lignes.php")), "<?php ?>\r\n");
}

// A run lets its site go once it wrote the manifest, before it tells how it
// went: while its last message waits for the OK (a user gone for lunch),
// another upload of the site (here from the same program; another station
// sharing the data files finds the same lock) goes through whole, whether
// the first ended well or not.
TEST_F(Televersement, AnUploadLetsItsSiteGoBeforeItsLastMessageSoAnotherGoesWholeMeanwhile)
{
    kennel::site::assurerMaquette();
    ecrire(folder.file("Maquette_SiteWeb/sql/lignes.php"), "<?php // données ?>\r\n");
    const struct {
        const char *cas;
        bool news; // without the news file the first run fails
        QString fin;
    } cas[] = {{"the first ended well", true, QStringLiteral("Transfert Terminé")},
               {"the first failed", false, QStringLiteral("n'a pas abouti")}};
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        QDir(racine.filePath("www")).removeRecursively();
        QFile::remove(folder.file("Fichiers/news.txt"));
        if (c.news)
            ecrire(folder.file("Fichiers/news.txt"), "Mai~Dax~Expo\r\n");
        bool secondFini = false;
        const auto second = [&] {
            rt::Contexts contexts;
            ASSERT_GT(common::startProcedure(contexts, QStringLiteral("FTP_LIGNES")), 0);
            secondFini = QTest::qWaitFor([&] { return contexts.count() == 0; }, 60000);
        };
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Yes, QStringLiteral("votre site local et votre site distant?"))
            .answer(rt::msg::Ok, c.fin, second)
            .answer(rt::msg::Ok, QStringLiteral("Transfert Terminé"));
        executer("FTP_NEWS");
        EXPECT_TRUE(secondFini);
        ASSERT_EQ(answers.shown().size(), 3u);
        EXPECT_EQ(answers.shown()[2].text.toStdString(), "Transfert Terminé");
        EXPECT_EQ(contenu(distant("sql/lignes.php")), QByteArray("<?php // données ?>\r\n"));
        EXPECT_EQ(contenu(distant("install/news.txt")), QByteArray(c.news ? "Mai~Dax~Expo\r\n" : ""));
    }
}

// A manifest that cannot be written (here a folder stands in its place)
// holds nothing back: the template went up whole, so the data follows it
// and the remote site's action goes on to the install page. Each run's
// message says its files went and that the next upload sends them again,
// which it does once the list can be written.
TEST_F(Televersement, AManifestThatCannotBeWrittenHoldsBackNoDataAndItsMessageSaysTheFilesWent)
{
    setSetting("ZMX:SITE_URL_DISTANT", QStringLiteral("http://www.valdor.fr"));
    kennel::site::assurerMaquette();
    ASSERT_TRUE(QDir().mkpath(folder.file("Fichiers/site_distant.txt/occupé")));
    const QString attendu =
        QStringLiteral("Les fichiers ont été envoyés, mais la liste des fichiers du serveur (%1) ne peut être écrite : "
                       "le prochain envoi les renverra.")
            .arg(QDir::toNativeSeparators(folder.file("Fichiers/site_distant.txt")));
    rt::Contexts contexts;
    FenetreGestionSites *menu = demarrer<FenetreGestionSites>(contexts, "MenuGestionSites");
    ASSERT_NE(menu, nullptr);
    {
        testsupport::OpenedUrls pages;
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Yes, QStringLiteral("effacera votre site actuel"))
            .answer(rt::msg::Ok, QStringLiteral("peut durer un long moment"))
            .answer(rt::msg::Ok, QStringLiteral("ne peut être écrite"))
            .answer(rt::msg::Ok, QStringLiteral("ne peut être écrite"));
        menu->boutonDistant()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !pages.urls.empty(); }, 30000))
            << "no install page after " << answers.shown().size() << " box(es), the last: "
            << (answers.shown().empty() ? std::string() : answers.shown().back().text.toStdString());
        ASSERT_EQ(answers.shown().size(), 4u);
        for (const std::size_t i : {2u, 3u}) {
            SCOPED_TRACE(i == 2 ? "the template" : "the data");
            EXPECT_EQ(answers.shown()[i].text.toStdString(), attendu.toStdString());
            EXPECT_EQ(answers.shown()[i].icon, rt::msg::Icon::Exclamation);
        }
        ASSERT_EQ(pages.urls.size(), 1u);
        EXPECT_EQ(pages.urls[0].toString(), adresseInstallation("http://www.valdor.fr", Variante::Distante,
                                                                 QUrlQuery(pages.urls[0]).queryItemValue("t").toLongLong()));
    }
    // The data script last, after the whole template.
    QStringList site;
    for (const QString &f : fichiers(folder.file("Maquette_SiteWeb")))
        site << "www/elevage/" + f;
    QStringList recu = recus(serveur->events());
    ASSERT_FALSE(recu.isEmpty());
    EXPECT_EQ(recu.last(), QStringLiteral("www/elevage/sql/lignes.php"));
    recu.sort();
    EXPECT_EQ(recu, site);
    EXPECT_EQ(contenu(distant("sql/lignes.php")), script());

    // The list writable again: the next upload sends every file again.
    ASSERT_TRUE(QDir(folder.file("Fichiers/site_distant.txt")).removeRecursively());
    const qsizetype avant = serveur->events().size();
    ASSERT_NO_FATAL_FAILURE(toutLeSite());
    recu = recus(serveur->events().mid(avant));
    recu.sort();
    EXPECT_EQ(recu, site);
    menu->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 5000));
}

// The manifest only spares what the server holds: files removed from the
// server by hand (a host's file manager, a hosting space reset), or left
// there at another size, go again with the next whole upload, whatever the
// manifest says, and the site on the server ends whole.
TEST_F(Televersement, FilesTheServerLacksOrHoldsAtAnotherSizeGoAgainAndTheSiteEndsWhole)
{
    kennel::site::assurerMaquette();
    ecrire(folder.file("Photos/ondine.jpg"), "pas une image");
    ecrire(folder.file("Photos/plume.jpg"), photo(64, 48, "JPG"));
    ASSERT_NO_FATAL_FAILURE(toutLeSite());
    const struct {
        const char *nom;
        std::function<void()> abimer;
    } cas[] = {
        {"the site's folder emptied", [&] { ASSERT_TRUE(QDir(distant(QString())).removeRecursively()); }},
        {"the home page and one photo removed",
         [&] {
             ASSERT_TRUE(QFile::remove(distant("accueil.php")));
             ASSERT_TRUE(QFile::remove(distant("photos/ondine.jpg")));
         }},
        {"a page, a photo and a thumbnail at another size",
         [&] {
             ecrire(distant("contacts.php"), "<?php // coupé");
             ecrire(distant("photos/ondine.jpg"), "pas une");
             ecrire(distant("photos/vignettes/plume.jpg"), "vignette coupée");
         }},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        ASSERT_NO_FATAL_FAILURE(c.abimer());
        ASSERT_NO_FATAL_FAILURE(toutLeSite());
        const QStringList attendus = fichiers(folder.file("Maquette_SiteWeb"));
        ASSERT_TRUE(attendus.contains("photos/vignettes/plume.jpg"));
        EXPECT_EQ(fichiers(distant(QString())).join(u' ').toStdString(), attendus.join(u' ').toStdString());
        for (const QString &f : attendus)
            EXPECT_TRUE(contenu(distant(f)) == contenu(folder.file("Maquette_SiteWeb/" + f))) << f.toStdString();
    }
}

// The check of what the server holds reads the listing the run makes of
// the site's folders anyway: an unchanged site sends the data script alone,
// with the same commands whatever its number of files.
TEST_F(Televersement, AnUnchangedSiteSendsTheDataAloneWithTheSameCommandsWhateverItsNumberOfFiles)
{
    kennel::site::assurerMaquette();
    ecrire(folder.file("Photos/ondine.jpg"), "pas une image");
    ASSERT_NO_FATAL_FAILURE(toutLeSite());
    // What an upload with nothing changed received, and the commands it sent.
    const auto inchange = [&](QStringList *commandes) {
        const qsizetype evenements = serveur->events().size(), avant = serveur->commands().size();
        toutLeSite();
        *commandes = serveur->commands().mid(avant);
        return recus(serveur->events().mid(evenements));
    };
    QStringList peu, beaucoup;
    EXPECT_EQ(inchange(&peu).join(u' ').toStdString(), "www/elevage/sql/lignes.php");
    for (int i = 0; i < 40; ++i)
        ecrire(folder.file(QStringLiteral("Photos/chiot %1.jpg").arg(i)), "pas une image");
    ASSERT_NO_FATAL_FAILURE(toutLeSite());
    EXPECT_EQ(inchange(&beaucoup).join(u' ').toStdString(), "www/elevage/sql/lignes.php");
    EXPECT_EQ(beaucoup.join(u' ').toStdString(), peu.join(u' ').toStdString());
    EXPECT_EQ(peu.count("STOR"), 1) << peu.join(u' ').toStdString();
}

// A photo deleted in the program leaves the server even when the manifest
// cannot be read (here a folder stands in its place): the photos folders
// on the server are the program's, and their listing shows it.
TEST_F(Televersement, APhotoDeletedWhileTheManifestCannotBeReadLeavesTheServerWithItsThumbnail)
{
    kennel::site::assurerMaquette();
    ecrire(folder.file("Photos/ondine.jpg"), "pas une image");
    ecrire(folder.file("Photos/plume.jpg"), photo(64, 48, "JPG"));
    ASSERT_NO_FATAL_FAILURE(toutLeSite());
    ASSERT_TRUE(QFile::exists(distant("photos/vignettes/plume.jpg")));
    ASSERT_TRUE(QFile::remove(folder.file("Photos/plume.jpg")));
    ASSERT_TRUE(QFile::remove(folder.file("Fichiers/site_distant.txt")));
    ASSERT_TRUE(QDir().mkpath(folder.file("Fichiers/site_distant.txt/occupé")));
    ASSERT_NO_FATAL_FAILURE(toutLeSite(QStringLiteral("ne peut être écrite")));
    EXPECT_FALSE(QFile::exists(distant("photos/plume.jpg")));
    EXPECT_FALSE(QFile::exists(distant("photos/vignettes/plume.jpg")));
    EXPECT_TRUE(QFile::exists(distant("photos/ondine.jpg")));
    EXPECT_TRUE(QFile::exists(distant("photos/index.html")));
}

// One data folder uploading to two remote folders of one account (a test
// copy, a site moved and the old one kept): each keeps its own list, so
// neither is sent whole again for the other's sake, and a photo deleted in
// the program leaves both.
TEST_F(Televersement, TwoRemoteFoldersOfOneDataFolderKeepEachItsListAndADeletedPhotoLeavesBoth)
{
    kennel::site::assurerMaquette();
    ecrire(folder.file("Photos/ondine.jpg"), "pas une image");
    ecrire(folder.file("Photos/plume.jpg"), photo(64, 48, "JPG"));
    const QStringList dossiers = {QStringLiteral("elevage"), QStringLiteral("copie")};
    for (const QString &d : dossiers) {
        setSetting("ZMX:FTP_REPERTOIRE_DISTANT", "/www/" + d);
        ASSERT_NO_FATAL_FAILURE(toutLeSite());
    }
    ASSERT_TRUE(QFile::remove(folder.file("Photos/plume.jpg")));
    for (const QString &d : dossiers) {
        SCOPED_TRACE(d.toStdString());
        setSetting("ZMX:FTP_REPERTOIRE_DISTANT", "/www/" + d);
        const qsizetype avant = serveur->events().size();
        ASSERT_NO_FATAL_FAILURE(toutLeSite());
        EXPECT_EQ(recus(serveur->events().mid(avant)).join(u' ').toStdString(), ("www/" + d + "/sql/lignes.php").toStdString());
        EXPECT_FALSE(QFile::exists(racine.filePath("www/" + d + "/photos/plume.jpg")));
        EXPECT_FALSE(QFile::exists(racine.filePath("www/" + d + "/photos/vignettes/plume.jpg")));
        EXPECT_TRUE(QFile::exists(racine.filePath("www/" + d + "/photos/ondine.jpg")));
    }
}

// The photos the records name stay on the server and in the local site
// even when their files are missing from "Photos" (the folder moved away:
// a new computer, a restore without it, and a new one begun), and the
// final box names them; a photo whose record was deleted goes from both
// with its thumbnail, told, whether or not the manifest can be read.
TEST_F(Televersement, NamedPhotosMissingFromPhotosStayOnBothSitesAndAreToldWhileADeletedOneGoes)
{
    QTemporaryDir local;
    setSetting("ZMX:DOSSIERSITEWEB", local.path());
    kennel::site::assurerMaquette();
    const QStringList nommees = {QStringLiteral("expo.jpg"), QStringLiteral("ondine.jpg"), QStringLiteral("plume.jpg"),
                                 QStringLiteral("travail.jpg")};
    testsupport::KennelData donnees;
    donnees.animal({.id = 1, .nom = "Ondine", .more = {{"PHOTO", QStringLiteral("ondine.jpg")}}})
        .puppy({.id = 1, .nom = "Plume", .sexe = "F", .more = {{"PHOTO", QStringLiteral("plume.jpg")}}})
        .puppy({.id = 2, .nom = "Partie", .sexe = "M", .more = {{"PHOTO", QStringLiteral("partie.jpg")}}})
        .row(common::EXPOSITIONS(), {{"ID", 1}, {"IDCHIEN", 1}, {"PHOTO", QStringLiteral("expo.jpg")}})
        .row(common::TRAVAILCONCOURS(), {{"ID", 1}, {"IDCHIEN", 1}, {"PHOTO", QStringLiteral("travail.jpg")}});
    for (const QString &p : nommees + QStringList{QStringLiteral("partie.jpg")})
        ecrire(folder.file("Photos/" + p), photo(64, 48, "JPG"));
    ASSERT_NO_FATAL_FAILURE(toutLeSite());
    ASSERT_EQ(fenetreDonnees(QStringLiteral("Transfert Terminé")), QStringLiteral("Transfert Terminé"));
    for (const QString &p : nommees + QStringList{QStringLiteral("partie.jpg")})
        for (const QString &d : {QStringLiteral("photos/"), QStringLiteral("photos/vignettes/")}) {
            ASSERT_TRUE(QFile::exists(distant(d + p))) << (d + p).toStdString();
            ASSERT_TRUE(QFile::exists(local.filePath(d + p))) << (d + p).toStdString();
        }

    // "Photos" moved away and a new one begun (a folder that is missing or
    // empty tells nothing: see below), the puppy Partie deleted.
    ASSERT_TRUE(QDir().rename(folder.file("Photos"), folder.file("Photos ailleurs")));
    ecrire(folder.file("Photos/nouvelle.jpg"), photo(64, 48, "JPG"));
    {
        testsupport::KennelData d;
        rt::db::Table &chiots = d.table(common::CHIOTS());
        chiots.record().clear();
        chiots.record().setInteger(QStringLiteral("ID"), 2);
        ASSERT_EQ(chiots.get(QStringLiteral("KEY_ID")), rt::db::kOk);
        ASSERT_EQ(chiots.deleteRecord(), rt::db::kOk);
    }
    // After FTP_SITE (`efface`: it removed Partie from the server), then
    // after the data window (which brings the local site up to date).
    const auto verifier = [&](const QString &message, bool efface) {
        for (const QString &p : nommees) {
            SCOPED_TRACE(p.toStdString());
            EXPECT_TRUE(message.split(u'|').contains(p)) << message.toStdString();
            for (const QString &d : {QStringLiteral("photos/"), QStringLiteral("photos/vignettes/")}) {
                EXPECT_TRUE(QFile::exists(distant(d + p))) << (d + p).toStdString();
                EXPECT_TRUE(QFile::exists(local.filePath(d + p))) << (d + p).toStdString();
            }
        }
        EXPECT_TRUE(message.contains(QStringLiteral("4 photo(s) nommée(s) dans vos fiches absente(s) du dossier")))
            << message.toStdString();
        if (efface) {
            EXPECT_TRUE(message.contains(QStringLiteral("2 fichier(s) effacé(s) du serveur")) &&
                        message.split(u'|').contains(QStringLiteral("photos/partie.jpg")) &&
                        message.split(u'|').contains(QStringLiteral("photos/vignettes/partie.jpg")))
                << message.toStdString();
        }
        for (const QString &d : {QStringLiteral("photos/"), QStringLiteral("photos/vignettes/")}) {
            EXPECT_FALSE(QFile::exists(distant(d + "partie.jpg")));
            EXPECT_FALSE(QFile::exists(folder.file("Maquette_SiteWeb/" + d + "partie.jpg")));
            if (!efface) {
                EXPECT_FALSE(QFile::exists(local.filePath(d + "partie.jpg")));
            }
        }
    };
    for (const bool manifesteLisible : {true, false}) {
        SCOPED_TRACE(manifesteLisible ? "manifest read" : "manifest unreadable");
        if (!manifesteLisible) {
            // Partie back on the server and the local site, the manifest a folder.
            for (const QString &d : {QStringLiteral("photos/"), QStringLiteral("photos/vignettes/")}) {
                ASSERT_TRUE(QFile::copy(folder.file("Photos ailleurs/plume.jpg"), distant(d + "partie.jpg")));
                ASSERT_TRUE(QFile::copy(folder.file("Photos ailleurs/plume.jpg"), local.filePath(d + "partie.jpg")));
            }
            ASSERT_TRUE(QFile::remove(folder.file("Fichiers/site_distant.txt")));
            ASSERT_TRUE(QDir().mkpath(folder.file("Fichiers/site_distant.txt/occupé")));
        }
        const QString fin =
            manifesteLisible ? QStringLiteral("Transfert Terminé") : QStringLiteral("ne peut être écrite");
        const qsizetype avant = serveur->commands().size();
        const QStringList boites = siteEntier(fin, fin);
        ASSERT_EQ(boites.size(), 4);
        ASSERT_NO_FATAL_FAILURE(verifier(boites[2], true));
        EXPECT_EQ(serveur->commands().mid(avant).count("DELE"), 2) << "the deleted photo and its thumbnail alone";
        // The data window: the local site keeps them; nothing more to remove.
        const QString message = fenetreDonnees(fin, fin);
        ASSERT_NO_FATAL_FAILURE(verifier(message, false));
    }
}

// "Photos" missing, unreadable (a file in its place) or empty while the
// site holds photos: it cannot tell which pictures the gallery shows, so
// no upload removes a photo or a thumbnail, from the server or from the
// local site, whichever way it goes (the whole site, the data with the
// photos, the local site), and its box says so, naming the folder; the
// photo no record names, which would have gone, is named as kept. With the
// folder back, a photo deleted from it meanwhile leaves, named.
TEST_F(Televersement, APhotosFolderMissingUnreadableOrEmptyLosesNoPhotoAndTheFolderBackLetsADeletedOneGo)
{
    kennel::site::assurerMaquette();
    testsupport::KennelData()
        .animal({.id = 1, .nom = "Ondine", .more = {{"PHOTO", QStringLiteral("ondine.jpg")}}})
        .puppy({.id = 1, .nom = "Plume", .sexe = "F", .more = {{"PHOTO", QStringLiteral("plume.jpg")}}});
    // Two pictures of the gallery alone ("En images"), named by no record.
    const QStringList photos = {QStringLiteral("galerie.jpg"), QStringLiteral("ondine.jpg"),
                                QStringLiteral("plume.jpg"), QStringLiteral("souvenir.jpg")};
    const QString dossier = QDir::toNativeSeparators(folder.file("Photos"));
    for (const Voie voie : kVoies) {
        SCOPED_TRACE(int(voie));
        QTemporaryDir local;
        const QStringList sites = lieuxDeVoie(voie, local);
        QDir(folder.file("Photos")).removeRecursively();
        for (const QString &p : photos)
            ecrire(folder.file("Photos/" + p), photo(64, 48, "JPG"));
        const auto envoi = [&](const QString &attendu) { return envoiPar(voie, attendu); };
        const auto enLigne = [&](const QString &p) {
            for (const QString &site : sites)
                for (const QString &d : {QStringLiteral("photos/"), QStringLiteral("photos/vignettes/")})
                    if (!QFile::exists(site + d + p))
                        return false;
            return true;
        };
        envoi(QStringLiteral("Transfert Terminé"));
        for (const QString &p : photos)
            ASSERT_TRUE(enLigne(p)) << p.toStdString();

        const struct {
            const char *etat;
            std::function<void()> faire;
        } etats[] = {
            {"est absent", [&] { ASSERT_TRUE(QDir().rename(folder.file("Photos"), folder.file("Photos ailleurs"))); }},
            {"ne peut être lu", [&] { ecrire(folder.file("Photos"), "pas un dossier"); }},
            {"est vide", [&] {
                 ASSERT_TRUE(QFile::remove(folder.file("Photos")));
                 ASSERT_TRUE(QDir().mkpath(folder.file("Photos")));
             }},
            // Emptied in a file manager, or copied from another system: what
            // they leave there is none of the user's.
            {"est vide", [&] {
                 for (const char *reste : {".directory", "Thumbs.db", "desktop.ini", ".DS_Store", "._galerie.jpg",
                                           "Icon\r", "@eaDir/galerie.jpg/SYNOPHOTO_THUMB_M.jpg",
                                           "__MACOSX/._souvenir.jpg", ".thumbnails/normal/a.png"})
                     ecrire(folder.file("Photos/") + QString::fromUtf8(reste), photo(8, 8, "JPG"));
             }},
            // Files that are no picture and that no record names.
            {"ne contient aucune photo", [&] {
                 ecrire(folder.file("Photos/notes.txt"), "à trier");
                 ecrire(folder.file("Photos/Photos 2024.zip"), "archive");
             }},
        };
        for (const auto &e : etats) {
            SCOPED_TRACE(e.etat);
            ASSERT_NO_FATAL_FAILURE(e.faire());
            const qsizetype avant = serveur->commands().size();
            const QString phrase = QStringLiteral("Le dossier des photos « %1 » %2 : aucune photo n'a été effacée du "
                                                  "site. Les photos supprimées dans le programme le quitteront au "
                                                  "prochain envoi fait avec ce dossier en place.")
                                       .arg(dossier, QString::fromUtf8(e.etat));
            const QString message = envoi(phrase);
            EXPECT_TRUE(message.contains(phrase)) << message.toStdString();
            const QStringList lignes = message.split(u'|');
            for (const QString &c : {QStringLiteral("photos/galerie.jpg"), QStringLiteral("photos/vignettes/galerie.jpg"),
                                     QStringLiteral("photos/souvenir.jpg")})
                EXPECT_TRUE(lignes.contains(c)) << c.toStdString() << "\n" << message.toStdString();
            EXPECT_FALSE(message.contains(QStringLiteral("effacé(s) du serveur"))) << message.toStdString();
            EXPECT_EQ(serveur->commands().mid(avant).count("DELE"), 0);
            for (const QString &p : photos)
                EXPECT_TRUE(enLigne(p)) << p.toStdString();
            // Nothing a system left is published, nor a file that is no
            // picture and that no record names: those are named as left out.
            for (const QString &site : sites + QStringList{folder.file("Maquette_SiteWeb/")})
                for (const QString &reste : {QStringLiteral(".directory"), QStringLiteral("Thumbs.db"),
                                             QStringLiteral("@eaDir"), QStringLiteral("__MACOSX"),
                                             QStringLiteral("notes.txt"), QStringLiteral("Photos 2024.zip")})
                    EXPECT_FALSE(QFileInfo::exists(site + "photos/" + reste)) << (site + reste).toStdString();
            EXPECT_FALSE(message.contains(QStringLiteral("eaDir"))) << message.toStdString();
            EXPECT_EQ(message.contains(QStringLiteral(" laissé(s) de côté : le site ne publie de ce dossier que les "
                                                      "photos JPG, JPEG, PNG, GIF et BMP, et les fichiers nommés dans "
                                                      "vos fiches :||« Photos 2024.zip »|« notes.txt »")),
                      QString::fromUtf8(e.etat) == QStringLiteral("ne contient aucune photo"))
                << message.toStdString();
        }
        // The folder back, without the gallery's first picture; a banner put
        // by hand in the local site's photos.
        ASSERT_TRUE(QDir(folder.file("Photos")).removeRecursively());
        ASSERT_TRUE(QDir().rename(folder.file("Photos ailleurs"), folder.file("Photos")));
        ASSERT_TRUE(QFile::remove(folder.file("Photos/galerie.jpg")));
        ecrire(local.filePath("photos/banniere club.jpg"), "à la main");
        // Every file a route removes is named, from the server as from the
        // local site, once.
        const QString pourquoi = QStringLiteral(" : aucune fiche ni le dossier Photos ne les nomment plus (le dossier "
                                                "photos du site est réservé au programme) :||");
        const QString attendu =
            voie == Voie::SiteDistant
                ? QStringLiteral("||2 fichier(s) effacé(s) du serveur") + pourquoi +
                      QStringLiteral("photos/galerie.jpg|photos/vignettes/galerie.jpg")
            : voie == Voie::SiteLocal
                ? QStringLiteral("||3 fichier(s) effacé(s) du site local") + pourquoi +
                      QStringLiteral("photos/banniere club.jpg|photos/galerie.jpg|photos/vignettes/galerie.jpg")
                : QStringLiteral("||2 fichier(s) effacé(s) du serveur et du site local") + pourquoi +
                      QStringLiteral("photos/galerie.jpg|photos/vignettes/galerie.jpg||1 fichier(s) effacé(s) du "
                                     "site local") +
                      pourquoi + QStringLiteral("photos/banniere club.jpg");
        const QString message = envoi(QStringLiteral("effacé(s)"));
        EXPECT_TRUE((QStringLiteral("||") + message).endsWith(attendu)) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("aucune photo n'a été effacée"))) << message.toStdString();
        EXPECT_FALSE(QFile::exists(local.filePath("photos/banniere club.jpg")) && voie != Voie::SiteDistant);
        for (const QString &site : sites)
            for (const QString &d : {QStringLiteral("photos/"), QStringLiteral("photos/vignettes/")})
                EXPECT_FALSE(QFile::exists(site + d + "galerie.jpg")) << (site + d).toStdString();
        for (const QString &p : photos.mid(1))
            EXPECT_TRUE(enLigne(p)) << p.toStdString();
    }
}

// Of "Photos", only the pictures the pages show and the files a record
// names go to the sites, whatever their type: a note, an archive, a
// picture of a type no page shows stay home (the site is public), named
// once, as left out, in the box the route shows. Such a file an earlier
// version published leaves the server, the local site and the copy as any
// file no longer the program's, named as the removals are.
TEST_F(Televersement, OnlyThePicturesThePagesShowAndTheFilesARecordNamesArePublishedOnEveryRoute)
{
    kennel::site::assurerMaquette();
    testsupport::KennelData()
        .animal({.id = 1, .nom = "Ondine", .more = {{"PHOTO", QStringLiteral("ondine.jpg")}}})
        .puppy({.id = 1, .nom = "Plume", .sexe = "F", .more = {{"PHOTO", QStringLiteral("Plume.TIFF")}}});
    const QStringList images = {QStringLiteral("galerie.png"), QStringLiteral("ondine.jpg")};
    const QStringList laisses = {QStringLiteral("notes.txt"), QStringLiteral("photos2023.zip"),
                                 QStringLiteral("x.webp"), QStringLiteral("y.tiff")};
    for (const QString &p : images)
        ecrire(folder.file("Photos/" + p), photo(64, 48, p.endsWith(QLatin1String("png")) ? "PNG" : "JPG"));
    for (const QString &f : laisses + QStringList{QStringLiteral("Plume.TIFF"), QStringLiteral(".directory")})
        ecrire(folder.file("Photos/" + f), "contenu");
    const QString laissesDeCote =
        QStringLiteral("4 fichier(s) du dossier %1 laissé(s) de côté : le site ne publie de ce dossier que les photos "
                       "JPG, JPEG, PNG, GIF et BMP, et les fichiers nommés dans vos fiches :||« notes.txt »|"
                       "« photos2023.zip »|« x.webp »|« y.tiff »")
            .arg(QDir::toNativeSeparators(folder.file("Photos")));
    for (const Voie voie : kVoies) {
        SCOPED_TRACE(int(voie));
        QTemporaryDir local;
        const QStringList sites = lieuxDeVoie(voie, local);
        const QStringList dossiers = sites + QStringList{folder.file("Maquette_SiteWeb/")};
        // What an earlier version published of them.
        for (const QString &site : dossiers)
            for (const QString &f : laisses.mid(0, 2))
                ecrire(site + "photos/" + f, "contenu");
        const QString message = envoiPar(voie, laissesDeCote);
        EXPECT_TRUE(message.contains(laissesDeCote)) << message.toStdString();
        EXPECT_EQ(message.count(QStringLiteral("laissé(s) de côté")), 1) << message.toStdString();
        const QString ou = voie == Voie::SiteDistant ? QStringLiteral("du serveur")
                           : voie == Voie::SiteLocal ? QStringLiteral("du site local")
                                                     : QStringLiteral("du serveur et du site local");
        EXPECT_TRUE(message.endsWith(QStringLiteral("2 fichier(s) effacé(s) %1 : aucune fiche ni le dossier Photos ne "
                                                    "les nomment plus (le dossier photos du site est réservé au "
                                                    "programme) :||photos/notes.txt|photos/photos2023.zip")
                                         .arg(ou)))
            << message.toStdString();
        for (const QString &site : dossiers) {
            SCOPED_TRACE(site.toStdString());
            for (const QString &p : images)
                EXPECT_TRUE(QFile::exists(site + "photos/" + p) && QFile::exists(site + "photos/vignettes/" + p))
                    << p.toStdString();
            EXPECT_EQ(contenu(site + "photos/Plume.TIFF"), "contenu");
            for (const QString &f : laisses + QStringList{QStringLiteral(".directory")})
                EXPECT_FALSE(QFileInfo::exists(site + "photos/" + f)) << f.toStdString();
        }
    }
}

// The photos the records name that are missing from "Photos" are told
// apart: those the server holds stay there as they are; those it never
// had were not sent, with the advice to put them back, and nothing is
// said to stay of them.
TEST_F(Televersement, NamedPhotosMissingFromPhotosAreToldApartByWhetherTheServerHoldsThem)
{
    kennel::site::assurerMaquette();
    testsupport::KennelData()
        .animal({.id = 1, .nom = "Ondine", .more = {{"PHOTO", QStringLiteral("ondine.jpg")}}})
        .animal({.id = 2, .nom = "Jamais", .more = {{"PHOTO", QStringLiteral("jamais vue.jpg")}}})
        .puppy({.id = 1, .nom = "Plume", .sexe = "F", .more = {{"PHOTO", QStringLiteral("plume.jpg")}}});
    for (const char *p : {"Photos/ondine.jpg", "Photos/plume.jpg"})
        ecrire(folder.file(p), photo(64, 48, "JPG"));
    const QString dossier = QDir::toNativeSeparators(folder.file("Photos"));
    const QString jamais = QStringLiteral("1 photo(s) nommée(s) dans vos fiches absente(s) du dossier %1 et du site : "
                                          "elles n'ont pas été envoyées. Remettez-les dans ce dossier pour les "
                                          "publier :||jamais vue.jpg")
                               .arg(dossier);
    EXPECT_EQ(boiteDuSite().toStdString(), (QStringLiteral("Transfert Terminé||") + jamais).toStdString());
    // Plume's photo gone from the folder, still on the server.
    ASSERT_TRUE(QFile::remove(folder.file("Photos/plume.jpg")));
    const QString plume = QStringLiteral("1 photo(s) nommée(s) dans vos fiches absente(s) du dossier %1 : elles "
                                         "restent sur le site telles qu'elles y sont. Remettez-les dans ce dossier "
                                         ":||plume.jpg")
                              .arg(dossier);
    EXPECT_EQ(boiteDuSite().toStdString(), (QStringLiteral("Transfert Terminé||") + plume + "||" + jamais).toStdString());
    EXPECT_TRUE(QFile::exists(distant("photos/plume.jpg")));
    EXPECT_FALSE(QFile::exists(distant("photos/jamais vue.jpg")));
    // The data window with the photos: the same, from what the server holds.
    EXPECT_EQ(fenetreDonnees(QStringLiteral("Transfert Terminé")).toStdString(),
              (QStringLiteral("Transfert Terminé||") + plume + "||" + jamais).toStdString());
}

// A folder inside "Photos": no page of the site shows one (the gallery
// lists the files of the site's photos folder, and a record's photo is a
// plain name), so it is never published and the box says so. What an
// earlier version published from it (the server's list has it) leaves the
// server, the template's copy and the local site, named; a folder someone
// made by hand in the server's photos stays.
TEST_F(Televersement, AFolderInsidePhotosIsNotPublishedAndWhatAnEarlierUploadPublishedFromItLeaves)
{
    QTemporaryDir local;
    setSetting("ZMX:DOSSIERSITEWEB", local.path());
    kennel::site::assurerMaquette();
    ecrire(folder.file("Photos/ondine.jpg"), photo(64, 48, "JPG"));
    ecrire(folder.file("Photos/Portée 2024/chiot.jpg"), photo(64, 48, "JPG"));
    const QString dossier = QDir::toNativeSeparators(folder.file("Photos"));
    const QString nonPublie = QStringLiteral("1 dossier(s) rangé(s) dans le dossier %1 non publié(s) : aucune page du "
                                             "site ne montre les sous-dossiers des photos. Placez les photos à publier "
                                             "dans le dossier %1 lui-même :||« Portée 2024 »")
                                  .arg(dossier);
    const QString premier = boiteDuSite();
    EXPECT_EQ(premier.toStdString(), (QStringLiteral("Transfert Terminé||") + nonPublie).toStdString());
    EXPECT_EQ(premier.count(QStringLiteral("Portée")), 1);
    EXPECT_TRUE(QFile::exists(distant("photos/ondine.jpg")));
    EXPECT_FALSE(QFileInfo::exists(distant("photos/Portée 2024")));
    EXPECT_FALSE(QFileInfo::exists(folder.file("Maquette_SiteWeb/photos/Portée 2024")));
    EXPECT_FALSE(QFileInfo::exists(distant("photos/vignettes/chiot.jpg")));

    // What an earlier version left: the folder's photo on the server (and in
    // its list), in the template's copy and in the local site; and a folder
    // made by hand on the server.
    const QString chiot = QStringLiteral("photos/Portée 2024/chiot.jpg");
    for (const QString &f : {distant(chiot), folder.file("Maquette_SiteWeb/" + chiot), local.filePath(chiot)})
        ecrire(f, contenu(folder.file("Photos/Portée 2024/chiot.jpg")));
    ecrire(distant("photos/perso/p.jpg"), "à la main");
    const QString cle = cleManifeste(rt::ftp::Server{QStringLiteral("127.0.0.1"), serveur->port(), kCompte, kMdp},
                                     {QStringLiteral("www"), QStringLiteral("elevage")});
    Manifeste liste = lireManifeste(cle);
    ASSERT_FALSE(liste.empty());
    liste[chiot] = empreinte(distant(chiot));
    ASSERT_TRUE(ecrireManifeste(cle, liste));
    const QString efface = QStringLiteral("1 fichier(s) effacé(s) %1 : un envoi précédent les avait publiés depuis un "
                                          "dossier rangé dans le dossier Photos, dont les sous-dossiers ne sont pas "
                                          "publiés :||") +
                           chiot;
    EXPECT_EQ(boiteDuSite().toStdString(),
              (QStringLiteral("Transfert Terminé||") + nonPublie + "||" + efface.arg(QStringLiteral("du serveur")))
                  .toStdString());
    EXPECT_FALSE(QFileInfo::exists(distant("photos/Portée 2024/chiot.jpg")));
    EXPECT_FALSE(QFileInfo::exists(folder.file("Maquette_SiteWeb/photos/Portée 2024")));
    EXPECT_EQ(contenu(distant("photos/perso/p.jpg")), "à la main");
    EXPECT_TRUE(lireManifeste(cle).count(chiot) == 0);
    // The local site's copy goes with the data window's photos, named.
    EXPECT_EQ(fenetreDonnees(QStringLiteral("Transfert Terminé")).toStdString(),
              (QStringLiteral("Transfert Terminé||") + nonPublie + "||" + efface.arg(QStringLiteral("du site local")))
                  .toStdString());
    EXPECT_FALSE(QFileInfo::exists(local.filePath("photos/Portée 2024")));
    EXPECT_TRUE(QFile::exists(local.filePath("photos/ondine.jpg")));
    EXPECT_TRUE(QFile::exists(local.filePath("photos/vignettes/ondine.jpg")));
    EXPECT_EQ(contenu(distant("photos/perso/p.jpg")), "à la main");
}

// Files someone put by hand into the site's photos folders on the server
// (a banner, a club logo): the folders are the program's, so they go, but
// each one removed is named in the final box; elsewhere nothing is touched.
TEST_F(Televersement, FilesPutByHandInThePhotosFolderOfTheServerAreNamedWhenRemoved)
{
    kennel::site::assurerMaquette();
    ecrire(folder.file("Photos/ondine.jpg"), "pas une image");
    ASSERT_NO_FATAL_FAILURE(toutLeSite());
    const QStringList aLaMain = {QStringLiteral("photos/banniere du club.jpg"),
                                 QStringLiteral("photos/vignettes/banniere du club.jpg"),
                                 QStringLiteral("photos/logo-club.svg")};
    const QStringList ailleurs = {QStringLiteral("photos/perso/p.jpg"), QStringLiteral("images/ma-banniere.png"),
                                  QStringLiteral("mapage.html")};
    for (const QString &f : aLaMain + ailleurs)
        ecrire(distant(f), "à la main");
    const QStringList boites = siteEntier(QStringLiteral("Transfert Terminé"), QStringLiteral("Transfert Terminé"));
    ASSERT_EQ(boites.size(), 4);
    const QString message = boites[2];
    EXPECT_TRUE(message.startsWith(QStringLiteral("Transfert Terminé||3 fichier(s) effacé(s) du serveur")))
        << message.toStdString();
    for (const QString &f : aLaMain) {
        EXPECT_FALSE(QFile::exists(distant(f))) << f.toStdString();
        EXPECT_TRUE(message.split(u'|').contains(f)) << message.toStdString();
    }
    for (const QString &f : ailleurs)
        EXPECT_EQ(contenu(distant(f)), "à la main") << f.toStdString();
    EXPECT_TRUE(QFile::exists(distant("photos/ondine.jpg")));
    // The data's own run removes nothing: its box says the transfer alone.
    EXPECT_EQ(boites[3], QStringLiteral("Transfert Terminé"));
}

// A server that stores a name under another (Pure-FTPd writes a leading or
// trailing space, and any control character wherever it is, as '_'): such
// a photo is left aside, never told as sent, and the copy an earlier
// version left there under the rewritten name is never removed as
// deleted. The box names each photo once (its thumbnail has its name),
// with what is wrong in words, and shows the name so that the fault is
// seen.
TEST_F(Televersement, ANameTheServerWouldRewriteIsLeftAsideAndItsRewrittenCopyIsKept)
{
    ASSERT_NO_FATAL_FAILURE(demarrerServeur({.pureFtpdNames = true}));
    kennel::site::assurerMaquette();
    testsupport::KennelData().puppy(
        {.id = 1, .nom = "Espace", .sexe = "F", .more = {{"PHOTO", QStringLiteral(" espace initial.jpg")}}});
    const struct {
        QString nom, reecrit, ligne;
    } cas[] = {
        {QStringLiteral(" espace initial.jpg"), QStringLiteral("_espace initial.jpg"),
         QStringLiteral("« photos/[espace]espace initial.jpg » : espace au début")},
        // (ending in a space, it has no picture's extension: no thumbnail)
        {QStringLiteral("fin d'espace.jpg "), QStringLiteral("fin d'espace.jpg_"),
         QStringLiteral("« photos/fin d'espace.jpg[espace] » : espace à la fin")},
        {QStringLiteral("\u0001controle.jpg"), QStringLiteral("_controle.jpg"),
         QStringLiteral("« photos/[U+0001]controle.jpg » : caractère de contrôle")},
        {QStringLiteral("\tTab.jpg"), QStringLiteral("_Tab.jpg"),
         QStringLiteral("« photos/[tabulation]Tab.jpg » : caractère de contrôle")},
        {QStringLiteral("a\u001bb\u007f.jpg"), QStringLiteral("a_b_.jpg"),
         QStringLiteral("« photos/a[U+001B]b[U+007F].jpg » : caractère de contrôle")},
    };
    for (const auto &c : cas)
        ecrire(folder.file("Photos/" + c.nom), photo(64, 48, "JPG"));
    ecrire(folder.file("Photos/ondine.jpg"), "ondine");
    // What an earlier version left: the copies under the server's names.
    for (const auto &c : cas)
        for (const QString &d : {QStringLiteral("photos/"), QStringLiteral("photos/vignettes/")})
            ecrire(distant(d + c.reecrit), "copie ancienne");
    for (int tour = 1; tour <= 2; ++tour) {
        SCOPED_TRACE(tour);
        const qsizetype avant = serveur->commands().size();
        const QStringList boites = siteEntier(QStringLiteral("laissé(s) de côté"), QStringLiteral("Transfert Terminé"));
        ASSERT_EQ(boites.size(), 4);
        const QString message = boites[2];
        EXPECT_TRUE(message.startsWith(QStringLiteral("Transfert Terminé||5 fichier(s) laissé(s) de côté : le serveur "
                                                      "ne peut prendre leur nom. Renommez-les pour les envoyer :||")))
            << message.toStdString();
        const QStringList lignes = message.split(u'|');
        for (const auto &c : cas)
            EXPECT_EQ(lignes.count(c.ligne), 1) << c.ligne.toStdString() << "\n" << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("vignettes"))) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("effacé"))) << message.toStdString();
        EXPECT_EQ(serveur->commands().mid(avant).count("DELE"), 0);
        for (const auto &c : cas)
            for (const QString &d : {QStringLiteral("photos/"), QStringLiteral("photos/vignettes/")})
                EXPECT_EQ(contenu(distant(d + c.reecrit)), "copie ancienne") << (d + c.reecrit).toStdString();
        EXPECT_EQ(contenu(distant("photos/ondine.jpg")), "ondine");
    }
}

// What a system or a file manager leaves in the site's other folders (the
// pictures of "Images", the template's copy) goes neither to the local
// site nor to the server; a file of the user's own, hidden or not, goes.
TEST_F(Televersement, WhatASystemLeavesInTheSitesFoldersIsNeverPublished)
{
    QTemporaryDir local;
    setSetting("ZMX:DOSSIERSITEWEB", local.path());
    kennel::site::assurerMaquette();
    const QStringList restes = {QStringLiteral("images/Thumbs.db"), QStringLiteral("images/.DS_Store"),
                                QStringLiteral("images/@eaDir/fond.jpg/SYNOPHOTO_THUMB_M.jpg"),
                                QStringLiteral("themes/Nature/.directory"), QStringLiteral("desktop.ini"),
                                QStringLiteral("__MACOSX/._accueil.php"), QStringLiteral("._contacts.php")};
    const QStringList siens = {QStringLiteral("images/fond.jpg"), QStringLiteral(".htaccess"),
                               QStringLiteral("themes/Nature/perso.css")};
    for (const QString &f : restes + siens) {
        const bool image = f.startsWith(QLatin1String("images/"));
        ecrire(image ? folder.file("Images/" + f.mid(7)) : folder.file("Maquette_SiteWeb/" + f), "contenu");
    }
    ecrire(folder.file("Photos/ondine.jpg"), photo(64, 48, "JPG"));
    siteLocalEntier();
    ASSERT_NO_FATAL_FAILURE(toutLeSite());
    for (const QString &site : {local.path() + u'/', distant(QString())}) {
        for (const QString &f : restes)
            EXPECT_FALSE(QFileInfo::exists(site + f.section(u'/', 0, f.startsWith(QLatin1String("images/@")) ? 1 : -1)))
                << (site + f).toStdString();
        for (const QString &f : siens)
            EXPECT_EQ(contenu(site + f), "contenu") << (site + f).toStdString();
    }
}

// A file the server refuses to put in place (a folder of its name there)
// while the other files of the run replaced theirs: the box names the file
// refused and the files the site on line now shows in their new version,
// and the data does not follow.
TEST_F(Televersement, AFileTheServerCannotPutInPlaceIsToldWithTheFilesTheOthersReplaced)
{
    kennel::site::assurerMaquette();
    ASSERT_NO_FATAL_FAILURE(toutLeSite());
    for (const char *page : {"accueil.php", "contacts.php", "liens.php"}) {
        QFile f(folder.file("Maquette_SiteWeb/") + QLatin1String(page));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("<?php // retouche ?>\n");
    }
    ASSERT_TRUE(QFile::remove(distant("liens.php")));
    ecrire(distant("liens.php/occupe.txt"), "un dossier à la place");
    const QString message = siteEnEchec().text;
    EXPECT_TRUE(message.startsWith(QStringLiteral("Le transfert n'a pas abouti pour 1 fichier(s) :||liens.php : ")))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("||2 autre(s) fichier(s) ont été remplacé(s) sur le serveur : le site "
                                                "en ligne montre déjà leur nouvelle version. Relancez l'envoi une fois "
                                                "la cause de l'échec réparée :||accueil.php|contacts.php")))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("Aucun fichier n'a été remplacé"))) << message.toStdString();
    EXPECT_TRUE(contenu(distant("accueil.php")).endsWith("<?php // retouche ?>\n"));
}

// A server that keeps names as sent (vsftpd, ProFTPD) holds the copies an
// earlier version sent under names the program no longer sends (a space at
// an end, a control character, a backslash), as the template's copy and
// the local site hold theirs. Such a copy stays while the photo is the
// program's, with the advice to rename it, and leaves every place, named
// as the user can see it, once no record and no file of Photos keeps it:
// the photo deleted, or renamed as the box advised; whichever way the
// photos go. A named photo missing from Photos is shown so too, and counts
// as on the site whichever form the server holds it under.
TEST_F(Televersement, ACopyAnEarlierVersionStoredUnderAnOddNameLeavesOnceNoLongerThePrograms)
{
    kennel::site::assurerMaquette();
    testsupport::KennelData()
        .puppy({.id = 1, .nom = "Espace", .sexe = "F", .more = {{"PHOTO", QStringLiteral(" espace initial.jpg")}}})
        .puppy({.id = 2, .nom = "Milieu", .sexe = "M", .more = {{"PHOTO", QStringLiteral("mi\u001blieu.jpg")}}});
    // Each with how a box shows it.
    const struct {
        QString nom, montre;
    } odd[] = {
        {QStringLiteral(" espace initial.jpg"), QStringLiteral("[espace]espace initial.jpg")},
        {QStringLiteral("espace final.jpg "), QStringLiteral("espace final.jpg[espace]")},
        {QStringLiteral("\u0001debut.jpg"), QStringLiteral("[U+0001]debut.jpg")},
        {QStringLiteral("Tab\tmilieu.jpg"), QStringLiteral("Tab[tabulation]milieu.jpg")},
        {QStringLiteral("barre\\inverse.jpg"), QStringLiteral("barre\\inverse.jpg")},
        {QStringLiteral("retour\\arriere.jpg"), QStringLiteral("retour\\arriere.jpg")},
    };
    const QString milieuNom = QStringLiteral("mi\u001blieu.jpg");
    QStringList anciennes = {milieuNom};
    for (const auto &o : odd)
        anciennes << o.nom;
    // Three deleted from Photos; two renamed there as the box advises (the
    // first in its record too); the one ending in a space kept.
    const std::map<QString, QString> renommees = {{odd[0].nom, QStringLiteral("espace initial.jpg")},
                                                  {odd[5].nom, QStringLiteral("retour arriere.jpg")}};
    const QString dossier = QDir::toNativeSeparators(folder.file("Photos"));
    const QString milieu = QStringLiteral("||1 photo(s) nommée(s) dans vos fiches absente(s) du dossier %1 : elles "
                                          "restent sur le site telles qu'elles y sont. Remettez-les dans ce dossier "
                                          ":||« mi[U+001B]lieu.jpg » : caractère de contrôle ; renommez-la, dans ce "
                                          "dossier et dans sa fiche, pour la publier")
                               .arg(dossier);
    const QString ecartes = QStringLiteral("laissé(s) de côté : le serveur ne peut prendre leur nom. Renommez-les "
                                           "pour les envoyer :||");
    const auto photoDuChiot = [](const QString &nom) {
        testsupport::KennelData d;
        rt::db::Table &chiots = d.table(common::CHIOTS());
        chiots.record().clear();
        chiots.record().setInteger(QStringLiteral("ID"), 1);
        ASSERT_EQ(chiots.get(QStringLiteral("KEY_ID")), rt::db::kOk);
        chiots.record().setText(QStringLiteral("PHOTO"), nom);
        ASSERT_EQ(chiots.put(), rt::db::kOk);
    };
    for (const Voie voie : kVoies) {
        SCOPED_TRACE(int(voie));
        QTemporaryDir local;
        const bool serveurVise = voie != Voie::SiteLocal;
        // Where the way puts the photos, the template's copy first. A
        // picture has its thumbnail, a name ending in a space none.
        const QStringList sites = QStringList{folder.file("Maquette_SiteWeb/")} + lieuxDeVoie(voie, local);
        ASSERT_NO_FATAL_FAILURE(photoDuChiot(odd[0].nom));
        QDir(folder.file("Photos")).removeRecursively();
        for (const auto &o : odd)
            ecrire(folder.file("Photos/" + o.nom), photo(64, 48, "JPG"));
        ecrire(folder.file("Photos/ondine.jpg"), photo(64, 48, "JPG"));
        const auto copies = [&](const QString &nom, const QStringList &ou) {
            QStringList out;
            for (const QString &site : ou)
                for (const QString &d : {QStringLiteral("photos/"), QStringLiteral("photos/vignettes/")})
                    if (d == QLatin1String("photos/") || nom.endsWith(QLatin1String(".jpg")))
                        out << site + d + nom;
            return out;
        };
        // What an earlier version sent, under the names as they were; the
        // photo Milieu names is no longer in Photos.
        if (serveurVise)
            for (const QString &n : anciennes)
                for (const QString &c : copies(n, {sites[1]}))
                    ecrire(c, "copie ancienne");

        // Still the program's: left aside with the advice, every copy kept.
        QString message = envoiPar(voie, serveurVise ? QStringLiteral("laissé(s) de côté") : QString());
        if (serveurVise) {
            // (in the order of the names)
            std::map<QString, QString> parNom;
            for (const auto &o : odd)
                parNom[o.nom] =
                    QStringLiteral("« photos/%1 » : %2").arg(o.montre, rt::ftp::nameFaults(o.nom).join(", "));
            QStringList lignes;
            for (const auto &[nom, ligne] : parNom)
                lignes << ligne;
            EXPECT_TRUE(message.contains(QStringLiteral("6 fichier(s) ") + ecartes + lignes.join(u'|')))
                << message.toStdString();
            EXPECT_TRUE(message.contains(milieu)) << message.toStdString();
        }
        EXPECT_FALSE(message.contains(QStringLiteral("effacé"))) << message.toStdString();
        for (const auto &o : odd)
            for (const QString &c : copies(o.nom, sites))
                EXPECT_TRUE(QFile::exists(c)) << c.toStdString();

        for (const auto &o : {odd[2], odd[3], odd[4]})
            ASSERT_TRUE(QFile::remove(folder.file("Photos/" + o.nom)));
        for (const auto &[ancien, nouveau] : renommees)
            ASSERT_TRUE(QFile::rename(folder.file("Photos/" + ancien), folder.file("Photos/" + nouveau)));
        ASSERT_NO_FATAL_FAILURE(photoDuChiot(renommees.at(odd[0].nom)));
        const qsizetype avant = serveur->commands().size();
        const QString ou = voie == Voie::SiteDistant ? QStringLiteral("du serveur")
                           : voie == Voie::Donnees   ? QStringLiteral("du serveur et du site local")
                                                     : QStringLiteral("du site local");
        message = envoiPar(voie, QStringLiteral("effacé(s) ") + ou);
        const QStringList lignes = message.split(u'|');
        EXPECT_TRUE((QStringLiteral("||") + message)
                        .contains(QStringLiteral("||10 fichier(s) effacé(s) ") + ou + QStringLiteral(" : ")))
            << message.toStdString();
        for (const auto &o : {odd[0], odd[2], odd[3], odd[4], odd[5]}) {
            for (const QString &d : {QStringLiteral("photos/"), QStringLiteral("photos/vignettes/")})
                EXPECT_TRUE(lignes.contains(d + o.montre))
                    << (d + o.montre).toStdString() << "\n" << message.toStdString();
            for (const QString &c : copies(o.nom, sites))
                EXPECT_FALSE(QFile::exists(c)) << c.toStdString();
        }
        for (const auto &[ancien, nouveau] : renommees)
            for (const QString &c : copies(nouveau, sites))
                EXPECT_TRUE(QFile::exists(c)) << c.toStdString();
        for (const QString &c : copies(odd[1].nom, sites))
            EXPECT_TRUE(QFile::exists(c)) << c.toStdString();
        if (serveurVise) {
            EXPECT_EQ(serveur->commands().mid(avant).count("DELE"), 10);
            EXPECT_TRUE(message.contains(QStringLiteral("||1 fichier(s) ") + ecartes + QStringLiteral("« photos/") +
                                         odd[1].montre + QStringLiteral(" » : espace à la fin")))
                << message.toStdString();
            EXPECT_TRUE(message.contains(milieu)) << message.toStdString();
            for (const QString &c : copies(milieuNom, {sites[1]}))
                EXPECT_TRUE(QFile::exists(c)) << c.toStdString();
        }
    }
}

// A name holding a line break (a host's file manager or a web application
// can make one, FTP cannot) is listed by vsftpd and ProFTPD as it is: its
// line goes on over the next lines of the listing. Such a file of the
// photos folders, which the program would remove, is left on the server
// and named once in the box, as the user can see it, with why; no removal
// is asked for a part of its name, nothing else of the site is touched,
// the upload ends "Transfert Terminé" and the data follows. Every other
// name of its folder is read: the copies an earlier version left there
// under a name with a space at an end or a control character still leave,
// named, and the program's own photos stay.
TEST_F(Televersement, ANameWithALineBreakIsLeftOnTheServerNamedOnceAndHidesNoOtherNameOfItsFolder)
{
    kennel::site::assurerMaquette();
    for (const char *p : {"Photos/ondine.jpg", "Photos/cr.jpg"})
        ecrire(folder.file(p), photo(64, 48, "JPG"));
    // Made on the host.
    const QStringList coupes = {QStringLiteral("photos/x\r\nDELE index.php"),
                                QStringLiteral("photos/vignettes/y\nDELE index.php"), QStringLiteral("photos/z.jpg\n"),
                                QStringLiteral("photos/cr.jpg\r")};
    // What an earlier version sent, which no record and no file of Photos keeps.
    const QStringList anciennes = {QStringLiteral("photos/ k.jpg"), QStringLiteral("photos/k2.jpg "),
                                   QStringLiteral("photos/k3\u0001.jpg")};
    using Forme = testsupport::FtpOptions::Listing;
    const struct {
        const char *serveur;
        Forme forme;
        QString laisses; // as the box names them
    } cas[] = {
        {"vsftpd", Forme::Vsftpd,
         QStringLiteral("photos/cr.jpg[saut de ligne]|photos/x[saut de ligne]DELE index.php|photos/z.jpg[saut de "
                        "ligne]|photos/vignettes/y[saut de ligne]DELE index.php")},
        // (a CR ending a name goes as its line's end: the name reads as
        // that of the program's own photo, which stays)
        {"ProFTPD", Forme::ProFtpd,
         QStringLiteral("photos/x[saut de ligne]DELE index.php|photos/z.jpg[saut de ligne]|photos/vignettes/y[saut "
                        "de ligne]DELE index.php")},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.serveur);
        ASSERT_NO_FATAL_FAILURE(demarrerServeur({.listing = c.forme}));
        ASSERT_TRUE(QDir(distant(QString())).removeRecursively());
        QFile::remove(folder.file("Fichiers/site_distant.txt"));
        ASSERT_NO_FATAL_FAILURE(toutLeSite());
        for (const QString &f : coupes + anciennes)
            ecrire(distant(f), "sur l'hébergeur");
        const QStringList avantSite = fichiers(distant(QString()));
        const QString pourquoi = QStringLiteral("||%1 fichier(s) laissé(s) sur le serveur : leur nom contient un saut "
                                                "de ligne, qui empêche le programme de les effacer. Effacez-les avec "
                                                "le gestionnaire de fichiers de votre hébergeur :||")
                                     .arg(c.laisses.count(u'|') + 1);
        for (int tour = 1; tour <= 2; ++tour) {
            SCOPED_TRACE(tour);
            const qsizetype avant = serveur->commands().size();
            const QStringList boites =
                siteEntier(QStringLiteral("laissé(s) sur le serveur"), QStringLiteral("Transfert Terminé"));
            ASSERT_EQ(boites.size(), 4);
            QString attendu = QStringLiteral("Transfert Terminé") + pourquoi + c.laisses;
            if (tour == 1)
                attendu += QStringLiteral("||3 fichier(s) effacé(s) du serveur : aucune fiche ni le dossier Photos ne "
                                          "les nomment plus (le dossier photos du site est réservé au programme) "
                                          ":||photos/[espace]k.jpg|photos/k2.jpg[espace]|photos/k3[U+0001].jpg");
            EXPECT_EQ(boites[2].toStdString(), attendu.toStdString());
            EXPECT_EQ(boites[3], QStringLiteral("Transfert Terminé"));
            EXPECT_EQ(serveur->commands().mid(avant).count("DELE"), tour == 1 ? 3 : 0);
            // Nothing else of the site touched.
            QStringList restent = avantSite;
            for (const QString &f : anciennes)
                restent.removeAll(f);
            const auto vus = [](QStringList l) {
                for (QString &f : l)
                    f = rt::ftp::visibleName(f);
                return l.join(u' ').toStdString();
            };
            EXPECT_EQ(vus(fichiers(distant(QString()))), vus(restent));
            for (const QString &f : coupes)
                EXPECT_EQ(contenu(distant(f)), "sur l'hébergeur") << rt::ftp::visibleName(f).toStdString();
        }
    }
}

// A server that does not take a name refuses its removal for the name
// itself (Pure-FTPd: "553 Prohibited file name" for a name holding a '\'),
// whatever the run: asking again never helps. Such a copy of a photo no
// longer the program's is left on the server and named, as the user can
// see it, with the one way out (the host's file manager), never with a
// promise to ask again; the upload is "Transfert Terminé" and the data
// follows. Each later run asks again (a server that takes the name lets it
// go) and names it while it is there: the gallery still shows it. Once
// removed by hand it is neither asked for nor named. Every route that
// removes from the server tells it so.
TEST_F(Televersement, ARemovalRefusedForTheNameIsLeftToTheHostsFileManagerAndNamedWhileThere)
{
    kennel::site::assurerMaquette();
    ecrire(folder.file("Photos/ondine.jpg"), photo(64, 48, "JPG"));
    serveur->refuseDelete(QStringLiteral("\\"), QStringLiteral("553 Prohibited file name: {nom}"));
    const QStringList copies = {QStringLiteral("photos/barre\\inverse.jpg"),
                                QStringLiteral("photos/vignettes/barre\\inverse.jpg")};
    for (const Voie voie : {Voie::SiteDistant, Voie::Donnees}) {
        SCOPED_TRACE(int(voie));
        QTemporaryDir local;
        const QString site = lieuxDeVoie(voie, local).front();
        ASSERT_EQ(envoiPar(voie, QStringLiteral("Transfert Terminé")), QStringLiteral("Transfert Terminé"));
        // What an earlier version sent, no record nor file of Photos keeping it.
        for (const QString &c : copies)
            ecrire(site + c, "copie ancienne");
        for (int tour = 1; tour <= 2; ++tour) {
            SCOPED_TRACE(tour);
            const qsizetype avant = serveur->commands().size();
            const QString message = envoiPar(voie, QStringLiteral("laissé(s) sur le serveur"));
            EXPECT_EQ(message.toStdString(),
                      QStringLiteral("Transfert Terminé||2 fichier(s) laissé(s) sur le serveur : le serveur n'accepte "
                                     "pas leur nom et refuse de les effacer. Effacez-les avec le gestionnaire de "
                                     "fichiers de votre hébergeur :||photos/barre\\inverse.jpg|photos/vignettes/"
                                     "barre\\inverse.jpg")
                          .toStdString());
            EXPECT_EQ(serveur->commands().mid(avant).count("DELE"), 2);
            for (const QString &c : copies)
                EXPECT_EQ(contenu(site + c), "copie ancienne") << c.toStdString();
        }
        // Removed with the host's file manager: nothing more to ask or tell.
        for (const QString &c : copies)
            ASSERT_TRUE(QFile::remove(site + c));
        const qsizetype avant = serveur->commands().size();
        EXPECT_EQ(envoiPar(voie, QStringLiteral("Transfert Terminé")), QStringLiteral("Transfert Terminé"));
        EXPECT_EQ(serveur->commands().mid(avant).count("DELE"), 0);
        EXPECT_TRUE(QFile::exists(site + "photos/ondine.jpg"));
    }
}

// On a server that stores such a name under another (Pure-FTPd), the named
// photo missing from Photos whose rewritten copy the server holds is on
// the site, not "never sent"; with no copy at all it was not sent. Either
// way its name is shown with its fault.
TEST_F(Televersement, ANamedPhotoWithAnOddNameIsToldOnTheSiteUnderTheFormTheServerHolds)
{
    ASSERT_NO_FATAL_FAILURE(demarrerServeur({.pureFtpdNames = true}));
    kennel::site::assurerMaquette();
    testsupport::KennelData()
        .puppy({.id = 1, .nom = "Milieu", .sexe = "M", .more = {{"PHOTO", QStringLiteral("mi\u001blieu.jpg")}}})
        .puppy({.id = 2, .nom = "Jamais", .sexe = "M", .more = {{"PHOTO", QStringLiteral("jamais\tvue.jpg")}}});
    ecrire(folder.file("Photos/ondine.jpg"), photo(64, 48, "JPG"));
    for (const QString &d : {QStringLiteral("photos/"), QStringLiteral("photos/vignettes/")})
        ecrire(distant(d + "mi_lieu.jpg"), "copie ancienne");
    const QString dossier = QDir::toNativeSeparators(folder.file("Photos"));
    const QString conseil = QStringLiteral(" : caractère de contrôle ; renommez-la, dans ce dossier et dans sa fiche, "
                                           "pour la publier");
    EXPECT_EQ(boiteDuSite(QStringLiteral("photo(s) nommée(s)")).toStdString(),
              (QStringLiteral("Transfert Terminé||1 photo(s) nommée(s) dans vos fiches absente(s) du dossier %1 : "
                              "elles restent sur le site telles qu'elles y sont. Remettez-les dans ce dossier :||« "
                              "mi[U+001B]lieu.jpg »%2||1 photo(s) nommée(s) dans vos fiches absente(s) du dossier %1 "
                              "et du site : elles n'ont pas été envoyées. Remettez-les dans ce dossier pour les "
                              "publier :||« jamais[tabulation]vue.jpg »%2")
                   .arg(dossier, conseil))
                  .toStdString());
    EXPECT_EQ(contenu(distant("photos/mi_lieu.jpg")), "copie ancienne");
}

// The manifest's file keeps the form earlier versions wrote and read (the
// list of the site uploaded last); the list of another site it held moves
// to a second file, read back when that site is uploaded again, and never
// in place of a manifest gone.
TEST_F(SansServeur, EachSitesListIsKeptAndTheManifestFileKeepsItsForm)
{
    const QString a = QStringLiteral("eleveur@ftp.exemple.fr:21/www/a"), b = QStringLiteral("eleveur@ftp.exemple.fr:21/www/b");
    const QString fichier = folder.file("Fichiers/site_distant.txt");
    const auto ecrireTexte = [](const QString &chemin, const QByteArray &texte) {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texte);
    };
    const auto texte = [](const QString &chemin) {
        QFile f(chemin);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    // As an earlier version wrote it (a line without the file's time included).
    const QByteArray ancien = "ZembKennel site distant\t" + a.toUtf8() +
                              "\naccueil.php\t12\t0a1b\t1700000000000000000\nphotos/é.jpg\t5\tcd\n";
    ASSERT_NO_FATAL_FAILURE(ecrireTexte(fichier, ancien));
    const Manifeste listeA = lireManifeste(a);
    ASSERT_EQ(listeA.size(), 2u);
    EXPECT_EQ(listeA.at("accueil.php"), (Empreinte{12, "0a1b", 0}));
    EXPECT_EQ(listeA.at(QStringLiteral("photos/é.jpg")).taille, 5);
    EXPECT_TRUE(lireManifeste(b).empty());

    const Manifeste listeB{{QStringLiteral("sql/index.html"), Empreinte{3, "ef", 9}}};
    ASSERT_TRUE(ecrireManifeste(b, listeB));
    EXPECT_TRUE(texte(fichier).startsWith(QStringLiteral("ZembKennel site distant\t") + b + u'\n'));
    EXPECT_EQ(texte(fichier).count(QStringLiteral("ZembKennel site distant")), 1);
    EXPECT_EQ(lireManifeste(b), listeB);
    EXPECT_EQ(lireManifeste(a), listeA);
    // Back to the first site: each list still its own.
    Manifeste listeA2 = listeA;
    listeA2.erase(QStringLiteral("photos/é.jpg"));
    ASSERT_TRUE(ecrireManifeste(a, listeA2));
    EXPECT_EQ(lireManifeste(a), listeA2);
    EXPECT_EQ(lireManifeste(b), listeB);
    EXPECT_EQ(texte(folder.file("Fichiers/site_distant_autres.txt")).count(QStringLiteral("ZembKennel site distant")), 1);
    // The manifest gone: no site has a list, whatever the second file holds.
    ASSERT_TRUE(QFile::remove(fichier));
    EXPECT_TRUE(lireManifeste(a).empty());
    EXPECT_TRUE(lireManifeste(b).empty());
}
