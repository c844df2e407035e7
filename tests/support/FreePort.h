#pragma once
// Loopback ports for tests, taken without a race: the port is bound here and
// stays bound while the object lives, so nothing else can take it between
// choosing it and using it (closing a port and hoping it stays free can fail
// when tests run side by side).
//
// How each peer gets its port:
// - camsim binds port 0 itself and prints the ports it got (Camsim.h).
// - tftpd-hpa and aiosmtpd are handed the bound socket as their standard
//   input (tftpd-hpa's inetd mode; a few lines of Python around aiosmtpd):
//   `HandTo`.
// - tinyproxy (SO_REUSEADDR) and camsim for a second web port a test
//   configures (httplib: SO_REUSEPORT) bind only the port they are told. A
//   TCP port here is bound with both options and never listens, so such a
//   peer can bind it and listen on it while the object holds it; a program
//   that asks for any free port never gets it.
// - camsim's firmware receiver (`--tftp-port`) binds its port on the
//   camera's own address only when firmware mode starts. A UDP port held
//   here on 127.0.0.1 keeps every wildcard bind off it, while a camera on
//   another loopback address (`--address 127.0.74.1`) can still bind it.
// - A port where nothing answers: a bound TCP socket that does not listen
//   refuses every connection; a bound UDP socket receives and never answers.

class QProcess;

namespace kestrum::testing {

class BoundPort {
public:
    enum Kind { Tcp, Udp };
    // Binds 127.0.0.1 on a port the system picks; throws when it can't.
    explicit BoundPort(Kind kind = Tcp);
    ~BoundPort();
    BoundPort(const BoundPort&) = delete;
    BoundPort& operator=(const BoundPort&) = delete;

    int Port() const { return port_; }
    // TCP: connections are accepted (queued until the socket's reader takes
    // them) from now on.
    void Listen();
    // The socket becomes the standard input of the process, which has not
    // started yet.
    void HandTo(QProcess& process) const;

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace kestrum::testing
