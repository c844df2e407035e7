#pragma once
// The enabled and checked states of the camera view's tools for the active
// camera, as tables: what selecting a camera sets, and what switching it on
// or off and starting or stopping its recording from the view set.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrum::cameraview {

// One tool's new state; an empty part stays as it is.
struct ToolChange {
    std::string key;
    std::optional<bool> enabled;
    std::optional<int> checked;  // 1 checked, 0 not

    bool operator==(const ToolChange&) const = default;
};

// What the active camera's live control reports, read only for an enabled
// camera.
struct LiveToolInputs {
    bool recording = false;  // IsRecording
    std::int32_t mirror = 0;
    std::int32_t trigger1Output = 0;
    std::int32_t trigger2Output = 0;
};

// The tool states of a selected camera, in the order they are set: the
// motion tool's check from UseMotionDetect, then the camera tools by
// CtrlEnable (0 disabled, 1 enabled, 2 broken; any other value changes no
// camera tool). live is used only for CtrlEnable 1.
std::vector<ToolChange> SelectionToolStates(std::int32_t ctrlEnable, std::int32_t useMotionDetect,
    std::int32_t recordingActionMode, const LiveToolInputs& live);

// After the camera was switched on from the view (also when it was on).
std::vector<ToolChange> SwitchedOnToolStates();
// After it was switched off, and for a broken camera.
std::vector<ToolChange> CaptureToolsOff();
// After a recording started or stopped from the view.
std::vector<ToolChange> RecordingStartedToolStates();
std::vector<ToolChange> RecordingStoppedToolStates();

}  // namespace kestrum::cameraview
