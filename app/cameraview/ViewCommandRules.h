#pragma once
// The rules of the camera view's commands that need no camera: which
// command a tool key names, the rotation steps and the motion actions that
// switching motion detection sends.

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrum::cameraview {

enum class ViewTool {
    ViewList,
    View1Camera,
    View4Cameras,
    View9Cameras,
    View16Cameras,
    CameraEnable,
    CameraCaptureFrameSingleFrame,
    CameraCaptureVideoStart,
    CameraCaptureVideoPause,
    CameraCaptureVideoStop,
    NextPage,
    PreviousPage,
    Mirror,
    CW,
    CCW,
    EnableMotion,
    Trigger1OFF,
    Trigger2OFF,
};

// The command of a tool key, compared exactly (case counts); empty for any
// other key.
std::optional<ViewTool> ViewToolOf(std::string_view key);

// One quarter turn clockwise: 0 gives 270, 270 gives 180; any angle below 90
// (a control may report an odd one) counts from 360.
std::int32_t RotateClockwise(std::int32_t rotation);
// One quarter turn counter-clockwise: 270 gives 0; a result above 359
// becomes 0.
std::int32_t RotateCounterClockwise(std::int32_t rotation);

// The motion actions of a camera whose motion detection was switched on
// (1) or off (0): all of its motion mode, or only its dynamic-recording bit.
std::int32_t MotionActionsFor(std::int32_t useMotionDetect, std::int32_t motionDetectMode);

}  // namespace kestrum::cameraview
