#pragma once
// A configuration key's value as the exchange handles it, and what the
// loading leaves for the writing: each key's value as the server gave it and
// what the dialog's controls then encoded, so that a key whose controls the
// operator left alone goes back exactly as it came.

#include "platform/com/Variant.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace kestrum::camerasettings {

using ConfigValue = std::variant<std::int32_t, std::string>;

// The value as SetConfigValue takes it: a text as a string, a number as a
// 16-bit integer when it fits (ImageLightFreq always 32-bit), else 32-bit.
kcom::Variant ToVariant(const std::string& key, const ConfigValue& value);

// The name under which a key is remembered: the key, and for the per-trigger
// keys the trigger ("TriggerOption#2") and the output ("TriggerOutputTime#2.1").
std::string KeyId(const std::string& key, int trigger = 0, int output = 0);

struct LoadedKey {
    ConfigValue raw;
    // What the controls encoded right after they showed the value; empty
    // when they encode to "not written".
    std::optional<ConfigValue> shown;
};

// The six clock boxes, in the order txtYear .. txtSecond.
inline constexpr std::array<const char*, 6> kClockFields = {
    "txtYear", "txtMonth", "txtDate", "txtHour", "txtMinute", "txtSecond"};

struct LoadedState {
    std::map<std::string, LoadedKey> keys;
    // The value of the first entry of the resolution list that was built.
    int resolutionFirstValue = 0;
    // The clock boxes and the synchronisation mode as the loading left them.
    std::array<std::string, 6> clock;
    int dateMode = -1;
};

}  // namespace kestrum::camerasettings
