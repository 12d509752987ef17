// The working copy of the site template follows the template the programs
// ship: unchanged files are replaced after an upgrade and go up with the next
// full upload, the user's changes are kept and told once, and what the
// program writes there itself is never touched.
#include "kennel/website/maquette.h"

#include "runtime/date.h"
#include "tests/kennel/website/site_fixture.h"
#include "tests/support/ftp_server.h"
#include "tests/support/message_answers.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

#include <filesystem>
#include <functional>
#include <sys/fsuid.h>

namespace {

using kennel::site::assurerMaquette;

QByteArray lire(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(absent)");
}

void ecrire(const QString &chemin, const QByteArray &octets)
{
    QDir().mkpath(QFileInfo(chemin).path());
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << chemin.toStdString();
    ASSERT_EQ(f.write(octets), octets.size());
}

// Every file under a folder, relative paths, sorted.
QStringList fichiers(const QString &dossier)
{
    QStringList out;
    QDirIterator it(dossier, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dossier).relativeFilePath(it.next());
    out.sort();
    return out;
}

// install/install.php as commit b31419c shipped it (it runs the data script
// with `include`): what a copy made by that release holds. Kept as the text
// of `git show b31419c:resources/Maquette_SiteWeb/install/install.php`.
QByteArray installB31419c()
{
    return lire(testsupport::sourceFolder() +
                QStringLiteral("/tests/kennel/website/anciennes/install_b31419c.php.txt"));
}

struct Maquette : testsupport::SiteFolder {
    void SetUp() override
    {
        SiteFolder::SetUp();
        // The list of earlier versions, shipped beside the template.
        ASSERT_TRUE(QFile::copy(testsupport::sourceResources() + QStringLiteral("/Maquette_SiteWeb_versions.txt"),
                                folder.file(QStringLiteral("Ressources/Maquette_SiteWeb_versions.txt"))));
    }
    QString modele(const QString &chemin) const
    {
        return folder.file(QStringLiteral("Ressources/Maquette_SiteWeb/") + chemin);
    }
    QString copie(const QString &chemin) const { return folder.file(QStringLiteral("Maquette_SiteWeb/") + chemin); }
    QString releve() const { return folder.file(QStringLiteral("Fichiers/maquette_site.txt")); }
    // The copy as earlier releases made it: the shipped folder copied whole, no record.
    void copieDUneVersionPrecedente()
    {
        std::error_code e;
        std::filesystem::copy(folder.file(QStringLiteral("Ressources/Maquette_SiteWeb")).toStdString(),
                              folder.file(QStringLiteral("Maquette_SiteWeb")).toStdString(),
                              std::filesystem::copy_options::recursive, e);
        ASSERT_FALSE(e) << e.message();
    }
};

// The whole site sent to an FTP server on loopback as "Création / M.A.J du
// site distant" sends it.
struct MaquetteEnvoyee : Maquette {
    QTemporaryDir racine;
    std::unique_ptr<testsupport::FtpServer> serveur;

    void SetUp() override
    {
        Maquette::SetUp();
        ASSERT_TRUE(racine.isValid());
        serveur = std::make_unique<testsupport::FtpServer>(racine.path(), QStringLiteral("eleveur"),
                                                           QStringLiteral("mdp"));
        ASSERT_GT(serveur->port(), 0) << "pyftpdlib (python3-pyftpdlib) did not start: "
                                      << serveur->errors().toStdString();
        setSetting("ZMX:FTP_HOTE", QStringLiteral("127.0.0.1:%1").arg(serveur->port()));
        setSetting("ZMX:FTP_COMPTE_UTILISATEUR", QStringLiteral("eleveur"));
        setSetting("ZMX:FTP_MDP", QStringLiteral("mdp"));
        setSetting("ZMX:FTP_REPERTOIRE_DISTANT", QStringLiteral("/www"));
    }
    QString distant(const QString &chemin) const { return racine.filePath(QStringLiteral("www/") + chemin); }
    void toutLeSite()
    {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Yes, QStringLiteral("effacera votre site actuel"))
            .answer(rt::msg::Ok, QStringLiteral("peut durer un long moment"))
            .answer(rt::msg::Ok, QStringLiteral("Transfert Terminé"))
            .answer(rt::msg::Ok, QStringLiteral("Transfert Terminé"));
        rt::Contexts contexts;
        ASSERT_TRUE(runProcedure(contexts, QStringLiteral("FTP_SITE"), 60000));
    }
};

