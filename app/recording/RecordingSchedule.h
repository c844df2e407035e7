#pragma once
// The recording schedule of a camera as two rules over its record and the
// tick time: whether a recording the schedule started must stop, and whether
// a schedule start is due. A start is made only in the first 300 seconds
// after the start time, never at or after the window's stop time, and once
// per start window (AVIAutoStartFlag).

#include "app/program/CamRecord.h"
#include "platform/com/ComTypes.h"

#include <cstdint>

namespace kestrum::recording {

// AVIRecordingScheduleMode
inline constexpr std::int32_t kScheduleByDate = 0;
inline constexpr std::int32_t kScheduleByWeek = 1;
inline constexpr int kStartWindowSeconds = 300;

// True when the schedule's window has ended at dNow. A date window also ends
// on any day after its stop date (a stop missed while the program was not
// running or the clock moved). Raises error 13 for a date that cannot be read.
bool CheckScheduleStop(const CamInfo& cam, DATE dNow);
// True when a schedule start is due at dNow; it then has set AVIStartMode 1
// and AVIAutoStartFlag. Outside a start window it clears AVIAutoStartFlag.
bool CheckScheduleStart(CamInfo& cam, DATE dNow);

// The same for camera row iIndex of CamTable.
bool CheckScheduleStop(std::int16_t iIndex, DATE dNow);
bool CheckScheduleStart(std::int16_t iIndex, DATE dNow);

// Reading the record's loose values.
DATE RecordDate(const CamValue& value);  // a date, or a date text; error 13 otherwise
bool RecordFlag(const CamValue& value);  // True, -1, 1, "True" ...

}  // namespace kestrum::recording
