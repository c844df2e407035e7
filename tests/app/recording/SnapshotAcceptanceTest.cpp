// The real program, offscreen, against simulated camera servers: a profile
// that says a snapshot is pending and names a file of the operator's as its
// temporary picture. Neither the list's Single Frame nor the camera view's
// snapshot deletes that file; each takes its picture and saves it.

#include "app/ProgramWiring.h"
#include "app/cameraview/frmCam.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/CamAccess.h"
#include "app/program/modGlobals.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/SSActiveToolBars.h"
#include "tests/platform/ui/UiTestApp.h"
#include "tests/support/Camsim.h"
#include "tests/support/ProgramAcceptance.h"

#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using kestrum::testing::BindProgram;
using kestrum::testing::CamsimSection;
using kestrum::testing::MakeProgramFolder;
using kestrum::testing::PickTool;
using kestrum::testing::StartProgramWithCameras;
using kestrum::testing::StopProgram;
using kestrum::testing::WaitFor;

TEST(SnapshotAcceptanceTest, APendingSnapshotNamedInTheProfileDeletesNothing)
{
    UiTestApp();
    camtest::CamsimProcess sim(2);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // One read-only file of the operator's per camera, named by the profile.
    QByteArray cameras;
    std::vector<std::string> precious;
    for (int i = 0; i < 2; ++i) {
        const QString file = dir.filePath(QString("precious %1.jpg").arg(i));
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("not to be lost");
        }
        QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        precious.push_back(file.toStdString());
        cameras +=
            CamsimSection(i, sim.Camera(i).Address(), sim.Camera(i).mac, dir.filePath("rec")) +
            "\tCaptureFlag = b-1\r\n\tTempFileName = s\"" + file.toUtf8() + "\"\r\n";
    }
    MakeProgramFolder(dir.path(), 2, cameras);
    BindProgram(dir.path());

    kui::ScriptedModals modals;
    kui::ScriptedMessageBoxes boxes;
    kui::ScriptedFileDialogs saveDialogs;
    frmMain* started = StartProgramWithCameras(modals, 2);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;

    // Camera 0: Single Frame from the camera list.
    main.explorer->Model().SetSelectedIndex(0);
    saveDialogs.SetNextFileName(dir.filePath("list.jpg").toStdString());
    PickTool(*main.tbr, "ID_CameraCaptureFrameSingleFrame");
    ASSERT_TRUE(WaitFor([&] { return saveDialogs.Shown().size() == 1; }, 5000));
    EXPECT_TRUE(std::filesystem::exists(precious[0]));
    EXPECT_GT(std::filesystem::file_size(dir.filePath("list.jpg").toStdString()), 1000u);

    // Camera 1: the snapshot of the camera view.
    PickTool(*main.tbr, "ID_View4Cameras");
    frmCam& view = kui::Forms::Get<frmCam>();
    ASSERT_TRUE(view.isVisible());
    const int k = kestrum::CtrlOfRow(1);
    ASSERT_TRUE(WaitFor([&] { return view.cam(k).PlayState() == 1; }, 10000));
    view.cmdCam(k)->click();
    ASSERT_EQ(kestrum::ActiveCamera, 1);
    if (view.tbr().LastPopup() != nullptr)
        view.tbr().LastPopup()->close();
    saveDialogs.SetNextFileName(dir.filePath("view.jpg").toStdString());
    PickTool(view.tbr(), "ID_CameraCaptureFrameSingleFrame");
    ASSERT_TRUE(WaitFor([&] { return saveDialogs.Shown().size() == 2; }, 5000));
    EXPECT_TRUE(std::filesystem::exists(precious[1]));
    EXPECT_GT(std::filesystem::file_size(dir.filePath("view.jpg").toStdString()), 1000u);
    EXPECT_TRUE(boxes.Shown().empty());

    StopProgram(main);
}

}  // namespace
