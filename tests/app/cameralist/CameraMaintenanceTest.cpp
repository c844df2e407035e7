// Adding, deleting and the property command against fakes of the table, the
// controls, the main window and the dialogs.

#include "app/cameralist/CameraMaintenance.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/MsgBox.h"
#include "tests/app/cameralist/CameraListFakes.h"
#include "tests/app/cameraview/FakeCamera.h"

using namespace kestrum::cameralist;
using namespace kestrum::testing;

namespace {

class CameraMaintenanceTest : public ::testing::Test {
protected:
    std::array<FakeCam, 16> cams;
    FakeCam camTemp;
    FakeRows table;
    FakeProxy proxy;
    FakeHost host;
    FakeRowState rowState;
    RecordingSleeper sleeper;
    KeyTexts lang;
    FakeAddCam addCam;
    FakePasswordPrompt password;
    FakePropertyDialog property;
    kui::ScriptedMessageBoxes boxes;

    CameraMaintenance Commands()
    {
        return CameraMaintenance(CameraMaintenanceServices {table, proxy,
            [this](int k) -> CamControl& { return cams.at(static_cast<std::size_t>(k)); },
            [this]() -> CamControl& { return camTemp; }, host, rowState, sleeper, lang, "/prog",
            addCam, password, property});
    }

    void ThreeCameras()
    {
        for (int k = 0; k < 3; ++k) {
            table.Add(k, "0.128.240.0.0." + std::to_string(k + 1), "Cam " + std::to_string(k));
            cams[static_cast<std::size_t>(k)].Play();
            rowState.state[static_cast<std::size_t>(k)] = "pulse " + std::to_string(k);
        }
        host.listCount = 3;
    }

    void ChooseServer(const std::string& mac)
    {
        addCam.members = {};
        addCam.members.Cancel = false;
        addCam.members.IPAddress = "127.0.0.9:8080";
        addCam.members.MACAddress = mac;
        addCam.members.ServerName = "New One";
        addCam.members.Location = "Dialog location";
        addCam.members.m_sUserName = "guest";
        addCam.members.m_sPassword = "ha1-guest";
    }

    static bool CalledBefore(const FakeCam& cam, const std::string& first, const std::string& then)
    {
        const auto a = std::find(cam.calls.begin(), cam.calls.end(), first);
        const auto b = std::find(cam.calls.begin(), cam.calls.end(), then);
        return a != cam.calls.end() && b != cam.calls.end() && a < b;
    }
};

TEST_F(CameraMaintenanceTest, DeletingRowZeroMovesTheOthersWithTheirControls)
{
    ThreeCameras();
    cams[0].playState = 2;  // recording
    boxes.SetNextAnswer(vbYes);
    std::int16_t row = 0;
    Commands().DeleteCamera(row);

    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].prompt, "frmMain:str_frmMain_Msg5");
    EXPECT_EQ(boxes.Shown()[0].buttons, vbQuestion | vbYesNo);
    EXPECT_EQ(table.count, 2);
    EXPECT_EQ(table.Text(0, "SysName"), "Cam 1");
    EXPECT_EQ(table.Text(1, "SysName"), "Cam 2");
    EXPECT_EQ(table.CtrlIndex(0), 1);
    EXPECT_EQ(table.CtrlIndex(1), 2);
    EXPECT_EQ(table.Text(2, "SysName"), "") << "the old last row holds empty texts";
    EXPECT_EQ(cams[1].notifyID, 0);
    EXPECT_EQ(cams[1].emailImageFile, "/prog/Email 0.jpg");
    EXPECT_EQ(cams[2].notifyID, 1);
    EXPECT_EQ(cams[2].emailImageFile, "/prog/Email 1.jpg");
    EXPECT_EQ(cams[1].playState, 1) << "moved cameras keep playing";
    // The deleted camera's recording is finished, its control stopped and silent.
    EXPECT_TRUE(CalledBefore(cams[0], "CaptureVideoStop", "Stop"));
    EXPECT_EQ(cams[0].playState, 0);
    EXPECT_EQ(cams[0].notifyWindow, 0);
    EXPECT_EQ(rowState.state[0], "pulse 1");
    EXPECT_EQ(rowState.state[1], "pulse 2");
    EXPECT_EQ(rowState.state[2], "");
    EXPECT_TRUE(host.dirty);
    EXPECT_EQ(host.rebuilds, 1);

    // The next camera takes the free control 0 and row 2.
    ChooseServer("0.128.240.0.0.9");
    cams[0].rotation = 90;
    cams[0].motionActions = 15;
    Commands().AddCamera();
    EXPECT_EQ(table.count, 3);
    EXPECT_EQ(table.CtrlIndex(2), 0);
    EXPECT_EQ(cams[0].notifyID, 2);
    EXPECT_EQ(cams[0].emailImageFile, "/prog/Email 2.jpg");
    EXPECT_EQ(cams[0].notifyWindow, 77);
    EXPECT_EQ(cams[0].notifyOption, 200);
    EXPECT_EQ(cams[0].playState, 1);
    // Nothing of the deleted camera's settings stays on the control.
    EXPECT_EQ(cams[0].rotation, 0);
    EXPECT_EQ(cams[0].motionActions, 0);
    EXPECT_EQ(cams[0].recordRate, 0);
    EXPECT_EQ(cams[0].dateStamp, 0);
    EXPECT_EQ(host.selected, 2);
    EXPECT_TRUE(host.focused);
}

