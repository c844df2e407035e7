// The camera refresh against simulated camera servers: the record is filled
// from the server, an absent server is reported and left broken, and one
// that comes back while the prompt is open is connected on Retry.

#include <QApplication>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <regex>

#include "app/cameralist/CameraRefresh.h"
#include "app/cameraview/CameraViewStartup.h"
#include "app/program/Cameras.h"
#include "platform/camera/CameraProtocol.h"
#include "platform/camera/Gif89aControl.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/MsgBox.h"
#include "tests/support/Camsim.h"
#include "tests/platform/ui/UiTestApp.h"
#include "tests/support/FakeCameraServer.h"
#include "tests/support/FakeWindows.h"
#include "tests/support/ProgramFixture.h"

using namespace kestrum;
using namespace kestrum::cameralist;
using namespace kestrum::testing;

namespace {

// Real camera controls, without the camera view, as cam(0..15).
class StandaloneControls final : public ICameraControls {
public:
    // SetCameraControls hands back the controls that were registered before. They are kept in
    // previous_ so that the destructor can put them back.
    StandaloneControls() : previous_(SetCameraControls(this))
    {
        for (auto& w : widgets_) {
            w = std::make_unique<kcam::Gif89aControl>();
            cams_.emplace_back(w.get());
        }
    }
    ~StandaloneControls() override
    {
        // The cameras are stopped while their widgets still exist and before the earlier controls
        // take over again.
        for (auto& c : cams_)
            c.Stop();
        SetCameraControls(previous_);
    }
    kcam::Gif89a& cam(int k) override { return cams_.at(static_cast<std::size_t>(k)); }
    // The temporary camera is the last list entry, cam(15), so a test cannot use both
    // independently.
    kcam::Gif89a& camTemp() override { return cams_.back(); }

private:
    // Each entry of cams_ is built on the raw pointer of the widget at the same index. Members are
    // destroyed in reverse order, so widgets_ must stay declared before cams_.
    std::array<std::unique_ptr<kcam::Gif89aControl>, 16> widgets_;
    std::vector<kcam::Gif89a> cams_;
    ICameraControls* previous_;
};

// Answers each prompt with the next step's answer after running its action.
class PromptSteps : public kui::MessageBoxService {
public:
    struct Step {
        std::function<void()> action;
        int answer;
    };
    std::vector<Step> steps;
    std::vector<std::string> prompts;
    kui::MessageBoxService* previous = kui::SetMessageBoxService(this);
    ~PromptSteps() override { kui::SetMessageBoxService(previous); }
    int Show(const kui::MessageBoxRequest& request) override
    {
        prompts.push_back(request.prompt);
        // The prompt is recorded first, so its step is at size() - 1. With one step, the second
        // prompt gives 2 > 1 and is answered with Cancel, which keeps a retry loop from running
        // on.
        if (prompts.size() > steps.size())
            return vbCancel;
        Step& step = steps[prompts.size() - 1];
        if (step.action)
            step.action();
        return step.answer;
    }
};

// Member order matters here: app comes before the Qt widgets in controls, and controls comes last,
// so its destructor stops the cameras while the simulator is still alive.
class CameraRefreshCamsimTest : public ProgramFixture {
protected:
    QApplication& app = UiTestApp();
    camtest::CamsimProcess sim {2};
    FakeMainWindow main;
    rt::FakeSleeper sleeper;
    rt::ScopedSleeper scopedSleeper {sleeper};
    KeyTexts lang;
    PromptSteps prompts;  // a prompt no test expects is cancelled
    StandaloneControls controls;

