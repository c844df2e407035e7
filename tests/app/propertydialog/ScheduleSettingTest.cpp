// The schedule dialog's week mask, and its loading and OK over the camera
// record, step by step.

#include "tests/app/propertydialog/FakeRecordControls.h"

#include "app/program/CamAccess.h"
#include "app/propertydialog/ScheduleSetting.h"
#include "tests/support/ProgramFixture.h"

#include <gtest/gtest.h>

using namespace kestrum;
using namespace kestrum::propertydialog;
using kestrum::test::FakeRecordControls;

namespace {

// Sunday first: "0100100" is Monday and Thursday.
WeekDays Days(const char* pattern)
{
    // Every day starts as false, and the loop reads one character per day, so a pattern needs at
    // least seven characters. Any character but '1' leaves its day off.
    WeekDays days {};
    for (std::size_t i = 0; i < days.size(); ++i)
        days[i] = pattern[i] == '1';
    return days;
}

// The date and time boxes that loading fills and OK reads, by the names under which the fake
// controls keep them.
constexpr const char* kTimeControls[] = {"txtAVIStartDateOfDate", "txtAVIStartTimeOfDate",
    "txtAVIStopDateOfDate", "txtAVIStopTimeOfDate", "txtAVIStartTimeOfWeek",
    "txtAVIStopTimeOfWeek"};

// A fresh set of controls with no option selected, no day ticked and empty texts, so whatever a
// test finds there afterwards was put there by the test or by the loading. A control missing from
// these maps acts as one that fails.
FakeRecordControls ScheduleControls()
{
    FakeRecordControls c;
    c.checked = {{"OptScheduleMode_0", false}, {"OptScheduleMode_1", false}};
    for (int i = 0; i < 7; ++i)
        c.checked["chkWeek_" + std::to_string(i)] = false;
    for (const char* t : kTimeControls)
        c.texts[t] = "";
    return c;
}

class ScheduleSetting : public kestrum::testing::ProgramFixture {
protected:
    // Resets every property of camera 2, the camera these tests use, so that no test sees values
    // left by another. After this reset the week mask reads 127, every day.
    ScheduleSetting()
    {
        for (std::int16_t p = 0; p < kNumProperties; ++p)
            PutNewSetting(2, p, CamValue());
    }
};

}  // namespace

// Bit 0 is Sunday and bit 6 is Saturday. For example 96 is 32 + 64, Friday and Saturday, and 65 is
// 1 + 64, Sunday and Saturday.
TEST(WeekMask, BitsAreTheDaysFromSunday)
{
    const struct {
        std::int16_t mask;
        const char* days;
    } cases[] = {
        {127, "1111111"},
        {16, "0000100"},
        {96, "0000011"},
        {65, "1000001"},
        {42, "0101010"},
        {0, "0000000"},
    };
    // Both directions are checked with the same pairs, so a mask that is loaded and stored again
    // unchanged keeps its value.
    for (const auto& c : cases) {
        EXPECT_EQ(DaysOfWeekMask(c.mask), Days(c.days)) << c.mask;
        EXPECT_EQ(WeekMaskOf(Days(c.days)), c.mask) << c.days;
    }
    // 129 has bit 7 set besides Sunday's bit; the extra bit is dropped rather than read as an
    // eighth day.
    EXPECT_EQ(DaysOfWeekMask(128 + 1), Days("1000000")) << "bits above Saturday mean nothing";
}

