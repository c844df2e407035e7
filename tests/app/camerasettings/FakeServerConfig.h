/*
 * Lets a fake camera control behave like a server with stored settings. Install puts handlers on
 * the control that read and write this object, so values sent with SetConfigValue are what later
 * reads return. Trigger settings exist twice and are reached through selectors: TriggerIndex, and
 * TriggerOutputTimeIndex for output times, must be sent before the key they apply to, and they
 * hold until changed.
 */
#pragma once
// A camera server's configuration behind a fake camera control: the control
// answers GetConfigInt / GetConfigString from it, follows the trigger
// selectors, and keeps every SetConfigValue in it. A key it lacks raises a
// run-time error, as the real control does.

#include "app/camerasettings/ConfigValue.h"
#include "platform/camera/DispValue.h"
#include "platform/runtime/RuntimeError.h"
#include "tests/support/FakeGif89a.h"

#include <array>
#include <map>
#include <string>

namespace kestrum::camerasettings::testing {

using kestrum::testing::FakeGif89a;

struct FakeServerConfig {
    // Each value's type, number or text, is fixed by its first entry; SetConfigValue converts to
    // that type and does not change it.
    std::map<std::string, ConfigValue> keys;
    // Per trigger; TriggerOutputTime as "TriggerOutputTime.1" / ".2".
    std::array<std::map<std::string, ConfigValue>, 2> triggers;
    // Both selectors count from 0, although the output time keys end in ".1" and ".2".
    int triggerIndex = 0;
    int outputIndex = 0;

    // The keys a camsim camera server starts with.
    static FakeServerConfig Typical()
    {
        FakeServerConfig c;
        c.keys = {{"DeviceType", 0}, {"SysName", std::string("Camera 1")},
            {"SysLocation", std::string("Room 1")}, {"SysAdminID", std::string("Admin")},
            {"SysAdminPassword", std::string("secret")}, {"SysIPAssignment", 1},
            {"SysSubnetMask", std::string("255.0.0.0")},
            {"SysDefaultGateway", std::string("127.0.0.1")}, {"SysPPPoEServiceName", std::string()},
            {"SysPPPoEUserID", std::string()}, {"SysPPPoEPassword", std::string()},
            {"SysDNS1IPAddress", std::string("127.0.0.53")}, {"SysDNS2IPAddress", std::string()},
            {"WlanMode", 0}, {"WlanESSID", std::string()}, {"WlanChannel", 6}, {"WlanWEPFlag", 0},
            {"WlanWEPKeyHEX", std::string()}, {"WlanWEPKey", std::string()}, {"SysPortFlag", 0},
            {"SysWebServerPort", 8080}, {"SysGetImagePort", 8481}, {"SysLEDControl", 0},
            {"SysActiveXLocation", std::string()}, {"ImageBrightness", 64}, {"ImageContrast", 64},
            {"ImageHue", 64}, {"ImageResolution", 2}, {"ImageCompression", 2},
            {"ImageFrameRate", 0}, {"ImageLightFreq", 0}, {"DateMode", 1},
            {"DateSyncServer", std::string()}, {"DateSyncProtocol", 0}, {"DateSyncTimeZone", 0}};
        // Both triggers start with the same settings, so a test that needs to tell them apart has
        // to change one first.
        for (auto& t : c.triggers)
            t = {{"TriggerOption", 0}, {"TriggerSMTPAddress", std::string()},
                {"TriggerMailSender", std::string()}, {"TriggerMailReceiver", std::string()},
                {"TriggerSendingInterval", 10}, {"TriggerSendingTimes", 1},
                {"TriggerOutputOption", 0}, {"TriggerOutputTime.1", 5}, {"TriggerOutputTime.2", 5}};
        return c;
    }

    // Looks among the general keys first, then in the selected trigger. With triggerIndex 1 and
    // outputIndex 0, "TriggerOutputTime" leads to triggers[1]["TriggerOutputTime.1"]. The result
    // is a reference, which SetConfigValue uses to store in place. A triggerIndex other than 0 or
    // 1 makes the array's at() throw.
    ConfigValue& At(const std::string& key)
    {
        if (keys.count(key))
            return keys[key];
        auto& t = triggers.at(static_cast<std::size_t>(triggerIndex));
        const std::string k =
            key == "TriggerOutputTime" ? key + "." + std::to_string(outputIndex + 1) : key;
        if (!t.count(k))
            rt::Raise(rt::kErrInvalidCall, "The server has no configuration key " + key);
        return t[k];
    }

    // The handlers capture this object's address, so it must be in its final place and outlive the
    // control's calls.
    void Install(FakeGif89a& control)
    {
        control.On("GetConfigInt", [this](std::vector<VARIANT*>& args) -> kcom::Variant {
            const ConfigValue& v = At(Arg(args[0]));
            if (const auto* n = std::get_if<std::int32_t>(&v))
                return kcom::Variant(*n);
            // A text key read as a number has to start with one; an empty text makes stoi throw.
            return kcom::Variant(std::int32_t(std::stoi(std::get<std::string>(v))));
        });
        control.On("GetConfigString", [this](std::vector<VARIANT*>& args) -> kcom::Variant {
            const ConfigValue& v = At(Arg(args[0]));
            if (const auto* n = std::get_if<std::int32_t>(&v))
                return kcom::Variant(std::to_string(*n));
            return kcom::Variant(std::get<std::string>(v));
        });
        control.On("SetConfigValue", [this](std::vector<VARIANT*>& args) -> kcom::Variant {
            const std::string key = Arg(args[0]);
            long long n = 0;
            // The selectors are handled before At because they are not stored keys, and looking
            // them up would raise.
            if (key == "TriggerIndex" || key == "TriggerOutputTimeIndex") {
                kcam::ToLong(args[1], &n);
                (key == "TriggerIndex" ? triggerIndex : outputIndex) = static_cast<int>(n);
                return {};
            }
            ConfigValue& v = At(key);
            // Keeps the key's type: a text key takes the argument as text, while a number key
            // changes only if the argument converts, and otherwise keeps its old value.
            if (std::holds_alternative<std::string>(v))
                v = Arg(args[1]);
            else if (kcam::ToLong(args[1], &n))
                v = static_cast<std::int32_t>(n);
            return {};
        });
        // These calls report success with True (-1) and move no data, because SetConfigValue has
        // already stored each value.
        control.Answer("GetConfig", kcom::Variant(std::int16_t(-1)));
        control.Answer("ProbeServer", kcom::Variant(std::int16_t(-1)));
        control.Answer("SetConfig", kcom::Variant(std::int16_t(-1)));
    }

    static std::string Arg(const VARIANT* v)
    {
        std::string text;
        kcam::ToText(v, &text);
        return text;
    }
};

}  // namespace kestrum::camerasettings::testing
