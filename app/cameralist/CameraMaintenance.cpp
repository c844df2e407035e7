#include "app/cameralist/CameraMaintenance.h"

#include "app/cameralist/CameraListRules.h"
#include "app/cameralist/CameraRefresh.h"
#include "app/program/CamAccess.h"
#include "app/program/Cameras.h"
#include "app/program/MainWindow.h"
#include "app/program/ProgramServices.h"
#include "app/program/modGlobals.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/Logging.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Screen.h"

#include <functional>
#include <optional>
#include <utility>

namespace kestrum::cameralist {

namespace {

void SetNotices(kcam::Gif89a& control, int row)
{
    control.NotifyID(row);
    control.EMailImageFile(AlertPictureFile(row));
}

// Rotation, record rate, date stamp, motion level and actions of `row`'s
// record, as loading a profile sets them.
void ApplyRecordToControl(kcam::Gif89a& control, int row)
{
    control.Rotation(rt::CLng(CamNumber(row, RotateAngle)));
    control.RecordRate(rt::CLng(CamNumber(row, AVIRecordingKBytes)));
    control.DateStamp(rt::CLng(CamNumber(row, DisplayDateMode)));
    control.MotionLevel(rt::CLng(CamNumber(row, MotionSensitivity)));
    const std::int32_t motion = MotionModeForAction(
        rt::CLng(CamNumber(row, MotionDetectMode)), rt::CLng(CamNumber(row, RecordingActionMode)));
    SetCamLong(row, MotionDetectMode, motion);
    control.MotionActions(MotionActionsFor(motion, rt::CLng(CamNumber(row, UseMotionDetect))));
}

// The motion actions that `row`'s record gives its live control, as loading a
// profile and the end of the property command put them.
std::int32_t RecordMotionActions(int row)
{
    const std::int32_t motion = MotionModeForAction(
        rt::CLng(CamNumber(row, MotionDetectMode)), rt::CLng(CamNumber(row, RecordingActionMode)));
    return MotionActionsFor(motion, rt::CLng(CamNumber(row, UseMotionDetect)));
}

// What the property command must undo however it ends before its own last
// step (a cancelled prompt, an unreadable server, a step that raises): the
// camera gets its motion actions back, and the administrator's login leaves
// the dialog, which may stay loaded, and the live control.
class PropertyCommandExit {
public:
    PropertyCommandExit(kcam::Gif89a& live, int row, IPropertyDialog& dialog)
        : live_(live), row_(row), dialog_(dialog)
    {
    }
    PropertyCommandExit(const PropertyCommandExit&) = delete;
    PropertyCommandExit& operator=(const PropertyCommandExit&) = delete;
    ~PropertyCommandExit()
    {
        if (administratorGiven_) {
            Run("administrator login", [&] { dialog_.ClearAdministratorLogin(); });
            if (!done_)
                Run("login", [&] {
                    live_.LoginUserName(CamText(row_, LoginUser));
                    live_.LoginPlainPassword("");
                    live_.LoginStoredPassword(CamText(row_, LoginPassword));
                });
        }
        if (!done_)
            Run("MotionActions", [&] { live_.MotionActions(RecordMotionActions(row_)); });
    }

    void AdministratorLoginGiven() { administratorGiven_ = true; }
    // The command's own last step set the motion actions and the login.
    void Done() { done_ = true; }

private:
    void Run(const char* what, const std::function<void()>& step) const
    {
        if (const auto error = rt::PassOver(step))
            qCWarning(klog::cameralist)
                << "camera row" << row_ << "after the property command:" << what
                << "failed:" << error->Description().c_str();
    }

