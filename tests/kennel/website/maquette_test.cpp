// The working copy of the site template follows the template the programs
// ship: unchanged files are replaced after an upgrade and go up with the next
// full upload, the user's changes are kept and told once, and what the
// program writes there itself is never touched.
#include "kennel/website/maquette.h"

#include "kennel/website/configurations_sites.h"
#include "kennel/website/menu_gestion_sites.h"
#include "kennel/website/message_lignes.h"
#include "runtime/background.h"
#include "runtime/date.h"
#include "tests/kennel/website/site_fixture.h"
#include "tests/support/ftp_server.h"
#include "tests/support/message_answers.h"
#include "tests/support/opened_urls.h"
#include "tests/support/silent_server.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QToolButton>

#include <filesystem>
#include <functional>
#include <map>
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

// Gives a file the modification time an editor or a copy left it.
void dater(const QString &chemin, const QDateTime &date)
{
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) << chemin.toStdString();
    ASSERT_TRUE(f.setFileTime(date, QFileDevice::FileModificationTime)) << chemin.toStdString();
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
    // The upload, with a box about the template holding `modele` before the
    // transfer when it is given: that box's text.
    QString toutLeSite(const QString &modele = {})
    {
        testsupport::MessageAnswers answers;
        answers.answer(rt::msg::Yes, QStringLiteral("effacera votre site actuel"))
            .answer(rt::msg::Ok, QStringLiteral("peut durer un long moment"));
        if (!modele.isEmpty())
            answers.answer(rt::msg::Ok, modele);
        answers.answer(rt::msg::Ok, QStringLiteral("Transfert Terminé"))
            .answer(rt::msg::Ok, QStringLiteral("Transfert Terminé"));
        rt::Contexts contexts;
        EXPECT_TRUE(runProcedure(contexts, QStringLiteral("FTP_SITE"), 60000));
        return modele.isEmpty() || answers.shown().size() < 3 ? QString() : answers.shown()[2].text;
    }
    // One of the web-site window's actions run to its end in a context of
    // its own, the windows it opens answered as the user goes on
    // ("Continuer" to the configuration's, "Terminer" to the data's); its
    // boxes are the caller's to answer.
    // `pendant`, when given, is called meanwhile, as often as the wait
    // looks: what the user does while the action runs.
    void action(rt::Task<> (*faire)(rt::Context &, QWidget *), const std::function<void()> &pendant = {})
    {
        testsupport::OpenedUrls adresses;
        rt::Contexts contexts;
        contexts.start([faire](rt::Context &c) { return faire(c, nullptr); }, QStringLiteral("Action"));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                if (auto *w = topLevel<kennel::site::FenetreConfigOK>())
                    w->boutonContinuer()->click();
                if (auto *w = topLevel<kennel::site::FenetreLignesOK>())
                    w->boutonTerminer()->click();
                if (pendant)
                    pendant();
                return contexts.count() == 0;
            },
            60000));
    }
    // The two routes that publish the copy: the full upload ("Création /
    // M.A.J du site distant") and the local site's action.
    enum class Voie { Serveur, SiteLocal };
    // One of them run to its end, the upload's two questions answered (Yes,
    // OK), then each of the boxes `boites` names (a part of its text), in
    // order, with OK. The boxes shown after the questions.
    std::vector<rt::msg::Box> agir(Voie voie, const QStringList &boites, const std::function<void()> &pendant = {})
    {
        testsupport::MessageAnswers answers;
        if (voie == Voie::Serveur) {
            answers.answer(rt::msg::Yes, QStringLiteral("effacera votre site actuel"))
                .answer(rt::msg::Ok, QStringLiteral("peut durer un long moment"));
        }
        for (const QString &b : boites)
            answers.answer(rt::msg::Ok, b);
        action(voie == Voie::Serveur ? kennel::site::siteDistant : kennel::site::siteLocal, pendant);
        const std::size_t questions = voie == Voie::Serveur ? std::min<std::size_t>(2, answers.shown().size()) : 0;
        return {answers.shown().begin() + questions, answers.shown().end()};
    }
    // The boxes of a full upload that went: the template's, then the data's.
    static QStringList termine()
    {
        return {QStringLiteral("Transfert Terminé"), QStringLiteral("Transfert Terminé")};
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
        bool reste; // stays deleted
        bool dit;   // and is told now (once)
    };
    const Cas cas[] = {
        {"deleted from the copy", [&] { oter("souvenirs.php"); }, "souvenirs.php", true, true},
        {"deleted from a copy of an earlier release, without record",
         [&] {
             oter("souvenirs.php");
             ASSERT_TRUE(QFile::remove(releve()));
         },
         "souvenirs.php", true, true},
        {"a folder deleted with its files",
         [&] { ASSERT_TRUE(QDir(copie("themes/Doridiro")).removeRecursively()); }, "themes/Doridiro/style.css",
         true, true},
        {"a file a later release adds", [&] { ecrire(modele("nouvelle.php"), "<?php // nouvelle page ?>\n"); },
         "nouvelle.php", false, false},
        {"a file of the program's folders", [&] { oter("sql/index.html"); }, "sql/index.html", false, false},
        // The functions the pages share came with a later release: a copy an
        // earlier release made lacks them and gets them.
        {"a file of the program's folders, from a copy of an earlier release without record",
         [&] {
             oter("admin/fonctions.inc.php");
             ASSERT_TRUE(QFile::remove(releve()));
         },
         "admin/fonctions.inc.php", false, false},
        // Made again while the record tells of the former copy: what the user
        // deleted from it stays deleted (told when it was deleted).
        {"the copy lost (a new computer)",
         [&] {
             oterEtDire("souvenirs.php");
             ASSERT_TRUE(QDir(folder.file("Maquette_SiteWeb")).removeRecursively());
         },
         "souvenirs.php", true, false},
        {"the copy emptied but for the program's files",
         [&] {
             oterEtDire("souvenirs.php");
             for (const QString &chemin : fichiers(folder.file("Ressources/Maquette_SiteWeb")))
                 QFile::remove(copie(chemin));
             ecrire(copie("admin/config.inc.php"), "<?php $base = 'elevage'; __halt_compiler();");
             ecrire(copie("photos/rex.jpg"), "\xff\xd8 photo");
         },
         "souvenirs.php", true, false},
        {"a file of the program's folders, the copy lost",
         [&] {
             oter("sql/index.html");
             EXPECT_EQ(assurerMaquette(), QString());
             ASSERT_TRUE(QDir(folder.file("Maquette_SiteWeb")).removeRecursively());
         },
         "sql/index.html", false, false},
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
            if (c.dit)
                answers.answer(rt::msg::Ok, QStringLiteral("- ") + c.fichier + u'|');
            EXPECT_EQ(assurerMaquette(), QString());
            if (c.dit) {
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
        // Every other file is there.
        QStringList attendus = fichiers(folder.file("Ressources/Maquette_SiteWeb"));
        if (c.reste)
            attendus.removeAll(c.fichier);
        EXPECT_EQ(fichiers(folder.file("Maquette_SiteWeb")).filter(
                      QRegularExpression(QStringLiteral("^(?!admin/config\\.inc\\.php$|photos/rex\\.jpg$)"))),
                  attendus);
        if (!c.reste) {
            EXPECT_EQ(lire(copie(c.fichier)), lire(modele(c.fichier)));
            continue;
        }
        EXPECT_TRUE(lire(releve()).contains(" " + c.fichier.toUtf8() + "\n")) << "the record keeps it so";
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

// A copy that fails says why, in the system's words: the file or its
// folder cannot be written (root writes anywhere: that copy runs with the
// file rights of nobody). A folder that is a file is told in the program's
// words (AFileWhereTheCopyNeedsAFolderIsToldOnceNamingItAndNothingIsSent).
TEST_F(Maquette, AFailedCopyGivesTheSystemsReason)
{
    const QString installe = QStringLiteral("install/install.php");
    struct Cas {
        const char *nom;
        int droitsFichier; // the copy's install.php (its folder cannot be written)
    };
    const Cas cas[] = {
        {"the file's folder cannot be written", 0x6644},
        {"neither the file nor its folder can be written", 0x4444},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        QDir(folder.file("Maquette_SiteWeb")).removeRecursively();
        QFile::remove(releve());
        ASSERT_EQ(assurerMaquette(), QString());
        ecrire(copie(installe), installB31419c());
        for (const QString &d : {folder.path(), folder.file("Maquette_SiteWeb")})
            QFile::setPermissions(d, QFileDevice::Permissions(0x7755));
        QFile::setPermissions(copie(installe), QFileDevice::Permissions(c.droitsFichier));
        QFile::setPermissions(copie("install"), QFileDevice::Permissions(0x5555));
        const int avantUid = ::setfsuid(65534);
        const QString echec = assurerMaquette();
        QSaveFile essai(copie(installe)); // what the system says of that very write
        EXPECT_FALSE(essai.open(QIODevice::WriteOnly));
        ::setfsuid(avantUid);
        QFile::setPermissions(copie("install"), QFileDevice::Permissions(0x7755));
        EXPECT_FALSE(essai.errorString().isEmpty());
        EXPECT_EQ(echec.toStdString(), QStringLiteral("La copie de %1 vers %2 a échoué : %3")
                                           .arg(QDir::toNativeSeparators(modele(installe)),
                                                QDir::toNativeSeparators(copie(installe)), essai.errorString())
                                           .toStdString());
    }
}

// A file where the copy needs a folder (the copy itself, one of its
// folders) is a copy that cannot be made: said in one line naming that
// file, in the one box of each action it stops, with what that action
// leaves undone (the window's opening, which needs the copy for no action
// yet, says nothing of it); nothing goes to the sites, and the shipped
// files below it are not taken for files the user deleted.
TEST_F(MaquetteEnvoyee, AFileWhereTheCopyNeedsAFolderIsToldOnceNamingItAndNothingIsSent)
{
    using kennel::site::FenetreGestionSites;
    QTemporaryDir local;
    setSetting("ZMX:DOSSIERSITEWEB", local.path());
    const struct {
        const char *nom;
        QToolButton *(FenetreGestionSites::*bouton)() const;
        const char *suite; // what the action leaves undone
    } actions[] = {
        {"full upload", &FenetreGestionSites::boutonDistant, "Le fichier de configuration précédent est conservé."},
        {"local site", &FenetreGestionSites::boutonLocal, "Le fichier de configuration précédent est conservé."},
        {"data update", &FenetreGestionSites::boutonDonnees, "Les données du site ne sont pas mises à jour"},
    };
    for (const QString &dossier : {QString(), QStringLiteral("themes"), QStringLiteral("themes/Nature"),
                                   QStringLiteral("install")}) {
        SCOPED_TRACE(dossier.toStdString());
        const QString fichier = dossier.isEmpty() ? folder.file("Maquette_SiteWeb") : copie(dossier);
        QFile::remove(folder.file("Maquette_SiteWeb"));
        QDir(folder.file("Maquette_SiteWeb")).removeRecursively();
        QFile::remove(releve());
        if (!dossier.isEmpty()) {
            ASSERT_EQ(assurerMaquette(), QString());
            ASSERT_TRUE(QDir(fichier).removeRecursively());
        }
        ecrire(fichier, "un fichier");
        const QString raison = QStringLiteral("Le dossier %1 du modèle de site est un fichier : le programme a besoin "
                                              "d'un dossier à cette place. Déplacez ou renommez ce fichier.")
                                   .arg(QDir::toNativeSeparators(fichier));
        {
            testsupport::MessageAnswers aucune;
            EXPECT_EQ(assurerMaquette().toStdString(), raison.toStdString());
        }
        for (const auto &a : actions) {
            SCOPED_TRACE(a.nom);
            testsupport::MessageAnswers answers;
            answers.answer(rt::msg::Ok, raison);
            rt::Contexts contexts;
            auto *fenetre = demarrer<FenetreGestionSites>(contexts, "MenuGestionSites");
            ASSERT_NE(fenetre, nullptr);
            (fenetre->*a.bouton)()->click();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !answers.shown().empty(); }, 20000));
            fenetre->close();
            ASSERT_TRUE(QTest::qWaitFor([&] { return contexts.count() == 0; }, 20000));
            ASSERT_EQ(answers.shown().size(), 1u);
            const rt::msg::Box &b = answers.shown().front();
            EXPECT_EQ(b.text.count(QStringLiteral("Maquette_SiteWeb")), 1) << b.text.toStdString();
            EXPECT_TRUE(b.text.contains(QString::fromUtf8(a.suite))) << b.text.toStdString();
        }
        EXPECT_EQ(serveur->commands(), QStringList());
        EXPECT_EQ(fichiers(local.path()), QStringList());
        EXPECT_FALSE(lire(releve()).contains("supprime")) << lire(releve()).toStdString();
    }
}