TEST_F(CameraMaintenanceTest, DeletingTheLastRowTouchesNoOtherControl)
{
    ThreeCameras();
    boxes.SetNextAnswer(vbYes);
    std::int16_t row = 2;
    Commands().DeleteCamera(row);
    EXPECT_EQ(table.count, 2);
    EXPECT_EQ(cams[0].notifyID, -1);
    EXPECT_EQ(cams[1].notifyID, -1);
    EXPECT_EQ(cams[2].playState, 0);
    EXPECT_EQ(rowState.state[2], "");
}

TEST_F(CameraMaintenanceTest, AnsweringNoKeepsTheCamera)
{
    ThreeCameras();
    boxes.SetNextAnswer(vbNo);
    std::int16_t row = 1;
    Commands().DeleteCamera(row);
    EXPECT_EQ(table.count, 3);
    EXPECT_EQ(cams[1].playState, 1);
    EXPECT_FALSE(host.dirty);
}

TEST_F(CameraMaintenanceTest, SeventeenthCameraAndKnownMacAreRefused)
{
    for (int k = 0; k < 16; ++k)
        table.Add(k, "0.0.0.0.0." + std::to_string(k), "c");
    Commands().AddCamera();
    EXPECT_EQ(addCam.shown, 0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].prompt, "frmMain:str_frmMain_Msg6");

    table.count = 2;
    ChooseServer("0.0.0.0.0.1");
    Commands().AddCamera();
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].prompt, "frmMain:str_frmMain_Msg7");
    EXPECT_EQ(table.count, 2);
    EXPECT_FALSE(host.dirty);

    addCam.members.Cancel = true;
    addCam.members.MACAddress = "1.2.3.4.5.6";
    Commands().AddCamera();
    EXPECT_EQ(table.count, 2);
}

TEST_F(CameraMaintenanceTest, AddedCameraTakesTheServersValuesAndItsOwnLogin)
{
    ChooseServer("0.128.240.0.0.5");
    camTemp.server.config["SysAdminPassword"] = "";  // withheld from a user account
    camTemp.server.config["SysLocation"] = "Server location";
    cams[0].server.config["SysAdminPassword"] = "";
    Commands().AddCamera();

    ASSERT_EQ(table.count, 1);
    EXPECT_EQ(table.Text(0, "NewLoginID"), "User");
    EXPECT_EQ(table.Text(0, "SysIPAddress"), "127.0.0.9:8080");
    EXPECT_EQ(table.Text(0, "SysLocation"), "Server location");
    EXPECT_EQ(table.Text(0, "SysGetImagePort"), "8481");
    EXPECT_EQ(table.Text(0, "SysRealTimeData"), "2003-6-17  9:5:3");
    EXPECT_EQ(table.Text(0, "LoginUser"), "guest");
    EXPECT_EQ(table.Text(0, "LoginPassword"), "ha1-guest");
    EXPECT_EQ(table.defaultsApplied, std::vector<int> {0});
    // A user account learns no administrator password: the live control keeps
    // the camera's own login and plays.
    EXPECT_EQ(cams[0].user, "guest");
    EXPECT_EQ(cams[0].storedPassword, "ha1-guest");
    EXPECT_EQ(cams[0].address, "127.0.0.9:8080");
    EXPECT_EQ(cams[0].playState, 1);
    EXPECT_TRUE(host.dirty);
}

