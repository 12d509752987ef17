#pragma once
// Comma-separated files as the spreadsheet exports and imports write them:
// Windows-1252, every value double-quoted with its inner quotes doubled and
// its trailing blanks removed, values separated by commas, each line ended
// by CR LF.
//
//   rt::csv::Writer w;
//   if (!w.open(path)) show(w.errorText());
//   w.add({"Nom", "Sexe"});        // kept in memory
//   w.flush();                     // written to the file; false on failure
#include <QByteArray>
#include <QFile>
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
    QFile file_;
    QByteArray pending_;
    QString error_;
};

} // namespace rt::csv
