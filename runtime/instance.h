#pragma once
// One running instance per user and program. The lock is a file in the
// user's runtime folder that names the process holding it; a lock left by a
// program that crashed names a process that no longer runs and is taken over.
#include <QString>
#include <memory>

class QLockFile;

namespace rt::instance {

class UniqueLock {
public:
    // name: the program's name ("ZEMBKENNEL.EXE"), any case.
    explicit UniqueLock(const QString &name);
    ~UniqueLock();
    UniqueLock(const UniqueLock &) = delete;
    UniqueLock &operator=(const UniqueLock &) = delete;

    // True when this object now holds the lock (no other live instance does).
    bool acquire();
    void release();
    bool held() const { return held_; }
    QString path() const { return path_; }

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
    bool held_ = false;
};

// The program's own lock, held until the program ends: false when another
// instance of name already runs for this user.
bool beginUnique(const QString &name);
// Lets the lock go before the end (tests, hand-over to a second program).
void endUnique();

} // namespace rt::instance
