/*
 * Maps camera rows to pages and to the cells of an n by n grid, and works out where each control
 * goes. Input runs in row order while the result is indexed by control index, with ctrlIndex
 * translating between them. CameraPaging only changes the page number, so its caller has to
 * rearrange afterwards.
 */
#include "app/cameraview/CameraLayout.h"

#include "platform/runtime/Conversions.h"

#include <cmath>

namespace kestrum::cameraview {

int GridSize(std::int32_t mode)
{
    switch (mode) {
    case ViewOne:
        return 1;
    case ViewFour:
        return 2;
    case ViewNine:
        return 3;
    case ViewSixteen:
        return 4;
    default:
        return 0;
    }
}

int PageCount(std::int32_t mode, int numOfCamera)
{
    if (mode == ViewOne)
        return numOfCamera;
    const int n = GridSize(mode);
    if (n == 0)
        return 0;
    const int perPage = n * n;
    // Rounds up for a partly filled page: 10 cameras in the nine view give 1 full page and 1 left
    // over, so 2.
    return numOfCamera / perPage + (numOfCamera % perPage != 0 ? 1 : 0);
}

std::int16_t PageOfRow(std::int32_t mode, int row, std::int16_t currentPage)
{
    switch (mode) {
    case ViewOne:
        return static_cast<std::int16_t>(row);
    case ViewFour:
        return static_cast<std::int16_t>(row / 4);
    case ViewNine:
        return static_cast<std::int16_t>(row / 9);
    case ViewSixteen:
        return 0;
    default:
        return currentPage;
    }
}

std::int32_t RoundHalfEven(double value)
{
    return rt::CLng(value);
}

std::optional<Arrangement> ArrangeCameras(std::int32_t mode, std::int16_t page, int numOfCamera,
    const std::array<int, kCameraSlots>& ctrlIndex, ClientArea area)
{
    if (numOfCamera <= 0)
        return std::nullopt;
    const int n = GridSize(mode);
    int firstRow = 0;
    int perPage = 0;
    switch (mode) {
    case ViewOne:
        firstRow = page;
        perPage = 1;
        break;
    case ViewFour:
        firstRow = 4 * page;
        perPage = 4;
        break;
    case ViewNine:
        firstRow = 9 * page;
        perPage = 9;
        break;
    case ViewSixteen:
        firstRow = 0;
        perPage = 16;
        break;
    default:
        break;
    }
    // Nine cameras in the nine view fill page 0; page 1 would start at row 9, past the last row 8,
    // and yields nothing.
    if (mode != ViewSixteen && firstRow > numOfCamera - 1)
        return std::nullopt;

    Arrangement out;
    for (int k = 0; k < kCameraSlots; ++k) {
        // Each control starts at the bottom right corner, just outside the area; those the page
        // shows are moved in below.
        out.cmdCam[k] = ButtonPlacement {area.W, area.H, kCameraButtonSize, kCameraButtonSize, {}};
        out.cam[k] = CameraPlacement {area.W, area.H, {}, {}, {}, {}};
    }
    // An unknown mode leaves every control outside, and n = 0 never reaches the divisions below.
    if (n == 0)
        return out;

    // A negative page never reaches a row: it starts "before" the table and
    // the rows it names do not exist.
    const double w = area.W / n;
    const double h = area.H / n;
    // Six cameras in the four view, page 1, give rows 4 to 5, as the cameras end before the page
    // does. The slot limit keeps ctrlIndex from being read past its end.
    const int lastRow = std::min(firstRow + perPage - 1, std::min(numOfCamera, kCameraSlots) - 1);
    for (int i = std::max(firstRow, 0); i <= lastRow; ++i) {
        const int j = (mode == ViewOne) ? 0 : i - firstRow;
        const int column = j % n;
        const int line = j / n;
        const int k = ctrlIndex[static_cast<std::size_t>(i)];
        if (k < 0 || k >= kCameraSlots)
            continue;
        ButtonPlacement& button = out.cmdCam[static_cast<std::size_t>(k)];
        button.Left = column * w;
        button.Top = line * h;
        button.Caption = std::to_string(i);
        CameraPlacement& cam = out.cam[static_cast<std::size_t>(k)];
        cam.Left = column * w;
        cam.Top = line * h;
        cam.Width = w;
        cam.Height = h;
        cam.ViewWidth = RoundHalfEven(w);
        cam.ViewHeight = RoundHalfEven(h);
    }
    return out;
}

bool CameraPaging::NextPage(int numOfCamera)
{
    // With no cameras the last page works out as -1, so page 0 stays.
    if (Page < PageCount(ViewMode, numOfCamera) - 1) {
        ++Page;
        return true;
    }
    return false;
}

bool CameraPaging::PreviousPage()
{
    if (Page > 0) {
        --Page;
        return true;
    }
    return false;
}

int CameraPaging::ActivatePage(int activeCamera, int numOfCamera)
{
    if (activeCamera > numOfCamera - 1 || activeCamera < 0)
        activeCamera = 0;
    Page = PageOfRow(ViewMode, activeCamera, Page);
    return activeCamera;
}

}  // namespace kestrum::cameraview
