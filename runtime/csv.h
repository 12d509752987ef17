#pragma once
// The one reader of the comma-separated files the suite takes in (the
// stud-book export, the accounting imports): records of fields separated by
// commas, a field in double quotes may hold commas, line breaks and doubled
// quotes; lines end in LF or CRLF, the last one may have no end. Bytes are
// Windows-1252 and are decoded as such.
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
#include <QString>
#include <QStringList>

namespace rt::csv {

enum class Fault {
    None,
    TextAfterQuote, // a quoted field followed by something other than a comma or a line end
    UndefinedByte,  // a byte that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D)
};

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
    explicit Reader(const QByteArray &bytes);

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
    qint64 pos_ = 0;
    qint64 line_ = 1;
    qint64 unterminatedLine_ = 0;
};

} // namespace rt::csv
