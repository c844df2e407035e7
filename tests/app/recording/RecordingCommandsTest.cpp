/*
 * Runs the start, stop and single-frame commands against fake controls and checks what reached
 * them. A start leads from the settings in the camera table through the preparation of a file to
 * the control; the outcome is read back from the fake's call log, the table, the list icons and
 * the global trigger state. Dates and file names can be compared exactly because the fixture's
 * fake clock stands at 09:05:03. Controls, table and trigger globals keep their contents within a
 * test, so the loops over cases put back what a case depends on before each start.
 */
#include "app/recording/RecordingCommands.h"

#include "app/recording/FrameCapture.h"
#include "app/recording/RecordingSchedule.h"
#include "tests/app/recording/RecordingFakes.h"

namespace kestrum::recording::test {
namespace {

class RecordingCommandsTest : public RecordingFixture {
protected:
    void SetUp() override
    {
        RecordingFixture::SetUp();
        AddCameras(2);
        CamProp(1, LoginUser) = CamValue("operator");
        CamProp(1, LoginPassword) = CamValue("stored-form");
    }
    void Start(int row, std::int32_t mode) { commands.CmdCameraCaptureVideoStart(row, mode); }

    // Must stay above `commands`, which is built with a reference to it: members are constructed
    // in the order of their declaration.
    RecordingFiles files {cams, main, disks};
    RecordingCommands commands {cams, main, files};
};

TEST_F(RecordingCommandsTest, StartConnectsAnIdleCameraAndRecords)
{
    // From state 0 the fake's Play leads to 1 and CaptureVideoStart to 2, so the call log below
    // shows that the camera was connected before it recorded.
    cams[1].state = 0;
    Start(1, kStartManual);
    EXPECT_TRUE(commands.m_Succeed);
    EXPECT_EQ(cams[1].loginUser, "operator");
    EXPECT_EQ(cams[1].loginStored, "stored-form");
    EXPECT_EQ(cams[1].calls, (std::vector<std::string> {"Play", "CaptureVideoStart"}));
    EXPECT_EQ(cams[1].notifyId, 1);
    EXPECT_EQ(cams[1].eMailImageFile, ProgramFolder + "/Email 1.jpg");
    // The name is the fake clock's time, 2026-12-14 09:05:03, written as fourteen digits.
    EXPECT_EQ(cams[1].started[0], Folder("rec/Cam1/20261214090503.avi"));
    EXPECT_EQ(main.icons[1], kIconRecording);
    EXPECT_EQ(CamProp(1, AVIOpenFileDate).toText(), "2026/12/14 9:05:03");
    EXPECT_EQ(CamLong(1, AVIStartMode), kStartManual);

    // Already recording: nothing happens and the outcome stays.
    cams[1].calls.clear();
    Start(1, kStartSchedule);
    EXPECT_TRUE(cams[1].calls.empty());
    EXPECT_EQ(CamLong(1, AVIStartMode), kStartManual);
    EXPECT_TRUE(commands.m_Succeed);
}

TEST_F(RecordingCommandsTest, FailedPreparationLeavesTheCameraPlaying)
{
    cams[0].state = 0;
    // With no folder enabled the preparation finds no place for a file. By then Play has already
    // taken the camera from state 0 to 1, and it stays there; the start mode is stored although
    // nothing records, and the list icon is not touched.
    CamProp(0, PathOptions) = CamValue(std::int32_t {0});
    Start(0, kStartMotion);
    EXPECT_FALSE(commands.m_Succeed);
    EXPECT_EQ(cams[0].state, 1);
    EXPECT_EQ(CamLong(0, AVIStartMode), kStartMotion);
    EXPECT_TRUE(main.icons.empty());
}

TEST_F(RecordingCommandsTest, MotionStartArmsAndSwitchesTheTriggerOutputs)
{
    struct Case {
        const char* name;
        std::int32_t mode;
        std::int16_t enable;
        std::optional<int> switchedSecondsAgo;  // nothing: no cycle yet
        std::int16_t armed;
        std::int32_t outputBefore;
        std::int32_t outputAfter;
        bool newCycle;
    };
    // The age of the last switch picks the phase: 0 and 2 seconds lie within the on time of 10, 30
    // lies past it, and 301 starts a new cycle. Within the on time the armed flag decides: with -1
    // the output goes on, with 0 it stays off. The manual and schedule rows begin with the output
    // on, so a start that wrongly applied the off-phase would show.
    const Case cases[] = {
        {"first motion start", kStartMotion, 1, std::nullopt, 0, 0, 1, true},
        {"on-phase, operator switched it off", kStartMotion, 1, 2, 0, 0, 0, false},
        {"on-phase, armed", kStartMotion, 1, 0, -1, 0, 1, false},
        {"off-phase", kStartMotion, 1, 30, -1, 1, 0, false},
        {"cycle over", kStartMotion, 1, 301, 0, 0, 1, true},
        {"output disabled", kStartMotion, 0, std::nullopt, 0, 0, 0, false},
        {"manual start", kStartManual, 1, std::nullopt, 0, 1, 1, false},
        {"schedule start", kStartSchedule, 1, 30, -1, 1, 1, false},
    };
    for (const Case& c : cases) {
        // A fresh control is back in state 1. Without it the control would still be in state 2
        // from the previous case, and the start would do nothing.
        cams[0] = FakeLiveControl();
        cams[0].out1 = c.outputBefore;
        CamProp(0, Trigger1Enable) = CamValue(c.enable);
        CamProp(0, Trigger1OnTime) = CamValue(std::int16_t {10});
        // A DATE counts days, so seconds are divided by 86400: 2 seconds ago gives 9:05:01. An
        // empty text stands for an output that has not been switched yet.
        const std::string before = c.switchedSecondsAgo
            ? rt::DateText(clock.Now() - *c.switchedSecondsAgo / 86400.0).toStdString()
            : std::string();
        Trigger1SwitchTime[0] = before;
        Trigger1Armed[0] = c.armed;
        Start(0, c.mode);
        EXPECT_TRUE(commands.m_Succeed) << c.name;
        EXPECT_EQ(cams[0].out1, c.outputAfter) << c.name;
        EXPECT_EQ(cams[0].out2, 0) << c.name;
        if (c.newCycle) {
            EXPECT_EQ(Trigger1SwitchTime[0], "2026/12/14 9:05:03") << c.name;
            EXPECT_EQ(Trigger1Armed[0], -1) << c.name;
        } else {
            EXPECT_EQ(Trigger1SwitchTime[0], before) << c.name;
        }
        EXPECT_EQ(Trigger2SwitchTime[0], "") << c.name;
    }
}

// A hand-edited value that is no number: each test that reads it counts as
// met, so the output is still armed and switched on.
TEST_F(RecordingCommandsTest, MotionStartArmsAnOutputWithAnUnreadableValue)
{
    for (const CamPropertyIndex unreadable : {Trigger1Enable, Trigger1OnTime, Trigger1Interval}) {
        SCOPED_TRACE(CamPropertyName(unreadable));
        cams[0] = FakeLiveControl();
        CamProp(0, Trigger1Enable) = CamValue(std::int16_t {1});
        CamProp(0, Trigger1OnTime) = CamValue(std::int32_t {10});
        CamProp(0, Trigger1Interval) = CamValue(std::int32_t {300});
        // Written last, so that it replaces one of the three readable values above. The next pass
        // writes all three again, which leaves just one unreadable value at a time.
        CamProp(0, unreadable) = CamValue("abc");
        Trigger1SwitchTime[0].clear();
        Trigger1Armed[0] = 0;
        Start(0, kStartMotion);
        EXPECT_TRUE(commands.m_Succeed);
        EXPECT_EQ(Trigger1SwitchTime[0], "2026/12/14 9:05:03");
        EXPECT_EQ(Trigger1Armed[0], -1);
        EXPECT_EQ(cams[0].out1, 1);
        EXPECT_EQ(cams[0].state, 2);
        EXPECT_EQ(cams[0].out2, 0);
    }
}

TEST_F(RecordingCommandsTest, StopByPlayStateOrIsRecording)
{
    // State 1 and no report of recording: the stop must leave both the control and the icon alone.
    cams[0].state = 1;
    commands.CmdCameraCaptureVideoStop(0);
    EXPECT_TRUE(cams[0].calls.empty());
    EXPECT_TRUE(main.icons.empty());

    // The play state is still 1, so here the stop rests on IsRecording alone.
    cams[0].reportsRecording = true;
    commands.CmdCameraCaptureVideoStop(0);
    EXPECT_EQ(cams[0].calls, (std::vector<std::string> {"CaptureVideoStop"}));
    EXPECT_EQ(main.icons[0], kIconEnabled);

    cams[1].state = 2;
    // A disabled camera is also disconnected, after its recording has been stopped, and gets the
    // disabled icon instead of the enabled one.
    CamProp(1, CtrlEnable) = CamValue(std::int16_t {0});
    commands.CmdCameraCaptureVideoStop(1);
    EXPECT_EQ(cams[1].calls, (std::vector<std::string> {"CaptureVideoStop", "Stop"}));
    EXPECT_EQ(main.icons[1], kIconDisabled);

    // A control that cannot tell its state is stopped all the same.
    cams[0] = FakeLiveControl();
    // The fresh control is in state 1 and IsRecording would answer false, so only the error raised
    // by PlayState can lead to this stop.
    cams[0].failPlayState = true;
    commands.CmdCameraCaptureVideoStop(0);
    EXPECT_EQ(cams[0].calls, (std::vector<std::string> {"CaptureVideoStop"}));
}

class FrameCaptureTest : public RecordingFixture {
protected:
    void SetUp() override
    {
        RecordingFixture::SetUp();
        AddCameras(3);
    }
    FrameCapture capture {cams, saveDialog};
};

TEST_F(FrameCaptureTest, CaptureAsksTheControlForATemporaryFile)
{
    // A disabled camera gets a warning box, and the control is not asked for a frame.
    CamProp(1, CtrlEnable) = CamValue(std::int16_t {0});
    capture.CmdCameraCaptureFrameSingleFrame(1);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].buttons, vbExclamation);
    EXPECT_TRUE(cams[1].captures.empty());

