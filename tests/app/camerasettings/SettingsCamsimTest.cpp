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
#include "platform/runtime/DateTime.h"
#include "platform/ui/MsgBox.h"
#include "tests/app/camerasettings/FakePropertyDialog.h"
#include "tests/support/Camsim.h"
#include "tests/support/FakeCameraServer.h"
#include "tests/platform/ui/UiTestApp.h"
#include "tests/support/FakeWindows.h"
#include "tests/support/FreePort.h"
#include "tests/support/ProgramFixture.h"
#include "tests/support/RealCameraControls.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include <QDateTime>

namespace kestrum::camerasettings::testing {
namespace {

constexpr int kRow = 0;
constexpr int kCtrl = 4;

// The LAN search goes to `port` while it lives, then to kestrum.ini's port again.
struct SearchAt {
    explicit SearchAt(int port) { kcam::CameraClient::SetSearchTarget("127.255.255.255", port); }
    ~SearchAt() { kcam::CameraClient::SetSearchTarget("127.255.255.255", 0); }
    SearchAt(const SearchAt&) = delete;
    SearchAt& operator=(const SearchAt&) = delete;
};

std::string Message(int n)
{
    return LangText("frmProperty", "str_frmProperty_Msg" + std::to_string(n));
}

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

    // The configuration of camera `camera` at the address it has now.
    std::string Configuration(int camera)
    {
        httplib::Client c(
            sim.State(camera)["ip"].toString().toStdString(), sim.State(camera)["webPort"].toInt());
        auto r = c.Get("/api/config");
        if (!r || r->status != 200)
            return "(no answer)";
        return r->body;
    }

    // A control of its own on the server at `address`, logging in with the
    // record's login.
    kcam::Gif89a& RecordLoginControl(const std::string& address)
    {
        kcam::Gif89a& other = controls.temp;
        other.ServerAddress(address);
        other.LoginUserName(CamText(kRow, LoginUser));
        other.LoginStoredPassword(CamText(kRow, LoginPassword));
        return other;
    }

    // The server's hour, read through a control of its own with the record's login.
    int ServerHour()
    {
        const QDateTime clock = ServerClock(CamText(kRow, SysIPAddress));
        return clock.isValid() ? clock.time().hour() : -1;
    }

    // The clock of the server at `address`, invalid when it cannot be read.
    QDateTime ServerClock(const std::string& address)
    {
        kcam::Gif89a& other = RecordLoginControl(address);
        std::int16_t second = 0, minute = 0, hour = -1, day = 0, month = 0, weekday = 0, year = 0;
        if (other.GetDateTime(second, minute, hour, day, month, weekday, year) != -1)
            return {};
        return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
    }

