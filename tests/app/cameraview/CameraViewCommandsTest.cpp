// The camera view's logic behind its buttons and tools, against fake
// controls, a fake window and fake main-window services: selecting a
// camera, the dispatcher, switching a camera on and off, rotation, mirror,
// motion, trigger outputs, recording and snapshot, and the failure notices.

#include "app/cameraview/CameraView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/ui/MsgBox.h"
#include "tests/app/cameraview/FakeCamera.h"

using namespace kestrum::cameraview;
using namespace kestrum::testing;

namespace {

struct ToolState {
    bool enabled = true;
    int checked = 0;
};

class FakeScene : public CameraViewScene {
public:
    std::map<std::string, ToolState> tools;
    std::vector<std::string> popups;
    std::vector<int> green, focused;
    int arranged = 0, hidden = 0;
    ClientArea Area() const override { return {800, 600}; }
    void Apply(const Arrangement&) override { ++arranged; }
    void ColourButtonGreen(int k) override { green.push_back(k); }
    void FocusButton(int k) override { focused.push_back(k); }
    void HideView() override { ++hidden; }
    void SetToolChecked(const std::string& key, int state) override { tools[key].checked = state; }
    void SetToolEnabled(const std::string& key, bool on) override { tools[key].enabled = on; }
    int ToolChecked(const std::string& key) const override
    {
        const auto it = tools.find(key);
        return it == tools.end() ? 0 : it->second.checked;
    }
    void PopupMenu(const std::string& key) override { popups.push_back(key); }
    bool Enabled(const std::string& key) const { return tools.at(key).enabled; }
};

// Records each box with whether the busy flag and the wait pointer were
// still held when it came up.
class BoxesSeeingGlobals : public kui::MessageBoxService {
public:
    explicit BoxesSeeingGlobals(FakeViewGlobals& globals)
        : globals_(globals), previous_(kui::SetMessageBoxService(this))
    {
    }
    ~BoxesSeeingGlobals() override { kui::SetMessageBoxService(previous_); }
    int Show(const kui::MessageBoxRequest& request) override
    {
        shown.push_back(request);
        globals_.heldAtBox.emplace_back(globals_.busy, globals_.hourglass);
        return kui::DefaultAnswer(request.buttons);
    }
    std::vector<kui::MessageBoxRequest> shown;

private:
    FakeViewGlobals& globals_;
    kui::MessageBoxService* previous_;
};

class CameraViewCommandsTest : public ::testing::Test {
protected:
    std::array<FakeCam, 16> cams;
    FakeCam camTemp;
    FakeRecords table;
    FakeProxy proxy;
    FakeViewGlobals globals;
    FakeScene scene;
    KeyTexts lang;
    RecordingSleeper sleeper;
    FixedClock clock;
    BoxesSeeingGlobals boxes {globals};
    std::string language = "english";
    std::string folder = ::testing::TempDir() + "viewcmds";
    // What the recording engine's preparation is asked and answers.
    std::vector<std::pair<int, int>> prepared;  // row, start mode
    bool prepareSucceeds = true;
    bool prepareThrows = false;
    std::unique_ptr<CameraView> view;

    void SetUp() override
    {
        std::filesystem::create_directories(folder);
        ViewContext context {table, proxy, globals, scene, lang, sleeper, clock,
            [this](int k) -> CamControl& { return cams.at(static_cast<std::size_t>(k)); },
            [this]() -> CamControl& { return camTemp; }, [this] { return folder; },
            [this] { return language; },
            [this](std::int16_t row, std::int32_t& failCode, std::int32_t mode) {
                prepared.emplace_back(row, mode);
                if (prepareThrows)
                    throw std::runtime_error("no folder");
                failCode = 0;
                return prepareSucceeds;
            }};
        view = std::make_unique<CameraView>(std::move(context));
    }

