// The camera view's commands through real camera controls against
// simulated camera servers: switching a camera on with the probe (a server
// that is gone becomes broken), switching it off while it records, the
// trigger outputs, recording from the view into a file that ffprobe reads,
// and a snapshot.

#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/cameraview/frmCam.h"
#include "app/program/CamAccess.h"
#include "platform/camera/CameraProtocol.h"
#include "platform/ui/MsgBox.h"
#include "tests/app/cameraview/BinDir.h"
#include "tests/app/cameraview/ViewControls.h"
#include "tests/support/Camsim.h"
#include "tests/support/Wait.h"
#include "tests/platform/camera/recording/TestFrames.h"
#include "tests/platform/ui/UiTestApp.h"
#include "tests/support/FakeCameraServer.h"
#include "tests/support/FakeWindows.h"
#include "tests/support/ProgramFixture.h"

using namespace kestrum;
using namespace kestrum::cameraview;
using namespace kestrum::testing;
using kestrum::recording::testing::Probe;

namespace {

// Runs the real form against two simulated servers, with the main window and message boxes faked.
// Tests speak in rows, and the helpers turn a row into its control number. The simulator is
// declared first, so it outlives the members after it; the form itself is unloaded in TearDown,
// while the controls and services it uses still exist.
class ViewCommandsCamsimTest : public ProgramFixture {
protected:
    camtest::CamsimProcess sim {2};
    FakeMainWindow main;
    KeyTexts texts;
    kui::ScriptedMessageBoxes boxes;
    QTemporaryDir dir;
    ViewControls controls;
    frmCam* form = nullptr;

    void SetUp() override
    {
        UiTestApp();
        ASSERT_TRUE(dir.isValid());
        // The program folder with the view's toolbar layouts.
        std::filesystem::copy(BinDir() + "/lang", dir.filePath("lang").toStdString());
        // Points the program at the temporary folder, so toolbar layouts are read from the copy
        // and files written beside the program vanish with the test.
        ProgramFolder = dir.path().toStdString();
        LanguageConfig = "english";
        NumOfColumn = 2;
        // Makes column 1 of the main list the status column, which is where the tests look for the
        // status text in main.cells.
        ColumnTable[1].Key = "SysStatus";
        // The records hold a digest of the login rather than the plain password, so the simulator
        // is reached through the stored-password path.
        const std::string stored = kcam::DigestHa1("Admin", "secret");
        // Rows and controls run in opposite order on purpose of the checks: code that confuses a
        // row with a control number acts on the other camera and fails.
        for (int row = 0; row < 2; ++row) {
            // Row r uses control 1 - r.
            AddCamera(1 - row, sim.Camera(row).Address(), 1);
            SetCamText(row, SysMACAddress, sim.Camera(row).mac);
            SetCamText(row, LoginUser, "Admin");
            SetCamText(row, LoginPassword, stored);
        }
        frmCamServices s;
        s.makeCam = [this](QWidget* parent, int k) { return controls.Make(parent, k); };
        // The recording engine's part: the file goes into the test's folder.
        s.prepareRecordingFile = [this](std::int16_t row, std::int32_t&, std::int32_t) {
            // Gives the control a file name of the test's own, such as row0.avi, and returning
            // true lets the recording go ahead.
            CamOfRow(row).AVIFileName(File(row));
            return true;
        };
        s.endProgram = [] { FAIL() << "the control's version was refused"; };
        // The services must be bound before the form is fetched, because its controls are made
        // through makeCam.
        BindfrmCam(std::move(s));
        form = &kui::Forms::Get<frmCam>();
        form->SetViewMode(1);
        form->Show();
    }

