#include "tests/support/TftpServer.h"

#include "tests/support/Wait.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace kestrum::testing {

namespace {

// Whether a TFTP server on the loopback port answers a read request (with
// the file or, for this name, with an error packet).
bool Answers(int port)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    timeval wait {0, 200000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    static const char request[] = "\0\1kestrum-ready-probe\0octet";
    char reply[600];
    const bool answered =
        ::sendto(fd, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) > 0 &&
        ::recv(fd, reply, sizeof reply, 0) >= 4;
    ::close(fd);
    return answered;
}

}  // namespace

TftpServer::TftpServer()
{
    // Without -l tftpd-hpa runs as inetd starts it: it serves the socket that
    // is its standard input.
    port_.HandTo(process_.Process());
    process_.Start("/usr/sbin/in.tftpd", {"-c", "-p", "-u", "root", "-s", dir_.path()});
    const int port = Port();
    if (!WaitFor([&] { return !process_.Running() || Answers(port); }, 10000) ||
        !process_.Running())
        throw std::runtime_error("tftpd-hpa did not answer: " + process_.Output().toStdString());
}

}  // namespace kestrum::testing
