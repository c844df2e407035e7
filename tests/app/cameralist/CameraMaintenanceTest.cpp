// Adding, deleting and the property command against fake camera controls,
// a fake main window and fake dialogs, on the program's camera table.

#include "app/cameralist/AddCamLogic.h"
#include "app/cameralist/CameraMaintenance.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/program/CamAccess.h"
#include "platform/camera/DispValue.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Screen.h"
#include "tests/app/cameralist/CameraListFakes.h"
#include "tests/support/FakeCameraServer.h"
#include "tests/support/FakeWindows.h"
#include "tests/support/ProgramFixture.h"

using namespace kestrum;
using namespace kestrum::cameralist;
using namespace kestrum::testing;

namespace {

// Joins sixteen fake controls, each with its own server, to one extra control that serves for
// probing and password checks. Commands work on the program's global camera table, and the tests
// then compare the table, the controls and the main window's log.
class CameraMaintenanceTest : public ProgramFixture {
protected:
    FakeCameraControls cams;
    std::array<FakeServer, 16> servers;
    FakeServer tempServer;
    FakeMainWindow main;
    FakeListWindow list;
    rt::FakeSleeper sleeper;
    // Must follow the sleeper it refers to, so that it is destroyed first.
    rt::ScopedSleeper scopedSleeper {sleeper};
    KeyTexts lang;
    FakeAddCam addCam;
    FakePasswordPrompt password;
    FakePropertyDialog property;
    kui::ScriptedMessageBoxes boxes;

    CameraMaintenanceTest()
    {
        // The folder reappears in the image file names the controls are given, such as
        // "/prog/Email 0.jpg".
        ProgramFolder = "/prog";
        // A server for each control lets a test tell which control was stopped or started, even
        // after rows have moved.
        for (int k = 0; k < 16; ++k)
            ActAsServer(cams.Fake(k), servers[static_cast<std::size_t>(k)]);
        ActAsServer(cams.Temp(), tempServer);
        // The administrator "admin" / "s3cret" and a user "guest" / "guest".
        cams.Temp().On("VerifyLogin", [](std::vector<VARIANT*>& args) {
            std::string user, typed;
            kcam::ToText(args.at(0), &user);
            kcam::ToText(args.at(1), &typed);
            // Level 3 is the administrator, 2 a user and 0 a refusal. The comparison respects
            // case, so "S3CRET" is refused.
            const std::int16_t level = user == "admin" && typed == "s3cret" ? 3
                : user == "guest" && typed == "guest"                       ? 2
                                                                            : 0;
            return kcom::Variant(level);
        });
        // Rebuilds and the main window's own entries share one log, so a test can check that the
        // refresh comes before the rebuild.
        list.log = &main.log;
    }

    // Builds a new command object for each call. What one command leaves for the next must
    // therefore lie in the camera table, the controls or the fakes.
    CameraMaintenance Commands()
    {
        return CameraMaintenance(CameraMaintenanceServices {list, addCam, password, property});
    }

    FakeServer& Server(int k) { return servers[static_cast<std::size_t>(k)]; }

    // Row and control numbers start out equal, so a difference seen later comes from the command
    // under test. Names, MACs and switch times carry the number, which makes a moved row
    // recognisable.
    void ThreeCameras()
    {
        for (int k = 0; k < 3; ++k) {
            AddCamera(k, "10.0.0." + std::to_string(k + 1));
            SetCamText(k, SysMACAddress, "0.128.240.0.0." + std::to_string(k + 1));
            SetCamText(k, SysName, "Cam " + std::to_string(k));
            SetCamText(k, NewLoginID, "Admin");
            Server(k).playState = 1;
            Trigger1SwitchTime[static_cast<std::size_t>(k)] = "pulse " + std::to_string(k);
        }
        // The fake list does not follow the table; its count has to be set to match.
        list.listCount = 3;
    }

    void ChooseServer(const std::string& mac)
    {
        // Starts from empty members, so a second choice inherits nothing from the first.
        addCam.members = {};
        addCam.members.Cancel = false;
        addCam.members.IPAddress = "127.0.0.9:8080";
        addCam.members.MACAddress = mac;
        addCam.members.ServerName = "New One";
        addCam.members.Location = "Dialog location";
        addCam.members.m_sUserName = "guest";
        addCam.members.m_sPassword = "ha1-guest";
    }

