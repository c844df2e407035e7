/*
 * Checks when a camera's recording schedule starts and stops it, by passing fixed moments to
 * CheckScheduleStart and CheckScheduleStop, so no result depends on the real clock. ByDate and
 * ByWeek build the camera settings for schedule modes 0 and 1, and the tests vary them around the
 * edges of the window. CheckScheduleStart also writes to the camera it is given: AVIAutoStartFlag
 * remembers that the current window has had its start. Checks that share a camera therefore depend
 * on their order, and cases meant to be independent need a camera of their own.
 */
#include "app/recording/RecordingSchedule.h"

#include "tests/app/recording/RecordingFakes.h"

namespace kestrum::recording::test {
namespace {

// 1 May 2026 is a Friday.
DATE May(int day, int hour, int minute, int second)
{
    // The day picks the weekday that the week masks are tested against: day 2 is a Saturday and
    // day 4 a Monday.
    return rt::Combine(rt::DateSerial(2026, 5, day), rt::TimeSerial(hour, minute, second));
}

// Mode 0, one continuous window from 1 May 8:00:00 to 3 May 18:00:00. The flag begins cleared,
// because a set flag would suppress the start.
CamInfo ByDate()
{
    CamInfo cam;
    auto set = [&](CamPropertyIndex p, CamValue v) { cam.Prop[p].Value = std::move(v); };
    set(AVIRecordingScheduleMode, CamValue(std::int32_t {0}));
    set(AVIStartDateOfDateMode, CamValue("2026/05/01"));
    set(AVIStartTimeOfDateMode, CamValue("8:00:00"));
    set(AVIStopDateOfDateMode, CamValue("2026/05/03"));
    set(AVIStopTimeOfDateMode, CamValue("18:00:00"));
    set(AVIAutoStartFlag, CamValue(false));
    return cam;
}

// Mode 1. The week value is a bit mask with Sunday as the lowest bit: 32 is Friday, 62
// (2+4+8+16+32) is Monday to Friday, 127 is every day and 0 is none. A stop time earlier than the
// start time falls on the next day, and that window belongs to the day it starts on.
CamInfo ByWeek(const char* start, const char* stop, std::int32_t week)
{
    CamInfo cam;
    cam.Prop[AVIRecordingScheduleMode].Value = CamValue(std::int32_t {1});
    cam.Prop[AVIStartTimeOfWeekMode].Value = CamValue(start);
    cam.Prop[AVIStopTimeOfWeekMode].Value = CamValue(stop);
    cam.Prop[AVIRecordingWeek].Value = CamValue(week);
    cam.Prop[AVIAutoStartFlag].Value = CamValue(false);
    return cam;
}

TEST(RecordingScheduleTest, StopRules)
{
    struct Case {
        const char* name;
        CamInfo cam;
        DATE now;
        bool stop;
    };
    // The stop time itself does not stop yet; one second later does. By date, the day and time
    // count together: 2 May 19:00 is too early although past 18:00, and 4 May 1:00 is late enough.
    // Over midnight, the morning looks at the previous day's bit, so Saturday 6:00:01 stops with
    // mask 32, while Friday 7:00 does not.
    const Case cases[] = {
        {"date: before the stop date", ByDate(), May(2, 19, 0, 0), false},
        {"date: stop time itself", ByDate(), May(3, 18, 0, 0), false},
        {"date: first second after", ByDate(), May(3, 18, 0, 1), true},
        {"date: stop missed, a later day", ByDate(), May(5, 7, 0, 0), true},
        {"date: stop missed, a later day before the time", ByDate(), May(4, 1, 0, 0), true},
        {"week: weekday after 17:00", ByWeek("8:00:00", "17:00:00", 62), May(4, 17, 0, 1), true},
        {"week: weekday at 16:59", ByWeek("8:00:00", "17:00:00", 62), May(4, 16, 59, 0), false},
        {"week: Saturday not selected", ByWeek("8:00:00", "17:00:00", 62), May(2, 17, 30, 0),
            false},
        {"over midnight: Saturday after 6:00, Friday selected", ByWeek("22:00:00", "6:00:00", 32),
            May(2, 6, 0, 1), true},
        {"over midnight: Saturday 5:59", ByWeek("22:00:00", "6:00:00", 32), May(2, 5, 59, 0),
            false},
        {"over midnight: Friday morning (Thursday not selected)", ByWeek("22:00:00", "6:00:00", 32),
            May(1, 7, 0, 0), false},
        {"over midnight: Saturday evening after the start time", ByWeek("22:00:00", "6:00:00", 32),
            May(2, 22, 30, 0), false},
        {"start equals stop never stops", ByWeek("8:00:00", "8:00:00", 127), May(2, 12, 0, 0),
            false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckScheduleStop(c.cam, c.now), c.stop) << c.name;

    // Mode 2 is neither by date nor by week, so nothing stops, even six days after the stop date.
    CamInfo other = ByDate();
    other.Prop[AVIRecordingScheduleMode].Value = CamValue(std::int32_t {2});
    EXPECT_FALSE(CheckScheduleStop(other, May(9, 0, 0, 0)));
}

TEST(RecordingScheduleTest, StartWindowOncePerWindow)
{
    // One camera goes through all the steps, since each result depends on the flag left by the
    // step before.
    CamInfo cam = ByDate();
    struct Step {
        DATE now;
        bool start;
        bool flagAfter;
    };
    // Starts are made from 8:00:00 up to, but not including, 8:05:00. The first sets the flag,
    // which blocks a second at 8:02:00; the check at 8:05:00 clears it again. By date, only the
    // start date can start, so 2 May at 8:00:30 does nothing.
    const Step steps[] = {
        {May(1, 7, 59, 59), false, false}, {May(1, 8, 0, 0), true, true},
        {May(1, 8, 2, 0), false, true},  // the operator stopped it: not again
        {May(1, 8, 4, 59), false, true}, {May(1, 8, 5, 0), false, false},  // the window is over
        {May(2, 8, 0, 30), false, false},                                  // another day
    };
    for (const Step& s : steps) {
        EXPECT_EQ(CheckScheduleStart(cam, s.now), s.start) << rt::DateText(s.now).toStdString();
        EXPECT_EQ(RecordFlag(cam.Prop[AVIAutoStartFlag].Value), s.flagAfter)
            << rt::DateText(s.now).toStdString();
    }
    EXPECT_EQ(cam.Prop[AVIStartMode].Value.toLong(), 1);

    // Starting late misses the window.
    CamInfo late = ByDate();
    // The flag is still clear here, so the refusal comes from the time alone.
    EXPECT_FALSE(CheckScheduleStart(late, May(1, 8, 6, 0)));
}

TEST(RecordingScheduleTest, WeekStartsAndNearMidnight)
{
    CamInfo friday = ByWeek("22:00:00", "6:00:00", 32);
    EXPECT_TRUE(CheckScheduleStart(friday, May(1, 22, 0, 10)));
    CamInfo saturday = ByWeek("22:00:00", "6:00:00", 32);
    EXPECT_FALSE(CheckScheduleStart(saturday, May(2, 22, 0, 10)));

    // Five minutes from 23:58:00 would reach 0:03:00, but starts do not carry over midnight. The
    // flag is cleared by hand between the checks, so that 0:01:00 is refused for its time and not
    // for the earlier start.
    CamInfo late = ByWeek("23:58:00", "1:00:00", 127);
    EXPECT_TRUE(CheckScheduleStart(late, May(1, 23, 59, 59)));
    late.Prop[AVIAutoStartFlag].Value = CamValue(false);
    EXPECT_FALSE(CheckScheduleStart(late, May(2, 0, 1, 0)));

    // With no day selected there is no start, and a flag left set is cleared.
    CamInfo none = ByWeek("8:00:00", "9:00:00", 0);
    none.Prop[AVIAutoStartFlag].Value = CamValue(true);
    EXPECT_FALSE(CheckScheduleStart(none, May(1, 8, 0, 0)));
    EXPECT_FALSE(RecordFlag(none.Prop[AVIAutoStartFlag].Value));

    // An unhandled mode, by contrast, leaves the flag as it was.
    CamInfo other = ByWeek("8:00:00", "9:00:00", 127);
    other.Prop[AVIRecordingScheduleMode].Value = CamValue(std::int32_t {2});
    other.Prop[AVIAutoStartFlag].Value = CamValue(true);
    EXPECT_FALSE(CheckScheduleStart(other, May(1, 8, 0, 0)));
    EXPECT_TRUE(RecordFlag(other.Prop[AVIAutoStartFlag].Value));
}

// Starts end with the recording window: a window shorter than the five
// minutes in which starts are made ends them at its stop time.
TEST(RecordingScheduleTest, StartsEndAtTheWindowsStopTime)
{
    const auto byDate = [](const char* startDate, const char* startTime, const char* stopDate,
                            const char* stopTime) {
        CamInfo cam = ByDate();
        cam.Prop[AVIStartDateOfDateMode].Value = CamValue(startDate);
        cam.Prop[AVIStartTimeOfDateMode].Value = CamValue(startTime);
        cam.Prop[AVIStopDateOfDateMode].Value = CamValue(stopDate);
        cam.Prop[AVIStopTimeOfDateMode].Value = CamValue(stopTime);
        return cam;
    };
    struct Case {
        const char* name;
        CamInfo cam;
        DATE now;
        bool start;
    };
    // Starts end at the earlier of five minutes after the start and the stop time, both excluded:
    // 10:27:42 starts and 10:27:43 does not. Equal times in a weekly schedule leave the full five
    // minutes, whereas a dated stop before its start allows none.
    const Case cases[] = {
        {"30 s: its first second", ByWeek("10:27:13", "10:27:43", 127), May(1, 10, 27, 13), true},
        {"30 s: its last second", ByWeek("10:27:13", "10:27:43", 127), May(1, 10, 27, 42), true},
        {"30 s: its stop time", ByWeek("10:27:13", "10:27:43", 127), May(1, 10, 27, 43), false},
        {"30 s: after it", ByWeek("10:27:13", "10:27:43", 127), May(1, 10, 27, 50), false},
        {"60 s: a minute past its end", ByWeek("10:21:00", "10:22:00", 127), May(1, 10, 23, 0),
            false},
        {"9 hours: its fifth minute", ByWeek("8:00:00", "17:00:00", 127), May(1, 8, 4, 59), true},
        {"9 hours: after five minutes", ByWeek("8:00:00", "17:00:00", 127), May(1, 8, 5, 0), false},
        {"over midnight, 8 hours", ByWeek("22:00:00", "6:00:00", 127), May(1, 22, 4, 59), true},
        {"over midnight, 40 s: before midnight", ByWeek("23:59:30", "0:00:10", 127),
            May(1, 23, 59, 59), true},
        {"over midnight, 40 s: after its stop", ByWeek("23:59:30", "0:00:10", 127),
            May(2, 0, 0, 11), false},
        {"start equals stop: a whole day", ByWeek("8:00:00", "8:00:00", 127), May(1, 8, 4, 59),
            true},
        {"date, 60 s: its last second", byDate("2026/05/01", "8:00:00", "2026/05/01", "8:01:00"),
            May(1, 8, 0, 59), true},
        {"date, 60 s: its stop time", byDate("2026/05/01", "8:00:00", "2026/05/01", "8:01:00"),
            May(1, 8, 1, 0), false},
        {"date over midnight, 90 s", byDate("2026/05/01", "23:59:00", "2026/05/02", "0:00:30"),
            May(1, 23, 59, 59), true},
        {"date, stop before start", byDate("2026/05/01", "8:00:00", "2026/05/01", "7:00:00"),
            May(1, 8, 0, 0), false},
        {"date, several days: its fifth minute",
            byDate("2026/05/01", "8:00:00", "2026/05/03", "7:00:00"), May(1, 8, 4, 59), true},
    };
    // Each case is copied because the check writes to its camera. All flags begin cleared, so
    // afterwards the flag must equal the result.
    for (Case c : cases) {
        EXPECT_EQ(CheckScheduleStart(c.cam, c.now), c.start) << c.name;
        EXPECT_EQ(RecordFlag(c.cam.Prop[AVIAutoStartFlag].Value), c.start) << c.name;
    }
}

TEST(RecordingScheduleTest, UnreadableDateIsARunTimeError)
{
    CamInfo cam = ByDate();
    cam.Prop[AVIStopDateOfDateMode].Value = CamValue("someday");
    // An unreadable stop date must surface as an error, not pass as a schedule that has no stop
    // due.
    const auto error = rt::PassOver([&] { CheckScheduleStop(cam, May(3, 19, 0, 0)); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Number(), 13);
}

}  // namespace
}  // namespace kestrum::recording::test
