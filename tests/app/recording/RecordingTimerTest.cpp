#include "app/recording/RecordingTimer.h"

#include "app/recording/RecordingCommands.h"
#include "app/recording/RecordingSchedule.h"
#include "tests/app/recording/RecordingFakes.h"
#include "tests/support/UndeletableFile.h"

#include <utility>

namespace kestrum::recording::test {
namespace {

constexpr std::int32_t kMiB = 1048576;

class RecordingTimerTest : public RecordingFixture {
protected:
    void SetUp() override
    {
        RecordingFixture::SetUp();
        AddCameras(3);
    }
    // Camera row recording since `opened` with the given start mode.
    void Recording(int row, std::int32_t startMode, DATE opened)
    {
        cams[row].state = 2;
        cams[row].aviFileName = Folder("rec/Cam" + std::to_string(row) + "/earlier.avi");
        CamProp(row, AVIStartMode) = CamValue(startMode);
        CamProp(row, AVIOpenFileDate) = CamValue(rt::DateText(opened).toStdString());
    }
    void Tick() { timer.tmrRecording_Timer(); }
    int Splits(int row) const
    {
        return static_cast<int>(cams.controls[static_cast<std::size_t>(row)].started.size());
    }

    RecordingFiles files {cams, main, disks};
    RecordingTimer timer {cams, main, view, files};
};

TEST_F(RecordingTimerTest, SplitsBySizeAndRestartsWithTheSameStartMode)
{
    Recording(0, kStartMotion, clock.Now());
    cams[0].bytes = 29 * kMiB - 1;
    Tick();
    EXPECT_EQ(Splits(0), 0);
    cams[0].bytes = 29 * kMiB;
    const DATE tickTime = clock.Now();
    Tick();
    ASSERT_EQ(Splits(0), 1);
    EXPECT_EQ(cams[0].calls, (std::vector<std::string> {"CaptureVideoStop", "CaptureVideoStart"}));
    EXPECT_EQ(cams[0].started[0], Folder("rec/Cam0/20261214090503.avi"));
    EXPECT_EQ(CamLong(0, AVIStartMode), kStartMotion);
    EXPECT_EQ(CamProp(0, AVIOpenFileDate).toText(), rt::DateText(tickTime).toStdString());
    EXPECT_EQ(main.icons[0], kIconRecording);
    EXPECT_EQ(sleeper.Waits(), (std::vector<int> {500, 100}));
    EXPECT_EQ(main.timer1, (std::vector<bool> {false, true, false, true}));

    // A size of 1 MB splits at every tick.
    CamProp(0, AVIFileSize) = CamValue(std::int32_t {1});
    Tick();
    Tick();
    EXPECT_EQ(Splits(0), 3);
}

TEST_F(RecordingTimerTest, SplitsByTimeAlsoLongAfterTheOpening)
{
    struct Case {
        const char* name;
        double secondsAgo;
        bool split;
    };
    const Case cases[] = {
        {"1199 s", 1199, false},
        {"1200 s", 1200, true},
        {"three clock hours back", 3 * 3600, true},
        {"two days back", 2 * 86400, true},
        {"opened in the future", -600, false},
    };
    for (const Case& c : cases) {
        cams[0] = FakeLiveControl();
        CamProp(0, AVIFileMode) = CamValue(std::int32_t {1});
        Recording(0, kStartManual, clock.Now() - c.secondsAgo / 86400.0);
        Tick();
        EXPECT_EQ(Splits(0), c.split ? 1 : 0) << c.name;
    }
}

TEST_F(RecordingTimerTest, ScheduleStartsAndStopsOnlyItsOwnRecordings)
{
    CamProp(0, RecordingActionMode) = CamValue(std::int32_t {1});
    CamProp(0, AVIRecordingScheduleMode) = CamValue(std::int32_t {1});
    CamProp(0, AVIStartTimeOfWeekMode) = CamValue("9:05:00");
    CamProp(0, AVIStopTimeOfWeekMode) = CamValue("9:30:00");
    CamProp(0, CtrlEnable) = CamValue(std::int16_t {1});
    Tick();
    ASSERT_EQ(Splits(0), 1);
    EXPECT_EQ(CamLong(0, AVIStartMode), kStartSchedule);
    EXPECT_TRUE(RecordFlag(CamProp(0, AVIAutoStartFlag)));
    EXPECT_EQ(main.icons[0], kIconRecording);

    // A manual recording of camera 1 in the same window is left alone.
    CamProp(1, RecordingActionMode) = CamValue(std::int32_t {1});
    for (CamPropertyIndex p :
        {AVIRecordingScheduleMode, AVIStartTimeOfWeekMode, AVIStopTimeOfWeekMode})
        CamProp(1, p) = CamProp(0, p);
    Recording(1, kStartManual, clock.Now());

    clock.Set(Dec14At(9, 30, 1));
    Tick();
    EXPECT_EQ(cams[0].state, 1);
    EXPECT_EQ(CamLong(0, AVIStartMode), kStartManual);
    EXPECT_EQ(main.icons[0], kIconEnabled);
    EXPECT_EQ(cams[1].state, 2);
    EXPECT_TRUE(cams[1].calls.empty());
}

TEST_F(RecordingTimerTest, AFailingCameraStopsAloneAndIsReportedOnce)
{
    // Camera 0's split size does not fit; camera 2's schedule date is
    // unreadable; camera 1 records on.
    Recording(0, kStartManual, clock.Now());
    CamProp(0, AVIFileSize) = CamValue(std::int32_t {2049});
    Recording(1, kStartManual, clock.Now());
    CamProp(2, RecordingActionMode) = CamValue(std::int32_t {1});
    CamProp(2, AVIStartDateOfDateMode) = CamValue("not a date");
    for (int k = 0; k < 3; ++k) {
        Tick();
        clock.AdvanceSeconds(1);
    }
    EXPECT_EQ(cams[0].state, 1);
    EXPECT_EQ(main.icons[0], kIconEnabled);
    EXPECT_EQ(cams[1].state, 2);
    EXPECT_TRUE(cams[1].calls.empty());
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].prompt, "Error: 6. Overflow");
    EXPECT_EQ(boxes.Shown()[0].title, "tmrRecording_Timer");
    EXPECT_EQ(boxes.Shown()[1].prompt, "Error: 13. Type mismatch");
    EXPECT_EQ(main.timer1.back(), true);