    // Camera rows whose control index is the row reversed (row 0 uses
    // cam(15)), so that a row is never confused with its control.
    void AddCameras(int count, int ctrlEnable = 1)
    {
        for (int row = 0; row < count; ++row) {
            table.AddCamera(15 - row, "10.0.0." + std::to_string(row + 1), ctrlEnable);
            table.SetText(row, "UseMotionDetect", "1");
            table.SetText(row, "RecordingActionMode", "2");
            table.SetText(row, "MotionDetectMode", "14");
        }
    }
    FakeCam& CamOf(int row) { return cams.at(static_cast<std::size_t>(15 - row)); }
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
    int Count(const FakeCam& c, const std::string& call)
    {
        return static_cast<int>(std::count(c.calls.begin(), c.calls.end(), call));
    }
};

// ---- selection ------------------------------------------------------------

TEST_F(CameraViewCommandsTest, AButtonSelectsTheCameraOfItsControlAndOpensThePopup)
{
    AddCameras(4);
    CamOf(2).playState = 2;  // recording
    view->cmdCam_Click(13);  // the button of row 2
    EXPECT_EQ(globals.active, 2);
    EXPECT_EQ(globals.selectedRow, 2);
    EXPECT_EQ(scene.green, std::vector<int> {13});
    EXPECT_EQ(scene.popups, std::vector<std::string> {"ID_CameraFullScreen"});
    EXPECT_FALSE(scene.Enabled("ID_CameraCaptureVideoStart"));
    EXPECT_TRUE(scene.Enabled("ID_CameraCaptureVideoStop"));
    EXPECT_FALSE(scene.Enabled("ID_CameraEnable"));
    EXPECT_FALSE(scene.Enabled("ID_CW"));
    EXPECT_TRUE(scene.Enabled("ID_CameraCaptureFrameSingleFrame"));
    EXPECT_EQ(scene.tools.at("ID_EnableMotion").checked, 1);

    // A button of no camera (reached with the keyboard) keeps the camera.
    view->cmdCam_Click(3);
    EXPECT_EQ(globals.active, 2);
    EXPECT_EQ(scene.green.back(), 3);
    EXPECT_EQ(scene.popups.size(), 2u);
}

TEST_F(CameraViewCommandsTest, TheOemEditionShowsALeftClickedCameraAloneAndPopsUpOnTheRight)
{
    AddCameras(6);
    view->SetViewMode(1);
    view->cmdCam_MouseUp(12, 2);
    EXPECT_TRUE(scene.focused.empty()) << "the right button does nothing in other editions";
    EXPECT_EQ(globals.active, 0);

    language = "kovra";
    view->cmdCam_Click(11);  // row 4
    EXPECT_EQ(globals.active, 4);
    EXPECT_EQ(view->ViewMode(), 0);
    EXPECT_EQ(view->Page(), 4);
    EXPECT_EQ(scene.tools.at("ID_View1Camera").checked, 1);
    EXPECT_TRUE(scene.popups.empty());

    view->cmdCam_MouseUp(12, 1);
    EXPECT_TRUE(scene.popups.empty()) << "left release";
    view->cmdCam_MouseUp(12, 2);  // row 3
    EXPECT_EQ(scene.focused, std::vector<int> {12});
    EXPECT_EQ(globals.active, 3);
    EXPECT_EQ(scene.popups, std::vector<std::string> {"ID_CameraFullScreen"});
}

TEST_F(CameraViewCommandsTest, ToolStatesFollowARecordingThatStartsOrStopsElsewhere)
{
    AddCameras(2);
    CamOf(1).playState = 1;
    view->FollowRecording();
    EXPECT_TRUE(scene.tools.empty()) << "nothing before a camera was selected";
    Select(1);
    EXPECT_TRUE(scene.Enabled("ID_CameraEnable"));

    CamOf(1).playState = 2;  // a scheduled recording begins
    view->FollowRecording();
    EXPECT_FALSE(scene.Enabled("ID_CameraEnable"));
    EXPECT_FALSE(scene.Enabled("ID_CameraCaptureVideoStart"));
    EXPECT_TRUE(scene.Enabled("ID_CameraCaptureVideoStop"));

    CamOf(1).playState = 1;  // and ends
    view->FollowRecording();
    EXPECT_TRUE(scene.Enabled("ID_CameraEnable"));
    EXPECT_TRUE(scene.Enabled("ID_CameraCaptureVideoStart"));

    // Another active camera (the main window chose it) is not followed
    // until it is selected in the view.
    globals.active = 0;
    CamOf(0).playState = 2;
    scene.tools.clear();
    view->FollowRecording();
    EXPECT_TRUE(scene.tools.empty());
}

// ---- dispatcher -----------------------------------------------------------

TEST_F(CameraViewCommandsTest, BusyIgnoresEveryToolAndOtherKeysOnlyClearTheNotice)
{
    AddCameras(1);
    CamOf(0).rotation = 0;
    globals.busy = true;
    view->tbr_ToolClick("ID_CW");
    EXPECT_EQ(CamOf(0).rotation, 0);
    EXPECT_EQ(globals.statusCleared, 0);

    globals.busy = false;
    for (const char* key : {"id_cw", "ID_Cw", "ID_CameraCaptureVideoPause", "ID_Unknown"})
        view->tbr_ToolClick(key);
    EXPECT_EQ(globals.statusCleared, 4);
    EXPECT_EQ(CamOf(0).rotation, 0);
    EXPECT_TRUE(CamOf(0).calls.empty());
    EXPECT_FALSE(globals.configDirty);
}

// ---- enable -----------------------------------------------------------------

struct EnableCase {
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
    bool waitPointer;
};

TEST_F(CameraViewCommandsTest, EnableSwitchesTheActiveCameraByItsStateAndItsServer)
{
    const EnableCase cases[] {
        {"broken stays broken", 2, 1, true, 0, -1, 2, -1, "", false, false},
        {"enabled plays again", 1, 1, true, 0, -1, 1, 1, "General:str_CamStatus_Enable", true,
            false},
        {"silent server", 0, 1, false, 0, -1, 2, 2, "General:str_CamStatus_Broken", false, false},
        {"connected", 0, 1, true, 0, 0, 1, 1, "General:str_CamStatus_NoData", true, false},
        {"reconnected", 0, 1, true, 5, -1, 1, 1, "General:str_CamStatus_NoData", true, true},
        {"connection refused", 0, 1, true, 5, 0, 2, 2, "General:str_CamStatus_Broken", false, true},
        {"switched off", 1, 0, true, 0, -1, 0, 0, "General:str_CamStatus_Disable", false, false},
    };
    for (const EnableCase& c : cases) {
        SCOPED_TRACE(c.name);
        table.rows.clear();
        globals = FakeViewGlobals {};
        scene.tools.clear();
        cams = {};
        AddCameras(1, c.ctrlEnable);
        FakeCam& cam = CamOf(0);
        cam.playState = c.ctrlEnable == 1 ? 1 : 0;
        cam.probeAnswers = {c.answers};
        cam.connectStatus = c.connectStatus;
        cam.checkConnection = c.checkConnection;

        ClickCheck("ID_CameraEnable", c.checked);

        EXPECT_EQ(table.Text(0, "CtrlEnable"), std::to_string(c.stateAfter));
        if (c.iconAfter < 0)
            EXPECT_TRUE(globals.icons.empty());
        else
            EXPECT_EQ(globals.icons[0], c.iconAfter);
        EXPECT_EQ(globals.statusCells[0], c.statusAfter);
        EXPECT_EQ(Count(cam, "Play") == 1, c.plays);
        EXPECT_EQ(globals.hourglassSets > 0, c.waitPointer);
        EXPECT_FALSE(globals.hourglass) << "the pointer is always given back";
        EXPECT_FALSE(globals.configDirty);
        if (c.plays) {
            EXPECT_EQ(cam.user, "operator");
            EXPECT_EQ(cam.storedPassword, "stored-digest");
            EXPECT_TRUE(scene.Enabled("ID_CameraCaptureVideoStart"));
            EXPECT_TRUE(scene.Enabled("ID_CameraCaptureFrameSingleFrame"));
            EXPECT_FALSE(scene.Enabled("ID_CameraCaptureVideoStop"));
        } else if (c.stateAfter != 2 || c.ctrlEnable == 2) {
            EXPECT_FALSE(scene.Enabled("ID_CameraCaptureVideoStart"));
            EXPECT_FALSE(scene.Enabled("ID_CameraCaptureFrameSingleFrame"));
            EXPECT_FALSE(scene.Enabled("ID_CameraCaptureVideoStop"));
        } else {
            EXPECT_EQ(scene.tools.count("ID_CameraCaptureVideoStart"), 0u)
                << "a camera that became broken keeps its tools";
        }
    }
}

TEST_F(CameraViewCommandsTest, SwitchingOffFinishesTheRecordingBeforeTheCameraStops)
{
    AddCameras(1);
    FakeCam& cam = CamOf(0);
    cam.playState = 2;
    ClickCheck("ID_CameraEnable", 0);
    const auto stop = std::find(cam.calls.begin(), cam.calls.end(), "CaptureVideoStop");
    ASSERT_NE(stop, cam.calls.end());
    EXPECT_NE(std::find(stop, cam.calls.end(), "Stop"), cam.calls.end());
    EXPECT_EQ(cam.playState, 0);
    EXPECT_EQ(table.Text(0, "CtrlEnable"), "0");
}

// ---- picture, motion and outputs ----------------------------------------

TEST_F(CameraViewCommandsTest, RotationTurnsTheControlStoresTheAngleAndDirtiesTheProfile)
{
    AddCameras(2);
    globals.active = 1;
    FakeCam& cam = CamOf(1);
    cam.rotation = 45;
    view->tbr_ToolClick("ID_CW");
    EXPECT_EQ(cam.rotation, 270);
    EXPECT_EQ(table.Text(1, "RotateAngle"), "270");
    EXPECT_TRUE(globals.configDirty);
    view->tbr_ToolClick("ID_CCW");
    EXPECT_EQ(cam.rotation, 0);
    EXPECT_EQ(table.Text(1, "RotateAngle"), "0");
    EXPECT_EQ(table.Text(0, "RotateAngle"), "180") << "other rows keep theirs";

    // The state of the camera is not asked.
    table.SetText(1, "CtrlEnable", "2");
    view->tbr_ToolClick("ID_CCW");
    EXPECT_EQ(cam.rotation, 90);
}

TEST_F(CameraViewCommandsTest, MirrorTogglesTheControlAndTheToolOnly)
{
    AddCameras(1);
    view->tbr_ToolClick("ID_Mirror");
    EXPECT_EQ(CamOf(0).mirror, 1);
    EXPECT_EQ(scene.tools.at("ID_Mirror").checked, 1);
    CamOf(0).mirror = 3;  // any value but 0 counts as mirrored
    view->tbr_ToolClick("ID_Mirror");
    EXPECT_EQ(CamOf(0).mirror, 0);
    EXPECT_EQ(scene.tools.at("ID_Mirror").checked, 0);
    EXPECT_FALSE(globals.configDirty);
}

TEST_F(CameraViewCommandsTest, MotionSwitchSendsTheWholeModeOrOnlyDynamicRecording)
{
    AddCameras(1);
    ClickCheck("ID_EnableMotion", 0);
    EXPECT_EQ(CamOf(0).motionActions, 4);
    EXPECT_EQ(table.Text(0, "UseMotionDetect"), "0");
    ClickCheck("ID_EnableMotion", 1);
    EXPECT_EQ(CamOf(0).motionActions, 14);
    EXPECT_EQ(table.Text(0, "UseMotionDetect"), "1");
    EXPECT_FALSE(globals.configDirty);
}

TEST_F(CameraViewCommandsTest, TriggerToolsSwitchOneOutputOffAndDisarmIt)
{
    AddCameras(3);
    globals.active = 2;
    CamOf(2).trigger1 = CamOf(2).trigger2 = 1;
    view->tbr_ToolClick("ID_Trigger2OFF");
    EXPECT_EQ(CamOf(2).trigger1, 1);
    EXPECT_EQ(CamOf(2).trigger2, 0);
    EXPECT_EQ((globals.armed), (std::map<std::pair<int, int>, std::int16_t> {{{2, 2}, 0}}));
    view->tbr_ToolClick("ID_Trigger1OFF");
    EXPECT_EQ(CamOf(2).trigger1, 0);
    EXPECT_EQ(globals.armed.at({2, 1}), 0);
}

// ---- recording --------------------------------------------------------------

TEST_F(CameraViewCommandsTest, StartOnAnIdleCameraLogsInPlaysAndRecords)
{
    AddCameras(11);
    globals.active = 10;
    FakeCam& cam = CamOf(10);
    proxy.flag = 1;
    view->tbr_ToolClick("ID_CameraCaptureVideoStart");

    EXPECT_EQ(camTemp.address, "10.0.0.11") << "the prelude goes to camTemp";
    EXPECT_EQ(camTemp.proxyHost, "proxy.local");
    EXPECT_EQ(cam.user, "operator");
    EXPECT_EQ(cam.storedPassword, "stored-digest");
    EXPECT_EQ(cam.notifyId, 10);
    EXPECT_EQ(cam.emailImageFile, folder + "/Email 10.jpg");
    EXPECT_EQ(prepared, (std::vector<std::pair<int, int>> {{10, 0}}));
    EXPECT_EQ(cam.calls, (std::vector<std::string> {"Play", "CaptureVideoStart"}));
    EXPECT_EQ(cam.playState, 2);
    EXPECT_EQ(globals.icons[10], 3);
    EXPECT_EQ(table.Text(10, "AVIStartMode"), "0");
    EXPECT_EQ(table.Text(10, "AVIOpenFileDate"), clock.now);
    EXPECT_EQ(sleeper.pauses, std::vector<int> {100});
    EXPECT_FALSE(scene.Enabled("ID_CameraEnable"));
    EXPECT_FALSE(scene.Enabled("ID_CameraCaptureVideoStart"));
    EXPECT_TRUE(scene.Enabled("ID_CameraCaptureVideoStop"));
    EXPECT_FALSE(globals.busy);
    EXPECT_FALSE(globals.hourglass);
    EXPECT_TRUE(boxes.shown.empty());

    // Stop: the recording ends, the camera keeps playing.
    view->tbr_ToolClick("ID_CameraCaptureVideoStop");
    EXPECT_EQ(cam.calls.back(), "CaptureVideoStop");
    EXPECT_EQ(cam.playState, 1);
    EXPECT_EQ(globals.icons[10], 1);
    EXPECT_TRUE(scene.Enabled("ID_CameraEnable"));
    EXPECT_TRUE(scene.Enabled("ID_CameraCaptureVideoStart"));
    EXPECT_FALSE(scene.Enabled("ID_CameraCaptureVideoStop"));
    EXPECT_FALSE(globals.busy);
}

TEST_F(CameraViewCommandsTest, StartOnALiveCameraNeedsNoNewLogin)
{
    AddCameras(1);
    FakeCam& cam = CamOf(0);
    cam.playState = 1;
    view->tbr_ToolClick("ID_CameraCaptureVideoStart");
    EXPECT_EQ(cam.calls, std::vector<std::string> {"CaptureVideoStart"});
    EXPECT_TRUE(cam.user.empty());
    EXPECT_EQ(cam.emailImageFile, folder + "/Email 0.jpg");
}

TEST_F(CameraViewCommandsTest, AFailedPreparationReportsAfterTheFlagsAreGivenBack)
{
    AddCameras(1);
    prepareSucceeds = false;
    CamOf(0).playState = 1;
    view->tbr_ToolClick("ID_CameraCaptureVideoStart");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "General:str_Msg2");
    EXPECT_EQ(boxes.shown[0].title, "Kestrum");
    EXPECT_EQ(boxes.shown[0].Icon(), vbExclamation);
    EXPECT_EQ(globals.heldAtBox, (std::vector<std::pair<bool, bool>> {{false, false}}));
    EXPECT_EQ(std::count(CamOf(0).calls.begin(), CamOf(0).calls.end(), "CaptureVideoStart"), 0);
    EXPECT_TRUE(globals.icons.empty());
    EXPECT_EQ(table.Text(0, "AVIStartMode"), "0");
}

