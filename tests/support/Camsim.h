#pragma once
// camsim for one test: started on free loopback ports (it binds port 0 and
// prints the ports it got), waited for until it reports ready, ended
// whatever happens. Tells the ports and drives its control interface.

#include <QImage>
#include <QJsonObject>
#include <QStringList>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/PeerProcess.h"

namespace camtest {

struct CamsimCamera {
    std::string ip;
    int webPort = 0;
    int imagePort = 0;
    std::string mac;
    std::string Address() const { return ip + ":" + std::to_string(webPort); }
};

class CamsimProcess {
public:
    // `extra`: more of camsim's options, e.g. {"--address", "127.0.2.1",
    // "--shared-ports"}, {"--factory-address", "127.0.3.20"}, {"--tftp-port", "0"}.
    explicit CamsimProcess(int cameras, QStringList extra = {});
    ~CamsimProcess();
    CamsimProcess(const CamsimProcess&) = delete;
    CamsimProcess& operator=(const CamsimProcess&) = delete;

    const CamsimCamera& Camera(int i) const { return cameras_.at(static_cast<std::size_t>(i)); }
    int Count() const { return static_cast<int>(cameras_.size()); }
    int SearchPort() const { return searchPort_; }
    int ControlPort() const { return controlPort_; }
    // For a camsim started with --shared-ports: the port pair and the search
    // port become the control's defaults (as kestrum.ini would make them), so
    // that a bare address ("127.0.2.3") reaches a server and the LAN search
    // finds it. Undone when camsim ends.
    void UseSharedPortsAsDefault();

    // Camera i's state as the control interface reports it.
    QJsonObject State(int i);
    // A control command for camera i ("restart", "offline", ...).
    void Command(int i, const std::string& what);
    // Waits until camera i has restarted `count` times in all and is online.
    bool WaitRestarts(int i, int count, std::chrono::milliseconds limit = std::chrono::seconds(10));

private:
    kestrum::testing::PeerProcess process_;
    std::vector<CamsimCamera> cameras_;
    int searchPort_ = 0;
    int controlPort_ = 0;
    bool restoreDefaults_ = false;
};

// The mean brightness (0..255) of a picture.
int MeanBrightness(const QImage& picture);

}  // namespace camtest
