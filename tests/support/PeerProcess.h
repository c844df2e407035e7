#pragma once
// A peer program (camsim, aiosmtpd, tftpd-hpa, tinyproxy) that one test
// starts: it runs until the object ends and is then stopped — this process
// only, through its own handle, never by name.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

namespace kestrum::testing {

class PeerProcess {
public:
    PeerProcess() = default;
    ~PeerProcess() { Stop(); }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // For what must be set before the start (a handed-over port).
    QProcess& Process() { return process_; }
    // Throws std::runtime_error when the program does not start.
    void Start(const QString& program, const QStringList& arguments);
    // Reads what the program prints, line by line, until `done` accepts a
    // line; false when it ends first or ms milliseconds pass.
    bool WaitForLine(const std::function<bool(const QString&)>& done, int ms);
    bool Running() const { return process_.state() != QProcess::NotRunning; }
    // Everything it printed so far, for the message of a failing test.
    QString Output();
    // Terminates it (killed when it does not end within a few seconds).
    void Stop();

private:
    QProcess process_;
    QString seen_;
};

}  // namespace kestrum::testing
