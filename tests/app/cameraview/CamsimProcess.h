#pragma once
// Runs the camera-server simulator for a test: started on free loopback
// ports, its ports read from what it prints, and stopped whatever happens
// (the destructor ends it). A failure to start is reported by Ready() and
// Error() rather than thrown (the shared harness of the camera tests throws).

#include <QProcess>
#include <QString>

#include <string>
#include <vector>

namespace kestrum::testing {

struct SimServer {
    std::string ip;
    int webPort = 0;
    int imagePort = 0;
    std::string mac;
    // The address a camera record keeps: ip and web port.
    std::string Address() const { return ip + ":" + std::to_string(webPort); }
};

class CamsimProcess {
public:
    // Empty program: the camsim beside the program (KESTRUM_BIN_DIR).
    explicit CamsimProcess(int cameras, const QStringList& extraArgs = {}, QString program = {});
    ~CamsimProcess();
    CamsimProcess(const CamsimProcess&) = delete;
    CamsimProcess& operator=(const CamsimProcess&) = delete;

    bool Ready() const { return ready_; }
    const std::string& Error() const { return error_; }
    const std::vector<SimServer>& Servers() const { return servers_; }

    // POST to the control interface, e.g. "/cameras/0/offline"; true on 2xx.
    bool Control(const std::string& path);

private:
    QProcess process_;
    std::vector<SimServer> servers_;
    int controlPort_ = 0;
    bool ready_ = false;
    std::string error_;
};

}  // namespace kestrum::testing
