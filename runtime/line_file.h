#pragma once
// A text file written line by line, as the system's script and text files
// are: Windows-1252, each line without its trailing blanks and ended by
// carriage return and line feed. The lines go to a temporary file beside the
// target, which replaces the target only when commit() succeeds: a run that
// fails or is abandoned leaves the previous file as it was.
//
//   rt::LineFile f(rt::paths::resolve("Maquette_SiteWeb\\sql\\lignes.php"));
//   if (!f.open()) ... f.errorText();
//   f.write("<?php"); ...
//   if (!f.commit()) ... f.errorText();
#include <QString>
#include <memory>

class QSaveFile;

namespace rt {

class LineFile {
public:
    explicit LineFile(QString target);
    ~LineFile(); // without commit(), the temporary file goes and the target stays
    LineFile(const LineFile &) = delete;
    LineFile &operator=(const LineFile &) = delete;

    // Creates the temporary file beside the target (its folder must exist).
    bool open();
    // Appends one line. A line may hold line breaks of its own (a memo);
    // only its end loses its blanks. False once anything failed: a write
    // error, or a character outside Windows-1252 (nothing of the line is
    // written then).
    bool write(const QString &line);
    // Writes the file out and puts it in place of the target.
    bool commit();

    bool failed() const { return !error_.isEmpty(); }
    // Why it failed, in French, naming the file.
    QString errorText() const { return error_; }
    const QString &target() const { return target_; }
    qint64 lines() const { return lines_; }

private:
    bool fail(const QString &why);

    QString target_;
    std::unique_ptr<QSaveFile> file_;
    QString error_;
    qint64 lines_ = 0;
};

} // namespace rt
