// Recording against the camera simulator through the real camera control:
// manual and split recordings that ffprobe reads with no frame lost between
// the files, a scheduled recording, and a captured frame.

#include "app/recording/Gif89aLiveControls.h"
#include "app/recording/Recording.h"
#include "app/recording/RecordingSchedule.h"
#include "platform/camera/Gif89aControl.h"
#include "tests/app/recording/RecordingFakes.h"
#include "tests/support/Camsim.h"
#include "tests/support/Wait.h"
#include "tests/platform/camera/TestApp.h"
#include "tests/platform/camera/recording/TestFrames.h"

namespace kestrum::recording::test {
namespace {

// Joins the real recording code and camera control to a simulated camera, with fakes for the main
// window, camera view and save dialog. Each test runs on row 0 of the program's global camera
// table and drives the timer handler itself, so ticks come only when a test asks for one.
class RecordingCamsimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ProgramFolder = dir.path().toStdString();
        // The camera table and the settings below are globals that outlive a test, so each test
        // starts by resetting them.
        CamTable = {};
        InitCamProperties();
        for (int j = 0; j < kNumProperties; ++j)
            PutNewSetting(0, static_cast<std::int16_t>(j), CamValue());
        CamProp(0, CtrlIndex) = CamValue(std::int32_t {0});
        CamProp(0, SysName) = CamValue("Gate");
        CamProp(0, SysIPAddress) = CamValue(camsim.Camera(0).Address());
        CamProp(0, AVIFilePath) = CamValue(Folder("rec"));
        CamProp(0, LoginUser) = CamValue("Admin");
        NumOfCamera = 1;
        // Recycling stays off, so no recording is deleted before a test counts the files.
        UseOverWrite = 0;
        DiskReservedSpace = 0;
        control.ServerAddress(camsim.Camera(0).Address());
        control.LoginUserName("Admin");
        control.LoginPlainPassword("secret");
        control.Play();
        // Play state 1 is live view and 2 is recording; the tests expect a camera that is already
        // playing.
        ASSERT_EQ(control.PlayState(), 1);
    }
    void TearDown() override { control.Stop(); }

    std::string Folder(const std::string& rel) const
    {
        return dir.filePath(QString::fromStdString(rel)).toStdString();
    }
    long long FramesSent()
    {
        return static_cast<long long>(camsim.State(0)["framesSent"].toDouble());
    }
    // Runs the recording timer once a second for `seconds`.
    void TickFor(int seconds)
    {
        for (int s = 0; s < seconds; ++s) {
            // Events run before the tick, so a second of frames has arrived when the handler looks
            // at the recording.
            kestrum::testing::RunEventsFor(1000);
            recording.timer.tmrRecording_Timer();
        }
    }
    std::vector<std::filesystem::path> Recordings(const std::string& folder) const
    {
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(Folder(folder)))
            files.push_back(e.path());
        // A directory iterator promises no order.
        std::sort(files.begin(), files.end());
        return files;
    }

    // Members are built in declaration order, so the Qt application has to stand before the widget
    // below.
    bool app = (camtest::EnsureApp(), true);
    QTemporaryDir dir;
    camtest::CamsimProcess camsim {1};
    kcam::Gif89aControl widget;
    kcam::Gif89a control {&widget};
    // The row is ignored: whichever is asked for, the one real control answers.
    Gif89aLiveControls cams {[this](int) -> kcam::Gif89a& { return control; }};
    FakeMainSurface main;
    FakeCameraView view;
    DiskFreeSpaceOfFolder disks;
    FakeSaveDialog saveDialog;
    kui::ScriptedMessageBoxes boxes;
    // Takes the members above by name, so it is declared after them and destroyed before them.
    Recording recording {{cams, main, view, disks, saveDialog, {}}};
};

