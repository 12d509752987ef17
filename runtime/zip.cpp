/*
 * Writes and reads ZIP archives through libzip. Writer collects files and folders, keeps only its
 * first error, and touches the disk only at close, which either writes the archive or discards it.
 * verify and extractAll each open the archive read-only, stat every entry by index and stream each
 * file entry through readEntry. verify throws the data away, while extractAll writes it to a save
 * file under the target folder. isSafeEntryName checks the names both when they are added and when
 * they are extracted.
 */
#include "runtime/zip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <zip.h>

namespace rt::zip {

namespace {

// Text of the archive's last library error; empty when there is no archive to ask.
QString libError(::zip *za)
{
    return za ? QString::fromUtf8(zip_strerror(za)) : QString();
}

// zip_open reports a failure only as a code, with no archive to hold it, so the text is built from
// a temporary error structure that must then be released.
QString openError(int code)
{
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&e));
    zip_error_fini(&e);
    return text;
}

// Matched on the lower-cased last suffix, so both "Photo.JPG" and "x.tar.gz" count as compressed
// already.
bool compressedAlready(const QString &entryName)
{
    static const QStringList kinds = {"jpg", "jpeg", "png", "gif", "zip", "pdf", "7z", "gz", "mp4"};
    return kinds.contains(QFileInfo(entryName).suffix().toLower());
}

// Owns a read-only archive handle: zip_discard closes it without writing anything, and copying is
// deleted so the handle is released exactly once. When the open fails, get() is null and the
// reason is in *error.
class ReadArchive {
public:
    ReadArchive(const QString &path, QString *error)
    {
        int code = 0;
        za_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
        if (!za_ && error)
            *error = QStringLiteral("L'archive %1 est illisible : %2")
                         .arg(QDir::toNativeSeparators(path), openError(code));
    }
    ~ReadArchive()
    {
        if (za_)
            zip_discard(za_);
    }
    ReadArchive(const ReadArchive &) = delete;
    ReadArchive &operator=(const ReadArchive &) = delete;
    ::zip *get() const { return za_; }

private:
    ::zip *za_ = nullptr;
};

// Reads entry i to its end, handing each block to sink; the checksum is
// tested by the library at the end of the entry.
template <class Sink>
bool readEntry(::zip *za, zip_uint64_t i, qint64 expected, const Sink &sink, QString *error)
{
    zip_file_t *f = zip_fopen_index(za, i, 0);
    if (!f) {
        if (error)
            *error = libError(za);
        return false;
    }
    char buffer[1 << 16];
    qint64 total = 0;
    zip_int64_t n;
    bool ok = true;
    // A zero read marks the end of the entry and a negative one a library error; a block refused
    // by the sink stops the loop early.
    while ((n = zip_fread(f, buffer, sizeof buffer)) > 0) {
        total += n;
        if (!sink(buffer, n)) {
            ok = false;
            break;
        }
    }
    if (n < 0 && error)
        *error = QString::fromUtf8(zip_file_strerror(f));
    zip_fclose(f);
    // Success needs all three: the sink took every block, the read reached its end, and the byte
    // count equals the size passed in. A refusing sink or a size mismatch sets no error text.
    return ok && n == 0 && total == expected;
}

} // namespace

bool isSafeEntryName(const QString &name)
{
    // Examples: "/etc", "a\b" and "C:x" fail here or on the next test. "a/b/" passes once its one
    // trailing slash is chopped, while "a//b" and "a/../b" fail on an empty or ".." component.
    if (name.isEmpty() || name.startsWith('/') || name.contains('\\') || name.contains(QChar(0)))
        return false;
    if (name.size() > 1 && name.at(1) == ':')
        return false;
    QString n = name;
    if (n.endsWith('/'))
        n.chop(1);
    for (const QString &part : n.split('/'))
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    return true;
}

Writer::Writer(const QString &archivePath) : path_(archivePath)
{
    int code = 0;
    // When the open fails, archive_ stays null and error_ is set, so every later add or close
    // returns false without adding a message.
    archive_ = zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive_)
        error_ = QStringLiteral("Impossible de créer l'archive %1 : %2")
                     .arg(QDir::toNativeSeparators(archivePath), openError(code));
}

Writer::~Writer()
{
    if (archive_)
        zip_discard(archive_);
}

// Keeps only the first error, so error() names the step that failed first; returning false lets
// callers write return fail(...).
bool Writer::fail(const QString &text)
{
    if (error_.isEmpty())
        error_ = text;
    return false;
}

bool Writer::addFile(const QString &entryName, const QString &sourcePath)
{
    // After any failure, further adds are refused.
    if (!archive_ || !ok())
        return false;
    // A name ending with '/' would be a folder entry; folders go through addFolder.
    if (!isSafeEntryName(entryName) || entryName.endsWith('/'))
        return fail(QStringLiteral("Nom d'entrée refusé : %1").arg(entryName));
    zip_source_t *src = zip_source_file(archive_, QFile::encodeName(sourcePath).constData(), 0, -1);
    if (!src)
        return fail(QStringLiteral("Impossible de lire %1 : %2")
                        .arg(QDir::toNativeSeparators(sourcePath), libError(archive_)));
    const zip_int64_t index =
        zip_file_add(archive_, entryName.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // When zip_file_add fails the source still belongs to the caller, so it is freed here.
        zip_source_free(src);
        return fail(QStringLiteral("Impossible d'ajouter %1 : %2").arg(entryName, libError(archive_)));
    }
    if (compressedAlready(entryName))
        zip_set_file_compression(archive_, zip_uint64_t(index), ZIP_CM_STORE, 0);
    return true;
}

