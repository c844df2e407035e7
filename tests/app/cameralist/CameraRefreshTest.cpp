/*
 * Runs UpdateCamInfo and RefreshAllCameras against fake camera controls, each answered by a
 * FakeServer that the test can alter beforehand. A test adds a record that ties a list row to a
 * control number, runs the refresh, and then reads the outcome from the record, the list's cells
 * and icons, the message boxes and the calls the control received. The main window's log also
 * takes the mouse pointer changes, so their order against the other window events can be checked.
 * The camera table and its count are shared program state, so tests that loop over cases reset
 * NumOfCamera, the server and the recorded window state before they add row 0 again.
 */
#include "app/cameralist/CameraRefresh.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

#include "platform/runtime/Clock.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Screen.h"
#include "tests/support/FakeCameraServer.h"
#include "tests/support/FakeWindows.h"
#include "tests/support/ProgramFixture.h"

using namespace kestrum;
using namespace kestrum::cameralist;
using namespace kestrum::testing;

namespace {

// The mouse pointer's changes, in the main window's log.
class PointerLog final : public kui::MousePointerService {
public:
    // The log is held by reference and must outlive this object. Registering in the constructor
    // returns the earlier service, which the destructor restores.
    explicit PointerLog(std::vector<std::string>& log)
        : log_(log), previous_(kui::SetMousePointerService(this))
    {
    }
    ~PointerLog() override { kui::SetMousePointerService(previous_); }
    void Apply(int pointer) override
    {
        log_.push_back(pointer == vbHourglass ? "hourglass" : "default pointer");
    }

private:
    std::vector<std::string>& log_;
    kui::MousePointerService* previous_;
};

// The fixture joins sixteen fake controls to sixteen servers by index. The index is the control
// number given to AddCamera, not the row in the list.
class CameraRefreshTest : public ProgramFixture {
protected:
    FakeCameraControls cams;
    std::array<FakeServer, 16> servers;
    FakeMainWindow main;
    // It writes into main.log, so it has to be declared after main, which also makes it go away
    // first.
    PointerLog pointer {main.log};
    FakePendingMessages pending;
    kui::ScriptedMessageBoxes boxes;
    rt::FakeSleeper sleeper;
    rt::ScopedSleeper scopedSleeper {sleeper};
    KeyTexts lang;

    CameraRefreshTest()
    {
        ProxyHost = "proxy.local";
        ProxyPort = 3128;
        // This order gives the column numbers used in the tests: name 0, address 1, location 2 and
        // status 3.
        const char* keys[] = {"SysName", "SysIPAddress", "SysLocation", "SysStatus"};
        for (const char* key : keys)
            ColumnTable[static_cast<std::size_t>(NumOfColumn++)].Key = key;
        // Tests replace or change a server after this point and expect its control to answer
        // accordingly, so the link is to the array element itself and not to a copy.
        for (int k = 0; k < 16; ++k)
            ActAsServer(cams.Fake(k), servers[static_cast<std::size_t>(k)]);
    }

