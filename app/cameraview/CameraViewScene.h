#pragma once
// What the camera view's logic asks of its window: the arrangement, the
// camera buttons, the view's tools by key, the popup menu and the window's
// own scratch control camTemp.

#include <QLoggingCategory>

#include <string>
#include <vector>

#include "app/cameraview/CameraLayout.h"
#include "app/cameraview/ViewToolStates.h"
#include "platform/camera/Gif89a.h"

Q_DECLARE_LOGGING_CATEGORY(lcCameraView)

namespace kestrum::cameraview {

class CameraViewScene {
public:
    virtual ~CameraViewScene() = default;
    virtual ClientArea Area() const = 0;
    virtual void Apply(const Arrangement& arrangement) = 0;
    virtual void ColourButtonGreen(int k) = 0;
    virtual void FocusButton(int k) = 0;
    virtual void HideView() = 0;
    // The view's tools by key; a key the loaded layout lacks is passed over
    // (and reads unchecked).
    virtual void SetToolChecked(const std::string& key, int state) = 0;
    virtual void SetToolEnabled(const std::string& key, bool enabled) = 0;
    virtual int ToolChecked(const std::string& key) const = 0;
    virtual void PopupMenu(const std::string& key) = 0;
    // The view's scratch control, used only for the connection prelude of
    // its recording tools.
    virtual kcam::Gif89a& ViewCamTemp() = 0;

    void ApplyTools(const std::vector<ToolChange>& changes)
    {
        for (const ToolChange& change : changes) {
            if (change.checked)
                SetToolChecked(change.key, *change.checked);
            if (change.enabled)
                SetToolEnabled(change.key, *change.enabled);
        }
    }
};

}  // namespace kestrum::cameraview