    // Types a clock `hours` away from the server's into the date and time
    // fields, to the second; returns it.
    QDateTime TypeClock(int hours)
    {
        const QDateTime loaded(
            QDate(std::stoi(dialog.Text("txtYear")), std::stoi(dialog.Text("txtMonth")),
                std::stoi(dialog.Text("txtDate"))),
            QTime(std::stoi(dialog.Text("txtHour")), std::stoi(dialog.Text("txtMinute")),
                std::stoi(dialog.Text("txtSecond"))),
            Qt::UTC);
        const QDateTime typed = loaded.addSecs(hours * 3600);
        dialog.Type("txtYear", std::to_string(typed.date().year()));
        dialog.Type("txtMonth", std::to_string(typed.date().month()));
        dialog.Type("txtDate", std::to_string(typed.date().day()));
        dialog.Type("txtHour", std::to_string(typed.time().hour()));
        dialog.Type("txtMinute", std::to_string(typed.time().minute()));
        dialog.Type("txtSecond", std::to_string(typed.time().second()));
        return typed;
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

// Fields that cannot go to the server as typed stop OK with their message:
// nothing is sent, the server keeps its settings and does not restart, and
// the camera record stays where it was.
TEST_F(SettingsCamsim, FieldsTheServerCannotTakeAreRefusedBeforeAnythingIsSent)
{
    struct Case {
        const char* field;
        std::string text;
        int first, second;  // the message's texts
    } cases[] = {
        {"txtSysIPAddress", "", 7, 8},
        {"txtSysWebServerPort", "65536", 24, 15},
        {"txtSysGetImagePort", "99999", 25, 15},
        {"txtSysWebServerPort", "0", 24, 15},
        {"txtSysGetImagePort", "00", 25, 15},
        {"txtMonth", "13", 31, 15},
        {"txtYear", "", 30, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        Bind(0);
        const std::string before = Configuration(0);
        dialog.Type(c.field, c.text);
        dialog.ChangedGroups = 2;
        dialog.ChangedSubGroups = 2;
        boxes.SetNextAnswer(vbOK);  // the address prompt, when the address changed
        const std::size_t shown = boxes.Shown().size();

        exchange.cmdOK_Click();

        ASSERT_GT(boxes.Shown().size(), shown);
        const std::string msg = "str_frmProperty_Msg";
        EXPECT_EQ(boxes.Shown().back().prompt,
            LangText("frmProperty", msg + std::to_string(c.first)) + "\r\n" +
                LangText("frmProperty", msg + std::to_string(c.second)));
        EXPECT_EQ(dialog.Focused(), c.field);
        EXPECT_TRUE(dialog.Cancel);
        EXPECT_FALSE(dialog.Hidden());
        EXPECT_EQ(dialog.ChangedGroups, 2);
        EXPECT_EQ(Configuration(0), before);
        EXPECT_EQ(sim.State(0)["restarts"].toInt(), 0);
        EXPECT_EQ(CamText(kRow, SysIPAddress), sim.Camera(0).Address());
    }
}

// A configuration the server refuses leaves its clock as it was, whether the
// clock went with a full write or with a group write.
TEST_F(SettingsCamsim, ARefusedWriteLeavesTheServersClockAsItWas)
{
    for (const std::int32_t groups : {2, 4}) {
        SCOPED_TRACE(groups);
        Bind(0);
        const int hour = std::stoi(dialog.Text("txtHour"));
        const int typed = (hour + 5) % 24;
        dialog.Type("txtHour", std::to_string(typed));
        // More than the server keeps of a text: it refuses the configuration.
        dialog.Type("txtTrigger1ReceiverEMail", std::string(300, 'r'));
        dialog.ChangedGroups = groups;
        dialog.ChangedSubGroups = 2 | 4;
        const std::size_t shown = boxes.Shown().size();

        exchange.cmdApply_Click();

        ASSERT_EQ(boxes.Shown().size(), shown + 1);
        EXPECT_EQ(boxes.Shown().back().prompt,
            sim.Camera(0).Address() + "\r\n" + LangText("frmProperty", "str_frmProperty_Msg63"));
        const int after = ServerHour();
        ASSERT_NE(after, -1);
        EXPECT_NE(after, typed);
        EXPECT_EQ(sim.State(0)["restarts"].toInt(), 0);
    }
}

// Servers on port pairs of their own, as the record reaches them: it follows
// a new web port, and keeps its port when the address changes, so that the
// server is found after its restart and Apply reads it again there.
TEST_F(SettingsCamsim, TheRecordFollowsTheWebPortAndKeepsItWithANewAddress)
{
    const kestrum::testing::BoundPort free;
    const std::string newPort = std::to_string(free.Port());
    struct Case {
        const char* what;
        int camera;
        std::string address, webPort;  // empty: as loaded
    } cases[] = {
        {"a new web port", 0, "", newPort},
        {"a new address", 1, "127.0.0.9", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bind(c.camera);
        const camtest::CamsimCamera& s = sim.Camera(c.camera);
        const std::string ip = c.address.empty() ? s.ip : c.address;
        const std::string port = c.webPort.empty() ? std::to_string(s.webPort) : c.webPort;
        const std::size_t shown = boxes.Shown().size();
        if (!c.address.empty()) {
            dialog.Type("txtSysIPAddress", c.address);
            boxes.SetNextAnswer(vbOK);  // the address prompt
        }
        if (!c.webPort.empty())
            dialog.Type("txtSysWebServerPort", c.webPort);
        dialog.ChangedGroups = 2;
        bool waited = false;
        dialog.onProgress = [&](int) { waited = sim.WaitRestarts(c.camera, 1); };

        exchange.cmdApply_Click();

        EXPECT_TRUE(waited);
        EXPECT_EQ(boxes.Shown().size(), shown + (c.address.empty() ? 0 : 1));
        EXPECT_EQ(sim.State(c.camera)["ip"].toString().toStdString(), ip);
        EXPECT_EQ(std::to_string(sim.State(c.camera)["webPort"].toInt()), port);
        EXPECT_EQ(CamText(kRow, SysIPAddress), ip + ":" + port);
        EXPECT_EQ(dialog.ChangedGroups, 0);
        EXPECT_EQ(dialog.FirstIPAddress, ip);
        EXPECT_EQ(dialog.Text("txtSysWebServerPort"), port);
    }
}

// Servers on DHCP on port pairs of their own, as the record reaches them:
// the LAN search after OK or Apply tells where the server is, and the record
// keeps the web port it reaches the server on (or the new one the full write
// gave it), so that the camera is still reached and the clock set on it.
TEST_F(SettingsCamsim, AServerOnDHCPFoundByTheSearchKeepsItsWebPort)
{
    const SearchAt search(sim.SearchPort());
    const kestrum::testing::BoundPort free;
    struct Case {
        const char* what;
        int camera;
        bool ok;
        std::string webPort;  // empty: nothing changed
    } cases[] = {
        {"OK, nothing changed", 0, true, ""},
        {"OK, a new web port and the clock", 2, true, std::to_string(free.Port())},
        {"Apply, nothing changed", 1, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bind(c.camera);
        const camtest::CamsimCamera& s = sim.Camera(c.camera);
        dialog.SetValue("optAutomaticAssign", true);
        dialog.SetValue("optDHCP", true);
        int typedHour = -1;
        if (!c.webPort.empty()) {
            dialog.Type("txtSysWebServerPort", c.webPort);
            typedHour = TypeClock(5).time().hour();
            dialog.ChangedGroups = 2;
            dialog.onProgress = [&](int) { EXPECT_TRUE(sim.WaitRestarts(c.camera, 1)); };
        }
        if (!c.ok)
            boxes.SetNextAnswer(vbCancel);  // a reload that cannot reach the server: no retry
        const std::size_t shown = boxes.Shown().size();

        c.ok ? exchange.cmdOK_Click() : exchange.cmdApply_Click();

        EXPECT_EQ(boxes.Shown().size(), shown) << boxes.Shown().back().prompt;
        const std::string port = c.webPort.empty() ? std::to_string(s.webPort) : c.webPort;
        EXPECT_EQ(CamText(kRow, SysIPAddress), s.ip + ":" + port);
        EXPECT_EQ(dialog.ChangedGroups, 0);
        if (c.ok) {
            EXPECT_FALSE(dialog.Cancel);
        } else {
            EXPECT_EQ(dialog.FirstIPAddress, s.ip) << "Apply read the server again";
        }
        if (typedHour >= 0) {
            EXPECT_EQ(ServerHour(), typedHour);
        }
    }
}

// The clock is set once the server has taken the settings: after the pause
// of OK, and after a full write also after the restart wait. It is set to
// what was typed, moved on by the time that passed since OK, so that it is
// not that much slow.
TEST_F(SettingsCamsim, TheClockRunsFromTheMomentOfOK)
{
    rt::FakeClock clock(rt::DateSerial(2026, 12, 18) + rt::TimeSerial(9, 0, 0));
    rt::ScopedClock clocking(clock);
    rt::FakeSleeper moving(&clock);  // the pauses pass on the clock
    rt::ScopedSleeper sleeping(moving);
    struct Case {
        const char* what;
        std::int32_t groups;
        int waitSeconds;  // how long the restart wait takes
        int carried;      // the seconds from OK to the setting of the clock
    } cases[] = {
        {"a group write", 4, 0, 3},   // the pause of OK
        {"a full write", 2, 25, 28},  // the pause and the restart wait
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bind(0);
        const QDateTime typed = TypeClock(3);
        dialog.ChangedGroups = c.groups;
        dialog.ChangedSubGroups = 2;
        const int restarts = sim.State(0)["restarts"].toInt();
        dialog.onProgress = [&](int) {
            EXPECT_TRUE(sim.WaitRestarts(0, restarts + 1));
            clock.AdvanceSeconds(c.waitSeconds);
        };

        exchange.cmdOK_Click();

        EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().prompt;
        const QDateTime server = ServerClock(CamText(kRow, SysIPAddress));
        ASSERT_TRUE(server.isValid());
        // The server counts whole seconds since it was set.
        const long long off = typed.addSecs(c.carried).secsTo(server);
        EXPECT_GE(off, 0);
        EXPECT_LE(off, 5);  // a loaded machine takes its time to read it back
    }
}

// A server that asks for its administrator's password; the messages show
// their keys.
class SettingsCamsimWithPassword : public SettingsCamsim {
protected:
    SettingsCamsimWithPassword() : SettingsCamsim({}, "secret") { }

    // The administrator's new password typed and confirmed; the dialog's
    // progress waits out the server's restart, and `waited` says whether the
    // server came back.
    void TypeNewPassword(const std::string& password)
    {
        dialog.Type("txtSysAdminPassword", password);
        dialog.Type("txtSysAdminPasswordConfirm", password);
        dialog.ChangedGroups = 2;
        dialog.onProgress = [this](int) { waited = sim.WaitRestarts(0, 1); };
    }

    kestrum::testing::KeyTexts texts;
    bool waited = false;
};

// The preview, which sets the clock, already logs in with the new password
// that the server takes only with the settings: the clock goes once the
// server is back from its restart with that password, and both are taken.
TEST_F(SettingsCamsimWithPassword, ANewPasswordAndTheClockAreTakenTogether)
{
    Bind(0);
    ASSERT_EQ(boxes.Shown().size(), 0u);
    const int hour = std::stoi(dialog.Text("txtHour"));
    const int typed = (hour + 1) % 24;
    dialog.Type("txtHour", std::to_string(typed));
    dialog.Type("txtMinute", "0");  // far from the next hour when it is read back
    dialog.Type("txtSecond", "0");
    TypeNewPassword("newpw");

    exchange.cmdOK_Click();

    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().prompt;
    EXPECT_TRUE(waited);
    EXPECT_TRUE(dialog.Hidden());
    EXPECT_FALSE(dialog.Cancel);
    EXPECT_EQ(dialog.ChangedGroups, 0);
    // The record logs in with what the server now holds.
    EXPECT_EQ(CamText(kRow, LoginPassword), kcam::DigestHa1("Admin", "newpw"));
    kcam::Gif89a& other = RecordLoginControl(sim.Camera(0).Address());
    EXPECT_EQ(other.GetConfig(), -1);
    EXPECT_EQ(ServerHour(), typed);
}

// A camera that logs in with a user account, its dialog working as the
// administrator: renaming the administrator leaves the camera its own account.
TEST_F(SettingsCamsimWithPassword, ARecordOnAUserAccountKeepsItWhenTheAdministratorIsRenamed)
{
    dialog.AdministratorLogin = PlainLogin {"Admin", "secret"};
    Bind(0);
    ASSERT_EQ(boxes.Shown().size(), 0u);
    const std::string operatorLogin = kcam::DigestHa1("operator", "op1");
    SetCamText(kRow, LoginUser, "operator");
    SetCamText(kRow, LoginPassword, operatorLogin);
    dialog.Type("txtSysAdminID", "Boss");
    TypeNewPassword("newpw");

    exchange.cmdOK_Click();

    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().prompt;
    EXPECT_TRUE(waited);
    EXPECT_EQ(sim.State(0)["adminUser"].toString(), "Boss");
    EXPECT_EQ(CamText(kRow, LoginUser), "operator");
    EXPECT_EQ(CamText(kRow, LoginPassword), operatorLogin);
    // The camera still reads the server with its own account.
    kcam::Gif89a& other = RecordLoginControl(sim.Camera(0).Address());
    EXPECT_EQ(other.GetConfig(), -1);
    EXPECT_EQ(other.GetConfigString("SysAdminPassword"), "");  // withheld from a user
}

// A record that logs in with the server's user account "guest" (the
// server's own), and the administrator's login the property command hands
// the dialog after the operator proved its password.
class SettingsCamsimAsAdministrator : public SettingsCamsimWithPassword {
protected:
    void BindAsAdministrator()
    {
        Bind(0);
        SetCamText(kRow, LoginUser, "guest");
        SetCamText(kRow, LoginPassword, kcam::DigestHa1("guest", "guest"));
        dialog.AdministratorLogin = PlainLogin {"Admin", "secret"};
        dialog.IsLoading = true;
        exchange.LoadCameraSettings();
        dialog.IsLoading = false;
    }
};

// A user account reads the configuration without its passwords: the
// dialog reads it as the administrator it was given.
TEST_F(SettingsCamsimAsAdministrator, TheDialogReadsTheServerAsTheGivenAdministrator)
{
    BindAsAdministrator();
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().prompt;
    EXPECT_EQ(dialog.Text("txtSysAdminPassword"), "secret");
    EXPECT_EQ(dialog.FirstPwd, "secret");
    EXPECT_EQ(CamText(kRow, LoginUser), "guest") << "the record keeps its own login";
}

// Apply reloads the dialog from the server after the full write: with the
// administrator's new password, which the server now holds.
TEST_F(SettingsCamsimAsAdministrator, ApplyReloadsAsTheAdministratorAfterItsPasswordChanged)
{
    BindAsAdministrator();
    ASSERT_TRUE(boxes.Shown().empty());
    dialog.Type("txtSysAdminPassword", "newpw");
    dialog.Type("txtSysAdminPasswordConfirm", "newpw");
    dialog.ChangedGroups = 2;
    dialog.onProgress = [this](int) { ASSERT_TRUE(sim.WaitRestarts(0, 1)); };
    // A reload the server refuses would ask Retry or Cancel: Cancel.
    boxes.SetNextAnswer(vbCancel);

    exchange.cmdApply_Click();

    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().prompt;
    ASSERT_TRUE(dialog.AdministratorLogin.has_value());
    EXPECT_EQ(dialog.AdministratorLogin->password, "newpw");
    EXPECT_EQ(dialog.FirstPwd, "newpw") << "the reload read the server as its administrator";
    EXPECT_EQ(dialog.ChangedGroups, 0);
    EXPECT_EQ(CamText(kRow, LoginUser), "guest");
    EXPECT_EQ(CamText(kRow, LoginPassword), kcam::DigestHa1("guest", "guest"));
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

// The same server where the broadcast does not reach it, moved elsewhere
// while it restarted, and another server at its old address: that server is
// not taken for the camera. The write counts as not back, and that server's
// clock stays as it was.
TEST_F(SettingsCamsimShared, AnotherServerAtTheOldAddressIsNotTheCameraBack)
{
    const kestrum::testing::BoundPort elsewhere(kestrum::testing::BoundPort::Udp);
    const SearchAt search(elsewhere.Port());
    Bind(1, true);
    const std::string address = CamText(kRow, SysIPAddress);
    dialog.SetValue("optAutomaticAssign", true);
    dialog.SetValue("optDHCP", true);
    const int typedHour = TypeClock(9).time().hour();
    dialog.ChangedGroups = 2;
    dialog.ChangedSubGroups = 2;
    dialog.onProgress = [&](int) {
        ASSERT_TRUE(sim.WaitRestarts(1, 1));
        sim.Command(1, "address?ip=127.0.0.29");
        ASSERT_TRUE(sim.WaitRestarts(1, 2));
        sim.Command(2, "address?ip=" + address);
        ASSERT_TRUE(sim.WaitRestarts(2, 1));
    };

    exchange.cmdOK_Click();

    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].prompt, address + "\r\n" + Message(70));
    EXPECT_FALSE(dialog.Hidden());
    EXPECT_EQ(dialog.ChangedGroups, 2);
    ASSERT_EQ(sim.State(2)["ip"].toString().toStdString(), address);
    const int otherHour = ServerHour();  // the other server, at the record's address
    ASSERT_NE(otherHour, -1);
    EXPECT_NE(otherHour, typedHour);

    // OK again sends nothing to that server: it is another device.
    const std::string otherBefore = Configuration(2);
    exchange.cmdOK_Click();

    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].prompt, address + "\r\n" + LangText("General", "str_Msg3"));
    EXPECT_EQ(boxes.Shown()[1].Icon(), vbCritical);
    EXPECT_FALSE(dialog.Hidden());
    EXPECT_EQ(dialog.ChangedGroups, 2);
    EXPECT_EQ(Configuration(2), otherBefore);
    EXPECT_EQ(sim.State(2)["restarts"].toInt(), 1);
    EXPECT_NE(ServerHour(), typedHour);
}

// A full write to a new address whose server is back only after the wait:
// the camera's own server at the typed address is no conflict, so OK again
// writes the settings and the clock.
TEST_F(SettingsCamsimShared, AServerBackLateAtItsNewAddressTakesTheSettingsAtTheNextOK)
{
    Bind(0, true);
    const std::string moved = "127.0.0.9";
    dialog.Type("txtSysIPAddress", "127.0.0.9");
    const int typedHour = TypeClock(7).time().hour();
    dialog.ChangedGroups = 2;
    dialog.ChangedSubGroups = 2;
    boxes.SetNextAnswer(vbOK);  // the address prompt
    dialog.onProgress = [&](int) {
        ASSERT_TRUE(sim.WaitRestarts(0, 1));
        sim.Command(0, "offline");  // still busy after the wait
    };

    exchange.cmdOK_Click();

    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].prompt, moved + "\r\n" + Message(70));
    EXPECT_EQ(CamText(kRow, SysIPAddress), moved);
    EXPECT_EQ(dialog.ChangedGroups, 2);
    EXPECT_FALSE(dialog.Hidden());

