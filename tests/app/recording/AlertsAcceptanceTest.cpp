// The real program, offscreen, against a simulated camera server and an SMTP
// server: the profile puts the camera in motion recording with an alert mail
// and a trigger output; motion on the camera starts a recording in its
// motion folder, pulses the output and sends the mail; thirty seconds after
// the motion the program ends the recording, and the file plays. Outputs
// that end a cycle at nearly every tick leave the window free, and a camera
// switched off records nothing on a motion notice that arrives late.

#include "app/ProgramWiring.h"
#include "app/cameraview/frmCam.h"
#include "app/mainwindow/frmLogin.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/CamAccess.h"
#include "app/program/Cameras.h"
#include "app/program/modGlobals.h"
#include "platform/com/Registry.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MsgBox.h"
#include "tests/platform/camera/recording/TestFrames.h"
#include "tests/platform/ui/UiTestApp.h"
#include "tests/support/Camsim.h"
#include "tests/support/ProgramAcceptance.h"
#include "tests/support/SmtpServer.h"
#include "tests/app/recording/CamsimMailFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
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
    void RecordWithNoInterval(const QByteArray& triggers, bool output1On);
    void LateMotionNoticeAfterSwitchingOff(bool inView);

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

// How many files lie in `folder` and its subfolders.
int FilesUnder(const std::filesystem::path& folder)
{
    std::error_code ec;
    int count = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        count += it->is_regular_file() ? 1 : 0;
    return count;
}

// The profile keys of a camera that records on motion, with no mail.
QByteArray MotionRecordingKeys()
{
    return "\tRecordingActionMode = n2\r\n\tUseMotionDetect = n1\r\n\tMotionDetectMode = n2\r\n";
}

// The share of time the thread of the windows is held up, as a timer on it
// sees it that should fire every 50 ms: a gap of more than 200 ms counts
// beyond its 50 ms.
class HeldUpShare {
public:
    HeldUpShare()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 gap = sinceLast_.restart();
            if (gap > kLateMs)
                heldUpMs_ += gap - kTickMs;
        });
    }
    void Start()
    {
        heldUpMs_ = 0;
        sinceLast_.start();
        measured_.start();
        timer_.start(kTickMs);
    }
    double Stop()
    {
        timer_.stop();
        heldUpMs_ += std::max<qint64>(0, sinceLast_.elapsed() - kLateMs);
        return static_cast<double>(heldUpMs_) / static_cast<double>(measured_.elapsed());
    }

private:
    static constexpr qint64 kTickMs = 50;
    static constexpr qint64 kLateMs = 200;
    QTimer timer_;
    QElapsedTimer sinceLast_;
    QElapsedTimer measured_;
    qint64 heldUpMs_ = 0;
};

// A motion recording whose trigger outputs have an interval of 0: a cycle
// ends at nearly every tick of the motion timer. For 6 s of the recording
// the window is hardly held up, the cycles go on, and the outputs are as
// their on-times say (`output1On`: output 1 stays on).
void AlertsAcceptanceTest::RecordWithNoInterval(const QByteArray& triggers, bool output1On)
{
    kestrum::testing::MakeCamsimProgram(dir, sim, MotionRecordingKeys() + triggers);
    frmMain* started = StartProgramWithCameras(modals, 1);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;
    kui::ListModel& list = main.explorer->Model();

    sim.Command(0, "motion?on=1");
    ASSERT_TRUE(WaitFor([&] { return list.ItemIcon(0) == 3; }, 15000)) << "recording";
    ASSERT_EQ(kestrum::CamLong(0, kestrum::AVIStartMode), 2);
    const std::string cycleBefore = kestrum::Trigger1SwitchTime[0];

    HeldUpShare heldUp;
    heldUp.Start();
    kestrum::testing::RunEventsFor(6000);
    const double share = heldUp.Stop();
    RecordProperty("heldUpPercent", static_cast<int>(share * 100));
    EXPECT_LT(share, 0.25) << "the window was held up " << share * 100 << " % of the time";
    EXPECT_NE(kestrum::Trigger1SwitchTime[0], cycleBefore) << "new cycles began";
    EXPECT_EQ(list.ItemIcon(0), 3);
    EXPECT_EQ(sim.State(0)["trigger1"].toInt(), output1On ? 1 : 0);
    EXPECT_EQ(sim.State(0)["trigger2"].toInt(), 0);

    sim.Command(0, "motion?on=0");
    EXPECT_TRUE(boxes.Shown().empty());
    StopProgram(main);
}