    // Compares the first occurrence of each call. If either call is absent the result is false, so
    // a missing call cannot pass as the right order.
    static bool CalledBefore(
        const FakeGif89a& cam, const std::string& first, const std::string& then)
    {
        const auto& calls = cam.Calls();
        const auto a = std::find(calls.begin(), calls.end(), first);
        const auto b = std::find(calls.begin(), calls.end(), then);
        return a != calls.end() && b != calls.end() && a < b;
    }
};

TEST_F(CameraMaintenanceTest, DeletingRowZeroMovesTheOthersWithTheirControls)
{
    ThreeCameras();
    Server(0).playState = 2;  // recording
    // The switch is set before the camera is marked as not reached, because the mark covers it:
    // the table then reads 2 while the profile value stays 0.
    SetCamInt16(2, CtrlEnable, 0);
    MarkNotReached(2);  // switched off, its server away
    boxes.SetNextAnswer(vbYes);
    std::int16_t row = 0;
    Commands().DeleteCamera(row);

    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].prompt, "frmMain:str_frmMain_Msg5");
    EXPECT_EQ(boxes.Shown()[0].buttons, vbQuestion | vbYesNo);
    EXPECT_EQ(NumOfCamera, 2);
    EXPECT_EQ(CamText(0, SysName), "Cam 1");
    EXPECT_EQ(CamText(1, SysName), "Cam 2");
    // Rows close up but cameras keep their controls: row 0 now uses control 1 and row 1 uses
    // control 2.
    EXPECT_EQ(CtrlOfRow(0), 1);
    EXPECT_EQ(CtrlOfRow(1), 2);
    EXPECT_EQ(CamText(2, SysName), "") << "the old last row holds empty texts";
    // Each moved control must learn its new row. With the old number, its notifications and its
    // e-mail image would belong to the wrong camera.
    EXPECT_EQ(cams.Fake(1).Value("NotifyID"), "0");
    EXPECT_EQ(cams.Fake(1).Value("EMailImageFile"), "/prog/Email 0.jpg");
    EXPECT_EQ(cams.Fake(2).Value("NotifyID"), "1");
    EXPECT_EQ(cams.Fake(2).Value("EMailImageFile"), "/prog/Email 1.jpg");
    EXPECT_EQ(Server(1).playState, 1) << "moved cameras keep playing";
    // The deleted camera's recording is finished, its control stopped and silent.
    EXPECT_TRUE(CalledBefore(cams.Fake(0), "CaptureVideoStop", "Stop"));
    EXPECT_EQ(Server(0).playState, 0);
    EXPECT_EQ(cams.Fake(0).Value("NotifyWindow"), "0");
    // The switch times are kept by row, outside the camera table, so they have to move along with
    // it and the freed last entry must be emptied.
    EXPECT_EQ(Trigger1SwitchTime[0], "pulse 1");
    EXPECT_EQ(Trigger1SwitchTime[1], "pulse 2");
    EXPECT_EQ(Trigger1SwitchTime[2], "");
    // The moved camera keeps its switch while not reached.
    EXPECT_EQ(CamText(1, CtrlEnable), "2");
    EXPECT_EQ(ProfileValue(CamTable[1], CtrlEnable).toText(), "0");
    // Marking the camera as reached gives back the switch hidden under the mark, here 0 for
    // switched off.
    EXPECT_EQ(MarkReached(1), 0);
    EXPECT_TRUE(main.configDirty);
    EXPECT_EQ(list.rebuilds, 1);

    // The next camera takes the free control 0 and row 2.
    ChooseServer("0.128.240.0.0.9");
    // Leaves settings on the freed control as the deleted camera might have, so the checks below
    // can tell whether adding replaces them.
    cams.Fake(0).Cam().Rotation(90);
    cams.Fake(0).Cam().MotionActions(15);
    Commands().AddCamera();
    EXPECT_EQ(NumOfCamera, 3);
    // Control 0 is the lowest one free while the new row is 2, so row and control differ for an
    // added camera too.
    EXPECT_EQ(CtrlOfRow(2), 0);
    EXPECT_EQ(cams.Fake(0).Value("NotifyID"), "2");
    EXPECT_EQ(cams.Fake(0).Value("EMailImageFile"), "/prog/Email 2.jpg");
    // 77 is the fake list window's handle; deleting had set it to 0, which silenced the control.
    EXPECT_EQ(cams.Fake(0).Value("NotifyWindow"), "77");
    EXPECT_EQ(cams.Fake(0).Value("NotifyOption"), "200");
    EXPECT_EQ(Server(0).playState, 1);
    // Nothing of the deleted camera's settings stays on the control.
    EXPECT_EQ(cams.Fake(0).Value("Rotation"), std::to_string(CamLong(2, RotateAngle)));
    // The comparison with the record would also hold if the old 90 had found its way into it, so
    // that value is ruled out separately.
    EXPECT_NE(cams.Fake(0).Value("Rotation"), "90");
    EXPECT_NE(cams.Fake(0).Value("MotionActions"), "15");
    EXPECT_EQ(cams.Fake(0).Value("RecordRate"), std::to_string(CamLong(2, AVIRecordingKBytes)));
    EXPECT_EQ(cams.Fake(0).Value("DateStamp"), std::to_string(CamLong(2, DisplayDateMode)));
    EXPECT_EQ(main.selectedRow, 2);
    EXPECT_TRUE(list.focused);
}