    sim.Command(0, "online");
    const int restarts = sim.State(0)["restarts"].toInt();
    // Answering again.
    ASSERT_TRUE(sim.WaitRestarts(0, restarts));
    boxes.SetNextAnswer(vbOK);  // the address prompt again
    dialog.onProgress = [&](int) { EXPECT_TRUE(sim.WaitRestarts(0, restarts + 1)); };

    exchange.cmdOK_Click();

    ASSERT_EQ(boxes.Shown().size(), 3u) << boxes.Shown().back().prompt;
    EXPECT_EQ(boxes.Shown()[2].prompt, "Do you chang the IPAdderss 127.0.0.9 ?");
    EXPECT_EQ(sim.State(0)["ip"].toString().toStdString(), moved);
    EXPECT_TRUE(dialog.Hidden());
    EXPECT_FALSE(dialog.Cancel);
    EXPECT_EQ(dialog.ChangedGroups, 0);
    EXPECT_EQ(sim.State(0)["restarts"].toInt(), restarts + 1);
    EXPECT_EQ(CamText(kRow, SysIPAddress), moved);
    EXPECT_EQ(ServerHour(), typedHour);
}

// The same server where the broadcast does not reach it (another subnet):
// the search finds nothing, and the server back at its old address counts as
// back. OK ends the dialog.
TEST_F(SettingsCamsimShared, AServerOnDHCPTheSearchCannotSeeIsFoundAtItsOldAddress)
{
    const kestrum::testing::BoundPort elsewhere(kestrum::testing::BoundPort::Udp);
    kcam::CameraClient::SetSearchTarget("127.255.255.255", elsewhere.Port());
    Bind(1, true);
    const std::string address = CamText(kRow, SysIPAddress);
    dialog.SetValue("optAutomaticAssign", true);
    dialog.SetValue("optDHCP", true);
    dialog.ChangedGroups = 2;
    dialog.Cancel = true;
    dialog.onProgress = [this](int) { ASSERT_TRUE(sim.WaitRestarts(1, 1)); };

    exchange.cmdOK_Click();

    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().prompt;
    EXPECT_EQ(CamText(kRow, SysIPAddress), address);
    EXPECT_EQ(dialog.ChangedGroups, 0);
    EXPECT_FALSE(dialog.Cancel);
    EXPECT_TRUE(dialog.Hidden());
    kcam::CameraClient::SetSearchTarget("127.255.255.255", sim.SearchPort());
}

}  // namespace
}  // namespace kestrum::camerasettings::testing