TEST_F(AlertsAcceptanceTest, OutputsWithNoOnTimeAndNoIntervalLeaveTheWindowFree)
{
    RecordWithNoInterval(
        "\tTrigger1Enable = n1\r\n\tTrigger1OnTime = n0\r\n\tTrigger1Interval = n0\r\n"
        "\tTrigger2Enable = n1\r\n\tTrigger2OnTime = n0\r\n\tTrigger2Interval = n0\r\n",
        false);
}

TEST_F(AlertsAcceptanceTest, AnOutputWithNoIntervalStaysOnAndLeavesTheWindowFree)
{
    RecordWithNoInterval(
        "\tTrigger1Enable = n1\r\n\tTrigger1OnTime = n1\r\n\tTrigger1Interval = n0\r\n", true);
}

// A camera switched off by the operator, in the list or in the view, gets a
// motion notice that its control queued before it stopped: the camera stays
// off and records nothing.
void AlertsAcceptanceTest::LateMotionNoticeAfterSwitchingOff(bool inView)
{
    kestrum::testing::MakeCamsimProgram(dir, sim, MotionRecordingKeys());
    frmMain* started = StartProgramWithCameras(modals, 1);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;
    kcam::Gif89a& camera = kestrum::CamOfRow(0);
    ASSERT_TRUE(WaitFor([&] { return camera.PlayState() == 1; }, 10000));

    main.explorer->Model().SetSelectedIndex(0);
    if (inView) {
        kestrum::testing::PickTool(*main.tbr, "ID_View1Camera");
        frmCam& view = kui::Forms::Get<frmCam>();
        view.cmdCam(kestrum::CtrlOfRow(0))->click();
        if (view.tbr().LastPopup() != nullptr)
            view.tbr().LastPopup()->close();
        ASSERT_EQ(view.tbr().Model().Tools("ID_CameraEnable").Checked(), 1);
        kestrum::testing::PickTool(view.tbr(), "ID_CameraEnable");
    } else {
        ASSERT_EQ(main.tbr->Model().Tools("ID_CameraEnable").Checked(), 1);
        kestrum::testing::PickTool(*main.tbr, "ID_CameraEnable");
    }
    ASSERT_EQ(kestrum::CamLong(0, kestrum::CtrlEnable), 0);
    ASSERT_EQ(camera.PlayState(), 0);

    // Past the ten seconds after which motion may start the camera again.
    clock.shiftSeconds += 11;
    ASSERT_TRUE(PostMessage(main.hWnd(), WM_USER + 1, 0, 0));
    EXPECT_FALSE(WaitFor([&] { return camera.PlayState() != 0; }, 3000))
        << "the camera went on, play state " << camera.PlayState();
    EXPECT_EQ(kestrum::CamLong(0, kestrum::CtrlEnable), 0);
    EXPECT_EQ(main.explorer->Model().ItemIcon(0), 0);
    EXPECT_EQ(FilesUnder(dir.filePath("rec").toStdString()), 0) << "no recording was made";
    EXPECT_TRUE(boxes.Shown().empty());
    StopProgram(main);
}

TEST_F(AlertsAcceptanceTest, ACameraSwitchedOffInTheListRecordsNothingOnALateMotionNotice)
{
    LateMotionNoticeAfterSwitchingOff(false);
}

TEST_F(AlertsAcceptanceTest, ACameraSwitchedOffInTheViewRecordsNothingOnALateMotionNotice)
{
    LateMotionNoticeAfterSwitchingOff(true);
}

}  // namespace
