/*
 * Checks dates held as DATE serials: whole days from 1899/12/30 with the time of day as the
 * fraction. Before that day the fraction still counts forward within the day, so plain addition
 * and subtraction go wrong there, and several cases cross that point. Most expected values are
 * built with At and compared as text, which hides tiny rounding differences in the doubles. The
 * last test replaces the clock and sleeper so that time moves without waiting.
 */
#include "platform/runtime/DateTime.h"

#include <gtest/gtest.h>

#include "platform/runtime/Clock.h"
#include "platform/runtime/RuntimeError.h"

namespace {

using rt::Interval;

// Combine is used instead of a sum because of days before the zero date: 1899/12/29 6:00 is -1.25,
// whereas -1 + 0.25 would give -0.75, which means 18:00 on 1899/12/30.
DATE At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return rt::Combine(rt::DateSerial(y, mo, d), rt::TimeSerial(h, mi, s));
}

TEST(DateTimeTest, TextFormAndItsRoundTrip)
{
    struct Case {
        DATE value;
        const char* text;
    } cases[] = {{At(2024, 3, 5, 7, 8, 9), "2024/03/05 7:08:09"},
        {At(2024, 3, 5), "2024/03/05"},          // midnight: the date alone
        {rt::TimeSerial(13, 0, 1), "13:00:01"},  // zero date: the time alone
        {0, "0:00:00"}, {At(1899, 12, 29, 6, 0, 0), "1899/12/29 6:00:00"},
        {At(100, 1, 1), "0100/01/01"},
        {At(100, 1, 1, 12, 0, 0),
            "0100/01/01 12:00:00"},  // below the first day's serial, yet that day
        {At(9999, 12, 31, 23, 59, 59), "9999/12/31 23:59:59"},
        {At(2000, 2, 29, 23, 59, 59), "2000/02/29 23:59:59"}};
    for (const auto& c : cases) {
        EXPECT_EQ(rt::DateText(c.value).toStdString(), c.text);
        auto back = rt::ParseDateText(QString::fromLatin1(c.text));
        ASSERT_TRUE(back) << c.text;
        EXPECT_EQ(rt::DateText(*back).toStdString(), c.text);
        // A tolerance of 1e-8 days is a little under one millisecond, far finer than the whole
        // seconds in the text.
        EXPECT_NEAR(*back, c.value, 1e-8) << c.text;
    }
    EXPECT_DOUBLE_EQ(At(1899, 12, 29, 6, 0, 0), -1.25);  // the DATE type's own negative form
}

// Seconds may be left out but minutes may not, so "7:08" is read and "2024/03/05 7" is refused.
// The year needs four digits and comes first, and the day must exist in its month.
TEST(DateTimeTest, ReadingAcceptsShortFieldsAndRefusesTheRest)
{
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {{"2024/3/5", true}, {"2024-03-05 7:08", true}, {" 2024/03/05  07:08:09 ", true},
        {"7:08", true}, {"2024/02/30", false}, {"24/03/05", false}, {"2024/13/01", false},
        {"25:00:00", false}, {"7:60", false}, {"2024/03/05 7", false}, {"", false}, {"abc", false},
        {"2024/03/05 7:08:09 PM", false}, {"5.3.2024", false}};
    for (const auto& c : cases)
        EXPECT_EQ(rt::IsDate(QString::fromLatin1(c.text)), c.ok) << c.text;
    EXPECT_THROW(rt::CDate(u"31.12.2024"), rt::RuntimeError);
}

// Fields past their range carry over: month 13 is January of the next year, and day 0 is the last
// day of the month before, here February 29 in a leap year. Years below 100 and above 9999 throw.
// Weekdays run from 1 for Sunday to 7 for Saturday.
TEST(DateTimeTest, SerialsCarryOverAndSplitBack)
{
    EXPECT_EQ(rt::DateSerial(2024, 13, 1), rt::DateSerial(2025, 1, 1));
    EXPECT_EQ(rt::DateSerial(2024, 3, 0), rt::DateSerial(2024, 2, 29));
    EXPECT_EQ(rt::DateSerial(2024, 0, 1), rt::DateSerial(2023, 12, 1));
    EXPECT_EQ(rt::SplitDate(At(2024, 3, 5, 7, 8, 9)), (rt::DateParts {2024, 3, 5, 7, 8, 9}));
    EXPECT_EQ(rt::Weekday(At(2024, 3, 5)), 3);  // a Tuesday
    EXPECT_EQ(rt::Weekday(0), 7);
    EXPECT_THROW(rt::DateSerial(10000, 1, 1), rt::RuntimeError);
    EXPECT_THROW(rt::DateSerial(99, 12, 31), rt::RuntimeError);
}

