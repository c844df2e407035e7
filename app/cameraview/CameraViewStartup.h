#pragma once
// What the camera view does once, when it is first loaded: refuse a camera
// control of another major version, connect and log in the live control of
// every configured camera, start the live pictures of the enabled ones, and
// set up its toolbar from the layout of the chosen language.

#include <functional>
#include <string>

#include "app/cameraview/CamControl.h"
#include "app/cameraview/ViewServices.h"

namespace kestrum::cameraview {

inline constexpr const char* kOldControlMessage =
    "The ormcam.ocx is old , Plase upgrade to the ver. 4.xx ";

// The view's toolbar as far as start-up sets it.
class ViewToolbar {
public:
    virtual ~ViewToolbar() = default;
    virtual void LoadLayout(const std::string& path) = 0;
    virtual void SetToolVisible(const std::string& key, bool visible) = 0;
};

// The connection prelude: the proxy values and the address go to the
// control, and the control's proxy switch is read back into the options.
void PrepareConnection(CamControl& control, ProxyOptions& options, const std::string& address);

class CameraViewStartup {
public:
    using ControlOf = std::function<CamControl&(int ctrlIndex)>;

    CameraViewStartup(ControlOf cam, CameraRecords& table, ProxyOptions& options, Clock& clock);

    // False after the old-version message: the program must end at once.
    bool CheckControlVersion();
    void ConnectCameras();
    static void SetUpToolbar(
        ViewToolbar& toolbar, const std::string& programFolder, const std::string& languageConfig);
    // The path of the view's toolbar layout; a language name that would
    // leave the lang folder is made harmless first.
    static std::string ToolbarLayoutPath(
        const std::string& programFolder, const std::string& languageConfig);

private:
    ControlOf cam_;
    CameraRecords& table_;
    ProxyOptions& options_;
    Clock& clock_;
};

}  // namespace kestrum::cameraview
