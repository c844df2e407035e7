#pragma once
// The pulse cycle of a camera server's trigger output during a motion
// recording: on for the on-time at the start of every cycle of the interval,
// off for the rest, unless the operator switched it off (the armed flag).

#include "platform/com/ComTypes.h"

#include <cstdint>
#include <string>

namespace kestrum::recording {

class ILiveControl;

enum class TriggerPhase { On, Off, CycleOver };

// The phase d seconds after the cycle began.
TriggerPhase PhaseAt(long long d, std::int32_t onTime, std::int32_t interval);

// One output of one camera: its record settings and its pulse state
// (TriggerNSwitchTime and TriggerNArmed of the camera's row).
struct TriggerOutput {
    int output = 1;  // 1 or 2
    std::int32_t enable = 0;
    std::int32_t onTime = 1;
    std::int32_t interval = 300;
    std::string& switchTime;
    std::int16_t& armed;
};

// The output of row's trigger number `output` (1 or 2); reads the record.
TriggerOutput TriggerOf(int row, int output);

// Seconds from the output's switch time to now; error 13 when it is no date.
long long SecondsSinceSwitch(const TriggerOutput& t, DATE now);

// A motion start begins a cycle when none has begun or the last is over.
void ArmAtMotionStart(TriggerOutput& t, DATE now);
// After the motion start's file is prepared: on in the on-phase when armed
// and off, off later in the cycle when on.
void SwitchAtMotionStart(const TriggerOutput& t, ILiveControl& c, DATE now);

}  // namespace kestrum::recording
