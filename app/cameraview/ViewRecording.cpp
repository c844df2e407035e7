/*
 * Records and takes snapshots of the camera in ActiveCamera, driving its live control and keeping
 * its table row in step. The start and stop tools wrap StartRecording and StopRecording with the
 * connection set-up, the busy signs, a short pause and the change of the tools. The outcome comes
 * back through m_bStartSucceeded and lastPlayState_, not through return values. A single frame
 * goes through CaptureFrameOf instead, which leaves the file name and a pending flag in the row.
 */
#include "app/cameraview/ViewRecording.h"

#include "app/program/modGlobals.h"
#include <optional>

#include "app/program/CamAccess.h"
#include "app/program/Cameras.h"
#include "app/program/MainWindow.h"
#include "app/program/ProgramClock.h"
#include "app/program/ProgramServices.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/fso/FileSystemObject.h"
#include "platform/ui/MsgBox.h"

namespace kestrum::cameraview {

namespace {

void CameraNotices(int row, kcam::Gif89a& c)
{
    c.NotifyID(row);
    c.EMailImageFile(AlertPictureFile(row));
}

}  // namespace

void ViewRecording::ConnectionPrelude(int row)
{
    PrepareConnection(scene_.ViewCamTemp(), CamText(row, SysIPAddress));
}

void ViewRecording::CaptureVideoStartTool()
{
    const int a = ActiveCamera;
    std::optional<HourglassScope> wait(std::in_place);
    std::optional<CommandBusyScope> busy(std::in_place);
    ConnectionPrelude(a);
    if (CamLong(a, CtrlEnable) != 1)
        return;
    // A camera that already records (a schedule or motion recording the
    // tools have not caught up with) is left as it is.
    if (CamOfRow(a).PlayState() == 2) {
        // StartRecording, which would note the state, is not called on this path, so the 2 is
        // stored here.
        lastPlayState_ = 2;
        scene_.ApplyTools(RecordingStartedToolStates());
        return;
    }
    StartRecording();
    rt::Sleep(kWaitAfterViewRecordingMs);
    if (m_bStartSucceeded) {
        scene_.ApplyTools(RecordingStartedToolStates());
        SetCamLong(a, AVIStartMode, 0);
        return;
    }
    // The box waits for the user, so the busy flag and then the hourglass are given back first.
    // That is why both are held in optionals and not as plain locals.
    busy.reset();
    wait.reset();
    MsgBox(LangText("General", "str_Msg2"), vbExclamation | vbOKOnly, "Kestrum");
}

void ViewRecording::StartRecording()
{
    const int a = ActiveCamera;
    kcam::Gif89a& c = CamOfRow(a);
    lastPlayState_ = c.PlayState();
    // A control in state 0 must first be logged in and set playing; state 1 goes straight on. In
    // any other state, such as 2 while recording, no file is prepared.
    if (lastPlayState_ == 0) {
        c.LoginUserName(CamText(a, LoginUser));
        c.LoginStoredPassword(CamText(a, LoginPassword));
        c.Play();
    } else if (lastPlayState_ != 1) {
        return;
    }
    CameraNotices(a, c);
    std::int32_t failCode = 0;
    // An unset prepare_ counts as a refused start, since calling an empty std::function throws.
    m_bStartSucceeded = prepare_ && prepare_(static_cast<std::int16_t>(a), failCode, 0);
    SetCamLong(a, AVIStartMode, 0);
    if (m_bStartSucceeded) {
        c.CaptureVideoStart();
        MainWindow().SetRowIcon(a, IconRecording);
        SetCamText(a, AVIOpenFileDate, DateToText(ProgramClock().Now()));
    }
}

void ViewRecording::CaptureVideoStopTool()
{
    const int a = ActiveCamera;
    const HourglassScope wait;
    const CommandBusyScope busy;
    ConnectionPrelude(a);
    if (CamLong(a, CtrlEnable) == 1) {
        StopRecording();
        rt::Sleep(kWaitAfterViewRecordingMs);
        scene_.ApplyTools(RecordingStoppedToolStates());
        SetCamLong(a, AVIStartMode, 0);
    }
}

void ViewRecording::StopRecording()
{
    const int a = ActiveCamera;
    kcam::Gif89a& c = CamOfRow(a);
    lastPlayState_ = c.PlayState();
    if (lastPlayState_ != 2)
        return;
    c.CaptureVideoStop();
    // The stop tool comes here only after finding CtrlEnable 1. With 0 the camera itself is off,
    // so the live control is stopped too, not just the recording.
    switch (CamLong(a, CtrlEnable)) {
    case 1:
        MainWindow().SetRowIcon(a, IconEnabled);
        break;
    case 0:
        MainWindow().SetRowIcon(a, IconDisabled);
        c.Stop();
        break;
    default:
        break;
    }
}

void ViewRecording::CaptureSingleFrame()
{
    const int a = ActiveCamera;
    if (CamLong(a, CtrlEnable) != 1)
        return;
    // An error on the way ends the capture quietly; what was done stays.
    try {
        CaptureFrameOf(a);
    } catch (const std::exception& e) {
        qCWarning(lcCameraView) << "snapshot of" << CamText(a, SysIPAddress).c_str()
                                << "failed:" << e.what();
    }
}

void ViewRecording::CaptureFrameOf(int a)
{
    const fso::FileSystemObject files;
    // The picture of a capture still pending goes; one that never came
    // (no file) does not stand in the way of the next capture.
    if (CamNumber(a, CaptureFlag) != 0) {
        const std::string leftover = CamText(a, TempFileName);
        if (!leftover.empty() && files.FileExists(leftover))
            files.DeleteFile(leftover, true);
    }
    const std::string temp = ProgramFolder + "/" + files.GetTempName();
    // The name goes into the row before the capture, so that the next call can find and delete the
    // file if this one stays pending.
    SetCamText(a, TempFileName, temp);
    kcam::Gif89a& c = CamOfRow(a);
    CameraNotices(a, c);
    c.CaptureFrame(temp);
    // Set last: when CaptureFrame throws, the flag keeps its earlier value.
    CamProp(a, CaptureFlag) = CamValue(true);
}

}  // namespace kestrum::cameraview
