/*
 * Takes each camera frame through capture, motion detection and recording, and reports what
 * happened as notices. onFrame keeps a copy of the newest frame, serves a waiting capture, looks
 * for motion, then either records the frame or holds it for a start that may soon follow a stop.
 * One mutex guards the shared state; the private helpers expect it to be held already, except
 * deliver, which must run after it is released. Methods therefore collect notices in a local list
 * under the lock and hand them out at the end.
 */
#include "platform/camera/recording/RecordingEngine.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrum::recording {
namespace {
constexpr int kStampQuality = 85;

std::int64_t Milliseconds(RecordingEngine::Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}
}  // namespace

// The temporary file sits in the target's own folder because rename cannot cross file systems:
// "a/b.jpg" goes through "a/.kestrum-XXXXXX", and a bare name through the current folder.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes)
{
    const std::size_t slash = path.find_last_of('/');
    const std::string folder =
        slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    std::string temp =
        (slash == std::string::npos ? std::string() : folder + "/") + ".kestrum-XXXXXX";
    // mkstemp overwrites the X's in temp with the name it chose, and the rename and unlink below
    // use that name.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    bool ok = true;
    std::size_t done = 0;
    // write may take only part of the bytes or be interrupted by a signal, so the loop carries on
    // from done until everything is out or a real error occurs.
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += static_cast<std::size_t>(n);
    }
    // mkstemp creates the file readable by its owner alone; this opens it to other readers. In
    // this line and the next the call stands before "&& ok", so the descriptor is closed even
    // after an earlier failure.
    ok = ::fchmod(fd, 0644) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

RecordingEngine::RecordingEngine(Notify notify, RecordingFileFactory files)
    : m_notify(std::move(notify)), m_recorder(std::move(files))
{
}

RecordingEngine::~RecordingEngine()
{
    std::lock_guard lock(m_mutex);
    m_recorder.stop();
}

std::vector<std::uint8_t> RecordingEngine::StampJpeg(JpegCodec& codec,
    std::span<const std::uint8_t> jpeg, Clock::time_point when, DateStampMode mode)
{
    std::vector<std::uint8_t> original(jpeg.begin(), jpeg.end());
    if (mode == DateStampMode::None)
        return original;
    auto picture = codec.decodeRgb(jpeg);
    if (!picture)
        return original;
    DrawDateStamp(*picture, DateStampText(Clock::to_time_t(when)), mode);
    auto stamped = codec.encode(*picture, kStampQuality);
    // A failed encode gives the frame back unstamped, so it is recorded without its date rather
    // than lost.
    return stamped.empty() ? original : stamped;
}

// Call without holding m_mutex: the callbacks may call back into the engine, and the mutex is not
// recursive. The beep function is copied under the lock since setBeep can replace it at any time;
// m_notify is set only by the constructor and needs no lock.
void RecordingEngine::deliver(const std::vector<Notice>& notices, bool beep)
{
    if (beep) {
        std::function<void()> beepNow;
        {
            std::lock_guard lock(m_mutex);
            beepNow = m_beep;
        }
        if (beepNow)
            beepNow();
    }
    if (!m_notify)
        return;
    for (const Notice& notice : notices)
        m_notify(notice.offset, notice.lParam);
}

// Only the trouble passed in is reported; what stop returns here is dropped, so one failure gives
// one notice.
void RecordingEngine::endAfterTrouble(RecordingTrouble trouble, std::vector<Notice>& notices)
{
    m_recorder.stop();
    m_recording = false;
    notices.push_back({kNoticeTrouble, static_cast<long>(trouble)});
}

// False has two meanings, told apart by m_recording. If the picture size cannot be read, it stays
// true and a later frame tries again; if the file cannot be started, endAfterTrouble has cleared
// it and given the notice.
bool RecordingEngine::openRecorder(std::span<const std::uint8_t> jpeg, std::vector<Notice>& notices)
{
    int width = 0;
    int height = 0;
    // A header that gives no picture size (libjpeg reads at most 65500
    // pixels a side) cannot set the file up: the next frame tries again.
    if (!m_codec.readSize(jpeg, width, height))
        return false;
    // Every new file starts with a full bucket and no previous frame time.
    m_rateTokens = m_recordRate * 1024.0;
    m_rateTime = {};
    m_frameTroubleReported = false;
    const auto trouble = m_recorder.start(m_fileName, width, height, m_fps);
    m_bytes = m_recorder.bytes();
    if (trouble) {
        endAfterTrouble(*trouble, notices);
        return false;
    }
    return true;
}

