// The web site of a kennel of 2 000 breeding animals, 2 000 puppies and
// 4 000 photos, made as the program makes it and served as visitors get
// it: for each kind of page, the weight of its HTML and of the pictures it
// shows (thumbnails, and what the same page would weigh with the full
// photos); then the upload to a loopback FTP server (pyftpdlib): files and
// bytes sent by the first upload, by a second with nothing changed, and by
// a third after one photo changed. The first two are set against lftp's
// `mirror -R` of the same tree to the same server in the same run (its
// first mirror, then its mirror with nothing changed): the ratios printed
// are our time over lftp's. Then the first upload again over TLS (explicit,
// the data encrypted too), both clients trusting a store the size of the
// system's (its bundle and the server's certificate in one file), set
// against lftp's mirror the same way. Figures only: nothing is asserted.
//
// Needs what the site tests need (mariadb-server, php-cli, php-mysql,
// python3-pyftpdlib) and lftp. Run from the build folder inside the sources
// (build/bench/bench_site_pages), or give the sources' folder as argument.
//
// The servers are those the site tests start: their code is compiled in
// here, the benchmarks having no library of the test support.
#define ZK_SOURCE_DIR "."
#include "tests/support/ftp_server.cpp"
#include "tests/support/site_servers.cpp"

#include "common/opening/checkopen.h"
#include "common/tables/declarations.h"
#include "common/tables/settings.h"
#include "kennel/website/config_site.h"
#include "kennel/website/maquette.h"
#include "kennel/website/menu_gestion_sites.h"
#include "kennel/website/script_donnees.h"
#include "kennel/website/televersement.h"
#include "kennel/website/vignettes.h"
#include "runtime/context.h"
#include "runtime/paths.h"
#include "runtime/storage/tableset.h"

#include "bench/bench_common.h"
#include "bench/bench_site.h"
#include "bench/bench_tables.h"

#include <QApplication>
#include <QBuffer>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

#include <filesystem>
#include <set>
#include <unistd.h>

namespace {

constexpr int kAnimaux = 2000;
constexpr int kChiots = 2000;
constexpr int kPhotosDistinctes = 16;

void remplir()
{
    rt::db::TableSet set;
    QRandomGenerator rng(2000);
    const char *races[] = {"Berger", "Beagle", "Caniche", "Setter"};
    const char *presences[] = {"O", "O", "R", "X", "N", "E"};
    const std::int32_t jour = rt::date::today();
    const auto ajouter = [&](const rt::db::TableDecl &decl, int n, const std::function<void(rt::db::Table &, int)> &champs) {
        rt::db::Table &t = bench::opened(set, decl);
        set.begin({&t});
        for (int i = 1; i <= n; ++i) {
            t.record().clear();
            t.setInteger("ID", i);
            champs(t, i);
            if (t.add() != 0)
                bench::fail("add");
        }
        set.commit();
    };
    ajouter(common::REPRODUCTEURS(), kAnimaux, [&](rt::db::Table &t, int i) {
        t.setText("NOM", bench::randomName(rng) + QString::number(i));
        t.setText("RACE", QLatin1String(races[i / 2 % 4]));
        t.setText("SEXE", i % 2 ? "F" : "M");
        t.setText("PRESENTELEVAGE", QLatin1String(presences[rng.bounded(6)]));
        t.setInteger("PRODUCTEURID", 1 + rng.bounded(500));
        t.setInteger("DATENAISSANCE", jour - rng.bounded(5000));
        t.setText("PHOTO", QStringLiteral("chien %1.jpg").arg(i));
    });
    ajouter(common::CHIOTS(), kChiots, [&](rt::db::Table &t, int i) {
        t.setText("NOM", bench::randomName(rng));
        t.setText("RACE", QLatin1String(races[i % 4]));
        t.setText("SEXE", i % 2 ? "F" : "M");
        t.setInteger("DATENAISSANCE", jour - rng.bounded(3000));
        t.setText("PHOTO", QStringLiteral("chiot %1.jpg").arg(i));
    });
    ajouter(common::SAILLIES(), 1000, [&](rt::db::Table &t, int i) {
        // One in twenty still expected.
        const std::int32_t saillie = i % 20 ? jour - 70 - rng.bounded(3000) : jour - rng.bounded(60);
        t.setInteger("DATESAILLIE", saillie);
        t.setInteger("DATEPREVISIONMISEBAS", saillie + 63);
        t.setInteger("IDCHIENNE", 1 + 2 * rng.bounded(kAnimaux / 2));
        t.setInteger("IDMALEREPRODUCTEUR", 2 + 2 * rng.bounded(kAnimaux / 2 - 1));
        t.setText("RACE", QLatin1String(races[i % 4]));
    });
    ajouter(common::TIERS(), 500, [&](rt::db::Table &t, int) { t.setText("NOM", bench::randomName(rng)); });
    ajouter(common::EXPOSITIONS(), 2000, [&](rt::db::Table &t, int) {
        t.setInteger("IDCHIEN", 1 + rng.bounded(kAnimaux));
        t.setInteger("DATE", jour - rng.bounded(2000));
        t.setText("LIEU", bench::randomName(rng));
    });
    ajouter(common::TRAVAILCONCOURS(), 500, [&](rt::db::Table &t, int) {
        t.setInteger("IDCHIEN", 1 + rng.bounded(kAnimaux));
        t.setInteger("DATE", jour - rng.bounded(2000));
    });
}

// A photo as a camera resized for the web gives: 1024 x 768, grain, JPEG 85.
QByteArray photo(int graine)
{
    QImage image(1024, 768, QImage::Format_RGB32);
    QRandomGenerator grain{quint32(graine)};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x / 4 + graine * 13 + int(grain.bounded(24))) % 256,
                                      (y / 3 + int(grain.bounded(24))) % 256, (x + y) / 8 % 256));
    QByteArray octets;
    QBuffer b(&octets);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "JPG", 85);
    return octets;
}

