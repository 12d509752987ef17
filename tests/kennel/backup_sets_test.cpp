// The automatic backup sets made at every start, and their restore window.
#include "kennel/frame/backup_guard.h"
#include "kennel/frame/backup_sets.h"

#include "common/backup/handover.h"
#include "common/procedures.h"
#include "common/program_globals.h"
#include "common/tables/declarations.h"

#include "runtime/app.h"
#include "runtime/context.h"
#include "runtime/instance.h"
#include "runtime/storage/backup.h"
#include "runtime/storage/tableset.h"
#include "tests/support/damaged_container.h"
#include "tests/support/data_folder.h"
#include "tests/support/keys.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/qt_print.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}


// Thirteen starts numbered 0 to 12, each after adding the affix "Départ n".
void thirteenStarts()
{
    for (int n = 0; n <= 12; ++n) {
        KennelData().codes(common::AFFIXES(), {QStringLiteral("Départ %1").arg(n)});
        EXPECT_TRUE(kennel::faireJeuAutomatique(n).isEmpty());
    }
}

QStringList departsUpTo(int k)
{
    QStringList out;
    for (int n = 0; n <= k; ++n)
        out << QStringLiteral("Départ %1").arg(n);
    return out;
}

// A stand-in for the frame: holds the settings table open in context 1.
rt::Task<> standInFrame(rt::Context &ctx)
{
    ctx.local<rt::db::TableSet>()[common::PROPRIETAIRES()].open();
    QWidget window;
    co_await ctx.run(window);
}

// A stand-in for a list window with its table open.
rt::Task<> standInList(rt::Context &ctx)
{
    ctx.local<rt::db::TableSet>()[common::AFFIXES()].open();
    QWidget window;
    co_await ctx.run(window);
}

kennel::FenetreRepriseSauvegardes *openRestoreWindow(rt::Contexts &contexts)
{
    const int n = common::startProcedure(contexts, "Reprise_Sauvegardes_Automatiques");
    kennel::FenetreRepriseSauvegardes *w = nullptr;
    waitUntil([&] {
        rt::Context *c = contexts.find(n);
        w = c ? qobject_cast<kennel::FenetreRepriseSauvegardes *>(c->window()) : nullptr;
        return w != nullptr;
    });
    return w;
}

