#pragma once
// The motion timer's pass over the cameras, twice a second: it stops a
// recording that motion started once more than 30 seconds have passed since
// the camera's last motion notice, and pulses the camera server's trigger
// outputs while such a recording runs. Each camera is handled alone: a
// failure at one ends that camera's turn, not the tick.

#include "app/recording/RecordingCommands.h"
#include "app/recording/RecordingPorts.h"
#include "app/recording/TriggerCycle.h"

namespace kestrum::recording {

class MotionTimer {
public:
    MotionTimer(ILiveControls& cams, RecordingCommands& commands) : cams_(cams), commands_(commands)
    {
    }

    void tmrMotion_Timer();

    static constexpr int kMotionHoldSeconds = 30;
    static constexpr int kWaitAtCycleEndMs = 500;

private:
    void CameraStep(int row);
    void PulseStep(TriggerOutput& t, ILiveControl& c);

    ILiveControls& cams_;
    RecordingCommands& commands_;
};

}  // namespace kestrum::recording
