#pragma once
// A TFTP write receiver for one firmware upload (octet mode, 512-byte blocks).

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace camsim {

class TftpReceiver {
public:
    using Done = std::function<void(const std::string& data)>;
    // Binds address:port (0: any free port); Port() tells which.
    TftpReceiver(const std::string& address, int port, Done done);
    ~TftpReceiver();
    TftpReceiver(const TftpReceiver&) = delete;
    TftpReceiver& operator=(const TftpReceiver&) = delete;
    bool Ok() const { return fd_ >= 0; }
    int Port() const { return port_; }

private:
    void Run();
    int fd_ = -1;
    int port_ = 0;
    Done done_;
    std::atomic<bool> stop_ {false};
    std::thread thread_;
};

}  // namespace camsim