// On a new computer (the data folder restored, the copy lost with the
// program folder) the record keeps the page the breeder took off the site
// off the copy and off the sites; the page the breeder edited is taken back
// into the copy from the site where it lives on (the server, the local
// site), told once, and a version a release shipped there is replaced as
// before. Without a record the copy is made as the first time.
TEST_F(MaquetteEnvoyee, OnANewComputerPagesTakenOffStayOffAndEditedPagesAreTakenBackFromTheSites)
{
    const QByteArray livree = lire(modele("contacts.php"));
    const QByteArray precedente = "<?php // les contacts d'une version precedente ?>\n";
    const QByteArray editee = livree + "<p>Visites sur rendez-vous.</p>\n";
    const QString versions = folder.file("Ressources/Maquette_SiteWeb_versions.txt");
    ecrire(versions, lire(versions) + QCryptographicHash::hash(precedente, QCryptographicHash::Sha256).toHex() +
                         "  contacts.php\n");
    QTemporaryDir local;
    setSetting("ZMX:DOSSIERSITEWEB", local.path());
    setSetting("ZMX:SITE_URL_LOCAL", QStringLiteral("http://localhost/elevage"));
    setSetting("ZMX:SITE_URL_DISTANT", QStringLiteral("http://www.elevage.example"));
    struct Cas {
        const char *nom;
        Voie voie;
        QByteArray avant;   // the release the copy was made from shipped this contacts.php
        QByteArray enLigne; // contacts.php on the site when the copy was lost
        bool releve;        // the data folder restored with its record
        QByteArray apres;   // contacts.php in the copy and on the site afterwards
        QStringList dit;    // what the box about the template says (none when empty)
    };
    const QString modifies = QStringLiteral("nouvelle version de fichiers du modèle du site que vous avez modifiés");
    const Cas cas[] = {
        {"edited, on the server", Voie::Serveur, livree, editee, true, editee, {"- contacts.php|", "serveur"}},
        {"edited, on the server, a later release shipping another version",
         Voie::Serveur,
         precedente,
         editee,
         true,
         editee,
         {"- contacts.php|", "serveur", modifies}},
        {"a version a release shipped, on the server", Voie::Serveur, precedente, precedente, true, livree, {}},
        {"edited, on the local site", Voie::SiteLocal, livree, editee, true, editee, {"- contacts.php|", "site local"}},
        {"edited, on the local site, a later release shipping another version",
         Voie::SiteLocal,
         precedente,
         editee,
         true,
         editee,
         {"- contacts.php|", "site local", modifies}},
        {"a version a release shipped, on the local site", Voie::SiteLocal, precedente, precedente, true, livree, {}},
        {"no record: made as the first time", Voie::Serveur, livree, livree, false, livree, {}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        QDir(folder.file("Maquette_SiteWeb")).removeRecursively();
        QFile::remove(releve());
        QFile::remove(folder.file("Fichiers/site_distant.txt"));
        QDir(racine.filePath("www")).removeRecursively();
        QDir(local.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(local.path()));
        const QString site = c.voie == Voie::Serveur ? distant(QString()) : local.path() + u'/';
        // The site action; the box about the template holds `dit`: that box.
        const auto agirEtLire = [&](const QStringList &dit) {
            QStringList boites = dit.isEmpty() ? QStringList() : QStringList{dit.first()};
            if (c.voie == Voie::Serveur)
                boites += termine();
            const std::vector<rt::msg::Box> montrees = agir(c.voie, boites);
            return dit.isEmpty() || montrees.empty() ? rt::msg::Box() : montrees.front();
        };
        // The site as the breeder left it: a page taken off, contacts.php as `enLigne`.
        ecrire(modele("contacts.php"), c.avant);
        ASSERT_EQ(assurerMaquette(), QString());
        ASSERT_TRUE(QFile::remove(copie("souvenirs.php")));
        {
            testsupport::MessageAnswers answers;
            answers.answer(rt::msg::Ok, QStringLiteral("- souvenirs.php|"));
            ASSERT_EQ(assurerMaquette(), QString());
        }
        ecrire(copie("contacts.php"), c.enLigne);
        agirEtLire({});
        ASSERT_EQ(lire(site + "contacts.php").toStdString(), c.enLigne.toStdString());
        ASSERT_FALSE(QFileInfo::exists(site + "souvenirs.php"));

        // The new computer, with this release's programs.
        ASSERT_TRUE(QDir(folder.file("Maquette_SiteWeb")).removeRecursively());
        if (!c.releve) {
            ASSERT_TRUE(QFile::remove(releve()));
        }
        ecrire(modele("contacts.php"), livree);
        const rt::msg::Box boite = agirEtLire(c.dit);
        if (!c.dit.isEmpty()) {
            EXPECT_EQ(boite.caption, kennel::site::kTitreMaquette);
            for (const QString &d : c.dit)
                EXPECT_TRUE(boite.text.contains(d)) << d.toStdString() << "\n" << boite.text.toStdString();
        }
        EXPECT_EQ(lire(copie("contacts.php")).toStdString(), c.apres.toStdString());
        EXPECT_EQ(lire(site + "contacts.php").toStdString(), c.apres.toStdString());
        EXPECT_EQ(QFileInfo::exists(copie("souvenirs.php")), !c.releve);
        EXPECT_EQ(QFileInfo::exists(site + "souvenirs.php"), !c.releve);
        EXPECT_EQ(QString::fromUtf8(lire(releve()))
                      .contains(QRegularExpression(QStringLiteral("(^|\n)supprime [0-9a-f]{64} souvenirs\\.php\n"))),
                  c.releve)
            << "the record keeps it deleted";

        agirEtLire({}); // told once
        EXPECT_EQ(lire(copie("contacts.php")).toStdString(), c.apres.toStdString());
        EXPECT_EQ(lire(site + "contacts.php").toStdString(), c.apres.toStdString());
        EXPECT_EQ(QFileInfo::exists(site + "souvenirs.php"), !c.releve);
    }
}

// An edited page on the server that cannot be fetched is not overwritten:
// it is held back from the upload, said so with the server's reason, and
// fetched by the next upload. One the server no longer has is sent.
TEST_F(MaquetteEnvoyee, AnEditedPageTheServerDoesNotLetBeFetchedIsHeldBackUntilItCanBe)
{
    const QByteArray livree = lire(modele("contacts.php"));
    const QByteArray editee = livree + "<p>Visites sur rendez-vous.</p>\n";
    ASSERT_EQ(assurerMaquette(), QString());
    ecrire(copie("contacts.php"), editee);
    ecrire(copie("liens.php"), "<?php // les liens de l'eleveur ?>\n");
    toutLeSite();
    ASSERT_EQ(lire(distant("contacts.php")).toStdString(), editee.toStdString());
    ASSERT_TRUE(QDir(folder.file("Maquette_SiteWeb")).removeRecursively());
    ASSERT_TRUE(QFile::remove(distant("liens.php")));

    serveur->refuseRetrieve(QStringLiteral("contacts"));
    const QString retenu = toutLeSite(QStringLiteral("- contacts.php : "));
    EXPECT_FALSE(retenu.contains(QStringLiteral("liens.php"))) << retenu.toStdString();
    EXPECT_EQ(lire(distant("liens.php")).toStdString(), lire(modele("liens.php")).toStdString());
    EXPECT_TRUE(retenu.contains(QStringLiteral("- contacts.php : Le serveur a refusé de le transmettre.")))
        << retenu.toStdString();
    EXPECT_TRUE(retenu.contains(QStringLiteral("pas été envoyé"))) << retenu.toStdString();
    EXPECT_EQ(lire(distant("contacts.php")).toStdString(), editee.toStdString());
    EXPECT_EQ(lire(copie("contacts.php")).toStdString(), livree.toStdString());
    EXPECT_EQ(lire(distant("accueil.php")).toStdString(), lire(modele("accueil.php")).toStdString()) << "the rest goes";

    serveur->refuseRetrieve({});
    EXPECT_TRUE(toutLeSite(QStringLiteral("- contacts.php|")).contains(QStringLiteral("serveur")));
    EXPECT_EQ(lire(copie("contacts.php")).toStdString(), editee.toStdString());
    EXPECT_EQ(lire(distant("contacts.php")).toStdString(), editee.toStdString());
    toutLeSite();
}

// A page the breeder edited twice: "A" sent by both routes, then "B" by
// one route only, an hour later; then a new computer (the copy lost, the
// data folder kept with the template's record and the server's manifest).
struct DeuxEditions : MaquetteEnvoyee {
    QTemporaryDir local;
    QByteArray livree, a, b;
    // When each edit was made, in whole minutes as the boxes show them.
    QDateTime dateA, dateB;

    void SetUp() override
    {
        MaquetteEnvoyee::SetUp();
        ASSERT_TRUE(local.isValid());
        setSetting("ZMX:DOSSIERSITEWEB", local.path());
        setSetting("ZMX:SITE_URL_LOCAL", QStringLiteral("http://localhost/elevage"));
        setSetting("ZMX:SITE_URL_DISTANT", QStringLiteral("http://www.elevage.example"));
        livree = lire(modele("contacts.php"));
        a = livree + "<p>Visites sur rendez-vous.</p>\n";
        b = a + "<p>Fax : 01 23 45 67 89</p>\n";
        const QDateTime maintenant = QDateTime::currentDateTime();
        const QDateTime minute(maintenant.date(), QTime(maintenant.time().hour(), maintenant.time().minute()));
        dateA = minute.addSecs(-3 * 3600);
        dateB = minute.addSecs(-3600);
    }
    QString dansLeSiteLocal(const QString &chemin) const { return local.path() + u'/' + chemin; }
    QString misesDeCote(const QString &nom = {}) const
    {
        return folder.file(QStringLiteral("Maquette_SiteWeb_versions_mises_de_cote/") + nom);
    }
    QString sur(Voie voie, const QString &chemin) const
    {
        return voie == Voie::Serveur ? distant(chemin) : dansLeSiteLocal(chemin);
    }
    // Where a version came from, as the boxes say it and as a name set aside says it.
    QString origine(Voie voie) const
    {
        if (voie == Voie::Serveur)
            return QStringLiteral("du serveur « 127.0.0.1 »");
        return QStringLiteral("du site local « %1 »").arg(QDir::toNativeSeparators(local.path()));
    }
    static QString lieu(Voie voie)
    {
        return voie == Voie::Serveur ? QStringLiteral("serveur") : QStringLiteral("site local");
    }
    // Nothing of a former case left: no copy, record, manifest, sites or versions set aside.
    void repartir()
    {
        QDir(folder.file("Maquette_SiteWeb")).removeRecursively();
        QDir(misesDeCote()).removeRecursively();
        QFile::remove(releve());
        QFile::remove(folder.file("Fichiers/site_distant.txt"));
        QDir(racine.filePath("www")).removeRecursively();
        QDir(local.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(local.path()));
    }
    // A on both sites, B sent an hour later by `derniere` alone, then the copy lost.
    void editerPuisChangerDOrdinateur(Voie derniere)
    {
        ASSERT_EQ(assurerMaquette(), QString());
        ecrire(copie("contacts.php"), a);
        dater(copie("contacts.php"), dateA);
        agir(Voie::Serveur, termine());
        agir(Voie::SiteLocal, {});
        dater(dansLeSiteLocal("contacts.php"), dateA);
        ecrire(copie("contacts.php"), b);
        dater(copie("contacts.php"), dateB);
        agir(derniere, derniere == Voie::Serveur ? termine() : QStringList());
        if (derniere == Voie::SiteLocal)
            dater(dansLeSiteLocal("contacts.php"), dateB);
        ASSERT_EQ(lire(distant("contacts.php")), derniere == Voie::Serveur ? b : a);
        ASSERT_EQ(lire(dansLeSiteLocal("contacts.php")), derniere == Voie::SiteLocal ? b : a);
        ASSERT_TRUE(QDir(folder.file("Maquette_SiteWeb")).removeRecursively());
    }
};

// Whichever route comes first on the new computer finds both edits: it takes
// the later one back into the copy and keeps the other beside it, where no
// route publishes it; its box names both, where each came from, when each
// was changed, and where the older lies. The other route then publishes
// the later edit there too, saying nothing more.
TEST_F(DeuxEditions, OnANewComputerTheLaterEditIsTakenBackAndTheOtherSetAsideByWhicheverRouteComesFirst)
{
    struct Cas {
        const char *nom;
        Voie derniere; // the route that sent B
        Voie premiere; // the first route on the new computer
    };
    const Cas cas[] = {
        {"B on the server, the local site's action first", Voie::Serveur, Voie::SiteLocal},
        {"B on the server, the full upload first", Voie::Serveur, Voie::Serveur},
        {"B on the local site, the full upload first", Voie::SiteLocal, Voie::Serveur},
        {"B on the local site, the local site's action first", Voie::SiteLocal, Voie::SiteLocal},
    };
    const auto autre = [](Voie v) { return v == Voie::Serveur ? Voie::SiteLocal : Voie::Serveur; };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        repartir();
        editerPuisChangerDOrdinateur(c.derniere);
        const QString mise =
            QStringLiteral("contacts (%1, modifiée le %2).php")
                .arg(lieu(autre(c.derniere)), dateA.toString(QStringLiteral("dd-MM-yyyy' à 'HH'h'mm")));

        const std::vector<rt::msg::Box> boites =
            agir(c.premiere, QStringList{QStringLiteral("- contacts.php : ")} +
                                 (c.premiere == Voie::Serveur ? termine() : QStringList()));
        ASSERT_FALSE(boites.empty());
        EXPECT_EQ(boites.front().caption, kennel::site::kTitreMaquette);
        const QString &texte = boites.front().text;
        for (const QString &dit :
             {QStringLiteral("la version %1, modifiée le %2, a été reprise")
                  .arg(origine(c.derniere), dateB.toString(QStringLiteral("dd/MM/yyyy' à 'HH:mm"))),
              QStringLiteral("celle %1, modifiée le %2, est gardée sous le nom « %3 »")
                  .arg(origine(autre(c.derniere)), dateA.toString(QStringLiteral("dd/MM/yyyy' à 'HH:mm")), mise),
              QStringLiteral("« %1 »").arg(QDir::toNativeSeparators(misesDeCote().chopped(1)))})
            EXPECT_TRUE(texte.contains(dit)) << dit.toStdString() << "\n" << texte.toStdString();
        EXPECT_FALSE(texte.contains(QStringLiteral("tels que vous les aviez modifiés"))) << texte.toStdString();
        EXPECT_EQ(lire(copie("contacts.php")).toStdString(), b.toStdString());
        EXPECT_EQ(lire(sur(c.premiere, "contacts.php")).toStdString(), b.toStdString());
        EXPECT_EQ(lire(misesDeCote(mise)).toStdString(), a.toStdString());

        agir(autre(c.premiere), autre(c.premiere) == Voie::Serveur ? termine() : QStringList());
        for (const QString &place : {copie("contacts.php"), distant("contacts.php"), dansLeSiteLocal("contacts.php")})
            EXPECT_EQ(lire(place).toStdString(), b.toStdString()) << place.toStdString();
        // A lies where it was set aside alone: published nowhere.
        EXPECT_EQ(fichiers(misesDeCote()), QStringList{mise});
        for (const QString &dossier : {folder.file("Maquette_SiteWeb"), distant(QString()), local.path()})
            for (const QString &f : fichiers(dossier))
                EXPECT_NE(lire(dossier + u'/' + f), a) << (dossier + u'/' + f).toStdString();
    }
}

