#pragma once
// A write lock over a whole file, held through one open file description
// (fcntl F_OFD_SETLK): no other description can take it meanwhile, in
// another process, in another program sharing the folder, or in this
// process (a second open of the same file is another description). The
// system lets it go when the process ends, however it ends (killed,
// crashed), so a lock whose holder died is free: no age to guess, no
// process number to look up on a computer that may be another one.
//
// The lock file is never removed: a file removed while another program has
// it open could be locked by both that program and a third one making it
// afresh.
#include <QByteArray>
#include <QString>

namespace rt::filelock {

// Takes the write lock over the whole of the open file `fd`: false when
// another description holds it.
bool lockWhole(int fd);

// A file locked for as long as the object lives (or until release()), whose
// text says who holds it, for those who find it taken.
class Held {
public:
    Held() = default;
    ~Held();
    Held(Held &&other) noexcept;
    Held &operator=(Held &&other) noexcept;
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;

    // Opens `path` (made when missing) and locks it; once locked, the
    // file's text becomes `note`. When another description holds it, busy()
    // and the holder's note; when the file cannot be made or locked,
    // error().
    static Held take(const QString &path, const QByteArray &note);

    bool held() const { return fd_ >= 0; }
    bool busy() const { return busy_; }
    // The note of the one holding it (empty when it was still writing it).
    QByteArray holderNote() const { return holderNote_; }
    // Why neither held nor busy, in French, the file named.
    QString error() const { return error_; }

    // Empties the note and lets the lock go.
    void release();

private:
    int fd_ = -1;
    bool busy_ = false;
    QByteArray holderNote_;
    QString error_;
};

} // namespace rt::filelock
