// A held file: one holder at a time (a second open in the same process is
// another holder), its note read by the one who finds it taken, free again
// once let go, with no note left.
#include "runtime/file_lock.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(FileLock, OneHolderAtATimeWhoseNoteTheOthersRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("site.verrou"));

    rt::filelock::Held first = rt::filelock::Held::take(path, "poste=bureau\n");
    ASSERT_TRUE(first.held()) << first.error().toStdString();
    const rt::filelock::Held second = rt::filelock::Held::take(path, "poste=portable\n");
    EXPECT_FALSE(second.held());
    EXPECT_TRUE(second.busy());
    EXPECT_EQ(second.holderNote(), "poste=bureau\n");

    // Moved, still held.
    rt::filelock::Held moved = std::move(first);
    EXPECT_TRUE(rt::filelock::Held::take(path, "poste=portable\n").busy());
    moved.release();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray());
    const rt::filelock::Held third = rt::filelock::Held::take(path, "poste=portable\n");
    EXPECT_TRUE(third.held());
}

TEST(FileLock, AFileThatCannotBeMadeIsToldNotTakenForBusy)
{
    const rt::filelock::Held h = rt::filelock::Held::take(QStringLiteral("/nonexistent-folder/x.verrou"), "n");
    EXPECT_FALSE(h.held());
    EXPECT_FALSE(h.busy());
    EXPECT_TRUE(h.error().contains(QStringLiteral("/nonexistent-folder/x.verrou"))) << h.error().toStdString();
}
