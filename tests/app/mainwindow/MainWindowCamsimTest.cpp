// The enable command and the shutdown against simulated camera servers,
// through real camera controls.

#include "app/program/CamAccess.h"
#include "tests/app/mainwindow/CommandFakes.h"
#include "tests/app/mainwindow/WidgetTestApp.h"
#include "platform/camera/CameraProtocol.h"
#include "platform/camera/Gif89a.h"
#include "platform/camera/Gif89aControl.h"
#include "tests/support/FakeGif89a.h"
#include "tests/support/Camsim.h"
#include "tests/support/Wait.h"

#include <QApplication>
#include <QDeadlineTimer>

#include <memory>

namespace kestrum::test {
namespace {

using kestrum::testing::WaitFor;

// cam(0..1) as real controls, installed as the floor's; camTemp a fake.
struct RealControls : ICameraControls {
    // The wrappers in cams are built over raw pointers to these widgets. Members are destroyed in
    // reverse order, so declaring widgets first means each wrapper goes before the widget it
    // points to.
    std::array<std::unique_ptr<kcam::Gif89aControl>, 2> widgets;
    std::array<std::unique_ptr<kcam::Gif89a>, 2> cams;
    testing::FakeGif89a temp;
    // Whatever set of controls was installed before. The destructor puts it back, so these objects
    // have to be released in the reverse order of their installation.
    ICameraControls* previous;
    RealControls()
    {
        for (std::size_t i = 0; i < cams.size(); ++i) {
            widgets[i] = std::make_unique<kcam::Gif89aControl>();
            cams[i] = std::make_unique<kcam::Gif89a>(widgets[i].get());
        }
        // Installed last, once both wrappers exist, so a lookup through the floor can't meet an
        // empty pointer.
        previous = SetCameraControls(this);
    }
    ~RealControls() override { SetCameraControls(previous); }
    // The lookup is checked: at() throws for an index outside 0..1, and a negative one becomes a
    // huge size_t and throws too. A command that reaches for cam(2) therefore fails the test
    // instead of reading past the array.
    kcam::Gif89a& C(int i) { return *cams.at(static_cast<std::size_t>(i)); }
    kcam::Gif89a& cam(int k) override { return C(k); }
    kcam::Gif89a& camTemp() override { return temp.Cam(); }
};

struct QuietHost : IDispatcherHost {
    void FileNew() override { }
    void FileOpen() override { }
    void FileSave() override { }
    void FileSaveAs() override { }
    bool ConfigDirty() override { return false; }
    void SetConfigDirty(bool) override { }
    void UnloadMainWindow() override { }
    void HideMainWindow() override { }
    void SetToolbarBandVisible(bool) override { }
    void SetStatusBarVisible(bool) override { }
    void SetStatusText(const std::string&) override { }
    void Resize() override { }
    void PopupCameraMenu() override { }
    int ListCount() override { return NumOfCamera; }
    void BuildCameraList(std::int16_t) override { }
    void UpdateToolbarState() override { }
    void ShowHelpContents() override { }
    bool ShowColumns() override { return true; }
    void ShowOptions() override { }
    void ShowAbout() override { }
    void RefreshAllCameras() override { }
    void AddCamera() override { }
    void DeleteCamera(std::int16_t&) override { }
    void CmdCameraProperty() override { }
    void CmdCameraCaptureVideoStart(std::int16_t&, std::int32_t&) override { }
    bool Succeeded() override { return false; }
    void CmdCameraCaptureVideoStop(std::int16_t&) override { }
    void CmdCameraCaptureFrameSingleFrame(std::int16_t&) override { }
    void SetViewMode(std::int32_t) override { }
    void SetPage(std::int16_t) override { }
    void ShowCameraView() override { }
    void HideCameraView() override { }
    void SetCameraViewToolChecked(const std::string&, int) override { }
};

class MainWindowCamsimTest : public ProgramFolderTest {
protected:
    // Runs once before the first fixture object is built. The controls are members, created in the
    // fixture's constructor, so SetUp would be too late for anything they need from the
    // application.
    static void SetUpTestSuite() { WidgetTestApp(); }
    void SetUp() override
    {
        // Has to come first, because the base resets the program's globals and would undo the
        // camera count and properties set below.
        ProgramFolderTest::SetUp();
        NumOfCamera = 2;
        NumOfColumn = 0;
        explorer.icons = {0, 0};
        // The password property holds a digest made from user name and password, not the plain
        // text. The name used here has to match LoginUser below.
        const std::string stored = kcam::DigestHa1("Admin", "secret");
        for (int row = 0; row < 2; ++row) {
            const auto& server = sim.Camera(row);
            // Row r drives cam(1 - r), as after cameras were deleted and added.
            const int ctrl = 1 - row;
            // Row 0 gets control 1 and row 1 gets control 0. A command that took the row number
            // for the control index would act on the other camera, and the play state checks would
            // show it.
            CamProp(row, CtrlIndex) = CamValue(static_cast<std::int16_t>(ctrl));
            CamProp(row, CtrlEnable) = CamValue(std::int16_t {0});
            CamProp(row, LoginUser) = CamValue("Admin");
            CamProp(row, LoginPassword) = CamValue(stored);
            controls.C(ctrl).ServerAddress(server.Address());
        }
    }
    void TearDown() override
    {
        for (int i = 0; i < 2; ++i)
            controls.C(i).Stop();
        // Objects released with deleteLater wait for an event loop, and none runs here. This
        // delivers those deletions after the stops, while the fixture's members still exist.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramFolderTest::TearDown();
    }

