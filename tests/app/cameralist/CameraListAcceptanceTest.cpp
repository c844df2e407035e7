// The real program, offscreen, against a simulated camera server: the
// operator adds a camera from Camera -> Add, logs in to it with a user
// account, sees it play in the list and in the camera view, opens its
// properties behind the administrator-password prompt, and deletes it again.

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/ProgramWiring.h"
#include "app/cameralist/frmAddCam.h"
#include "app/cameralist/frmCheckPassword.h"
#include "app/cameralist/frmLoginCam.h"
#include "app/cameraview/frmCam.h"
#include "app/mainwindow/frmLogin.h"
#include "app/mainwindow/frmMain.h"
#include "app/propertydialog/frmProperty.h"
#include "app/program/CamAccess.h"
#include "app/program/ProgramServices.h"
#include "app/program/modGlobals.h"
#include "platform/camera/CameraClient.h"
#include "platform/camera/CameraProtocol.h"
#include "platform/camera/Gif89aControl.h"
#include "platform/com/Registry.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/SSActiveToolBars.h"
#include "tests/support/Camsim.h"
#include "tests/platform/ui/UiTestApp.h"
#include "tests/support/ProgramAcceptance.h"

namespace {

using kestrum::testing::BindProgram;
using kestrum::testing::CamsimSection;
using kestrum::testing::CopyFolder;
using kestrum::testing::MakeProgramFolder;
using kestrum::testing::PickTool;
using kestrum::testing::StartProgram;
using kestrum::testing::StartProgramWithCameras;
using kestrum::testing::StopProgram;
using kestrum::testing::WaitFor;

void Pick(frmMain& main, const std::string& key)
{
    PickTool(*main.tbr, key);
}

// The list's status text of camera row `row`.
std::string StatusCell(kui::ListModel& list, int row)
{
    for (int j = 0; j < kestrum::NumOfColumn; ++j)
        if (kestrum::ColumnTable[static_cast<std::size_t>(j)].Key == "SysStatus")
            return list.CellText(row, j);
    ADD_FAILURE() << "no status column";
    return {};
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(CameraListAcceptanceTest, AddLogInWatchOpenPropertiesAndDelete)
{
    QApplication& app = UiTestApp();
    (void)app;
    camtest::CamsimProcess sim(1);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString bin = QString::fromUtf8(qgetenv("KESTRUM_BIN_DIR"));
    for (const char* part : {"lang", "template", "help"})
        CopyFolder(bin + "/" + part, dir.filePath(part));
    QFile::copy(bin + "/kestrum.ini", dir.filePath("kestrum.ini"));
    {
        QFile ini(dir.filePath("main.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[General]\r\n\tLanguageConfig = s\"english\"\r\n\tUserName = s\"admin\"\r\n"
                  "\tLoadLastConfiguration = n0\r\n");
    }
    BindProgram(dir.path());

    kui::ScriptedModals modals;
    kui::ScriptedMessageBoxes boxes;
    frmMain* started = StartProgram(modals, 5000);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;
    ASSERT_EQ(kestrum::NumOfCamera, 0);

    // Camera -> Add: the address of the server, then its login prompt.
    kestrum::testing::AnswerAddCamera(modals, sim.Camera(0).Address(), "operator", "op1");
    Pick(main, "ID_CameraAddCamera");
    ASSERT_EQ(modals.Shown(), (std::vector<std::string> {"frmLogin", "frmAddCam", "frmLoginCam"}));
    EXPECT_EQ(modals.Unanswered(), 0);
    ASSERT_EQ(kestrum::NumOfCamera, 1);
    EXPECT_TRUE(main.m_bIsConfigDirty());
    kui::ListModel& list = main.explorer->Model();
    ASSERT_EQ(list.ListCount(), 1);
    EXPECT_EQ(list.SelectedIndex(), 0);
    EXPECT_EQ(list.CellText(0, 0), "Camera 1");
    EXPECT_EQ(list.ItemIcon(0), 1) << "enabled";
    EXPECT_EQ(kestrum::CamText(0, kestrum::NewLoginID), "User");

    kcam::Gif89a& control = kui::Forms::Get<frmCam>().cam(kestrum::CtrlOfRow(0));
    EXPECT_EQ(control.PlayState(), 1);
    Pick(main, "ID_View1Camera");
    auto* widget = kui::Forms::Get<frmCam>().findChild<kcam::Gif89aControl*>(
        QString("cam_%1").arg(kestrum::CtrlOfRow(0)));
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(WaitFor([&] { return widget->PicturesShown() >= 3; }, 10000));
    kui::Forms::Get<frmCam>().Hide();
    main.Show();

    // Camera -> Properties: the server judges the administrator password
    // (wrong, then right); the dialog opens filled from the server, with
    // nothing marked as changed; Cancel closes it and keeps the camera.
    modals.OnNextModal([](kui::Form& form) {
        auto& prompt = dynamic_cast<frmCheckPassword&>(form);
        prompt.txtPassword->setText("op1");
        prompt.cmdOK_Click();
        prompt.txtPassword->setText("secret");
        prompt.cmdOK_Click();
    });
    bool dialogFilled = false;
    modals.OnNextModal([&](kui::Form& form) {
        auto& dlg = dynamic_cast<frmProperty&>(form);
        dialogFilled = dlg.Control<QLineEdit>("txtSysName")->text() == "Camera 1" &&
            !dlg.Control<QLineEdit>("txtSysIPAddress")->text().isEmpty();
        EXPECT_EQ(dlg.ChangedGroups, 0);
        EXPECT_EQ(dlg.ChangedSubGroups, 0);
        dlg.cmdCancel->click();
    });
    list.SetSelectedIndex(0);
    Pick(main, "ID_CameraProperty");
    EXPECT_EQ(modals.Shown().back(), "frmProperty");
    EXPECT_TRUE(dialogFilled);
    EXPECT_EQ(modals.Unanswered(), 0);
    ASSERT_EQ(boxes.Shown().size(), 1u) << "the wrong password is refused";
    EXPECT_EQ(boxes.Shown()[0].Icon(), vbCritical);
    EXPECT_EQ(kestrum::NumOfCamera, 1);
    EXPECT_EQ(kestrum::CamText(0, kestrum::SysName), "Camera 1");

    // Camera -> Delete, confirmed.
    list.SetSelectedIndex(0);
    boxes.SetNextAnswer(vbYes);
    Pick(main, "ID_CameraDelete");
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(kestrum::NumOfCamera, 0);
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(control.PlayState(), 0);

    StopProgram(main);
}

// A camera of the profile that logs in with a user account: behind the
// administrator password the property dialog administers the server as its
// administrator (its users show, OK sends), and the record keeps its own login.
TEST(CameraListAcceptanceTest, CameraOfAUserAccountIsAdministeredBehindThePassword)
{
    QApplication& app = UiTestApp();
    (void)app;
    camtest::CamsimProcess sim(1);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string operatorLogin = kcam::DigestHa1("operator", "op1");
    QByteArray section =
        CamsimSection(0, sim.Camera(0).Address(), sim.Camera(0).mac, dir.filePath("rec"));
    section.replace(
        "LoginUser = s\"Admin\"", "NewLoginID = s\"User\"\r\n\tLoginUser = s\"operator\"");
    section.replace(QByteArray::fromStdString(kcam::DigestHa1("Admin", "secret")),
        QByteArray::fromStdString(operatorLogin));
    MakeProgramFolder(dir.path(), 1, section);
    BindProgram(dir.path());

    kui::ScriptedModals modals;
    kui::ScriptedMessageBoxes boxes;
    frmMain* started = StartProgramWithCameras(modals, 1);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;
    ASSERT_EQ(kestrum::CamText(0, kestrum::NewLoginID), "User");
    main.explorer->Model().SetSelectedIndex(0);

    modals.OnNextModal([](kui::Form& form) {
        auto& prompt = dynamic_cast<frmCheckPassword&>(form);
        prompt.txtPassword->setText("secret");
        prompt.cmdOK_Click();
    });
    int users = -1;
    modals.OnNextModal([&](kui::Form& form) {
        auto& dlg = dynamic_cast<frmProperty&>(form);
        users = dlg.Control<kui::PVListBox>("lstUser")->Model().ListCount();
        dlg.Control<QLineEdit>("txtDateSyncServer")->setText("time.example");
        dlg.cmdOK->click();
    });
    Pick(main, "ID_CameraProperty");

    EXPECT_EQ(
        modals.Shown(), (std::vector<std::string> {"frmLogin", "frmCheckPassword", "frmProperty"}));
    EXPECT_EQ(modals.Unanswered(), 0);
    EXPECT_EQ(users, 2) << "the server's user accounts";
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().prompt;
    kcam::CameraClient server;
    server.SetServerAddress(sim.Camera(0).Address());
    server.SetLogin("Admin", "secret");
    ASSERT_TRUE(server.GetConfig());
    EXPECT_EQ(
        server.ConfigValue("DateSyncServer").value_or(QJsonValue()).toString(), "time.example");
    EXPECT_EQ(kestrum::CamText(0, kestrum::LoginUser), "operator");
    EXPECT_EQ(kestrum::CamText(0, kestrum::LoginPassword), operatorLogin);
    // The camera plays on with its own login, not the administrator's.
    kcam::Gif89a& control = kui::Forms::Get<frmCam>().cam(kestrum::CtrlOfRow(0));
    EXPECT_EQ(control.LoginStoredPassword(), operatorLogin);

    StopProgram(main);
}

// Starts the program on two simulated servers reached by their bare
// addresses, with a profile of camera sections that `extra` completes, and
// returns the Camera Time cells of the list once it has started.
std::vector<std::string> CameraTimesAtStart(const QByteArray& extra)
{
    UiTestApp();
    camtest::CamsimProcess sim(2, {"--shared-ports", "--address", "127.0.74.1"});
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    QByteArray cameras;
    for (int i = 0; i < 2; ++i)
        cameras += kestrum::testing::CamsimSection(
                       i, sim.Camera(i).ip, sim.Camera(i).mac, dir.filePath("rec")) +
            "\tSysName = s\"Camera " + QByteArray::number(i + 1) + "\"\r\n" + extra;
    kestrum::testing::MakeProgramFolder(dir.path(), 2, cameras);
    BindProgram(dir.path());
    sim.UseSharedPortsAsDefault();

    kui::ScriptedModals modals;
    kui::ScriptedMessageBoxes boxes;
    std::vector<std::string> times;
    frmMain* main = StartProgram(modals);
    if (!main)
        return times;
    EXPECT_TRUE(boxes.Shown().empty());
    int column = -1;
    for (int j = 0; j < kestrum::NumOfColumn; ++j)
        if (kestrum::ColumnTable[static_cast<std::size_t>(j)].Key == "SysRealTimeData")
            column = j;
    EXPECT_GE(column, 0);
    for (int row = 0; row < main->explorer->Model().ListCount() && column >= 0; ++row) {
        times.push_back(main->explorer->Model().CellText(row, column));
        EXPECT_EQ(times.back(), kestrum::CamText(row, kestrum::SysRealTimeData)) << row;
    }
    StopProgram(*main);
    return times;
}

void ExpectClocksRead(const std::vector<std::string>& times)
{
    ASSERT_EQ(times.size(), 2u);
    const QRegularExpression clock(R"(^\d{4}-\d{1,2}-\d{1,2}  \d{1,2}:\d{1,2}:\d{1,2}$)");
    for (const std::string& time : times) {
        EXPECT_TRUE(clock.match(QString::fromStdString(time)).hasMatch()) << time;
        EXPECT_NE(time.rfind("2001-", 0), 0u) << "the clock of an earlier session";
    }
}

// As scripts/run.sh writes it: the address, MAC address, name, state and
// login of each camera, nothing else.
TEST(CameraListAcceptanceTest, CameraTimeShowsTheClockReadAtStartWithAHandWrittenProfile)
{
    ExpectClocksRead(CameraTimesAtStart({}));
}

// As the program saves it: every property, the clock of the last session too.
TEST(CameraListAcceptanceTest, CameraTimeShowsTheClockReadAtStartWithASavedProfile)
{
    ExpectClocksRead(CameraTimesAtStart("\tSysRealTimeData = s\"2001-1-1  9:5:3\"\r\n"));
}

// What an opening of the add dialog showed before the operator typed, and
// how often the login prompt came.
struct AddOpening {
    bool seen = false;
    std::string address;
    bool addEnabled = true;
    std::string focus;
    int logins = 0;
};

// Camera -> Add Camera as the operator does it, in the program's own modal
// loops: when the dialog is the active window, the address is typed where
// the keyboard focus is and Enter is pressed; the login prompt is answered
// with `user` and `password`. A dialog still open after 20 s is cancelled.
AddOpening AddByKeyboard(frmMain& main, const std::string& address, const QString& user = "Admin",
    const QString& password = "secret")
{
    AddOpening opening;
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (kui::Forms::IsLoaded<frmLoginCam>() && kui::Forms::Get<frmLoginCam>().isVisible()) {
            auto& login = kui::Forms::Get<frmLoginCam>();
            ++opening.logins;
            login.txtUserName->setText(user);
            login.txtPassword->setText(password);
            login.cmdOK_Click();
            return;
        }
        if (!kui::Forms::IsLoaded<frmAddCam>())
            return;
        frmAddCam& add = kui::Forms::Get<frmAddCam>();
        if (add.isVisible() && elapsed.hasExpired(20000)) {
            add.cmdCancel_Click();
            return;
        }
        if (opening.seen || !add.isVisible() || QApplication::activeWindow() != &add)
            return;
        opening.seen = true;
        opening.address = add.txtIPAddress->text().toStdString();
        opening.addEnabled = add.cmdAdd->isEnabled();
        QWidget* focus = QApplication::focusWidget();
        opening.focus = focus ? focus->objectName().toStdString() : "";
        QPointer<QWidget> keys = focus ? focus : &add;
        // Typed from a handler of its own: what Enter opens (the login
        // prompt) runs its modal loop there while the driver goes on.
        QTimer::singleShot(0, [keys, address] {
            if (!keys)
                return;
            QTest::keyClicks(keys, QString::fromStdString(address));
            QTest::keyClick(keys, Qt::Key_Return);
        });
    });
    kui::ModalService* scripted = kui::SetModalService(nullptr);
    QEventLoop program;
    QTimer::singleShot(0, &program, [&] {
        driver.start();
        Pick(main, "ID_CameraAddCamera");
        program.quit();
    });
    program.exec();
    driver.stop();
    kui::SetModalService(scripted);
    return opening;
}

// Each opening of Camera -> Add Camera starts as the first one: an empty
// address box with the keyboard focus and Add disabled, so that the address
// typed goes into the box and Enter adds that camera, never the last one;
// and no login, so that each server asks for its own and the camera keeps
// the login typed for it (camsim's servers share their administrator login,
// so one carried over from the first server would let the second in).
TEST(CameraListAcceptanceTest, EachAddCameraOpeningTakesTheTypedAddress)
{
    const QString users[] = {"Admin", "operator"};
    const QString passwords[] = {"secret", "op1"};
    UiTestApp();
    camtest::CamsimProcess sim(2);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    MakeProgramFolder(dir.path(), 0, {});
    BindProgram(dir.path());

    kui::ScriptedModals modals;
    kui::ScriptedMessageBoxes boxes;
    frmMain* started = StartProgramWithCameras(modals, 0);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;

    for (int i = 0; i < 2; ++i) {
        const AddOpening opening =
            AddByKeyboard(main, sim.Camera(i).Address(), users[i], passwords[i]);
        ASSERT_TRUE(opening.seen) << i << ": the dialog never became the active window";
        EXPECT_EQ(opening.address, "") << i;
        EXPECT_FALSE(opening.addEnabled) << i;
        EXPECT_EQ(opening.focus, "txtIPAddress") << i;
        EXPECT_EQ(opening.logins, 1) << i << ": the server asks for its login";
        EXPECT_TRUE(boxes.Shown().empty()) << i << ": " << boxes.Shown()[0].prompt;
        ASSERT_EQ(kestrum::NumOfCamera, i + 1);
        EXPECT_EQ(kestrum::CamText(i, kestrum::SysMACAddress), sim.Camera(i).mac) << i;
        EXPECT_EQ(kestrum::CamText(i, kestrum::LoginUser), users[i].toStdString()) << i;
        EXPECT_EQ(kestrum::CamText(i, kestrum::LoginPassword),
            kcam::DigestHa1(users[i].toStdString(), passwords[i].toStdString()))
            << i;
    }
    EXPECT_EQ(kestrum::CamText(1, kestrum::NewLoginID), "User");
    StopProgram(main);
}

// A camera the operator switched off whose server is away when the program
// starts: Cancel at the Retry/Cancel box leaves it not reachable, and File ->
// Save then stores it switched off. Once the server is back, View -> Refresh
// finds the server and leaves the camera off, in the list, in its picture
// and in the profile.
TEST(CameraListAcceptanceTest, ACameraSwitchedOffStaysOffAfterItsServerWasAway)
{
    UiTestApp();
    camtest::CamsimProcess sim(1);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray section =
        CamsimSection(0, sim.Camera(0).Address(), sim.Camera(0).mac, dir.filePath("rec"));
    section.replace("CtrlEnable = n1", "CtrlEnable = n0");
    MakeProgramFolder(dir.path(), 1, section);
    BindProgram(dir.path());
    sim.Command(0, "offline");

    kui::ScriptedModals modals;
    kui::ScriptedMessageBoxes boxes;
    boxes.SetNextAnswer(vbCancel);
    frmMain* started = StartProgramWithCameras(modals, 1);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].buttons, vbExclamation | vbRetryCancel);
    kui::ListModel& list = main.explorer->Model();
    EXPECT_EQ(StatusCell(list, 0), "Not reachable");
    const QString profile = dir.filePath("test.kst");
    Pick(main, "ID_FileSave");
    EXPECT_TRUE(ReadAll(profile).contains("\tCtrlEnable = n0\r\n")) << "saved while not reached";

    sim.Command(0, "online");
    Pick(main, "ID_ViewRefresh");
    EXPECT_EQ(boxes.Shown().size(), 1u) << "the server answers";
    EXPECT_EQ(kestrum::CamText(0, kestrum::SysName), "Camera 1") << "refreshed all the same";
    EXPECT_EQ(kestrum::CamLong(0, kestrum::CtrlEnable), 0);
    EXPECT_EQ(StatusCell(list, 0), "Disabled");
    EXPECT_EQ(list.ItemIcon(0), 0);
    EXPECT_EQ(kui::Forms::Get<frmCam>().cam(kestrum::CtrlOfRow(0)).PlayState(), 0);
    Pick(main, "ID_FileSave");
    EXPECT_TRUE(ReadAll(profile).contains("\tCtrlEnable = n0\r\n"));
    EXPECT_TRUE(boxes.Shown().size() == 1u) << boxes.Shown().back().prompt;
    StopProgram(main);
}

