#pragma once
// Receives a camera's live picture (MJPEG over HTTP) on a thread of its own.
// It logs in with the digest form of the password, reconnects after a lost
// stream, hands every JPEG frame on as it arrives and makes the pictures to
// show at the size they are shown at (LivePicture).

#include "platform/camera/LivePicture.h"
#include "platform/network/HttpStream.h"

#include <QImage>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>

namespace kcam {

struct StreamTarget {
    std::string host;
    int port = 0;
    std::string proxyHost;  // empty: direct
    int proxyPort = 0;
    std::string user;
    std::string ha1;
};

class MjpegReceiver {
public:
    using Clock = std::chrono::system_clock;
    // Called on the receiver's thread for every frame, before decoding.
    using FrameHandler = std::function<void(
        std::span<const std::uint8_t> jpeg, Clock::time_point timestamp, bool motion)>;
    // Called on the receiver's thread with a picture to show; the receiver
    // makes the next one only after PictureShown(), so that the picture
    // before this one is free to be drawn over.
    using PictureHandler = std::function<void(QImage picture)>;

    // Called on the receiver's thread when a server has accepted the stream
    // (the first connection and every one after a lost stream), before the
    // stream's first frame.
    using StreamStartHandler = std::function<void()>;

    MjpegReceiver(StreamTarget target, FrameHandler onFrame, PictureHandler onPicture,
        StreamStartHandler onStreamStart = nullptr);
    ~MjpegReceiver();  // stops and joins
    MjpegReceiver(const MjpegReceiver&) = delete;
    MjpegReceiver& operator=(const MjpegReceiver&) = delete;

    void Stop();
    // Waits until the first frame arrived; false after the timeout, or as soon
    // as the first connection ended without a frame.
    bool WaitFirstFrame(std::chrono::milliseconds timeout);
    // Waits until the server has accepted the stream (logged in, answered
    // with the live picture); false after the timeout, or as soon as the
    // first connection ended without that; at once when that is known.
    bool WaitAccepted(std::chrono::milliseconds timeout);
    void SetLayout(const PictureLayout& layout);
    void PictureShown() { decodePending_ = false; }
    // Bytes per second over the last two seconds, the answer that accepted
    // the stream included; 0 when nothing came for two seconds.
    double DataRate() const;
    // Whether a frame (or the answer that accepted the stream) arrived
    // within the last two seconds.
    bool Receiving() const;
    bool LoginRefused() const { return loginRefused_; }

private:
    void Run();
    bool RunOnce();                                  // true: answer the server's challenge at once
    int Connect(const std::string& host, int port);  // -1: no connection
    bool Hold(int socket);                           // false: stopping
    void Release(int socket);
    // Sends the request and reads the answer until the connection ends;
    // the head of the answer, status 0 when none came.
    knet::HttpHead Exchange(int socket, const std::string& request);
    void OnPart(std::string_view jpeg, bool motion);
    void OnAccepted(std::size_t headerBytes);
    void AddSample(std::size_t bytes);  // with mutex_ held

    const StreamTarget target_;
    FrameHandler onFrame_;
    PictureHandler onPicture_;
    StreamStartHandler onStreamStart_;
    std::atomic<bool> stop_ {false};
    std::atomic<bool> decodePending_ {false};
    PictureLayout layout_;  // under mutex_
    LivePicture picture_;   // the receiver's thread only
    std::atomic<bool> loginRefused_ {false};

    std::string nonce_;
    unsigned nc_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool firstFrame_ = false;
    bool accepted_ = false;
    bool firstTryOver_ = false;
    int socket_ = -1;  // Stop ends what waits on it
    std::deque<std::pair<std::chrono::steady_clock::time_point, std::size_t>> samples_;
    std::thread thread_;
};

}  // namespace kcam
