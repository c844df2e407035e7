#include "platform/camera/recording/AviRecorder.h"
#include "tests/platform/camera/recording/TestFrames.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <iterator>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace kestrum::recording;
using namespace kestrum::recording::testing;

namespace {

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "kestrum-avi-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(m_path); }
    fs::path operator/(const std::string& name) const { return m_path / name; }

private:
    fs::path m_path;
};

// A file that fails with a chosen errno once a number of bytes is written.
class FailingFile final : public RecordingFile {
public:
    FailingFile(std::int64_t capacity, int error, bool failOpen)
        : m_capacity(capacity), m_error(error), m_failOpen(failOpen)
    {
    }
    int open(const std::string&) override { return m_failOpen ? EACCES : 0; }
    int write(const std::uint8_t*, std::size_t size) override
    {
        if (m_position + static_cast<std::int64_t>(size) > m_capacity)
            return m_error;
        m_position += static_cast<std::int64_t>(size);
        return 0;
    }
    int seek(std::int64_t offset) override
    {
        m_position = offset;
        return 0;
    }
    int close() override { return 0; }

private:
    std::int64_t m_capacity;
    std::int64_t m_position = 0;
    int m_error;
    bool m_failOpen;
};

// A real file on a disk that holds `capacity` bytes: a write that does not
// fit writes what fits and fails with ENOSPC, as a full disk does.
class FullDiskFile final : public RecordingFile {
public:
    explicit FullDiskFile(std::int64_t capacity) : m_capacity(capacity) { }
    int open(const std::string& path) override { return m_file->open(path); }
    int write(const std::uint8_t* data, std::size_t size) override
    {
        const std::int64_t room = std::max<std::int64_t>(0, m_capacity - m_position);
        const auto fits = static_cast<std::size_t>(std::min<std::int64_t>(room, size));
        if (const int rc = m_file->write(data, fits); rc != 0)
            return rc;
        m_position += static_cast<std::int64_t>(fits);
        return fits < size ? ENOSPC : 0;
    }
    int seek(std::int64_t offset) override
    {
        m_position = offset;
        return m_file->seek(offset);
    }
    int close() override { return m_file->close(); }
    int readAt(std::int64_t offset, std::uint8_t* data, std::size_t size) override
    {
        return m_file->readAt(offset, data, size);
    }
    int length(std::int64_t& bytes) override { return m_file->length(bytes); }
    int truncate(std::int64_t bytes) override { return m_file->truncate(bytes); }

private:
    std::unique_ptr<RecordingFile> m_file = MakePosixRecordingFile();
    std::int64_t m_capacity;
    std::int64_t m_position = 0;
};

// A file ended by a full disk keeps its whole frames and says so in its
// header: sizes, the count of time slots (frames and empty ones), duration;
// the frame cut short is gone.
void ExpectEndedWhole(const fs::path& file, std::int64_t frames, std::int64_t timeSlots, int fps)
{
    HeaderView view = ViewHeader(file);
    EXPECT_EQ(view.riffSize, view.fileSize - 8);
    EXPECT_EQ(view.probed["nb_frames"], std::to_string(timeSlots));
    const std::string duration = view.probed["duration"];
    EXPECT_NE(duration, "N/A");
    if (duration != "N/A" && !duration.empty()) {
        EXPECT_NEAR(std::stod(duration), double(timeSlots) / fps, 1.0 / fps);
    }
    EXPECT_EQ(view.decodeErrors, "");
    const ProbeResult probe = Probe(file);
    EXPECT_EQ(probe.complaints, "");
    EXPECT_EQ(probe.frames, frames);
}

