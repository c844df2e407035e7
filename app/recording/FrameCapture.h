#pragma once
// Saving the current picture of a camera as a JPEG file, in two halves: the
// command asks the live control for a frame in a temporary file; when the
// control has written it (WM_USER+2), HandleCapture asks where to save it,
// copies it there and removes the temporary file. A copy that fails is told
// to the operator, who may choose another place.

#include "app/recording/RecordingPorts.h"

#include <cstdint>

namespace kestrum::recording {

class FrameCapture {
public:
    FrameCapture(ILiveControls& cams, ISaveCaptureDialog& dialog) : cams_(cams), dialog_(dialog) { }

    void CmdCameraCaptureFrameSingleFrame(std::int16_t index);
    // Raises the run-time error of a clean-up that failed.
    void HandleCapture(std::int32_t iIndex);

private:
    ILiveControls& cams_;
    ISaveCaptureDialog& dialog_;
};

}  // namespace kestrum::recording
