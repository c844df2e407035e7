/*
 * Converts a dynamically typed camera property value to text or whole numbers, and does the
 * calendar arithmetic for dates held as a count of days with the time as a fraction. The
 * conversions visit the variant v_ and branch on the type it holds; a byte array has no scalar
 * form and raises a type mismatch. Date text and AddSeconds go through SplitDate, which fixes the
 * precision at whole seconds. toInteger builds on toLong, so both share the same rounding and
 * errors.
 */
#include "CamValue.h"

#include "RunError.h"

#include <QDate>
#include <QString>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace kestrum {

namespace {

// Day 0 of the serial count; serial 1.5 is noon on 1899/12/31.
const QDate kZeroDate(1899, 12, 30);

struct Split {
    QDate date;
    int secondsOfDay;
};

// The whole part counts days from kZeroDate and the fraction is the time of day regardless of
// sign: -1.25 is 1899/12/29 at 6:00:00.
Split SplitDate(DateValue d)
{
    double days = std::trunc(d.serial);
    double frac = std::fabs(d.serial - days);
    auto secs = static_cast<int>(std::llround(frac * 86400.0));
    // Rounding can fill the day: 0.999999 gives 86399.91, rounded to 86400, which must become
    // 0:00:00 of the next day and not 24:00:00.
    if (secs >= 86400) {
        secs -= 86400;
        days += d.serial < 0 ? -1 : 1;
    }
    return {kZeroDate.addDays(static_cast<qint64>(days)), secs};
}

std::string FormatDate(QDate date)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", date.year(), date.month(), date.day());
    return buf;
}

std::string FormatTime(int secs)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d", secs / 3600, secs / 60 % 60, secs % 60);
    return buf;
}

// Gives the shortest text that reads back as the same double, with a point in any locale; to_chars
// writes no terminator, so res.ptr marks the end.
std::string FormatDouble(double v)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

} // namespace

std::string DatePartText(DateValue d) { return FormatDate(SplitDate(d).date); }
std::string TimePartText(DateValue d) { return FormatTime(SplitDate(d).secondsOfDay); }

// Leaves out the part that is zero: day 0 gives only the time, midnight only the date, and serial
// 0 gives "0:00:00".
std::string DateToText(DateValue d)
{
    Split s = SplitDate(d);
    if (s.date == kZeroDate)
        return FormatTime(s.secondsOfDay);
    if (s.secondsOfDay == 0)
        return FormatDate(s.date);
    return FormatDate(s.date) + " " + FormatTime(s.secondsOfDay);
}

DateValue DateFromParts(int year, int month, int day, int hour, int minute, int second)
{
    double days = static_cast<double>(kZeroDate.daysTo(QDate(year, month, day)));
    return {days + (hour * 3600 + minute * 60 + second) / 86400.0};
}

DateValue AddSeconds(DateValue d, int seconds)
{
    Split s = SplitDate(d);
    int total = s.secondsOfDay + seconds;
    // Rounds the day count down for negative totals: -1 second gives -1 day here and 86399 below,
    // so 23:59:59 of the day before.
    QDate date = s.date.addDays(total >= 0 ? total / 86400 : -((-total + 86399) / 86400));
    total = ((total % 86400) + 86400) % 86400;
    return DateFromParts(date.year(), date.month(), date.day(), total / 3600, total / 60 % 60, total % 60);
}

// Booleans count as numbers; dates and numeric text do not.
bool CamValue::isNumber() const
{
    return std::holds_alternative<std::int16_t>(v_) || std::holds_alternative<std::int32_t>(v_) ||
           std::holds_alternative<double>(v_) || std::holds_alternative<bool>(v_);
}

// Zero, False and empty text count as empty, but the text "0" and a date with serial 0 do not.
bool CamValue::isLooseEmpty() const
{
    return std::visit(
        [](const auto& v) -> bool {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return true;
            else if constexpr (std::is_same_v<T, std::string>)
                return v.empty();
            else if constexpr (std::is_same_v<T, bool>)
                return !v;
            else if constexpr (std::is_same_v<T, DateValue>)
                return false;
            else if constexpr (std::is_same_v<T, Bytes>)
                throw RunError(kErrTypeMismatch, "Type mismatch");
            else
                return v == 0;
        },
        v_);
}

std::string CamValue::toText() const
{
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<T, std::string>)
                return v;
            else if constexpr (std::is_same_v<T, bool>)
                return v ? "True" : "False";
            else if constexpr (std::is_same_v<T, double>)
                return FormatDouble(v);
            else if constexpr (std::is_same_v<T, DateValue>)
                return DateToText(v);
            else if constexpr (std::is_same_v<T, Bytes>)
                throw RunError(kErrTypeMismatch, "Type mismatch");
            else
                return std::to_string(v);
        },
        v_);
}

// Nothing held gives 0 and True gives -1. Text must be a number once trimmed, so empty text throws
// although isLooseEmpty accepts it.
std::int32_t CamValue::toLong() const
{
    double d = std::visit(
        [](const auto& v) -> double {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return 0;
            else if constexpr (std::is_same_v<T, std::string>) {
                bool ok = false;
                double parsed = QString::fromStdString(v).trimmed().toDouble(&ok);
                if (!ok)
                    throw RunError(kErrTypeMismatch, "Type mismatch");
                return parsed;
            } else if constexpr (std::is_same_v<T, bool>)
                return v ? -1 : 0;
            else if constexpr (std::is_same_v<T, DateValue>)
                return v.serial;
            else if constexpr (std::is_same_v<T, Bytes>)
                throw RunError(kErrTypeMismatch, "Type mismatch");
            else
                return static_cast<double>(v);
        },
        v_);
    // Halves go to the even neighbour, as the program's conversions do.
    double r = std::nearbyint(d);
    // Tested after rounding, so 2147483647.4 still fits. The negated form also catches NaN, for
    // which both comparisons are false.
    if (!(r >= std::numeric_limits<std::int32_t>::min() && r <= std::numeric_limits<std::int32_t>::max()))
        throw RunError(kErrOverflow, "Overflow");
    return static_cast<std::int32_t>(r);
}

std::int16_t CamValue::toInteger() const
{
    std::int32_t v = toLong();
    if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
        throw RunError(kErrOverflow, "Overflow");
    return static_cast<std::int16_t>(v);
}

} // namespace kestrum
