#pragma once
// The camera view's behaviour without its widgets: ViewMode and Page, the
// arrangement on resize and activation, the camera buttons that select a
// camera, and the tool dispatcher with the view's commands.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "app/cameraview/CameraLayout.h"
#include "app/cameraview/CameraViewScene.h"
#include "app/cameraview/ViewCommands.h"
#include "app/cameraview/ViewRecording.h"

namespace kestrum::cameraview {

class CameraView {
public:
    explicit CameraView(CameraViewScene& scene, PrepareRecordingFileFn prepare = {});
    CameraView(const CameraView&) = delete;
    CameraView& operator=(const CameraView&) = delete;

    std::int32_t ViewMode() const { return paging_.ViewMode; }
    std::int16_t Page() const { return paging_.Page; }
    void SetViewMode(std::int32_t mode) { paging_.ViewMode = mode; }
    void SetPage(std::int16_t page) { paging_.Page = page; }

    void ArrangeCameras(std::int32_t mode, std::int16_t page);
    void NextPage();
    void PreviousPage();

    void Form_Resize();
    void Form_Activate();

    // The camera buttons (index k belongs to the camera whose CtrlIndex is
    // k). button: 1 left, 2 right.
    void cmdCam_Click(int index);
    void cmdCam_MouseUp(int index, int button);
    void SelectCamera(int index);
    void ShowSingleCamera(int index);

    // Sets the tool states of the active camera as selecting it does, when
    // its recording started or stopped since they were last set (by a
    // schedule, motion, the main window or a failure).
    void FollowRecording();

    void tbr_ToolClick(const std::string& key);

    // A recording failure reported while the view is shown: its notice goes
    // to the main window's status bar and stays there until the operator
    // is back in the list.
    void HandleOpenAviFileFail(std::int32_t iIndex, std::int32_t ErrorNo);

    ViewRecording& Recording() { return recording_; }

private:
    void FindCamera(int index);
    void SetCameraToolStates();
    void ShowMode(std::int32_t mode, const char* toolKey);

    CameraViewScene& scene_;
    CameraPaging paging_;
    ViewCommands commands_;
    ViewRecording recording_;
    // The camera row and recording state the camera tools were last set for.
    std::optional<std::pair<int, bool>> toolsFor_;
    // A notice in the hidden main window's status bar that the operator has
    // not had the chance to read.
    bool noticeUnseen_ = false;
};

}  // namespace kestrum::cameraview
