// The real program, offscreen, against simulated camera servers whose
// address a DHCP server hands out: the operator sets a camera to DHCP in its
// properties and presses OK, and later presses OK again with nothing
// changed; the LAN search finds the server after each, and the camera keeps
// the web port it is reached on. And a camera that moves while it restarts,
// where the search does not reach it and another server takes its old
// address: that server is not taken for the camera, its clock is left, and
// another try sends it nothing.

#include "app/ProgramWiring.h"
#include "app/cameraview/frmCam.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/CamAccess.h"
#include "app/program/Cameras.h"
#include "app/program/modGlobals.h"
#include "app/propertydialog/frmProgress.h"
#include "app/propertydialog/frmProperty.h"
#include "platform/camera/CameraClient.h"
#include "platform/network/NetworkSettings.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/SSActiveToolBars.h"
#include "platform/ui/Timer.h"
#include "tests/platform/ui/UiTestApp.h"
#include "tests/support/Camsim.h"
#include "tests/support/FreePort.h"
#include "tests/support/ProgramAcceptance.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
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

// Answers the next restart wait once `during` has run (the server's restart
// waited for, and whatever else happens meanwhile).
void WaitOutRestart(kui::ScriptedModals& modals, std::function<void()> during)
{
    modals.OnNextModal([during = std::move(during)](kui::Form& f) {
        during();
        auto& wait = dynamic_cast<frmProgress&>(f);
        for (int i = 0; i < 1200 && kui::Forms::IsLoaded<frmProgress>(); ++i)
            wait.timer1->Tick();
    });
}

// The IP Assignment tab set to DHCP, as the operator clicks it.
void ChooseDHCP(frmProperty& dlg)
{
    dlg.tab->SelectTab("IPAssignment");
    dlg.Control<QRadioButton>("optAutomaticAssign")->click();
    dlg.Control<QRadioButton>("optDHCP")->click();
}

// The hour of the server at `address` (camsim's administrator), -1 unread.
int ServerHour(const std::string& address)
{
    kcam::CameraClient server;
    server.SetServerAddress(address);
    server.SetLogin("Admin", "secret");
    const auto clock = server.GetDateTime();
    return clock ? (*clock)[2] : -1;
}

class PropertyAddressAcceptanceTest : public ::testing::Test {
protected:
    ~PropertyAddressAcceptanceTest() override
    {
        kcam::CameraClient::SetSearchTarget("127.255.255.255", 0);
        knet::SetSettings({});
    }

    // The LAN search goes to `port` (kestrum.ini's SearchPort).
    static void SearchAt(int port)
    {
        knet::NetworkSettings settings = knet::Settings();
        settings.searchPort = port;
        knet::SetSettings(settings);
    }

    struct App {
        App() { UiTestApp(); }
    } app;
    QTemporaryDir dir;
    kui::ScriptedModals modals;
    kui::ScriptedMessageBoxes boxes;
};

// A camera added with its web port (camsim on a port pair of its own).
TEST_F(PropertyAddressAcceptanceTest, ACameraOnDHCPKeepsItsWebPortAtEveryOK)
{
    camtest::CamsimProcess sim(1, {"--address", "127.0.68.1"});
    ASSERT_TRUE(dir.isValid());
    const std::string address = sim.Camera(0).Address();
    MakeProgramFolder(
        dir.path(), 1, CamsimSection(0, address, sim.Camera(0).mac, dir.filePath("rec")));
    BindProgram(dir.path());
    SearchAt(sim.SearchPort());
    // A camera the program can no longer reach would be offered for retry.
    boxes.SetNextAnswers({vbCancel, vbCancel, vbCancel, vbCancel});
    frmMain* started = StartProgramWithCameras(modals, 1);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;

    // Set to DHCP: a full write, the server restarts and is found by the search.
    main.explorer->Model().SetSelectedIndex(0);
    modals.OnNextModal([&](kui::Form& form) {
        auto& dlg = dynamic_cast<frmProperty&>(form);
        ChooseDHCP(dlg);
        WaitOutRestart(modals, [&] { EXPECT_TRUE(sim.WaitRestarts(0, 1)); });
        dlg.cmdOK->click();
    });
    PickTool(*main.tbr, "ID_CameraProperty");
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().prompt;
    EXPECT_EQ(sim.State(0)["restarts"].toInt(), 1);
    EXPECT_EQ(kestrum::CamText(0, kestrum::SysIPAddress), address);

    // OK with nothing changed: nothing is sent, the search finds the server.
    main.explorer->Model().SetSelectedIndex(0);
    bool dhcpShown = false;
    modals.OnNextModal([&](kui::Form& form) {
        auto& dlg = dynamic_cast<frmProperty&>(form);
        dhcpShown = dlg.Control<QRadioButton>("optDHCP")->isChecked();
        dlg.cmdOK->click();
    });
    PickTool(*main.tbr, "ID_CameraProperty");
    EXPECT_TRUE(dhcpShown);
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().prompt;
    EXPECT_EQ(sim.State(0)["restarts"].toInt(), 1);
    EXPECT_EQ(kestrum::CamText(0, kestrum::SysIPAddress), address);
    EXPECT_EQ(modals.Unanswered(), 0);
    EXPECT_TRUE(WaitFor([] { return kestrum::CamOfRow(0).DataRate() > 0; }, 10000))
        << "the camera plays again";

    StopProgram(main);
}