// Servers on one port pair, each at its own address, as a LAN has them. The
// camera's server leaves its address and another server takes it: View ->
// Refresh does not take that server for the camera. The record keeps the
// camera's MAC address and values, the list says the camera is not
// reachable, and the other server's picture does not play in its place.
TEST(CameraListAcceptanceTest, AnotherServerAtTheCamerasAddressIsNotTakenForItAtRefresh)
{
    UiTestApp();
    camtest::CamsimProcess sim(2, {"--shared-ports", "--address", "127.0.91.1"});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string address = sim.Camera(0).ip;
    MakeProgramFolder(
        dir.path(), 1, CamsimSection(0, address, sim.Camera(0).mac, dir.filePath("rec")));
    BindProgram(dir.path());
    sim.UseSharedPortsAsDefault();

    kui::ScriptedModals modals;
    kui::ScriptedMessageBoxes boxes;
    frmMain* started = StartProgramWithCameras(modals, 1);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;
    ASSERT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].prompt;
    ASSERT_EQ(kestrum::CamText(0, kestrum::SysName), "Camera 1");
    kcam::Gif89a& control = kui::Forms::Get<frmCam>().cam(kestrum::CtrlOfRow(0));
    ASSERT_EQ(control.PlayState(), 1);

    sim.Command(0, "address?ip=127.0.91.30");
    ASSERT_TRUE(sim.WaitRestarts(0, 1));
    sim.Command(1, "address?ip=" + address);
    ASSERT_TRUE(sim.WaitRestarts(1, 1));
    boxes.SetNextAnswer(vbCancel);
    Pick(main, "ID_ViewRefresh");

    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].prompt,
        address + "\r\n" + kestrum::LangText("General", "str_Msg3") + "\r\n" +
            kestrum::LangText("frmMain", "str_frmMain_Msg13"));
    EXPECT_EQ(kestrum::CamText(0, kestrum::SysMACAddress), sim.Camera(0).mac);
    EXPECT_EQ(kestrum::CamText(0, kestrum::SysName), "Camera 1");
    EXPECT_EQ(kestrum::CamLong(0, kestrum::CtrlEnable), 2);
    EXPECT_EQ(StatusCell(main.explorer->Model(), 0), "Not reachable");
    EXPECT_EQ(control.PlayState(), 0);
    StopProgram(main);
}

}  // namespace
