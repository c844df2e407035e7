// The camera view's logic behind its buttons and tools, against fake
// controls, a fake window and the fake main window: selecting a camera, the
// dispatcher, switching a camera on and off, rotation, mirror, motion,
// trigger outputs, recording and snapshot, and the failure notices.

#include "app/cameraview/CameraView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "app/cameraview/ViewNotices.h"
#include "app/program/CamAccess.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DateTime.h"
#include "platform/ui/MsgBox.h"
#include "tests/support/FakeCameraServer.h"
#include "tests/support/FakeGif89a.h"
#include "tests/support/FakeWindows.h"
#include "tests/support/ProgramFixture.h"

using namespace kestrum;
using namespace kestrum::cameraview;
using namespace kestrum::testing;

namespace {

// The defaults matter: a tool first reached through SetToolChecked enters the map enabled, and one
// first reached through SetToolEnabled enters it unchecked.
struct ToolState {
    bool enabled = true;
    int checked = 0;
};

// Stands in for the window and keeps what the view last set. A key appears in tools once the view
// or a test has written to it, so an empty map proves that no tool was touched, and several tests
// rely on that.
class FakeScene : public CameraViewScene {
public:
    std::map<std::string, ToolState> tools;
    std::vector<std::string> popups;
    std::vector<int> green, focused;
    int hidden = 0;
    FakeGif89a temp;
    ClientArea Area() const override { return {800, 600}; }
    void Apply(const Arrangement&) override { }
    void ColourButtonGreen(int k) override { green.push_back(k); }
    void FocusButton(int k) override { focused.push_back(k); }
    void HideView() override { ++hidden; }
    void SetToolChecked(const std::string& key, int state) override { tools[key].checked = state; }
    void SetToolEnabled(const std::string& key, bool on) override { tools[key].enabled = on; }
    int ToolChecked(const std::string& key) const override
    {
        // Looks the key up instead of indexing, because an index would add an entry for a tool
        // that was only read, and the checks for an empty map would then fail.
        const auto it = tools.find(key);
        return it == tools.end() ? 0 : it->second.checked;
    }
    void PopupMenu(const std::string& key) override { popups.push_back(key); }
    kcam::Gif89a& ViewCamTemp() override { return temp.Cam(); }
    // Throws for a tool the view never set, so a test cannot mistake the default of true for an
    // answer from the view.
    bool Enabled(const std::string& key) const { return tools.at(key).enabled; }
};

// A control's play state as the control keeps it: Play makes it live, Stop
// idle, and a recording runs only while it plays.
class PlayState {
public:
    explicit PlayState(FakeGif89a& fake) : fake_(fake)
    {
        // Builds a handler that moves the state to one value, from any state if from is -1 and
        // otherwise only from that one. CaptureVideoStart is set(2, 1): on a live control it gives
        // 2, on an idle one the state stays 0 and no recording begins. The handlers hold this
        // object's address, so a PlayState must not be moved; the fixture keeps each behind a
        // unique_ptr.
        auto set = [this](int to, int from) {
            return [this, to, from](std::vector<VARIANT*>&) {
                if (from < 0 || state == from)
                    state = to;
                return kcom::Variant();
            };
        };
        fake_.On("Play", set(1, -1));
        fake_.On("Stop", set(0, -1));
        fake_.On("CaptureVideoStart", set(2, 1));
        fake_.On("CaptureVideoStop", set(1, 2));
        // Both answers are read from the same number when asked, so a test that assigns state
        // directly changes what the view sees at its next question.
        fake_.On("PlayState",
            [this](std::vector<VARIANT*>&) { return kcom::Variant(std::int16_t(state)); });
        fake_.On(
            "IsRecording", [this](std::vector<VARIANT*>&) { return kcom::Variant(state == 2); });
    }
    int state = 0;

private:
    FakeGif89a& fake_;
};

// Records each box with whether the busy flag was still held.
class BoxesSeeingBusy : public kui::MessageBoxService {
public:
    // Takes over as the message box service for the lifetime of the object and hands the earlier
    // service back at the end, so that no later test reaches a destroyed one.
    BoxesSeeingBusy() : previous_(kui::SetMessageBoxService(this)) { }
    ~BoxesSeeingBusy() override { kui::SetMessageBoxService(previous_); }
    int Show(const kui::MessageBoxRequest& request) override
    {
        shown.push_back(request);
        // The flag is sampled while the box is being shown, since after the command has returned
        // it would read 0 in either case.
        busyAtBox.push_back(CommandBusy != 0);
        return kui::DefaultAnswer(request.buttons);
    }
    std::vector<kui::MessageBoxRequest> shown;
    std::vector<bool> busyAtBox;

private:
    kui::MessageBoxService* previous_;
};

// Member order counts here. The scopes come after the clock and the sleeper they install, and view
// comes last, so the view is destroyed first, while the scene it refers to still exists.
class CameraViewCommandsTest : public ProgramFixture {
protected:
    FakeCameraControls cams;
    FakeMainWindow main;
    KeyTexts texts;
    FakeScene scene;
    BoxesSeeingBusy boxes;
    // The fixed time is 17 December 2026, 9:05:03. It comes back in the expected texts as
    // "2026/12/17 9:05:03" for a recording's start and as "9:05:03" at the head of a notice.
    rt::FakeClock clock {rt::DateSerial(2026, 12, 17) + rt::TimeSerial(9, 5, 3)};
    rt::ScopedClock clockScope {clock};
    rt::FakeSleeper sleeper;
    rt::ScopedSleeper sleeperScope {sleeper};
    std::vector<std::unique_ptr<PlayState>> states;
    std::string folder = ::testing::TempDir() + "viewcmds";
    std::vector<std::pair<int, int>> prepared;  // row, start mode
    bool prepareSucceeds = true;
    bool prepareThrows = false;
    std::unique_ptr<CameraView> view;

