#pragma once
// The camera record: 63 named properties per camera, sixteen cameras.

#include "app/program/CamValue.h"

#include <array>
#include <cstdint>
#include <string>

namespace kestrum {

inline constexpr int kNumProperties = 63;
inline constexpr int kMaxCameras = 16;

// Property indices, in the order of the profile's keys.
enum CamPropertyIndex : std::int16_t {
    SysGetImagePort,
    CtrlEnable,
    CtrlIndex,
    SysMACAddress,
    DevHWVersion,
    DevROMVersion,
    DevFWVersion,
    SysIPAddress,
    DevUpTime,
    DevServerModel,
    SysName,
    SysLocation,
    SysStatus,
    DevProtocol,
    SysRealTimeData,
    RotateAngle,
    NewLoginID,
    AVIFilePath,
    AVIFileMode,
    AVIFileSize,
    AVIFileTime,
    RecordingActionMode,
    AVIRecordingScheduleMode,
    AVIStartDateOfDateMode,
    AVIStartTimeOfDateMode,
    AVIStopDateOfDateMode,
    AVIStopTimeOfDateMode,
    AVIStartTimeOfWeekMode,
    AVIStopTimeOfWeekMode,
    AVIOpenFileDate,
    AVIRecordingWeek,
    AVIRecordingKBytes,
    AVIStartMode,
    DisplayDateMode,
    MotionDetectMode,
    MotionSensitivity,
    UseMotionDetect,
    RecordingActiveTime,
    AVIAutoStartFlag,
    LastMotionTime,
    TempFileName,
    CaptureFlag,
    AVIFilePath2,
    AVIFilePath3,
    RecordingOptions,
    PathOptions,
    DriverIndex,
    EMailTime,
    MailServer,
    MailFrom,
    MailTo,
    MailSubject,
    AVIFilePath4,
    LoginUser,
    LoginPassword,
    SendNextTime,
    LastSendsec,
    Trigger1Enable,
    Trigger1OnTime,
    Trigger1Interval,
    Trigger2Enable,
    Trigger2OnTime,
    Trigger2Interval,
};

struct CamProperty {
    std::string Name;
    CamValue Value;
};

struct CamInfo {
    std::array<CamProperty, kNumProperties> Prop;
    // Run-time only: the camera was switched off when its server stopped
    // answering. CtrlEnable then reads 2 ("not reached") for every reader;
    // this keeps the operator's choice apart, so that the camera comes back
    // switched off and a profile saved meanwhile stores it switched off.
    // Means nothing while CtrlEnable is not 2 (CamAccess.h keeps it).
    bool OffWhileNotReached = false;
};

using CamTableType = std::array<CamInfo, kMaxCameras>;

// The name of property i (0..62); the key under which a profile stores it.
const char* CamPropertyName(int index);

// Placeholder texts that stand in the record until a server reports its own.
namespace placeholder {
inline constexpr const char* kMac = "0.0.0.0.0.0";             // no server's MAC learnt yet
inline constexpr const char* kVersion = "(version not read)";  // hardware and ROM
inline constexpr const char* kFirmware = "(firmware not read)";
inline constexpr const char* kUpTime = "(up time not read)";
inline constexpr const char* kModel = "(model not read)";
inline constexpr const char* kName = "New Camera";
inline constexpr const char* kProtocol = "(capabilities not read)";
inline constexpr const char* kClock = "(camera clock not read)";
}  // namespace placeholder

// A pending snapshot's flag and the temporary file it will delete belong
// to the run that made them: a profile keeps their keys, for older readers,
// but only with the values of no snapshot pending, and loading never takes
// them from the file (a stored name would be deleted by the next snapshot).
bool IsRunTimeProperty(int index);

// What a profile stores for property `index` of `record`: a camera that is
// not reached is stored as the operator left it, switched off (0) or on (2,
// which the next refresh that reaches its server turns into 1).
CamValue ProfileValue(const CamInfo& record, int index);

// Writes the 63 names into every row of CamTable.
void InitCamProperties();

// Stores iVariant into CamTable(iCamera).Prop(iProperty).Value, or the
// property's default when iVariant is empty (never set, or the empty text;
// a number 0 and False are stored as they are). Reads the clock once. A
// CtrlEnable put here is the whole switch: a 2 read from a profile is a
// camera switched on.
// Throws RunError 9 for a row outside 0..15 or a set value for a property
// outside 0..62, and 13 for a value that has no loose comparison (an array).
void PutNewSetting(std::int16_t iCamera, std::int16_t iProperty, const CamValue& iVariant);

}  // namespace kestrum
