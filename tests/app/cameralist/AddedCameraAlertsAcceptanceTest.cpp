// The real program, offscreen, against a simulated camera server and an SMTP
// server: a camera added from Camera -> Add while the program runs reports to
// the main window as a camera from the profile does. Set to record on motion
// and mail its alert picture, it records and mails as soon as the server sees
// motion, with no restart of the program.

#include "app/ProgramWiring.h"
#include "app/cameralist/CameraListRules.h"
#include "app/cameraview/frmCam.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/CamAccess.h"
#include "app/program/Cameras.h"
#include "app/program/modGlobals.h"
#include "platform/camera/Gif89a.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MsgBox.h"
#include "tests/platform/ui/UiTestApp.h"
#include "tests/support/Camsim.h"
#include "tests/support/ProgramAcceptance.h"
#include "tests/support/SmtpServer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using kestrum::testing::BindProgram;
using kestrum::testing::MakeProgramFolder;
using kestrum::testing::PickTool;
using kestrum::testing::ShiftedClock;
using kestrum::testing::StartProgramWithCameras;
using kestrum::testing::StopProgram;
using kestrum::testing::WaitFor;

TEST(AddedCameraAlertsAcceptanceTest, AddedCameraRecordsAndMailsOnMotionWithoutARestart)
{
    QApplication& app = UiTestApp();
    (void)app;
    camtest::CamsimProcess sim(1);
    kestrum::testing::SmtpServer smtp;
    ShiftedClock clock;
    rt::ScopedClock clockScope(clock);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    MakeProgramFolder(dir.path(), 0, "");
    BindProgram(dir.path());

    kui::ScriptedModals modals;
    kui::ScriptedMessageBoxes boxes;
    frmMain* started = StartProgramWithCameras(modals, 0);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;

    // Camera -> Add, logged in as the server's administrator.
    kestrum::testing::AnswerAddCamera(modals, sim.Camera(0).Address(), "Admin", "secret");
    PickTool(*main.tbr, "ID_CameraAddCamera");
    EXPECT_EQ(modals.Unanswered(), 0);
    ASSERT_EQ(kestrum::NumOfCamera, 1);
    kui::ListModel& list = main.explorer->Model();
    ASSERT_EQ(list.ItemIcon(0), 1) << "enabled";

    // Recording on motion with an alert mail, as the property dialog's OK
    // stores it and hands the motion actions to the control.
    using namespace kestrum;
    SetCamInt16(0, RecordingActionMode, 2);
    SetCamInt16(0, UseMotionDetect, 1);
    SetCamText(0, MailServer, smtp.Address());
    SetCamText(0, MailFrom, "kestrum@example.com");
    SetCamText(0, MailTo, "guard@example.com");
    SetCamText(0, MailSubject, " motion at the door");
    SetCamInt16(0, SendNextTime, 60);
    const std::int32_t motion = cameralist::MotionModeForAction(8, 2);
    SetCamLong(0, MotionDetectMode, motion);
    CamOfRow(0).MotionActions(cameralist::MotionActionsFor(motion, 1));

    // A minute after start-up, when the first alert mail may go.
    clock.shiftSeconds = 61;
    sim.Command(0, "motion?on=1");
    EXPECT_TRUE(WaitFor([&] { return list.ItemIcon(0) == 3; }, 15000)) << "recording";
    ASSERT_TRUE(WaitFor([&] { return smtp.Mails().size() == 1; }, 15000)) << "the alert mail";
    const kestrum::testing::ReceivedMail mail = smtp.Read(smtp.Mails()[0]);
    EXPECT_TRUE(mail.subject.ends_with(" motion at the door")) << mail.subject;
    EXPECT_EQ(mail.to, "guard@example.com");
    EXPECT_TRUE(mail.attachment.starts_with("\xFF\xD8")) << "a JPEG picture";

    // The mail's text is the path of the motion recording.
    EXPECT_TRUE(std::filesystem::is_regular_file(mail.text)) << mail.text;
    EXPECT_TRUE(mail.text.starts_with(dir.path().toStdString())) << mail.text;
    EXPECT_TRUE(boxes.Shown().empty());

    // The recording ends half a minute after the motion.
    sim.Command(0, "motion?on=0");
    kestrum::testing::RunEventsFor(1000);
    clock.shiftSeconds += 32;
    EXPECT_TRUE(WaitFor([&] { return list.ItemIcon(0) == 1; }, 10000)) << "stopped";

    StopProgram(main);
}

}  // namespace