    void SetUp() override
    {
        std::filesystem::create_directories(folder);
        ProgramFolder = folder;
        // Column 1 carries the status, which is why Status() reads the cell {row, 1}.
        NumOfColumn = 2;
        ColumnTable[1].Key = "SysStatus";
        view = std::make_unique<CameraView>(
            scene, [this](std::int16_t row, std::int32_t& failCode, std::int32_t mode) {
                prepared.emplace_back(row, mode);
                if (prepareThrows)
                    throw std::runtime_error("no folder");
                failCode = 0;
                return prepareSucceeds;
            });
    }

    // Camera rows whose control index is the row reversed (row 0 uses
    // cam(15)), so that a row is never confused with its control.
    void AddCameras(int count, int ctrlEnable = 1)
    {
        // State(row) counts from the front of states while this function appends. A test that adds
        // its cameras a second time must clear states first, or State(0) would still mean the
        // entry of the earlier round.
        NumOfCamera = static_cast<std::int16_t>(count);
        for (int row = 0; row < count; ++row) {
            SetCamLong(row, CtrlIndex, 15 - row);
            SetCamText(row, SysIPAddress, "10.0.0." + std::to_string(row + 1));
            SetCamInt16(row, CtrlEnable, static_cast<std::int16_t>(ctrlEnable));
            SetCamText(row, LoginUser, "operator");
            SetCamText(row, LoginPassword, "stored-digest");
            SetCamLong(row, UseMotionDetect, 1);
            SetCamLong(row, RecordingActionMode, 2);
            // Tests below depend on these two values: 14 is what switching motion on must send,
            // and 180 is the angle a row keeps if rotation does not concern it.
            SetCamLong(row, MotionDetectMode, 14);
            SetCamLong(row, RotateAngle, 180);
            states.push_back(std::make_unique<PlayState>(Fake(row)));
        }
    }
    FakeGif89a& Fake(int row) { return cams.Fake(15 - row); }
    int& State(int row) { return states.at(static_cast<std::size_t>(row))->state; }
    // Selects through the control index, as a button would, then drops any popup this caused, so
    // that later checks count new ones only.
    void Select(int row)
    {
        view->SelectCamera(15 - row);
        scene.popups.clear();
    }
    // Clicks a check tool as the toolbar does: its state toggles first.
    void ClickCheck(const std::string& key, int checkedAfter)
    {
        scene.tools[key].checked = checkedAfter;
        view->tbr_ToolClick(key);
    }
    // A cell the view never wrote reads as an empty string, which is how the enable cases express
    // that the status stayed untouched.
    std::string Status(int row) { return main.cells[{row, 1}]; }
};

// ---- selection ------------------------------------------------------------

TEST_F(CameraViewCommandsTest, AButtonSelectsTheCameraOfItsControlAndOpensThePopup)
{
    AddCameras(4);
    State(2) = 2;            // recording
    // Control 13 belongs to row 15 - 13 = 2. A view that took the button number for the row would
    // look for row 13 among four cameras.
    view->cmdCam_Click(13);  // the button of row 2
    EXPECT_EQ(ActiveCamera, 2);
    EXPECT_EQ(main.selectedRow, 2);
    EXPECT_EQ(scene.green, std::vector<int> {13});
    EXPECT_EQ(scene.popups, std::vector<std::string> {"ID_CameraFullScreen"});
    EXPECT_FALSE(scene.Enabled("ID_CameraCaptureVideoStart"));
    EXPECT_TRUE(scene.Enabled("ID_CameraCaptureVideoStop"));
    // While the camera records, switching it off and turning the picture are barred, but a
    // snapshot stays possible.
    EXPECT_FALSE(scene.Enabled("ID_CameraEnable"));
    EXPECT_FALSE(scene.Enabled("ID_CW"));
    EXPECT_TRUE(scene.Enabled("ID_CameraCaptureFrameSingleFrame"));
    // The check comes from UseMotionDetect of the row, which AddCameras sets to 1, and not from
    // the play state.
    EXPECT_EQ(scene.tools.at("ID_EnableMotion").checked, 1);

    // A button of no camera (reached with the keyboard) keeps the camera.
    view->cmdCam_Click(3);
    EXPECT_EQ(ActiveCamera, 2);
    // Control 3 would be row 12, and only four rows exist. The button still turns green and the
    // popup still opens, now for the second time; just the active camera stays row 2.
    EXPECT_EQ(scene.green.back(), 3);
    EXPECT_EQ(scene.popups.size(), 2u);
}

TEST_F(CameraViewCommandsTest, TheOemEditionShowsALeftClickedCameraAloneAndPopsUpOnTheRight)
{
    AddCameras(6);
    // Starts in a mode other than 0, so that the change to the single view further down can be
    // seen.
    view->SetViewMode(1);
    view->cmdCam_MouseUp(12, 2);
    EXPECT_TRUE(scene.focused.empty()) << "the right button does nothing in other editions";
    EXPECT_EQ(ActiveCamera, 0);

    LanguageConfig = "kovra";
    view->cmdCam_Click(11);  // row 4
    EXPECT_EQ(ActiveCamera, 4);
    // Control 11 is row 4. With one camera to a page the page number equals the row, so mode 0 and
    // page 4 together show that this camera stands alone. No popup opens on this edition's left
    // click.
    EXPECT_EQ(view->ViewMode(), 0);
    EXPECT_EQ(view->Page(), 4);
    EXPECT_EQ(scene.tools.at("ID_View1Camera").checked, 1);
    EXPECT_TRUE(scene.popups.empty());

    view->cmdCam_MouseUp(12, 1);
    EXPECT_TRUE(scene.popups.empty()) << "left release";
    // The right button, passed as 2, does in one release what takes a click elsewhere: it focuses
    // the button, selects the row and opens the popup.
    view->cmdCam_MouseUp(12, 2);  // row 3
    EXPECT_EQ(scene.focused, std::vector<int> {12});
    EXPECT_EQ(ActiveCamera, 3);
    EXPECT_EQ(scene.popups, std::vector<std::string> {"ID_CameraFullScreen"});
}

TEST_F(CameraViewCommandsTest, ToolStatesFollowARecordingThatStartsOrStopsElsewhere)
{
    AddCameras(2);
    // Row 1 is live but not yet selected, so the first call has a state it could show and must
    // still leave the tools alone.
    State(1) = 1;
    view->FollowRecording();
    EXPECT_TRUE(scene.tools.empty()) << "nothing before a camera was selected";
    Select(1);
    EXPECT_TRUE(scene.Enabled("ID_CameraEnable"));

    // Changing the state directly imitates a recording the view did not start. Only the next
    // FollowRecording call can notice it, because the view is told nothing.
    State(1) = 2;  // a scheduled recording begins
    view->FollowRecording();
    EXPECT_FALSE(scene.Enabled("ID_CameraEnable"));
    EXPECT_FALSE(scene.Enabled("ID_CameraCaptureVideoStart"));
    EXPECT_TRUE(scene.Enabled("ID_CameraCaptureVideoStop"));

    State(1) = 1;  // and ends
    view->FollowRecording();
    EXPECT_TRUE(scene.Enabled("ID_CameraEnable"));
    EXPECT_TRUE(scene.Enabled("ID_CameraCaptureVideoStart"));

    // Another active camera (the main window chose it) is not followed
    // until it is selected in the view.
    ActiveCamera = 0;
    State(0) = 2;
    // Row 0 is recording now, so following it would write to the tools. Emptying the map first
    // makes a single such write visible.
    scene.tools.clear();
    view->FollowRecording();
    EXPECT_TRUE(scene.tools.empty());
}

// The view opened by the main window, or a camera shown alone with a left
// click (edition "kovra"): the tools show the active camera as it is, so
// that Enable Camera is checked for a camera that is on.
TEST_F(CameraViewCommandsTest, ToolsShowTheActiveCameraWhenItIsShownOrTheViewOpens)
{
    // Both ways of showing a camera run through the same four states and must agree. A camera not
    // reached (2) differs from one switched off (0): both are unchecked, but only the latter can
    // be enabled.
    struct Case {
        const char* name;
        int ctrlEnable;
        int state;  // the control's play state
        int enableChecked;
        bool enableEnabled;
        bool stopEnabled;
    };
    const Case cases[] {
        {"recording", 1, 2, 1, false, true},
        {"live", 1, 1, 1, true, false},
        {"switched off", 0, 0, 0, true, false},
        {"not reached", 2, 0, 0, false, false},
    };
    for (const bool alone : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (alone ? ", shown alone" : ", view opened"));
            // The rows are rebuilt for every case, so the play states of the previous case have to
            // go before AddCameras appends new ones.
            states.clear();
            AddCameras(2, c.ctrlEnable);
            State(1) = c.state;
            // What the tools showed before: another camera's states.
            scene.tools.clear();
            // Each value is preset to the opposite of what the case expects. For "recording",
            // which wants checked and disabled, the tool starts unchecked and enabled, so a view
            // that forgot to set it fails.
            scene.tools["ID_CameraEnable"] = {!c.enableEnabled, 1 - c.enableChecked};
            scene.tools["ID_CameraCaptureVideoStop"] = {!c.stopEnabled, 0};
            if (alone) {
                // The edition is put back after the click, so that it applies to this click alone
                // and the next case starts from the same setting.
                const std::string edition = LanguageConfig;
                LanguageConfig = "kovra";
                view->cmdCam_Click(14);  // row 1
                LanguageConfig = edition;
            } else {
                // The main window's choice is imitated by writing ActiveCamera without telling the
                // view, which has to pick it up when it is activated.
                ActiveCamera = 1;
                view->Form_Activate();
            }
            ASSERT_EQ(ActiveCamera, 1);
            EXPECT_EQ(scene.tools["ID_CameraEnable"].checked, c.enableChecked);
            EXPECT_EQ(scene.Enabled("ID_CameraEnable"), c.enableEnabled);
            EXPECT_EQ(scene.Enabled("ID_CameraCaptureVideoStop"), c.stopEnabled);
        }
    }
}

