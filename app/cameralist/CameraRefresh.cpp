#include "app/cameralist/CameraRefresh.h"

#include <vector>

#include "app/program/CamAccess.h"
#include "app/program/Cameras.h"
#include "app/program/MainWindow.h"
#include "app/program/ProgramServices.h"
#include "app/program/modGlobals.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/Logging.h"
#include "platform/ui/MsgBox.h"

namespace kestrum::cameralist {

namespace {

constexpr const char* kStatusKey = "SysStatus";

std::vector<std::string> ColumnKeys()
{
    std::vector<std::string> keys;
    for (int j = 0; j < NumOfColumn; ++j)
        keys.push_back(ColumnTable[static_cast<std::size_t>(j)].Key);
    return keys;
}

void ShowBroken(int row)
{
    MainWindow().SetRowIcon(row, IconBroken);
    const std::string broken = LangText("General", "str_CamStatus_Broken");
    const std::vector<std::string> keys = ColumnKeys();
    for (std::size_t c = 0; c < keys.size(); ++c) {
        if (keys[c] == kStatusKey)
            MainWindow().SetCellText(row, static_cast<int>(c), broken);
    }
}

}  // namespace

std::string ClockText(int year, int month, int day, int hour, int minute, int second)
{
    return std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day) + "  " +
        std::to_string(hour) + ":" + std::to_string(minute) + ":" + std::to_string(second);
}

void UpdateCamInfo(std::int16_t i)
{
    kcam::Gif89a& c = CamOfRow(i);

    LastPlayState = c.PlayState();
    if (LastPlayState == 2) {
        // A recording camera is left alone; its row must not keep the
        // "disabled" icon that the refresh of all cameras gave it first.
        MainWindow().SetRowIcon(i, IconRecording);
        return;
    }
    c.Stop();
    const std::string address = CamText(i, SysIPAddress);
    PrepareConnection(c, address);

    std::int16_t second = 0, minute = 0, hour = 0, day = 0, month = 0, weekday = 0, year = 0;
    if (c.GetDateTime(second, minute, hour, day, month, weekday, year) == -1)
        SetCamText(i, SysRealTimeData, ClockText(year, month, day, hour, minute, second));

    for (;;) {
        DoEvents();
        // A record that has not learnt its MAC takes whatever answers as its camera.
        const Answerer answerer = WhoAnswers(c, CamText(i, SysMACAddress));
        if (answerer == Answerer::Camera || answerer == Answerer::Unknown)
            break;
        const char* why = "str_frmMain_Msg10";  // the server does not answer
        if (answerer == Answerer::Other) {
            qCWarning(klog::cameralist)
                << "camera" << address.c_str() << "not refreshed: another device answers there, MAC"
                << c.InfoMACAddress().c_str();
            why = "str_Msg3";
        } else {
            qCWarning(klog::cameralist) << "camera" << address.c_str() << "does not answer";
        }
        const std::string text = address + "\r\n" +
            LangText(answerer == Answerer::Other ? "General" : "frmMain", why) + "\r\n" +
            LangText("frmMain", "str_frmMain_Msg13");
        const int answer = MsgBox(text, vbExclamation | vbRetryCancel, "Kestrum");
        MarkNotReached(i);
        c.Stop();
        ShowBroken(i);
        if (answer != vbRetry)
            return;
    }

    // Every value but the MAC address: a record learns that only from the
    // camera itself (Add, the search by MAC), and one that has not learnt
    // it yet takes it from the server at its address.
    SetCamText(i, DevFWVersion, c.InfoFWVersion());
    SetCamText(i, DevHWVersion, c.InfoHWVersion());
    SetCamText(i, DevROMVersion, c.InfoROMVersion());
    SetCamText(i, SysName, c.InfoServerName());
    SetCamText(i, DevServerModel, c.InfoServerModel());
    SetCamInt16(i, SysGetImagePort, 8481);
    if (!KnowsItsMac(CamText(i, SysMACAddress)))
        SetCamText(i, SysMACAddress, c.InfoMACAddress());

    c.Rotation(rt::CLng(CamNumber(i, RotateAngle)));
    c.ServerMACAddress(CamText(i, SysMACAddress));
    c.LoginUserName(CamText(i, LoginUser));
    c.LoginStoredPassword(CamText(i, LoginPassword));
    c.ConnectMode(3);
    c.GetConfig();
    c.LoginMode(0);
    SetCamText(i, SysLocation, c.GetConfigString("SysLocation"));
    c.LoginUserName(c.GetConfigString("SysAdminID"));
    c.LoginPlainPassword(c.GetConfigString("SysAdminPassword"));

    int statusColumn = -1;
    const std::vector<std::string> keys = ColumnKeys();
    for (std::size_t col = 0; col < keys.size(); ++col) {
        const int column = static_cast<int>(col);
        if (keys[col] == "SysName")
            MainWindow().SetCellText(i, column, CamText(i, SysName));
        else if (keys[col] == "SysLocation")
            MainWindow().SetCellText(i, column, CamText(i, SysLocation));
        // The clock just read; without it the list kept the text the profile
        // held until it was next built (a saved clock of an earlier session).
        else if (keys[col] == "SysRealTimeData")
            MainWindow().SetCellText(i, column, CamText(i, SysRealTimeData));
        else if (keys[col] == kStatusKey)
            statusColumn = column;
    }
    auto setStatus = [&](const char* key) {
        if (statusColumn >= 0)
            MainWindow().SetCellText(i, statusColumn, LangText("General", key));
    };

    // A camera that was not reached goes back to its switch: one switched
    // off stays off.
    const double enable = MarkReached(i);
    if (enable == 0) {
        MainWindow().SetRowIcon(i, IconDisabled);
        setStatus("str_CamStatus_Disable");
        if (!MainWindow().Initialising())
            MainWindow().SetToolChecked("ID_CameraEnable", 0);
    } else if (enable == 1) {
        c.LoginUserName(CamText(i, LoginUser));
        c.LoginStoredPassword(CamText(i, LoginPassword));
        c.Play();
        MainWindow().SetRowIcon(i, IconEnabled);
        setStatus(c.DataRate() != 0 ? "str_CamStatus_Enable" : "str_CamStatus_NoData");
        if (!MainWindow().Initialising())
            MainWindow().SetToolChecked("ID_CameraEnable", 1);
    }
    rt::Sleep(1000);
}

void RefreshAllCameras()
{
    {
        Timer1OffScope timerOff;
        HourglassScope hourglass;
        const int count = NumOfCamera;
        if (count > 0)
            MainWindow().SelectRow(0);
        for (int row = 0; row < count; ++row)
            MainWindow().SetRowIcon(row, IconDisabled);
        for (int row = 0; row < count; ++row) {
            UpdateCamInfo(static_cast<std::int16_t>(row));
            DoEvents();
        }
    }
    CommandBusy = 0;
}

}  // namespace kestrum::cameralist
