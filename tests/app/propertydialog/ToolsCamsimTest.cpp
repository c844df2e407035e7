// The Tools tab against simulated camera servers through real camera
// controls: the factory reset moves the server to the factory address, or
// meets another server there and leaves everything as it was; a firmware
// upload reaches the server, which comes back with the new version; a
// server that stops during the upload ends the dialog through its watchdog.

#include "tests/app/propertydialog/FakePropertyHost.h"
#include "tests/support/RealCameraControls.h"

#include "app/program/CamAccess.h"
#include "app/program/Cameras.h"
#include "app/program/modGlobals.h"
#include "app/propertydialog/GifPorts.h"
#include "app/propertydialog/frmProgress.h"
#include "app/propertydialog/frmProperty.h"
#include "app/propertydialog/frmTFTPProgress.h"
#include "platform/camera/CameraProtocol.h"
#include "platform/camera/Gif89a.h"
#include "platform/camera/Gif89aControl.h"
#include "platform/network/NetworkSettings.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Timer.h"
#include "tests/platform/camera/TestApp.h"
#include "tests/support/Camsim.h"
#include "tests/support/FakeWindows.h"
#include "tests/support/FreePort.h"
#include "tests/support/ProgramFixture.h"
#include "tests/support/Wait.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::propertydialog;
using kestrum::test::FakePropertyHost;
using kestrum::test::RealControls;

namespace {

constexpr int kRow = 0;

class ToolsTabCamsim : public kestrum::testing::ProgramFixture {
protected:
    ~ToolsTabCamsim() override
    {
        // The dialog goes before the controls and the host it was given.
        kui::Forms::Unload<frmProperty>();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        kui::Timer::SetManualMode(false);
        knet::SetSettings({});
    }

    // The dialog over the camera at this address, loaded from its server;
    // the record logs in as Admin with this password.
    frmProperty& Open(
        const std::string& address, const std::string& mac, const std::string& password = "")
    {
        NumOfCamera = 1;
        SetCamInt16(kRow, CtrlIndex, 4);
        SetCamInt16(kRow, CtrlEnable, 1);
        SetCamText(kRow, SysIPAddress, address);
        SetCamText(kRow, SysMACAddress, mac);
        SetCamText(kRow, LoginUser, "Admin");
        SetCamText(kRow, LoginPassword, kcam::DigestHa1("Admin", password));
        SetCamInt16(kRow, DriverIndex, 1);
        SetCamInt16(kRow, PathOptions, 1);
        controls.live.ServerAddress(address);
        host.previewCamera = &controls.preview;
        host.live = &live;
        host.load = [](frmProperty& d) { d.Exchange().LoadCameraSettings(); };
        frmProperty& dlg = kui::Forms::Get<frmProperty>();
        dlg.m_iActiveCamera = std::to_string(kRow);
        dlg.Show(vbModeless);
        QApplication::processEvents();
        return dlg;
    }

    // Answers the next restart wait once the server is back.
    void WaitOutRestart(camtest::CamsimProcess& sim, int restarts)
    {
        modals.OnNextModal([&sim, restarts](kui::Form& f) {
            EXPECT_TRUE(sim.WaitRestarts(0, restarts));
            auto& wait = static_cast<frmProgress&>(f);
            for (int i = 0; i < 1200 && kui::Forms::IsLoaded<frmProgress>(); ++i)
                wait.timer1->Tick();
        });
    }

    std::string Label(frmProperty& dlg, const char* name)
    {
        return dlg.Control<QLabel>(name)->text().toStdString();
    }

    std::string Field(frmProperty& dlg, const char* name)
    {
        return dlg.Control<QLineEdit>(name)->text().toStdString();
    }

    // The server at `factory` after the factory reset from the Tools tab,
    // the dialog still open over it.
    void FactoryReset(frmProperty& dlg, camtest::CamsimProcess& sim, const std::string& factory)
    {
        knet::NetworkSettings settings = knet::Settings();
        settings.factoryAddress = factory;
        knet::SetSettings(settings);
        kui::Timer::SetManualMode(true);
        boxes.SetNextAnswer(vbYes);
        WaitOutRestart(sim, 1);
        dlg.Control<QPushButton>("cmdFactoryReset")->click();
        ASSERT_EQ(sim.State(0)["ip"].toString().toStdString(), factory);
    }

