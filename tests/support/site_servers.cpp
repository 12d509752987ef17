#include "tests/support/site_servers.h"

#include "tests/support/silent_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <vector>

extern char **environ;

namespace testsupport {

namespace {

pid_t spawn(const QStringList &args, const QString &log)
{
    std::vector<QByteArray> bytes;
    for (const QString &a : args)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray logPath = log.toLocal8Bit();
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : 0;
}

void stop(pid_t &pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 300; ++i) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            pid = 0;
            return;
        }
        QThread::msleep(20);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    pid = 0;
}

bool alive(pid_t pid)
{
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, WNOHANG) == 0;
}

QString userName()
{
    const passwd *pw = ::getpwuid(::geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QStringLiteral("root");
}

QString sqlText(const QString &s)
{
    QString r = s;
    r.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"))
        .replace(u'\r', QStringLiteral("\\r"))
        .replace(u'\n', QStringLiteral("\\n"));
    return u'\'' + r + u'\'';
}

} // namespace

QString sourceFolder() { return QStringLiteral(ZK_SOURCE_DIR); }
QString sourceResources() { return sourceFolder() + QStringLiteral("/resources"); }

bool ageFile(const QString &path)
{
    std::error_code e;
    const std::filesystem::path p = path.toStdString();
    const auto t = std::filesystem::last_write_time(p, e);
    if (!e)
        std::filesystem::last_write_time(p, t - std::chrono::minutes(1), e);
    return !e;
}