TEST_F(MaquetteEnvoyee, ACopyOfAnOlderTemplateIsBroughtUpToDateAndTheNextUploadSendsIt)
{
    const QByteArray neuf = lire(modele("liens.php"));
    const QByteArray ancien = "<?php // la page des liens de la version precedente ?>\n";
    ecrire(modele("liens.php"), ancien);
    ASSERT_EQ(assurerMaquette(), QString());
    toutLeSite(); // the copy made from that template, sent, and known to the upload's manifest
    ASSERT_EQ(lire(distant("liens.php")), ancien);
    ASSERT_TRUE(testsupport::ageFile(copie("liens.php")));

    ecrire(modele("liens.php"), neuf); // the programs upgraded
    toutLeSite();
    EXPECT_EQ(lire(copie("liens.php")), neuf);
    EXPECT_EQ(lire(distant("liens.php")), neuf);
}

TEST_F(MaquetteEnvoyee, ACopyMadeByAnEarlierReleaseWithoutRecordSendsTodaysInstallPage)
{
    const QByteArray aujourdhui = lire(modele("install/install.php"));
    ASSERT_TRUE(aujourdhui.contains("eval("));
    copieDUneVersionPrecedente();
    ecrire(copie("install/install.php"), installB31419c());
    ASSERT_TRUE(lire(copie("install/install.php")).contains("include $script"));
    ASSERT_FALSE(QFile::exists(releve()));

    toutLeSite();
    EXPECT_EQ(lire(copie("install/install.php")), aujourdhui);
    EXPECT_EQ(lire(distant("install/install.php")), aujourdhui);
}

TEST_F(Maquette, AFileTheUserChangedIsKeptAndToldOncePerShippedVersion)
{
    const QByteArray livre = lire(modele("accueil.php"));
    const QByteArray sienne = "<?php // la page d'accueil de l'eleveur ?>\n";
    enum class Releve { Present, Absent, Abime };
    struct Cas {
        const char *nom;
        bool modeleChange; // a later release ships another accueil.php
        Releve releve;
        bool dit;
    };
    const Cas cas[] = {
        {"the template changed since the copy", true, Releve::Present, true},
        {"nothing new in the template", false, Releve::Present, false},
        {"a copy of an earlier release", false, Releve::Absent, true},
        {"a damaged record", true, Releve::Abime, true},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        ASSERT_TRUE(QDir(folder.file("Maquette_SiteWeb")).removeRecursively());
        QFile::remove(releve());
        ecrire(modele("accueil.php"), c.modeleChange ? QByteArray("<?php // accueil d'avant ?>\n") : livre);
        ASSERT_EQ(assurerMaquette(), QString());
        ecrire(copie("accueil.php"), sienne);
        ecrire(modele("accueil.php"), livre);
        if (c.releve == Releve::Absent) {
            ASSERT_TRUE(QFile::remove(releve()));
        }
        if (c.releve == Releve::Abime) {
            ecrire(releve(), QByteArray("copie zz accueil.php\n\xff\xfe copie\ncopie ") +
                                 QCryptographicHash::hash(sienne, QCryptographicHash::Sha256).toHex().left(40) +
                                 " accueil.php\n");
        }
        {
            testsupport::MessageAnswers answers;
            if (c.dit)
                answers.answer(rt::msg::Ok, QStringLiteral("- accueil.php|"));
            EXPECT_EQ(assurerMaquette(), QString());
            if (c.dit) {
                ASSERT_EQ(answers.shown().size(), 1u);
                EXPECT_TRUE(answers.shown().at(0).text.contains(
                    QDir::toNativeSeparators(folder.file("Ressources/Maquette_SiteWeb"))));
            }
        }
        {
            testsupport::MessageAnswers aucune; // told once: the next operations say nothing
            EXPECT_EQ(assurerMaquette(), QString());
            EXPECT_EQ(assurerMaquette(), QString());
        }
        {
            testsupport::MessageAnswers answers; // a later release: told again, once
            ecrire(modele("accueil.php"), "<?php // accueil d'une version suivante ?>\n");
            answers.answer(rt::msg::Ok, QStringLiteral("- accueil.php|"));
            EXPECT_EQ(assurerMaquette(), QString());
            EXPECT_EQ(assurerMaquette(), QString());
        }
        EXPECT_EQ(lire(copie("accueil.php")), sienne);
        // Nothing laid beside it in the published folder.
        EXPECT_EQ(fichiers(folder.file("Maquette_SiteWeb")), fichiers(folder.file("Ressources/Maquette_SiteWeb")));
    }
}

