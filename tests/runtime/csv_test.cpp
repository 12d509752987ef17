// Lines of a comma-separated file: quoting, trailing blanks, Windows-1252,
// CR LF; and the writer keeping lines until they are flushed.
#include "runtime/csv.h"

#include "tests/support/program_folder.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(Csv, Lines)
{
    // Each case pairs values with the bytes line() gives: every value quoted, inner quotes
    // doubled, trailing blanks trimmed while leading ones stay, accented letters as their single
    // Windows-1252 byte, numbers quoted like text, and CR LF at the end, so an empty list yields
    // only CR LF.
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
    // A character with no Windows-1252 byte comes out as '?' and sets ok false.
    EXPECT_EQ(rt::csv::line({QStringLiteral("ř")}, &ok), "\"?\"\r\n");
    EXPECT_FALSE(ok);
}

TEST(Csv, TheWriterAppendsWhatItKeptAtEachFlush)
{
    testsupport::TempProgramFolder folder;
    const QString path = folder.file("x.csv");
    // add() only keeps a line; discard() drops what is kept and flush() writes it, so "a" never
    // reaches the file while "b" and "c" do, one per flush.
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
    // The failed open leaves a French message naming the file in errorText().
    EXPECT_FALSE(w.open(folder.file("nowhere/x.csv")));
    EXPECT_TRUE(w.errorText().startsWith(QString::fromUtf8("Le fichier ")));
    EXPECT_TRUE(w.errorText().contains(QString::fromUtf8("ne peut pas être écrit")));

    // Appending keeps what the file holds and makes a missing one.
    ASSERT_TRUE(w.append(path));
    w.add({"d"});
    ASSERT_TRUE(w.flush());
    w.close();
    ASSERT_TRUE(w.append(folder.file("new.csv")));
    w.add({"e"});
    ASSERT_TRUE(w.flush());
    w.close();
    // f was already read to its end, so it is closed and reopened to read the file again from its
    // first byte.
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "\"b\"\r\n\"c\"\r\n\"d\"\r\n");
    QFile made(folder.file("new.csv"));
    ASSERT_TRUE(made.open(QIODevice::ReadOnly));
    EXPECT_EQ(made.readAll(), "\"e\"\r\n");
}

namespace {

// Gathers one entry per record in three parallel lists, plus the reader's unterminated-quote state
// taken once reading stops.
struct Read {
    QList<QStringList> rows;
    QList<qint64> lines;
    QList<rt::csv::Fault> faults;
    bool unterminated = false;
    qint64 unterminatedLine = 0;
};

// Reads as Windows-1252 unless told otherwise; the single Row is overwritten by each next() call
// and copied out after it.
Read readAll(const QByteArray &bytes, rt::csv::Encoding encoding = rt::csv::Encoding::Windows1252)
{
    Read r;
    rt::csv::Reader reader(bytes, encoding);
    rt::csv::Row row;
    while (reader.next(row)) {
        r.rows << row.fields;
        r.lines << row.line;
        r.faults << row.fault;
    }
    r.unterminated = reader.unterminated();
    r.unterminatedLine = reader.unterminatedLine();
    return r;
}

struct Case {
    const char *name;
    QByteArray bytes;
    QList<QStringList> rows;
    QList<qint64> lines;
};

} // namespace

TEST(CsvReader, ReadsRecordsWithTheirFirstLine)
{
    const Case cases[] = {
        {"plain, LF", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}, {1, 2}},
        {"CRLF", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}, {1, 2}},
        {"no final line end", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}, {1, 2}},
        {"quoted comma", "\"x,y\",z\n", {{"x,y", "z"}}, {1}},
        {"doubled quotes", "\"say \"\"hi\"\"\",2\n", {{"say \"hi\"", "2"}}, {1}},
        {"line break in quotes", "\"one\ntwo\",3\nnext,4\n", {{"one\ntwo", "3"}, {"next", "4"}}, {1, 3}},
        {"CRLF in quotes", "\"one\r\ntwo\",3\r\nnext\r\n", {{"one\r\ntwo", "3"}, {"next"}}, {1, 3}},
        {"empty fields", ",,\n", {{"", "", ""}}, {1}},
        {"trailing comma at the end", "a,", {{"a", ""}}, {1}},
        {"empty quoted field", "\"\",b\n", {{"", "b"}}, {1}},
        {"blank lines hold no record", "a\n\n\r\nb\n", {{"a"}, {"b"}}, {1, 4}},
        {"accents from their bytes", "\xE9t\xE9,\x9C" "uf,\x80\n",
         {{QString::fromUtf8("été"), QString::fromUtf8("œuf"), QString::fromUtf8("€")}}, {1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Read r = readAll(c.bytes);
        EXPECT_FALSE(r.unterminated);
        EXPECT_EQ(r.rows, c.rows);
        EXPECT_EQ(r.lines, c.lines);
        for (rt::csv::Fault f : r.faults)
            EXPECT_EQ(f, rt::csv::Fault::None);
    }
}

