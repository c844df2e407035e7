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
// - tinyproxy binds only the port its configuration names: it gets a port
//   released just before, and when it reports that it could not bind that
//   port, it starts again on another (Tinyproxy.h).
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

// A port that was free a moment ago, for a peer that binds only the port it
// is told: the caller must see when the peer could not bind it and try again
// on another.
int ReleasedPort();

}  // namespace kestrum::testing