// Servers on one port pair, each at its own address, as a LAN has them.
TEST_F(PropertyAddressAcceptanceTest, AnotherServerAtTheOldAddressIsNotTakenForTheCamera)
{
    camtest::CamsimProcess sim(3, {"--shared-ports", "--address", "127.0.69.1"});
    ASSERT_TRUE(dir.isValid());
    const std::string address = sim.Camera(1).ip;
    MakeProgramFolder(
        dir.path(), 1, CamsimSection(0, address, sim.Camera(1).mac, dir.filePath("rec")));
    BindProgram(dir.path());
    sim.UseSharedPortsAsDefault();
    // The broadcast does not reach the camera (another subnet).
    const kestrum::testing::BoundPort elsewhere(kestrum::testing::BoundPort::Udp);
    SearchAt(elsewhere.Port());
    frmMain* started = StartProgramWithCameras(modals, 1);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;

    main.explorer->Model().SetSelectedIndex(0);
    int typedHour = -1;
    std::size_t shownInDialog = 0;
    bool closedByOK = true;
    boxes.SetNextAnswer(vbOK);  // the report that the server is not back
    modals.OnNextModal([&](kui::Form& form) {
        auto& dlg = dynamic_cast<frmProperty&>(form);
        ChooseDHCP(dlg);
        dlg.tab->SelectTab("DateTime");
        auto* hour = dlg.Control<QLineEdit>("txtHour");
        typedHour = (hour->text().toInt() + 9) % 24;
        hour->setText(QString::number(typedHour));
        WaitOutRestart(modals, [&] {
            // The DHCP server gives the camera another address, and its old
            // one to another server.
            ASSERT_TRUE(sim.WaitRestarts(1, 1));
            sim.Command(1, "address?ip=127.0.69.30");
            ASSERT_TRUE(sim.WaitRestarts(1, 2));
            sim.Command(2, "address?ip=" + address);
            ASSERT_TRUE(sim.WaitRestarts(2, 1));
        });
        dlg.cmdOK->click();
        shownInDialog = boxes.Shown().size();
        closedByOK = !dlg.isVisible();
        if (closedByOK)
            return;
        // Another try sends nothing to the other server.
        boxes.SetNextAnswer(vbOK);
        dlg.cmdOK->click();
        dlg.cmdCancel->click();
    });
    PickTool(*main.tbr, "ID_CameraProperty");

    ASSERT_EQ(shownInDialog, 1u);
    EXPECT_EQ(boxes.Shown()[0].prompt,
        address + "\r\n" + kestrum::LangText("frmProperty", "str_frmProperty_Msg70"));
    EXPECT_FALSE(closedByOK) << "the dialog keeps the changes for another try";
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].prompt, address + "\r\n" + kestrum::LangText("General", "str_Msg3"));
    EXPECT_EQ(sim.State(2)["restarts"].toInt(), 1) << "the other server took settings";
    EXPECT_EQ(sim.State(2)["ip"].toString().toStdString(), address);
    const int hourThere = ServerHour(address);
    ASSERT_NE(hourThere, -1);
    EXPECT_NE(hourThere, typedHour) << "the other server's clock was set";
    EXPECT_EQ(kestrum::CamText(0, kestrum::SysMACAddress), sim.Camera(1).mac);

    StopProgram(main);
}

}  // namespace
