#pragma once
// Placement of the camera view's pictures and camera buttons, and the page
// arithmetic behind it. Pure: the window applies what ArrangeCameras
// returns to its controls.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kestrum::cameraview {

inline constexpr int kCameraSlots = 16;
inline constexpr int kCameraButtonSize = 23;

// ViewMode: cameras per page.
enum : std::int32_t { ViewOne = 0, ViewFour = 1, ViewNine = 2, ViewSixteen = 3 };

struct ButtonPlacement {
    double Left = 0;
    double Top = 0;
    int Width = kCameraButtonSize;
    int Height = kCameraButtonSize;
    std::optional<std::string> Caption;  // kept as it was when empty
};

struct CameraPlacement {
    double Left = 0;
    double Top = 0;
    // Off-page controls keep their size, so these stay empty for them.
    std::optional<double> Width;
    std::optional<double> Height;
    std::optional<std::int32_t> ViewWidth;
    std::optional<std::int32_t> ViewHeight;
};

// Indexed by control index k (cmdCam(k), cam(k)), not by camera row.
struct Arrangement {
    std::array<ButtonPlacement, kCameraSlots> cmdCam;
    std::array<CameraPlacement, kCameraSlots> cam;
};

struct ClientArea {
    double W = 0;
    double H = 0;
};

// Grid side n of a mode (n x n cells); 0 for an unknown mode.
int GridSize(std::int32_t mode);

// Pages needed for numOfCamera cameras in mode.
int PageCount(std::int32_t mode, int numOfCamera);

// Page that shows camera row; currentPage for an unknown mode.
std::int16_t PageOfRow(std::int32_t mode, int row, std::int16_t currentPage);

// Halves go to the even neighbour, as the control's whole-pixel view size
// expects.
std::int32_t RoundHalfEven(double value);

// ctrlIndex[row] is the CtrlIndex of camera row `row` (0..15).
// Empty when nothing may move: no camera, or a page that starts beyond the
// last camera (the previous arrangement then stays on the screen).
std::optional<Arrangement> ArrangeCameras(std::int32_t mode, std::int16_t page, int numOfCamera,
    const std::array<int, kCameraSlots>& ctrlIndex, ClientArea area);

// ViewMode and Page of the view with their page commands.
class CameraPaging {
public:
    std::int32_t ViewMode = 0;
    std::int16_t Page = 0;

    // Each returns true when Page changed (the caller then rearranges).
    bool NextPage(int numOfCamera);
    bool PreviousPage();

    // The Activate choice: an ActiveCamera outside the table becomes 0 and
    // Page becomes that camera's page. Returns the (possibly corrected)
    // ActiveCamera.
    int ActivatePage(int activeCamera, int numOfCamera);
};

}  // namespace kestrum::cameraview
