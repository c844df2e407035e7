// The real program, offscreen, against a simulated camera server: the
// operator starts a recording from Camera -> Start Recording, waits, stops
// it, and finds a playable file in the camera's own folder.

#include "app/ProgramWiring.h"
#include "app/cameraview/frmCam.h"
#include "app/mainwindow/frmLogin.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/modGlobals.h"
#include "platform/com/Registry.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/SSActiveToolBars.h"
#include "tests/support/Camsim.h"
#include "tests/platform/camera/recording/TestFrames.h"
#include "tests/platform/ui/UiTestApp.h"
#include "tests/support/ProgramAcceptance.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using kestrum::testing::BindProgram;
using kestrum::testing::CamsimSection;
using kestrum::testing::MakeProgramFolder;
using kestrum::testing::PickTool;
using kestrum::testing::RunEventsFor;
using kestrum::testing::StartProgram;
using kestrum::testing::WaitFor;

void Pick(frmMain& main, const std::string& key)
{
    PickTool(*main.tbr, key);
}

TEST(RecordingAcceptanceTest, StartWaitStopGivesAPlayableFileInTheCameraFolder)
{
    QApplication& app = UiTestApp();
    (void)app;
    camtest::CamsimProcess sim(1);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // A profile with the simulated camera, recording into <dir>/rec.
    MakeProgramFolder(dir.path(), 1,
        CamsimSection(0, sim.Camera(0).Address(), sim.Camera(0).mac, dir.filePath("rec")));
    BindProgram(dir.path());

    kui::ScriptedModals modals;
    kui::ScriptedMessageBoxes boxes;
    frmMain* started = StartProgram(modals);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;
    ASSERT_EQ(kestrum::NumOfCamera, 1);
    kui::ListModel& list = main.explorer->Model();
    list.SetSelectedIndex(0);

    Pick(main, "ID_CameraCaptureVideoStart");
    EXPECT_TRUE(main.m_Succeed());
    EXPECT_EQ(list.ItemIcon(0), 3) << "recording";
    RunEventsFor(3000);  // the timer runs its ticks meanwhile
    Pick(main, "ID_CameraCaptureVideoStop");
    EXPECT_EQ(list.ItemIcon(0), 1);
    EXPECT_TRUE(boxes.Shown().empty());

    // The camera's folder is named after the name its server reports.
    const std::string name = kestrum::CamTable[0].Prop[kestrum::SysName].Value.toText();
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(
             dir.filePath("rec/" + QString::fromStdString(name)).toStdString()))
        files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".avi");
    const auto probe = kestrum::recording::testing::Probe(files[0]);
    EXPECT_EQ(probe.complaints, "");
    EXPECT_EQ(probe.codec, "mjpeg");
    EXPECT_GT(probe.frames, 20);

    kui::Forms::Unload<frmCam>();
    main.Hide();
    kestrum::AppClosing = 0;
}

}  // namespace
