// The dispatcher over its keys, the selected row and the camera's state.

#include "app/program/CamAccess.h"
#include "tests/app/mainwindow/CommandFakes.h"
#include "platform/runtime/Clock.h"

#include <algorithm>

namespace kestrum::test {
namespace {

// Stands in for the main window behind the dispatcher. Commands are written to the shared log as
// text with their arguments, while plain state such as the status text or the list count sits in
// fields that a test sets or reads.
struct FakeDispatcherHost : IDispatcherHost {
    explicit FakeDispatcherHost(Log& l) : log(l) { }
    Log& log;
    bool columnsCancelled = false;
    bool startSucceeds = true;
    std::string failOn;  // a call that raises a run-time error
    std::string statusText = "old notice";
    int listCount = 1;

    // The entry is logged before the throw, so a failing call still shows in the log. The text in
    // failOn has to match the whole entry, arguments included, for example
    // "CmdCameraCaptureVideoStop(0)".
    void Call(const std::string& what)
    {
        log.push_back(what);
        if (what == failOn)
            throw RunError(91, "Object variable not set");
    }
    void FileNew() override { Call("FileNew"); }
    void FileOpen() override { Call("FileOpen"); }
    void FileSave() override { Call("FileSave"); }
    void FileSaveAs() override { Call("FileSaveAs"); }
    bool dirty = false;
    bool ConfigDirty() override { return dirty; }
    // Logs the request and leaves dirty alone, so ConfigDirty keeps answering what the test set,
    // even after a save.
    void SetConfigDirty(bool d) override
    {
        Call(std::string("SetConfigDirty(") + (d ? "1" : "0") + ")");
    }
    void UnloadMainWindow() override { Call("UnloadMainWindow"); }
    void HideMainWindow() override { Call("HideMainWindow"); }
    void SetToolbarBandVisible(bool v) override
    {
        Call(std::string("ToolbarBand ") + (v ? "shown" : "hidden"));
    }
    void SetStatusBarVisible(bool v) override
    {
        Call(std::string("StatusBar ") + (v ? "shown" : "hidden"));
    }
    // Kept out of the log, so the expected sequences don't list it; tests compare statusText
    // instead.
    void SetStatusText(const std::string& t) override { statusText = t; }
    void Resize() override { Call("Resize"); }
    void PopupCameraMenu() override { Call("PopupCameraMenu"); }
    int ListCount() override { return listCount; }
    void BuildCameraList(std::int16_t b) override
    {
        Call("BuildCameraList(" + std::to_string(b) + ")");
    }
    void UpdateToolbarState() override { Call("UpdateToolbarState"); }
    void ShowHelpContents() override { Call("ShowHelpContents"); }
    // True means the dialog was cancelled, and the list is then not rebuilt.
    bool ShowColumns() override
    {
        Call("ShowColumns");
        return columnsCancelled;
    }
    void ShowOptions() override { Call("ShowOptions"); }
    void ShowAbout() override { Call("ShowAbout"); }
    void RefreshAllCameras() override
    {
        // The busy flag is written into the entry because it is back at 0 once the click returns;
        // this is how a test sees that it was -1 during the command.
        Call("RefreshAllCameras busy=" + std::to_string(CommandBusy));
    }
    void AddCamera() override { Call("AddCamera"); }
    void DeleteCamera(std::int16_t& row) override
    {
        Call("DeleteCamera(" + std::to_string(row) + ")");
    }
    void CmdCameraProperty() override { Call("CmdCameraProperty"); }
    void CmdCameraCaptureVideoStart(std::int16_t& row, std::int32_t& mode) override
    {
        Call("CmdCameraCaptureVideoStart(" + std::to_string(row) + "," + std::to_string(mode) +
            ") busy=" + std::to_string(CommandBusy));
    }
    // Answers for the start command just run. It isn't logged, so the expected sequences show no
    // trace of the question.
    bool Succeeded() override { return startSucceeds; }
    void CmdCameraCaptureVideoStop(std::int16_t& row) override
    {
        Call("CmdCameraCaptureVideoStop(" + std::to_string(row) + ")");
    }
    void CmdCameraCaptureFrameSingleFrame(std::int16_t& row) override
    {
        Call("CmdCameraCaptureFrameSingleFrame(" + std::to_string(row) + ")");
    }
    void SetViewMode(std::int32_t m) override { Call("SetViewMode(" + std::to_string(m) + ")"); }
    void SetPage(std::int16_t p) override { Call("SetPage(" + std::to_string(p) + ")"); }
    void ShowCameraView() override { Call("ShowCameraView"); }
    void HideCameraView() override { Call("HideCameraView"); }
    void SetCameraViewToolChecked(const std::string& key, int c) override
    {
        Call("ViewTool " + key + "=" + std::to_string(c));
    }
};

// Adds up the requested milliseconds instead of waiting, so the tests run at once and can still
// check the pause.
struct NoSleep : rt::ISleeper {
    int slept = 0;
    void Sleep(int ms) override { slept += ms; }
};

class CommandDispatcherTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        auto lang = std::make_shared<FakeSettingsFile>();
        // Each text is its own key without the leading "str_", so "str_CamStatus_Broken" reads
        // "CamStatus_Broken" and "str_Msg2" reads "Msg2". Expected cells and prompts can then be
        // spelled out without a real language file.
        for (const char* key : {"str_CamStatus_Enable", "str_CamStatus_NoData",
                 "str_CamStatus_Disable", "str_CamStatus_Broken", "str_Msg2"})
            lang->EntryCreateOrReplace("General", key, CamValue(std::string(key).substr(4)), {});
        lang->EntryCreateOrReplace("frmMain", "str_frmMain_Msg14", CamValue("no cameras"), {});
        LanguageTable = lang;
        // SysStatus sits at index 1, which is why the enable test looks for the status text in
        // cell (0, 1).
        NumOfColumn = 3;
        ColumnTable[0].Key = "SysName";
        ColumnTable[1].Key = "SysStatus";
        ColumnTable[2].Key = "SysIPAddress";
        ProxyFlag = 1;
        ProxyHost = "proxy.example";
        ProxyPort = 40000;
        // A row that no case selects, so a command that sets the active camera is told apart from
        // one that leaves it.
        ActiveCamera = 5;
        // Starts armed, so that switching an output off shows as a change to 0.
        Trigger1Armed.fill(-1);
        Trigger2Armed.fill(-1);
    }

