#pragma once
// The members of the property dialog that the settings exchange shares with
// the dialog: what the loading leaves for the dialog (the values as loaded,
// the accounts, the picture settings to restore on Cancel) and what the
// dialog's handlers leave for the commit (the change masks, the flags).
// frmProperty holds them as its own members.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kestrum::camerasettings {

// ChangedGroups: bit 1 a change that needs the full write with a restart,
// bit 2 one that is written by groups. ChangedSubGroups: the groups.
inline constexpr std::uint8_t kGroupFull = 1;
inline constexpr std::uint8_t kGroupPartial = 2;
inline constexpr std::uint8_t kSubGroupImage = 0;
inline constexpr std::uint8_t kSubGroupClock = 1;
inline constexpr std::uint8_t kSubGroupTriggers = 2;

struct UserAccount {
    std::string name;
    std::string password;
    std::int16_t rights = 0;
};

inline constexpr int kUserTableRows = 101;

// LoadedImage, in this order. A value the loading could not read holds
// kImageNotRead, which the camera control's SetImage leaves as it is.
inline constexpr std::int16_t kImageNotRead = -1;
enum LoadedImageIndex {
    kImageBrightness,
    kImageContrast,
    kImageHue,
    kImageResolution,
    kImageCompression,
    kImageFrameRate,
    kImageLightFreq,
};

// An account and its password in clear, held in memory only.
struct PlainLogin {
    std::string user;
    std::string password;
};

struct PropertyMembers {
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
    std::array<std::int16_t, 7> LoadedImage {kImageNotRead, kImageNotRead, kImageNotRead,
        kImageNotRead, kImageNotRead, kImageNotRead, kImageNotRead};
    std::array<UserAccount, kUserTableRows> UserTable {};
    std::int16_t NumOfUser = 0;
    std::int32_t ChangedGroups = 0;
    std::int32_t ChangedSubGroups = 0;
    std::int16_t LiveCtrlIndex = 0;
    bool IsLoading = false;
    std::int32_t DeviceType = 0;
    bool RecordingDirty = false;
    // Set by the opener when the camera record logs in with another account
    // than the administrator's: the live control works with this login while
    // the dialog lives (the record keeps its own).
    std::optional<PlainLogin> AdministratorLogin;
};

}  // namespace kestrum::camerasettings
