#include "app/recording/AlertMail.h"
#include "app/recording/CameraNotifications.h"
#include "app/recording/MotionTimer.h"

#include "tests/app/recording/RecordingFakes.h"

#include <cstring>

namespace kestrum::recording::test {
namespace {

class FakeMail final : public IMailControl {
public:
    void SetMailServer(const std::string& v) override { fields["server"] = v; }
    void SetSendTo(const std::string& v) override { fields["to"] = v; }
    void SetFrom(const std::string& v) override { fields["from"] = v; }
    void SetSubject(const std::string& v) override { fields["subject"] = v; }
    void SetMessageText(const std::string& v) override { fields["body"] = v; }
    void SetAttachmentCount(int n) override { fields["count"] = std::to_string(n); }
    void SetAttachments(int i, const std::string& v) override
    {
        fields["attachment" + std::to_string(i)] = v;
    }
    void DoEvents() override { }
    void Send() override
    {
        busyDuringSend = MailerBusy[0];
        if (onSend)
            onSend();
        if (fail)
            rt::Raise(1001, "A header field holds a line break");
        ++sent;
    }
    std::map<std::string, std::string> fields;
    std::function<void()> onSend;
    bool fail = false;
    int sent = 0;
    std::int16_t busyDuringSend = 0;
};

class MotionAndAlertsTest : public RecordingFixture {
protected:
    void SetUp() override
    {
        RecordingFixture::SetUp();
        AddCameras(3);
        AppClosing = 0;
        MailerBusy = {};
        for (auto& t : LastMotionStartTime)
            t = DateValue {clock.Now() - 10 / 86400.0};
        for (int row = 0; row < 3; ++row) {
            CamProp(row, RecordingActionMode) = CamValue(std::int32_t {2});
            CamProp(row, UseMotionDetect) = CamValue(std::int32_t {1});
            CamProp(row, MotionDetectMode) = CamValue(std::int32_t {2});
        }
    }
    bool Notify(unsigned offset, std::intptr_t row, std::intptr_t lParam = 0)
    {
        return notifications.Handle(kWmUser + offset, row, lParam);
    }
    std::string NowText() const { return rt::DateText(clock.Now()).toStdString(); }

