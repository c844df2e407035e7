#pragma once
// Growing and shrinking the camera table and opening a camera's property
// dialog: AddCamera, DeleteCamera and CmdCameraProperty as the main window
// runs them (FindFreeCtrlIndex is in CameraListRules.h).

#include <cstdint>
#include <string>

#include "app/cameralist/CameraListPorts.h"
#include "app/cameralist/PropertyDialogPort.h"
#include "platform/camera/Gif89a.h"

namespace kestrum::cameralist {

struct CameraMaintenanceServices {
    ICameraListWindow& list;
    IAddCamDialog& addCam;
    IPasswordPrompt& checkPassword;
    IPropertyDialog& property;
};

// The administrator check that the password prompt asks of a server: a
// login as the server's administrator with the typed password, on a
// control that already points at the server.
PasswordCheck AdminLoginCheck(kcam::Gif89a& control, const std::string& adminID);

// After GetConfig: LoginMode 0 and the administrator's account that the
// server's configuration reports. A configuration that a user account read
// withholds the password; the control then goes on with the login that read it.
void UseReportedAdminLogin(kcam::Gif89a& control);

class CameraMaintenance {
public:
    explicit CameraMaintenance(CameraMaintenanceServices services) : s_(services) { }

    void AddCamera();
    void DeleteCamera(std::int16_t& row);
    void CmdCameraProperty();

private:
    CameraMaintenanceServices s_;
};

}  // namespace kestrum::cameralist
