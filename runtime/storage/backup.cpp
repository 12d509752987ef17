#include "runtime/storage/backup.h"

#include "runtime/storage/connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace rt::db {

namespace {

QString name(const QString &path) { return QDir::toNativeSeparators(QFileInfo(path).fileName()); }

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// How long a copy waits for a writer of another connection to let go: a
// backup is worth a longer wait than an ordinary read.
constexpr int kCopyLockWaitMs = 5 * kLockWaitMs;

// Retries every millisecond: a reader finds the short gaps between the
// commits of a busy writer.
int waitForLock(void *clock, int)
{
    if (static_cast<QElapsedTimer *>(clock)->elapsed() > kCopyLockWaitMs)
        return 0;
    QThread::usleep(1000);
    return 1;
}

// A connection of its own on one file, closed with the object.
class Db {
public:
    Db(const QString &path, int flags)
    {
        rc_ = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr);
        if (db_) {
            sqlite3_extended_result_codes(db_, 1);
            clock_.start();
            sqlite3_busy_handler(db_, &waitForLock, &clock_);
            registerCollation(db_);
        }
    }
    ~Db() { sqlite3_close(db_); }
    Db(const Db &) = delete;
    Db &operator=(const Db &) = delete;

    bool ok() const { return rc_ == SQLITE_OK; }
    sqlite3 *handle() const { return db_; }
    QString message() const
    {
        return db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc_));
    }
    bool exec(const char *sql)
    {
        rc_ = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        return rc_ == SQLITE_OK;
    }
    // The first column of the first row of a query, or a null string.
    QString value(const char *sql)
    {
        sqlite3_stmt *s = nullptr;
        QString out;
        rc_ = sqlite3_prepare_v2(db_, sql, -1, &s, nullptr);
        if (rc_ == SQLITE_OK) {
            rc_ = sqlite3_step(s);
            if (rc_ == SQLITE_ROW) {
                out = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
                if (out.isNull())
                    out = QStringLiteral("");
                rc_ = SQLITE_OK;
            } else if (rc_ == SQLITE_DONE) {
                rc_ = SQLITE_OK;
            }
        }
        sqlite3_finalize(s);
        return out;
    }

private:
    sqlite3 *db_ = nullptr;
    int rc_ = SQLITE_OK;
    QElapsedTimer clock_;
};

// Copies the bytes of one open file into another, by the kernel when it can.
bool copyFd(int in, int out)
{
    bool kernel = true;
    for (;;) {
        if (kernel) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
            if (n == 0)
                return true;
            if (n > 0)
                continue;
            if (errno == EINTR)
                continue;
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
                return false;
            kernel = false; // not between these files: plain reads and writes
        }
        char buffer[1 << 16];
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, size_t(n - done));
            if (w < 0 && errno != EINTR)
                return false;
            done += std::max<ssize_t>(w, 0);
        }
    }
}

QString temporaryBeside(const QString &to) { return to + QStringLiteral(".zkcopie"); }

// Puts a finished temporary file in place of `to`.
bool moveIntoPlace(const QString &tmp, const QString &to, QString *error)
{
    if (::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(to).constData()) != 0) {
        QFile::remove(tmp);
        setError(error, QStringLiteral("Impossible de remplacer %1 : %2")
                            .arg(QDir::toNativeSeparators(to), QString::fromLocal8Bit(strerror(errno))));
        return false;
    }
    return true;
}

// Copies the bytes of `from` into the temporary file of `to`.
bool copyBytesToTemporary(const QString &from, const QString &tmp, QString *error)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        setError(error, QStringLiteral("Impossible de lire %1 : %2")
                            .arg(QDir::toNativeSeparators(from), QString::fromLocal8Bit(strerror(errno))));
        return false;
    }
    const int out = ::open(QFile::encodeName(tmp).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        setError(error, QStringLiteral("Impossible d'écrire %1 : %2")
                            .arg(QDir::toNativeSeparators(tmp), QString::fromLocal8Bit(strerror(errno))));
        ::close(in);
        return false;
    }
    const bool ok = copyFd(in, out);
    const int savedErrno = errno;
    ::close(in);
    if (::close(out) != 0 || !ok) {
        QFile::remove(tmp);
        setError(error, QStringLiteral("Copie de %1 interrompue : %2")
                            .arg(name(from), QString::fromLocal8Bit(strerror(ok ? errno : savedErrno))));
        return false;
    }
    return true;
}

bool checkSource(const QString &from, QString *error)
{
    if (QFileInfo(from).isFile())
        return true;
    setError(error, QStringLiteral("Le fichier %1 n'existe pas.").arg(QDir::toNativeSeparators(from)));
    return false;
}

