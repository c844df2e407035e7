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

// One output of one camera: its record settings and its pulse state
// (TriggerNSwitchTime and TriggerNArmed of the camera's row). A setting is
// read where a step needs it, so a value that cannot be read (a hand-edited
// profile) fails only the steps that use it.
struct TriggerOutput {
    int row = 0;
    int output = 1;  // 1 or 2
    std::string& switchTime;
    std::int16_t& armed;

    std::int32_t enable() const;
    std::int32_t onTime() const;    // seconds
    std::int32_t interval() const;  // seconds
};

// The output of row's trigger number `output` (1 or 2).
TriggerOutput TriggerOf(int row, int output);

// Seconds from the output's switch time to now; error 13 when it is no date.
long long SecondsSinceSwitch(const TriggerOutput& t, DATE now);

// The phase of the output's cycle now; the interval is read only after the
// on-time.
TriggerPhase PhaseNow(const TriggerOutput& t, DATE now);

// At a motion start, for an output whose enable value is 1: begins a cycle
// when none has begun or the last is over. A test that cannot be evaluated
// counts as met.
void ArmAtMotionStart(TriggerOutput& t, DATE now);
// After the motion start's file is prepared: on in the on-phase when armed
// and off, off later in the cycle when on. A test that cannot be evaluated
// counts as met; a step that fails is skipped.
void SwitchAtMotionStart(const TriggerOutput& t, ILiveControl& c, DATE now);

}  // namespace kestrum::recording
