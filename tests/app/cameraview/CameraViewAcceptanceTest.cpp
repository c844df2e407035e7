// The real program, offscreen, against simulated camera servers: the
// operator opens the four-camera view, clicks a camera's button, records it
// from the view's toolbar for a few seconds, stops, and the file plays; then
// takes a snapshot from the same toolbar and saves it where the save dialog
// says.

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/ProgramWiring.h"
#include "app/cameraview/frmCam.h"
#include "app/mainwindow/frmLogin.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/CamAccess.h"
#include "app/program/Cameras.h"
#include "app/program/modGlobals.h"
#include "platform/com/Registry.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/SSActiveToolBars.h"
#include "tests/support/Camsim.h"
#include "tests/platform/camera/recording/TestFrames.h"
#include "tests/platform/ui/UiTestApp.h"
#include "tests/support/ProgramAcceptance.h"

namespace {

using kestrum::testing::BindProgram;
using kestrum::testing::CamsimSection;
using kestrum::testing::MakeProgramFolder;
using kestrum::testing::PickTool;
using kestrum::testing::StartProgram;
using kestrum::testing::StartProgramWithCameras;
using kestrum::testing::StopProgram;
using kestrum::testing::WaitFor;

void Pick(kui::SSActiveToolBars& bar, const std::string& key)
{
    PickTool(bar, key);
}

// The program folder in `dir` with a profile of every server of `sim`,
// recording into the test's folder.
void MakeProgramFolderFor(camtest::CamsimProcess& sim, int count, const QTemporaryDir& dir)
{
    QByteArray cameras;
    for (int i = 0; i < count; ++i)
        cameras +=
            CamsimSection(i, sim.Camera(i).Address(), sim.Camera(i).mac, dir.filePath("records")) +
            "\tSysName = s\"Camera " + QByteArray::number(i + 1) + "\"\r\n";
    MakeProgramFolder(dir.path(), count, cameras);
    BindProgram(dir.path());
}

TEST(CameraViewAcceptanceTest, RecordAndSnapshotACameraFromTheFourCameraView)
{
    UiTestApp();
    camtest::CamsimProcess sim(4);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    MakeProgramFolderFor(sim, 4, dir);

    kui::ScriptedModals modals;
    kui::ScriptedMessageBoxes boxes;
    frmMain* started = StartProgramWithCameras(modals, 4);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;

    // View -> 4 Cameras, then the button of camera 2.
    Pick(*main.tbr, "ID_View4Cameras");
    frmCam& view = kui::Forms::Get<frmCam>();
    ASSERT_TRUE(view.isVisible());
    EXPECT_EQ(view.ViewMode(), 1);
    const int k = kestrum::CtrlOfRow(2);
    kcam::Gif89a& camera = view.cam(k);
    ASSERT_TRUE(WaitFor([&] { return camera.PlayState() == 1 && camera.DataRate() != 0; }, 10000));
    view.cmdCam(k)->click();
    EXPECT_EQ(kestrum::ActiveCamera, 2);
    ASSERT_NE(view.tbr().LastPopup(), nullptr) << "the camera menu opens";
    view.tbr().LastPopup()->close();

    // Start Recording from the view's toolbar, a few seconds, Stop.
    Pick(view.tbr(), "ID_CameraCaptureVideoStart");
    ASSERT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().prompt;
    EXPECT_EQ(camera.PlayState(), 2);
    EXPECT_FALSE(view.tbr().Model().Tools("ID_CameraEnable").Enabled());
    const std::string file = camera.AVIFileName();
    EXPECT_EQ(file.rfind(dir.filePath("records").toStdString() + "/", 0), 0u) << file;
    const QDeadlineTimer recorded(3000);
    WaitFor([&] { return recorded.hasExpired(); }, 4000);
    Pick(view.tbr(), "ID_CameraCaptureVideoStop");
    EXPECT_EQ(camera.PlayState(), 1);
    EXPECT_TRUE(view.tbr().Model().Tools("ID_CameraCaptureVideoStart").Enabled());
    EXPECT_EQ(main.explorer->Model().ItemIcon(2), 1);

    const auto probe = kestrum::recording::testing::Probe(file);
    EXPECT_EQ(probe.complaints, "");
    EXPECT_EQ(probe.codec, "mjpeg");
    EXPECT_GE(probe.frames, 10);

    // Snapshot: the control writes a temporary picture, its notice reaches
    // the program, which asks where to save it and moves it there.
    kui::ScriptedFileDialogs saveDialogs;
    const QString shot = dir.filePath("front door.jpg");
    saveDialogs.SetNextFileName(shot.toStdString());
    Pick(view.tbr(), "ID_CameraCaptureFrameSingleFrame");
    const std::string temp = kestrum::CamText(2, kestrum::TempFileName);
    EXPECT_EQ(temp.rfind(dir.path().toStdString() + "/", 0), 0u) << temp;
    ASSERT_TRUE(WaitFor([&] { return !saveDialogs.Shown().empty(); }, 5000));
    EXPECT_EQ(saveDialogs.Shown()[0].kind, kui::FileDialogKind::Save);
    EXPECT_EQ(saveDialogs.Shown()[0].title, "Save Image");
    EXPECT_EQ(saveDialogs.Shown()[0].initDir, dir.path().toStdString());
    const QImage saved(shot, "JPEG");
    EXPECT_EQ(saved.size(), QSize(640, 480));
    EXPECT_FALSE(std::filesystem::exists(temp)) << "the temporary picture is removed";
    EXPECT_EQ(kestrum::CamProp(2, kestrum::CaptureFlag), kestrum::CamValue(false));
    EXPECT_EQ(saveDialogs.Unanswered(), 0);
    EXPECT_TRUE(boxes.Shown().empty());

    StopProgram(main);
}

std::uintmax_t FileSize(const std::string& path)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    return ec ? 0 : size;
}