TEST(AviRecorder, StoppedFileIsAValidAviWithEveryFrame)
{
    TempFolder folder;
    JpegCodec codec;
    AviRecorder recorder;
    const fs::path file = folder / "a.avi";
    ASSERT_FALSE(recorder.start(file.string(), 320, 240, 25));
    std::int64_t previous = recorder.bytes();
    for (int i = 0; i < 50; ++i) {
        const auto frame = MakeFrame(codec, 320, 240, i * 4, 20);
        ASSERT_FALSE(recorder.addFrame(frame, 1000 + i * 40)) << i;
        EXPECT_GT(recorder.bytes(), previous);
        previous = recorder.bytes();
    }
    ASSERT_FALSE(recorder.stop());
    EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(file)), recorder.bytes());

    const ProbeResult probe = Probe(file);
    EXPECT_EQ(probe.complaints, "");
    EXPECT_EQ(probe.codec, "mjpeg");
    EXPECT_EQ(probe.frames, 50);
    EXPECT_EQ(probe.width, 320);
    EXPECT_EQ(probe.height, 240);
}

TEST(AviRecorder, EachFrameIsTakenWhileAddingItAndComesOutUnchanged)
{
    // One receive buffer for every frame, overwritten right after each is
    // added (as a camera's receiver does); frames of odd and even length.
    TempFolder folder;
    JpegCodec codec;
    AviRecorder recorder;
    const fs::path file = folder / "copy.avi";
    ASSERT_FALSE(recorder.start(file.string(), 160, 120, 25));
    std::vector<std::uint8_t> expected;
    std::vector<std::uint8_t> buffer;
    for (int i = 0; i < 12; ++i) {
        auto frame = MakeFrame(codec, 160, 120, i * 9, i * 5);
        if (frame.size() % 2 == static_cast<std::size_t>(i % 2))
            frame.push_back(0);  // a byte after the picture's end: the length's parity
        expected.insert(expected.end(), frame.begin(), frame.end());
        buffer = frame;
        ASSERT_FALSE(recorder.addFrame(buffer, 1000 + i * 40)) << i;
        std::fill(buffer.begin(), buffer.end(), 0xAA);
    }
    ASSERT_FALSE(recorder.stop());
    const fs::path frames = folder / "frames.mjpeg";
    EXPECT_EQ(RunCommand("ffmpeg -v error -i '" + file.string() + "' -c copy -f mjpeg '" +
                  frames.string() + "'"),
        "");
    std::ifstream in(frames, std::ios::binary);
    const std::vector<std::uint8_t> recorded {
        std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(recorded, expected);
}

TEST(AviRecorder, SlowCameraKeepsItsRealTimeOnTheGrid)
{
    // 10 frames a second on a 30-slot grid: the empty slots are not frames,
    // and the file lasts as long as the camera took.
    TempFolder folder;
    JpegCodec codec;
    AviRecorder recorder;
    const fs::path file = folder / "slow.avi";
    ASSERT_FALSE(recorder.start(file.string(), 160, 120, 30));
    for (int i = 0; i < 20; ++i)
        ASSERT_FALSE(recorder.addFrame(MakeFrame(codec, 160, 120, i, 0), i * 100));
    ASSERT_FALSE(recorder.stop());
    EXPECT_EQ(Probe(file).frames, 20);
    const std::string duration = RunCommand(
        "ffprobe -v error -show_entries format=duration -of csv=p=0 '" + file.string() + "'");
    EXPECT_NEAR(std::stod(duration), 2.0, 0.1) << duration;
}

TEST(AviRecorder, RecordingOfAKilledProcessStaysReadable)
{
    TempFolder folder;
    const fs::path file = folder / "killed.avi";
    JpegCodec codec;
    const auto frame = MakeFrame(codec, 320, 240, 10, 10);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AviRecorder recorder;
        if (recorder.start(file.string(), 320, 240, 25))
            ::_exit(1);
        for (int i = 0; i < 400; ++i) {  // bounded: the parent kills it long before
            recorder.addFrame(frame, i * 40);
            ::usleep(10000);
        }
        ::_exit(2);
    }
    const auto enough = static_cast<std::uintmax_t>(frame.size() * 60);
    kestrum::testing::WaitFor(
        [&] {
            std::error_code error;
            const auto size = fs::file_size(file, error);
            return !error && size > enough;
        },
        10000);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    const ProbeResult probe = Probe(file);
    EXPECT_EQ(probe.complaints, "");
    EXPECT_GE(probe.frames, 60);
    EXPECT_EQ(probe.width, 320);
    // Every frame on disk decodes.
    const std::string decoded = RunCommand("ffmpeg -v error -i '" + file.string() + "' -f null -");
    EXPECT_EQ(decoded, "");
}

