#include "app/recording/RecordingTimer.h"

#include "app/recording/RecordingCommands.h"
#include "app/recording/RecordingSchedule.h"
#include "tests/app/recording/RecordingFakes.h"

#include "tests/support/CoreApp.h"
#include "tests/support/Wait.h"
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace kestrum::recording::test {
namespace {

constexpr std::int32_t kMiB = 1048576;

class RecordingTimerTest : public RecordingFixture {
protected:
    void SetUp() override
    {
        testing::CoreApp();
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
    // A tick and then the event loop it returns to, where its boxes open.
    void Tick()
    {
        timer.tmrRecording_Timer();
        QCoreApplication::sendPostedEvents();
    }
    // Camera row records by the weekly schedule from `from` to `to`.
    void Schedule(int row, const char* from, const char* to)
    {
        CamProp(row, RecordingActionMode) = CamValue(std::int32_t {1});
        CamProp(row, AVIRecordingScheduleMode) = CamValue(std::int32_t {1});
        CamProp(row, AVIStartTimeOfWeekMode) = CamValue(from);
        CamProp(row, AVIStopTimeOfWeekMode) = CamValue(to);
    }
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
    Schedule(0, "9:05:00", "9:30:00");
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

TEST_F(RecordingTimerTest, ScheduleStartConnectsADisabledCameraFirst)
{
    Schedule(0, "9:05:00", "9:30:00");
    CamProp(0, CtrlEnable) = CamValue(std::int16_t {0});
    CamProp(0, LoginUser) = CamValue("Admin");
    CamProp(0, LoginPassword) = CamValue("stored");
    cams[0].state = 0;
    Tick();
    EXPECT_EQ(cams[0].calls, (std::vector<std::string> {"Play", "CaptureVideoStart"}));
    EXPECT_EQ(cams[0].loginUser, "Admin");
    EXPECT_EQ(cams[0].loginStored, "stored");
    EXPECT_EQ(cams[0].notifyId, 0);
    EXPECT_EQ(cams[0].eMailImageFile, AlertPictureFile(0));
    EXPECT_EQ(main.icons[0], kIconRecording);
    EXPECT_EQ(CamLong(0, CtrlEnable), 1);
}

TEST_F(RecordingTimerTest, AFailedScheduleStartIsTriedAgainInItsWindow)
{
    // Camera 0 is disabled and its only folder is off at the first tick of
    // its start window; the folder is on from the second.
    Schedule(0, "9:05:00", "9:30:00");
    CamProp(0, CtrlEnable) = CamValue(std::int16_t {0});
    CamProp(0, PathOptions) = CamValue(std::int32_t {0});
    cams[0].state = 0;
    Tick();
    EXPECT_EQ(Splits(0), 0);
    EXPECT_EQ(cams[0].state, 1) << "connected, live, not recording";
    EXPECT_EQ(main.icons[0], kIconEnabled);
    EXPECT_EQ(CamLong(0, CtrlEnable), 1);

    CamProp(0, PathOptions) = CamValue(std::int32_t {1});
    clock.AdvanceSeconds(1);
    Tick();
    ASSERT_EQ(Splits(0), 1);
    EXPECT_EQ(cams[0].calls, (std::vector<std::string> {"Play", "CaptureVideoStart"}));
    EXPECT_EQ(CamLong(0, AVIStartMode), kStartSchedule);
    EXPECT_EQ(main.icons[0], kIconRecording);

    // Once started and stopped by the operator (Stop Recording leaves
    // start mode 0), the window starts nothing more.
    cams[0].state = 1;
    CamProp(0, AVIStartMode) = CamValue(std::int32_t {kStartManual});
    clock.AdvanceSeconds(1);
    Tick();
    EXPECT_EQ(Splits(0), 1);
}

// A schedule recording that ends by itself (its file could not be made at
// its first frame) is started again while its start window lasts, the
// waits between two restarts doubling; one that the tick stopped for a
// failure of the camera's step is not.
TEST_F(RecordingTimerTest, AScheduleRecordingThatEndedByItselfIsStartedAgainInItsWindow)
{
    for (int row : {0, 1}) {
        Schedule(row, "9:05:00", "9:30:00");
        CamProp(row, CtrlEnable) = CamValue(std::int16_t {1});
    }
    // Camera 1's split size does not fit.
    CamProp(1, AVIFileSize) = CamValue(std::int32_t {2049});
    Tick();
    ASSERT_EQ(Splits(0), 1);
    ASSERT_EQ(Splits(1), 1);

    std::vector<int> restartedAt;
    for (int second = 1; second <= 20; ++second) {
        cams[0].state = 1;
        clock.Set(Dec14At(9, 5, 3 + second));
        const int before = Splits(0);
        Tick();
        if (Splits(0) > before)
            restartedAt.push_back(second);
    }
    EXPECT_EQ(restartedAt, (std::vector<int> {1, 2, 4, 8, 16}));
    EXPECT_EQ(CamLong(0, AVIStartMode), kStartSchedule);
    EXPECT_EQ(Splits(1), 1) << "restarted after its step failed";
    EXPECT_EQ(cams[1].state, 1);
    EXPECT_EQ(boxes.Shown().size(), 1u);

    // After the start window, nothing more.
    cams[0].state = 1;
    clock.Set(Dec14At(9, 10, 0));
    for (int k = 0; k < 40; ++k) {
        Tick();
        clock.AdvanceSeconds(1);
    }
    EXPECT_EQ(Splits(0), 6);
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

// A box that an operator who is away leaves open: shown through a modal
// loop of its own, as the program's boxes are, until `closeWhen` holds for
// it (five seconds at most).
class BoxLeftOpen final : public kui::MessageBoxService {
public:
    BoxLeftOpen() : previous_(kui::SetMessageBoxService(this)) { }
    ~BoxLeftOpen() override { kui::SetMessageBoxService(previous_); }
    BoxLeftOpen(const BoxLeftOpen&) = delete;
    BoxLeftOpen& operator=(const BoxLeftOpen&) = delete;

    int Show(const kui::MessageBoxRequest& request) override
    {
        shown.push_back(request);
        open.push_back(request.prompt);
        mostOpen = std::max(mostOpen, open.size());
        if (onOpen)
            onOpen(request);
        QEventLoop loop;
        QTimer poll;
        const QDeadlineTimer deadline(5000);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (deadline.hasExpired() || (closeWhen && closeWhen(request)))
                loop.quit();
        });
        poll.start(5);
        loop.exec();
        if (onClose)
            onClose(request);
        open.erase(std::find(open.begin(), open.end(), request.prompt));
        return vbOK;
    }
    std::function<void(const kui::MessageBoxRequest&)> onOpen;
    std::function<bool(const kui::MessageBoxRequest&)> closeWhen;
    std::function<void(const kui::MessageBoxRequest&)> onClose;
    std::vector<kui::MessageBoxRequest> shown;
    std::vector<std::string> open;
    std::size_t mostOpen = 0;

private:
    kui::MessageBoxService* previous_;
};

bool IsLowSpaceBox(const kui::MessageBoxRequest& box)
{
    return box.prompt.find("DISK is FULL") != std::string::npos;
}

// The recording timer as the program runs it: a real timer (here ten times
// a second, the clock moved on a second at each tick) whose handler is the
// tick.
class RealTimerTest : public RecordingTimerTest {
protected:
    void SetUp() override
    {
        RecordingTimerTest::SetUp();
        tmrRecording.setInterval(10);
        QObject::connect(&tmrRecording, &QTimer::timeout, [this] {
            clock.AdvanceSeconds(1);
            timer.tmrRecording_Timer();
            ++ticks;
        });
    }
    // Camera 0 splits at every tick into a folder short of space, where
    // recycling by space finds nothing to delete: the low-space box.
    void SplitIntoAShortFolder()
    {
        UseOverWrite = 1;
        OverWriteMode = 1;
        DiskReservedSpace = 1000;
        disks.byPrefix[Folder("rec/Cam0")] = 100.0 * kMiB;
        Recording(0, kStartManual, clock.Now());
        CamProp(0, AVIFileSize) = CamValue(std::int32_t {1});
    }

    QTimer tmrRecording;
    int ticks = 0;
};

TEST_F(RealTimerTest, TicksSplitStopAndStartWhileABoxWaits)
{
    AddCameras(4);
    SplitIntoAShortFolder();
    // Camera 1's schedule window ends and camera 2's begins while the box
    // waits.
    Schedule(1, "9:00:00", "9:05:05");
    Recording(1, kStartSchedule, clock.Now());
    Schedule(2, "9:05:05", "9:30:00");
    // Camera 3's control index is of the wrong type: a box of its own.
    CamProp(3, CtrlIndex) = CamValue(3.0);

    BoxLeftOpen box;
    int openedAt = -1;
    int splitsAtOpen = -1;
    std::int32_t cam0AtOpen = -1;
    struct AtClose {
        int ticks = -1;
        int splits = -1;
        std::int32_t cam1 = -1;
        std::int32_t cam2 = -1;
        bool timer1 = true;
    } atClose;
    box.onOpen = [&](const kui::MessageBoxRequest& b) {
        if (!IsLowSpaceBox(b))
            return;
        openedAt = ticks;
        splitsAtOpen = Splits(0);
        cam0AtOpen = cams[0].state;
    };
    box.closeWhen = [&](const kui::MessageBoxRequest& b) {
        return !IsLowSpaceBox(b) || ticks >= openedAt + 6;
    };
    box.onClose = [&](const kui::MessageBoxRequest& b) {
        if (IsLowSpaceBox(b))
            atClose = {ticks, Splits(0), cams[1].state, cams[2].state, main.timer1.back()};
    };
    tmrRecording.start();
    ASSERT_TRUE(testing::WaitFor([&] { return atClose.ticks >= 0; }, 10000));
    EXPECT_TRUE(testing::WaitFor([&] { return box.open.empty() && main.timer1.back(); }, 5000))
        << "timer1 on again at the first tick after the boxes";
    tmrRecording.stop();

    EXPECT_EQ(cam0AtOpen, 2) << "the new file was started before the box opened";
    EXPECT_GE(atClose.ticks - openedAt, 6) << "ticks while the box waited";
    EXPECT_GE(atClose.splits - splitsAtOpen, 6) << "splits while the box waited";
    EXPECT_EQ(atClose.cam1, 1) << "camera 1's schedule stopped while the box waited";
    EXPECT_EQ(atClose.cam2, 2) << "camera 2's schedule started while the box waited";
    EXPECT_FALSE(atClose.timer1) << "timer1 stays off while a box of the timer waits";
    EXPECT_EQ(CamLong(1, AVIStartMode), kStartManual);
    EXPECT_EQ(CamLong(2, AVIStartMode), kStartSchedule);
    ASSERT_EQ(box.shown.size(), 2u);
    EXPECT_TRUE(IsLowSpaceBox(box.shown[0]));
    EXPECT_EQ(box.shown[1].prompt, "Type Error !! Type NO:5");
}

TEST_F(RealTimerTest, OneLowSpaceBoxWaitsWhateverShortfallItShows)
{
    SplitIntoAShortFolder();
    // Room comes and goes: every other preparation is short, each time by
    // another amount, and would warn again.
    disks.perMeasurement = [&](const std::string&) -> std::optional<double> {
        return ticks % 2 == 0 ? 1e12 : (100.0 - ticks) * kMiB;
    };
    BoxLeftOpen box;
    int openedAt = -1;
    box.onOpen = [&](const kui::MessageBoxRequest&) {
        if (openedAt < 0)
            openedAt = ticks;
    };
    box.closeWhen = [&](const kui::MessageBoxRequest&) { return ticks >= openedAt + 8; };
    tmrRecording.start();
    ASSERT_TRUE(testing::WaitFor([&] { return openedAt >= 0 && ticks >= openedAt + 8; }, 10000));
    tmrRecording.stop();
    EXPECT_EQ(box.mostOpen, 1u);
    const auto lowSpace = std::count_if(box.shown.begin(), box.shown.end(), IsLowSpaceBox);
    EXPECT_EQ(lowSpace, 1) << "boxes while the first waited";
    EXPECT_GE(Splits(0), 8);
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

// Recycling that fails (the disk no longer answers once a recording went)
// stops its own camera and switches recycling off for its folder; the other
// cameras go on recycling, in the same tick and after it.
TEST_F(RecordingTimerTest, ARecyclingFailureStopsOnlyItsOwnCamera)
{
    UseOverWrite = 1;
    OverWriteMode = 1;
    DiskReservedSpace = 100;
    int cam0Measured = 0;
    disks.perMeasurement = [&](const std::string& folder) -> std::optional<double> {
        if (folder.find("/Cam0") != std::string::npos && ++cam0Measured == 2)
            rt::Raise(5, "the disk did not answer");
        return 1.0;
    };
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
    EXPECT_EQ(FilesIn(Folder("rec/Cam0")).size(), 5u) << "the one deleted before the failure";
    EXPECT_EQ(Splits(1), 2);
    EXPECT_FALSE(std::filesystem::exists(old(1, 1)));
    EXPECT_EQ(UseOverWrite, 1);
}

}  // namespace
}  // namespace kestrum::recording::test
