// The ZIP backup window and the hand-over to the restore program.
#include "kennel/frame/backup_guard.h"
#include "kennel/frame/zip_backup.h"

#include "common/backup/data_archive.h"
#include "common/backup/handover.h"
#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"

#include "runtime/app.h"
#include "runtime/context.h"
#include "runtime/storage/tableset.h"
#include "tests/support/data_folder.h"
#include "tests/support/file_answers.h"
#include "tests/support/handover_told.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/qt_print.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace testsupport;

namespace {

// The caller of the backup window: the frame, with two of the ten tables
// and one other open.
rt::Task<> frameCallingBackup(rt::Context &ctx)
{
    auto &set = ctx.local<rt::db::TableSet>();
    for (const auto *d : {&common::PROPRIETAIRES(), &common::RACES(), &common::TIERS()})
        set[*d].open();
    co_await common::callProcedure(ctx, "LanceSauvegarde");
    QWidget rest; // stays until the test closes it
    co_await ctx.run(rest);
}

bool isOpen(rt::Contexts &contexts, const char *label)
{
    const rt::db::Table *t = contexts.find(1)->findLocal<rt::db::TableSet>()->find(label);
    return t && t->isOpen();
}

rt::Task<> standInFrame(rt::Context &ctx)
{
    QWidget window;
    co_await ctx.run(window);
}

std::optional<quint8> marker()
{
    rt::db::TableSet set;
    return common::lireMarqueOuverture(set[common::PROPRIETAIRES()]);
}

} // namespace

TEST(ZipBackup, WindowWritesAVerifiedArchiveAndReopensTheTablesAfterwards)
{
    DataFolder folder;
    MessageAnswers answers;
    KennelData().codes(common::RACES(), {"Beauceron"});
    QFile photo(folder.file("Photos/rex.jpg"));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.write(QByteArray(30000, 'p'));
    photo.close();

    rt::Contexts contexts;
    ASSERT_EQ(contexts.start(frameCallingBackup), 1);
    kennel::FenetreSauvegarde *w = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (w = qobject_cast<kennel::FenetreSauvegarde *>(contexts.find(1)->window())); }));
    ASSERT_TRUE(waitUntil([&] { return w->isVisible(); }));
    testsupport::expectNothingClipped(w);
    // The ten tables of the caller are closed while the window is open.
    EXPECT_FALSE(isOpen(contexts, "PROPRIETAIRES"));
    EXPECT_FALSE(isOpen(contexts, "RACES"));
    EXPECT_TRUE(isOpen(contexts, "TIERS"));
    auto *ok = w->findChild<QPushButton *>("OKBUTTON");
    EXPECT_FALSE(ok->isEnabled());

    // The archive is chosen in a save dialog proposing the path so far; a
    // cancel keeps it. A path that cannot be written: said, and the window
    // stays.
    auto *choisir = w->findChild<QPushButton *>("LOOKUPFILESAUVEGARDE");
    ASSERT_NE(choisir, nullptr);
    FileAnswers files;
    files.next(folder.file("Nulle/part/sauvegarde.zip"), "Choisissez ou Créez une archive").cancel();
    QTest::mouseClick(choisir, Qt::LeftButton);
    QTest::mouseClick(choisir, Qt::LeftButton);
    ASSERT_EQ(files.asked().size(), 2u);
    EXPECT_EQ(files.asked()[0].kind, rt::files::Kind::Save);
    EXPECT_EQ(files.asked()[0].filter, "ZIP (*.zip)");
    EXPECT_EQ(files.asked()[1].path, folder.file("Nulle/part/sauvegarde.zip"));
    EXPECT_TRUE(ok->isEnabled());
    answers.answer(rt::msg::Ok, "La sauvegarde a échoué");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->sauvegardee());

    const QString archive = folder.file("Documents/sauvegarde.zip");
    files.next(archive);
    QTest::mouseClick(choisir, Qt::LeftButton);
    answers.answer(rt::msg::Ok, "Sauvegarde terminée");
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return isOpen(contexts, "RACES"); }));
    EXPECT_TRUE(isOpen(contexts, "PROPRIETAIRES"));
    const common::ArchiveDonnees content = common::verifierArchiveDonnees(archive);
    EXPECT_TRUE(content.valide()) << content.erreur.toStdString();
    EXPECT_TRUE(content.fichiers.contains("Photos/rex.jpg"));
    EXPECT_TRUE(content.conteneurs.contains("Fichiers/Reprod.tps"));
    EXPECT_FALSE(content.fichiers.contains("Documents/sauvegarde.zip")); // never itself
    contexts.find(1)->window()->close();
}

