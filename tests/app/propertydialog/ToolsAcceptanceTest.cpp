// The real program, offscreen, against a simulated camera server: the
// operator opens a camera's properties, loads new firmware from the Tools
// tab and sees the new version on the Information tab, then restores the
// server's factory settings; the camera is then found at the factory address
// and the profile counts as changed.

#include "app/ProgramWiring.h"
#include "app/cameraview/frmCam.h"
#include "app/mainwindow/frmLogin.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/CamAccess.h"
#include "app/program/Cameras.h"
#include "app/program/modGlobals.h"
#include "app/propertydialog/PropertyPages.h"
#include "app/propertydialog/frmProgress.h"
#include "app/propertydialog/frmProperty.h"
#include "app/propertydialog/frmTFTPProgress.h"
#include "platform/camera/Gif89a.h"
#include "platform/com/Registry.h"
#include "platform/network/NetworkSettings.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/SSActiveToolBars.h"
#include "platform/ui/Timer.h"
#include "tests/platform/ui/UiTestApp.h"
#include "tests/support/Camsim.h"
#include "tests/support/FreePort.h"
#include "tests/support/ProgramAcceptance.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using kestrum::testing::BindProgram;
using kestrum::testing::CamsimSection;
using kestrum::testing::MakeProgramFolder;
using kestrum::testing::PickTool;
using kestrum::testing::StartProgramWithCameras;
using kestrum::testing::StopProgram;
using kestrum::testing::WaitFor;
using namespace kestrum::propertydialog;

// Answers the next restart wait once the server has restarted `count` times.
void WaitOutRestart(kui::ScriptedModals& modals, camtest::CamsimProcess& sim, int count)
{
    modals.OnNextModal([&sim, count](kui::Form& f) {
        EXPECT_TRUE(sim.WaitRestarts(0, count, std::chrono::seconds(20)));
        auto& wait = dynamic_cast<frmProgress&>(f);
        for (int i = 0; i < 1200 && kui::Forms::IsLoaded<frmProgress>(); ++i)
            wait.timer1->Tick();
    });
}

// Starts the program on a profile (its folder in `dir`) holding `sim`'s
// camera at `address` (camsim on shared ports), whose factory reset moves it
// to `factory`, and selects the camera. Null when the program did not start.
frmMain* StartOnCamsim(const QTemporaryDir& dir, camtest::CamsimProcess& sim,
    const std::string& address, const std::string& factory, kui::ScriptedModals& modals,
    int tftpPort = 0)
{
    MakeProgramFolder(
        dir.path(), 1, CamsimSection(0, address, sim.Camera(0).mac, dir.filePath("rec")));
    BindProgram(dir.path());
    sim.UseSharedPortsAsDefault();
    knet::NetworkSettings settings = knet::Settings();
    settings.factoryAddress = factory;
    if (tftpPort != 0)
        settings.tftpPort = tftpPort;
    knet::SetSettings(settings);
    frmMain* main = StartProgramWithCameras(modals, 1);
    if (main != nullptr)
        main->explorer->Model().SetSelectedIndex(0);
    return main;
}

