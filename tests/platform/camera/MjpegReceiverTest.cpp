// The live stream's reader against a server whose every byte the test
// writes: how the request looks, how the answer may be cut up, and what
// the reader does when the server stalls or never ends its head.

#include "platform/camera/MjpegReceiver.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using kestrum::testing::WaitFor;

// A server on a loopback port that takes one connection after another and
// serves each with `serve` until it returns; ending tells it the test is over.
class RawServer {
public:
    using Serve = std::function<void(int socket, const std::atomic<bool>& ending)>;

    explicit RawServer(Serve serve)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa {};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof sa;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd_, 8) != 0)
            throw std::runtime_error("no loopback port");
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len);
        port_ = ntohs(sa.sin_port);
        thread_ = std::thread([this, serve] {
            while (!ending_) {
                pollfd p {fd_, POLLIN, 0};
                if (::poll(&p, 1, 50) != 1)
                    continue;
                const int s = ::accept(fd_, nullptr, nullptr);
                if (s < 0)
                    continue;
                ++connections_;
                // Every send of a test ends within a bounded time.
                const timeval limit {5, 0};
                ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
                serve(s, ending_);
                ::close(s);
            }
        });
    }
    ~RawServer()
    {
        ending_ = true;
        thread_.join();
        ::close(fd_);
    }
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    int Port() const { return port_; }
    int Connections() const { return connections_; }

private:
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> ending_ {false};
    std::atomic<int> connections_ {0};
    std::thread thread_;
};

bool SendAll(int socket, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The request's head as the server received it; empty when none came in 2 s.
std::string ReadRequest(int socket)
{
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
        pollfd p {socket, POLLIN, 0};
        if (::poll(&p, 1, 2000) != 1)
            return {};
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0)
            return {};
        request.append(buffer, static_cast<std::size_t>(n));
    }
    return request;
}

// Keeps the connection open and silent until the reader closes it or the
// test ends.
void StaySilent(int socket, const std::atomic<bool>& ending)
{
    char byte;
    while (!ending) {
        pollfd p {socket, POLLIN, 0};
        if (::poll(&p, 1, 50) == 1 && ::recv(socket, &byte, 1, 0) <= 0)
            return;
    }
}

const std::string kStreamHead = "HTTP/1.1 200 OK\r\n"
                                "Content-Type: multipart/x-mixed-replace; boundary=kcamframe\r\n";

std::string Part(const std::string& frame)
{
    return "--kcamframe\r\nContent-Type: image/jpeg\r\nContent-Length: " +
        std::to_string(frame.size()) + "\r\n\r\n" + frame + "\r\n";
}

std::string Chunked(const std::string& body, std::size_t chunkBytes)
{
    std::string out;
    for (std::size_t at = 0; at < body.size(); at += chunkBytes) {
        const std::string piece = body.substr(at, chunkBytes);
        char size[16];
        std::snprintf(size, sizeof size, "%zx", piece.size());
        out += std::string(size) + "\r\n" + piece + "\r\n";
    }
    return out;
}

kcam::StreamTarget Target(const std::string& host, int port)
{
    kcam::StreamTarget target;
    target.host = host;
    target.port = port;
    return target;
}

// The frames a receiver hands on, in order.
struct Frames {
    std::mutex mutex;
    std::vector<std::string> received;

    kcam::MjpegReceiver::FrameHandler Handler()
    {
        return [this](std::span<const std::uint8_t> jpeg, kcam::MjpegReceiver::Clock::time_point,
                   bool) {
            std::lock_guard lock(mutex);
            received.emplace_back(jpeg.begin(), jpeg.end());
        };
    }
    std::size_t Count()
    {
        std::lock_guard lock(mutex);
        return received.size();
    }
};