    // One camera in row 0 driven by cam(3), as after a deletion.
    void OneCamera(std::int16_t enable, std::int32_t playState = 1)
    {
        NumOfCamera = 1;
        // The control's index differs from the row on purpose: a call that mixed up row 0 and
        // control 3 would show in the log, as in "Trigger1Output=0(3)".
        CamProp(0, CtrlIndex) = CamValue(std::int16_t {3});
        CamProp(0, CtrlEnable) = CamValue(enable);
        CamProp(0, SysIPAddress) = CamValue("127.0.0.1:8080");
        CamProp(0, LoginUser) = CamValue("viewer");
        CamProp(0, LoginPassword) = CamValue("stored-ha1");
        cams.cam[3].playState = playState;
        // Play state 2 stands for a recording camera, and the two fields have to agree.
        cams.cam[3].recording = playState == 2;
        // One row with icon 1. Assigning the whole vector also drops what an earlier case left
        // there.
        explorer.icons = {1};
    }

    void Click(const std::string& key, int sel, int checked = 0)
    {
        // The row is set first because the dispatcher takes the selection from the explorer. The
        // checked argument is the state the tool has after the click has turned it over.
        explorer.selected = sel;
        dispatcher.tbr_ToolClick(key, checked);
    }

    // Declared first because the fakes below hold references or a pointer to it. Members are built
    // in this order and destroyed in reverse, so the dispatcher goes first and the guards put back
    // the earlier window and pointer service while timers and log still exist.
    Log log;
    FakeDispatcherHost host {log};
    FakeExplorer explorer {log};
    FakeTools tools;
    FakeTimers timers {log};
    FakeCams cams {&log};
    NoSleep sleeper;
    rt::ScopedSleeper scopedSleeper {sleeper};
    GuardedSwitches switches {timers, log};
    // The same tools object is passed twice, once for setting tool states and once for reading
    // them, so a check the dispatcher sets is also the one it reads back.
    CommandDispatcher dispatcher {{host, explorer, tools, tools}};
};

