// The real program, offscreen, against a simulated camera server and an SMTP
// server: the profile puts the camera in motion recording with an alert mail
// and a trigger output; motion on the camera starts a recording in its
// motion folder, pulses the output and sends the mail; thirty seconds after
// the motion the program ends the recording, and the file plays.

#include "app/ProgramWiring.h"
#include "app/cameraview/frmCam.h"
#include "app/mainwindow/frmLogin.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/modGlobals.h"
#include "platform/com/Registry.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MsgBox.h"
#include "tests/platform/camera/recording/TestFrames.h"
#include "tests/platform/ui/UiTestApp.h"
#include "tests/support/Camsim.h"
#include "tests/support/ProgramAcceptance.h"
#include "tests/support/SmtpServer.h"
#include "tests/app/recording/CamsimMailFixture.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using kestrum::testing::MakeCamsimProgram;
using kestrum::testing::MotionMailKeys;
using kestrum::testing::StartProgramWithCameras;
using kestrum::testing::StopProgram;
using kestrum::testing::WaitFor;

// Its boxes are answered at once.
class AlertsAcceptanceTest : public kestrum::testing::CamsimMailFixture {
protected:
    kui::ScriptedMessageBoxes boxes;
};

TEST_F(AlertsAcceptanceTest, MotionRecordsPulsesTheOutputAndMailsTheAlertPicture)
{
    // The camera records on motion, mails the alert picture and pulses its
    // first output for two seconds.
    MakeCamsimProgram(dir, sim,
        MotionMailKeys(smtp.Address()) +
            "\tTrigger1Enable = n1\r\n\tTrigger1OnTime = n2\r\n\tTrigger1Interval = n300\r\n");

    frmMain* started = StartProgramWithCameras(modals, 1);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;
    kui::ListModel& list = main.explorer->Model();
    auto trigger1 = [&] { return sim.State(0)["trigger1"].toInt() == 1; };

    // A minute after start-up, when the first alert mail may go.
    clock.shiftSeconds = 61;
    sim.Command(0, "motion?on=1");
    ASSERT_TRUE(WaitFor([&] { return list.ItemIcon(0) == 3; }, 15000)) << "recording";
    EXPECT_TRUE(WaitFor(trigger1, 3000)) << "the output goes on with the recording";
    ASSERT_TRUE(WaitFor([&] { return smtp.Mails().size() == 1; }, 15000));
    EXPECT_TRUE(WaitFor([&] { return !trigger1(); }, 5000)) << "and off after two seconds";

    const std::string name = kestrum::CamTable[0].Prop[kestrum::SysName].Value.toText();
    const std::filesystem::path folder =
        dir.filePath("rec/" + QString::fromStdString(name) + "_MotionFiles").toStdString();
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);

    const kestrum::testing::ReceivedMail mail = smtp.Read(smtp.Mails()[0]);
    EXPECT_TRUE(mail.subject.ends_with(" motion at the gate")) << mail.subject;
    EXPECT_EQ(mail.to, "guard@example.com");
    EXPECT_EQ(mail.text, files[0].string());
    EXPECT_EQ(mail.attachmentName, "Email 0.jpg");
    EXPECT_TRUE(mail.attachment.starts_with("\xFF\xD8")) << "a JPEG picture";

    // Motion ends; half a minute later the motion timer ends the recording.
    sim.Command(0, "motion?on=0");
    const auto framesSent = [&] { return sim.State(0)["framesSent"].toInteger(); };
    const long long sent = framesSent();
    ASSERT_TRUE(WaitFor([&] { return framesSent() > sent + 20; }, 10000));
    EXPECT_EQ(list.ItemIcon(0), 3);
    clock.shiftSeconds += 32;
    ASSERT_TRUE(WaitFor([&] { return list.ItemIcon(0) == 1; }, 5000)) << "stopped";
    const auto probe = kestrum::recording::testing::Probe(files[0]);
    EXPECT_EQ(probe.complaints, "");
    EXPECT_EQ(probe.codec, "mjpeg");
    EXPECT_GT(probe.frames, 20);
    EXPECT_EQ(smtp.Mails().size(), 1u);
    EXPECT_TRUE(boxes.Shown().empty());

    StopProgram(main);
}

// Motion on a camera whose folders have no room: the recording cannot
// start, and the alert mail says there is no recording instead of naming a
// file that was never written.
TEST_F(AlertsAcceptanceTest, AMailForAMotionThatCouldNotRecordNamesNoRecording)
{
    MakeCamsimProgram(dir, sim, MotionMailKeys(smtp.Address()));
    {
        // Without recycling, a reserve no disk has free.
        QFile ini(dir.filePath("main.ini"));
        ASSERT_TRUE(ini.open(QIODevice::Append));
        ini.write("\tDiskReservedSpace = n2000000000\r\n");
    }

    frmMain* started = StartProgramWithCameras(modals, 1);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;

    clock.shiftSeconds = 61;
    sim.Command(0, "motion?on=1");
    ASSERT_TRUE(WaitFor([&] { return smtp.Mails().size() == 1; }, 15000));
    sim.Command(0, "motion?on=0");
    EXPECT_EQ(main.explorer->Model().ItemIcon(0), 1) << "not recording";
    const kestrum::testing::ReceivedMail mail = smtp.Read(smtp.Mails()[0]);
    EXPECT_EQ(mail.text, "No recording was made.");
    EXPECT_EQ(mail.attachmentName, "Email 0.jpg");

    StopProgram(main);
}

}  // namespace
