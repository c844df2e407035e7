#pragma once
// The motion timer's pass over the cameras, twice a second: it stops a
// recording that motion started once more than 30 seconds have passed since
// the camera's last motion notice, and pulses the camera server's trigger
// outputs while such a recording runs. Each camera is handled alone: a
// failure at one ends that camera's turn, not the tick.

#include "app/recording/RecordingCommands.h"
#include "app/recording/RecordingPorts.h"
#include "app/recording/TriggerCycle.h"

#include <array>

namespace kestrum::recording {

class MotionTimer {
public:
    MotionTimer(ILiveControls& cams, RecordingCommands& commands) : cams_(cams), commands_(commands)
    {
    }

    void tmrMotion_Timer();

    static constexpr int kMotionHoldSeconds = 30;

private:
    void CameraStep(int row);
    // Whether the output's next cycle begins at this tick: its last cycle
    // ended at the tick before. Kept by live control, which stays with its
    // camera when rows move.
    bool& NewCycleDue(std::int32_t ctrl, int output);
    void PulseStep(TriggerOutput& t, ILiveControl& c, bool& newCycleDue);

    ILiveControls& cams_;
    RecordingCommands& commands_;
    std::array<std::array<bool, 2>, 16> newCycleDue_ {};
};

}  // namespace kestrum::recording
