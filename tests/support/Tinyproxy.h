#pragma once
// tinyproxy for one test: an HTTP proxy for loopback clients on a loopback
// port of its own; stopped when the object ends.

#include <QTemporaryDir>

#include <memory>

#include "tests/support/PeerProcess.h"

namespace kestrum::testing {

class Tinyproxy {
public:
    // Returns once the proxy accepts connections; throws when it does not.
    Tinyproxy();

    int Port() const { return port_; }

private:
    QTemporaryDir dir_;
    std::unique_ptr<PeerProcess> process_;
    int port_ = 0;
};

}  // namespace kestrum::testing
