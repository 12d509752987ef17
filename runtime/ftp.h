#pragma once
// File transfers with an FTP server through libcurl: upload, download and
// name listing of one remote folder. The account and password go to the
// library only (never into a URL, a file or a log); every folder and file
// name is one plain name, percent-encoded into the URL, so a name from the
// data can never reach another folder or add a command.
//
// A session may be used from a worker thread; one session, one thread. A
// stop request given to the session ends the operation under way at once
// (another thread asks it) and refuses the next ones.
#include <QString>
#include <QStringList>

#include <memory>

namespace rt {
class StopRequest;
}

namespace rt::ftp {

struct Server {
    QString host;
    int port = 21;
    QString user;
    QString password;
    // Seconds allowed to reach the server and get its greeting: a server
    // that cannot be reached is given up after that.
    int connectTimeout = 15;
};

// Result::code of an operation ended by the stop request.
constexpr int kStopped = -2;

struct Result {
    int code = 0;    // 0 done; libcurl's code; -1 a name refused before sending; kStopped
    QString message; // in French, what failed; empty when done
    bool ok() const { return code == 0; }
    bool stopped() const { return code == kStopped; }
};

// Folders are given from the account's root, one plain name each.
class Session {
public:
    explicit Session(const Server &server, std::shared_ptr<StopRequest> stop = {});
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // Sends a local file as `name` into the folder; createFolders makes the
    // missing folders of the path first.
    Result upload(const QStringList &folders, const QString &name, const QString &localPath,
                  bool createFolders);
    // Fetches `name` of the folder into localPath (created or replaced).
    Result download(const QStringList &folders, const QString &name, const QString &localPath);
    // The names in the folder (files and folders alike, without "." and "..").
    Result list(const QStringList &folders, QStringList *names);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// True when name can be one element of a remote path: not empty, not "." or
// "..", no '/' or '\\', no control character.
bool isPlainRemoteName(const QString &name);

} // namespace rt::ftp
