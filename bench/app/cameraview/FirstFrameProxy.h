#pragma once
// An HTTP proxy on loopback that relays a program's requests to the camera
// servers and notes, for each server's image port, when the first whole
// picture of its live stream passed through. It lets a benchmark see the
// first live frame of every camera from outside the program.

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrum::bench {

class FirstFrameProxy {
public:
    using Clock = std::chrono::steady_clock;

    // Listens on a free loopback port below 32768 (the program keeps the
    // proxy port as a 16-bit number).
    FirstFrameProxy();
    ~FirstFrameProxy();
    FirstFrameProxy(const FirstFrameProxy&) = delete;
    FirstFrameProxy& operator=(const FirstFrameProxy&) = delete;

    int Port() const { return port_; }
    // Image ports whose first picture has passed, with the time it did.
    std::map<int, Clock::time_point> FirstFrames() const;

private:
    void Accept();
    void Relay(int client);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_ {false};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::vector<std::thread> relays_;
    std::map<int, Clock::time_point> firstFrames_;
};

}  // namespace kestrum::bench
