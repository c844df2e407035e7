// The program floor: camera-table access by property, the camera controls by
// row, the scope guards and the replaceable services.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "app/program/CamAccess.h"
#include "app/program/Cameras.h"
#include "app/program/MainWindow.h"
#include "app/program/ProgramServices.h"
#include "app/program/RunError.h"
#include "platform/ui/Screen.h"
#include "tests/support/FakeGif89a.h"
#include "tests/support/FakeWindows.h"
#include "tests/support/ProgramFixture.h"

using namespace kestrum;
using namespace kestrum::testing;

namespace {

using ProgramFloorTest = ProgramFixture;

// Runs f and turns its outcome into a number to compare: the number of the rt::RuntimeError it
// throws, or 0 when it returns normally. An exception of another type is not caught here, so it
// ends the test as a failure instead of passing for a number.
int RunErrorNumber(const std::function<void()>& f)
{
    try {
        f();
    } catch (const rt::RuntimeError& e) {
        return static_cast<int>(e.Number());
    }
    return 0;
}

TEST_F(ProgramFloorTest, AlertPictureKeepsThePlaceOfTheSign)
{
    // The character before the number is the place of the sign: a blank for zero and above, the
    // minus itself below zero. So 15 gives "Email 15.jpg" and -1 gives "Email-1.jpg", with no
    // blank left in.
    EXPECT_EQ(AlertPictureFile("/opt/k", 0), "/opt/k/Email 0.jpg");
    EXPECT_EQ(AlertPictureFile("/opt/k", 15), "/opt/k/Email 15.jpg");
    EXPECT_EQ(AlertPictureFile("/opt/k", -1), "/opt/k/Email-1.jpg");
    ProgramFolder = "/prog";
    // Without a folder argument the path is built on the global ProgramFolder, which is why it is
    // set just before.
    EXPECT_EQ(AlertPictureFile(3), "/prog/Email 3.jpg");
}

// A property may hold an integer, a truth value, text or nothing, and CamNumber must read them all
// alike: true counts as -1, an empty value as 0, blanks around digits are ignored and "&H2" is
// read as hexadecimal 2.
TEST_F(ProgramFloorTest, RecordValuesCompareAsNumbers)
{
    struct Case {
        const char* name;
        CamValue value;
        double number;
    } cases[] = {
        {"integer", CamValue(std::int16_t {2}), 2},
        {"long", CamValue(std::int32_t {270}), 270},
        {"text", CamValue("1"), 1},
        {"padded_text", CamValue(" 90 "), 90},
        {"true", CamValue(true), -1},
        {"empty", CamValue(), 0},
        {"fraction", CamValue(1.5), 1.5},
        {"hex_text", CamValue("&H2"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CamProp(1, CtrlEnable) = c.value;
        EXPECT_DOUBLE_EQ(CamNumber(1, CtrlEnable), c.number);
    }
    // "nan" and "inf" are words the C library's number parsing accepts, so they are tried beside
    // plain text: each has to raise a type mismatch and not come back as a number.
    for (const char* text : {"enabled", "nan", "inf"}) {
        SCOPED_TRACE(text);
        CamProp(1, CtrlEnable) = CamValue(text);
        EXPECT_EQ(RunErrorNumber([] { CamNumber(1, CtrlEnable); }), kErrTypeMismatch);
    }
}

TEST_F(ProgramFloorTest, WritesLandInTheCameraTableAndBoundsAreSubscriptErrors)
{
    SetCamText(1, SysName, "Gate ../x");
    SetCamInt16(1, SysGetImagePort, 8481);
    EXPECT_EQ(CamTable[1].Prop[SysName].Value, CamValue("Gate ../x"));
    EXPECT_EQ(CamTable[1].Prop[SysGetImagePort].Value, CamValue(std::int16_t {8481}));
    EXPECT_EQ(CamText(1, SysGetImagePort), "8481");
    // The two rows lie just outside the table, one below the first and one past the last;
    // kNumProperties below is likewise one past the last property.
    for (int row : {-1, 16})
        EXPECT_EQ(RunErrorNumber([row] { CamText(row, SysName); }), kErrSubscript);
    EXPECT_EQ(RunErrorNumber([] { CamProp(0, kNumProperties); }), kErrSubscript);
}

// The switch of a camera through the ways its server is lost and found:
// what every reader sees, what a profile saved then stores, and what the
// camera is once its server answers again.
TEST_F(ProgramFloorTest, ACameraNotReachedKeepsItsSwitch)
{
    // CtrlEnable becomes 2 for a camera not reached, which hides whether it was on or off. That
    // has to be remembered apart: a start of 0 with NotReached reads 2, is stored as 0 and comes
    // back as 0, while a start of 1 reads 2, is stored as 2 and comes back as 1. In the retried
    // case the second NotReached finds a 2 already in the row and must not take it for switched
    // on.
    enum Step { NotReached, NotReachedSwitchingOn, ReadFromProfile };
    struct Case {
        const char* name;
        std::int16_t start;
        std::vector<Step> steps;
        CamValue stored;    // what a profile saved while not reached holds
        double afterwards;  // CtrlEnable once the server answers
    } cases[] = {
        {"switched_off", 0, {NotReached}, CamValue(std::int16_t {0}), 0},
        {"switched_off_retried", 0, {NotReached, NotReached}, CamValue(std::int16_t {0}), 0},
        {"switched_on", 1, {NotReached}, CamValue(std::int16_t {2}), 1},
        {"switched_on_by_the_operator", 0, {NotReachedSwitchingOn}, CamValue(std::int16_t {2}), 1},
        {"switched_on_while_away", 0, {NotReached, NotReachedSwitchingOn},
            CamValue(std::int16_t {2}), 1},
        // A profile's 2 is a camera switched on, whatever the row held before.
        {"read_from_a_profile", 0, {NotReached, ReadFromProfile}, CamValue(std::int16_t {2}), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses row 3 again, so a switch remembered from the case before must not reach
        // this one.
        ResetProgramState();
        SetCamInt16(3, CtrlEnable, c.start);
        for (Step step : c.steps) {
            if (step == ReadFromProfile)
                PutNewSetting(3, CtrlEnable, CamValue(std::int16_t {2}));
            else
                MarkNotReached(3, step == NotReachedSwitchingOn);
        }
        EXPECT_EQ(CamLong(3, CtrlEnable), 2) << "not reached, for every reader";
        EXPECT_EQ(ProfileValue(CamTable[3], CtrlEnable), c.stored);
        // MarkReached both returns the switch and writes it into the row. From then on the profile
        // value is the plain 0 or 1 again, no longer the 2 of a camera away.
        EXPECT_EQ(MarkReached(3), c.afterwards);
        EXPECT_EQ(CamNumber(3, CtrlEnable), c.afterwards);
        EXPECT_EQ(ProfileValue(CamTable[3], CtrlEnable),
            CamValue(static_cast<std::int16_t>(c.afterwards)));
        // Lost again later, from the state it came back in.
        MarkNotReached(3);
        EXPECT_EQ(MarkReached(3), c.afterwards);
    }
    // A value that is neither a switch nor "not reached" stays.
    SetCamInt16(3, CtrlEnable, 3);
    EXPECT_EQ(MarkReached(3), 3);
    EXPECT_EQ(CamLong(3, CtrlEnable), 3);
}

TEST_F(ProgramFloorTest, ControlsAreReachedByIndexAndByRow)
{
    // This has to come before the fake controls are declared: with none installed even a valid
    // index fails, and with a different error from an index out of range.
    EXPECT_EQ(RunErrorNumber([] { cam(0); }), kErrObjectNotSet) << "no controls installed";
    FakeCameraControls cams;
    EXPECT_EQ(RunErrorNumber([] { cam(16); }), kErrSubscript);
    EXPECT_EQ(RunErrorNumber([] { cam(-1); }), kErrSubscript);

    // Row and control index differ on purpose: row 2 names control 7, so the log must show cam(7)
    // for calls made through CamOfRow(2).
    SetCamInt16(2, CtrlIndex, 7);
    cams.Fake(7).Answer("PlayState", kcom::Variant(std::int16_t {2}));
    EXPECT_EQ(CamOfRow(2).PlayState(), 2);
    CamOfRow(2).Stop();
    camTemp().ServerAddress("127.0.0.1:8080");
    EXPECT_EQ(cams.Log(),
        (std::vector<std::string> {
            "cam(7).PlayState", "cam(7).Stop", "camTemp.ServerAddress=127.0.0.1:8080"}));
}

TEST_F(ProgramFloorTest, ConnectionPreludeReadsTheProxySwitchBack)
{
    FakeCameraControls cams;
    for (const bool accepted : {true, false}) {
        SCOPED_TRACE(accepted);
        // Set anew in each round, because PrepareConnection overwrites ProxyFlag with what the
        // control reports.
        ProxyFlag = 1;
        ProxyHost = "proxy.local";
        ProxyPort = 3128;
        FakeGif89a& temp = cams.Temp();
        temp.ClearCalls();
        // With no scripted answer, reading UseProxy gives the 1 just written; the scripted 0 plays
        // a control that does not take the proxy.
        if (accepted)
            temp.Forget("UseProxy");
        else
            temp.Answer("UseProxy", kcom::Variant(std::int16_t {0}));
        PrepareConnection(camTemp(), "10.0.0.9");
        // The order counts: the proxy settings go in before the server address, and the last
        // entry, without "=", is the read back that decides ProxyFlag.
        EXPECT_EQ(temp.Calls(),
            (std::vector<std::string> {"UseProxy=1", "ProxyServer=proxy.local",
                "ProxyServerPort=3128", "ServerAddress=10.0.0.9", "UseProxy"}));
        EXPECT_EQ(ProxyFlag, accepted ? 1 : 0);
    }
}

TEST_F(ProgramFloorTest, AFailingControlRaisesTheRuntimeErrorAndGuardsUndoTheirPairs)
{
    FakeCameraControls cams;
    FakeMainWindow main;
    cams.Fake(0).Fail("CheckConnection", "server gone");
    // The failing call throws while all three guards are alive, so their destructors run during
    // unwinding, before the checks below. Those checks hold only if each guard restores its own
    // state: CommandBusy from -1 to 0, the pointer to its default, and the timer on again after
    // off.
    EXPECT_THROW(
        {
            CommandBusyScope busy;
            Timer1OffScope timerOff;
            HourglassScope hourglass;
            EXPECT_EQ(CommandBusy, -1);
            EXPECT_EQ(kui::MousePointer(), vbHourglass);
            cam(0).CheckConnection();
        },
        std::exception);
    EXPECT_EQ(CommandBusy, 0);
    EXPECT_EQ(kui::MousePointer(), vbDefault);
    EXPECT_EQ(main.log, (std::vector<std::string> {"timer1 off", "timer1 on"}));
}

TEST_F(ProgramFloorTest, PendingMessagesAndWindowsAreReplaceable)
{
    DoEvents();  // without an application and without a service: nothing
    {
        FakePendingMessages pending;
        DoEvents();
        DoEvents();
        EXPECT_EQ(pending.count, 2);
    }
    MainWindow().UpdateCamInfo(3);  // headless: nothing
    EXPECT_FALSE(MainWindow().ConfigDirty());
    FakeMainWindow main;
    FakeCamView view;
    MainWindow().UpdateCamInfo(3);
    MainWindow().SetConfigDirty(true);
    CamView().DiskSpaceFull(2);
    // A single entry shows that the call made before the fake existed was not kept for it, and
    // that SetConfigDirty sets the flag without writing to this log.
    EXPECT_EQ(main.log, std::vector<std::string> {"UpdateCamInfo(3)"});
    EXPECT_TRUE(main.configDirty);
    EXPECT_EQ(view.log, std::vector<std::string> {"DiskSpaceFull(2)"});
}

TEST_F(ProgramFloorTest, ResetPutsTheGlobalsBack)
{
    NumOfCamera = 3;
    CommandBusy = -1;
    SetCamText(0, SysName, "x");
    ResetProgramState();
    EXPECT_EQ(NumOfCamera, 0);
    EXPECT_EQ(CommandBusy, 0);
    // The reset empties the value but the property's name is still in place afterwards.
    EXPECT_TRUE(CamTable[0].Prop[SysName].Value.isEmpty());
    EXPECT_EQ(CamTable[0].Prop[SysName].Name, "SysName");
}

}  // namespace