// ---- dispatcher -----------------------------------------------------------

TEST_F(CameraViewCommandsTest, BusyIgnoresEveryToolAndOtherKeysOnlyClearTheNotice)
{
    AddCameras(1);
    main.statusNotice = "earlier";
    // The flag is -1 when held and 0 when free. While it is held the click must leave even the old
    // notice standing, which shows that the dispatcher returns before its first step.
    CommandBusy = -1;
    view->tbr_ToolClick("ID_CW");
    EXPECT_EQ(Fake(0).Count("Rotation"), 0);
    EXPECT_EQ(main.statusNotice, "earlier");

    CommandBusy = 0;
    // Keys are matched by exact case: "id_cw" and "ID_Cw" differ from ID_CW in case alone and must
    // not rotate. For all four keys the notice is cleared and the control sees no call.
    for (const char* key : {"id_cw", "ID_Cw", "ID_CameraCaptureVideoPause", "ID_Unknown"}) {
        main.statusNotice = "earlier";
        view->tbr_ToolClick(key);
        EXPECT_EQ(main.statusNotice, "") << key;
    }
    EXPECT_TRUE(Fake(0).Calls().empty());
    EXPECT_FALSE(main.configDirty);
}

// ---- enable -----------------------------------------------------------------

struct EnableCase {
    // One row is one click on Enable Camera. The first fields set up the camera and the answers of
    // its control, the fields ending in After and plays say what must follow.
    const char* name;
    int ctrlEnable;
    int checked;  // the tool's state when the click arrives
    bool answers;
    std::int32_t connectStatus;
    std::int16_t checkConnection;
    int stateAfter;
    int iconAfter;  // -1: untouched
    const char* statusAfter;
    bool plays;
};