TEST_F(CommandDispatcherTest, KeysReachTheirCommands)
{
    struct Case {
        const char* key;
        int sel;
        int cameras;  // 0 or one camera (live, enabled) in row 0
        Log expected;
    };
    // The logs are compared whole, so order counts. Dialogs and file commands run between "timer1
    // off" and "timer1 on". A lower-case key matches no command and merely updates the toolbar.
    // Exit ends with the unload, and the two video commands end without a toolbar update. Refresh
    // does nothing with no cameras. Saving marks the configuration dirty first and clears the mark
    // afterwards.
    const Case cases[] = {
        {"ID_FileNew", -1, 0, {"timer1 off", "FileNew", "timer1 on", "UpdateToolbarState"}},
        {"ID_FileOpen", -1, 0, {"timer1 off", "FileOpen", "timer1 on", "UpdateToolbarState"}},
        {"ID_FileSave", -1, 0,
            {"SetConfigDirty(1)", "timer1 off", "FileSave", "timer1 on", "SetConfigDirty(0)",
                "UpdateToolbarState"}},
        {"ID_FileSaveAs", -1, 0, {"timer1 off", "FileSaveAs", "timer1 on", "UpdateToolbarState"}},
        {"ID_FileExit", -1, 0, {"UnloadMainWindow"}},
        {"id_filenew", -1, 0, {"UpdateToolbarState"}},
        {"ID_Camera", 0, 1, {"UpdateToolbarState"}},
        {"ID_CameraCaptureVideoPause", 0, 1, {"UpdateToolbarState"}},
        {"ID_ViewList", -1, 0, {"HideCameraView", "UpdateToolbarState"}},
        {"ID_ToolsOptions", -1, 0,
            {"timer1 off", "ShowOptions", "timer1 on", "UpdateToolbarState"}},
        {"ID_HelpAbout", -1, 0, {"timer1 off", "ShowAbout", "timer1 on", "UpdateToolbarState"}},
        {"ID_HelpContents", -1, 0, {"ShowHelpContents", "UpdateToolbarState"}},
        {"ID_ViewColumns", -1, 0,
            {"timer1 off", "ShowColumns", "timer1 on", "ClearItems", "ClearColumns",
                "BuildCameraList(0)", "Refresh", "UpdateToolbarState"}},
        {"ID_ViewRefresh", -1, 0, {}},
        {"ID_ViewRefresh", -1, 1,
            {"timer1 off", "RefreshAllCameras busy=-1", "timer1 on", "UpdateToolbarState"}},
        {"ID_CameraAddCamera", -1, 0,
            {"timer1 off", "AddCamera", "timer1 on", "UpdateToolbarState"}},
        {"ID_CameraDelete", 0, 1,
            {"timer1 off", "DeleteCamera(0)", "timer1 on", "UpdateToolbarState"}},
        {"ID_CameraProperty", 0, 1,
            {"timer1 off", "CmdCameraProperty", "timer1 on", "UpdateToolbarState"}},
        {"ID_CameraCaptureVideoStop", 0, 1,
            {"Hourglass", "timer1 off", "CmdCameraCaptureVideoStop(0)", "Default pointer",
                "timer1 on"}},
        {"ID_CameraCaptureVideoStart", 0, 1,
            {"Hourglass", "CmdCameraCaptureVideoStart(0,0) busy=-1", "timer1 off",
                "Default pointer", "timer1 on"}},
        {"ID_Trigger1OFF", 0, 1, {"Trigger1Output=0(3)", "UpdateToolbarState"}},
        {"ID_Trigger2OFF", 0, 1, {"Trigger2Output=0(3)", "UpdateToolbarState"}},
    };
    // These commands need a row. With a camera present but none selected they return early,
    // without even the closing toolbar update.
    for (const char* key : {"ID_CameraDelete", "ID_CameraProperty", "ID_CameraEnable",
             "ID_CameraCaptureFrameSingleFrame", "ID_CameraCaptureVideoStart",
             "ID_CameraCaptureVideoStop", "ID_EnableMotion", "ID_Trigger1OFF", "ID_Trigger2OFF"}) {
        SCOPED_TRACE(std::string("no row selected: ") + key);
        OneCamera(1);
        log.clear();
        Click(key, -1, 1);
        // The message is built just when the check fails, and the log then has an entry, so
        // front() never meets an empty log.
        EXPECT_TRUE(log.empty()) << log.front();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " sel " + std::to_string(c.sel) + " cameras " +
            std::to_string(c.cameras));
        // Cleared first, as the loop above and earlier cases leave a camera in the table.
        NumOfCamera = 0;
        if (c.cameras)
            OneCamera(1);
        log.clear();
        host.statusText = "old notice";
        Click(c.key, c.sel);
        EXPECT_EQ(log, c.expected);
        // The old notice goes on every accepted click, including a refresh that finds no cameras
        // and logs nothing.
        EXPECT_EQ(host.statusText, "");
        EXPECT_EQ(CommandBusy, 0);
    }
}

