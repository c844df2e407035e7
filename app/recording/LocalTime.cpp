#include "app/recording/LocalTime.h"

#include "platform/runtime/DateTime.h"

#include <QDateTime>

#include <cstdio>

namespace kestrum::recording {

DATE LocalDate(std::chrono::system_clock::time_point time)
{
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms);
    const QDate d = local.date();
    return rt::DateSerial(d.year(), d.month(), d.day()) +
        local.time().msecsSinceStartOfDay() / 86400000.0;
}

std::chrono::system_clock::time_point MomentOf(DATE localDate)
{
    const rt::DateParts p = rt::SplitDate(localDate);
    const QDateTime local(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second));
    return std::chrono::system_clock::time_point(
        std::chrono::milliseconds(local.toMSecsSinceEpoch()));
}

}  // namespace kestrum::recording

namespace kestrum::recording {

std::string TimeOfDayText(DATE localDate)
{
    const rt::DateParts p = rt::SplitDate(localDate);
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d:%02d", p.hour, p.minute, p.second);
    return text;
}

}  // namespace kestrum::recording
