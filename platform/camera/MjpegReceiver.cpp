#include "platform/camera/MjpegReceiver.h"

#include "platform/network/Curl.h"

#include "platform/camera/CameraProtocol.h"
#include "platform/camera/MultipartParser.h"

#include <curl/curl.h>

#include <QRandomGenerator>

namespace kcam {

namespace {

constexpr auto kRateWindow = std::chrono::seconds(2);
constexpr auto kReconnectPause = std::chrono::milliseconds(1000);
constexpr const char* kStreamPath = "/stream";
constexpr long kReadBufferBytes = 256 * 1024;

struct Transfer {
    MjpegReceiver* self = nullptr;
    MultipartParser* parser = nullptr;
    long status = 0;
    bool typeOk = false;
    std::size_t headerBytes = 0;
    std::string challenge;
    bool failed = false;
};

}  // namespace

MjpegReceiver::MjpegReceiver(StreamTarget target, FrameHandler onFrame, PictureHandler onPicture)
    : target_(std::move(target)), onFrame_(std::move(onFrame)), onPicture_(std::move(onPicture))
{
    thread_ = std::thread([this] { Run(); });
}

MjpegReceiver::~MjpegReceiver()
{
    Stop();
}

void MjpegReceiver::Stop()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        if (void* m = multi_.load())
            curl_multi_wakeup(static_cast<CURLM*>(m));
    }
    cv_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

bool MjpegReceiver::WaitFirstFrame(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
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
    for (const auto& s : samples_)
        if (now - s.first <= kRateWindow)
            bytes += s.second;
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
}

void MjpegReceiver::OnPart(std::string_view jpeg, bool motion)
{
    PictureLayout layout;
    {
        std::lock_guard lock(mutex_);
        AddSample(jpeg.size());
        firstFrame_ = true;
        layout = layout_;
    }
    cv_.notify_all();
    const std::span<const std::uint8_t> bytes(
        reinterpret_cast<const std::uint8_t*>(jpeg.data()), jpeg.size());
    if (onFrame_)
        onFrame_(bytes, Clock::now(), motion);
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
        cv_.wait_for(lock, kReconnectPause, [this] { return stop_.load(); });
    }
}

bool MjpegReceiver::RunOnce()
{
    MultipartParser parser(std::string(kStreamBoundary), kMaxFrameBytes,
        [this](const MultipartParser::Part& p) { OnPart(p.data, p.motion); });
    Transfer t;
    t.self = this;
    t.parser = &parser;
    const knet::CurlEasy handle = knet::NewCurlEasy();
    CURL* easy = handle.get();
    CURLM* multi = curl_multi_init();
    if (!easy || !multi) {
        if (multi)
            curl_multi_cleanup(multi);
        return false;
    }
    const std::string url =
        "http://" + target_.host + ":" + std::to_string(target_.port) + kStreamPath;
    curl_slist* headers = nullptr;
    if (!nonce_.empty() && !target_.user.empty() && !target_.ha1.empty()) {
        const std::string cnonce = std::to_string(QRandomGenerator::global()->generate64());
        const std::string auth = "Authorization: " +
            DigestAuthorization(
                target_.user, target_.ha1, "GET", kStreamPath, nonce_, ++nc_, cnonce);
        headers = curl_slist_append(headers, auth.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_PROXY, target_.proxyUrl.c_str());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, 2000L);
    // A server that stops sending is given up after a while, then called again.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, 5L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A whole frame in one read where it has arrived: fewer calls per frame.
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kReadBufferBytes);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(
        easy, CURLOPT_HEADERFUNCTION, +[](char* p, size_t size, size_t n, void* user) -> size_t {
            auto* tr = static_cast<Transfer*>(user);
            std::string_view line(p, size * n);
            if (line.rfind("HTTP/", 0) == 0) {
                tr->status = 0;
                tr->typeOk = false;
                tr->headerBytes = 0;
                auto sp = line.find(' ');
                if (sp != std::string_view::npos)
                    tr->status = std::atol(std::string(line.substr(sp + 1, 3)).c_str());
            }
            std::string lower(line.substr(0, std::min<size_t>(line.size(), 64)));
            for (auto& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (lower.rfind("www-authenticate:", 0) == 0 && line.size() < 1024) {
                std::string_view v = line.substr(17);
                while (!v.empty() && (v.back() == '\r' || v.back() == '\n'))
                    v.remove_suffix(1);
                tr->challenge = std::string(v);
            }
            if (lower.rfind("content-type:", 0) == 0 &&
                lower.find("multipart/x-mixed-replace") != std::string::npos)
                tr->typeOk = true;
            tr->headerBytes += line.size();
            if ((line == "\r\n" || line == "\n") && tr->status == 200 && tr->typeOk)
                tr->self->OnAccepted(tr->headerBytes);
            return size * n;
        });
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(
        easy, CURLOPT_WRITEFUNCTION, +[](char* p, size_t size, size_t n, void* user) -> size_t {
            auto* tr = static_cast<Transfer*>(user);
            if (tr->status != 200)
                return size * n;  // error bodies are dropped
            if (!tr->typeOk || !tr->parser->Feed(std::string_view(p, size * n))) {
                tr->failed = true;
                return 0;
            }
            return size * n;
        });
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_multi_add_handle(multi, easy);
    {
        std::lock_guard lock(mutex_);
        multi_ = multi;
    }
    int running = 1;
    while (!stop_ && running) {
        if (curl_multi_perform(multi, &running) != CURLM_OK)
            break;
        if (!running)
            break;
        curl_multi_poll(multi, nullptr, 0, 200, nullptr);
    }
    {
        std::lock_guard lock(mutex_);
        multi_ = nullptr;
    }
    curl_multi_remove_handle(multi, easy);
    curl_multi_cleanup(multi);
    const bool sentCredentials = headers != nullptr;
    curl_slist_free_all(headers);
    if (t.status == 401 && !target_.user.empty()) {
        auto nonce = ChallengeNonce(t.challenge);
        if (nonce && *nonce != nonce_) {
            // Only the challenge to a request without credentials is answered
            // at once; a new nonce after a login waits the pause like every
            // other failure, so a server handing out a new one each time
            // cannot make us spin.
            nonce_ = *nonce;
            nc_ = 0;
            return !sentCredentials;
        }
    }
    if (t.status == 401 || t.status == 403) {
        loginRefused_ = true;
        cv_.notify_all();
    }
    return false;
}

}  // namespace kcam
