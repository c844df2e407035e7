/*
 * Feeds JPEG frames with simulated time stamps into a RecordingEngine and checks what it leaves
 * behind: AVI files read back by Probe, picture files compared byte for byte, and the notices it
 * sends. The fixture keeps the clock, the frame counter and the list of notices; feed() moves the
 * first two on with each frame, so ten seconds of video need no such wait. The engine answers
 * within the call, so tests look at notices and files right after onFrame returns. A file is
 * probed after its recording has ended.
 */
#include "platform/camera/recording/RecordingEngine.h"
#include "tests/platform/camera/recording/TestFrames.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <thread>

namespace fs = std::filesystem;
using namespace kestrum::recording;
using namespace kestrum::recording::testing;
using namespace std::chrono_literals;

namespace {

struct Notice {
    int offset;
    long lParam;
    bool operator==(const Notice&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Notice& n)
{
    return os << "{WM_USER+" << n.offset << ", " << n.lParam << "}";
}

std::vector<std::uint8_t> ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RecordingEngineTest : public ::testing::Test {
protected:
    RecordingEngineTest()
    {
        std::string pattern = (fs::temp_directory_path() / "kestrum-rec-XXXXXX").string();
        m_folder = ::mkdtemp(pattern.data());
    }
    ~RecordingEngineTest() override { fs::remove_all(m_folder); }

    fs::path path(const std::string& name) const { return m_folder / name; }

    RecordingEngine::Notify collector()
    {
        // The callback refers to the fixture, which outlives the engines local to a test. Engines
        // of one test share the list, so a loop over cases has to clear it.
        return [this](int offset, long lParam) { notices.push_back({offset, lParam}); };
    }

    // Feeds count frames at 25 per second, the square moving by step pixels
    // a frame (0: a still picture).
    void feed(RecordingEngine& engine, int count, int step, int width = 320, int height = 240)
    {
        for (int i = 0; i < count; ++i) {
            // The column wraps at half the width: with step 40 and width 320, frame 3 is at 10 +
            // 120 = 130 and frame 4 at 10 + 160 % 160 = 10. The counter runs on between calls, so
            // a change of step can make the square jump.
            const auto frame =
                MakeFrame(codec, width, height, 10 + (m_frame * step) % (width / 2), 60);
            engine.onFrame(frame, now);
            now += 40ms;
            ++m_frame;
        }
    }

    JpegCodec codec;
    std::vector<Notice> notices;
    RecordingEngine::Clock::time_point now = RecordingEngine::Clock::from_time_t(1800000000);

private:
    fs::path m_folder;
    int m_frame = 0;
};

TEST_F(RecordingEngineTest, ManualRecordingHoldsEveryFrame)
{
    RecordingEngine engine(collector());
    feed(engine, 3, 0, 640, 480);  // live before the recording starts
    ASSERT_TRUE(engine.startRecording(path("manual.avi").string()));
    EXPECT_TRUE(engine.isRecording());
    std::int64_t previous = engine.bytes();
    for (int i = 0; i < 10; ++i) {
        feed(engine, 5, 0, 640, 480);
        EXPECT_GT(engine.bytes(), previous);
        previous = engine.bytes();
    }
    ASSERT_TRUE(engine.stopRecording());
    EXPECT_FALSE(engine.isRecording());
    EXPECT_EQ(notices, std::vector<Notice> {});

    const ProbeResult probe = Probe(path("manual.avi"));
    EXPECT_EQ(probe.complaints, "");
    EXPECT_EQ(probe.frames, 50);
    EXPECT_EQ(probe.width, 640);
    EXPECT_EQ(probe.height, 480);
}

TEST_F(RecordingEngineTest, SplitContinuesWithTheFramesBetweenStopAndStart)
{
    RecordingEngine engine(collector());
    feed(engine, 2, 3);
    ASSERT_TRUE(engine.startRecording(path("one.avi").string()));
    feed(engine, 10, 3);
    ASSERT_TRUE(engine.stopRecording());
    feed(engine, 7, 3);  // the program pauses and prepares the next file
    ASSERT_TRUE(engine.startRecording(path("two.avi").string()));
    feed(engine, 5, 3);
    ASSERT_TRUE(engine.stopRecording());
    EXPECT_EQ(Probe(path("one.avi")).frames, 10);
    const ProbeResult second = Probe(path("two.avi"));
    EXPECT_EQ(second.complaints, "");
    // Seven frames held since the stop and the five after the start. The two frames fed before the
    // first start are in neither file.
    EXPECT_EQ(second.frames, 12);

    // A start long after the stop (not a split) begins with the next frame.
    RecordingEngine later(collector());
    feed(later, 1, 3);
    ASSERT_TRUE(later.startRecording(path("three.avi").string()));
    feed(later, 3, 3);
    ASSERT_TRUE(later.stopRecording());
    // A real sleep: now stands still meanwhile. By frame time the four frames below span 160 ms,
    // less than the 280 ms that were kept above, so real time is what separates this start from a
    // split.
    std::this_thread::sleep_for(RecordingEngine::kSplitHold + 100ms);
    feed(later, 4, 3);
    ASSERT_TRUE(later.startRecording(path("four.avi").string()));
    feed(later, 2, 3);
    ASSERT_TRUE(later.stopRecording());
    EXPECT_EQ(Probe(path("four.avi")).frames, 2);
    EXPECT_EQ(notices, std::vector<Notice> {});
}

TEST_F(RecordingEngineTest, RecordingStartedBeforeTheFirstFrameOpensWithIt)
{
    RecordingEngine engine(collector());
    ASSERT_TRUE(engine.startRecording(path("early.avi").string()));
    // The start succeeds but creates nothing yet, since the picture size has to come from a frame.
    // The first frame then opens the file and is itself recorded, giving 20.
    EXPECT_FALSE(fs::exists(path("early.avi")));
    feed(engine, 20, 0);
    ASSERT_TRUE(engine.stopRecording());
    EXPECT_EQ(Probe(path("early.avi")).frames, 20);
}

TEST_F(RecordingEngineTest, FileThatCannotBeCreatedGivesTheSetUpNotice)
{
    RecordingEngine engine(collector());
    feed(engine, 1, 0);
    EXPECT_FALSE(engine.startRecording(path("no/such/folder/x.avi").string()));
    EXPECT_FALSE(engine.isRecording());
    EXPECT_EQ(notices, (std::vector<Notice> {{kNoticeTrouble, 3}}));
}

// A start asked for a file that already holds a recording (the one being
// written, or a finished one) leaves that file as it was: the start fails
// with the set-up notice instead of emptying it.
TEST_F(RecordingEngineTest, AStartNeverOpensAFileThatHoldsARecording)
{
    for (const bool stillRecording : {true, false}) {
        SCOPED_TRACE(stillRecording ? "while it records" : "after it was stopped");
        notices.clear();
        const fs::path file = path(stillRecording ? "running.avi" : "finished.avi");
        RecordingEngine engine(collector());
        feed(engine, 1, 0);
        ASSERT_TRUE(engine.startRecording(file.string()));
        feed(engine, 20, 0);
        if (!stillRecording) {
            ASSERT_TRUE(engine.stopRecording());
        }
        feed(engine, 2, 0);

        RecordingEngine again(collector());
        // A running recording is asked for again on the same engine. For a finished file a new
        // engine is used, which has no memory of the earlier recording and can only go by the file
        // itself.
        RecordingEngine& starting = stillRecording ? engine : again;
        feed(starting, 1, 0);
        EXPECT_FALSE(starting.startRecording(file.string()));
        feed(starting, 5, 0);
        // In the running case the refused start also ends the recording under way, yet its file
        // must still read without complaint and hold at least the 20 frames fed first.
        EXPECT_FALSE(starting.isRecording());
        EXPECT_EQ(notices, (std::vector<Notice> {{kNoticeTrouble, 3}}));
        const ProbeResult probe = Probe(file);
        EXPECT_EQ(probe.complaints, "");
        EXPECT_GE(probe.frames, 20);
    }
}

TEST_F(RecordingEngineTest, DiskFullEndsTheRecordingWithCodeZero)
{
    // A disk that stores nothing and counts each write, rewrites after a seek included. The count
    // grows before the comparison, so once it passes 60000 bytes no later write succeeds.
    class SmallDisk final : public RecordingFile {
    public:
        int open(const std::string&) override { return 0; }
        int write(const std::uint8_t*, std::size_t size) override
        {
            m_used += size;
            return m_used > 60000 ? ENOSPC : 0;
        }
        int seek(std::int64_t) override { return 0; }
        int close() override { return 0; }

    private:
        std::size_t m_used = 0;
    };
    RecordingEngine engine(collector(), [] { return std::make_unique<SmallDisk>(); });
    ASSERT_TRUE(engine.startRecording("/unused.avi"));
    feed(engine, 100, 0);
    EXPECT_FALSE(engine.isRecording());
    EXPECT_EQ(notices, (std::vector<Notice> {{kNoticeTrouble, 0}}));
}

TEST_F(RecordingEngineTest, FrameClaimingAHugePictureIsRecordedButNotDecoded)
{
    // The frame header says 60000 x 60000: decoding it would take 10 GB.
    auto frame = MakeFrame(codec, 320, 240, 10, 10);
    // Finds the baseline frame header, marker FF C0. After the marker come two length bytes and
    // one precision byte, so height sits at offsets 5 and 6 and width at 7 and 8. 0xEA60 is 234 *
    // 256 + 96 = 60000. The bound on i keeps offset 8 inside the frame.
    for (std::size_t i = 0; i + 8 < frame.size(); ++i)
        if (frame[i] == 0xFF && frame[i + 1] == 0xC0) {
            frame[i + 5] = frame[i + 7] = 0xEA;
            frame[i + 6] = frame[i + 8] = 0x60;
            break;
        }
    int width = 0;
    int height = 0;
    ASSERT_TRUE(codec.readSize(frame, width, height));
    ASSERT_EQ(width, 60000);
    EXPECT_FALSE(codec.decodeRgb(frame));
    EXPECT_FALSE(codec.decodeGreySmall(frame, MotionDetector::kSampleWidth));

    RecordingEngine engine(collector());
    // The date stamp and motion detection both need decoded pixels, so with both on the frame
    // meets each of these uses. The recording has to carry on without them and without a notice.
    engine.setDateStamp(1);
    engine.setMotionActions(15);
    ASSERT_TRUE(engine.startRecording(path("huge.avi").string()));
    engine.onFrame(frame, now);
    engine.onFrame(frame, now + 40ms);
    EXPECT_TRUE(engine.stopRecording());
    EXPECT_EQ(notices, std::vector<Notice> {});
}

// libjpeg reads no header that claims more than 65500 pixels a side: such a
// frame cannot set the file up. It is left out (one notice), and the file
// begins with the next frame that can.
TEST_F(RecordingEngineTest, FrameWhoseSizeCannotBeReadIsLeftOutAndTheRecordingGoesOn)
{
    auto frame = MakeFrame(codec, 320, 240, 10, 10);
    for (std::size_t i = 0; i + 8 < frame.size(); ++i)
        if (frame[i] == 0xFF && frame[i + 1] == 0xC0) {
            frame[i + 5] = frame[i + 6] = frame[i + 7] = frame[i + 8] = 0xFF;
            break;
        }
    int width = 0;
    int height = 0;
    ASSERT_FALSE(codec.readSize(frame, width, height));
    // ... and the frames after it still read.
    EXPECT_TRUE(codec.readSize(MakeFrame(codec, 320, 240, 10, 10), width, height));

    RecordingEngine engine(collector());
    engine.onFrame(frame, now);  // live before the recording starts
    ASSERT_TRUE(engine.startRecording(path("claims.avi").string()));
    for (int i = 0; i < 3; ++i) {
        now += 40ms;
        engine.onFrame(frame, now);
    }
    EXPECT_TRUE(engine.isRecording());
    // A size other than the 320 x 240 the bad frames were made from, so the width and height read
    // back show that the file was set up from the first readable frame.
    feed(engine, 10, 0, 640, 480);
    EXPECT_TRUE(engine.isRecording());
    ASSERT_TRUE(engine.stopRecording());
    EXPECT_EQ(notices, (std::vector<Notice> {{kNoticeTrouble, 1}}));

    const ProbeResult probe = Probe(path("claims.avi"));
    EXPECT_EQ(probe.complaints, "");
    EXPECT_EQ(probe.frames, 10);
    EXPECT_EQ(probe.width, 640);
    EXPECT_EQ(probe.height, 480);
}

// A 256 KiB filesystem of its own, where the machine lets the test mount one.
TEST_F(RecordingEngineTest, FullDiskEndsTheRecordingAndLeavesAReadableFile)
{
    SmallFilesystem disk;
    if (!disk.mounted())
        GTEST_SKIP() << "no permission to mount a small filesystem";
    RecordingEngine engine(collector());
    const fs::path file = disk / "full.avi";
    ASSERT_TRUE(engine.startRecording(file.string()));
    for (int i = 0; i < 200 && engine.isRecording(); ++i)
        feed(engine, 1, 8, 640, 480);
    EXPECT_FALSE(engine.isRecording());
    EXPECT_EQ(notices, (std::vector<Notice> {{kNoticeTrouble, 0}}));
    // What made it to the disk still plays, also where a player trusts the
    // header.
    const ProbeResult probe = Probe(file);
    EXPECT_EQ(probe.complaints, "");
    EXPECT_GT(probe.frames, 3);
    HeaderView header = ViewHeader(file);
    // A RIFF size leaves out the eight bytes of its own tag and size field, so a header brought up
    // to date says file size minus 8.
    EXPECT_EQ(header.riffSize, header.fileSize - 8);
    EXPECT_NE(header.probed["duration"], "N/A");
    EXPECT_EQ(header.decodeErrors, "");
}

struct RateCase {
    int kilobytesPerSecond;
    bool limited;
};

class RecordRateTest : public RecordingEngineTest,
                       public ::testing::WithParamInterface<RateCase> { };

TEST_P(RecordRateTest, KeepsTheFileUnderTheLimit)
{
    const RateCase c = GetParam();
    RecordingEngine engine(collector());
    engine.setRecordRate(c.kilobytesPerSecond);
    // With step 0 feed() draws this same picture each time, so one size stands for all frames, and
    // frames times size gives the bytes.
    const std::size_t frameSize = MakeFrame(codec, 640, 480, 10, 60).size();
    ASSERT_TRUE(engine.startRecording(path("rate.avi").string()));
    feed(engine, 250, 0, 640, 480);  // ten seconds
    ASSERT_TRUE(engine.stopRecording());

    const ProbeResult probe = Probe(path("rate.avi"));
    EXPECT_EQ(probe.complaints, "");
    const double framesPerSecond = probe.frames / 10.0;
    const double bytesPerSecond = framesPerSecond * static_cast<double>(frameSize);
    if (!c.limited) {
        EXPECT_EQ(probe.frames, 250);
    } else {
        // Frames are dropped whole, so the rate cannot be expected to hit the limit exactly. At 50
        // the bound is 50 * 1024 * 1.1 = 56320 bytes a second plus a tenth of a frame, which is
        // one frame spread over the ten seconds; at least 35840 must be used.
        EXPECT_LE(bytesPerSecond,
            c.kilobytesPerSecond * 1024.0 * 1.1 + static_cast<double>(frameSize) / 10);
        EXPECT_GE(bytesPerSecond, c.kilobytesPerSecond * 1024.0 * 0.7);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, RecordRateTest,
    ::testing::Values(RateCase {0, false}, RateCase {50, true}, RateCase {150, true}));

struct StampCase {
    int mode;
    bool stamped;
};

class DateStampRecordingTest : public RecordingEngineTest,
                               public ::testing::WithParamInterface<StampCase> { };

TEST_P(DateStampRecordingTest, StampAreaOfTheRecordedPictureChanges)
{
    const StampCase c = GetParam();
    RecordingEngine engine(collector());
    engine.setDateStamp(c.mode);
    const auto source = MakeFrame(codec, 640, 480, 400, 60);
    ASSERT_TRUE(engine.startRecording(path("stamp.avi").string()));
    for (int i = 0; i < 5; ++i) {
        engine.onFrame(source, now);
        now += 40ms;
    }
    ASSERT_TRUE(engine.stopRecording());
    const fs::path first = path("first.jpg");
    // Copies the first packet out without encoding it again, so its bytes can be compared with the
    // source.
    RunCommand("ffmpeg -v error -i '" + path("stamp.avi").string() +
        "' -frames:v 1 -c copy -f mjpeg '" + first.string() + "'");
    const auto recorded = ReadBytes(first);
    if (!c.stamped) {
        EXPECT_EQ(recorded, source);  // stream copy: the camera's bytes unchanged
        return;
    }
    const auto before = codec.decodeRgb(source);
    const auto after = codec.decodeRgb(recorded);
    ASSERT_TRUE(before && after);
    // Lower left corner: the stamp; upper half: the picture as it was.
    auto meanDifference = [&](int x0, int y0, int x1, int y1) {
        double sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // Three bytes a pixel: this index picks the first channel of each, and the sum is
                // averaged over pixels, not bytes.
                const std::size_t i = (static_cast<std::size_t>(y) * 640 + x) * 3;
                sum += std::abs(int(before->pixels[i]) - int(after->pixels[i]));
            }
        return sum / ((x1 - x0) * (y1 - y0));
    };
    EXPECT_GT(meanDifference(8, 456, 200, 472), 20.0);
    EXPECT_LT(meanDifference(0, 0, 640, 240), 4.0);
}

INSTANTIATE_TEST_SUITE_P(Modes, DateStampRecordingTest,
    ::testing::Values(StampCase {0, false}, StampCase {1, true}, StampCase {2, true}));

TEST(DateStampText, UsesTheProgramsDateAndTimeForm)
{
    const char* oldTz = std::getenv("TZ");
    // A copy, because setenv may invalidate the text getenv pointed to. Afterwards the pointer
    // serves only to tell an unset variable from one that was set, even if empty.
    const std::string saved = oldTz ? oldTz : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    struct Case {
        std::time_t when;
        const char* text;
    };
    // The hour has no leading zero, while minutes and seconds have two digits. The first time is
    // 32703 seconds after the midnight below it: 9 hours, 5 minutes and 3 seconds.
    const Case cases[] = {
        {1797239103, "2026/12/14 9:05:03"},
        {1797206400, "2026/12/14"},  // midnight: the date alone
        {1797292799, "2026/12/14 23:59:59"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateStampText(c.when), c.text);
    if (oldTz)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

struct MotionCase {
    const char* name;
    int actions;
    int step;
    bool motionNotice;
    bool alertPicture;
};

class MotionNoticeTest : public RecordingEngineTest,
                         public ::testing::WithParamInterface<MotionCase> { };

TEST_P(MotionNoticeTest, FollowsTheActions)
{
    const MotionCase c = GetParam();
    const fs::path alert = path("Email 0.jpg");
    bool pictureBeforeNotice = true;
    // Looks for the file inside the callback, since after feed() returns the order of writing and
    // notice could no longer be seen.
    RecordingEngine engine([&](int offset, long lParam) {
        if (offset == kNoticeAlertPicture)
            pictureBeforeNotice = fs::exists(alert);
        notices.push_back({offset, lParam});
    });
    engine.setMotionActions(c.actions);
    engine.setMotionLevel(16);
    engine.setEMailImageFile(alert.string());
    // Ten still frames give the detector its reference. With step 40 frame 10 is then drawn at 10
    // + 400 % 160 = 90, so the picture changes from the first frame of the second call.
    feed(engine, 10, 0);
    feed(engine, 10, c.step);

    const bool motion =
        std::find(notices.begin(), notices.end(), Notice {kNoticeMotion, 0}) != notices.end();
    const bool picture =
        std::find(notices.begin(), notices.end(), Notice {kNoticeAlertPicture, 0}) != notices.end();
    EXPECT_EQ(motion, c.motionNotice);
    EXPECT_EQ(picture, c.alertPicture);
    EXPECT_EQ(fs::exists(alert), c.alertPicture);
    EXPECT_TRUE(pictureBeforeNotice);
    if (c.alertPicture) {
        // The notice follows the motion notice, and the picture decodes.
        EXPECT_EQ(notices.front(), (Notice {kNoticeMotion, 0}));
        EXPECT_TRUE(codec.decodeRgb(ReadBytes(alert)));
    }
}

// The actions are bits: 1, 2 and 8 each bring the motion notice, 8 the alert picture as well, and
// 4 on its own neither. 15 sets the four together, and still frames give nothing even then.
INSTANTIATE_TEST_SUITE_P(Actions, MotionNoticeTest,
    ::testing::Values(MotionCase {"StillPicture", 15, 0, false, false},
        MotionCase {"DetectionOff", 0, 40, false, false},
        MotionCase {"DynamicOnly", 4, 40, false, false}, MotionCase {"Record", 2, 40, true, false},
        MotionCase {"Beep", 1, 40, true, false}, MotionCase {"Mail", 8, 40, true, true},
        MotionCase {"All", 15, 40, true, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(RecordingEngineTest, MotionDetectionStartsAfreshAfterNewActionsOrANewStream)
{
    // Two pictures far apart, with no frame between them: what happened in
    // between decides whether the second is compared with the first.
    struct Case {
        const char* between;
        std::function<void(RecordingEngine&)> step;
        bool motion;
    };
    // 10 is 2 + 8. Setting it again keeps the earlier picture, while going to 0 and back loses it,
    // although the value ends the same.
    const Case cases[] = {
        {"nothing", [](RecordingEngine&) {}, true},
        {"the same actions set again", [](RecordingEngine& e) { e.setMotionActions(10); }, true},
        {"actions off and on",
            [](RecordingEngine& e) {
                e.setMotionActions(0);
                e.setMotionActions(10);
            },
            false},
        {"other actions", [](RecordingEngine& e) { e.setMotionActions(2); }, false},
        {"a new stream", [](RecordingEngine& e) { e.streamStarted(); }, false},
    };
    for (const Case& c : cases) {
        notices.clear();
        RecordingEngine engine(collector());
        engine.setMotionActions(10);
        engine.setMotionLevel(16);
        // Squares of 120 pixels at columns 10 and 180 do not overlap, so the one possible
        // comparison is a large change. If the engine has dropped the first picture, the second
        // has nothing to be compared with.
        engine.onFrame(MakeFrame(codec, 320, 240, 10, 60, 120), now);
        c.step(engine);
        engine.onFrame(MakeFrame(codec, 320, 240, 180, 60, 120), now + 40ms);
        const bool motion =
            std::find(notices.begin(), notices.end(), Notice {kNoticeMotion, 0}) != notices.end();
        EXPECT_EQ(motion, c.motion) << c.between;
    }
}

TEST_F(RecordingEngineTest, MotionLevelSetsTheSensitivity)
{
    struct Case {
        int level;
        int squareSize;
        bool seen;
    };
    // A higher level reacts to less. Out of 640 x 480 pixels a 24-pixel square covers 0.19 %,
    // which level 30 sees and level 1 misses; a 240-pixel one covers 18.75 %, enough even for
    // level 1; a 4-pixel one is too small for 16.
    const Case cases[] = {{30, 24, true}, {1, 24, false}, {1, 240, true}, {16, 4, false}};
    for (const Case& c : cases) {
        MotionDetector detector;
        detector.setLevel(c.level);
        bool seen = false;
        for (int i = 0; i < 6; ++i) {
            const auto frame = MakeFrame(codec, 640, 480, 20 + i * 60, 100, c.squareSize);
            // feed() stands left of ||, so the detector gets each frame even after motion was
            // seen.
            seen =
                detector.feed(*codec.decodeGreySmall(frame, MotionDetector::kSampleWidth)) || seen;
        }
        EXPECT_EQ(seen, c.seen) << "level " << c.level << ", square " << c.squareSize;
    }
}

TEST_F(RecordingEngineTest, DynamicRecordingKeepsMotionAndASparseRest)
{
    RecordingEngine engine(collector());
    engine.setMotionActions(kMotionDynamic);
    ASSERT_TRUE(engine.startRecording(path("dynamic.avi").string()));
    feed(engine, 125, 0);  // five still seconds: about one frame a second
    feed(engine, 25, 40);  // one second of motion: every frame
    feed(engine, 150, 0);  // the hold after motion, then sparse again
    ASSERT_TRUE(engine.stopRecording());
    // In frames: 5 still seconds at one each, 25 of motion, 75 for a hold of three seconds at 25 a
    // second, then 3 for the sparse seconds left of the last 150 frames. That makes 108, and 105
    // to 111 passes.
    const int expected = 5 + 25 + 75 + 3;
    EXPECT_NEAR(Probe(path("dynamic.avi")).frames, expected, 3);
}

TEST_F(RecordingEngineTest, CaptureWritesTheNewestFrameUnchanged)
{
    RecordingEngine engine(collector());
    // With the stamp on, captured pictures still have to equal the camera's bytes: the stamp must
    // not reach them.
    engine.setDateStamp(1);
    // Asked before any frame: written by the first one.
    ASSERT_TRUE(engine.captureFrame(path("pending.jpg").string()));
    EXPECT_TRUE(notices.empty());
    const auto first = MakeFrame(codec, 320, 240, 10, 10);
    engine.onFrame(first, now);
    EXPECT_EQ(ReadBytes(path("pending.jpg")), first);
    EXPECT_EQ(notices, (std::vector<Notice> {{kNoticeFrameSaved, 0}}));

    const auto second = MakeFrame(codec, 320, 240, 100, 10);
    engine.onFrame(second, now + 40ms);
    ASSERT_TRUE(engine.captureFrame(path("now.jpg").string()));
    EXPECT_EQ(ReadBytes(path("now.jpg")), second);
    EXPECT_EQ(notices.size(), 2u);

    // A capture that cannot be written is told by the return value alone, without the notice a
    // failed recording start gives.
    EXPECT_FALSE(engine.captureFrame(path("missing/x.jpg").string()));
    EXPECT_EQ(notices.size(), 2u);
}

}  // namespace
