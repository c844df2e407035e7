#include "platform/camera/recording/AviRecorder.h"

#include "platform/camera/recording/AviInPlaceEnd.h"

#include <cerrno>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

namespace kestrum::recording {
namespace {
constexpr int kIoBufferSize = 64 * 1024;
}

AviRecorder::AviRecorder(RecordingFileFactory factory) : m_factory(std::move(factory))
{
}

AviRecorder::~AviRecorder()
{
    if (m_context)
        stop();
}

int AviRecorder::writePacket(void* opaque, std::uint8_t* buf, int size)
{
    auto* self = static_cast<AviRecorder*>(opaque);
    if (self->m_gathering) {
        self->gather(buf, static_cast<std::size_t>(size));
    } else if (const int rc = self->m_file->write(buf, static_cast<std::size_t>(size)); rc != 0) {
        self->m_lastError = rc;
        return AVERROR(rc);
    }
    self->m_position += size;
    if (self->m_position > self->m_fileSize)
        self->m_fileSize = self->m_position;
    return size;
}

void AviRecorder::gather(const std::uint8_t* data, std::size_t size)
{
    // The frame's own bytes stay where the caller keeps them until the frame
    // is added; anything else (the I/O buffer, libavformat's own variables)
    // may change before the write: copied.
    const std::uint8_t* frame = m_packet->data;
    const auto frameSize = static_cast<std::size_t>(m_packet->size);
    if (frame && data >= frame && data + size <= frame + frameSize) {
        m_pieces.push_back({data, 0, size});
        return;
    }
    if (m_pieces.empty() || m_pieces.back().data != nullptr)
        m_pieces.push_back({nullptr, m_gathered.size(), 0});
    m_gathered.insert(m_gathered.end(), data, data + size);
    m_pieces.back().size += size;
}

int AviRecorder::writeGathered()
{
    m_parts.clear();
    for (const Piece& piece : m_pieces)
        m_parts.push_back({piece.data ? piece.data : m_gathered.data() + piece.offset, piece.size});
    m_pieces.clear();
    m_gathered.clear();
    if (m_parts.empty())
        return 0;
    const int rc = m_file->writeParts(m_parts);
    if (rc != 0)
        m_lastError = rc;
    return rc;
}

std::int64_t AviRecorder::seekPacket(void* opaque, std::int64_t offset, int whence)
{
    auto* self = static_cast<AviRecorder*>(opaque);
    if (self->writeGathered() != 0)
        return AVERROR(self->m_lastError);
    std::int64_t target = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = self->m_position + offset;
        break;
    case SEEK_END:
        target = self->m_fileSize + offset;
        break;
    case AVSEEK_SIZE:
        return self->m_fileSize;
    default:
        return AVERROR(EINVAL);
    }
    const int rc = self->m_file->seek(target);
    if (rc != 0) {
        self->m_lastError = rc;
        return AVERROR(rc);
    }
    self->m_position = target;
    return target;
}

RecordingTrouble AviRecorder::troubleOfLastWrite() const
{
    return (m_lastError == ENOSPC || m_lastError == EDQUOT || m_lastError == EFBIG)
        ? RecordingTrouble::DiskFull
        : RecordingTrouble::FrameNotAdded;
}

