/*
 * Builds a per-user lock file path from a program name and takes that file with QLockFile without
 * waiting. The program-wide lock lives in a function-local static, so it is held until endUnique()
 * or the program ends. beginUnique() keeps a new lock only after acquire() succeeds, so a refused
 * attempt leaves a lock already held where it was.
 */
#include "runtime/instance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <unistd.h>

namespace rt::instance {

namespace {
QString lockFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // When the platform gives no runtime location, the temporary folder is used instead.
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

QString lockName(const QString &name)
{
    QString n;
    // Any character other than a letter, digit, dot, dash or underscore becomes an underscore, so
    // "ZEMBKENNEL.EXE" gives "zembkennel.exe-<uid>.lock".
    for (QChar c : name.toLower())
        n += (c.isLetterOrNumber() || c == '.' || c == '-' || c == '_') ? c : QChar('_');
    // The user's id keeps users apart even when they share the folder.
    return QStringLiteral("%1-%2.lock").arg(n).arg(uint(::getuid()));
}

std::unique_ptr<UniqueLock> &programLock()
{
    static std::unique_ptr<UniqueLock> lock;
    return lock;
}
} // namespace

UniqueLock::UniqueLock(const QString &name)
    : path_(QDir(lockFolder()).filePath(lockName(name))), lock_(std::make_unique<QLockFile>(path_))
{
    // Never by age: only a lock whose process is gone is stale.
    lock_->setStaleLockTime(0);
}

UniqueLock::~UniqueLock() { release(); }

bool UniqueLock::acquire()
{
    // A second acquire() on a held lock does not try again and simply reports true.
    if (!held_)
        held_ = lock_->tryLock(0);
    return held_;
}

void UniqueLock::release()
{
    if (held_)
        lock_->unlock();
    held_ = false;
}

bool beginUnique(const QString &name)
{
    auto lock = std::make_unique<UniqueLock>(name);
    if (!lock->acquire())
        return false;
    programLock() = std::move(lock);
    return true;
}

void endUnique() { programLock().reset(); }

} // namespace rt::instance