// Start Recording in the list, then View -> 1 Camera: the view's tools show
// the camera as it is, enabled and recording, and Enable Camera leaves the
// recording running, picked in the view's menu or found unchecked.
TEST(CameraViewAcceptanceTest, EnableCameraInTheViewLeavesARunningRecordingAlone)
{
    UiTestApp();
    camtest::CamsimProcess sim(1);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    MakeProgramFolderFor(sim, 1, dir);
    kui::ScriptedModals modals;
    kui::ScriptedMessageBoxes boxes;
    frmMain* started = StartProgramWithCameras(modals, 1);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;
    kcam::Gif89a& camera = kestrum::CamOfRow(0);
    ASSERT_TRUE(WaitFor([&] { return camera.PlayState() == 1; }, 10000));

    main.explorer->Model().SetSelectedIndex(0);
    Pick(*main.tbr, "ID_CameraCaptureVideoStart");
    ASSERT_EQ(camera.PlayState(), 2);
    const std::string file = camera.AVIFileName();
    ASSERT_TRUE(WaitFor([&] { return FileSize(file) > 20000; }, 10000));

    Pick(*main.tbr, "ID_View1Camera");
    frmCam& view = kui::Forms::Get<frmCam>();
    ASSERT_TRUE(view.isVisible());
    const kui::Tool& enable = view.tbr().Model().Tools("ID_CameraEnable");
    EXPECT_EQ(enable.Checked(), 1) << "the camera is on";
    EXPECT_FALSE(enable.Enabled()) << "a recording camera is not switched from here";
    EXPECT_TRUE(view.tbr().Model().Tools("ID_CameraCaptureVideoStop").Enabled());
    EXPECT_FALSE(view.tbr().Model().Tools("ID_CameraCaptureVideoStart").Enabled());

    // Picked in the menu, and clicked as a tool found unchecked (its check
    // turns over with the click).
    Pick(view.tbr(), "ID_CameraEnable");
    view.tbr().Model().Tools("ID_CameraEnable").SetChecked(1);
    view.tbr_ToolClick("ID_CameraEnable");

    const std::uintmax_t before = FileSize(file);
    EXPECT_TRUE(WaitFor([&] { return FileSize(file) > before + 100000; }, 10000))
        << "the recording stopped growing at " << before << " bytes";
    EXPECT_EQ(camera.PlayState(), 2);
    EXPECT_EQ(camera.AVIFileName(), file);
    EXPECT_EQ(kestrum::CamLong(0, kestrum::CtrlEnable), 1);
    EXPECT_EQ(main.explorer->Model().ItemIcon(0), 3) << "shown recording in the list";
    EXPECT_FALSE(view.tbr().Model().Tools("ID_CameraEnable").Enabled());
    EXPECT_TRUE(view.tbr().Model().Tools("ID_CameraCaptureVideoStop").Enabled());

    Pick(view.tbr(), "ID_CameraCaptureVideoStop");
    EXPECT_EQ(camera.PlayState(), 1);
    EXPECT_TRUE(boxes.Shown().empty());
    StopProgram(main);
    const auto probe = kestrum::recording::testing::Probe(file);
    EXPECT_EQ(probe.complaints, "");
    EXPECT_GE(probe.frames, 10);
}

// The button that shows a tool on the toolbar band.
QToolButton* ToolbarButton(kui::SSActiveToolBars& bar, const std::string& key)
{
    for (QAction* action : bar.ActionsOf(key))
        for (QObject* shown : action->associatedObjects())
            if (auto* button = qobject_cast<QToolButton*>(shown))
                return button;
    return nullptr;
}

