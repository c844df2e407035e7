#pragma once
// What the Tools tab does to the camera server itself through the camera's
// live control cam(LiveCtrlIndex): the factory reset, after which the server
// answers at the factory address, and the firmware upload; after either the
// live control is attached to the server again and the Information tab shows
// what the server reports. The camera record is the selected camera's row.

#include "app/propertydialog/DialogState.h"
#include "app/propertydialog/ImageAdjust.h"
#include "app/propertydialog/UserAccounts.h"

#include <cstdint>
#include <string>

namespace kestrum::propertydialog {

// The Information tab's four device labels.
struct DeviceInfo {
    std::string serverModel;
    std::string fwVersion;
    std::string ipAddress;
    std::string macAddress;  // as hex text
};

// What the tools need of the dialog's window.
class ToolsWindow {
public:
    virtual ~ToolsWindow() = default;
    // Waits out the server's restart in the progress window (the dialog's
    // restart title).
    virtual void WaitForRestart(std::int32_t opTimeMs) = 0;
    virtual void ShowDeviceInfo(const DeviceInfo& info) = 0;
    // The upload dialog, shown modally until it closes.
    virtual void Upload(const std::string& server, const std::string& firmwareFile) = 0;
    virtual void SetHourglass(bool on) = 0;
    // The settings tabs read again from the server (the recording options
    // stay as they are).
    virtual void ReloadSettings() = 0;
    // Ends the dialog as Cancel does.
    virtual void EndDialog() = 0;
};

class ServerTools {
public:
    // camera: the port through which the reset and the upload reach the
    // server (the live control's).
    ServerTools(DialogState& state, ToolsWindow& window, Texts texts, LiveCamera& camera)
        : state_(state), window_(window), texts_(std::move(texts)), camera_(camera)
    {
    }

    // cmdFactoryReset. Ends at the address-conflict message, at No or when
    // the port refuses the reset (another device at the camera's address)
    // with nothing sent and the live control addressed at the record's
    // address again; after the reset the record follows the server to the factory
    // address, and the tabs show what the server holds now (or the dialog
    // ends when the server does not come back).
    void FactoryReset();

    // cmdUpdateFirmware: checks the file, puts the server into its upload
    // mode and shows the upload dialog; the live control is attached again
    // whatever the outcome, except when the port refused the upload because
    // another device answers at the camera's address: nothing of that device
    // goes into the record then.
    void UpdateFirmware(
        const std::string& firmwareFile, bool wirelessTabShown, const std::string& language);

    // Addresses the live control at the record's address; when a server
    // answers there, binds it to that server, fetches its configuration and
    // shows its device information. True when a server answered and gave
    // its configuration.
    bool Reattach();

private:
    std::string Text(const char* key) const;
    void AddressLiveControl(const std::string& address);

    DialogState& state_;
    ToolsWindow& window_;
    Texts texts_;
    LiveCamera& camera_;
};

// The host part of an address that may carry ":port".
std::string HostOfAddress(const std::string& address);

}  // namespace kestrum::propertydialog
