// Lines of a comma-separated file: quoting, trailing blanks, Windows-1252,
// CR LF; and the writer keeping lines until they are flushed.
#include "runtime/csv.h"

#include "tests/support/program_folder.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(Csv, Lines)
{
    const std::pair<QStringList, QByteArray> cas[] = {
        {{"a", "b"}, "\"a\",\"b\"\r\n"},
        {{"fin   ", "  début"}, "\"fin\",\"  d\xe9" "but\"\r\n"},
        {{"L\"As", ""}, "\"L\"\"As\",\"\"\r\n"},
        {{"-50"}, "\"-50\"\r\n"},
        {{}, "\r\n"},
    };
    for (const auto &[values, bytes] : cas)
        EXPECT_EQ(rt::csv::line(values), bytes) << values.join('|').toStdString();
    bool ok = true;
    EXPECT_EQ(rt::csv::line({QStringLiteral("ř")}, &ok), "\"?\"\r\n");
    EXPECT_FALSE(ok);
}

TEST(Csv, TheWriterAppendsWhatItKeptAtEachFlush)
{
    testsupport::TempProgramFolder folder;
    const QString path = folder.file("x.csv");
    rt::csv::Writer w;
    ASSERT_TRUE(w.open(path));
    w.add({"a"});
    w.discard();
    w.add({"b"});
    ASSERT_TRUE(w.flush());
    w.add({"c"});
    ASSERT_TRUE(w.flush());
    w.close();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "\"b\"\r\n\"c\"\r\n");
    EXPECT_FALSE(w.open(folder.file("nowhere/x.csv")));
    EXPECT_TRUE(w.errorText().startsWith(QString::fromUtf8("Le fichier ")));
    EXPECT_TRUE(w.errorText().contains(QString::fromUtf8("ne peut pas être écrit")));
}
