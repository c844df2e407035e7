#include "platform/camera/recording/AviRecorder.h"
#include "tests/platform/camera/recording/TestFrames.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <iterator>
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

}  // namespace