// A server that cannot be read while it may hold another edit of the page
// overwrites nothing on either route: the local site's action takes back
// neither edit and leaves the local site's as it is, the upload sends
// nothing in place of the server's. Each cause is told once, in one box
// with all it holds back; the next run, the server readable, settles it.
TEST_F(DeuxEditions, OnANewComputerAServerThatCannotBeReadOverwritesNothingAndIsToldInOneBox)
{
    testsupport::SilentServer muet;
    ASSERT_GT(muet.port(), 0);
    const testsupport::ClosedPort portFerme;
    ASSERT_GT(portFerme.port(), 0);
    enum class Panne { HorsDAtteinte, Identification, Lecture, Annuler };
    const QString horsDAtteinte = QStringLiteral("La connexion au serveur est impossible.");
    const QString identification = QStringLiteral("Le serveur a refusé l'identification (compte ou mot de passe).");
    const QString lecture = QStringLiteral("- contacts.php : Le serveur a refusé de le transmettre.");
    const QString interrompu = QStringLiteral("Transfert interrompu.");
    struct Cas {
        const char *nom;
        Voie voie;
        Panne panne;
        QString cause;
        QStringList suite; // the boxes after the one of the cause
    };
    const Cas cas[] = {
        {"full upload, the server out of reach", Voie::Serveur, Panne::HorsDAtteinte, horsDAtteinte, {}},
        {"full upload, the login refused", Voie::Serveur, Panne::Identification, identification, {}},
        {"full upload, the fetch refused", Voie::Serveur, Panne::Lecture, lecture, termine()},
        {"full upload, Annuler during the fetch", Voie::Serveur, Panne::Annuler, interrompu, {}},
        {"local site, the server out of reach", Voie::SiteLocal, Panne::HorsDAtteinte, horsDAtteinte, {}},
        {"local site, the login refused", Voie::SiteLocal, Panne::Identification, identification, {}},
        {"local site, the fetch refused", Voie::SiteLocal, Panne::Lecture, lecture, {}},
        {"local site, Annuler during the fetch", Voie::SiteLocal, Panne::Annuler, interrompu, {}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        repartir();
        editerPuisChangerDOrdinateur(Voie::Serveur);
        muet.dropWaitingClients();
        // The server set, and known to the manifest, is one that does not
        // answer, or never greets.
        const int port = c.panne == Panne::HorsDAtteinte ? portFerme.port()
                         : c.panne == Panne::Annuler     ? muet.port()
                                                         : serveur->port();
        const auto servir = [&](int de, int vers) {
            QByteArray liste = lire(folder.file("Fichiers/site_distant.txt"));
            liste.replace(QStringLiteral("@127.0.0.1:%1/").arg(de).toUtf8(),
                          QStringLiteral("@127.0.0.1:%1/").arg(vers).toUtf8());
            ecrire(folder.file("Fichiers/site_distant.txt"), liste);
            setSetting("ZMX:FTP_HOTE", QStringLiteral("127.0.0.1:%1").arg(vers));
        };
        servir(serveur->port(), port);
        if (c.panne == Panne::Identification)
            setSetting("ZMX:FTP_MDP", QStringLiteral("pas le bon"));
        if (c.panne == Panne::Lecture)
            serveur->refuseRetrieve(QStringLiteral("contacts"));
        // "Annuler" once the fetch waits for the server's greeting.
        const auto annuler = [&] {
            if (c.panne != Panne::Annuler || !muet.hasWaitingClient())
                return;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *f = dynamic_cast<rt::WorkerWindow *>(w); f && f->isVisible())
                    QTest::mouseClick(f->cancelButton(), Qt::LeftButton);
        };
        const std::vector<rt::msg::Box> boites = agir(c.voie, QStringList{c.cause} + c.suite, annuler);
        EXPECT_EQ(boites.size(), 1 + c.suite.size());
        ASSERT_FALSE(boites.empty());
        EXPECT_EQ(boites.front().text.count(c.cause), 1) << boites.front().text.toStdString();
        if (c.panne != Panne::Annuler) {
            EXPECT_TRUE(boites.front().text.contains(QStringLiteral("- contacts.php")))
                << boites.front().text.toStdString();
        }
        EXPECT_EQ(lire(copie("contacts.php")).toStdString(), livree.toStdString());
        EXPECT_EQ(lire(distant("contacts.php")).toStdString(), b.toStdString());
        EXPECT_EQ(lire(dansLeSiteLocal("contacts.php")).toStdString(), a.toStdString());
        EXPECT_FALSE(QFileInfo::exists(misesDeCote()));

        servir(port, serveur->port());
        setSetting("ZMX:FTP_MDP", QStringLiteral("mdp"));
        serveur->refuseRetrieve({});
        agir(c.voie, QStringList{QStringLiteral("- contacts.php : ")} +
                         (c.voie == Voie::Serveur ? termine() : QStringList()));
        EXPECT_EQ(lire(copie("contacts.php")).toStdString(), b.toStdString());
        EXPECT_EQ(lire(sur(c.voie, "contacts.php")).toStdString(), b.toStdString());
    }
}

