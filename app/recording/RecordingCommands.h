#pragma once
// Starting and stopping the recording of one camera, as the main window's
// commands, the motion notice and the motion timer do it. Every step is
// guarded: a step that fails is passed over and the next one runs.

#include "app/recording/RecordingFiles.h"
#include "app/recording/RecordingPorts.h"

#include <cstdint>
#include <string>

namespace kestrum::recording {

// CamListIcon
inline constexpr int kIconDisabled = 0;
inline constexpr int kIconEnabled = 1;
inline constexpr int kIconBroken = 2;
inline constexpr int kIconRecording = 3;

class RecordingCommands {
public:
    RecordingCommands(ILiveControls& cams, IMainWindowSurface& main, RecordingFiles& files)
        : cams_(cams), main_(main), files_(files)
    {
    }

    // Connects an idle camera, prepares its file and starts recording with
    // start mode lStartMode (a motion start also drives the trigger
    // outputs). The outcome is m_Succeed; a camera already recording leaves
    // it as it was.
    void CmdCameraCaptureVideoStart(std::int16_t ClickIndex, std::int32_t lStartMode);
    void CmdCameraCaptureVideoStop(std::int16_t index);

    // The result of the last start's preparation.
    bool m_Succeed = false;
    // The PlayState the last command read.
    std::int32_t LastPlayState = 0;

private:
    ILiveControls& cams_;
    IMainWindowSurface& main_;
    RecordingFiles& files_;
};

}  // namespace kestrum::recording