TEST(CsvReader, AFaultyRecordIsReportedAndTheNextOnesStillRead)
{
    struct Faulty {
        const char *name;
        QByteArray bytes;
        rt::csv::Fault fault;
    };
    const Faulty cases[] = {
        {"text after a closing quote", "ok,1\n\"ab\"c,2\nok,3\n", rt::csv::Fault::TextAfterQuote},
        {"undefined byte", "ok,1\nx\x81y,2\nok,3\n", rt::csv::Fault::UndefinedByte},
        {"undefined byte in quotes", "ok,1\n\"x\x9D\",2\nok,3\n", rt::csv::Fault::UndefinedByte},
    };
    for (const Faulty &c : cases) {
        SCOPED_TRACE(c.name);
        const Read r = readAll(c.bytes);
        ASSERT_EQ(r.rows.size(), 3);
        EXPECT_EQ(r.faults, (QList<rt::csv::Fault>{rt::csv::Fault::None, c.fault, rt::csv::Fault::None}));
        EXPECT_EQ(r.lines, (QList<qint64>{1, 2, 3}));
        EXPECT_EQ(r.rows[2], (QStringList{"ok", "3"}));
        EXPECT_FALSE(rt::csv::faultText(c.fault).isEmpty());
    }
}

TEST(CsvReader, AnUnterminatedQuoteEndsTheReadingWithItsLine)
{
    const Read r = readAll("a,b\nc,\"open\nmore,lines\n");
    EXPECT_EQ(r.rows, (QList<QStringList>{{"a", "b"}}));
    EXPECT_TRUE(r.unterminated);
    EXPECT_EQ(r.unterminatedLine, 2);
}

TEST(CsvReader, TheOffsetFollowsTheRecords)
{
    // row.end is the byte offset just past a record's line end: the first line with its CR LF is
    // six bytes, so it ends at 6 and the last record at the size of the data.
    const QByteArray bytes = "ab,c\r\nde\n";
    rt::csv::Reader reader(bytes);
    rt::csv::Row row;
    ASSERT_TRUE(reader.next(row));
    EXPECT_EQ(row.end, 6);
    ASSERT_TRUE(reader.next(row));
    EXPECT_EQ(row.end, bytes.size());
    EXPECT_FALSE(reader.next(row));
}

// A file's bytes are UTF-8 when they are valid UTF-8, Windows-1252 otherwise;
// read as UTF-8 a byte-order mark is skipped and a character the files
// cannot store is the record's fault.
TEST(CsvReader, Utf8WithOrWithoutAMarkAndWindows1252Otherwise)
{
    using rt::csv::Encoding;
    using rt::csv::Fault;
    struct Detected {
        const char *name;
        QByteArray bytes;
        Encoding encoding;
    };
    // ASCII counts as UTF-8; any invalid sequence, whether cut short, overlong, a surrogate or a
    // stray continuation byte, sends the whole data to Windows-1252.
    const Detected detected[] = {
        {"ASCII", "a,b\n", Encoding::Utf8},
        {"UTF-8", "M\xC3\xBCller,\xE2\x82\xAC\n", Encoding::Utf8},
        {"UTF-8 with its mark", "\xEF\xBB\xBF\"SZ\",1\n", Encoding::Utf8},
        {"Windows-1252", "M\xFCller,\x80\n", Encoding::Windows1252},
        {"a lead byte cut short", "ab\xC3", Encoding::Windows1252},
        {"an overlong form", "\xC0\xAF", Encoding::Windows1252},
        {"a surrogate", "\xED\xA0\x80", Encoding::Windows1252},
        {"a stray continuation", "a\x80" "b", Encoding::Windows1252},
    };
    for (const Detected &d : detected)
        EXPECT_EQ(rt::csv::detectEncoding(d.bytes), d.encoding) << d.name;

    // Read as UTF-8, the leading mark is skipped rather than joined to the first field, and
    // characters that have a Windows-1252 byte raise no fault.
    const Read mark = readAll("\xEF\xBB\xBF\"SZ\",\"M\xC3\xBCller\"\nx,\xC5\x92uvre \xE2\x82\xAC\n", Encoding::Utf8);
    EXPECT_EQ(mark.rows, (QList<QStringList>{{"SZ", QString::fromUtf8("Müller")}, {"x", QString::fromUtf8("Œuvre €")}}));
    EXPECT_EQ(mark.faults, (QList<Fault>{Fault::None, Fault::None}));
    EXPECT_EQ(mark.lines, (QList<qint64>{1, 2}));

    // "Ł" and a character beyond the 16-bit plane have no Windows-1252 byte.
    const Read outside = readAll("ok,1\n\xC5\x81ukasz,2\n\"\xF0\x9F\x90\x95\",3\nok,4\n", Encoding::Utf8);
    EXPECT_EQ(outside.faults, (QList<Fault>{Fault::None, Fault::OutsideWindows1252, Fault::OutsideWindows1252, Fault::None}));
    EXPECT_EQ(outside.lines, (QList<qint64>{1, 2, 3, 4}));
    EXPECT_FALSE(rt::csv::faultText(Fault::OutsideWindows1252).isEmpty());

    // Read as Windows-1252 the mark is three characters of the first field.
    EXPECT_EQ(readAll("\xEF\xBB\xBF" "a\n").rows, (QList<QStringList>{{QString::fromUtf8("ï»¿a")}}));
}
