#include "app/cameralist/CameraRefresh.h"

#include "app/cameraview/CameraViewStartup.h"
#include "platform/runtime/Conversions.h"
#include "platform/ui/MsgBox.h"

namespace kestrum::cameralist {

namespace {
constexpr const char* kStatusKey = "SysStatus";
}

std::string ClockText(int year, int month, int day, int hour, int minute, int second)
{
    return std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day) + "  " +
        std::to_string(hour) + ":" + std::to_string(minute) + ":" + std::to_string(second);
}

CameraRefresh::CameraRefresh(CameraRefreshServices services) : s_(std::move(services))
{
}

void CameraRefresh::ShowBroken(int row)
{
    s_.list.SetRowIcon(row, IconBroken);
    const std::string broken = s_.lang.EntryGet("General", "str_CamStatus_Broken");
    const std::vector<std::string> keys = s_.main.ColumnKeys();
    for (std::size_t c = 0; c < keys.size(); ++c) {
        if (keys[c] == kStatusKey)
            s_.list.SetCellText(row, static_cast<int>(c), broken);
    }
}

void CameraRefresh::UpdateCamInfo(std::int16_t i)
{
    cameraview::CameraRecords& table = s_.table;
    CamControl& c = s_.cam(table.CtrlIndex(i));

    const std::int32_t playState = c.PlayState();
    s_.main.SetLastPlayState(playState);
    if (playState == 2)
        return;  // a recording camera is left alone
    c.Stop();
    const std::string address = table.Text(i, "SysIPAddress");
    cameraview::PrepareConnection(c, s_.options, address);

    std::int16_t second = 0, minute = 0, hour = 0, day = 0, month = 0, weekday = 0, year = 0;
    if (c.GetDateTime(second, minute, hour, day, month, weekday, year) == -1)
        table.SetText(i, "SysRealTimeData", ClockText(year, month, day, hour, minute, second));

    for (;;) {
        s_.main.DoEvents();
        if (c.ProbeServer() == -1)
            break;
        const std::string text = address + "\r\n" +
            s_.lang.EntryGet("frmMain", "str_frmMain_Msg10") + "\r\n" +
            s_.lang.EntryGet("frmMain", "str_frmMain_Msg13");
        const int answer = MsgBox(text, vbExclamation | vbRetryCancel, "Kestrum");
        table.SetInt16(i, "CtrlEnable", 2);
        c.Stop();
        ShowBroken(i);
        if (answer != vbRetry)
            return;
    }

    c.SetInfoIndex(-1);
    table.SetText(i, "DevFWVersion", c.InfoFWVersion());
    table.SetText(i, "DevHWVersion", c.InfoHWVersion());
    table.SetText(i, "DevROMVersion", c.InfoROMVersion());
    table.SetText(i, "SysName", c.InfoServerName());
    table.SetText(i, "DevServerModel", c.InfoServerModel());
    table.SetInt16(i, "SysGetImagePort", 8481);
    table.SetText(i, "SysMACAddress", c.InfoMACAddress());

    c.SetRotation(rt::CLng(table.Number(i, "RotateAngle")));
    c.SetServerMACAddress(table.Text(i, "SysMACAddress"));
    c.SetLoginUserName(table.Text(i, "LoginUser"));
    c.SetLoginStoredPassword(table.Text(i, "LoginPassword"));
    c.SetConnectMode(3);
    c.GetConfig();
    c.SetLoginMode(0);
    table.SetText(i, "SysLocation", c.GetConfigString("SysLocation"));
    c.SetLoginUserName(c.GetConfigString("SysAdminID"));
    c.SetLoginPlainPassword(c.GetConfigString("SysAdminPassword"));

    int statusColumn = -1;
    const std::vector<std::string> keys = s_.main.ColumnKeys();
    for (std::size_t col = 0; col < keys.size(); ++col) {
        const int column = static_cast<int>(col);
        if (keys[col] == "SysName")
            s_.list.SetCellText(i, column, table.Text(i, "SysName"));
        else if (keys[col] == "SysLocation")
            s_.list.SetCellText(i, column, table.Text(i, "SysLocation"));
        else if (keys[col] == kStatusKey)
            statusColumn = column;
    }
    auto setStatus = [&](const char* key) {
        if (statusColumn >= 0)
            s_.list.SetCellText(i, statusColumn, s_.lang.EntryGet("General", key));
    };

    double enable = table.Number(i, "CtrlEnable");
    if (enable == 2) {
        table.SetInt16(i, "CtrlEnable", 1);
        enable = 1;
    }
    if (enable == 0) {
        s_.list.SetRowIcon(i, IconDisabled);
        setStatus("str_CamStatus_Disable");
        if (!s_.main.Initialising())
            s_.main.SetToolState("ID_CameraEnable", 0);
    } else if (enable == 1) {
        c.SetLoginUserName(table.Text(i, "LoginUser"));
        c.SetLoginStoredPassword(table.Text(i, "LoginPassword"));
        c.Play();
        s_.list.SetRowIcon(i, IconEnabled);
        setStatus(c.DataRate() != 0 ? "str_CamStatus_Enable" : "str_CamStatus_NoData");
        if (!s_.main.Initialising())
            s_.main.SetToolState("ID_CameraEnable", 1);
    }
    s_.sleeper.Sleep(1000);
}

void CameraRefresh::RefreshAllCameras()
{
    s_.main.SetTimer1Enabled(false);
    s_.main.SetHourglass(true);
    const int count = s_.table.NumOfCamera();
    if (count > 0)
        s_.list.SelectRow(0);
    for (int row = 0; row < count; ++row)
        s_.list.SetRowIcon(row, IconDisabled);
    for (int row = 0; row < count; ++row) {
        UpdateCamInfo(static_cast<std::int16_t>(row));
        s_.main.DoEvents();
    }
    s_.main.SetHourglass(false);
    s_.main.SetTimer1Enabled(true);
    s_.main.SetCommandBusy(false);
}

}  // namespace kestrum::cameralist
