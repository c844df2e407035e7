#pragma once
// The recording timer's once-a-second pass over the cameras: splits running
// files by size or time, stops and starts scheduled recordings, and reports a
// start that could not prepare its file.
//
// The boxes of a tick open after every camera has had its turn, and ticks
// that come while a box waits do their work as well (a box already open is
// not opened again).
//
// A camera whose step fails (a value that cannot be read, an unreadable
// schedule date, a split size that does not fit) is handled alone: its
// recording is stopped and the failure shown once per camera and failure;
// the other cameras go on recording.

#include "app/recording/RecordingFiles.h"
#include "app/recording/RecordingPorts.h"
#include "platform/com/ComTypes.h"
#include "platform/runtime/RuntimeError.h"

#include <cstdint>
#include <map>
#include <set>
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
    void StartStep(int row, ILiveControl& c, DATE tickTime);
    void ReportOnce(int row, const std::string& key, const std::string& text,
        const std::string& title, int buttons);
    void StopAfterFailure(int row);

    ILiveControls& cams_;
    IMainWindowSurface& main_;
    ICameraViewNotices& view_;
    RecordingFiles& files_;
    // Cameras whose step a tick is in, and the boxes of ticks that wait for
    // an answer.
    std::set<int> busyRows_;
    std::set<std::string> openBoxes_;
    // The failure last shown for a camera, until its step succeeds again.
    std::map<int, std::string> shown_;
};

}  // namespace kestrum::recording
