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
#include "app/cameraview/Gif89aCam.h"
#include "platform/camera/CameraProtocol.h"
#include "platform/camera/Gif89aControl.h"
#include "platform/ui/MsgBox.h"
#include "tests/app/cameraview/FakeCamera.h"
#include "tests/platform/camera/CamsimProcess.h"
#include "tests/platform/ui/UiTestApp.h"

using namespace kestrum::cameralist;
using namespace kestrum::cameraview;
using namespace kestrum::testing;

namespace {

class ListCells : public CameraListView {
public:
    std::map<int, int> icons;
    std::map<std::pair<int, int>, std::string> cells;
    void SetRowIcon(int row, int icon) override { icons[row] = icon; }
    void SetCellText(int row, int column, const std::string& text) override
    {
        cells[{row, column}] = text;
    }
    void SelectRow(int) override { }
};

class Main : public MainWindowState {
public:
    bool Initialising() const override { return false; }
    std::vector<std::string> ColumnKeys() const override
    {
        return {"SysName", "SysLocation", "SysStatus"};
    }
    void SetTimer1Enabled(bool) override { }
    void SetHourglass(bool) override { }
    void SetCommandBusy(bool) override { }
    void SetLastPlayState(std::int32_t) override { }
    void SetToolState(const std::string&, int) override { }
    void DoEvents() override { QApplication::processEvents(); }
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
        if (prompts.size() > steps.size())
            return vbCancel;
        Step& step = steps[prompts.size() - 1];
        if (step.action)
            step.action();
        return step.answer;
    }
};

class CameraRefreshCamsimTest : public ::testing::Test {
protected:
    QApplication& app = UiTestApp();
    camtest::CamsimProcess sim {2};
    FakeRecords table;
    FakeProxy proxy;
    ListCells list;
    Main main;
    RecordingSleeper sleeper;
    KeyTexts lang;
    PromptSteps prompts;  // a prompt no test expects is cancelled
    std::vector<std::unique_ptr<kcam::Gif89aControl>> widgets;
    std::vector<std::unique_ptr<Gif89aCam>> cams;

    void SetUp() override
    {
        proxy.host.clear();
        proxy.port = 0;
        const std::string stored = kcam::DigestHa1("Admin", "secret");
        for (int row = 0; row < 2; ++row) {
            table.AddCamera(row, sim.Camera(row).Address());
            table.SetText(row, "LoginUser", "Admin");
            table.SetText(row, "LoginPassword", stored);
            table.SetText(row, "RotateAngle", "0");
            table.SetText(row, "SysMACAddress", sim.Camera(row).mac);
            widgets.push_back(std::make_unique<kcam::Gif89aControl>());
            cams.push_back(std::make_unique<Gif89aCam>(widgets.back().get()));
        }
        // The controls come to the refresh as the camera view left them:
        // connected and logged in.
        FixedClock clock;
        CameraViewStartup(
            [this](int k) -> CamControl& { return *cams.at(static_cast<std::size_t>(k)); }, table,
            proxy, clock)
            .ConnectCameras();
    }

    void TearDown() override
    {
        for (auto& cam : cams)
            cam->Stop();
    }

    CameraRefresh Refresh()
    {
        return CameraRefresh(CameraRefreshServices {table, proxy,
            [this](int k) -> CamControl& { return *cams.at(static_cast<std::size_t>(k)); }, list,
            main, sleeper, lang});
    }
};

TEST_F(CameraRefreshCamsimTest, RecordIsFilledFromTheServer)
{
    Refresh().UpdateCamInfo(1);

    EXPECT_EQ(table.Text(1, "SysName"), "Camera 2");
    EXPECT_EQ(table.Text(1, "SysLocation"), "Room 2");
    EXPECT_EQ(table.Text(1, "SysMACAddress"), sim.Camera(1).mac);
    EXPECT_EQ(table.Text(1, "DevFWVersion"), "4.02");
    EXPECT_FALSE(table.Text(1, "DevServerModel").empty());
    EXPECT_EQ(table.Text(1, "SysGetImagePort"), "8481");
    EXPECT_TRUE(std::regex_match(table.Text(1, "SysRealTimeData"),
        std::regex(R"(\d{4}-\d{1,2}-\d{1,2}  \d{1,2}:\d{1,2}:\d{1,2})")))
        << table.Text(1, "SysRealTimeData");
    EXPECT_EQ(table.Text(1, "CtrlEnable"), "1");
    EXPECT_EQ(cams[1]->PlayState(), 1);
    EXPECT_EQ(list.icons[1], IconEnabled);
    EXPECT_EQ((list.cells[{1, 0}]), "Camera 2");
    EXPECT_EQ((list.cells[{1, 2}]), "General:str_CamStatus_Enable");
    EXPECT_EQ(sleeper.pauses, std::vector<int> {1000});
    EXPECT_TRUE(prompts.prompts.empty());
    EXPECT_EQ(table.Text(0, "SysName"), "old name") << "only the asked camera";
}

TEST_F(CameraRefreshCamsimTest, AbsentServerRetryThenCancelIsBroken)
{
    sim.Command(0, "offline");
    prompts.steps = {{nullptr, vbRetry}, {nullptr, vbCancel}};
    Refresh().UpdateCamInfo(0);

    ASSERT_EQ(prompts.prompts.size(), 2u);
    EXPECT_EQ(prompts.prompts[0].substr(0, table.Text(0, "SysIPAddress").size()),
        table.Text(0, "SysIPAddress"));
    EXPECT_EQ(table.Text(0, "CtrlEnable"), "2");
    EXPECT_EQ(list.icons[0], IconBroken);
    EXPECT_EQ((list.cells[{0, 2}]), "General:str_CamStatus_Broken");
    EXPECT_EQ(cams[0]->PlayState(), 0);
    EXPECT_EQ(table.Text(0, "SysName"), "old name");
}

TEST_F(CameraRefreshCamsimTest, ServerBackOnRetryIsConnected)
{
    sim.Command(0, "offline");
    prompts.steps = {{[this] { sim.Command(0, "online"); }, vbRetry}};
    Refresh().RefreshAllCameras();

    EXPECT_EQ(prompts.prompts.size(), 1u);
    EXPECT_EQ(table.Text(0, "CtrlEnable"), "1");
    EXPECT_EQ(table.Text(0, "SysName"), "Camera 1");
    EXPECT_EQ(list.icons[0], IconEnabled);
    EXPECT_EQ(cams[0]->PlayState(), 1);
    EXPECT_EQ(table.Text(1, "SysName"), "Camera 2");
}

}  // namespace