TEST_F(CameraMaintenanceTest, DeletingTheLastRowTouchesNoOtherControl)
{
    ThreeCameras();
    boxes.SetNextAnswer(vbYes);
    std::int16_t row = 2;
    Commands().DeleteCamera(row);
    EXPECT_EQ(NumOfCamera, 2);
    // No row follows the deleted one, so no control needs a new number, and even writing the same
    // number again would fail here.
    EXPECT_EQ(cams.Fake(0).Count("NotifyID"), 0);
    EXPECT_EQ(cams.Fake(1).Count("NotifyID"), 0);
    EXPECT_EQ(Server(2).playState, 0);
    EXPECT_EQ(Trigger1SwitchTime[2], "");
}

TEST_F(CameraMaintenanceTest, AnsweringNoKeepsTheCamera)
{
    ThreeCameras();
    boxes.SetNextAnswer(vbNo);
    std::int16_t row = 1;
    Commands().DeleteCamera(row);
    EXPECT_EQ(NumOfCamera, 3);
    EXPECT_EQ(Server(1).playState, 1);
    EXPECT_FALSE(main.configDirty);
}

TEST_F(CameraMaintenanceTest, SeventeenthCameraAndKnownMacAreRefused)
{
    for (int k = 0; k < 16; ++k) {
        AddCamera(k, "10.0.0.1");
        SetCamText(k, SysMACAddress, "0.0.0.0.0." + std::to_string(k));
    }
    Commands().AddCamera();
    // A full table is refused before the dialog opens, so the operator does not choose a server in
    // vain.
    EXPECT_EQ(addCam.shown, 0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].prompt, "frmMain:str_frmMain_Msg6");

    // Shortens the table to two rows whose MACs end in 0 and 1. The chosen MAC equals that of row
    // 1, and this refusal can come only after the dialog.
    NumOfCamera = 2;
    ChooseServer("0.0.0.0.0.1");
    Commands().AddCamera();
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].prompt, "frmMain:str_frmMain_Msg7");
    EXPECT_EQ(NumOfCamera, 2);
    EXPECT_FALSE(main.configDirty);

    addCam.members.Cancel = true;
    // An unknown MAC in a table with room leaves Cancel as the one reason for not adding.
    addCam.members.MACAddress = "1.2.3.4.5.6";
    Commands().AddCamera();
    EXPECT_EQ(NumOfCamera, 2);
}