// Each of the 4 000 photos, a hard link to one of a few pictures: the files
// weigh what real ones do without filling the disk.
qint64 photos()
{
    const QString dossier = rt::paths::resolve(QStringLiteral("Photos"));
    QDir().mkpath(dossier);
    QStringList bases;
    qint64 total = 0;
    for (int i = 0; i < kPhotosDistinctes; ++i) {
        bases << dossier + QStringLiteral("/.base%1.jpg").arg(i);
        QFile f(bases.last());
        if (!f.open(QIODevice::WriteOnly) || f.write(photo(i)) < 0)
            bench::fail("photo");
    }
    const auto lier = [&](const QString &nom, int i) {
        const QString &base = bases[i % kPhotosDistinctes];
        if (::link(QFile::encodeName(base).constData(), QFile::encodeName(dossier + u'/' + nom).constData()) != 0)
            bench::fail("link");
        total += QFileInfo(base).size();
    };
    for (int i = 1; i <= kAnimaux; ++i)
        lier(QStringLiteral("chien %1.jpg").arg(i), i);
    for (int i = 1; i <= kChiots; ++i)
        lier(QStringLiteral("chiot %1.jpg").arg(i), i);
    for (const QString &b : bases)
        QFile::remove(b);
    return total;
}

double secondes(const std::function<void()> &corps) { return bench::medianMicros(1, corps) / 1e6; }

// The size of the file a page address names below the site folder.
qint64 taille(const QString &site, const QString &adresse)
{
    return QFileInfo(site + u'/' + QUrl::fromPercentEncoding(adresse.toLatin1())).size();
}

void peser(const testsupport::PhpServer &php, const QString &site, const char *nom, const QString &chemin)
{
    int status = 0;
    const QByteArray html = php.get(chemin, &status);
    static const QRegularExpression img(QStringLiteral("<img[^>]* src=\"([^\"]+)\""));
    static const QRegularExpression lien(QStringLiteral("<a href=\"(photos/[^\"]+)\"><img"));
    const QString texte = QString::fromLatin1(html);
    qint64 images = 0, pleines = 0;
    int n = 0;
    std::set<QString> vignettes;
    for (auto it = img.globalMatch(texte); it.hasNext();) {
        const QString src = it.next().captured(1);
        images += taille(site, src);
        ++n;
        if (src.startsWith(QLatin1String("photos/vignettes/")))
            vignettes.insert(src);
        else
            pleines += taille(site, src);
    }
    for (auto it = lien.globalMatch(texte); it.hasNext();)
        pleines += taille(site, it.next().captured(1));
    std::printf("%-22s %-26s HTTP %3d  HTML %8.1f KB  %4d pictures %8.1f KB (%4zu thumbnails)   full photos %9.1f KB\n",
                nom, qPrintable(chemin), status, html.size() / 1024.0, n, images / 1024.0, vignettes.size(),
                pleines / 1024.0);
}

struct Volume {
    int fichiers = 0;
    qint64 octets = 0;
};

