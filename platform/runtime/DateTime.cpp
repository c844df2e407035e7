/*
 * Converts between DATE values, calendar fields and the fixed text form, and does date arithmetic.
 * Because a negative DATE counts its time away from zero, most calculations first go through
 * ToLinearMs to a plain count of milliseconds, use FloorDiv to separate day from time, and return
 * through FromLinearMs. Results that could leave the supported years pass through Checked, which
 * raises error 6. Parsing reports bad text as an empty optional, and CDate alone turns that into
 * error 13.
 */
#include "platform/runtime/DateTime.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <QList>

#include "platform/runtime/Conversions.h"
#include "platform/runtime/RuntimeError.h"

namespace rt {
namespace {

constexpr long long kMsPerDay = 86400000LL;

namespace chr = std::chrono;

// Day zero of the DATE type.
constexpr chr::sys_days kDayZero {chr::year {1899} / 12 / 30};

// Days since day zero of a (proleptic Gregorian) date.
long long DaysOf(long long year, int month, int day)
{
    // The fields must already form a real date: callers pass day 1, a day limited by DaysInMonth
    // or parsed fields that were checked, and a year from 100 to 9999.
    const chr::year_month_day date {chr::year {static_cast<int>(year)},
        chr::month {static_cast<unsigned>(month)}, chr::day {static_cast<unsigned>(day)}};
    return (chr::sys_days {date} - kDayZero).count();
}

chr::year_month_day DateOfDay(long long days)
{
    return chr::year_month_day {kDayZero + chr::days {days}};
}

// A DATE as a count of milliseconds on a straight time line (the DATE type
// itself is not straight below zero: -1.25 is 06:00 of 1899-12-29).
long long ToLinearMs(DATE value)
{
    // For -1.25, trunc gives day -1 and the fraction 0.25 is 21600000 ms, so the result is
    // -86400000 + 21600000 = -64800000. A fraction that rounds up to a full 86400000 ms simply
    // lands on midnight of the next day. Values between -1 and 0 name the same moment as their
    // positive counterpart: -0.25 and 0.25 both give 06:00 of day zero.
    double days = std::trunc(value);
    double fraction = std::fabs(value - days);
    long long ms = std::llround(fraction * static_cast<double>(kMsPerDay));
    return static_cast<long long>(days) * kMsPerDay + ms;
}

DATE FromLinearMs(long long ms)
{
    // A negative count is rounded away from zero to a whole day, so that rest stays between 0 and
    // kMsPerDay - 1. For -64800000 this gives day -1 and a rest of 21600000 ms, a quarter of a
    // day.
    long long days = ms >= 0 ? ms / kMsPerDay : -((-ms + kMsPerDay - 1) / kMsPerDay);
    long long rest = ms - days * kMsPerDay;
    double fraction = static_cast<double>(rest) / static_cast<double>(kMsPerDay);
    // Below zero the time is subtracted, which is the DATE form of a negative day: day -1 with
    // 0.25 becomes -1.25, not -0.75.
    return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

DATE Checked(DATE value)
{
    if (!InDateRange(value))
        Raise(kErrOverflow);
    return value;
}

long long FloorDiv(long long a, long long b)
{
    // Division in C++ drops toward zero, so one is taken off when a remainder is left and the
    // signs differ. FloorDiv(-1, kMsPerDay) is -1: a millisecond before day zero belongs to the
    // day before. The divisor must not be zero.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

int DaysInMonth(int year, int month)
{
    // The calendar's own "last day" settles leap years: February has 29 days in 2024 and 28 in
    // 2023. The month must be 1 to 12.
    const chr::year_month_day_last last {
        chr::year {year}, chr::month_day_last {chr::month {static_cast<unsigned>(month)}}};
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

bool ReadInt(QStringView text, int& value)
{
    // The limit of four digits keeps the value at 9999 or less, so the sum below cannot overflow.
    // Signs, blanks and non-ASCII digits are refused. After a refusal the value may hold the
    // digits read so far and must not be used.
    if (text.isEmpty() || text.size() > 4)
        return false;
    value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c.unicode() - u'0');
    }
    return true;
}

std::optional<DATE> ParseDatePart(QStringView text)
{
    // One separator serves the whole text, so a mix such as "2024/01-05" splits into two fields
    // and is refused.
    QChar separator = text.contains(u'/') ? u'/' : u'-';
    auto fields = text.split(separator);
    int y = 0, m = 0, d = 0;
    if (fields.size() != 3 || fields[0].size() != 4 || !ReadInt(fields[0], y) ||
        !ReadInt(fields[1], m) || !ReadInt(fields[2], d) || fields[1].size() > 2 ||
        fields[2].size() > 2)
        return std::nullopt;
    // The month is tested before DaysInMonth is called with it, so this order must stay.
    if (y < 100 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m))
        return std::nullopt;
    return static_cast<double>(DaysOf(y, m, d));
}

std::optional<DATE> ParseTimePart(QStringView text)
{
    auto fields = text.split(u':');
    int h = 0, m = 0, s = 0;
    if (fields.size() < 2 || fields.size() > 3)
        return std::nullopt;
    // The hour may have one or two digits but the minute needs exactly two: "7:05" is read, "7:5"
    // is not. Without a third field the second stays 0.
    if (fields[0].size() > 2 || fields[1].size() != 2 || !ReadInt(fields[0], h) ||
        !ReadInt(fields[1], m))
        return std::nullopt;
    if (fields.size() == 3 && (fields[2].size() != 2 || !ReadInt(fields[2], s)))
        return std::nullopt;
    if (h > 23 || m > 59 || s > 59)
        return std::nullopt;
    return TimeSerial(h, m, s);
}

}  // namespace

bool InDateRange(DATE value)
{
    // Both comparisons are false for a value that is not a number, so it counts as out of range.
    // The lower bound leaves room for the first day's times, down to just above -657435; the upper
    // one ends at 23:59:59 of the last day, with a small allowance for rounding.
    return value > kMinDate - 1 && value < kMaxDate + 1e-9;
}

DATE DateSerial(int year, int month, int day)
{
    // Months are counted from year 0 with January as 0, so carrying is one floor division. Year
    // 2024 with month 13 gives 24300, which is year 2025 and month 1; month 0 falls back to
    // December of the year before.
    long long months = static_cast<long long>(year) * 12 + (month - 1);
    long long y = FloorDiv(months, 12);
    long long m = months - y * 12 + 1;
    if (y < 100 || y > 9999)
        Raise(kErrOverflow);
    // The day is added to the first of the month as a plain count, so day 0 or 32 needs no case of
    // its own. This can still leave the supported years, hence the second check.
    long long days = DaysOf(y, static_cast<int>(m), 1) + (day - 1);
    return Checked(static_cast<double>(days));
}

DATE TimeSerial(int hour, int minute, int second)
{
    // The sum may be negative: TimeSerial(0, 0, -1) is -1000 ms and comes back as about -1.99999,
    // which is 23:59:59 of 1899-12-29.
    long long seconds =
        static_cast<long long>(hour) * 3600 + static_cast<long long>(minute) * 60 + second;
    return Checked(FromLinearMs(seconds * 1000));
}

DATE Combine(DATE date, DATE time)
{
    // Adding the two DATE values directly would go wrong below zero: -1 + 0.25 is -0.75, or 18:00
    // of day zero, while the sum in milliseconds gives -1.25, 06:00 of the day before.
    return Checked(FromLinearMs(ToLinearMs(DateOnly(date)) + ToLinearMs(TimeOnly(time))));
}

DateParts SplitDate(DATE value)
{
    // Rounding to milliseconds first keeps a fraction stored a hair below a whole second from
    // showing the second before. Since days is floored, secondOfDay is never negative, also before
    // day zero.
    long long ms = ToLinearMs(value);
    long long days = FloorDiv(ms, kMsPerDay);
    long long secondOfDay = (ms - days * kMsPerDay) / 1000;
    const chr::year_month_day date = DateOfDay(days);
    DateParts parts;
    parts.year = static_cast<int>(date.year());
    parts.month = static_cast<int>(static_cast<unsigned>(date.month()));
    parts.day = static_cast<int>(static_cast<unsigned>(date.day()));
    parts.hour = static_cast<int>(secondOfDay / 3600);
    parts.minute = static_cast<int>(secondOfDay / 60 % 60);
    parts.second = static_cast<int>(secondOfDay % 60);
    return parts;
}

DATE DateOnly(DATE value)
{
    return static_cast<double>(FloorDiv(ToLinearMs(value), kMsPerDay));
}

DATE TimeOnly(DATE value)
{
    long long ms = ToLinearMs(value);
    return FromLinearMs(ms - FloorDiv(ms, kMsPerDay) * kMsPerDay);
}

int Weekday(DATE value)
{
    const long long days = FloorDiv(ToLinearMs(value), kMsPerDay);
    // c_encoding counts from Sunday as 0, hence the 1 added. Day zero was a Saturday and gives 7.
    return static_cast<int>(chr::weekday {kDayZero + chr::days {days}}.c_encoding()) + 1;
}

QString DateText(DATE value)
{
    DateParts p = SplitDate(value);
    QString date =
        ZeroPadded(p.year, 4) + u'/' + ZeroPadded(p.month, 2) + u'/' + ZeroPadded(p.day, 2);
    QString time =
        QString::number(p.hour) + u':' + ZeroPadded(p.minute, 2) + u':' + ZeroPadded(p.second, 2);
    bool zeroDate = p.year == 1899 && p.month == 12 && p.day == 30;
    bool midnight = p.hour == 0 && p.minute == 0 && p.second == 0;
    // The zero date is tested before midnight, so the value 0 is written "0:00:00" and not as a
    // date.
    if (zeroDate)
        return time;
    if (midnight)
        return date;
    return date + u' ' + time;
}

std::optional<DATE> ParseDateText(QStringView text)
{
    // Only blanks separate the words, and several in a row count as one. Empty text has no words
    // and gives nothing.
    auto words = text.trimmed().split(u' ', Qt::SkipEmptyParts);
    if (words.size() == 1) {
        if (words[0].contains(u':'))
            return ParseTimePart(words[0]);
        return ParseDatePart(words[0]);
    }
    // The date must come first. Both parts have to parse, so a good date with a bad time gives
    // nothing.
    if (words.size() == 2) {
        auto date = ParseDatePart(words[0]);
        auto time = ParseTimePart(words[1]);
        if (!date || !time)
            return std::nullopt;
        return Combine(*date, *time);
    }
    return std::nullopt;
}

DATE CDate(QStringView text)
{
    auto value = ParseDateText(text);
    if (!value)
        Raise(kErrTypeMismatch);
    return *value;
}

bool IsDate(QStringView text)
{
    return ParseDateText(text).has_value();
}

DATE DateAdd(Interval interval, long long count, DATE value)
{
    long long ms = ToLinearMs(value);
    switch (interval) {
    case Interval::Year:
        // Year and quarter counts are turned into months and fall through to the month case. The
        // test in the quarter case keeps a year from being multiplied again: 2 years are 24
        // months, 2 quarters are 6.
        count *= 12;
        [[fallthrough]];
    case Interval::Quarter:
        if (interval == Interval::Quarter)
            count *= 3;
        [[fallthrough]];
    case Interval::Month: {
        DateParts p = SplitDate(value);
        long long months = static_cast<long long>(p.year) * 12 + (p.month - 1) + count;
        long long y = FloorDiv(months, 12);
        int m = static_cast<int>(months - y * 12 + 1);
        if (y < 100 || y > 9999)
            Raise(kErrOverflow);
        // The year is known to be in range by now. A day the target month lacks is cut to its last
        // day, while the time of day is carried over in milliseconds.
        int d = std::min(p.day, DaysInMonth(static_cast<int>(y), m));
        long long timeMs = ms - FloorDiv(ms, kMsPerDay) * kMsPerDay;
        long long days = DaysOf(y, m, d);
        return Checked(FromLinearMs(days * kMsPerDay + timeMs));
    }
    case Interval::Week:
        return Checked(FromLinearMs(ms + count * 7 * kMsPerDay));
    case Interval::Day:
        return Checked(FromLinearMs(ms + count * kMsPerDay));
    case Interval::Hour:
        // Fixed-length steps are added on the straight line, so crossing day zero needs no special
        // case: one hour before 0 is -3600000 ms, which becomes about -1.9583, 23:00 of the day
        // before.
        return Checked(FromLinearMs(ms + count * 3600000LL));
    case Interval::Minute:
        return Checked(FromLinearMs(ms + count * 60000LL));
    case Interval::Second:
        return Checked(FromLinearMs(ms + count * 1000LL));
    }
    // Reached only with a value that is none of the enumerators.
    Raise(kErrInvalidCall);
}

DATE AddMilliseconds(DATE value, long long milliseconds)
{
    return Checked(FromLinearMs(ToLinearMs(value) + milliseconds));
}

long long DateDiff(Interval interval, DATE from, DATE to)
{
    long long a = ToLinearMs(from);
    long long b = ToLinearMs(to);
    switch (interval) {
    case Interval::Second:
        // Each moment is floored to its unit before subtracting, so boundaries are counted, not
        // elapsed time: from 1:59:59 to 2:00:00 is one hour.
        return FloorDiv(b, 1000) - FloorDiv(a, 1000);
    case Interval::Minute:
        return FloorDiv(b, 60000) - FloorDiv(a, 60000);
    case Interval::Hour:
        return FloorDiv(b, 3600000) - FloorDiv(a, 3600000);
    case Interval::Day:
        return FloorDiv(b, kMsPerDay) - FloorDiv(a, kMsPerDay);
    // With 6 added, day 0 gives 6 / 7 = 0 and day 1 gives 7 / 7 = 1, so the step from Saturday to
    // Sunday counts as one week.
    case Interval::Week:
        // Weeks end on Saturday: day 0 (a Saturday) + 1 starts a week.
        return FloorDiv(FloorDiv(b, kMsPerDay) + 6, 7) - FloorDiv(FloorDiv(a, kMsPerDay) + 6, 7);
    case Interval::Month:
    case Interval::Quarter:
    case Interval::Year: {
        DateParts p = SplitDate(from);
        DateParts q = SplitDate(to);
        long long months = (static_cast<long long>(q.year) - p.year) * 12 + (q.month - p.month);
        if (interval == Interval::Month)
            return months;
        // The day within the year plays no part: 2023-12-31 to 2024-01-01 is one year.
        if (interval == Interval::Year)
            return q.year - p.year;
        // Quarters are numbered in one run, four to a year: December 2023 is 2023 * 4 + 3 = 8095
        // and January 2024 is 8096, a difference of 1.
        return FloorDiv(static_cast<long long>(q.year) * 4 + (q.month - 1) / 3, 1) -
            (static_cast<long long>(p.year) * 4 + (p.month - 1) / 3);
    }
    }
    Raise(kErrInvalidCall);
}

}  // namespace rt
