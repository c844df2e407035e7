#pragma once
// What camera-list maintenance needs beyond the program floor: the main
// window's camera list as a whole, and the dialogs it shows. The top floor
// plugs the real ones in; tests give fakes.

#include <cstdint>
#include <functional>
#include <string>

namespace kestrum::cameralist {

// The main window's camera list beyond single rows (app/program/MainWindow.h).
class ICameraListWindow {
public:
    virtual ~ICameraListWindow() = default;
    // Clears the list's rows and columns, BuildCameraList(0), redraws.
    virtual void RebuildList() = 0;
    virtual void FocusList() = 0;
    // The count of rows the list reports.
    virtual int ListCount() = 0;
    // The main window's handle, the cameras' notify window.
    virtual std::int32_t WindowHandle() = 0;
};

// What the add-camera dialog hands to AddCamera.
struct AddCamMembers {
    bool Cancel = true;
    std::string MACAddress, HWVersion, ROMVersion, FWVersion, IPAddress, UpTime, ServerModel,
        ServerName, Location, ServerStatus, Protocol;
    bool IsAdmin = false;
    std::string m_sUserName, m_sPassword;
};

// frmAddCam: shown modally, owned by the main window; stays loaded.
class IAddCamDialog {
public:
    virtual ~IAddCamDialog() = default;
    virtual void ShowModal() = 0;
    virtual const AddCamMembers& Members() = 0;
};

// Whether a typed administrator password is the server's: asked of the
// server, never compared here.
using PasswordCheck = std::function<bool(const std::string& typed)>;

// frmCheckPassword: loaded, shown modally, unloaded; true when cancelled.
class IPasswordPrompt {
public:
    virtual ~IPasswordPrompt() = default;
    virtual bool AskCancelled(PasswordCheck check) = 0;
};

// frmLoginCam: a user name and a password, or Cancel.
struct LoginAnswer {
    bool Cancel = true;
    std::string UserName, Password;
};
class ILoginPrompt {
public:
    virtual ~ILoginPrompt() = default;
    virtual LoginAnswer Ask() = 0;
};

}  // namespace kestrum::cameralist
