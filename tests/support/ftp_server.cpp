/*
 * Runs a pyftpdlib server as a python3 child process and talks to it only through positional
 * arguments, stdout and files in a private temporary folder. The constructor passes the account,
 * the home folder and every FtpOptions field, then reads the chosen port from the first line on
 * stdout. The script appends logs that events and commands read back, writes the TLS certificate
 * there, and rereads refuse-* files at each matching command. That is why refuse* calls take
 * effect on a running server without restarting it. The destructor kills the child.
 */
#include "tests/support/ftp_server.h"

#include <QFile>

namespace testsupport {

// port_ stays 0 when python3 fails to start within 5 s or prints nothing within 20 s; errors()
// then holds what the child wrote on stderr. Each option reaches the script only through its own
// argument, so a new option needs a new argument at the same position on both sides.
FtpServer::FtpServer(const QString &home, const QString &user, const QString &password, FtpOptions options)
{
    // The script unpacks exactly twelve arguments, in the order built below. Its Quota wrapper
    // counts, in the single written counter, the bytes of every file opened for writing over the
    // server's whole life, not per file. With dropAfter 1000, a write that takes the count from
    // 900 to 1100 keeps its first 100 bytes, flushes and exits the process. Past the quota, data
    // is discarded and full is set; the patched DTPHandler.handle_close then answers 426 with the
    // ENOSPC text when the data connection closes, rather than cutting it mid-send.
    const char *script = R"(
import errno, os, re, stat, sys, time
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
import logging
logging.basicConfig(level=logging.ERROR)
user, password, home, work, quota, tls, drop, rate, late, tls13, form, pure = sys.argv[1:13]
quota, drop, rate = int(quota), int(drop), int(rate)
journal = open(os.path.join(work, 'events'), 'a', buffering=1)
commands = open(os.path.join(work, 'commands'), 'a', buffering=1)
written = [0]

# The refusal a test asked for ('refuse-dele', 'refuse-stor', 'refuse-retr'):
# empty, none.
def refusal(name):
    try:
        with open(os.path.join(work, name), encoding='utf-8') as f:
            return f.read()
    except OSError:
        return ''

# The name Pure-FTPd gives a file or folder it makes: each control
# character, wherever it is, and each leading and trailing space written '_'.
def made(path):
    if pure != '1':
        return path
    folder, name = os.path.split(path)
    name = ''.join('_' if ord(c) < 32 or ord(c) == 127 else c for c in name)
    stripped = name.strip(' ')
    lead = len(name) - len(name.lstrip(' '))
    trail = len(name) - len(name.rstrip(' ')) if stripped else 0
    return os.path.join(folder, '_' * lead + stripped + '_' * trail)

class Quota:
    def __init__(self, f):
        self.f = f
        self.full = False
    def write(self, data):
        written[0] += len(data)
        if drop and written[0] > drop:
            self.f.write(data[:len(data) - (written[0] - drop)])
            self.f.flush()
            os._exit(1)
        if quota and written[0] > quota:
            # The rest of the file is read and thrown away: the refusal
            # comes once the client has sent it all (below).
            self.full = True
            return len(data)
        return self.f.write(data)
    def __getattr__(self, name): return getattr(self.f, name)

# A store past the quota is refused once the client has sent the whole file,
# as by a server that finds its disk full as it writes the file out: the
# reply, pyftpdlib's own for a full disk, then reaches the client whatever
# its pace. Cutting the data connection at once would leave a fast client
# told only that the connection was cut, now and then, as it still sends.
from pyftpdlib.handlers import DTPHandler
from pyftpdlib.log import logger
_handle_close = DTPHandler.handle_close
def _refused_when_full(self):
    if not self._closed and self.receive and getattr(self.file_obj, 'full', False):
        self.transfer_finished = False
        self._resp = ('426 %s; transfer aborted.' % os.strerror(errno.ENOSPC), logger.warning)
        self.close()
        return
    _handle_close(self)
DTPHandler.handle_close = _refused_when_full

class Fs(AbstractedFS):
    def open(self, filename, mode):
        f = super().open(filename, mode)
        return Quota(f) if (quota or drop) and ('w' in mode or 'a' in mode) else f

    # LIST in the form a test asked for; every name as it is on disk, a
    # line break in it included.
    if form != 'pyftpdlib':
        def format_list(self, basedir, listing, ignore_err=True):
            for name in sorted(listing):
                st = os.lstat(os.path.join(basedir, name))
                when = time.localtime(st.st_mtime)
                if form == 'iis':
                    what = '<DIR>' if stat.S_ISDIR(st.st_mode) else str(st.st_size)
                    line = '%s %20s %s\r\n' % (time.strftime('%m-%d-%y  %I:%M%p', when), what, name)
                elif form == 'vsftpd':
                    line = '%s %4d %-8d %-8d %8d %s %s\r\n' % (
                        stat.filemode(st.st_mode), st.st_nlink, st.st_uid, st.st_gid, st.st_size,
                        time.strftime('%b %d %H:%M', when), name)
                else:
                    # ProFTPD sends a listing in ASCII mode: each LF not
                    # after a CR goes as CR LF, those of the names too.
                    line = '%s %3d %-8s %-8s %8d %s %2d %s %s\n' % (
                        stat.filemode(st.st_mode), st.st_nlink, 'eleveur', 'eleveur', st.st_size,
                        time.strftime('%b', when), when.tm_mday, time.strftime('%H:%M', when), name)
                    line = re.sub('(?<!\r)\n', '\r\n', line)
                yield line.encode('utf8', self.cmd_channel.unicode_errors)

base = FTPHandler
if tls == '1':
    from OpenSSL import crypto
    from pyftpdlib.handlers import TLS_FTPHandler
    key = crypto.PKey()
    key.generate_key(crypto.TYPE_RSA, 2048)
    cert = crypto.X509()
    # X.509 version 3, the one that may carry extensions: GnuTLS (lftp)
    # refuses a certificate of version 1 that has some.
    cert.set_version(2)
    cert.get_subject().CN = '127.0.0.1'
    cert.set_serial_number(1)
    cert.gmtime_adj_notBefore(-60)
    cert.gmtime_adj_notAfter(86400)
    cert.set_issuer(cert.get_subject())
    cert.set_pubkey(key)
    cert.add_extensions([crypto.X509Extension(b'subjectAltName', False, b'IP:127.0.0.1'),
                         crypto.X509Extension(b'basicConstraints', True, b'CA:TRUE')])
    cert.sign(key, 'sha256')
    pem = os.path.join(work, 'cert.pem')
    with open(pem, 'wb') as f:
        f.write(crypto.dump_certificate(crypto.FILETYPE_PEM, cert))
        f.write(crypto.dump_privatekey(crypto.FILETYPE_PEM, key))
    from pyftpdlib.handlers import TLS_DTPHandler

    # libcurl opens the TLS session of a data connection as soon as it is
    # connected, before it sends STOR, LIST or RETR. pyftpdlib 1.5 closes a
    # data connection that is readable while no transfer is under way, so
    # it cut every encrypted transfer there: the handshake is let through,
    # and an established connection waits for its command.
    class Dtp(TLS_DTPHandler):
        # While a store refusal is set, a data connection's handshake waits
        # for the transfer command, as vsftpd, ProFTPD and Pure-FTPd take up
        # a data connection only for a transfer they accept.
        def __init__(self, *args, **kwargs):
            self.hold = bool(refusal('refuse-stor'))
            self.go = False
            super().__init__(*args, **kwargs)

        def _do_ssl_handshake(self):
            if self.hold and not self.go:
                self._ssl_want_read = True
                return
            return super()._do_ssl_handshake()

        def readable(self):
            if self._ssl_accepting:
                return True
            if self._ssl_established and not self.receive and not self._initialized:
                return self._ssl_want_read
            return super().readable()

        # Tickets late: the client's last handshake message is left unread
        # until the transfer has gone on for half a second, so the session
        # tickets TLS 1.3 sends at the handshake's end come after the client
        # has handed over the whole file, as from a loaded server.
        if late == '1':
            def _transfer_begins(self):
                if getattr(self, '_since', None) is None:
                    self._since = time.monotonic()

            def enable_receiving(self, type, cmd):
                self._transfer_begins()
                return super().enable_receiving(type, cmd)

            def push(self, data):
                self._transfer_begins()
                return super().push(data)

            def push_with_producer(self, producer):
                self._transfer_begins()
                return super().push_with_producer(producer)

            def _do_ssl_handshake(self):
                now = time.monotonic()
                # (no transfer command within 5 s: the handshake goes on)
                if getattr(self, '_started', None) is not None:
                    since = getattr(self, '_since', None)
                    if now < (since + 0.5 if since is not None else self._started + 5):
                        self._ssl_want_read = True
                        return
                self._started = now
                return super()._do_ssl_handshake()

    base = TLS_FTPHandler
    base.dtp_handler = Dtp
    base.certfile = pem
    base.tls_control_required = False
    base.tls_data_required = True
    if tls13 == '1':
        from OpenSSL import SSL
        context = SSL.Context(SSL.TLS_METHOD)
        context.set_min_proto_version(SSL.TLS1_3_VERSION)
        context.use_certificate_chain_file(pem)
        context.use_privatekey_file(pem)
        base.ssl_context = context

if rate:
    from pyftpdlib.handlers import ThrottledDTPHandler
    ThrottledDTPHandler.read_limit = rate
    base.dtp_handler = ThrottledDTPHandler

class Handler(base):
    def pre_process_command(self, line, cmd, arg):
        commands.write(cmd + '\n')
        return super().pre_process_command(line, cmd, arg)
    def on_connect(self):
        journal.write('connexion\n')
    def on_login(self, username):
        journal.write(('tls' if getattr(self, '_ssl_established', False) else 'clair') + '\n')
    def on_file_received(self, path):
        journal.write('recu ' + os.path.relpath(path, home) + '\n')
    def process_command(self, cmd, *args, **kwargs):
        if cmd in ('RETR', 'LIST', 'NLST', 'MLSD', 'APPE', 'STOU') and self.data_channel is not None:
            self.data_channel.go = True
        return super().process_command(cmd, *args, **kwargs)
    def _on_dtp_connection(self):
        # (a transfer command came before its data connection)
        if self._in_dtp_queue is not None or self._out_dtp_queue is not None:
            self.data_channel.go = True
        return super()._on_dtp_connection()
    def ftp_STOR(self, file, mode='w'):
        part, _, reply = refusal('refuse-stor').partition('\n')
        if part and part in os.path.basename(file):
            # Refused before any data: the data connection is closed unused.
            if self.data_channel is not None:
                self.data_channel.close()
            elif self._dtp_acceptor is not None:
                self._dtp_acceptor.close()
                self._dtp_acceptor = None
            self.respond(reply.replace('{nom}', os.path.basename(file)))
            return
        if self.data_channel is not None:
            self.data_channel.go = True
        return super().ftp_STOR(made(file), mode)
    def ftp_RNTO(self, path):
        return super().ftp_RNTO(made(path))
    def ftp_MKD(self, path):
        return super().ftp_MKD(made(path))
    # A refusal asked for `verb` ('dele', 'retr') of a name holding the part
    # given, answered with the reply given ("{nom}" the name), by default as
    # a host answers for a file the account may not touch.
    def refused(self, verb, path):
        part, _, reply = refusal('refuse-' + verb).partition('\n')
        if part and part in os.path.basename(path):
            self.respond((reply or '550 Permission denied.').replace('{nom}', os.path.basename(path)))
            return True
        return False
    def ftp_DELE(self, path):
        if not self.refused('dele', path):
            return super().ftp_DELE(path)
    def ftp_RETR(self, file):
        if not self.refused('retr', file):
            return super().ftp_RETR(file)

a = DummyAuthorizer()
a.add_user(user, password, home, perm='elradfmwMT')
Handler.authorizer = a
Handler.abstracted_fs = Fs
s = FTPServer(('127.0.0.1', 0), Handler)
print(s.socket.getsockname()[1], flush=True)
s.serve_forever()
)";
    // Indexed by int(options.listing), so this order must follow the Listing enum: Pyftpdlib,
    // Vsftpd, ProFtpd, Iis. The script keeps pyftpdlib's own format_list for "pyftpdlib", matches
    // "iis" and "vsftpd" by name, and falls to the ProFTPD form for anything else.
    const QString formes[] = {QStringLiteral("pyftpdlib"), QStringLiteral("vsftpd"), QStringLiteral("proftpd"),
                              QStringLiteral("iis")};
    // The script runs from the -c argument, so no script file is written; the interpreter path is
    // fixed.
    process_.setProgram(QStringLiteral("/usr/bin/python3"));
    // Flags go as "1" or "0" because the script compares the strings with '1'; the three numbers
    // go in decimal for int(), where 0 turns the feature off since each is tested for truth. The
    // work folder is where the logs, the certificate and the refusals meet.
    process_.setArguments({QStringLiteral("-c"), QString::fromLatin1(script), user, password, home, work_.path(),
                           QString::number(options.quota), options.tls ? QStringLiteral("1") : QStringLiteral("0"),
                           QString::number(options.dropAfter), QString::number(options.bytesPerSecond),
                           options.lateSessionTickets ? QStringLiteral("1") : QStringLiteral("0"),
                           options.tls13Only ? QStringLiteral("1") : QStringLiteral("0"),
                           formes[int(options.listing)],
                           options.pureFtpdNames ? QStringLiteral("1") : QStringLiteral("0")});
    process_.start();
    // The script binds port 0 so the system picks a free one, then prints it with flush;
    // waitForReadyRead returns at that first output. A line that is not a number gives toInt's 0.
    if (process_.waitForStarted(5000) && process_.waitForReadyRead(20000))
        port_ = process_.readLine().trimmed().toInt();
}