// The flag that Save forces is dropped again when the save did not write
// (the fake's FileSave writes nothing); a changed profile stays changed.
TEST_F(CommandDispatcherTest, SaveThatDidNotWriteLeavesTheFlagAsItWas)
{
    // The profile was changed before the save, so no SetConfigDirty(0) may follow FileSave. With
    // dirty false, the same click in the key table does end with it.
    host.dirty = true;
    Click("ID_FileSave", -1);
    EXPECT_EQ(log,
        (Log {"SetConfigDirty(1)", "timer1 off", "FileSave", "timer1 on", "UpdateToolbarState"}));
}

TEST_F(CommandDispatcherTest, ViewCommandsHandTheScreenToTheCameraView)
{
    struct Case {
        const char* key;
        int sel;
        int cameras;
        std::int16_t activeCamera;
        Log expected;
    };
    // The single view shows the selected row as its page, and row 0 when nothing is selected; it
    // switches timer1 on again. The views of 4 and 16 cameras leave timer1 off and take the
    // selection as it is, so no selection gives an active camera of -1. With no cameras the screen
    // isn't handed over and ActiveCamera stays 5.
    const Case cases[] = {
        {"ID_View1Camera", -1, 2, 0,
            {"HideMainWindow", "timer1 off", "SetViewMode(0)", "SetPage(0)", "ShowCameraView",
                "ViewTool ID_View1Camera=1", "timer1 on", "UpdateToolbarState"}},
        {"ID_View1Camera", 1, 2, 1,
            {"HideMainWindow", "timer1 off", "SetViewMode(0)", "SetPage(1)", "ShowCameraView",
                "ViewTool ID_View1Camera=1", "timer1 on", "UpdateToolbarState"}},
        {"ID_View4Cameras", -1, 2, -1,
            {"HideMainWindow", "timer1 off", "SetViewMode(1)", "SetPage(0)", "ShowCameraView",
                "ViewTool ID_View4Cameras=1", "UpdateToolbarState"}},
        {"ID_View16Cameras", 1, 2, 1,
            {"HideMainWindow", "timer1 off", "SetViewMode(3)", "SetPage(0)", "ShowCameraView",
                "ViewTool ID_View16Cameras=1", "UpdateToolbarState"}},
        {"ID_View9Cameras", -1, 0, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " sel " + std::to_string(c.sel));
        // Just the count is set; the cases need no camera properties.
        NumOfCamera = static_cast<std::int16_t>(c.cameras);
        ActiveCamera = 5;
        log.clear();
        // Emptied for each case, so that the single box expected below belongs to this click.
        boxes.ClearShown();
        tools.checked.clear();
        Click(c.key, c.sel);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(ActiveCamera, c.activeCamera);
        if (c.cameras == 0) {
            // An ASSERT, because the next lines index the first box and must not run on an empty
            // list.
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].prompt, "no cameras");
            EXPECT_EQ(boxes.Shown()[0].buttons, vbExclamation | vbOKOnly);
            // The clicked view tool did not take effect, so the check returns to the list.
            EXPECT_EQ(tools.checked["ID_ViewList"], 1);
        }
    }
}

