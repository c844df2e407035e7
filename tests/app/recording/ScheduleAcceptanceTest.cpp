// The real program, offscreen, against a simulated camera server: a
// recording schedule begins on a camera the operator has disabled, while
// the disk is full. The program connects the camera and shows no
// recording; it tries again at each tick of the start window, and once
// there is room it records the camera's stream.

#include "app/ProgramWiring.h"
#include "app/cameraview/frmCam.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/CamAccess.h"
#include "app/program/Cameras.h"
#include "app/program/modGlobals.h"
#include "app/recording/RecordingPorts.h"
#include "platform/camera/CameraClient.h"
#include "platform/camera/Gif89a.h"
#include "platform/com/Registry.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DateTime.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MsgBox.h"
#include "tests/platform/camera/recording/TestFrames.h"
#include "tests/platform/ui/UiTestApp.h"
#include "tests/support/Camsim.h"
#include "tests/support/ProgramAcceptance.h"

#include <QApplication>
#include <QFile>
#include <QStatusBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

namespace {

using kestrum::testing::BindProgram;
using kestrum::testing::CamsimSection;
using kestrum::testing::MakeProgramFolder;
using kestrum::testing::ScheduleByDate;
using kestrum::testing::ScheduleByWeek;
using kestrum::testing::StartProgramWithCameras;
using kestrum::testing::StopProgram;
using kestrum::testing::WaitFor;

// Room on the disk that comes only when the test says so.
class DiskFullUntilFreed final : public kestrum::recording::IFreeSpace {
public:
    std::optional<double> DiskFreeSpace(const std::string&) override
    {
        ++measured;
        return freed ? 1e12 : 0.0;
    }
    std::atomic<bool> freed {false};
    int measured = 0;
};

// The list's status text of camera row `row`.
std::string StatusCell(kui::ListModel& list, int row)
{
    for (int j = 0; j < kestrum::NumOfColumn; ++j)
        if (kestrum::ColumnTable[static_cast<std::size_t>(j)].Key == "SysStatus")
            return list.CellText(row, j);
    ADD_FAILURE() << "no status column";
    return {};
}

// The status texts of an enabled camera: picture data arrives, or not yet
// (a server slow to answer its stream).
bool ShowsEnabled(const std::string& status)
{
    return status == "Connected" || status == "No data";
}

TEST(ScheduleAcceptanceTest, ADisabledCameraIsConnectedAndTriedAgainUntilThereIsRoom)
{
    QApplication& app = UiTestApp();
    (void)app;
    camtest::CamsimProcess sim(1);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A camera whose schedule begins a few seconds after the program has
    // started.
    const DATE start = rt::DateAdd(rt::Interval::Second, 15, rt::Now());
    MakeProgramFolder(dir.path(), 1,
        CamsimSection(0, sim.Camera(0).Address(), sim.Camera(0).mac, dir.filePath("rec")) +
            ScheduleByDate(start, 60));
    DiskFullUntilFreed disk;
    BindProgram(dir.path(), &disk);

    kui::ScriptedModals modals;
    kui::ScriptedMessageBoxes boxes;
    frmMain* started = StartProgramWithCameras(modals, 1);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;
    kui::ListModel& list = main.explorer->Model();
    kcam::Gif89a& control = kestrum::CamOfRow(0);
    // The operator disables the camera before its window: no live picture.
    list.SetSelectedIndex(0);
    kestrum::testing::PickTool(*main.tbr, "ID_CameraEnable");
    ASSERT_EQ(kestrum::CamLong(0, kestrum::CtrlEnable), 0);
    ASSERT_EQ(control.PlayState(), 0);
    ASSERT_EQ(StatusCell(list, 0), "Disabled");
    ASSERT_EQ(disk.measured, 0) << "the window began too early for the test";

    // The window begins on a full disk: no recording, and no "recording"
    // shown; the camera is connected and live.
    ASSERT_TRUE(WaitFor([&] { return disk.measured > 0; }, 20000)) << "no start was tried";
    const int firstTry = disk.measured;
    kestrum::testing::RunEventsFor(2500);
    EXPECT_NE(list.ItemIcon(0), 3);
    EXPECT_EQ(control.PlayState(), 1);
    EXPECT_GT(disk.measured, firstTry) << "the start was tried again at the next ticks";
    // From here on the camera counts as enabled, and the list says so.
    EXPECT_TRUE(ShowsEnabled(StatusCell(list, 0))) << StatusCell(list, 0);

    // Room comes: a later tick of the same window starts the recording,
    // and frames come into it.
    disk.freed = true;
    ASSERT_TRUE(WaitFor([&] { return control.PlayState() == 2; }, 5000)) << "recording";
    EXPECT_EQ(list.ItemIcon(0), 3);
    EXPECT_TRUE(WaitFor([&] { return control.AVIFileBytes() > 100000; }, 10000))
        << "a recording with no stream";
    const std::filesystem::path file = control.AVIFileName();
    EXPECT_EQ(kestrum::CamLong(0, kestrum::CtrlEnable), 1);
    EXPECT_TRUE(ShowsEnabled(StatusCell(list, 0))) << StatusCell(list, 0);
    EXPECT_TRUE(boxes.Shown().empty());

    StopProgram(main);
    EXPECT_GT(kestrum::recording::testing::Probe(file).frames, 5);
}

// The real program on a clock the test moves on, against camsim servers.
class ScheduleWindowAcceptanceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The profile section of camera row `row` on camera `server` of `sim`, recording into
    // <dir>/rec, with `keys` after it; `enabled` false: the operator left
    // the camera disabled, so that it has no picture before its window.
    QByteArray Section(int row, const camtest::CamsimProcess& sim, int server, bool enabled,
        const QByteArray& keys) const
    {
        QByteArray section = CamsimSection(
            row, sim.Camera(server).Address(), sim.Camera(server).mac, dir.filePath("rec"));
        if (!enabled)
            section.replace("CtrlEnable = n1", "CtrlEnable = n0");
        return section + keys;
    }
    // Moves the program's clock on to one second before `when`.
    void MoveClockTo(DATE when)
    {
        clock.shiftSeconds +=
            static_cast<double>(rt::DateDiff(rt::Interval::Second, clock.Now(), when) - 1);
    }

