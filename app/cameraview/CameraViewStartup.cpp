#include "app/cameraview/CameraViewStartup.h"

#include "platform/runtime/PlainName.h"
#include "platform/ui/MsgBox.h"

namespace kestrum::cameraview {

void PrepareConnection(CamControl& control, ProxyOptions& options, const std::string& address)
{
    control.SetUseProxy(options.ProxyFlag());
    control.SetProxyServer(options.ProxyHost());
    control.SetProxyServerPort(options.ProxyPort());
    control.SetServerAddress(address);
    options.SetProxyFlag(control.UseProxy());
}

CameraViewStartup::CameraViewStartup(
    ControlOf cam, CameraRecords& table, ProxyOptions& options, Clock& clock)
    : cam_(std::move(cam)), table_(table), options_(options), clock_(clock)
{
}

bool CameraViewStartup::CheckControlVersion()
{
    const std::string version = cam_(1).ControlVersion();
    if (!version.empty() && version.front() == '4')
        return true;
    MsgBox(kOldControlMessage, vbQuestion | vbOKOnly, "KESTRUM");
    return false;
}

void CameraViewStartup::ConnectCameras()
{
    const int count = table_.NumOfCamera();
    for (int row = 0; row < count; ++row) {
        CamControl& c = cam_(table_.CtrlIndex(row));
        c.SetConnectStatus(99);
        c.SetConnectMode(3);
        PrepareConnection(c, options_, table_.Text(row, "SysIPAddress"));
        c.SetServerMACAddress(table_.Text(row, "SysMACAddress"));
        table_.SetText(row, "LastSendsec", clock_.NowText());
        c.SetLoginUserName(table_.Text(row, "LoginUser"));
        c.SetLoginStoredPassword(table_.Text(row, "LoginPassword"));
        c.GetConfig();
        c.SetLoginMode(0);
        c.SetLoginUserName(c.GetConfigString("SysAdminID"));
        c.SetLoginPlainPassword(c.GetConfigString("SysAdminPassword"));
        if (table_.Number(row, "CtrlEnable") == 1) {
            if (c.ConnectStatus() == 0 || c.CheckConnection() == -1)
                c.Play();
        }
    }
}

std::string CameraViewStartup::ToolbarLayoutPath(
    const std::string& programFolder, const std::string& languageConfig)
{
    return programFolder + "/lang/" + rt::PlainName(languageConfig) + "_v.atb";
}

void CameraViewStartup::SetUpToolbar(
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