void click(QWidget *window, const char *name)
{
    auto *b = window->findChild<QAbstractButton *>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

TEST(AutomaticSets, ThirteenStartsKeepTheLastElevenSets)
{
    DataFolder folder;
    // Spelled in lower case on disk, as the table declarations have them.
    writeBytes(folder.file("Fichiers/agenda.tps"), "agenda");
    writeBytes(folder.file("Fichiers/news.txt"), "nouvelles");
    QByteArray idSzAtFirstSet;
    for (int n = 0; n <= 12; ++n) {
        KennelData().codes(common::AFFIXES(), {QStringLiteral("Départ %1").arg(n)});
        EXPECT_TRUE(kennel::faireJeuAutomatique(n).isEmpty());
        if (n == 0) {
            // The stud-book and ID-SZ copies are made once, never refreshed.
            idSzAtFirstSet = bytesOf(folder.file("Sauvegardes/ID_SZ.tps"));
            writeBytes(folder.file("Fichiers/ID_SZ.tps"), "changé depuis");
        }
    }
    QStringList expected = {"Communes.tps", "BaseWinSISCAT.tps", "ID_SZ.tps"};
    for (int k = 0; k <= 12; ++k)
        expected << QStringLiteral("%1 - Agenda.tps").arg(k); // never purged
    for (int k = 2; k <= 12; ++k)
        for (const char *f : {"Chiots.tps", "Expos.tps", "FichiersLibres.tps", "LivreES.tps", "News.txt", "Reprod.tps",
                              "Reprod_Prop.tps", "Sante.tps", "Tiers.tps", "Travail.tps"})
            expected << QStringLiteral("%1 - %2").arg(k).arg(QString::fromLatin1(f));
    // (The invoicing program's containers are absent: nothing to copy.)
    QStringList found = QDir(folder.file("Sauvegardes")).entryList(QDir::Files);
    found.sort();
    expected.sort();
    EXPECT_EQ(found, expected);
    EXPECT_EQ(bytesOf(folder.file("Sauvegardes/ID_SZ.tps")), idSzAtFirstSet);
    EXPECT_EQ(bytesOf(folder.file("Sauvegardes/12 - News.txt")), "nouvelles");

    // A start without the welcome window keeps the number: its set replaces
    // the set of that number.
    KennelData().codes(common::AFFIXES(), {"Après"});
    EXPECT_TRUE(kennel::faireJeuAutomatique(12).isEmpty());
    EXPECT_EQ(QDir(folder.file("Sauvegardes")).entryList(QDir::Files).size(), expected.size());
    ASSERT_TRUE(rt::db::restoreOver(folder.file("Sauvegardes/12 - Reprod.tps"), folder.file("Fichiers/Reprod.tps")));
    EXPECT_EQ(texts(common::AFFIXES(), "LIBELLE"), departsUpTo(12) << "Après");
}

// A file in place of the copies' folder: no set can be made. The start's
// box names the folder and says the automatic backups will not be made;
// the backup then says nothing more. Without that box (the file put there
// while the program ran), the backup says it once, in the start box's words.
TEST(AutomaticSets, AFileInPlaceOfTheirFolderIsToldOnceInFrench)
{
    DataFolder folder;
    // A start without the box: what another test's start told this
    // process is no start of this folder's.
    ASSERT_TRUE(rt::app::prepareDataFolders());
    KennelData().codes(common::AFFIXES(), {"Départ"});
    ASSERT_TRUE(QDir(folder.file("Sauvegardes")).removeRecursively());
    writeBytes(folder.file("Sauvegardes"), "pas un dossier");

    const QStringList dit = kennel::faireJeuAutomatique(0);
    ASSERT_EQ(dit.size(), 1) << dit.join(u'\n').toStdString();
    for (const char *part : {"Sauvegardes", "un fichier de ce nom occupe sa place",
                             "les sauvegardes automatiques des fichiers de données ne seront pas faites"})
        EXPECT_TRUE(dit.front().contains(QString::fromUtf8(part))) << part << " in " << dit.front().toStdString();
    EXPECT_FALSE(dit.front().contains(QStringLiteral("directory"))) << dit.front().toStdString();

    MessageAnswers answers;
    answers.answer(rt::msg::Ok, QStringLiteral("Sauvegardes"));
    ASSERT_TRUE(rt::app::prepareDataFolders());
    EXPECT_EQ(kennel::faireJeuAutomatique(1), QStringList());
    EXPECT_EQ(bytesOf(folder.file("Sauvegardes")), "pas un dossier");
}

TEST(AutomaticSets, RestoreWindowBringsASetBackAndRefusesOtherNumbers)
{
    DataFolder folder;
    MessageAnswers answers;
    thirteenStarts();
    KennelData().codes(common::AFFIXES(), {"Après"});
    common::NB_UTILISATIONS = 12;

    rt::Contexts contexts;
    ASSERT_EQ(contexts.start(standInFrame), 1);
    auto *w = openRestoreWindow(contexts);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->numero(), 11);
    testsupport::expectNothingClipped(w);
    // The arrows stay within the ten sets before this run's.
    click(w, "plus");
    EXPECT_EQ(w->numero(), 11);
    w->setNumero(3);
    for (int i = 0; i < 3; ++i)
        click(w, "moins");
    EXPECT_EQ(w->numero(), 2);
    // The number takes the French top row's digits.
    auto *numero = w->findChild<QLineEdit *>("NUM_SAUVEGARDE");
    numero->clear();
    numero->setFocus();
    testsupport::typeOnFrenchKeyboard(numero, "è");
    EXPECT_EQ(w->numero(), 7);

    for (qint64 k : {1, 12, 13, 0}) {
        w->setNumero(k);
        answers.answer(rt::msg::Ok, "ne correspond à aucune sauvegarde automatique conservée");
        click(w, "proceder");
        EXPECT_TRUE(w->isVisible()) << k;
    }
    EXPECT_EQ(texts(common::AFFIXES(), "LIBELLE"), departsUpTo(12) << "Après");

    w->setNumero(5);
    answers.answer(rt::msg::Yes, "va écraser vos fichiers de travail").answer(rt::msg::Ok, "n° 5 a été reprise");
    click(w, "proceder");
    EXPECT_TRUE(waitUntil([&] { return contexts.count() == 1; }));
    EXPECT_EQ(texts(common::AFFIXES(), "LIBELLE"), departsUpTo(5));
    // The frame's settings table was closed for the copy and is open again.
    rt::db::Table *zmx = contexts.find(1)->findLocal<rt::db::TableSet>()->find("PROPRIETAIRES");
    ASSERT_NE(zmx, nullptr);
    EXPECT_TRUE(zmx->isOpen());
    EXPECT_EQ(zmx->set("K_NFICHE"), 0);
    EXPECT_EQ(zmx->next(), 0);
}