// The version taken back is the one changed last, as far as the times
// known tell: a time not known counts as older than any (the server's
// version's line in the manifest written by a release that kept no time,
// or holding 0; the server's file rewritten by another tool, as an FTP
// client in ASCII mode makes its line ends CRLF, so the manifest no longer
// describes it), equal times keep the server's. The box says which was
// taken and why, and calls it the most recent only when its time is known
// to be the later; a local site's file whose time is the later is said to
// be so, with the warning that a restore sets that time. Each case by either route first; the other route
// then publishes the version taken, saying nothing more.
TEST_F(DeuxEditions, TheVersionTakenIsTheOneKnownToBeChangedLastAndTheBoxSaysWhy)
{
    const QString plusRecente = QStringLiteral("car c'est la plus récente");
    const QString fichierPlusRecent = QStringLiteral("car la date de son fichier est la plus récente");
    const QString restauration = QStringLiteral("un site local restauré ou copié sans les dates de ses fichiers");
    const QString memeDate = QStringLiteral(
        "car les deux portent la même date de modification, et le programme reprend alors celle du serveur");
    const QString inconnue = QStringLiteral(
        "car on ne sait pas quand l'autre a été modifiée, et le programme la compte alors comme la plus ancienne");
    // A copy of the local site restored half an hour before now, without its files' times.
    const QDateTime dateR = dateB.addSecs(1800);
    // When a version was changed, as the box says it and as a name set aside says it (null: not known).
    const auto quand = [](const QDateTime &d, bool pourUnNom) {
        if (d.isNull())
            return QStringLiteral("date de modification inconnue");
        return d.toString(pourUnNom ? QStringLiteral("'modifiée le 'dd-MM-yyyy' à 'HH'h'mm")
                                    : QStringLiteral("'modifiée le 'dd/MM/yyyy' à 'HH:mm"));
    };
    enum class Etat { ServeurPlusRecent, SiteLocalPlusRecent, MemeDate, SansDate, DateZero, Reecrit, Restaure };
    struct Cas {
        const char *nom;
        Etat etat;
        Voie reprise; // where the version taken back came from
        QString dit;  // why, in the box
        bool avertit; // the warning about a local site's file's time
    };
    const Cas cas[] = {
        {"B on the server, later", Etat::ServeurPlusRecent, Voie::Serveur, plusRecente, false},
        {"B on the local site, later", Etat::SiteLocalPlusRecent, Voie::SiteLocal, fichierPlusRecent, true},
        {"B on the local site at A's very time", Etat::MemeDate, Voie::Serveur, memeDate, false},
        {"the server's A without a time in the manifest", Etat::SansDate, Voie::SiteLocal, inconnue, false},
        {"the server's A of time 0 in the manifest", Etat::DateZero, Voie::SiteLocal, inconnue, false},
        {"the server's A rewritten by another tool", Etat::Reecrit, Voie::SiteLocal, inconnue, false},
        {"the local site's A restored without its time", Etat::Restaure, Voie::SiteLocal, fichierPlusRecent, true},
    };
    const auto autre = [](Voie v) { return v == Voie::Serveur ? Voie::SiteLocal : Voie::Serveur; };
    const QByteArray aCrlf = QByteArray(a).replace("\n", "\r\n");
    for (const Cas &c : cas) {
        for (const Voie premiere : {Voie::Serveur, Voie::SiteLocal}) {
            SCOPED_TRACE(std::string(c.nom) + (premiere == Voie::Serveur ? ", the full upload first"
                                                                          : ", the local site's action first"));
            repartir();
            const bool bSurLeServeur = c.etat == Etat::ServeurPlusRecent || c.etat == Etat::Restaure;
            editerPuisChangerDOrdinateur(bSurLeServeur ? Voie::Serveur : Voie::SiteLocal);
            // What each site holds now, and when it was changed as the program can know it.
            std::map<Voie, QByteArray> tenue = {{Voie::Serveur, bSurLeServeur ? b : a},
                                                {Voie::SiteLocal, bSurLeServeur ? a : b}};
            std::map<Voie, QDateTime> date = {{Voie::Serveur, bSurLeServeur ? dateB : dateA},
                                              {Voie::SiteLocal, bSurLeServeur ? dateA : dateB}};
            switch (c.etat) {
            case Etat::MemeDate:
                dater(dansLeSiteLocal("contacts.php"), dateA);
                date[Voie::SiteLocal] = dateA;
                break;
            case Etat::SansDate:
            case Etat::DateZero: {
                QString liste = QString::fromUtf8(lire(folder.file("Fichiers/site_distant.txt")));
                const QRegularExpression ligne(
                    QStringLiteral("(\ncontacts\\.php\t[0-9]+\t[0-9a-f]{40})\t-?[0-9]+\n"));
                ASSERT_TRUE(liste.contains(ligne)) << liste.toStdString();
                liste.replace(ligne, c.etat == Etat::SansDate ? QStringLiteral("\\1\n") : QStringLiteral("\\1\t0\n"));
                ecrire(folder.file("Fichiers/site_distant.txt"), liste.toUtf8());
                date[Voie::Serveur] = {};
                break;
            }
            case Etat::Reecrit:
                ecrire(distant("contacts.php"), aCrlf);
                tenue[Voie::Serveur] = aCrlf;
                date[Voie::Serveur] = {};
                break;
            case Etat::Restaure:
                dater(dansLeSiteLocal("contacts.php"), dateR);
                date[Voie::SiteLocal] = dateR;
                break;
            default: break;
            }
            const Voie ecartee = autre(c.reprise);
            const QString mise = QStringLiteral("contacts (%1, %2).php").arg(lieu(ecartee), quand(date[ecartee], true));

            const std::vector<rt::msg::Box> boites =
                agir(premiere, QStringList{QStringLiteral("- contacts.php : ")} +
                                   (premiere == Voie::Serveur ? termine() : QStringList()));
            ASSERT_FALSE(boites.empty());
            EXPECT_EQ(boites.front().caption, kennel::site::kTitreMaquette);
            const QString &texte = boites.front().text;
            const QString ligne =
                QStringLiteral("- contacts.php : la version %1, %2, a été reprise, %3 ; celle %4, %5, est gardée "
                               "sous le nom « %6 »")
                    .arg(origine(c.reprise), quand(date[c.reprise], false), c.dit, origine(ecartee),
                         quand(date[ecartee], false), mise);
            EXPECT_TRUE(texte.contains(ligne)) << ligne.toStdString() << "\n" << texte.toStdString();
            EXPECT_EQ(texte.contains(QStringLiteral("la plus récente")), c.dit != memeDate && c.dit != inconnue)
                << texte.toStdString();
            EXPECT_EQ(texte.contains(restauration), c.avertit) << texte.toStdString();
            EXPECT_EQ(lire(copie("contacts.php")).toStdString(), tenue[c.reprise].toStdString());
            EXPECT_EQ(lire(sur(premiere, "contacts.php")).toStdString(), tenue[c.reprise].toStdString());
            EXPECT_EQ(lire(misesDeCote(mise)).toStdString(), tenue[ecartee].toStdString());

            agir(autre(premiere), autre(premiere) == Voie::Serveur ? termine() : QStringList());
            for (const QString &place :
                 {copie("contacts.php"), distant("contacts.php"), dansLeSiteLocal("contacts.php")})
                EXPECT_EQ(lire(place).toStdString(), tenue[c.reprise].toStdString()) << place.toStdString();
            EXPECT_EQ(fichiers(misesDeCote()), QStringList{mise});
        }
    }
}