    // A control of its own with the camera record's address and login.
    kcam::Gif89a& RecordLogin()
    {
        kcam::Gif89a& c = controls.temp;
        c.ServerAddress(CamText(kRow, SysIPAddress));
        c.LoginUserName(CamText(kRow, LoginUser));
        c.LoginStoredPassword(CamText(kRow, LoginPassword));
        return c;
    }

    struct App {
        App() { camtest::EnsureApp(); }
    } app;
    RealControls controls;
    GifLiveCamera live {controls.live};
    FakePropertyHost host;
    kestrum::testing::FakeMainWindow mainWindow;
    rt::FakeSleeper sleeper;
    rt::ScopedSleeper sleeping {sleeper};
    kui::ScriptedMessageBoxes boxes;
    kui::ScriptedModals modals;
};

TEST_F(ToolsTabCamsim, FactoryResetMovesTheServerToTheFactoryAddress)
{
    camtest::CamsimProcess sim(1,
        {"--admin", "Admin:", "--shared-ports", "--address", "127.0.71.1", "--factory-address",
            "127.0.71.20"});
    sim.UseSharedPortsAsDefault();
    knet::NetworkSettings settings = knet::Settings();
    settings.factoryAddress = "127.0.71.20";
    knet::SetSettings(settings);
    frmProperty& dlg = Open("127.0.71.1", sim.Camera(0).mac);
    ASSERT_TRUE(boxes.Shown().empty());
    kui::Timer::SetManualMode(true);

    boxes.SetNextAnswer(vbYes);
    WaitOutRestart(sim, 1);
    dlg.Control<QPushButton>("cmdFactoryReset")->click();

    ASSERT_EQ(boxes.Shown().size(), 1u);  // the question only
    EXPECT_EQ(boxes.Shown()[0].prompt, "[str_frmProperty_Msg51]");
    EXPECT_EQ(sim.State(0)["ip"].toString(), "127.0.71.20");
    EXPECT_EQ(CamText(kRow, SysIPAddress), "127.0.71.20");
    EXPECT_EQ(Label(dlg, "lblDevIPAddress"), "127.0.71.20");
    EXPECT_EQ(CamText(kRow, LoginUser), "");
    EXPECT_EQ(CamText(kRow, LoginPassword), "");
    EXPECT_TRUE(mainWindow.ConfigDirty());
    // The live control reaches the reset server with the empty login.
    EXPECT_EQ(controls.live.CheckConnection(), -1);
}

TEST_F(ToolsTabCamsim, AnotherServerAtTheFactoryAddressStopsTheReset)
{
    camtest::CamsimProcess sim(1,
        {"--admin", "Admin:", "--shared-ports", "--address", "127.0.72.1", "--factory-address",
            "127.0.72.20"});
    camtest::CamsimProcess other(1,
        {"--admin", "Admin:", "--shared-ports", "--address", "127.0.72.20", "--base-port",
            QString::number(sim.Camera(0).webPort)});
    sim.UseSharedPortsAsDefault();
    knet::NetworkSettings settings = knet::Settings();
    settings.factoryAddress = "127.0.72.20";
    knet::SetSettings(settings);
    frmProperty& dlg = Open("127.0.72.1", sim.Camera(0).mac);
    ASSERT_TRUE(boxes.Shown().empty());
    kui::Timer::SetManualMode(true);

    dlg.Control<QPushButton>("cmdFactoryReset")->click();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].prompt, "127.0.72.20\r\n[str_Msg3]");
    EXPECT_EQ(boxes.Shown()[0].Icon(), vbCritical);
    EXPECT_FALSE(mainWindow.ConfigDirty());
    EXPECT_EQ(CamText(kRow, LoginUser), "Admin");

    // The next command reaches the camera, not the server at the factory address.
    boxes.SetNextAnswer(vbYes);
    WaitOutRestart(sim, 1);
    dlg.Control<QPushButton>("cmdReset")->click();
    EXPECT_EQ(sim.State(0)["restarts"].toInt(), 1);
    EXPECT_EQ(sim.State(0)["ip"].toString(), "127.0.72.1");
    EXPECT_EQ(other.State(0)["restarts"].toInt(), 0);
    EXPECT_EQ(other.State(0)["adminUser"].toString(), "Admin");
}

