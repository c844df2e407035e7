#include "platform/camera/Gif89aMembers.h"

#include <algorithm>
#include <cctype>

namespace kcam {

namespace {

constexpr MemberInfo kMembers[] = {
    {DISPID_Play, "Play", KindM},
    {DISPID_Stop, "Stop", KindM},
    {DISPID_DataRate, "DataRate", KindG},
    {DISPID_ServerAddress, "ServerAddress", KindP},
    {DISPID_ConnectMode, "ConnectMode", KindP},
    {DISPID_Rotation, "Rotation", KindP | KindG},
    {DISPID_CheckConnection, "CheckConnection", KindM | KindG},
    {DISPID_Trigger1Output, "Trigger1Output", KindP | KindG},
    {DISPID_Trigger2Output, "Trigger2Output", KindP | KindG},
    {DISPID_CaptureVideoStart, "CaptureVideoStart", KindM},
    {DISPID_CaptureVideoStop, "CaptureVideoStop", KindM},
    {DISPID_AVIFileName, "AVIFileName", KindP | KindRef | KindG},
    {DISPID_ViewWidth, "ViewWidth", KindP},
    {DISPID_ViewHeight, "ViewHeight", KindP},
    {DISPID_Reboot, "Reboot", KindM},
    {DISPID_FactoryReset, "FactoryReset", KindM},
    {DISPID_StartFirmwareUpdate, "StartFirmwareUpdate", KindG},
    {DISPID_GetConfig, "GetConfig", KindM | KindG},
    {DISPID_SetConfig, "SetConfig", KindM},
    {DISPID_ServerMACAddress, "ServerMACAddress", KindP},
    {DISPID_ControlVersion, "ControlVersion", KindG},
    {DISPID_SearchServers, "SearchServers", KindM},
    {DISPID_InfoCount, "InfoCount", KindG},
    {DISPID_InfoHWVersion, "InfoHWVersion", KindG},
    {DISPID_InfoROMVersion, "InfoROMVersion", KindG},
    {DISPID_InfoIPAddress, "InfoIPAddress", KindG},
    {DISPID_InfoUpTime, "InfoUpTime", KindG},
    {DISPID_InfoServerModel, "InfoServerModel", KindG},
    {DISPID_InfoServerName, "InfoServerName", KindG},
    {DISPID_InfoLocation, "InfoLocation", KindG},
    {DISPID_InfoServerStatus, "InfoServerStatus", KindG},
    {DISPID_InfoProtocol, "InfoProtocol", KindG},
    {DISPID_InfoIndex, "InfoIndex", KindP},
    {DISPID_InfoMACAddress, "InfoMACAddress", KindG},
    {DISPID_GetConfigInt, "GetConfigInt", KindG},
    {DISPID_SetConfigValue, "SetConfigValue", KindM},
    {DISPID_SetImage, "SetImage", KindM},
    {DISPID_SetDateTime, "SetDateTime", KindG},
    {DISPID_CaptureFrame, "CaptureFrame", KindM},
    {DISPID_LoginStoredPassword, "LoginStoredPassword", KindP | KindG},
    {DISPID_LoginMode, "LoginMode", KindP},
    {DISPID_LoginUserName, "LoginUserName", KindP},
    {DISPID_LoginPlainPassword, "LoginPlainPassword", KindP},
    {DISPID_GetConfigString, "GetConfigString", KindG},
    {DISPID_AccessLevel, "AccessLevel", KindG},
    {DISPID_LoginServer, "LoginServer", KindG},
    {DISPID_SetIPAddress, "SetIPAddress", KindG},
    {DISPID_GetDateTime, "GetDateTime", KindG},
    {DISPID_UserCount, "UserCount", KindG},
    {DISPID_GetUser, "GetUser", KindM},
    {DISPID_DeleteUser, "DeleteUser", KindM},
    {DISPID_AddUser, "AddUser", KindM},
    {DISPID_InfoFWVersion, "InfoFWVersion", KindG},
    {DISPID_AVIFileBytes, "AVIFileBytes", KindG},
    {DISPID_PlayState, "PlayState", KindG},
    {DISPID_ProbeServer, "ProbeServer", KindG},
    {DISPID_Mirror, "Mirror", KindP | KindG},
    {DISPID_NotifyWindow, "NotifyWindow", KindP},
    {DISPID_NotifyID, "NotifyID", KindP},
    {DISPID_NotifyOption, "NotifyOption", KindP},
    {DISPID_IsRecording, "IsRecording", KindG},
    {DISPID_RecordRate, "RecordRate", KindP | KindG},
    {DISPID_DateStamp, "DateStamp", KindP | KindG},
    {DISPID_MotionActions, "MotionActions", KindP},
    {DISPID_MotionLevel, "MotionLevel", KindP},
    {DISPID_EMailImageFile, "EMailImageFile", KindP | KindG},
    {DISPID_MACLogin, "MACLogin", KindG},
    {DISPID_MACAccessLevel, "MACAccessLevel", KindG},
    {DISPID_ConnectStatus, "ConnectStatus", KindP | KindG},
    {DISPID_UseProxy, "UseProxy", KindP | KindG},
    {DISPID_ProxyServer, "ProxyServer", KindP | KindRef},
    {DISPID_ProxyServerPort, "ProxyServerPort", KindP},
    {DISPID_VerifyLogin, "VerifyLogin", KindG},
};

}  // namespace

std::span<const MemberInfo> Gif89aMembers()
{
    return kMembers;
}

const MemberInfo* FindMember(DISPID id)
{
    for (const auto& m : kMembers)
        if (m.id == id)
            return &m;
    return nullptr;
}

const MemberInfo* FindMember(std::string_view name)
{
    auto same = [name](std::string_view member) {
        return std::equal(
            name.begin(), name.end(), member.begin(), member.end(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                    std::tolower(static_cast<unsigned char>(b));
            });
    };
    for (const auto& m : kMembers)
        if (same(m.name))
            return &m;
    return nullptr;
}

}  // namespace kcam
