#pragma once
// tftpd-hpa for one test: serves (and accepts new files into) a folder of
// its own on a loopback port of its own; stopped when the object ends.

#include <QString>
#include <QTemporaryDir>

#include "tests/support/FreePort.h"
#include "tests/support/PeerProcess.h"

namespace kestrum::testing {

class TftpServer {
public:
    // Returns once the server answers; throws when it does not.
    TftpServer();

    int Port() const { return port_.Port(); }
    // The path of a file in the served folder.
    QString File(const QString& name) const { return dir_.filePath(name); }
    // What the server wrote, for the message of a failing test.
    QString Output() { return process_.Output(); }

private:
    QTemporaryDir dir_;
    BoundPort port_ {BoundPort::Udp};
    PeerProcess process_;
};

}  // namespace kestrum::testing
