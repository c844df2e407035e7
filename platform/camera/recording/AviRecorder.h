#pragma once
// Writes JPEG frames unchanged into an AVI file (MJPEG stream copy).

#include "platform/camera/recording/RecordingFile.h"
#include "platform/camera/recording/RecordingTrouble.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVIOContext;
struct AVPacket;

namespace kestrum::recording {

class AviRecorder {
public:
    static constexpr std::int64_t kDefaultMaxFileBytes = 0x7fffffffLL - 16 * 1024 * 1024;

    explicit AviRecorder(RecordingFileFactory factory = MakePosixRecordingFile);
    ~AviRecorder();
    AviRecorder(const AviRecorder&) = delete;
    AviRecorder& operator=(const AviRecorder&) = delete;

    // Opens the file and writes the header for pictures of the given size.
    // framesPerSecond is the time grid of the file: a frame lands on the
    // slot of its timestamp, and slots without a frame stay empty.
    std::optional<RecordingTrouble> start(
        const std::string& path, int width, int height, int framesPerSecond);
    // timestampMs counts from any origin; only differences matter.
    std::optional<RecordingTrouble> addFrame(
        std::span<const std::uint8_t> jpeg, std::int64_t timestampMs);
    // Writes the index and closes; the recorder is closed afterwards even
    // when this reports trouble. After a full disk (a frame, or the index,
    // that found no room) the file ends without its index, at its last whole
    // frame, with the sizes and counts in its header written in place.
    std::optional<RecordingTrouble> stop();

    bool isOpen() const { return m_context != nullptr; }
    std::int64_t bytes() const { return m_fileSize; }
    std::int64_t framesWritten() const { return m_frames; }
    void setMaxFileBytes(std::int64_t limit) { m_maxFileBytes = limit; }

private:
    static int writePacket(void* opaque, std::uint8_t* buf, int size);
    static std::int64_t seekPacket(void* opaque, std::int64_t offset, int whence);
    void gather(const std::uint8_t* data, std::size_t size);
    int writeGathered();
    RecordingTrouble troubleOfLastWrite() const;
    void release();

    RecordingFileFactory m_factory;
    std::unique_ptr<RecordingFile> m_file;
    AVFormatContext* m_context = nullptr;
    AVIOContext* m_io = nullptr;
    AVPacket* m_packet = nullptr;
    std::int64_t m_position = 0;
    std::int64_t m_fileSize = 0;
    std::int64_t m_frames = 0;
    std::int64_t m_firstTimestamp = 0;
    std::int64_t m_lastPts = -1;
    int m_fps = 25;
    int m_lastError = 0;
    // A write of the recording met a full disk: the file is ended in place.
    bool m_diskFull = false;
    std::int64_t m_maxFileBytes = kDefaultMaxFileBytes;

    // What libavformat wrote while a frame was added, until it goes out in
    // one write: pieces either in m_gathered (data null) or elsewhere.
    struct Piece {
        const std::uint8_t* data;
        std::size_t offset;
        std::size_t size;
    };
    bool m_gathering = false;
    std::vector<Piece> m_pieces;
    std::vector<std::uint8_t> m_gathered;
    std::vector<RecordingFile::Part> m_parts;
};

}  // namespace kestrum::recording