    capture.CmdCameraCaptureFrameSingleFrame(2);
    ASSERT_EQ(cams[2].captures.size(), 1u);
    const std::string first = cams[2].captures[0];
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // path has this prefix.
    EXPECT_EQ(first.rfind(ProgramFolder + "/rad", 0), 0u);
    EXPECT_EQ(CamProp(2, TempFileName).toText(), first);
    EXPECT_TRUE(RecordFlag(CamProp(2, CaptureFlag)));
    EXPECT_EQ(cams[2].notifyId, 2);
    EXPECT_EQ(cams[2].eMailImageFile, ProgramFolder + "/Email 2.jpg");

    // The frame never came: the missing leftover does not block a new capture.
    capture.CmdCameraCaptureFrameSingleFrame(2);
    ASSERT_EQ(cams[2].captures.size(), 2u);
    // A leftover that was written is removed first.
    WriteFile(cams[2].captures[1], clock.Now());
    capture.CmdCameraCaptureFrameSingleFrame(2);
    ASSERT_EQ(cams[2].captures.size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(cams[2].captures[1]));
}

TEST_F(FrameCaptureTest, HandleCaptureSavesOrDiscardsAndAlwaysCleansUp)
{
    capture.CmdCameraCaptureFrameSingleFrame(0);
    const std::string temp = CamProp(0, TempFileName).toText();
    // The unusual size shows that the saved file holds the captured frame: 1234 bytes must arrive
    // under the chosen name, which gets no extension added.
    WriteFile(temp, clock.Now(), 1234);
    saveDialog.answer = Folder("saved-without-extension");
    capture.HandleCapture(0);
    EXPECT_EQ(std::filesystem::file_size(Folder("saved-without-extension")), 1234u);
    EXPECT_FALSE(std::filesystem::exists(temp));
    EXPECT_FALSE(RecordFlag(CamProp(0, CaptureFlag)));
    // The fake dialog joins folder, title, filter and flags with a bar. The filter has a bar of
    // its own, between its description and its pattern.
    EXPECT_EQ(saveDialog.shown.at(0), ProgramFolder + "|Save Image|JPEG Image (*.jpg)|*.jpg|6");

    capture.CmdCameraCaptureFrameSingleFrame(0);
    const std::string second = CamProp(0, TempFileName).toText();
    // Ten bytes differ from the 1234 saved before, so a cancelled dialog that still saved would
    // show in the last check.
    WriteFile(second, clock.Now(), 10);
    saveDialog.answer = std::nullopt;
    capture.HandleCapture(0);
    EXPECT_FALSE(std::filesystem::exists(second));
    EXPECT_FALSE(RecordFlag(CamProp(0, CaptureFlag)));
    EXPECT_EQ(std::filesystem::file_size(Folder("saved-without-extension")), 1234u);
}

}  // namespace
}  // namespace kestrum::recording::test
