// The settings exchange against simulated camera servers, through real
// camera controls: what a load followed by a write leaves on the server.

#include "app/camerasettings/SettingsExchange.h"
#include "app/program/CamAccess.h"
#include "app/program/Cameras.h"
#include "app/program/modGlobals.h"
#include "platform/camera/CameraClient.h"
#include "platform/camera/CameraProtocol.h"
#include "platform/camera/Gif89a.h"
#include "platform/camera/Gif89aControl.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/MsgBox.h"
#include "tests/app/camerasettings/FakePropertyDialog.h"
#include "tests/support/Camsim.h"
#include "tests/support/FakeCameraServer.h"
#include "tests/platform/ui/UiTestApp.h"
#include "tests/support/FakeWindows.h"
#include "tests/support/ProgramFixture.h"
#include "tests/support/RealCameraControls.h"

#include <gtest/gtest.h>

#include <httplib.h>

namespace kestrum::camerasettings::testing {
namespace {

constexpr int kRow = 0;
constexpr int kCtrl = 4;

class SettingsCamsim : public kestrum::testing::ProgramFixture {
protected:
    // An open server (the administrator has no password), so that the test
    // reads the configuration as the server holds it, byte for byte.
    explicit SettingsCamsim(QStringList extra = {}, std::string adminPassword = {})
        : sim(5, QStringList {"--admin", QString::fromStdString("Admin:" + adminPassword)} + extra),
          adminPassword_(std::move(adminPassword))
    {
    }

    // The record holds the address with its port, or bare (shared ports).
    void Bind(int camera, bool bare = false)
    {
        const camtest::CamsimCamera& s = sim.Camera(camera);
        NumOfCamera = 1;
        ActiveCamera = kRow;
        SetCamInt16(kRow, CtrlIndex, kCtrl);
        SetCamInt16(kRow, CtrlEnable, 1);
        SetCamText(kRow, SysIPAddress, bare ? s.ip : s.Address());
        SetCamText(kRow, SysMACAddress, s.mac);
        SetCamText(kRow, LoginUser, "Admin");
        SetCamText(kRow, LoginPassword, kcam::DigestHa1("Admin", adminPassword_));
        SetCamInt16(kRow, DriverIndex, 1);
        SetCamInt16(kRow, PathOptions, 1);
        SetCamLong(kRow, AVIFileTime, 20);
        SetCamLong(kRow, AVIFileSize, 30);
        dialog.LiveCtrlIndex = kCtrl;
        dialog.IsLoading = true;
        exchange.LoadCameraSettings();
        dialog.IsLoading = false;
    }

    std::string Configuration(int camera)
    {
        const camtest::CamsimCamera& s = sim.Camera(camera);
        httplib::Client c(s.ip, s.webPort);
        auto r = c.Get("/api/config");
        if (!r || r->status != 200)
            return "(no answer)";
        return r->body;
    }

    struct App {
        App() { UiTestApp(); }
    } app;
    camtest::CamsimProcess sim;
    std::string adminPassword_;
    // The live control at cam(kCtrl) only, and the dialog's preview.
    kestrum::test::RealControls controls {kCtrl};
    FakePropertyDialog dialog {controls.preview};
    kestrum::testing::FakeMainWindow mainWindow;
    rt::FakeSleeper sleeper;
    rt::ScopedSleeper sleeping {sleeper};
    kui::ScriptedMessageBoxes boxes;
    SettingsExchange exchange {dialog};
};

// Camera 0 is a camera server, 2 a wireless one, 3 a video server and 4 one
// of family 001: a full write of what was loaded changes nothing on any.
TEST_F(SettingsCamsim, AnUnchangedFullWriteLeavesEveryFamilyAsItWas)
{
    for (int camera : {0, 2, 3, 4}) {
        SCOPED_TRACE(camera);
        Bind(camera);
        ASSERT_EQ(boxes.Shown().size(), 0u);
        const std::string before = Configuration(camera);
        const int restarts = sim.State(camera)["restarts"].toInt();

        EXPECT_EQ(exchange.SaveCameraSettings(1, 0), SendResult::Sent);
        ASSERT_TRUE(sim.WaitRestarts(camera, restarts + 1));
        EXPECT_EQ(Configuration(camera), before);
    }
}

TEST_F(SettingsCamsim, AGroupWriteChangesOnlyItsGroupAndDoesNotRestart)
{
    Bind(0);
    const std::string before = Configuration(0);
    dialog.Type("txtImageBrightness", "100");
    dialog.Type("txtSysName", "Renamed");  // a change of the full group, not sent now
    dialog.ChangedGroups = 4;
    dialog.ChangedSubGroups = 1;

    exchange.cmdApply_Click();

    EXPECT_EQ(boxes.Shown().size(), 0u);
    std::string expected = before;
    const std::string from = "\"ImageBrightness\":64";
    ASSERT_NE(expected.find(from), std::string::npos);
    expected.replace(expected.find(from), from.size(), "\"ImageBrightness\":100");
    EXPECT_EQ(Configuration(0), expected);
    EXPECT_EQ(sim.State(0)["restarts"].toInt(), 0);
    EXPECT_EQ(dialog.ChangedGroups, 0);
    // Apply read the server again.
    EXPECT_EQ(dialog.Text("txtSysName"), "Camera 1");
}

TEST_F(SettingsCamsim, ARefusedWriteIsReportedAndNothingIsMarkedClean)
{
    Bind(0);
    const std::string before = Configuration(0);
    sim.Command(0, "refuse?on=1");
    dialog.Type("txtSysName", "Renamed");
    dialog.ChangedGroups = 2;

    exchange.cmdOK_Click();

    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].prompt,
        sim.Camera(0).Address() + "\r\n" + LangText("frmProperty", "str_frmProperty_Msg63"));
    EXPECT_EQ(dialog.ChangedGroups, 2);
    EXPECT_FALSE(dialog.Hidden());
    sim.Command(0, "refuse?on=0");
    EXPECT_EQ(Configuration(0), before);
    EXPECT_EQ(sim.State(0)["restarts"].toInt(), 0);
}

