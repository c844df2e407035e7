// The main window's life: start-up, activations, the save question, the wait
// for alert mails and the end, against stand-ins of the window and controls.

#include "app/program/CamAccess.h"
#include "tests/app/mainwindow/CommandFakes.h"
#include "app/mainwindow/MainWndProc.h"
#include "platform/ui/Shell.h"

#include <QCoreApplication>
#include <QObject>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace kestrum::test {
namespace {

// Plays the window for MainLifeCycle: calls whose order matters go into the shared log, plain
// states into fields, and the flags at the top choose how start-up and saving turn out. `life`
// must be set before anything closes the window, because CloseMainWindow calls back through it.
// The values of -1 mean that the call has not come yet.
struct FakeLifeHost : IMainLifeCycleHost {
    explicit FakeLifeHost(Log& l) : log(l) { }
    Log& log;
    MainLifeCycle* life = nullptr;
    std::int16_t configFailure = 0;
    bool loginSucceeds = true;
    bool saveSucceeds = true;
    bool dirty = false;
    bool templateProfile = false;
    bool initialising = false;
    bool hidden = false, unloaded = false;
    int endStatus = -1;
    int explorerHeight = -1;
    std::string toolbarLayout;

    void LoadConfig(std::int16_t& failed, std::int16_t mode) override
    {
        log.push_back("LoadConfig(" + std::to_string(mode) + ")");
        failed = configFailure;
    }
    void LoadToolbarLayout(const std::string& path) override
    {
        toolbarLayout = path;
        log.push_back("LoadToolbarLayout");
    }
    bool ShowLogin() override
    {
        log.push_back("ShowLogin");
        return loginSucceeds;
    }
    void BuildCameraList(std::int16_t b) override
    {
        log.push_back("BuildCameraList(" + std::to_string(b) + ")");
    }
    void UpdateToolbarState() override { log.push_back("UpdateToolbarState"); }
    void LoadCameraView() override { log.push_back("LoadCameraView"); }
    void SetMainFonts() override { log.push_back("SetMainFonts"); }
    void SetHourglass(bool on) override { log.push_back(on ? "Hourglass" : "Default pointer"); }
    // Not logged, so it does not appear in the exact sequences that tests compare.
    void SetInitialising(bool on) override { initialising = on; }
    // Runs inside the refresh, as a prompt closing over the window does.
    std::function<void()> duringRefresh;
    // Logs before running the callback, so whatever the callback triggers stands after this entry.
    void RefreshAllCameras() override
    {
        log.push_back("RefreshAllCameras");
        if (duringRefresh)
            duringRefresh();
    }
    bool ConfigDirty() override { return dirty; }
    void SetConfigDirty(bool d) override { dirty = d; }
    void SetTemplateProfile(bool t) override { templateProfile = t; }
    // There is no return value: the caller learns that a save failed from the configuration still
    // being dirty.
    void FileSave() override
    {
        log.push_back("FileSave");
        if (saveSucceeds)
            dirty = false;
    }
    void HideMainWindow() override
    {
        hidden = true;
        log.push_back("Hide");
    }
    // Follows the window system's order: QueryUnload is asked first, true means that the close is
    // cancelled, and only false leads on to Unload.
    void CloseMainWindow() override
    {
        log.push_back("Close");
        if (!life->Form_QueryUnload()) {
            life->Form_Unload();
            unloaded = true;
        }
    }
    void UnloadForm(const std::string& name) override { log.push_back("Unload " + name); }
    // Records the status and returns, so code placed after the call still runs here, unlike in a
    // process that really ends.
    void EndProcess(int status) override { endStatus = status; }
    // With the status bar's 22 below, a visible bar leaves the list 378.
    int InnerHeight() override { return 400; }
    int StatusBarHeight() override { return 22; }
    void SetExplorerHeight(int h) override { explorerHeight = h; }
};

// Follows the Windows convention that a result above 32 means success and anything up to 32 is an
// error.
struct FakeShell : kui::ShellService {
    int findResult = 42, executeResult = 42;
    // Padded with blanks on purpose, to show that the program name is trimmed before it is
    // started.
    std::string found = "  /usr/bin/viewer  ";
    std::string askedFile, program, parameters;
    int FindExecutable(const std::string& file, std::string& prog) override
    {
        askedFile = file;
        // A failed search leaves the caller's text as it was.
        if (findResult > 32)
            prog = found;
        return findResult;
    }
    int ShellExecute(
        const std::string&, const std::string& prog, const std::string& params) override
    {
        program = prog;
        parameters = params;
        return executeResult;
    }
};

class MainLifeCycleTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        host.life = &life;
        auto lang = std::make_shared<FakeSettingsFile>();
        // Each text contains its own key, so a box shows exactly which entry was looked up.
        for (const char* key : {"str_frmMain_Msg2", "str_frmMain_Msg8", "str_frmMain_Msg9"})
            lang->EntryCreateOrReplace("frmMain", key, CamValue(std::string("text of ") + key), {});
        LanguageTable = lang;
        LanguageConfig = "english";
        // These globals outlive a test, and a mailer or closing flag left set would change the
        // next start or end.
        MailerBusy.fill(0);
        AppClosing = 0;
    }

    // A configured camera in row `row` whose control is cam(ctrl).
    void Camera(int row, int ctrl, std::int16_t enable, std::int16_t actionMode = 0,
        std::int16_t useMotion = 0, std::int16_t motionMode = 0)
    {
        // Row and control number are separate because deleting a camera moves rows up while the
        // controls stay where they are.
        CamProp(row, CtrlIndex) = CamValue(static_cast<std::int16_t>(ctrl));
        CamProp(row, CtrlEnable) = CamValue(enable);
        CamProp(row, RecordingActionMode) = CamValue(actionMode);
        CamProp(row, UseMotionDetect) = CamValue(useMotion);
        CamProp(row, MotionDetectMode) = CamValue(motionMode);
        // The count only grows here, so a test that wants to start over has to set it back to 0
        // first.
        NumOfCamera = static_cast<std::int16_t>(std::max<int>(NumOfCamera, row + 1));
        if (explorer.icons.size() < static_cast<std::size_t>(row + 1))
            explorer.icons.resize(static_cast<std::size_t>(row + 1), -1);
    }

    // Brings the window to its normal running state and empties the log, so that later checks see
    // only what follows.
    void StartAndActivate()
    {
        life.Form_Load();
        life.Form_Activate();
        log.clear();
    }

    bool Has(const std::string& entry) const
    {
        return std::find(log.begin(), log.end(), entry) != log.end();
    }
    // Gives the first occurrence, or the log's length when the entry is absent, which is later
    // than any real position.
    std::ptrdiff_t Index(const std::string& entry) const
    {
        return std::find(log.begin(), log.end(), entry) - log.begin();
    }

    // The order of these members matters: the fakes hold references to the log and `life` refers
    // to the fakes, so it is built last and destroyed first.
    Log log;
    FakeLifeHost host {log};
    FakeExplorer explorer {log};
    FakeTools tools;
    FakeTimers timers {log};
    FakeCams lcams {&log};
    // The same tools object fills two roles, so both kinds of calls end up in one place.
    MainLifeCycle life {{host, surface, explorer, tools, tools, timers}};
};