TEST_F(ScheduleSetting, ModeSelectsItsOptionAndOkStoresByDateOrElseByWeek)
{
    // An empty mode counts as 0, by date, and the text "1" counts as the number 1. Other numbers
    // and words select neither option.
    const struct {
        CamValue stored;
        bool byDate, byWeek;  // selected after loading
    } cases[] = {
        {CamValue(), true, false},
        {CamValue(std::int16_t {0}), true, false},
        {CamValue(std::int32_t {1}), false, true},
        {CamValue("1"), false, true},
        {CamValue(std::int32_t {2}), false, false},
        {CamValue("weekly"), false, false},
    };
    for (const auto& c : cases) {
        CamProp(2, AVIRecordingScheduleMode) = c.stored;
        // New controls for each case, or an option selected by the case before would still be on
        // when the mode selects none.
        FakeRecordControls controls = ScheduleControls();
        LoadSchedule("2", controls);
        EXPECT_EQ(controls.checked["OptScheduleMode_0"], c.byDate) << c.stored.toText();
        EXPECT_EQ(controls.checked["OptScheduleMode_1"], c.byWeek) << c.stored.toText();
        // A mode the loading could not show is stored by week.
        StoreSchedule("2", controls);
        // OK looks at the by-date option alone: selected stores 0, anything else stores 1. A
        // record holding 2 therefore comes back as 1 after loading and OK.
        EXPECT_EQ(CamProp(2, AVIRecordingScheduleMode),
            CamValue(static_cast<std::int16_t>(c.byDate ? 0 : 1)));
    }
}

// One value or control that fails must not keep the others from being loaded or stored. The record
// mixes good values with an unreadable date and mode, and one control refuses what it is given.
TEST_F(ScheduleSetting, EachStepStandsAlone)
{
    SetCamText(2, AVIStartDateOfDateMode, "2026/12/24");
    SetCamText(2, AVIStopDateOfDateMode, "not a date");
    SetCamText(2, AVIRecordingScheduleMode, "x");
    CamProp(2, AVIRecordingWeek) = CamValue(std::int32_t {65});
    FakeRecordControls controls = ScheduleControls();
    // This box rejects the loaded text and so keeps the date given to it on the next line.
    controls.refusing = {"txtAVIStopDateOfDate"};
    controls.texts["txtAVIStopDateOfDate"] = "2026/12/31";
    LoadSchedule("2", controls);
    EXPECT_EQ(controls.texts["txtAVIStartDateOfDate"], "2026/12/24");
    EXPECT_EQ(controls.texts["txtAVIStopDateOfDate"], "2026/12/31") << "kept what it showed";
    // The week comes through although the mode and the stop date did not: 65 ticks Sunday and
    // Saturday.
    EXPECT_TRUE(controls.checked["chkWeek_0"]);
    EXPECT_TRUE(controls.checked["chkWeek_6"]);

    // OK without a day and with the stop before the start: stored as it stands.
    controls.refusing.clear();
    // With both ticks gone no day is left, and the mask is stored as 0 instead of being refused.
    controls.checked["chkWeek_0"] = controls.checked["chkWeek_6"] = false;
    controls.texts.erase("txtAVIStartTimeOfWeek");  // a control that fails
    controls.texts["txtAVIStopTimeOfDate"] = "8:00:00";
    controls.texts["txtAVIStartTimeOfDate"] = "9:00:00";
    // Taken before OK, because the box for this value is gone and the record must keep what it
    // had.
    const CamValue weekStart = CamProp(2, AVIStartTimeOfWeekMode);
    StoreSchedule("2", controls);
    EXPECT_EQ(CamProp(2, AVIRecordingWeek), CamValue(std::int16_t {0}));
    // OK replaces the unreadable date in the record with the text the box still showed.
    EXPECT_EQ(CamText(2, AVIStopDateOfDateMode), "2026/12/31");
    EXPECT_EQ(CamText(2, AVIStartTimeOfDateMode), "9:00:00");
    EXPECT_EQ(CamText(2, AVIStopTimeOfDateMode), "8:00:00");
    EXPECT_EQ(CamProp(2, AVIStartTimeOfWeekMode), weekStart);
}

TEST_F(ScheduleSetting, ARowThatIsNoCameraLoadsAndStoresNothing)
{
    // Numbers outside the range of cameras and texts that are no number are treated alike: the
    // controls stay as they were and nothing is thrown.
    for (const char* row : {"16", "-1", "two", ""}) {
        FakeRecordControls controls = ScheduleControls();
        controls.checked["chkWeek_3"] = true;
        LoadSchedule(row, controls);
        EXPECT_TRUE(controls.checked["chkWeek_3"]) << row;
        EXPECT_NO_THROW(StoreSchedule(row, controls)) << row;
    }
    // Camera 2 still has its full week. The Wednesday tick alone would have stored 8.
    EXPECT_EQ(CamProp(2, AVIRecordingWeek), CamValue(std::int32_t {127}));
}
