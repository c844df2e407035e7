/*
 * Binds a loopback socket to port 0, reads back the port the system chose and holds the descriptor
 * until destruction; Listen and HandTo work on that same descriptor.
 */
#include "tests/support/FreePort.h"

#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace kestrum::testing {

BoundPort::BoundPort(Kind kind)
{
    fd_ = ::socket(AF_INET, (kind == Tcp ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC, 0);
    sockaddr_in sa {};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof sa;
    const int on = 1;
    // Set before bind, which is where the system decides whether a port may be shared.
    if (fd_ >= 0 && kind == Tcp) {
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    }
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
        // The destructor does not run when a constructor throws, so the descriptor is closed here.
        if (fd_ >= 0)
            ::close(fd_);
        throw std::runtime_error("no loopback port to bind");
    }
    port_ = ntohs(sa.sin_port);
}

BoundPort::~BoundPort()
{
    ::close(fd_);
}

void BoundPort::Listen()
{
    if (::listen(fd_, 16) != 0)
        throw std::runtime_error("the bound port can't listen");
}

void BoundPort::HandTo(QProcess& process) const
{
    // dup2 clears close-on-exec on the copy: the program keeps it.
    const int fd = fd_;
    // Runs in the child before the program starts; this process keeps its own descriptor.
    process.setChildProcessModifier([fd] { ::dup2(fd, STDIN_FILENO); });
}

}  // namespace kestrum::testing
