#pragma once
// SaveCameraSettings: puts every configuration key of the settings tabs into
// the edited camera's live control and has the control send the
// configuration: whole, after which the server restarts (mode 1), or only
// the groups in `groups` (mode 2). A key whose controls still show what the
// loading put there goes back exactly as the server gave it. The server's
// clock is set when its fields or its synchronisation mode changed, and only
// once the server took the configuration: after a group write by
// SaveCameraSettings itself, after a full write by the caller (SaveClock)
// once the server is back from its restart.

#include "app/camerasettings/ConfigValue.h"
#include "app/camerasettings/KeyEncoder.h"
#include "app/camerasettings/PropertyControls.h"
#include "platform/com/ComTypes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace kcam {
class Gif89a;
}

namespace kestrum::camerasettings {

// What became of a send. The clock goes to the server by a call of its own:
// its refusal says nothing about the configuration.
enum class SendResult {
    Sent,          // the server took the configuration (and the clock, when it was set)
    ClockRefused,  // the server took the configuration but not the clock
    Refused,       // the control or the server refused or failed the configuration
};

// Whether the clock fields or the synchronisation mode differ from what the
// loading left: the clock is set only then.
bool ClockEdited(const PropertyControls& dialog, const LoadedState& loaded);

class SettingsWriter {
public:
    SettingsWriter(PropertyControls& dialog, const LoadedState& loaded, const KeyEncoder& encoder);

    SendResult SaveCameraSettings(std::int32_t mode, std::int32_t groups);
    // True when the clock was set or did not need setting.
    bool SaveClock();

    // The address the last call sent.
    const std::string& SentAddress() const { return sentAddress_; }
    // The moment the operator committed the dialog: the clock is set to the
    // typed date and time moved on by what passed since (the pauses, the
    // restart wait), so that it runs as typed from that moment. Without one
    // the clock is set as typed.
    void ClockTypedAt(std::optional<DATE> moment) { typedAt_ = moment; }

private:
    void Put(kcam::Gif89a& live, const std::string& key, int trigger = 0, int output = 0);
    void Select(kcam::Gif89a& live, const char* selector, int value);
    bool ClockChanged();
    bool SetClock();
    bool Do(const char* what, const std::function<void()>& step);

    PropertyControls& dialog_;
    const LoadedState& loaded_;
    const KeyEncoder& encoder_;
    std::string address_;
    std::string sentAddress_;
    std::optional<DATE> typedAt_;
    std::map<std::string, ConfigValue> sent_;  // by KeyId: what the last call wrote
};

}  // namespace kestrum::camerasettings