TEST_F(CameraViewCommandsTest, AFailingStepStillGivesTheBusyFlagBack)
{
    AddCameras(1);
    CamOf(0).playState = 1;
    prepareThrows = true;
    EXPECT_THROW(view->tbr_ToolClick("ID_CameraCaptureVideoStart"), std::runtime_error);
    EXPECT_FALSE(globals.busy);
    EXPECT_FALSE(globals.hourglass);
}

TEST_F(CameraViewCommandsTest, StartOnARecordingCameraLeavesItsRecordingAlone)
{
    AddCameras(1);
    FakeCam& cam = CamOf(0);
    cam.playState = 2;
    table.SetText(0, "AVIStartMode", "2");  // a motion recording
    view->tbr_ToolClick("ID_CameraCaptureVideoStart");
    EXPECT_TRUE(prepared.empty());
    EXPECT_TRUE(cam.calls.empty());
    EXPECT_EQ(table.Text(0, "AVIStartMode"), "2");
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(scene.Enabled("ID_CameraCaptureVideoStop")) << "the tools catch up";
    EXPECT_FALSE(globals.busy);
}

TEST_F(CameraViewCommandsTest, RecordingToolsDoNothingForACameraThatIsNotEnabled)
{
    AddCameras(1, 0);
    view->tbr_ToolClick("ID_CameraCaptureVideoStart");
    view->tbr_ToolClick("ID_CameraCaptureVideoStop");
    view->tbr_ToolClick("ID_CameraCaptureFrameSingleFrame");
    EXPECT_TRUE(CamOf(0).calls.empty());
    EXPECT_TRUE(prepared.empty());
    EXPECT_TRUE(scene.tools.empty());
    EXPECT_EQ(camTemp.address, "10.0.0.1") << "only the prelude ran";
    EXPECT_FALSE(globals.busy);
    EXPECT_FALSE(globals.hourglass);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(CameraViewCommandsTest, StopOnALiveCameraSwitchesTheToolsOnly)
{
    AddCameras(1);
    table.SetText(0, "AVIStartMode", "1");
    CamOf(0).playState = 1;
    view->tbr_ToolClick("ID_CameraCaptureVideoStop");
    EXPECT_TRUE(CamOf(0).calls.empty());
    EXPECT_TRUE(globals.icons.empty());
    EXPECT_TRUE(scene.Enabled("ID_CameraCaptureVideoStart"));
    EXPECT_FALSE(scene.Enabled("ID_CameraCaptureVideoStop"));
    EXPECT_EQ(table.Text(0, "AVIStartMode"), "0");
}

TEST_F(CameraViewCommandsTest, ASecondSnapshotReplacesThePendingOne)
{
    AddCameras(1);
    FakeCam& cam = CamOf(0);
    view->tbr_ToolClick("ID_CameraCaptureFrameSingleFrame");
    const std::string first = table.Text(0, "TempFileName");
    EXPECT_EQ(cam.frameFile, first);
    EXPECT_EQ(first.rfind(folder + "/", 0), 0u);
    EXPECT_EQ(table.Text(0, "CaptureFlag"), "-1");
    EXPECT_EQ(cam.emailImageFile, folder + "/Email 0.jpg");
    std::ofstream(first) << "frame";

    view->tbr_ToolClick("ID_CameraCaptureFrameSingleFrame");
    const std::string second = table.Text(0, "TempFileName");
    EXPECT_NE(second, first);
    EXPECT_FALSE(std::filesystem::exists(first)) << "the pending picture went";
    EXPECT_EQ(cam.frameFile, second);

    // The picture of the second capture never came: the third still runs.
    view->tbr_ToolClick("ID_CameraCaptureFrameSingleFrame");
    EXPECT_NE(table.Text(0, "TempFileName"), second);
    EXPECT_EQ(Count(cam, "CaptureFrame"), 3);
}

// ---- notices ----------------------------------------------------------------

TEST_F(CameraViewCommandsTest, DiskFullSetsTheIconAndShowsTheBoxOnly)
{
    AddCameras(2);
    globals.icons[1] = 3;
    view->Notices().DiskSpaceFull(1);
    EXPECT_EQ(globals.icons[1], 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].prompt, "10.0.0.2\r\nGeneral:str_Msg1\r\nGeneral:str_Msg2");
    EXPECT_EQ(boxes.shown[0].title, "Kestrum");
    EXPECT_EQ(boxes.shown[0].Icon(), vbExclamation);
    EXPECT_EQ(globals.statusNotice, "earlier notice");
    EXPECT_TRUE(scene.tools.empty());
}

