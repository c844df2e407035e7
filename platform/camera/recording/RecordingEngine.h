#pragma once
// The recording side of the camera control: everything the control does
// with the frames it receives besides showing them. Thread-safe: frames
// may come from the connection's thread while the user-interface thread
// sets properties.

#include "platform/camera/recording/AviRecorder.h"
#include "platform/camera/recording/DateStamp.h"
#include "platform/camera/recording/JpegCodec.h"
#include "platform/camera/recording/MotionDetector.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kestrum::recording {

// Offsets from WM_USER of the notices the engine gives.
enum NoticeOffset : int {
    kNoticeTrouble = 0,  // lParam: RecordingTrouble
    kNoticeMotion = 1,
    kNoticeFrameSaved = 2,
    kNoticeAlertPicture = 3,
};

// MotionActions bits.
enum MotionAction : int {
    kMotionBeep = 1,
    kMotionRecord = 2,
    kMotionDynamic = 4,
    kMotionMail = 8,
};

class RecordingEngine {
public:
    using Clock = std::chrono::system_clock;
    using Notify = std::function<void(int offset, long lParam)>;

    // Dynamic recording keeps every frame from motion until this long after
    // it, and one frame per kDynamicIdleSpacing otherwise.
    static constexpr std::chrono::milliseconds kDynamicHold {3000};
    static constexpr std::chrono::milliseconds kDynamicIdleSpacing {1000};
    // Motion notices and alert pictures while motion goes on.
    static constexpr std::chrono::milliseconds kMotionNoticeSpacing {1000};
    // A start this soon after a stop continues the footage: the new file
    // begins with the frames that came in between (a split loses none).
    static constexpr std::chrono::milliseconds kSplitHold {2000};
    static constexpr std::size_t kSplitHoldFrames = 256;

    explicit RecordingEngine(Notify notify, RecordingFileFactory files = MakePosixRecordingFile);
    ~RecordingEngine();

    void onFrame(std::span<const std::uint8_t> jpeg, Clock::time_point timestamp);

    // False (and the set-up notice) when the file cannot be opened. With no
    // frame seen yet the file is opened by the first frame.
    bool startRecording(const std::string& path);
    // False (and the stop notice) when the file could not be finished.
    bool stopRecording();
    bool isRecording() const;
    std::int64_t bytes() const;
    std::string fileName() const;

    // Writes the newest frame as it came from the camera (atomically) and
    // gives the frame-saved notice; with no frame yet, the next frame is
    // written. False when the file cannot be written.
    bool captureFrame(const std::string& path);

    void setRecordRate(int kilobytesPerSecond);
    int recordRate() const;
    void setDateStamp(int mode);
    int dateStamp() const;
    void setMotionLevel(int level);
    // A change of the actions, and a new stream (a play after a stop, a
    // reconnection), start motion detection afresh: the next frame is
    // compared with nothing from before.
    void setMotionActions(int actions);
    void streamStarted();
    int motionActions() const;
    void setEMailImageFile(const std::string& path);
    std::string eMailImageFile() const;
    // The time grid of recorded files, in frames per second.
    void setFramesPerSecond(int fps);
    void setMaxFileBytes(std::int64_t bytes);
    void setBeep(std::function<void()> beep);

    // Draws the date stamp into a JPEG; the input comes back unchanged when
    // mode is 0 or the JPEG does not decode.
    static std::vector<std::uint8_t> StampJpeg(JpegCodec& codec, std::span<const std::uint8_t> jpeg,
        Clock::time_point when, DateStampMode mode);

private:
    struct Notice {
        int offset;
        long lParam;
    };
    bool openRecorder(std::span<const std::uint8_t> jpeg, std::vector<Notice>& notices);
    void recordFrame(std::span<const std::uint8_t> jpeg, Clock::time_point timestamp,
        std::vector<Notice>& notices);
    void endAfterTrouble(RecordingTrouble trouble, std::vector<Notice>& notices);
    void detectMotion(std::span<const std::uint8_t> jpeg, Clock::time_point timestamp,
        std::vector<Notice>& notices, bool& beep);
    void holdAfterStop(std::span<const std::uint8_t> jpeg, Clock::time_point timestamp);
    bool keepForRate(std::size_t size, Clock::time_point timestamp);
    bool keepForDynamic(Clock::time_point timestamp);
    void deliver(const std::vector<Notice>& notices, bool beep);

    mutable std::mutex m_mutex;
    Notify m_notify;
    std::function<void()> m_beep;
    AviRecorder m_recorder;
    JpegCodec m_codec;
    MotionDetector m_motion;

    std::vector<std::uint8_t> m_lastFrame;
    // Frames received since the last stop, while a start may still follow.
    struct HeldFrame {
        std::vector<std::uint8_t> jpeg;
        Clock::time_point timestamp;
    };
    std::vector<HeldFrame> m_held;
    std::optional<std::chrono::steady_clock::time_point> m_stoppedAt;
    std::string m_pendingCapture;
    // Read without the lock: the user-interface thread polls these and must
    // not wait for a frame that a slow disk holds up.
    std::atomic<bool> m_recording {false};
    std::atomic<std::int64_t> m_bytes {0};
    bool m_frameTroubleReported = false;
    std::string m_fileName;
    int m_fps = 30;
    int m_recordRate = 0;
    double m_rateTokens = 0;
    Clock::time_point m_rateTime {};
    DateStampMode m_dateStamp = DateStampMode::None;
    int m_motionActions = 0;
    std::string m_eMailImageFile;
    Clock::time_point m_lastMotion {};
    Clock::time_point m_lastMotionNotice {};
    Clock::time_point m_lastDynamicKeep {};
    bool m_motionSeen = false;
};

// Writes bytes to path through a temporary file in the same folder and a
// rename, so a reader never sees half a picture.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace kestrum::recording
