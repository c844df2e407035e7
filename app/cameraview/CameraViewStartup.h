#pragma once
// What the camera view does once, when it is first loaded: refuse a camera
// control of another major version, connect and log in the live control of
// every configured camera, start the live pictures of the enabled ones, and
// set up its toolbar from the layout of the chosen language.

#include <string>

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

// False after the old-version message: the program must end at once.
bool CheckControlVersion();
// Connects cam(CtrlIndex) of every camera row.
void ConnectCameras();
void SetUpToolbar(
    ViewToolbar& toolbar, const std::string& programFolder, const std::string& languageConfig);
// The path of the view's toolbar layout; a language name that would leave
// the lang folder is made harmless first.
std::string ToolbarLayoutPath(const std::string& programFolder, const std::string& languageConfig);

}  // namespace kestrum::cameraview