// A frame passes while the bucket is not below zero and may then overdraw it. At 100 KB/s the
// bucket holds 102400; a frame of 150000 bytes leaves -47600. After 0.25 s it stands at -22000 and
// a frame is dropped, after 0.5 s at 3600 and the next one passes. A rate of 0 means no limit.
bool RecordingEngine::keepForRate(std::size_t size, Clock::time_point timestamp)
{
    if (m_recordRate <= 0)
        return true;
    // A token bucket of one second: the file's rate stays within the limit
    // over any second, give or take one frame.
    const double perSecond = m_recordRate * 1024.0;
    // The default time point marks that no frame has come yet, so nothing is refilled. Elapsed
    // time below zero, as after the system clock is set back, counts as none.
    if (m_rateTime != Clock::time_point {}) {
        const double elapsed = std::chrono::duration<double>(timestamp - m_rateTime).count();
        m_rateTokens = std::min(perSecond, m_rateTokens + std::max(0.0, elapsed) * perSecond);
    }
    // Moved on for dropped frames too, because their elapsed time has already been credited.
    m_rateTime = timestamp;
    if (m_rateTokens < 0)
        return false;
    m_rateTokens -= static_cast<double>(size);
    return true;
}

bool RecordingEngine::keepForDynamic(Clock::time_point timestamp)
{
    if (!(m_motionActions & kMotionDynamic))
        return true;
    // onFrame runs detectMotion first, so the frame that shows the motion is itself kept. Held
    // frames replayed by startRecording can be older than m_lastMotion; the negative difference
    // also counts as within the hold.
    if (m_motionSeen && timestamp - m_lastMotion <= kDynamicHold)
        return true;
    if (timestamp - m_lastDynamicKeep >= kDynamicIdleSpacing) {
        m_lastDynamicKeep = timestamp;
        return true;
    }
    return false;
}

void RecordingEngine::recordFrame(
    std::span<const std::uint8_t> jpeg, Clock::time_point timestamp, std::vector<Notice>& notices)
{
    // Opening only takes the picture size from the frame. On success the same frame goes on
    // through the steps below and can become the file's first.
    if (!m_recorder.isOpen() && !openRecorder(jpeg, notices)) {
        // Still recording: this frame could not set the file up and is left out.
        if (m_recording && !m_frameTroubleReported) {
            notices.push_back({kNoticeTrouble, static_cast<long>(RecordingTrouble::FrameNotAdded)});
            m_frameTroubleReported = true;
        }
        return;
    }
    // Comes before stamping, so a frame that is not wanted costs no decode and encode.
    if (!keepForDynamic(timestamp))
        return;
    std::vector<std::uint8_t> stamped;
    std::span<const std::uint8_t> frame = jpeg;
    if (m_dateStamp != DateStampMode::None) {
        stamped = StampJpeg(m_codec, jpeg, timestamp, m_dateStamp);
        frame = stamped;
    }
    // Charged with the size after stamping, since those are the bytes that go into the file.
    if (!keepForRate(frame.size(), timestamp))
        return;
    const auto trouble = m_recorder.addFrame(frame, Milliseconds(timestamp));
    m_bytes = m_recorder.bytes();
    if (!trouble) {
        m_frameTroubleReported = false;
        return;
    }
    // This trouble concerns a single frame, so the file stays open and recording goes on. Any
    // other trouble ends the recording below.
    if (*trouble == RecordingTrouble::FrameNotAdded) {
        // Reported once per run of failures: each notice may become a
        // message box.
        if (!m_frameTroubleReported)
            notices.push_back({kNoticeTrouble, static_cast<long>(*trouble)});
        m_frameTroubleReported = true;
        return;
    }
    endAfterTrouble(*trouble, notices);
}

