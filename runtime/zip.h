#pragma once
// ZIP archives written and read in-process (libzip): the backup of the data
// folders and its restore. Entry names use '/' and never climb out of the
// folder they are extracted into.
//
//   rt::zip::Writer w(archive);
//   w.addFile("Fichiers/Reprod.tps", snapshotPath);
//   if (!w.close()) report(w.error());
//   auto entries = rt::zip::verify(archive, &why);   // every byte read back
#include <QString>
#include <optional>
#include <vector>

struct zip;

namespace rt::zip {

struct Entry {
    QString name; // '/' separators; a folder's name ends with '/'
    qint64 size = 0;
    bool isFolder() const { return name.endsWith('/'); }
};

// A name an archive may hold: relative, '/' separators, no empty, "." or
// ".." component, no drive letter, no backslash.
bool isSafeEntryName(const QString &name);

class Writer {
public:
    // The archive is written at close(), replacing any file of that name;
    // until then nothing on disk changes.
    explicit Writer(const QString &archivePath);
    ~Writer(); // without a successful close() nothing is written
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    bool ok() const { return error_.isEmpty(); }
    const QString &error() const { return error_; }

    // The file is read at close(): it must stay in place until then. Files
    // that are compressed already (pictures, archives, PDF) are stored.
    bool addFile(const QString &entryName, const QString &sourcePath);
    bool addFolder(const QString &entryName);
    // Writes the archive; false and error() when it could not be written
    // (nothing is left at the archive's path then, or the previous file).
    bool close();

private:
    bool fail(const QString &text);
    ::zip *archive_ = nullptr;
    QString path_;
    QString error_;
};

// Opens the archive, checks its structure and reads every entry to its end
// (sizes and checksums): the entries, or nothing and *error when anything is
// wrong.
std::optional<std::vector<Entry>> verify(const QString &archivePath, QString *error = nullptr);

// Extracts every entry into `folder` (created when missing): false and
// *error at the first failure, or at an entry whose name is not safe.
bool extractAll(const QString &archivePath, const QString &folder, QString *error = nullptr);

} // namespace rt::zip