Volume volume(const std::vector<kennel::site::Envoi> &envois)
{
    Volume v;
    for (const kennel::site::Envoi &e : envois) {
        ++v.fichiers;
        v.octets += QFileInfo(e.local).size();
    }
    return v;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    common::installDataServices();
    const QString sources =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../..");
    const QString modele = sources + QStringLiteral("/resources/Maquette_SiteWeb");
    if (!QFileInfo(modele + QStringLiteral("/images.php")).exists())
        bench::fail("the site template (resources/Maquette_SiteWeb) is not under the sources' folder given");

    QTemporaryDir dir;
    rt::paths::setProgramFolder(dir.path());
    rt::paths::ensureDataFolders();
    common::creerDonneesElevage();
    std::error_code e;
    std::filesystem::create_directories(dir.filePath("Ressources").toStdString(), e);
    std::filesystem::copy(modele.toStdString(), dir.filePath("Ressources/Maquette_SiteWeb").toStdString(),
                          std::filesystem::copy_options::recursive, e);
    if (e || !kennel::site::assurerMaquette().isEmpty())
        bench::fail("template");
    remplir();
    const qint64 poidsPhotos = photos();
    std::printf("kennel: %d animals, %d puppies, %d photos of %.1f KB on average (%.1f MB)\n", kAnimaux, kChiots,
                kAnimaux + kChiots, poidsPhotos / 1024.0 / (kAnimaux + kChiots), poidsPhotos / 1048576.0);

    // The thumbnails, then the photos into the template, as the program does.
    const double tVignettes = secondes([] {
        if (!kennel::site::mettreAJourVignettes(kennel::site::photosDuProgramme(QStringList())).isEmpty())
            bench::fail("thumbnails");
    });
    const double tVignettes2 =
        secondes([] { kennel::site::mettreAJourVignettes(kennel::site::photosDuProgramme(QStringList())); });
    const QString site = rt::paths::resolve(QStringLiteral("Maquette_SiteWeb"));
    qint64 poidsVignettes = 0;
    for (QDirIterator it(site + QStringLiteral("/photos/vignettes"), QDir::Files); it.hasNext();)
        poidsVignettes += QFileInfo(it.next()).size();
    std::printf("thumbnails: %.1f s to make, %.2f s to check unchanged; %.1f KB on average (%.1f MB)\n", tVignettes,
                tVignettes2, poidsVignettes / 1024.0 / (kAnimaux + kChiots), poidsVignettes / 1048576.0);
    if (!kennel::site::copierDossier(rt::paths::resolve(QStringLiteral("Photos")), site + QStringLiteral("/photos")).isEmpty())
        bench::fail("copy");

    // The data script, and the site served over MariaDB.
    if (bench::executerChaineSite() != kennel::site::IssueChaine::Terminee)
        bench::fail("the data chain did not complete");
    testsupport::MariaDb &db = testsupport::MariaDb::instance();
    if (!db.ok())
        bench::fail(db.error().toLocal8Bit().constData());
    if (!db.freshDatabase("site_bench", "eleveur", "bench"))
        bench::fail("the site's database could not be made");
    rt::db::Record reglages(common::PROPRIETAIRES());
    reglages.setText("BASE_SERVEUR_LOCAL", QStringLiteral("127.0.0.1:%1").arg(db.port()));
    reglages.setText("BASE_UTILISATEUR_LOCAL", "eleveur");
    reglages.setText("BASE_MDP_LOCAL", "bench");
    reglages.setText("BASE_NOM_LOCAL", "site_bench");
    reglages.setText("THEMEDEFAUT", "Nature");
    if (!kennel::site::ecrireConfiguration(reglages, kennel::site::Variante::Locale))
        bench::fail("configuration");
    testsupport::PhpServer php(site);
    if (!php.ok())
        bench::fail(php.error().toLocal8Bit().constData());
    int status = 0;
    testsupport::httpGet(kennel::site::adresseInstallation(QStringLiteral("http://127.0.0.1:%1").arg(php.port()),
                                                           kennel::site::Variante::Locale),
                         &status);
    if (status != 200)
        bench::fail("install page");

    const QByteArray race = db.sql("SELECT id FROM site_bench.elev_menu WHERE parent = '3' AND libelle = 'Berger'").trimmed();
    std::printf("\npage kind              address                    weights per page\n");
    const std::pair<const char *, QString> pages[] = {
        {"home", "accueil.php"},
        {"contacts", "contacts.php"},
        {"females (all)", "femelles.php"},
        {"females of a breed", "femelles.php?menu=" + QString::fromLatin1(race)},
        {"males (all)", "males.php"},
        {"studs used", "etalons.php"},
        {"memories", "souvenirs.php"},
        {"one animal", "fiches.php?id=1"},
        {"puppies", "chiots.php"},
        {"puppies, last page", "chiots.php?page=999"},
        {"litters to come", "portees.php"},
        {"results", "resultats.php"},
        {"En images", "images.php"},
        {"En images, last page", "images.php?page=999"},
        {"news", "actual.php"},
    };
    for (const auto &[nom, chemin] : pages)
        peser(php, site, nom, chemin);

    // The upload of the whole site, as "Création / M.A.J du site distant" sends it.
    QTemporaryDir home;
    testsupport::FtpServer ftp(home.path(), QStringLiteral("bench"), QStringLiteral("bench"));
    if (ftp.port() <= 0)
        bench::fail("pyftpdlib (python3-pyftpdlib) did not start");
    rt::ftp::Server serveur;
    serveur.host = QStringLiteral("127.0.0.1");
    serveur.port = ftp.port();
    serveur.user = serveur.password = QStringLiteral("bench");
    std::printf("\nupload                               files        MB   seconds\n");
    // As televerser() runs it: the fingerprints, the sweep of the site's
    // folders, the transfers, the manifest.
    const auto televerser = [&](const rt::ftp::Server &vers, const QStringList &racine,
                                kennel::site::Manifeste &manifeste, const QString &nom) {
        kennel::site::Changements changes;
        kennel::site::BilanEnvoi bilan;
        const double s = secondes([&] {
            const std::vector<kennel::site::Envoi> arbre = kennel::site::arbre(site, {});
            changes = kennel::site::changements(arbre, manifeste, false);
            kennel::site::Balayage balayage = kennel::site::balayageDuSite(manifeste, arbre);
            balayage.presumes = changes.presumes;
            balayage.retirer = [photos = kennel::site::photosDuProgramme(QStringList())](const QString &c) {
                return kennel::site::photoSupprimee(c, photos);
            };
            bilan = kennel::site::envoyer(vers, racine, changes.envois, {}, balayage, {});
            kennel::site::noterEnvoi(changes, bilan, &manifeste);
        });
        const Volume v = volume(changes.envois);
        std::printf("%-34s %8d %9.1f %9.1f%s\n", qPrintable(nom), v.fichiers, v.octets / 1048576.0, s,
                    bilan.ok() ? "" : "   (failed)");
        return s;
    };
    // lftp's mirror of the same tree into a folder of its own on the same
    // server; `autorites`: over TLS (commands and data), trusting that file.
    const auto lftp = [&](int port, const QString &dossier, const QString &nom, const QString &autorites = {}) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        const QString tls = autorites.isEmpty()
                                ? QString()
                                : QStringLiteral("set ftp:ssl-force yes; set ftp:ssl-protect-data yes; "
                                                 "set ssl:verify-certificate yes; set ssl:ca-file '%1'; ")
                                      .arg(autorites);
        const QString commandes =
            QStringLiteral("set cmd:fail-exit yes; %3mirror -R --no-perms '%1' '/%2'; quit").arg(site, dossier, tls);
        QElapsedTimer t;
        t.start();
        p.start(QStringLiteral("lftp"), {QStringLiteral("-u"), QStringLiteral("bench,bench"), QStringLiteral("-p"),
                                         QString::number(port), QStringLiteral("-e"), commandes,
                                         QStringLiteral("127.0.0.1")});
        if (!p.waitForStarted(10000))
            bench::fail("lftp (Debian package lftp) did not start");
        p.waitForFinished(-1);
        const double s = t.elapsed() / 1000.0;
        const bool ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        std::printf("%-34s %8s %9s %9.1f%s\n", qPrintable(nom), "", "", s,
                    ok ? "" : qPrintable(QStringLiteral("   (failed: %1)").arg(QString::fromLocal8Bit(p.readAll()).right(300))));
        return s;
    };
    // Rounds of both clients in turn, each into fresh folders, so that the
    // load of a shared machine falls on both alike; the medians are compared.
    constexpr int kTours = 3;
    std::vector<double> premiers, secondsEnvois, lftpPremiers, lftpSeconds;
    for (int tour = 1; tour <= kTours; ++tour) {
        const QString nous = QStringLiteral("elevage%1").arg(tour), eux = QStringLiteral("lftp%1").arg(tour);
        const QStringList racine{QStringLiteral("www"), nous};
        kennel::site::Manifeste manifeste;
        premiers.push_back(televerser(serveur, racine, manifeste, QStringLiteral("%1: first upload").arg(tour)));
        lftpPremiers.push_back(
            lftp(ftp.port(), QStringLiteral("www/") + eux, QStringLiteral("%1: lftp mirror -R, first").arg(tour)));
        secondsEnvois.push_back(
            televerser(serveur, racine, manifeste, QStringLiteral("%1: second, nothing changed").arg(tour)));
        lftpSeconds.push_back(lftp(ftp.port(), QStringLiteral("www/") + eux,
                                   QStringLiteral("%1: lftp mirror -R, nothing changed").arg(tour)));
        if (tour == kTours) {
            // One photo retouched: it goes with its thumbnail.
            QFile::remove(rt::paths::resolve(QStringLiteral("Photos/chien 1.jpg")));
            QFile f(rt::paths::resolve(QStringLiteral("Photos/chien 1.jpg")));
            if (!f.open(QIODevice::WriteOnly) || f.write(photo(99)) < 0)
                bench::fail("photo");
            f.close();
            kennel::site::mettreAJourVignettes(kennel::site::photosDuProgramme(QStringList()));
            kennel::site::copierDossier(rt::paths::resolve(QStringLiteral("Photos")), site + QStringLiteral("/photos"));
            televerser(serveur, racine, manifeste, QStringLiteral("%1: third, one photo changed").arg(tour));
        }
        for (const QString &d : {nous, eux})
            QDir(home.filePath(QStringLiteral("www/") + d)).removeRecursively();
    }
    const auto mediane = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf("medians of %d rounds: first upload %.1f s, lftp %.1f s; nothing changed %.2f s, lftp %.2f s\n", kTours,
                mediane(premiers), mediane(lftpPremiers), mediane(secondsEnvois), mediane(lftpSeconds));
    std::printf("ratio to lftp: first upload %.2f, nothing changed %.2f\n", mediane(premiers) / mediane(lftpPremiers),
                mediane(secondsEnvois) / mediane(lftpSeconds));

    // The first upload over TLS, as a host offering it gets it: both clients
    // trust the system's bundle and the server's certificate, one file.
    QTemporaryDir homeTls;
    testsupport::FtpServer ftps(homeTls.path(), QStringLiteral("bench"), QStringLiteral("bench"), {.tls = true});
    if (ftps.port() <= 0)
        bench::fail("pyftpdlib over TLS (python3-openssl) did not start");
    const QString autorites = dir.filePath(QStringLiteral("autorites.pem"));
    int nAutorites = 0;
    {
        QFile sortie(autorites), systeme(QStringLiteral("/etc/ssl/certs/ca-certificates.crt")),
            certificat(ftps.certificate());
        if (!sortie.open(QIODevice::WriteOnly) || !systeme.open(QIODevice::ReadOnly) ||
            !certificat.open(QIODevice::ReadOnly))
            bench::fail("the system's certificates (ca-certificates) or the server's");
        const QByteArray tout = systeme.readAll() + '\n' + certificat.readAll();
        nAutorites = int(tout.count("BEGIN CERTIFICATE"));
        sortie.write(tout);
    }
    rt::ftp::Server serveurTls = serveur;
    serveurTls.port = ftps.port();
    serveurTls.trustedCertificates = autorites;
    std::printf("\nover TLS, trusting %d certificates                   seconds\n", nAutorites);
    std::vector<double> premiersTls, lftpTls;
    for (int tour = 1; tour <= kTours; ++tour) {
        const QString nous = QStringLiteral("elevage%1").arg(tour), eux = QStringLiteral("lftp%1").arg(tour);
        kennel::site::Manifeste manifeste;
        premiersTls.push_back(televerser(serveurTls, {QStringLiteral("www"), nous}, manifeste,
                                         QStringLiteral("%1: first upload, TLS").arg(tour)));
        lftpTls.push_back(lftp(ftps.port(), QStringLiteral("www/") + eux,
                               QStringLiteral("%1: lftp mirror -R, first, TLS").arg(tour), autorites));
        for (const QString &d : {nous, eux})
            QDir(homeTls.filePath(QStringLiteral("www/") + d)).removeRecursively();
    }
    std::printf("medians of %d rounds over TLS: first upload %.1f s, lftp %.1f s\n", kTours, mediane(premiersTls),
                mediane(lftpTls));
    std::printf("ratio to lftp over TLS: first upload %.2f\n", mediane(premiersTls) / mediane(lftpTls));
    return 0;
}
