// The real program, offscreen, against a simulated camera server and an SMTP
// server: a camera records on motion and mails an alert; the operator opens
// its properties and leaves them with OK or Cancel, five times. No motion
// recording starts and no mail goes out, and motion is still seen after it.

#include "app/ProgramWiring.h"
#include "app/cameraview/frmCam.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/CamAccess.h"
#include "app/program/modGlobals.h"
#include "app/propertydialog/frmProperty.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MsgBox.h"
#include "tests/platform/ui/UiTestApp.h"
#include "tests/support/Camsim.h"
#include "tests/support/ProgramAcceptance.h"
#include "tests/support/SmtpServer.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using kestrum::testing::MakeCamsimProgram;
using kestrum::testing::MotionMailKeys;
using kestrum::testing::PickTool;
using kestrum::testing::ShiftedClock;
using kestrum::testing::StartProgramWithCameras;
using kestrum::testing::StopProgram;
using kestrum::testing::WaitFor;

// The property dialog sets the camera's motion actions to 0, stops the
// camera, and sets them and plays again: the first frame after it must not
// be taken for motion against a picture from before the dialog.
TEST(PropertiesMotionAcceptanceTest, OkAndCancelStartNoMotionRecordingAndSendNoMail)
{
    QApplication& app = UiTestApp();
    (void)app;
    // Pictures as detailed as a real camera's, panning slowly: no motion.
    camtest::CamsimProcess sim(1, {"--pictures", "detailed", "--fps", "30"});
    kestrum::testing::SmtpServer smtp;
    ShiftedClock clock;
    rt::ScopedClock clockScope(clock);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    MakeCamsimProgram(dir, sim, MotionMailKeys(smtp.Address()));

    kui::ScriptedModals modals;
    kui::ScriptedMessageBoxes boxes;
    frmMain* started = StartProgramWithCameras(modals, 1);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;
    kui::ListModel& list = main.explorer->Model();
    clock.shiftSeconds = 61;  // an alert mail may go from now on

    const auto framesSent = [&] { return sim.State(0)["framesSent"].toInteger(); };
    bool recorded = false;
    QTimer look;
    QObject::connect(
        &look, &QTimer::timeout, [&] { recorded = recorded || list.ItemIcon(0) == 3; });
    look.start(20);
    for (const bool ok : {true, false, true, false, true}) {
        list.SetSelectedIndex(0);
        modals.OnNextModal([ok](kui::Form& form) {
            auto& dlg = dynamic_cast<frmProperty&>(form);
            (ok ? dlg.cmdOK : dlg.cmdCancel)->click();
        });
        PickTool(*main.tbr, "ID_CameraProperty");
        // A second of frames after the dialog.
        const long long sent = framesSent();
        ASSERT_TRUE(WaitFor([&] { return framesSent() > sent + 30; }, 10000));
        kestrum::testing::RunEventsFor(300);
    }
    look.stop();
    EXPECT_EQ(modals.Unanswered(), 0);
    EXPECT_FALSE(recorded) << "a motion recording started";
    EXPECT_FALSE(std::filesystem::exists(
        dir.filePath("rec/" + QString::fromStdString(kestrum::CamText(0, kestrum::SysName)) +
               "_MotionFiles")
            .toStdString()));
    EXPECT_TRUE(smtp.Mails().empty());
    EXPECT_TRUE(boxes.Shown().empty());

    // Motion on the camera is still seen.
    sim.Command(0, "motion?on=1");
    EXPECT_TRUE(WaitFor([&] { return list.ItemIcon(0) == 3; }, 15000)) << "recording";
    sim.Command(0, "motion?on=0");

    StopProgram(main);
}

}  // namespace
