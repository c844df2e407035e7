/*
 * Keeps a camera stream open on a thread of its own, started by the constructor and joined by
 * Stop. Run repeats RunOnce, which connects, sends a request and lets Exchange pass the arriving
 * bytes, unchunked where needed, to the multipart parser; its parts reach OnPart and from there
 * the handlers. The mutex guards the rate samples, the layout and the socket number, and the
 * condition variable wakes the waiting callers and the pause between tries. Handlers run on the
 * receiver's thread with the mutex released.
 */
#include "platform/camera/MjpegReceiver.h"

#include "platform/camera/CameraProtocol.h"
#include "platform/camera/MultipartParser.h"

#include <QRandomGenerator>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace kcam {

namespace {

constexpr auto kRateWindow = std::chrono::seconds(2);
constexpr auto kReconnectPause = std::chrono::milliseconds(1000);
constexpr const char* kStreamPath = "/stream";
// Must stay above kMaxHeadBytes: pieces of the head are appended behind one another, and a full
// buffer would leave recv a length of 0, whose result reads as the end of the stream.
constexpr std::size_t kReadBufferBytes = 256 * 1024;
constexpr std::size_t kMaxHeadBytes = 16 * 1024;
constexpr auto kConnectTimeout = std::chrono::milliseconds(2000);
// A server that stops sending, or sends without ever finishing a picture, is
// given up after a while, then called again.
constexpr auto kSilenceLimit = std::chrono::seconds(5);
constexpr std::string_view kStreamType = "multipart/x-mixed-replace";

// Waits for a connection begun without blocking; false when it failed or
// the deadline passed.
bool Connected(int socket, std::chrono::steady_clock::time_point deadline)
{
    pollfd p {socket, POLLOUT, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) != 1)
        return false;
    // A refused connection also makes the socket ready, so only SO_ERROR tells success from
    // failure.
    int error = 0;
    socklen_t size = sizeof error;
    return ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

}  // namespace

MjpegReceiver::MjpegReceiver(StreamTarget target, FrameHandler onFrame, PictureHandler onPicture,
    StreamStartHandler onStreamStart)
    : target_(std::move(target)),
      onFrame_(std::move(onFrame)),
      onPicture_(std::move(onPicture)),
      onStreamStart_(std::move(onStreamStart))
{
    // Started in the body, once the target and handlers are in place, because Run uses them at
    // once.
    thread_ = std::thread([this] { Run(); });
}

MjpegReceiver::~MjpegReceiver()
{
    Stop();
}

