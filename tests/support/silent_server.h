#pragma once
// A TCP server on loopback that never answers: the kernel completes the
// connections (they wait in the listening queue, never accepted), and no
// byte is ever sent on them, as a server that cannot really be reached.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

class SilentServer {
public:
    SilentServer()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
    }
    ~SilentServer()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    SilentServer(const SilentServer &) = delete;
    SilentServer &operator=(const SilentServer &) = delete;

    int port() const { return port_; } // 0 when the server could not listen
    // A client has connected and waits.
    bool hasWaitingClient() const
    {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
    }

    // Lets go of the clients that connected so far.
    void dropWaitingClients()
    {
        while (hasWaitingClient()) {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0)
                break;
            ::close(c);
        }
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

} // namespace testsupport