FtpServer::~FtpServer()
{
    // serve_forever never returns, so the child is killed; waiting up to 5 s lets it end before
    // the members, work_ with its folder, are destroyed.
    process_.kill();
    process_.waitForFinished(5000);
}

// readAllStandardError drains what QProcess has buffered, so a second call returns only newer
// output; hence not const.
QString FtpServer::errors() { return QString::fromUtf8(process_.readAllStandardError()); }

// The file exists only when tls was set; it holds both the certificate and the private key in PEM.
QString FtpServer::certificate() const { return work_.filePath(QStringLiteral("cert.pem")); }

// Truncating makes each call replace the previous refusal of that kind. The script opens the file
// again for every command concerned, so no restart is needed; a failed open leaves the earlier
// refusal in force.
void FtpServer::refuse(const QString &file, const QString &text)
{
    QFile f(work_.filePath(file));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(text.toUtf8());
}

void FtpServer::refuseDelete(const QString &part, const QString &reply)
{
    // The file holds the part, then a newline and the reply. With no reply only the part is
    // written, so the script's partition yields an empty reply and it answers 550 Permission
    // denied. For part "x" and reply "553 Prohibited file name: {nom}", DELE of "ax.jpg" gets "553
    // Prohibited file name: ax.jpg". An empty part writes an empty file, which refuses nothing.
    refuse(QStringLiteral("refuse-dele"), part.isEmpty() || reply.isEmpty() ? part : part + u'\n' + reply);
}

