#pragma once
// The recording timer's once-a-second pass over the cameras: splits running
// files by size or time, stops and starts scheduled recordings, and reports a
// start that could not prepare its file.
//
// A tick never opens a box itself: its boxes wait until the tick has
// returned to the event loop and open from there (WaitingBoxes, shared with
// every other start of a recording), so the next second's tick runs while
// one waits for its answer (Qt does not fire a timer again while its own
// handler runs).
//
// A camera whose step fails (a value that cannot be read, an unreadable
// schedule date, a split size that does not fit) is handled alone: its
// recording is stopped and the failure shown once per camera and failure;
// the other cameras go on recording.

#include "app/recording/RecordingFiles.h"
#include "app/recording/RecordingPorts.h"
#include "platform/com/ComTypes.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/ui/MsgBox.h"

#include <cstdint>
#include <map>
#include <string>

namespace kestrum::recording {

class RecordingTimer {
public:
    RecordingTimer(ILiveControls& cams, IMainWindowSurface& main, ICameraViewNotices& view,
        RecordingFiles& files)
        : cams_(cams), main_(main), view_(view), files_(files)
    {
    }

    void tmrRecording_Timer();

    // The waits of a tick (after a split stop, a schedule stop and a start).
    static constexpr int kWaitAfterSplitStopMs = 500;
    static constexpr int kWaitAfterScheduleStopMs = 200;
    static constexpr int kWaitAfterStartMs = 100;

private:
    // False when it reported a control index of the wrong type.
    bool CameraStep(int row, DATE tickTime);
    bool SplitDue(int row, ILiveControl& c);
    // True when the schedule recording of a camera that does not record
    // ended by itself and may be started again at this tick.
    bool RestartDue(int row, DATE tickTime);
    void StartStep(int row, ILiveControl& c, DATE tickTime);
    void ConnectForSchedule(int row, ILiveControl& c);
    void ReportOnce(int row, const std::string& key, const std::string& text,
        const std::string& title, int buttons);
    void StopAfterFailure(int row);

    ILiveControls& cams_;
    IMainWindowSurface& main_;
    ICameraViewNotices& view_;
    RecordingFiles& files_;
    // The failure last shown for a camera, until its step succeeds again.
    std::map<int, std::string> shown_;
    // Per camera, the restarts of the schedule recordings of its current
    // start window that ended by themselves; none after the tick stopped
    // the recording for a failure of the camera's step.
    struct Restart {
        DATE notBefore = 0;
        int waitSeconds = 1;
        bool stoppedAfterFailure = false;
    };
    std::map<int, Restart> restarts_;
};

}  // namespace kestrum::recording
