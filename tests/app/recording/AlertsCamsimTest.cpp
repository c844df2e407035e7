// Motion and alert mail through the real camera control and the real mail
// control: motion shown by the camera simulator starts a motion recording,
// pulses the server's trigger output and sends one mail to an SMTP server on
// loopback; the clock is the test's, so the thirty seconds pass at once.

#include "app/recording/Gif89aLiveControls.h"
#include "app/recording/MailControls.h"
#include "app/recording/Recording.h"
#include "app/recording/RecordingSchedule.h"
#include "platform/camera/Gif89aControl.h"
#include "platform/mail/FileMailer.h"
#include "platform/ui/WindowMessages.h"
#include "RecordingFakes.h"
#include "tests/platform/camera/TestApp.h"
#include "tests/platform/camera/recording/TestFrames.h"
#include "tests/support/Camsim.h"
#include "tests/support/FreePort.h"
#include "tests/support/SmtpServer.h"
#include "tests/support/Wait.h"

#include <QTimer>

#include <memory>

namespace kestrum::recording::test {
namespace {

namespace fs = std::filesystem;
using kestrum::testing::ReadBytes;
using kestrum::testing::ReceivedMail;
using kestrum::testing::SmtpServer;
using kestrum::testing::WaitFor;

// The camera table, program state and recording piece as the program has
// them, with the real camera and mail controls behind the ports and the
// notifications reaching the recording piece through a message window.
class AlertsFixture : public RecordingFixture {
protected:
    void SetUp() override
    {
        RecordingFixture::SetUp();
        AppClosing = 0;
        MailerBusy = {};
        for (auto& t : LastMotionStartTime)
            t = DateValue {clock.Now() - 10 / 86400.0};
        for (auto* mailer : {&mailer1, &mailer2, &mailer3, &mailer4})
            mailer->setTimeout(30);
        hwnd = CreateMessageWindow(&owner, [this](HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
            if (msg == WM_USER + 3 && firstPicture.empty())
                firstPicture = ReadBytes(AlertPictureFile(static_cast<int>(wParam)));
            if (msg >= WM_USER && msg <= WM_USER + 3)
                ++arrived[msg - WM_USER];
            recording.notifications.Handle(msg, wParam, lParam);
            return LRESULT {0};
        });
    }

    // Row `row` on control `row`, with the mail settings of the profile.
    void AddMailCameras(int count)
    {
        AddCameras(count);
        for (int row = 0; row < count; ++row) {
            CamProp(row, MailServer) = CamValue(smtp.Address());
            CamProp(row, MailTo) = CamValue("guard@example.com");
            CamProp(row, MailFrom) = CamValue("kestrum@example.com");
            CamProp(row, MailSubject) = CamValue(" motion at Cam" + std::to_string(row));
            CamProp(row, SendNextTime) = CamValue(std::int32_t {60});
            control(row).NotifyWindow(hwnd);
            control(row).NotifyID(row);
            control(row).EMailImageFile(AlertPictureFile(row));
            // As the camera view's start-up sets it.
            CamProp(row, LastSendsec) = CamValue(NowText());
        }
        // A minute after start-up: the first alert mail may go.
        clock.AdvanceSeconds(61);
    }
    kcam::Gif89a& control(int k)
    {
        auto& slot = controls[static_cast<std::size_t>(k)];
        if (!slot.widget) {
            slot.widget = std::make_unique<kcam::Gif89aControl>();
            slot.control = kcam::Gif89a {slot.widget.get()};
        }
        return slot.control;
    }
    std::string NowText() const { return rt::DateText(clock.Now()).toStdString(); }

