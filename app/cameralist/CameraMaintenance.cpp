#include "app/cameralist/CameraMaintenance.h"

#include "app/cameralist/CameraListRules.h"
#include "app/cameralist/CameraRefresh.h"
#include "app/cameraview/CameraViewStartup.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/ui/MsgBox.h"

namespace kestrum::cameralist {

namespace {
constexpr int kMaxCameras = 16;
}

PasswordCheck AdminLoginCheck(CamControl& control, const std::string& adminID)
{
    return [&control, adminID](const std::string& typed) {
        if (adminID.empty())
            return false;  // the server did not say who its administrator is
        std::int16_t level = 0;
        std::string user = adminID;
        std::string password = typed;
        if (rt::PassOver([&] { level = control.LoginServer(user, password); }))
            return false;
        return level == 3;
    };
}

void UseReportedAdminLogin(CamControl& control)
{
    control.SetLoginMode(0);
    const std::string adminPassword = control.GetConfigString("SysAdminPassword");
    if (adminPassword.empty())
        return;  // withheld from a user account: the record's login stays
    control.SetLoginUserName(control.GetConfigString("SysAdminID"));
    control.SetLoginPlainPassword(adminPassword);
}

CameraMaintenance::CameraMaintenance(CameraMaintenanceServices services) : s_(std::move(services))
{
}

std::int16_t CameraMaintenance::FindFreeCtrlIndex()
{
    return static_cast<std::int16_t>(cameralist::FindFreeCtrlIndex(s_.table));
}

void CameraMaintenance::SetNotices(CamControl& control, int row)
{
    control.SetNotifyID(row);
    control.SetEMailImageFile(AlertPictureFile(s_.programFolder, row));
}

void CameraMaintenance::ApplyRecordToControl(CamControl& control, int row)
{
    CameraRows& t = s_.table;
    control.SetRotation(rt::CLng(t.Number(row, "RotateAngle")));
    control.SetRecordRate(rt::CLng(t.Number(row, "AVIRecordingKBytes")));
    control.SetDateStamp(rt::CLng(t.Number(row, "DisplayDateMode")));
    control.SetMotionLevel(rt::CLng(t.Number(row, "MotionSensitivity")));
    const std::int32_t motion = MotionModeForAction(rt::CLng(t.Number(row, "MotionDetectMode")),
        rt::CLng(t.Number(row, "RecordingActionMode")));
    t.SetInt32(row, "MotionDetectMode", motion);
    control.SetMotionActions(MotionActionsFor(motion, rt::CLng(t.Number(row, "UseMotionDetect"))));
}

void CameraMaintenance::AddCamera()
{
    CameraRows& t = s_.table;
    if (t.NumOfCamera() >= kMaxCameras) {
        MsgBox(
            s_.lang.EntryGet("frmMain", "str_frmMain_Msg6"), vbExclamation | vbOKOnly, "Kestrum");
        return;
    }
    s_.addCam.ShowModal();
    const AddCamMembers m = s_.addCam.Members();
    if (m.Cancel || m.IPAddress.empty())
        return;
    for (int row = 0; row < t.NumOfCamera(); ++row) {
        if (m.MACAddress == t.Text(row, "SysMACAddress")) {
            MsgBox(s_.lang.EntryGet("frmMain", "str_frmMain_Msg7"), vbExclamation | vbOKOnly,
                "Kestrum");
            return;
        }
    }

    const int n = t.NumOfCamera();
    t.ClearRow(n);
    t.SetInt16(n, "CtrlEnable", 1);
    t.SetInt16(n, "CtrlIndex", FindFreeCtrlIndex());

    CamControl& live = s_.cam(t.CtrlIndex(n));
    live.SetNotifyOption(200);
    live.SetNotifyWindow(s_.main.WindowHandle());
    SetNotices(live, n);

    t.SetText(n, "NewLoginID", m.IsAdmin ? "Admin" : "User");
    t.SetText(n, "SysMACAddress", m.MACAddress);
    t.SetText(n, "DevHWVersion", m.HWVersion);
    t.SetText(n, "DevROMVersion", m.ROMVersion);
    t.SetText(n, "DevFWVersion", m.FWVersion);
    t.SetText(n, "SysIPAddress", m.IPAddress);
    t.SetText(n, "DevUpTime", m.UpTime);
    t.SetText(n, "DevServerModel", m.ServerModel);
    t.SetText(n, "SysName", m.ServerName);
    t.SetText(n, "SysLocation", m.Location);
    t.SetText(n, "SysStatus", m.ServerStatus);
    t.SetText(n, "DevProtocol", m.Protocol);

    CamControl& probe = s_.camTemp();
    cameraview::PrepareConnection(probe, s_.options, t.Text(n, "SysIPAddress"));
    probe.SetServerMACAddress(t.Text(n, "SysMACAddress"));
    t.SetText(n, "LoginUser", m.m_sUserName);
    t.SetText(n, "LoginPassword", m.m_sPassword);
    probe.SetLoginUserName(t.Text(n, "LoginUser"));
    probe.SetLoginStoredPassword(t.Text(n, "LoginPassword"));
    if (probe.ConnectStatus() == 0 || probe.CheckConnection() == -1) {
        UseReportedAdminLogin(probe);
        t.SetInt16(n, "SysGetImagePort", 8481);
        t.SetText(n, "SysLocation", probe.GetConfigString("SysLocation"));
    }
    std::int16_t second = 0, minute = 0, hour = 0, day = 0, month = 0, weekday = 0, year = 0;
    if (probe.GetDateTime(second, minute, hour, day, month, weekday, year) == -1)
        t.SetText(n, "SysRealTimeData", ClockText(year, month, day, hour, minute, second));

    t.ApplyDefaults(n);

    cameraview::PrepareConnection(live, s_.options, t.Text(n, "SysIPAddress"));
    live.SetServerMACAddress(t.Text(n, "SysMACAddress"));
    live.SetLoginUserName(t.Text(n, "LoginUser"));
    live.SetLoginStoredPassword(t.Text(n, "LoginPassword"));
    live.SetConnectMode(3);
    live.GetConfig();
    UseReportedAdminLogin(live);
    // The control may have served a deleted camera: it takes this camera's settings.
    ApplyRecordToControl(live, n);
    live.Play();

    t.SetNumOfCamera(n + 1);
    s_.main.SetConfigDirty();
    s_.main.RebuildList();
    s_.main.FocusList();
    s_.main.SelectRow(n);
}

void CameraMaintenance::DeleteCamera(std::int16_t& row)
{
    if (MsgBox(s_.lang.EntryGet("frmMain", "str_frmMain_Msg5"), vbQuestion | vbYesNo, "Kestrum") ==
        vbNo)
        return;
    CameraRows& t = s_.table;
    // Each step that fails is passed over and the next one runs.
    rt::PassOver([&] {
        CamControl& own = s_.cam(t.CtrlIndex(row));
        // A recording is finished before its control stops, and the control
        // no longer reports: its row is about to belong to another camera.
        rt::PassOver([&] {
            if (own.PlayState() == 2)
                own.CaptureVideoStop();
        });
        rt::PassOver([&] { own.Stop(); });
        rt::PassOver([&] { own.SetNotifyWindow(0); });
    });
    bool goOn = true;
    rt::PassOver([&] { goOn = s_.main.ListCount() != 0 && t.NumOfCamera() > 0; });
    if (!goOn)
        return;
    const int last = t.NumOfCamera() - 1;
    for (int r = row + 1; r <= last; ++r) {
        rt::PassOver([&] { t.MoveRow(r, r - 1); });
        rt::PassOver([&] { s_.rowState.MoveRow(r, r - 1); });
        rt::PassOver([&] { SetNotices(s_.cam(t.CtrlIndex(r - 1)), r - 1); });
    }
    rt::PassOver([&] { s_.rowState.ClearRow(last); });
    rt::PassOver([&] { t.SetNumOfCamera(last); });
    rt::PassOver([&] { s_.main.RebuildList(); });
    s_.main.SetConfigDirty();
}

void CameraMaintenance::CmdCameraProperty()
{
    const int row = s_.main.SelectedRow();
    if (row < 0 || row > 15)
        return;
    CameraRows& t = s_.table;
    CamControl& live = s_.cam(t.CtrlIndex(row));
    // A camera the operator switched off stays off after its settings change.
    const bool wasDisabled = t.Number(row, "CtrlEnable") == 0;
    live.SetMotionActions(0);
    live.Stop();
    s_.main.SetHourglass(true);
    s_.sleeper.Sleep(3000);
    s_.main.SetHourglass(false);

    CamControl& probe = s_.camTemp();
    probe.Stop();
    if (t.Text(row, "NewLoginID") != "Admin") {
        cameraview::PrepareConnection(probe, s_.options, t.Text(row, "SysIPAddress"));
        probe.SetLoginMode(0);
        probe.SetInfoIndex(-1);
        probe.SetLoginUserName(t.Text(row, "LoginUser"));
        probe.SetLoginStoredPassword(t.Text(row, "LoginPassword"));
        if (probe.GetConfig() != -1) {
            MsgBox("Get Config Error", vbOKOnly, "KESTRUM");
            return;
        }
        if (s_.checkPassword.AskCancelled(
                AdminLoginCheck(probe, probe.GetConfigString("SysAdminID"))))
            return;
    }

    s_.main.SetHourglass(true);
    s_.property.Load();
    s_.property.SetActiveCamera(std::to_string(row));
    s_.property.ShowModal();
    s_.main.SetCommandBusy(true);
    if (!s_.property.Cancel()) {
        s_.main.SetHourglass(true);
        s_.main.UpdateCamInfo(row);
        s_.main.SetHourglass(false);
    }
    s_.main.SetHourglass(true);
    s_.property.Unload();

    live.SetLoginUserName(t.Text(row, "LoginUser"));
    live.SetLoginStoredPassword(t.Text(row, "LoginPassword"));
    if (wasDisabled) {
        live.Stop();
        t.SetInt16(row, "CtrlEnable", 0);
    } else {
        live.Play();
        t.SetInt16(row, "CtrlEnable", 1);
    }
    s_.main.RebuildList();
    s_.main.SetHourglass(false);

    const std::int32_t motion = MotionModeForAction(rt::CLng(t.Number(row, "MotionDetectMode")),
        rt::CLng(t.Number(row, "RecordingActionMode")));
    t.SetInt32(row, "MotionDetectMode", motion);
    live.SetMotionActions(MotionActionsFor(motion, rt::CLng(t.Number(row, "UseMotionDetect"))));
    s_.main.SetHourglass(false);
    s_.main.SetCommandBusy(false);
}

}  // namespace kestrum::cameralist