TEST_F(Maquette, WhatTheProgramWritesInTheCopyIsNeverTouched)
{
    copieDUneVersionPrecedente();
    ecrire(copie("install/install.php"), installB31419c());
    const std::pair<QString, QByteArray> siens[] = {
        {QStringLiteral("admin/config.inc.php"), "<?php $base = 'elevage'; __halt_compiler();"},
        {QStringLiteral("sql/lignes.php"), "<?php elev_ligne($db, 'elev_menu', array()); ?>\r\n"},
        {QStringLiteral("photos/rex.jpg"), "\xff\xd8 photo"},
        {QStringLiteral("photos/vignettes/rex.jpg"), "\xff\xd8 vignette"},
        {QStringLiteral("images/banniere.png"), "\x89PNG image"},
        {QStringLiteral("ma_page.php"), "<?php // la page de l'eleveur ?>"},
    };
    for (const auto &[chemin, octets] : siens) {
        ecrire(copie(chemin), octets);
        ASSERT_TRUE(testsupport::ageFile(copie(chemin)));
    }
    // Even a release shipping samples of the program's own files leaves them alone.
    ecrire(modele("admin/config.inc.php"), "<?php // exemple ?>");
    ecrire(modele("sql/lignes.php"), "<?php // exemple ?>");
    QHash<QString, QDateTime> dates;
    for (const auto &[chemin, octets] : siens)
        dates[chemin] = QFileInfo(copie(chemin)).lastModified();

    testsupport::MessageAnswers aucune;
    EXPECT_EQ(assurerMaquette(), QString());
    EXPECT_EQ(lire(copie("install/install.php")), lire(modele("install/install.php"))) << "the upgrade is made";
    for (const auto &[chemin, octets] : siens) {
        EXPECT_EQ(lire(copie(chemin)), octets) << chemin.toStdString();
        EXPECT_EQ(QFileInfo(copie(chemin)).lastModified(), dates[chemin]) << chemin.toStdString();
    }
}

