#pragma once
// Recording and snapshot of the active camera from the camera view: the
// start, stop and single-frame tools and the procedures behind them. The
// recording file itself is prepared by the recording engine.

#include <cstdint>
#include <functional>

#include "app/cameraview/CameraViewScene.h"

namespace kestrum::cameraview {

// The pause after the view starts or stops a recording, before the tools
// change.
inline constexpr int kWaitAfterViewRecordingMs = 100;

// Prepares the recording file of a camera row for a recording of the given
// start mode and gives its path to the camera's live control; false when
// no recording may start.
using PrepareRecordingFileFn =
    std::function<bool(std::int16_t row, std::int32_t& failCode, std::int32_t startMode)>;

class ViewRecording {
public:
    ViewRecording(CameraViewScene& scene, PrepareRecordingFileFn prepare)
        : scene_(scene), prepare_(std::move(prepare))
    {
    }

    // The tools (the dispatcher has checked the active camera's range).
    void CaptureVideoStartTool();
    void CaptureVideoStopTool();

    void StartRecording();
    void StopRecording();
    void CaptureSingleFrame();

    bool StartSucceeded() const { return m_bStartSucceeded; }
    // The PlayState last read.
    std::int32_t LastPlayState() const { return lastPlayState_; }

private:
    void ConnectionPrelude(int row);
    void CaptureFrameOf(int row);

    CameraViewScene& scene_;
    PrepareRecordingFileFn prepare_;
    bool m_bStartSucceeded = false;
    std::int32_t lastPlayState_ = 0;
};

}  // namespace kestrum::cameraview
