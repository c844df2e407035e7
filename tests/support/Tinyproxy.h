#pragma once
// tinyproxy for one test: an HTTP proxy for loopback clients on a loopback
// port of its own; stopped when the object ends.

#include <QTemporaryDir>

#include "tests/support/FreePort.h"
#include "tests/support/PeerProcess.h"

namespace kestrum::testing {

class Tinyproxy {
public:
    // Returns once the proxy accepts connections; throws when it does not.
    Tinyproxy();

    int Port() const { return port_.Port(); }

private:
    QTemporaryDir dir_;
    BoundPort port_;  // tinyproxy binds it itself
    PeerProcess process_;
};

}  // namespace kestrum::testing
