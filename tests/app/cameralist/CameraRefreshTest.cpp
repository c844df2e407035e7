#include "app/cameralist/CameraRefresh.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

#include "platform/runtime/RuntimeError.h"
#include "platform/ui/MsgBox.h"
#include "tests/app/cameraview/FakeCamera.h"

using namespace kestrum::cameralist;
using namespace kestrum::testing;
namespace cv = kestrum::cameraview;

namespace {

class FakeList : public CameraListView {
public:
    std::map<int, int> icons;
    std::map<std::pair<int, int>, std::string> cells;
    std::vector<std::string> events;
    int selected = -1;
    void SetRowIcon(int row, int icon) override
    {
        icons[row] = icon;
        events.push_back("icon" + std::to_string(row) + "=" + std::to_string(icon));
    }
    void SetCellText(int row, int column, const std::string& text) override
    {
        cells[{row, column}] = text;
    }
    void SelectRow(int row) override { selected = row; }
};

class FakeMain : public MainWindowState {
public:
    bool initialising = false;
    std::vector<std::string> keys {"SysName", "SysIPAddress", "SysLocation", "SysStatus"};
    std::vector<std::string> events;
    std::map<std::string, int> toolStates;
    std::int32_t lastPlayState = -1;
    int doEvents = 0;
    bool Initialising() const override { return initialising; }
    std::vector<std::string> ColumnKeys() const override { return keys; }
    void SetTimer1Enabled(bool on) override { events.push_back(on ? "timer1 on" : "timer1 off"); }
    void SetHourglass(bool on) override { events.push_back(on ? "hourglass" : "default pointer"); }
    void SetCommandBusy(bool busy) override { events.push_back(busy ? "busy" : "not busy"); }
    void SetLastPlayState(std::int32_t s) override { lastPlayState = s; }
    void SetToolState(const std::string& key, int state) override { toolStates[key] = state; }
    void DoEvents() override { ++doEvents; }
};

class CameraRefreshTest : public ::testing::Test {
protected:
    std::array<FakeCam, 16> cams;
    FakeRecords table;
    FakeProxy proxy;
    FakeList list;
    FakeMain main;
    kui::ScriptedMessageBoxes boxes;
    RecordingSleeper sleeper;
    KeyTexts lang;