TEST(MjpegReceiver, StreamArrivesWholeHoweverTheServerCutsItUp)
{
    const std::vector<std::string> frames = {
        std::string(5000, 'a'), std::string(1, 'b'), std::string(70000, 'c')};
    std::string body;
    for (const auto& f : frames)
        body += Part(f);
    struct Case {
        const char* what;
        std::string host;
        bool viaProxy;
        std::size_t chunkBytes;  // 0: the body as it is
        std::string requestLine;
    } cases[] = {
        {"by address, plain body", "127.0.0.1", false, 0, "GET /stream HTTP/1.1"},
        {"by name, small chunks", "localhost", false, 7, "GET /stream HTTP/1.1"},
        // The server of this case is the proxy: it is asked for the whole address.
        {"through a proxy, large chunks", "192.0.2.7", true, 65536,
            "GET http://192.0.2.7:8080/stream HTTP/1.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::mutex mutex;
        std::string request;
        const std::string answer = kStreamHead +
            (c.chunkBytes ? "Transfer-Encoding: chunked\r\n\r\n" + Chunked(body, c.chunkBytes)
                          : "\r\n" + body);
        RawServer server([&](int s, const std::atomic<bool>& ending) {
            const std::string got = ReadRequest(s);
            {
                std::lock_guard lock(mutex);
                request = got;
            }
            // In pieces of odd sizes, as a network may deliver them.
            for (std::size_t at = 0; at < answer.size(); at += 1999)
                if (!SendAll(s, std::string_view(answer).substr(at, 1999)))
                    return;
            StaySilent(s, ending);
        });
        kcam::StreamTarget target =
            c.viaProxy ? Target(c.host, 8080) : Target(c.host, server.Port());
        if (c.viaProxy) {
            target.proxyHost = "127.0.0.1";
            target.proxyPort = server.Port();
        }
        Frames got;
        kcam::MjpegReceiver receiver(target, got.Handler(), nullptr);
        EXPECT_TRUE(WaitFor([&] { return got.Count() == frames.size(); }, 5000));
        receiver.Stop();
        EXPECT_EQ(got.received, frames);
        std::lock_guard lock(mutex);
        EXPECT_EQ(request.substr(0, request.find("\r\n")), c.requestLine);
    }
}

TEST(MjpegReceiver, AStreamThatFallsSilentIsCalledAgain)
{
    RawServer server([](int s, const std::atomic<bool>& ending) {
        if (ReadRequest(s).empty() ||
            !SendAll(s, kStreamHead + "\r\n" + Part("frame") + Part("frame")))
            return;
        StaySilent(s, ending);
    });
    Frames got;
    // Each stream's start is told before its first frame: the frames
    // received by then.
    std::vector<std::size_t> framesAtStreamStart;
    kcam::MjpegReceiver receiver(Target("127.0.0.1", server.Port()), got.Handler(), nullptr,
        [&] { framesAtStreamStart.push_back(got.Count()); });
    ASSERT_TRUE(WaitFor([&] { return got.Count() >= 2; }, 3000));
    QElapsedTimer silent;
    silent.start();
    EXPECT_TRUE(WaitFor([&] { return server.Connections() >= 2; }, 10000));
    // Given up after five silent seconds, called again after the pause.
    EXPECT_GE(silent.elapsed(), 4500);
    EXPECT_TRUE(WaitFor([&] { return got.Count() >= 4; }, 3000));
    receiver.Stop();
    EXPECT_EQ(framesAtStreamStart, (std::vector<std::size_t> {0, 2}));
}

// A server that keeps sending a byte now and then but never finishes a
// picture is given up like a silent one.
TEST(MjpegReceiver, AStreamThatTricklesWithoutAPictureIsCalledAgain)
{
    std::atomic<int> calls {0};
    RawServer server([&calls](int s, const std::atomic<bool>& ending) {
        const bool first = ++calls == 1;
        if (ReadRequest(s).empty() || !SendAll(s, kStreamHead + "\r\n" + Part("frame")))
            return;
        if (!first) {
            SendAll(s, Part("frame"));
            StaySilent(s, ending);
            return;
        }
        if (!SendAll(
                s, "--kcamframe\r\nContent-Type: image/jpeg\r\nContent-Length: 100000\r\n\r\n"))
            return;
        // A byte every 200 ms, for 30 s at most.
        for (int k = 0; k < 150 && !ending; ++k) {
            pollfd p {s, POLLIN, 0};
            char byte;
            if (::poll(&p, 1, 200) == 1 && ::recv(s, &byte, 1, 0) <= 0)
                return;
            if (!SendAll(s, "x"))
                return;
        }
    });
    Frames got;
    kcam::MjpegReceiver receiver(Target("127.0.0.1", server.Port()), got.Handler(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return got.Count() >= 1; }, 3000));
    QElapsedTimer trickling;
    trickling.start();
    EXPECT_TRUE(WaitFor([&] { return server.Connections() >= 2; }, 10000));
    EXPECT_GE(trickling.elapsed(), 4500);
    EXPECT_TRUE(WaitFor([&] { return got.Count() >= 3; }, 3000));
}

TEST(MjpegReceiver, AnAnswerHeadTooLongIsGivenUp)
{
    struct Case {
        const char* what;
        int paddingPieces;  // of 4 KB
        bool ends;
    } cases[] = {
        {"never ends", 4096, false},  // 16 MB at most
        {"ends after 20 KB", 5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<bool> cutOff {false};
        RawServer server([&c, &cutOff](int s, const std::atomic<bool>& ending) {
            if (ReadRequest(s).empty() || !SendAll(s, kStreamHead + "X-Padding: "))
                return;
            const std::string padding(4096, 'p');
            for (int i = 0; i < c.paddingPieces && !ending; ++i) {
                if (!SendAll(s, padding)) {
                    cutOff = true;
                    return;
                }
            }
            if (c.ends && SendAll(s, "\r\n\r\n" + Part("frame")))
                StaySilent(s, ending);
        });
        kcam::MjpegReceiver receiver(Target("127.0.0.1", server.Port()), nullptr, nullptr);
        EXPECT_FALSE(receiver.WaitAccepted(std::chrono::seconds(5)));
        if (!c.ends) {
            EXPECT_TRUE(WaitFor([&cutOff] { return cutOff.load(); }, 5000));
        }
    }
}

TEST(MjpegReceiver, StopEndsTheStreamAtOnceWhateverItWaitsFor)
{
    struct Case {
        const char* what;
        std::string answer;  // before the server falls silent
    } cases[] = {
        {"waiting for the answer", ""},
        {"waiting for the next frame", kStreamHead + "\r\n" + Part("frame")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string answer = c.answer;
        RawServer server([&answer](int s, const std::atomic<bool>& ending) {
            if (ReadRequest(s).empty() || !SendAll(s, answer))
                return;
            StaySilent(s, ending);
        });
        kcam::MjpegReceiver receiver(Target("127.0.0.1", server.Port()), nullptr, nullptr);
        ASSERT_TRUE(WaitFor([&server] { return server.Connections() == 1; }, 3000));
        receiver.WaitAccepted(std::chrono::milliseconds(answer.empty() ? 200 : 3000));
        QElapsedTimer t;
        t.start();
        receiver.Stop();
        EXPECT_LT(t.elapsed(), 1000);  // not the five seconds after which silence ends it
    }
}

}  // namespace