TEST_F(CameraMaintenanceTest, AddedCameraTakesTheServersValuesAndItsOwnLogin)
{
    ChooseServer("0.128.240.0.0.5");
    tempServer.config["SysAdminPassword"] = "";  // withheld from a user account
    tempServer.config["SysLocation"] = "Server location";
    // The probe and the camera's live control have separate servers, so the password has to be
    // withheld on both.
    Server(0).config["SysAdminPassword"] = "";
    Commands().AddCamera();

    ASSERT_EQ(NumOfCamera, 1);
    // With the administrator password unreadable, the record is marked as a user login, which
    // later makes the property command ask for the password.
    EXPECT_EQ(CamText(0, NewLoginID), "User");
    EXPECT_EQ(CamText(0, SysIPAddress), "127.0.0.9:8080");
    // The server's own location wins over the "Dialog location" chosen above.
    EXPECT_EQ(CamText(0, SysLocation), "Server location");
    EXPECT_EQ(CamText(0, SysGetImagePort), "8481");
    EXPECT_EQ(CamText(0, SysRealTimeData), "2003-6-17  9:5:3");
    EXPECT_EQ(CamText(0, LoginUser), "guest");
    // The dialog's password text is stored exactly as given.
    EXPECT_EQ(CamText(0, LoginPassword), "ha1-guest");
    EXPECT_EQ(cams.Fake(0).Value("ServerAddress"), "127.0.0.9:8080");
    EXPECT_EQ(Server(0).playState, 1);
    EXPECT_TRUE(main.configDirty);
}

TEST_F(CameraMaintenanceTest, AddWithoutAUsableProbeKeepsTheDialogsLocation)
{
    ChooseServer("0.128.240.0.0.5");
    // These three settings together make the probe unusable: neither its configuration nor its
    // clock can be relied on.
    tempServer.reportsStatus = 1;
    tempServer.checkConnection = 0;
    tempServer.clockReadable = false;
    Commands().AddCamera();
    EXPECT_EQ(CamText(0, SysLocation), "Dialog location");
    EXPECT_NE(CamText(0, SysRealTimeData), "2003-6-17  9:5:3");
    // The probe was still attempted, with the login from the dialog, so the fallback follows a
    // real try.
    EXPECT_EQ(cams.Temp().Value("LoginUserName"), "guest");
}

// The add dialog's probe finds the server, then the control raises: the
// hourglass shown for the probe goes with the error.
TEST_F(CameraMaintenanceTest, AddDialogThatRaisesAfterTheProbeTakesTheHourglassAway)
{
    struct Box : AddressBox {
        std::string Text() override { return "127.0.0.2"; }
        void SetText(const std::string&) override { }
        void SelectAll() override { }
    } box;
    FakeLoginPrompt login;
    AddCamLogic logic(AddCamServices {cams.Temp().Cam(), login, box, [] {}});
    // The failure is placed on the step after the probe, when the hourglass is already showing;
    // the count of one probe below confirms that this point was reached.
    cams.Temp().Fail("GetConfig", "no answer");
    // A known starting pointer makes the last check mean that it was restored, not left over from
    // another test.
    kui::SetMousePointer(vbDefault);
    EXPECT_THROW(logic.Add(), kcam::Gif89aError);
    EXPECT_EQ(cams.Temp().Count("ProbeServer"), 1);
    EXPECT_EQ(kui::MousePointer(), vbDefault);
}

