/*
 * Decides from a camera's record and a given time whether its scheduled recording is due to begin
 * or has to end. The stop rule only reads the record; the start rule also writes it, with
 * AVIAutoStartFlag remembering that the current start window is used up and AVIStartMode marking
 * the recording as the schedule's. The timer's camera step asks the stop rule while a camera
 * records and the start rule otherwise, and clears the flag itself when a start has to be tried
 * again.
 */
#include "app/recording/RecordingSchedule.h"

#include "app/program/modGlobals.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/DateTime.h"

#include <QString>

#include <algorithm>

namespace kestrum::recording {
namespace {

constexpr long long kSecondsPerDay = 86400;

const CamValue& Get(const CamInfo& cam, CamPropertyIndex p)
{
    return cam.Prop[static_cast<std::size_t>(p)].Value;
}
CamValue& Get(CamInfo& cam, CamPropertyIndex p)
{
    return cam.Prop[static_cast<std::size_t>(p)].Value;
}

// Both dates are dropped first, so the result is negative when the second time lies earlier in the
// day, whatever the dates were.
long long SecondsBetweenTimes(DATE from, DATE to)
{
    return rt::DateDiff(rt::Interval::Second, rt::TimeOnly(from), rt::TimeOnly(to));
}

bool IsToday(DATE day, DATE dNow)
{
    return rt::DateDiff(rt::Interval::Day, day, dNow) == 0;
}

// Sunday 1 .. Saturday 64, and the bit of the day before.
std::int32_t OwnBit(DATE d)
{
    return 1 << (rt::Weekday(d) - 1);
}
// Sunday wraps round to Saturday's 64; Wednesday, weekday 4, gives 1 << 2 = 4, which is Tuesday's
// bit.
std::int32_t PreviousDayBit(DATE d)
{
    const int weekday = rt::Weekday(d);
    return weekday == 1 ? 64 : 1 << (weekday - 2);
}

// The start window: the first 300 seconds of the recording window from its
// start time on its day, and never past the recording window's end, so that
// a start tried again and again ends with its window however short.
bool InStartWindow(CamInfo& cam, DATE startTime, long long windowSeconds, DATE dNow)
{
    const long long s = SecondsBetweenTimes(startTime, dNow);
    // A window of 120 seconds takes a start at seconds 0 to 119, one of an hour at 0 to 299, and
    // one of zero or negative length never.
    if (s >= 0 && s < std::min<long long>(kStartWindowSeconds, windowSeconds)) {
        // The flag stays set for the rest of the window, so later ticks get false unless a caller
        // clears it for another try.
        if (RecordFlag(Get(cam, AVIAutoStartFlag)))
            return false;
        Get(cam, AVIStartMode) = CamValue(std::int32_t {1});
        Get(cam, AVIAutoStartFlag) = CamValue(true);
        return true;
    }
    // Clearing the flag here lets the camera start again in its next window.
    Get(cam, AVIAutoStartFlag) = CamValue(false);
    return false;
}

}  // namespace

DATE RecordDate(const CamValue& value)
{
    if (const DateValue* d = value.get<DateValue>())
        return d->serial;
    if (value.isText())
        return rt::CDate(QString::fromStdString(value.toText()));
    rt::Raise(rt::kErrTypeMismatch);
}

bool RecordFlag(const CamValue& value)
{
    if (const bool* b = value.get<bool>())
        return *b;
    if (value.isText()) {
        // Text that is not a number makes toInt return 0 and so reads as false.
        const QString text = QString::fromStdString(value.toText()).trimmed();
        return text.compare("True", Qt::CaseInsensitive) == 0 || (text.toInt() != 0);
    }
    return !value.isLooseEmpty();
}

bool CheckScheduleStop(const CamInfo& cam, DATE dNow)
{
    switch (Get(cam, AVIRecordingScheduleMode).toLong()) {
    case kScheduleByDate: {
        const DATE stopAt = rt::Combine(rt::DateOnly(RecordDate(Get(cam, AVIStopDateOfDateMode))),
            rt::TimeOnly(RecordDate(Get(cam, AVIStopTimeOfDateMode))));
        // The stop second itself does not end the window yet; a difference of at least 1 does.
        return rt::DateDiff(rt::Interval::Second, stopAt, dNow) > 0;
    }
    case kScheduleByWeek: {
        const DATE start = RecordDate(Get(cam, AVIStartTimeOfWeekMode));
        const DATE stop = RecordDate(Get(cam, AVIStopTimeOfWeekMode));
        const std::int32_t week = Get(cam, AVIRecordingWeek).toLong();
        const bool afterStop = SecondsBetweenTimes(stop, dNow) > 0;
        // With start 22:00, stop 06:00 and Monday's bit set, the answer is true on Tuesday from
        // 06:00:01 until just before 22:00.
        if (SecondsBetweenTimes(stop, start) < 0)
            return (week & OwnBit(dNow)) != 0 && afterStop;
        // Over midnight: the window belongs to the day on which it began.
        return (week & PreviousDayBit(dNow)) != 0 && afterStop &&
            SecondsBetweenTimes(start, dNow) < 0;
    }
    default:
        return false;
    }
}

bool CheckScheduleStart(CamInfo& cam, DATE dNow)
{
    switch (Get(cam, AVIRecordingScheduleMode).toLong()) {
    case kScheduleByDate: {
        const DATE startDate = RecordDate(Get(cam, AVIStartDateOfDateMode));
        if (!IsToday(startDate, dNow))
            break;
        const DATE startTime = RecordDate(Get(cam, AVIStartTimeOfDateMode));
        const DATE startAt = rt::Combine(rt::DateOnly(startDate), rt::TimeOnly(startTime));
        const DATE stopAt = rt::Combine(rt::DateOnly(RecordDate(Get(cam, AVIStopDateOfDateMode))),
            rt::TimeOnly(RecordDate(Get(cam, AVIStopTimeOfDateMode))));
        return InStartWindow(
            cam, startTime, rt::DateDiff(rt::Interval::Second, startAt, stopAt), dNow);
    }
    case kScheduleByWeek: {
        if ((Get(cam, AVIRecordingWeek).toLong() & OwnBit(dNow)) == 0)
            break;
        const DATE start = RecordDate(Get(cam, AVIStartTimeOfWeekMode));
        // A stop time not after the start time ends the window on the next
        // day; the same time for both never ends it.
        long long window = SecondsBetweenTimes(start, RecordDate(Get(cam, AVIStopTimeOfWeekMode)));
        // From 22:00 to 06:00 is -57600 seconds; adding 86400 gives the real length, 28800.
        if (window <= 0)
            window += kSecondsPerDay;
        return InStartWindow(cam, start, window, dNow);
    }
    default:
        return false;
    }
    // Reached on a day without a window: a flag still set from an earlier one must not block the
    // next start.
    Get(cam, AVIAutoStartFlag) = CamValue(false);
    return false;
}

bool CheckScheduleStop(std::int16_t iIndex, DATE dNow)
{
    return CheckScheduleStop(CamTable.at(static_cast<std::size_t>(iIndex)), dNow);
}

bool CheckScheduleStart(std::int16_t iIndex, DATE dNow)
{
    return CheckScheduleStart(CamTable.at(static_cast<std::size_t>(iIndex)), dNow);
}

}  // namespace kestrum::recording