    struct App {
        App() { UiTestApp(); }
    } app;
    kestrum::testing::ShiftedClock clock;
    rt::ScopedClock clockScope {clock};
    QTemporaryDir dir;
    kui::ScriptedModals modals;
    kui::ScriptedMessageBoxes boxes;
};

// Two servers of one name, as two cameras of one model keep their maker's
// name, record into one camera folder. Camera 0's server is away when the
// window begins and comes a few seconds later:
// camera 0 waits for its first frame while camera 1 records at once. Each
// gets a file of its own in the one camera folder, and both record.
TEST_F(ScheduleWindowAcceptanceTest, TwoCamerasOfOneNameRecordIntoFilesOfTheirOwn)
{
    camtest::CamsimProcess sim(2);
    // The second server is given the first one's name.
    {
        kcam::CameraClient admin;
        admin.SetServerAddress(sim.Camera(1).Address());
        admin.SetLogin("Admin", "secret");
        ASSERT_TRUE(admin.GetConfig()) << admin.LastError();
        ASSERT_TRUE(admin.SetConfigValue("SysName", QString("Camera 1")));
        ASSERT_TRUE(admin.SetConfig(1, 0)) << admin.LastError();
        ASSERT_TRUE(sim.WaitRestarts(1, 1));
    }
    const DATE start = rt::DateAdd(rt::Interval::Second, 120, clock.Now());
    MakeProgramFolder(dir.path(), 2,
        Section(0, sim, 0, false, ScheduleByWeek(start, 120)) +
            Section(1, sim, 1, true, ScheduleByWeek(start, 120)));
    BindProgram(dir.path());
    frmMain* started = StartProgramWithCameras(modals, 2);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;
    ASSERT_EQ(kestrum::CamProp(0, kestrum::SysName).toText(), "Camera 1");
    ASSERT_EQ(kestrum::CamProp(1, kestrum::SysName).toText(), "Camera 1");
    kcam::Gif89a& first = kestrum::CamOfRow(0);
    kcam::Gif89a& second = kestrum::CamOfRow(1);
    ASSERT_EQ(first.PlayState(), 0);

    sim.Command(0, "offline");
    MoveClockTo(start);
    ASSERT_TRUE(WaitFor([&] { return first.PlayState() == 2 && second.PlayState() == 2; }, 10000))
        << "the window started no recording";
    ASSERT_TRUE(WaitFor([&] { return second.AVIFileBytes() > 50000; }, 10000));
    const std::filesystem::path firstFile = first.AVIFileName();
    const std::filesystem::path secondFile = second.AVIFileName();
    EXPECT_NE(firstFile, secondFile);
    EXPECT_EQ(firstFile.parent_path(), secondFile.parent_path());
    EXPECT_EQ(firstFile.parent_path().filename(), "Camera 1");

    kestrum::testing::RunEventsFor(1000);
    sim.Command(0, "online");
    EXPECT_TRUE(WaitFor([&] { return first.AVIFileBytes() > 50000; }, 15000))
        << "camera 0 recorded nothing; status: " << main.StatusBar1->currentMessage().toStdString();
    EXPECT_EQ(first.AVIFileName(), firstFile);
    EXPECT_EQ(first.PlayState(), 2);
    EXPECT_EQ(second.AVIFileName(), secondFile);

    StopProgram(main);
    EXPECT_GT(kestrum::recording::testing::Probe(firstFile).frames, 5);
    EXPECT_GT(kestrum::recording::testing::Probe(secondFile).frames, 5);
}

