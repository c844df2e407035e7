/*
 * Holds the pure rules behind the view's tool commands: a table lookup from key to command, two
 * quarter-turn steps and a bit choice for motion actions.
 */
#include "app/cameraview/ViewCommandRules.h"

#include <array>
#include <utility>

namespace kestrum::cameraview {

namespace {

// The size must match the rows: a larger one would add pairs with an empty name, and an empty key
// would then match ViewList.
constexpr std::array<std::pair<std::string_view, ViewTool>, 18> kViewTools {{
    {"ID_ViewList", ViewTool::ViewList},
    {"ID_View1Camera", ViewTool::View1Camera},
    {"ID_View4Cameras", ViewTool::View4Cameras},
    {"ID_View9Cameras", ViewTool::View9Cameras},
    {"ID_View16Cameras", ViewTool::View16Cameras},
    {"ID_CameraEnable", ViewTool::CameraEnable},
    {"ID_CameraCaptureFrameSingleFrame", ViewTool::CameraCaptureFrameSingleFrame},
    {"ID_CameraCaptureVideoStart", ViewTool::CameraCaptureVideoStart},
    {"ID_CameraCaptureVideoPause", ViewTool::CameraCaptureVideoPause},
    {"ID_CameraCaptureVideoStop", ViewTool::CameraCaptureVideoStop},
    {"ID_NextPage", ViewTool::NextPage},
    {"ID_PreviousPage", ViewTool::PreviousPage},
    {"ID_Mirror", ViewTool::Mirror},
    {"ID_CW", ViewTool::CW},
    {"ID_CCW", ViewTool::CCW},
    {"ID_EnableMotion", ViewTool::EnableMotion},
    {"ID_Trigger1OFF", ViewTool::Trigger1OFF},
    {"ID_Trigger2OFF", ViewTool::Trigger2OFF},
}};

}  // namespace

std::optional<ViewTool> ViewToolOf(std::string_view key)
{
    for (const auto& [name, tool] : kViewTools)
        if (name == key)
            return tool;
    return std::nullopt;
}

std::int32_t RotateClockwise(std::int32_t rotation)
{
    // Angles below 90 restart from 360: 45 gives 270, while 180 gives 90.
    std::int64_t r = rotation;
    if (r < 90)
        r = 360;
    return static_cast<std::int32_t>(r - 90);
}

std::int32_t RotateCounterClockwise(std::int32_t rotation)
{
    // The sum is made in 64 bits so that a very large angle cannot overflow; 180 gives 270 and 300
    // gives 0.
    const std::int64_t r = static_cast<std::int64_t>(rotation) + 90;
    return r > 359 ? 0 : static_cast<std::int32_t>(r);
}

std::int32_t MotionActionsFor(std::int32_t useMotionDetect, std::int32_t motionDetectMode)
{
    // Any value other than 1 counts as off: mode 7 then gives 4, and mode 3 gives 0.
    return useMotionDetect == 1 ? motionDetectMode : (motionDetectMode & 4);
}

}  // namespace kestrum::cameraview