// A configuration without the keys Add reads (the second web port, the
// administrator's account): the access level alone decides.
TEST_F(CameraMaintenanceTest, AddPassesOverKeysTheConfigurationLacks)
{
    struct Box : AddressBox {
        std::string text = "127.0.0.2";
        std::string Text() override { return text; }
        void SetText(const std::string& t) override { text = t; }
        void SelectAll() override { }
    };
    // IsAdmin follows the access level: 3 gives true, while 2 gives false even though the login
    // answers 3.
    struct Case {
        const char* what;
        std::int16_t level, login;
        bool isAdmin;
    } cases[] = {
        {"full access", 3, 0, true},
        {"a login granted", 2, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so answers and failures scripted for one do not reach the
        // other.
        FakeGif89a probe;
        FakeServer server;
        ActAsServer(probe, server);
        server.reportsStatus = 0;  // the configuration is held
        // A missing key raises here instead of giving an empty value, so each such read has to be
        // caught for Add to finish.
        probe.Fail("GetConfigInt", "no such key");
        probe.Fail("GetConfigString", "no such key");
        probe.Answer("AccessLevel", kcom::Variant(c.level));
        probe.Answer("LoginServer", kcom::Variant(c.login));
        Box box;
        FakeLoginPrompt login;
        login.answers = {{false, "Admin", "pw"}};
        AddCamLogic logic(AddCamServices {probe.Cam(), login, box, [] {}});
        // Starts as false, so an exception also fails the check on the result.
        bool done = false;
        EXPECT_NO_THROW(done = logic.Add());
        EXPECT_TRUE(done);
        EXPECT_FALSE(logic.members.Cancel);
        EXPECT_EQ(logic.members.IsAdmin, c.isAdmin);
        EXPECT_EQ(logic.members.IPAddress, "127.0.0.2");
        EXPECT_EQ(box.text, "127.0.0.2");
        EXPECT_TRUE(boxes.Shown().empty());
    }
}

// Starts from three cameras with row 1 selected, which is control 1 at 10.0.0.2. The base
// constructor has wired the controls to their servers by the time the rows are filled.
class CameraPropertyTest : public CameraMaintenanceTest {
protected:
    CameraPropertyTest()
    {
        ThreeCameras();
        main.selectedRow = 1;
    }
};

TEST_F(CameraPropertyTest, AdministratorLoginOpensTheDialogWithoutPrompt)
{
    property.whileShown = [this] { main.log.push_back("shown"); };
    // Drops what the setup logged, so the log compared below starts with the dialog being shown.
    main.log.clear();
    Commands().CmdCameraProperty();
    EXPECT_EQ(password.shown, 0);
    EXPECT_EQ(property.administratorLogin, "") << "the record's own login serves";
    // The extra control is merely stopped. It is not bound to the camera, since a record with the
    // administrator's login needs no password check.
    EXPECT_EQ(cams.Temp().Calls(), std::vector<std::string> {"Stop"});
    EXPECT_EQ(sleeper.Waits(), std::vector<int> {3000});
    EXPECT_EQ(property.activeCamera, "1");
    EXPECT_EQ(property.events, (std::vector<std::string> {"Load", "Show", "Unload"}));
    EXPECT_EQ(main.log, (std::vector<std::string> {"shown", "UpdateCamInfo(1)", "rebuild"}));
    EXPECT_EQ(Server(1).playState, 1);
    EXPECT_EQ(CamText(1, CtrlEnable), "1");
    // The busy mark has to be back at 0 on every way out; the test that raises checks the same.
    EXPECT_EQ(CommandBusy, 0);
}

TEST_F(CameraPropertyTest, LiveControlThatRaisesAfterTheDialogTakesTheHourglassAway)
{
    cams.Fake(1).Fail("Play", "no answer");
    kui::SetMousePointer(vbDefault);
    EXPECT_THROW(Commands().CmdCameraProperty(), kcam::Gif89aError);
    // The dialog is unloaded before the live control is restarted, so a failing Play does not keep
    // it loaded.
    EXPECT_EQ(property.events.back(), "Unload");
    EXPECT_EQ(kui::MousePointer(), vbDefault);
    EXPECT_EQ(CommandBusy, 0);
}

TEST_F(CameraPropertyTest, UserLoginAsksTheServerForTheAdministratorPassword)
{
    // The user mark in the record is what brings up the password prompt.
    SetCamText(1, NewLoginID, "User");
    tempServer.config["SysAdminPassword"] = "";  // a user account never reads it
    // The second entry differs from the right one in case alone and must be refused.
    password.entries = {"wrong", "S3CRET", "s3cret"};
    Commands().CmdCameraProperty();
    EXPECT_EQ(password.verdicts, (std::vector<bool> {false, false, true}));
    // The password is checked through the extra control, bound to the address of row 1, and not
    // through the live one.
    EXPECT_EQ(cams.Temp().Value("ServerAddress"), "10.0.0.2");
    EXPECT_EQ(property.events.size(), 3u);
    // The dialog works as the administrator with the password just typed; the
    // live control goes back to the record's own login afterwards.
    EXPECT_EQ(property.administratorLogin, "admin/s3cret");
    // The record's own user and stored password must be back on the control; otherwise the live
    // picture would go on under the administrator's login.
    EXPECT_EQ(cams.Fake(1).Value("LoginUserName"), "operator");
    EXPECT_EQ(cams.Fake(1).Value("LoginStoredPassword"), "stored-digest");
    EXPECT_EQ(CamText(1, LoginPassword), "stored-digest");
}

// A server without an administrator password lets any password in as its
// administrator: there only the empty entry is right, and elsewhere the empty
// entry is as wrong as any other.
TEST_F(CameraPropertyTest, OnlyTheEmptyEntryOpensAServerWithoutAdministratorPassword)
{
    struct Case {
        const char* what;
        bool open;
        std::deque<std::string> entries;
        std::vector<bool> verdicts;
        std::string login;
    } cases[] = {
        {"password set", false, {"", "s3cret"}, {false, true}, "admin/s3cret"},
        {"no password", true, {"s3cret", "anything", ""}, {false, false, true}, "admin/"},
    };
    SetCamText(1, NewLoginID, "User");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The handler stays on the control once it is set, so the open server has to be the last
        // case.
        if (c.open)
            cams.Temp().On("VerifyLogin", [](std::vector<VARIANT*>& args) {
                std::string user;
                kcam::ToText(args.at(0), &user);
                return kcom::Variant(static_cast<std::int16_t>(user == "admin" ? 3 : 0));
            });
        password.entries = c.entries;
        // Verdicts and events add up over commands, so the second case would otherwise be compared
        // with both runs.
        password.verdicts.clear();
        property.events.clear();
        Commands().CmdCameraProperty();
        EXPECT_EQ(password.verdicts, c.verdicts);
        EXPECT_EQ(property.events.size(), 3u);
        // "admin/" is the administrator with an empty password, the entry that opened the dialog.
        EXPECT_EQ(property.administratorLogin, c.login);
    }
}

