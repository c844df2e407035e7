#include "app/recording/RecordingTimer.h"

#include "app/program/CamAccess.h"
#include "app/program/MainWindow.h"
#include "app/program/ProgramServices.h"
#include "app/recording/LocalTime.h"
#include "app/recording/RecordingCommands.h"
#include "app/recording/RecordingLog.h"
#include "app/recording/RecordingSchedule.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DateTime.h"
#include "platform/ui/MsgBox.h"

#include <algorithm>
#include <climits>

namespace kestrum::recording {
namespace {

constexpr long long kMegabyte = 1048576;

// The VARIANT type number of a record value, as the type-error box shows it.
int TypeCode(const CamValue& v)
{
    switch (v.storage().index()) {
    case 0:
        return 0;  // empty
    case 1:
        return 2;  // 16-bit
    case 2:
        return 3;  // 32-bit
    case 3:
        return 11;  // boolean
    case 4:
        return 5;  // double
    case 5:
        return 8;  // text
    case 6:
        return 7;  // date
    default:
        return 8209;  // byte array
    }
}

std::int32_t Fits32(long long value)
{
    if (value > INT32_MAX || value < INT32_MIN)
        rt::Raise(rt::kErrOverflow);
    return static_cast<std::int32_t>(value);
}

}  // namespace

void RecordingTimer::tmrRecording_Timer()
{
    const DATE tickTime = rt::Now();
    Timer1OffScope timerOff;
    {
        HeldBoxes held;
        for (int row = 0; row < NumOfCamera; ++row) {
            bool clean = false;
            const auto error = rt::PassOver([&] { clean = CameraStep(row, tickTime); });
            if (!error) {
                if (clean)
                    shown_.erase(row);
            } else {
                qCWarning(lcRecording)
                    << "recording timer: camera" << row
                    << CamProp(row, SysIPAddress).toText().c_str() << "failed:" << error->Number()
                    << error->Description().c_str();
                ReportOnce(row, std::to_string(error->Number()) + error->Description(),
                    rt::ErrorBoxText(error->Number(), error->Description()), "tmrRecording_Timer",
                    vbOKOnly);
                StopAfterFailure(row);
            }
            for (const kui::MessageBoxRequest& box : held.Take())
                files_.Boxes().Hold(row, box);
        }
    }
    if (files_.Boxes().AnyWaiting())
        timerOff.LeaveOff();
}

void RecordingTimer::ReportOnce(
    int row, const std::string& key, const std::string& text, const std::string& title, int buttons)
{
    auto [it, added] = shown_.try_emplace(row, key);
    if (!added && it->second == key)
        return;
    it->second = key;
    MsgBox(text, buttons, title);
}

bool RecordingTimer::CameraStep(int row, DATE tickTime)
{
    const CamValue& index = CamProp(row, CtrlIndex);
    const double ctrl = index.isEmpty() ? 0.0
        : index.get<double>()           ? *index.get<double>()
                                        : index.toLong();
    if (ctrl < 0 || ctrl > 15)
        return true;
    if (CamLong(row, CtrlEnable) == 2)
        return true;
    const int type = TypeCode(index);
    if (type != 0 && type != 2 && type != 3) {
        ReportOnce(row, "type" + std::to_string(type),
            "Type Error !! Type NO:" + std::to_string(type), "", vbCritical | vbOKOnly);
        return false;
    }

    ILiveControl& c = cams_.cam(static_cast<int>(ctrl));
    bool startDue = false;
    const std::int32_t playState = c.PlayState();
    if (playState == 2) {
        // A window that has ended stops its recording at this tick, also when
        // the file is due a split: with many cameras splitting, a tick takes
        // long enough for every file to pass its limit again before the next.
        if (CamLong(row, AVIStartMode) == kStartSchedule &&
            CheckScheduleStop(static_cast<std::int16_t>(row), tickTime)) {
            CamProp(row, AVIStartMode) = CamValue(std::int32_t {0});
            c.CaptureVideoStop();
            rt::Sleep(kWaitAfterScheduleStopMs);
            main_.SetListIcon(row, kIconEnabled);
        } else if (SplitDue(row, c)) {
            c.CaptureVideoStop();
            rt::Sleep(kWaitAfterSplitStopMs);
            startDue = true;
        } else {
            switch (CamLong(row, AVIStartMode)) {
            case kStartManual:
            case kStartSchedule:
            case kStartMotion:
                break;
            default:
                CamProp(row, AVIStartMode) = CamValue(std::int32_t {0});
            }
        }
    } else if (CamLong(row, RecordingActionMode) == 1) {
        const bool restart = RestartDue(row, tickTime);
        if (restart)
            CamProp(row, AVIAutoStartFlag) = CamValue(false);
        startDue = CheckScheduleStart(static_cast<std::int16_t>(row), tickTime);
        if (startDue && !restart)
            restarts_.erase(row);
        if (startDue && restart)
            qCInfo(lcRecording) << "the schedule recording of camera"
                                << CamProp(row, SysIPAddress).toText().c_str()
                                << "ended by itself; it is started again";
        if (startDue && playState == 0)
            ConnectForSchedule(row, c);
    }
    if (startDue)
        StartStep(row, c, tickTime);
    return true;
}

bool RecordingTimer::RestartDue(int row, DATE tickTime)
{
    // The schedule started this window's recording and it has ended though
    // neither the operator nor the schedule stopped it (both set start
    // mode 0): its file could not be made at the first frame, the disk
    // filled. It is started again while the start window lasts, the waits
    // between two restarts doubling, so that a failure that does not pass
    // is tried a few times, not at every tick.
    if (CamLong(row, AVIStartMode) != kStartSchedule || CamLong(row, CtrlEnable) != 1 ||
        !RecordFlag(CamProp(row, AVIAutoStartFlag)))
        return false;
    Restart& next = restarts_[row];
    if (next.stoppedAfterFailure ||
        rt::DateDiff(rt::Interval::Second, next.notBefore, tickTime) < 0)
        return false;
    next.notBefore = rt::DateAdd(rt::Interval::Second, next.waitSeconds, tickTime);
    next.waitSeconds = std::min(next.waitSeconds * 2, kStartWindowSeconds);
    return true;
}

bool RecordingTimer::SplitDue(int row, ILiveControl& c)
{
    switch (CamLong(row, AVIFileMode)) {
    case 0: {
        const std::int32_t limit = Fits32((CamLong(row, AVIFileSize) - 1LL) * kMegabyte);
        return c.AVIFileBytes() >= limit;
    }
    case 1: {
        // Counted straight, so a file opened hours back (the clock moved, the
        // program slept) is split at once rather than never.
        const std::int32_t limit = Fits32(CamLong(row, AVIFileTime) * 60LL - 1);
        const DATE opened = RecordDate(CamProp(row, AVIOpenFileDate));
        return rt::DateDiff(rt::Interval::Second, opened, rt::Now()) > limit;
    }
    default:
        return false;
    }
}

void RecordingTimer::StartStep(int row, ILiveControl& c, DATE tickTime)
{
    const std::int32_t mode = CamLong(row, AVIStartMode);
    std::int32_t failCode = 0;
    if (files_.PrepareRecordingFile(static_cast<std::int16_t>(row), failCode, mode)) {
        CamProp(row, AVIOpenFileDate) = CamValue(rt::DateText(tickTime).toStdString());
        c.CaptureVideoStart();
        main_.SetListIcon(row, kIconRecording);
        CamProp(row, CtrlEnable) = CamValue(std::int16_t {1});
        rt::Sleep(kWaitAfterStartMs);
        return;
    }
    main_.SetListIcon(row, kIconEnabled);
    // Tried again at the next tick while the start window lasts.
    if (mode == kStartSchedule)
        CamProp(row, AVIAutoStartFlag) = CamValue(false);
    if (view_.Visible()) {
        view_.HandleOpenAviFileFail(row, failCode);
        return;
    }
    const std::string address = CamProp(row, SysIPAddress).toText();
    const std::string t = TimeOfDayText(rt::Now());
    qCWarning(lcRecording) << "recording of camera" << address.c_str()
                           << "could not go on in a new file, code" << failCode;
    if (failCode == 0) {
        main_.SetStatusText(
            t + "  " + "Disk space is full.  " + "  " + address + " " + "Recording has stopped !");
    } else if (failCode == 1) {
        main_.SetStatusText(t + "  " + " Recording fail ! " + "  " + address + " " +
            " It will automatically disable the over-write function . ErrorNo:1");
    }
}

void RecordingTimer::ConnectForSchedule(int row, ILiveControl& c)
{
    // A camera without its live picture (disabled) is connected as Start
    // Recording connects it, so that "recording" never shows without a
    // stream; from here on it counts as enabled, also when the start fails.
    c.SetLoginUserName(CamProp(row, LoginUser).toText());
    c.SetLoginStoredPassword(CamProp(row, LoginPassword).toText());
    c.Play();
    c.SetNotifyID(row);
    c.SetEMailImageFile(AlertPictureFile(row));
    CamProp(row, CtrlEnable) = CamValue(std::int16_t {1});
    MainWindow().ShowCameraEnabled(row);
}

void RecordingTimer::StopAfterFailure(int row)
{
    rt::PassOver([&] {
        const std::int32_t ctrl = CtrlOfRow(row);
        if (ctrl < 0 || ctrl > 15)
            return;
        ILiveControl& c = cams_.cam(ctrl);
        if (c.PlayState() != 2)
            return;
        c.CaptureVideoStop();
        // A failure of its step would only come again: not restarted.
        restarts_[row].stoppedAfterFailure = true;
        const std::int32_t enable = CamLong(row, CtrlEnable);
        if (enable == 1) {
            main_.SetListIcon(row, kIconEnabled);
        } else if (enable == 0) {
            main_.SetListIcon(row, kIconDisabled);
            c.Stop();
        }
    });
}

}  // namespace kestrum::recording