struct TroubleCase {
    const char* name;
    std::int64_t capacity;
    int error;
    bool failOpen;
    std::int64_t maxFileBytes;
    bool troubleAtStart;
    RecordingTrouble expected;
};

class AviRecorderTrouble : public ::testing::TestWithParam<TroubleCase> { };

TEST_P(AviRecorderTrouble, IsReportedWithItsCode)
{
    const TroubleCase& c = GetParam();
    AviRecorder recorder(
        [&c] { return std::make_unique<FailingFile>(c.capacity, c.error, c.failOpen); });
    recorder.setMaxFileBytes(c.maxFileBytes);
    JpegCodec codec;
    const auto frame = MakeFrame(codec, 160, 120, 0, 0);
    std::optional<RecordingTrouble> trouble = recorder.start("/unused.avi", 160, 120, 25);
    if (c.troubleAtStart) {
        ASSERT_TRUE(trouble);
        EXPECT_EQ(*trouble, c.expected);
        EXPECT_FALSE(recorder.isOpen());
        return;
    }
    ASSERT_FALSE(trouble);
    for (int i = 0; i < 200 && !trouble; ++i)
        trouble = recorder.addFrame(frame, i * 40);
    ASSERT_TRUE(trouble);
    EXPECT_EQ(*trouble, c.expected);
}

const std::int64_t kRoomy = 1 << 30;
const std::int64_t kNoLimit = AviRecorder::kDefaultMaxFileBytes;

