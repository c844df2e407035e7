#pragma once
// Growing and shrinking the camera table and opening a camera's property
// dialog: AddCamera, DeleteCamera, FindFreeCtrlIndex and CmdCameraProperty as
// the main window runs them.

#include <cstdint>
#include <functional>
#include <string>

#include "app/cameralist/CameraListPorts.h"
#include "app/cameralist/PropertyDialogPort.h"

namespace kestrum::cameralist {

struct CameraMaintenanceServices {
    CameraRows& table;
    cameraview::ProxyOptions& options;
    std::function<CamControl&(int ctrlIndex)> cam;  // the live control cam(k)
    std::function<CamControl&()> camTemp;           // the main window's scratch control
    MaintenanceHost& main;
    RowState& rowState;
    cameraview::Sleeper& sleeper;
    cameraview::LanguageTexts& lang;
    std::string programFolder;
    IAddCamDialog& addCam;
    IPasswordPrompt& checkPassword;
    IPropertyDialog& property;
};

// The administrator check that the password prompt asks of a server: a
// login as the server's administrator with the typed password, on a
// scratch control that already points at the server.
PasswordCheck AdminLoginCheck(CamControl& control, const std::string& adminID);

// After GetConfig: LoginMode 0 and, when the server reported its
// administrator's password (only the administrator reads it), the
// administrator's login on the control.
void UseReportedAdminLogin(CamControl& control);

class CameraMaintenance {
public:
    explicit CameraMaintenance(CameraMaintenanceServices services);

    void AddCamera();
    void DeleteCamera(std::int16_t& row);
    std::int16_t FindFreeCtrlIndex();
    void CmdCameraProperty();

private:
    void SetNotices(CamControl& control, int row);
    // Rotation, record rate, date stamp, motion level and actions of `row`'s record.
    void ApplyRecordToControl(CamControl& control, int row);

    CameraMaintenanceServices s_;
};

}  // namespace kestrum::cameralist