TEST(ToolsAcceptanceTest, FirmwareUploadAndFactoryResetFromTheToolsTab)
{
    QApplication& app = UiTestApp();
    (void)app;
    // The firmware receiver binds the held port on the camera's own address
    // once the upload starts.
    const kestrum::testing::BoundPort held(kestrum::testing::BoundPort::Udp);
    const int tftpPort = held.Port();
    camtest::CamsimProcess sim(1,
        {"--shared-ports", "--address", "127.0.73.1", "--factory-address", "127.0.73.20",
            "--tftp-port", QString::number(tftpPort)});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString image = dir.filePath("kc-7.80.bin");
    {
        QFile f(image);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("KCAMFW 7.80\n");
        f.write(QByteArray(2 * 1024 * 1024, 'x'));
    }
    kui::ScriptedModals modals;
    kui::ScriptedMessageBoxes boxes;
    frmMain* started = StartOnCamsim(dir, sim, "127.0.73.1", "127.0.73.20", modals, tftpPort);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;

    std::string versionShown, addressShown;
    modals.OnNextModal([&](kui::Form& form) {
        auto& dlg = dynamic_cast<frmProperty&>(form);
        dlg.tab->SelectTab("Tools");
        auto& tools = dynamic_cast<PageTools&>(*dlg.Pages()[11]);
        tools.ui.txtFirmwareFileName->setText(image);
        tools.ui.cmdUpdateFirmware->click();
        versionShown = dlg.Control<QLabel>("lblDevFWVersion")->text().toStdString();

        boxes.SetNextAnswer(vbYes);
        WaitOutRestart(modals, sim, 2);
        tools.ui.cmdFactoryReset->click();
        addressShown = dlg.Control<QLabel>("lblDevIPAddress")->text().toStdString();
        dlg.cmdCancel->click();
    });
    modals.OnNextModal([](kui::Form&) {
        EXPECT_TRUE(WaitFor([] { return !kui::Forms::IsLoaded<frmTFTPProgress>(); }, 60000));
    });
    WaitOutRestart(modals, sim, 1);
    PickTool(*main.tbr, "ID_CameraProperty");

    EXPECT_EQ(modals.Shown(),
        (std::vector<std::string> {
            "frmLogin", "frmProperty", "frmTFTPProgress", "frmProgress", "frmProgress"}));
    EXPECT_EQ(modals.Unanswered(), 0);
    ASSERT_EQ(boxes.Shown().size(), 1u);  // the factory reset's question
    EXPECT_EQ(versionShown, "7.80");
    EXPECT_EQ(addressShown, "127.0.73.20");
    EXPECT_EQ(sim.State(0)["fw"].toString(), "7.80");
    EXPECT_EQ(sim.State(0)["ip"].toString(), "127.0.73.20");
    EXPECT_EQ(kestrum::CamText(0, kestrum::SysIPAddress), "127.0.73.20");
    EXPECT_EQ(kestrum::CamText(0, kestrum::LoginUser), "");
    EXPECT_TRUE(main.m_bIsConfigDirty());

    StopProgram(main);
    knet::SetSettings({});
}

// After the factory reset the operator renames the camera and presses OK:
// the server stays at the factory address without an administrator
// password, and the camera finds it there and plays again.
TEST(ToolsAcceptanceTest, OKAfterAFactoryResetLeavesTheServerWhereTheResetPutIt)
{
    QApplication& app = UiTestApp();
    (void)app;
    camtest::CamsimProcess sim(
        1, {"--shared-ports", "--address", "127.0.78.1", "--factory-address", "127.0.78.20"});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    kui::ScriptedModals modals;
    kui::ScriptedMessageBoxes boxes;
    frmMain* started = StartOnCamsim(dir, sim, "127.0.78.1", "127.0.78.20", modals);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;

    std::string addressShown;
    modals.OnNextModal([&](kui::Form& form) {
        auto& dlg = dynamic_cast<frmProperty&>(form);
        dlg.tab->SelectTab("Tools");
        boxes.SetNextAnswer(vbYes);
        WaitOutRestart(modals, sim, 1);
        dlg.Control<QPushButton>("cmdFactoryReset")->click();
        dlg.tab->SelectTab("General");
        addressShown = dlg.Control<QLineEdit>("txtSysIPAddress")->text().toStdString();
        dlg.Control<QLineEdit>("txtSysName")->setText("Gate");
        WaitOutRestart(modals, sim, 2);
        dlg.cmdOK->click();
    });
    PickTool(*main.tbr, "ID_CameraProperty");

    EXPECT_EQ(modals.Shown(),
        (std::vector<std::string> {"frmLogin", "frmProperty", "frmProgress", "frmProgress"}));
    ASSERT_EQ(boxes.Shown().size(), 1u) << boxes.Shown().back().prompt;  // the reset's question
    EXPECT_EQ(addressShown, "127.0.78.20");
    EXPECT_EQ(sim.State(0)["name"].toString(), "Gate");
    EXPECT_EQ(sim.State(0)["ip"].toString(), "127.0.78.20");
    EXPECT_EQ(kestrum::CamText(0, kestrum::SysIPAddress), "127.0.78.20");
    EXPECT_TRUE(WaitFor([] { return kestrum::CamOfRow(0).PlayState() != 0; }, 20000))
        << "the camera does not play from the reset server";

    StopProgram(main);
    knet::SetSettings({});
}

}  // namespace
