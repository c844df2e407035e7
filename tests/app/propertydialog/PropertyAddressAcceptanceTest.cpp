// The real program, offscreen, against simulated camera servers whose
// address a DHCP server hands out: the operator sets a camera to DHCP in its
// properties and presses OK, and later presses OK again with nothing
// changed; the LAN search finds the server after each, and the camera keeps
// the web port it is reached on. And a camera that moves while it restarts,
// where the search does not reach it and another server takes its old
// address: that server is not taken for the camera, its clock is left, and
// another try sends it nothing; nor does any other command of the dialog.

#include "app/ProgramWiring.h"
#include "app/cameraview/frmCam.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/CamAccess.h"
#include "app/program/Cameras.h"
#include "app/program/modGlobals.h"
#include "app/propertydialog/frmAddUser.h"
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

#include <QFile>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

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

// While camera 1 of `sim` restarts after a full write, the DHCP server
// gives it the address `moved` and its old one, `address`, to camera 2.
void GiveTheAddressAway(camtest::CamsimProcess& sim, const std::string& address, const char* moved)
{
    ASSERT_TRUE(sim.WaitRestarts(1, 1));
    sim.Command(1, std::string("address?ip=") + moved);
    ASSERT_TRUE(sim.WaitRestarts(1, 2));
    sim.Command(2, "address?ip=" + address);
    ASSERT_TRUE(sim.WaitRestarts(2, 1));
}