// The operator typed an address in another network and never applied it: the
// server still sits at its own address, and after the reset at the factory one.
TEST_F(ToolsTabCamsim, AnAddressTypedButNotAppliedPlaysNoPartInTheFactoryReset)
{
    camtest::CamsimProcess sim(1,
        {"--admin", "Admin:", "--shared-ports", "--address", "127.0.75.1", "--factory-address",
            "127.0.75.20"});
    camtest::CamsimProcess other(1,
        {"--admin", "Admin:", "--shared-ports", "--address", "127.0.75.20", "--base-port",
            QString::number(sim.Camera(0).webPort)});
    sim.UseSharedPortsAsDefault();
    knet::NetworkSettings settings = knet::Settings();
    settings.factoryAddress = "127.0.75.20";
    knet::SetSettings(settings);
    frmProperty& dlg = Open("127.0.75.1", sim.Camera(0).mac);
    ASSERT_TRUE(boxes.Shown().empty());
    kui::Timer::SetManualMode(true);
    dlg.Control<QLineEdit>("txtSysIPAddress")->setText("10.1.1.1");

    // Another server at the factory address is found all the same.
    dlg.Control<QPushButton>("cmdFactoryReset")->click();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].prompt, "127.0.75.20\r\n[str_Msg3]");
    EXPECT_EQ(sim.State(0)["restarts"].toInt(), 0);
    EXPECT_EQ(CamText(kRow, SysIPAddress), "127.0.75.1");

    // With the factory address free, the camera follows its server there.
    other.Command(0, "offline");
    boxes.ClearShown();
    boxes.SetNextAnswer(vbYes);
    WaitOutRestart(sim, 1);
    dlg.Control<QPushButton>("cmdFactoryReset")->click();
    ASSERT_EQ(boxes.Shown().size(), 1u);  // the question only: the server is back
    EXPECT_EQ(boxes.Shown()[0].prompt, "[str_frmProperty_Msg51]");
    EXPECT_EQ(sim.State(0)["ip"].toString(), "127.0.75.20");
    EXPECT_EQ(CamText(kRow, SysIPAddress), "127.0.75.20");
    EXPECT_EQ(Label(dlg, "lblDevIPAddress"), "127.0.75.20");
    EXPECT_EQ(controls.live.CheckConnection(), -1);
    EXPECT_EQ(other.State(0)["restarts"].toInt(), 0);
}