    RecordingFiles files {cams, main, disks};
    RecordingCommands commands {cams, main, files};
    FrameCapture capture {cams, saveDialog};
    std::array<FakeMail, 4> mails;
    AlertMail mail {cams, main, {&mails[0], &mails[1], &mails[2], &mails[3]}};
    CameraNotifications notifications {cams, main, view, commands, capture, mail};
    MotionTimer motion {cams, commands};
};

TEST_F(MotionAndAlertsTest, MotionStartsARecordingAtMostOnceInTenSeconds)
{
    clock.AdvanceSeconds(1);
    EXPECT_TRUE(Notify(1, 0));
    EXPECT_EQ(cams[0].state, 2);
    EXPECT_EQ(CamLong(0, AVIStartMode), kStartMotion);
    EXPECT_EQ(CamProp(0, LastMotionTime).toText(), NowText());

    // Stopped by hand: a notice five seconds after the start does nothing but
    // note the motion; eleven seconds after, it starts again.
    cams[0].state = 1;
    cams[0].calls.clear();
    clock.AdvanceSeconds(5);
    EXPECT_TRUE(Notify(1, 0));
    EXPECT_TRUE(cams[0].calls.empty());
    EXPECT_EQ(CamProp(0, LastMotionTime).toText(), NowText());
    clock.AdvanceSeconds(6);
    EXPECT_TRUE(Notify(1, 0));
    EXPECT_EQ(cams[0].state, 2);

    // Manual mode or detection off: nothing, LastMotionTime included.
    CamProp(1, RecordingActionMode) = CamValue(std::int32_t {0});
    CamProp(2, UseMotionDetect) = CamValue();
    const std::string before = CamProp(1, LastMotionTime).toText();
    clock.AdvanceSeconds(20);
    EXPECT_TRUE(Notify(1, 1));
    EXPECT_TRUE(Notify(1, 2));
    EXPECT_EQ(cams[1].state, 1);
    EXPECT_EQ(cams[2].state, 1);
    EXPECT_EQ(CamProp(1, LastMotionTime).toText(), before);

    // A failed start is reported where the operator looks.
    CamProp(1, RecordingActionMode) = CamValue(std::int32_t {2});
    CamProp(1, PathOptions) = CamValue(std::int32_t {0});
    EXPECT_TRUE(Notify(1, 1));
    ASSERT_FALSE(main.status.empty());
    EXPECT_EQ(main.status.back().substr(main.status.back().find(' ')),
        "  Disk space is full !  127.0.0.2   Recording fail !! ");
    CamProp(2, UseMotionDetect) = CamValue(std::int32_t {1});
    CamProp(2, PathOptions) = CamValue(std::int32_t {0});
    view.visible = true;
    EXPECT_TRUE(Notify(1, 2));
    EXPECT_EQ(view.openFail, (std::vector<std::pair<int, int>> {{2, 3}}));

    // While closing, and for a row that does not exist.
    AppClosing = -1;
    cams[1].calls.clear();
    clock.AdvanceSeconds(20);
    EXPECT_TRUE(Notify(1, 1));
    EXPECT_TRUE(cams[1].calls.empty());
    AppClosing = 0;
    EXPECT_FALSE(Notify(1, 16));
    EXPECT_FALSE(notifications.Handle(kWmUser + 4, 0, 0));
}

// A motion notice starts a recording only for a camera that is on: one
// switched off by the operator, or not reached, has had its picture stopped,
// and its notice is one queued before that.
TEST_F(MotionAndAlertsTest, MotionRecordsOnlyACameraThatIsOn)
{
    struct Case {
        std::int16_t enable;
        std::int32_t playState;
        bool starts;
    };
    const Case cases[] = {
        {1, 1, true},
        {1, 0, true},  // on, its picture not yet back: logged in and played
        {0, 0, false},
        {2, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("CtrlEnable " + std::to_string(c.enable));
        cams[0] = FakeLiveControl();
        cams[0].state = c.playState;
        CamProp(0, CtrlEnable) = CamValue(c.enable);
        CamProp(0, AVIStartMode) = CamValue(std::int32_t {0});
        main.status.clear();
        view.openFail.clear();
        clock.AdvanceSeconds(11);
        const DateValue lastStart = LastMotionStartTime[0];
        ASSERT_TRUE(Notify(1, 0));
        EXPECT_EQ(cams[0].state == 2, c.starts);
        EXPECT_EQ(CamLong(0, AVIStartMode) == kStartMotion, c.starts);
        if (!c.starts) {
            EXPECT_TRUE(cams[0].calls.empty());
            EXPECT_TRUE(cams[0].loginUser.empty());
            EXPECT_EQ(LastMotionStartTime[0].serial, lastStart.serial);
            EXPECT_TRUE(main.status.empty());
            EXPECT_TRUE(view.openFail.empty());
        }
    }
}

TEST_F(MotionAndAlertsTest, TroubleCodesReachTheOperator)
{
    struct Case {
        std::intptr_t code;
        bool viewVisible;
        bool closing;
        std::string status;  // "" none
        std::string box;     // "" none
    };
    const Case cases[] = {
        {2, false, false, "127.0.0.1AVIFile is Too large .", ""},
        {1, true, false, "", "127.0.0.1\r\nAdd Frame is ERROR"},
        {4, false, true, "127.0.0.1Stop Camera error , Plase retry to stop Camera !", ""},
        {0, false, true, "127.0.0.1The Disk is FULL , recycle recoding start", ""},
        {5, false, false, "", ""},
    };
    for (const Case& c : cases) {
        main.status.clear();
        const std::size_t boxesBefore = boxes.Shown().size();
        view.visible = c.viewVisible;
        AppClosing = c.closing ? -1 : 0;
        EXPECT_TRUE(Notify(0, 0, c.code)) << c.code;
        EXPECT_EQ(main.status.empty() ? "" : main.status.back(), c.status) << c.code;
        if (c.box.empty()) {
            EXPECT_EQ(boxes.Shown().size(), boxesBefore) << c.code;
        } else {
            ASSERT_EQ(boxes.Shown().size(), boxesBefore + 1) << c.code;
            EXPECT_EQ(boxes.Shown().back().prompt, c.box);
            EXPECT_EQ(boxes.Shown().back().title, "Kestrum");
        }
    }
    AppClosing = 0;
    EXPECT_FALSE(Notify(0, 16, 2));
    // Disk full for a row without a camera: no notice and no box that name
    // no camera.
    main.status.clear();
    const std::size_t boxesBefore = boxes.Shown().size();
    view.visible = false;
    EXPECT_TRUE(Notify(0, 16, 0));
    EXPECT_TRUE(main.status.empty());
    EXPECT_EQ(boxes.Shown().size(), boxesBefore);

    // Disk full with the view hidden, for the selected camera.
    view.visible = false;
    main.selected = 1;
    main.icons[1] = kIconRecording;
    EXPECT_TRUE(Notify(0, 1, 0));
    EXPECT_EQ(main.icons[1], kIconEnabled);
    EXPECT_TRUE(main.tools["ID_CameraCaptureVideoStart"]);
    EXPECT_FALSE(main.tools["ID_CameraCaptureVideoStop"]);
    EXPECT_EQ(boxes.Shown().back().prompt, "127.0.0.2\r\n\r\n");
    // ... and with the view shown it is the view's notice.
    view.visible = true;
    EXPECT_TRUE(Notify(0, 2, 0));
    EXPECT_EQ(view.diskFull, std::vector<int> {2});
}

TEST_F(MotionAndAlertsTest, MotionRecordingStopsThirtySecondsAfterTheLastMotion)
{
    struct Case {
        const char* name;
        std::int32_t startMode;
        std::int32_t motionBits;
        std::int16_t enable;
        bool stopped;
    };
    const Case cases[] = {
        {"motion recording", kStartMotion, 2, 1, true},
        {"record bit cleared since", kStartMotion, 0, 1, true},
        {"camera disabled since", kStartMotion, 2, 0, true},
        {"manual recording", kStartManual, 2, 1, false},
        {"schedule recording", kStartSchedule, 2, 1, false},
    };
    for (const Case& c : cases) {
        cams[0] = FakeLiveControl();
        cams[0].state = 2;
        CamProp(0, AVIStartMode) = CamValue(c.startMode);
        CamProp(0, MotionDetectMode) = CamValue(c.motionBits);
        CamProp(0, CtrlEnable) = CamValue(c.enable);
        const DATE lastMotion = clock.Now();
        CamProp(0, LastMotionTime) = CamValue(rt::DateText(lastMotion).toStdString());
        clock.AdvanceSeconds(30);
        motion.tmrMotion_Timer();
        EXPECT_EQ(cams[0].state, 2) << c.name;
        clock.AdvanceMs(1000);
        motion.tmrMotion_Timer();
        EXPECT_EQ(cams[0].state != 2, c.stopped) << c.name;
    }
}

TEST_F(MotionAndAlertsTest, TriggerPulsesDuringAMotionRecording)
{
    CamProp(0, Trigger1Enable) = CamValue(std::int16_t {1});
    CamProp(0, Trigger1OnTime) = CamValue(std::int16_t {10});
    CamProp(0, Trigger1Interval) = CamValue(std::int16_t {60});
    cams[0].state = 1;
    commands.CmdCameraCaptureVideoStart(0, kStartMotion);
    ASSERT_EQ(cams[0].out1, 1);
    auto at = [&](double second) {
        clock.Set(Dec14At(9, 5, 3) + second / 86400.0);
        CamProp(0, LastMotionTime) = CamValue(rt::DateText(clock.Now()).toStdString());
        motion.tmrMotion_Timer();
        return cams[0].out1;
    };
    EXPECT_EQ(at(2), 1);
    cams[0].out1 = 0;  // the operator switches it off
    Trigger1Armed[0] = 0;
    EXPECT_EQ(at(5), 0);
    EXPECT_EQ(at(10), 0);
    EXPECT_EQ(Trigger1Armed[0], -1);
    EXPECT_EQ(at(60), 0);  // cycle over: the next tick begins a new one
    EXPECT_EQ(at(60.5), 1);
    EXPECT_EQ(at(62), 1);
    EXPECT_EQ(at(75), 0);
    EXPECT_EQ(cams[0].out2, 0);

    // After the recording the output goes off once its on-time has passed.
    EXPECT_EQ(at(121), 0);
    EXPECT_EQ(at(122), 1);
    cams[0].state = 1;
    EXPECT_EQ(at(125), 1);
    EXPECT_EQ(at(135), 0);
}

// The outputs pulse as their on-time and interval say, ticking twice a
// second, and no tick waits: also an interval of 0, which ends a cycle at
// nearly every tick, leaves the thread of the windows free.
TEST_F(MotionAndAlertsTest, TriggerOutputsPulseByOnTimeAndIntervalWithoutWaiting)
{
    struct Case {
        std::int32_t onTime;    // seconds
        std::int32_t interval;  // seconds
        // Output 1 after each tick, every half second from the start.
        const char* outputs;
    };
    const Case cases[] = {
        // On for 2 s, off until 4 s; the next cycle begins half a second
        // after the cycle ended.
        {2, 4, "1110000011100000111"},
        // An interval shorter than the on-time has no off-phase.
        {1, 0, "1111111111111111111"},
        {0, 0, "0000000000000000000"},
        {0, 3, "0000000000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.onTime) + " s on, " + std::to_string(c.interval) + " s");
        cams[0] = FakeLiveControl();
        Trigger1SwitchTime = {};
        Trigger1Armed = {};
        CamProp(0, Trigger1Enable) = CamValue(std::int16_t {1});
        CamProp(0, Trigger1OnTime) = CamValue(c.onTime);
        CamProp(0, Trigger1Interval) = CamValue(c.interval);
        clock.Set(Dec14At(9, 5, 3));
        commands.CmdCameraCaptureVideoStart(0, kStartMotion);
        ASSERT_EQ(cams[0].state, 2);
        const long long waitedBefore = sleeper.TotalMs();
        std::string outputs;
        for (std::size_t tick = 1; tick <= std::strlen(c.outputs); ++tick) {
            clock.Set(Dec14At(9, 5, 3) + static_cast<double>(tick) * 0.5 / 86400.0);
            CamProp(0, LastMotionTime) = CamValue(rt::DateText(clock.Now()).toStdString());
            motion.tmrMotion_Timer();
            outputs += std::to_string(cams[0].out1);
        }
        EXPECT_EQ(outputs, c.outputs);
        EXPECT_EQ(sleeper.TotalMs(), waitedBefore);
        EXPECT_EQ(cams[0].out2, 0);
        cams[0].state = 1;  // the recording ends
        motion.tmrMotion_Timer();
    }
}

// The 30 s of a motion count from when its recording began: a start that
// recycled old recordings for 5 s does not end 5 s early.
TEST_F(MotionAndAlertsTest, MotionKeepsItsThirtySecondsAfterASlowStart)
{
    UseOverWrite = 1;
    OverWriteMode = 1;
    DiskReservedSpace = 1000;
    disks.otherwise = 500.0 * 1048576;
    for (int k = 0; k < 53; ++k)
        WriteFile(Folder("rec/Cam0/old" + std::to_string(k) + ".avi"), clock.Now() - 1);
    clock.AdvanceSeconds(1);
    ASSERT_TRUE(Notify(1, 0));
    ASSERT_EQ(cams[0].state, 2);
    EXPECT_EQ(FilesIn(Folder("rec/Cam0")).size(), 3u);  // 50 deleted, 100 ms each
    EXPECT_EQ(CamProp(0, LastMotionTime).toText(), NowText());
    const DATE started = clock.Now();
    clock.Set(started + 30 / 86400.0);
    motion.tmrMotion_Timer();
    EXPECT_EQ(cams[0].state, 2);
    clock.Set(started + 31 / 86400.0);
    motion.tmrMotion_Timer();
    EXPECT_EQ(cams[0].state, 1);
}

// An unreadable setting of a disabled output does not keep the other output
// from pulsing.
TEST_F(MotionAndAlertsTest, UnreadableValueOfADisabledOutputLeavesTheOtherPulsing)
{
    CamProp(0, Trigger1Enable) = CamValue(std::int16_t {0});
    CamProp(0, Trigger1Interval) = CamValue("abc");
    CamProp(0, Trigger2Enable) = CamValue(std::int16_t {1});
    CamProp(0, Trigger2OnTime) = CamValue(std::int32_t {10});
    CamProp(0, Trigger2Interval) = CamValue(std::int32_t {60});
    clock.AdvanceSeconds(1);
    ASSERT_TRUE(Notify(1, 0));
    ASSERT_EQ(cams[0].out2, 1);
    cams[0].out2 = 0;
    clock.AdvanceSeconds(2);
    motion.tmrMotion_Timer();
    EXPECT_EQ(cams[0].out2, 1);
    clock.AdvanceSeconds(10);
    motion.tmrMotion_Timer();
    EXPECT_EQ(cams[0].out2, 0);
    EXPECT_EQ(cams[0].out1, 0);
}

TEST_F(MotionAndAlertsTest, AFailingCameraDoesNotEndTheTickForTheOthers)
{
    // Camera 0's output is enabled but has no cycle: its pulse step fails.
    cams[0].state = 2;
    CamProp(0, AVIStartMode) = CamValue(kStartMotion);
    CamProp(0, Trigger1Enable) = CamValue(std::int16_t {1});
    CamProp(0, LastMotionTime) = CamValue(NowText());
    cams[1].state = 2;
    CamProp(1, AVIStartMode) = CamValue(kStartMotion);
    CamProp(1, LastMotionTime) = CamValue(NowText());
    clock.AdvanceSeconds(31);
    motion.tmrMotion_Timer();
    motion.tmrMotion_Timer();
    EXPECT_EQ(cams[1].state, 1);
}

TEST_F(MotionAndAlertsTest, AlertMailSpacingFieldsAndFailures)
{
    CamProp(0, MailServer) = CamValue("127.0.0.1:2525");
    CamProp(0, MailFrom) = CamValue("cam@example.org");
    CamProp(0, MailTo) = CamValue("guard@example.org");
    CamProp(0, MailSubject) = CamValue("Motion");
    CamProp(0, SendNextTime) = CamValue(std::int16_t {60});
    CamProp(0, LastSendsec) = CamValue(rt::DateText(clock.Now() - 30 / 86400.0).toStdString());
    cams[0].aviFileName = "/rec/Cam0/20261214090503.avi";
    cams[0].state = 2;  // recording into it
    cams[0].eMailImageFile = ProgramFolder + "/Email 0.jpg";

    EXPECT_TRUE(Notify(3, 0));
    EXPECT_EQ(mails[0].sent, 0);
    EXPECT_EQ(MailerBusy[0], 0);

    clock.AdvanceSeconds(31);
    EXPECT_TRUE(Notify(3, 0));
    ASSERT_EQ(mails[0].sent, 1);
    EXPECT_EQ(mails[0].busyDuringSend, -1);
    EXPECT_EQ(MailerBusy[0], 0);
    EXPECT_EQ(mails[0].fields,
        (std::map<std::string, std::string> {{"server", "127.0.0.1:2525"},
            {"to", "guard@example.org"}, {"from", "cam@example.org"},
            {"subject", "2026/12/14 9:05:34Motion"}, {"body", "/rec/Cam0/20261214090503.avi"},
            {"count", "1"}, {"attachment1", ProgramFolder + "/Email 0.jpg"}}));
    EXPECT_EQ(CamProp(0, LastSendsec).toText(), "2026/12/14 9:05:34");

    // A failed mail counts for the spacing and is shown with the address.
    clock.AdvanceSeconds(61);
    mails[0].fail = true;
    EXPECT_TRUE(Notify(3, 0));
    EXPECT_EQ(MailerBusy[0], 0);
    EXPECT_EQ(CamProp(0, LastSendsec).toText(), NowText());
    ASSERT_FALSE(main.status.empty());
    EXPECT_NE(
        main.status.back().find("127.0.0.1  The alert mail could not be sent"), std::string::npos);

    // A LastSendsec in the future holds mails back.
    mails[0].fail = false;
    CamProp(0, LastSendsec) = CamValue(rt::DateText(clock.Now() + 100 / 86400.0).toStdString());
    clock.AdvanceSeconds(120);
    EXPECT_TRUE(Notify(3, 0));
    EXPECT_EQ(mails[0].sent, 1);
}

// The mail names the camera's recording only where there is one: a path
// handed to the control for a start that then failed names nothing.
TEST_F(MotionAndAlertsTest, AlertMailNamesOnlyARecordingThatExists)
{
    CamProp(0, SendNextTime) = CamValue(std::int16_t {0});
    const std::string written = Folder("rec/Cam0/20261214090000.avi");
    WriteFile(written, clock.Now());
    const std::string never = Folder("rec/Cam0/20261214090503.avi");
    const struct {
        const char* name;
        std::string path;
        std::int32_t state;
        std::string body;
    } cases[] = {
        {"recording", never, 2, never},
        {"finished and there", written, 1, written},
        {"never written", never, 1, kNoRecording},
        {"no path yet", "", 0, kNoRecording},
    };
    int sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cams[0].aviFileName = c.path;
        cams[0].state = c.state;
        clock.AdvanceSeconds(1);
        EXPECT_TRUE(Notify(3, 0));
        ASSERT_EQ(mails[0].sent, ++sent);
        EXPECT_EQ(mails[0].fields["body"], c.body);
    }
}

TEST_F(MotionAndAlertsTest, AlertsGoToTheFirstIdleSenderAndAreDroppedWhenAllAreBusy)
{
    for (int row = 0; row < 3; ++row)
        CamProp(row, SendNextTime) = CamValue(std::int16_t {0});
    clock.AdvanceSeconds(5);
    // Alerts that arrive during a send go to the next idle sender.
    int nested = 0;
    mails[0].onSend = [&] {
        ++nested;
        Notify(3, 1);
    };
    mails[1].onSend = [&] { Notify(3, 2); };
    mails[2].onSend = [&] {
        MailerBusy[3] = -1;  // a fourth send still under way
        Notify(3, 0);        // the fifth alert finds every sender busy
    };
    EXPECT_TRUE(Notify(3, 0));
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(mails[0].sent, 1);
    EXPECT_EQ(mails[1].sent, 1);
    EXPECT_EQ(mails[2].sent, 1);
    EXPECT_EQ(mails[3].sent, 0);

    MailerBusy[3] = 0;
    AppClosing = -1;
    EXPECT_TRUE(Notify(3, 0));
    EXPECT_EQ(mails[0].sent, 1);
    AppClosing = 0;
}

}  // namespace
}  // namespace kestrum::recording::test
