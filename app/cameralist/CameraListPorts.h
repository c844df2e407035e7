#pragma once
// The narrow views that camera-list maintenance has of the program: the
// camera table beyond single properties, the main window's list and flags,
// the per-row state of the recording engine, and the dialogs it shows. The
// top floor binds them; tests give fakes.

#include <cstdint>
#include <functional>
#include <string>

#include "app/cameraview/CamControl.h"
#include "app/cameraview/ViewServices.h"

namespace kestrum::cameralist {

using cameraview::CamControl;

// The camera table with whole-row operations.
class CameraRows : public cameraview::CameraRecords {
public:
    virtual void SetNumOfCamera(int count) = 0;
    virtual void SetInt32(int row, const std::string& property, std::int32_t value) = 0;
    // Every one of the 63 values of the row becomes empty.
    virtual void ClearRow(int row) = 0;
    // PutNewSetting of every property with the row's own value: set values
    // stay, empty ones take their defaults.
    virtual void ApplyDefaults(int row) = 0;
    // Row `to` takes every value of row `from`, which is left holding empty texts.
    virtual void MoveRow(int from, int to) = 0;
};

// The recording engine's state held by table row (motion start times,
// trigger pulse times and flags).
class RowState {
public:
    virtual ~RowState() = default;
    virtual void MoveRow(int from, int to) = 0;
    // No pulse under way on the row.
    virtual void ClearRow(int row) = 0;
};

// The main window as the maintenance commands use it.
class MaintenanceHost {
public:
    virtual ~MaintenanceHost() = default;
    // Clears the list's rows and columns, BuildCameraList(0), redraws.
    virtual void RebuildList() = 0;
    virtual void FocusList() = 0;
    virtual int SelectedRow() = 0;
    virtual void SelectRow(int row) = 0;
    virtual int ListCount() = 0;
    virtual void SetConfigDirty() = 0;
    virtual std::int32_t WindowHandle() = 0;
    virtual void SetHourglass(bool on) = 0;
    virtual void SetCommandBusy(bool busy) = 0;
    virtual void UpdateCamInfo(int row) = 0;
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

// Mouse pointer and "let pending window messages run".
class UiPace {
public:
    virtual ~UiPace() = default;
    virtual void SetHourglass(bool on) = 0;
    virtual void DoEvents() = 0;
};

}  // namespace kestrum::cameralist
