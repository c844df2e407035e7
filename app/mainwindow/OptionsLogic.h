#pragma once
// The options dialog without its window: the fields as the operator left
// them, the checks of OK in their order, and the store of the accepted
// options into the program and main.ini.

#include "app/program/SettingsFile.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kestrum {

struct OptionsFields {
    std::string UserName;
    std::string Password;
    std::string Confirm;
    bool LoadConfiguration = false;
    std::string ReservedSpace;  // megabytes
    bool UseRecycle = false;
    bool RecycleByTime = false;  // else by space
    std::string RecycleTime;     // hours
    bool AlwaysKeep = false;
    bool ProxyOn = false;
    std::string ProxyHost;
    std::string ProxyPort;
};

enum OptionsTab : int { TabAccount = 1, TabSystem = 2, TabNetworking = 3 };

struct OptionsFailure {
    std::string message;
    OptionsTab tab;
    std::string focus;  // the control that gets the focus
    bool clearConfirm = false;
    bool checkRecycle = false;
};

// The fields as Activate fills them from the program options.
OptionsFields OptionsFromProgram();

// Text kept by the typing rules: the last 4 characters of a reserved space of
// 5 or more, the last 3 of a recycle time of 4 or more.
std::string ReservedSpaceTyped(const std::string& text);
std::string RecycleTimeTyped(const std::string& text);

// The first failing check of OK, or nothing when all pass.
std::optional<OptionsFailure> ValidateOptions(const OptionsFields& fields);

// Stores validated fields into the program options and writes main.ini. When
// the store fails, the options and main.ini in memory stay as they were and
// the store's message is returned.
std::optional<std::string> StoreOptions(const OptionsFields& fields, ISettingsFile& mainIni);

}  // namespace kestrum
