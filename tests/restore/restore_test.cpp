// The restore program: a ZIP backup of the data round-trips through it; an
// archive that is damaged or not a backup of the data is refused and
// nothing changes.
#include "restore/restore_window.h"

#include "common/backup/data_archive.h"
#include "common/backup/handover.h"
#include "common/tables/conventions.h"
#include "common/tables/declarations.h"

#include "runtime/instance.h"
#include "runtime/storage/tableset.h"
#include "runtime/zip.h"
#include "tests/support/communes_livrees.h"
#include "tests/support/data_folder.h"
#include "tests/support/kennel_data.h"
#include "tests/support/layout_check.h"
#include "tests/support/message_answers.h"
#include "tests/support/qt_print.h"

#include <QFile>
#include <QLineEdit>
#include <QScreen>
#include <QPushButton>
#include <QTest>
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


std::optional<quint8> marker()
{
    rt::db::TableSet set;
    return common::lireMarqueOuverture(set[common::PROPRIETAIRES()]);
}

// Opens the window on an archive and presses "Restaurer".
void restoreWith(restore::FenetreRestauration &w, const QString &archive)
{
    w.show();
    w.setArchive(archive);
    testsupport::expectNothingClipped(&w);
    QTest::mouseClick(w.findChild<QPushButton *>("restaurer"), Qt::LeftButton);
}

// The data of a backup: two affixes, a photo, a document.
QString makeBackup(DataFolder &folder)
{
    KennelData().codes(common::AFFIXES(), {"Avant 1"});
    KennelData().codes(common::AFFIXES(), {"Avant 2"});
    writeBytes(folder.file("Photos/rex.jpg"), QByteArray(20000, 'r'));
    writeBytes(folder.file("Documents/pedigree.txt"), "Rex, fils de Ulysse");
    const QString archive = folder.file("sauvegarde.zip");
    QString why;
    EXPECT_TRUE(common::ecrireArchiveDonnees(archive, &why)) << why.toStdString();
    return archive;
}

// Changes made after the backup.
void changeAfterBackup(DataFolder &folder)
{
    KennelData().codes(common::AFFIXES(), {"Après"});
    QFile::remove(folder.file("Photos/rex.jpg"));
    writeBytes(folder.file("Documents/pedigree.txt"), "changé");
}

} // namespace

TEST(Restore, BackupRoundTripsThroughTheRestoreProgram)
{
    DataFolder folder;
    PetiteListeCommunes communes;
    MessageAnswers answers;
    const QString archive = makeBackup(folder);
    changeAfterBackup(folder);
    // A table held open meanwhile sees the restored records.
    rt::db::TableSet held;
    ASSERT_EQ(held[common::AFFIXES()].open(), 0);

    restore::FenetreRestauration w;
    answers.answer(rt::msg::Yes, "vont être remplacées").answer(rt::msg::Ok, "Restauration terminée.");
    restoreWith(w, archive);
    EXPECT_TRUE(w.restaure());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(texts(common::AFFIXES(), "LIBELLE"), (QStringList{"Avant 1", "Avant 2"}));
    EXPECT_EQ(held[common::AFFIXES()].records(), 2);
    EXPECT_EQ(bytesOf(folder.file("Photos/rex.jpg")), QByteArray(20000, 'r'));
    EXPECT_EQ(bytesOf(folder.file("Documents/pedigree.txt")), "Rex, fils de Ulysse");
    // Not started by a hand-over: the marker stays as the archive has it.
    EXPECT_EQ(marker(), common::FLAG_OUVERTURE_LIBRE);
    // A backup without the towns of France gets them.
    EXPECT_EQ(texts(common::COMMUNES(), "VILLE"), (QStringList{"LYON", "LYON 3E", "AJACCIO"}));
}

