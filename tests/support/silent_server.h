#pragma once
// Loopback ports that answer nothing, for the tests of what a program does
// when its server cannot be reached: a server that never answers, and a
// port where nobody listens.
#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

// The address of a TCP port on loopback.
inline sockaddr_in loopbackAddress(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// A TCP socket bound to the loopback port the system gives it, listening
// or not, closed with the object.
class LoopbackSocket {
public:
    explicit LoopbackSocket(bool listening)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = loopbackAddress(0);
        socklen_t len = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
            (listening && ::listen(fd_, 16) != 0) || ::getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
    }
    ~LoopbackSocket()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    LoopbackSocket(const LoopbackSocket &) = delete;
    LoopbackSocket &operator=(const LoopbackSocket &) = delete;

    int fd() const { return fd_; }
    int port() const { return port_; } // 0 when it could not be bound

private:
    int fd_ = -1;
    int port_ = 0;
};

// A TCP server on loopback that never answers: the kernel completes the
// connections (they wait in the listening queue, never accepted), and no
// byte is ever sent on them, as a server that cannot really be reached.
class SilentServer {
public:
    SilentServer() : socket_(true) {}

    int port() const { return socket_.port(); } // 0 when the server could not listen
    // A client has connected and waits.
    bool hasWaitingClient() const
    {
        pollfd p{socket_.fd(), POLLIN, 0};
        return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
    }

    // Lets go of the clients that connected so far.
    void dropWaitingClients()
    {
        while (hasWaitingClient()) {
            const int c = ::accept(socket_.fd(), nullptr, nullptr);
            if (c < 0)
                break;
            ::close(c);
        }
    }

private:
    LoopbackSocket socket_;
};

// A loopback port where nobody listens, and nobody can start listening
// while the object lives: a socket of its own is bound to it and never
// listens, so the kernel refuses every connection to it, and no server,
// not even one binding with SO_REUSEADDR, is given the port meanwhile (a
// port found free then let go could be a server's a moment later).
class ClosedPort {
public:
    ClosedPort() : socket_(false) {}
    int port() const { return socket_.port(); } // 0 when no port could be held

private:
    LoopbackSocket socket_;
};

} // namespace testsupport