bool Writer::addFolder(const QString &entryName)
{
    if (!archive_ || !ok())
        return false;
    // The trailing slash is chopped so isSafeEntryName judges the components; zip_dir_add is given
    // the bare name.
    QString n = entryName;
    if (n.endsWith('/'))
        n.chop(1);
    if (!isSafeEntryName(n))
        return fail(QStringLiteral("Nom d'entrée refusé : %1").arg(entryName));
    if (zip_dir_add(archive_, n.toUtf8().constData(), ZIP_FL_ENC_UTF_8) < 0)
        return fail(QStringLiteral("Impossible d'ajouter %1 : %2").arg(entryName, libError(archive_)));
    return true;
}

bool Writer::close()
{
    if (!archive_)
        return false;
    // After any failed add the whole archive is dropped, rather than written with some entries
    // absent.
    if (!ok()) {
        zip_discard(archive_);
        archive_ = nullptr;
        return false;
    }
    // An archive with no entry is not written at all by the library: the
    // backup always holds its folders, so this only guards misuse.
    if (zip_get_num_entries(archive_, 0) == 0) {
        zip_discard(archive_);
        archive_ = nullptr;
        return fail(QStringLiteral("L'archive %1 serait vide.").arg(QDir::toNativeSeparators(path_)));
    }
    if (zip_close(archive_) != 0) {
        // When zip_close fails the library leaves the archive open; the message is read before
        // zip_discard frees it.
        const QString why = libError(archive_);
        zip_discard(archive_);
        archive_ = nullptr;
        return fail(QStringLiteral("Impossible d'écrire l'archive %1 : %2")
                        .arg(QDir::toNativeSeparators(path_), why));
    }
    archive_ = nullptr;
    return true;
}

std::optional<std::vector<Entry>> verify(const QString &archivePath, QString *error)
{
    ReadArchive a(archivePath, error);
    if (!a.get())
        return std::nullopt;
    std::vector<Entry> entries;
    const zip_int64_t count = zip_get_num_entries(a.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(a.get(), zip_uint64_t(i), 0, &st) != 0) {
            if (error)
                *error = libError(a.get());
            return std::nullopt;
        }
        Entry e{QString::fromUtf8(st.name), qint64(st.size)};
        if (!e.isFolder()) {
            QString why;
            // The sink ignores the data: reading each file entry to its end is what makes the
            // library test its checksum. Folder entries are listed but not read.
            if (!readEntry(a.get(), zip_uint64_t(i), e.size, [](const char *, zip_int64_t) { return true; },
                           &why)) {
                if (error)
                    *error = QStringLiteral("L'archive %1 est endommagée (%2) : %3")
                                 .arg(QDir::toNativeSeparators(archivePath), e.name, why);
                return std::nullopt;
            }
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

bool extractAll(const QString &archivePath, const QString &folder, QString *error)
{
    ReadArchive a(archivePath, error);
    if (!a.get())
        return false;
    const QDir root(folder);
    const zip_int64_t count = zip_get_num_entries(a.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(a.get(), zip_uint64_t(i), 0, &st) != 0) {
            if (error)
                *error = libError(a.get());
            return false;
        }
        const Entry e{QString::fromUtf8(st.name), qint64(st.size)};
        // Checked before the name is joined to the folder, so no entry can be written outside it.
        if (!isSafeEntryName(e.name)) {
            if (error)
                *error = QStringLiteral("L'archive contient un nom refusé : %1").arg(e.name);
            return false;
        }
        const QString target = root.filePath(e.name);
        if (e.isFolder()) {
            if (!QDir().mkpath(target)) {
                if (error)
                    *error = QStringLiteral("Impossible de créer le dossier %1").arg(QDir::toNativeSeparators(target));
                return false;
            }
            continue;
        }
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QSaveFile writes beside the target and replaces it only at commit, so a failed entry
        // leaves no partial file; entries extracted before the failure stay in place.
        QSaveFile out(target);
        QString why;
        if (!out.open(QIODevice::WriteOnly) ||
            !readEntry(a.get(), zip_uint64_t(i), e.size,
                       [&out](const char *data, zip_int64_t n) { return out.write(data, n) == n; }, &why) ||
            !out.commit()) {
            // readEntry sets no text when the file refuses a block, so the save file's own error
            // is shown in that case.
            if (error)
                *error = QStringLiteral("Impossible d'extraire %1 : %2")
                             .arg(e.name, why.isEmpty() ? out.errorString() : why);
            return false;
        }
    }
    return true;
}

} // namespace rt::zip
