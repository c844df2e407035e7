#pragma once
// One simulated camera server: its identity, configuration, users, clock and
// trigger outputs, served over HTTP on its web port and its image port.

#include "tools/camsim/FrameLoop.h"

#include <QJsonArray>
#include <QJsonObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace camsim {

class TftpReceiver;

struct SimUser {
    std::string name;
    std::string password;
    int rights = 0;
};

struct SimCameraOptions {
    int index = 0;
    std::string address = "127.0.0.1";
    int webPort = 0;  // 0: any free port
    int imagePort = 0;
    int restartMs = 3000;
    std::string adminUser = "Admin";
    std::string adminPassword = "secret";
    // Where a factory reset moves the server (loopback only); empty: it
    // stays where it is.
    std::string factoryAddress;
    int tftpPort = 0;  // the firmware receiver's port; 0: any free port
    int frameWidth = 640;
    int frameHeight = 480;
    int framesPerSecond = 10;
    Pictures pictures = Pictures::Flat;
};

class SimCamera {
public:
    SimCamera(const SimCameraOptions& options, std::shared_ptr<const FrameLoop> frames);
    ~SimCamera();
    SimCamera(const SimCamera&) = delete;
    SimCamera& operator=(const SimCamera&) = delete;

    // Binds both ports and serves; false when a port can't be bound.
    bool Start();
    void StopServing();

    // What the search answers and /api/info say about this server.
    QJsonObject Info() const;
    QJsonObject State() const;  // for the control interface
    std::string Mac() const { return mac_; }

    // Control interface.
    void SetOnline(bool online);
    void SetRefuseLogins(bool refuse);
    void SetMotion(bool motion);
    void ChangeAddress(const std::string& ip);  // restarts on the new address
    void Restart();

    // MAC-addressed datagram commands (see SimHub). Level: 3 admin, 2 user, 0 none.
    int DatagramAccessLevel(const QJsonObject& request) const;
    bool DatagramSetAddress(const QJsonObject& request);
    std::string DatagramNonce() const;
    bool Online() const { return online_; }

private:
    void InstallWebRoutes(httplib::Server& svr);
    void InstallImageRoutes(httplib::Server& svr);
    // The level granted; *rights the user account's rights (admin: all).
    int Authorize(const httplib::Request& req, int* rights = nullptr) const;
    bool Require(const httplib::Request& req, httplib::Response& res, int level) const;
    void Challenge(httplib::Response& res) const;
    std::string MakeNonce() const;
    bool NonceValid(const std::string& nonce) const;
    std::string PasswordOf(const std::string& user, int* level, int* rights = nullptr) const;
    std::shared_ptr<const FrameLoop> Frames() const;
    void RenderFrames(int brightness);
    bool ApplyConfig(const QJsonObject& body, int mask, bool full, std::string* error);
    void ApplyLocked(const QJsonObject& keys, const QJsonArray& triggers,
        const std::function<bool(std::uint8_t)>& groupOn, bool full);
    void ScheduleRestart(int delayMs);
    void FactoryDefaults();
    bool StartFirmwareMode(int* port);
    void FirmwareReceived(const std::string& data);

    const SimCameraOptions options_;
    std::shared_ptr<const FrameLoop> frames_;  // under mutex_: SetImage renders anew
    const std::string mac_;
    const std::string secret_;
    std::string model_, protocol_, hwVersion_, romVersion_;
    int deviceType_ = 0;
    const long long startedAt_;

    mutable std::mutex mutex_;
    std::string ip_;
    int webPort_ = 0, imagePort_ = 0;
    int secondWebPort_ = 0;  // also served while SysPortFlag bit 0 is set; 0 none
    std::string fwVersion_ = "4.02";
    QJsonObject keys_;
    QJsonArray triggers_;
    std::vector<SimUser> users_;
    long long clockOffset_ = 0;
    int trigger1_ = 0, trigger2_ = 0;
    int restarts_ = 0;
    bool firmwareMode_ = false;

    std::atomic<bool> online_ {false};
    std::atomic<bool> refuseLogins_ {false};
    std::atomic<bool> motion_ {false};
    std::atomic<long long> framesSent_ {0};
    std::atomic<int> generation_ {0};
    std::atomic<bool> restarting_ {false};

    std::mutex serveMutex_;
    std::unique_ptr<httplib::Server> web_, image_, second_;
    std::thread webThread_, imageThread_, secondThread_;
    std::mutex restartMutex_;
    std::thread restartThread_;
    std::unique_ptr<TftpReceiver> tftp_;
};

}  // namespace camsim