// Runs a backup from one connection into another to the end, waiting on
// locks as the layer does; SQLITE_DONE when complete.
int runBackup(sqlite3 *dst, sqlite3 *src)
{
    sqlite3_backup *b = sqlite3_backup_init(dst, "main", src, "main");
    if (!b)
        return sqlite3_errcode(dst);
    QElapsedTimer clock;
    clock.start();
    int rc;
    while ((rc = sqlite3_backup_step(b, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        if (clock.elapsed() > kCopyLockWaitMs)
            break;
        QThread::usleep(1000);
    }
    const int finish = sqlite3_backup_finish(b);
    return rc == SQLITE_DONE ? (finish == SQLITE_OK ? SQLITE_DONE : finish) : rc;
}

} // namespace

bool isContainerFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

bool copyConsistent(const QString &from, const QString &to, QString *error)
{
    if (!checkSource(from, error))
        return false;
    const QString tmp = temporaryBeside(to);
    if (!isContainerFile(from))
        return copyBytesToTemporary(from, tmp, error) && moveIntoPlace(tmp, to, error);

    // Read-write, so that a write interrupted by a crash (a hot journal) is
    // rolled back before the copy; nothing else is written.
    Db src(from, SQLITE_OPEN_READWRITE);
    if (!src.ok()) {
        setError(error, QStringLiteral("Impossible d'ouvrir %1 : %2").arg(name(from), src.message()));
        return false;
    }
    // The read transaction's shared lock keeps every writer out of the file
    // (rollback journal: a writer needs the exclusive lock to write it).
    if (!src.exec("BEGIN") || src.value("SELECT count(*) FROM sqlite_master").isNull()) {
        setError(error, QStringLiteral("Impossible de lire %1 : %2").arg(name(from), src.message()));
        return false;
    }
    if (src.value("PRAGMA journal_mode").compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0) {
        src.exec("COMMIT");
        return copyWithBackupApi(from, to, error);
    }
    const bool copied = copyBytesToTemporary(from, tmp, error);
    src.exec("COMMIT");
    return copied && moveIntoPlace(tmp, to, error);
}

bool copyWithBackupApi(const QString &from, const QString &to, QString *error)
{
    if (!checkSource(from, error))
        return false;
    const QString tmp = temporaryBeside(to);
    QFile::remove(tmp);
    int rc;
    QString why;
    {
        Db src(from, SQLITE_OPEN_READWRITE);
        Db dst(tmp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        if (!src.ok() || !dst.ok()) {
            setError(error, QStringLiteral("Impossible d'ouvrir %1 : %2")
                                .arg(name(src.ok() ? tmp : from), src.ok() ? dst.message() : src.message()));
            QFile::remove(tmp);
            return false;
        }
        // A new file nobody else sees until it is renamed: no journal needed.
        dst.exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF");
        rc = runBackup(dst.handle(), src.handle());
        if (rc != SQLITE_DONE)
            why = QString::fromUtf8(sqlite3_errstr(rc));
    }
    if (rc != SQLITE_DONE) {
        QFile::remove(tmp);
        setError(error, QStringLiteral("Copie de %1 impossible : %2").arg(name(from), why));
        return false;
    }
    return moveIntoPlace(tmp, to, error);
}

bool restoreOver(const QString &from, const QString &to, QString *error)
{
    if (!checkSource(from, error))
        return false;
    if (!isContainerFile(from)) {
        const QString tmp = temporaryBeside(to);
        return copyBytesToTemporary(from, tmp, error) && moveIntoPlace(tmp, to, error);
    }
    // Nothing sound to write into: a new file takes its place.
    if (!QFileInfo(to).isFile() || !isContainerFile(to) || !checkContainer(to).isEmpty())
        return copyWithBackupApi(from, to, error);

    int rc;
    QString why;
    {
        Db src(from, SQLITE_OPEN_READWRITE);
        Db dst(to, SQLITE_OPEN_READWRITE);
        if (!src.ok() || !dst.ok()) {
            setError(error, QStringLiteral("Impossible d'ouvrir %1 : %2")
                                .arg(name(src.ok() ? to : from), src.ok() ? dst.message() : src.message()));
            return false;
        }
        rc = runBackup(dst.handle(), src.handle());
        if (rc != SQLITE_DONE)
            why = QString::fromUtf8(sqlite3_errstr(rc));
    }
    if (rc != SQLITE_DONE) {
        setError(error, QStringLiteral("Restauration de %1 impossible : %2").arg(name(to), why));
        return false;
    }
    return true;
}

QString checkContainer(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return QStringLiteral("Le fichier %1 n'existe pas.").arg(name(path));
    if (!isContainerFile(path))
        return QStringLiteral("%1 n'est pas un fichier de données.").arg(name(path));
    Db db(path, SQLITE_OPEN_READONLY);
    if (!db.ok())
        return QStringLiteral("Impossible d'ouvrir %1 : %2").arg(name(path), db.message());
    const QString check = db.value("PRAGMA quick_check");
    if (check != QLatin1String("ok"))
        return QStringLiteral("Le fichier %1 est endommagé : %2")
            .arg(name(path), check.isNull() ? db.message() : check);
    if (db.value("SELECT count(*) FROM zk_tables").isNull())
        return QStringLiteral("%1 n'est pas un fichier de données du programme.").arg(name(path));
    return {};
}

} // namespace rt::db