namespace {

std::mutex portsMutex;
QList<int> portsOffered;

// Whether a socket of our own may bind the port on loopback now (a quick
// look before a server is given it: it may still be taken before the
// server binds it, and the start then tries another).
bool bindable(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = loopbackAddress(port);
    const bool ok = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

// A port for a server that must be given one: those offered first, else
// one at random outside the range the kernel hands out for port 0 (to
// clients, FTP servers' data connections, other tests' servers), so that
// none of those can take it before the server binds it. Tests choosing at
// once may still meet on one; the start then tries again.
int portToGive()
{
    {
        const std::lock_guard lock(portsMutex);
        if (!portsOffered.isEmpty())
            return portsOffered.takeFirst();
    }
    int low = 32768, high = 60999;
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (range.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> bounds = range.readAll().simplified().split(' ');
        if (bounds.size() == 2) {
            low = bounds[0].toInt();
            high = bounds[1].toInt();
        }
    }
    int from = 1024, to = 65535;
    if (low - 10000 >= 1000) {
        from = 10000;
        to = low - 1;
    } else if (65535 - high >= 1000) {
        from = high + 1;
    }
    for (int i = 0; i < 100; ++i) {
        const int port = int(QRandomGenerator::global()->bounded(from, to + 1));
        if (bindable(port))
            return port;
    }
    return int(QRandomGenerator::global()->bounded(from, to + 1));
}

QString tail(const QString &log)
{
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(f.readAll()).right(2000).trimmed();
}

// What a server that could not bind its port says of it: PHP's "Failed to
// listen on ... (reason: Address already in use)", MariaDB's "Bind on
// TCP/IP port. Got error: 98: Address already in use" (the system's text
// may be in the user's language: the number tells it too).
bool portTakenFirst(const QString &log)
{
    static const QRegularExpression taken(
        QStringLiteral("already in use|déjà utilisée|error: 98\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return taken.match(log).hasMatch();
}

// A server to start on a loopback port of its own.
struct Start {
    QString name;                                 // as the failure names it
    std::function<QStringList(int port)> command; // 0: the server picks its own
    bool picksItsPort = false;
    std::function<bool()> ready{};                // besides its port, when it has one more step
    int timeoutMs = 20000;
};

struct Started {
    pid_t pid = 0;
    int port = 0;
    QString error;
};

// Starts the server and waits until the process started listens on its
// port, its own socket: what answers there is then this server, never
// another process given the same port. A server stopped because its port
// was taken first is started again on another; any other stop, or no
// answer in time, is the failure, with what the server said.
Started startOwningItsPort(const Start &s, const QString &logFolder)
{
    Started r;
    QStringList takenFirst;
    for (int attempt = 1; attempt <= 10; ++attempt) {
        const int asked = s.picksItsPort ? 0 : portToGive();
        const QString log = QStringLiteral("%1/essai-%2.log").arg(logFolder).arg(attempt);
        r.pid = spawn(s.command(asked), log);
        if (r.pid <= 0) {
            r.error = s.name + QStringLiteral(" n'a pas pu être lancé.");
            return r;
        }
        QElapsedTimer t;
        t.start();
        bool retry = false;
        while (!retry) {
            if (!alive(r.pid)) {
                r.pid = 0;
                const QString said = tail(log);
                if (!s.picksItsPort && portTakenFirst(said)) {
                    takenFirst << QString::number(asked);
                    retry = true;
                    continue;
                }
                r.error = s.name + QStringLiteral(" s'est arrêté : ") + said;
                return r;
            }
            const QList<int> ports = listeningPorts(r.pid);
            const int own = s.picksItsPort ? (ports.isEmpty() ? 0 : ports.front()) : (ports.contains(asked) ? asked : 0);
            if (own > 0 && (!s.ready || s.ready())) {
                r.port = own;
                return r;
            }
            if (t.elapsed() > s.timeoutMs) {
                stop(r.pid);
                r.error = s.name + QStringLiteral(" ne répond pas. ") + tail(log);
                return r;
            }
            QThread::msleep(50);
        }
    }
    r.error = s.name + QStringLiteral(" : chaque port donné était déjà pris (%1).").arg(takenFirst.join(QStringLiteral(", ")));
    return r;
}

// The socket inodes of a process's files.
QSet<QByteArray> socketsOf(pid_t pid)
{
    QSet<QByteArray> inodes;
    QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        const QByteArray target = QFile::symLinkTarget(fd.filePath()).toLocal8Bit();
        // (symLinkTarget makes the target absolute: "/proc/<pid>/fd/socket:[123]")
        const qsizetype at = target.lastIndexOf("socket:[");
        if (at >= 0)
            inodes.insert(target.mid(at + 8, target.size() - at - 9));
    }
    return inodes;
}

} // namespace

void offerPortsFirst(const QList<int> &ports)
{
    const std::lock_guard lock(portsMutex);
    portsOffered = ports;
}

QList<int> listeningPorts(pid_t pid)
{
    const QSet<QByteArray> own = socketsOf(pid);
    QList<int> ports;
    for (const char *table : {"tcp", "tcp6"}) {
        QFile f(QStringLiteral("/proc/%1/net/%2").arg(pid).arg(QLatin1String(table)));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        f.readLine(); // the headings
        // "sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode ..."
        for (QByteArray line = f.readLine(); !line.isEmpty(); line = f.readLine()) {
            const QList<QByteArray> cols = line.simplified().split(' ');
            if (cols.size() < 10 || cols[3] != "0A" || !own.contains(cols[9])) // 0A: listening
                continue;
            const int port = cols[1].mid(cols[1].lastIndexOf(':') + 1).toInt(nullptr, 16);
            if (!ports.contains(port))
                ports << port;
        }
    }
    return ports;
}

QByteArray httpGet(const QString &url, int *status)
{
    if (status)
        *status = 0;
    const QUrl u(url);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = loopbackAddress(u.port(80));
    timeval tv{30, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0) {
        ::close(fd);
        return {};
    }
    const QByteArray request = "GET " + u.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority) +
                               " HTTP/1.0\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    ::send(fd, request.constData(), size_t(request.size()), 0);
    QByteArray all;
    char buf[16384];
    for (;;) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        all.append(buf, n);
    }
    ::close(fd);
    const qsizetype split = all.indexOf("\r\n\r\n");
    if (split < 0)
        return {};
    if (status) {
        const QList<QByteArray> first = all.left(all.indexOf("\r\n")).split(' ');
        *status = first.size() > 1 ? first[1].toInt() : 0;
    }
    return all.mid(split + 4);
}