TEST_F(MainLifeCycleTest, LoadPreparesStateAndRunsStartUpInOrder)
{
    // The state is dirtied first, since a reset could not be told from values that were clean all
    // along.
    MailerBusy = {-1, -1, -1, -1};
    DiskFullCount = 7;
    Trigger1SwitchTime[3] = "2026/12/17 10:00:00";
    CommandBusy = -1;
    PrivateConfig = Path("profiles/site.ini");

    life.Form_Load();

    // Every camera starts as if its last motion began ten seconds ago. The first and the last of
    // the sixteen are checked.
    const DateValue expected = AddSeconds(DateValue {clock.Now()}, -10);
    EXPECT_EQ(LastMotionStartTime[0], expected);
    EXPECT_EQ(LastMotionStartTime[15], expected);
    EXPECT_TRUE(Trigger1SwitchTime[3].empty());
    EXPECT_EQ(DiskFullCount, 0);
    EXPECT_EQ(MailerBusy, (std::array<std::int16_t, 4> {0, 0, 0, 0}));
    EXPECT_EQ(CommandBusy, 0);
    EXPECT_EQ(AppClosing, 0);

    // The whole log is compared, so an extra call would fail too. There is no "Default pointer" in
    // it: the hourglass stays on after loading until the first activation has finished.
    const Log order = {"LoadConfig(0)", "LoadToolbarLayout", "ShowLogin", "BuildCameraList(-1)",
        "Refresh", "LoadCameraView", "SetMainFonts", "Hourglass", "Unload frmLogin"};
    EXPECT_EQ(log, order);
    EXPECT_EQ(host.toolbarLayout, ProgramFolder + "/lang/english.atb");
    EXPECT_EQ(surface.caption, "Kestrum - " + PrivateConfig);
    EXPECT_FALSE(host.templateProfile);
    EXPECT_TRUE(life.Initialising());
    EXPECT_TRUE(host.initialising);
    for (const char* key : {"ID_CameraAddCamera", "ID_FileSave", "ID_CameraCaptureVideoPause",
             "ID_EnableMotion", "ID_Trigger1OFF", "ID_Trigger2OFF"})
        EXPECT_FALSE(tools.enabled.at(key)) << key;
    // Not merely left enabled: loading does not touch this tool at all.
    EXPECT_FALSE(tools.enabled.count("ID_FileSaveAs"));
    EXPECT_TRUE(tools.visible.at("ID_HelpContents"));
}

