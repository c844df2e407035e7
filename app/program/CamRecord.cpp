/*
 * Supplies the names and defaults of the camera properties and decides what is stored in the table
 * and what a profile gets. Values enter through PutNewSetting, where TakesTheDefault chooses
 * between the given value and one from DefaultOf. ProfileValue serves the way out and replaces
 * what must not be saved as it stands. Names, defaults and cells are all addressed by the same
 * CamPropertyIndex.
 */
#include "app/program/CamRecord.h"

#include "app/program/ProgramClock.h"
#include "app/program/RunError.h"
#include "app/program/modGlobals.h"

namespace kestrum {

namespace {

// Each position must match CamPropertyIndex, since the index is the only link; a swapped pair
// would store two values under each other's profile keys. The compiler rejects an entry too many
// but not one too few: the last pointer would then be null, and InitCamProperties would assign it
// to a std::string.
constexpr const char* kNames[kNumProperties] = {
    "SysGetImagePort",
    "CtrlEnable",
    "CtrlIndex",
    "SysMACAddress",
    "DevHWVersion",
    "DevROMVersion",
    "DevFWVersion",
    "SysIPAddress",
    "DevUpTime",
    "DevServerModel",
    "SysName",
    "SysLocation",
    "SysStatus",
    "DevProtocol",
    "SysRealTimeData",
    "RotateAngle",
    "NewLoginID",
    "AVIFilePath",
    "AVIFileMode",
    "AVIFileSize",
    "AVIFileTime",
    "RecordingActionMode",
    "AVIRecordingScheduleMode",
    "AVIStartDateOfDateMode",
    "AVIStartTimeOfDateMode",
    "AVIStopDateOfDateMode",
    "AVIStopTimeOfDateMode",
    "AVIStartTimeOfWeekMode",
    "AVIStopTimeOfWeekMode",
    "AVIOpenFileDate",
    "AVIRecordingWeek",
    "AVIRecordingKBytes",
    "AVIStartMode",
    "DisplayDateMode",
    "MotionDetectMode",
    "MotionSensitivity",
    "UseMotionDetect",
    "RecordingActiveTime",
    "AVIAutoStartFlag",
    "LastMotionTime",
    "TempFileName",
    "CaptureFlag",
    "AVIFilePath2",
    "AVIFilePath3",
    "RecordingOptions",
    "PathOptions",
    "DriverIndex",
    "EMailTime",
    "MailServer",
    "MailFrom",
    "MailTo",
    "MailSubject",
    "AVIFilePath4",
    "LoginUser",
    "LoginPassword",
    "SendNextTime",
    "LastSendsec",
    "Trigger1Enable",
    "Trigger1OnTime",
    "Trigger1Interval",
    "Trigger2Enable",
    "Trigger2OnTime",
    "Trigger2Interval",
};

// The width chosen for a default lasts: SetCamLong keeps a property 16-bit only if it already
// holds a 16-bit value.
CamValue I16(int v)
{
    return CamValue(static_cast<std::int16_t>(v));
}
CamValue I32(int v)
{
    return CamValue(static_cast<std::int32_t>(v));
}

// The default of property `index`; `now` and `later` (now + 1 minute) are the
// clock read once by the caller.
CamValue DefaultOf(int index, DateValue now, DateValue later)
{
    switch (index) {
    case SysGetImagePort:
        return I16(8481);
    case CtrlEnable:
        return I16(1);
    case SysMACAddress:
        return placeholder::kMac;
    case DevHWVersion:
    case DevROMVersion:
        return placeholder::kVersion;
    case DevFWVersion:
        return placeholder::kFirmware;
    case SysIPAddress:
        return "192.168.0.20";
    case DevUpTime:
        return placeholder::kUpTime;
    case DevServerModel:
        return placeholder::kModel;
    case SysName:
        return placeholder::kName;
    case SysLocation:
        return " ";
    case DevProtocol:
        return placeholder::kProtocol;
    case SysRealTimeData:
        return placeholder::kClock;
    case NewLoginID:
        return "Admin";
    case AVIFilePath:
    case AVIFilePath2:
    case AVIFilePath3:
    case AVIFilePath4:
        return ProgramFolder;
    case AVIFileSize:
        return I32(30);
    case AVIFileTime:
        return I32(20);
    case AVIStartDateOfDateMode:
        return DatePartText(now);
    case AVIStartTimeOfDateMode:
    case AVIStartTimeOfWeekMode:
        return TimePartText(now);
    // Stop date and stop time both come from `later`, so a minute that crosses midnight moves the
    // date as well: at 23:59:30 the defaults are 00:00:30 and the next day.
    case AVIStopDateOfDateMode:
        return DatePartText(later);
    case AVIStopTimeOfDateMode:
    case AVIStopTimeOfWeekMode:
        return TimePartText(later);
    case AVIOpenFileDate:
    case LastMotionTime:
    case EMailTime:
    case LastSendsec:
        return DateToText(now);
    case AVIRecordingWeek:
        return I32(127);
    case MotionSensitivity:
        return I32(16);
    case RecordingActiveTime:
        return I32(20);
    case AVIAutoStartFlag:
    case CaptureFlag:
        return false;
    case PathOptions:
        return I32(1);
    case DriverIndex:
        return I32(1);
    case TempFileName:
    case MailServer:
    case MailFrom:
    case MailTo:
    case MailSubject:
    case LoginUser:
    case LoginPassword:
        return "";
    case SendNextTime:
    case Trigger1Enable:
    case Trigger2Enable:
        return I16(0);
    case Trigger1OnTime:
    case Trigger2OnTime:
        return I16(1);
    case Trigger1Interval:
    case Trigger2Interval:
        return I16(300);
    default:
        // CtrlIndex has no case of its own, but PutNewSetting does not ask for its default.
        return I32(0);  // SysStatus, RotateAngle, the modes and the other zeros
    }
}

// Only a value that is missing or the empty text takes the default. A number
// 0 or False is a value the program stores (a camera switched off, a week
// schedule without a day) and must read back as it was written.
bool TakesTheDefault(const CamValue& value)
{
    if (value.isBytes())
        throw RunError(kErrTypeMismatch, "Type mismatch");
    // get gives null for any other type, so a number is not mistaken for a text. A single space,
    // the default of SysLocation, is not empty and is stored as given.
    const std::string* text = value.get<std::string>();
    return value.isEmpty() || (text && text->empty());
}

}  // namespace

// An index out of range gives "" instead of an error, so the result can be used as text without a
// null check.
const char* CamPropertyName(int index)
{
    return index >= 0 && index < kNumProperties ? kNames[index] : "";
}

bool IsRunTimeProperty(int index)
{
    return index == TempFileName || index == CaptureFlag;
}

CamValue ProfileValue(const CamInfo& record, int index)
{
    // at() throws std::out_of_range for a bad index, a negative one included, because the cast
    // turns it into a very large number.
    const CamValue& value = record.Prop.at(static_cast<std::size_t>(index)).Value;
    // Compares with the same 16-bit 2 that MarkNotReached writes. With the flag set the profile
    // gets 0; without it the 2 is returned below unchanged.
    if (index == CtrlEnable && record.OffWhileNotReached && value == CamValue(std::int16_t {2}))
        return CamValue(std::int16_t {0});
    if (!IsRunTimeProperty(index))
        return value;
    return index == CaptureFlag ? CamValue(false) : CamValue(std::string());
}

// Touches the names alone; values already in the table stay.
void InitCamProperties()
{
    for (auto& row : CamTable)
        for (int j = 0; j < kNumProperties; ++j)
            row.Prop[static_cast<std::size_t>(j)].Name = kNames[j];
}

void PutNewSetting(std::int16_t iCamera, std::int16_t iProperty, const CamValue& iVariant)
{
    const DateValue now = ProgramClock().Now();
    const DateValue later = AddSeconds(now, 60);
    // The row is checked before the value is looked at, so a bad row gives the subscript error
    // even when the value is an array.
    if (iCamera < 0 || iCamera >= kMaxCameras)
        throw RunError(kErrSubscript, "Subscript out of range");
    auto& record = CamTable[static_cast<std::size_t>(iCamera)];
    // A set value needs a valid property index, while an empty one for an unknown property is
    // ignored. An empty value for CtrlIndex changes nothing either: the control index already in
    // the record stays. An array throws in this test, before anything is stored.
    if (!TakesTheDefault(iVariant)) {
        if (iProperty < 0 || iProperty >= kNumProperties)
            throw RunError(kErrSubscript, "Subscript out of range");
        record.Prop[static_cast<std::size_t>(iProperty)].Value = iVariant;
    } else if (iProperty >= 0 && iProperty < kNumProperties && iProperty != CtrlIndex) {
        record.Prop[static_cast<std::size_t>(iProperty)].Value = DefaultOf(iProperty, now, later);
    }
    // Applies to a default as well as to a given value. If a camera stands at 2 with the flag set
    // and 2 is put again, the flag goes, and MarkReached later switches the camera to 1 instead of
    // 0.
    if (iProperty == CtrlEnable)
        record.OffWhileNotReached = false;
}

}  // namespace kestrum
