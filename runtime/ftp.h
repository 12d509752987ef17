#pragma once
// File transfers with an FTP server through libcurl: upload, download,
// rename, removal and listing of one remote folder. The session asks
// the server for TLS (explicit AUTH TLS) and goes on in clear only when the
// server does not offer it; a server that offers it but whose certificate
// cannot be trusted is refused, so the password never travels in clear to
// a server able to encrypt. One session keeps one connection for all its
// operations, and reads the authorities it trusts once, at its first TLS
// handshake, for all its connections. The account and password go to the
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
#include <vector>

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
    // Certificates (PEM file) trusted besides the system's, for a server
    // whose certificate comes from an authority of its own; empty: the
    // system's only.
    QString trustedCertificates;
};

// Result::code of an operation ended by the stop request.
constexpr int kStopped = -2;
// Result::code of a name no remote path can hold (isPlainRemoteName),
// refused before anything is sent. A STOR the server refuses (550, 553...)
// is a failure of the transfer (CURLE_UPLOAD_FAILED) whose message quotes
// the server's reply: its code does not tell whether the name, the
// account's rights or anything else is the cause.
constexpr int kNameRefused = -3;
// Result::code of a removal the server refused for the file's name itself
// (reply 553, "file name not allowed": Pure-FTPd's "Prohibited file name"
// for a name holding a '\\'), which asking again never changes. Other
// refusals of a removal (550: the account's rights...) stay libcurl's code.
constexpr int kNameNotAllowed = -4;

// One name of a folder's listing. The size and the kind are those the
// server told; a line of its listing this session cannot read gives the
// name alone.
struct Entry {
    enum class Kind { Unknown, File, Folder };
    QString name;
    qint64 size = -1; // bytes; -1 when not told
    Kind kind = Kind::Unknown;
};

// One line of a LIST answer in the Unix `ls -l` form (vsftpd, ProFTPD,
// Pure-FTPd, pyftpdlib: rights, links, owner, [group,] size, date, name).
// False for a line of another form; a symbolic link gives its name, with
// neither size nor kind.
bool readListLine(const QByteArray &line, Entry *entry);

struct Result {
    int code = 0; // 0 done; libcurl's code; -1 the local file unreadable; kStopped; kNameRefused; kNameNotAllowed
    // In French, what failed; empty when done. It names no file (but a name
    // the server cannot take): the caller names the file as its user knows
    // it, a path in a site, a file of a backup.
    QString message;
    bool ok() const { return code == 0; }
    bool stopped() const { return code == kStopped; }
};

// True when the failure `code` (Result::code) is the server's or the
// connection's, no one file's: the server out of reach or silent, the
// login refused, the encrypted connection refused (TLS version,
// certificate). Every other operation of the session would fail alike.
bool isServerFailure(int code);

// Folders are given from the account's root, one plain name each.
class Session {
public:
    explicit Session(const Server &server, std::shared_ptr<StopRequest> stop = {});
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // Sends a local file as `name` into the folder; createFolders makes the
    // missing folders of the path first. The file goes up under its
    // temporary name and replaces `name` only once it arrived whole: a
    // failed transfer leaves the previous file as it was.
    Result upload(const QStringList &folders, const QString &name, const QString &localPath,
                  bool createFolders);
    // The first half of upload(): the file lands as temporaryName(name),
    // removed again when the transfer fails (a stopped transfer leaves it
    // to the caller, whose session refuses any further command).
    Result uploadTemporary(const QStringList &folders, const QString &name, const QString &localPath,
                           bool createFolders);
    // Sends a file straight under its own name: for a name the folder does
    // not hold, where nothing is there to replace (removed again when the
    // transfer fails, as uploadTemporary does).
    Result uploadNew(const QStringList &folders, const QString &name, const QString &localPath, bool createFolders);
    // The second half: temporaryName(name) replaces `name`.
    Result publish(const QStringList &folders, const QString &name);
    // The name `name` travels under in this session (rt::ftp::temporaryName
    // with a word drawn for the session).
    QString temporaryName(const QString &name) const;
    // Removes `name` from the folder (kNameNotAllowed when the server does
    // not take the name).
    Result remove(const QStringList &folders, const QString &name);
    // Removes a file under the name the server's own listing gave, which
    // may be one this program never sends (a space at an end, a control
    // character, a '\\': isPlainRemoteName) yet one the server stored: the
    // command carries it as it is. Refused only for a name no command line
    // can carry or that is not one name (isListedRemoteName), or by the
    // server for the name itself (kNameNotAllowed).
    Result removeListed(const QStringList &folders, const QString &name);
    // Removes each of `names` from the folder in one operation; a name
    // already gone, or refused, is no failure.
    Result removeEach(const QStringList &folders, const QStringList &names);
    // Fetches `name` of the folder into localPath (created or replaced).
    Result download(const QStringList &folders, const QString &name, const QString &localPath);
    // The names in the folder (files and folders alike, without "." and
    // ".."), each whole, a space at an end included; one line each, so a
    // name holding a line break comes in parts.
    Result list(const QStringList &folders, QStringList *names);
    // The same with each file's size and each name's kind, where the server
    // tells them (LIST, one command as for the names alone). A name holding
    // a line break (made on the host: FTP cannot) goes on over the lines
    // that follow its entry's and read as no entry: it is read whole, its
    // line breaks as LFs (libcurl gives a listing's CR LF, and a CR alone,
    // as LF). Should a line that follows no entry not be read (a form other
    // than `ls -l`), the names are asked again (NLST): every name is given,
    // those lines' without size.
    Result list(const QStringList &folders, std::vector<Entry> *entries);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The name a file travels under until it arrived whole: `tag` (eight
// lower-case hexadecimal digits) set in before the name's extension,
// "config.inc.php" giving "config.inc.envoi-<tag>.php". The temporary keeps
// the extension, so a web server serving the folder treats it as it treats
// the file: a PHP page is run (and a settings file prints nothing), never
// sent as text; a picture stays a picture.
QString temporaryName(const QString &name, const QString &tag);
// True for a name temporaryName() gives, whatever the tag, and for a name
// ending in ".envoi" (the temporaries of earlier versions).
bool isTemporaryName(const QString &name);

// True when name can be one element of a remote path: not empty, not "." or
// "..", no '/' or '\\', no control character, no space at its start or end
// (some servers store those under another name).
bool isPlainRemoteName(const QString &name);
// True when a name a listing gave can be carried by a command as it is:
// not empty, not "." or "..", no '/', no line break and no NUL.
bool isListedRemoteName(const QString &name);
// What keeps `name` from being one (isPlainRemoteName), in the user's words,
// each once, in this order: "nom vide", "« . » ou « .. »", "espace au
// début", "espace à la fin", "caractère de contrôle", "« / »", "« \\ »".
// Empty for a plain name.
QStringList nameFaults(const QString &name);
// `name` as a message can show it: a control character, which a font draws
// as an empty box or a gap, written [tabulation], [saut de ligne],
// [retour chariot] or [U+001B]; a space at the start or the end written
// [espace], so that it is seen.
QString visibleName(const QString &name);

} // namespace rt::ftp
