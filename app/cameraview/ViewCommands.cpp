/*
 * Carries out tool commands on the active camera, keeping the live control, the camera table, the
 * main window's list and the view's tools in step. Switching on goes through a probe and, where
 * needed, a connection check, and ends in SwitchedOn or Broken. The rotation commands share
 * Rotate, which also marks the configuration as changed. Commands read the global ActiveCamera, so
 * it must name a valid row before they run.
 */
#include "app/cameraview/ViewCommands.h"

#include "app/cameraview/ViewCommandRules.h"
#include "app/program/CamAccess.h"
#include "app/program/Cameras.h"
#include "app/program/MainWindow.h"
#include "app/program/ProgramServices.h"

namespace kestrum::cameraview {

void SetStatusCells(int row, const char* textKey)
{
    const std::string text = LangText("General", textKey);
    // The scan does not stop at the first match, because more than one column may show the status.
    for (int j = 0; j < NumOfColumn; ++j)
        if (ColumnTable[static_cast<std::size_t>(j)].Key == "SysStatus")
            MainWindow().SetCellText(row, j, text);
}

void ViewCommands::SwitchedOn(int row, kcam::Gif89a& c)
{
    SetCamInt16(row, CtrlEnable, 1);
    // A camera that already plays or records is left as it is: playing it
    // again would start its stream afresh and end its recording.
    const std::int32_t playState = c.PlayState();
    // playState keeps the value from before Play, so a camera started here gets the enabled icon
    // unless IsRecording reports a recording.
    if (playState == 0)
        c.Play();
    const bool recording = playState == 2 || c.IsRecording();
    MainWindow().SetRowIcon(row, recording ? IconRecording : IconEnabled);
    scene_.ApplyTools(recording ? RecordingStartedToolStates() : SwitchedOnToolStates());
}

void ViewCommands::Broken(int row)
{
    // CtrlEnable and the view's tools stay as they were; only the reached mark, the icon and the
    // status text change.
    MarkNotReached(row, true);
    MainWindow().SetRowIcon(row, IconBroken);
    SetStatusCells(row, "str_CamStatus_Broken");
}

void ViewCommands::CameraEnable()
{
    const int a = ActiveCamera;
    // Read before anything is written, since the later steps depend on the state before the
    // command. State 2 only turns the capture tools off, and state 1 skips the probe.
    const std::int32_t state = CamLong(a, CtrlEnable);
    if (state == 2) {
        scene_.ApplyTools(CaptureToolsOff());
        return;
    }
    kcam::Gif89a& c = CamOfRow(a);
    // The tool's check mark is the wanted state: anything but 1 means switch off.
    if (scene_.ToolChecked("ID_CameraEnable") != 1) {
        // A recording is finished before its camera goes off, so that its
        // file is complete.
        if (c.IsRecording())
            c.CaptureVideoStop();
        SetCamInt16(a, CtrlEnable, 0);
        MainWindow().SetRowIcon(a, IconDisabled);
        SetStatusCells(a, "str_CamStatus_Disable");
        c.Stop();
        scene_.ApplyTools(CaptureToolsOff());
        return;
    }

    // This text is provisional: Broken overwrites it if the probe or the connection check fails.
    SetStatusCells(a, c.DataRate() != 0 ? "str_CamStatus_Enable" : "str_CamStatus_NoData");
    c.LoginUserName(CamText(a, LoginUser));
    c.LoginStoredPassword(CamText(a, LoginPassword));
    if (state == 1) {
        SwitchedOn(a, c);
        return;
    }
    if (c.ProbeServer() != -1) {
        Broken(a);
        return;
    }
    if (c.ConnectStatus() != 0) {
        // The wait pointer covers the connection check and its outcome, and ends with this block.
        const HourglassScope wait;
        if (c.CheckConnection() == -1)
            SwitchedOn(a, c);
        else
            Broken(a);
        return;
    }
    SwitchedOn(a, c);
}

void ViewCommands::Mirror()
{
    kcam::Gif89a& c = CamOfRow(ActiveCamera);
    const bool plain = c.Mirror() == 0;
    c.Mirror(plain ? 1 : 0);
    scene_.SetToolChecked("ID_Mirror", plain ? 1 : 0);
}

void ViewCommands::Rotate(std::int32_t rotation)
{
    const int a = ActiveCamera;
    CamOfRow(a).Rotation(rotation);
    // The angle goes to the table as well as to the control, so the table agrees with the picture.
    SetCamLong(a, RotateAngle, rotation);
    MainWindow().SetConfigDirty(true);
}

void ViewCommands::CW()
{
    Rotate(RotateClockwise(CamOfRow(ActiveCamera).Rotation()));
}

void ViewCommands::CCW()
{
    Rotate(RotateCounterClockwise(CamOfRow(ActiveCamera).Rotation()));
}

void ViewCommands::EnableMotion()
{
    const int a = ActiveCamera;
    const std::int32_t use = scene_.ToolChecked("ID_EnableMotion") == 1 ? 1 : 0;
    // The table is updated first; with detection off, MotionDetectMode itself is kept, so
    // switching on again restores the full mode.
    SetCamLong(a, UseMotionDetect, use);
    CamOfRow(a).MotionActions(MotionActionsFor(use, CamLong(a, MotionDetectMode)));
}

void ViewCommands::TriggerOff(int output)
{
    const int a = ActiveCamera;
    kcam::Gif89a& c = CamOfRow(a);
    // Any output other than 1 is handled as output 2. The armed flag is cleared along with the
    // output, and at() throws for a row outside its table.
    if (output == 1) {
        c.Trigger1Output(0);
        Trigger1Armed.at(static_cast<std::size_t>(a)) = 0;
    } else {
        c.Trigger2Output(0);
        Trigger2Armed.at(static_cast<std::size_t>(a)) = 0;
    }
}

}  // namespace kestrum::cameraview