MariaDb &MariaDb::instance()
{
    static MariaDb server;
    return server;
}

MariaDb::MariaDb() : folder_(QDir::tempPath() + QStringLiteral("/zkmaria-XXXXXX"))
{
    dir_ = folder_.path();
    socket_ = dir_ + QStringLiteral("/mysqld.sock");
    const QString data = dir_ + QStringLiteral("/data");
    const QString user = userName();
    // Temporary tables of their own: two test programs bootstrapping at
    // once in the shared /tmp would delete each other's.
    const QString tmp = dir_ + QStringLiteral("/tmp");
    QDir().mkpath(tmp);
    QProcess install;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp);
    install.setProcessEnvironment(env);
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral("mariadb-install-db"),
                  {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data,
                   QStringLiteral("--user=") + user, QStringLiteral("--skip-test-db"),
                   QStringLiteral("--auth-root-authentication-method=socket")});
    if (!install.waitForFinished(120000) || install.exitStatus() != QProcess::NormalExit || install.exitCode() != 0) {
        error_ = QStringLiteral("mariadb-install-db (paquet mariadb-server) a échoué : ") +
                 QString::fromLocal8Bit(install.readAll()).right(2000) + install.errorString();
        return;
    }
    Start s;
    s.name = QStringLiteral("mariadbd (paquet mariadb-server)");
    s.command = [&](int port) {
        return QStringList{QStringLiteral("mariadbd"), QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data,
                           QStringLiteral("--socket=") + socket_, QStringLiteral("--port=") + QString::number(port),
                           QStringLiteral("--bind-address=127.0.0.1"), QStringLiteral("--user=") + user,
                           QStringLiteral("--pid-file=") + dir_ + QStringLiteral("/mysqld.pid"),
                           QStringLiteral("--tmpdir=") + tmp, QStringLiteral("--innodb-buffer-pool-size=16M"),
                           QStringLiteral("--skip-log-bin"), QStringLiteral("--character-set-server=latin1"),
                           QStringLiteral("--collation-server=latin1_swedish_ci")};
    };
    // Listening on its port, it still has to take statements.
    s.ready = [this] {
        QString failed;
        sql(QStringLiteral("SELECT 1"), &failed);
        return failed.isEmpty();
    };
    s.timeoutMs = 60000;
    const Started started = startOwningItsPort(s, dir_);
    pid_ = started.pid;
    port_ = started.port;
    error_ = started.error;
}

MariaDb::~MariaDb() { stop(pid_); }

QByteArray MariaDb::sql(const QString &statements, QString *failed) const
{
    QProcess client;
    client.start(QStringLiteral("mariadb"),
                 {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + socket_, QStringLiteral("--user=") + userName(),
                  QStringLiteral("--default-character-set=latin1"), QStringLiteral("--batch"),
                  QStringLiteral("--skip-column-names"), QStringLiteral("--raw")});
    client.write(statements.toLatin1());
    client.closeWriteChannel();
    client.waitForFinished(60000);
    const QByteArray err = client.readAllStandardError();
    if (failed)
        *failed = client.exitCode() == 0 && client.exitStatus() == QProcess::NormalExit
                      ? QString()
                      : QString::fromLocal8Bit(err) + client.errorString();
    return client.readAllStandardOutput();
}

bool MariaDb::freshDatabase(const QString &name, const QString &user, const QString &password) const
{
    QString failed;
    sql(QStringLiteral("DROP DATABASE IF EXISTS `%1`; CREATE DATABASE `%1` CHARACTER SET latin1;"
                       "DROP USER IF EXISTS %2@'127.0.0.1'; CREATE USER %2@'127.0.0.1' IDENTIFIED BY %3;"
                       "GRANT ALL ON `%1`.* TO %2@'127.0.0.1';")
            .arg(name, sqlText(user), sqlText(password)),
        &failed);
    return failed.isEmpty();
}