TEST_F(CommandDispatcherTest, EnableCommandFollowsTheServersAnswer)
{
    struct Case {
        const char* name;
        std::int16_t enable;
        std::int32_t playState;
        int checked;
        // The probe is the first answer, and check counts when connectStatus is 1. With probe -1
        // and status 0, a check of 0 still enables the camera; with status 1 the same check makes
        // it broken. A probe of 0 ends as broken even with check at -1. For a camera already
        // enabled, both may be 0 and it stays enabled.
        std::int16_t probe, check;
        std::int32_t connectStatus;
        std::int32_t endState;  // -1: untouched and no refresh
        int icon;
        const char* cell;
    };
    const Case cases[] = {
        {"answers at once", 0, 0, 1, -1, 0, 0, 1, 1, "CamStatus_NoData"},
        {"answers after the connection check", 0, 0, 1, -1, -1, 1, 1, 1, "CamStatus_NoData"},
        {"fails the connection check", 0, 0, 1, -1, 0, 1, 2, 2, "CamStatus_Broken"},
        {"does not answer", 0, 0, 1, 0, -1, 0, 2, 2, "CamStatus_Broken"},
        {"already enabled", 1, 1, 1, 0, 0, 0, 1, 1, "CamStatus_NoData"},
        {"switched off", 1, 1, 0, -1, -1, 0, 0, 0, "CamStatus_Disable"},
        {"broken camera", 2, 0, 1, -1, -1, 0, -1, 1, nullptr},
        {"recording camera", 1, 2, 0, -1, -1, 0, -1, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneCamera(c.enable, c.playState);
        explorer.cells.clear();
        // Assigned into the existing object, since the dispatcher holds a reference to it. The
        // empty maps let the checks below tell an untouched tool from one set to false.
        tools = FakeTools();
        cams.probe = c.probe;
        cams.check = c.check;
        cams.connectStatus = c.connectStatus;
        log.clear();
        Click("ID_CameraEnable", 0, c.checked);

        // Broken and recording cameras refuse the click entirely: nothing is logged and the enable
        // state is as before.
        if (c.endState < 0) {
            EXPECT_TRUE(log.empty());
            EXPECT_EQ(CamLong(0, CtrlEnable), c.enable);
            continue;
        }
        EXPECT_EQ(CamLong(0, CtrlEnable), c.endState);
        // The type is checked apart from the number: the property has to go on holding a 16-bit
        // value.
        EXPECT_TRUE(CamProp(0, CtrlEnable).get<std::int16_t>() != nullptr);
        EXPECT_EQ(explorer.icons[0], c.icon);
        EXPECT_EQ(explorer.cells[std::make_pair(0, 1)], c.cell);
        // Only the status text is rewritten; the name column of the row gets no new cell.
        EXPECT_FALSE(explorer.cells.count(std::make_pair(0, 0)));
        // Playing starts exactly when the camera ends enabled, which includes the one that was
        // enabled already.
        const bool plays = std::find(log.begin(), log.end(), "Play(3)") != log.end();
        EXPECT_EQ(plays, c.endState == 1);
        // When the camera turns out broken, the single-frame tool is not set at all. Looking with
        // count keeps the map from creating the entry that operator[] would add.
        if (c.endState == 2)
            EXPECT_FALSE(tools.enabled.count("ID_CameraCaptureFrameSingleFrame"));
        else
            EXPECT_EQ(tools.enabled["ID_CameraCaptureFrameSingleFrame"], c.endState == 1);
        EXPECT_EQ(log.back(), "UpdateToolbarState");
        // The login goes to the control on every attempt to enable, whether or not the server
        // answers.
        if (c.checked == 1) {
            EXPECT_EQ(cams.cam[3].set["LoginUserName"], "viewer");
            EXPECT_EQ(cams.cam[3].set["LoginStoredPassword"], "stored-ha1");
        }
    }
}

TEST_F(CommandDispatcherTest, MotionToolSetsTheControlsActions)
{
    struct Case {
        std::int16_t actionMode;
        int checked;
        std::int32_t actions;
    };
    // With a detect mode of 7, action mode 2 passes all of it when the tool is checked, and 4 when
    // it is not. The cases with action modes 0 and 1 both give 0.
    for (const Case& c : {Case {2, 1, 7}, Case {2, 0, 4}, Case {0, 1, 0}, Case {1, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.actionMode) + "/" + std::to_string(c.checked));
        OneCamera(1);
        CamProp(0, RecordingActionMode) = CamValue(c.actionMode);
        CamProp(0, MotionDetectMode) = CamValue(std::int16_t {7});
        // Starts as the opposite of the clicked state, so the check below passes only if the click
        // wrote the property.
        CamProp(0, UseMotionDetect) = CamValue(static_cast<std::int16_t>(1 - c.checked));
        Click("ID_EnableMotion", 0, c.checked);
        EXPECT_EQ(CamLong(0, UseMotionDetect), c.checked);
        EXPECT_EQ(cams.cam[3].set["MotionActions"], std::to_string(c.actions));
    }
}

TEST_F(CommandDispatcherTest, RecordingCommandsSetTheProxyAndTheTools)
{
    OneCamera(1);
    // The control turns the proxy down, so the global flag has to change from 1 to 0 once it is
    // read back.
    cams.scratch.refuseProxy = true;
    Click("ID_CameraCaptureVideoStart", 0);
    EXPECT_EQ(cams.scratch.host, "proxy.example");
    EXPECT_EQ(cams.scratch.port, 40000);
    EXPECT_EQ(cams.scratch.address, "127.0.0.1:8080");
    EXPECT_EQ(ProxyFlag, 0);  // read back from the control
    // The pause went through the installed sleeper, so its length is known without waiting.
    EXPECT_EQ(sleeper.slept, 100);
    // Reading with at() throws if the command never set the tool, so false here means it was
    // really switched off.
    EXPECT_FALSE(tools.enabled.at("ID_CameraCaptureVideoStart"));
    EXPECT_FALSE(tools.enabled.at("ID_CameraDelete"));
    EXPECT_TRUE(tools.enabled.at("ID_CameraCaptureVideoStop"));
    EXPECT_EQ(CamLong(0, AVIStartMode), 0);

    host.startSucceeds = false;
    log.clear();
    Click("ID_CameraCaptureVideoStart", 0);
    // Boxes are not cleared after the first start, so a count of one also shows that the
    // successful start raised none.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].prompt, "Msg2");
    EXPECT_EQ(boxes.Shown()[0].buttons, vbExclamation | vbOKOnly);
    EXPECT_EQ(CommandBusy, 0);
    // A failed start still takes the hourglass away, and that is the last thing it does.
    EXPECT_EQ(log.back(), "Default pointer");

    // A camera that is not enabled starts nothing.
    OneCamera(0);
    log.clear();
    Click("ID_CameraCaptureVideoStart", 0);
    // The pointer changes and comes back, but neither the start call nor timer1 is reached.
    EXPECT_EQ(log, (Log {"Hourglass", "Default pointer"}));
}

TEST_F(CommandDispatcherTest, FailingCommandLeavesTheProgramResponsive)
{
    struct Case {
        const char* key;
        const char* failingCall;
    };
    // The texts with "busy=-1" match only while the flag is set, so these errors are known to
    // strike in the middle of a command.
    for (const Case& c : {Case {"ID_ViewRefresh", "RefreshAllCameras busy=-1"},
             Case {"ID_CameraCaptureVideoStart", "CmdCameraCaptureVideoStart(0,0) busy=-1"},
             Case {"ID_CameraCaptureVideoStop", "CmdCameraCaptureVideoStop(0)"},
             Case {"ID_ToolsOptions", "ShowOptions"}}) {
        SCOPED_TRACE(c.key);
        OneCamera(1);
        host.failOn = c.failingCall;
        log.clear();
        // The run-time error has to stay inside the dispatcher; if it came out of the click, the
        // test would fail here.
        Click(c.key, 0);
        EXPECT_EQ(CommandBusy, 0);
        EXPECT_TRUE(timers.on[MainTimer::timer1]);
        // Equal counts cover both kinds of command: those that show an hourglass must remove it,
        // and the options dialog shows none.
        EXPECT_EQ(std::count(log.begin(), log.end(), "Hourglass"),
            std::count(log.begin(), log.end(), "Default pointer"));
        // The error skips the rest of the command, the closing toolbar update included.
        EXPECT_EQ(std::count(log.begin(), log.end(), "UpdateToolbarState"), 0);

        host.failOn.clear();
        log.clear();
        // With the failure lifted, an ordinary command runs its full sequence, so no busy flag was
        // left to turn it away.
        Click("ID_FileNew", 0);
        EXPECT_EQ(log, (Log {"timer1 off", "FileNew", "timer1 on", "UpdateToolbarState"}));
    }
}

// The connection check of an enable raises: the hourglass it showed goes.
TEST_F(CommandDispatcherTest, FailingConnectionCheckTakesTheHourglassAway)
{
    OneCamera(0, 0);
    // Status 1 makes the enable go on to the connection check, where the error set up below is
    // raised.
    cams.connectStatus = 1;
    cams.Fake(3).Fail("CheckConnection", "Object variable not set");
    Click("ID_CameraEnable", 0, 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Hourglass"), 1);
    EXPECT_EQ(log.back(), "Default pointer");
    // Asks the pointer itself as well as the log, so the shown state and the last logged change
    // must agree.
    EXPECT_EQ(kui::MousePointer(), vbDefault);
    EXPECT_EQ(CommandBusy, 0);
}

TEST_F(CommandDispatcherTest, BusyFlagTurnsClicksAway)
{
    OneCamera(1);
    CommandBusy = -1;
    Click("ID_FileNew", 0);
    dispatcher.explorer_DblClick();
    EXPECT_TRUE(log.empty());
    // A click turned away does not clear the notice either, unlike an accepted one.
    EXPECT_EQ(host.statusText, "old notice");

    // The camera menu still opens while a command runs; the busy flag does not hold it back.
    dispatcher.explorer_RightClick();
    EXPECT_EQ(log, (Log {"timer1 off", "PopupCameraMenu", "timer1 on"}));
    // The flag is global, so the test hands it back at 0.
    CommandBusy = 0;
}

// A view tool clicked while a command runs has already taken the check from
// the list: the check goes back to the list the main window still shows.
TEST_F(CommandDispatcherTest, ViewToolTurnedAwayWhileBusyLeavesTheListChecked)
{
    OneCamera(1);
    for (const char* key : {"ID_View1Camera", "ID_View4Cameras", "ID_View9Cameras",
             "ID_View16Cameras", "ID_ViewList"}) {
        SCOPED_TRACE(key);
        // An empty map reads as 0, so a 1 found below was set by this click.
        tools.checked.clear();
        CommandBusy = -1;
        Click(key, 1);
        CommandBusy = 0;
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(tools.checked["ID_ViewList"], 1);
    }
}

// The toolbar and status bar tools clicked while a command runs have turned
// over; the bars stay as they are, and so must the tools' checks.
TEST_F(CommandDispatcherTest, BarToolTurnedAwayWhileBusyKeepsItsCheck)
{
    for (const char* key : {"ID_ViewToolbar", "ID_ViewStatusBar"}) {
        // Both directions are tried. A click that left the tool at 0 must be turned back to 1, and
        // one that left it at 1 back to 0.
        for (const int checkedByTheClick : {0, 1}) {
            SCOPED_TRACE(std::string(key) + " " + std::to_string(checkedByTheClick));
            tools.checked.clear();
            CommandBusy = -1;
            Click(key, -1, checkedByTheClick);
            CommandBusy = 0;
            EXPECT_TRUE(log.empty());
            EXPECT_EQ(tools.checked[key], 1 - checkedByTheClick);
        }
    }
}

TEST_F(CommandDispatcherTest, DoubleClickOpensPropertiesUnlessRecording)
{
    struct Case {
        const char* name;
        std::int16_t enable;
        std::int32_t playState;
        int sel;
        int listCount;
        bool opens;
    };
    // A selected row is not enough: with one camera in the table, row 1 is refused even if the
    // list claims two rows, and row 0 is refused when the list is empty. A broken camera does open
    // here.
    const Case cases[] = {
        {"live", 1, 1, 0, 1, true},
        {"broken", 2, 0, 0, 1, true},
        {"recording", 1, 2, 0, 1, false},
        {"no row", 1, 1, -1, 1, false},
        {"row past the table", 1, 1, 1, 2, false},
        {"empty list", 1, 1, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneCamera(c.enable, c.playState);
        host.listCount = c.listCount;
        explorer.selected = c.sel;
        log.clear();
        dispatcher.explorer_DblClick();
        // No toolbar update follows, as the double click does not go through the tool click.
        const Log opened {"timer1 off", "CmdCameraProperty", "timer1 on"};
        EXPECT_EQ(log, c.opens ? opened : Log {});
    }
}

TEST_F(CommandDispatcherTest, PropertyToolRefusesBrokenAndRecordingCameras)
{
    struct Case {
        std::int16_t enable;
        std::int32_t playState;
        bool opens;
    };
    // Stricter than the double click: a broken camera (2) is refused here, while one that is
    // switched off (0) opens.
    for (const Case& c :
        {Case {1, 1, true}, Case {0, 0, true}, Case {2, 0, false}, Case {1, 2, false}}) {
        SCOPED_TRACE(std::to_string(c.enable) + "/" + std::to_string(c.playState));
        OneCamera(c.enable, c.playState);
        log.clear();
        Click("ID_CameraProperty", 0);
        EXPECT_EQ(std::count(log.begin(), log.end(), "CmdCameraProperty"), c.opens ? 1 : 0);
        // The play state is noted even when the dialog is refused.
        EXPECT_EQ(dispatcher.LastPlayState, c.playState);
        EXPECT_EQ(log.back(), "UpdateToolbarState");
    }
}

TEST_F(CommandDispatcherTest, ToolbarAndStatusBarFollowTheirTools)
{
    Click("ID_ViewToolbar", -1, 0);
    Click("ID_ViewStatusBar", -1, 1);
    // Showing or hiding the status bar is followed by a resize, while the toolbar band needs none.
    EXPECT_EQ(log,
        (Log {"ToolbarBand hidden", "UpdateToolbarState", "StatusBar shown", "Resize",
            "UpdateToolbarState"}));
    log.clear();
    host.columnsCancelled = true;
    Click("ID_ViewColumns", -1);
    // After a cancelled dialog the list is neither cleared nor rebuilt.
    EXPECT_EQ(log, (Log {"timer1 off", "ShowColumns", "timer1 on", "UpdateToolbarState"}));
    log.clear();
    OneCamera(1);
    // A single frame is taken only while the enable tool is checked. The second click, with it
    // unchecked, adds nothing but the toolbar update.
    tools.checked["ID_CameraEnable"] = 1;
    Click("ID_CameraCaptureFrameSingleFrame", 0);
    tools.checked["ID_CameraEnable"] = 0;
    Click("ID_CameraCaptureFrameSingleFrame", 0);
    EXPECT_EQ(log,
        (Log {"timer1 off", "CmdCameraCaptureFrameSingleFrame(0)", "timer1 on",
            "UpdateToolbarState", "UpdateToolbarState"}));
    EXPECT_EQ(Trigger1Armed[0], -1);
    Click("ID_Trigger1OFF", 0);
    EXPECT_EQ(Trigger1Armed[0], 0);
    // Switching off output 1 disarms its own trigger and leaves the other one armed.
    EXPECT_EQ(Trigger2Armed[0], -1);
}

}  // namespace
}  // namespace kestrum::test
