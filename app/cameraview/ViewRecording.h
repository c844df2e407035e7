#pragma once
// Recording and snapshot of the active camera from the camera view: the
// start, stop and single-frame tools and the procedures behind them. The
// recording file itself is prepared by the recording engine.

#include "app/cameraview/ViewContext.h"

namespace kestrum::cameraview {

// The pause after the view starts or stops a recording, before the tools
// change.
inline constexpr int kWaitAfterViewRecordingMs = 100;

// The alert-picture file of camera row `row` in the program folder:
// "Email", the row with a place for its sign (a blank before a number that
// is not negative) and ".jpg".
std::string AlertPictureFile(const std::string& programFolder, int row);

class ViewRecording {
public:
    explicit ViewRecording(ViewContext& context) : v_(context) { }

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
    int Active() const { return v_.globals.ActiveCamera(); }
    void CameraNotices(int row, CamControl& c);
    void ConnectionPrelude(int row);
    void CaptureFrameOf(int row);

    ViewContext& v_;
    bool m_bStartSucceeded = false;
    std::int32_t lastPlayState_ = 0;
};

}  // namespace kestrum::cameraview