void RecordingEngine::detectMotion(std::span<const std::uint8_t> jpeg, Clock::time_point timestamp,
    std::vector<Notice>& notices, bool& beep)
{
    // Dropping the stored picture while detection is off keeps a stale one from being compared
    // when it is switched on again.
    if (m_motionActions == 0) {
        m_motion.reset();
        return;
    }
    const auto grey = m_codec.decodeGreySmall(jpeg, MotionDetector::kSampleWidth);
    if (!grey || !m_motion.feed(*grey))
        return;
    // Noted before the spacing test below, so dynamic recording follows all detected motion even
    // when no notice is due.
    m_motionSeen = true;
    m_lastMotion = timestamp;
    // Detection switched off leaves only the dynamic bit: no notices then.
    constexpr int kNoticeBits = kMotionBeep | kMotionRecord | kMotionMail;
    if (!(m_motionActions & kNoticeBits) || timestamp - m_lastMotionNotice < kMotionNoticeSpacing)
        return;
    m_lastMotionNotice = timestamp;
    beep = (m_motionActions & kMotionBeep) != 0;
    notices.push_back({kNoticeMotion, 0});
    // The alert notice follows only a completed write, so its receiver finds the whole picture in
    // place.
    if ((m_motionActions & kMotionMail) && !m_eMailImageFile.empty() &&
        WriteFileAtomically(m_eMailImageFile, jpeg))
        notices.push_back({kNoticeAlertPicture, 0});
}

void RecordingEngine::onFrame(std::span<const std::uint8_t> jpeg, Clock::time_point timestamp)
{
    if (jpeg.empty())
        return;
    std::vector<Notice> notices;
    bool beep = false;
    {
        std::lock_guard lock(m_mutex);
        // Frame sizes wander: room for larger ones keeps the copy in one
        // buffer instead of a new allocation each time a frame grows.
        if (m_lastFrame.capacity() < jpeg.size())
            m_lastFrame.reserve(jpeg.size() + jpeg.size() / 2);
        m_lastFrame.assign(jpeg.begin(), jpeg.end());
        // The request is cleared whether or not the write worked: a waiting capture gets one
        // attempt, and only success gives a notice.
        if (!m_pendingCapture.empty()) {
            if (WriteFileAtomically(m_pendingCapture, jpeg))
                notices.push_back({kNoticeFrameSaved, 0});
            m_pendingCapture.clear();
        }
        // Has to precede recordFrame, whose dynamic filter reads the motion time set here.
        detectMotion(jpeg, timestamp, notices, beep);
        if (m_recording)
            recordFrame(jpeg, timestamp, notices);
        else
            holdAfterStop(jpeg, timestamp);
    }
    // The lock's scope has ended, as deliver requires.
    deliver(notices, beep);
}

void RecordingEngine::holdAfterStop(std::span<const std::uint8_t> jpeg, Clock::time_point timestamp)
{
    if (!m_stoppedAt)
        return;
    // Past the time or the frame limit the whole hold is dropped, not just its oldest frames, so
    // the next start begins afresh instead of with partial footage. The steady clock keeps changes
    // of the system time out of this.
    if (std::chrono::steady_clock::now() - *m_stoppedAt > kSplitHold ||
        m_held.size() >= kSplitHoldFrames) {
        m_stoppedAt.reset();
        m_held.clear();
        return;
    }
    m_held.push_back({std::vector<std::uint8_t>(jpeg.begin(), jpeg.end()), timestamp});
}

bool RecordingEngine::startRecording(const std::string& path)
{
    std::vector<Notice> notices;
    bool ok = true;
    {
        std::lock_guard lock(m_mutex);
        // A start during a recording closes the current file first. Only stopRecording sets
        // m_stoppedAt, so such a restart has no held frames to carry over.
        if (m_recorder.isOpen())
            m_recorder.stop();
        const bool continues =
            m_stoppedAt && std::chrono::steady_clock::now() - *m_stoppedAt <= kSplitHold;
        std::vector<HeldFrame> held = continues ? std::move(m_held) : std::vector<HeldFrame> {};
        m_held.clear();
        m_stoppedAt.reset();
        m_fileName = path;
        m_bytes = 0;
        m_recording = true;
        m_frameTroubleReported = false;
        // Back to the epoch, so the first frame of the new recording passes the idle spacing even
        // without motion.
        m_lastDynamicKeep = {};
        // A frame that cannot set the file up leaves it to the next one.
        if (!held.empty()) {
            // openRecorder also returns false when the size cannot be read, but m_recording is
            // then still true and the start counts as successful. Only a file that could not be
            // started makes ok false.
            ok = openRecorder(held.front().jpeg, notices) || m_recording;
            for (const HeldFrame& frame : held) {
                // Trouble while replaying the held frames ends the recording, and the rest are
                // then skipped.
                if (!m_recording)
                    break;
                recordFrame(frame.jpeg, frame.timestamp, notices);
            }
        } else if (!m_lastFrame.empty()) {
            // The last frame only supplies the picture size, so that a bad path shows up now
            // rather than at the next frame; it is not written to the file.
            ok = openRecorder(m_lastFrame, notices) || m_recording;
        }
    }
    deliver(notices, false);
    return ok;
}