TEST(AutomaticSets, RestoreRefusedChangesNothing)
{
    DataFolder folder;
    MessageAnswers answers;
    thirteenStarts();
    KennelData().codes(common::AFFIXES(), {"Après"});
    common::NB_UTILISATIONS = 12;
    writeBytes(folder.file("Sauvegardes/6 - Reprod.tps"), QByteArray(8192, 'x'));
    for (const char *f : {"Chiots.tps", "Expos.tps", "FichiersLibres.tps", "LivreES.tps", "News.txt", "Reprod.tps",
                          "Reprod_Prop.tps", "Sante.tps", "Tiers.tps", "Travail.tps"})
        QFile::remove(folder.file(QStringLiteral("Sauvegardes/4 - %1").arg(QString::fromLatin1(f))));

    rt::Contexts contexts;
    ASSERT_EQ(contexts.start(standInFrame), 1);
    auto *w = openRestoreWindow(contexts);
    ASSERT_NE(w, nullptr);
    {
        // Refused before the question: a damaged set, a set that is gone.
        w->setNumero(6);
        answers.answer(rt::msg::Ok, "Reprod.tps");
        click(w, "proceder");
        w->setNumero(4);
        answers.answer(rt::msg::Ok, "n° 4 n'existe pas");
        click(w, "proceder");
    }
    {
        // The invoicing program is running.
        rt::instance::UniqueLock invoicing(common::kVerrouFacturation);
        ASSERT_TRUE(invoicing.acquire());
        w->setNumero(5);
        answers.answer(rt::msg::Yes).answer(rt::msg::Ok, "programme de facturation est ouvert");
        click(w, "proceder");
    }
    {
        // A list window holds a table open.
        const int list = contexts.start(standInList);
        ASSERT_GT(list, 0);
        ASSERT_TRUE(waitUntil([&] { return contexts.find(list)->window() != nullptr; }));
        answers.answer(rt::msg::Yes).answer(rt::msg::Ok, "Des fenêtres sont ouvertes");
        click(w, "proceder");
    }
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(texts(common::AFFIXES(), "LIBELLE"), departsUpTo(12) << "Après");
    // No means the window closes, nothing copied.
    answers.answer(rt::msg::No);
    click(w, "proceder");
    EXPECT_TRUE(waitUntil([&] { return !w || contexts.count() == 2; }));
    EXPECT_EQ(texts(common::AFFIXES(), "LIBELLE"), departsUpTo(12) << "Après");
}

TEST(AutomaticSets, ADamagedContainerIsReportedAndItsLastSoundCopyOutlivesTheRotation)
{
    DataFolder folder;
    KennelData().thirdParty({.nom = "DUPONT"});
    ASSERT_TRUE(kennel::faireJeuAutomatique(0).isEmpty());
    ASSERT_EQ(rt::db::Connection::forThisThread()->releaseFiles().code, 0);
    ASSERT_EQ(rt::db::checkContainer(folder.file("Sauvegardes/0 - Tiers.tps")), "");
    damageTable(folder.file("Fichiers/Tiers.tps"), "Tiers.tps");
    for (int n = 1; n <= 11; ++n) {
        ASSERT_EQ(rt::db::checkContainer(folder.file("Sauvegardes/0 - Tiers.tps")), "") << n;
        const QStringList told = kennel::faireJeuAutomatique(n);
        ASSERT_EQ(told.size(), 1) << n;
        EXPECT_TRUE(told[0].contains("Fichiers\\Tiers.tps est endommagé")) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains("n° 0 (Sauvegardes\\0 - Tiers.tps)")) << told[0].toStdString();
    }
    // The rotation let the other files of set 0 go, not its sound copy.
    EXPECT_FALSE(QFile::exists(folder.file("Sauvegardes/0 - Reprod.tps")));
    EXPECT_TRUE(QFile::exists(folder.file("Sauvegardes/0 - Tiers.tps")));
    EXPECT_TRUE(QFile::exists(folder.file("Sauvegardes/1 - Reprod.tps")));
    EXPECT_TRUE(rt::db::checkContainer(folder.file("Sauvegardes/0 - Tiers.tps")).isEmpty());
    EXPECT_EQ(kennel::refusReprise(0, 12), "");
}
