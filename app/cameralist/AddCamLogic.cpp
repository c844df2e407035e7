/*
 * Decides whether the server at the typed address can be added, and with which login. Add probes
 * the address, copies the server's identity into members, reads its configuration, moves to a
 * second web port if one is in use, and then acts on the access level, going to LoginLoop when a
 * login is needed. The probe control carries address, login and connection state from step to
 * step, so the order of the calls matters. On success members holds what the caller needs; on
 * failure the dialog stays open with the address selected.
 */
#include "app/cameralist/AddCamLogic.h"

#include "app/cameralist/CameraListRules.h"
#include "app/cameralist/CameraMaintenance.h"
#include "app/program/Cameras.h"
#include "app/program/ProgramServices.h"
#include "app/program/modGlobals.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Logging.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/ui/Screen.h"
#include "platform/ui/MsgBox.h"

#include <optional>

namespace kestrum::cameralist {

namespace {

// A key the server's configuration lacks is passed over: the access level
// alone decides whether the server can be added.
template <class T>
std::optional<T> ReadKey(kcam::Gif89a& c, const std::string& address, const char* key,
    T (kcam::Gif89a::*read)(const std::string&))
{
    // An error raised by the read skips the assignment, so value stays empty and the caller can
    // tell a missing key from a key holding 0 or an empty text.
    std::optional<T> value;
    if (const auto error = rt::PassOver([&] { value = (c.*read)(key); }))
        qCWarning(klog::cameralist) << "camera" << address.c_str() << "key" << key
                                    << "not read:" << error->Description().c_str();
    return value;
}

std::optional<std::int32_t> KeyInt(kcam::Gif89a& c, const std::string& address, const char* key)
{
    return ReadKey<std::int32_t>(c, address, key, &kcam::Gif89a::GetConfigInt);
}

std::optional<std::string> KeyText(kcam::Gif89a& c, const std::string& address, const char* key)
{
    return ReadKey<std::string>(c, address, key, &kcam::Gif89a::GetConfigString);
}

}  // namespace

AddCamLogic::AddCamLogic(AddCamServices services) : s_(std::move(services))
{
}

bool AddCamLogic::Add()
{
    kcam::Gif89a& c = s_.camTemp;
    // Add can run several times in one opening of the dialog, so the results of the last run are
    // cleared first.
    m_bServerFound = false;
    m_bAccessGranted = false;
    members.IsAdmin = false;

    const std::string version = c.ControlVersion();
    // Only the first character counts: "4.10" goes on, while "3.9" or an empty text ends the
    // program.
    if (version.empty() || version[0] != '4') {
        MsgBox("The ormcam.ocx is old , Plase upgrade to the ver. 4.xx ", vbQuestion | vbOKOnly,
            "KESTRUM");
        s_.endProgram();
        return false;
    }
    c.UseProxy(ProxyFlag);
    c.ProxyServer(ProxyHost);
    c.ProxyServerPort(ProxyPort);
    c.ConnectStatus(99);
    // Every attempt starts with no login: one typed for an earlier address
    // (in this opening or an earlier one) is never sent to this one.
    c.LoginUserName("");
    c.LoginPlainPassword("");
    c.LoginStoredPassword("");
    c.ServerAddress(s_.address.Text());
    // The flag is read back from the control, so the program goes on with the setting the control
    // reports.
    ProxyFlag = c.UseProxy();
    // From the probe to the end of the connection set-up, also when the
    // camera control raises an error between.
    std::optional<HourglassScope> hourglass(std::in_place);

    if (c.ProbeServer() == -1) {
        // -1 selects the server just probed; the Info calls below read whichever server is
        // selected.
        c.InfoIndex(-1);
        members.MACAddress = c.InfoMACAddress();
        members.HWVersion = c.InfoHWVersion();
        members.ROMVersion = c.InfoROMVersion();
        members.FWVersion = c.InfoFWVersion();
        members.IPAddress = s_.address.Text();
        members.UpTime = std::to_string(c.InfoUpTime());
        members.ServerModel = c.InfoServerModel();
        members.ServerName = c.InfoServerName();
        members.Location = c.InfoLocation();
        members.ServerStatus = std::to_string(c.InfoServerStatus());
        members.Protocol = c.InfoProtocol();
        m_bServerFound = true;

        PrepareConnection(c, s_.address.Text());
        c.ServerMACAddress(members.MACAddress);
        c.GetConfig();
        // Stands between the request for the configuration and the first look at ConnectStatus,
        // which decides whether keys are read.
        rt::Sleep(1000);

        // A copy, so that warnings keep naming the address first probed even after
        // members.IPAddress has moved to the second port.
        const std::string address = members.IPAddress;
        if (c.ConnectStatus() == 0) {
            // Read before ConnectStatus 99 drops the configuration that holds it.
            const std::optional<std::int32_t> flags = KeyInt(c, address, "SysPortFlag");
            const std::optional<std::int32_t> secondPort = KeyInt(c, address, "SysWebServerPort");
            if (flags && secondPort && UsesSecondWebPort(members.Protocol, *flags, *secondPort)) {
                c.ConnectStatus(99);
                // For example "host:80" with second port 8080 becomes "host:8080". The box, the
                // control and members all take the new address, so that the login goes to the same
                // place that is later stored.
                const std::string moved = WithWebPort(s_.address.Text(), *secondPort);
                s_.address.SetText(moved);
                c.ServerAddress(moved);
                members.IPAddress = moved;
            }
        }
        // Status 0 is enough by itself; otherwise, as after the move has set 99, CheckConnection
        // has to answer -1 before keys are read.
        if (c.ConnectStatus() == 0 || c.CheckConnection() == -1) {
            c.LoginMode(0);
            if (const auto admin = KeyText(c, address, "SysAdminID"))
                c.LoginUserName(*admin);
            if (const auto password = KeyText(c, address, "SysAdminPassword"))
                c.LoginPlainPassword(*password);
        }
        c.ConnectMode(3);
        hourglass.reset();

        const std::int16_t level = c.AccessLevel();
        // Level 3 sets all three flags and needs no prompt. Level 2 goes to the login loop, where
        // false means the operator cancelled and no message follows. Other levels clear the flags,
        // also the one for the server found, and so end at the message below.
        if (level != 2) {
            const bool full = level == 3;
            m_bServerFound = m_bAccessGranted = members.IsAdmin = full;
            if (full) {
                // The login this server granted, not one typed for another server.
                members.m_sUserName = KeyText(c, address, "SysAdminID").value_or("");
                // Taken in the control's stored form, not as the plain text read from the
                // configuration.
                members.m_sPassword = c.LoginStoredPassword();
            }
        } else if (!LoginLoop()) {
            return false;
        }
    }
    // Needed when the probe failed, so that the message does not appear under the hourglass; after
    // the reset above it does nothing.
    hourglass.reset();
    if (m_bServerFound && m_bAccessGranted) {
        members.Cancel = false;
        return true;
    }
    MsgBox(LangText("frmAddCam", "str_frmAddCam_Msg1"), vbExclamation | vbOKOnly, "Kestrum");
    s_.address.SelectAll();
    return false;
}

bool AddCamLogic::LoginLoop()
{
    kcam::Gif89a& c = s_.camTemp;
    // Asks again after each refused login; only a granted login or Cancel ends the loop.
    for (;;) {
        kui::SetMousePointer(vbDefault);
        const LoginAnswer answer = s_.login.Ask();
        if (answer.Cancel) {
            s_.address.SelectAll();
            return false;
        }
        // The stored password of an earlier attempt must not remain beside the newly typed one.
        c.LoginStoredPassword("");
        members.m_sUserName = answer.UserName;
        members.m_sPassword = answer.Password;
        const std::int16_t r = c.LoginServer(members.m_sUserName, members.m_sPassword);
        // The control answers a granted login with its level: 3 for the
        // administrator, 2 for a user account.
        if (r == 3 || r == 2) {
            m_bServerFound = m_bAccessGranted = true;
            // The typed password is replaced by the control's stored form once the server has
            // accepted it.
            members.m_sPassword = c.LoginStoredPassword();
            // Decided by the name, not by r. A key that cannot be read gives an empty optional,
            // which equals no name, so IsAdmin is then false.
            members.IsAdmin =
                KeyText(c, members.IPAddress, "SysAdminID") == std::optional(members.m_sUserName);
            return true;
        }
        m_bServerFound = true;
        m_bAccessGranted = false;
        // A refused password is not left in members, where a later Cancel would keep it.
        members.m_sPassword.clear();
        MsgBox(LangText("frmAddCam", "str_frmAddCam_Msg3"), vbExclamation | vbOKOnly, "Kestrum");
    }
}

}  // namespace kestrum::cameralist