TEST(ZipBackup, CancelReopensTheTables)
{
    DataFolder folder;
    rt::Contexts contexts;
    ASSERT_EQ(contexts.start(frameCallingBackup), 1);
    QWidget *w = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (w = qobject_cast<kennel::FenetreSauvegarde *>(contexts.find(1)->window())); }));
    QTest::mouseClick(w->findChild<QPushButton *>("CANCELBUTTON"), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return isOpen(contexts, "RACES") && isOpen(contexts, "PROPRIETAIRES"); }));
}

TEST(Handover, WithoutTheRestoreProgramNothingChangesAndWithItTheProgramCloses)
{
    DataFolder folder;
    MessageAnswers answers;
    common::NB_UTILISATIONS = 9;
    {
        rt::Contexts contexts;
        answers.answer(rt::msg::Ok, "zembrestore est introuvable");
        ASSERT_EQ(common::startProcedure(contexts, "LANCERESTAURATION"), 1);
        EXPECT_TRUE(waitUntil([&] { return contexts.count() == 0; }));
        EXPECT_EQ(marker(), common::FLAG_OUVERTURE_LIBRE);
        EXPECT_FALSE(QFile::exists(folder.file("Sauvegardes/9 - Reprod.tps")));
    }
    // A stand-in restore program that notes the marker it finds.
    QFile script(folder.file("zembrestore"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho lancé > restauration.txt\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);

    rt::Contexts contexts;
    const int frame = contexts.start(standInFrame);
    ASSERT_EQ(frame, 1);
    ASSERT_TRUE(waitUntil([&] { return contexts.find(1)->window() != nullptr; }));
    ASSERT_EQ(common::startProcedure(contexts, "LANCERESTAURATION"), 2);
    // The frame closes once the restore program has ended.
    EXPECT_TRUE(waitUntil([&] { return contexts.count() == 0; }));
    EXPECT_TRUE(QFile::exists(folder.file("restauration.txt")));
    EXPECT_TRUE(QFile::exists(folder.file("Sauvegardes/9 - Reprod.tps")));
    EXPECT_EQ(marker(), common::FLAG_OUVERTURE_POSE);
}

namespace {

QByteArray octetsDe(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// How a backup from its window ended: its one box, and whether the window
// stayed open for another try.
struct FinDeSauvegarde {
    rt::msg::Box boite;
    bool resteOuverte = false;
};

// The backup made from its window into `archive`, `gener` run once the
// window is open (the tables closed), `remettre` once the box is answered
// (so that the tables open again); everything closed after.
void sauvegarder(const QString &archive, const std::function<void()> &gener, const std::function<void()> &remettre,
                 FinDeSauvegarde *fin)
{
    KennelData().codes(common::RACES(), {"Beauceron"});
    rt::Contexts contexts;
    ASSERT_EQ(contexts.start(frameCallingBackup), 1);
    kennel::FenetreSauvegarde *w = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (w = qobject_cast<kennel::FenetreSauvegarde *>(contexts.find(1)->window())); }));
    const QPointer<kennel::FenetreSauvegarde> fenetre = w;
    ASSERT_NO_FATAL_FAILURE(gener());
    w->setArchive(archive);
    MessageAnswers answers;
    answers.answer(rt::msg::Ok);
    QTest::mouseClick(w->findChild<QPushButton *>("OKBUTTON"), Qt::LeftButton);
    ASSERT_EQ(answers.shown().size(), 1u);
    fin->boite = answers.shown().front();
    fin->resteOuverte = fenetre && fenetre->isVisible();
    ASSERT_NO_FATAL_FAILURE(remettre());
    if (fenetre)
        fenetre->close();
    ASSERT_TRUE(waitUntil([&] { return !fenetre; }));
    contexts.find(1)->window()->close();
    ASSERT_TRUE(waitUntil([&] { return contexts.count() == 0; }));
}

