#include "tests/support/site_servers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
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

bool accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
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

int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

QByteArray httpGet(const QString &url, int *status)
{
    if (status)
        *status = 0;
    const QUrl u(url);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(u.port(80)));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval tv{30, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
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

MariaDb::MariaDb()
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/zkmaria-XXXXXX"));
    dir_ = folder.path();
    socket_ = dir_ + QStringLiteral("/mysqld.sock");
    const QString data = dir_ + QStringLiteral("/data");
    const QString log = dir_ + QStringLiteral("/server.log");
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
    port_ = freeLoopbackPort();
    pid_ = spawn({QStringLiteral("mariadbd"), QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data,
                  QStringLiteral("--socket=") + socket_, QStringLiteral("--port=") + QString::number(port_),
                  QStringLiteral("--bind-address=127.0.0.1"), QStringLiteral("--user=") + user,
                  QStringLiteral("--pid-file=") + dir_ + QStringLiteral("/mysqld.pid"),
                  QStringLiteral("--tmpdir=") + tmp, QStringLiteral("--innodb-buffer-pool-size=16M"), QStringLiteral("--skip-log-bin"),
                  QStringLiteral("--character-set-server=latin1"), QStringLiteral("--collation-server=latin1_swedish_ci")},
                 log);
    if (pid_ <= 0) {
        error_ = QStringLiteral("mariadbd n'a pas pu être lancé.");
        return;
    }
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60000) {
        if (!alive(pid_)) {
            pid_ = 0;
            QFile f(log);
            f.open(QIODevice::ReadOnly);
            error_ = QStringLiteral("mariadbd s'est arrêté : ") + QString::fromLocal8Bit(f.readAll()).right(2000);
            return;
        }
        if (accepts(port_)) {
            QString failed;
            sql(QStringLiteral("SELECT 1"), &failed);
            if (failed.isEmpty())
                return;
        }
        QThread::msleep(100);
    }
    error_ = QStringLiteral("mariadbd ne répond pas.");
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
    const int port = freeLoopbackPort();
    QStringList args = {QStringLiteral("php")};
    QStringList all = settings;
    if (settings.filter(QRegularExpression(QStringLiteral("^opcache\\."))).isEmpty())
        all = neverRevalidated() + QStringList{QStringLiteral("opcache.file_update_protection=0")} + settings;
    for (const QString &s : all)
        args << QStringLiteral("-d") << s;
    args << QStringLiteral("-S") << QStringLiteral("127.0.0.1:") + QString::number(port) << QStringLiteral("-t")
         << siteFolder;
    // env execs php in its own process: pid_ is the server's.
    if (workers > 1)
        args = QStringList{QStringLiteral("env"), QStringLiteral("PHP_CLI_SERVER_WORKERS=%1").arg(workers)} + args;
    pid_ = spawn(args, QStringLiteral("/dev/null"));
    QElapsedTimer t;
    t.start();
    while (pid_ > 0 && t.elapsed() < 20000) {
        if (accepts(port)) {
            port_ = port;
            return;
        }
        if (!alive(pid_)) {
            pid_ = 0;
            return;
        }
        QThread::msleep(50);
    }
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
