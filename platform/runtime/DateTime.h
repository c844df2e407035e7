#pragma once
// Dates as the program holds them (a DATE: days since 1899-12-30, the
// fraction the time of day) and their one fixed text form: "yyyy/MM/dd" and
// "H:mm:ss" joined by one blank, the date alone at midnight and the time alone
// on the zero date. Nothing here depends on the machine's locale.

#include <cstdint>
#include <optional>

#include <QString>
#include <QStringView>

#include "platform/com/ComTypes.h"

namespace rt {

struct DateParts {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    friend bool operator==(const DateParts&, const DateParts&) = default;
};

// Years 100 to 9999, as Basic allows.
inline constexpr DATE kMinDate = -657434.0;
inline constexpr DATE kMaxDate = 2958465.99998843;
// Whether a DATE lies in those years. The first day's times lie below
// kMinDate, since a negative DATE counts its time away from zero.
bool InDateRange(DATE value);

// Month and day out of range carry over as DateSerial does (month 13 is
// January of the next year, day 0 the last day of the month before);
// a result outside the years 100..9999 raises error 6.
DATE DateSerial(int year, int month, int day);
// The time as a fraction of a day; hours beyond 24 carry into days.
DATE TimeSerial(int hour, int minute, int second);
// A date and a time of day combined; negative dates count their time
// forwards from the start of the day, as the DATE type does.
DATE Combine(DATE date, DATE time);

// Splits a DATE into its fields, to the nearest second below the
// millisecond-rounded value.
DateParts SplitDate(DATE value);
DATE DateOnly(DATE value);  // the day, time 0:00:00
DATE TimeOnly(DATE value);  // the time of day on the zero date
int Weekday(DATE value);    // 1 Sunday .. 7 Saturday

QString DateText(DATE value);
// Reads the fixed text form back: "yyyy/M/d", "H:mm", "H:mm:ss" and a date
// and a time joined by blanks; "-" is accepted between the date's fields.
std::optional<DATE> ParseDateText(QStringView text);
// As ParseDateText, raising error 13 on a text that is no date.
DATE CDate(QStringView text);
bool IsDate(QStringView text);

enum class Interval { Year, Quarter, Month, Week, Day, Hour, Minute, Second };

// DateAdd: months and years keep the day where the target month has it and
// take the month's last day otherwise (01-31 + 1 month = 02-28 or 02-29).
DATE DateAdd(Interval interval, long long count, DATE value);
// DateDiff: the number of times the clock's year, quarter, month, week
// (Sunday), date, hour, minute or second changes from `from` to `to`;
// negative when `to` is earlier.
long long DateDiff(Interval interval, DATE from, DATE to);
// Moves a date by milliseconds along the straight time line.
DATE AddMilliseconds(DATE value, long long milliseconds);

}  // namespace rt