// A copy that cannot be made ready (a folder where a page of the template
// goes) stops the data script and the settings file with the reason: the
// previous pages never go up as this release's.
TEST_F(Maquette, ACopyThatCannotBeMadeReadyStopsTheSiteActionsWithTheReason)
{
    ASSERT_EQ(assurerMaquette(), QString());
    ASSERT_TRUE(QFile::remove(copie("liens.php")));
    ASSERT_TRUE(QDir().mkpath(copie("liens.php")));
    testsupport::MessageAnswers answers;
    answers.answer(rt::msg::Ok, QStringLiteral("liens.php du modèle de site ne peut être lu"))
        .answer(rt::msg::Ok, QStringLiteral("liens.php du modèle de site ne peut être lu"));
    EXPECT_EQ(chaine(rt::date::today()), kennel::site::IssueChaine::Echec);
    EXPECT_FALSE(QFile::exists(copie("sql/lignes.php")));
    EXPECT_FALSE(kennel::site::ecrireConfiguration(rt::db::Record(common::PROPRIETAIRES()),
                                                   kennel::site::Variante::Locale));
    EXPECT_FALSE(QFile::exists(copie("admin/config.inc.php")));
    ASSERT_EQ(answers.shown().size(), 2u);
    EXPECT_EQ(answers.shown()[0].caption, QStringLiteral("Données du site"));
    EXPECT_EQ(answers.shown()[1].caption, QStringLiteral("Configuration du site"));
}

// A shipped file the user deleted from the copy stays deleted and is told
// once; copied back from the shipped folder, it follows the template again.
// Only a file never copied is filled in: one a later release adds, and every
// file of a copy being made again. The program's own folders get their
// shipped files back.
TEST_F(Maquette, AShippedFileTheUserDeletedStaysDeletedOnlyAFileNeverCopiedIsFilledIn)
{
    auto oter = [&](const QString &chemin) { ASSERT_TRUE(QFile::remove(copie(chemin))) << chemin.toStdString(); };
    auto oterEtDire = [&](const QString &chemin) {
        oter(chemin);
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, QStringLiteral("- ") + chemin + u'|');
        EXPECT_EQ(assurerMaquette(), QString());
    };
    struct Cas {
        const char *nom;
        std::function<void()> apres; // done to a copy this release made
        QString fichier;
        bool reste; // stays deleted, told once
    };
    const Cas cas[] = {
        {"deleted from the copy", [&] { oter("souvenirs.php"); }, "souvenirs.php", true},
        {"deleted from a copy of an earlier release, without record",
         [&] {
             oter("souvenirs.php");
             ASSERT_TRUE(QFile::remove(releve()));
         },
         "souvenirs.php", true},
        {"a folder deleted with its files",
         [&] { ASSERT_TRUE(QDir(copie("themes/Doridiro")).removeRecursively()); }, "themes/Doridiro/style.css",
         true},
        {"a file a later release adds", [&] { ecrire(modele("nouvelle.php"), "<?php // nouvelle page ?>\n"); },
         "nouvelle.php", false},
        {"a file of the program's folders", [&] { oter("sql/index.html"); }, "sql/index.html", false},
        {"the copy lost (a new computer)",
         [&] {
             oterEtDire("souvenirs.php");
             ASSERT_TRUE(QDir(folder.file("Maquette_SiteWeb")).removeRecursively());
         },
         "souvenirs.php", false},
        {"the copy emptied but for the program's files",
         [&] {
             oterEtDire("souvenirs.php");
             for (const QString &chemin : fichiers(folder.file("Ressources/Maquette_SiteWeb")))
                 QFile::remove(copie(chemin));
             ecrire(copie("admin/config.inc.php"), "<?php $base = 'elevage'; __halt_compiler();");
             ecrire(copie("photos/rex.jpg"), "\xff\xd8 photo");
         },
         "souvenirs.php", false},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        ASSERT_TRUE(QDir(folder.file("Maquette_SiteWeb")).removeRecursively());
        QFile::remove(releve());
        QFile::remove(modele("nouvelle.php"));
        ASSERT_EQ(assurerMaquette(), QString());
        c.apres();
        {
            testsupport::MessageAnswers answers;
            if (c.reste)
                answers.answer(rt::msg::Ok, QStringLiteral("- ") + c.fichier + u'|');
            EXPECT_EQ(assurerMaquette(), QString());
            if (c.reste) {
                ASSERT_EQ(answers.shown().size(), 1u);
                EXPECT_EQ(answers.shown().at(0).caption, kennel::site::kTitreMaquette);
                EXPECT_TRUE(answers.shown().at(0).text.contains(
                    QStringLiteral("copiez-le depuis le dossier « %1 »")
                        .arg(QDir::toNativeSeparators(folder.file("Ressources/Maquette_SiteWeb")))));
            }
        }
        {
            testsupport::MessageAnswers aucune; // told once
            EXPECT_EQ(assurerMaquette(), QString());
        }
        if (!c.reste) {
            EXPECT_EQ(lire(copie(c.fichier)), lire(modele(c.fichier)));
            EXPECT_EQ(fichiers(folder.file("Maquette_SiteWeb")).filter(
                          QRegularExpression(QStringLiteral("^(?!admin/config\\.inc\\.php$|photos/rex\\.jpg$)"))),
                      fichiers(folder.file("Ressources/Maquette_SiteWeb")));
            continue;
        }
        EXPECT_FALSE(QFileInfo::exists(copie(c.fichier)));
        if (c.fichier.contains(u'/')) {
            EXPECT_FALSE(QFileInfo::exists(QFileInfo(copie(c.fichier)).path())) << "nor its folder";
        }
        // Copied back as the box says: the template's again, so deleting it
        // once more is told once more.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(copie(c.fichier)).path()));
        ASSERT_TRUE(QFile::copy(modele(c.fichier), copie(c.fichier)));
        {
            testsupport::MessageAnswers aucune;
            EXPECT_EQ(assurerMaquette(), QString());
        }
        oterEtDire(c.fichier);
    }
}