    bool app = (camtest::EnsureApp(), true);
    SmtpServer smtp;
    struct Slot {
        std::unique_ptr<kcam::Gif89aControl> widget;
        kcam::Gif89a control;
    };
    std::array<Slot, 16> controls;
    Gif89aLiveControls live {[this](int k) -> kcam::Gif89a& { return control(k); }};
    mail::FileMailer mailer1, mailer2, mailer3, mailer4;
    FileMailerControl mail1 {mailer1}, mail2 {mailer2}, mail3 {mailer3}, mail4 {mailer4};
    Recording recording {{live, main, view, disks, saveDialog, {&mail1, &mail2, &mail3, &mail4}}};
    QObject owner;
    HWND hwnd = 0;
    // Notifications that reached the window, by offset from WM_USER.
    std::array<int, 4> arrived {};
    // The alert picture as it was when the first alert reached the window.
    std::string firstPicture;
};

class MotionCamsimTest : public AlertsFixture {
protected:
    void SetUp() override
    {
        AlertsFixture::SetUp();
        AddMailCameras(1);
        CamProp(0, SysName) = CamValue("Gate");
        CamProp(0, SysIPAddress) = CamValue(camsim.Camera(0).Address());
        CamProp(0, LoginUser) = CamValue("Admin");
        CamProp(0, CtrlEnable) = CamValue(std::int32_t {1});
        CamProp(0, RecordingActionMode) = CamValue(std::int32_t {2});
        CamProp(0, UseMotionDetect) = CamValue(std::int32_t {1});
        CamProp(0, MotionDetectMode) = CamValue(std::int32_t {2 | 8});
        CamProp(0, Trigger1Enable) = CamValue(std::int32_t {1});
        CamProp(0, Trigger1OnTime) = CamValue(std::int32_t {2});
        CamProp(0, Trigger1Interval) = CamValue(std::int32_t {6});
        KeepMotionFile = 1;
        kcam::Gif89a& c = control(0);
        c.ServerAddress(camsim.Camera(0).Address());
        c.LoginUserName("Admin");
        c.LoginPlainPassword("secret");
        c.MotionActions(2 | 8);
        c.Play();
        ASSERT_EQ(c.PlayState(), 1);
    }
    void TearDown() override { control(0).Stop(); }

    bool Trigger1OnServer() { return camsim.State(0)["trigger1"].toInt() == 1; }
    long long FramesSent() { return camsim.State(0)["framesSent"].toInteger(); }

