#pragma once
// The servers a web-site test runs against, started by the tests themselves
// on loopback ports, never the system's services:
//  - one MariaDB per test program (`mariadb-install-db` into a temporary
//    folder, then `mariadbd --no-defaults` on a loopback port and a socket
//    of its own, as the running user), started on first use, stopped when
//    the program ends;
//  - a PHP built-in server (`php -S`) over a site folder, per test.
// Each owns its port: PHP is asked for port 0 and picks its own; MariaDB
// (whose port 0 means 3306) is given one and, when another process took
// it before the server could bind it, started again on another. A server
// counts as started only once the process started holds the listening
// socket of its port: never another test's server that answers there.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <ostream>
#include <sys/types.h>
#include <vector>

namespace testsupport {

class MariaDb {
public:
    // The program's server, started on first call. ok() false (with
    // error()) when it could not start: the test then fails with it.
    static MariaDb &instance();
    // A server of its own, besides the program's (for a test of the start).
    MariaDb();
    bool ok() const { return error_.isEmpty(); }
    const QString &error() const { return error_; }
    int port() const { return port_; }

    // Runs statements as the server's root over its socket; the output of
    // the last SELECT, tab-separated, one line a row (no header). *failed
    // receives the client's complaint.
    QByteArray sql(const QString &statements, QString *failed = nullptr) const;
    // A database made afresh, with a user that connects over TCP with that
    // password and may do anything in it.
    bool freshDatabase(const QString &name, const QString &user, const QString &password) const;

    ~MariaDb();

private:
    QTemporaryDir folder_;
    QString dir_;
    QString socket_;
    QString error_;
    int port_ = 0;
    pid_t pid_ = 0;
};

// How a host's PHP may keep the files it compiled (its opcode cache,
// OPcache), as php.ini settings of a PhpServer: the ways it runs an
// earlier compile of a file just rewritten, and no cache at all. Except
// in noUpdateProtection, a file written less than 2 s before it is asked
// for is not kept: a test makes its files older (ageFile) to be sure the
// first compile is.
struct PhpCache {
    const char *name;
    QStringList settings;
    bool on; // OPcache compiles and keeps the pages
};
const std::vector<PhpCache> &phpCaches();
inline void PrintTo(const PhpCache &c, std::ostream *os) { *os << c.name; }

class PhpServer {
public:
    // workers > 1: that many processes answer at once, as a host's server
    // does (PHP_CLI_SERVER_WORKERS). settings: php.ini settings of this
    // server ("display_errors=1", as some hosts run). Unless they set some
    // "opcache." setting, the server keeps every file it compiled, even one
    // written a moment before, and never looks at it again (the harshest
    // host, whatever the machine's php.ini and load): a test that counts on
    // a rewritten page being compiled afresh fails every run, not only when
    // a loaded machine lets PHP's 2 s of protection of a new file go by.
    explicit PhpServer(const QString &siteFolder, int workers = 1, const QStringList &settings = {});
    ~PhpServer();
    PhpServer(const PhpServer &) = delete;
    PhpServer &operator=(const PhpServer &) = delete;

    bool ok() const { return port_ > 0; }
    // Why it did not start: what php said, or that it did not answer.
    const QString &error() const { return error_; }
    int port() const { return port_; }
    QString url(const QString &path) const; // "http://127.0.0.1:<port>/<path>"
    // The body of GET path ("install/install.php"), as bytes; empty with
    // *status 0 when nothing answered.
    QByteArray get(const QString &path, int *status = nullptr) const;
    // Whether OPcache is on in this server, asked of a page of its own
    // (written in the site folder for that and removed).
    bool opcacheOn() const;

private:
    QString folder_;
    QTemporaryDir logs_;
    QString error_;
    int port_ = 0;
    pid_t pid_ = 0;
};

// The source tree, and its folder of files installed as "Ressources".
QString sourceFolder();
QString sourceResources();

// Sets a file's modification time a minute back, as of a file uploaded a
// while ago.
bool ageFile(const QString &path);

// The ports a server given its port (MariaDB) is offered first, before
// those taken at random: for a test of the start, a port another process
// holds.
void offerPortsFirst(const QList<int> &ports);
// The TCP ports on which process pid listens (its own sockets).
QList<int> listeningPorts(pid_t pid);
// GET of an http://127.0.0.1:port/... address: the body, the status in *status.
QByteArray httpGet(const QString &url, int *status = nullptr);

} // namespace testsupport