TEST_F(CameraViewCommandsTest, AFailedStartShowsTheNoticeOfItsCode)
{
    AddCameras(2);
    clock.time = "9:05:03";
    view->Notices().HandleOpenAviFileFail(1, 3);
    EXPECT_EQ(globals.statusNotice, "9:05:03   Disk space is full ! 10.0.0.2 Recording fail ");
    EXPECT_EQ(globals.useOverWrite, 1);

    view->Notices().HandleOpenAviFileFail(1, 4);
    view->Notices().HandleOpenAviFileFail(1, -1);
    EXPECT_EQ(globals.statusNotice, "9:05:03   Disk space is full ! 10.0.0.2 Recording fail ");

    view->Notices().HandleOpenAviFileFail(0, 1);
    EXPECT_EQ(globals.statusNotice,
        "9:05:03   Recording fail ! 10.0.0.1 It will automatically disable the over-write "
        "function . ErrorNo:1");
    EXPECT_EQ(globals.useOverWrite, 0);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(CameraViewCommandsTest, ANoticeForARowOutsideTheTableFailsToItsCaller)
{
    AddCameras(1);
    EXPECT_ANY_THROW(view->Notices().HandleOpenAviFileFail(16, 1));
    EXPECT_EQ(globals.useOverWrite, 1);
    EXPECT_NO_THROW(view->Notices().HandleOpenAviFileFail(16, 2)) << "no notice, nothing read";
}

}  // namespace