bool RecordingEngine::stopRecording()
{
    std::vector<Notice> notices;
    {
        std::lock_guard lock(m_mutex);
        // A stop while nothing is being recorded leaves an earlier hold and its frames alone.
        if (m_recording) {
            m_stoppedAt = std::chrono::steady_clock::now();
            m_held.clear();
        }
        m_recording = false;
        if (auto trouble = m_recorder.stop())
            notices.push_back({kNoticeTrouble, static_cast<long>(*trouble)});
        m_bytes = m_recorder.bytes();
    }
    deliver(notices, false);
    return notices.empty();
}

bool RecordingEngine::isRecording() const
{
    return m_recording;
}

std::int64_t RecordingEngine::bytes() const
{
    return m_bytes;
}

std::string RecordingEngine::fileName() const
{
    std::lock_guard lock(m_mutex);
    return m_fileName;
}

bool RecordingEngine::captureFrame(const std::string& path)
{
    std::vector<Notice> notices;
    bool ok = true;
    {
        std::lock_guard lock(m_mutex);
        if (m_lastFrame.empty()) {
            // Returns true although nothing is written yet; the outcome shows only in the
            // frame-saved notice. A second request before the first frame replaces the path of the
            // first.
            m_pendingCapture = path;
        } else {
            ok = WriteFileAtomically(path, m_lastFrame);
            if (ok)
                notices.push_back({kNoticeFrameSaved, 0});
        }
    }
    deliver(notices, false);
    return ok;
}

void RecordingEngine::setRecordRate(int kilobytesPerSecond)
{
    std::lock_guard lock(m_mutex);
    m_recordRate = std::max(0, kilobytesPerSecond);
    // A new limit starts with a full bucket, so debt run up under the old rate does not hold back
    // the next frame.
    m_rateTokens = m_recordRate * 1024.0;
    m_rateTime = {};
}

int RecordingEngine::recordRate() const
{
    std::lock_guard lock(m_mutex);
    return m_recordRate;
}

void RecordingEngine::setDateStamp(int mode)
{
    std::lock_guard lock(m_mutex);
    // Values outside the enum become None, which also keeps the cast valid.
    m_dateStamp = (mode == 1 || mode == 2) ? static_cast<DateStampMode>(mode) : DateStampMode::None;
}

int RecordingEngine::dateStamp() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_dateStamp);
}

void RecordingEngine::setMotionLevel(int level)
{
    std::lock_guard lock(m_mutex);
    m_motion.setLevel(level);
}

void RecordingEngine::setMotionActions(int actions)
{
    std::lock_guard lock(m_mutex);
    const int before = m_motionActions;
    m_motionActions = actions & (kMotionBeep | kMotionRecord | kMotionDynamic | kMotionMail);
    // Without this, motion seen before the switch-off could still count as recent if dynamic
    // recording came back within the hold time.
    if (m_motionActions == 0)
        m_motionSeen = false;
    // The picture kept from before the change may be long gone by the next
    // frame (the property dialog sets the actions around a stop and a play).
    if (m_motionActions != before)
        m_motion.reset();
}

void RecordingEngine::streamStarted()
{
    std::lock_guard lock(m_mutex);
    m_motion.reset();
}

int RecordingEngine::motionActions() const
{
    std::lock_guard lock(m_mutex);
    return m_motionActions;
}

void RecordingEngine::setEMailImageFile(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    m_eMailImageFile = path;
}

std::string RecordingEngine::eMailImageFile() const
{
    std::lock_guard lock(m_mutex);
    return m_eMailImageFile;
}

void RecordingEngine::setFramesPerSecond(int fps)
{
    std::lock_guard lock(m_mutex);
    // Takes effect when the next file is opened; a file already open keeps the rate it was started
    // with.
    m_fps = std::clamp(fps, 1, 120);
}

void RecordingEngine::setMaxFileBytes(std::int64_t bytes)
{
    std::lock_guard lock(m_mutex);
    m_recorder.setMaxFileBytes(bytes);
}

void RecordingEngine::setBeep(std::function<void()> beep)
{
    std::lock_guard lock(m_mutex);
    m_beep = std::move(beep);
}

}  // namespace kestrum::recording
