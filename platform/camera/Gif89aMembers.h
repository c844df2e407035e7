#pragma once
// The members of the camera-control interface, each declared once in the
// table below: name, dispatch identifier, kind, handler. The control answers
// each with the handler its row names (Gif89aControl's MemberCall), the typed
// wrapper calls them (Gif89a), and test fakes name the calls they record by
// them. A new member is one row here plus its wrapper method; a row names
// the handler that does what the member needs (Kept: a number the control
// only keeps for the program), or a new handler beside the others.

#include "platform/com/com.h"

#include <span>
#include <string_view>

namespace kcam {

// Kinds of a member: method, get, put, put by reference.
enum MemberKind : unsigned { KindM = 1, KindG = 2, KindP = 4, KindRef = 8 };

// clang-format off
#define KCAM_GIF89A_MEMBERS(X) \
    X(Play, 1, KindM, Play) \
    X(Stop, 2, KindM, Stop) \
    X(DataRate, 10, KindG, DataRate) \
    X(ServerAddress, 11, KindP, ServerAddress) \
    X(ConnectMode, 13, KindP, Kept) \
    X(Rotation, 15, KindP|KindG, Rotation) \
    X(CheckConnection, 16, KindM|KindG, CheckConnection) \
    X(Trigger1Output, 27, KindP|KindG, TriggerOutput) \
    X(Trigger2Output, 28, KindP|KindG, TriggerOutput) \
    X(CaptureVideoStart, 29, KindM, CaptureVideoStart) \
    X(CaptureVideoStop, 30, KindM, CaptureVideoStop) \
    X(AVIFileName, 31, KindP|KindRef|KindG, AVIFileName) \
    X(ViewWidth, 32, KindP, ViewWidth) \
    X(ViewHeight, 33, KindP, ViewHeight) \
    X(Reboot, 34, KindM, Reboot) \
    X(FactoryReset, 35, KindM, FactoryReset) \
    X(StartFirmwareUpdate, 36, KindG, StartFirmwareUpdate) \
    X(GetConfig, 37, KindM|KindG, GetConfig) \
    X(SetConfig, 38, KindM, SetConfig) \
    X(ServerMACAddress, 39, KindP, ServerMACAddress) \
    X(ControlVersion, 40, KindG, ControlVersion) \
    X(SearchServers, 100, KindM, SearchServers) \
    X(InfoCount, 101, KindG, InfoCount) \
    X(InfoHWVersion, 103, KindG, InfoHWVersion) \
    X(InfoROMVersion, 104, KindG, InfoROMVersion) \
    X(InfoIPAddress, 106, KindG, InfoIPAddress) \
    X(InfoUpTime, 107, KindG, InfoUpTime) \
    X(InfoServerModel, 108, KindG, InfoServerModel) \
    X(InfoServerName, 109, KindG, InfoServerName) \
    X(InfoLocation, 110, KindG, InfoLocation) \
    X(InfoServerStatus, 111, KindG, InfoServerStatus) \
    X(InfoProtocol, 112, KindG, InfoProtocol) \
    X(InfoIndex, 116, KindP, InfoIndex) \
    X(InfoMACAddress, 117, KindG, InfoMACAddress) \
    X(GetConfigInt, 118, KindG, ConfigValue) \
    X(SetConfigValue, 119, KindM, SetConfigValue) \
    X(SetImage, 120, KindM, SetImage) \
    X(SetDateTime, 121, KindG, SetDateTime) \
    X(CaptureFrame, 122, KindM, CaptureFrame) \
    X(LoginStoredPassword, 123, KindP|KindG, LoginStoredPassword) \
    X(LoginMode, 124, KindP, Kept) \
    X(LoginUserName, 125, KindP, LoginUserName) \
    X(LoginPlainPassword, 126, KindP, LoginPlainPassword) \
    X(GetConfigString, 127, KindG, ConfigValue) \
    X(AccessLevel, 128, KindG, AccessLevel) \
    X(LoginServer, 129, KindG, LoginServer) \
    X(SetIPAddress, 130, KindG, SetIPAddress) \
    X(GetDateTime, 131, KindG, GetDateTime) \
    X(UserCount, 132, KindG, UserCount) \
    X(GetUser, 133, KindM, GetUser) \
    X(DeleteUser, 134, KindM, DeleteUser) \
    X(AddUser, 135, KindM, AddUser) \
    X(InfoFWVersion, 136, KindG, InfoFWVersion) \
    X(AVIFileBytes, 137, KindG, AVIFileBytes) \
    X(PlayState, 138, KindG, PlayState) \
    X(ProbeServer, 139, KindG, ProbeServer) \
    X(Mirror, 141, KindP|KindG, Mirror) \
    X(NotifyWindow, 142, KindP, NotifyWindow) \
    X(NotifyID, 143, KindP, NotifyID) \
    X(NotifyOption, 144, KindP, Kept) \
    X(IsRecording, 145, KindG, IsRecording) \
    X(RecordRate, 147, KindP|KindG, RecordRate) \
    X(DateStamp, 148, KindP|KindG, DateStamp) \
    X(MotionActions, 149, KindP, MotionActions) \
    X(MotionLevel, 150, KindP, MotionLevel) \
    X(EMailImageFile, 152, KindP|KindG, EMailImageFile) \
    X(MACLogin, 154, KindG, MACLogin) \
    X(MACAccessLevel, 155, KindG, MACAccessLevel) \
    X(ConnectStatus, 156, KindP|KindG, ConnectStatus) \
    X(UseProxy, 158, KindP|KindG, UseProxy) \
    X(ProxyServer, 159, KindP|KindRef, ProxyServer) \
    X(ProxyServerPort, 160, KindP, ProxyServerPort) \
    X(VerifyLogin, 161, KindG, VerifyLogin) \
    X(InfoAdminID, 162, KindG, InfoAdminID)
// clang-format on

// The dispatch identifiers: DISPID_Play, DISPID_Stop, ...
enum Gif89aDispId : DISPID {
#define KCAM_DISPID(name, id, kinds, handler) DISPID_##name = id,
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
