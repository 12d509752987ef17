// The line-text writer: Windows-1252, CR LF, trailing blanks trimmed, and
// the target replaced only by a complete file.
#include "runtime/line_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// A missing file yields the marker, so it never equals any expected content.
QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}
void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

TEST(LineFile, WritesWindows1252LinesEndedByCrLfWithoutTrailingBlanks)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("a.php");
    put(target, "ancien\r\n");
    rt::LineFile f(target);
    ASSERT_TRUE(f.open());
    EXPECT_TRUE(f.write(QStringLiteral("<?php   ")));
    EXPECT_TRUE(f.write(QStringLiteral("  été œ €")));
    EXPECT_TRUE(f.write(QStringLiteral("un\r\ndeux  ")));
    EXPECT_TRUE(f.write(QString()));
    EXPECT_EQ(contentOf(target), "ancien\r\n") << "the target changes only at commit";
    ASSERT_TRUE(f.commit()) << f.errorText().toStdString();
    // Trailing blanks go while leading ones stay; é, œ and € become the single bytes E9, 9C and
    // 80; the embedded CR LF passes through; the empty write gives an empty line.
    EXPECT_EQ(contentOf(target), QByteArray("<?php\r\n  \xe9t\xe9 \x9c \x80\r\nun\r\ndeux\r\n\r\n"));
    // Counts the four write calls, not the five physical lines.
    EXPECT_EQ(f.lines(), 4);
    // No temporary file stays beside the target after a commit.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"a.php"}));
}

TEST(LineFile, AFailureOrNoCommitLeavesTheTargetAsItWas)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("a.php");
    put(target, "ancien\r\n");
    {
        rt::LineFile abandonne(target);
        ASSERT_TRUE(abandonne.open());
        abandonne.write(QStringLiteral("nouveau"));
    }
    EXPECT_EQ(contentOf(target), "ancien\r\n");

    rt::LineFile horsPage(target);
    ASSERT_TRUE(horsPage.open());
    // Ж has no Windows-1252 byte, so the write fails and the later commit refuses too.
    EXPECT_FALSE(horsPage.write(QStringLiteral("Ж")));
    EXPECT_FALSE(horsPage.commit());
    EXPECT_TRUE(horsPage.errorText().contains(QStringLiteral("Windows-1252"))) << horsPage.errorText().toStdString();
    EXPECT_TRUE(horsPage.errorText().contains(QStringLiteral("a.php")));
    EXPECT_EQ(contentOf(target), "ancien\r\n");

    rt::LineFile sansDossier(dir.filePath("absent/b.php"));
    EXPECT_FALSE(sansDossier.open());
    EXPECT_TRUE(sansDossier.errorText().startsWith(QStringLiteral("Impossible d'écrire le fichier")));
    // A failed open creates neither the folder nor a file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList({"a.php"}));
}
