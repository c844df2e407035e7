#include "app/cameraview/ViewRecording.h"

#include "app/cameraview/CameraViewStartup.h"
#include "platform/runtime/fso/FileSystemObject.h"
#include "platform/ui/MsgBox.h"

namespace kestrum::cameraview {

std::string AlertPictureFile(const std::string& programFolder, int row)
{
    const std::string number = row < 0 ? std::to_string(row) : " " + std::to_string(row);
    return programFolder + "/Email" + number + ".jpg";
}

void ViewRecording::CameraNotices(int row, CamControl& c)
{
    c.SetNotifyID(row);
    c.SetEMailImageFile(AlertPictureFile(v_.programFolder(), row));
}

void ViewRecording::ConnectionPrelude(int row)
{
    PrepareConnection(v_.camTemp(), v_.options, v_.table.Text(row, "SysIPAddress"));
}

void ViewRecording::CaptureVideoStartTool()
{
    const int a = Active();
    BusyWithHourglass busy(v_.globals);
    ConnectionPrelude(a);
    if (v_.Long(a, "CtrlEnable") != 1)
        return;
    // A camera that already records (a schedule or motion recording the
    // tools have not caught up with) is left as it is.
    if (v_.Live(a).PlayState() == 2) {
        lastPlayState_ = 2;
        v_.ApplyTools(RecordingStartedToolStates());
        return;
    }
    StartRecording();
    v_.sleeper.Sleep(kWaitAfterViewRecordingMs);
    if (m_bStartSucceeded) {
        v_.ApplyTools(RecordingStartedToolStates());
        v_.table.SetInt32(a, "AVIStartMode", 0);
        return;
    }
    busy.Release();
    MsgBox(v_.lang.EntryGet("General", "str_Msg2"), vbExclamation | vbOKOnly, "Kestrum");
}

void ViewRecording::StartRecording()
{
    const int a = Active();
    CamControl& c = v_.Live(a);
    lastPlayState_ = c.PlayState();
    if (lastPlayState_ == 0) {
        c.SetLoginUserName(v_.table.Text(a, "LoginUser"));
        c.SetLoginStoredPassword(v_.table.Text(a, "LoginPassword"));
        c.Play();
    } else if (lastPlayState_ != 1) {
        return;
    }
    CameraNotices(a, c);
    std::int32_t failCode = 0;
    m_bStartSucceeded = v_.prepareRecordingFile &&
        v_.prepareRecordingFile(static_cast<std::int16_t>(a), failCode, 0);
    v_.table.SetInt32(a, "AVIStartMode", 0);
    if (m_bStartSucceeded) {
        c.CaptureVideoStart();
        v_.globals.SetListIcon(a, 3);
        v_.table.SetText(a, "AVIOpenFileDate", v_.clock.NowText());
    }
}

void ViewRecording::CaptureVideoStopTool()
{
    const int a = Active();
    const BusyWithHourglass busy(v_.globals);
    ConnectionPrelude(a);
    if (v_.Long(a, "CtrlEnable") == 1) {
        StopRecording();
        v_.sleeper.Sleep(kWaitAfterViewRecordingMs);
        v_.ApplyTools(RecordingStoppedToolStates());
        v_.table.SetInt32(a, "AVIStartMode", 0);
    }
}

void ViewRecording::StopRecording()
{
    const int a = Active();
    CamControl& c = v_.Live(a);
    lastPlayState_ = c.PlayState();
    if (lastPlayState_ != 2)
        return;
    c.CaptureVideoStop();
    switch (v_.Long(a, "CtrlEnable")) {
    case 1:
        v_.globals.SetListIcon(a, 1);
        break;
    case 0:
        v_.globals.SetListIcon(a, 0);
        c.Stop();
        break;
    default:
        break;
    }
}

void ViewRecording::CaptureSingleFrame()
{
    const int a = Active();
    if (v_.Long(a, "CtrlEnable") != 1)
        return;
    // An error on the way ends the capture quietly; what was done stays.
    try {
        CaptureFrameOf(a);
    } catch (const std::exception& e) {
        qCWarning(lcCameraView) << "snapshot of" << v_.table.Text(a, "SysIPAddress").c_str()
                                << "failed:" << e.what();
    }
}

void ViewRecording::CaptureFrameOf(int a)
{
    const fso::FileSystemObject files;
    // The picture of a capture still pending goes; one that never came
    // (no file) does not stand in the way of the next capture.
    if (v_.table.Number(a, "CaptureFlag") != 0) {
        const std::string leftover = v_.table.Text(a, "TempFileName");
        if (!leftover.empty() && files.FileExists(leftover))
            files.DeleteFile(leftover, true);
    }
    const std::string temp = v_.programFolder() + "/" + files.GetTempName();
    v_.table.SetText(a, "TempFileName", temp);
    CamControl& c = v_.Live(a);
    CameraNotices(a, c);
    c.CaptureFrame(temp);
    v_.table.SetBool(a, "CaptureFlag", true);
}

}  // namespace kestrum::cameraview
