#pragma once
// A real FTP server on loopback for the transfer tests: pyftpdlib
// (python3-pyftpdlib), started on a free port over a home folder with one
// account, stopped with the object.
#include <QProcess>
#include <QString>

namespace testsupport {

class FtpServer {
public:
    FtpServer(const QString &home, const QString &user, const QString &password);
    ~FtpServer();
    FtpServer(const FtpServer &) = delete;
    FtpServer &operator=(const FtpServer &) = delete;

    int port() const { return port_; }
    // What the server said on its error output (why it did not start).
    QString errors();

private:
    QProcess process_;
    int port_ = 0;
};

} // namespace testsupport