    kcam::Gif89a& live_;
    const int row_;
    IPropertyDialog& dialog_;
    bool administratorGiven_ = false;
    bool done_ = false;
};

// Row `to` takes every value of row `from`, which is left holding empty texts;
// the recording engine's per-row state goes with it.
void MoveRow(int from, int to)
{
    for (int p = 0; p < kNumProperties; ++p) {
        CamProp(to, p) = CamProp(from, p);
        CamProp(from, p) = CamValue(std::string());
    }
    const auto f = static_cast<std::size_t>(from);
    const auto t = static_cast<std::size_t>(to);
    CamTable.at(t).OffWhileNotReached = std::exchange(CamTable.at(f).OffWhileNotReached, false);
    LastMotionStartTime.at(t) = LastMotionStartTime.at(f);
    Trigger1SwitchTime.at(t) = Trigger1SwitchTime.at(f);
    Trigger2SwitchTime.at(t) = Trigger2SwitchTime.at(f);
    Trigger1Armed.at(t) = Trigger1Armed.at(f);
    Trigger2Armed.at(t) = Trigger2Armed.at(f);
}

// No trigger pulse under way on the row.
void ClearPulseState(int row)
{
    const auto r = static_cast<std::size_t>(row);
    Trigger1SwitchTime.at(r).clear();
    Trigger2SwitchTime.at(r).clear();
    Trigger1Armed.at(r) = 0;
    Trigger2Armed.at(r) = 0;
}

void Pointer(bool hourglass)
{
    kui::SetMousePointer(hourglass ? vbHourglass : vbDefault);
}

}  // namespace

PasswordCheck AdminLoginCheck(kcam::Gif89a& control, const std::string& adminID)
{
    return [&control, adminID](const std::string& typed) {
        if (adminID.empty())
            return false;  // the server did not say who its administrator is
        const auto administrator = [&](const std::string& password) {
            std::int16_t level = 0;
            if (rt::PassOver([&] { level = control.VerifyLogin(adminID, password); }))
                return false;
            return level == 3;
        };
        // A server without an administrator password lets anyone in as its
        // administrator, whatever password comes along: there only the empty
        // entry is the right one.
        const bool open = administrator("");
        if (typed.empty() || open)
            return typed.empty() && open;
        return administrator(typed);
    };
}

void UseReportedAdminLogin(kcam::Gif89a& control)
{
    control.LoginMode(0);
    control.LoginUserName(control.GetConfigString("SysAdminID"));
    control.LoginPlainPassword(control.GetConfigString("SysAdminPassword"));
}

void CameraMaintenance::AddCamera()
{
    if (NumOfCamera >= kMaxCameras) {
        MsgBox(LangText("frmMain", "str_frmMain_Msg6"), vbExclamation | vbOKOnly, "Kestrum");
        return;
    }
    s_.addCam.ShowModal();
    const AddCamMembers m = s_.addCam.Members();
    if (m.Cancel || m.IPAddress.empty())
        return;
    for (int row = 0; row < NumOfCamera; ++row) {
        if (m.MACAddress == CamText(row, SysMACAddress)) {
            MsgBox(LangText("frmMain", "str_frmMain_Msg7"), vbExclamation | vbOKOnly, "Kestrum");
            return;
        }
    }

    const int n = NumOfCamera;
    for (int p = 0; p < kNumProperties; ++p)
        CamProp(n, p) = CamValue();
    SetCamInt16(n, CtrlEnable, 1);
    SetCamInt16(n, CtrlIndex, FindFreeCtrlIndex());

    kcam::Gif89a& live = CamOfRow(n);
    live.NotifyOption(200);
    live.NotifyWindow(s_.list.WindowHandle());
    SetNotices(live, n);

    SetCamText(n, NewLoginID, m.IsAdmin ? "Admin" : "User");
    SetCamText(n, SysMACAddress, m.MACAddress);
    SetCamText(n, DevHWVersion, m.HWVersion);
    SetCamText(n, DevROMVersion, m.ROMVersion);
    SetCamText(n, DevFWVersion, m.FWVersion);
    SetCamText(n, SysIPAddress, m.IPAddress);
    SetCamText(n, DevUpTime, m.UpTime);
    SetCamText(n, DevServerModel, m.ServerModel);
    SetCamText(n, SysName, m.ServerName);
    SetCamText(n, SysLocation, m.Location);
    SetCamText(n, SysStatus, m.ServerStatus);
    SetCamText(n, DevProtocol, m.Protocol);

    kcam::Gif89a& probe = camTemp();
    PrepareConnection(probe, CamText(n, SysIPAddress));
    probe.ServerMACAddress(CamText(n, SysMACAddress));
    SetCamText(n, LoginUser, m.m_sUserName);
    SetCamText(n, LoginPassword, m.m_sPassword);
    probe.LoginUserName(CamText(n, LoginUser));
    probe.LoginStoredPassword(CamText(n, LoginPassword));
    if (probe.ConnectStatus() == 0 || probe.CheckConnection() == -1) {
        UseReportedAdminLogin(probe);
        SetCamInt16(n, SysGetImagePort, 8481);
        SetCamText(n, SysLocation, probe.GetConfigString("SysLocation"));
    }
    std::int16_t second = 0, minute = 0, hour = 0, day = 0, month = 0, weekday = 0, year = 0;
    if (probe.GetDateTime(second, minute, hour, day, month, weekday, year) == -1)
        SetCamText(n, SysRealTimeData, ClockText(year, month, day, hour, minute, second));

    for (std::int16_t p = 0; p < kNumProperties; ++p) {
        const CamValue value = CamProp(n, p);
        PutNewSetting(static_cast<std::int16_t>(n), p, value);
    }

    PrepareConnection(live, CamText(n, SysIPAddress));
    live.ServerMACAddress(CamText(n, SysMACAddress));
    live.LoginUserName(CamText(n, LoginUser));
    live.LoginStoredPassword(CamText(n, LoginPassword));
    live.ConnectMode(3);
    live.GetConfig();
    UseReportedAdminLogin(live);
    // The control may have served a deleted camera: it takes this camera's settings.
    ApplyRecordToControl(live, n);
    live.Play();

    NumOfCamera = static_cast<std::int16_t>(n + 1);
    MainWindow().SetConfigDirty(true);
    s_.list.RebuildList();
    s_.list.FocusList();
    MainWindow().SelectRow(n);
}

void CameraMaintenance::DeleteCamera(std::int16_t& row)
{
    if (MsgBox(LangText("frmMain", "str_frmMain_Msg5"), vbQuestion | vbYesNo, "Kestrum") == vbNo)
        return;
    // Each step that fails is passed over and the next one runs.
    rt::PassOver([&] {
        kcam::Gif89a& own = CamOfRow(row);
        // A recording is finished before its control stops, and the control
        // no longer reports: its row is about to belong to another camera.
        rt::PassOver([&] {
            if (own.PlayState() == 2)
                own.CaptureVideoStop();
        });
        rt::PassOver([&] { own.Stop(); });
        rt::PassOver([&] { own.NotifyWindow(0); });
    });
    bool goOn = true;
    rt::PassOver([&] { goOn = s_.list.ListCount() != 0 && NumOfCamera > 0; });
    if (!goOn)
        return;
    const int last = NumOfCamera - 1;
    for (int r = row + 1; r <= last; ++r) {
        rt::PassOver([&] { MoveRow(r, r - 1); });
        rt::PassOver([&] { SetNotices(CamOfRow(r - 1), r - 1); });
    }
    rt::PassOver([&] { ClearPulseState(last); });
    NumOfCamera = static_cast<std::int16_t>(last);
    rt::PassOver([&] { s_.list.RebuildList(); });
    MainWindow().SetConfigDirty(true);
}

void CameraMaintenance::CmdCameraProperty()
{
    const int row = MainWindow().SelectedRow();
    if (row < 0 || row > 15)
        return;
    kcam::Gif89a& live = CamOfRow(row);
    PropertyCommandExit exit(live, row, s_.property);
    live.MotionActions(0);
    live.Stop();
    {
        HourglassScope hourglass;
        rt::Sleep(3000);
    }

    kcam::Gif89a& probe = camTemp();
    probe.Stop();
    // The record's own login cannot administer the server: the dialog works
    // as the administrator with the password typed here.
    std::optional<std::pair<std::string, std::string>> administrator;
    if (CamText(row, NewLoginID) != "Admin") {
        PrepareConnection(probe, CamText(row, SysIPAddress));
        probe.LoginMode(0);
        probe.InfoIndex(-1);
        probe.LoginUserName(CamText(row, LoginUser));
        probe.LoginStoredPassword(CamText(row, LoginPassword));
        if (probe.GetConfig() != -1) {
            MsgBox("Get Config Error", vbOKOnly, "KESTRUM");
            return;
        }
        const std::string adminID = probe.GetConfigString("SysAdminID");
        const PasswordCheck check = AdminLoginCheck(probe, adminID);
        const bool cancelled = s_.checkPassword.AskCancelled([&](const std::string& typed) {
            if (!check(typed))
                return false;
            administrator.emplace(adminID, typed);
            return true;
        });
        if (cancelled)
            return;
    }

    // The pointer comes back at the end also when a step from here on
    // raises; the steps between show and hide the hourglass themselves.
    std::optional<HourglassScope> hourglass(std::in_place);
    s_.property.Load();
    s_.property.SetActiveCamera(std::to_string(row));
    const bool asAdministrator = administrator.has_value();
    if (asAdministrator) {
        exit.AdministratorLoginGiven();
        s_.property.SetAdministratorLogin(administrator->first, administrator->second);
    }
    administrator.reset();
    s_.property.ShowModal();
    CommandBusyScope busy;
    if (!s_.property.Cancel()) {
        Pointer(true);
        MainWindow().UpdateCamInfo(static_cast<std::int16_t>(row));
        Pointer(false);
    }
    Pointer(true);
    s_.property.Unload();

    live.LoginUserName(CamText(row, LoginUser));
    if (asAdministrator)
        live.LoginPlainPassword("");  // the administrator's password goes with the dialog
    live.LoginStoredPassword(CamText(row, LoginPassword));
    live.Play();
    SetCamInt16(row, CtrlEnable, 1);
    s_.list.RebuildList();
    Pointer(false);

    const std::int32_t motion = MotionModeForAction(
        rt::CLng(CamNumber(row, MotionDetectMode)), rt::CLng(CamNumber(row, RecordingActionMode)));
    SetCamLong(row, MotionDetectMode, motion);
    live.MotionActions(MotionActionsFor(motion, rt::CLng(CamNumber(row, UseMotionDetect))));
    exit.Done();
    hourglass.reset();
}

}  // namespace kestrum::cameralist