    void SetUp() override
    {
        // The order of the keys fixes the cell columns checked below: name is 0, location 1 and
        // status 2.
        for (const char* key : {"SysName", "SysLocation", "SysStatus"})
            ColumnTable[static_cast<std::size_t>(NumOfColumn++)].Key = key;
        // The user name goes into the stored digest, so it has to stay the same as the LoginUser
        // set below.
        const std::string stored = kcam::DigestHa1("Admin", "secret");
        for (int row = 0; row < 2; ++row) {
            AddCamera(row, sim.Camera(row).Address());
            SetCamText(row, LoginUser, "Admin");
            SetCamText(row, LoginPassword, stored);
            SetCamText(row, RotateAngle, "0");
            // The record must carry the server's own MAC address, since a refresh that finds a
            // different one treats the server as another device.
            SetCamText(row, SysMACAddress, sim.Camera(row).mac);
        }
        // The controls come to the refresh as the camera view left them:
        // connected and logged in.
        cameraview::ConnectCameras();
    }
};

TEST_F(CameraRefreshCamsimTest, RecordIsFilledFromTheServer)
{
    UpdateCamInfo(1);

    EXPECT_EQ(CamText(1, SysName), "Camera 2");
    EXPECT_EQ(CamText(1, SysLocation), "Room 2");
    EXPECT_EQ(CamText(1, SysMACAddress), sim.Camera(1).mac);
    EXPECT_EQ(CamText(1, DevFWVersion), "4.02");
    EXPECT_FALSE(CamText(1, DevServerModel).empty());
    EXPECT_EQ(CamText(1, SysGetImagePort), "8481");
    // The month, day and time parts may have one digit, and two spaces separate date and time, as
    // in 2003-6-17  9:5:3.
    EXPECT_TRUE(std::regex_match(CamText(1, SysRealTimeData),
        std::regex(R"(\d{4}-\d{1,2}-\d{1,2}  \d{1,2}:\d{1,2}:\d{1,2})")))
        << CamText(1, SysRealTimeData);
    EXPECT_EQ(CamText(1, CtrlEnable), "1");
    EXPECT_EQ(cam(1).PlayState(), 1);
    EXPECT_EQ(main.rowIcons[1], IconEnabled);
    EXPECT_EQ((main.cells[{1, 0}]), "Camera 2");
    EXPECT_EQ((main.cells[{1, 2}]), "General:str_CamStatus_Enable");
    EXPECT_EQ(sleeper.Waits(), std::vector<int> {1000});
    EXPECT_TRUE(prompts.prompts.empty());
    EXPECT_EQ(CamText(0, SysName), "old name") << "only the asked camera";
}

TEST_F(CameraRefreshCamsimTest, AbsentServerRetryThenCancelIsBroken)
{
    // The server goes away after SetUp has connected it, so the refresh starts from a control that
    // was logged in.
    sim.Command(0, "offline");
    prompts.steps = {{nullptr, vbRetry}, {nullptr, vbCancel}};
    UpdateCamInfo(0);

    ASSERT_EQ(prompts.prompts.size(), 2u);
    EXPECT_EQ(
        prompts.prompts[0].substr(0, CamText(0, SysIPAddress).size()), CamText(0, SysIPAddress));
    EXPECT_EQ(CamText(0, CtrlEnable), "2");
    EXPECT_EQ(main.rowIcons[0], IconBroken);
    EXPECT_EQ((main.cells[{0, 2}]), "General:str_CamStatus_Broken");
    EXPECT_EQ(cam(0).PlayState(), 0);
    EXPECT_EQ(CamText(0, SysName), "old name");
}

TEST_F(CameraRefreshCamsimTest, ServerBackOnRetryIsConnected)
{
    sim.Command(0, "offline");
    // The action runs inside Show, before Retry is returned, so the server is already back when
    // the refresh tries again.
    prompts.steps = {{[this] { sim.Command(0, "online"); }, vbRetry}};
    RefreshAllCameras();

    EXPECT_EQ(prompts.prompts.size(), 1u);
    EXPECT_EQ(CamText(0, CtrlEnable), "1");
    EXPECT_EQ(CamText(0, SysName), "Camera 1");
    EXPECT_EQ(main.rowIcons[0], IconEnabled);
    EXPECT_EQ(cam(0).PlayState(), 1);
    // The second row is refreshed too: the prompt for the first one does not end the run over all
    // cameras.
    EXPECT_EQ(CamText(1, SysName), "Camera 2");
}

}  // namespace
