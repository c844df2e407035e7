/*
 * Takes the main window from load to unload. Form_Load hooks the window procedure, loads the
 * profile, asks for the login and leaves initialising_ on; the first Form_Activate refreshes the
 * cameras, clears the flag and starts the timers. Closing takes two passes. In the first,
 * Form_QueryUnload stops the cameras, hides the window, starts tmrStop and refuses the close.
 * tmrStop_Timer then waits for pending mails, sets TerFlag or EndFlag and closes again, and that
 * second pass is let through to Form_Unload.
 */
#include "app/mainwindow/MainLifeCycle.h"

#include "app/program/Cameras.h"
#include "platform/ui/MsgBox.h"
#include "app/program/CamAccess.h"
#include "app/program/ProgramClock.h"
#include "app/mainwindow/MainWndProc.h"
#include "app/program/modGlobals.h"
#include "platform/runtime/Logging.h"
#include "platform/ui/Shell.h"

namespace kestrum {

namespace {

// Tools listed here but not in the next list, such as ID_CameraDelete, are not switched on by the
// loop in FirstActivation; LaterActivation sets them from the state of the selected camera.
constexpr const char* kToolsDisabledAtLoad[] = {"ID_CameraAddCamera", "ID_ViewList",
    "ID_ViewRefresh", "ID_FileNew", "ID_FileOpen", "ID_FileSave", "ID_ToolsOptions",
    "ID_CameraEnable", "ID_CameraDelete", "ID_CameraProperty", "ID_CameraCaptureFrameSingleFrame",
    "ID_CameraCaptureVideoPause", "ID_CameraCaptureVideoStart", "ID_CameraCaptureVideoStop",
    "ID_View1Camera", "ID_View4Cameras", "ID_View9Cameras", "ID_View16Cameras", "ID_EnableMotion"};

constexpr const char* kToolsEnabledAtFirstActivation[] = {"ID_CameraAddCamera", "ID_ViewList",
    "ID_ViewRefresh", "ID_FileNew", "ID_FileOpen", "ID_FileSave", "ID_ToolsOptions",
    "ID_View1Camera", "ID_View4Cameras", "ID_View9Cameras", "ID_View16Cameras"};

constexpr const char* kStopTool = "ID_CameraCaptureVideoStop";

std::string Trim(const std::string& s)
{
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

void MainLifeCycle::InitialiseSubsystemState()
{
    const DateValue tenSecondsAgo = AddSeconds(ProgramClock().Now(), -10);
    // Runs before LoadConfig, so it covers all kMaxCameras slots and not just the NumOfCamera
    // rows.
    for (int i = 0; i < kMaxCameras; ++i) {
        LastMotionStartTime[static_cast<std::size_t>(i)] = tenSecondsAgo;
        Trigger1SwitchTime[static_cast<std::size_t>(i)].clear();
        Trigger2SwitchTime[static_cast<std::size_t>(i)].clear();
    }
    DiskFullCount = 0;
}

void MainLifeCycle::SetInitialising(bool on)
{
    // The flag lives here and, mirrored, in the host; changing it only through this method keeps
    // the two equal.
    initialising_ = on;
    p_.host.SetInitialising(on);
}

void MainLifeCycle::Form_Load()
{
    InitialiseSubsystemState();

    const HWND hwnd = p_.surface.WindowHandle();
    // The old procedure has to be saved before the new one goes in, because MainWndProc passes the
    // messages it does not handle on to OldWndProc.
    OldWndProc = GetWindowProc(hwnd);
    SetWindowProc(hwnd, MainWndProc);
    subclassed_ = true;

    AppClosing = 0;
    TerFlag = false;
    EndFlag = false;
    // Must be off during the load: Form_QueryUnload refuses a close while it is on, and the
    // CloseMainWindow calls below would then have no effect.
    SetInitialising(false);
    p_.host.SetConfigDirty(false);
    CommandBusy = 0;
    MailerBusy.fill(0);

    InitCamProperties();

    std::int16_t failed = 0;
    p_.host.LoadConfig(failed, 0);
    if (failed == 1) {
        p_.host.CloseMainWindow();
        return;
    }

    p_.host.LoadToolbarLayout(ProgramFolder + "/lang/" + LanguageConfig + ".atb");

    if (!p_.host.ShowLogin()) {
        p_.host.CloseMainWindow();
        return;
    }

    // Only this exact path counts as the template; the caption then shows a fixed text in place of
    // the path.
    isTemplateProfile_ = PrivateConfig == ProgramFolder + "/template/new.ini";
    p_.surface.SetCaption(std::string("Kestrum") + " - " +
        (isTemplateProfile_ ? std::string("[New Configuration]") : PrivateConfig));
    p_.host.SetTemplateProfile(isTemplateProfile_);
    p_.host.SetConfigDirty(false);

    p_.host.BuildCameraList(-1);
    p_.explorer.Refresh();

    p_.host.LoadCameraView();
    SetMainFonts();

    for (const char* key : kToolsDisabledAtLoad)
        p_.tools.SetEnabled(key, false);
    p_.toolReader.SetVisible("ID_HelpContents", true);
    p_.tools.SetEnabled("ID_Trigger1OFF", false);
    p_.tools.SetEnabled("ID_Trigger2OFF", false);

    // From here until the first activation is through, a close is refused and Form_Activate takes
    // the FirstActivation branch.
    SetInitialising(true);
    startHourglass_.emplace(p_.host);

    p_.host.UnloadForm("frmLogin");
}

void MainLifeCycle::Form_Activate()
{
    // A prompt closing over the window (a server that does not answer)
    // activates it again while the cameras are still being connected; that
    // activation must not start connecting them a second time.
    if (activating_)
        return;
    activating_ = true;
    // A destructor does this so that an exception on the way out cannot leave activating_ set,
    // which would make Form_Activate return at once from then on.
    struct Done {
        MainLifeCycle& life;
        ~Done()
        {
            life.activating_ = false;
            life.startHourglass_.reset();  // an activation that broke off
        }
    } done {*this};

    // Kept in a local because FirstActivation clears initialising_, while the log line at the end
    // still needs the answer.
    const bool first = initialising_;
    if (first)
        FirstActivation();
    else
        LaterActivation();

    p_.host.UpdateToolbarState();
    // After Load the guard still holds the hourglass and its destructor switches it off; on later
    // activations there is no guard, so the host is told directly.
    if (startHourglass_)
        startHourglass_.reset();
    else
        p_.host.SetHourglass(false);
    SetInitialising(false);
    p_.timers.SetEnabled(MainTimer::timer1, true);
    p_.timers.SetEnabled(MainTimer::tmrRecording, true);
    p_.timers.SetEnabled(MainTimer::tmrMotion, true);
    if (first)
        qCInfo(klog::mainwindow) << "started with" << NumOfCamera << "cameras";
}

void MainLifeCycle::FirstActivation()
{
    p_.host.RefreshAllCameras();
    for (const char* key : kToolsEnabledAtFirstActivation)
        p_.tools.SetEnabled(key, true);

    // LoadConfig held the motion actions back to the dynamic-recording bit
    // until the cameras were connected.
    for (int i = 0; i < NumOfCamera; ++i) {
        // Makes the bit of value 2 follow RecordingActionMode and stores the result, leaving the
        // other bits alone: mode 5 with action mode 2 becomes 7, mode 6 with any other action mode
        // becomes 4.
        std::int32_t mode = CamLong(i, MotionDetectMode);
        if (CamLong(i, RecordingActionMode) == 2)
            mode |= 2;
        else
            mode &= ~2;
        SetCamLong(i, MotionDetectMode, mode);
        // The control gets the whole mode only when UseMotionDetect is 1; otherwise just the bit
        // of value 4 passes, so 7 is sent as 4 and 3 as 0. The stored mode is not reduced.
        cam(CtrlOfRow(i)).MotionActions(CamLong(i, UseMotionDetect) == 1 ? mode : (mode & 4));
    }
    SetInitialising(false);
}

void MainLifeCycle::LaterActivation()
{
    p_.explorer.ClearItems();
    p_.explorer.ClearColumns();
    p_.host.BuildCameraList(0);
    p_.explorer.Refresh();

    for (int i = 0; i < NumOfCamera; ++i) {
        // Stays -1 when CtrlEnable is none of 0, 1 and 2; the row then keeps the icon it was built
        // with.
        int icon = -1;
        switch (CamLong(i, CtrlEnable)) {
        case 2:
            icon = 2;
            break;
        case 1:
            icon = cam(CtrlOfRow(i)).IsRecording() ? 3 : 1;
            break;
        case 0:
            icon = 0;
            break;
        default:
            break;
        }
        if (icon >= 0 && p_.explorer.Icon(i) != icon)
            p_.explorer.SetIcon(i, icon);
    }

    // Read after the list is rebuilt; with no row selected the tools stay as they are.
    const int s = p_.explorer.SelectedRow();
    if (s < 0)
        return;
    auto& t = p_.tools;
    switch (CamLong(s, CtrlEnable)) {
    case 2:
        t.SetEnabled("ID_CameraDelete", true);
        for (const char* key : {"ID_CameraEnable", "ID_CameraCaptureFrameSingleFrame",
                 "ID_CameraCaptureVideoStart", "ID_CameraCaptureVideoStop",
                 "ID_CameraCaptureVideoPause", "ID_CameraProperty", "ID_EnableMotion"})
            t.SetEnabled(key, false);
        break;
    case 1: {
        const int ctrl = CtrlOfRow(s);
        t.SetEnabled("ID_CameraEnable", true);
        t.SetEnabled("ID_CameraCaptureFrameSingleFrame", true);
        t.SetEnabled("ID_EnableMotion", CamLong(s, RecordingActionMode) == 2);
        t.SetEnabled("ID_Trigger1OFF", cam(ctrl).Trigger1Output() != 0);
        t.SetEnabled("ID_Trigger2OFF", cam(ctrl).Trigger2Output() != 0);
        // One reading decides both groups, so Stop gets the opposite state of the delete, property
        // and start tools.
        const bool recording = cam(ctrl).IsRecording();
        t.SetEnabled(kStopTool, recording);
        for (const char* key :
            {"ID_CameraDelete", "ID_CameraProperty", "ID_CameraCaptureVideoStart"})
            t.SetEnabled(key, !recording);
        break;
    }
    case 0:
        for (const char* key : {"ID_CameraDelete", "ID_CameraProperty", "ID_CameraEnable"})
            t.SetEnabled(key, true);
        for (const char* key : {"ID_EnableMotion", "ID_CameraCaptureFrameSingleFrame",
                 "ID_CameraCaptureVideoStart", "ID_CameraCaptureVideoPause"})
            t.SetEnabled(key, false);
        break;
    default:
        break;
    }
}

void MainLifeCycle::timer1_Timer()
{
    p_.host.UpdateToolbarState();
}

void MainLifeCycle::Form_Resize()
{
    // A layout without the status-bar tool sizes the list as if the bar were shown.
    int checked = 1;
    PassOverStatement([&] { checked = p_.toolReader.Checked("ID_ViewStatusBar"); });
    // A size that cannot be read leaves the list at its old height. With an inner height of 600
    // and a bar of 20 the list gets 580, or 600 when the bar is unchecked.
    PassOverStatement([&] {
        const int inner = p_.host.InnerHeight();
        p_.host.SetExplorerHeight(checked == 1 ? inner - p_.host.StatusBarHeight() : inner);
    });
}

void MainLifeCycle::ShowHelpContents()
{
    const std::string helpFile =
        ProgramFolder + (LanguageConfig == "japanese" ? "/help/kestrum.hlp" : "/help/kestrum.htm");
    std::string program;
    // As with the Windows shell calls of these names, a result of 32 or less is an error code and
    // not a handle.
    if (kui::Shell().FindExecutable(helpFile, program) <= 32) {
        MsgBox(LangText("frmMain", "str_frmMain_Msg8"), vbExclamation | vbOKOnly, "Kestrum");
        return;
    }
    // The help file goes to the found program as its one argument.
    if (kui::Shell().ShellExecute("open", Trim(program), helpFile) <= 32)
        MsgBox(LangText("frmMain", "str_frmMain_Msg9"), vbExclamation | vbOKOnly, "Kestrum");
}

bool MainLifeCycle::Form_QueryUnload()
{
    if (initialising_)
        return true;
    // One of these is set by tmrStop_Timer before it closes the window again: the question has
    // been asked and the cameras are stopped, so this pass goes through.
    if (TerFlag || EndFlag)
        return false;
    if (p_.host.ConfigDirty()) {
        const int answer =
            MsgBox(LangText("frmMain", "str_frmMain_Msg2"), vbQuestion | vbYesNoCancel, "Kestrum");
        // Cancel returns before anything has been stopped, so the program simply runs on; No falls
        // through and gives up the changes.
        if (answer == vbCancel)
            return true;
        if (answer == vbYes) {
            p_.host.FileSave();
            // A failed save or a cancelled Save As keeps the changes and the program.
            if (p_.host.ConfigDirty())
                return true;
        }
    }

    AppClosing = -1;
    // Each camera's own control: after a deletion the rows no longer match
    // the control numbers.
    for (int i = 0; i < NumOfCamera; ++i) {
        // If the row's control cannot be found, the row number serves in its place. Each call is
        // passed over separately, so one that fails holds back neither the next call nor the next
        // camera.
        int ctrl = i;
        PassOverStatement([&] { ctrl = CtrlOfRow(i); });
        PassOverStatement([&] { cam(ctrl).MotionActions(0); });
        PassOverStatement([&] { cam(ctrl).CaptureVideoStop(); });
        PassOverStatement([&] { cam(ctrl).Stop(); });
    }
    p_.timers.SetEnabled(MainTimer::timer1, false);
    p_.timers.SetEnabled(MainTimer::tmrRecording, false);
    p_.timers.SetEnabled(MainTimer::tmrMotion, false);
    p_.timers.SetEnabled(MainTimer::tmrStop, true);
    p_.host.HideMainWindow();
    // Refused although the shutdown has begun: the hidden window has to stay loaded until
    // tmrStop_Timer closes it.
    return true;
}

void MainLifeCycle::tmrStop_Timer()
{
    bool mailPending = false;
    for (std::int16_t busy : MailerBusy)
        mailPending = mailPending || busy != 0;
    if (mailPending) {
        // Ticks 1 to 30 with a mail still busy only wait; the 31st gives up and sets EndFlag,
        // which makes Form_Unload end the process by force.
        ++EndCount;
        if (EndCount <= kMaxMailWaitTicks)
            return;
        p_.timers.SetEnabled(MainTimer::tmrStop, false);
        EndFlag = true;
    } else {
        p_.timers.SetEnabled(MainTimer::tmrStop, false);
        TerFlag = true;
    }
    // The flag has to be set by now, or Form_QueryUnload would start the first pass over again.
    p_.host.CloseMainWindow();
}

void MainLifeCycle::Form_Unload()
{
    for (int i = 0; i < NumOfCamera; ++i) {
        int ctrl = i;
        PassOverStatement([&] { ctrl = CtrlOfRow(i); });
        // The trigger outputs are set to 0 only here, not in the first closing pass, so that pass
        // leaves them unchanged during the wait for mails.
        PassOverStatement([&] { cam(ctrl).Trigger1Output(0); });
        PassOverStatement([&] { cam(ctrl).Trigger2Output(0); });
        PassOverStatement([&] { cam(ctrl).Stop(); });
    }
    for (const char* name : kFormsUnloadedAtEnd)
        p_.host.UnloadForm(name);

    // Puts the old procedure back only if Form_Load replaced it, and only once; without the check
    // an unset OldWndProc could be installed.
    if (subclassed_) {
        SetWindowProc(p_.surface.WindowHandle(), OldWndProc);
        subclassed_ = false;
    }
    // Has to come last, since the process ends at once and nothing after it would run.
    if (EndFlag)
        p_.host.EndProcess(kForcedEndStatus);
}

}  // namespace kestrum