// The page the breeder took off the site before the upgrade, from the copy
// an earlier release made (no record) and from the server, stays off both;
// the rest of the site is brought up to date and sent.
TEST_F(MaquetteEnvoyee, APageDeletedFromAnEarlierReleasesCopyStaysOffTheCopyAndTheServer)
{
    copieDUneVersionPrecedente();
    ecrire(copie("install/install.php"), installB31419c());
    ASSERT_TRUE(QFile::remove(copie("souvenirs.php")));
    {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Ok, QStringLiteral("- souvenirs.php|"));
        ASSERT_EQ(assurerMaquette(), QString());
    }
    toutLeSite();
    toutLeSite();
    EXPECT_FALSE(QFileInfo::exists(copie("souvenirs.php")));
    EXPECT_FALSE(QFileInfo::exists(distant("souvenirs.php")));
    EXPECT_EQ(lire(distant("install/install.php")), lire(modele("install/install.php")));
    EXPECT_EQ(lire(distant("accueil.php")), lire(modele("accueil.php")));
}

// A changed file of a copy without record is told only when the shipped
// version may differ from the one the copy was made from: not when every
// release shipped this very version (the list of versions says so); then a
// later release's version is told.
TEST_F(Maquette, AChangedFileOfACopyWithoutRecordIsToldOnlyWhenAReleaseShippedAnotherVersion)
{
    const QByteArray livre = lire(modele("contacts.php"));
    auto empreinte = [](const QByteArray &octets) {
        return QCryptographicHash::hash(octets, QCryptographicHash::Sha256).toHex();
    };
    struct Cas {
        const char *nom;
        QList<QByteArray> versions; // the list's versions of contacts.php
        bool dit;
    };
    const Cas cas[] = {
        {"every release shipped this version", {empreinte(livre)}, false},
        {"an earlier version was shipped", {empreinte("<?php // contacts d'avant ?>\n"), empreinte(livre)}, true},
        {"the list does not know the file", {}, true},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        QDir(folder.file("Maquette_SiteWeb")).removeRecursively();
        QFile::remove(releve());
        ecrire(modele("contacts.php"), livre);
        QByteArray liste = "# SHA-256 of every version of each file of Maquette_SiteWeb a release may have shipped.\n";
        for (const QByteArray &v : c.versions)
            liste += v + "  contacts.php\n";
        ecrire(folder.file("Ressources/Maquette_SiteWeb_versions.txt"), liste);
        copieDUneVersionPrecedente();
        const QByteArray sienne = "<?php // les contacts de l'eleveur ?>\n";
        ecrire(copie("contacts.php"), sienne);
        {
            testsupport::MessageAnswers answers;
            if (c.dit)
                answers.answer(rt::msg::Ok, QStringLiteral("- contacts.php|"));
            EXPECT_EQ(assurerMaquette(), QString());
            EXPECT_EQ(assurerMaquette(), QString());
        }
        {
            testsupport::MessageAnswers answers; // a later release's version: told, once
            ecrire(modele("contacts.php"), "<?php // contacts d'une version suivante ?>\n");
            answers.answer(rt::msg::Ok, QStringLiteral("- contacts.php|"));
            EXPECT_EQ(assurerMaquette(), QString());
            EXPECT_EQ(assurerMaquette(), QString());
        }
        EXPECT_EQ(lire(copie("contacts.php")), sienne);
    }
}