// The operator restores the factory settings, then renames the camera and
// presses OK: the server keeps the factory address and its open login, and
// the camera finds it there.
TEST_F(ToolsTabCamsim, AfterAFactoryResetOKSendsWhatTheServerHoldsNow)
{
    camtest::CamsimProcess sim(1,
        {"--admin", "Admin:secret", "--shared-ports", "--address", "127.0.76.1",
            "--factory-address", "127.0.76.20"});
    sim.UseSharedPortsAsDefault();
    frmProperty& dlg = Open("127.0.76.1", sim.Camera(0).mac, "secret");
    ASSERT_TRUE(boxes.Shown().empty());
    ASSERT_EQ(Field(dlg, "txtSysAdminPassword"), "secret");
    dlg.Control<QLineEdit>("txtSysLocation")->setText("Hall");  // forgotten with the rest
    dlg.Control<QLineEdit>("txtLimitTime")->setText("25");      // the program's own: kept
    FactoryReset(dlg, sim, "127.0.76.20");

    // The tabs show what the server holds now, with nothing marked changed.
    EXPECT_EQ(Field(dlg, "txtSysIPAddress"), "127.0.76.20");
    EXPECT_EQ(Field(dlg, "txtSysAdminPassword"), "");
    EXPECT_EQ(Field(dlg, "txtSysLocation"), sim.State(0)["location"].toString().toStdString());
    EXPECT_EQ(dlg.ChangedGroups, 0);
    EXPECT_EQ(Field(dlg, "txtLimitTime"), "25");

    dlg.Control<QLineEdit>("txtSysName")->setText("Renamed");
    WaitOutRestart(sim, 2);  // the full write's restart
    dlg.cmdOK->click();

    ASSERT_EQ(boxes.Shown().size(), 1u) << boxes.Shown().back().prompt;  // the question only
    EXPECT_TRUE(dlg.isHidden());
    EXPECT_FALSE(dlg.Cancel);
    EXPECT_EQ(sim.State(0)["name"].toString(), "Renamed");
    EXPECT_EQ(sim.State(0)["ip"].toString(), "127.0.76.20");
    EXPECT_EQ(CamText(kRow, SysIPAddress), "127.0.76.20");
    EXPECT_EQ(CamLong(kRow, AVIFileTime), 25);
    kcam::Gif89a& record = RecordLogin();
    EXPECT_EQ(record.GetConfig(), -1);
    EXPECT_EQ(record.AccessLevel(), 3);
    EXPECT_EQ(record.GetConfigString("SysAdminPassword"), "") << "the old password came back";
}

// After the factory reset the record logs in with no account, which the open
// server admits as its administrator: when the operator gives the
// administrator a password, the record takes the administrator's login.
TEST_F(ToolsTabCamsim, AfterAFactoryResetTheRecordTakesTheAdministratorsNewPassword)
{
    camtest::CamsimProcess sim(1,
        {"--admin", "Admin:", "--shared-ports", "--address", "127.0.77.1", "--factory-address",
            "127.0.77.20"});
    sim.UseSharedPortsAsDefault();
    frmProperty& dlg = Open("127.0.77.1", sim.Camera(0).mac);
    ASSERT_TRUE(boxes.Shown().empty());
    FactoryReset(dlg, sim, "127.0.77.20");
    ASSERT_EQ(CamText(kRow, LoginUser), "");

    dlg.Control<QLineEdit>("txtSysAdminPassword")->setText("newpw");
    dlg.Control<QLineEdit>("txtSysAdminPasswordConfirm")->setText("newpw");
    WaitOutRestart(sim, 2);
    dlg.cmdOK->click();

    ASSERT_EQ(boxes.Shown().size(), 1u) << boxes.Shown().back().prompt;
    EXPECT_EQ(CamText(kRow, LoginUser), "Admin");
    EXPECT_EQ(CamText(kRow, LoginPassword), kcam::DigestHa1("Admin", "newpw"));
    kcam::Gif89a& record = RecordLogin();
    EXPECT_EQ(record.GetConfig(), -1);
    EXPECT_EQ(record.AccessLevel(), 3);
}

class FirmwareCamsim : public ToolsTabCamsim {
protected:
    FirmwareCamsim()
        // The firmware receiver binds the held port on the camera's own address
        // once the upload starts.
        : sim(1,
              {"--address", "127.0.74.1", "--admin", "Admin:", "--tftp-port",
                  QString::number(tftpPort.Port())})
    {
        knet::NetworkSettings settings;
        settings.tftpPort = tftpPort.Port();
        knet::SetSettings(settings);
    }

    // A firmware image of the given version and size.
    std::string Image(const char* version, int bytes)
    {
        const QString path = dir.filePath("kc-firmware.bin");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        const QByteArray head = QByteArray("KCAMFW ") + version + "\n";
        f.write(head);
        f.write(QByteArray(bytes - head.size(), 'x'));
        return path.toStdString();
    }

    ~FirmwareCamsim() override { kui::Forms::Unload<frmProperty>(); }

