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
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

namespace {

using kestrum::testing::BindProgram;
using kestrum::testing::CamsimSection;
using kestrum::testing::MakeProgramFolder;
using kestrum::testing::ScheduleByDate;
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

}  // namespace
