/*
 * Receives files over UDP with the TFTP write protocol, one at a time, and hands the bytes to a
 * callback. The constructor binds the socket and starts a thread that runs until the destructor
 * raises a flag and joins it. In that thread a write request starts a transfer, data blocks
 * arriving in order grow a buffer, and the first block with less than 512 bytes of data completes
 * it. The callback runs on this thread, so it must not destroy the receiver: the destructor would
 * be joining its own thread.
 */
#include "tools/camsim/TftpReceiver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace camsim {

namespace {
// At 512 bytes a block this is 32768 blocks, so the 16-bit block number can't wrap before the
// limit ends the transfer.
constexpr std::size_t kMaxFirmwareBytes = 16 * 1024 * 1024;
constexpr int kSilenceLimitMs = 5000;
}  // namespace

TftpReceiver::TftpReceiver(const std::string& address, int port, Done done) : done_(std::move(done))
{
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd_ < 0)
        return;
    sockaddr_in sa {};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1 ||
        ::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        ::close(fd_);
        // Ok() reads -1 as failure, and the destructor then doesn't close the descriptor again.
        fd_ = -1;
        return;
    }
    // With port 0 the kernel has picked one; reading the name back tells which.
    socklen_t len = sizeof sa;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len);
    port_ = ntohs(sa.sin_port);
    thread_ = std::thread([this] { Run(); });
}

TftpReceiver::~TftpReceiver()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    // Closed only after the join, as Run() uses the descriptor until it returns.
    if (fd_ >= 0)
        ::close(fd_);
}

void TftpReceiver::Run()
{
    std::string data;
    sockaddr_in peer {};
    bool receiving = false;
    uint16_t expected = 1;
    auto lastHeard = std::chrono::steady_clock::now();
    auto send = [&](const unsigned char* p, std::size_t n) {
        ::sendto(fd_, p, n, 0, reinterpret_cast<sockaddr*>(&peer), sizeof peer);
    };
    auto ack = [&](uint16_t block) {
        unsigned char a[4] = {
            0, 4, static_cast<unsigned char>(block >> 8), static_cast<unsigned char>(block & 0xff)};
        send(a, 4);
    };
    auto error = [&](const char* text) {
        unsigned char e[128] = {0, 5, 0, 0};
        // Leaves room for the 4 header bytes and the closing zero.
        std::size_t n = std::min<std::size_t>(std::strlen(text), sizeof e - 5);
        std::memcpy(e + 4, text, n);
        e[4 + n] = 0;
        send(e, n + 5);
    };
    while (!stop_) {
        pollfd pfd {fd_, POLLIN, 0};
        // The 100 ms timeout bounds how long a stop request or a silent sender goes unnoticed.
        if (::poll(&pfd, 1, 100) <= 0) {
            if (receiving &&
                std::chrono::steady_clock::now() - lastHeard >
                    std::chrono::milliseconds(kSilenceLimitMs)) {
                receiving = false;
                data.clear();
            }
            continue;
        }
        unsigned char buf[600];
        sockaddr_in from {};
        socklen_t len = sizeof from;
        ssize_t n = ::recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 4)
            continue;
        uint16_t op = static_cast<uint16_t>(buf[0] << 8 | buf[1]);
        if (op == 2) {  // WRQ: file name and mode are not used by the server
            // A new request drops whatever was half received. Data is then taken from this address
            // and port only.
            peer = from;
            receiving = true;
            expected = 1;
            data.clear();
            lastHeard = std::chrono::steady_clock::now();
            ack(0);
        } else if (op == 3 && receiving && from.sin_port == peer.sin_port &&
            from.sin_addr.s_addr == peer.sin_addr.s_addr) {
            uint16_t block = static_cast<uint16_t>(buf[2] << 8 | buf[3]);
            lastHeard = std::chrono::steady_clock::now();
            if (block == expected) {
                data.append(
                    reinterpret_cast<const char*>(buf + 4), static_cast<std::size_t>(n - 4));
                if (data.size() > kMaxFirmwareBytes) {
                    error("file too large");
                    receiving = false;
                    data.clear();
                    continue;
                }
                ack(block);
                ++expected;
                // A file of 1024 bytes comes as two full blocks and an empty third one (n is 4),
                // which ends it.
                if (n - 4 < 512) {
                    receiving = false;
                    done_(data);
                    data.clear();
                }
            } else if (static_cast<uint16_t>(block + 1) == expected) {
                ack(block);  // our acknowledgement was lost: say it again
            }
        }
    }
}

}  // namespace camsim