TEST_F(RecordingCamsimTest, SplitBySizeLosesNoFrame)
{
    CamProp(0, AVIFileMode) = CamValue(std::int32_t {0});
    CamProp(0, AVIFileSize) = CamValue(std::int32_t {1});  // a new file at every tick
    // Counted before the start and again after the stop, so frames sent while either command runs
    // are in the total too.
    const long long sentBefore = FramesSent();
    recording.commands.CmdCameraCaptureVideoStart(0, kStartManual);
    ASSERT_TRUE(recording.commands.m_Succeed);
    TickFor(6);
    recording.commands.CmdCameraCaptureVideoStop(0);
    const long long sent = FramesSent() - sentBefore;

    const auto files = Recordings("rec/Gate");
    ASSERT_GE(files.size(), 3u);
    long long recorded = 0;
    for (const auto& file : files) {
        const testing::ProbeResult probe = testing::Probe(file);
        EXPECT_EQ(probe.complaints, "") << file;
        EXPECT_EQ(probe.codec, "mjpeg") << file;
        recorded += probe.frames;
    }
    // At most the frames in flight at the start and the stop are missing;
    // a split that dropped its pause would lose ten frames or more.
    EXPECT_GE(recorded, sent - 4) << files.size() << " files, " << sent << " frames sent";
    // More frames than were sent would mean that a split wrote some into both files. With 60 sent,
    // 56 to 61 recorded pass.
    EXPECT_LE(recorded, sent + 1);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(RecordingCamsimTest, ScheduledRecordingStartsAndStops)
{
    const DATE now = rt::Now();
    CamProp(0, RecordingActionMode) = CamValue(std::int32_t {1});
    CamProp(0, AVIRecordingScheduleMode) = CamValue(std::int32_t {1});
    CamProp(0, AVIStartTimeOfWeekMode) = CamValue(rt::DateText(rt::TimeOnly(now)).toStdString());
    // A DATE counts in days, so 3 / 86400.0 is three seconds. The window opens at the present
    // time, and the first tick already falls inside it.
    CamProp(0, AVIStopTimeOfWeekMode) =
        CamValue(rt::DateText(rt::TimeOnly(now + 3 / 86400.0)).toStdString());
    CamProp(0, AVIFileMode) = CamValue(std::int32_t {2});
    recording.timer.tmrRecording_Timer();
    ASSERT_EQ(control.PlayState(), 2);
    EXPECT_EQ(CamLong(0, AVIStartMode), kStartSchedule);
    // The window ends three seconds on (unless it ran over midnight).
    if (rt::Weekday(now + 4 / 86400.0) == rt::Weekday(now)) {
        ASSERT_TRUE(kestrum::testing::WaitFor(
            [&] {
                // The condition itself ticks the timer, since the schedule is looked at only in a
                // tick. Eight seconds leave about five beyond the end of the window.
                recording.timer.tmrRecording_Timer();
                return control.PlayState() != 2;
            },
            8000));
        EXPECT_EQ(CamLong(0, AVIStartMode), kStartManual);
        const auto files = Recordings("rec/Gate");
        ASSERT_EQ(files.size(), 1u);
        EXPECT_GT(testing::Probe(files[0]).frames, 20);
    }
}

TEST_F(RecordingCamsimTest, CapturedFrameIsSavedThroughTheSaveDialog)
{
    recording.capture.CmdCameraCaptureFrameSingleFrame(0);
    // Read after the command, because SetUp left this property empty. The picture arrives later
    // under this name, hence the wait.
    const std::string temp = CamProp(0, TempFileName).toText();
    ASSERT_TRUE(kestrum::testing::WaitFor([&] { return std::filesystem::exists(temp); }, 5000));
    // The answer must be in place first: HandleCapture asks for the target name during the call.
    saveDialog.answer = Folder("door.jpg");
    recording.capture.HandleCapture(0);
    ASSERT_TRUE(std::filesystem::exists(Folder("door.jpg")));
    EXPECT_GT(std::filesystem::file_size(Folder("door.jpg")), 1000u);
    EXPECT_FALSE(std::filesystem::exists(temp));
}

// A save that fails is told, with where and why; Retry asks again and the
// picture goes where the operator then chooses, Cancel drops it.
TEST_F(RecordingCamsimTest, ASnapshotWhoseSaveFailsIsToldAndOfferedAgain)
{
    // The parent folder is never created, so writing there fails.
    const std::string nowhere = Folder("no such folder/door.jpg");
    const struct {
        const char* name;
        int answer;
        bool saved;
    } cases[] = {{"retry", vbRetry, true}, {"cancel", vbCancel, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.ClearShown();
        // The retry case leaves this file behind, and the cancel case would take it for its own.
        std::filesystem::remove(Folder("door.jpg"));
        recording.capture.CmdCameraCaptureFrameSingleFrame(0);
        const std::string temp = CamProp(0, TempFileName).toText();
        ASSERT_TRUE(kestrum::testing::WaitFor([&] { return std::filesystem::exists(temp); }, 5000));
        // The first ask gets the bad path and the save fails. On Retry a second ask gets door.jpg
        // and succeeds; on Cancel there is no second ask. Either way one box is shown.
        saveDialog.answers = {nowhere};
        saveDialog.answer = Folder("door.jpg");
        boxes.SetNextAnswer(c.answer);
        recording.capture.HandleCapture(0);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].title, "Save Image");
        EXPECT_EQ(boxes.Shown()[0].buttons, vbRetryCancel | vbExclamation);
        EXPECT_TRUE(boxes.Shown()[0].prompt.starts_with(
            "The picture could not be saved as " + nowhere + " : "))
            << boxes.Shown()[0].prompt;
        EXPECT_EQ(std::filesystem::exists(Folder("door.jpg")), c.saved);
        // The temporary picture must go in both cases, whether it was saved or dropped.
        EXPECT_FALSE(std::filesystem::exists(temp));
    }
}

}  // namespace
}  // namespace kestrum::recording::test