// The window opens in the middle of the screen with the program's icon,
// whole; its path, filled by "Choisir..." only, neither takes the focus nor
// looks like a field that takes typing.
TEST(Restore, TheWindowOpensInTheMiddleOfTheScreenItsPathReadOnlyAsItLooks)
{
    restore::FenetreRestauration w;
    w.placer();
    w.show();
    QCoreApplication::processEvents();
    expectNothingClipped(&w);
    const QRect zone = w.screen()->availableGeometry();
    // Centred with the frame taken for it before it showed: off by what the
    // title bar turned out to be at most.
    EXPECT_TRUE(zone.contains(w.frameGeometry()));
    EXPECT_LE((w.frameGeometry().center() - zone.center()).manhattanLength(), 2 * w.fontMetrics().height())
        << w.frameGeometry().x() << "," << w.frameGeometry().y();
    EXPECT_FALSE(w.windowIcon().isNull());
    auto *chemin = w.findChild<QLineEdit *>("archive");
    ASSERT_NE(chemin, nullptr);
    EXPECT_TRUE(chemin->isReadOnly());
    EXPECT_EQ(chemin->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(chemin->palette().color(QPalette::Base), w.palette().color(QPalette::Window));
}

TEST(Restore, ArchivesThatAreNotSoundBackupsAreRefusedAndChangeNothing)
{
    DataFolder folder;
    MessageAnswers answers;
    const QString archive = makeBackup(folder);
    changeAfterBackup(folder);
    const auto before = snapshot(folder.path() + "/Fichiers");

    const QByteArray sound = bytesOf(archive);
    // Bytes changed inside the data of one entry (its local header and the
    // directory stay sound), wherever the entry lies in the archive.
    QByteArray flipped = sound;
    const QByteArray entry = "Fichiers/Reprod.tps";
    const qsizetype name = sound.indexOf(entry);
    ASSERT_GE(name, 30);
    const int extra = quint8(sound[name - 2]) | (quint8(sound[name - 1]) << 8);
    const qsizetype data = name + entry.size() + extra + 16;
    for (int i = 0; i < 32; ++i)
        flipped[data + i] = char(~flipped[data + i]);
    auto zipOf = [&](const QString &name, const std::function<void(rt::zip::Writer &)> &fill) {
        const QString p = folder.file(name);
        rt::zip::Writer w(p);
        fill(w);
        EXPECT_TRUE(w.close()) << w.error().toStdString();
        return bytesOf(p);
    };
    writeBytes(folder.file("garbage.tps"), QByteArray(8192, 'g'));
    const QByteArray damagedContainer = zipOf("c.zip", [&](rt::zip::Writer &w) {
        for (const QString &d : common::dossiersArchive())
            w.addFolder(d + '/');
        w.addFile("Fichiers/Reprod.tps", folder.file("garbage.tps"));
    });
    const QByteArray foreign = zipOf("f.zip", [&](rt::zip::Writer &w) {
        w.addFile("Musique/chanson.mp3", folder.file("garbage.tps"));
    });
    const QByteArray missingFolders = zipOf("m.zip", [&](rt::zip::Writer &w) {
        w.addFile("Fichiers/Reprod.tps", folder.file("Fichiers/Reprod.tps"));
    });
    struct Case {
        const char *what;
        QByteArray bytes;
        const char *message;
    } cases[] = {
        {"bytes changed", flipped, "endommagée"},
        {"cut short", sound.left(sound.size() - 200), "illisible"},
        {"damaged container inside", damagedContainer, "Reprod.tps"},
        {"another program's archive", foreign, "étranger aux données"},
        {"folders missing", missingFolders, "n'est pas une sauvegarde des données"},
    };
    for (const Case &c : cases) {
        const QString p = folder.file("cas.zip");
        writeBytes(p, c.bytes);
        restore::FenetreRestauration w;
        answers.answer(rt::msg::Ok, QString::fromUtf8(c.message));
        restoreWith(w, p);
        EXPECT_TRUE(answers.shown().back().text.contains("Aucune donnée n'a été modifiée")) << c.what;
        EXPECT_FALSE(w.restaure()) << c.what;
        EXPECT_EQ(snapshot(folder.path() + "/Fichiers"), before) << c.what;
    }
    EXPECT_EQ(texts(common::AFFIXES(), "LIBELLE"), (QStringList{"Avant 1", "Avant 2", "Après"}));
}

TEST(Restore, RefusedWhileTheOtherProgramsUseTheDataUnlessHandedOver)
{
    DataFolder folder;
    PetiteListeCommunes communes;
    MessageAnswers answers;
    const QString archive = makeBackup(folder);
    changeAfterBackup(folder);
    {
        rt::instance::UniqueLock invoicing(common::kVerrouFacturation);
        ASSERT_TRUE(invoicing.acquire());
        restore::FenetreRestauration w;
        answers.answer(rt::msg::Ok, "programme de facturation est ouvert");
        restoreWith(w, archive);
        EXPECT_FALSE(w.restaure());
    }
    rt::instance::UniqueLock breeding(common::kVerrouElevage);
    ASSERT_TRUE(breeding.acquire());
    {
        restore::FenetreRestauration w;
        answers.answer(rt::msg::Ok, "programme d'élevage est ouvert");
        restoreWith(w, archive);
        EXPECT_FALSE(w.restaure());
    }
    EXPECT_EQ(texts(common::AFFIXES(), "LIBELLE"), (QStringList{"Avant 1", "Avant 2", "Après"}));
    // The breeding program handed over: it set the marker and waits.
    {
        rt::db::TableSet set;
        ASSERT_FALSE(common::ecrireMarqueOuverture(set[common::PROPRIETAIRES()], common::FLAG_OUVERTURE_POSE));
    }
    restore::FenetreRestauration w;
    answers.answer(rt::msg::Yes).answer(rt::msg::Ok, "Restauration terminée.");
    restoreWith(w, archive);
    EXPECT_TRUE(w.restaure());
    EXPECT_EQ(texts(common::AFFIXES(), "LIBELLE"), (QStringList{"Avant 1", "Avant 2"}));
    // The restored settings carry the marker again for the next start.
    EXPECT_EQ(marker(), common::FLAG_OUVERTURE_POSE);
}