TEST_F(MainLifeCycleTest, TemplateProfileGetsTheNewConfigurationCaption)
{
    // It is this path that marks a profile as new. The caption then hides it, and the flag is
    // passed to the host.
    PrivateConfig = ProgramFolder + "/template/new.ini";
    life.Form_Load();
    EXPECT_EQ(surface.caption, "Kestrum - [New Configuration]");
    EXPECT_TRUE(host.templateProfile);
    EXPECT_TRUE(life.IsTemplateProfile());
}

TEST_F(MainLifeCycleTest, FailedStartEndsAtTheFirstStopTick)
{
    struct Case {
        const char* name;
        std::int16_t configFailure;
        bool login;
    };
    // Two ways for a start to fail: the configuration reports failure, or it loads and the login
    // is cancelled. Both must end the same way.
    for (const Case& c :
        {Case {"missing language table", 1, true}, Case {"login cancelled", 0, false}}) {
        SCOPED_TRACE(c.name);
        log.clear();
        FakeLifeHost starting(log);
        MainLifeCycle failing({starting, surface, explorer, tools, tools, timers});
        // Host and life cycle need each other, so this link is made after both exist and before
        // anything can close the window.
        starting.life = &failing;
        starting.configFailure = c.configFailure;
        starting.loginSucceeds = c.login;

        failing.Form_Load();
        // The window is only hidden at this point. Unloading is left to the stop timer, so
        // Form_Load can return first.
        EXPECT_TRUE(starting.hidden);
        EXPECT_FALSE(starting.unloaded);
        EXPECT_TRUE(timers.on[MainTimer::tmrStop]);
        EXPECT_FALSE(Has("BuildCameraList(-1)"));
        EXPECT_EQ(AppClosing, -1);

        // One tick is enough because no mailer is busy. The end is a regular unload, so EndProcess
        // is not called and the status stays at -1.
        failing.tmrStop_Timer();
        EXPECT_TRUE(starting.unloaded);
        EXPECT_TRUE(failing.TerFlag);
        EXPECT_EQ(starting.endStatus, -1);
        EXPECT_FALSE(failing.Subclassed());
    }
}

