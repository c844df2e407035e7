/*
 * Relays HTTP requests between a client and loopback servers, and records when the first complete
 * picture of a stream has been passed on. The constructor binds a listener and starts the acceptor
 * thread, which gives each accepted connection a thread of its own running Relay. A relay rewrites
 * the request head once, then copies bytes both ways until a side closes, a send fails or stop_ is
 * set. The mutex guards the relay list and the time map, while stop_ is atomic and is checked
 * between polls that wait at most 100 ms.
 */
#include "bench/app/cameraview/FirstFrameProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>
#include <string>

namespace kestrum::bench {

namespace {

constexpr std::size_t kMaxRequestHead = 16 * 1024;

// Returns a connected descriptor that the caller must close, or -1 with nothing left open.
int ConnectLoopback(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in sa {};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<std::uint16_t>(port));
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// send may take just part of the data: if 10000 of 16384 bytes go out, the next round sends the
// remaining 6384. MSG_NOSIGNAL turns a closed peer into a false return; without it SIGPIPE could
// end the whole benchmark process.
bool SendAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

FirstFrameProxy::FirstFrameProxy()
{
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    std::mt19937 random(std::random_device {}());
    std::uniform_int_distribution<int> ports(20000, 32000);
    // A port already in use makes bind fail, so another random one is tried, up to 50 times. If
    // none works, port_ stays 0, which callers must check, and no acceptor thread is started.
    for (int attempt = 0; attempt < 50 && port_ == 0; ++attempt) {
        const int port = ports(random);
        sockaddr_in sa {};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(static_cast<std::uint16_t>(port));
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 &&
            ::listen(listener_, 64) == 0)
            port_ = port;
    }
    if (port_ != 0)
        acceptor_ = std::thread([this] { Accept(); });
}

FirstFrameProxy::~FirstFrameProxy()
{
    stop_ = true;
    // The acceptor goes first: once it is joined, no new relay can be added to the list taken
    // below.
    if (acceptor_.joinable())
        acceptor_.join();
    std::vector<std::thread> relays;
    {
        std::lock_guard lock(mutex_);
        relays.swap(relays_);
    }
    // Joined without holding mutex_, because a relay may still need it to record a picture;
    // joining under the lock could deadlock.
    for (std::thread& relay : relays)
        relay.join();
    if (listener_ >= 0)
        ::close(listener_);
}

// Returns a copy made under the lock, so the caller can iterate over it while relays go on
// inserting.
std::map<int, FirstFrameProxy::Clock::time_point> FirstFrameProxy::FirstFrames() const
{
    std::lock_guard lock(mutex_);
    return firstFrames_;
}

void FirstFrameProxy::Accept()
{
    while (!stop_) {
        pollfd p {listener_, POLLIN, 0};
        // The timeout lets the loop notice stop_ even when nobody connects.
        if (::poll(&p, 1, 100) <= 0)
            continue;
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0)
            continue;
        std::lock_guard lock(mutex_);
        // Finished threads stay in the list too, until the destructor joins them.
        relays_.emplace_back([this, client] { Relay(client); });
    }
}

// One request per connection: the request line's absolute URL becomes an
// origin-form request to the loopback server it names, with the connection
// closed after the answer so that the next request comes on a new one.
void FirstFrameProxy::Relay(int client)
{
    std::string head;
    char buffer[16384];
    // A head may arrive in several pieces, so it is collected up to the blank line. The size limit
    // is checked before each read, and a head still incomplete when the loop ends is refused
    // below.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxRequestHead && !stop_) {
        pollfd p {client, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        head.append(buffer, static_cast<std::size_t>(n));
    }
    const std::size_t end = head.find("\r\n\r\n");
    const std::size_t lineEnd = head.find("\r\n");
    const std::string prefix = "http://127.0.0.1:";
    const std::size_t urlAt = head.find(' ');
    if (end == std::string::npos || urlAt == std::string::npos ||
        head.compare(urlAt + 1, prefix.size(), prefix) != 0) {
        ::close(client);
        return;
    }
    const std::size_t portAt = urlAt + 1 + prefix.size();
    const std::size_t pathAt = head.find('/', portAt);
    const int port = std::atoi(head.substr(portAt, pathAt - portAt).c_str());
    const std::string method = head.substr(0, urlAt);
    const std::string target = head.substr(pathAt, head.find(' ', pathAt) - pathAt);
    std::string request = method + " " + target + " HTTP/1.1\r\nConnection: close\r\n";
    std::size_t at = lineEnd + 2;
    // The last field's line break is the one at end, so at becomes end + 2 and the loop stops;
    // with no fields it starts there already.
    while (at < end) {
        const std::size_t next = head.find("\r\n", at);
        const std::string field = head.substr(at, next - at);
        // Proxy fields are meant for this hop, and the request already carries its own Connection
        // field.
        if (field.rfind("Proxy-", 0) != 0 && field.rfind("Connection:", 0) != 0)
            request += field + "\r\n";
        at = next + 2;
    }
    // Body bytes that were read along with the head must be sent on here, since the loop below
    // sees just what arrives later.
    request += "\r\n" + head.substr(end + 4);

    const int server = ConnectLoopback(port);
    if (server < 0 || !SendAll(server, request.data(), request.size())) {
        if (server >= 0)
            ::close(server);
        ::close(client);
        return;
    }
    const bool stream = target.rfind("/stream", 0) == 0;
    bool framed = false;
    std::string seen;  // answer bytes until the first picture ends
    while (!stop_) {
        pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        if (::poll(p, 2, 100) <= 0)
            continue;
        // A hang-up or error also sets revents; recv then returns 0 or less, which ends the relay.
        if (p[0].revents) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0 || !SendAll(server, buffer, static_cast<std::size_t>(n)))
                break;
        }
        if (p[1].revents) {
            const ssize_t n = ::recv(server, buffer, sizeof buffer, 0);
            if (n <= 0 || !SendAll(client, buffer, static_cast<std::size_t>(n)))
                break;
            if (stream && !framed) {
                // Collected across reads, because the two marker bytes may fall into different
                // ones.
                seen.append(buffer, static_cast<std::size_t>(n));
                // A JPEG ends with FF D9: the first picture has passed whole.
                if (seen.find("\xff\xd9") != std::string::npos) {
                    framed = true;
                    seen.clear();
                    std::lock_guard lock(mutex_);
                    // Stamped after the bytes were sent to the client. emplace keeps an existing
                    // entry, so a later stream from the same port doesn't move the time.
                    firstFrames_.emplace(port, Clock::now());
                }
            }
        }
    }
    ::close(server);
    ::close(client);
}

}  // namespace kestrum::bench
