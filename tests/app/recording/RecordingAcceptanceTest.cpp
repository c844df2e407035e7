// The real program, offscreen, against a simulated camera server: the
// operator starts a recording from Camera -> Start Recording, waits, stops
// it, and finds a playable file in the camera's own folder.

#include "app/ProgramWiring.h"
#include "app/cameraview/frmCam.h"
#include "app/mainwindow/frmLogin.h"
#include "app/mainwindow/frmMain.h"
#include "app/mainwindow/frmOptions.h"
#include "app/program/Cameras.h"
#include "app/program/modGlobals.h"
#include "app/recording/RecordingPorts.h"
#include "platform/camera/Gif89a.h"
#include "platform/com/Registry.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/SSActiveToolBars.h"
#include "tests/support/Camsim.h"
#include "tests/platform/camera/recording/TestFrames.h"
#include "tests/platform/ui/UiTestApp.h"
#include "tests/support/ProgramAcceptance.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>

namespace {

using kestrum::testing::BindProgram;
using kestrum::testing::CamsimSection;
using kestrum::testing::MakeCamsimProgram;
using kestrum::testing::MakeProgramFolder;
using kestrum::testing::PickTool;
using kestrum::testing::RunEventsFor;
using kestrum::testing::StartProgramWithCameras;
using kestrum::testing::StopProgram;
using kestrum::testing::WaitFor;

void Pick(frmMain& main, const std::string& key)
{
    PickTool(*main.tbr, key);
}

TEST(RecordingAcceptanceTest, StartWaitStopGivesAPlayableFileInTheCameraFolder)
{
    QApplication& app = UiTestApp();
    (void)app;
    camtest::CamsimProcess sim(1);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // A profile with the simulated camera, recording into <dir>/rec.
    MakeCamsimProgram(dir, sim);

    kui::ScriptedModals modals;
    kui::ScriptedMessageBoxes boxes;
    frmMain* started = StartProgramWithCameras(modals, 1);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;
    kui::ListModel& list = main.explorer->Model();
    list.SetSelectedIndex(0);

    Pick(main, "ID_CameraCaptureVideoStart");
    EXPECT_TRUE(main.m_Succeed());
    EXPECT_EQ(list.ItemIcon(0), 3) << "recording";
    RunEventsFor(3000);  // the timer runs its ticks meanwhile
    Pick(main, "ID_CameraCaptureVideoStop");
    EXPECT_EQ(list.ItemIcon(0), 1);
    EXPECT_TRUE(boxes.Shown().empty());

    // The camera's folder is named after the name its server reports.
    const std::string name = kestrum::CamTable[0].Prop[kestrum::SysName].Value.toText();
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(
             dir.filePath("rec/" + QString::fromStdString(name)).toStdString()))
        files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".avi");
    const auto probe = kestrum::recording::testing::Probe(files[0]);
    EXPECT_EQ(probe.complaints, "");
    EXPECT_EQ(probe.codec, "mjpeg");
    EXPECT_GT(probe.frames, 20);

    StopProgram(main);
}

// A program folder whose cameras (every camera of sim) record into
// <dir>/rec, split at every tick (1 MB), with recycling on and `options`
// (by default: by age, no recording past the age limit, and a reserve no
// disk has free).
void MakeRecyclingProgramFolder(const QTemporaryDir& dir, const camtest::CamsimProcess& sim,
    const QByteArray& options =
        "\tOverWriteMode = n0\r\n"
        "\tOverWriteTime = n100000\r\n\tDiskReservedSpace = n2000000000\r\n")
{
    QByteArray sections;
    for (int row = 0; row < sim.Count(); ++row)
        sections += CamsimSection(
                        row, sim.Camera(row).Address(), sim.Camera(row).mac, dir.filePath("rec")) +
            "\tAVIFileSize = n1\r\n";
    MakeProgramFolder(dir.path(), sim.Count(), sections);
    QFile ini(dir.filePath("main.ini"));
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("\tUseOverWrite = n1\r\n" + options);
}

// The program of MakeRecyclingProgramFolder measuring its disks through
// `disk`, started. Returns the main window, or null (and fails the test).
frmMain* StartRecyclingProgram(const QTemporaryDir& dir, const camtest::CamsimProcess& sim,
    const QByteArray& options, kestrum::recording::IFreeSpace& disk, kui::ScriptedModals& modals)
{
    MakeRecyclingProgramFolder(dir, sim, options);
    BindProgram(dir.path(), &disk);
    return StartProgramWithCameras(modals, sim.Count());
}