    kestrum::testing::BoundPort tftpPort {kestrum::testing::BoundPort::Udp};
    camtest::CamsimProcess sim;
    QTemporaryDir dir;
};

TEST_F(FirmwareCamsim, UploadReachesTheServerAndTheNewVersionShows)
{
    frmProperty& dlg = Open(sim.Camera(0).Address(), sim.Camera(0).mac);
    ASSERT_TRUE(boxes.Shown().empty());
    kui::Timer::SetManualMode(true);
    const int size = 3 * 1024 * 1024 + 100;
    dlg.Control<QLineEdit>("txtFirmwareFileName")
        ->setText(QString::fromStdString(Image("7.77", size)));

    std::string lastLabel;
    double lastValue = -1, maximum = -1;
    modals.OnNextModal([&](kui::Form& f) {
        auto& upload = static_cast<frmTFTPProgress&>(f);
        EXPECT_EQ(upload.TFTPServer, sim.Camera(0).ip);
        kestrum::testing::WaitFor([] { return !kui::Forms::IsLoaded<frmTFTPProgress>(); }, 60000);
    });
    modals.OnNextModal([&](kui::Form& f) {
        auto& upload = kui::Forms::Get<frmTFTPProgress>();
        lastLabel = upload.lblProgress->text().toStdString();
        lastValue = upload.progressbar->Value();
        maximum = upload.progressbar->Max();
        EXPECT_EQ(f.windowTitle(), "[str_frmTFTPProgress_reboot]");
        EXPECT_TRUE(sim.WaitRestarts(0, 1));
        auto& wait = static_cast<frmProgress&>(f);
        for (int i = 0; i < 1200 && kui::Forms::IsLoaded<frmProgress>(); ++i)
            wait.timer1->Tick();
    });
    dlg.Control<QPushButton>("cmdUpdateFirmware")->click();

    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(maximum, size);
    EXPECT_EQ(lastValue, size);
    EXPECT_EQ(lastLabel, "100%");
    EXPECT_EQ(sim.State(0)["fw"].toString(), "7.77");
    EXPECT_EQ(Label(dlg, "lblDevFWVersion"), "7.77");
    EXPECT_EQ(CamText(kRow, DevFWVersion), "7.77");
    EXPECT_EQ(host.hourglass.back(), false);
}

TEST_F(FirmwareCamsim, ServerThatStopsDuringTheUploadEndsItThroughTheWatchdog)
{
    frmProperty& dlg = Open(sim.Camera(0).Address(), sim.Camera(0).mac);
    ASSERT_TRUE(boxes.Shown().empty());
    const int size = 12 * 1024 * 1024;
    dlg.Control<QLineEdit>("txtFirmwareFileName")
        ->setText(QString::fromStdString(Image("8.00", size)));

    double stoppedAt = -1;
    modals.OnNextModal([&](kui::Form& f) {
        auto& upload = static_cast<frmTFTPProgress&>(f);
        upload.Upload().tmrTimeOut.SetInterval(1500);
        ASSERT_TRUE(
            kestrum::testing::WaitFor([&] { return upload.progressbar->Value() > 0; }, 20000));
        sim.Command(0, "offline");
        stoppedAt = upload.progressbar->Value();
        EXPECT_TRUE(kestrum::testing::WaitFor(
            [] { return !kui::Forms::IsLoaded<frmTFTPProgress>(); }, 20000));
    });
    dlg.Control<QPushButton>("cmdUpdateFirmware")->click();

    EXPECT_GT(stoppedAt, 0);
    EXPECT_LT(stoppedAt, size);
    // The upload failed, and the server, still gone, is not found again.
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].prompt, "[str_frmTFTPProgress_Msg2]");
    EXPECT_EQ(boxes.Shown()[1].prompt, "[str_frmProperty_Msg78]");
    EXPECT_EQ(modals.Shown(), (std::vector<std::string> {"frmTFTPProgress"}));
    EXPECT_EQ(sim.State(0)["restarts"].toInt(), 0);
}

}  // namespace
