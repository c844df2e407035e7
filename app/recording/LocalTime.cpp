/*
 * Converts between system clock times and DATE values in local time, where the whole part counts
 * days and the fraction is the time of day. LocalDate goes through Qt, while LocalDates uses the C
 * library for long listings and falls back on LocalDate. TimeOfDayText formats the time for status
 * notices.
 */
#include "app/recording/LocalTime.h"

#include "platform/runtime/DateTime.h"

#include <QDateTime>

#include <cstdio>
#include <ctime>

namespace kestrum::recording {

DATE LocalDate(std::chrono::system_clock::time_point time)
{
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms);
    const QDate d = local.date();
    // Noon is 43200000 ms into the day and gives 0.5.
    return rt::DateSerial(d.year(), d.month(), d.day()) +
        local.time().msecsSinceStartOfDay() / 86400000.0;
}

// localtime_r is not required to read the time zone itself, so it is set up here before the first
// conversion.
LocalDates::LocalDates()
{
    ::tzset();
}

DATE LocalDates::operator()(std::chrono::system_clock::time_point time) const
{
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    // Rounds down for times before 1970 too: -1500 ms gives -2 s, leaving 500 ms to add below.
    // Plain division would give -1 s and a negative rest.
    const long long seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    const time_t whole = static_cast<time_t>(seconds);
    tm local {};
    if (!::localtime_r(&whole, &local))
        return LocalDate(time);
    return rt::DateSerial(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
        ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec + (ms - seconds * 1000) / 1000.0) /
        86400.0;
}

// Works in whole seconds, so the milliseconds of a LocalDate result are lost on the way back.
std::chrono::system_clock::time_point MomentOf(DATE localDate)
{
    const rt::DateParts p = rt::SplitDate(localDate);
    const QDateTime local(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second));
    return std::chrono::system_clock::time_point(
        std::chrono::milliseconds(local.toMSecsSinceEpoch()));
}

}  // namespace kestrum::recording

namespace kestrum::recording {

// The hour has no leading zero: 9:05:07.
std::string TimeOfDayText(DATE localDate)
{
    const rt::DateParts p = rt::SplitDate(localDate);
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", p.hour, p.minute, p.second);
    return text;
}

}  // namespace kestrum::recording
