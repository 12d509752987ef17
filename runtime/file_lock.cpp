/*
 * Holds a whole-file write lock through one open file description in a move-only Held object.
 * take() opens or creates the file and tries the lock without waiting. Once it holds the lock, it
 * replaces the file's text with the caller's note; when another description holds it, it reads
 * that holder's note instead. release(), run by the destructor and before a move assignment,
 * empties the note and closes the descriptor, which frees the lock.
 */
#include "runtime/file_lock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace rt::filelock {

bool lockWhole(int fd)
{
    // Zero-initialised, the start and length are both zero, so the lock covers the whole file
    // however far it grows.
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

namespace {

// The file's text from its start (a note is short).
QByteArray readNote(int fd)
{
    char buffer[4096];
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
    return n > 0 ? QByteArray(buffer, qsizetype(n)) : QByteArray();
}

QString failure(const QString &path, int error)
{
    return QStringLiteral("Le fichier de verrou %1 ne peut être créé ou verrouillé : %2")
        .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

Held::~Held() { release(); }

// The source is left with fd_ at -1, so its destructor no longer truncates or closes the file now
// owned here.
Held::Held(Held &&other) noexcept
    : fd_(std::exchange(other.fd_, -1)), busy_(other.busy_), holderNote_(std::move(other.holderNote_)),
      error_(std::move(other.error_))
{
}

Held &Held::operator=(Held &&other) noexcept
{
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        busy_ = other.busy_;
        holderNote_ = std::move(other.holderNote_);
        error_ = std::move(other.error_);
    }
    return *this;
}

Held Held::take(const QString &path, const QByteArray &note)
{
    Held h;
    // Opened without truncating: the file may be the holder's, note and all.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        h.error_ = failure(path, errno);
        return h;
    }
    if (!lockWhole(fd)) {
        const int error = errno;
        // Either value means another description holds a conflicting lock. The file is not ours,
        // so only its note is read before closing.
        if (error == EAGAIN || error == EACCES) {
            h.busy_ = true;
            h.holderNote_ = readNote(fd);
        } else {
            h.error_ = failure(path, error);
        }
        ::close(fd);
        return h;
    }
    // A note that cannot be written only leaves the holder unnamed.
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, note.constData(), size_t(note.size()), 0) < 0)
        (void)::ftruncate(fd, 0);
    h.fd_ = fd;
    return h;
}

void Held::release()
{
    if (fd_ < 0)
        return;
    (void)::ftruncate(fd_, 0);
    ::close(fd_);
    fd_ = -1;
}

} // namespace rt::filelock