    // Once the camera's step goes through again, a new failure is shown again.
    CamProp(2, RecordingActionMode) = CamValue(std::int32_t {0});
    Tick();
    CamProp(2, RecordingActionMode) = CamValue(std::int32_t {1});
    Tick();
    EXPECT_EQ(boxes.Shown().size(), 3u);
}

TEST_F(RecordingTimerTest, ControlIndexOfTheWrongTypeIsShownOnce)
{
    CamProp(1, CtrlIndex) = CamValue(1.0);
    CamProp(2, CtrlIndex) = CamValue(std::int32_t {16});  // passed over silently
    Recording(0, kStartManual, clock.Now());
    CamProp(0, CtrlEnable) = CamValue(std::int16_t {2});  // broken: not split
    cams[0].bytes = 100 * kMiB;
    Tick();
    Tick();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].prompt, "Type Error !! Type NO:5");
    EXPECT_EQ(boxes.Shown()[0].buttons, vbCritical);
    EXPECT_EQ(Splits(0), 0);
}

// A box the operator does not answer, while which the recording timer keeps
// firing, as it does inside the program's modal loop.
class BoxLeftOpen final : public kui::MessageBoxService {
public:
    BoxLeftOpen() : previous_(kui::SetMessageBoxService(this)) { }
    ~BoxLeftOpen() override { kui::SetMessageBoxService(previous_); }
    BoxLeftOpen(const BoxLeftOpen&) = delete;
    BoxLeftOpen& operator=(const BoxLeftOpen&) = delete;

    int Show(const kui::MessageBoxRequest& request) override
    {
        shown.push_back(request);
        if (auto run = std::exchange(whileFirstIsOpen, nullptr))
            run();
        return vbOK;
    }
    std::function<void()> whileFirstIsOpen;
    std::vector<kui::MessageBoxRequest> shown;

private:
    kui::MessageBoxService* previous_;
};

TEST_F(RecordingTimerTest, TicksGoOnWhileABoxOfAnEarlierTickWaits)
{
    AddCameras(4);
    // Camera 0 splits at every tick into a folder short of space: the
    // low-space box.
    UseOverWrite = 1;
    OverWriteMode = 1;
    DiskReservedSpace = 1000;
    disks.byPrefix[Folder("rec/Cam0")] = 100.0 * kMiB;
    Recording(0, kStartManual, clock.Now());
    CamProp(0, AVIFileSize) = CamValue(std::int32_t {1});
    // Camera 1's schedule window ends and camera 2's begins while the box waits.
    auto schedule = [&](int row, const char* from, const char* to) {
        CamProp(row, RecordingActionMode) = CamValue(std::int32_t {1});
        CamProp(row, AVIRecordingScheduleMode) = CamValue(std::int32_t {1});
        CamProp(row, AVIStartTimeOfWeekMode) = CamValue(from);
        CamProp(row, AVIStopTimeOfWeekMode) = CamValue(to);
    };
    schedule(1, "9:00:00", "9:05:05");
    Recording(1, kStartSchedule, clock.Now());
    schedule(2, "9:05:05", "9:30:00");
    // Camera 3's control index is of the wrong type: a box at every tick
    // unless one is still open.
    CamProp(3, CtrlIndex) = CamValue(3.0);

    BoxLeftOpen box;
    std::int32_t cam0WhenTheBoxOpened = -1;
    box.whileFirstIsOpen = [&] {
        cam0WhenTheBoxOpened = cams[0].state;
        for (int k = 0; k < 4; ++k) {
            clock.AdvanceSeconds(1);
            Tick();
        }
        EXPECT_EQ(Splits(0), 5);
        EXPECT_EQ(cams[1].state, 1);
        EXPECT_EQ(CamLong(1, AVIStartMode), kStartManual);
        EXPECT_EQ(cams[2].state, 2);
        EXPECT_EQ(CamLong(2, AVIStartMode), kStartSchedule);
    };
    Tick();
    EXPECT_EQ(cam0WhenTheBoxOpened, 2);  // the new file was started before the box opened
    EXPECT_EQ(Splits(0), 5);
    ASSERT_EQ(box.shown.size(), 2u);
    EXPECT_NE(box.shown[0].prompt.find("DISK is FULL"), std::string::npos);
    EXPECT_EQ(box.shown[1].prompt, "Type Error !! Type NO:5");
    EXPECT_EQ(main.timer1.back(), true);
}

