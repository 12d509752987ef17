#pragma once
// Comma-separated files. The writer writes them as the spreadsheet exports
// and imports expect them:
// Windows-1252, every value double-quoted with its inner quotes doubled and
// its trailing blanks removed, values separated by commas, each line ended
// by CR LF.
//
//   rt::csv::Writer w;
//   if (!w.open(path)) show(w.errorText());
//   w.add({"Nom", "Sexe"});        // kept in memory
//   w.flush();                     // written to the file; false on failure
//
// The one reader of the comma-separated files the suite takes in (the
// stud-book export, the accounting imports): records of fields separated by
// commas, a field in double quotes may hold commas, line breaks and doubled
// quotes; lines end in LF or CRLF, the last one may have no end. Bytes are
// decoded as Windows-1252, or as UTF-8 when the reader is told so (a
// byte-order mark at the start is then skipped); detectEncoding() tells
// which a file's bytes are.
//
// A record that breaks the format is not the end of the file: it is read to
// its line end and handed out with the reason, so the caller can report it
// with its line number and go on. Only a quote that never closes ends the
// reading, since nothing after it can be told apart.
//
//   rt::csv::Reader reader(bytes);
//   rt::csv::Row row;
//   while (reader.next(row)) { if (row.fault) ...; use row.fields; }
//   if (reader.unterminated()) ...
#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringList>

namespace rt::csv {

// One line, CR LF included. A character outside Windows-1252 is written as
// '?' (*ok false when given).
QByteArray line(const QStringList &values, bool *ok = nullptr);

class Writer {
public:
    // Creates the file anew (an existing one is emptied): false when it
    // cannot be written, errorText() says why in French.
    bool open(const QString &path);
    // Opens the file to add lines at its end, creating it when missing.
    bool append(const QString &path);
    // Writes into a temporary file beside `path` that takes its place only
    // at commit(): a failed or abandoned write keeps the previous file.
    bool openReplacing(const QString &path);
    // The lines kept written out and the file put in place; false (and
    // errorText()) when it could not be.
    bool commit();
    // The line is kept until flush().
    void add(const QStringList &values) { pending_ += line(values); }
    // The lines kept so far, appended to the file and dropped: false when
    // the file refused them (errorText()).
    bool flush();
    // Drops the lines kept since the last flush.
    void discard() { pending_.clear(); }
    void close();
    const QString &errorText() const { return error_; }
    QString path() const { return file_.fileName(); }

private:
    bool openMode(const QString &path, QIODevice::OpenMode mode);

    QFile file_;
    QSaveFile replacing_;
    QIODevice *device_ = &file_;
    QByteArray pending_;
    QString error_;
};

enum class Fault {
    None,
    TextAfterQuote, // a quoted field followed by something other than a comma or a line end
    UndefinedByte,  // a byte that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D)
    OutsideWindows1252, // UTF-8 text with a character the files cannot store
};

enum class Encoding { Windows1252, Utf8 };

// UTF-8 when the bytes are valid UTF-8 (with or without a byte-order mark;
// plain ASCII is), Windows-1252 otherwise.
Encoding detectEncoding(const QByteArray &bytes);

struct Row {
    QStringList fields;
    qint64 line = 0;     // the number of the record's first line, from 1
    qint64 end = 0;      // the offset just past the record (its line end included)
    Fault fault = Fault::None;
    qint64 faultLine = 0; // the line where the fault stands
};

// The reason in French, for reports ("texte après un guillemet fermant").
QString faultText(Fault fault);

class Reader {
public:
    // The bytes must live as long as the reader.
    explicit Reader(const QByteArray &bytes, Encoding encoding = Encoding::Windows1252);

    // The next record; false at the end of the bytes or at an unterminated
    // quote (unterminated() then tells, with the line where it opened).
    bool next(Row &row);

    bool unterminated() const { return unterminatedLine_ > 0; }
    qint64 unterminatedLine() const { return unterminatedLine_; }
    qint64 offset() const { return pos_; }
    qint64 size() const { return size_; }

private:
    const char *data_;
    qint64 size_;
    Encoding encoding_;
    qint64 pos_ = 0;
    qint64 line_ = 1;
    qint64 unterminatedLine_ = 0;
};

} // namespace rt::csv