// One month after January 31 is February 29, the last day there is. One day before 1899/12/30 6:00
// must give -1.25; simply taking 1 from 0.25 would give -0.75, the wrong time on the wrong day.
TEST(DateTimeTest, DateAddKeepsTheTimeAndClampsTheDay)
{
    struct Case {
        Interval i;
        long long n;
        DATE from;
        DATE to;
    } cases[] = {{Interval::Month, 1, At(2024, 1, 31, 10), At(2024, 2, 29, 10)},
        {Interval::Month, -1, At(2024, 3, 31), At(2024, 2, 29)},
        {Interval::Year, 1, At(2024, 2, 29), At(2025, 2, 28)},
        {Interval::Quarter, 1, At(2024, 11, 15), At(2025, 2, 15)},
        {Interval::Day, -1, At(1899, 12, 30, 6), At(1899, 12, 29, 6)},
        {Interval::Week, 2, At(2024, 3, 5), At(2024, 3, 19)},
        {Interval::Hour, 25, At(2024, 3, 5, 0), At(2024, 3, 6, 1)},
        {Interval::Minute, -1, At(2024, 1, 1), At(2023, 12, 31, 23, 59)},
        {Interval::Second, 3600, At(2024, 3, 5, 23), At(2024, 3, 6)}};
    for (const auto& c : cases)
        EXPECT_EQ(rt::DateText(rt::DateAdd(c.i, c.n, c.from)), rt::DateText(c.to))
            << rt::DateText(c.from).toStdString();
}

// The result is the number of unit boundaries between the two values, not the time elapsed, and it
// is negative when the second value is earlier. Weeks change on Sunday. Across the zero date,
// 23:00 to 1:00 is 2 hours, although the two serials differ by 2.0 and would suggest 48.
TEST(DateTimeTest, DateDiffCountsClockChanges)
{
    DATE almostMidnight = At(2024, 3, 5, 23, 59, 59);
    DATE midnight = At(2024, 3, 6);
    struct Case {
        Interval i;
        DATE from;
        DATE to;
        long long n;
    } cases[] = {{Interval::Second, almostMidnight, midnight, 1},
        {Interval::Minute, almostMidnight, midnight, 1},  // one second, but the minute changed
        {Interval::Hour, almostMidnight, midnight, 1}, {Interval::Day, almostMidnight, midnight, 1},
        {Interval::Day, At(2024, 3, 6, 0, 0, 1), At(2024, 3, 6, 23, 59, 59), 0},
        {Interval::Minute, At(2024, 3, 6, 10, 0, 0), At(2024, 3, 6, 10, 0, 59), 0},
        {Interval::Month, At(2024, 1, 31), At(2024, 2, 1), 1},
        {Interval::Year, At(2024, 12, 31), At(2025, 1, 1), 1},
        {Interval::Quarter, At(2024, 3, 31), At(2024, 4, 1), 1},
        {Interval::Week, At(2024, 3, 9), At(2024, 3, 10), 1},  // Saturday to Sunday
        {Interval::Week, At(2024, 3, 10), At(2024, 3, 16), 0},
        {Interval::Second, midnight, almostMidnight, -1},
        {Interval::Hour, At(1899, 12, 29, 23), At(1899, 12, 30, 1), 2}};  // across the zero date
    for (const auto& c : cases)
        EXPECT_EQ(rt::DateDiff(c.i, c.from, c.to), c.n) << rt::DateText(c.from).toStdString();
    // Sub-second parts count only when the second itself changes.
    DATE t = At(2024, 3, 6, 10, 0, 0);
    EXPECT_EQ(
        rt::DateDiff(Interval::Second, rt::AddMilliseconds(t, 100), rt::AddMilliseconds(t, 900)),
        0);
    EXPECT_EQ(
        rt::DateDiff(Interval::Second, rt::AddMilliseconds(t, 900), rt::AddMilliseconds(t, 1100)),
        1);
}

TEST(DateTimeTest, FakesStandInForClockAndSleeper)
{
    rt::FakeClock clock(At(2024, 3, 5, 23, 59, 59));
    // The sleeper holds a pointer to the clock and moves it on with each Sleep, so the clock must
    // outlive it. From 23:59:59 the two waits add up to 1.2 seconds and end 0.2 seconds after
    // midnight.
    rt::FakeSleeper sleeper(&clock);
    {
        // Both replacements last until the end of this block; the checks after it find the system
        // clock and sleeper in place again.
        rt::ScopedClock useClock(clock);
        rt::ScopedSleeper useSleeper(sleeper);
        rt::Sleep(500);
        rt::Sleep(700);
        // The time falls in second 0 of the day, so the text shows the date alone, as it does for
        // exact midnight.
        EXPECT_EQ(rt::DateText(rt::Now()).toStdString(), "2024/03/06");  // 0:00:00.2
        EXPECT_EQ(rt::DateText(rt::Today()).toStdString(), "2024/03/06");
        EXPECT_NEAR(rt::Timer(), 0.2, 1e-6);
    }
    EXPECT_EQ(sleeper.Waits(), (std::vector<int> {500, 700}));
    EXPECT_EQ(&rt::Clock(), &rt::Clock());
    EXPECT_NE(dynamic_cast<rt::SystemClock*>(&rt::Clock()), nullptr);
    EXPECT_NE(dynamic_cast<rt::SystemSleeper*>(&rt::Sleeper()), nullptr);
}

}  // namespace