// The program started on two simulated cameras, its main window active,
// with the toolbar buttons of Refresh, 4 Cameras and the list.
class ToolbarAfterRefresh : public ::testing::Test {
protected:
    void SetUp() override
    {
        UiTestApp();
        ASSERT_TRUE(dir.isValid());
        MakeProgramFolderFor(sim, 2, dir);
        main = StartProgram(modals);
        ASSERT_NE(main, nullptr);
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
        refresh = ToolbarButton(*main->tbr, "ID_ViewRefresh");
        four = ToolbarButton(*main->tbr, "ID_View4Cameras");
        list = ToolbarButton(*main->tbr, "ID_ViewList");
        ASSERT_NE(refresh, nullptr);
        ASSERT_NE(four, nullptr);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(refresh->isEnabled());
    }
    void TearDown() override
    {
        kui::Forms::Unload<frmCam>();
        if (main)
            main->Hide();
        kestrum::AppClosing = 0;
    }
    // Waits until the refresh has connected every camera again.
    bool RefreshDone()
    {
        return WaitFor(
            [&] { return kestrum::CommandBusy == 0 && main->timer1->isActive(); }, 10000);
    }
    void ExpectFirstClickOpensTheView()
    {
        QTest::mouseClick(four, Qt::LeftButton);
        frmCam& view = kui::Forms::Get<frmCam>();
        EXPECT_TRUE(view.isVisible()) << "the first click opens the view";
        EXPECT_EQ(view.ViewMode(), 1);
        EXPECT_TRUE(boxes.Shown().empty());
    }

    camtest::CamsimProcess sim {2};
    QTemporaryDir dir;
    kui::ScriptedModals modals;
    kui::ScriptedMessageBoxes boxes;
    frmMain* main = nullptr;
    QToolButton* refresh = nullptr;
    QToolButton* four = nullptr;
    QToolButton* list = nullptr;
};

// The operator clicks Refresh on the toolbar and, once every camera is
// connected again, 4 Cameras once.
TEST_F(ToolbarAfterRefresh, TheFirstClickOnAViewToolOpensTheView)
{
    QTest::mouseClick(refresh, Qt::LeftButton);
    ASSERT_TRUE(RefreshDone());
    QApplication::processEvents();
    EXPECT_FALSE(refresh->isDown()) << "the Refresh button is drawn released";
    ExpectFirstClickOpensTheView();
}

// 4 Cameras clicked while the refresh still connects the cameras is turned
// away: its check goes back to the list the window shows, and the first
// click after the refresh opens the view.
TEST_F(ToolbarAfterRefresh, AViewToolClickedDuringTheRefreshLeavesTheListChecked)
{
    bool clickedWhileBusy = false;
    QTimer during;
    during.setInterval(50);
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (kestrum::CommandBusy != 0 && !clickedWhileBusy) {
            clickedWhileBusy = true;
            QTest::mouseClick(four, Qt::LeftButton);
        }
    });
    during.start();
    QTest::mouseClick(refresh, Qt::LeftButton);
    ASSERT_TRUE(RefreshDone());
    during.stop();
    ASSERT_TRUE(clickedWhileBusy) << "the refresh ran long enough for a click";
    EXPECT_FALSE(kui::Forms::Get<frmCam>().isVisible());
    EXPECT_FALSE(four->isChecked());
    EXPECT_TRUE(list->isChecked());
    ExpectFirstClickOpensTheView();
}

// Toolbar and Status Bar picked from the View menu while the refresh still
// connects the cameras are turned away: both bars stay shown and their
// tools checked, and the first pick after the refresh hides the bar.
TEST_F(ToolbarAfterRefresh, BarToolsPickedDuringTheRefreshKeepTheirChecks)
{
    const auto checked = [&](const char* key) {
        const std::vector<QAction*> actions = main->tbr->ActionsOf(key);
        return main->tbr->Model().Tools(key).Checked() == 1 && !actions.empty() &&
            std::all_of(actions.begin(), actions.end(), [](QAction* a) { return a->isChecked(); });
    };
    bool pickedWhileBusy = false;
    QTimer during;
    during.setInterval(50);
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (kestrum::CommandBusy != 0 && !pickedWhileBusy) {
            pickedWhileBusy = true;
            Pick(*main->tbr, "ID_ViewToolbar");
            Pick(*main->tbr, "ID_ViewStatusBar");
        }
    });
    during.start();
    QTest::mouseClick(refresh, Qt::LeftButton);
    ASSERT_TRUE(RefreshDone());
    during.stop();
    ASSERT_TRUE(pickedWhileBusy) << "the refresh ran long enough for a pick";
    EXPECT_TRUE(checked("ID_ViewToolbar"));
    EXPECT_TRUE(checked("ID_ViewStatusBar"));
    EXPECT_TRUE(main->tbr->Model().Bands("Toolbar").Visible());
    EXPECT_TRUE(main->StatusBar1->isVisible());

    Pick(*main->tbr, "ID_ViewStatusBar");
    EXPECT_FALSE(checked("ID_ViewStatusBar"));
    EXPECT_FALSE(main->StatusBar1->isVisible());
}

}  // namespace
