#include "tests/support/ftp_server.h"

namespace testsupport {

FtpServer::FtpServer(const QString &home, const QString &user, const QString &password)
{
    const char *script = R"(
import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
import logging
logging.basicConfig(level=logging.ERROR)
a = DummyAuthorizer()
a.add_user(sys.argv[1], sys.argv[2], sys.argv[3], perm='elradfmwMT')
FTPHandler.authorizer = a
s = FTPServer(('127.0.0.1', 0), FTPHandler)
print(s.socket.getsockname()[1], flush=True)
s.serve_forever()
)";
    process_.setProgram(QStringLiteral("/usr/bin/python3"));
    process_.setArguments({QStringLiteral("-c"), QString::fromLatin1(script), user, password, home});
    process_.start();
    if (process_.waitForStarted(5000) && process_.waitForReadyRead(10000))
        port_ = process_.readLine().trimmed().toInt();
}

FtpServer::~FtpServer()
{
    process_.kill();
    process_.waitForFinished(5000);
}

QString FtpServer::errors() { return QString::fromUtf8(process_.readAllStandardError()); }

} // namespace testsupport
