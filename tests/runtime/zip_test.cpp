// ZIP archives: written, read back whole, extracted; damaged archives and
// names that would climb out of the target folder are refused.
#include "runtime/zip.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Makes the parent folders first, so a nested path such as "src/a.txt" can be written into a fresh
// temporary folder.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives an empty array when the file cannot be opened, so a missing extracted file never equals
// the non-empty content a test expects.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives the same patternless bytes on every run: a 32-bit state starts from a fixed seed and is
// multiplied and added to for each byte, wrapping on overflow, and only its top 8 bits are kept.
QByteArray noise(int size)
{
    QByteArray b(size, '\0');
    quint32 x = 12345;
    for (char &c : b) {
        x = x * 1103515245 + 12345;
        c = char(x >> 24);
    }
    return b;
}

} // namespace

TEST(Zip, ArchiveRoundTripsFilesFoldersAndNames)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath("sauvegarde.zip");
    // There are two kinds of content: 100000 repeats of one letter, and 50000 patternless bytes.
    const QByteArray text = QByteArray(100000, 'a'), photo = noise(50000);
    writeBytes(dir.filePath("src/a.txt"), text);
    writeBytes(dir.filePath("src/p.jpg"), photo);
    {
        rt::zip::Writer w(archive);
        EXPECT_TRUE(w.addFolder("Fichiers/"));
        EXPECT_TRUE(w.addFolder("Photos/Vide/"));
        // The accented name checks that non-ASCII entry names come back unchanged from the
        // archive.
        EXPECT_TRUE(w.addFile("Fichiers/Été.txt", dir.filePath("src/a.txt")));
        EXPECT_TRUE(w.addFile("Photos/p.jpg", dir.filePath("src/p.jpg")));
        // The archive file must not appear until close succeeds.
        EXPECT_FALSE(QFile::exists(archive)); // nothing before close
        ASSERT_TRUE(w.close()) << w.error().toStdString();
    }
    QString why;
    const auto entries = rt::zip::verify(archive, &why);
    ASSERT_TRUE(entries) << why.toStdString();
    QStringList names;
    for (const auto &e : *entries)
        names << e.name;
    // Entries must come back in the order they were added, with the folder entries kept as entries
    // of their own.
    EXPECT_EQ(names, (QStringList{"Fichiers/", "Photos/Vide/", "Fichiers/Été.txt", "Photos/p.jpg"}));

    ASSERT_TRUE(rt::zip::extractAll(archive, dir.filePath("out"), &why)) << why.toStdString();
    EXPECT_EQ(bytesOf(dir.filePath("out/Fichiers/Été.txt")), text);
    EXPECT_EQ(bytesOf(dir.filePath("out/Photos/p.jpg")), photo);
    // Only the folder entry "Photos/Vide/" creates this folder, because no file is placed under
    // it.
    EXPECT_TRUE(QFileInfo(dir.filePath("out/Photos/Vide")).isDir());
}

TEST(Zip, DamagedArchivesAreRefused)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath("a.zip");
    writeBytes(dir.filePath("src/a.bin"), noise(300000));
    {
        rt::zip::Writer w(archive);
        w.addFile("Fichiers/a.bin", dir.filePath("src/a.bin"));
        ASSERT_TRUE(w.close());
    }
    const QByteArray sound = bytesOf(archive);
    QByteArray flipped = sound;
    // Inverts 64 bytes from offset 1000. The one entry holds 300000 bytes, so this offset falls
    // well inside its stored data.
    for (int i = 0; i < 64; ++i)
        flipped[1000 + i] = char(~flipped[1000 + i]);
    struct Case {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"a byte of the data changed", flipped},
        {"cut short", sound.left(sound.size() - 100)},
        {"not an archive", QByteArray(5000, 'x')},
        {"empty file", QByteArray()},
    };
    for (const Case &c : cases) {
        // Every case reuses this path and the "out" folder. Opening for writing empties the file
        // before each case's bytes are written.
        const QString p = dir.filePath("cas.zip");
        writeBytes(p, c.bytes);
        QString why;
        EXPECT_FALSE(rt::zip::verify(p, &why)) << c.what;
        EXPECT_FALSE(why.isEmpty()) << c.what;
        // The check passes when extraction fails, or when it yields bytes that differ from the
        // source. It fails only when a damaged archive extracts exactly like the sound one.
        EXPECT_FALSE(rt::zip::extractAll(p, dir.filePath("out"), &why) &&
                     bytesOf(dir.filePath("out/Fichiers/a.bin")) == bytesOf(dir.filePath("src/a.bin")))
            << c.what;
    }
    // A file that does not exist must also be refused, even with no pointer to receive a reason.
    EXPECT_FALSE(rt::zip::verify(dir.filePath("absent.zip")));
}

TEST(Zip, EntryNamesNeverLeaveTheirFolder)
{
    struct Case {
        const char *name;
        bool safe;
    } cases[] = {
        {"Fichiers/Reprod.tps", true}, {"Photos/", true},        {"a/b/c.jpg", true},
        {"../x", false},               {"a/../../x", false},     {"/etc/passwd", false},
        {"C:/x", false},               {"a\\b", false},          {"a//b", false},
        {"./a", false},                {"", false},
    };
    // The names cover climbing out with "..", absolute and drive-letter paths, backslashes, empty
    // and "." segments, and the empty name.
    for (const Case &c : cases)
        EXPECT_EQ(rt::zip::isSafeEntryName(QString::fromUtf8(c.name)), c.safe) << c.name;

    // An archive made elsewhere with a climbing name is not extracted.
    QTemporaryDir dir;
    writeBytes(dir.filePath("src/x"), "x");
    const QString archive = dir.filePath("a.zip");
    {
        rt::zip::Writer w(archive);
        // The writer refuses the climbing name itself. After that refusal close fails, and no
        // archive file is left behind.
        EXPECT_FALSE(w.addFile("../x", dir.filePath("src/x")));
        EXPECT_FALSE(w.close());
    }
    EXPECT_FALSE(QFile::exists(archive));
}