// Only the part is written, so the script always falls back to its default 550 reply for RETR.
void FtpServer::refuseRetrieve(const QString &part) { refuse(QStringLiteral("refuse-retr"), part); }

void FtpServer::refuseStore(const QString &part, const QString &reply)
{
    // Unlike refuseDelete, the reply is always appended after the newline. The script's Dtp reads
    // this file when each data connection object is made, so only connections opened afterward
    // hold their TLS handshake until a transfer command.
    refuse(QStringLiteral("refuse-stor"), part.isEmpty() ? QString() : part + u'\n' + reply);
}

namespace {

// The lines of a file the server writes, one each.
QStringList lignes(const QString &chemin)
{
    QFile f(chemin);
    // A missing or unreadable file gives an empty list.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Each record ends with a newline and the script writes line-buffered, so SkipEmptyParts only
    // drops the empty piece after the last one.
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

// Lines written by Handler's connection and login callbacks and by on_file_received, in the order
// they happened.
QStringList FtpServer::events() const { return lignes(work_.filePath(QStringLiteral("events"))); }

// One verb per command, logged by pre_process_command before pyftpdlib handles it, refused ones
// included.
QStringList FtpServer::commands() const { return lignes(work_.filePath(QStringLiteral("commands"))); }

} // namespace testsupport