    CameraRefresh Refresh()
    {
        return CameraRefresh(CameraRefreshServices {table, proxy,
            [this](int k) -> cv::CamControl& { return cams.at(static_cast<std::size_t>(k)); }, list,
            main, sleeper, lang});
    }
};

TEST_F(CameraRefreshTest, AnsweringServerFillsTheRecordAndPlays)
{
    table.AddCamera(5, "127.0.0.1:18080");
    FakeCam& cam = cams[5];
    Refresh().UpdateCamInfo(0);

    EXPECT_EQ(table.Text(0, "SysRealTimeData"), "2003-6-17  9:5:3");
    EXPECT_EQ(table.Text(0, "DevFWVersion"), "4.12");
    EXPECT_EQ(table.Text(0, "DevHWVersion"), "B1");
    EXPECT_EQ(table.Text(0, "DevROMVersion"), "R7");
    EXPECT_EQ(table.Text(0, "SysName"), "Front Door");
    EXPECT_EQ(table.Text(0, "DevServerModel"), "KS-400");
    EXPECT_EQ(table.Text(0, "SysGetImagePort"), "8481");
    EXPECT_EQ(table.Text(0, "SysMACAddress"), "0.17.34.51.68.85");
    EXPECT_EQ(table.Text(0, "SysLocation"), "Gate");
    EXPECT_EQ(table.Text(0, "CtrlEnable"), "1");

    EXPECT_EQ(cam.address, "127.0.0.1:18080");
    EXPECT_EQ(cam.proxyHost, "proxy.local");
    EXPECT_EQ(cam.proxyPort, 3128);
    EXPECT_EQ(cam.mac, "0.17.34.51.68.85") << "the control gets the MAC the server reported";
    EXPECT_EQ(cam.rotation, 180);
    EXPECT_EQ(cam.user, "operator");
    EXPECT_EQ(cam.storedPassword, "stored-digest");
    EXPECT_EQ(cam.plainPassword, "s3cret");
    EXPECT_EQ(cam.playState, 1);

    EXPECT_EQ(list.icons[0], IconEnabled);
    EXPECT_EQ((list.cells[{0, 0}]), "Front Door");
    EXPECT_EQ((list.cells[{0, 2}]), "Gate");
    EXPECT_EQ((list.cells[{0, 3}]), "General:str_CamStatus_Enable");
    EXPECT_FALSE(list.cells.count({0, 1})) << "the address column is not touched";
    EXPECT_EQ(main.toolStates["ID_CameraEnable"], 1);
    EXPECT_EQ(sleeper.pauses, std::vector<int> {1000});
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(CameraRefreshTest, ServerNameStaysPlainTextInTheList)
{
    table.AddCamera(0, "127.0.0.1:18080");
    cams[0].server.name = "../../etc\\evil";
    Refresh().UpdateCamInfo(0);
    EXPECT_EQ(table.Text(0, "SysName"), "../../etc\\evil");
    EXPECT_EQ((list.cells[{0, 0}]), "../../etc\\evil");
}

TEST_F(CameraRefreshTest, EndStateFollowsCtrlEnable)
{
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
        table.rows.clear();
        list = FakeList {};
        main.toolStates.clear();
        main.initialising = c.initialising;
        cams[0] = FakeCam {};
        cams[0].server.dataRate = c.dataRate;
        table.AddCamera(0, "127.0.0.1:1", c.ctrlEnable);
        Refresh().UpdateCamInfo(0);
        if (c.icon >= 0)
            EXPECT_EQ(list.icons.at(0), c.icon);
        else
            EXPECT_FALSE(list.icons.count(0));
        if (c.status)
            EXPECT_EQ((list.cells[{0, 3}]), c.status);
        else
            EXPECT_FALSE(list.cells.count({0, 3}));
        if (c.toolState >= 0)
            EXPECT_EQ(main.toolStates.at("ID_CameraEnable"), c.toolState);
        else
            EXPECT_FALSE(main.toolStates.count("ID_CameraEnable"));
        EXPECT_EQ(cams[0].playState == 1, c.plays);
        EXPECT_EQ(table.Text(0, "CtrlEnable"), c.enableAfter);
        // Logged in with the reported administrator account, played or not.
        EXPECT_EQ(cams[0].plainPassword, "s3cret");
    }
}

TEST_F(CameraRefreshTest, AbsentServerRetryThenCancelLeavesItBroken)
{
    table.AddCamera(0, "127.0.0.1:9");
    cams[0].probeAnswers = {false};
    boxes.SetNextAnswers({vbRetry, vbCancel});
    Refresh().UpdateCamInfo(0);

    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].prompt,
        "127.0.0.1:9\r\nfrmMain:str_frmMain_Msg10\r\nfrmMain:str_frmMain_Msg13");
    EXPECT_EQ(boxes.Shown()[0].buttons, vbExclamation | vbRetryCancel);
    EXPECT_EQ(boxes.Shown()[0].title, "Kestrum");
    EXPECT_EQ(boxes.Unanswered(), 0);
    EXPECT_EQ(cams[0].probes, 2);
    EXPECT_EQ(main.doEvents, 2) << "messages run before each probe";
    EXPECT_EQ(table.Text(0, "CtrlEnable"), "2");
    EXPECT_EQ(list.icons[0], IconBroken);
    EXPECT_EQ((list.cells[{0, 3}]), "General:str_CamStatus_Broken");
    EXPECT_EQ(cams[0].playState, 0);
    EXPECT_EQ(table.Text(0, "SysName"), "old name") << "device information stays as it was";
    EXPECT_TRUE(sleeper.pauses.empty());
    EXPECT_FALSE(main.toolStates.count("ID_CameraEnable"));
}