TEST_F(RecordingTimerTest, FailedRestartIsReportedWhereTheOperatorLooks)
{
    Recording(0, kStartManual, clock.Now());
    CamProp(0, AVIFileSize) = CamValue(std::int32_t {1});
    CamProp(0, PathOptions) = CamValue(std::int32_t {0});
    Tick();
    EXPECT_EQ(main.icons[0], kIconEnabled);
    ASSERT_EQ(main.status.size(), 1u);
    EXPECT_EQ(main.status[0], "9:05:03  Disk space is full.    127.0.0.1 Recording has stopped !");

    view.visible = true;
    cams[0].state = 2;
    Tick();
    EXPECT_EQ(view.openFail, (std::vector<std::pair<int, int>> {{0, 0}}));
    EXPECT_EQ(main.status.size(), 1u);

    // Recycling with only other files in the folder is short of space, not
    // a failure: the recording goes on and recycling stays on.
    view.visible = false;
    cams[0].state = 2;
    CamProp(0, PathOptions) = CamValue(std::int32_t {1});
    UseOverWrite = 1;
    OverWriteTime = 100000;
    DiskReservedSpace = 100;
    disks.otherwise = 1.0;
    for (int k = 0; k < 4; ++k)
        WriteFile(Folder("rec/Cam0/note" + std::to_string(k) + ".txt"), clock.Now() - 1);
    Tick();
    EXPECT_EQ(main.status.back(), "This Path is no disk-space to chang then HDD Reserved Space .");
    EXPECT_EQ(main.icons[0], kIconRecording);
    EXPECT_EQ(UseOverWrite, 1);
}

// A recording that cannot be deleted stops its own camera and switches
// recycling off for its folder; the other cameras go on recycling, in the
// same tick and after it.
TEST_F(RecordingTimerTest, ARecyclingFailureStopsOnlyItsOwnCamera)
{
    UseOverWrite = 1;
    OverWriteMode = 0;
    OverWriteTime = 100000;
    DiskReservedSpace = 100;
    disks.otherwise = 1.0;
    const auto old = [&](int row, int k) {
        return Folder(
            "rec/Cam" + std::to_string(row) + "/2026121400000" + std::to_string(k) + ".avi");
    };
    for (const int row : {0, 1}) {
        Recording(row, kStartManual, clock.Now());
        CamProp(row, AVIFileSize) = CamValue(std::int32_t {1});
        for (int k = 0; k < 6; ++k)
            WriteFile(old(row, k), clock.Now() - (10 - k) / 24.0);
    }
    const kestrum::testing::UndeletableFile stuck(old(0, 0));
    if (!stuck.Made())
        GTEST_SKIP() << "no file can be made undeletable here";

    Tick();
    EXPECT_EQ(main.icons[0], kIconEnabled);
    EXPECT_EQ(main.status[0].substr(main.status[0].find(' ')),
        "   Recording fail !   127.0.0.1  It will automatically disable the over-write "
        "function . ErrorNo:1");
    EXPECT_EQ(UseOverWrite, 1);
    EXPECT_EQ(Splits(1), 1);
    EXPECT_EQ(main.icons[1], kIconRecording);
    EXPECT_FALSE(std::filesystem::exists(old(1, 0)));

    // Camera 0 now records as without recycling: short of space, it does not
    // start and deletes nothing; camera 1 goes on deleting its oldest.
    cams[0].state = 2;
    Tick();
    EXPECT_EQ(Splits(0), 0);
    const std::string& full = main.status[main.status.size() - 2];
    EXPECT_EQ(
        full.substr(full.find(' ')), "  Disk space is full.    127.0.0.1 Recording has stopped !");
    EXPECT_EQ(FilesIn(Folder("rec/Cam0")).size(), 6u);
    EXPECT_EQ(Splits(1), 2);
    EXPECT_FALSE(std::filesystem::exists(old(1, 1)));
    EXPECT_EQ(UseOverWrite, 1);
}

}  // namespace
}  // namespace kestrum::recording::test