TEST_F(CameraPropertyTest, CancelledPromptLeavesTheCameraStopped)
{
    SetCamText(1, NewLoginID, "User");
    // One refused entry and then an empty queue, which the prompt reports as Cancel.
    password.entries = {"wrong"};
    // Motion recording with every action, as loading the profile set it.
    SetCamInt16(1, RecordingActionMode, 2);
    SetCamInt16(1, UseMotionDetect, 1);
    // 11 already contains the 2 that recording mode 2 adds, so the record and the control agree
    // before the command runs.
    SetCamLong(1, MotionDetectMode, 11);
    cams.Fake(1).Cam().MotionActions(11);
    Commands().CmdCameraProperty();
    EXPECT_TRUE(property.events.empty());
    EXPECT_EQ(Server(1).playState, 0);
    EXPECT_EQ(cams.Fake(1).Value("MotionActions"), "11") << "the refresh that restarts the "
                                                            "picture does not set them again";
    EXPECT_EQ(list.rebuilds, 0);
}

// However the command ends before its own last step, the camera gets back the
// motion actions its record gives it (the control's mask cannot be read), and
// the administrator's login that the dialog was given leaves the dialog, which
// stays loaded when a step raises, and the live control.
TEST_F(CameraPropertyTest, EveryWayOutGivesBackTheMotionActionsAndDropsTheAdministratorLogin)
{
    enum Way { Finished, ConfigUnreadable, RefreshRaises, PlayRaises };
    const struct {
        const char* what;
        Way way;
        bool loginGiven;
    } cases[] = {
        {"the dialog was committed", Finished, true},
        {"the refresh after the dialog raises", RefreshRaises, true},
        {"the live control raises after the dialog", PlayRaises, true},
        {"Get Config Error", ConfigUnreadable, false},
    };
    SetCamText(1, NewLoginID, "User");
    SetCamInt16(1, RecordingActionMode, 2);
    SetCamInt16(1, UseMotionDetect, 0);
    SetCamLong(1, MotionDetectMode, 6);  // dynamic recording and recording
    // The unreadable configuration comes last, because its handler stays on the extra control and
    // would stop a later case before its dialog.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeGif89a& live = cams.Fake(1);
        // 4 is what the record gives: of its mask 6, the 2 drops out because motion detection is
        // off, while the 4 stays. It is set anew so that each case starts alike.
        live.Cam().MotionActions(4);
        password.entries = {"s3cret"};
        property.holdsAdministratorLogin = false;
        property.administratorLogin.clear();
        // The dialog works on the live control as the administrator.
        property.whileShown = [&live] {
            live.Cam().LoginUserName("admin");
            live.Cam().LoginPlainPassword("s3cret");
        };
        main.updateCamInfoRaises = c.way == RefreshRaises;
        if (c.way == ConfigUnreadable)
            cams.Temp().On("GetConfig",
                [](std::vector<VARIANT*>&) { return kcom::Variant(std::int16_t {0}); });
        if (c.way == PlayRaises)
            live.Fail("Play", "no answer");

        if (c.way == RefreshRaises || c.way == PlayRaises)
            EXPECT_ANY_THROW(Commands().CmdCameraProperty());
        else
            Commands().CmdCameraProperty();

        EXPECT_EQ(live.Value("MotionActions"), "4");
        // The text of the login remains readable after clearing, so this tells whether the dialog
        // was ever given one; the flag below tells whether it still holds it.
        EXPECT_EQ(property.administratorLogin.empty(), !c.loginGiven);
        EXPECT_FALSE(property.holdsAdministratorLogin);
        if (c.loginGiven) {
            EXPECT_EQ(live.Value("LoginUserName"), "operator");
            // Restoring the stored password is not enough; the plain one must be emptied as well.
            EXPECT_EQ(live.Value("LoginPlainPassword"), "");
            EXPECT_EQ(live.Value("LoginStoredPassword"), "stored-digest");
        }
        main.updateCamInfoRaises = false;
    }
}