INSTANTIATE_TEST_SUITE_P(Codes, AviRecorderTrouble,
    ::testing::Values(TroubleCase {"DiskFullWhileRecording", 40000, ENOSPC, false, kNoLimit, false,
                          RecordingTrouble::DiskFull},
        TroubleCase {"QuotaWhileRecording", 40000, EDQUOT, false, kNoLimit, false,
            RecordingTrouble::DiskFull},
        TroubleCase {
            "DiskFullAtHeader", 100, ENOSPC, false, kNoLimit, true, RecordingTrouble::DiskFull},
        TroubleCase {"IoErrorWhileRecording", 40000, EIO, false, kNoLimit, false,
            RecordingTrouble::FrameNotAdded},
        TroubleCase {
            "FileCannotBeOpened", kRoomy, 0, true, kNoLimit, true, RecordingTrouble::FileSetUp},
        TroubleCase {
            "FileTooLarge", kRoomy, 0, false, 60000, false, RecordingTrouble::FileTooLarge}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(AviRecorder, StopThatCannotWriteTheIndexIsReported)
{
    // Room for the header and the frames, none for the index at the end.
    JpegCodec codec;
    const auto frame = MakeFrame(codec, 160, 120, 0, 0);
    std::int64_t capacity = 0;
    {
        AviRecorder measure([] { return std::make_unique<FailingFile>(1 << 30, 0, false); });
        ASSERT_FALSE(measure.start("/unused.avi", 160, 120, 25));
        for (int i = 0; i < 5; ++i)
            ASSERT_FALSE(measure.addFrame(frame, i * 40));
        capacity = measure.bytes();
    }
    AviRecorder tight(
        [capacity] { return std::make_unique<FailingFile>(capacity, ENOSPC, false); });
    ASSERT_FALSE(tight.start("/unused.avi", 160, 120, 25));
    for (int i = 0; i < 5; ++i)
        ASSERT_FALSE(tight.addFrame(frame, i * 40));
    const auto trouble = tight.stop();
    ASSERT_TRUE(trouble);
    EXPECT_EQ(*trouble, RecordingTrouble::StopFailed);
    EXPECT_FALSE(tight.isOpen());
}

// The disk fills up in the middle of a frame, in the middle of a chunk's
// header, or only when the index is written at the stop: each file ends at
// its last whole frame, with nothing written past what the disk held.
TEST(AviRecorder, FileStoppedByAFullDiskEndsWhole)
{
    JpegCodec codec;
    const auto frame = MakeFrame(codec, 320, 240, 10, 10);
    // Where each frame ends in a file with room enough, frames coming every
    // `spacingMs`.
    const auto frameEnds = [&](int spacingMs) {
        std::vector<std::int64_t> ends;
        TempFolder folder;
        AviRecorder measure;
        EXPECT_FALSE(measure.start((folder / "m.avi").string(), 320, 240, 25));
        for (int i = 0; i < 8; ++i) {
            EXPECT_FALSE(measure.addFrame(frame, i * spacingMs));
            ends.push_back(measure.bytes());
        }
        return ends;
    };
    const std::vector<std::int64_t> ends = frameEnds(40);
    // A camera of 10 frames a second on the 25-slot grid: empty slots between.
    const std::vector<std::int64_t> slowEnds = frameEnds(100);
    const struct {
        const char* name;
        int spacingMs;
        std::int64_t capacity;
        int framesOffered;
        std::int64_t framesKept;
        std::int64_t slotsKept;
        bool stopTroubled;  // the index found no room
    } cases[] = {
        {"in a frame", 40, ends[4] + 1000, 8, 5, 5, false},
        {"in a chunk header", 40, ends[4] + 5, 8, 5, 5, false},
        {"at the index", 40, ends[5] + 20, 6, 6, 6, true},
        // Slots 0, 2, 5, 7, 10 hold frames; the empty slot 11 was written
        // whole before the cut frame of slot 12.
        {"in a frame after empty slots", 100, slowEnds[4] + 1000, 8, 5, 12, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = folder / "full.avi";
        const std::int64_t capacity = c.capacity;
        AviRecorder recorder([capacity] { return std::make_unique<FullDiskFile>(capacity); });
        ASSERT_FALSE(recorder.start(file.string(), 320, 240, 25));
        std::optional<RecordingTrouble> trouble;
        for (int i = 0; i < c.framesOffered && !trouble; ++i)
            trouble = recorder.addFrame(frame, i * c.spacingMs);
        EXPECT_EQ(trouble.has_value(), !c.stopTroubled);
        if (trouble) {
            EXPECT_EQ(*trouble, RecordingTrouble::DiskFull);
        }
        EXPECT_EQ(recorder.framesWritten(), c.framesKept);
        const auto stopped = recorder.stop();
        EXPECT_EQ(stopped.has_value(), c.stopTroubled);
        EXPECT_LE(static_cast<std::int64_t>(fs::file_size(file)), capacity);
        ExpectEndedWhole(file, c.framesKept, c.slotsKept, 25);
    }
}

// The same on a real small disk, where one can be mounted (as root).
TEST(AviRecorder, FileOnADiskThatFillsUpEndsWhole)
{
    SmallFilesystem disk("1m");
    if (!disk.mounted())
        GTEST_SKIP() << "no permission to mount a small filesystem";
    JpegCodec codec;
    const fs::path file = disk / "full.avi";
    AviRecorder recorder;
    ASSERT_FALSE(recorder.start(file.string(), 320, 240, 25));
    std::optional<RecordingTrouble> trouble;
    for (int i = 0; i < 2000 && !trouble; ++i)
        trouble = recorder.addFrame(MakeFrame(codec, 320, 240, i % 200, 10), i * 40);
    ASSERT_TRUE(trouble);
    EXPECT_EQ(*trouble, RecordingTrouble::DiskFull);
    EXPECT_FALSE(recorder.stop());
    ASSERT_GT(recorder.framesWritten(), 5);
    ExpectEndedWhole(file, recorder.framesWritten(), recorder.framesWritten(), 25);
}

}  // namespace