// What a server at `address` holds that a command of the dialog would
// change: its restarts, address, upload mode, administrator, accounts and
// picture settings (read with camsim's administrator login).
std::string Footprint(camtest::CamsimProcess& sim, int i, const std::string& address)
{
    const QJsonObject state = sim.State(i);
    std::string print = "restarts " + std::to_string(state["restarts"].toInt()) + ", ip " +
        state["ip"].toString().toStdString() + ", upload " +
        (state["firmwareMode"].toBool() ? "on" : "off") + ", admin " +
        state["adminUser"].toString().toStdString();
    kcam::CameraClient server;
    server.SetServerAddress(address);
    server.SetLogin("Admin", "secret");
    print += ", users " + std::to_string(server.UserCount().value_or(-1));
    if (!server.GetConfig())
        return print + ", no configuration";
    for (const char* key : {"ImageBrightness", "ImageContrast", "ImageHue"})
        print += std::string(", ") + key + " " +
            std::to_string(server.ConfigValue(key).value_or(QJsonValue(-1)).toInt());
    return print;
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
        WaitOutRestart(modals, [&] { GiveTheAddressAway(sim, address, "127.0.69.30"); });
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

// After the camera did not come back from its restart and another server
// took its address, the dialog stays open with the changes; no command of
// it reaches that server, and each tells the operator that another device
// uses the address.
TEST_F(PropertyAddressAcceptanceTest, NoCommandOfTheDialogReachesAnotherServerAtTheOldAddress)
{
    camtest::CamsimProcess sim(
        3, {"--shared-ports", "--address", "127.0.70.1", "--factory-address", "127.0.70.20"});
    ASSERT_TRUE(dir.isValid());
    const std::string address = sim.Camera(1).ip;
    MakeProgramFolder(
        dir.path(), 1, CamsimSection(0, address, sim.Camera(1).mac, dir.filePath("rec")));
    BindProgram(dir.path());
    sim.UseSharedPortsAsDefault();
    const kestrum::testing::BoundPort elsewhere(kestrum::testing::BoundPort::Udp);
    SearchAt(elsewhere.Port());
    knet::NetworkSettings settings = knet::Settings();
    settings.factoryAddress = "127.0.70.20";
    knet::SetSettings(settings);
    QFile firmware(dir.filePath("fw.bin"));
    ASSERT_TRUE(firmware.open(QIODevice::WriteOnly));
    firmware.write(QByteArray(4096, 'f'));
    firmware.close();
    frmMain* started = StartProgramWithCameras(modals, 1);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;
    // The other server's picture differs from the camera's, so that the
    // camera's loaded values sent back would show.
    {
        kcam::CameraClient other;
        other.SetServerAddress(sim.Camera(2).ip);
        other.SetLogin("Admin", "secret");
        ASSERT_TRUE(other.SetImage({-1, -1, -1, 20, 30, 40, -1}));
    }

    const std::string inUse = address + "\r\n" + kestrum::LangText("General", "str_Msg3");
    struct Path {
        const char* name;
        std::vector<int> answers;  // the boxes before the command is sent
        std::function<void(frmProperty&)> run;
    };
    const auto click = [](const char* tab, const char* button) {
        return [tab, button](frmProperty& dlg) {
            dlg.tab->SelectTab(tab);
            dlg.Control<QPushButton>(button)->click();
        };
    };
    const std::vector<Path> paths = {
        {"Apply", {}, [](frmProperty& dlg) { dlg.cmdApply->click(); }},
        {"restart", {vbYes}, click("Tools", "cmdReset")},
        {"factory reset", {vbYes}, click("Tools", "cmdFactoryReset")},
        {"firmware upload", {},
            [&](frmProperty& dlg) {
                dlg.tab->SelectTab("Tools");
                dlg.Control<QLineEdit>("txtFirmwareFileName")->setText(firmware.fileName());
                dlg.Control<QPushButton>("cmdUpdateFirmware")->click();
            }},
        {"add user", {},
            [&](frmProperty& dlg) {
                modals.OnNextModal([](kui::Form& form) {
                    auto& add = dynamic_cast<frmAddUser&>(form);
                    add.txtUserName->setText("visitor");
                    add.txtPassword->setText("pass1");
                    add.cmdOK->click();
                });
                click("Users", "cmdAddUser")(dlg);
            }},
        {"delete user", {},
            [](frmProperty& dlg) {
                dlg.tab->SelectTab("Users");
                dlg.Control<kui::PVListBox>("lstUser")->Model().SetSelectedIndex(0);
                dlg.Control<QPushButton>("cmdDeleteUser")->click();
            }},
        {"brightness typed", {},
            [](frmProperty& dlg) {
                dlg.tab->SelectTab("Image");
                auto* field = dlg.Control<QLineEdit>("txtImageBrightness");
                QApplication::setActiveWindow(&dlg);
                ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
                field->setFocus();
                ASSERT_TRUE(WaitFor([&] { return field->hasFocus(); }, 2000));
                field->setText("100");
                dlg.Control<QLineEdit>("txtImageContrast")->setFocus();
            }},
        {"brightness slider", {},
            [](frmProperty& dlg) {
                dlg.tab->SelectTab("Image");
                auto* slider = dlg.Control<kui::Slider>("sliImageBrightness");
                slider->SetValue(110);
                emit slider->MouseUp();
            }},
        {"OK", {}, [](frmProperty& dlg) { dlg.cmdOK->click(); }},
        {"Cancel", {}, [](frmProperty& dlg) { dlg.cmdCancel->click(); }},
    };

    main.explorer->Model().SetSelectedIndex(0);
    bool stayedOpen = false;
    boxes.SetNextAnswer(vbOK);  // the report that the server is not back
    modals.OnNextModal([&](kui::Form& form) {
        auto& dlg = dynamic_cast<frmProperty&>(form);
        QApplication::setActiveWindow(&dlg);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        ChooseDHCP(dlg);
        WaitOutRestart(modals, [&] { GiveTheAddressAway(sim, address, "127.0.70.30"); });
        dlg.cmdOK->click();
        stayedOpen = dlg.isVisible();
        ASSERT_TRUE(stayedOpen);
        const std::string before = Footprint(sim, 2, address);
        for (const Path& path : paths) {
            SCOPED_TRACE(path.name);
            boxes.ClearShown();
            for (int answer : path.answers)
                boxes.SetNextAnswer(answer);
            boxes.SetNextAnswer(vbOK);
            path.run(dlg);
            ASSERT_FALSE(boxes.Shown().empty());
            EXPECT_EQ(boxes.Shown().back().prompt, inUse);
            EXPECT_EQ(Footprint(sim, 2, address), before);
            EXPECT_EQ(boxes.Pending(), 0u);
        }
        EXPECT_FALSE(dlg.isVisible()) << "Cancel ends the dialog";
    });
    PickTool(*main.tbr, "ID_CameraProperty");

    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(kestrum::CamText(0, kestrum::SysIPAddress), address);
    EXPECT_EQ(kestrum::CamText(0, kestrum::SysMACAddress), sim.Camera(1).mac);
    StopProgram(main);
}

}  // namespace