TEST_F(CameraMaintenanceTest, AddWithoutAUsableProbeKeepsTheDialogsLocation)
{
    ChooseServer("0.128.240.0.0.5");
    camTemp.connectStatus = 1;
    camTemp.checkConnection = 0;
    camTemp.server.clockReadable = false;
    Commands().AddCamera();
    EXPECT_EQ(table.Text(0, "SysLocation"), "Dialog location");
    EXPECT_EQ(table.Text(0, "SysRealTimeData"), "");
    EXPECT_EQ(camTemp.user, "guest");
}

class CameraPropertyTest : public CameraMaintenanceTest {
protected:
    void SetUp() override
    {
        ThreeCameras();
        host.selected = 1;
    }
};

TEST_F(CameraPropertyTest, AdministratorLoginOpensTheDialogWithoutPrompt)
{
    property.whileShown = [this] { host.events.push_back("shown"); };
    Commands().CmdCameraProperty();
    EXPECT_EQ(password.shown, 0);
    EXPECT_EQ(camTemp.calls, std::vector<std::string> {"Stop"});
    EXPECT_EQ(sleeper.pauses, std::vector<int> {3000});
    EXPECT_EQ(property.activeCamera, "1");
    EXPECT_EQ(property.events, (std::vector<std::string> {"Load", "Show", "Unload"}));
    EXPECT_EQ(host.events,
        (std::vector<std::string> {"shown", "busy", "UpdateCamInfo 1", "rebuild", "not busy"}));
    EXPECT_EQ(cams[1].playState, 1);
    EXPECT_EQ(table.Text(1, "CtrlEnable"), "1");
}

TEST_F(CameraPropertyTest, UserLoginAsksTheServerForTheAdministratorPassword)
{
    table.SetText(1, "NewLoginID", "User");
    camTemp.server.config["SysAdminPassword"] = "";  // a user account never reads it
    password.entries = {"wrong", "S3CRET", "s3cret"};
    Commands().CmdCameraProperty();
    EXPECT_EQ(password.verdicts, (std::vector<bool> {false, false, true}));
    EXPECT_EQ(std::count(camTemp.calls.begin(), camTemp.calls.end(), "LoginServer admin"), 3);
    EXPECT_EQ(camTemp.address, "10.0.0.2");
    EXPECT_EQ(property.events.size(), 3u);
}

TEST_F(CameraPropertyTest, CancelledPromptLeavesTheCameraStopped)
{
    table.SetText(1, "NewLoginID", "User");
    password.entries = {"wrong"};
    cams[1].motionActions = 9;
    Commands().CmdCameraProperty();
    EXPECT_TRUE(property.events.empty());
    EXPECT_EQ(cams[1].playState, 0);
    EXPECT_EQ(cams[1].motionActions, 0);
    EXPECT_EQ(host.rebuilds, 0);
    EXPECT_TRUE(std::find(host.events.begin(), host.events.end(), "busy") == host.events.end());
}

TEST_F(CameraPropertyTest, UnreadableConfigurationEndsWithItsBox)
{
    table.SetText(1, "NewLoginID", "User");
    camTemp.getConfigResult = 0;
    Commands().CmdCameraProperty();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].prompt, "Get Config Error");
    EXPECT_EQ(boxes.Shown()[0].title, "KESTRUM");
    EXPECT_EQ(password.shown, 0);
    EXPECT_TRUE(property.events.empty());
}

TEST_F(CameraPropertyTest, CancelledDialogSkipsTheRefreshButRestartsTheCamera)
{
    property.cancel = true;
    table.SetText(1, "CtrlEnable", "2");
    Commands().CmdCameraProperty();
    EXPECT_EQ(host.updated, -1);
    EXPECT_EQ(cams[1].playState, 1);
    EXPECT_EQ(table.Text(1, "CtrlEnable"), "1");
}

TEST_F(CameraPropertyTest, DisabledCameraStaysDisabledAndStopped)
{
    table.SetText(1, "CtrlEnable", "0");
    property.whileShown = [this] { table.SetText(1, "CtrlEnable", "0"); };
    Commands().CmdCameraProperty();
    EXPECT_EQ(table.Text(1, "CtrlEnable"), "0");
    EXPECT_EQ(cams[1].playState, 0);
    EXPECT_EQ(host.updated, 1);
}

TEST_F(CameraPropertyTest, MotionMaskFollowsTheRecordingMode)
{
    table.SetText(1, "RecordingActionMode", "2");
    table.SetText(1, "UseMotionDetect", "0");
    table.SetText(1, "MotionDetectMode", "9");
    Commands().CmdCameraProperty();
    EXPECT_EQ(table.Text(1, "MotionDetectMode"), "11");
    EXPECT_EQ(cams[1].motionActions, 0);
}

}  // namespace
