/*
 * Connects the live control to the active camera's server, reads the server's configuration and
 * shows it in the dialog. Load runs the tabs in turn; nearly all of the work is cut into small
 * steps run through Do, so that one failing value does not stop the rest. Most values pass through
 * Key, which reads, shows and then remembers them in the loaded state that the writer and the
 * validator share. The order of the tabs matters: the device type from the network part decides
 * which lists the Image tab sets, and the clock is read through the preview control that
 * PreparePreview has set up.
 */
#include "app/camerasettings/SettingsLoader.h"

#include "app/camerasettings/ExchangeSteps.h"
#include "app/camerasettings/KeyCodings.h"
#include "app/camerasettings/PathListTexts.h"
#include "app/foundation/modBitOps.h"
#include "app/foundation/modHelpFunc.h"
#include "app/program/CamAccess.h"
#include "app/program/Cameras.h"
#include "app/program/MainWindow.h"
#include "app/program/modGlobals.h"
#include "platform/camera/Gif89a.h"
#include "platform/ui/MsgBox.h"

#include <algorithm>

namespace kestrum::camerasettings {

namespace {

constexpr const char* kSection = "frmProperty";
// Pairs of a description and a pattern, divided by bars. Used when the language table has no
// filter text at all.
constexpr const char* kDefaultFirmwareFilter = "Firmware (*.bin)|*.bin|Firmware (*.*)|*.*";
constexpr std::int32_t kRecordingFolders = 4;

// Raises an overflow instead of cutting the value off: 40000 ends the step, where a plain cast
// would give -25536.
std::int16_t Int16(std::int32_t value)
{
    if (value < INT16_MIN || value > INT16_MAX)
        rt::Raise(rt::kErrOverflow);
    return static_cast<std::int16_t>(value);
}

// Throws std::bad_variant_access when the value holds text, so it must match the way the key was
// read.
std::int32_t Number(const ConfigValue& v)
{
    return std::get<std::int32_t>(v);
}

const std::string& Text(const ConfigValue& v)
{
    return std::get<std::string>(v);
}

// An empty text counts as blank too; a tab or a line break does not.
bool Blank(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

// Mid(text, start, length) with a 1-based start.
std::string Mid(const std::string& text, std::size_t start, std::size_t length)
{
    // The check keeps substr from throwing when the text is too short. A length past the end is
    // cut: from "abcdefg", start 6 and length 3 give "fg".
    return start - 1 < text.size() ? text.substr(start - 1, length) : std::string();
}

// 2 to the power (driverIndex - 1), the working folder's bit in the folder
// mask. A power below 1 rounds to 0; a number beyond the four folders has no
// bit either, so that the mask keeps to the four folders.
std::int32_t WorkingFolderBit(std::int32_t driverIndex)
{
    // Folder 3 gives 4, the third bit; 0 and 5 give 0. The range check also keeps the shift from a
    // negative or too large count.
    return driverIndex >= 1 && driverIndex <= kRecordingFolders ? 1 << (driverIndex - 1) : 0;
}

}  // namespace

// Members() is called here and the reference kept, so the dialog must already be able to give its
// members and must outlive the loader. The loaded state and the encoder are borrowed in the same
// way.
SettingsLoader::SettingsLoader(
    PropertyControls& dialog, LoadedState& loaded, const KeyEncoder& encoder)
    : dialog_(dialog), m_(dialog.Members()), loaded_(loaded), encoder_(encoder)
{
}

// Runs one step under the camera's address and returns false when it failed. Callers that ignore
// the result go on with the next step.
bool SettingsLoader::Do(const char* what, const std::function<void()>& step)
{
    return Step(address_, what, step);
}

// Must run after the value is shown, because the encoder works from what the controls hold at that
// moment. Both forms are kept, since a control may show a default in place of the server's value.
void SettingsLoader::Remember(const std::string& id, const ConfigValue& raw)
{
    std::optional<ConfigValue> shown;
    // Controls that cannot encode what they show make the key go back as it came.
    if (!Step(address_, id.c_str(), [&] { shown = encoder_.Encode(id); }))
        shown = raw;
    loaded_.keys[id] = LoadedKey {raw, shown};
}

// A key that cannot be read leaves its control alone and gets no entry in the loaded state. One
// that was read but could not be shown is still remembered.
void SettingsLoader::Key(const std::string& id, const std::function<ConfigValue()>& read,
    const std::function<void(const ConfigValue&)>& show)
{
    std::optional<ConfigValue> raw;
    Do(id.c_str(), [&] { raw = read(); });
    if (!raw)
        return;
    Do(id.c_str(), [&] { show(*raw); });
    Remember(id, *raw);
}

// Also replaces the Recording tab's contents and copies the live control's date stamp into the
// record.
void SettingsLoader::LoadCameraSettings()
{
    Load(true);
}

// Leaves edits on the Recording tab and the record's date stamp untouched.
void SettingsLoader::LoadServerSettings()
{
    Load(false);
}

void SettingsLoader::Load(bool recordingOptions)
{
    // Keys from an earlier loading must not outlive it: a key that fails this time would otherwise
    // still count as loaded.
    loaded_ = LoadedState {};
    row_ = ActiveCamera;
    Do("camera record", [&] { address_ = CamText(row_, SysIPAddress); });
    // There is nothing to read from without the live control, so the loading ends with an empty
    // loaded state.
    kcam::Gif89a* live = nullptr;
    if (!Do("live control", [&] { live = &cam(m_.LiveCtrlIndex); }))
        return;

    // Connect returns false when the operator gives up, and the dialog is then closed.
    if (!Connect(*live)) {
        FailureExit(*live);
        return;
    }
    LoadNetworkTabs(*live);
    PreparePreview(*live);
    LoadImageTab(*live);
    if (recordingOptions)
        LoadDateStamp(*live);
    LoadUsers(*live);
    LoadDateTimeTab(*live);
    LoadTriggers(*live);
    if (recordingOptions)
        LoadRecordingTab(*live);
    LoadInformationTab(*live);
}

// Two loops, first to reach the server and then to log in and fetch its configuration. Each
// repeats as long as the operator chooses Retry, and false is returned on any other answer.
bool SettingsLoader::Connect(kcam::Gif89a& live)
{
    Do("Stop", [&] { live.Stop(); });
    // Proxy and address are set anew in each round, so a retry works with the values in force at
    // that time.
    for (;;) {
        Do("UseProxy", [&] { live.UseProxy(ProxyFlag); });
        Do("ProxyServer", [&] { live.ProxyServer(ProxyHost); });
        Do("ProxyServerPort", [&] { live.ProxyServerPort(ProxyPort); });
        Do("ConnectStatus", [&] { live.ConnectStatus(99); });
        Do("ServerAddress", [&] { live.ServerAddress(CamText(row_, SysIPAddress)); });
        // The control's own view of the proxy flag replaces the program's, and the next round and
        // the preview then use it.
        Do("UseProxy", [&] { ProxyFlag = live.UseProxy(); });
        // ProbeServer reports success with -1, so any other result leads to the question.
        if (!CountsAsMet(address_, "ProbeServer", [&] { return live.ProbeServer() != -1; }))
            break;
        if (MsgBox(LangText(kSection, "str_frmProperty_Msg71"), vbRetryCancel + vbExclamation,
                "Kestrum") != vbRetry)
            return false;
    }
    // Search results are numbered from 0. Index -1 is selected before the Info values of the
    // connected server are read, here and on the Information tab.
    Do("InfoIndex", [&] { live.InfoIndex(-1); });
    Do("ServerMACAddress", [&] { live.ServerMACAddress(live.InfoMACAddress()); });
    for (;;) {
        // An administrator login given by the opener goes before the record's own and is in clear,
        // so it needs the plain password call; the record holds the stored form.
        if (const auto& admin = m_.AdministratorLogin) {
            Do("LoginUserName", [&] { live.LoginUserName(admin->user); });
            Do("LoginPlainPassword", [&] { live.LoginPlainPassword(admin->password); });
        } else {
            Do("LoginUserName", [&] { live.LoginUserName(CamText(row_, LoginUser)); });
            Do("LoginStoredPassword",
                [&] { live.LoginStoredPassword(CamText(row_, LoginPassword)); });
        }
        // Here 0 is the failure, unlike ProbeServer, where success is -1. The later
        // GetConfigString and GetConfigInt calls read what this fetched.
        if (!CountsAsMet(address_, "GetConfig", [&] { return live.GetConfig() == 0; }))
            break;
        if (MsgBox(LangText(kSection, "str_frmProperty_Msg72"), vbRetryCancel + vbExclamation,
                "Kestrum") != vbRetry)
            return false;
    }
    // A record at 2 goes back to 0 and the control is stopped again; other values stay as they
    // are.
    Do("CtrlEnable", [&] {
        if (CamLong(row_, CtrlEnable) == 2) {
            SetCamInt16(row_, CtrlEnable, 0);
            live.Stop();
        }
    });
    Do("LoginMode", [&] { live.LoginMode(0); });
    return true;
}

// Ends a loading whose connection failed. It sets CtrlEnable to 0 whatever it was, and points the
// control at the record's address again.
void SettingsLoader::FailureExit(kcam::Gif89a& live)
{
    Do("CtrlEnable", [&] { SetCamInt16(row_, CtrlEnable, 0); });
    Do("ConnectStatus", [&] { live.ConnectStatus(99); });
    Do("ServerAddress", [&] { live.ServerAddress(CamText(row_, SysIPAddress)); });
    // Both flags are set before Hide, because hiding ends the dialog's modal show and its opener
    // may go on from there.
    m_.FirstActivation = true;
    m_.Cancel = true;
    Do("Hide", [&] { dialog_.Hide(); });
}

// Fills the boxes for names, addresses, wireless and ports. The small functions below build the
// read and show halves that Key takes; Key runs them at once, so they may refer to local
// variables.
void SettingsLoader::LoadNetworkTabs(kcam::Gif89a& live)
{
    PropertyControls& d = dialog_;
    const auto readText = [&live](const char* key) {
        return [&live, key]() -> ConfigValue { return live.GetConfigString(key); };
    };
    const auto readInt = [&live](const char* key) {
        return [&live, key]() -> ConfigValue { return live.GetConfigInt(key); };
    };
    const auto intoBox = [&d](const char* box) {
        return [&d, box](const ConfigValue& v) { d.SetText(box, Text(v)); };
    };
    // A number for which ChoiceShown finds no button selects nothing, so the group stays as it
    // was.
    const auto choice = [&d](const char* array, int count) {
        return [&d, array, count](const ConfigValue& v) {
            if (const auto k = ChoiceShown(Int16(Number(v)), count))
                d.SetValue(Element(array, *k), true);
        };
    };

    Do("DeviceType", [&] { m_.DeviceType = live.GetConfigInt("DeviceType"); });
    Key("SysName", readText("SysName"), intoBox("txtSysName"));
    Key("SysLocation", readText("SysLocation"), intoBox("txtSysLocation"));
    Key("SysAdminID", readText("SysAdminID"), intoBox("txtSysAdminID"));
    Key("SysAdminPassword", readText("SysAdminPassword"), [&d](const ConfigValue& v) {
        d.SetText("txtSysAdminPassword", Text(v));
        d.SetText("txtSysAdminPasswordConfirm", Text(v));
    });
    // Taken back from the boxes and not from the server's values, since the commit compares these
    // with the same boxes to see whether the login changed.
    Do("FirstUser", [&] { m_.FirstUser = d.Text("txtSysAdminID"); });
    Do("FirstPwd", [&] { m_.FirstPwd = d.Text("txtSysAdminPassword"); });

    // This key does not go through Key: its encoding depends on the mode and the method buttons
    // together, so it is remembered only after both are set.
    std::optional<ConfigValue> assignment;
    Do("SysIPAssignment", [&] {
        const std::int16_t v = Int16(live.GetConfigInt("SysIPAssignment"));
        assignment = v;
        if (const auto mode = IpAssignmentMode(v))
            d.SetValue(*mode == kIpManual ? "optManuallyAssign" : "optAutomaticAssign", true);
    });
    LoadIpAssignmentMethods(live);
    // The address comes from the server's Info values, not from a configuration key, so it gets no
    // entry among the loaded keys. FirstIPAddress is what the commit compares the box with before
    // it asks about a change.
    Do("SysIPAddress", [&] {
        d.SetText("txtSysIPAddress", AddressShown(live.InfoIPAddress(), FactoryAddress()));
        m_.LastIPAddress = d.Text("txtSysIPAddress");
        m_.FirstIPAddress = d.Text("txtSysIPAddress");
    });
    Key("SysSubnetMask", readText("SysSubnetMask"), [&](const ConfigValue& v) {
        d.SetText("txtSysSubnetMask", AddressShown(Text(v), kDefaultSubnetMask));
        m_.LastSubnetMask = d.Text("txtSysSubnetMask");
    });
    Key("SysDefaultGateway", readText("SysDefaultGateway"), [&](const ConfigValue& v) {
        d.SetText("txtSysDefaultGateway", AddressShown(Text(v), kDefaultGateway));
        m_.LastDefaultGateway = d.Text("txtSysDefaultGateway");
    });
    // Set a second time because filling the address boxes has raised their Change events. The
    // server's method thus has the last word before the assignment is remembered.
    LoadIpAssignmentMethods(live);
    if (assignment)
        Remember("SysIPAssignment", *assignment);

    // The box is named after the key, "SysPPPoEUserID" going to "txtSysPPPoEUserID"; a key added
    // here needs a box of that name.
    for (const char* key : {"SysPPPoEServiceName", "SysPPPoEUserID", "SysPPPoEPassword",
             "SysDNS1IPAddress", "SysDNS2IPAddress"})
        Key(key, readText(key),
            [&d, key](const ConfigValue& v) { d.SetText(std::string("txt") + key, Text(v)); });

    Key("WlanMode", readInt("WlanMode"), choice("optConnectionMode", 3));
    Key("WlanESSID", readText("WlanESSID"),
        [&d](const ConfigValue& v) { d.SetText("txtWlanESSID", EssidShown(Text(v))); });
    Key("WlanChannel", readInt("WlanChannel"),
        [&d](const ConfigValue& v) { d.SetText("txtWlanChannel", std::to_string(Number(v))); });
    // Stays empty when the flag cannot be read. The flag decides which of the server's keys is
    // fetched below, and the length limits are set before that key is filled in.
    std::optional<bool> hex;
    Do("WlanWEPFlag", [&] {
        hex = WepKeyIsHex(live.GetConfigInt("WlanWEPFlag"));
        d.SetValue(Element("optWEPKeyFormat", *hex ? 1 : 0), true);
        d.SetMaxLength("txtWlanWEPKey", WepKeyMaxLength(*hex));
        d.SetMaxLength("txtWlanWEPKeyConfirm", WepKeyMaxLength(*hex));
    });
    // A flag that cannot be read is taken as set.
    const char* wepKey = WepKeyName(hex.value_or(true));
    Key(wepKey, readText(wepKey), [&d](const ConfigValue& v) {
        d.SetText("txtWlanWEPKey", Text(v));
        d.SetText("txtWlanWEPKeyConfirm", Text(v));
    });

    Key("SysPortFlag", readInt("SysPortFlag"),
        [&d](const ConfigValue& v) { d.SetValue("chkSysPortFlag", PortFlagShown(Number(v))); });
    Key("SysWebServerPort", readInt("SysWebServerPort"), [&d](const ConfigValue& v) {
        d.SetText("txtSysWebServerPort", PortShown(Number(v), kDefaultWebPort));
    });
    Key("SysGetImagePort", readInt("SysGetImagePort"), [&d](const ConfigValue& v) {
        d.SetText("txtSysGetImagePort", PortShown(Number(v), kDefaultImagePort));
    });
    Key("SysLEDControl", readInt("SysLEDControl"), choice("optSysLEDControl", 3));
    Key("SysActiveXLocation", readText("SysActiveXLocation"), intoBox("txtSysActiveXLocation"));
}

// Selects the button of the method whose bit is set, testing bit number 8 + m. The kIp constants
// also index the array, so its order must follow theirs. The value is read anew for each method,
// so a failure at one does not keep the others from being tried.
void SettingsLoader::LoadIpAssignmentMethods(kcam::Gif89a& live)
{
    const char* methods[] = {"optRARP", "optBOOTP", "optDHCP", "optPPPoE"};
    for (int m = kIpRARP; m <= kIpPPPoE; ++m)
        Do(methods[m], [&] {
            if (modBitOps::BitTestInteger(
                    Int16(live.GetConfigInt("SysIPAssignment")), static_cast<std::uint8_t>(8 + m)))
                dialog_.SetValue(methods[m], true);
        });
}

// Gives the preview the same proxy and address as the live control, but its own login. Needs the
// configuration that Connect fetched.
void SettingsLoader::PreparePreview(kcam::Gif89a& live)
{
    kcam::Gif89a& preview = dialog_.camPreview();
    Do("preview UseProxy", [&] { preview.UseProxy(ProxyFlag); });
    Do("preview ProxyServer", [&] { preview.ProxyServer(ProxyHost); });
    Do("preview ProxyServerPort", [&] { preview.ProxyServerPort(ProxyPort); });
    Do("preview ServerAddress", [&] { preview.ServerAddress(CamText(row_, SysIPAddress)); });
    Do("preview UseProxy", [&] { ProxyFlag = preview.UseProxy(); });
    Do("preview ServerMACAddress", [&] { preview.ServerMACAddress(CamText(row_, SysMACAddress)); });
    Do("preview LoginMode", [&] { preview.LoginMode(0); });
    // The login is the administrator account from the server's configuration, not the record's,
    // which may be another account.
    Do("preview LoginUserName", [&] { preview.LoginUserName(live.GetConfigString("SysAdminID")); });
    Do("preview LoginPlainPassword",
        [&] { preview.LoginPlainPassword(live.GetConfigString("SysAdminPassword")); });
}

void SettingsLoader::LoadImageTab(kcam::Gif89a& live)
{
    PropertyControls& d = dialog_;
    // Values from an earlier loading are no longer the server's.
    m_.LoadedImage.fill(kImageNotRead);
    // The range is checked while reading, so a value beyond 16 bits counts as not read and its
    // control is left alone.
    const auto readInt = [&live](const char* key) {
        return [&live, key]() -> ConfigValue { return Int16(live.GetConfigInt(key)); };
    };
    const struct {
        const char* key;
        int loaded;
    } levels[] = {{"ImageBrightness", kImageBrightness}, {"ImageContrast", kImageContrast},
        {"ImageHue", kImageHue}};
    for (const auto& level : levels)
        Key(level.key, readInt(level.key), [&, level](const ConfigValue& v) {
            // Dropping "Image" leaves the part the controls share: "ImageHue" gives "Hue", then
            // "txtImageHue" and "sliImageHue".
            const std::string name = std::string(level.key).substr(5);
            d.SetText("txtImage" + name, std::to_string(Number(v)));
            // A step of its own, so that a slider refusing the position does not keep the value
            // out of LoadedImage.
            Do(level.key, [&] { d.SetPosition("sliImage" + name, Number(v)); });
            m_.LoadedImage[static_cast<std::size_t>(level.loaded)] =
                static_cast<std::int16_t>(Number(v));
        });

    std::string protocol;
    Do("InfoProtocol", [&] { protocol = live.InfoProtocol(); });
    // The server's protocol decides the entries, the number of the first one and the hue label.
    const ResolutionList list = ResolutionListFor(protocol);
    // Set before the resolution is remembered, since positions and server values differ by this
    // number. With a first value of 1, the server's 3 selects position 2.
    loaded_.resolutionFirstValue = list.firstValue;
    Do("cboImageResolution", [&] {
        d.Clear("cboImageResolution");
        for (const auto& entry : list.entries)
            d.AddItem("cboImageResolution", entry);
    });
    Do("lblHue", [&] { d.SetText("lblHue", LangText(kSection, list.hueLabelKey)); });
    // Kept outside the step because a value beyond the list makes SetListIndex fail. It has been
    // read by then and is still recorded below.
    std::optional<ConfigValue> resolution;
    Do("ImageResolution", [&] {
        resolution = readInt("ImageResolution")();
        d.SetListIndex("cboImageResolution", Number(*resolution) - list.firstValue);
    });
    LoadFirmwareFilter(live);
    if (resolution) {
        m_.LoadedImage[kImageResolution] = static_cast<std::int16_t>(Number(*resolution));
        Remember("ImageResolution", *resolution);
    }

    Key("ImageCompression", readInt("ImageCompression"), [&](const ConfigValue& v) {
        // Stored before the list is set, so that a value the list does not have is still there to
        // restore on Cancel.
        m_.LoadedImage[kImageCompression] = static_cast<std::int16_t>(Number(v));
        d.SetListIndex("cboImageCompression", Number(v));
    });
    // The list is the edition's, whether or not the server gives its rate.
    const bool kovra = KovraEdition();
    Do("cboImageFrameRate", [&] {
        // The entries must be in place before the position is set. A rate of 0 appears as "Auto".
        d.Clear("cboImageFrameRate");
        for (const int rate : FrameRates(kovra))
            d.AddItem("cboImageFrameRate", rate == 0 ? "Auto" : std::to_string(rate));
    });
    Key("ImageFrameRate", readInt("ImageFrameRate"), [&](const ConfigValue& v) {
        m_.LoadedImage[kImageFrameRate] = static_cast<std::int16_t>(Number(v));
        const int position = FrameRatePosition(Number(v), kovra);
        // A negative position means that the list has no such rate; nothing is selected then.
        if (position >= 0)
            d.SetListIndex("cboImageFrameRate", position);
    });
    Key(
        "ImageLightFreq", [&live]() -> ConfigValue { return live.GetConfigInt("ImageLightFreq"); },
        [&](const ConfigValue& v) {
            const LightFreqShown shown = LightFreqFor(Number(v));
            // A video server shows this one value in two lists, source and standard; other devices
            // use the light frequency list.
            if (modBitOps::BitTestLong(m_.DeviceType, kDeviceVideoServer)) {
                d.SetListIndex("cboVideoSource", shown.videoSource);
                d.SetListIndex("cboVideoStandard", shown.videoStandard);
            } else {
                d.SetListIndex("cboImageLightFreq", shown.lightFreq);
            }
            // Narrowed last, so that a value too large for 16 bits is still shown before this step
            // fails.
            m_.LoadedImage[kImageLightFreq] = Int16(Number(v));
        });
}

// Looks for the firmware file filter from the particular to the general: the text for family and
// model, then the family's default, then the general filter. Blank texts count as missing. The
// family is characters 6 to 8 of the protocol name.
void SettingsLoader::LoadFirmwareFilter(kcam::Gif89a& live)
{
    Do("sBINFile", [&] {
        const std::string protocol = live.InfoProtocol();
        const std::string section = IsCameraServer(protocol) ? "Camera_FW_Path" : "Video_FW_Path";
        const std::string family = Mid(protocol, 6, 3);
        m_.sBINFile = LangText(section, "str_" + family + "_" + live.InfoServerModel());
        if (Blank(m_.sBINFile))
            m_.sBINFile = LangText(section, "str_" + family + "_default");
        if (Blank(m_.sBINFile))
            m_.sBINFile = LangTextOr(kSection, "str_FirmwareFilter", kDefaultFirmwareFilter);
    });
}

// The live control's mode goes into the record first and the list is set from the record, so if
// the control cannot give it, the list shows what the record held.
void SettingsLoader::LoadDateStamp(kcam::Gif89a& live)
{
    Do("DisplayDateMode", [&] { SetCamLong(row_, DisplayDateMode, live.DateStamp()); });
    Do("cboDisplayDate",
        [&] { dialog_.SetListIndex("cboDisplayDate", CamLong(row_, DisplayDateMode)); });
}

void SettingsLoader::LoadUsers(kcam::Gif89a& live)
{
    for (int i = 0; i <= 98; ++i)
        m_.UserTable[static_cast<std::size_t>(i)] = UserAccount {};
    Do("UserCount", [&] { m_.NumOfUser = live.UserCount(); });
    if (m_.NumOfUser > kUserTableRows) {
        // The table holds no more; the dialog never looks past it.
        qCWarning(lcCameraSettings, "camera %s: %d accounts, the table holds %d", address_.c_str(),
            m_.NumOfUser, kUserTableRows);
        m_.NumOfUser = kUserTableRows;
    }
    for (std::int16_t i = 0; i < m_.NumOfUser; ++i)
        Do("GetUser", [&] {
            // GetUser gets a copy, so the loop's counter stays its own whatever the call does with
            // the argument.
            std::int16_t index = i;
            UserAccount account;
            live.GetUser(index, account.name, account.password, account.rights);
            // Stored only once the whole account has been read; a failing call leaves the row as
            // it was.
            m_.UserTable[static_cast<std::size_t>(i)] = std::move(account);
        });
    // Comes last because the dialog fills its list from the table and the count set above.
    Do("RefreshUserList", [&] { dialog_.RefreshUserList(); });
}

// Loads the date settings and the clock, and notes what the dialog shows at the end as the state
// to compare later edits with.
void SettingsLoader::LoadDateTimeTab(kcam::Gif89a& live)
{
    PropertyControls& d = dialog_;
    const auto readInt = [&live](const char* key) {
        return [&live, key]() -> ConfigValue { return Int16(live.GetConfigInt(key)); };
    };
    const auto choice = [&d](const char* array, int count) {
        return [&d, array, count](const ConfigValue& v) {
            if (const auto k = ChoiceShown(Number(v), count))
                d.SetValue(Element(array, *k), true);
        };
    };
    Key("DateMode", readInt("DateMode"), choice("optDateMode", 2));
    Key(
        "DateSyncServer",
        [&live]() -> ConfigValue { return live.GetConfigString("DateSyncServer"); },
        [&d](const ConfigValue& v) { d.SetText("txtDateSyncServer", Text(v)); });
    Key("DateSyncProtocol", readInt("DateSyncProtocol"), choice("optDateSyncProtocol", 2));
    Key(
        "DateSyncTimeZone",
        // The key is 16 bits of sign and magnitude, whatever width the control gives.
        [&live]() -> ConfigValue { return live.GetConfigInt("DateSyncTimeZone"); },
        [&d](const ConfigValue& v) {
            // Masking makes both widths agree: 33248 and -32288 each become the 16-bit value
            // -32288. The range check of Int16 would refuse the first.
            d.SetListIndex("cboDateSyncTimeZone",
                TimeZonePosition(static_cast<std::int16_t>(Number(v) & 0xffff)));
        });

    // The time comes from the preview control. Its success value is -1; on any other result the
    // boxes keep their text.
    Do("GetDateTime", [&] {
        std::int16_t second = 0, minute = 0, hour = 0, day = 0, month = 0, weekday = 0, year = 0;
        if (d.camPreview().GetDateTime(second, minute, hour, day, month, weekday, year) != -1)
            return;
        // GetDateTime gives seconds first, while the boxes follow kClockFields, so this order must
        // match that array. The weekday has no box and is dropped.
        const std::int16_t parts[] = {year, month, day, hour, minute, second};
        for (std::size_t k = 0; k < kClockFields.size(); ++k)
            d.SetText(kClockFields[k], std::to_string(parts[k]));
    });
    // Read back even when no time came, so that the loaded clock is what the boxes really show.
    for (std::size_t k = 0; k < kClockFields.size(); ++k)
        Do(kClockFields[k], [&] { loaded_.clock[k] = d.Text(kClockFields[k]); });
    for (int k = 0; k < 2; ++k)
        Do("optDateMode", [&] {
            // The first selected button wins. Each one is its own step, so a failure at one does
            // not hide the other.
            if (loaded_.dateMode < 0 && d.Value(Element("optDateMode", k)))
                loaded_.dateMode = k;
        });
}

// Reads both triggers through the same configuration keys; an index set beforehand tells the
// server's values apart. KeyId gives each its own name in the loaded state, so the second trigger
// does not overwrite the first.
void SettingsLoader::LoadTriggers(kcam::Gif89a& live)
{
    PropertyControls& d = dialog_;
    for (int n = 1; n <= 2; ++n) {
        const std::string t = "Trigger" + std::to_string(n);
        const auto readInt = [&live](const char* key) {
            return [&live, key]() -> ConfigValue { return Int16(live.GetConfigInt(key)); };
        };
        const auto readText = [&live](const char* key) {
            return [&live, key]() -> ConfigValue { return live.GetConfigString(key); };
        };
        const auto intoBox = [&d](std::string box) {
            return [&d, box](const ConfigValue& v) {
                // One function serves text and number keys alike, by looking at which of the two
                // the value holds.
                d.SetText(box,
                    std::holds_alternative<std::string>(v) ? Text(v) : std::to_string(Number(v)));
            };
        };
        // Bit 0 stands for the first box and bit 1 for the second: 1 ticks the first, 2 the second
        // and 3 both.
        const auto twoBoxes = [&d](std::string first, std::string second) {
            return [&d, first, second](const ConfigValue& v) {
                if ((Number(v) & 1) != 0)
                    d.SetValue(first, true);
                if ((Number(v) & 2) != 0)
                    d.SetValue(second, true);
            };
        };
        // Must come before the reads below, which refer to the trigger selected here. The server
        // counts from 0, so trigger 2 has index 1.
        Do("TriggerIndex",
            [&] { live.SetConfigValue("TriggerIndex", kcom::Variant(std::int16_t(n - 1))); });
        Key(KeyId("TriggerOption", n), readInt("TriggerOption"),
            twoBoxes("chk" + t + "SendEMail", "chk" + t + "TriggerOutput"));
        Key(KeyId("TriggerSMTPAddress", n), readText("TriggerSMTPAddress"),
            intoBox("txt" + t + "SMTPServer"));
        Key(KeyId("TriggerMailSender", n), readText("TriggerMailSender"),
            intoBox("txt" + t + "SenderEMail"));
        Key(KeyId("TriggerMailReceiver", n), readText("TriggerMailReceiver"),
            intoBox("txt" + t + "ReceiverEMail"));
        Key(KeyId("TriggerSendingInterval", n), readInt("TriggerSendingInterval"),
            intoBox("txt" + t + "SendingInterval"));
        Key(KeyId("TriggerSendingTimes", n), readInt("TriggerSendingTimes"),
            intoBox("txt" + t + "SendingTimes"));
        Key(KeyId("TriggerOutputOption", n), readInt("TriggerOutputOption"),
            twoBoxes("chk" + t + "Output1", "chk" + t + "Output2"));
        for (int output = 1; output <= 2; ++output) {
            // The output time needs a second index on top of the trigger's, also counted from 0.
            // Trigger 1 with output 2 ends up in "txtTrigger1Output2Time".
            Do("TriggerOutputTimeIndex", [&] {
                live.SetConfigValue(
                    "TriggerOutputTimeIndex", kcom::Variant(std::int16_t(output - 1)));
            });
            Key(KeyId("TriggerOutputTime", n, output), readInt("TriggerOutputTime"),
                intoBox("txt" + t + "Output" + std::to_string(output) + "Time"));
        }
    }
}

// Filled from the camera's record, apart from the data rate, which the live control gives. It can
// also change the record, when the working folder is not among the chosen ones.
void SettingsLoader::LoadRecordingTab(kcam::Gif89a& live)
{
    PropertyControls& d = dialog_;
    Do("udLimitTime", [&] { d.SetPosition("udLimitTime", CamLong(row_, AVIFileTime)); });
    Do("udLimitFileSize", [&] { d.SetPosition("udLimitFileSize", CamLong(row_, AVIFileSize)); });
    // The text is the position read back, not the record's number, because the up-down control
    // keeps to its range and may have changed it.
    Do("txtLimitFileSize",
        [&] { d.SetText("txtLimitFileSize", std::to_string(d.Position("udLimitFileSize"))); });
    Do("txtLimitTime",
        [&] { d.SetText("txtLimitTime", std::to_string(d.Position("udLimitTime"))); });
    Do("AVIFileMode",
        [&] { d.SetValue(CamLong(row_, AVIFileMode) == 1 ? "optByTime" : "optByFileSize", true); });
    Do("RecordingActionMode", [&] {
        const char* modes[] = {"optNone", "optSchedule", "optMotion"};
        const std::int32_t mode = CamLong(row_, RecordingActionMode);
        // The check guards the array; with another number no mode button is selected.
        if (mode >= 0 && mode <= 2)
            d.SetValue(modes[mode], true);
    });
    Do("ListViewPath", [&] {
        // The mark is cleared in the four rows first, so that a former working folder does not
        // keep it after a reload.
        for (int k = 1; k <= 4; ++k)
            d.SetPathText(PathRowKey(k), 1, "");
        d.SetPathText(PathRowKey(CamLong(row_, DriverIndex)), 1, WorkingPathMark());
    });
    // The folder in use must be among the chosen ones. With folder 3 and options 1, the bit is 4
    // and the record gets 5; the configuration is then marked as changed.
    Do("PathOptions", [&] {
        const std::int32_t folder = CamLong(row_, DriverIndex);
        const std::int32_t working = WorkingFolderBit(folder);
        if (working == 0)
            qCWarning(lcCameraSettings, "camera %s: working folder %d is none of the four",
                address_.c_str(), folder);
        const std::int32_t options = CamLong(row_, PathOptions);
        if ((options & working) == 0) {
            SetCamLong(row_, PathOptions, options | working);
            MainWindow().SetConfigDirty(true);
        }
    });
    const int folders[] = {AVIFilePath, AVIFilePath2, AVIFilePath3, AVIFilePath4};
    for (int k = 1; k <= 4; ++k)
        Do("ListViewPath", [&] { d.SetPathText(PathRowKey(k), 2, CamText(row_, folders[k - 1])); });
    // Read after the correction above, so the ticks below include the working folder. Saving the
    // tab writes these two members back to the record.
    Do("iPathSele", [&] { m_.iPathSele = CamProp(row_, PathOptions).toInteger(); });
    Do("iWorkingPath", [&] { m_.iWorkingPath = CamProp(row_, DriverIndex).toInteger(); });
    // Bit k - 1 belongs to row k: a mask of 5 ticks Path1 and Path3.
    for (int k = 1; k <= 4; ++k)
        Do("ListViewPath",
            [&] { d.SetPathChecked(PathRowKey(k), ((m_.iPathSele >> (k - 1)) & 1) != 0); });
    Do("cboKBytesPerSecond",
        [&] { d.SetListIndex("cboKBytesPerSecond", RecordRatePosition(live.RecordRate())); });
    // Full time is 0, as saving stores it; any other number shows as dynamic.
    Do("RecordingOptions", [&] {
        d.SetValue(CamLong(row_, RecordingOptions) == 0 ? "optFullTime" : "optDynamic", true);
    });
}

// Updates the record's firmware version and model from the server and fills the labels from the
// record. If the server does not give one of them, its label shows the value the record had.
void SettingsLoader::LoadInformationTab(kcam::Gif89a& live)
{
    PropertyControls& d = dialog_;
    Do("InfoIndex", [&] { live.InfoIndex(-1); });
    Do("DevFWVersion", [&] { SetCamText(row_, DevFWVersion, live.InfoFWVersion()); });
    Do("DevServerModel", [&] { SetCamText(row_, DevServerModel, live.InfoServerModel()); });
    Do("lblDevServerModel", [&] { d.SetText("lblDevServerModel", CamText(row_, DevServerModel)); });
    Do("lblDevFWVersion", [&] { d.SetText("lblDevFWVersion", CamText(row_, DevFWVersion)); });
    Do("lblDevIPAddress", [&] { d.SetText("lblDevIPAddress", CamText(row_, SysIPAddress)); });
    Do("lblDevROMvision",
        [&] { d.SetText("lblDevROMvision", live.InfoROMVersion() + " " + live.InfoHWVersion()); });
    // The address is converted for the label alone. The record keeps its form, which the LAN
    // search compares with the addresses it finds.
    Do("lblDevMACAddress", [&] {
        d.SetText("lblDevMACAddress",
            modHelpFunc::MACDecToHex(QString::fromStdString(CamText(row_, SysMACAddress)))
                .toStdString());
    });
}

}  // namespace kestrum::camerasettings
