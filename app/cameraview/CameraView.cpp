#include "app/cameraview/CameraView.h"

#include "app/program/CamAccess.h"
#include "app/program/MainWindow.h"

namespace kestrum::cameraview {

CameraView::CameraView(CameraViewScene& scene) : scene_(scene)
{
}

void CameraView::ArrangeCameras(std::int32_t mode, std::int16_t page)
{
    const int count = NumOfCamera;
    std::array<int, kCameraSlots> ctrlIndex {};
    for (int row = 0; row < kCameraSlots; ++row)
        ctrlIndex[static_cast<std::size_t>(row)] = row < count ? CtrlOfRow(row) : row;
    if (const auto arrangement =
            kestrum::cameraview::ArrangeCameras(mode, page, count, ctrlIndex, scene_.Area()))
        scene_.Apply(*arrangement);
}

void CameraView::NextPage()
{
    if (paging_.NextPage(NumOfCamera))
        ArrangeCameras(paging_.ViewMode, paging_.Page);
}

void CameraView::PreviousPage()
{
    if (paging_.PreviousPage())
        ArrangeCameras(paging_.ViewMode, paging_.Page);
}

void CameraView::Form_Resize()
{
    ArrangeCameras(paging_.ViewMode, paging_.Page);
}

void CameraView::Form_Activate()
{
    const int count = NumOfCamera;
    const int active = paging_.ActivatePage(ActiveCamera, count);
    ActiveCamera = static_cast<std::int16_t>(active);
    // With no camera configured there is no button to colour or focus.
    const int k = count > 0 ? CtrlOfRow(active) : -1;
    if (k >= 0 && k < kCameraSlots)
        scene_.ColourButtonGreen(k);
    ArrangeCameras(paging_.ViewMode, paging_.Page);
    if (k >= 0 && k < kCameraSlots)
        scene_.FocusButton(k);
}

void CameraView::ShowMode(std::int32_t mode, const char* toolKey)
{
    paging_.ViewMode = mode;
    paging_.Page = 0;
    ArrangeCameras(paging_.ViewMode, paging_.Page);
    scene_.SetToolChecked(toolKey, 1);
}

bool CameraView::tbr_ToolClick(const std::string& key)
{
    if (CommandBusy)
        return true;
    MainWindow().SetStatusNotice({});
    if (key == "ID_ViewList") {
        scene_.HideView();
        MainWindow().ShowWindow();
        MainWindow().SetToolChecked("ID_ViewList", 1);
    } else if (key == "ID_View1Camera") {
        paging_.ViewMode = ViewOne;
        int active = ActiveCamera;
        if (active > 15 || active < 0) {
            active = 0;
            ActiveCamera = 0;
        }
        paging_.Page = static_cast<std::int16_t>(active);
        ArrangeCameras(paging_.ViewMode, paging_.Page);
        scene_.SetToolChecked("ID_View1Camera", 1);
    } else if (key == "ID_View4Cameras") {
        ShowMode(ViewFour, "ID_View4Cameras");
    } else if (key == "ID_View9Cameras") {
        ShowMode(ViewNine, "ID_View9Cameras");
    } else if (key == "ID_View16Cameras") {
        ShowMode(ViewSixteen, "ID_View16Cameras");
    } else if (key == "ID_NextPage") {
        NextPage();
    } else if (key == "ID_PreviousPage") {
        PreviousPage();
    } else {
        return false;
    }
    return true;
}

}  // namespace kestrum::cameraview