TEST_F(CameraRefreshTest, ServerThatComesBackOnRetryIsEnabledAgain)
{
    table.AddCamera(0, "127.0.0.1:9");
    cams[0].probeAnswers = {false, true};
    boxes.SetNextAnswer(vbRetry);
    Refresh().UpdateCamInfo(0);

    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(table.Text(0, "CtrlEnable"), "1");
    EXPECT_EQ(list.events, (std::vector<std::string> {"icon0=2", "icon0=1"}));
    EXPECT_EQ((list.cells[{0, 3}]), "General:str_CamStatus_Enable");
    EXPECT_EQ(cams[0].playState, 1);
    EXPECT_EQ(table.Text(0, "SysName"), "Front Door");
    EXPECT_EQ(sleeper.pauses, std::vector<int> {1000});
}

TEST_F(CameraRefreshTest, RecordingCameraIsLeftAlone)
{
    table.AddCamera(0, "127.0.0.1:1");
    cams[0].playState = 2;
    Refresh().UpdateCamInfo(0);
    EXPECT_EQ(main.lastPlayState, 2);
    EXPECT_TRUE(cams[0].calls.empty());
    EXPECT_EQ(table.Text(0, "SysName"), "old name");
    EXPECT_TRUE(sleeper.pauses.empty());
}

TEST_F(CameraRefreshTest, UnreadableClockKeepsTheOldTime)
{
    table.AddCamera(0, "127.0.0.1:1");
    cams[0].server.clockReadable = false;
    Refresh().UpdateCamInfo(0);
    EXPECT_EQ(table.Text(0, "SysRealTimeData"), "never read");
    EXPECT_EQ(table.Text(0, "SysName"), "Front Door");
}

TEST_F(CameraRefreshTest, RotationOutsideTheWholeNumberRangeIsAnOverflow)
{
    // The error ends the refresh and goes to the caller, before any play.
    for (const char* angle : {"1e12", "-3000000000"}) {
        SCOPED_TRACE(angle);
        table.rows.clear();
        cams[0] = FakeCam {};
        table.AddCamera(0, "127.0.0.1:1");
        table.SetText(0, "RotateAngle", angle);
        try {
            Refresh().UpdateCamInfo(0);
            ADD_FAILURE() << "no error";
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.Number(), rt::kErrOverflow);
        }
        EXPECT_EQ(cams[0].rotation, -1) << "the control keeps its rotation";
        EXPECT_EQ(cams[0].playState, 0);
    }
}

TEST_F(CameraRefreshTest, ProxySwitchIsReadBackFromTheControl)
{
    table.AddCamera(0, "127.0.0.1:1");
    proxy.flag = -1;
    cams[0].proxyAccepted = false;
    Refresh().UpdateCamInfo(0);
    EXPECT_EQ(proxy.flag, 0);
}

TEST_F(CameraRefreshTest, RefreshAllRunsEveryCameraAndClearsTheBusyFlag)
{
    table.AddCamera(3, "127.0.0.1:1");
    table.AddCamera(7, "127.0.0.1:2");
    cams[7].probeAnswers = {false};
    boxes.SetNextAnswer(vbCancel);
    Refresh().RefreshAllCameras();

    EXPECT_EQ(list.selected, 0);
    EXPECT_EQ(list.events, (std::vector<std::string> {"icon0=0", "icon1=0", "icon0=1", "icon1=2"}));
    EXPECT_EQ(boxes.Shown().size(), 1u) << "only the absent server asks";
    EXPECT_EQ(main.events,
        (std::vector<std::string> {
            "timer1 off", "hourglass", "default pointer", "timer1 on", "not busy"}));
}

TEST_F(CameraRefreshTest, RefreshAllWithoutCamerasOnlyTogglesTheWindowState)
{
    Refresh().RefreshAllCameras();
    EXPECT_EQ(list.selected, -1);
    EXPECT_TRUE(list.events.empty());
    EXPECT_EQ(main.events,
        (std::vector<std::string> {
            "timer1 off", "hourglass", "default pointer", "timer1 on", "not busy"}));
}

}  // namespace
