#include "app/camerasettings/SettingsExchange.h"

#include "app/camerasettings/CameraProbe.h"
#include "app/camerasettings/ExchangeSteps.h"
#include "app/camerasettings/KeyCodings.h"
#include "app/foundation/modBitOps.h"
#include "app/program/CamAccess.h"
#include "app/program/Cameras.h"
#include "app/program/MainWindow.h"
#include "app/program/ProgramServices.h"
#include "app/program/modGlobals.h"
#include "platform/camera/Gif89a.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Screen.h"

namespace kestrum::camerasettings {

namespace {

constexpr const char* kSection = "frmProperty";
constexpr int kProgressAfterFullWrite = 25000;

std::string Address()
{
    std::string address;
    Step("", "camera record", [&] { address = CamText(ActiveCamera, SysIPAddress); });
    return address;
}

// The clock typed in the dialog counts from the moment of the commit, for
// the commit's length.
class TypedClockScope {
public:
    explicit TypedClockScope(SettingsWriter& writer) : writer_(writer)
    {
        writer_.ClockTypedAt(rt::Now());
    }
    ~TypedClockScope() { writer_.ClockTypedAt(std::nullopt); }
    TypedClockScope(const TypedClockScope&) = delete;
    TypedClockScope& operator=(const TypedClockScope&) = delete;

private:
    SettingsWriter& writer_;
};

}  // namespace

SettingsExchange::SettingsExchange(PropertyControls& dialog)
    : dialog_(dialog),
      encoder_(dialog, loaded_.resolutionFirstValue),
      loader_(dialog, loaded_, encoder_),
      writer_(dialog, loaded_, encoder_),
      validator_(dialog, loaded_),
      recording_(dialog)
{
}

void SettingsExchange::LoadCameraSettings()
{
    loader_.LoadCameraSettings();
}

void SettingsExchange::LoadServerSettings()
{
    loader_.LoadServerSettings();
}

SendResult SettingsExchange::SaveCameraSettings(std::int32_t mode, std::int32_t groups)
{
    return writer_.SaveCameraSettings(mode, groups);
}

bool SettingsExchange::ValidateSettings()
{
    return validator_.ValidateSettings();
}

void SettingsExchange::SaveRecordingOptions()
{
    recording_.SaveRecordingOptions();
}

void SettingsExchange::cmdApply_Click()
{
    Commit(false);
}

void SettingsExchange::cmdOK_Click()
{
    Commit(true);
}

bool SettingsExchange::ConfirmAddressAndPassword(bool ok)
{
    PropertyControls& d = dialog_;
    PropertyMembers& m = d.Members();
    const std::string address = d.Text("txtSysIPAddress");
    if (address != m.FirstIPAddress &&
        MsgBox("Do you chang the IPAdderss " + address + " ?", vbOKCancel + vbExclamation,
            "Kestrum") != vbOK)
        d.SetText("txtSysIPAddress", m.FirstIPAddress);

    const std::string password = d.Text("txtSysAdminPassword");
    if (password == d.Text("txtSysAdminPasswordConfirm") && SingleByteText(password))
        return true;
    const std::string message = LangText(kSection, "str_frmProperty_Msg50") + "\r\n" +
        LangText(kSection, "str_frmProperty_Msg17");
    if (ok)
        MsgBox(message, vbOKOnly + vbCritical, "Kestrum");
    else
        MsgBox(message, vbOKOnly);
    d.SelectTab("General");
    d.SetText("txtSysAdminPasswordConfirm", "");
    d.FocusAndSelect("txtSysAdminPassword");
    return false;
}

void SettingsExchange::Commit(bool ok)
{
    const TypedClockScope typedClock(writer_);
    PropertyControls& d = dialog_;
    PropertyMembers& m = d.Members();
    const int row = ActiveCamera;
    const std::string address = Address();
    const auto run = [&address](const char* what, const std::function<void()>& step) {
        return Step(address, what, step);
    };

    bool checked = false;
    run("password check", [&] { checked = ConfirmAddressAndPassword(ok); });
    if (!checked)
        return;
    bool valid = false;
    run("ValidateSettings", [&] { valid = ValidateSettings(); });
    if (!valid) {
        m.Cancel = true;
        return;
    }
    run("SaveRecordingOptions", [&] { SaveRecordingOptions(); });
    // Put back when the server does not take the settings.
    std::string name, location;
    run("SysName", [&] {
        name = CamText(row, SysName);
        location = CamText(row, SysLocation);
    });
    if (!ok) {
        run("SysName", [&] { SetCamText(row, SysName, d.Text("txtSysName")); });
        run("SysLocation", [&] { SetCamText(row, SysLocation, d.Text("txtSysLocation")); });
    }

    // The new administrator login, for the record and the preview; put back
    // when the server does not take the settings.
    std::string loginUser, loginPassword;
    run("login", [&] {
        loginUser = CamText(row, LoginUser);
        loginPassword = CamText(row, LoginPassword);
    });
    kcam::Gif89a& preview = d.camPreview();
    const std::string adminId = d.Text("txtSysAdminID");
    const std::string adminPassword = d.Text("txtSysAdminPassword");
    const bool idChanged = m.FirstUser != adminId;
    const bool passwordChanged = m.FirstPwd != adminPassword;
    // A record that logs in as the administrator follows its new login: with
    // the administrator's account, or with none on a server without an
    // administrator password, which admits anyone as its administrator (a
    // server just reset to its factory settings). A record that logs in with
    // another account keeps that account.
    const bool recordIsAdministrator =
        loginUser == m.FirstUser || (loginUser.empty() && m.FirstPwd.empty());
    if (idChanged || passwordChanged) {
        if (recordIsAdministrator) {
            run("LoginUser", [&] { SetCamText(row, LoginUser, adminId); });
            run("LoginPassword", [&] { SetCamText(row, LoginPassword, ""); });
        }
        // The stored form belongs to the account it was made for: the preview
        // makes it anew from the account it is given.
        run("preview LoginUserName", [&] { preview.LoginUserName(adminId); });
        run("preview LoginPlainPassword", [&] { preview.LoginPlainPassword(adminPassword); });
    }

    run("preview Stop", [&] { preview.Stop(); });
    {
        HourglassScope hourglass;
        rt::Sleep(ok ? 3000 : 1000);
    }

    // Unless the server took the settings, the changes stay marked for another
    // try; a server that took them but did not come back keeps the new login.
    const Outcome outcome = Send();
    if (outcome == Outcome::Refused) {
        run("SysName", [&] { SetCamText(row, SysName, name); });
        run("SysLocation", [&] { SetCamText(row, SysLocation, location); });
        run("login", [&] {
            SetCamText(row, LoginUser, loginUser);
            SetCamText(row, LoginPassword, loginPassword);
        });
        run("preview LoginUserName", [&] { preview.LoginUserName(m.FirstUser); });
        run("preview LoginPlainPassword", [&] { preview.LoginPlainPassword(m.FirstPwd); });
    } else {
        const bool sent = outcome != Outcome::NotBack;
        if (ok && sent) {
            run("Hide", [&] { d.Hide(); });
            run("DoEvents", [] { DoEvents(); });
        }
        run("CheckConnection", [&] {
            preview.CheckConnection();
            // Only the account the record logs in with takes the stored form.
            if (CamText(row, LoginUser) == adminId)
                SetCamText(row, LoginPassword, preview.LoginStoredPassword());
        });
        if (sent)
            Finish(ok, outcome == Outcome::Restarted);
    }

    if (m.RecordingDirty) {
        m.RecordingDirty = false;
        MainWindow().SetConfigDirty(true);
    }
}

void SettingsExchange::Finish(bool ok, bool restarted)
{
    PropertyControls& d = dialog_;
    PropertyMembers& m = d.Members();
    if (!restarted)
        FindServerByMAC();
    m.ChangedGroups = 0;
    m.ChangedSubGroups = 0;
    if (ok) {
        m.Cancel = false;
        m.FirstActivation = true;
        return;
    }
    {
        HourglassScope hourglass;
        m.IsLoading = true;
        LoadCameraSettings();
        m.IsLoading = false;
    }
    rt::Sleep(3000);
    Step(Address(), "preview Play", [&] {
        if (d.SelectedTab() == "Image")
            d.camPreview().Play();
    });
}

SettingsExchange::Outcome SettingsExchange::Send()
{
    PropertyMembers& m = dialog_.Members();
    if (modBitOps::BitTestLong(m.ChangedGroups, kGroupFull)) {
        if (AnotherDeviceAnswers())
            return Outcome::Refused;
        SendResult result;
        {
            HourglassScope hourglass;
            result = SaveCameraSettings(1, 0);
        }
        if (result == SendResult::Refused) {
            Report(63, "the settings were not taken");
            return Outcome::Refused;
        }
        Step(Address(), "frmProgress", [&] {
            dialog_.ShowProgress(
                LangText(kSection, "str_frmProperty_reboot"), kProgressAfterFullWrite);
        });
        if (!BackAfterRestart()) {
            Report(70, "the server does not answer after its restart");
            return Outcome::NotBack;
        }
        // Back at its new address, with its new account: now it takes the clock.
        Step(Address(), "preview ServerAddress",
            [&] { dialog_.camPreview().ServerAddress(Address()); });
        if (!writer_.SaveClock())
            Report(77, "the server took the settings but not the clock");
        return Outcome::Restarted;
    }
    if (modBitOps::BitTestLong(m.ChangedGroups, kGroupPartial)) {
        if (AnotherDeviceAnswers())
            return Outcome::Refused;
        HourglassScope hourglass;
        const SendResult result = SaveCameraSettings(2, m.ChangedSubGroups);
        rt::Sleep(3000);
        if (result == SendResult::Refused) {
            Report(63, "the settings were not taken");
            return Outcome::Refused;
        }
        if (result == SendResult::ClockRefused)
            Report(77, "the server took the settings but not the clock");
    }
    return Outcome::Sent;
}

bool SettingsExchange::BackAfterRestart()
{
    // A server that takes its address by itself may come back elsewhere:
    // it is looked for by its MAC address first. The broadcast does not reach
    // a server on another subnet or behind the proxy, so one that the search
    // does not find is still looked for at its old address, where only the
    // camera's own MAC counts: another device may have the address by now.
    if (FindServerByMAC() == true)
        return true;
    const Answerer answerer = AtTheRecordsAddress();
    return answerer == Answerer::Camera || answerer == Answerer::Unknown;
}

bool SettingsExchange::AnotherDeviceAnswers()
{
    return AnotherDeviceAtTheCamera(cam(dialog_.Members().LiveCtrlIndex), ActiveCamera);
}

Answerer SettingsExchange::AtTheRecordsAddress()
{
    const std::string address = Address();
    Answerer answerer = Answerer::Nobody;
    Step(address, "ProbeServer", [&] {
        answerer = WhoAnswers(
            cam(dialog_.Members().LiveCtrlIndex), address, CamText(ActiveCamera, SysMACAddress));
    });
    if (answerer == Answerer::Other)
        qCWarning(lcCameraSettings, "camera %s: another server answers at the camera's address",
            address.c_str());
    return answerer;
}

void SettingsExchange::Report(int message, const char* what)
{
    const std::string address = Address();
    qCWarning(lcCameraSettings, "camera %s: %s", address.c_str(), what);
    MsgBox(address + "\r\n" + LangText(kSection, "str_frmProperty_Msg" + std::to_string(message)),
        vbOKOnly + vbExclamation, "Kestrum");
}

std::optional<bool> SettingsExchange::FindServerByMAC()
{
    PropertyControls& d = dialog_;
    const int row = ActiveCamera;
    const std::string address = Address();
    std::optional<bool> found;
    for (const char* protocol : {"optDHCP", "optBOOTP", "optRARP"}) {
        const bool automatic = CountsAsMet(
            address, protocol, [&] { return d.Value("optAutomaticAssign") && d.Value(protocol); });
        if (!automatic)
            continue;
        HourglassScope hourglass;
        found = found.value_or(false);
        Step(address, "SearchServers", [&] {
            kcam::Gif89a& live = cam(d.Members().LiveCtrlIndex);
            live.SearchServers();
            const std::string mac = CamText(row, SysMACAddress);
            const int count = live.InfoCount();
            for (int i = 0; i < count; ++i) {
                live.InfoIndex(i);
                if (live.InfoMACAddress() == mac) {
                    // The search tells the host only: the record keeps the
                    // web port it reaches the server on.
                    SetCamText(row, SysIPAddress,
                        FollowedAddress(CamText(row, SysIPAddress), live.InfoIPAddress(), 0, 0, 0));
                    found = true;
                    break;
                }
            }
        });
    }
    if (found == false)
        qCWarning(
            lcCameraSettings, "camera %s: the LAN search did not find the server", address.c_str());
    return found;
}

}  // namespace kestrum::camerasettings
