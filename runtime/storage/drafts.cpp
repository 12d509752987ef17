#include "runtime/storage/drafts.h"

#include "runtime/file_lock.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <fcntl.h>
#include <unistd.h>

namespace rt::db::drafts {

namespace {

struct Owner {
    QMutex mutex;
    QString token;
    QHash<QString, int> locks; // folder -> descriptor holding the lock
};

Owner &owner()
{
    static Owner o;
    return o;
}

QString newToken()
{
    return QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, u'0');
}

bool plainToken(const QString &token)
{
    if (token.isEmpty() || token.size() > 32)
        return false;
    for (QChar c : token)
        if (!c.isDigit() && (c < u'a' || c > u'f'))
            return false;
    return true;
}

} // namespace

QString lockFileName(const QString &token) { return token + QStringLiteral(".zkbrouillon"); }

QString ownerToken()
{
    Owner &o = owner();
    QMutexLocker lock(&o.mutex);
    if (o.token.isEmpty())
        o.token = newToken();
    return o.token;
}

bool holdOwnerLock(const QString &folder)
{
    const QString token = ownerToken();
    Owner &o = owner();
    QMutexLocker lock(&o.mutex);
    if (o.locks.contains(folder))
        return true;
    // Locked under a passing name and then renamed: whoever finds the file
    // under the owner's name finds it locked.
    const QString path = QDir(folder).filePath(lockFileName(token));
    const QString passing = path + QStringLiteral(".tmp");
    const int fd = ::open(QFile::encodeName(passing).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    if (!rt::filelock::lockWhole(fd) ||
        ::rename(QFile::encodeName(passing).constData(), QFile::encodeName(path).constData()) != 0) {
        ::close(fd);
        QFile::remove(passing);
        return false;
    }
    o.locks.insert(folder, fd);
    lock.unlock();
    // The lock files of programs that ended: a missing file says the same
    // as a free lock, so they need not stay.
    for (const QString &f : QDir(folder).entryList({QStringLiteral("*.zkbrouillon")}, QDir::Files))
        forgetOwner(folder, f.chopped(int(sizeof(".zkbrouillon")) - 1));
    return true;
}

bool ownerRunning(const QString &folder, const QString &token)
{
    if (token == ownerToken())
        return true;
    if (!plainToken(token))
        return false; // no program writes such a token
    const int fd = ::open(QFile::encodeName(QDir(folder).filePath(lockFileName(token))).constData(),
                          O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return errno != ENOENT; // a file that cannot be read is taken as held
    const bool free = rt::filelock::lockWhole(fd);
    ::close(fd); // lets the lock just taken go with the description
    return !free;
}

bool othersRunning(const QString &folder)
{
    const QString own = ownerToken();
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.zkbrouillon")}, QDir::Files);
    for (const QString &f : files) {
        const QString token = f.chopped(int(sizeof(".zkbrouillon")) - 1);
        if (token != own && ownerRunning(folder, token))
            return true;
    }
    return false;
}

void forgetOwner(const QString &folder, const QString &token)
{
    if (token != ownerToken() && plainToken(token) && !ownerRunning(folder, token))
        QFile::remove(QDir(folder).filePath(lockFileName(token)));
}

void endThisOwner()
{
    Owner &o = owner();
    QMutexLocker lock(&o.mutex);
    for (auto it = o.locks.begin(); it != o.locks.end(); ++it)
        ::close(it.value());
    o.locks.clear();
    o.token = newToken();
}

} // namespace rt::db::drafts
