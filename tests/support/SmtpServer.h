#pragma once
// aiosmtpd for one test: an SMTP server on a loopback port of its own that
// stores every mail it accepts in a maildir; stopped when the object ends.

#include <QTemporaryDir>

#include <filesystem>
#include <vector>

#include "tests/support/FreePort.h"
#include "tests/support/PeerProcess.h"

namespace kestrum::testing {

class SmtpServer {
public:
    // Returns once the server answers; throws when it does not start.
    SmtpServer();

    int Port() const { return port_.Port(); }
    // The mails it accepted, one file each.
    std::vector<std::filesystem::path> Mails() const;
    // A folder of the server's own, for the test's files too.
    std::filesystem::path Folder() const;

private:
    QTemporaryDir dir_;
    BoundPort port_;
    PeerProcess process_;
};

}  // namespace kestrum::testing