    void TearDown() override
    {
        kui::Forms::Unload<frmCam>();
        // Carries out pending deferred deletes now, so that no widget of this test lives on after
        // the fixture's members are gone.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    kcam::Gif89a& Live(int row) { return CamOfRow(row); }
    // Row 0 is shown by control 1 and row 1 by control 0.
    int Shown(int row) { return controls.Control(1 - row)->PicturesShown(); }
    std::string File(int row) { return dir.filePath("row%1.avi").arg(row).toStdString(); }
    // The count is a running total since the control was made. To wait for new pictures, take
    // Shown first and ask for that number plus some more; the wait gives up after ten seconds.
    bool Pictures(int row, int count)
    {
        return WaitFor([&] { return Shown(row) >= count; }, 10000);
    }
    // The form's handler takes the control number, not the row.
    void Click(int row) { form->cmdCam_Click(1 - row); }
    // Sets the tool's check state first and then reports the click, so the handler finds the state
    // that the click would have left.
    void ClickCheck(const std::string& key, int checkedAfter)
    {
        form->tbr().Model().Tools(key).SetChecked(checkedAfter);
        form->tbr_ToolClick(key);
    }
};

TEST_F(ViewCommandsCamsimTest, EnableProbesTheServerAndAGoneServerBecomesBroken)
{
    // Waits for a first picture so that the camera is really live before it is switched off.
    ASSERT_TRUE(Pictures(1, 1));
    Click(1);
    ClickCheck("ID_CameraEnable", 0);
    EXPECT_EQ(CamLong(1, CtrlEnable), 0);
    EXPECT_EQ(Live(1).PlayState(), 0);
    EXPECT_EQ((main.cells[{1, 1}]), "General:str_CamStatus_Disable");

    // The server goes away while the camera is off, so the next click has to find out by probing:
    // the record must become 2 (broken), not 1, and nothing may play.
    sim.Command(1, "offline");
    ClickCheck("ID_CameraEnable", 1);
    EXPECT_EQ(CamLong(1, CtrlEnable), 2);
    EXPECT_EQ(main.rowIcons[1], 2);
    EXPECT_EQ(Live(1).PlayState(), 0);

    sim.Command(1, "online");
    // Puts the record back from broken to off, so that the last part starts from a plainly
    // disabled camera.
    SetCamInt16(1, CtrlEnable, 0);
    // The simulator may need a moment to answer again; clicking earlier could probe a server that
    // is still away.
    ASSERT_TRUE(WaitFor([&] { return Live(1).ProbeServer() == -1; }, 10000));
    ClickCheck("ID_CameraEnable", 1);
    EXPECT_EQ(CamLong(1, CtrlEnable), 1);
    EXPECT_EQ(main.rowIcons[1], 1);
    // Counts from here, because pictures shown before the switch-off would otherwise satisfy the
    // wait.
    const int before = Shown(1);
    EXPECT_TRUE(Pictures(1, before + 2)) << "the picture comes back";
    EXPECT_TRUE(form->tbr().Model().Tools("ID_CameraCaptureVideoStart").Enabled());
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ViewCommandsCamsimTest, RecordingFromTheViewWritesAFileThatPlays)
{
    ASSERT_TRUE(Pictures(0, 1));
    Click(0);
    form->tbr_ToolClick("ID_CameraCaptureVideoStart");
    ASSERT_TRUE(boxes.Shown().empty());
    // State 2 is recording; the row icon and the start and stop tools must follow it.
    EXPECT_EQ(Live(0).PlayState(), 2);
    EXPECT_EQ(main.rowIcons[0], 3);
    EXPECT_FALSE(form->tbr().Model().Tools("ID_CameraCaptureVideoStart").Enabled());
    EXPECT_TRUE(form->tbr().Model().Tools("ID_CameraCaptureVideoStop").Enabled());
    const int before = Shown(0);
    // Lets fifteen more pictures arrive so that the file has something in it. The check on the
    // file asks for just five frames, which leaves room for pictures shown but not recorded.
    ASSERT_TRUE(Pictures(0, before + 15));

    form->tbr_ToolClick("ID_CameraCaptureVideoStop");
    EXPECT_EQ(Live(0).PlayState(), 1);
    EXPECT_EQ(main.rowIcons[0], 1);
    // The file is examined after the stop, when it has been completed.
    const auto probe = Probe(File(0));
    EXPECT_EQ(probe.complaints, "");
    EXPECT_EQ(probe.codec, "mjpeg");
    EXPECT_GE(probe.frames, 5);
}

TEST_F(ViewCommandsCamsimTest, SwitchingOffARecordingCameraLeavesAWholeFile)
{
    ASSERT_TRUE(Pictures(0, 1));
    Click(0);
    form->tbr_ToolClick("ID_CameraCaptureVideoStart");
    ASSERT_EQ(Live(0).PlayState(), 2);
    const int before = Shown(0);
    ASSERT_TRUE(Pictures(0, before + 10));
    // The stop tool is not used here: switching the camera off must itself end the recording, or
    // the file would be left incomplete.
    ClickCheck("ID_CameraEnable", 0);
    EXPECT_EQ(Live(0).PlayState(), 0);
    const auto probe = Probe(File(0));
    EXPECT_EQ(probe.complaints, "") << "the file was finished before the camera stopped";
    EXPECT_GE(probe.frames, 3);
}

TEST_F(ViewCommandsCamsimTest, TriggerToolsSwitchTheServersOutputsOff)
{
    ASSERT_TRUE(Pictures(1, 1));
    // Both outputs are switched on through the control and confirmed at the simulator, since the
    // checks for 0 further down would prove nothing if the outputs had been off all along.
    Live(1).Trigger1Output(1);
    Live(1).Trigger2Output(1);
    ASSERT_EQ(sim.State(1)["trigger1"].toInt(), 1);
    ASSERT_EQ(sim.State(1)["trigger2"].toInt(), 1);
    Click(1);
    EXPECT_TRUE(form->tbr().Model().Tools("ID_Trigger1OFF").Enabled());
    form->tbr_ToolClick("ID_Trigger1OFF");
    EXPECT_EQ(sim.State(1)["trigger1"].toInt(), 0);
    // The first tool must leave the second output on, which shows that the two tools are not mixed
    // up.
    EXPECT_EQ(sim.State(1)["trigger2"].toInt(), 1);
    form->tbr_ToolClick("ID_Trigger2OFF");
    EXPECT_EQ(sim.State(1)["trigger2"].toInt(), 0);
    EXPECT_EQ(sim.State(0)["trigger1"].toInt(), 0) << "the other server is left alone";
    EXPECT_EQ(Trigger1Armed[1], 0);
    EXPECT_EQ(Trigger2Armed[1], 0);
}

TEST_F(ViewCommandsCamsimTest, SnapshotWritesTheCurrentPictureAsJpeg)
{
    ASSERT_TRUE(Pictures(1, 1));
    Click(1);
    form->tbr_ToolClick("ID_CameraCaptureFrameSingleFrame");
    // The record keeps the name of the snapshot file, which must lie directly in the program
    // folder.
    const std::string temp = CamText(1, TempFileName);
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(std::filesystem::path(temp).parent_path(), dir.path().toStdString());
    // The picture may be written after the click has returned, so the test waits up to five
    // seconds for the file.
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(temp); }, 5000));
    std::ifstream in(temp, std::ios::binary);
    // Starts as zeros, so a file too short to fill it fails the checks below.
    unsigned char head[2] {};
    in.read(reinterpret_cast<char*>(head), 2);
    // A JPEG file begins with the bytes FF D8, so this checks the content and not just the file
    // name.
    EXPECT_EQ(head[0], 0xFF);
    EXPECT_EQ(head[1], 0xD8);
    EXPECT_EQ(CamNumber(1, CaptureFlag), -1);
}

}  // namespace