// ConnectStatus 0 means the control is ready, so "connected" plays although CheckConnection
// answers 0. With status 5 CheckConnection decides: -1 plays, 0 marks the camera broken. A server
// that does not answer the probe is broken whatever the other two would say.
TEST_F(CameraViewCommandsTest, EnableSwitchesTheActiveCameraByItsStateAndItsServer)
{
    const EnableCase cases[] {
        {"broken stays broken", 2, 1, true, 0, -1, 2, -1, "", false},
        {"enabled plays again", 1, 1, true, 0, -1, 1, 1, "General:str_CamStatus_NoData", true},
        {"silent server", 0, 1, false, 0, -1, 2, 2, "General:str_CamStatus_Broken", false},
        {"connected", 0, 1, true, 0, 0, 1, 1, "General:str_CamStatus_NoData", true},
        {"reconnected", 0, 1, true, 5, -1, 1, 1, "General:str_CamStatus_NoData", true},
        {"connection refused", 0, 1, true, 5, 0, 2, 2, "General:str_CamStatus_Broken", false},
        {"switched off", 1, 0, true, 0, -1, 0, 0, "General:str_CamStatus_Disable", false},
    };
    // The cases share one fixture, so icons, cells, tools, play states and logged calls are
    // emptied first; otherwise a leftover of one case could satisfy the next.
    for (const EnableCase& c : cases) {
        SCOPED_TRACE(c.name);
        main.rowIcons.clear();
        main.cells.clear();
        scene.tools.clear();
        states.clear();
        Fake(0).ClearCalls();
        AddCameras(1, c.ctrlEnable);
        FakeGif89a& cam = Fake(0);
        cam.Answer("ProbeServer", std::int16_t(c.answers ? -1 : 0));
        cam.Answer("ConnectStatus", c.connectStatus);
        cam.Answer("CheckConnection", c.checkConnection);

        ClickCheck("ID_CameraEnable", c.checked);

        EXPECT_EQ(CamLong(0, CtrlEnable), c.stateAfter);
        // A camera that was already broken gets no new icon, so the map must still be empty.
        // Indexing it here instead would create the entry.
        if (c.iconAfter < 0)
            EXPECT_TRUE(main.rowIcons.empty());
        else
            EXPECT_EQ(main.rowIcons[0], c.iconAfter);
        EXPECT_EQ(Status(0), c.statusAfter);
        // Comparing the count with 1 makes a playing case fail on a second Play too, not just on a
        // missing one.
        EXPECT_EQ(cam.Count("Play") == 1, c.plays);
        // Switching a camera on or off is not a change to the profile, in contrast to rotation.
        EXPECT_FALSE(main.configDirty);
        if (c.plays) {
            EXPECT_EQ(cam.Value("LoginUserName"), "operator");
            EXPECT_EQ(cam.Value("LoginStoredPassword"), "stored-digest");
            EXPECT_TRUE(scene.Enabled("ID_CameraCaptureVideoStart"));
            EXPECT_TRUE(scene.Enabled("ID_CameraCaptureFrameSingleFrame"));
            EXPECT_FALSE(scene.Enabled("ID_CameraCaptureVideoStop"));
        } else if (c.stateAfter != 2 || c.ctrlEnable == 2) {
            // Reached by a camera switched off and by one that was broken before the click. The
            // last branch is left for cameras that became broken through this click: the silent
            // server and the refused connection.
            EXPECT_FALSE(scene.Enabled("ID_CameraCaptureVideoStart"));
            EXPECT_FALSE(scene.Enabled("ID_CameraCaptureFrameSingleFrame"));
            EXPECT_FALSE(scene.Enabled("ID_CameraCaptureVideoStop"));
        } else {
            EXPECT_EQ(scene.tools.count("ID_CameraCaptureVideoStart"), 0u)
                << "a camera that became broken keeps its tools";
        }
    }
}

