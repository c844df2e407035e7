#include "app/cameraview/ViewCommands.h"

#include "app/cameraview/ViewCommandRules.h"

namespace kestrum::cameraview {

namespace {

// Gives the wait pointer back however the connection check ends.
class Hourglass {
public:
    explicit Hourglass(ViewGlobals& globals) : globals_(globals) { globals_.SetHourglass(true); }
    ~Hourglass() { globals_.SetHourglass(false); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;

private:
    ViewGlobals& globals_;
};

}  // namespace

void ViewCommands::SetStatus(int row, const char* textKey)
{
    v_.globals.SetStatusCells(row, v_.lang.EntryGet("General", textKey));
}

void ViewCommands::SwitchedOn(int row, CamControl& c)
{
    v_.table.SetInt16(row, "CtrlEnable", 1);
    v_.globals.SetListIcon(row, 1);
    c.Play();
    v_.ApplyTools(SwitchedOnToolStates());
}

void ViewCommands::Broken(int row)
{
    v_.table.SetInt16(row, "CtrlEnable", 2);
    v_.globals.SetListIcon(row, 2);
    SetStatus(row, "str_CamStatus_Broken");
}

void ViewCommands::CameraEnable()
{
    const int a = Active();
    const std::int32_t state = v_.Long(a, "CtrlEnable");
    if (state == 2) {
        v_.ApplyTools(CaptureToolsOff());
        return;
    }
    CamControl& c = v_.Live(a);
    if (v_.scene.ToolChecked("ID_CameraEnable") != 1) {
        // A recording is finished before its camera goes off, so that its
        // file is complete.
        if (c.IsRecording())
            c.CaptureVideoStop();
        v_.table.SetInt16(a, "CtrlEnable", 0);
        v_.globals.SetListIcon(a, 0);
        SetStatus(a, "str_CamStatus_Disable");
        c.Stop();
        v_.ApplyTools(CaptureToolsOff());
        return;
    }

    SetStatus(a, c.DataRate() != 0 ? "str_CamStatus_Enable" : "str_CamStatus_NoData");
    c.SetLoginUserName(v_.table.Text(a, "LoginUser"));
    c.SetLoginStoredPassword(v_.table.Text(a, "LoginPassword"));
    if (state == 1) {
        SwitchedOn(a, c);
        return;
    }
    if (c.ProbeServer() != -1) {
        Broken(a);
        return;
    }
    if (c.ConnectStatus() != 0) {
        const Hourglass wait(v_.globals);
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
    CamControl& c = v_.Live(Active());
    const bool plain = c.Mirror() == 0;
    c.SetMirror(plain ? 1 : 0);
    v_.scene.SetToolChecked("ID_Mirror", plain ? 1 : 0);
}

void ViewCommands::Rotate(std::int32_t rotation)
{
    const int a = Active();
    v_.Live(a).SetRotation(rotation);
    v_.table.SetInt32(a, "RotateAngle", rotation);
    v_.globals.SetConfigDirty();
}

void ViewCommands::CW()
{
    Rotate(RotateClockwise(v_.Live(Active()).Rotation()));
}

void ViewCommands::CCW()
{
    Rotate(RotateCounterClockwise(v_.Live(Active()).Rotation()));
}

void ViewCommands::EnableMotion()
{
    const int a = Active();
    const std::int32_t use = v_.scene.ToolChecked("ID_EnableMotion") == 1 ? 1 : 0;
    v_.table.SetInt32(a, "UseMotionDetect", use);
    v_.Live(a).SetMotionActions(MotionActionsFor(use, v_.Long(a, "MotionDetectMode")));
}

void ViewCommands::TriggerOff(int output)
{
    const int a = Active();
    CamControl& c = v_.Live(a);
    if (output == 1)
        c.SetTrigger1Output(0);
    else
        c.SetTrigger2Output(0);
    v_.globals.SetTriggerArmed(a, output, 0);
}

}  // namespace kestrum::cameraview
