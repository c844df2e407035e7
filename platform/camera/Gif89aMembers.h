#pragma once
// The members of the camera-control interface, each declared once in the
// table below: name, dispatch identifier, kind. The control answers them
// (Gif89aControl::Dispatch), the typed wrapper calls them (Gif89a), and test
// fakes name the calls they record by them. A new member is one row here,
// its wrapper method and its handling in the control.

#include "platform/com/com.h"

#include <span>
#include <string_view>

namespace kcam {

// Kinds of a member: method, get, put, put by reference.
enum MemberKind : unsigned { KindM = 1, KindG = 2, KindP = 4, KindRef = 8 };

// clang-format off
#define KCAM_GIF89A_MEMBERS(X) \
    X(Play, 1, KindM) \
    X(Stop, 2, KindM) \
    X(DataRate, 10, KindG) \
    X(ServerAddress, 11, KindP) \
    X(ConnectMode, 13, KindP) \
    X(Rotation, 15, KindP|KindG) \
    X(CheckConnection, 16, KindM|KindG) \
    X(Trigger1Output, 27, KindP|KindG) \
    X(Trigger2Output, 28, KindP|KindG) \
    X(CaptureVideoStart, 29, KindM) \
    X(CaptureVideoStop, 30, KindM) \
    X(AVIFileName, 31, KindP|KindRef|KindG) \
    X(ViewWidth, 32, KindP) \
    X(ViewHeight, 33, KindP) \
    X(Reboot, 34, KindM) \
    X(FactoryReset, 35, KindM) \
    X(StartFirmwareUpdate, 36, KindG) \
    X(GetConfig, 37, KindM|KindG) \
    X(SetConfig, 38, KindM) \
    X(ServerMACAddress, 39, KindP) \
    X(ControlVersion, 40, KindG) \
    X(SearchServers, 100, KindM) \
    X(InfoCount, 101, KindG) \
    X(InfoHWVersion, 103, KindG) \
    X(InfoROMVersion, 104, KindG) \
    X(InfoIPAddress, 106, KindG) \
    X(InfoUpTime, 107, KindG) \
    X(InfoServerModel, 108, KindG) \
    X(InfoServerName, 109, KindG) \
    X(InfoLocation, 110, KindG) \
    X(InfoServerStatus, 111, KindG) \
    X(InfoProtocol, 112, KindG) \
    X(InfoIndex, 116, KindP) \
    X(InfoMACAddress, 117, KindG) \
    X(GetConfigInt, 118, KindG) \
    X(SetConfigValue, 119, KindM) \
    X(SetImage, 120, KindM) \
    X(SetDateTime, 121, KindG) \
    X(CaptureFrame, 122, KindM) \
    X(LoginStoredPassword, 123, KindP|KindG) \
    X(LoginMode, 124, KindP) \
    X(LoginUserName, 125, KindP) \
    X(LoginPlainPassword, 126, KindP) \
    X(GetConfigString, 127, KindG) \
    X(AccessLevel, 128, KindG) \
    X(LoginServer, 129, KindG) \
    X(SetIPAddress, 130, KindG) \
    X(GetDateTime, 131, KindG) \
    X(UserCount, 132, KindG) \
    X(GetUser, 133, KindM) \
    X(DeleteUser, 134, KindM) \
    X(AddUser, 135, KindM) \
    X(InfoFWVersion, 136, KindG) \
    X(AVIFileBytes, 137, KindG) \
    X(PlayState, 138, KindG) \
    X(ProbeServer, 139, KindG) \
    X(Mirror, 141, KindP|KindG) \
    X(NotifyWindow, 142, KindP) \
    X(NotifyID, 143, KindP) \
    X(NotifyOption, 144, KindP) \
    X(IsRecording, 145, KindG) \
    X(RecordRate, 147, KindP|KindG) \
    X(DateStamp, 148, KindP|KindG) \
    X(MotionActions, 149, KindP) \
    X(MotionLevel, 150, KindP) \
    X(EMailImageFile, 152, KindP|KindG) \
    X(MACLogin, 154, KindG) \
    X(MACAccessLevel, 155, KindG) \
    X(ConnectStatus, 156, KindP|KindG) \
    X(UseProxy, 158, KindP|KindG) \
    X(ProxyServer, 159, KindP|KindRef) \
    X(ProxyServerPort, 160, KindP) \
    X(VerifyLogin, 161, KindG) \
    X(InfoAdminID, 162, KindG)
// clang-format on

// The dispatch identifiers: DISPID_Play, DISPID_Stop, ...
enum Gif89aDispId : DISPID {
#define KCAM_DISPID(name, id, kinds) DISPID_##name = id,
    KCAM_GIF89A_MEMBERS(KCAM_DISPID)
#undef KCAM_DISPID
};

struct MemberInfo {
    DISPID id;
    const char* name;
    unsigned kinds;
};
// Every member, in the order of the table.
std::span<const MemberInfo> Gif89aMembers();
// The member of that identifier, or of that name (any case); null when none.
const MemberInfo* FindMember(DISPID id);
const MemberInfo* FindMember(std::string_view name);

}  // namespace kcam