// Enable Camera on a camera that is on and already plays or records (its
// tool found unchecked): the camera is left as it is, its recording runs on,
// and the list and the tools show it.
TEST_F(CameraViewCommandsTest, SwitchingOnACameraThatPlaysOrRecordsLeavesItRunning)
{
    struct Case {
        const char* name;
        int state;
        int icon;
        bool startEnabled;
    };
    const Case cases[] {
        {"live", 1, 1, true},
        {"recording", 2, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        states.clear();
        main.rowIcons.clear();
        scene.tools.clear();
        Fake(0).ClearCalls();
        AddCameras(1);
        // The state is set after AddCameras, which gives the row a fresh PlayState that starts
        // idle.
        State(0) = c.state;
        ClickCheck("ID_CameraEnable", 1);
        EXPECT_EQ(Fake(0).Count("Play"), 0);
        // A Stop or a CaptureVideoStop would end the running recording, and a new Play would set
        // the fake's state from 2 back to 1.
        EXPECT_EQ(Fake(0).Count("Stop"), 0);
        EXPECT_EQ(Fake(0).Count("CaptureVideoStop"), 0);
        EXPECT_EQ(State(0), c.state);
        EXPECT_EQ(CamLong(0, CtrlEnable), 1);
        // Icon 1 stands for a live camera and 3 for a recording one, so the list has to be told
        // which of the two it is.
        EXPECT_EQ(main.rowIcons[0], c.icon);
        EXPECT_EQ(scene.Enabled("ID_CameraCaptureVideoStart"), c.startEnabled);
        EXPECT_EQ(scene.Enabled("ID_CameraCaptureVideoStop"), !c.startEnabled);
    }
}

TEST_F(CameraViewCommandsTest, SwitchingOffFinishesTheRecordingBeforeTheCameraStops)
{
    AddCameras(1);
    State(0) = 2;
    ClickCheck("ID_CameraEnable", 0);
    const auto& calls = Fake(0).Calls();
    const auto stop = std::find(calls.begin(), calls.end(), "CaptureVideoStop");
    ASSERT_NE(stop, calls.end());
    // The search starts at CaptureVideoStop, so a Stop that came earlier is not found. Whole names
    // are compared, so CaptureVideoStop itself does not pass for Stop. In the wrong order the fake
    // would be idle before its recording was ended.
    EXPECT_NE(std::find(stop, calls.end(), "Stop"), calls.end());
    EXPECT_EQ(State(0), 0);
    EXPECT_EQ(CamLong(0, CtrlEnable), 0);
}

// ---- picture, motion and outputs ----------------------------------------

TEST_F(CameraViewCommandsTest, RotationTurnsTheControlStoresTheAngleAndDirtiesTheProfile)
{
    AddCameras(2);
    ActiveCamera = 1;
    FakeGif89a& cam = Fake(1);
    // The control reports 45, which is no quarter turn, while the row holds 180. The view must
    // still arrive at 270 and give the control and the row the same angle.
    cam.Answer("Rotation", 45);
    view->tbr_ToolClick("ID_CW");
    EXPECT_EQ(cam.Value("Rotation"), "270");
    EXPECT_EQ(CamLong(1, RotateAngle), 270);
    EXPECT_TRUE(main.configDirty);
    cam.Forget("Rotation");  // the control now reports what it was given
    // ID_CCW adds 90 and wraps: 270 becomes 360, which is 0. The click at the end of the test
    // takes 0 on to 90.
    view->tbr_ToolClick("ID_CCW");
    EXPECT_EQ(cam.Value("Rotation"), "0");
    EXPECT_EQ(CamLong(1, RotateAngle), 0);
    EXPECT_EQ(CamLong(0, RotateAngle), 180) << "other rows keep theirs";

    // The state of the camera is not asked.
    SetCamInt16(1, CtrlEnable, 2);
    view->tbr_ToolClick("ID_CCW");
    EXPECT_EQ(cam.Value("Rotation"), "90");
}

TEST_F(CameraViewCommandsTest, MirrorTogglesTheControlAndTheToolOnly)
{
    AddCameras(1);
    view->tbr_ToolClick("ID_Mirror");
    EXPECT_EQ(Fake(0).Value("Mirror"), "1");
    EXPECT_EQ(scene.tools.at("ID_Mirror").checked, 1);
    // The fake is made to report 3, so a toggle that tested for 1 would mirror again instead of
    // sending 0.
    Fake(0).Answer("Mirror", 3);  // any value but 0 counts as mirrored
    view->tbr_ToolClick("ID_Mirror");
    EXPECT_EQ(Fake(0).Value("Mirror"), "0");
    EXPECT_EQ(scene.tools.at("ID_Mirror").checked, 0);
    // Unlike an angle, the mirror setting leaves the profile as it was.
    EXPECT_FALSE(main.configDirty);
}

TEST_F(CameraViewCommandsTest, MotionSwitchSendsTheWholeModeOrOnlyDynamicRecording)
{
    AddCameras(1);
    ClickCheck("ID_EnableMotion", 0);
    // Off does not send 0: 4 remains, the part for dynamic recording. Switching on again sends the
    // row's whole stored mode, 14.
    EXPECT_EQ(Fake(0).Value("MotionActions"), "4");
    EXPECT_EQ(CamLong(0, UseMotionDetect), 0);
    ClickCheck("ID_EnableMotion", 1);
    EXPECT_EQ(Fake(0).Value("MotionActions"), "14");
    EXPECT_EQ(CamLong(0, UseMotionDetect), 1);
    EXPECT_FALSE(main.configDirty);
}

TEST_F(CameraViewCommandsTest, TriggerToolsSwitchOneOutputOffAndDisarmIt)
{
    AddCameras(3);
    ActiveCamera = 2;
    // Both outputs start armed (-1), so that disarming the wrong one, or both, would show.
    Trigger1Armed[2] = Trigger2Armed[2] = -1;
    view->tbr_ToolClick("ID_Trigger2OFF");
    // The full list is compared, so the output has to be written exactly once and with 0.
    EXPECT_EQ(Fake(2).CallsOf("Trigger2Output"), std::vector<std::string> {"Trigger2Output=0"});
    EXPECT_EQ(Fake(2).Count("Trigger1Output"), 0);
    EXPECT_EQ(Trigger2Armed[2], 0);
    EXPECT_EQ(Trigger1Armed[2], -1);
    view->tbr_ToolClick("ID_Trigger1OFF");
    EXPECT_EQ(Fake(2).Value("Trigger1Output"), "0");
    EXPECT_EQ(Trigger1Armed[2], 0);
}

// ---- recording --------------------------------------------------------------

TEST_F(CameraViewCommandsTest, StartOnAnIdleCameraLogsInPlaysAndRecords)
{
    AddCameras(11);
    ActiveCamera = 10;
    FakeGif89a& cam = Fake(10);
    view->tbr_ToolClick("ID_CameraCaptureVideoStart");

    EXPECT_EQ(scene.temp.Value("ServerAddress"), "10.0.0.11") << "the prelude goes to camTemp";
    EXPECT_EQ(cam.Value("LoginUserName"), "operator");
    EXPECT_EQ(cam.Value("LoginStoredPassword"), "stored-digest");
    EXPECT_EQ(cam.Value("NotifyID"), "10");
    EXPECT_EQ(cam.Value("EMailImageFile"), folder + "/Email 10.jpg");
    // The callback gets start mode 0 for a recording begun by hand, the same value that
    // AVIStartMode holds afterwards.
    EXPECT_EQ(prepared, (std::vector<std::pair<int, int>> {{10, 0}}));
    EXPECT_EQ(cam.Count("Play"), 1);
    EXPECT_EQ(cam.Count("CaptureVideoStart"), 1);
    // This also proves the order: the fake accepts CaptureVideoStart in state 1 only, so without
    // an earlier Play the state could not be 2.
    EXPECT_EQ(State(10), 2);
    EXPECT_EQ(main.rowIcons[10], 3);
    EXPECT_EQ(CamLong(10, AVIStartMode), 0);
    EXPECT_EQ(CamText(10, AVIOpenFileDate), "2026/12/17 9:05:03");
    // The view asks for a single wait of 100, and the fake sleeper notes it.
    EXPECT_EQ(sleeper.Waits(), std::vector<int> {100});
    EXPECT_FALSE(scene.Enabled("ID_CameraEnable"));
    EXPECT_FALSE(scene.Enabled("ID_CameraCaptureVideoStart"));
    EXPECT_TRUE(scene.Enabled("ID_CameraCaptureVideoStop"));
    EXPECT_EQ(CommandBusy, 0);
    EXPECT_TRUE(boxes.shown.empty());

    // Stop: the recording ends, the camera keeps playing.
    view->tbr_ToolClick("ID_CameraCaptureVideoStop");
    EXPECT_EQ(cam.Calls().back(), "CaptureVideoStop");
    EXPECT_EQ(State(10), 1);
    EXPECT_EQ(main.rowIcons[10], 1);
    EXPECT_TRUE(scene.Enabled("ID_CameraEnable"));
    EXPECT_TRUE(scene.Enabled("ID_CameraCaptureVideoStart"));
    EXPECT_FALSE(scene.Enabled("ID_CameraCaptureVideoStop"));
    EXPECT_EQ(CommandBusy, 0);
}

TEST_F(CameraViewCommandsTest, StartOnALiveCameraNeedsNoNewLogin)
{
    AddCameras(1);
    State(0) = 1;
    view->tbr_ToolClick("ID_CameraCaptureVideoStart");
    EXPECT_EQ(Fake(0).Count("Play"), 0);
    // The login is part of bringing an idle camera to play, so a live one is not given its user
    // name again. The name of the mail picture is set in both cases.
    EXPECT_EQ(Fake(0).Count("LoginUserName"), 0);
    EXPECT_EQ(Fake(0).Count("CaptureVideoStart"), 1);
    EXPECT_EQ(Fake(0).Value("EMailImageFile"), folder + "/Email 0.jpg");
}

TEST_F(CameraViewCommandsTest, AFailedPreparationReportsAfterTheBusyFlagIsGivenBack)
{
    AddCameras(1);
    prepareSucceeds = false;
    State(0) = 1;
    view->tbr_ToolClick("ID_CameraCaptureVideoStart");
    // The callback returned false with fail code 0, and one box is the whole outcome: no capture,
    // no icon, start mode still 0.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "General:str_Msg2");
    EXPECT_EQ(boxes.shown[0].title, "Kestrum");
    EXPECT_EQ(boxes.shown[0].Icon(), vbExclamation);
    EXPECT_EQ(boxes.busyAtBox, std::vector<bool> {false});
    EXPECT_EQ(Fake(0).Count("CaptureVideoStart"), 0);
    EXPECT_TRUE(main.rowIcons.empty());
    EXPECT_EQ(CamLong(0, AVIStartMode), 0);
}

TEST_F(CameraViewCommandsTest, AFailingStepStillGivesTheBusyFlagBack)
{
    AddCameras(1);
    State(0) = 1;
    prepareThrows = true;
    // The exception has to reach the caller, and the flag must be released on the way out. If it
    // stayed set, the dispatcher would ignore every later click.
    EXPECT_THROW(view->tbr_ToolClick("ID_CameraCaptureVideoStart"), std::runtime_error);
    EXPECT_EQ(CommandBusy, 0);
}

TEST_F(CameraViewCommandsTest, StartOnARecordingCameraLeavesItsRecordingAlone)
{
    AddCameras(1);
    State(0) = 2;
    SetCamLong(0, AVIStartMode, 2);  // a motion recording
    view->tbr_ToolClick("ID_CameraCaptureVideoStart");
    EXPECT_TRUE(prepared.empty());
    EXPECT_EQ(Fake(0).Count("CaptureVideoStart"), 0);
    EXPECT_EQ(Fake(0).Count("NotifyID"), 0);
    // A start by hand would have written 0 here, and the motion recording that still runs would
    // then carry the wrong mode.
    EXPECT_EQ(CamLong(0, AVIStartMode), 2);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(scene.Enabled("ID_CameraCaptureVideoStop")) << "the tools catch up";
    EXPECT_EQ(CommandBusy, 0);
}

TEST_F(CameraViewCommandsTest, RecordingToolsDoNothingForACameraThatIsNotEnabled)
{
    AddCameras(1, 0);
    view->tbr_ToolClick("ID_CameraCaptureVideoStart");
    view->tbr_ToolClick("ID_CameraCaptureVideoStop");
    view->tbr_ToolClick("ID_CameraCaptureFrameSingleFrame");
    EXPECT_TRUE(Fake(0).Calls().empty());
    EXPECT_TRUE(prepared.empty());
    EXPECT_TRUE(scene.tools.empty());
    // The address goes to the temporary control before the camera's state is looked at, so it is
    // set even though the camera's own control receives nothing.
    EXPECT_EQ(scene.temp.Value("ServerAddress"), "10.0.0.1") << "only the prelude ran";
    EXPECT_EQ(CommandBusy, 0);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(CameraViewCommandsTest, StopOnALiveCameraSwitchesTheToolsOnly)
{
    AddCameras(1);
    // A start mode left over from an earlier recording. Stop resets it to 0 although there is no
    // recording to end.
    SetCamLong(0, AVIStartMode, 1);
    State(0) = 1;
    view->tbr_ToolClick("ID_CameraCaptureVideoStop");
    // The control is already live, so it gets no stop command and the list keeps its icon; the
    // tools are merely set to match.
    EXPECT_EQ(Fake(0).Count("CaptureVideoStop"), 0);
    EXPECT_TRUE(main.rowIcons.empty());
    EXPECT_TRUE(scene.Enabled("ID_CameraCaptureVideoStart"));
    EXPECT_FALSE(scene.Enabled("ID_CameraCaptureVideoStop"));
    EXPECT_EQ(CamLong(0, AVIStartMode), 0);
}

TEST_F(CameraViewCommandsTest, ASecondSnapshotReplacesThePendingOne)
{
    AddCameras(1);
    FakeGif89a& cam = Fake(0);
    view->tbr_ToolClick("ID_CameraCaptureFrameSingleFrame");
    const std::string first = CamText(0, TempFileName);
    EXPECT_EQ(
        cam.CallsOf("CaptureFrame"), std::vector<std::string> {"CaptureFrame(" + first + ")"});
    // A search with rfind at position 0 is a test for a prefix: the picture must be stored in the
    // program folder.
    EXPECT_EQ(first.rfind(folder + "/", 0), 0u);
    // CaptureFlag -1 marks the picture as pending, and TempFileName says where it will arrive.
    EXPECT_EQ(CamNumber(0, CaptureFlag), -1);
    EXPECT_EQ(cam.Value("EMailImageFile"), folder + "/Email 0.jpg");
    // The fake control writes no picture, so the test makes one. The temporary stream is closed at
    // the end of the statement, before the next snapshot has to delete the file.
    std::ofstream(first) << "frame";

    view->tbr_ToolClick("ID_CameraCaptureFrameSingleFrame");
    const std::string second = CamText(0, TempFileName);
    EXPECT_NE(second, first);
    EXPECT_FALSE(std::filesystem::exists(first)) << "the pending picture went";

    // The picture of the second capture never came: the third still runs.
    view->tbr_ToolClick("ID_CameraCaptureFrameSingleFrame");
    // The second file was never created, so there is nothing to delete, and that must not stop the
    // third capture.
    EXPECT_NE(CamText(0, TempFileName), second);
    EXPECT_EQ(cam.Count("CaptureFrame"), 3);
}

// ---- notices ----------------------------------------------------------------

TEST_F(CameraViewCommandsTest, DiskFullSetsTheIconAndShowsTheBoxOnly)
{
    AddCameras(2);
    // The row shows as recording (3) and must fall back to live (1).
    main.rowIcons[1] = 3;
    main.statusNotice = "earlier";
    DiskSpaceFull(1);
    EXPECT_EQ(main.rowIcons[1], 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The prompt has three lines: the address of row 1, then two texts, which appear here as their
    // keys.
    EXPECT_EQ(boxes.shown[0].prompt, "10.0.0.2\r\nGeneral:str_Msg1\r\nGeneral:str_Msg2");
    EXPECT_EQ(boxes.shown[0].title, "Kestrum");
    EXPECT_EQ(boxes.shown[0].Icon(), vbExclamation);
    EXPECT_EQ(main.statusNotice, "earlier");
    EXPECT_TRUE(scene.tools.empty());
}

TEST_F(CameraViewCommandsTest, AFailedStartShowsTheNoticeOfItsCode)
{
    AddCameras(2);
    UseOverWrite = 1;
    HandleOpenAviFileFail(1, 3);
    // Code 3 is the full disk. The notice carries the time of the fake clock and the address of
    // row 1, and the over-write setting stays on.
    EXPECT_EQ(main.statusNotice, "9:05:03   Disk space is full ! 10.0.0.2 Recording fail ");
    EXPECT_EQ(UseOverWrite, 1);

    // Codes 4 and -1 have no notice of their own, so the text of code 3 has to survive both calls.
    HandleOpenAviFileFail(1, 4);
    HandleOpenAviFileFail(1, -1);
    EXPECT_EQ(main.statusNotice, "9:05:03   Disk space is full ! 10.0.0.2 Recording fail ");

    HandleOpenAviFileFail(0, 1);
    EXPECT_EQ(main.statusNotice,
        "9:05:03   Recording fail ! 10.0.0.1 It will automatically disable the over-write "
        "function . ErrorNo:1");
    // Recycling is switched off where it failed, never for every camera.
    EXPECT_EQ(UseOverWrite, 1);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(CameraViewCommandsTest, ANoticeForARowOutsideTheTableFailsToItsCaller)
{
    AddCameras(1);
    UseOverWrite = 1;
    // The rows end at 15. Code 1 needs the row's address for its notice, so the lookup fails and
    // the error goes on to the caller; code 2 builds no notice and never looks at the row.
    EXPECT_ANY_THROW(HandleOpenAviFileFail(16, 1));
    EXPECT_EQ(UseOverWrite, 1);
    EXPECT_NO_THROW(HandleOpenAviFileFail(16, 2)) << "no notice, nothing read";
}

}  // namespace
