/*
 * Runs the view's start-up steps against the live controls, the camera table and the toolbar. The
 * version check reads control 1 and reports a mismatch in a message box. Connecting walks the
 * table rows, logs each control in and starts play only where CtrlEnable is 1. The toolbar step
 * loads a layout first and then sets which tools show.
 */
#include "app/cameraview/CameraViewStartup.h"

#include "app/program/CamAccess.h"
#include "app/program/Cameras.h"
#include "app/program/ProgramClock.h"
#include "platform/runtime/PlainName.h"
#include "platform/ui/MsgBox.h"

namespace kestrum::cameraview {

bool CheckControlVersion()
{
    // Only the first character counts: "4.10" passes, while "3.9" and an empty version bring the
    // message and false.
    const std::string version = cam(1).ControlVersion();
    if (!version.empty() && version.front() == '4')
        return true;
    MsgBox(kOldControlMessage, vbQuestion | vbOKOnly, "KESTRUM");
    return false;
}

void ConnectCameras()
{
    const int count = NumOfCamera;
    for (int row = 0; row < count; ++row) {
        kcam::Gif89a& c = CamOfRow(row);
        c.ConnectStatus(99);
        c.ConnectMode(3);
        PrepareConnection(c, CamText(row, SysIPAddress));
        c.ServerMACAddress(CamText(row, SysMACAddress));
        SetCamText(row, LastSendsec, DateToText(ProgramClock().Now()));
        c.LoginUserName(CamText(row, LoginUser));
        c.LoginStoredPassword(CamText(row, LoginPassword));
        // GetConfig runs under the login stored in the table; the SysAdminID and SysAdminPassword
        // values read after it then replace that login before play starts.
        c.GetConfig();
        c.LoginMode(0);
        c.LoginUserName(c.GetConfigString("SysAdminID"));
        c.LoginPlainPassword(c.GetConfigString("SysAdminPassword"));
        if (CamNumber(row, CtrlEnable) == 1) {
            // CheckConnection runs only when ConnectStatus is not 0; -1 is its answer for a
            // reached camera.
            if (c.ConnectStatus() == 0 || c.CheckConnection() == -1)
                c.Play();
        }
    }
}

std::string ToolbarLayoutPath(const std::string& programFolder, const std::string& languageConfig)
{
    return programFolder + "/lang/" + rt::PlainName(languageConfig) + "_v.atb";
}

void SetUpToolbar(
    ViewToolbar& toolbar, const std::string& programFolder, const std::string& languageConfig)
{
    toolbar.LoadLayout(ToolbarLayoutPath(programFolder, languageConfig));
    const bool rotationTools = languageConfig != "japanese";
    toolbar.SetToolVisible("ID_Mirror", rotationTools);
    toolbar.SetToolVisible("ID_CW", rotationTools);
    toolbar.SetToolVisible("ID_CCW", rotationTools);
    toolbar.SetToolVisible("ID_Mirror", false);
}

}  // namespace kestrum::cameraview
