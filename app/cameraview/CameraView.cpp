/*
 * Turns window events, camera buttons and tool keys into changes of ActiveCamera, view mode and
 * page, and hands the resulting arrangement and tool states to the scene. ActiveCamera and
 * NumOfCamera are globals shared with the main window. Buttons arrive by control index, so
 * FindCamera has to turn that into a row before anything that reads ActiveCamera runs. Likewise
 * paging_ is set first and the arrangement follows from it. Camera commands and recording go on to
 * commands_ and recording_.
 */
#include "app/cameraview/CameraView.h"

#include "app/cameraview/ViewCommandRules.h"
#include "app/cameraview/ViewNoticeTexts.h"
#include "app/cameraview/ViewNotices.h"
#include "app/program/CamAccess.h"
#include "app/program/Cameras.h"
#include "app/program/MainWindow.h"

namespace kestrum::cameraview {

CameraView::CameraView(CameraViewScene& scene, PrepareRecordingFileFn prepare)
    : scene_(scene), commands_(scene), recording_(scene, std::move(prepare))
{
}

namespace {

bool ActiveInTable()
{
    return ActiveCamera >= 0 && ActiveCamera < NumOfCamera;
}

}  // namespace

void CameraView::ArrangeCameras(std::int32_t mode, std::int16_t page)
{
    const int count = NumOfCamera;
    std::array<int, kCameraSlots> ctrlIndex {};
    // CtrlOfRow is asked only for configured rows; the others get their own number so that every
    // entry is filled.
    for (int row = 0; row < kCameraSlots; ++row)
        ctrlIndex[static_cast<std::size_t>(row)] = row < count ? CtrlOfRow(row) : row;
    // The qualified name reaches the free function, which this member would otherwise hide.
    // Without a result the scene is left as it is.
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
    // Besides correcting the camera this sets Page to that camera's page, so it must run before
    // the arrangement.
    const int active = paging_.ActivatePage(ActiveCamera, count);
    ActiveCamera = static_cast<std::int16_t>(active);
    // With no camera configured there is no button to colour or focus.
    const int k = count > 0 ? CtrlOfRow(active) : -1;
    if (k >= 0 && k < kCameraSlots)
        scene_.ColourButtonGreen(k);
    ArrangeCameras(paging_.ViewMode, paging_.Page);
    if (k >= 0 && k < kCameraSlots)
        scene_.FocusButton(k);
    // The tools show the active camera as it is now: the main window may
    // have chosen another camera, or switched or recorded this one, since
    // they were last set.
    SetCameraToolStates();
}

void CameraView::cmdCam_Click(int index)
{
    // With the kovra setting a click shows the camera alone, and selecting it with the menu is
    // left to the right button in cmdCam_MouseUp.
    if (LanguageConfig == "kovra")
        ShowSingleCamera(index);
    else
        SelectCamera(index);
}

void CameraView::cmdCam_MouseUp(int index, int button)
{
    if (LanguageConfig != "kovra" || button != 2)
        return;
    scene_.FocusButton(index);
    SelectCamera(index);
}

void CameraView::FindCamera(int index)
{
    const int count = NumOfCamera;
    // When no row has this control index, ActiveCamera and the main window's selection stay, and
    // the callers go on with the camera that was active before.
    for (int row = 0; row < count; ++row) {
        if (CtrlOfRow(row) == index) {
            ActiveCamera = static_cast<std::int16_t>(row);
            MainWindow().SelectRow(row);
            return;
        }
    }
}

void CameraView::SetCameraToolStates()
{
    // The tools follow a configured camera only; with none they stay.
    if (!ActiveInTable())
        return;
    const int a = ActiveCamera;
    const std::int32_t state = CamLong(a, CtrlEnable);
    LiveToolInputs live;
    // The control is asked only in state 1; otherwise the tools are worked out from the defaults
    // of LiveToolInputs.
    if (state == 1) {
        kcam::Gif89a& c = CamOfRow(a);
        live.trigger1Output = c.Trigger1Output();
        live.trigger2Output = c.Trigger2Output();
        live.recording = c.IsRecording();
        live.mirror = c.Mirror();
    }
    scene_.ApplyTools(SelectionToolStates(
        state, CamLong(a, UseMotionDetect), CamLong(a, RecordingActionMode), live));
    // FollowRecording compares against this pair, so it must match what the tools were just given.
    toolsFor_ = std::make_pair(a, live.recording);
}

void CameraView::SelectCamera(int index)
{
    FindCamera(index);
    scene_.ColourButtonGreen(index);
    SetCameraToolStates();
    scene_.PopupMenu("ID_CameraFullScreen");
}

void CameraView::ShowSingleCamera(int index)
{
    FindCamera(index);
    paging_.ViewMode = ViewOne;
    // In the single view the page number is the camera row.
    paging_.Page = ActiveCamera;
    ArrangeCameras(ViewOne, paging_.Page);
    scene_.SetToolChecked("ID_View1Camera", 1);
    SetCameraToolStates();
}

void CameraView::FollowRecording()
{
    if (!toolsFor_ || !ActiveInTable())
        return;
    const int a = ActiveCamera;
    if (toolsFor_->first != a || CamLong(a, CtrlEnable) != 1)
        return;
    // The refresh stores the new state in toolsFor_, so one change of recording leads to one
    // refresh.
    if (CamOfRow(a).IsRecording() != toolsFor_->second)
        SetCameraToolStates();
}

void CameraView::ShowMode(std::int32_t mode, const char* toolKey)
{
    paging_.ViewMode = mode;
    // Starts at page 0 whichever camera is active: with row 5 active the four view shows rows 0 to
    // 3, though row 5 is on page 1.
    paging_.Page = 0;
    ArrangeCameras(paging_.ViewMode, paging_.Page);
    scene_.SetToolChecked(toolKey, 1);
}

void CameraView::HandleOpenAviFileFail(std::int32_t iIndex, std::int32_t ErrorNo)
{
    cameraview::HandleOpenAviFileFail(iIndex, ErrorNo);
    // Only an error that yields a notice sets the flag; another one leaves it as it was.
    if (OpenAviFileFailNotice(ErrorNo, {}, {}))
        noticeUnseen_ = true;
}

void CameraView::tbr_ToolClick(const std::string& key)
{
    if (CommandBusy != 0)
        return;
    // A click clears a notice already seen even if its key then proves unknown; an unseen one
    // survives until the list has been opened.
    if (!noticeUnseen_)
        MainWindow().SetStatusNotice({});
    const auto tool = ViewToolOf(key);
    if (!tool)
        return;
    const int active = ActiveCamera;
    // Tests the 16 fixed slots, not NumOfCamera.
    const bool activeSlot = active >= 0 && active <= 15;
    switch (*tool) {
    case ViewTool::ViewList:
        scene_.HideView();
        MainWindow().ShowWindow();
        MainWindow().SetToolChecked("ID_ViewList", 1);
        // From here on the notice counts as seen, and the next tool click accepted here clears it.
        noticeUnseen_ = false;
        break;
    case ViewTool::View1Camera:
        // Does not go through ShowMode, because the page follows the active camera here instead of
        // returning to 0.
        paging_.ViewMode = ViewOne;
        if (!activeSlot)
            ActiveCamera = 0;
        paging_.Page = ActiveCamera;
        ArrangeCameras(paging_.ViewMode, paging_.Page);
        scene_.SetToolChecked("ID_View1Camera", 1);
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
        if (activeSlot && CamLong(active, CtrlEnable) == 1)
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