// The end of a backup that could not save what `lignes` name: in the data
// files' folder a failure that leaves no archive and the window open for
// another try; elsewhere a backup made, its box naming them. What the
// archive holds (nothing when none was written).
common::ArchiveDonnees finAttendue(const FinDeSauvegarde &fin, const QStringList &lignes, bool essentiel,
                                   const QString &archive)
{
    const rt::msg::Box &boite = fin.boite;
    for (const QString &ligne : lignes)
        EXPECT_TRUE(boite.text.contains(ligne)) << boite.text.toStdString();
    EXPECT_EQ(boite.text.startsWith(QStringLiteral("Sauvegarde terminée")), !essentiel) << boite.text.toStdString();
    EXPECT_EQ(boite.text.startsWith(QStringLiteral("La sauvegarde a échoué")), essentiel) << boite.text.toStdString();
    EXPECT_EQ(boite.icon, essentiel ? rt::msg::Icon::Hand : rt::msg::Icon::Exclamation);
    if (essentiel) {
        EXPECT_FALSE(QFile::exists(archive));
        EXPECT_TRUE(fin.resteOuverte);
        return {};
    }
    const common::ArchiveDonnees contenu = common::verifierArchiveDonnees(archive);
    EXPECT_TRUE(contenu.valide()) << contenu.erreur.toStdString();
    EXPECT_TRUE(contenu.conteneurs.contains("Fichiers/Reprod.tps"));
    return contenu;
}

} // namespace

// A folder of the backup with a file in its place cannot be saved: the
// backup's last box says so, naming the folder and why in the words of the
// start's box, and what the archive holds of it (an empty folder, so that
// it still restores). Without the data files' folder the archive would be
// no backup of the data: the backup fails, says why, and leaves no archive.
TEST(ZipBackup, AFolderOfTheBackupWithAFileInItsPlaceIsNamedInTheLastBox)
{
    for (const QString &dossier : common::dossiersArchive()) {
        SCOPED_TRACE(dossier.toStdString());
        DataFolder folder;
        const QString archive = folder.file("sauvegarde.zip");
        const bool essentiel = dossier == QLatin1String("Fichiers");
        FinDeSauvegarde fin;
        ASSERT_NO_FATAL_FAILURE(sauvegarder(
            archive, [&] { fichierALaPlace(folder, dossier); },
            [&] {
                EXPECT_EQ(octetsDe(folder.file(dossier)), "pas un dossier"); // the user's file as it was
                if (essentiel)
                    remettreDossier(folder, dossier);
            },
            &fin));
        finAttendue(fin,
                    {QStringLiteral("« %1 » ne peut être sauvegardé : un fichier de ce nom occupe sa place")
                         .arg(QDir::toNativeSeparators(folder.file(dossier)))},
                    essentiel, archive);
    }
}

