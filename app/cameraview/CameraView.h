#pragma once
// The camera view's behaviour without its widgets: ViewMode and Page, the
// arrangement on resize and activation, and the tool commands that switch
// between the list and the views of one, four, nine or sixteen cameras and
// page through them.

#include <cstdint>
#include <functional>
#include <string>

#include "app/cameraview/CameraLayout.h"

namespace kestrum::cameraview {

// What the window does for the logic.
class CameraViewScene {
public:
    virtual ~CameraViewScene() = default;
    virtual ClientArea Area() const = 0;
    virtual void Apply(const Arrangement& arrangement) = 0;
    virtual void ColourButtonGreen(int k) = 0;
    virtual void FocusButton(int k) = 0;
    virtual void SetToolChecked(const std::string& key, int state) = 0;
    virtual void HideView() = 0;
};

class CameraView {
public:
    explicit CameraView(CameraViewScene& scene);

    std::int32_t ViewMode() const { return paging_.ViewMode; }
    std::int16_t Page() const { return paging_.Page; }
    void SetViewMode(std::int32_t mode) { paging_.ViewMode = mode; }
    void SetPage(std::int16_t page) { paging_.Page = page; }

    void ArrangeCameras(std::int32_t mode, std::int16_t page);
    void NextPage();
    void PreviousPage();

    void Form_Resize();
    void Form_Activate();
    // The dispatcher's start and its list, view and page commands. False
    // when the key is none of these (the status notice is then already
    // cleared and the caller dispatches the remaining commands); true when
    // it was carried out or the click was ignored because a command runs.
    bool tbr_ToolClick(const std::string& key);

private:
    void ShowMode(std::int32_t mode, const char* toolKey);

    CameraViewScene& scene_;
    CameraPaging paging_;
};

}  // namespace kestrum::cameraview
