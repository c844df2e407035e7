#include "app/recording/MotionTimer.h"

#include "app/program/CamAccess.h"
#include "app/recording/RecordingLog.h"
#include "app/recording/RecordingSchedule.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/RuntimeError.h"

namespace kestrum::recording {

void MotionTimer::tmrMotion_Timer()
{
    for (int row = 0; row < NumOfCamera; ++row) {
        const auto error = rt::PassOver([&] { CameraStep(row); });
        if (error)
            qCWarning(lcRecording) << "motion timer: camera" << row << "failed:" << error->Number()
                                   << error->Description().c_str();
    }
}

void MotionTimer::CameraStep(int row)
{
    const std::int32_t ctrl = CtrlOfRow(row);
    if (ctrl < 0 || ctrl > 15)
        return;
    ILiveControl& c = cams_.cam(ctrl);
    const bool recording = c.PlayState() == 2;
    const bool motionRules =
        recording && (CamLong(row, MotionDetectMode) & 2) == 2 && CamLong(row, CtrlEnable) == 1;
    const bool startedByMotion = recording && CamLong(row, AVIStartMode) == kStartMotion;
    const std::string nowText = rt::DateText(rt::Now()).toStdString();

    // A motion recording ends 30 s after the last motion, also when its
    // camera has left the motion rules since it began.
    if (startedByMotion) {
        const long long quiet =
            rt::DateDiff(rt::Interval::Second, RecordDate(CamProp(row, LastMotionTime)), rt::Now());
        if (quiet > kMotionHoldSeconds) {
            commands_.CmdCameraCaptureVideoStop(static_cast<std::int16_t>(row));
            CamProp(row, LastMotionTime) = CamValue(nowText);
        }
    }
    if (motionRules && startedByMotion) {
        for (int output : {1, 2}) {
            TriggerOutput t = TriggerOf(row, output);
            if (t.enable() == 1)
                PulseStep(t, c, NewCycleDue(ctrl, output));
            else
                NewCycleDue(ctrl, output) = false;
        }
        return;
    }
    // A cycle that ended at the last tick does not begin after the recording.
    NewCycleDue(ctrl, 1) = false;
    NewCycleDue(ctrl, 2) = false;
    if (!startedByMotion)
        CamProp(row, LastMotionTime) = CamValue(nowText);
    if (motionRules)
        return;
    // After the recording: an output goes off once its on-time has passed.
    for (int output : {1, 2}) {
        TriggerOutput t = TriggerOf(row, output);
        if (!t.switchTime.empty() && SecondsSinceSwitch(t, rt::Now()) > t.onTime()) {
            t.armed = -1;
            if (c.TriggerOutput(output) == 1)
                c.SetTriggerOutput(output, 0);
        }
    }
}

bool& MotionTimer::NewCycleDue(std::int32_t ctrl, int output)
{
    return newCycleDue_.at(static_cast<std::size_t>(ctrl)).at(output == 1 ? 0 : 1);
}

void MotionTimer::PulseStep(TriggerOutput& t, ILiveControl& c, bool& newCycleDue)
{
    if (newCycleDue) {
        newCycleDue = false;
        t.switchTime = rt::DateText(rt::Now()).toStdString();
    }
    switch (PhaseNow(t, rt::Now())) {
    case TriggerPhase::On:
        if (c.TriggerOutput(t.output) == 0 && t.armed != 0)
            c.SetTriggerOutput(t.output, 1);
        break;
    case TriggerPhase::Off:
        t.armed = -1;
        if (c.TriggerOutput(t.output) == 1)
            c.SetTriggerOutput(t.output, 0);
        break;
    case TriggerPhase::CycleOver:
        // The next cycle begins at the next tick, half a second on. Nothing
        // waits for it here: the tick runs on the thread of the windows, and
        // an interval of 0 ends a cycle at nearly every tick.
        newCycleDue = true;
        break;
    }
}

}  // namespace kestrum::recording