namespace {

// Files kept compiled for good.
QStringList neverRevalidated()
{
    return {QStringLiteral("opcache.enable=1"), QStringLiteral("opcache.validate_timestamps=0")};
}

} // namespace

const std::vector<PhpCache> &phpCaches()
{
    const QString on = QStringLiteral("opcache.enable=1");
    const QString timestamps = QStringLiteral("opcache.validate_timestamps=1");
    static const std::vector<PhpCache> caches = {
        // Looked at again once a minute, as many hosts do.
        {"revalidatedEachMinute", {on, timestamps, QStringLiteral("opcache.revalidate_freq=60")}, true},
        // Never looked at again.
        {"neverRevalidated", neverRevalidated(), true},
        // Looked at again every 2 s (PHP's default), a file just written kept too.
        {"noUpdateProtection",
         {on, timestamps, QStringLiteral("opcache.revalidate_freq=2"), QStringLiteral("opcache.file_update_protection=0")},
         true},
        // Once a minute, and no page may ask OPcache to forget a file.
        {"apiRestricted",
         {on, timestamps, QStringLiteral("opcache.revalidate_freq=60"), QStringLiteral("opcache.restrict_api=/nulle-part/")},
         true},
        {"off", {QStringLiteral("opcache.enable=0")}, false}};
    return caches;
}

PhpServer::PhpServer(const QString &siteFolder, int workers, const QStringList &settings) : folder_(siteFolder)
{
    Start s;
    s.name = QStringLiteral("php -S (paquet php-cli)");
    s.picksItsPort = true; // port 0: PHP binds the one the system gives it
    s.command = [&](int port) {
        QStringList args = {QStringLiteral("php")};
        QStringList all = settings;
        if (settings.filter(QRegularExpression(QStringLiteral("^opcache\\."))).isEmpty())
            all = neverRevalidated() + QStringList{QStringLiteral("opcache.file_update_protection=0")} + settings;
        for (const QString &setting : all)
            args << QStringLiteral("-d") << setting;
        args << QStringLiteral("-S") << QStringLiteral("127.0.0.1:") + QString::number(port) << QStringLiteral("-t")
             << siteFolder;
        // env execs php in its own process: the pid is the server's, which
        // holds the listening socket its workers share.
        if (workers > 1)
            args = QStringList{QStringLiteral("env"), QStringLiteral("PHP_CLI_SERVER_WORKERS=%1").arg(workers)} + args;
        return args;
    };
    s.timeoutMs = 30000;
    const Started started = startOwningItsPort(s, logs_.path());
    pid_ = started.pid;
    port_ = started.port;
    error_ = started.error;
}

PhpServer::~PhpServer()
{
    // The workers outlive their parent: they are stopped first.
    if (pid_ > 0) {
        QFile enfants(QStringLiteral("/proc/%1/task/%1/children").arg(pid_));
        if (enfants.open(QIODevice::ReadOnly))
            for (const QByteArray &p : enfants.readAll().split(' '))
                if (const int pid = p.trimmed().toInt(); pid > 0)
                    ::kill(pid, SIGTERM);
    }
    stop(pid_);
}

QString PhpServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(port_).arg(path);
}

QByteArray PhpServer::get(const QString &path, int *status) const { return httpGet(url(path), status); }

bool PhpServer::opcacheOn() const
{
    const QString name = QStringLiteral("zk-sonde-opcache-%1.php").arg(port_);
    QFile probe(folder_ + u'/' + name);
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.write("<?php echo extension_loaded('Zend OPcache') && ini_get('opcache.enable') ? 'oui' : 'non';\n");
    probe.close();
    const QByteArray answer = get(name);
    probe.remove();
    return answer == "oui";
}

} // namespace testsupport
