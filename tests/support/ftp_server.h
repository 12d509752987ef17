#pragma once
// A real FTP server on loopback for the transfer tests: pyftpdlib
// (python3-pyftpdlib, python3-openssl for TLS), started on a free port over
// a home folder with one account, stopped with the object.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

struct FtpOptions {
    // Bytes the account may still write; past them every write fails as
    // a full disk does (the server answers 426). 0: no limit.
    qint64 quota = 0;
    // Explicit TLS offered (AUTH TLS) with a certificate of its own for
    // 127.0.0.1. A client may still log in in clear (events() tells it),
    // but its data must go encrypted.
    bool tls = false;
    // Bytes after which the server process dies at once, as a line that
    // drops: what arrived of the file under way stays as it is. 0: never.
    qint64 dropAfter = 0;
    // Bytes a second each upload is received at, as a slow line. 0: as
    // fast as it comes.
    int bytesPerSecond = 0;
    // With tls: each data connection's handshake is ended by the server
    // only half a second into the transfer, so TLS 1.3's session tickets
    // reach the client after it has sent the whole file.
    bool lateSessionTickets = false;
    // With tls: TLS 1.3 only, as a host that refuses every older version.
    bool tls13Only = false;
    // The form of LIST's answer: pyftpdlib's own (`ls -l`'s, the owner and
    // group by name, "Mar 05 14:22"); vsftpd's (the owner and group by
    // number, the names in order); ProFTPD's ("Mar  5 14:22", sent in
    // ASCII mode: each LF not after a CR goes as CR LF, those of a name
    // too); Windows' IIS ("03-05-24  02:22PM  1234 name", "<DIR>" for a
    // folder), which is not `ls -l`'s. Every name as it is on disk, a line
    // break in it included, as those servers list it.
    enum class Listing { Pyftpdlib, Vsftpd, ProFtpd, Iis };
    Listing listing = Listing::Pyftpdlib;
    // Names written as Pure-FTPd (1.0.50) writes them: a file stored (STOR,
    // APPE), renamed to (RNTO) or a folder made (MKD) under a name whose
    // control characters (anywhere) and leading and trailing spaces each
    // become '_' (" a.jpg" lands as "_a.jpg", "a<tab>b.jpg" as "a_b.jpg");
    // DELE, SIZE and the listing take names as they are.
    bool pureFtpdNames = false;
};

class FtpServer {
public:
    FtpServer(const QString &home, const QString &user, const QString &password, FtpOptions options = {});
    ~FtpServer();
    FtpServer(const FtpServer &) = delete;
    FtpServer &operator=(const FtpServer &) = delete;

    int port() const { return port_; }
    // What the server said on its error output (why it did not start).
    QString errors();
    // The certificate the TLS server presents (PEM file), to trust.
    QString certificate() const;
    // What the server saw, one line each, in order: "connexion" for each
    // connection, "recu <path from home>" for each file received whole,
    // "clair" for a login in clear, "tls" for a login over TLS.
    QStringList events() const;
    // Every command the server received, its verb alone ("USER", "LIST",
    // "STOR"...), in order.
    QStringList commands() const;
    // From now on, DELE of a name holding `part` is answered `reply`
    // ("{nom}" standing for the name), by default "550 Permission denied.",
    // as a host answers for a file the account may not remove; Pure-FTPd
    // answers "553 Prohibited file name: {nom}" for a name it does not take
    // (a '\\' in it). Empty `part`: every DELE the account's rights allow
    // goes again.
    void refuseDelete(const QString &part, const QString &reply = {});
    // From now on, RETR of a name holding `part` is answered "550
    // Permission denied.", as a host answers for a file the account may not
    // read; empty: every file may be fetched again.
    void refuseRetrieve(const QString &part);
    // From now on, STOR of a name holding `part` is answered `reply`
    // ("{nom}" standing for the name sent), as a host answers for a folder
    // the account may not write: vsftpd "553 Could not create file.",
    // Pure-FTPd "553 Can't open that file: Permission denied", ProFTPD
    // "550 {nom}: Permission denied". The data connection the client
    // opened for it is closed unused, and over TLS (for connections opened
    // from now on) a data connection's handshake waits for its transfer
    // command, as those servers do. Empty `part`: every STOR goes again.
    void refuseStore(const QString &part, const QString &reply = {});

private:
    // Writes the refusal `file` the server reads before each command concerned.
    void refuse(const QString &file, const QString &text);

    QTemporaryDir work_;
    QProcess process_;
    int port_ = 0;
};

} // namespace testsupport