TEST_F(MainLifeCycleTest, StartThatBreaksOffLeavesNoHourglass)
{
    struct Case {
        const char* name;
        // What happens between the end of loading and the destruction of the life cycle.
        std::function<void(MainLifeCycle&, FakeLifeHost&)> breakOff;
    };
    const Case cases[] = {
        {"the first activation raises",
            [](MainLifeCycle& life, FakeLifeHost& host) {
                // Raised from inside the first activation, which passes it on to its caller.
                host.duringRefresh = [] { throw std::runtime_error("no camera control"); };
                EXPECT_THROW(life.Form_Activate(), std::runtime_error);
            }},
        {"the window goes before its activation", [](MainLifeCycle&, FakeLifeHost&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        {
            // The inner block destroys both objects before the checks. The host is declared first
            // and therefore goes last, so the life cycle's destructor can still call it.
            FakeLifeHost starting(log);
            MainLifeCycle starts({starting, surface, explorer, tools, tools, timers});
            starting.life = &starts;
            starts.Form_Load();
            ASSERT_EQ(log.back(), "Unload frmLogin");
            c.breakOff(starts, starting);
        }
        ASSERT_TRUE(Has("Hourglass"));
        EXPECT_GT(Index("Default pointer"), Index("Hourglass"));
        // Exactly once: the pointer must not be put back by the activation and then again by the
        // destructor.
        EXPECT_EQ(std::count(log.begin(), log.end(), "Default pointer"), 1);
    }
}

TEST_F(MainLifeCycleTest, WindowProcedureIsInstalledAtLoadAndPutBackAtUnload)
{
    QObject owner;
    std::vector<UINT> seenByOriginal;
    // Stands for the window's own procedure. Its 5 is an unusual result, so getting it back proves
    // that a message travelled through to here.
    const HWND hwnd = CreateMessageWindow(&owner, [&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
        seenByOriginal.push_back(msg);
        return 5;
    });
    // Supplies the handle of a real message window, which the installation of the procedure needs.
    struct Surface : FakeSurface {
        HWND h = 0;
        std::int32_t WindowHandle() override { return h; }
    } window;
    window.h = hwnd;
    MainLifeCycle subclassed({host, window, explorer, tools, tools, timers});
    // The closing at the end runs through the host, which must reach this life cycle and not the
    // fixture's.
    host.life = &subclassed;

    subclassed.Form_Load();
    EXPECT_TRUE(subclassed.Subclassed());
    EXPECT_EQ(SendMessage(hwnd, 0x0010, 0, 0), 5);  // passed on by the main procedure
    EXPECT_EQ(seenByOriginal, std::vector<UINT> {0x0010});

    subclassed.Form_Activate();
    ASSERT_TRUE(subclassed.Form_QueryUnload());  // hidden, waiting for tmrStop
    subclassed.tmrStop_Timer();
    EXPECT_TRUE(host.unloaded);
    EXPECT_FALSE(subclassed.Subclassed());
    // The original procedure is in place again, without the main one before it.
    SetWindowProc(hwnd, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    // A global that outlives the test. It is emptied so that nothing can reach a procedure that
    // refers to the local `seenByOriginal`.
    OldWndProc = {};
    DestroyMessageWindow(hwnd);
}

TEST_F(MainLifeCycleTest, CloseIsRefusedUntilTheFirstActivationEnds)
{
    life.Form_Load();
    log.clear();
    // True is returned both here and for the accepted close further down. The empty log and
    // AppClosing at 0 show that this one was refused and that nothing was begun.
    EXPECT_TRUE(life.Form_QueryUnload());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(AppClosing, 0);

    life.Form_Activate();
    log.clear();
    EXPECT_TRUE(life.Form_QueryUnload());  // accepted: cancelled only to wait hidden for the mail
    EXPECT_TRUE(host.hidden);
    EXPECT_EQ(AppClosing, -1);
}

TEST_F(MainLifeCycleTest, ActivationArrivingWhileTheFirstOneConnectsIsIgnored)
{
    // A server that does not answer prompts Retry/Cancel; when the prompt
    // closes the window is activated again while the cameras still connect.
    Camera(0, 0, 1);
    life.Form_Load();
    log.clear();
    int prompts = 0;
    host.duringRefresh = [&] {
        // Comes in while the outer activation is still inside its refresh. Counting the prompts
        // keeps this from recursing without end if the inner call were not ignored.
        if (++prompts == 1)
            life.Form_Activate();
    };
    life.Form_Activate();

    // One refresh and one start of the timer for two activations: the inner one did nothing.
    EXPECT_EQ(std::count(log.begin(), log.end(), "RefreshAllCameras"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "timer1 on"), 1);
    EXPECT_FALSE(life.Initialising());

    log.clear();
    host.duringRefresh = nullptr;
    life.Form_Activate();  // later activations run again
    // Later activations rebuild the list with 0, whereas loading did it with -1.
    EXPECT_TRUE(Has("BuildCameraList(0)"));
}

TEST_F(MainLifeCycleTest, FirstActivationGivesEachCameraItsMotionActions)
{
    // The arguments after the enable state are action mode, use of motion detection and motion
    // mode. The three rows vary them one at a time around the record bit 2.
    Camera(0, 0, 1, 2, 1, 4 | 1);
    Camera(1, 1, 1, 0, 1, 4 | 2 | 1);
    Camera(2, 2, 1, 2, 0, 4 | 1);
    life.Form_Load();
    log.clear();
    life.Form_Activate();

    // In the table the record bit follows the action mode: mode 2 turns 5 into 7, and mode 0 turns
    // 7 into 5. Whether motion detection is in use makes no difference here.
    EXPECT_EQ(CamLong(0, MotionDetectMode), 7);
    EXPECT_EQ(CamLong(1, MotionDetectMode), 5);
    EXPECT_EQ(CamLong(2, MotionDetectMode), 7);
    // The controls get the table's value only where motion detection is in use. The third camera
    // has 7 in the table but is sent just 4.
    EXPECT_EQ(lcams.cam[0].set["MotionActions"], "7");
    EXPECT_EQ(lcams.cam[1].set["MotionActions"], "5");
    EXPECT_EQ(lcams.cam[2].set["MotionActions"], "4");
    EXPECT_TRUE(
        CamProp(0, MotionDetectMode).get<std::int16_t>() != nullptr);  // stays a 16-bit entry

    // The cameras are connected before the toolbar is worked out, and the timers start last, in a
    // fixed order and after the pointer is back to normal.
    EXPECT_LT(Index("RefreshAllCameras"), Index("UpdateToolbarState"));
    const auto t1 = Index("timer1 on"), rec = Index("tmrRecording on"), mot = Index("tmrMotion on");
    EXPECT_LT(Index("Default pointer"), t1);
    EXPECT_LT(t1, rec);
    EXPECT_LT(rec, mot);
    EXPECT_TRUE(tools.enabled.at("ID_View16Cameras"));
    EXPECT_FALSE(life.Initialising());
    EXPECT_FALSE(host.initialising);
}

TEST_F(MainLifeCycleTest, LaterActivationSetsIconsAndTheSelectedCamerasTools)
{
    struct Case {
        const char* name;
        std::int16_t enable;
        bool recording;
        std::int16_t actionMode;
        std::int32_t out1;
        int icon;
        std::map<std::string, bool> tools;
    };
    // The icon follows the enable state, 0, 1 or 2, except that a running recording shows 3.
    // Recording also blocks deleting the camera and changing its properties. In the second case
    // output 1 is on, so switching it off is offered, while the same tool for output 2 stays grey.
    const Case cases[] = {
        {"broken", 2, false, 0, 0, 2,
            {{"ID_CameraDelete", true}, {"ID_CameraEnable", false}, {"ID_CameraProperty", false},
                {"ID_CameraCaptureVideoStop", false}, {"ID_EnableMotion", false}}},
        {"live in motion mode", 1, false, 2, 1, 1,
            {{"ID_CameraEnable", true}, {"ID_EnableMotion", true}, {"ID_Trigger1OFF", true},
                {"ID_Trigger2OFF", false}, {"ID_CameraDelete", true},
                {"ID_CameraCaptureVideoStart", true}, {"ID_CameraCaptureVideoStop", false}}},
        {"recording", 1, true, 0, 0, 3,
            {{"ID_EnableMotion", false}, {"ID_CameraDelete", false}, {"ID_CameraProperty", false},
                {"ID_CameraCaptureVideoStart", false}, {"ID_CameraCaptureVideoStop", true}}},
        {"disabled", 0, false, 0, 0, 0,
            {{"ID_CameraDelete", true}, {"ID_CameraProperty", true}, {"ID_CameraEnable", true},
                {"ID_CameraCaptureVideoStart", false},
                {"ID_CameraCaptureFrameSingleFrame", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh tools, so that a state left by the previous case cannot pass for one set now. A
        // tool that is not set at all makes at() throw.
        tools = FakeTools();
        NumOfCamera = 0;
        // Row 0 was moved up by a deletion and drives cam(3).
        Camera(0, 3, c.enable, c.actionMode);
        // Set on control 3 and not on control 0, so code that mistakes the row for the control
        // would see an idle camera.
        lcams.cam[3].recording = c.recording;
        lcams.cam[3].out1 = c.out1;
        explorer.selected = 0;
        StartAndActivate();
        // Wipes what the first activation may have set, so the icon checked below comes from the
        // later one.
        explorer.icons = {-1};
        life.Form_Activate();
        EXPECT_EQ(explorer.icons[0], c.icon);
        EXPECT_TRUE(Has("ClearItems"));
        EXPECT_LT(Index("ClearColumns"), Index("BuildCameraList(0)"));
        for (const auto& [key, on] : c.tools)
            EXPECT_EQ(tools.enabled.at(key), on) << key;
    }
}

TEST_F(MainLifeCycleTest, SaveQuestionDecidesWhetherTheProgramCloses)
{
    struct Case {
        const char* name;
        int answer;
        bool saveSucceeds;
        bool closes;
        bool saved;
    };
    // `saved` says that a save was tried, not that it worked. A failed save keeps the program
    // open, just as Cancel does, so the changes are not lost.
    const Case cases[] = {
        {"yes and saved", vbYes, true, true, true},
        {"yes but the save failed", vbYes, false, false, true},
        {"no", vbNo, true, true, false},
        {"cancel", vbCancel, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same window goes through all cases, so the traces of the previous close are removed
        // before it starts again.
        AppClosing = 0;
        host.hidden = false;
        host.saveSucceeds = c.saveSucceeds;
        StartAndActivate();
        // Set after the activation, so that the question is about a change made while running.
        host.dirty = true;
        boxes.ClearShown();
        boxes.SetNextAnswers({c.answer});

        life.Form_QueryUnload();

        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].prompt, "text of str_frmMain_Msg2");
        EXPECT_EQ(boxes.Shown()[0].buttons, vbQuestion | vbYesNoCancel);
        EXPECT_EQ(boxes.Shown()[0].title, "Kestrum");
        EXPECT_EQ(Has("FileSave"), c.saved);
        // The window is hidden exactly when the close goes ahead, so this and AppClosing carry the
        // result. The return value of QueryUnload is not used.
        EXPECT_EQ(host.hidden, c.closes);
        EXPECT_EQ(AppClosing, c.closes ? -1 : 0);
        // Only a save that worked clears the mark. After No the program closes with the changes
        // still unsaved.
        EXPECT_EQ(host.dirty, !(c.saved && c.saveSucceeds));
    }
}

TEST_F(MainLifeCycleTest, ShutdownStopsEveryCameraOnItsOwnControl)
{
    // After a deletion row 0 drives cam(2) and row 1 drives cam(0).
    Camera(0, 2, 1);
    Camera(1, 0, 1);
    StartAndActivate();

    // First stage of the end: each camera loses its motion actions, stops its video and is
    // stopped, while the trigger outputs are left for the stop timer.
    life.Form_QueryUnload();
    for (const char* entry : {"MotionActions=0(2)", "CaptureVideoStop(2)", "Stop(2)",
             "MotionActions=0(0)", "CaptureVideoStop(0)", "Stop(0)"})
        EXPECT_TRUE(Has(entry)) << entry;
    // Control 1 belongs to no row any more, so a loop over control numbers instead of CtrlIndex
    // would be caught here.
    EXPECT_FALSE(Has("Stop(1)"));
    EXPECT_FALSE(timers.on[MainTimer::timer1]);
    EXPECT_FALSE(timers.on[MainTimer::tmrRecording]);
    EXPECT_FALSE(timers.on[MainTimer::tmrMotion]);
    // The working timers are off and this one alone carries the shutdown on.
    EXPECT_TRUE(timers.on[MainTimer::tmrStop]);

    log.clear();
    // Second stage: the outputs are switched off and the window unloads, all in the first tick
    // because no mail is pending.
    life.tmrStop_Timer();
    for (const char* entry : {"Trigger1Output=0(2)", "Trigger2Output=0(2)", "Trigger1Output=0(0)",
             "Trigger2Output=0(0)"})
        EXPECT_TRUE(Has(entry)) << entry;
    EXPECT_FALSE(Has("Trigger1Output=0(1)"));
    // The other windows go in their fixed order, the camera view among them.
    Log unloads;
    std::copy_if(log.begin(), log.end(), std::back_inserter(unloads),
        [](const std::string& s) { return s.rfind("Unload ", 0) == 0; });
    // Checked before the indexes below are used, since a shorter list would be read past its end.
    ASSERT_EQ(unloads.size(), std::size(kFormsUnloadedAtEnd));
    EXPECT_EQ(unloads.front(), "Unload frmAbout");
    EXPECT_EQ(unloads[4], "Unload frmCam");
    EXPECT_EQ(unloads[13], "Unload frmProgress");
    EXPECT_EQ(unloads[14], "Unload frmOptions");
    EXPECT_EQ(unloads.back(), "Unload frmTFTPProgress");
}

TEST_F(MainLifeCycleTest, StopTimerWaitsForPendingMail)
{
    struct Case {
        const char* name;
        int busyTicks;   // ticks that still find a mailer busy
        int ticksToEnd;  // the tick on which the window unloads
        bool forced;
    };
    // With five busy ticks, ticks 1 to 5 wait and tick 6 finds the mailers idle and unloads. Mail
    // that never ends is waited for during 30 ticks, and the 31st forces the end.
    const Case cases[] = {
        {"no mail pending", 0, 1, false},
        {"mail done after ten seconds", 5, 6, false},
        {"mail never ends", 1000, 31, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A life cycle of its own for each case, so that EndFlag and TerFlag start out clear.
        MainLifeCycle fresh({host, surface, explorer, tools, tools, timers});
        host.life = &fresh;
        host.unloaded = false;
        host.endStatus = -1;
        fresh.Form_Load();
        fresh.Form_Activate();
        fresh.Form_QueryUnload();

        int tick = 0;
        // The limit of 100 lies well above the longest expected wait and stops the test from
        // hanging if the window never unloads.
        while (!host.unloaded && tick < 100) {
            // One busy mailer out of the four is enough to hold up the end. The flag is set before
            // the tick that looks at it, hence the count from zero.
            MailerBusy[2] = tick < c.busyTicks ? -1 : 0;
            ++tick;
            fresh.tmrStop_Timer();
        }
        EXPECT_EQ(tick, c.ticksToEnd);
        EXPECT_EQ(fresh.EndFlag, c.forced);
        // Exactly one of the two flags is set: TerFlag for a regular end, EndFlag for a forced
        // one, which also ends the process with its own status.
        EXPECT_EQ(fresh.TerFlag, !c.forced);
        EXPECT_EQ(host.endStatus, c.forced ? kForcedEndStatus : -1);
        EXPECT_FALSE(timers.on[MainTimer::tmrStop]);
        // The forced case leaves the mailer marked busy, and the array is global.
        MailerBusy.fill(0);
    }
}

TEST_F(MainLifeCycleTest, ResizeFitsTheListAboveTheStatusBar)
{
    struct Case {
        const char* name;
        int checked;
        bool toolMissing;
        int height;
    };
    // 400 less 22 leaves 378 with the bar, and the full 400 without it. A layout that lacks the
    // tool counts as showing the bar, whatever the check state says.
    for (const Case& c :
        {Case {"status bar shown", 1, false, 378}, Case {"status bar hidden", 0, false, 400},
            Case {"layout without the tool", 0, true, 378}}) {
        SCOPED_TRACE(c.name);
        tools = FakeTools();
        tools.checked["ID_ViewStatusBar"] = c.checked;
        if (c.toolMissing)
            tools.missing.insert("ID_ViewStatusBar");
        life.Form_Resize();
        EXPECT_EQ(host.explorerHeight, c.height);
    }
}

TEST_F(MainLifeCycleTest, HelpOpensTheLanguagesFileWithTheFoundProgram)
{
    struct Case {
        const char* language;
        int find, execute;
        const char* file;
        const char* message;
    };
    // The language is compared with case: "japanese" opens the .hlp file and "Japanese" the .htm
    // one. A search result of 31 counts as no program found, and a start result of 2 as a program
    // that would not run; each has its own message.
    const Case cases[] = {
        {"japanese", 42, 42, "/help/kestrum.hlp", nullptr},
        {"Japanese", 42, 42, "/help/kestrum.htm", nullptr},
        {"english", 31, 42, "/help/kestrum.htm", "text of str_frmMain_Msg8"},
        {"english", 42, 2, "/help/kestrum.htm", "text of str_frmMain_Msg9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.find) + " " +
            std::to_string(c.execute));
        FakeShell shell;
        shell.findResult = c.find;
        shell.executeResult = c.execute;
        // The shell service is global, so the fake has to be taken out again before it goes out of
        // scope at the end of the round.
        kui::ShellService* previous = kui::SetShellService(&shell);
        LanguageConfig = c.language;
        boxes.ClearShown();
        life.ShowHelpContents();
        kui::SetShellService(previous);

        EXPECT_EQ(shell.askedFile, ProgramFolder + c.file);
        // Without a program found there is nothing to start, so the start is checked in the other
        // cases only. The help file goes along as the parameter.
        if (c.find > 32) {
            EXPECT_EQ(shell.program, "/usr/bin/viewer");
            EXPECT_EQ(shell.parameters, ProgramFolder + c.file);
        }
        if (c.message) {
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].prompt, c.message);
            EXPECT_EQ(boxes.Shown()[0].buttons, vbExclamation);
        } else {
            EXPECT_TRUE(boxes.Shown().empty());
        }
    }
}

}  // namespace
}  // namespace kestrum::test
