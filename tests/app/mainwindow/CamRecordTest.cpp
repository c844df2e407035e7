/*
 * Checks how the camera settings table is filled through PutNewSetting, which stores a value under
 * a row and a property number in the global CamTable and puts a default there when the value is
 * empty. The tests write through it and read the cell back with the fixture's Value. Defaults that
 * hold a date, a time or a folder come from the fixture's clock and ProgramFolder, which makes
 * their texts predictable. Property numbers double as positions, so the tables here depend on the
 * profile order.
 */
#include "app/program/CamRecord.h"
#include "tests/app/mainwindow/MainWindowFakes.h"
#include "app/program/RunError.h"

namespace kestrum::test {
namespace {

class CamRecordTest : public ProgramFolderTest {
protected:
    // Returns a reference into the table itself, so it reflects whatever was stored last. The row
    // defaults to 0.
    const CamValue& Value(int prop, int row = 0) const
    {
        return CamTable[static_cast<std::size_t>(row)].Prop[static_cast<std::size_t>(prop)].Value;
    }
};

// Samples the first and the last row, 0 and 15, and the first and last property, 0 and 62. A
// property inserted into the order would shift the names after it.
TEST_F(CamRecordTest, NamesFollowTheProfileOrderInEveryRow)
{
    EXPECT_EQ(CamTable[15].Prop[0].Name, "SysGetImagePort");
    EXPECT_EQ(CamTable[15].Prop[SysMACAddress].Name, "SysMACAddress");
    EXPECT_EQ(CamTable[7].Prop[AVIFilePath4].Name, "AVIFilePath4");
    EXPECT_EQ(CamTable[0].Prop[62].Name, "Trigger2Interval");
}

// Default of every property when given the empty value (clock 2026/12/17 10:20:30).
TEST_F(CamRecordTest, EmptyValueStoresTheDefault)
{
    const std::string folder = ProgramFolder;
    const std::string now = "2026/12/17 10:20:30";
    // Indexed by property number, so an entry must be added or moved together with its property.
    // The integer widths are written out to choose the type that the value holds. The third entry
    // is empty because that property has no default. Stop times lie one minute after the clock:
    // 10:20:30 gives 10:21:30.
    const CamValue expected[kNumProperties] = {
        std::int16_t {8481},
        std::int16_t {1},
        CamValue(),
        "0.0.0.0.0.0",
        placeholder::kVersion,
        placeholder::kVersion,
        placeholder::kFirmware,
        "192.168.0.20",
        placeholder::kUpTime,
        placeholder::kModel,
        placeholder::kName,
        " ",
        std::int32_t {0},
        placeholder::kProtocol,
        placeholder::kClock,
        std::int32_t {0},
        "Admin",
        folder,
        std::int32_t {0},
        std::int32_t {30},
        std::int32_t {20},
        std::int32_t {0},
        std::int32_t {0},
        "2026/12/17",
        "10:20:30",
        "2026/12/17",
        "10:21:30",
        "10:20:30",
        "10:21:30",
        now,
        std::int32_t {127},
        std::int32_t {0},
        std::int32_t {0},
        std::int32_t {0},
        std::int32_t {0},
        std::int32_t {16},
        std::int32_t {0},
        std::int32_t {20},
        false,
        now,
        "",
        false,
        folder,
        folder,
        std::int32_t {0},
        std::int32_t {1},
        std::int32_t {1},
        now,
        "",
        "",
        "",
        "",
        folder,
        "",
        "",
        std::int16_t {0},
        now,
        std::int16_t {0},
        std::int16_t {1},
        std::int16_t {300},
        std::int16_t {0},
        std::int16_t {1},
        std::int16_t {300},
    };
    // One row serves for the whole list, as each property has its own cell. The property's name in
    // the message tells which default is wrong.
    for (std::int16_t j = 0; j < kNumProperties; ++j) {
        PutNewSetting(3, j, CamValue());
        EXPECT_EQ(Value(j, 3), expected[j]) << CamPropertyName(j);
    }
}

struct EmptyRuleCase {
    const char* what;
    std::int16_t prop;
    CamValue given;
    CamValue stored;
};

// Only a missing value or the empty text takes the default: a number 0 or
// False is what the program stored (a camera switched off, a week schedule
// without a day) and stays.
TEST_F(CamRecordTest, EmptyValuesGiveTheDefaultAndSetValuesStay)
{
    // Pairs of rows show the border: CtrlEnable stays 0 when given 0 but becomes 1 when given
    // nothing, and the location " " is kept while "" turns into " ". For MailServer the default is
    // itself the empty text. True may also come back as -1, which is stored unchanged.
    const EmptyRuleCase cases[] = {
        {"0 as 32-bit", Trigger1Interval, std::int32_t {0}, std::int32_t {0}},
        {"0 as 16-bit", CtrlEnable, std::int16_t {0}, std::int16_t {0}},
        {"0 as double", MotionSensitivity, 0.0, 0.0},
        {"False", AVIRecordingWeek, false, false},
        {"never set", CtrlEnable, CamValue(), std::int16_t {1}},
        {"empty text", NewLoginID, "", "Admin"},
        {"empty location", SysLocation, "", " "},
        {"empty path", AVIFilePath, "", ProgramFolder},
        {"empty mail server", MailServer, "", ""},
        {"one blank", SysLocation, " ", " "},
        {"text 0", SysName, "0", "0"},
        {"True", AVIAutoStartFlag, true, true},
        {"boolean read back", AVIAutoStartFlag, std::int16_t {-1}, std::int16_t {-1}},
        {"non-zero keeps its type", SysGetImagePort, std::int32_t {9000}, std::int32_t {9000}},
        {"a date", LastMotionTime, DateValue {1.5}, DateValue {1.5}},
    };
    for (const auto& c : cases) {
        PutNewSetting(1, c.prop, c.given);
        EXPECT_EQ(Value(c.prop, 1), c.stored) << c.what;
    }
}

TEST_F(CamRecordTest, OwnValueKeepsASetValueAndFillsAnEmptyOne)
{
    CamTable[2].Prop[SysName].Value = "Gate";
    // Feeds each property its own stored value. The explicit CamValue makes a copy, so the
    // argument is not the very cell being written.
    for (std::int16_t j = 0; j < kNumProperties; ++j)
        PutNewSetting(2, j, CamValue(CamTable[2].Prop[static_cast<std::size_t>(j)].Value));
    EXPECT_EQ(Value(SysName, 2), CamValue("Gate"));
    EXPECT_EQ(Value(DriverIndex, 2), CamValue(std::int32_t {1}));
    // CtrlIndex has no default and therefore stays empty; the caller has to supply it.
    EXPECT_TRUE(Value(CtrlIndex, 2).isEmpty());
}

// One minute after 23:59:30 is 0:00:30 on the next day, so the stop date must move on as well,
// here even into the next year. The hour of the time text has no leading zero.
TEST_F(CamRecordTest, StopDefaultsCrossMidnight)
{
    clock.now = DateFromParts(2026, 12, 31, 23, 59, 30);
    for (std::int16_t j : {AVIStartDateOfDateMode, AVIStopDateOfDateMode, AVIStopTimeOfDateMode})
        PutNewSetting(0, j, CamValue());
    EXPECT_EQ(Value(AVIStartDateOfDateMode), CamValue("2026/12/31"));
    EXPECT_EQ(Value(AVIStopDateOfDateMode), CamValue("2027/01/01"));
    EXPECT_EQ(Value(AVIStopTimeOfDateMode), CamValue("0:00:30"));
}

TEST_F(CamRecordTest, OutOfRangeAndArraysRaiseAndStoreNothing)
{
    // Runs f and returns the number of the RunError it raised, or 0 if it raised nothing.
    auto code = [](auto f) -> long {
        try {
            f();
        } catch (const RunError& e) {
            return e.Number();
        }
        return 0;
    };
    // Row 16 and property 63 are each one past the end of the table.
    EXPECT_EQ(code([] { PutNewSetting(16, 0, CamValue(std::int32_t {1})); }), kErrSubscript);
    EXPECT_EQ(code([] { PutNewSetting(0, 63, CamValue(std::int32_t {1})); }), kErrSubscript);
    // With an empty value the same bad property number raises nothing, as there is no default to
    // store for it.
    EXPECT_EQ(code([] { PutNewSetting(0, 63, CamValue()); }), 0);
    EXPECT_EQ(code([] {
        PutNewSetting(0, SysName, CamValue(CamValue::Bytes {1, 2}));
    }),
        kErrTypeMismatch);
    // The refused array must not have reached the cell, not even in part.
    EXPECT_TRUE(Value(SysName).isEmpty());
}

}  // namespace
}  // namespace kestrum::test
