/*
 * Checks that the camera view's interfaces reach the program's real globals and sleeper. The table
 * tests put a value in on one side, directly or through GlobalCameraRecords, and read it back on
 * the other, which covers lookup by name, conversion to numbers and the errors raised. The sleeper
 * test swaps in a fake and looks at the wait it received.
 */
#include "app/cameraview/ProgramBindings.h"

#include <gtest/gtest.h>

#include "app/mainwindow/CamRecord.h"
#include "app/mainwindow/RunError.h"
#include "app/mainwindow/modGlobals.h"
#include "platform/runtime/Clock.h"

using namespace kestrum;
using namespace kestrum::cameraview;

namespace {

// The camera table and the camera count are globals, so each test starts from initialised
// properties and two cameras, and puts both back to empty afterwards so that nothing carries over
// to the next test.
class ProgramBindingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitCamProperties();
        NumOfCamera = 2;
    }
    void TearDown() override
    {
        CamTable = CamTableType {};
        NumOfCamera = 0;
    }
    // Reaches a table cell by its enum index, without the name lookup of GlobalCameraRecords, so
    // the tests have an independent view of what was stored.
    static CamValue& Prop(int row, CamPropertyIndex p)
    {
        return CamTable[static_cast<std::size_t>(row)].Prop[static_cast<std::size_t>(p)].Value;
    }
};

TEST_F(ProgramBindingsTest, RecordValuesCompareAsNumbers)
{
    // Each row pairs a stored value with the number it must compare as: true is -1, an empty value
    // is 0, blanks around a text are skipped and "&H2" is read as hexadecimal.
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
    GlobalCameraRecords records;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prop(1, CtrlEnable) = c.value;
        EXPECT_DOUBLE_EQ(records.Number(1, "CtrlEnable"), c.number);
    }
    // "nan" and "inf" are here because the C library's number parsing accepts them, while a record
    // value must refuse them like any other word.
    for (const char* text : {"enabled", "nan", "inf"}) {
        SCOPED_TRACE(text);
        Prop(1, CtrlEnable) = CamValue(text);
        try {
            records.Number(1, "CtrlEnable");
            // Reached only when Number returned without throwing.
            ADD_FAILURE() << "a text that is no number compares with a type mismatch";
        } catch (const RunError& e) {
            EXPECT_EQ(e.Number(), kErrTypeMismatch);
        }
    }
}

TEST_F(ProgramBindingsTest, WritesLandInTheCameraTableByName)
{
    GlobalCameraRecords records;
    EXPECT_EQ(records.NumOfCamera(), 2);
    Prop(1, CtrlIndex) = CamValue(std::int16_t {5});
    EXPECT_EQ(records.CtrlIndex(1), 5);

    records.SetText(1, "SysName", "Gate ../x");
    records.SetInt16(1, "SysGetImagePort", 8481);
    EXPECT_EQ(Prop(1, SysName), CamValue("Gate ../x"));
    // The write must keep its 16-bit type in the table; the next check reads the same cell as
    // text.
    EXPECT_EQ(Prop(1, SysGetImagePort), CamValue(std::int16_t {8481}));
    EXPECT_EQ(records.Text(1, "SysGetImagePort"), "8481");

    // A row outside the table must raise the program's own error, and so must an unknown property
    // name below.
    for (int row : {-1, 16}) {
        EXPECT_THROW(records.Text(row, "SysName"), RunError);
    }
    EXPECT_THROW(records.SetText(0, "NoSuchProperty", "x"), RunError);
}

TEST(ProgramBindings, PausesGoThroughTheProgramSleeper)
{
    rt::FakeSleeper sleeper;
    rt::ScopedSleeper installed(sleeper);
    BlockingSleeper().Sleep(1000);
    EXPECT_EQ(sleeper.Waits(), std::vector<int> {1000});
}

}  // namespace