// The folder of camera row `row`, named after the name its server reports.
std::string CameraFolder(const QTemporaryDir& dir, int row)
{
    return dir
        .filePath("rec/" +
            QString::fromStdString(kestrum::CamTable[row].Prop[kestrum::SysName].Value.toText()))
        .toStdString();
}

// A file `hoursOld` hours old.
void WriteOld(const std::string& path, int hoursOld)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
    file.close();
    std::filesystem::last_write_time(
        path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(hoursOld));
}

std::vector<std::string> Recordings(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().extension() == ".avi")
            names.push_back(e.path().filename().string());
    return names;
}

// A disk with one byte free whose free space, in one folder, can no longer
// be read once a recording there has been deleted.
class DiskFailingAfterADeletion final : public kestrum::recording::IFreeSpace {
public:
    std::optional<double> DiskFreeSpace(const std::string& folder) override
    {
        if (!failing.empty() && folder == failing && ++measured == 2) {
            failing.clear();
            rt::Raise(5, "the disk did not answer");
        }
        return 1.0;
    }
    std::string failing;
    int measured = 0;
};

// Two cameras record with recycling by space on a disk short of the
// reserve, each file split at every tick; camera 0's recycling fails.
// Camera 0 stops, and the operator is told that it no longer recycles;
// camera 1 goes on recording and recycling its old recordings. Recycling
// switched on again in Options recycles camera 0's folder at its next start.
TEST(RecordingAcceptanceTest, OneCamerasFailedRecycleLeavesTheOthersRecycling)
{
    QApplication& app = UiTestApp();
    (void)app;
    camtest::CamsimProcess sim(2);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DiskFailingAfterADeletion disk;
    kui::ScriptedModals modals;
    kui::ScriptedMessageBoxes boxes;
    frmMain* started = StartRecyclingProgram(dir, sim,
        "\tOverWriteMode = n1\r\n\tOverWriteTime = n600\r\n\tDiskReservedSpace = n1000\r\n", disk,
        modals);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;
    ASSERT_EQ(kestrum::UseOverWrite, 1);
    const auto folder = [&](int row) { return CameraFolder(dir, row); };
    const auto old = [&](int row, int k) {
        return folder(row) + "/2020010100000" + std::to_string(k) + ".avi";
    };
    for (int k = 0; k < 6; ++k)
        WriteOld(old(1, k), 10 - k);

    kui::ListModel& list = main.explorer->Model();
    for (int row = 0; row < 2; ++row) {
        list.SetSelectedIndex(row);
        Pick(main, "ID_CameraCaptureVideoStart");
        ASSERT_TRUE(main.m_Succeed()) << row;
    }
    for (int k = 0; k < 4; ++k)
        WriteOld(old(0, k), 10 - k);
    disk.failing = folder(0);

    // Every split of camera 1 deletes its oldest recording.
    EXPECT_TRUE(WaitFor(
        [&] {
            for (int k = 0; k < 6; ++k)
                if (std::filesystem::exists(old(1, k)))
                    return false;
            return true;
        },
        30000));
    EXPECT_EQ(list.ItemIcon(0), 1) << "camera 0 stopped";
    EXPECT_EQ(list.ItemIcon(1), 3) << "camera 1 still recording";
    EXPECT_EQ(kestrum::UseOverWrite, 1);
    EXPECT_FALSE(std::filesystem::exists(old(0, 0))) << "deleted before the failure";
    EXPECT_TRUE(std::filesystem::exists(old(0, 1)));
    const std::string address = kestrum::CamTable[0].Prop[kestrum::SysIPAddress].Value.toText();
    const auto toldOff = std::count_if(
        boxes.Shown().begin(), boxes.Shown().end(), [&](const kui::MessageBoxRequest& box) {
            return box.prompt.rfind(address + "\r\nRecycling failed in " + folder(0), 0) == 0;
        });
    EXPECT_EQ(toldOff, 1);

    // The operator confirms the options, recycling on; camera 0 starts again
    // and recycles.
    modals.OnNextModal([](kui::Form& form) { dynamic_cast<frmOptions&>(form).cmdOK_Click(); });
    Pick(main, "ID_ToolsOptions");
    list.SetSelectedIndex(0);
    Pick(main, "ID_CameraCaptureVideoStart");
    EXPECT_TRUE(main.m_Succeed());
    EXPECT_TRUE(WaitFor([&] { return !std::filesystem::exists(old(0, 1)); }, 10000));

    for (int row = 0; row < 2; ++row) {
        list.SetSelectedIndex(row);
        Pick(main, "ID_CameraCaptureVideoStop");
    }
    StopProgram(main);
}