// Must not be called from a handler: those run on the thread that is joined here. A second call,
// such as the destructor's after an explicit one, finds nothing left to join.
void MjpegReceiver::Stop()
{
    {
        std::lock_guard lock(mutex_);
        // Set under the lock that Hold takes: either Hold sees the flag and gives its socket up,
        // or the socket is already recorded and gets shut down here.
        stop_ = true;
        // Wakes the receiver's thread from its connect, send or read.
        if (socket_ >= 0)
            ::shutdown(socket_, SHUT_RDWR);
    }
    cv_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

bool MjpegReceiver::WaitFirstFrame(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    // A failed first try, a refused login or a stop ends the wait early, but only a frame that has
    // arrived makes the result true.
    cv_.wait_for(
        lock, timeout, [this] { return firstFrame_ || firstTryOver_ || loginRefused_ || stop_; });
    return firstFrame_;
}

bool MjpegReceiver::WaitAccepted(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    cv_.wait_for(
        lock, timeout, [this] { return accepted_ || firstTryOver_ || loginRefused_ || stop_; });
    return accepted_;
}

void MjpegReceiver::SetLayout(const PictureLayout& layout)
{
    std::lock_guard lock(mutex_);
    layout_ = layout;
}

double MjpegReceiver::DataRate() const
{
    std::lock_guard lock(mutex_);
    if (samples_.empty())
        return 0;
    const auto now = std::chrono::steady_clock::now();
    if (now - samples_.back().first > kRateWindow)
        return 0;
    std::size_t bytes = 0;
    // Old samples are dropped only when a new one is added, so they are filtered again here.
    for (const auto& s : samples_)
        if (now - s.first <= kRateWindow)
            bytes += s.second;
    // The span is held between 0.5 and 2 seconds, so a single fresh sample does not give a huge
    // rate: 30000 bytes that came 0.1 s ago count as 60000 bytes per second, not 300000.
    const double span =
        std::max(0.5, std::chrono::duration<double>(now - samples_.front().first).count());
    return static_cast<double>(bytes) / std::min(span, 2.0);
}

bool MjpegReceiver::Receiving() const
{
    std::lock_guard lock(mutex_);
    return !samples_.empty() &&
        std::chrono::steady_clock::now() - samples_.back().first <= kRateWindow;
}

// The caller holds mutex_.
void MjpegReceiver::AddSample(std::size_t bytes)
{
    const auto now = std::chrono::steady_clock::now();
    samples_.emplace_back(now, bytes);
    while (!samples_.empty() && now - samples_.front().first > kRateWindow)
        samples_.pop_front();
}

// The stream's answer is data arriving too: the rate is not 0 from the
// moment the server accepted the stream, before its first picture.
void MjpegReceiver::OnAccepted(std::size_t headerBytes)
{
    {
        std::lock_guard lock(mutex_);
        AddSample(headerBytes);
        accepted_ = true;
    }
    cv_.notify_all();
    if (onStreamStart_)
        onStreamStart_();
}

void MjpegReceiver::OnPart(std::string_view jpeg, bool motion)
{
    PictureLayout layout;
    {
        std::lock_guard lock(mutex_);
        AddSample(jpeg.size());
        firstFrame_ = true;
        // Copied under the lock, so a SetLayout during the decode takes effect with a later frame.
        layout = layout_;
    }
    cv_.notify_all();
    const std::span<const std::uint8_t> bytes(
        reinterpret_cast<const std::uint8_t*>(jpeg.data()), jpeg.size());
    if (onFrame_)
        onFrame_(bytes, Clock::now(), motion);
    // While a picture is pending, later frames still reach onFrame_ but are not decoded. The flag
    // stays set after a picture is handed over; this method clears it only when decoding fails.
    if (!onPicture_ || decodePending_.exchange(true))
        return;
    QImage picture = picture_.Make(bytes.data(), bytes.size(), layout);
    if (picture.isNull()) {
        decodePending_ = false;
        return;
    }
    onPicture_(std::move(picture));
}

void MjpegReceiver::Run()
{
    while (!stop_) {
        if (RunOnce())
            continue;
        std::unique_lock lock(mutex_);
        firstTryOver_ = true;
        cv_.notify_all();
        // The predicate lets Stop cut the pause short.
        cv_.wait_for(lock, kReconnectPause, [this] { return stop_.load(); });
    }
}

// Returns true only when the next try should follow without a pause, which is the case after the
// first login challenge. A stream that ran and then ended gives false too, so reconnecting waits
// the pause.
bool MjpegReceiver::RunOnce()
{
    const std::string server = target_.host + ":" + std::to_string(target_.port);
    // A proxy is asked for the whole address of the stream.
    const bool viaProxy = !target_.proxyHost.empty();
    const std::string& host = viaProxy ? target_.proxyHost : target_.host;
    const int port = viaProxy ? target_.proxyPort : target_.port;
    const std::string uri = viaProxy ? "http://" + server + kStreamPath : kStreamPath;
    std::string request = "GET " + uri + " HTTP/1.1\r\nHost: " + server + "\r\n";
    // The first request goes out without credentials because the nonce comes with the server's
    // 401. Later connections reuse that nonce with a rising count.
    const bool sendsCredentials = !nonce_.empty() && !target_.user.empty() && !target_.ha1.empty();
    if (sendsCredentials) {
        const std::string cnonce = std::to_string(QRandomGenerator::global()->generate64());
        request += "Authorization: " +
            DigestAuthorization(
                target_.user, target_.ha1, "GET", kStreamPath, nonce_, ++nc_, cnonce) +
            "\r\n";
    }
    request += "\r\n";
    const int socket = Connect(host, port);
    if (socket < 0)
        return false;
    const knet::HttpHead head = Exchange(socket, request);
    Release(socket);
    if (head.status == 401 && !target_.user.empty()) {
        auto nonce = ChallengeNonce(head.wwwAuthenticate);
        if (nonce && *nonce != nonce_) {
            // Only the challenge to a request without credentials is answered
            // at once; a new nonce after a login waits the pause like every
            // other failure, so a server handing out a new one each time
            // cannot make us spin.
            nonce_ = *nonce;
            // Incremented before use, so the first request with the new nonce counts 1.
            nc_ = 0;
            return !sendsCredentials;
        }
    }
    if (head.status == 401 || head.status == 403) {
        // A 401 gets here when no user is set, or when the challenge has no nonce or repeats the
        // known one. Waiting callers give up, while Run keeps trying after each pause.
        loginRefused_ = true;
        cv_.notify_all();
    }
    return false;
}

int MjpegReceiver::Connect(const std::string& host, int port)
{
    // An IPv6 address written in brackets loses them, since getaddrinfo expects it bare.
    const std::string name = host.size() > 2 && host.front() == '[' && host.back() == ']'
        ? host.substr(1, host.size() - 2)
        : host;
    addrinfo hints {};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return -1;
    // One deadline covers all addresses found, so a slow first one leaves less time for the next.
    // The name lookup before it is not counted.
    const auto deadline = std::chrono::steady_clock::now() + kConnectTimeout;
    int connected = -1;
    for (const addrinfo* a = found; a && connected < 0; a = a->ai_next) {
        const int s = ::socket(a->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (s < 0)
            continue;
        // Recorded before connecting, so that Stop can interrupt the connect as well. When
        // stopping, the socket was never recorded and is closed directly.
        if (!Hold(s)) {
            ::close(s);
            break;
        }
        if (::connect(s, a->ai_addr, a->ai_addrlen) == 0 ||
            (errno == EINPROGRESS && Connected(s, deadline)))
            connected = s;
        else
            Release(s);
    }
    ::freeaddrinfo(found);
    if (connected < 0)
        return -1;
    // From here on blocking: a read waits for the next piece of the stream
    // without a poll first, and a stream silent too long is given up.
    ::fcntl(connected, F_SETFL, ::fcntl(connected, F_GETFL) & ~O_NONBLOCK);
    // A read that times out fails with an error other than EINTR, which Exchange takes as the end
    // of the connection.
    const timeval silence {static_cast<time_t>(kSilenceLimit.count()), 0};
    ::setsockopt(connected, SOL_SOCKET, SO_RCVTIMEO, &silence, sizeof silence);
    ::setsockopt(connected, SOL_SOCKET, SO_SNDTIMEO, &silence, sizeof silence);
    return connected;
}

bool MjpegReceiver::Hold(int socket)
{
    std::lock_guard lock(mutex_);
    if (stop_)
        return false;
    socket_ = socket;
    return true;
}

// The number is forgotten before the close; otherwise Stop could shut down an unrelated descriptor
// that had been given the same number.
void MjpegReceiver::Release(int socket)
{
    {
        std::lock_guard lock(mutex_);
        socket_ = -1;
    }
    ::close(socket);
}

// Returns the answer's head, after the stream has ended if there was one, or a default head when
// sending or reading the head failed. The socket stays the caller's to release.
knet::HttpHead MjpegReceiver::Exchange(int socket, const std::string& request)
{
    for (std::size_t sent = 0; sent < request.size();) {
        // MSG_NOSIGNAL turns a connection closed by the server into an error here instead of a
        // SIGPIPE that would end the process.
        const ssize_t n =
            ::send(socket, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return {};
        sent += static_cast<std::size_t>(n);
    }
    // One read takes what has arrived, a whole frame where it has.
    const std::unique_ptr<char[]> buffer(new char[kReadBufferBytes]);
    // A result of 0 stands for a closed connection, an error, a timeout or a stop alike; callers
    // end the exchange on it.
    const auto receive = [&](std::size_t offset) -> std::size_t {
        while (!stop_) {
            const ssize_t n = ::recv(socket, buffer.get() + offset, kReadBufferBytes - offset, 0);
            if (n >= 0 || errno != EINTR)
                return n > 0 ? static_cast<std::size_t>(n) : 0;
        }
        return 0;
    };
    // A read that comes later than this without a whole picture (or, before
    // the first, the answer's head) since the connection began ends it.
    auto pictureDeadline = std::chrono::steady_clock::now() + kSilenceLimit;
    const auto late = [&] { return std::chrono::steady_clock::now() > pictureDeadline; };
    std::size_t have = 0;
    std::size_t headBytes = std::string_view::npos;
    while (headBytes == std::string_view::npos) {
        const std::size_t n = have <= kMaxHeadBytes ? receive(have) : 0;
        if (n == 0 || late())
            return {};
        have += n;
        headBytes = knet::HttpHeadEnd(std::string_view(buffer.get(), have));
    }
    // The last read may bring far more than the limit, so a head that ends at byte 20000 can be
    // found above and is turned down here.
    if (headBytes > kMaxHeadBytes)
        return {};
    const auto head = knet::ParseHttpHead(std::string_view(buffer.get(), headBytes));
    if (!head)
        return {};
    // Error answers end the connection here; their bodies are of no use.
    if (head->status != 200 || head->contentType.find(kStreamType) == std::string::npos)
        return *head;
    OnAccepted(headBytes);
    MultipartParser parser(std::string(kStreamBoundary), kMaxFrameBytes,
        [this, &pictureDeadline](const MultipartParser::Part& p) {
            // Only a finished part moves the deadline. A server trickling bytes would satisfy the
            // socket's own timeout for ever, but not this one.
            pictureDeadline = std::chrono::steady_clock::now() + kSilenceLimit;
            OnPart(p.data, p.motion);
        });
    knet::ChunkedDecoder chunks;
    const knet::ChunkedDecoder::Sink toParser = [&parser](std::string_view bytes) {
        return parser.Feed(bytes);
    };
    // The read that completed the head may already hold the start of the body. If it holds nothing
    // more, the loop reads first instead of feeding an empty piece.
    std::string_view bytes(buffer.get() + headBytes, have - headBytes);
    while (bytes.empty() || (head->chunked ? chunks.Feed(bytes, toParser) : parser.Feed(bytes))) {
        // Overwrites the buffer from its start, so whatever a part still needs from earlier reads
        // must be held by the parser or the chunk decoder.
        const std::size_t n = receive(0);
        if (n == 0 || late())
            break;
        bytes = std::string_view(buffer.get(), n);
    }
    return *head;
}

}  // namespace kcam
