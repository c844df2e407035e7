#pragma once
// The camera settings exchange of one property dialog: the procedures of
// frmProperty that fetch a camera server's configuration into the dialog,
// validate the dialog, store the Recording tab and write the settings back,
// and the Apply and OK commands that run them. frmProperty owns one and its
// procedures and button handlers of the same names call it.

#include "app/camerasettings/CameraProbe.h"
#include "app/camerasettings/ConfigValue.h"
#include "app/camerasettings/KeyEncoder.h"
#include "app/camerasettings/PropertyControls.h"
#include "app/camerasettings/RecordingOptionsStore.h"
#include "app/camerasettings/SettingsLoader.h"
#include "app/camerasettings/SettingsValidator.h"
#include "app/camerasettings/SettingsWriter.h"

#include <cstdint>
#include <optional>

namespace kestrum::camerasettings {

class SettingsExchange {
public:
    explicit SettingsExchange(PropertyControls& dialog);
    SettingsExchange(const SettingsExchange&) = delete;
    SettingsExchange& operator=(const SettingsExchange&) = delete;

    // The caller sets IsLoading around it (Apply's reload does so itself).
    void LoadCameraSettings();
    // The server's settings again, the recording options left as they are
    // (the caller sets IsLoading around it).
    void LoadServerSettings();
    // Sent when the control and the server took everything it wrote.
    SendResult SaveCameraSettings(std::int32_t mode, std::int32_t groups);
    bool ValidateSettings();
    void SaveRecordingOptions();

    void cmdApply_Click();
    void cmdOK_Click();

private:
    void Commit(bool ok);
    bool ConfirmAddressAndPassword(bool ok);
    // Sent; Restarted: a full write taken and the server found again after
    // its restart; Refused; or NotBack: taken, but the server was not found
    // after its restart.
    enum class Outcome { Sent, Restarted, Refused, NotBack };
    Outcome Send();
    // After a send the server took: the server found again (unless its
    // restart already looked for it), the masks cleared, and Apply's reload
    // or OK's end.
    void Finish(bool ok, bool restarted);
    bool BackAfterRestart();
    // The settings go to the camera's own server only: after a restart it
    // did not come back from, another device may answer at its address.
    // True (and the operator told) when one does.
    bool AnotherDeviceAnswers();
    // Who answers at the record's address, probed through the live control.
    Answerer AtTheRecordsAddress();
    // For an address the server takes by DHCP, BOOTP or RARP: whether the
    // LAN search found the server by its MAC address (the record takes the
    // address found); nothing when the address is set by hand.
    std::optional<bool> FindServerByMAC();
    // The message of the language table, logged as what failed.
    void Report(int message, const char* what);

    PropertyControls& dialog_;
    LoadedState loaded_;
    KeyEncoder encoder_;
    SettingsLoader loader_;
    SettingsWriter writer_;
    SettingsValidator validator_;
    RecordingOptionsStore recording_;
};

}  // namespace kestrum::camerasettings