// A file where the folder of the versions set aside belongs stops either
// route before anything is sent or copied, in one box in French that
// names that file, says what was not done and what to do; nothing is
// taken back. The file gone, the next run settles it.
TEST_F(DeuxEditions, AFileWhereTheSetAsideFolderBelongsStopsEitherRouteInOneBoxNamingIt)
{
    const QString dossier = folder.file("Maquette_SiteWeb_versions_mises_de_cote");
    const struct {
        const char *nom;
        Voie voie;
        QString nonFait;
    } cas[] = {
        {"full upload", Voie::Serveur, QStringLiteral("Aucun fichier n'a été envoyé au serveur")},
        {"local site", Voie::SiteLocal,
         QStringLiteral("Rien n'a été copié dans le site local « %1 »").arg(QDir::toNativeSeparators(local.path()))},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        repartir();
        QFile::remove(dossier);
        editerPuisChangerDOrdinateur(Voie::SiteLocal);
        ecrire(dossier, "un fichier");
        const qsizetype avant = serveur->commands().size();
        const std::vector<rt::msg::Box> boites = agir(c.voie, {QStringLiteral("Supprimez ce fichier ou renommez-le")});
        ASSERT_EQ(boites.size(), 1u);
        const rt::msg::Box &boite = boites.front();
        EXPECT_EQ(boite.caption, kennel::site::kTitreMaquette);
        for (const QString &dit : {QStringLiteral("le fichier « %1 »").arg(QDir::toNativeSeparators(dossier)),
                                   QStringLiteral("- contacts.php"), c.nonFait})
            EXPECT_TRUE(boite.text.contains(dit)) << dit.toStdString() << "\n" << boite.text.toStdString();
        EXPECT_FALSE(boite.text.contains(QStringLiteral("a échoué"))) << boite.text.toStdString();
        for (const QString &verbe : serveur->commands().mid(avant))
            EXPECT_TRUE(verbe != "STOR" && verbe != "DELE" && verbe != "MKD" && verbe != "RNFR") << verbe.toStdString();
        EXPECT_EQ(lire(copie("contacts.php")).toStdString(), livree.toStdString());
        EXPECT_EQ(lire(distant("contacts.php")).toStdString(), a.toStdString());
        EXPECT_EQ(lire(dansLeSiteLocal("contacts.php")).toStdString(), b.toStdString());
        EXPECT_EQ(lire(dossier), "un fichier");

        ASSERT_TRUE(QFile::remove(dossier));
        agir(c.voie, QStringList{QStringLiteral("- contacts.php : ")} +
                         (c.voie == Voie::Serveur ? termine() : QStringList()));
        EXPECT_EQ(lire(copie("contacts.php")).toStdString(), b.toStdString());
        EXPECT_EQ(lire(sur(c.voie, "contacts.php")).toStdString(), b.toStdString());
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