// A server that asks for its administrator's password; the messages show
// their keys.
class SettingsCamsimWithPassword : public SettingsCamsim {
protected:
    SettingsCamsimWithPassword() : SettingsCamsim({}, "secret") { }
    kestrum::testing::KeyTexts texts;
};

// The preview, which sets the clock, already logs in with the new password
// that the server takes only with the settings: the server refuses the
// clock, and takes the settings with the new password all the same.
TEST_F(SettingsCamsimWithPassword, ANewPasswordIsKeptWhenTheServerRefusesTheClock)
{
    Bind(0);
    ASSERT_EQ(boxes.Shown().size(), 0u);
    const int hour = std::stoi(dialog.Text("txtHour"));
    dialog.Type("txtHour", std::to_string((hour + 1) % 24));
    dialog.Type("txtSysAdminPassword", "newpw");
    dialog.Type("txtSysAdminPasswordConfirm", "newpw");
    dialog.ChangedGroups = 2;
    bool waited = false;
    dialog.onProgress = [&](int) { waited = sim.WaitRestarts(0, 1); };

    exchange.cmdOK_Click();

    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(
        boxes.Shown()[0].prompt, sim.Camera(0).Address() + "\r\nfrmProperty:str_frmProperty_Msg77");
    EXPECT_TRUE(waited);
    EXPECT_TRUE(dialog.Hidden());
    EXPECT_FALSE(dialog.Cancel);
    EXPECT_EQ(dialog.ChangedGroups, 0);
    // The record logs in with what the server now holds.
    EXPECT_EQ(CamText(kRow, LoginPassword), kcam::DigestHa1("Admin", "newpw"));
    kcam::Gif89a& other = controls.temp;
    other.ServerAddress(sim.Camera(0).Address());
    other.LoginUserName(CamText(kRow, LoginUser));
    other.LoginStoredPassword(CamText(kRow, LoginPassword));
    EXPECT_EQ(other.GetConfig(), -1);
}

// Every server at its own address on one port pair, as a LAN has them.
class SettingsCamsimShared : public SettingsCamsim {
protected:
    SettingsCamsimShared() : SettingsCamsim({"--shared-ports"}) { sim.UseSharedPortsAsDefault(); }
};

TEST_F(SettingsCamsimShared, AFullWriteMovesTheServerAndTheRecordFollows)
{
    Bind(0, true);
    dialog.Type("txtSysIPAddress", "127.0.0.9");
    dialog.ChangedGroups = 2;
    boxes.SetNextAnswer(vbOK);  // the address prompt
    dialog.onProgress = [this](int) { sim.WaitRestarts(0, 1); };

    exchange.cmdApply_Click();

    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].prompt, "Do you chang the IPAdderss 127.0.0.9 ?");
    EXPECT_EQ(sim.State(0)["ip"].toString(), "127.0.0.9");
    EXPECT_EQ(CamText(kRow, SysIPAddress), "127.0.0.9");
    EXPECT_EQ(dialog.ChangedGroups, 0);
    // Apply read the settings back from the server at its new address.
    EXPECT_EQ(dialog.FirstIPAddress, "127.0.0.9");
    EXPECT_FALSE(dialog.Cancel);
}

// A server whose address a DHCP server hands out: after the full write it
// comes back elsewhere, and the LAN search finds it by its MAC address at
// kestrum.ini's search port.
TEST_F(SettingsCamsimShared, AServerOnDHCPIsFoundByItsMACAfterTheFullWrite)
{
    Bind(1, true);
    dialog.SetValue("optAutomaticAssign", true);
    dialog.SetValue("optDHCP", true);
    dialog.ChangedGroups = 2;
    dialog.onProgress = [this](int) {
        ASSERT_TRUE(sim.WaitRestarts(1, 1));
        sim.Command(1, "address?ip=127.0.0.29");  // the address the DHCP server gives
        ASSERT_TRUE(sim.WaitRestarts(1, 2));
    };

    exchange.cmdApply_Click();

    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().prompt;
    EXPECT_EQ(sim.State(1)["ip"].toString(), "127.0.0.29");
    EXPECT_EQ(CamText(kRow, SysIPAddress), "127.0.0.29");
    EXPECT_EQ(dialog.ChangedGroups, 0);
    // Apply read the settings back from the server at its new address.
    EXPECT_EQ(dialog.FirstIPAddress, "127.0.0.29");
}

}  // namespace
}  // namespace kestrum::camerasettings::testing
