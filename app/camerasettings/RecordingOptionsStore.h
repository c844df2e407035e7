#pragma once
// SaveRecordingOptions: the property dialog's Recording tab into the edited
// camera's record, and the date stamp, data-rate limit and motion actions
// onto its live control at once. The first step that fails ends it and its
// error reaches the caller.

#include "app/camerasettings/PropertyControls.h"

#include <cstdint>

namespace kestrum::camerasettings {

// The motion actions the live control gets for a camera: every action in
// motion mode with motion detection on, only dynamic recording with it off,
// none in the other modes.
std::int32_t MotionActionsFor(
    std::int32_t recordingActionMode, std::int32_t useMotionDetect, std::int32_t motionDetectMode);

class RecordingOptionsStore {
public:
    explicit RecordingOptionsStore(PropertyControls& dialog) : dialog_(dialog) { }

    void SaveRecordingOptions();

private:
    PropertyControls& dialog_;
};

}  // namespace kestrum::camerasettings