// A recording past the age that the operator made read-only to keep it:
// recycling by age passes it over and deletes the other one past the age,
// tells it once, and the recording goes on being split.
TEST(RecordingAcceptanceTest, AReadOnlyRecordingIsKeptAndTheRecordingGoesOn)
{
    QApplication& app = UiTestApp();
    (void)app;
    camtest::CamsimProcess sim(1);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Plenty of room: only the age of a recording decides.
    kestrum::testing::FixedFreeSpace disk(1e12);
    kui::ScriptedModals modals;
    kui::ScriptedMessageBoxes boxes;
    frmMain* started = StartRecyclingProgram(dir, sim,
        "\tOverWriteMode = n0\r\n\tOverWriteTime = n60\r\n\tDiskReservedSpace = n1000\r\n", disk,
        modals);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;
    const std::string folder = CameraFolder(dir, 0);
    const std::string kept = folder + "/20200101000000.avi";
    const std::string pastAge = folder + "/20200101000001.avi";
    WriteOld(kept, 10);
    WriteOld(pastAge, 9);
    std::filesystem::permissions(kept, std::filesystem::perms::owner_read);

    kui::ListModel& list = main.explorer->Model();
    kcam::Gif89a& control = kestrum::CamOfRow(0);
    list.SetSelectedIndex(0);
    Pick(main, "ID_CameraCaptureVideoStart");
    ASSERT_TRUE(main.m_Succeed());
    std::set<std::string> files;
    EXPECT_TRUE(WaitFor(
        [&] {
            files.insert(control.AVIFileName());
            return files.size() >= 4 || control.PlayState() != 2;
        },
        30000));
    EXPECT_GE(files.size(), 4u) << "splits";
    EXPECT_EQ(control.PlayState(), 2);
    EXPECT_EQ(list.ItemIcon(0), 3);
    EXPECT_TRUE(std::filesystem::exists(kept));
    EXPECT_FALSE(std::filesystem::exists(pastAge));
    const auto told = std::count_if(
        boxes.Shown().begin(), boxes.Shown().end(), [&](const kui::MessageBoxRequest& box) {
            return box.prompt.find(kept) != std::string::npos;
        });
    EXPECT_EQ(told, 1);

    Pick(main, "ID_CameraCaptureVideoStop");
    StopProgram(main);
}

// Other files in the camera folder are no recordings: on a short disk the
// camera keeps three finished recordings beside the one it records into,
// instead of deleting the previous file at every split.
TEST(RecordingAcceptanceTest, StrayFilesDoNotCountTowardTheKeptRecordings)
{
    QApplication& app = UiTestApp();
    (void)app;
    camtest::CamsimProcess sim(1);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    MakeRecyclingProgramFolder(dir, sim);
    BindProgram(dir.path());

    kui::ScriptedModals modals;
    kui::ScriptedMessageBoxes boxes;
    frmMain* started = StartProgramWithCameras(modals, 1);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;
    const std::string folder = CameraFolder(dir, 0);
    for (int k = 0; k < 3; ++k)
        WriteOld(folder + "/picture" + std::to_string(k) + ".jpg", 1);

    main.explorer->Model().SetSelectedIndex(0);
    Pick(main, "ID_CameraCaptureVideoStart");
    ASSERT_TRUE(main.m_Succeed());
    EXPECT_TRUE(WaitFor([&] { return Recordings(folder).size() == 4; }, 20000))
        << Recordings(folder).size() << " recordings";
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(std::filesystem::exists(folder + "/picture" + std::to_string(k) + ".jpg"));

    Pick(main, "ID_CameraCaptureVideoStop");
    StopProgram(main);
}

}  // namespace