TEST_F(CameraPropertyTest, UnreadableConfigurationEndsWithItsBox)
{
    SetCamText(1, NewLoginID, "User");
    cams.Temp().On(
        "GetConfig", [](std::vector<VARIANT*>&) { return kcom::Variant(std::int16_t {0}); });
    Commands().CmdCameraProperty();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].prompt, "Get Config Error");
    EXPECT_EQ(boxes.Shown()[0].title, "KESTRUM");
    // The configuration is read before the password is asked for, so a failure there ends the
    // command with neither prompt nor dialog.
    EXPECT_EQ(password.shown, 0);
    EXPECT_TRUE(property.events.empty());
}

TEST_F(CameraPropertyTest, CancelledDialogSkipsTheRefreshButRestartsTheCamera)
{
    property.cancel = true;
    // 2 marks a camera that was not reached. Even after Cancel the command leaves it enabled, as
    // 1, and playing.
    SetCamInt16(1, CtrlEnable, 2);
    Commands().CmdCameraProperty();
    EXPECT_TRUE(std::find(main.log.begin(), main.log.end(), "UpdateCamInfo(1)") == main.log.end());
    EXPECT_EQ(Server(1).playState, 1);
    EXPECT_EQ(CamText(1, CtrlEnable), "1");
}

TEST_F(CameraPropertyTest, DisabledCameraIsEnabledAndPlaysAfterItsProperties)
{
    SetCamInt16(1, CtrlEnable, 0);
    Server(1).playState = 0;
    // The dialog writes the switch back to 0 while it is shown. Enabling the camera before the
    // dialog would be undone, so it has to happen afterwards.
    property.whileShown = [] { SetCamInt16(1, CtrlEnable, 0); };
    Commands().CmdCameraProperty();
    EXPECT_EQ(CamText(1, CtrlEnable), "1");
    EXPECT_EQ(Server(1).playState, 1);
    EXPECT_EQ(list.rebuilds, 1) << "the list shows it enabled";
}

TEST_F(CameraPropertyTest, MotionMaskFollowsTheRecordingMode)
{
    SetCamInt16(1, RecordingActionMode, 2);
    SetCamInt16(1, UseMotionDetect, 0);
    // Recording mode 2 adds 2 to the mask, so 9 becomes 11. With motion detection off the control
    // still gets 0, because 11 is 8 + 2 + 1 and lacks the 4 that would stay.
    SetCamLong(1, MotionDetectMode, 9);
    Commands().CmdCameraProperty();
    EXPECT_EQ(CamLong(1, MotionDetectMode), 11);
    EXPECT_EQ(cams.Fake(1).Value("MotionActions"), "0");
}

}  // namespace
