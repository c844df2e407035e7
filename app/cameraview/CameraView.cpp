#include "app/cameraview/CameraView.h"

#include "app/cameraview/ViewCommandRules.h"

namespace kestrum::cameraview {

CameraView::CameraView(ViewContext context)
    : v_(std::move(context)), commands_(v_), recording_(v_), notices_(v_)
{
}

void CameraView::ArrangeCameras(std::int32_t mode, std::int16_t page)
{
    const int count = v_.table.NumOfCamera();
    std::array<int, kCameraSlots> ctrlIndex {};
    for (int row = 0; row < kCameraSlots; ++row)
        ctrlIndex[static_cast<std::size_t>(row)] = row < count ? v_.table.CtrlIndex(row) : row;
    if (const auto arrangement =
            kestrum::cameraview::ArrangeCameras(mode, page, count, ctrlIndex, v_.scene.Area()))
        v_.scene.Apply(*arrangement);
}

void CameraView::NextPage()
{
    if (paging_.NextPage(v_.table.NumOfCamera()))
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
    const int count = v_.table.NumOfCamera();
    const int active = paging_.ActivatePage(v_.globals.ActiveCamera(), count);
    v_.globals.SetActiveCamera(active);
    // With no camera configured there is no button to colour or focus.
    const int k = count > 0 ? v_.table.CtrlIndex(active) : -1;
    if (k >= 0 && k < kCameraSlots)
        v_.scene.ColourButtonGreen(k);
    ArrangeCameras(paging_.ViewMode, paging_.Page);
    if (k >= 0 && k < kCameraSlots)
        v_.scene.FocusButton(k);
}

void CameraView::cmdCam_Click(int index)
{
    if (v_.languageConfig() == "kovra")
        ShowSingleCamera(index);
    else
        SelectCamera(index);
}

void CameraView::cmdCam_MouseUp(int index, int button)
{
    if (v_.languageConfig() != "kovra" || button != 2)
        return;
    v_.scene.FocusButton(index);
    SelectCamera(index);
}

void CameraView::FindCamera(int index)
{
    const int count = v_.table.NumOfCamera();
    for (int row = 0; row < count; ++row) {
        if (v_.table.CtrlIndex(row) == index) {
            v_.globals.SetActiveCamera(row);
            v_.globals.SelectListRow(row);
            return;
        }
    }
}

bool CameraView::ActiveInRange() const
{
    const int a = v_.globals.ActiveCamera();
    return a >= 0 && a < v_.table.NumOfCamera();
}

void CameraView::SetCameraToolStates()
{
    // The tools follow a configured camera only; with none they stay.
    if (!ActiveInRange())
        return;
    const int a = v_.globals.ActiveCamera();
    const std::int32_t state = v_.Long(a, "CtrlEnable");
    LiveToolInputs live;
    if (state == 1) {
        CamControl& c = v_.Live(a);
        live.trigger1Output = c.Trigger1Output();
        live.trigger2Output = c.Trigger2Output();
        live.recording = c.IsRecording();
        live.mirror = c.Mirror();
    }
    v_.ApplyTools(SelectionToolStates(
        state, v_.Long(a, "UseMotionDetect"), v_.Long(a, "RecordingActionMode"), live));
    toolsFor_ = std::make_pair(a, live.recording);
}

void CameraView::SelectCamera(int index)
{
    FindCamera(index);
    v_.scene.ColourButtonGreen(index);
    SetCameraToolStates();
    v_.scene.PopupMenu("ID_CameraFullScreen");
}

void CameraView::ShowSingleCamera(int index)
{
    FindCamera(index);
    paging_.ViewMode = ViewOne;
    paging_.Page = static_cast<std::int16_t>(v_.globals.ActiveCamera());
    ArrangeCameras(ViewOne, paging_.Page);
    v_.scene.SetToolChecked("ID_View1Camera", 1);
}

void CameraView::FollowRecording()
{
    if (!toolsFor_ || !ActiveInRange())
        return;
    const int a = v_.globals.ActiveCamera();
    if (toolsFor_->first != a || v_.Long(a, "CtrlEnable") != 1)
        return;
    if (v_.Live(a).IsRecording() != toolsFor_->second)
        SetCameraToolStates();
}

void CameraView::ShowMode(std::int32_t mode, const char* toolKey)
{
    paging_.ViewMode = mode;
    paging_.Page = 0;
    ArrangeCameras(paging_.ViewMode, paging_.Page);
    v_.scene.SetToolChecked(toolKey, 1);
}

void CameraView::tbr_ToolClick(const std::string& key)
{
    if (v_.globals.CommandBusy())
        return;
    v_.globals.ClearStatusNotice();
    const auto tool = ViewToolOf(key);
    if (!tool)
        return;
    const int active = v_.globals.ActiveCamera();
    const bool activeSlot = active >= 0 && active <= 15;
    switch (*tool) {
    case ViewTool::ViewList:
        v_.scene.HideView();
        v_.globals.ShowMainWindowList();
        break;
    case ViewTool::View1Camera:
        paging_.ViewMode = ViewOne;
        if (!activeSlot)
            v_.globals.SetActiveCamera(0);
        paging_.Page = static_cast<std::int16_t>(v_.globals.ActiveCamera());
        ArrangeCameras(paging_.ViewMode, paging_.Page);
        v_.scene.SetToolChecked("ID_View1Camera", 1);
        break;
    case ViewTool::View4Cameras:
        ShowMode(ViewFour, "ID_View4Cameras");
        break;
    case ViewTool::View9Cameras:
        ShowMode(ViewNine, "ID_View9Cameras");
        break;
    case ViewTool::View16Cameras:
        ShowMode(ViewSixteen, "ID_View16Cameras");
        break;
    case ViewTool::CameraEnable:
        commands_.CameraEnable();
        break;
    case ViewTool::CameraCaptureFrameSingleFrame:
        if (activeSlot && v_.Long(active, "CtrlEnable") == 1)
            recording_.CaptureSingleFrame();
        break;
    case ViewTool::CameraCaptureVideoStart:
        if (activeSlot)
            recording_.CaptureVideoStartTool();
        break;
    case ViewTool::CameraCaptureVideoPause:
        break;
    case ViewTool::CameraCaptureVideoStop:
        if (activeSlot)
            recording_.CaptureVideoStopTool();
        break;
    case ViewTool::NextPage:
        NextPage();
        break;
    case ViewTool::PreviousPage:
        PreviousPage();
        break;
    case ViewTool::Mirror:
        commands_.Mirror();
        break;
    case ViewTool::CW:
        commands_.CW();
        break;
    case ViewTool::CCW:
        commands_.CCW();
        break;
    case ViewTool::EnableMotion:
        commands_.EnableMotion();
        break;
    case ViewTool::Trigger1OFF:
        commands_.TriggerOff(1);
        break;
    case ViewTool::Trigger2OFF:
        commands_.TriggerOff(2);
        break;
    }
}

}  // namespace kestrum::cameraview
