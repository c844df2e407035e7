/*
 * Turns toolbar keys and camera list clicks into calls on the host, the cameras and the tools.
 * tbr_ToolClick finds the key in kCommands, packs the checked state and the selected row into a
 * Click and runs the handler, whose result decides whether UpdateToolbarState follows. The shared
 * CommandBusy flag turns away toolbar clicks and double clicks while a refresh or recording
 * command runs. Scope guards hold timer1, the hourglass and that flag, and unwind in reverse order
 * of declaration on return or exception.
 */
#include "app/mainwindow/CommandDispatcher.h"

#include "app/program/Cameras.h"
#include "app/program/ProgramServices.h"
#include "platform/ui/MsgBox.h"
#include "app/program/CamAccess.h"
#include "app/program/modGlobals.h"
#include "platform/runtime/Clock.h"

#include <algorithm>
#include <array>
#include <exception>
#include <optional>

namespace kestrum {

namespace {
// Pause after a start or stop call, before the start result is read or the tools are switched.
constexpr int kWaitAfterRecordingCommandMs = 100;
}  // namespace

// A new command needs a row here and a handler. Keys bound to Nothing do no work of their own but
// still cause a toolbar refresh.
const CommandDispatcher::Command CommandDispatcher::kCommands[] = {
    {"ID_FileNew", &CommandDispatcher::FileNew},
    {"ID_FileOpen", &CommandDispatcher::FileOpen},
    {"ID_FileSave", &CommandDispatcher::FileSave},
    {"ID_FileSaveAs", &CommandDispatcher::FileSaveAs},
    {"ID_FileExit", &CommandDispatcher::FileExit},
    {"ID_ViewToolbar", &CommandDispatcher::ViewToolbar},
    {"ID_ViewStatusBar", &CommandDispatcher::ViewStatusBar},
    {"ID_ViewColumns", &CommandDispatcher::ViewColumns},
    {"ID_ViewList", &CommandDispatcher::ViewList},
    {"ID_View1Camera", &CommandDispatcher::View1Camera},
    {"ID_View4Cameras", &CommandDispatcher::View4Cameras},
    {"ID_View9Cameras", &CommandDispatcher::View9Cameras},
    {"ID_View16Cameras", &CommandDispatcher::View16Cameras},
    {"ID_ViewRefresh", &CommandDispatcher::ViewRefresh},
    {"ID_Camera", &CommandDispatcher::Nothing},
    {"ID_CameraAddCamera", &CommandDispatcher::CameraAddCamera},
    {"ID_CameraDelete", &CommandDispatcher::CameraDelete},
    {"ID_CameraProperty", &CommandDispatcher::CameraProperty},
    {"ID_CameraEnable", &CommandDispatcher::CameraEnable},
    {"ID_CameraCaptureFrameSingleFrame", &CommandDispatcher::CameraCaptureFrameSingleFrame},
    {"ID_CameraCaptureVideoStart", &CommandDispatcher::CameraCaptureVideoStart},
    {"ID_CameraCaptureVideoPause", &CommandDispatcher::Nothing},
    {"ID_CameraCaptureVideoStop", &CommandDispatcher::CameraCaptureVideoStop},
    {"ID_ToolsOptions", &CommandDispatcher::ToolsOptions},
    {"ID_HelpContents", &CommandDispatcher::HelpContents},
    {"ID_HelpAbout", &CommandDispatcher::HelpAbout},
    {"ID_EnableMotion", &CommandDispatcher::EnableMotion},
    {"ID_Trigger1OFF", &CommandDispatcher::Trigger1OFF},
    {"ID_Trigger2OFF", &CommandDispatcher::Trigger2OFF},
};

// The array is built once on first use and is static, so the returned span stays valid for the
// whole run.
std::span<const char* const> CommandDispatcher::CommandKeys()
{
    static const auto keys = [] {
        std::array<const char*, std::size(kCommands)> k {};
        for (std::size_t i = 0; i < k.size(); ++i)
            k[i] = kCommands[i].key;
        return k;
    }();
    return keys;
}

// The guard lasts until the host call returns or throws. The result is always true, so a handler
// can return it directly to ask for a refresh.
bool CommandDispatcher::WithTimerOff(void (IDispatcherHost::*call)())
{
    Timer1OffScope timerOff;
    (p_.host.*call)();
    return true;
}

void CommandDispatcher::tbr_ToolClick(const std::string& key, int checked)
{
    if (CommandBusy != 0) {
        // The toolbar has moved the view tools' check before the click is
        // turned away: it goes back to the list, which the main window shows.
        if (key == "ID_ViewList" || key == "ID_View1Camera" || key == "ID_View4Cameras" ||
            key == "ID_View9Cameras" || key == "ID_View16Cameras")
            p_.tools.SetChecked("ID_ViewList", 1);
        // The bars' tools have turned over with the click; the bars have not.
        if (key == "ID_ViewToolbar" || key == "ID_ViewStatusBar")
            p_.tools.SetChecked(key, checked == 1 ? 0 : 1);
        return;
    }
    try {
        p_.host.SetStatusText("");
        // The selection is read once, before the command runs, so the handler keeps working on the
        // clicked row even if the list changes meanwhile.
        const Click click {checked, p_.explorer.SelectedRow()};
        const auto* command = std::find_if(std::begin(kCommands), std::end(kCommands),
            [&](const Command& c) { return key == c.key; });
        // A key missing from the table runs nothing but still refreshes the toolbar.
        const bool refresh = command == std::end(kCommands) || (this->*(command->run))(click);
        if (refresh)
            p_.host.UpdateToolbarState();
    } catch (const std::exception&) {
        // Ends silently; the guards have put back what the command switched.
    }
}

void CommandDispatcher::explorer_DblClick()
{
    if (CommandBusy != 0)
        return;
    try {
        const int sel = p_.explorer.SelectedRow();
        if (p_.host.ListCount() <= 0 || sel < 0 || sel >= NumOfCamera)
            return;
        LastPlayState = cam(CtrlOfRow(sel)).PlayState();
        // Play state 2 is recording; the property dialog stays closed then, as in CameraProperty.
        if (LastPlayState == 2)
            return;
        Timer1OffScope timerOff;
        p_.host.CmdCameraProperty();
    } catch (const std::exception&) {
        // Ends silently; the guards have put back what the command switched.
    }
}

void CommandDispatcher::explorer_RightClick()
{
    try {
        Timer1OffScope timerOff;
        p_.host.PopupCameraMenu();
    } catch (const std::exception&) {
        // Ends silently; the guards have put back what the command switched.
    }
}

bool CommandDispatcher::HasCamera(const Click& c) const
{
    return c.sel >= 0 && NumOfCamera >= 1;
}

bool CommandDispatcher::FileNew(const Click&)
{
    return WithTimerOff(&IDispatcherHost::FileNew);
}

bool CommandDispatcher::FileOpen(const Click&)
{
    return WithTimerOff(&IDispatcherHost::FileOpen);
}

bool CommandDispatcher::FileSave(const Click&)
{
    // Save writes the profile even when nothing changed. When it did not
    // write (a cancelled Save As, a failed save), an unchanged profile is
    // still unchanged: closing need not ask about it.
    const bool changed = p_.host.ConfigDirty();
    // A clean profile goes from false to true for the save and back to false after it. One that
    // was already changed keeps whatever flag FileSave leaves.
    p_.host.SetConfigDirty(true);
    WithTimerOff(&IDispatcherHost::FileSave);
    if (!changed)
        p_.host.SetConfigDirty(false);
    return true;
}

bool CommandDispatcher::FileSaveAs(const Click&)
{
    return WithTimerOff(&IDispatcherHost::FileSaveAs);
}

bool CommandDispatcher::FileExit(const Click&)
{
    // The window is being unloaded, so false keeps UpdateToolbarState from running on it.
    p_.host.UnloadMainWindow();
    return false;
}

bool CommandDispatcher::ViewToolbar(const Click& c)
{
    p_.host.SetToolbarBandVisible(c.checked == 1);
    return true;
}

bool CommandDispatcher::ViewStatusBar(const Click& c)
{
    p_.host.SetStatusBarVisible(c.checked == 1);
    p_.host.Resize();
    return true;
}

bool CommandDispatcher::ViewColumns(const Click&)
{
    bool cancelled = false;
    {
        Timer1OffScope timerOff;
        cancelled = p_.host.ShowColumns();
    }
    if (!cancelled) {
        // The build only appends, so items and columns are emptied first. The root folder stays
        // and is reused, and the 0 makes the rows show their current states instead of those of a
        // fresh profile.
        p_.explorer.ClearItems();
        p_.explorer.ClearColumns();
        p_.host.BuildCameraList(0);
        p_.explorer.Refresh();
    }
    return true;
}

bool CommandDispatcher::ViewList(const Click&)
{
    p_.host.HideCameraView();
    return true;
}

// Modes 0 to 3 stand for 1, 4, 9 and 16 cameras. Only mode 0 uses the selection as its page; the
// others start at page 0.
bool CommandDispatcher::View(const Click& c, std::int32_t mode, const char* key)
{
    if (NumOfCamera < 1) {
        MsgBox(LangText("frmMain", "str_frmMain_Msg14"), vbExclamation | vbOKOnly, "Kestrum");
        p_.tools.SetChecked("ID_ViewList", 1);
        return false;
    }
    p_.host.HideMainWindow();
    int sel = c.sel;
    // The single view accepts rows 0 to 15. Row 7 gives active camera 7 and page 7, while row 20
    // or no selection gives 0 for both.
    if (mode == 0 && (sel > 15 || sel < 0))
        sel = 0;
    Timer1OffScope timerOff;
    p_.host.SetViewMode(mode);
    ActiveCamera = static_cast<std::int16_t>(sel);
    p_.host.SetPage(static_cast<std::int16_t>(mode == 0 ? sel : 0));
    p_.host.ShowCameraView();
    p_.host.SetCameraViewToolChecked(key, 1);
    // The camera view hands back through the main window's activation,
    // which switches timer1 on again for the multi-camera modes.
    if (mode != 0)
        timerOff.LeaveOff();
    return true;
}

bool CommandDispatcher::ViewRefresh(const Click&)
{
    if (NumOfCamera < 1)
        return false;
    // The order matters: the busy flag is released first and timer1 comes back last, so no tick
    // meets a busy program.
    Timer1OffScope timerOff;
    CommandBusyScope busy;
    p_.host.RefreshAllCameras();
    return true;
}

bool CommandDispatcher::CameraAddCamera(const Click& c)
{
    {
        Timer1OffScope timerOff;
        p_.host.AddCamera();
    }
    // This uses the selection from before the camera was added, so with nothing selected Delete
    // stays off until the refresh that follows.
    p_.tools.SetEnabled("ID_CameraDelete", c.sel >= 0);
    return true;
}

bool CommandDispatcher::CameraDelete(const Click& c)
{
    if (!HasCamera(c))
        return false;
    {
        Timer1OffScope timerOff;
        // The host takes the row by reference, so it gets a local copy and the Click stays
        // unchanged.
        std::int16_t row = static_cast<std::int16_t>(c.sel);
        p_.host.DeleteCamera(row);
    }
    p_.tools.SetEnabled("ID_CameraDelete", true);
    return true;
}

bool CommandDispatcher::CameraProperty(const Click& c)
{
    if (!HasCamera(c))
        return false;
    LastPlayState = cam(CtrlOfRow(c.sel)).PlayState();
    // A broken or recording camera does not open the dialog, yet the toolbar is still refreshed.
    if (CamLong(c.sel, CtrlEnable) != 2 && LastPlayState != 2) {
        Timer1OffScope timerOff;
        p_.host.CmdCameraProperty();
    }
    return true;
}

// The status column is searched by key because the column chooser can move it.
void CommandDispatcher::SetStatusCells(int row, const std::string& textKey)
{
    const std::string text = LangText("General", textKey);
    for (int j = 0; j < NumOfColumn; ++j)
        if (ColumnTable[static_cast<std::size_t>(j)].Key == "SysStatus")
            p_.explorer.SetCell(row, j, text);
}

bool CommandDispatcher::CameraEnable(const Click& c)
{
    if (!HasCamera(c))
        return false;
    const int sel = c.sel;
    const int ctrl = CtrlOfRow(sel);
    // A broken or recording camera cannot be switched here. False also skips the refresh.
    if (CamLong(sel, CtrlEnable) == 2 || cam(ctrl).PlayState() == 2)
        return false;
    if (p_.host.ListCount() == 0)
        return true;

    auto setState = [&](std::int16_t state) { CamProp(sel, CtrlEnable) = CamValue(state); };
    // Shared by the camera that was already enabled and the one that has just answered: the state
    // is stored before Play starts, and single frames become available.
    auto connected = [&] {
        setState(1);
        p_.explorer.SetIcon(sel, 1);
        cam(ctrl).Play();
        p_.tools.SetEnabled("ID_CameraCaptureFrameSingleFrame", true);
    };

    // The checked value is the state after the click, so anything but 1 means switch off: store 0,
    // show it, then stop the control.
    if (c.checked != 1) {
        setState(0);
        p_.explorer.SetIcon(sel, 0);
        SetStatusCells(sel, "str_CamStatus_Disable");
        cam(ctrl).Stop();
        p_.tools.SetEnabled("ID_CameraCaptureFrameSingleFrame", false);
        return true;
    }

    SetStatusCells(
        sel, cam(ctrl).DataRate() != 0 ? "str_CamStatus_Enable" : "str_CamStatus_NoData");
    // The login must be set before Play or the probe below, so that both work with the values now
    // in the table.
    cam(ctrl).LoginUserName(CamProp(sel, LoginUser).toText());
    cam(ctrl).LoginStoredPassword(CamProp(sel, LoginPassword).toText());
    // The camera is already marked enabled, so it is played again without probing the server.
    if (CamLong(sel, CtrlEnable) == 1) {
        connected();
        return true;
    }

    p_.explorer.SetIcon(sel, 0);
    bool answers = false;
    // Both calls report success as -1. A probe of -1 with connect status 0 is enough; with another
    // status CheckConnection decides, under the hourglass. If the probe fails, the camera counts
    // as not reached and CheckConnection is not tried.
    if (cam(ctrl).ProbeServer() == -1) {
        if (cam(ctrl).ConnectStatus() == 0) {
            answers = true;
        } else {
            HourglassScope hourglass;
            answers = cam(ctrl).CheckConnection() == -1;
        }
    }
    if (answers) {
        connected();
    } else {
        // This replaces the data status written above, so a camera that does not answer ends with
        // icon 2 and the broken text.
        MarkNotReached(sel, true);
        p_.explorer.SetIcon(sel, 2);
        SetStatusCells(sel, "str_CamStatus_Broken");
    }
    return true;
}

bool CommandDispatcher::CameraCaptureFrameSingleFrame(const Click& c)
{
    if (!HasCamera(c))
        return false;
    // The Enable tool's check, not the table, decides whether a frame is taken; if it is off, the
    // click only refreshes the toolbar.
    if (p_.toolReader.Checked("ID_CameraEnable") == 1) {
        Timer1OffScope timerOff;
        std::int16_t row = static_cast<std::int16_t>(c.sel);
        p_.host.CmdCameraCaptureFrameSingleFrame(row);
    }
    return true;
}

void CommandDispatcher::ProxyPrelude(int row)
{
    // Start and stop both run this before they test CtrlEnable, so the connection is prepared from
    // the row's address even if the camera turns out not to be enabled.
    PrepareConnection(camTemp(), CamText(row, SysIPAddress));
}

bool CommandDispatcher::CameraCaptureVideoStart(const Click& c)
{
    if (!HasCamera(c))
        return false;
    // timer1 comes on again after the pointer and the busy flag are back.
    std::optional<Timer1OffScope> timerOff;
    bool started = false;
    {
        HourglassScope hourglass;
        CommandBusyScope busy;
        ProxyPrelude(c.sel);
        // A camera that is not enabled ends here without the failure message, which is only for a
        // start that was tried.
        if (CamLong(c.sel, CtrlEnable) != 1)
            return false;
        std::int16_t row = static_cast<std::int16_t>(c.sel);
        std::int32_t manual = 0;
        p_.host.CmdCameraCaptureVideoStart(row, manual);
        rt::Sleep(kWaitAfterRecordingCommandMs);
        started = p_.host.Succeeded();
        if (started) {
            // timer1 goes off only once the start has succeeded, and stays off while the tools are
            // switched to their recording states.
            timerOff.emplace();
            for (const char* key : {"ID_CameraEnable", "ID_CameraDelete", "ID_CameraProperty",
                     "ID_CameraCaptureVideoStart"})
                p_.tools.SetEnabled(key, false);
            p_.tools.SetEnabled("ID_CameraCaptureVideoStop", true);
            SetCamLong(c.sel, AVIStartMode, 0);
        }
    }
    // The message waits until the inner block has ended, so the hourglass and the busy flag are
    // gone while the box is open.
    if (!started)
        MsgBox(LangText("General", "str_Msg2"), vbExclamation | vbOKOnly, "Kestrum");
    // False on success too: the tools were set by hand above, and no immediate refresh follows.
    return false;
}

bool CommandDispatcher::CameraCaptureVideoStop(const Click& c)
{
    if (!HasCamera(c))
        return false;
    // timer1 comes on again after the pointer and the busy flag are back.
    std::optional<Timer1OffScope> timerOff;
    HourglassScope hourglass;
    CommandBusyScope busy;
    ProxyPrelude(c.sel);
    if (CamLong(c.sel, CtrlEnable) == 1) {
        // Unlike the start, timer1 is already off during the host call and the pause, so no tick
        // changes the tools halfway through the stop.
        timerOff.emplace();
        std::int16_t row = static_cast<std::int16_t>(c.sel);
        p_.host.CmdCameraCaptureVideoStop(row);
        rt::Sleep(kWaitAfterRecordingCommandMs);
        for (const char* key : {"ID_CameraEnable", "ID_CameraDelete", "ID_CameraProperty"})
            p_.tools.SetEnabled(key, true);
        p_.tools.SetEnabled("ID_CameraCaptureVideoStop", false);
        p_.tools.SetEnabled("ID_CameraCaptureVideoStart", true);
        SetCamLong(c.sel, AVIStartMode, 0);
    }
    return false;
}

bool CommandDispatcher::ToolsOptions(const Click&)
{
    return WithTimerOff(&IDispatcherHost::ShowOptions);
}

bool CommandDispatcher::HelpContents(const Click&)
{
    p_.host.ShowHelpContents();
    return true;
}

bool CommandDispatcher::HelpAbout(const Click&)
{
    return WithTimerOff(&IDispatcherHost::ShowAbout);
}

bool CommandDispatcher::EnableMotion(const Click& c)
{
    if (c.sel < 0)
        return false;
    const int sel = c.sel;
    // The new setting is stored first because the action mask below reads it back.
    SetCamLong(sel, UseMotionDetect, c.checked == 1 ? 1 : 0);
    std::int32_t actions = 0;
    if (CamLong(sel, RecordingActionMode) == 2) {
        const std::int32_t mode = CamLong(sel, MotionDetectMode);
        // Switching motion off keeps only bit 4 of the mode. Mode 7 sends 7 when on and 4 when
        // off; mode 3 sends 3 or 0. Outside action mode 2 the camera gets 0.
        actions = CamLong(sel, UseMotionDetect) == 1 ? mode : (mode & 4);
    }
    cam(CtrlOfRow(sel)).MotionActions(actions);
    return true;
}

bool CommandDispatcher::Trigger1OFF(const Click& c)
{
    if (c.sel < 0)
        return false;
    cam(CtrlOfRow(c.sel)).Trigger1Output(0);
    // The armed mark is cleared together with the output. A row beyond the array makes at() throw,
    // which ends the command silently in tbr_ToolClick.
    Trigger1Armed.at(static_cast<std::size_t>(c.sel)) = 0;
    return true;
}

bool CommandDispatcher::Trigger2OFF(const Click& c)
{
    if (c.sel < 0)
        return false;
    // Same sequence for the second output, with its own armed mark.
    cam(CtrlOfRow(c.sel)).Trigger2Output(0);
    Trigger2Armed.at(static_cast<std::size_t>(c.sel)) = 0;
    return true;
}

}  // namespace kestrum