    // The list's row icons as the main window saw them, in order.
    std::vector<std::string> IconEvents() const
    {
        std::vector<std::string> icons;
        // An entry reads SetRowIcon(row,icon). In the expected lists below, icon 0 is disabled, 1
        // enabled, 2 broken and 3 recording.
        for (const std::string& e : main.log) {
            if (e.rfind("SetRowIcon", 0) == 0)
                icons.push_back(e);
        }
        return icons;
    }
};

TEST_F(CameraRefreshTest, AnsweringServerFillsTheRecordAndPlays)
{
    // Row 0 is tied to control 5, so mixing up row and control number would show: the record is
    // read at 0, the control and server at 5.
    AddCamera(5, "127.0.0.1:18080");
    FakeGif89a& cam = cams.Fake(5);
    UpdateCamInfo(0);

    EXPECT_EQ(CamText(0, SysRealTimeData), "2003-6-17  9:5:3");
    EXPECT_EQ(CamText(0, DevFWVersion), "4.12");
    EXPECT_EQ(CamText(0, DevHWVersion), "B1");
    EXPECT_EQ(CamText(0, DevROMVersion), "R7");
    EXPECT_EQ(CamText(0, SysName), "Front Door");
    EXPECT_EQ(CamText(0, DevServerModel), "KS-400");
    EXPECT_EQ(CamText(0, SysGetImagePort), "8481");
    EXPECT_EQ(CamText(0, SysMACAddress), "0.17.34.51.68.85");
    EXPECT_EQ(CamText(0, SysLocation), "Gate");
    EXPECT_EQ(CamText(0, CtrlEnable), "1");

    EXPECT_EQ(cam.Value("ServerAddress"), "127.0.0.1:18080");
    EXPECT_EQ(cam.Value("ProxyServer"), "proxy.local");
    EXPECT_EQ(cam.Value("ProxyServerPort"), "3128");
    EXPECT_EQ(cam.Value("ServerMACAddress"), "0.17.34.51.68.85")
        << "the control gets the MAC the server reported";
    EXPECT_EQ(cam.Value("Rotation"), "180");
    EXPECT_EQ(cam.Value("LoginUserName"), "operator");
    EXPECT_EQ(cam.Value("LoginStoredPassword"), "stored-digest");
    EXPECT_EQ(cam.Value("LoginPlainPassword"), "s3cret");
    EXPECT_EQ(servers[5].playState, 1);

    EXPECT_EQ(main.rowIcons[0], IconEnabled);
    EXPECT_EQ((main.cells[{0, 0}]), "Front Door");
    EXPECT_EQ((main.cells[{0, 2}]), "Gate");
    EXPECT_EQ((main.cells[{0, 3}]), "General:str_CamStatus_Enable");
    // Absence is tested with count(), because reading the cell with [] would create it.
    EXPECT_FALSE(main.cells.count({0, 1})) << "the address column is not touched";
    EXPECT_EQ(main.toolChecked["ID_CameraEnable"], 1);
    EXPECT_EQ(sleeper.Waits(), std::vector<int> {1000});
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(CameraRefreshTest, ServerNameStaysPlainTextInTheList)
{
    AddCamera(0, "127.0.0.1:18080");
    // Path separators and dots in a name reported by the server must reach both the record and the
    // list unchanged.
    servers[0].name = "../../etc\\evil";
    UpdateCamInfo(0);
    EXPECT_EQ(CamText(0, SysName), "../../etc\\evil");
    EXPECT_EQ((main.cells[{0, 0}]), "../../etc\\evil");
}

TEST_F(CameraRefreshTest, EndStateFollowsCtrlEnable)
{
    // Each case starts from one CtrlEnable value and gives the row's end state. A broken camera
    // (2) that answers becomes 1 and plays, while 0 stays off. A data rate of 0 changes only the
    // status text: the icon is still enabled and the camera plays. An unknown value such as 3
    // leaves the row alone.
    struct Case {
        const char* name;
        int ctrlEnable;
        double dataRate;
        bool initialising;
        int icon;            // -1: not set
        const char* status;  // nullptr: not set
        int toolState;       // -1: not set
        bool plays;
        const char* enableAfter;
    } cases[] = {
        {"disabled", 0, 12, false, IconDisabled, "General:str_CamStatus_Disable", 0, false, "0"},
        {"enabled_with_data", 1, 12, false, IconEnabled, "General:str_CamStatus_Enable", 1, true,
            "1"},
        {"enabled_without_data", 1, 0, false, IconEnabled, "General:str_CamStatus_NoData", 1, true,
            "1"},
        {"broken_comes_back", 2, 12, false, IconEnabled, "General:str_CamStatus_Enable", 1, true,
            "1"},
        {"initialising_leaves_tool", 1, 12, true, IconEnabled, "General:str_CamStatus_Enable", -1,
            true, "1"},
        {"unknown_state_untouched", 3, 12, false, -1, nullptr, -1, false, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With the count back at 0, AddCamera can fill row 0 again for the next case.
        NumOfCamera = 0;
        // The maps are emptied because the checks for "not set" would otherwise find entries of
        // the case before.
        main.rowIcons.clear();
        main.cells.clear();
        main.toolChecked.clear();
        main.initialising = c.initialising;
        servers[0] = FakeServer {};
        servers[0].dataRate = c.dataRate;
        AddCamera(0, "127.0.0.1:1", c.ctrlEnable);
        UpdateCamInfo(0);
        if (c.icon >= 0)
            EXPECT_EQ(main.rowIcons.at(0), c.icon);
        else
            EXPECT_FALSE(main.rowIcons.count(0));
        if (c.status)
            EXPECT_EQ((main.cells[{0, 3}]), c.status);
        else
            EXPECT_FALSE(main.cells.count({0, 3}));
        if (c.toolState >= 0)
            EXPECT_EQ(main.toolChecked.at("ID_CameraEnable"), c.toolState);
        else
            EXPECT_FALSE(main.toolChecked.count("ID_CameraEnable"));
        EXPECT_EQ(servers[0].playState == 1, c.plays);
        EXPECT_EQ(CamText(0, CtrlEnable), c.enableAfter);
        // Logged in with the reported administrator account, played or not.
        EXPECT_EQ(cams.Fake(0).Value("LoginPlainPassword"), "s3cret");
    }
}

TEST_F(CameraRefreshTest, AbsentServerRetryThenCancelLeavesItBroken)
{
    AddCamera(0, "127.0.0.1:9");
    // The single false serves both probes, the first one and the one after Retry.
    servers[0].probeAnswers = {false};
    boxes.SetNextAnswers({vbRetry, vbCancel});
    UpdateCamInfo(0);

    // This is an ASSERT because the lines below index into the list of shown boxes.
    ASSERT_EQ(boxes.Shown().size(), 2u);
    // The fake language texts appear as Section:key, so the prompt shows which texts were used:
    // the address comes first, then two messages, joined by line breaks.
    EXPECT_EQ(boxes.Shown()[0].prompt,
        "127.0.0.1:9\r\nfrmMain:str_frmMain_Msg10\r\nfrmMain:str_frmMain_Msg13");
    EXPECT_EQ(boxes.Shown()[0].buttons, vbExclamation | vbRetryCancel);
    EXPECT_EQ(boxes.Shown()[0].title, "Kestrum");
    EXPECT_EQ(boxes.Unanswered(), 0);
    EXPECT_EQ(servers[0].probes, 2);
    EXPECT_EQ(pending.count, 2) << "messages run before each probe";
    EXPECT_EQ(CamText(0, CtrlEnable), "2");
    EXPECT_EQ(main.rowIcons[0], IconBroken);
    EXPECT_EQ((main.cells[{0, 3}]), "General:str_CamStatus_Broken");
    EXPECT_EQ(servers[0].playState, 0);
    EXPECT_EQ(CamText(0, SysName), "old name") << "device information stays as it was";
    // The wait of 1000 belongs to a refresh that reaches its server, so a cancelled one asks for
    // none.
    EXPECT_TRUE(sleeper.Waits().empty());
    EXPECT_FALSE(main.toolChecked.count("ID_CameraEnable"));
}

TEST_F(CameraRefreshTest, ServerThatComesBackOnRetryIsEnabledAgain)
{
    AddCamera(0, "127.0.0.1:9");
    servers[0].probeAnswers = {false, true};
    boxes.SetNextAnswer(vbRetry);
    UpdateCamInfo(0);

    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(CamText(0, CtrlEnable), "1");
    // The row passes through the broken icon (2) before it gets the enabled one (1). The end state
    // alone would not show that the outage was displayed.
    EXPECT_EQ(IconEvents(), (std::vector<std::string> {"SetRowIcon(0,2)", "SetRowIcon(0,1)"}));
    EXPECT_EQ((main.cells[{0, 3}]), "General:str_CamStatus_Enable");
    EXPECT_EQ(servers[0].playState, 1);
    EXPECT_EQ(CamText(0, SysName), "Front Door");
    EXPECT_EQ(sleeper.Waits(), std::vector<int> {1000});
}

// A camera whose server was away comes back as the operator left it: one
// switched off is refreshed but stays off, also after Retry; while it is not
// reached a saved profile keeps it off.
TEST_F(CameraRefreshTest, ServerBackAfterAnOutageLeavesTheSwitchAsItWas)
{
    // The switch has to survive the outage. A camera that was off goes from 0 to 2 and back to 0,
    // one that was on from 1 to 2 and back to 1, although the record reads 2 for both in between.
    struct Case {
        const char* name;
        int enable;
        int answer;  // at the Retry/Cancel box
        const char* enableAfter;
        bool plays;
    } cases[] = {
        {"off_back_on_retry", 0, vbRetry, "0", false},
        {"off_back_at_the_next_refresh", 0, vbCancel, "0", false},
        {"on_back_at_the_next_refresh", 1, vbCancel, "1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NumOfCamera = 0;
        main.rowIcons.clear();
        main.cells.clear();
        servers[0] = FakeServer {};
        AddCamera(0, "127.0.0.1:9", c.enable);
        // For Retry this gives false, then true, so the second probe succeeds. For Cancel the
        // second answer is false too, but no further probe follows in that refresh.
        servers[0].probeAnswers = {false, c.answer == vbRetry};
        boxes.SetNextAnswer(c.answer);
        UpdateCamInfo(0);
        if (c.answer == vbCancel) {
            EXPECT_EQ(CamText(0, CtrlEnable), "2");
            EXPECT_EQ(main.rowIcons[0], IconBroken);
            // The saved value differs from the record here: the record says 2 in both cases, but a
            // camera that was off is saved as 0. Saving the plain 2 would lose the operator's
            // choice.
            EXPECT_EQ(ProfileValue(CamTable[0], CtrlEnable).toText(), c.enable == 0 ? "0" : "2")
                << "saved while not reached";
            // The server answers again, and the second refresh must find the earlier switch
            // position without any help from the test.
            servers[0].probeAnswers = {true};
            UpdateCamInfo(0);
        }
        EXPECT_EQ(CamText(0, CtrlEnable), c.enableAfter);
        EXPECT_EQ(servers[0].playState == 1, c.plays);
        EXPECT_EQ(main.rowIcons[0], c.plays ? IconEnabled : IconDisabled);
        EXPECT_EQ((main.cells[{0, 3}]),
            c.plays ? "General:str_CamStatus_Enable" : "General:str_CamStatus_Disable");
        EXPECT_EQ(CamText(0, SysName), "Front Door") << "refreshed all the same";
        EXPECT_EQ(ProfileValue(CamTable[0], CtrlEnable).toText(), c.enableAfter);
    }
    EXPECT_EQ(boxes.Unanswered(), 0);
}

// Only the camera's own server refreshes its record. A record that knows its
// server's MAC address and finds another device at its address keeps its
// MAC and its values, and the camera is not reached; one that has not
// learnt its MAC yet takes the server there.
TEST_F(CameraRefreshTest, AnotherDeviceAtTheAddressIsNotTheCamera)
{
    const std::string own = "0.17.34.51.68.85";  // the fake server's
    // An empty MAC address and one of all zeros both count as not learnt, so the record takes the
    // server's. Only a learnt address that differs makes the refresh turn the device away.
    struct Case {
        const char* name;
        const char* recordMac;
        bool isTheCamera;
    } cases[] = {
        {"mac_not_learnt", "0.0.0.0.0.0", true},
        {"mac_never_set", "", true},
        {"own_mac", "0.17.34.51.68.85", true},
        {"another_mac", "0.1.2.3.4.5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NumOfCamera = 0;
        main.rowIcons.clear();
        main.cells.clear();
        boxes.ClearShown();
        cams.Fake(0).ClearCalls();
        servers[0] = FakeServer {};
        AddCamera(0, "127.0.0.1:9");
        SetCamText(0, SysMACAddress, c.recordMac);
        SetCamText(0, DevFWVersion, "old firmware");
        // Cancel is prepared in each case, but only the case with another device shows a box that
        // uses it.
        boxes.SetNextAnswer(vbCancel);
        UpdateCamInfo(0);
        if (c.isTheCamera) {
            EXPECT_TRUE(boxes.Shown().empty());
            EXPECT_EQ(CamText(0, SysMACAddress), own);
            EXPECT_EQ(CamText(0, SysName), "Front Door");
            EXPECT_EQ(servers[0].playState, 1);
            EXPECT_EQ(CamText(0, CtrlEnable), "1");
            continue;
        }
        ASSERT_EQ(boxes.Shown().size(), 1u);
        // The middle text differs from the one for an absent server, so the operator can tell a
        // wrong device from no answer.
        EXPECT_EQ(boxes.Shown()[0].prompt,
            "127.0.0.1:9\r\nGeneral:str_Msg3\r\nfrmMain:str_frmMain_Msg13");
        EXPECT_EQ(boxes.Shown()[0].buttons, vbExclamation | vbRetryCancel);
        EXPECT_EQ(CamText(0, SysMACAddress), c.recordMac);
        EXPECT_EQ(CamText(0, SysName), "old name");
        EXPECT_EQ(CamText(0, DevFWVersion), "old firmware");
        EXPECT_EQ(CamText(0, CtrlEnable), "2");
        EXPECT_EQ(main.rowIcons[0], IconBroken);
        EXPECT_EQ((main.cells[{0, 3}]), "General:str_CamStatus_Broken");
        EXPECT_EQ(servers[0].playState, 0);
        // The MAC address alone decides, before the configuration is read. Asking first could mix
        // the other device's values into this record.
        EXPECT_EQ(cams.Fake(0).Count("GetConfig"), 0) << "nothing asked of the other device";
        EXPECT_EQ(cams.Fake(0).Count("LoginPlainPassword"), 0);
    }
}

TEST_F(CameraRefreshTest, RecordingCameraIsLeftAlone)
{
    AddCamera(0, "127.0.0.1:1");
    servers[0].playState = 2;
    UpdateCamInfo(0);
    EXPECT_EQ(LastPlayState, 2);
    // The log holds exactly one call, the reading of the play state. The refresh must leave before
    // it probes or sets anything, or it could disturb the recording.
    EXPECT_EQ(cams.Log(), std::vector<std::string> {"cam(0).PlayState"});
    EXPECT_EQ(CamText(0, SysName), "old name");
    EXPECT_TRUE(sleeper.Waits().empty());
}

// Refresh of all cameras marks every row "disabled" before it connects them;
// a recording camera, which it does not touch, ends with the recording icon.
TEST_F(CameraRefreshTest, RefreshAllShowsARecordingCameraAsRecording)
{
    AddCamera(2, "127.0.0.1:1");
    AddCamera(4, "127.0.0.1:2");
    servers[4].playState = 2;
    RefreshAllCameras();
    // Both rows first get icon 0. Then row 0, on control 2, gets 1, and row 1, on control 4, gets
    // 3.
    EXPECT_EQ(IconEvents(),
        (std::vector<std::string> {
            "SetRowIcon(0,0)", "SetRowIcon(1,0)", "SetRowIcon(0,1)", "SetRowIcon(1,3)"}));
    EXPECT_EQ(main.rowIcons[1], IconRecording);
    EXPECT_EQ(servers[4].playState, 2) << "the recording goes on";
}

TEST_F(CameraRefreshTest, UnreadableClockKeepsTheOldTime)
{
    AddCamera(0, "127.0.0.1:1");
    // An unreadable clock is not treated as a failure of the server: the old time text stays and
    // the rest of the record is still filled.
    servers[0].clockReadable = false;
    UpdateCamInfo(0);
    EXPECT_EQ(CamText(0, SysRealTimeData), "never read");
    EXPECT_EQ(CamText(0, SysName), "Front Door");
}

TEST_F(CameraRefreshTest, RotationOutsideTheWholeNumberRangeIsAnOverflow)
{
    // The error ends the refresh and goes to the caller, before any play.
    for (const char* angle : {"1e12", "-3000000000"}) {
        SCOPED_TRACE(angle);
        NumOfCamera = 0;
        // The control's calls are cleared for each angle, since the check below counts settings of
        // Rotation.
        cams.Fake(0).ClearCalls();
        servers[0] = FakeServer {};
        AddCamera(0, "127.0.0.1:1");
        // A 32-bit whole number runs from -2147483648 to 2147483647, so 1e12 is above the range
        // and -3000000000 below it.
        SetCamText(0, RotateAngle, angle);
        try {
            UpdateCamInfo(0);
            // This is reached only when the refresh returns normally, which would mean that the
            // overflow was swallowed.
            ADD_FAILURE() << "no error";
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.Number(), rt::kErrOverflow);
        }
        EXPECT_EQ(cams.Fake(0).Count("Rotation"), 0) << "the control keeps its rotation";
        EXPECT_EQ(servers[0].playState, 0);
    }
}

TEST_F(CameraRefreshTest, ProxySwitchIsReadBackFromTheControl)
{
    AddCamera(0, "127.0.0.1:1");
    // The program asks for the proxy (-1), but the control does not accept it. The flag must end
    // as 0, the control's state and not the wish.
    ProxyFlag = -1;
    servers[0].proxyAccepted = false;
    UpdateCamInfo(0);
    EXPECT_EQ(ProxyFlag, 0);
}

TEST_F(CameraRefreshTest, RefreshAllRunsEveryCameraAndClearsTheBusyFlag)
{
    AddCamera(3, "127.0.0.1:1");
    AddCamera(7, "127.0.0.1:2");
    servers[7].probeAnswers = {false};
    boxes.SetNextAnswer(vbCancel);
    CommandBusy = -1;
    RefreshAllCameras();

    EXPECT_EQ(main.selectedRow, 0);
    // Both rows are marked disabled first. Row 0 then becomes enabled (1) and row 1, whose probe
    // fails, broken (2), so one absent server does not keep the others from being refreshed.
    EXPECT_EQ(IconEvents(),
        (std::vector<std::string> {
            "SetRowIcon(0,0)", "SetRowIcon(1,0)", "SetRowIcon(0,1)", "SetRowIcon(1,2)"}));
    EXPECT_EQ(boxes.Shown().size(), 1u) << "only the absent server asks";
    EXPECT_EQ(main.log.front(), "timer1 off");
    EXPECT_EQ(main.log[1], "hourglass");
    // The closing steps mirror the opening ones: the pointer is restored first and the timer is
    // switched on last.
    EXPECT_EQ(main.log[main.log.size() - 2], "default pointer");
    EXPECT_EQ(main.log.back(), "timer1 on");
    EXPECT_EQ(CommandBusy, 0);
}

TEST_F(CameraRefreshTest, RefreshAllWithoutCamerasOnlyTogglesTheWindowState)
{
    CommandBusy = -1;
    RefreshAllCameras();
    // With no rows there is nothing to select, so the selection stays at -1, but the timer, the
    // pointer and the busy flag are still handled.
    EXPECT_EQ(main.selectedRow, -1);
    EXPECT_EQ(main.log,
        (std::vector<std::string> {"timer1 off", "hourglass", "default pointer", "timer1 on"}));
    EXPECT_EQ(CommandBusy, 0);
}

}  // namespace