// A copy that fails says why, in the system's words: the file's folder is a
// file, or it cannot be written (root writes anywhere: that copy runs with
// the file rights of nobody).
TEST_F(Maquette, AFailedCopyGivesTheSystemsReason)
{
    const QString installe = QStringLiteral("install/install.php");
    struct Cas {
        const char *nom;
        std::function<void()> avant;
        bool personne;
    };
    const Cas cas[] = {
        {"the file's folder is a file", [&] { ecrire(copie("install"), "un fichier"); }, false},
        {"the file's folder cannot be written",
         [&] {
             ASSERT_EQ(assurerMaquette(), QString());
             ecrire(copie(installe), installB31419c());
             for (const QString &d : {folder.path(), folder.file("Maquette_SiteWeb")})
                 QFile::setPermissions(d, QFileDevice::Permissions(0x7755));
             QFile::setPermissions(copie("install"), QFileDevice::Permissions(0x5555));
         },
         true},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        QDir(folder.file("Maquette_SiteWeb")).removeRecursively();
        QFile::remove(releve());
        c.avant();
        const int avantUid = c.personne ? ::setfsuid(65534) : -1;
        const QString echec = assurerMaquette();
        QSaveFile essai(copie(installe)); // what the system says of that very write
        EXPECT_FALSE(essai.open(QIODevice::WriteOnly));
        if (c.personne)
            ::setfsuid(avantUid);
        QFile::setPermissions(copie("install"), QFileDevice::Permissions(0x7755));
        EXPECT_FALSE(essai.errorString().isEmpty());
        EXPECT_EQ(echec.toStdString(), QStringLiteral("La copie de %1 vers %2 a échoué : %3")
                                           .arg(QDir::toNativeSeparators(modele(installe)),
                                                QDir::toNativeSeparators(copie(installe)), essai.errorString())
                                           .toStdString());
    }
}

// Every file of the template as it stands is in the list of shipped
// versions (scripts/maquette_versions.sh writes it from the history): a
// changed template with a stale list would make the next release take this
// version for the user's own.
TEST(MaquetteVersions, TheListHoldsEveryFileOfTheTemplate)
{
    const QString modele = testsupport::sourceResources() + QStringLiteral("/Maquette_SiteWeb");
    const QString liste = QString::fromUtf8(lire(testsupport::sourceResources() +
                                                 QStringLiteral("/Maquette_SiteWeb_versions.txt")));
    const QStringList lignes = liste.split(u'\n');
    const QStringList tous = fichiers(modele);
    ASSERT_FALSE(tous.isEmpty());
    for (const QString &chemin : tous) {
        QFile f(modele + u'/' + chemin);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString ligne = QString::fromLatin1(
                                  QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()) +
                              QStringLiteral("  ") + chemin;
        EXPECT_TRUE(lignes.contains(ligne)) << chemin.toStdString() << ": run scripts/maquette_versions.sh";
    }
}

} // namespace
