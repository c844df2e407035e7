/*
 * Builds lists of tool changes as plain data and touches no toolbar itself. SelectionToolStates
 * works out the full set for a newly selected camera from its table values and live inputs, while
 * the four short functions return fixed lists of the few tools that a switch or a recording
 * alters.
 */
#include "app/cameraview/ViewToolStates.h"

namespace kestrum::cameraview {

namespace {

ToolChange Enabled(const char* key, bool on)
{
    return ToolChange {key, on, std::nullopt};
}

ToolChange Checked(const char* key, bool on)
{
    return ToolChange {key, std::nullopt, on ? 1 : 0};
}

// A camera that is off or broken: every camera tool disabled, the enable
// tool unchecked (and enabled only for a camera that can be switched on).
std::vector<ToolChange> InactiveCameraTools(bool canSwitchOn)
{
    return {
        ToolChange {"ID_CameraEnable", canSwitchOn, 0},
        Enabled("ID_CameraCaptureFrameSingleFrame", false),
        Enabled("ID_CameraCaptureVideoStart", false),
        Enabled("ID_CameraCaptureVideoPause", false),
        Enabled("ID_CameraCaptureVideoStop", false),
        ToolChange {"ID_Mirror", false, 0},
        Enabled("ID_CW", false),
        Enabled("ID_CCW", false),
        Enabled("ID_EnableMotion", false),
    };
}

}  // namespace

std::vector<ToolChange> SelectionToolStates(std::int32_t ctrlEnable, std::int32_t useMotionDetect,
    std::int32_t recordingActionMode, const LiveToolInputs& live)
{
    // The motion tool's check comes first and for every ctrlEnable value, since it rests on
    // useMotionDetect alone.
    std::vector<ToolChange> out {Checked("ID_EnableMotion", useMotionDetect == 1)};
    std::vector<ToolChange> tools;
    switch (ctrlEnable) {
    case 2:
        tools = InactiveCameraTools(false);
        break;
    case 0:
        tools = InactiveCameraTools(true);
        break;
    case 1: {
        const bool rec = live.recording;
        // With live.recording true, the stop tool is enabled and start, ID_CameraEnable, ID_CW and
        // ID_CCW are disabled; with false it is the reverse. ID_CameraEnable and ID_Mirror come
        // twice, once for the check and once for the enabled state; neither entry undoes the
        // other, because the part it lacks is empty.
        tools = {
            Checked("ID_CameraEnable", true),
            Enabled("ID_CameraCaptureFrameSingleFrame", true),
            Enabled("ID_CameraCaptureVideoPause", true),
            Enabled("ID_EnableMotion", recordingActionMode == 2),
            Enabled("ID_Trigger1OFF", live.trigger1Output != 0),
            Enabled("ID_Trigger2OFF", live.trigger2Output != 0),
            Enabled("ID_CameraCaptureVideoStart", !rec),
            Enabled("ID_CameraCaptureVideoStop", rec),
            Enabled("ID_CameraEnable", !rec),
            Checked("ID_Mirror", live.mirror != 0),
            Enabled("ID_Mirror", true),
            Enabled("ID_CW", !rec),
            Enabled("ID_CCW", !rec),
        };
        break;
    }
    default:
        break;
    }
    // For an unlisted ctrlEnable, tools is still empty and the result is the motion check alone.
    out.insert(out.end(), tools.begin(), tools.end());
    return out;
}

std::vector<ToolChange> SwitchedOnToolStates()
{
    return {
        Enabled("ID_CameraCaptureFrameSingleFrame", true),
        Enabled("ID_CameraCaptureVideoStart", true),
        Enabled("ID_CameraCaptureVideoStop", false),
    };
}

std::vector<ToolChange> CaptureToolsOff()
{
    return {
        Enabled("ID_CameraCaptureFrameSingleFrame", false),
        Enabled("ID_CameraCaptureVideoStart", false),
        Enabled("ID_CameraCaptureVideoStop", false),
    };
}

std::vector<ToolChange> RecordingStartedToolStates()
{
    // The enable tool is locked while the recording runs. RecordingStoppedToolStates names the
    // same three keys with each value turned round, so a key added to one belongs in the other
    // too.
    return {
        Enabled("ID_CameraEnable", false),
        Enabled("ID_CameraCaptureVideoStart", false),
        Enabled("ID_CameraCaptureVideoStop", true),
    };
}

std::vector<ToolChange> RecordingStoppedToolStates()
{
    return {
        Enabled("ID_CameraEnable", true),
        Enabled("ID_CameraCaptureVideoStop", false),
        Enabled("ID_CameraCaptureVideoStart", true),
    };
}

}  // namespace kestrum::cameraview
