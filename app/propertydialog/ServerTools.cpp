/*
 * Runs the factory reset and the firmware update of the active camera and picks the camera up
 * again afterwards. The commands go out through camera_, the window shows progress and results,
 * and the live control selected by state_.LiveCtrlIndex is stopped, moved between addresses and
 * probed along the way. Both operations rely on Reattach, which takes the address from the camera
 * record, so the record has to hold the right address before it is called.
 */
#include "app/propertydialog/ServerTools.h"

#include "app/camerasettings/ExchangeSteps.h"
#include "app/foundation/modHelpFunc.h"
#include "app/program/CamAccess.h"
#include "app/program/Cameras.h"
#include "app/program/MainWindow.h"
#include "app/program/modGlobals.h"
#include "app/propertydialog/CameraGuard.h"
#include "app/propertydialog/PropertyLog.h"
#include "app/propertydialog/PropertyTexts.h"
#include "platform/network/NetworkSettings.h"
#include "platform/ui/MsgBox.h"

#include <QFileInfo>
#include <QString>

namespace kestrum::propertydialog {

using camerasettings::CountsAsMet;
using camerasettings::Step;

namespace {

// The value both camera commands return on success. The results below start at 0, so a command
// that ends in a logged exception is treated as refused.
constexpr std::int16_t kAccepted = -1;
constexpr std::int32_t kRestartWaitMs = 50000;

std::string Trimmed(const std::string& text)
{
    return QString::fromStdString(text).trimmed().toStdString();
}

}  // namespace

// Cuts at the first colon: "cam1:8080" gives "cam1". Without a colon the whole text is the host,
// less its surrounding blanks.
std::string HostOfAddress(const std::string& address)
{
    const auto colon = address.find(':');
    return colon == std::string::npos ? Trimmed(address) : address.substr(0, colon);
}

// Reads from the dialog's own section; a text of another section, such as "General", is asked of
// texts_ directly.
std::string ServerTools::Text(const char* key) const
{
    return texts_(kSection, key);
}

void ServerTools::AddressLiveControl(const std::string& address)
{
    Step(address, "address the live control",
        [&] { PrepareConnection(cam(state_.LiveCtrlIndex), address); });
}

// True only when the configuration was read, not merely when a server answered. If none answers,
// it ends before the record or the shown device information is touched.
bool ServerTools::Reattach()
{
    const int row = ActiveCamera;
    std::string address;
    Step("", "camera record", [&] { address = CamText(row, SysIPAddress); });
    AddressLiveControl(address);
    // Set only by a probe that returned -1, so null covers both no answer and a probe that did not
    // complete. It points to the live control and does not own it.
    kcam::Gif89a* live = nullptr;
    Step(address, "ProbeServer", [&] {
        kcam::Gif89a& control = cam(state_.LiveCtrlIndex);
        if (control.ProbeServer() == -1)
            live = &control;
    });
    if (!live) {
        qCWarning(lcPropertyDialog, "camera %s: no server answers", address.c_str());
        return false;
    }
    Step(address, "InfoIndex", [&] { live->InfoIndex(-1); });
    Step(address, "ServerMACAddress", [&] { live->ServerMACAddress(live->InfoMACAddress()); });
    bool configured = false;
    Step(address, "GetConfig", [&] { configured = live->GetConfig() != 0; });
    // Not a reason to stop: firmware version and model are still taken into the record and shown,
    // and the caller learns of the failure from the result.
    if (!configured)
        qCWarning(lcPropertyDialog, "camera %s: the configuration cannot be read", address.c_str());
    Step(address, "LoginMode", [&] { live->LoginMode(0); });
    Step(address, "DevFWVersion", [&] { SetCamText(row, DevFWVersion, live->InfoFWVersion()); });
    Step(address, "DevServerModel",
        [&] { SetCamText(row, DevServerModel, live->InfoServerModel()); });
    // Filled from the record and not from the control, so a version or model that could not be
    // fetched above shows the value recorded earlier.
    DeviceInfo info;
    Step(address, "device information", [&] {
        info.serverModel = CamText(row, DevServerModel);
        info.fwVersion = CamText(row, DevFWVersion);
        info.ipAddress = CamText(row, SysIPAddress);
        info.macAddress =
            modHelpFunc::MACDecToHex(QString::fromStdString(CamText(row, SysMACAddress)))
                .toStdString();
    });
    window_.ShowDeviceInfo(info);
    return configured;
}

// Probes the factory address for another device, asks the operator, sends the reset, waits for the
// restart and reattaches at the factory address. Up to the accepted command, each early return
// after the probe follows a move of the live control back to the recorded address.
void ServerTools::FactoryReset()
{
    const int row = ActiveCamera;
    const std::string factory = knet::Settings().factoryAddress;
    const std::string own = HostOfAddress(state_.FirstIPAddress);
    std::string recorded;
    Step("", "camera record", [&] { recorded = CamText(row, SysIPAddress); });

    // The server answers at the factory address afterwards whatever the
    // address box shows: an address typed there was never sent to it.
    AddressLiveControl(factory);
    // An answer at the factory address is a conflict only if it comes from another device: when
    // own equals factory, the camera itself is answering.
    const bool conflict = CountsAsMet(factory, "ProbeServer",
        [&] { return cam(state_.LiveCtrlIndex).ProbeServer() == -1 && own != factory; });
    // Ending here, the live control must not stay at the factory address:
    // another device answers there and would receive the next command.
    if (conflict) {
        AddressLiveControl(recorded);
        MsgBox(factory + "\r\n" + texts_("General", "str_Msg3"), vbCritical, "");
        return;
    }
    if (MsgBox(Text("str_frmProperty_Msg51"), vbQuestion | vbYesNo, "Kestrum") != vbYes) {
        AddressLiveControl(recorded);
        return;
    }

    // The probe left the live control at the factory address; it goes back to the camera before
    // the reset is sent.
    AddressLiveControl(recorded);
    std::int16_t accepted = 0;
    try {
        accepted = camera_.FactoryReset();
    } catch (const AnotherDeviceAtAddress&) {
        return;  // the operator has been told
    } catch (const std::exception& e) {
        qCWarning(
            lcPropertyDialog, "camera %s: FactoryReset failed: %s", recorded.c_str(), e.what());
    }
    if (accepted != kAccepted) {
        qCWarning(lcPropertyDialog, "camera %s: factory reset refused", recorded.c_str());
        MsgBox(Text("str_frmProperty_Msg78"), vbExclamation, "Kestrum");
        return;
    }
    window_.WaitForRestart(kRestartWaitMs);
    Step(recorded, "Stop", [&] { cam(state_.LiveCtrlIndex).Stop(); });
    // Has to precede Reattach, which reads the address to connect to from this record.
    Step(recorded, "SysIPAddress", [&] { SetCamText(row, SysIPAddress, factory); });
    const bool back = Reattach();
    Step(recorded, "clear the login", [&] {
        kcam::Gif89a& live = cam(state_.LiveCtrlIndex);
        live.LoginStoredPassword("");
        live.LoginUserName("");
        live.LoginPlainPassword("");
    });
    Step(recorded, "clear the record's login", [&] {
        SetCamText(row, LoginUser, "");
        SetCamText(row, LoginPassword, "");
    });
    state_.AdministratorLogin.reset();  // the server forgot that password
    // Set whether or not the camera came back, since the record's address and login have been
    // changed in either case.
    MainWindow().SetConfigDirty(true);
    // The server forgot every setting the tabs show, its address and its
    // administrator's password among them: OK would send them all back and
    // take the server away from the record. The edits made so far went with
    // them.
    state_.ChangedGroups = 0;
    state_.ChangedSubGroups = 0;
    // When the camera is back the tabs are filled anew from it. Otherwise they would go on showing
    // settings from before the reset, so the dialog is closed after the message.
    if (back) {
        window_.ReloadSettings();
        return;
    }
    MsgBox(Text("str_frmProperty_Msg78"), vbExclamation, "Kestrum");
    window_.EndDialog();
}

// The file is checked before the camera is touched, so a wrong choice costs nothing. After that
// the live control is stopped, the camera is made ready, the file is uploaded and Reattach takes
// up the connection again.
void ServerTools::UpdateFirmware(
    const std::string& firmwareFile, bool wirelessTabShown, const std::string& language)
{
    // Only the Japanese setting checks the name. The folder is dropped and the rest put in
    // capitals, so neither path nor case matters; the shown wireless tab decides which of the two
    // names is expected.
    if (language == "japanese") {
        const std::string name =
            QFileInfo(QString::fromStdString(firmwareFile)).fileName().toUpper().toStdString();
        const char* expected = wirelessTabShown ? "QN7500W.BIN" : "QN7500.BIN";
        if (name != expected) {
            MsgBox(Text(wirelessTabShown ? "str_frmProperty_Msg65" : "str_frmProperty_Msg66"),
                vbCritical, "Kestrum");
            return;
        }
    }
    // Turns away a missing file and also a folder.
    if (!QFileInfo(QString::fromStdString(firmwareFile)).isFile()) {
        MsgBox(Text("str_frmProperty_Msg53"), vbExclamation, "Kestrum");
        return;
    }
    const int row = ActiveCamera;
    std::string recorded;
    Step("", "camera record", [&] { recorded = CamText(row, SysIPAddress); });
    Step(recorded, "Stop", [&] { cam(state_.LiveCtrlIndex).Stop(); });
    std::int16_t ready = 0;
    try {
        ready = camera_.StartFirmwareUpdate();
    } catch (const AnotherDeviceAtAddress&) {
        // The operator has been told; what answers there is not the camera,
        // and nothing of it goes into the record.
        return;
    } catch (const std::exception& e) {
        qCWarning(lcPropertyDialog, "camera %s: StartFirmwareUpdate failed: %s", recorded.c_str(),
            e.what());
    }
    if (ready != kAccepted) {
        qCWarning(lcPropertyDialog, "camera %s: firmware upload refused", recorded.c_str());
        MsgBox(Text("str_frmProperty_Msg53"), vbExclamation, "Kestrum");
        // Stopped above: the camera goes on as before the attempt.
        Reattach();
        return;
    }
    // Tied to the scope so that the pointer is also restored when the upload or Reattach throws.
    struct Hourglass {
        explicit Hourglass(ToolsWindow& w) : window(w) { window.SetHourglass(true); }
        ~Hourglass() { window.SetHourglass(false); }
        ToolsWindow& window;
    };
    bool back = false;
    {
        // The inner block ends the hourglass before the message box below opens.
        Hourglass hourglass(window_);
        // The TFTP server is the camera's host; its web port is not the TFTP port.
        window_.Upload(HostOfAddress(recorded), firmwareFile);
        back = Reattach();
    }
    // Reattach also returns false when the server answers but its configuration cannot be read, so
    // this message does not prove that the upload failed.
    if (!back)
        MsgBox(Text("str_frmProperty_Msg78"), vbExclamation, "Kestrum");
}

}  // namespace kestrum::propertydialog
