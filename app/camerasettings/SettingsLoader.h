#pragma once
// LoadCameraSettings: connects the edited camera's live control to its
// server, fetches the configuration and fills every tab of the property
// dialog from it, from the control and from the camera record. Failures are
// passed over step by step; only a server that does not answer, or whose
// configuration cannot be read, is asked about (Retry/Cancel), and Cancel
// ends the dialog.

#include "app/camerasettings/ConfigValue.h"
#include "app/camerasettings/KeyEncoder.h"
#include "app/camerasettings/PropertyControls.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kcam {
class Gif89a;
}

namespace kestrum::camerasettings {

class SettingsLoader {
public:
    SettingsLoader(PropertyControls& dialog, LoadedState& loaded, const KeyEncoder& encoder);

    void LoadCameraSettings();
    // The server's settings only: the recording options (the Recording tab
    // and the date stamp) stay as the operator left them.
    void LoadServerSettings();

private:
    void Load(bool recordingOptions);
    bool Connect(kcam::Gif89a& live);
    void FailureExit(kcam::Gif89a& live);
    void LoadNetworkTabs(kcam::Gif89a& live);
    void LoadIpAssignmentMethods(kcam::Gif89a& live);
    void PreparePreview(kcam::Gif89a& live);
    void LoadImageTab(kcam::Gif89a& live);
    void LoadFirmwareFilter(kcam::Gif89a& live);
    void LoadDateStamp(kcam::Gif89a& live);
    void LoadUsers(kcam::Gif89a& live);
    void LoadDateTimeTab(kcam::Gif89a& live);
    void LoadTriggers(kcam::Gif89a& live);
    void LoadRecordingTab(kcam::Gif89a& live);
    void LoadInformationTab(kcam::Gif89a& live);

    // One key into its controls: reads the value, shows it, and remembers it
    // with what the controls then encode.
    void Key(const std::string& id, const std::function<ConfigValue()>& read,
        const std::function<void(const ConfigValue&)>& show);
    void Remember(const std::string& id, const ConfigValue& raw);
    bool Do(const char* what, const std::function<void()>& step);

    PropertyControls& dialog_;
    PropertyMembers& m_;
    LoadedState& loaded_;
    const KeyEncoder& encoder_;
    int row_ = 0;
    std::string address_;
};

}  // namespace kestrum::camerasettings