void AviRecorder::release()
{
    if (m_context) {
        avformat_free_context(m_context);
        m_context = nullptr;
    }
    av_packet_free(&m_packet);
    if (m_io) {
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
    if (m_file) {
        m_file->close();
        m_file.reset();
    }
}

std::optional<RecordingTrouble> AviRecorder::start(
    const std::string& path, int width, int height, int framesPerSecond)
{
    if (m_context)
        stop();
    m_position = m_fileSize = m_frames = 0;
    m_lastPts = -1;
    m_lastError = 0;
    m_diskFull = false;
    m_fps = framesPerSecond > 0 ? framesPerSecond : 25;
    if (width <= 0 || height <= 0)
        return RecordingTrouble::FileSetUp;

    m_file = m_factory();
    if (!m_file || m_file->open(path) != 0) {
        m_file.reset();
        return RecordingTrouble::FileSetUp;
    }
    if (avformat_alloc_output_context2(&m_context, nullptr, "avi", nullptr) < 0 || !m_context) {
        release();
        return RecordingTrouble::FileSetUp;
    }
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    m_io = avio_alloc_context(buffer, kIoBufferSize, 1, this, nullptr, &AviRecorder::writePacket,
        &AviRecorder::seekPacket);
    if (!m_io) {
        av_free(buffer);
        release();
        return RecordingTrouble::FileSetUp;
    }
    m_packet = av_packet_alloc();
    if (!m_packet) {
        release();
        return RecordingTrouble::FileSetUp;
    }
    m_context->pb = m_io;
    m_context->flags |= AVFMT_FLAG_CUSTOM_IO;

    AVStream* stream = avformat_new_stream(m_context, nullptr);
    if (!stream) {
        release();
        return RecordingTrouble::FileSetUp;
    }
    stream->time_base = AVRational {1, m_fps};
    stream->avg_frame_rate = AVRational {m_fps, 1};
    stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    stream->codecpar->codec_id = AV_CODEC_ID_MJPEG;
    stream->codecpar->codec_tag = MKTAG('M', 'J', 'P', 'G');
    stream->codecpar->width = width;
    stream->codecpar->height = height;
    stream->codecpar->format = AV_PIX_FMT_YUVJ420P;

    if (avformat_write_header(m_context, nullptr) < 0) {
        const bool full = troubleOfLastWrite() == RecordingTrouble::DiskFull && m_lastError != 0;
        release();
        return full ? RecordingTrouble::DiskFull : RecordingTrouble::FileSetUp;
    }
    avio_flush(m_io);
    if (m_io->error < 0) {
        const auto trouble = troubleOfLastWrite();
        release();
        return trouble == RecordingTrouble::DiskFull ? trouble : RecordingTrouble::FileSetUp;
    }
    // From here on libavformat hands a frame's bytes to writePacket as they
    // are instead of copying them into its buffer first.
    m_io->direct = 1;
    return std::nullopt;
}

std::optional<RecordingTrouble> AviRecorder::addFrame(
    std::span<const std::uint8_t> jpeg, std::int64_t timestampMs)
{
    if (!m_context || jpeg.empty())
        return RecordingTrouble::FrameNotAdded;
    // The index entry (16 bytes) and chunk header (8) come on top of the data.
    if (m_fileSize + static_cast<std::int64_t>(jpeg.size()) + 64 > m_maxFileBytes)
        return RecordingTrouble::FileTooLarge;

    if (m_frames == 0)
        m_firstTimestamp = timestampMs;
    std::int64_t pts = (timestampMs - m_firstTimestamp) * m_fps / 1000;
    // Frames that arrive faster than the grid (or a clock that stepped back)
    // take the next slot rather than being lost.
    if (pts <= m_lastPts)
        pts = m_lastPts + 1;

    // The packet lends the caller's bytes (libavformat keeps no reference
    // to them), and the chunk goes to the file in one write: its header and
    // padding from the I/O buffer, the frame from where the caller keeps it.
    // Nothing of the frame is copied or allocated here.
    AVPacket* packet = m_packet;
    packet->data = const_cast<std::uint8_t*>(jpeg.data());
    packet->size = static_cast<int>(jpeg.size());
    packet->stream_index = 0;
    packet->pts = packet->dts = pts;
    packet->duration = 1;
    packet->flags = AV_PKT_FLAG_KEY;
    m_lastError = 0;
    m_gathering = true;
    int rc = av_write_frame(m_context, packet);
    if (rc >= 0) {
        // Everything goes to the kernel at each frame: a process that is
        // killed leaves a file readable up to its last frame.
        avio_flush(m_io);
        rc = m_io->error;
    }
    m_gathering = false;
    if (writeGathered() != 0 && rc >= 0)
        rc = AVERROR(m_lastError);
    packet->data = nullptr;
    packet->size = 0;
    if (rc < 0) {
        if (m_lastError == 0)
            return RecordingTrouble::FrameNotAdded;
        const RecordingTrouble trouble = troubleOfLastWrite();
        m_diskFull = trouble == RecordingTrouble::DiskFull;
        return trouble;
    }
    m_lastPts = pts;
    ++m_frames;
    return std::nullopt;
}

std::optional<RecordingTrouble> AviRecorder::stop()
{
    if (!m_context)
        return std::nullopt;
    // The index at the end needs room a full disk does not have: the file
    // then ends where its last whole frame ends, with no new byte written.
    // What libavformat still holds of the cut frame is dropped unwritten.
    int rc = 0;
    if (m_diskFull) {
        rc = EndAviInPlace(*m_file) == 0 ? 0 : -1;
    } else {
        m_lastError = 0;
        rc = av_write_trailer(m_context);
        if (rc >= 0) {
            avio_flush(m_io);
            rc = m_io->error;
        }
        if (rc < 0 && m_lastError != 0 && troubleOfLastWrite() == RecordingTrouble::DiskFull)
            EndAviInPlace(*m_file);
    }
    const int closeRc = m_file ? m_file->close() : 0;
    release();
    if (rc < 0 || closeRc != 0)
        return RecordingTrouble::StopFailed;
    return std::nullopt;
}

}  // namespace kestrum::recording