// A camera whose server is away when its window begins is handed its file;
// another program makes a file of that name meanwhile, and the camera's
// first frame cannot make its own there. The start is tried again in the
// window, with a new name, and the camera records; the other file is left
// as it was.
TEST_F(ScheduleWindowAcceptanceTest, AStartThatFailsAtTheFirstFrameIsTriedAgainInItsWindow)
{
    camtest::CamsimProcess sim(1);
    const DATE start = rt::DateAdd(rt::Interval::Second, 120, clock.Now());
    MakeProgramFolder(dir.path(), 1, Section(0, sim, 0, false, ScheduleByWeek(start, 120)));
    BindProgram(dir.path());
    frmMain* started = StartProgramWithCameras(modals, 1);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;
    kcam::Gif89a& control = kestrum::CamOfRow(0);

    sim.Command(0, "offline");
    MoveClockTo(start);
    ASSERT_TRUE(WaitFor([&] { return control.PlayState() == 2; }, 10000))
        << "the window started no recording";
    const std::string handed = control.AVIFileName();
    {
        QFile other(QString::fromStdString(handed));
        ASSERT_TRUE(other.open(QIODevice::NewOnly));
        other.write("another program's");
    }
    sim.Command(0, "online");
    EXPECT_TRUE(WaitFor(
        [&] { return control.AVIFileName() != handed && control.AVIFileBytes() > 50000; }, 15000))
        << "no recording after the failed start; status: "
        << main.StatusBar1->currentMessage().toStdString();
    EXPECT_EQ(control.PlayState(), 2);
    EXPECT_EQ(main.explorer->Model().ItemIcon(0), 3);
    const std::filesystem::path file = control.AVIFileName();

    StopProgram(main);
    EXPECT_EQ(std::filesystem::file_size(handed), 17u);
    EXPECT_GT(kestrum::recording::testing::Probe(file).frames, 5);
}

// A window of 30 s whose starts fail (a plain file stands where the
// recording folder would be): once the window has ended, the file goes,
// and nothing is recorded.
TEST_F(ScheduleWindowAcceptanceTest, FailingStartsEndWithAShortWindow)
{
    camtest::CamsimProcess sim(1);
    QFile blocker(dir.filePath("rec"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const DATE start = rt::DateAdd(rt::Interval::Second, 120, clock.Now());
    MakeProgramFolder(dir.path(), 1, Section(0, sim, 0, true, ScheduleByWeek(start, 30)));
    BindProgram(dir.path());
    frmMain* started = StartProgramWithCameras(modals, 1);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;
    kcam::Gif89a& control = kestrum::CamOfRow(0);
    const auto folderBoxes = [&] {
        return std::count_if(boxes.Shown().begin(), boxes.Shown().end(),
            [](const kui::MessageBoxRequest& box) { return box.title == "CreateDeepDirectory"; });
    };

    MoveClockTo(start);
    ASSERT_TRUE(WaitFor([&] { return folderBoxes() > 0; }, 10000)) << "no start was tried";
    // Past the window's stop time, within five minutes of its start.
    clock.shiftSeconds += 40;
    kestrum::testing::RunEventsFor(1500);
    ASSERT_TRUE(QFile::remove(dir.filePath("rec")));
    kestrum::testing::RunEventsFor(3000);
    EXPECT_NE(control.PlayState(), 2) << "recording after the window: " << control.AVIFileName();
    EXPECT_NE(main.explorer->Model().ItemIcon(0), 3);
    // No recording was begun, not even one that the window's end stopped
    // at the next tick.
    EXPECT_FALSE(std::filesystem::exists(dir.filePath("rec/Camera 1").toStdString()));
    EXPECT_EQ(folderBoxes(), 1);
    StopProgram(main);
}

}  // namespace