    camtest::CamsimProcess camsim {1};
};

TEST_F(MotionCamsimTest, MotionRecordsPulsesMailsOnceAndStopsThirtySecondsAfterTheLastMotion)
{
    const std::string motionStart = NowText();
    camsim.Command(0, "motion?on=1");
    ASSERT_TRUE(
        WaitFor([&] { return control(0).PlayState() == 2 && smtp.Mails().size() == 1; }, 15000));

    // The motion recording, in the camera's motion folder.
    EXPECT_EQ(CamLong(0, AVIStartMode), kStartMotion);
    const fs::path file = control(0).AVIFileName();
    EXPECT_EQ(file.parent_path().filename(), "Gate_MotionFiles");
    EXPECT_EQ(main.icons[0], kIconRecording);

    // One mail: the time and the subject, the recording, the alert picture.
    const ReceivedMail mail = smtp.Read(smtp.Mails()[0]);
    EXPECT_EQ(mail.subject, motionStart + " motion at Cam0");
    EXPECT_EQ(mail.to, "guard@example.com");
    EXPECT_EQ(mail.text, file.string());
    EXPECT_EQ(mail.attachmentName, "Email 0.jpg");
    ASSERT_GT(firstPicture.size(), 1000u);
    EXPECT_EQ(mail.attachment, firstPicture);
    EXPECT_EQ(MailerBusy, (std::array<std::int16_t, 4> {}));

    // The output went on with the recording; it goes off after its on-time
    // and on again when the next cycle of the interval begins.
    EXPECT_TRUE(Trigger1OnServer());
    clock.AdvanceSeconds(3);
    recording.motion.tmrMotion_Timer();
    EXPECT_FALSE(Trigger1OnServer());
    clock.AdvanceSeconds(4);
    recording.motion.tmrMotion_Timer();  // the cycle is over: the next tick begins the next
    EXPECT_EQ(sleeper.Waits(), std::vector<int> {});  // without holding up the window
    recording.motion.tmrMotion_Timer();
    EXPECT_TRUE(Trigger1OnServer());

    // More alert pictures within SendNextTime send nothing; the first after it does.
    const int alerts = arrived[3];
    ASSERT_TRUE(WaitFor([&] { return arrived[3] >= alerts + 2; }, 10000));
    EXPECT_EQ(smtp.Mails().size(), 1u);
    clock.AdvanceSeconds(60);
    ASSERT_TRUE(WaitFor([&] { return smtp.Mails().size() == 2; }, 10000));

    // Motion ends; thirty seconds after the last notice the recording stops,
    // and the output goes off on the next tick.
    camsim.Command(0, "motion?on=0");
    const long long sent = FramesSent();
    ASSERT_TRUE(WaitFor([&] { return FramesSent() > sent + 20; }, 10000));
    clock.AdvanceSeconds(30);
    recording.motion.tmrMotion_Timer();
    EXPECT_EQ(control(0).PlayState(), 2);
    clock.AdvanceSeconds(1);
    recording.motion.tmrMotion_Timer();
    EXPECT_EQ(control(0).PlayState(), 1);
    EXPECT_EQ(main.icons[0], kIconEnabled);
    clock.AdvanceSeconds(3);
    recording.motion.tmrMotion_Timer();
    EXPECT_FALSE(Trigger1OnServer());

    const testing::ProbeResult probe = testing::Probe(file);
    EXPECT_EQ(probe.complaints, "");
    EXPECT_EQ(probe.codec, "mjpeg");
    EXPECT_GT(probe.frames, 20);
    EXPECT_TRUE(boxes.Shown().empty());
}

class AlertMailSmtpTest : public AlertsFixture {
protected:
    void SetUp() override
    {
        AlertsFixture::SetUp();
        AddMailCameras(5);
        for (int row = 0; row < 5; ++row) {
            std::ofstream(AlertPictureFile(row), std::ios::binary)
                << "\xFF\xD8 picture of Cam" << row << "\xFF\xD9";
            // A recording that exists, which the mail names.
            const std::string recording = Folder("rec/Cam" + std::to_string(row) + ".avi");
            fs::create_directories(fs::path(recording).parent_path());
            std::ofstream(recording, std::ios::binary) << "RIFF";
            control(row).AVIFileName(recording);
        }
    }
};

TEST_F(AlertMailSmtpTest, FiveAlertsWhileFourSendsRunGiveFourMailsAndDropTheFifth)
{
    smtp.Hold(true);
    for (int row = 0; row < 5; ++row)
        ASSERT_TRUE(PostMessage(hwnd, WM_USER + 3, row, 0));
    // Each send keeps the event loop running, so the next alert arrives while
    // it waits; once the fifth has come the server takes the mails.
    std::array<std::int16_t, 4> busyWhileHeld {};
    QTimer release;
    QObject::connect(&release, &QTimer::timeout, [&] {
        if (arrived[3] == 5) {
            busyWhileHeld = MailerBusy;
            smtp.Hold(false);
            release.stop();
        }
    });
    release.start(20);
    ASSERT_TRUE(WaitFor(
        [&] { return smtp.Mails().size() == 4 && MailerBusy == std::array<std::int16_t, 4> {}; },
        20000));
    EXPECT_EQ(busyWhileHeld, (std::array<std::int16_t, 4> {-1, -1, -1, -1}));

    std::vector<std::string> texts;
    for (const fs::path& file : smtp.Mails()) {
        const ReceivedMail mail = smtp.Read(file);
        const int row = mail.text.empty() ? -1 : mail.text[mail.text.size() - 5] - '0';
        EXPECT_EQ(mail.text, Folder("rec/Cam" + std::to_string(row) + ".avi"));
        EXPECT_EQ(mail.subject, NowText() + " motion at Cam" + std::to_string(row));
        EXPECT_EQ(mail.attachment, ReadBytes(AlertPictureFile(row)));
        texts.push_back(mail.text);
    }
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts.back(), Folder("rec/Cam3.avi"));
    EXPECT_EQ(
        rt::DateDiff(rt::Interval::Second, RecordDate(CamProp(4, LastSendsec)), clock.Now()), 61)
        << "the fifth alert was dropped";
}

TEST_F(AlertMailSmtpTest, AnUnreachableServerFreesTheSenderAndShowsTheFailure)
{
    const kestrum::testing::BoundPort refusing;
    CamProp(1, MailServer) = CamValue("127.0.0.1:" + std::to_string(refusing.Port()));
    ASSERT_TRUE(PostMessage(hwnd, WM_USER + 3, 1, 0));
    ASSERT_TRUE(WaitFor([&] { return arrived[3] == 1; }, 10000));
    EXPECT_EQ(MailerBusy[0], 0);
    ASSERT_EQ(main.status.size(), 1u);
    EXPECT_NE(main.status[0].find("127.0.0.2  The alert mail could not be sent"), std::string::npos)
        << main.status[0];
    EXPECT_EQ(CamProp(1, LastSendsec).toText(), NowText()) << "counted for the spacing";
    EXPECT_TRUE(smtp.Mails().empty());
}

}  // namespace
}  // namespace kestrum::recording::test