// A file of a folder of the backup that cannot be read as the backup is
// made: a link whose file is gone (removed since it was listed, or by
// hand), a pipe (reading one waits for a writer, for ever). Each is named
// in the last box with why, and the archive holds the rest of its folder;
// one in the data files' folder would leave the archive no backup of the
// data: the backup fails, naming each, and leaves no archive.
TEST(ZipBackup, AFileThatCannotBeReadIsNamedInTheLastBox)
{
    for (const QString &dossier : common::dossiersArchive()) {
        SCOPED_TRACE(dossier.toStdString());
        DataFolder folder;
        const QString archive = folder.file("sauvegarde.zip");
        const bool essentiel = dossier == QLatin1String("Fichiers");
        const QString lien = folder.file(dossier + "/perdue.jpg");
        const QString tube = folder.file(dossier + "/dans/tube");
        // A backup that opens the pipe is let go (the pipe at its end) and
        // fails here, rather than waiting for ever.
        std::atomic<bool> fini = false;
        std::thread ecrivain([&] {
            const QByteArray chemin = QFile::encodeName(tube);
            while (!fini) {
                const int fd = ::open(chemin.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        FinDeSauvegarde fin;
        sauvegarder(
            archive,
            [&] {
                ASSERT_TRUE(QDir().mkpath(folder.file(dossier + "/dans")));
                QFile lisible(folder.file(dossier + "/dans/ondine.jpg"));
                ASSERT_TRUE(lisible.open(QIODevice::WriteOnly));
                lisible.write("jpeg");
                lisible.close();
                ASSERT_TRUE(QFile::link(folder.file("disparue.jpg"), lien));
                ASSERT_EQ(::mkfifo(QFile::encodeName(tube).constData(), 0644), 0);
            },
            [] {}, &fin);
        fini = true;
        ecrivain.join();
        const common::ArchiveDonnees contenu = finAttendue(
            fin,
            {QStringLiteral("« %1 » ne peut être sauvegardé : %2")
                 .arg(QDir::toNativeSeparators(lien),
                      QCoreApplication::translate("QIODevice", "No such file or directory")),
             QStringLiteral("« %1 » ne peut être sauvegardé : ce n'est ni un fichier ni un dossier")
                 .arg(QDir::toNativeSeparators(tube))},
            essentiel, archive);
        if (!essentiel) {
            EXPECT_TRUE(contenu.fichiers.contains(dossier + "/dans/ondine.jpg"));
            EXPECT_FALSE(contenu.fichiers.contains(dossier + "/perdue.jpg"));
            EXPECT_FALSE(contenu.fichiers.contains(dossier + "/dans/tube"));
        }
    }
}

// A hand-over with a file in place of the copies' folder: "Restauration"
// cannot make the safety set of the data, "Gestion" hands the user over to
// the invoicing program. The breeding program tells it once (its start's
// box, or the automatic backup's when the file came later) and the program
// it starts, told so, does not tell it again; started alone, the restore
// program tells it itself, once. (The way back, from the invoicing
// program: tests/invoicing.)
TEST(Handover, AFileInPlaceOfTheCopiesFolderIsToldInOneBoxOnEveryRoute)
{
    // A procedure of the breeding program's frame that ends the program.
    const auto depuisLeCadre = [](const char *procedure) {
        return [procedure] {
            common::NB_UTILISATIONS = 9;
            rt::Contexts contexts;
            ASSERT_EQ(contexts.start(standInFrame), 1);
            ASSERT_TRUE(waitUntil([&] { return contexts.find(1)->window() != nullptr; }));
            ASSERT_EQ(common::startProcedure(contexts, procedure), 2);
            EXPECT_TRUE(waitUntil([&] { return contexts.count() == 0; }));
        };
    };
    const testsupport::Relais routes[] = {
        {"Restauration", "zembrestore", depuisLeCadre("LANCERESTAURATION"), "Sauvegarde automatique"},
        {"Gestion", "zembinvoice", depuisLeCadre("LANCEGESTION"), "Dossier de données"}};
    for (const testsupport::Relais &route : routes)
        testsupport::expectToldInOneBox(route);
    DataFolder folder;
    ASSERT_NO_FATAL_FAILURE(fichierALaPlace(folder, QStringLiteral("Sauvegardes")));
    MessageAnswers answers;
    answers.answer(rt::msg::Ok, QDir::toNativeSeparators(folder.file("Sauvegardes")));
    EXPECT_TRUE(rt::app::prepareDataFolders(rt::app::dataFoldersToldBefore({})));
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_EQ(answers.shown().front().caption, QStringLiteral("Dossier de données"));
}
