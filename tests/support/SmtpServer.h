#pragma once
// aiosmtpd for one test: an SMTP server on a loopback port of its own that
// stores every mail it accepts in a maildir; stopped when the object ends.
// While Hold(true) is in force it takes no mail (each send waits).

#include <QTemporaryDir>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/FreePort.h"
#include "tests/support/PeerProcess.h"

namespace kestrum::testing {

// The whole content of a file; empty when it cannot be read.
std::string ReadBytes(const std::filesystem::path& file);

struct ReceivedMail {
    std::string subject;
    std::string to;
    std::string text;
    std::string attachmentName;
    std::string attachment;
};

class SmtpServer {
public:
    // Returns once the server answers; throws when it does not start.
    SmtpServer();

    int Port() const { return port_.Port(); }
    std::string Address() const { return "127.0.0.1:" + std::to_string(Port()); }
    // While on, every mail waits before it is taken (at most 20 seconds).
    void Hold(bool on);
    // The mails it accepted, one file each.
    std::vector<std::filesystem::path> Mails() const;
    // Subject, recipients, text and the one attachment of a stored mail.
    ReceivedMail Read(const std::filesystem::path& file) const;
    // A folder of the server's own, for the test's files too.
    std::filesystem::path Folder() const;

private:
    QString Box() const { return dir_.filePath("box"); }

    QTemporaryDir dir_;
    BoundPort port_;
    PeerProcess process_;
};

}  // namespace kestrum::testing
