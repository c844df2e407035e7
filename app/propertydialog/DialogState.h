#pragma once
// The members the property dialog shares with its pages, its opener, its
// sub-dialogs and the settings exchange.

#include <array>
#include <cstdint>
#include <string>

namespace kestrum::propertydialog {

struct UserAccount {
    std::string name;
    std::string password;  // shown nowhere
    std::int16_t rights = 0;
};

inline constexpr int kUserTableRows = 101;

struct DialogState {
    // Public members of the dialog.
    bool Cancel = false;
    std::string LastIPAddress;
    std::string LastSubnetMask;
    std::string LastDefaultGateway;
    std::string m_iActiveCamera;
    std::int16_t iPathSele = 0;
    std::int16_t iWorkingPath = 0;
    std::string FirstIPAddress;
    std::string sBINFile;
    std::string FirstPwd;
    std::string FirstUser;

    // Private members of the dialog.
    bool FirstActivation = true;
    // Brightness, contrast, hue, resolution, compression, frame rate, light
    // frequency as the server reported them.
    std::array<std::int16_t, 7> LoadedImage {};
    std::array<UserAccount, kUserTableRows> UserTable {};
    std::int16_t NumOfUser = 0;
    std::int32_t ChangedGroups = 0;
    std::int32_t ChangedSubGroups = 0;
    std::int16_t LiveCtrlIndex = 0;
    bool IsLoading = false;
    std::int32_t DeviceType = 0;
    bool RecordingDirty = false;
};

}  // namespace kestrum::propertydialog
