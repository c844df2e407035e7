/*
 * Copies the Recording tab into the active camera's record and hands the date stamp, the data rate
 * and the motion actions to its live control as it goes. The recording mode and the two motion
 * bits are stored first, because the motion actions are worked out from the record near the end.
 * No step is caught here, so after an error the values already stored stay stored.
 */
#include "app/camerasettings/RecordingOptionsStore.h"

#include "app/camerasettings/KeyCodings.h"
#include "app/camerasettings/PathListTexts.h"
#include "app/program/CamAccess.h"
#include "app/program/Cameras.h"
#include "app/program/modGlobals.h"
#include "platform/camera/Gif89a.h"
#include "platform/runtime/Conversions.h"

namespace kestrum::camerasettings {

namespace {

// Bits of MotionDetectMode that this tab owns; its other bits pass through a save unchanged.
constexpr std::int32_t kMotionRecord = 2;
constexpr std::int32_t kMotionDynamic = 4;

std::int32_t WholeNumber(const std::string& text)
{
    return rt::CLng(rt::Val(QString::fromStdString(text)));
}

}  // namespace

std::int32_t MotionActionsFor(
    std::int32_t recordingActionMode, std::int32_t useMotionDetect, std::int32_t motionDetectMode)
{
    if (recordingActionMode != 2)
        return 0;
    // With a mask of 6, detection on gives 6 and detection off gives 4.
    if (useMotionDetect == 1)
        return motionDetectMode;
    return motionDetectMode & kMotionDynamic;
}

void RecordingOptionsStore::SaveRecordingOptions()
{
    PropertyControls& d = dialog_;
    const PropertyMembers& m = d.Members();
    const int row = ActiveCamera;
    kcam::Gif89a& live = cam(m.LiveCtrlIndex);

    SetCamLong(row, AVIFileTime, WholeNumber(d.Text("txtLimitTime")));
    SetCamLong(row, AVIFileSize, WholeNumber(d.Text("txtLimitFileSize")));

    // A mode's place in this array is the number stored, so the order must stay.
    const char* modes[] = {"optNone", "optSchedule", "optMotion"};
    for (std::int16_t mode = 0; mode < 3; ++mode)
        if (d.Value(modes[mode])) {
            SetCamInt16(row, RecordingActionMode, mode);
            break;
        }
    const std::int32_t detect = CamLong(row, MotionDetectMode);
    SetCamLong(row, MotionDetectMode,
        d.Value("optMotion") ? detect | kMotionRecord : detect & ~kMotionRecord);

    // With nothing selected the first entry is taken, since -1 must not reach the record.
    if (d.ListIndex("cboDisplayDate") < 0)
        d.SetListIndex("cboDisplayDate", 0);
    SetCamInt16(row, DisplayDateMode, static_cast<std::int16_t>(d.ListIndex("cboDisplayDate")));
    live.DateStamp(CamLong(row, DisplayDateMode));

    SetCamLong(row, AVIFileMode, d.Value("optByTime") ? 1 : 0);

    int rate = d.ListIndex("cboKBytesPerSecond");
    if (rate < 0) {
        rate = 0;
        d.SetListIndex("cboKBytesPerSecond", 0);
    }
    // The record holds the rate itself, not its position in the list.
    SetCamInt16(row, AVIRecordingKBytes, static_cast<std::int16_t>(RecordRateAt(rate)));
    live.RecordRate(CamLong(row, AVIRecordingKBytes));

    const bool fullTime = d.Value("optFullTime");
    SetCamLong(row, RecordingOptions, fullTime ? 0 : 1);
    // Read again because the motion bit may just have changed: 6 becomes 4 for full time, 2
    // becomes 6 for dynamic.
    const std::int32_t detectNow = CamLong(row, MotionDetectMode);
    SetCamLong(
        row, MotionDetectMode, fullTime ? detectNow & ~kMotionDynamic : detectNow | kMotionDynamic);

    live.MotionActions(MotionActionsFor(CamLong(row, RecordingActionMode),
        CamLong(row, UseMotionDetect), CamLong(row, MotionDetectMode)));

    SetCamInt16(row, PathOptions, m.iPathSele);
    SetCamInt16(row, DriverIndex, m.iWorkingPath);
    const int folders[] = {AVIFilePath, AVIFilePath2, AVIFilePath3, AVIFilePath4};
    for (int k = 1; k <= 4; ++k)
        SetCamText(row, folders[k - 1], d.PathText(PathRowKey(k), 2));
}

}  // namespace kestrum::camerasettings
