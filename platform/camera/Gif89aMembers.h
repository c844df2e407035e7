#pragma once
// The members of the camera-control interface: name, dispatch identifier and
// kind. The control answers them, the typed wrapper calls them, and test
// fakes name the calls they record by them.

#include "platform/com/com.h"

#include <span>
#include <string_view>

namespace kcam {

// The dispatch identifiers of the camera-control interface.
enum Gif89aDispId : DISPID {
    DISPID_Play = 1,
    DISPID_Stop = 2,
    DISPID_DataRate = 10,
    DISPID_ServerAddress = 11,
    DISPID_ConnectMode = 13,
    DISPID_Rotation = 15,
    DISPID_CheckConnection = 16,
    DISPID_Trigger1Output = 27,
    DISPID_Trigger2Output = 28,
    DISPID_CaptureVideoStart = 29,
    DISPID_CaptureVideoStop = 30,
    DISPID_AVIFileName = 31,
    DISPID_ViewWidth = 32,
    DISPID_ViewHeight = 33,
    DISPID_Reboot = 34,
    DISPID_FactoryReset = 35,
    DISPID_StartFirmwareUpdate = 36,
    DISPID_GetConfig = 37,
    DISPID_SetConfig = 38,
    DISPID_ServerMACAddress = 39,
    DISPID_ControlVersion = 40,
    DISPID_SearchServers = 100,
    DISPID_InfoCount = 101,
    DISPID_InfoHWVersion = 103,
    DISPID_InfoROMVersion = 104,
    DISPID_InfoIPAddress = 106,
    DISPID_InfoUpTime = 107,
    DISPID_InfoServerModel = 108,
    DISPID_InfoServerName = 109,
    DISPID_InfoLocation = 110,
    DISPID_InfoServerStatus = 111,
    DISPID_InfoProtocol = 112,
    DISPID_InfoIndex = 116,
    DISPID_InfoMACAddress = 117,
    DISPID_GetConfigInt = 118,
    DISPID_SetConfigValue = 119,
    DISPID_SetImage = 120,
    DISPID_SetDateTime = 121,
    DISPID_CaptureFrame = 122,
    DISPID_LoginStoredPassword = 123,
    DISPID_LoginMode = 124,
    DISPID_LoginUserName = 125,
    DISPID_LoginPlainPassword = 126,
    DISPID_GetConfigString = 127,
    DISPID_AccessLevel = 128,
    DISPID_LoginServer = 129,
    DISPID_SetIPAddress = 130,
    DISPID_GetDateTime = 131,
    DISPID_UserCount = 132,
    DISPID_GetUser = 133,
    DISPID_DeleteUser = 134,
    DISPID_AddUser = 135,
    DISPID_InfoFWVersion = 136,
    DISPID_AVIFileBytes = 137,
    DISPID_PlayState = 138,
    DISPID_ProbeServer = 139,
    DISPID_Mirror = 141,
    DISPID_NotifyWindow = 142,
    DISPID_NotifyID = 143,
    DISPID_NotifyOption = 144,
    DISPID_IsRecording = 145,
    DISPID_RecordRate = 147,
    DISPID_DateStamp = 148,
    DISPID_MotionActions = 149,
    DISPID_MotionLevel = 150,
    DISPID_EMailImageFile = 152,
    DISPID_MACLogin = 154,
    DISPID_MACAccessLevel = 155,
    DISPID_ConnectStatus = 156,
    DISPID_UseProxy = 158,
    DISPID_ProxyServer = 159,
    DISPID_ProxyServerPort = 160,
    // Ours: asks the server whether it accepts a login, for the
    // administrator-password prompts (the server never hands a password out).
    DISPID_VerifyLogin = 161,
};

// Kinds of a member: method, get, put, put by reference.
enum MemberKind : unsigned { KindM = 1, KindG = 2, KindP = 4, KindRef = 8 };

struct MemberInfo {
    DISPID id;
    const char* name;
    unsigned kinds;
};
// Every member, in the order of its dispatch identifier.
std::span<const MemberInfo> Gif89aMembers();
// The member of that identifier, or of that name (any case); null when none.
const MemberInfo* FindMember(DISPID id);
const MemberInfo* FindMember(std::string_view name);

}  // namespace kcam