    // Declared before controls so that the simulated servers outlive the controls connected to
    // them. The dispatcher comes last because it is built from the fakes above it.
    camtest::CamsimProcess sim {2};
    RealControls controls;
    Log log;
    QuietHost host;
    FakeExplorer explorer {log};
    FakeTools tools;
    FakeTimers timers {log};
    CommandDispatcher dispatcher {{host, explorer, tools, tools}};
};

TEST_F(MainWindowCamsimTest, EnableConnectsAnsweringServersAndMarksSilentOnesBroken)
{
    // Silences the server of row 1, which is reached through control 0, before anything is
    // enabled.
    sim.Command(1, "offline");

    explorer.selected = 0;
    dispatcher.tbr_ToolClick("ID_CameraEnable", 1);
    EXPECT_EQ(CamLong(0, CtrlEnable), 1);
    EXPECT_EQ(explorer.icons[0], 1);
    // The enable value and icon are checked straight after the click, but playing starts later, so
    // the state is polled for up to 30 seconds.
    EXPECT_TRUE(WaitFor([&] { return controls.C(1).PlayState() == 1; }, 30000));

    explorer.selected = 1;
    dispatcher.tbr_ToolClick("ID_CameraEnable", 1);
    // For the silent server the property ends at 2 instead of the 1 an answering one gets, the
    // icon follows it, and the control stays stopped.
    EXPECT_EQ(CamLong(1, CtrlEnable), 2);
    EXPECT_EQ(explorer.icons[1], 2);
    EXPECT_EQ(controls.C(0).PlayState(), 0);

    // Switching the live one off stops its own control.
    explorer.selected = 0;
    dispatcher.tbr_ToolClick("ID_CameraEnable", 0);
    EXPECT_EQ(CamLong(0, CtrlEnable), 0);
    EXPECT_EQ(controls.C(1).PlayState(), 0);
}

TEST_F(MainWindowCamsimTest, ShutdownStopsEachCamerasOwnControl)
{
    for (int row = 0; row < 2; ++row) {
        explorer.selected = row;
        dispatcher.tbr_ToolClick("ID_CameraEnable", 1);
    }
    // An assertion that ends the test, because the zero play states expected after the shutdown
    // would prove nothing if the cameras had not been playing.
    ASSERT_TRUE(WaitFor(
        [&] { return controls.C(0).PlayState() == 1 && controls.C(1).PlayState() == 1; }, 30000));

    struct Host : IMainLifeCycleHost {
        void LoadConfig(std::int16_t&, std::int16_t) override { }
        void LoadToolbarLayout(const std::string&) override { }
        bool ShowLogin() override { return true; }
        void BuildCameraList(std::int16_t) override { }
        void UpdateToolbarState() override { }
        void LoadCameraView() override { }
        void SetMainFonts() override { }
        void SetHourglass(bool) override { }
        void SetInitialising(bool) override { }
        void RefreshAllCameras() override { }
        bool ConfigDirty() override { return false; }
        void SetConfigDirty(bool) override { }
        void SetTemplateProfile(bool) override { }
        void FileSave() override { }
        void HideMainWindow() override { }
        void CloseMainWindow() override { }
        void UnloadForm(const std::string&) override { }
        void EndProcess(int) override { }
        int InnerHeight() override { return 0; }
        int StatusBarHeight() override { return 0; }
        void SetExplorerHeight(int) override { }
    } lifeHost;
    MainLifeCycle life({lifeHost, surface, explorer, tools, tools, timers});
    EXPECT_TRUE(life.Form_QueryUnload());
    EXPECT_EQ(controls.C(0).PlayState(), 0);
    EXPECT_EQ(controls.C(1).PlayState(), 0);
    EXPECT_EQ(AppClosing, -1);
    // The flag is a global that outlives this fixture, so it is put back for whatever runs next in
    // the process.
    AppClosing = 0;
}

}  // namespace
}  // namespace kestrum::test
